#include "foundation/SubnormalsFlushed.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>

namespace KV3::subnormalsflushedtest {
namespace {

// Kept from the optimiser, so the arithmetic runs at run time in the mode
// of the moment.
float Halved(float value) {
    volatile float two = 2.0f;
    return value / two;
}

float Sum(float a, float b) {
    volatile float left = a;
    return left + b;
}

// In the scope a subnormal float reads as 0 and a result below the
// smallest normal float is 0; outside it, and in the caller's own code
// run from inside, the arithmetic is the processor's ordinary one.
TEST(SubnormalsFlushed, TheScopeReadsAndWritesSubnormalsAsZeroAndPutsTheModeBack) {
    const float tiny = 2e-41f;
    const float smallest = 1.17549435e-38f;  // the smallest normal float
    ASSERT_EQ(std::fpclassify(tiny), FP_SUBNORMAL);
    ASSERT_FALSE(CSubnormalsFlushed::IsOn());
    EXPECT_EQ(std::fpclassify(Halved(smallest)), FP_SUBNORMAL);
    // Classified outside the scope, which would read it as 0.
    float inCaller = 0.0f;
    {
        const CSubnormalsFlushed flushed;
        EXPECT_TRUE(CSubnormalsFlushed::IsOn());
        EXPECT_EQ(Halved(smallest), 0.0f) << "a result below the smallest normal float";
        EXPECT_EQ(Sum(tiny, 0.0f), 0.0f) << "a subnormal operand";
        EXPECT_EQ(Halved(4.0f), 2.0f) << "ordinary values";
        {
            const CSubnormalsFlushed nested;
            EXPECT_TRUE(CSubnormalsFlushed::IsOn());
        }
        EXPECT_TRUE(CSubnormalsFlushed::IsOn()) << "a nested scope puts back the mode it found";
        flushed.AsCaller([&] {
            EXPECT_FALSE(CSubnormalsFlushed::IsOn());
            inCaller = Halved(smallest);
        });
        EXPECT_TRUE(CSubnormalsFlushed::IsOn()) << "after the caller's code";
    }
    EXPECT_FALSE(CSubnormalsFlushed::IsOn());
    EXPECT_EQ(std::fpclassify(inCaller), FP_SUBNORMAL) << "the caller's code keeps its arithmetic";
    EXPECT_EQ(std::fpclassify(Sum(tiny, 0.0f)), FP_SUBNORMAL);
}

// What the scope changes beyond subnormal operands: a difference of two
// normal floats that falls below the smallest normal one, a callback's own
// rounding mode and, on x86-64, the exception flags raised inside.
TEST(SubnormalsFlushed, AnUnderflowOfNormalValuesIsZeroAndTheCallbacksModeIsUndone) {
    const float a = 1.5e-38f;
    const float b = 1.4e-38f;  // both normal; a - b is not
    EXPECT_EQ(std::fpclassify(Sum(a, -b)), FP_SUBNORMAL);
    std::feclearexcept(FE_ALL_EXCEPT);
    float rounded = 0.0f;
    {
        const CSubnormalsFlushed flushed;
        EXPECT_EQ(Sum(a, -b), 0.0f);
        flushed.AsCaller([] { std::fesetround(FE_UPWARD); });
        rounded = Sum(1.0f, 1e-10f);
    }
    std::fesetround(FE_TONEAREST);
    EXPECT_EQ(rounded, 1.0f) << "the callback's upward rounding went on after it";
#if defined(__x86_64__)
    EXPECT_FALSE(std::fetestexcept(FE_UNDERFLOW | FE_INEXACT)) << "the scope's flags outlived it";
#endif
}

}  // namespace
}  // namespace KV3::subnormalsflushedtest
