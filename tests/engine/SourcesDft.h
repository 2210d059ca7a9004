// A small radix-2 FFT and the spectrum measurements the sound-source tests share: windowed power
// spectra, Welch averages and band powers. Double precision throughout so the measurement adds no
// noise of its own.
#pragma once

#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

namespace srcdft
{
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
    const double pi = 3.14159265358979323846;
    for (std::size_t len = 2; len <= n; len <<= 1)
    {
        const std::complex<double> wl(std::cos(-2.0 * pi / len), std::sin(-2.0 * pi / len));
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
    const double pi = 3.14159265358979323846;
    const double x = 2.0 * pi * static_cast<double>(i) / static_cast<double>(n);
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

// Mean power per bin between two frequencies.
inline double meanBandPower(const std::vector<double>& p, double fs, std::size_t n, double lo, double hi)
{
    const std::size_t a = static_cast<std::size_t>(std::ceil(lo * n / fs));
    const std::size_t b = static_cast<std::size_t>(std::floor(hi * n / fs));
    double sum = 0.0;
    for (std::size_t k = a; k <= b && k < p.size(); ++k)
        sum += p[k];
    return sum / static_cast<double>(b - a + 1);
}

inline double dB(double powerRatio) { return 10.0 * std::log10(powerRatio); }
} // namespace srcdft
