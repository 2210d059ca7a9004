// One half-band low-pass FIR that halves the sample rate: the ideal half-band response (pass up to a
// quarter of the input rate, stop above it) shaped by a Kaiser window, run as a two-to-one decimator.
// Every other coefficient of a half-band filter is zero and the response is symmetric about the
// centre, so the filter delays everything by exactly (taps - 1) / 2 input samples without smearing
// the phase. It runs in polyphase form: the inputs of one parity meet all the non-zero taps but the
// centre (a dense dot product over half the samples), those of the other parity only the centre tap
// (a plain delay), so no time is spent on the zeros. The beta of the window trades the width of the transition band for stop-band depth:
// beta 9 gives about 90 dB, beta 7 about 72 dB.
#pragma once

#include <xsimd/xsimd.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <type_traits>
#include <vector>

class HalfbandFir
{
public:
    using Block = xsimd::batch<float, xsimd::sse2>;
    static constexpr int kWidth = static_cast<int>(Block::size);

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
        denseTaps.reserve(static_cast<size_t>(n) / kWidth + 2);
        history.reserve(historySize(n / 2 + 1));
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
            denseTaps.clear();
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
        // rounding error of zero; they are made exact, so they add nothing at all.
        for (int i = 0; i < n; ++i)
            if (i != m && (i - m) % 2 == 0)
                taps[static_cast<size_t>(i)] = 0.0f;

        // Tap k meets the input k samples back from the newest (even) one. With the centre m odd
        // the dense taps are the even ones (0, 2 .. n - 1), met by the even inputs; with m even
        // they are the odd ones (1, 3 .. n - 2), met by the odd inputs. Grouped four to a
        // register, the last group filled with zeros.
        denseParity = (m % 2 == 1) ? 0 : 1;
        denseCount = denseParity == 0 ? m + 1 : m;
        centreTap = taps[static_cast<size_t>(m)];
        centreIndex = m / 2; // m = 2i + 1 (odd inputs) or 2i (even inputs)
        denseTaps.clear();
        for (int b = 0; b < denseCount; b += kWidth)
        {
            float group[kWidth] = {};
            for (int k = 0; k < kWidth && b + k < denseCount; ++k)
                group[k] = taps[static_cast<size_t>(2 * (b + k) + denseParity)];
            denseTaps.push_back(Block::load_unaligned(group));
        }
        span = m + 1;
        history.assign(historySize(span), 0.0f);
        tapCount = n;
        windowBeta = beta;
        position = 0;
        quietInputs = n + 1;
    }

    void reset()
    {
        for (float& h : history)
            h = 0.0f;
        position = 0;
        quietInputs = tapCount + 1;
    }

    // Reads 2 x outputs input samples and produces outputs samples at half the rate, written into
    // output, or added to what output holds when Accumulate is set. Each output is taken right
    // after an even input, before the odd one that follows it.
    // Arch: the instruction set of the dot product (AVX2 only from a file compiled for it); the
    // result is the same to the bit on either.
    template <bool Accumulate, class Arch = xsimd::sse2>
    void decimate(const float* input, float* output, int outputs)
    {
        HalfbandFir* self[1] = {this};
        run<Accumulate, 1, Arch>(self, &input, &output, outputs);
    }

    // The same for two filters of one design that have heard equally many samples (the two
    // channels of a decimator pair): they share the loads of the taps. Filters that differ run
    // one after the other.
    template <bool Accumulate, class Arch = xsimd::sse2>
    static void decimatePair(HalfbandFir& a, HalfbandFir& b, const float* inputA, const float* inputB,
                             float* outputA, float* outputB, int outputs)
    {
        if (a.tapCount != b.tapCount || a.windowBeta != b.windowBeta || a.position != b.position)
        {
            a.decimate<Accumulate, Arch>(inputA, outputA, outputs);
            b.decimate<Accumulate, Arch>(inputB, outputB, outputs);
            return;
        }
        HalfbandFir* both[2] = {&a, &b};
        const float* inputs[2] = {inputA, inputB};
        float* outs[2] = {outputA, outputB};
        run<Accumulate, 2, Arch>(both, inputs, outs, outputs);
    }

    std::vector<float> taps;       // impulse response, tapCount coefficients
    std::vector<Block> denseTaps;  // the taps of the dense parity, four at a time
    // Each parity's inputs, newest first, every one stored twice `span` apart so that the newest
    // `span` always lie in one contiguous window: the even inputs from 0, the odd ones from
    // historySize(span) / 2.
    std::vector<float> history;
    int tapCount = 0;
    double windowBeta = 0.0;       // with tapCount, all the design depends on
    int position = 0;              // write position, counts down; 0: the next write wraps

private:
    // Each parity: two copies of the span and room for the last register to read past it.
    static size_t historySize(int span) { return 2 * (2 * static_cast<size_t>(span) + kWidth); }

    // How many of the newest inputs are exactly zero, after reading count more from input.
    void countQuiet(const float* input, int count)
    {
        int last = count - 1;
        while (last >= kWidth - 1 && xsimd::all(Block::load_unaligned(input + last - (kWidth - 1)) == Block(0.0f)))
            last -= kWidth;
        while (last >= 0 && input[last] == 0.0f)
            --last;
        quietInputs = last < 0 ? std::min(quietInputs + count, 1 << 30) : count - 1 - last;
    }

    // Channels filters of the same taps and position, side by side, the taps of each register
    // loaded once for all channels, two sums per channel taken in turn so that neither waits for
    // the other. Filters whose whole history and next inputs are silent give exactly zero: they
    // only move on.
    // The two designs the decimators use get their tap count at compile time, so the dot product
    // unrolls whole and may take eight taps at a time; any other design runs the same loop, four
    // taps at a time, with the count read at run time.
    template <bool Accumulate, std::size_t Channels, class Arch>
    static void run(HalfbandFir* const* f, const float* const* input, float* const* output, int outputs)
    {
        switch (f[0]->denseTaps.size())
        {
        case 12: runBlocks<Accumulate, Channels, 12, Arch>(f, input, output, outputs); break;
        case 4: runBlocks<Accumulate, Channels, 4, Arch>(f, input, output, outputs); break;
        default: runBlocks<Accumulate, Channels, 0, xsimd::sse2>(f, input, output, outputs); break;
        }
    }

    template <bool Accumulate, std::size_t Channels, int FixedBlocks, class Arch>
    static void runBlocks(HalfbandFir* const* f, const float* const* input, float* const* output, int outputs)
    {
        const HalfbandFir& first = *f[0];
        if (first.tapCount == 0 || outputs <= 0)
        {
            // A filter that was never designed passes nothing.
            if (!Accumulate)
                for (std::size_t c = 0; c < Channels; ++c)
                    for (int j = 0; j < outputs; ++j)
                        output[c][j] = 0.0f;
            return;
        }
        const int span = first.span;
        bool silent = true;
        for (std::size_t c = 0; c < Channels; ++c)
        {
            silent = silent && f[c]->quietInputs > first.tapCount;
            f[c]->countQuiet(input[c], 2 * outputs);
            silent = silent && f[c]->quietInputs >= 2 * outputs;
        }
        if (silent)
        {
            const int moved = (first.position - outputs % span + span) % span;
            for (std::size_t c = 0; c < Channels; ++c)
            {
                f[c]->position = moved;
                if (!Accumulate)
                    for (int j = 0; j < outputs; ++j)
                        output[c][j] = 0.0f;
            }
            return;
        }

        const Block* dense = first.denseTaps.data();
        const int blocks = FixedBlocks > 0 ? FixedBlocks : static_cast<int>(first.denseTaps.size());
        const std::size_t oddAt = historySize(span) / 2;
        float* even[Channels];
        float* odd[Channels];
        for (std::size_t c = 0; c < Channels; ++c)
        {
            even[c] = f[c]->history.data();
            odd[c] = even[c] + oddAt;
        }
        const bool denseEven = first.denseParity == 0;
        const int centre = first.centreIndex;
        const float centreTap = first.centreTap;
        int pos = first.position;
        for (int j = 0; j < outputs; ++j)
        {
            // The newest even input goes in at slot; the newest odd one sits a slot older.
            const int slot = pos == 0 ? span - 1 : pos - 1;
            const int oddSlot = slot + 1 == span ? 0 : slot + 1;
            float y[Channels];
            for (std::size_t c = 0; c < Channels; ++c)
            {
                const float x = input[c][2 * j];
                even[c][slot] = x;
                even[c][slot + span] = x;
                y[c] = 0.0f;
            }
            Block sum0[Channels], sum1[Channels];
            for (std::size_t c = 0; c < Channels; ++c)
                sum0[c] = sum1[c] = Block(0.0f);
            const float* window[Channels];
            for (std::size_t c = 0; c < Channels; ++c)
                window[c] = denseEven ? even[c] + slot : odd[c] + oddSlot;
            int b = 0;
#if defined(__AVX2__)
            if constexpr (std::is_same_v<Arch, xsimd::avx2> && FixedBlocks % 2 == 0)
            {
                // Two registers' worth of taps in one: the low half sums exactly what sum0 sums
                // (the even registers), the high half what sum1 sums, in the same order.
                using Wide = xsimd::batch<float, xsimd::avx2>;
                const float* taps = reinterpret_cast<const float*>(dense);
                Wide sum[Channels];
                for (std::size_t c = 0; c < Channels; ++c)
                    sum[c] = Wide(0.0f);
                for (; b < blocks; b += 2)
                {
                    const Wide t = Wide::load_unaligned(taps + b * kWidth);
                    for (std::size_t c = 0; c < Channels; ++c)
                        sum[c] += t * Wide::load_unaligned(window[c] + b * kWidth);
                }
                for (std::size_t c = 0; c < Channels; ++c)
                {
                    sum0[c] = Block(_mm256_castps256_ps128(sum[c]));
                    sum1[c] = Block(_mm256_extractf128_ps(sum[c], 1));
                }
            }
#endif
            for (; b + 1 < blocks; b += 2)
            {
                const Block t0 = dense[b], t1 = dense[b + 1];
                for (std::size_t c = 0; c < Channels; ++c)
                {
                    sum0[c] += t0 * Block::load_unaligned(window[c] + b * kWidth);
                    sum1[c] += t1 * Block::load_unaligned(window[c] + (b + 1) * kWidth);
                }
            }
            for (std::size_t c = 0; c < Channels; ++c)
            {
                if (b < blocks)
                    sum0[c] += dense[b] * Block::load_unaligned(window[c] + b * kWidth);
                const float centreInput = denseEven ? odd[c][oddSlot + centre] : even[c][slot + centre];
                y[c] = xsimd::hadd(sum0[c] + sum1[c]) + centreTap * centreInput;
            }
            for (std::size_t c = 0; c < Channels; ++c)
            {
                const float x = input[c][2 * j + 1];
                odd[c][slot] = x;
                odd[c][slot + span] = x;
                if (Accumulate)
                    output[c][j] += y[c];
                else
                    output[c][j] = y[c];
            }
            pos = slot;
        }
        for (std::size_t c = 0; c < Channels; ++c)
            f[c]->position = pos;
    }

    int span = 1;          // inputs of each parity the filter reaches back (centre index + 1)
    int denseParity = 0;   // 0: the even inputs meet the dense taps; 1: the odd ones
    int denseCount = 0;    // dense taps
    int centreIndex = 0;   // where the centre's input lies in the other parity's window
    float centreTap = 0.5f;
    int quietInputs = 0;   // the newest inputs that were exactly zero
};
