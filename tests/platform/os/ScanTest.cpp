/*
 * Holds ScanInt and ScanFloat to the results of sscanf, using tables of text, format, return value
 * and stored value. A return of 1 means a value was stored, 0 that the text or the conversion did
 * not fit, and -1 that the text ran out before anything was stored. Each output starts from a
 * marker value, so the rows expecting 0 or -1 also show that it is left alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/os/Text.h"

namespace {

// No row stores this number, so finding it afterwards means ScanInt wrote nothing.
constexpr int32_t kUntouched = 12345;

struct IntCase {
    const char16_t* text;
    const char16_t* format;
    int result;
    // Signed even for %u: 4294967295 is 2^32 - 1 and is expected as the same 32 bits, -1.
    int32_t value;
};

struct FloatCase {
    const char16_t* text;
    const char16_t* format;
    int result;
    float value;
};

}  // namespace

TEST(Scan, IntegersReadLikeSscanf) {
    const IntCase cases[] = {
        {u"0x10", u"%i", 1, 16},
        {u"010", u"%i", 1, 8},
        {u"09", u"%i", 1, 0},  // octal stops at the 9
        {u"  42abc", u"%i", 1, 42},
        {u"-0x1F", u"%i", 1, -31},
        {u"+17", u"%i", 1, 17},
        {u"010", u"%d", 1, 10},
        {u"ff", u"%x", 1, 255},
        {u"0XfF", u"%x", 1, 255},
        {u"17", u"%o", 1, 15},
        {u"-1", u"%u", 1, -1},
        {u"4294967295", u"%u", 1, -1},
        {u"4294967296", u"%d", 1, 0},  // wraps modulo 2^32
        {u"12345", u"%3d", 1, 123},
        {u"12", u"%ld", 1, 12},
        {u"v=7", u"v=%i", 1, 7},
        {u"v = 7", u"v = %i", 1, 7},
        {u"v=7", u"v = %i", 1, 7},
        {u"%5", u"%%%d", 1, 5},
        {u"7 8", u"%*d %d", 1, 8},
        {u"abc", u"%i", 0, kUntouched},
        {u"-", u"%d", 0, kUntouched},
        {u"0x", u"%x", 1, 0},
        {u"w=7", u"v=%i", 0, kUntouched},
        {u"", u"%i", -1, kUntouched},
        {u"   ", u"%d", -1, kUntouched},
        {u"v", u"v=%i", -1, kUntouched},
        {u"7", u"%*d %d", -1, kUntouched},
        {u"1.5", u"%f", 0, kUntouched},  // not an integer conversion
    };
    for (const IntCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.format) + " on " + testing::PrintToString(c.text));
        int32_t value = kUntouched;
        EXPECT_EQ(plat::ScanInt(c.text, c.format, &value), c.result);
        EXPECT_EQ(value, c.value);
    }
}

TEST(Scan, FloatsReadLikeSscanfWithADot) {
    const FloatCase cases[] = {
        {u"1.5e3", u"%f", 1, 1500.0f},
        {u"  -2.25", u"%f", 1, -2.25f},
        {u".5", u"%g", 1, 0.5f},
        {u"5.", u"%e", 1, 5.0f},
        {u"1e-3", u"%g", 1, 0.001f},
        {u"2E+2x", u"%f", 1, 200.0f},
        {u"1e", u"%f", 1, 1.0f},
        {u"3,5", u"%f", 1, 3.0f},
        {u"0.1", u"%f", 1, 0.1f},
        {u"x=0.25", u"x=%f", 1, 0.25f},
        {u"12.75", u"%3f", 1, 12.0f},
        {u"-Infinity", u"%f", 1, -std::numeric_limits<float>::infinity()},
        {u"inf", u"%f", 1, std::numeric_limits<float>::infinity()},
        {u"1e39", u"%f", 1, std::numeric_limits<float>::infinity()},
        {u"abc", u"%f", 0, 7.0f},
        {u".", u"%f", 0, 7.0f},
        {u"", u"%f", -1, 7.0f},
        {u"5", u"%d", 0, 7.0f},  // not a float conversion
    };
    for (const FloatCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.format) + " on " + testing::PrintToString(c.text));
        // No row parses to 7, so it marks an untouched output.
        float value = 7.0f;
        EXPECT_EQ(plat::ScanFloat(c.text, c.format, &value), c.result);
        EXPECT_EQ(value, c.value);
    }
    float value = 0;
    // NaN compares unequal even to itself, so it cannot be a row of the table, which uses
    // EXPECT_EQ. The z after the closing bracket must not spoil the match.
    EXPECT_EQ(plat::ScanFloat(u"NaN(abc)z", u"%f", &value), 1);
    EXPECT_TRUE(std::isnan(value));
}
