// What the tests measure in a rendered signal, in one place: level (RMS, peak, energy), the
// amplitude and phase of one tone (a single DFT bin or a least-squares fit), frequency from zero
// crossings, power spectra (a radix-2 FFT with a Blackman-Harris window, Welch averages) and the
// power in a band, and how long a release takes to fall. Double precision throughout so the
// measurement adds no noise of its own.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace measure
{
constexpr double kPi = 3.14159265358979323846;

inline double db(double amplitudeRatio) { return 20.0 * std::log10(amplitudeRatio); }
inline double powerDb(double powerRatio) { return 10.0 * std::log10(powerRatio); }

// ---- Level ----

// Sum of squares of x[from, to).
inline double energy(const std::vector<float>& x, std::size_t from, std::size_t to)
{
    double sum = 0.0;
    for (std::size_t n = from; n < to; ++n)
        sum += static_cast<double>(x[n]) * x[n];
    return sum;
}

// RMS of x[from, to); 0 for an empty range.
inline double rms(const std::vector<float>& x, std::size_t from, std::size_t to)
{
    return to > from ? std::sqrt(energy(x, from, to) / static_cast<double>(to - from)) : 0.0;
}

// Largest |x| in x[from, to), the end limited to the signal.
inline double peak(const std::vector<float>& x, std::size_t from = 0, std::size_t to = SIZE_MAX)
{
    double p = 0.0;
    for (std::size_t n = from; n < std::min(to, x.size()); ++n)
        p = std::max(p, static_cast<double>(std::fabs(x[n])));
    return p;
}

// Sum of squares in consecutive blocks of `block` samples.
inline std::vector<double> blockEnergy(const std::vector<float>& x, std::size_t block)
{
    std::vector<double> e(x.size() / block, 0.0);
    for (std::size_t b = 0; b < e.size(); ++b)
        e[b] = energy(x, b * block, b * block + block);
    return e;
}

// Seconds from `from` until the RMS of a `window`-sample window first falls below `ratio` times the
// window just before `from`; `notFound` if it never does. Windows step by a quarter window.
inline double fallSeconds(const std::vector<float>& x, std::size_t from, std::size_t window, double ratio,
                          double rate, double notFound)
{
    const double before = rms(x, from - window, from);
    for (std::size_t i = from; i + window <= x.size(); i += window / 4)
        if (rms(x, i, i + window) < ratio * before)
            return static_cast<double>(i - from) / rate;
    return notFound;
}

// ---- One tone ----

// Complex amplitude of the component at freq (Hz) in x[begin, begin + count), for a signal
// sampled at rate: a sine of amplitude A and phase p gives A e^(j(p - pi/2)). Count should span
// whole cycles, so the bin sees no leakage from the tone itself.
inline std::complex<double> tone(const std::vector<float>& x, std::size_t begin, std::size_t count, double freq,
                                 double rate)
{
    std::complex<double> acc = 0.0;
    const double w = 2.0 * kPi * freq / rate;
    for (std::size_t n = 0; n < count; ++n)
        acc += static_cast<double>(x[begin + n]) * std::polar(1.0, -w * static_cast<double>(begin + n));
    return acc * (2.0 / static_cast<double>(count));
}

// Amplitude of the component at freq over the whole of x (a whole number of its cycles).
inline double amplitudeAt(const std::vector<float>& x, double freq, double rate)
{
    return std::abs(tone(x, 0, x.size(), freq, rate));
}

// Least-squares fit of a cos(w j) + b sin(w j) to y[start..]: amplitude and phase of a tone that
// need not fill whole cycles.
struct FittedTone
{
    double amplitude, phase; // A sin(w j + phase)
};
inline FittedTone fitTone(const std::vector<float>& y, std::size_t start, double freq, double rate)
{
    double cc = 0, ss = 0, cs = 0, yc = 0, ys = 0;
    for (std::size_t j = start; j < y.size(); ++j)
    {
        const double w = 2.0 * kPi * freq * static_cast<double>(j) / rate;
        const double c = std::cos(w), s = std::sin(w);
        cc += c * c;
        ss += s * s;
        cs += c * s;
        yc += y[j] * c;
        ys += y[j] * s;
    }
    const double det = cc * ss - cs * cs;
    const double a = (yc * ss - ys * cs) / det; // cos coefficient
    const double b = (ys * cc - yc * cs) / det; // sin coefficient
    return {std::hypot(a, b), std::atan2(a, b)};
}

// Frequency from the rising zero crossings, interpolated between samples; 0 with fewer than two.
inline double zeroCrossingFrequency(const std::vector<float>& x, double rate)
{
    double first = -1.0, last = -1.0;
    int count = 0;
    for (std::size_t n = 1; n < x.size(); ++n)
        if (x[n - 1] < 0.0f && x[n] >= 0.0f)
        {
            const double t = static_cast<double>(n - 1) + x[n - 1] / (x[n - 1] - x[n]);
            if (first < 0.0)
                first = t;
            last = t;
            ++count;
        }
    return count < 2 ? 0.0 : (count - 1) * rate / (last - first);
}

// ---- Spectra ----

inline void fft(std::vector<std::complex<double>>& a)
{
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i)
    {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1)
    {
        const std::complex<double> wl(std::cos(-2.0 * kPi / len), std::sin(-2.0 * kPi / len));
        for (std::size_t i = 0; i < n; i += len)
        {
            std::complex<double> w(1.0, 0.0);
            for (std::size_t k = 0; k < len / 2; ++k)
            {
                const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= wl;
            }
        }
    }
}

// 4-term Blackman-Harris: sidelobes near -92 dB, so a strong harmonic does not leak into the bins
// where weak aliases are measured.
inline double blackmanHarris(std::size_t i, std::size_t n)
{
    const double x = 2.0 * kPi * static_cast<double>(i) / static_cast<double>(n);
    return 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
}

// Power per bin 0..n/2 of x[offset .. offset+n), windowed, mean removed.
inline std::vector<double> powerSpectrum(const std::vector<float>& x, std::size_t offset, std::size_t n)
{
    double mean = 0.0;
    for (std::size_t i = 0; i < n; ++i)
        mean += x[offset + i];
    mean /= static_cast<double>(n);
    std::vector<std::complex<double>> a(n);
    for (std::size_t i = 0; i < n; ++i)
        a[i] = (x[offset + i] - mean) * blackmanHarris(i, n);
    fft(a);
    std::vector<double> p(n / 2 + 1);
    for (std::size_t k = 0; k <= n / 2; ++k)
        p[k] = std::norm(a[k]);
    return p;
}

// Mean of the power spectra of consecutive segments of length n (half overlapping).
inline std::vector<double> welch(const std::vector<float>& x, std::size_t n)
{
    std::vector<double> sum(n / 2 + 1, 0.0);
    int count = 0;
    for (std::size_t off = 0; off + n <= x.size(); off += n / 2, ++count)
    {
        const auto p = powerSpectrum(x, off, n);
        for (std::size_t k = 0; k < p.size(); ++k)
            sum[k] += p[k];
    }
    for (double& v : sum)
        v /= count > 0 ? count : 1;
    return sum;
}

// Total power of the bins from lo up to (not including) hi, of a spectrum of n points at rate.
inline double bandPower(const std::vector<double>& p, double rate, std::size_t n, double lo, double hi)
{
    double sum = 0.0;
    for (std::size_t k = static_cast<std::size_t>(lo * n / rate); k < static_cast<std::size_t>(hi * n / rate); ++k)
        sum += p[k];
    return sum;
}

// Mean power per bin of the bins inside [lo, hi].
inline double meanBandPower(const std::vector<double>& p, double rate, std::size_t n, double lo, double hi)
{
    const std::size_t a = static_cast<std::size_t>(std::ceil(lo * n / rate));
    const std::size_t b = static_cast<std::size_t>(std::floor(hi * n / rate));
    double sum = 0.0;
    for (std::size_t k = a; k <= b && k < p.size(); ++k)
        sum += p[k];
    return sum / static_cast<double>(b - a + 1);
}
} // namespace measure
