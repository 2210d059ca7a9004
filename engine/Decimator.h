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
    void process(const float* input, float* output, int n)
    {
        if (n <= 0)
            return;
        if (stageCount == 0)
        {
            for (int j = 0; j < n; ++j)
                output[j] += input[j];
            return;
        }
        const int perCall = kScratchStride >> (stageCount - 1);
        const int factor = 1 << stageCount;
        for (int done = 0; done < n; done += perCall)
        {
            const int count = n - done < perCall ? n - done : perCall;
            processPiece(input + static_cast<size_t>(done) * static_cast<size_t>(factor), output + done, count);
        }
    }

    HalfbandFir stages[kMaxStages];
    int stageCount = 0;
    std::vector<float> scratch; // output of each stage but the last; stage s at kScratchStride x s

private:
    void processPiece(const float* input, float* output, int n)
    {
        int length = n << stageCount;
        const float* source = input;
        for (int s = 0; s < stageCount; ++s)
        {
            if (s == stageCount - 1)
            {
                stages[s].decimate<true>(source, output, length / 2);
            }
            else
            {
                float* dest = scratch.data() + static_cast<size_t>(kScratchStride) * static_cast<size_t>(s);
                stages[s].decimate<false>(source, dest, length / 2);
                source = dest;
            }
            length /= 2;
        }
    }
};
