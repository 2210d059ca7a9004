// Small measuring tools shared by the effects and output tests: the panel at its defaults, a
// single-frequency DFT for the level and phase of a tone, and block energies for envelopes.
#pragma once

#include "engine/ParamIndex700.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace fxprobe
{
constexpr double kPi = 3.14159265358979323846;

// Every panel control at its default position.
inline void defaultPanel(float* params)
{
    std::copy(std::begin(pi700::kDefault), std::end(pi700::kDefault), params);
}

// Complex amplitude of the component at freq (Hz) in x[begin, begin + count), for a signal
// sampled at rate: a sine of amplitude A and phase p gives A e^(j(p - pi/2)). Count should span
// whole cycles.
inline std::complex<double> tone(const std::vector<float>& x, size_t begin, size_t count, double freq, double rate)
{
    std::complex<double> acc = 0.0;
    const double w = 2.0 * kPi * freq / rate;
    for (size_t n = 0; n < count; ++n)
        acc += static_cast<double>(x[begin + n]) * std::polar(1.0, -w * static_cast<double>(begin + n));
    return acc * (2.0 / static_cast<double>(count));
}

// Sum of squares in consecutive blocks of `block` samples.
inline std::vector<double> blockEnergy(const std::vector<float>& x, size_t block)
{
    std::vector<double> e(x.size() / block, 0.0);
    for (size_t b = 0; b < e.size(); ++b)
        for (size_t n = 0; n < block; ++n)
        {
            const double v = x[b * block + n];
            e[b] += v * v;
        }
    return e;
}

inline double db(double ratio) { return 20.0 * std::log10(ratio); }
} // namespace fxprobe
