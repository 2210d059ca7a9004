// Voices side by side. The per-voice modules are written once, as templates on the sample type T:
// T = float runs one voice (the reference, and Duo's single voice), T = lanes700::Batch runs
// Batch::size voices at once in one SIMD register. A module's state for all eight voices is kept
// as arrays indexed by voice (struct of arrays), so lanes v0 .. v0 + width - 1 load and store in
// one go. A lane whose voice sleeps or is not in use must keep its state exactly as it is, as it
// would had it not run: writes go through put(), which leaves the lanes outside `live` untouched.
#pragma once

#include <xsimd/xsimd.hpp>

namespace lanes700
{
// The baseline x86-64 instruction set: four voices per register. (Processors with AVX2 take eight
// at once, see EngineVoiceWide700.cpp.)
using Batch = xsimd::batch<float, xsimd::sse2>;
using Mask = Batch::batch_bool_type;
constexpr int kWidth = static_cast<int>(Batch::size);

template <class T> struct Traits;
template <> struct Traits<float>
{
    using Mask = bool;
    static constexpr int width = 1;
};
template <class A> struct Traits<xsimd::batch<float, A>>
{
    using Mask = typename xsimd::batch<float, A>::batch_bool_type;
    static constexpr int width = static_cast<int>(xsimd::batch<float, A>::size);
};
template <class T> using MaskOf = typename Traits<T>::Mask;

// Reading and writing the lanes of an array indexed by voice.
template <class T> inline T load(const float* p)
{
    if constexpr (Traits<T>::width == 1)
        return *p;
    else
        return T::load_unaligned(p);
}

inline void store(float* p, float x) { *p = x; }
template <class A> inline void store(float* p, const xsimd::batch<float, A>& x) { x.store_unaligned(p); }

// The same for a lane mask kept as 0 or 1 per voice.
template <class T> inline MaskOf<T> loadFlag(const float* p) { return load<T>(p) != T(0.0f); }

// Ternary per lane (named apart from xsimd::select, which argument lookup would also find).
inline float pick(bool m, float a, float b) { return m ? a : b; }
template <class A>
inline xsimd::batch<float, A> pick(const typename xsimd::batch<float, A>::batch_bool_type& m,
                                     const xsimd::batch<float, A>& a, const xsimd::batch<float, A>& b)
{
    return xsimd::select(m, a, b);
}

// The console's one clamp, for a float or lane by lane: x held to lo .. hi. A NaN gives lo, so that
// a NaN arriving on a cable lands on the low end instead of spreading; the infinities give their
// ends. Any other x comes out as x < lo ? lo : (x > hi ? hi : x) gives it, bit for bit (a -0 on a
// floor of 0 stays -0).
template <class T> inline T clamp(T x, float lo, float hi)
{
    return pick(x >= T(lo), pick(x > T(hi), T(hi), x), T(lo));
}

inline bool any(bool m) { return m; }
template <class A> inline bool any(const xsimd::batch_bool<float, A>& m) { return xsimd::any(m); }
inline bool all(bool m) { return m; }
template <class A> inline bool all(const xsimd::batch_bool<float, A>& m) { return xsimd::all(m); }

// Both masks, lane by lane.
inline bool both(bool a, bool b) { return a && b; }
template <class A>
inline xsimd::batch_bool<float, A> both(const xsimd::batch_bool<float, A>& a, const xsimd::batch_bool<float, A>& b)
{
    return a & b;
}

// Lane i of a value (tests and the scalar leftovers of a batch).
inline float lane(float x, int) { return x; }
template <class A> inline float lane(const xsimd::batch<float, A>& x, int i)
{
    alignas(64) float v[xsimd::batch<float, A>::size];
    x.store_aligned(v);
    return v[i];
}

// A state or jack write that only the live lanes take. A voice that runs alone runs only when it
// is awake, so its writes always land.
inline void put(float* p, float x, bool /*live: always*/) { *p = x; }
template <class A>
inline void put(float* p, const xsimd::batch<float, A>& x, const typename xsimd::batch<float, A>::batch_bool_type& live)
{
    store(p, xsimd::select(live, x, xsimd::batch<float, A>::load_unaligned(p)));
}
} // namespace lanes700

// Integer lanes: the oscillators' fixed-point phases, one 32-bit word per voice. Additions wrap
// around like the phase itself, and the conversions to and from float take the same steps in a
// lane as in a scalar, so both give the same bits.
#include <cstdint>

namespace lanes700
{
using Bits = xsimd::batch<std::uint32_t, xsimd::sse2>;

template <class T> struct BitsTraits;
template <> struct BitsTraits<float>
{
    using Type = std::uint32_t;
};
template <class A> struct BitsTraits<xsimd::batch<float, A>>
{
    using Type = xsimd::batch<std::uint32_t, A>;
};
template <class T> using BitsOf = typename BitsTraits<T>::Type;

template <class T> inline BitsOf<T> loadBits(const std::uint32_t* p)
{
    if constexpr (Traits<T>::width == 1)
        return *p;
    else
        return BitsOf<T>::load_unaligned(p);
}

// A write that only the live lanes take (the lanes are selected bit for bit, as floats).
inline void putBits(std::uint32_t* p, std::uint32_t x, bool live)
{
    if (live)
        *p = x;
}
template <class A>
inline void putBits(std::uint32_t* p, const xsimd::batch<std::uint32_t, A>& x,
                    const typename xsimd::batch<float, A>::batch_bool_type& live)
{
    using F = xsimd::batch<float, A>;
    using U = xsimd::batch<std::uint32_t, A>;
    const F kept = xsimd::bitwise_cast<F>(U::load_unaligned(p));
    xsimd::bitwise_cast<U>(xsimd::select(live, xsimd::bitwise_cast<F>(x), kept)).store_unaligned(p);
}

// x truncated toward zero, as the bits of a signed 32-bit integer (|x| < 2^31).
inline std::uint32_t truncBits(float x) { return static_cast<std::uint32_t>(static_cast<std::int32_t>(x)); }
template <class A> inline xsimd::batch<std::uint32_t, A> truncBits(const xsimd::batch<float, A>& x)
{
    return xsimd::bitwise_cast<xsimd::batch<std::uint32_t, A>>(xsimd::batch_cast<std::int32_t>(x));
}

// The bits read as a signed 32-bit integer, converted to float.
inline float signedToFloat(std::uint32_t x) { return static_cast<float>(static_cast<std::int32_t>(x)); }
template <class A> inline xsimd::batch<float, A> signedToFloat(const xsimd::batch<std::uint32_t, A>& x)
{
    return xsimd::batch_cast<float>(xsimd::bitwise_cast<xsimd::batch<std::int32_t, A>>(x));
}
} // namespace lanes700
