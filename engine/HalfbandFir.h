// One half-band low-pass FIR that halves the sample rate: the ideal half-band response (pass up to a
// quarter of the input rate, stop above it) shaped by a Kaiser window, run as a two-to-one decimator.
// Every other coefficient of a half-band filter is zero and the response is symmetric about the
// centre, so the filter delays everything by exactly (taps - 1) / 2 input samples without smearing
// the phase. The beta of the window trades the width of the transition band for stop-band depth:
// beta 9 gives about 90 dB, beta 7 about 72 dB.
#pragma once

#include <xsimd/xsimd.hpp>

#include <cmath>
#include <cstddef>
#include <vector>

class HalfbandFir
{
public:
    using Block = xsimd::batch<float, xsimd::sse2>;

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
        blockTaps.reserve(static_cast<size_t>(n) / Block::size + 1);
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
            blockTaps.clear();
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
        // The half-band zeros (every other tap from the centre) come out of the sine within a
        // rounding error of zero; they are made exact, so they add nothing at all. The taps are
        // then grouped four to a register for the dot product.
        for (int i = 0; i < n; ++i)
            if (i != m && (i - m) % 2 == 0)
                taps[static_cast<size_t>(i)] = 0.0f;
        blockTaps.clear();
        constexpr int width = static_cast<int>(Block::size);
        for (int b = 0; b + width <= n; b += width)
            blockTaps.push_back(Block::load_unaligned(taps.data() + b));
        if (n > width && n % width != 0)
        {
            // The last few taps: a register over the last four, its lanes that overlap the whole
            // blocks before it set to zero.
            float last[width] = {};
            for (int k = n - n % width; k < n; ++k)
                last[k - (n - width)] = taps[static_cast<size_t>(k)];
            blockTaps.push_back(Block::load_unaligned(last));
        }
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
    // after an even input, before the odd one that follows it.
    template <bool Accumulate>
    void decimate(const float* input, float* output, int outputs)
    {
        HalfbandFir* self[1] = {this};
        run<Accumulate, 1>(self, &input, &output, outputs);
    }

    // The same for two filters of one design that have heard equally many samples (the two
    // channels of a decimator pair): they share the loads of the taps. Filters that differ run
    // one after the other.
    template <bool Accumulate>
    static void decimatePair(HalfbandFir& a, HalfbandFir& b, const float* inputA, const float* inputB,
                             float* outputA, float* outputB, int outputs)
    {
        if (a.tapCount != b.tapCount || a.position != b.position || a.taps != b.taps)
        {
            a.decimate<Accumulate>(inputA, outputA, outputs);
            b.decimate<Accumulate>(inputB, outputB, outputs);
            return;
        }
        HalfbandFir* both[2] = {&a, &b};
        const float* inputs[2] = {inputA, inputB};
        float* outs[2] = {outputA, outputB};
        run<Accumulate, 2>(both, inputs, outs, outputs);
    }

    std::vector<float> taps;    // impulse response, tapCount coefficients
    std::vector<Block> blockTaps; // the taps four at a time; a short last group ends at the last tap
    std::vector<float> history; // 2 x tapCount input samples, each written twice
    int tapCount = 0;
    int position = 0;           // write position, counts down; 0: the next write wraps to tapCount

private:
    // Channels filters of the same taps and position, side by side. Every input is stored twice,
    // tap count apart, so the newest tap-count samples always lie in one contiguous window and the
    // dot product needs no wrap-around: four taps at a time in one register (loaded once for all
    // channels), two registers per channel summing in turn so that neither waits for the other.
    template <bool Accumulate, std::size_t Channels>
    static void run(HalfbandFir* const* f, const float* const* input, float* const* output, int outputs)
    {
        const HalfbandFir& first = *f[0];
        const int n = first.tapCount;
        if (n == 0)
        {
            // A filter that was never designed passes nothing.
            if (!Accumulate)
                for (std::size_t c = 0; c < Channels; ++c)
                    for (int j = 0; j < outputs; ++j)
                        output[c][j] = 0.0f;
            return;
        }
        constexpr int width = static_cast<int>(Block::size);
        const Block* block = first.blockTaps.data();
        const int blocks = static_cast<int>(first.blockTaps.size());
        const int whole = n / width; // blocks that start at a multiple of four
        const float* tap = first.taps.data();
        float* hist[Channels];
        for (std::size_t c = 0; c < Channels; ++c)
            hist[c] = f[c]->history.data();
        int pos = first.position;
        for (int j = 0; j < outputs; ++j)
        {
            const int p = pos == 0 ? n : pos;
            const float* window[Channels];
            for (std::size_t c = 0; c < Channels; ++c)
            {
                const float even = input[c][2 * j];
                hist[c][p - 1] = even;
                hist[c][p - 1 + n] = even;
                window[c] = hist[c] + (p - 1);
            }

            float y[Channels];
            if (n < width)
            {
                for (std::size_t c = 0; c < Channels; ++c)
                {
                    y[c] = 0.0f;
                    for (int k = 0; k < n; ++k)
                        y[c] += tap[k] * window[c][k];
                }
            }
            else
            {
                Block sum0[Channels], sum1[Channels];
                for (std::size_t c = 0; c < Channels; ++c)
                    sum0[c] = sum1[c] = Block(0.0f);
                int b = 0;
                for (; b + 1 < whole; b += 2)
                {
                    const Block t0 = block[b], t1 = block[b + 1];
                    for (std::size_t c = 0; c < Channels; ++c)
                    {
                        sum0[c] += t0 * Block::load_unaligned(window[c] + b * width);
                        sum1[c] += t1 * Block::load_unaligned(window[c] + (b + 1) * width);
                    }
                }
                for (std::size_t c = 0; c < Channels; ++c)
                {
                    if (b < whole)
                        sum0[c] += block[b] * Block::load_unaligned(window[c] + b * width);
                    if (whole < blocks)
                        sum1[c] += block[whole] * Block::load_unaligned(window[c] + n - width);
                    y[c] = xsimd::hadd(sum0[c] + sum1[c]);
                }
            }

            const int q = p == 1 ? n : p - 1;
            for (std::size_t c = 0; c < Channels; ++c)
            {
                const float odd = input[c][2 * j + 1];
                hist[c][q - 1] = odd;
                hist[c][q - 1 + n] = odd;
                if (Accumulate)
                    output[c][j] += y[c];
                else
                    output[c][j] = y[c];
            }
            pos = q - 1;
        }
        for (std::size_t c = 0; c < Channels; ++c)
            f[c]->position = pos;
    }
};
