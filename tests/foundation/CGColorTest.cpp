/*
 * Pins down the conversions between float colours and packed 32-bit values, where alpha sits in
 * the top byte, followed by red, green and blue. Packing truncates instead of rounding, and the
 * tables pick values where the two differ. Results are compared exactly, so a change in the order
 * of the float arithmetic can make these tests fail.
 */
#include "foundation/CGColor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace KV3 {
namespace {

TEST(CGColor, ToARGBTruncatesAndSaturates) {
    struct Case {
        CGColor colour;
        uint32_t packed;
    };
    // An alpha of 0.99999994 times 255 stays just under 255 and truncates to 254, or 0xFE.
    // Likewise 0.25 gives 63.75 and packs as 0x3F.
    const Case cases[] = {
        {{1.2f, 0.5f, 0.0f, 1.0f}, 0xFFFF7F00u},  // 1.2 saturates, 127.5 truncates
        {{0, 0, 0, 0}, 0x00000000u},
        {{1, 1, 1, 1}, 0xFFFFFFFFu},
        {{0.25f, 0.5f, 0.75f, 0.5f}, 0x7F3F7FBFu},
        {{0, 0, 1, 0.99999994f}, 0xFE0000FFu},
        {{5, 100, 1.0000001f, 2}, 0xFFFFFFFFu},
        // Below 0 and not a number pack as 0.
        {{-0.5f, std::nanf(""), 0, 1}, 0xFF000000u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.colour.ToARGB(), c.packed) << std::hex << c.packed;
    }
}

TEST(CGColor, FromARGBDividesEachByteBy255) {
    CGColor c;
    // The result is the caller's own object, which lets the round trip below chain ToARGB onto it.
    EXPECT_EQ(&CGColor::FromARGB(c, 0x80FF0033u), &c);
    EXPECT_EQ(c.a, 128.0f / 255.0f);
    EXPECT_EQ(c.r, 1.0f);
    EXPECT_EQ(c.g, 0.0f);
    EXPECT_EQ(c.b, 51.0f / 255.0f);
}

TEST(CGColor, EveryByteValueSurvivesARoundTrip) {
    for (uint32_t value = 0; value < 256; ++value) {
        // If value / 255 * 255 came out slightly below the value, truncation would lose one.
        // Pairing each value with its complement, then swapping them, takes all four channels
        // through all 256 values.
        const uint32_t other = 255 - value;
        const uint32_t packed[] = {
            (value << 24) | (other << 16) | (value << 8) | other,
            (other << 24) | (value << 16) | (other << 8) | value,
        };
        for (uint32_t argb : packed) {
            CGColor c;
            EXPECT_EQ(CGColor::FromARGB(c, argb).ToARGB(), argb) << std::hex << argb;
        }
    }
}

TEST(CGColor, LerpBlendsAllFourComponents) {
    const CGColor from{0, 1, 0.5f, 1};
    const CGColor to{1, 0, 0.5f, 0};
    CGColor out;
    EXPECT_EQ(CGColor::Lerp(out, from, to, 0), from);
    EXPECT_EQ(CGColor::Lerp(out, from, to, 1), to);
    EXPECT_EQ(CGColor::Lerp(out, from, to, 0.25f), (CGColor{0.25f, 0.75f, 0.5f, 0.75f}));
}

TEST(ColorARGB, ScaleAlphaKeepsTheColourBytes) {
    struct Case {
        uint32_t argb;
        float factor;
        uint32_t expected;
    };
    // Scaling does not saturate: 255 * 1.5 truncates to 382, or 0x17E, and keeps 0x7E. A factor
    // above 1 can thus lower the alpha.
    const Case cases[] = {
        {0xFFFFFFFFu, 0.5f, 0x7FFFFFFFu},  // 127.5 truncates
        {0xFFFFFFFFu, 1.0f, 0xFFFFFFFFu},
        {0x80123456u, 1.0f, 0x80123456u},
        {0xFF123456u, 0.0f, 0x00123456u},
        {0x80ABCDEFu, 0.25f, 0x20ABCDEFu},
        {0xC8000000u, 0.3f, 0x3C000000u},   // 60.0000038 truncates to 60
        {0x40FFFFFFu, 0.7f, 0x2CFFFFFFu},   // 44.8 truncates to 44
        {0xFFABCDEFu, 1.5f, 0x7EABCDEFu},   // 382.5: only the low eight bits stay
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ColorARGB_ScaleAlpha(c.argb, c.factor), c.expected) << std::hex << c.argb << " x " << c.factor;
    }
}

TEST(ColorARGB, WithAlphaClampsTheAlphaIntoAByte) {
    struct Case {
        float alpha;
        uint32_t expected;
    };
    // The old alpha 0x12 has no part in any result. Here 2.0 saturates to 0xFF, unlike in the
    // scaling above, and not-a-number becomes 0.
    const Case cases[] = {
        {1.0f, 0xFFFF8040u},
        {0.5f, 0x7FFF8040u},  // 127.5 truncates
        {0.0f, 0x00FF8040u},
        {2.0f, 0xFFFF8040u},
        {-1.0f, 0x00FF8040u},
        {std::numeric_limits<float>::infinity(), 0xFFFF8040u},
        {-std::numeric_limits<float>::infinity(), 0x00FF8040u},
        {std::numeric_limits<float>::quiet_NaN(), 0x00FF8040u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ColorARGB_WithAlpha(0x12FF8040u, c.alpha), c.expected) << c.alpha;
    }
}

}  // namespace
}  // namespace KV3
