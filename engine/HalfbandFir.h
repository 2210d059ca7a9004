// One half-band low-pass FIR that halves the sample rate: the ideal half-band response (pass up to a
// quarter of the input rate, stop above it) shaped by a Kaiser window, run as a two-to-one decimator.
// Every other coefficient of a half-band filter is zero and the response is symmetric about the
// centre, so the filter delays everything by exactly (taps - 1) / 2 input samples without smearing
// the phase. The beta of the window trades the width of the transition band for stop-band depth:
// beta 9 gives about 90 dB, beta 7 about 72 dB.
#pragma once

#include <cmath>
#include <vector>

class HalfbandFir
{
public:
    // Modified Bessel function of the first kind, order 0, from its power series. Forty terms are
    // far more than a window's beta (below 20) needs.
    static double besselI0(double x)
    {
        double sum = 1.0;
        double term = 1.0;
        for (int k = 1; k < 40; ++k)
        {
            const double r = x / (2.0 * k);
            term *= r * r;
            sum += term;
        }
        return sum;
    }

    // Keeps room for filters of up to maxTaps coefficients, so that designing one later reuses the
    // memory instead of allocating. Call before playback.
    void reserve(int maxTaps)
    {
        const int n = maxTaps < 0 ? 1 : (maxTaps | 1);
        taps.reserve(static_cast<size_t>(n));
        pairTaps.reserve(static_cast<size_t>(n / 4 + 1));
        history.reserve(2 * static_cast<size_t>(n));
    }

    // Designs an odd-length filter (an even count is raised by one) and clears the history. The
    // coefficients are left as the window makes them: their sum, the gain at DC, is within 1e-4 of
    // 1 for the windows in use (1e-6 for 95 taps at beta 9). A negative count leaves an empty, silent
    // filter.
    void design(int numTaps, double beta)
    {
        if (numTaps < 0)
        {
            taps.clear();
            pairTaps.clear();
            history.clear();
            tapCount = 0;
            position = 0;
            return;
        }
        const int n = numTaps | 1;
        const int m = n / 2;
        const double pi = 3.14159265358979323846;
        const double norm = besselI0(beta);
        taps.assign(static_cast<size_t>(n), 0.0f);
        for (int i = 0; i < n; ++i)
        {
            const int c = i - m;
            const double h = c == 0 ? 0.5 : std::sin(pi * c / 2.0) / (pi * c);
            // A single tap has no window to speak of (c / m would be 0 / 0): it stays at full height.
            const double r = m > 0 ? static_cast<double>(c) / m : 0.0;
            const double t = 1.0 - r * r;
            const double w = besselI0(beta * std::sqrt(t > 0.0 ? t : 0.0)) / norm;
            taps[static_cast<size_t>(i)] = static_cast<float>(w * h);
        }
        // The taps that matter: the centre, and the ones an odd distance from it, taken in
        // mirrored pairs (for c odd, both i = m - c and i = m + c are non-zero and equal).
        pairTaps.clear();
        for (int i = (m % 2 == 0 ? 1 : 0); i < m; i += 2)
            pairTaps.push_back(taps[static_cast<size_t>(i)]);
        centreTap = taps[static_cast<size_t>(m)];
        history.assign(2 * static_cast<size_t>(n), 0.0f);
        tapCount = n;
        position = 0;
    }

    void reset()
    {
        for (float& h : history)
            h = 0.0f;
        position = 0;
    }

    // Reads 2 x outputs input samples and produces outputs samples at half the rate, written into
    // output, or added to what output holds when Accumulate is set. Each output is taken right
    // after an even input, before the odd one that follows it. Every input is stored twice, tap
    // count apart, so the newest tap-count samples always lie in one contiguous window and the
    // dot product needs no wrap-around. Only the non-zero taps are used, each mirrored pair once:
    // a quarter of the multiplications of the plain convolution.
    template <bool Accumulate>
    void decimate(const float* input, float* output, int outputs)
    {
        const int n = tapCount;
        if (n == 0)
        {
            // A filter that was never designed passes nothing.
            if (!Accumulate)
                for (int j = 0; j < outputs; ++j)
                    output[j] = 0.0f;
            return;
        }
        const float* pair = pairTaps.data();
        const int pairs = static_cast<int>(pairTaps.size());
        const int middle = n / 2;
        const int first = middle % 2 == 0 ? 1 : 0;
        const float centre = centreTap;
        float* hist = history.data();
        int pos = position;
        for (int j = 0; j < outputs; ++j)
        {
            const int p = pos == 0 ? n : pos;
            const float even = input[2 * j];
            hist[p - 1] = even;
            hist[p - 1 + n] = even;

            const float* window = hist + (p - 1);
            float y = centre * window[middle];
            for (int k = 0; k < pairs; ++k)
                y += pair[k] * (window[first + 2 * k] + window[n - 1 - first - 2 * k]);

            const int q = p == 1 ? n : p - 1;
            const float odd = input[2 * j + 1];
            hist[q - 1] = odd;
            hist[q - 1 + n] = odd;
            pos = q - 1;

            if (Accumulate)
                output[j] += y;
            else
                output[j] = y;
        }
        position = pos;
    }

    std::vector<float> taps;    // impulse response, tapCount coefficients
    std::vector<float> pairTaps; // the non-zero taps before the centre, one per mirrored pair
    float centreTap = 0.0f;
    std::vector<float> history; // 2 x tapCount input samples, each written twice
    int tapCount = 0;
    int position = 0;           // write position, counts down; 0: the next write wraps to tapCount
};
