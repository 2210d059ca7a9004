// The decimators' filters taking eight taps at a time, for processors with AVX2 (the engine asks at
// run time). This file alone is compiled for AVX2. Everything the decimators call is inlined into
// this one function (flatten), so no copy of a shared inline function compiled for AVX2 can stand
// in for the baseline one elsewhere; the build checks that this object defines nothing else
// (tools/check-wide-object.sh).
#include "engine/Decimator.h"

__attribute__((flatten)) void Decimator::processPairWide(Decimator& a, Decimator& b, const float* inputA,
                                                         const float* inputB, float* outputA, float* outputB, int n)
{
    processPair<xsimd::avx2>(a, &b, inputA, inputB, outputA, outputB, n);
}
