/*
 * Checks the float math helpers by exact comparison and the random helpers against known draws.
 * The generator keeps its state between calls, so the random tests seed it first and depend on the
 * order of the draws. SeedForNextValue works the generator backwards to force a chosen draw, which
 * reaches the ends of the ranges directly.
 */
#include "foundation/MathFunctions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "platform/os/Random.h"

namespace KV3 {
namespace {

TEST(MathFunctions, WrappersRoundTheDoubleResultToFloat) {
    const float angles[] = {0.0f, 0.5f, 1.0f, 3.14159274f, -2.0f, 100.0f};
    for (float a : angles) {
        // The result is computed in double and rounded once; a result that is off in the last
        // float bit fails this comparison.
        EXPECT_EQ(Math_SinF(a), static_cast<float>(std::sin(static_cast<double>(a)))) << a;
        EXPECT_EQ(Math_CosF(a), static_cast<float>(std::cos(static_cast<double>(a)))) << a;
    }
    EXPECT_EQ(Math_SqrtF(16.0f), 4.0f);
    EXPECT_EQ(Math_SqrtF(2.0f), 1.41421354f);
    EXPECT_EQ(Math_SqrtF(0.0f), 0.0f);
}

TEST(MathFunctions, CeilRoundsUp) {
    struct Case {
        float input;
        float expected;
    };
    const Case cases[] = {{1.2f, 2.0f}, {3.0f, 3.0f}, {-1.2f, -1.0f}, {0.0001f, 1.0f}, {10.0f / 3.0f, 4.0f}};
    for (const Case& c : cases) EXPECT_EQ(Math_CeilF(c.input), c.expected) << c.input;
}

TEST(MathFunctions, PowIntBySquaring) {
    struct Case {
        float base;
        int exponent;
        float expected;
    };
    // A negative exponent gives the reciprocal, as 2^-3 = 1/8 = 0.125. The expected values are
    // exact as floats, so no tolerance is needed.
    const Case cases[] = {
        {10.0f, 0, 1.0f},   {10.0f, 1, 10.0f},     {10.0f, 2, 100.0f},  {10.0f, 5, 100000.0f},
        {2.0f, 10, 1024.0f}, {-3.0f, 3, -27.0f},   {2.0f, -3, 0.125f},  {0.0f, 3, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Math_PowInt(c.base, c.exponent), c.expected) << c.base << "^" << c.exponent;
    }
    // The odometer's limit for two digits.
    EXPECT_EQ(Math_PowInt(10.0f, 2) - 1.0f, 99.0f);
}

// The generator seed whose next draw yields `value`: the state after the
// step must have `value` in bits 16..30, and the step is invertible because
// its multiplier is odd.
uint32_t SeedForNextValue(int value) {
    const uint32_t multiplier = 214013u;
    uint32_t inverse = multiplier;  // Newton's iteration for the inverse mod 2^32
    // An odd number is its own inverse modulo 8, which gives three correct bits to start with.
    // Each round doubles them to 6, 12, 24 and 48, so all 32 bits are right before the loop ends.
    for (int i = 0; i < 5; ++i) inverse *= 2u - multiplier * inverse;
    // The value has to lie in 0 to 32767. The other bits of the state do not affect the draw and
    // stay zero.
    const uint32_t next = static_cast<uint32_t>(value) << 16;
    // Undoes state * multiplier + 2531011 in reverse order, with unsigned wraparound doing the
    // arithmetic modulo 2^32.
    return (next - 2531011u) * inverse;
}

TEST(MathFunctions, RandomHelpersDrawOneValueEachInCallOrder) {
    // The C library generator seeded with 1 yields 41, 18467, 6334, 26500.
    plat::Random::Seed(1);
    EXPECT_EQ(Math_Random01(), 41.0f / 32768.0f);
    // 18467 / 32768 is about 0.5636; doubled, less one, that is about 0.1271.
    EXPECT_EQ(Math_RandomSigned(), 18467.0f / 32768.0f * 2.0f - 1.0f);
    EXPECT_EQ(Math_Random01(), 6334.0f / 32768.0f);
    // The fourth number comes up here only if the three helper calls took one draw each.
    EXPECT_EQ(plat::Random::Next(), 26500);
}

TEST(MathFunctions, RandomHelpersCoverTheirHalfOpenRanges) {
    plat::Random::Seed(SeedForNextValue(0));
    EXPECT_EQ(Math_Random01(), 0.0f);
    // Seeded again because the draw above moved the state on.
    plat::Random::Seed(SeedForNextValue(0));
    EXPECT_EQ(Math_RandomSigned(), -1.0f);

    plat::Random::Seed(SeedForNextValue(32767));
    const float top = Math_Random01();
    EXPECT_LT(top, 1.0f);
    EXPECT_EQ(top, 32767.0f / 32768.0f);
    plat::Random::Seed(SeedForNextValue(32767));
    const float topSigned = Math_RandomSigned();
    EXPECT_LT(topSigned, 1.0f);
    // The largest draw gives 2 * 32767 / 32768 - 1, one step of 2 / 32768 below 1.
    EXPECT_EQ(topSigned, 1.0f - 2.0f / 32768.0f);

    // 16384 is half of 32768, so the signed value is 0.5 * 2 - 1 = 0.
    plat::Random::Seed(SeedForNextValue(16384));
    EXPECT_EQ(Math_RandomSigned(), 0.0f);
}

}  // namespace
}  // namespace KV3
