/*
 * Pins down Math_TruncToInt for float and double input: the fraction is cut toward zero, values
 * beyond int32_t become the nearer limit, and NaN gives 0. A plain cast is undefined for
 * out-of-range values and NaN, so the tables dwell on the edges of the range.
 */
#include "foundation/MathConvert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace KV3 {
namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

struct FloatCase {
    float input;
    int32_t expected;
};

TEST(MathTruncToInt, FloatsTruncateTowardZeroAndClampOutsideTheRange) {
    const float inf = std::numeric_limits<float>::infinity();
    const FloatCase cases[] = {
        {0.0f, 0},
        {-0.0f, 0},
        {1.9f, 1},
        {-1.9f, -1},
        {0.99999994f, 0},
        {-0.99999994f, 0},
        {127.5f, 127},
        {2147483520.0f, 2147483520},  // the largest float below 2^31
        {2147483648.0f, kMax},         // 2^31 itself is out of range
        {1e20f, kMax},
        {inf, kMax},
        {-2147483648.0f, kMin},  // -2^31 is in range
        {-2147483904.0f, kMin},  // the next float below it
        {-1e20f, kMin},
        {-inf, kMin},
        {std::nanf(""), 0},
        {-std::nanf(""), 0},
    };
    for (const FloatCase& c : cases) {
        EXPECT_EQ(Math_TruncToInt(c.input), c.expected) << "input " << c.input;
    }
}

// Kept apart from FloatCase so that the argument stays a double: as a float, 2147483647.0 would
// round up to 2^31.
struct DoubleCase {
    double input;
    int32_t expected;
};

TEST(MathTruncToInt, DoublesClampOnlyBeyondTheRange) {
    // A double can hold a fraction next to the limits. 2147483647.9 truncates to kMax and
    // -2147483648.9 to kMin, both in range after truncation, while 2147483648.0 really has to be
    // clamped.
    const DoubleCase cases[] = {
        {2147483647.0, kMax},
        {2147483647.9, kMax},
        {2147483648.0, kMax},
        {-2147483648.0, kMin},
        {-2147483648.9, kMin},
        {-2147483647.9, -2147483647},
        {-3.5, -3},
        {1e300, kMax},
        {std::nan(""), 0},
    };
    for (const DoubleCase& c : cases) {
        EXPECT_EQ(Math_TruncToInt(c.input), c.expected) << "input " << c.input;
    }
}

TEST(MathTruncToInt, UsableInConstantExpressions) {
    static_assert(Math_TruncToInt(-2.75f) == -2);
    // A constant expression may not contain an undefined conversion, so this also shows that 3e9
    // is caught before the cast.
    static_assert(Math_TruncToInt(3e9) == kMax);
    SUCCEED();
}

}  // namespace
}  // namespace KV3
