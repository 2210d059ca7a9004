// Brings one channel of the oversampled console back to the host's rate: a cascade of half-band
// filters, each halving the rate, so that everything the oscillators, sync and saturation put above
// the host's Nyquist frequency is removed before it can fold down. The stage nearest the host rate
// does the fine work (95 taps, about 90 dB below a narrow transition band); the earlier stages only
// have to clear the wide gap up to their own, much higher, fold-over point (31 taps, about 72 dB).
// At 2x the sound is delayed by 47 oversampled samples (23.5 at the host rate), at 4x by
// 15 + 2 x 47 = 109 (27.25 at the host rate).
#pragma once

#include "engine/HalfbandFir.h"

#include <vector>

class Decimator
{
public:
    static constexpr int kMaxStages = 3;
    static constexpr int kScratchStride = 32768; // samples per intermediate stage
    static constexpr int kFinalTaps = 95;
    static constexpr double kFinalBeta = 9.0;
    static constexpr int kEarlyTaps = 31;
    static constexpr double kEarlyBeta = 7.0;

    // Before playback, and again when the oversampling factor changes: chooses and designs the
    // stages (which silences their history). Room for three full-size stages and the scratch is
    // kept from the first call on, so a later call never allocates.
    void prepare(int factor)
    {
        stageCount = factor >= 8 ? 3 : (factor >= 4 ? 2 : (factor >= 2 ? 1 : 0));
        for (int s = 0; s < kMaxStages; ++s)
            stages[s].reserve(kFinalTaps);
        for (int s = 0; s < stageCount; ++s)
        {
            if (s == stageCount - 1)
                stages[s].design(kFinalTaps, kFinalBeta);
            else
                stages[s].design(kEarlyTaps, kEarlyBeta);
        }
        scratch.assign(static_cast<size_t>(kScratchStride) * (kMaxStages - 1), 0.0f);
    }

    // Once per render call: reads n x 2^stageCount oversampled samples from input and adds n
    // host-rate samples into output (the engine clears output first). Long calls are cut into
    // pieces that fit the scratch; the filters carry their state across, so the result is the same.
    void process(const float* input, float* output, int n) { processPair(*this, nullptr, input, nullptr, output, nullptr, n); }

    // Both channels of the console at once: the two decimators' filters share the loads of their
    // taps. The same as processing each alone; decimators of different factors run one by one.
    static void processPair(Decimator& a, Decimator& b, const float* inputA, const float* inputB, float* outputA,
                            float* outputB, int n)
    {
        processPair(a, &b, inputA, inputB, outputA, outputB, n);
    }

    // The same, bit for bit, with the filters' dot products eight taps at a time: only on a
    // processor with AVX2 (compiled alone for it, DecimatorWide.cpp).
    static void processPairWide(Decimator& a, Decimator& b, const float* inputA, const float* inputB,
                                float* outputA, float* outputB, int n);

    HalfbandFir stages[kMaxStages];
    int stageCount = 0;
    std::vector<float> scratch; // output of each stage but the last; stage s at kScratchStride x s

private:
    // Arch: the instruction set of the filters' dot products.
    template <class Arch = xsimd::sse2>
    static void processPair(Decimator& a, Decimator* b, const float* inputA, const float* inputB, float* outputA,
                            float* outputB, int n)
    {
        if (b != nullptr && b->stageCount != a.stageCount)
        {
            a.process(inputA, outputA, n);
            b->process(inputB, outputB, n);
            return;
        }
        if (n <= 0)
            return;
        if (a.stageCount == 0)
        {
            for (int j = 0; j < n; ++j)
                outputA[j] += inputA[j];
            if (b != nullptr)
                for (int j = 0; j < n; ++j)
                    outputB[j] += inputB[j];
            return;
        }
        const int perCall = kScratchStride >> (a.stageCount - 1);
        const size_t factor = size_t(1) << a.stageCount;
        for (int done = 0; done < n; done += perCall)
        {
            const int count = n - done < perCall ? n - done : perCall;
            const size_t in = static_cast<size_t>(done) * factor;
            if (b != nullptr)
                processPiece<Arch>(a, b, inputA + in, inputB + in, outputA + done, outputB + done, count);
            else
                processPiece<Arch>(a, b, inputA + in, nullptr, outputA + done, nullptr, count);
        }
    }

    template <class Arch>
    static void processPiece(Decimator& a, Decimator* b, const float* sourceA, const float* sourceB, float* outputA,
                             float* outputB, int n)
    {
        int length = n << a.stageCount;
        for (int s = 0; s < a.stageCount; ++s)
        {
            const bool last = s == a.stageCount - 1;
            const size_t offset = static_cast<size_t>(kScratchStride) * static_cast<size_t>(s);
            float* destA = last ? outputA : a.scratch.data() + offset;
            float* destB = last ? outputB : (b != nullptr ? b->scratch.data() + offset : nullptr);
            if (b == nullptr)
            {
                if (last)
                    a.stages[s].decimate<true, Arch>(sourceA, destA, length / 2);
                else
                    a.stages[s].decimate<false, Arch>(sourceA, destA, length / 2);
            }
            else if (last)
            {
                HalfbandFir::decimatePair<true, Arch>(a.stages[s], b->stages[s], sourceA, sourceB, destA, destB, length / 2);
            }
            else
            {
                HalfbandFir::decimatePair<false, Arch>(a.stages[s], b->stages[s], sourceA, sourceB, destA, destB, length / 2);
            }
            sourceA = destA;
            sourceB = destB;
            length /= 2;
        }
    }
};
