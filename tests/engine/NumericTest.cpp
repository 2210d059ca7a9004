// The shared approximations against the standard library over the ranges the modules use them in.
#include "engine/Numeric700.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

namespace
{
// One row of the table: a float routine, its double reference, the range to sweep and the error
// allowed. With relative set, the error is divided by the exact value, so that value must not be
// zero at a swept point.
struct Approximation
{
    const char* name;
    std::function<double(float)> approx;
    std::function<double(double)> exact;
    double lo, hi;
    bool relative;
    double tolerance;
};

// Adds nothing of its own; it gives the parameterised test a suite name that the instantiation
// below must repeat.
class NumericApproximation : public ::testing::TestWithParam<Approximation> {};

TEST_P(NumericApproximation, StaysWithinToleranceOverItsRange)
{
    const auto& a = GetParam();
    double worst = 0.0;
    const int points = 20000;
    for (int k = 0; k <= points; ++k)
    {
        const double x = a.lo + (a.hi - a.lo) * k / points;
        const double got = a.approx(static_cast<float>(x));
        // The reference gets the same rounded float as the routine. Passing the unrounded double
        // would count the rounding of x as an error of the approximation.
        const double want = a.exact(static_cast<float>(x));
        const double err = a.relative ? std::fabs(got - want) / std::fabs(want) : std::fabs(got - want);
        worst = std::max(worst, err);
    }
    EXPECT_LT(worst, a.tolerance) << a.name;
}

const double kPi = 3.14159265358979323846;

// Functions that pass through zero, tanh and sin, are held to an absolute error, the others to a
// relative one; tan starts at 1e-5 to stay off its zero. sinApprox takes quarter turns, so u = 1
// means pi/2, and onePoleCoef takes its time in samples.
INSTANTIATE_TEST_SUITE_P(
    Routines, NumericApproximation,
    ::testing::Values(
        Approximation{"exp2", [](float x) { return num700::exp2(x); }, [](double x) { return std::exp2(x); }, -40.0, 40.0, true, 3e-7},
        Approximation{"exp", [](float x) { return num700::exp(x); }, [](double x) { return std::exp(x); }, -20.0, 20.0, true, 2e-6},
        Approximation{"tanh", [](float x) { return num700::tanhApprox(x); }, [](double x) { return std::tanh(x); }, -4.97, 4.97, false, 1.5e-4},
        Approximation{"tan", [](float w) { return num700::tanApprox(w); }, [](double w) { return std::tan(w); }, 1e-5, 0.45 * kPi, true, 2e-4},
        Approximation{"sin", [](float u) { return num700::sinApprox(u); }, [](double u) { return std::sin(kPi * u / 2); }, -1.0, 1.0, false, 5e-3},
        // The ladder's saturation ratio against the rational tanh it stands for, past the clamps.
        Approximation{"tanhRatio", [](float x) { return num700::tanhRatio(x); },
                      [](double x) { const float c = lanes700::clamp(static_cast<float>(x), -8.0f, 8.0f);
                                     // The divisor is the clamped value, so beyond 8 the ratio
                                     // stays at about 1/8. The uneven range of -12 to 11.9 keeps
                                     // the 20001 points off x = 0, where this would be 0 / 0.
                                     return static_cast<double>(num700::tanhApprox(c)) / c; },
                      -12.0, 11.9, true, 3e-7},
        Approximation{"onePole", [](float t) { return num700::onePoleCoef(t); }, [](double t) { return 1.0 - std::exp(-1.0 / t); }, 1.0, 1e7, true, 5e-5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Numeric, Exp2ClampsInsteadOfOverflowing)
{
    EXPECT_TRUE(std::isfinite(num700::exp2(1000.0f)));
    // Inputs above 126 give the result for 126, which still fits in a float. At the other end the
    // result stays above zero, so it can be divided by.
    EXPECT_FLOAT_EQ(num700::exp2(1000.0f), num700::exp2(126.0f));
    EXPECT_GT(num700::exp2(-1000.0f), 0.0f);
    // Whole powers may fall a hair short: the expected value is about 7.999998, low by 2.4e-7,
    // within the 3e-7 the table allows.
    EXPECT_FLOAT_EQ(num700::exp2(3.0f), 8.0f * 0.99999976f);
}

TEST(Numeric, TanhSaturatesBelowOneAndSoftLimitScales)
{
    for (float x : {5.0f, 50.0f, 1e30f})
    {
        // Reaching exactly 1 is allowed, passing it is not, even for 1e30.
        EXPECT_LE(num700::tanhApprox(x), 1.0f);
        EXPECT_GE(num700::tanhApprox(-x), -1.0f);
    }
    EXPECT_NEAR(num700::softLimit(100.0f, 10.0f), 10.0f, 1e-3f);
    // The limit scales input and output alike: 0.5 against 10 becomes 10 tanh(0.05), about 0.4996,
    // so small signals pass almost unchanged.
    EXPECT_NEAR(num700::softLimit(0.5f, 10.0f), 10.0 * std::tanh(0.05), 1e-5);
}

TEST(Numeric, TanhRatioIsOneForTinySignalsAndTheSameInEveryLane)
{
    // Zero of either sign must give exactly 1, the limit of tanh(x) / x, where a plain division
    // would give NaN.
    for (float x : {0.0f, -0.0f, 1e-38f, -1e-20f, 1e-6f})
        EXPECT_EQ(num700::tanhRatio(x), 1.0f) << x;
    using Lanes = xsimd::batch<float>;
    // load_aligned and store_aligned require this alignment.
    alignas(Lanes::arch_type::alignment()) float in[Lanes::size], out[Lanes::size];
    // The starts put neighbouring lanes on both sides of an edge: 7.9 is followed by 8.27, across
    // the clamp at 8, and -0.3 by 0.07, across zero. Each lane must equal the scalar result
    // exactly.
    for (float start : {-9.0f, -4.97f, -0.3f, 0.0f, 2.5f, 4.96f, 7.9f})
    {
        for (size_t i = 0; i < Lanes::size; ++i)
            in[i] = start + 0.37f * static_cast<float>(i);
        num700::tanhRatio(Lanes::load_aligned(in)).store_aligned(out);
        for (size_t i = 0; i < Lanes::size; ++i)
            EXPECT_EQ(out[i], num700::tanhRatio(in[i])) << in[i];
    }
}

TEST(Numeric, OnePoleTreatsShortTimesAsOneSample)
{
    // Times below one sample, zero and negative included, give the coefficient for one sample, 1 -
    // 1/e or about 0.632, so there is no division by zero.
    EXPECT_FLOAT_EQ(num700::onePoleCoef(0.0f), num700::onePoleCoef(1.0f));
    EXPECT_FLOAT_EQ(num700::onePoleCoef(-5.0f), num700::onePoleCoef(1.0f));
}

TEST(Numeric, TriangleCornersAndContinuity)
{
    // Phase runs from 0 to 1: up from -1 to +1 in the first half, back down in the second. Just
    // before the wrap the value is within 1e-5 of -1, so the next cycle starts without a jump.
    EXPECT_FLOAT_EQ(num700::tri(0.0f), -1.0f);
    EXPECT_FLOAT_EQ(num700::tri(0.25f), 0.0f);
    EXPECT_FLOAT_EQ(num700::tri(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(num700::tri(0.75f), 0.0f);
    EXPECT_NEAR(num700::tri(0.999999f), -1.0f, 1e-5f);
}

TEST(Numeric, XorshiftMatchesTheReferenceSequenceAndDrawsStayInRange)
{
    // The state is passed by reference and advanced by each draw. From 1, shifts of 13 left, 17
    // right and 5 left give 8193, 8193 and 270369. The state must not be zero, as xorshift would
    // then stay at zero.
    std::uint32_t s = 1;
    EXPECT_EQ(num700::xorshift32(s), 270369u);
    EXPECT_EQ(num700::xorshift32(s), 67634689u);

    std::uint32_t r = 28680;
    double sum = 0.0;
    for (int i = 0; i < 100000; ++i)
    {
        const float d = num700::randomBipolar(r);
        ASSERT_GE(d, -1.0f);
        // The range is half open: -1 may occur, +1 may not.
        ASSERT_LT(d, 1.0f);
        sum += d;
    }
    EXPECT_NEAR(sum / 100000.0, 0.0, 0.01); // no bias to one side
}
} // namespace

// Switch positions from panel values: the nearest position, ends held, nonsense at position 0.
TEST(Numeric, SwitchPositionRoundsAndClamps)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float value;
        // top is the highest position, so a switch has top + 1 of them; position is the expected
        // answer.
        int top, position;
    };
    // Halves round up, 0.5 to 1 and 1.5 to 2, and the result is then held to 0..top, so 2.5 of
    // 0..2 stays at 2. Huge and infinite values have to be bounded before the conversion to int,
    // which is undefined for a float out of range. A NaN of either sign gives 0.
    const Case cases[] = {
        {0.0f, 3, 0},   {1.0f, 3, 1},    {2.0f, 3, 2},      {3.0f, 3, 3},     {0.49f, 1, 0},   {0.5f, 1, 1},
        {1.49f, 5, 1},  {1.5f, 5, 2},    {4.6f, 5, 5},      {2.5f, 2, 2},     {0.3f, 0, 0},    {-0.4f, 3, 0},
        {-0.6f, 3, 0},  {-7.0f, 3, 0},   {3.6f, 3, 3},      {12.0f, 11, 11},  {1e30f, 3, 3},   {-1e30f, 3, 0},
        {inf, 3, 3},    {-inf, 3, 0},    {nan, 3, 0},       {-nan, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(num700::switchPosition(c.value, c.top), c.position) << c.value << " of 0.." << c.top;
}

// The console's one clamp, on a float and lane by lane on a batch: a NaN lands on the low end,
// the infinities on their ends, the bounds themselves and every value between come out unchanged
// (a negative zero on a zero floor included, so the clamp never flips a sign bit).
namespace
{
struct ClampCase
{
    const char* name;
    float x, lo, hi, expected;
};

// Comparing bits tells -0.0 from 0.0, which == treats as equal. The copy through memcpy reads them
// without breaking the aliasing rules.
std::uint32_t bitsOf(float x)
{
    std::uint32_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

class Clamp : public ::testing::TestWithParam<ClampCase> {};

TEST_P(Clamp, GivesTheStatedValueOnAFloatAndInEveryLane)
{
    const auto& c = GetParam();
    EXPECT_EQ(bitsOf(lanes700::clamp(c.x, c.lo, c.hi)), bitsOf(c.expected)) << c.name << " (float)";
    // The value is spread over all lanes, and each lane must match the float result bit for bit.
    const lanes700::Batch batch = lanes700::clamp(lanes700::Batch(c.x), c.lo, c.hi);
    for (int lane = 0; lane < lanes700::kWidth; ++lane)
        EXPECT_EQ(bitsOf(lanes700::lane(batch, lane)), bitsOf(c.expected)) << c.name << " (lane " << lane << ")";
}

constexpr float kInf = std::numeric_limits<float>::infinity();
// The names become part of the test names, so they must be unique and use only letters, digits and
// underscores. The negative NaN has a low end of 0.1, so a result of zero would not pass for the
// floor.
INSTANTIATE_TEST_SUITE_P(
    Numeric, Clamp,
    ::testing::Values(ClampCase{"nan", std::numeric_limits<float>::quiet_NaN(), -2.0f, 3.0f, -2.0f},
                      ClampCase{"negative_nan", -std::numeric_limits<float>::quiet_NaN(), 0.1f, 0.9f, 0.1f},
                      ClampCase{"minus_infinity", -kInf, -2.0f, 3.0f, -2.0f},
                      ClampCase{"plus_infinity", kInf, -2.0f, 3.0f, 3.0f},
                      ClampCase{"below", -2.5f, -2.0f, 3.0f, -2.0f},
                      ClampCase{"above", 3.5f, -2.0f, 3.0f, 3.0f},
                      ClampCase{"at_low", -2.0f, -2.0f, 3.0f, -2.0f},
                      ClampCase{"at_high", 3.0f, -2.0f, 3.0f, 3.0f},
                      ClampCase{"inside", 0.25f, -2.0f, 3.0f, 0.25f},
                      ClampCase{"negative_zero_on_zero_floor", -0.0f, 0.0f, 1.0f, -0.0f},
                      ClampCase{"largest_float", std::numeric_limits<float>::max(), 0.0f, 1.0f, 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });
} // namespace
