#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/os/Text.h"

TEST(Encoding, Windows1252MapsItsSpecialBlockBothWays) {
    // Bytes 0x80, 0x8A, 0x9F hold the euro sign, S caron and Y diaeresis;
    // 0x81, 0x8D, 0x8F, 0x90, 0x9D are undefined and map to themselves.
    const std::u16string wide = plat::AnsiToUtf16("\x80\x8A\x9F\x81\x8D\x8F\x90\x9D\xA0\xE9\xFF");
    EXPECT_EQ(wide, u"\u20AC\u0160\u0178\u0081\u008D\u008F\u0090\u009D\u00A0\u00E9\u00FF");

    std::string everyByte;
    for (int b = 1; b < 256; ++b) everyByte += static_cast<char>(b);
    const std::u16string decoded = plat::AnsiToUtf16(everyByte.c_str());
    ASSERT_EQ(decoded.size(), everyByte.size());
    EXPECT_EQ(plat::Utf16ToAnsi(decoded.c_str()), everyByte);
}

TEST(Encoding, Windows1252ReplacesWhatItCannotHold) {
    EXPECT_EQ(plat::Utf16ToAnsi(u"a\u0080\u0100\u4E2D\U0001F600\u2122"), "a?????\x99");
    EXPECT_EQ(plat::Utf16ToAnsi(nullptr), "");
    EXPECT_EQ(plat::AnsiToUtf16(nullptr), u"");
}

TEST(Encoding, Utf8RoundTripsSurrogatePairs) {
    const std::u16string text = u"A\u00E9\u20AC\U0001F600\U0010FFFF";
    const std::string utf8 = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF";
    EXPECT_EQ(plat::Utf16ToUtf8(text), utf8);
    EXPECT_EQ(plat::Utf16ToUtf8(text.c_str()), utf8);
    EXPECT_EQ(plat::Utf8ToUtf16(utf8), text);
    EXPECT_EQ(plat::Utf8ToUtf16(utf8.c_str()), text);
}

TEST(Encoding, InvalidSequencesBecomeReplacementCharacters) {
    struct Case {
        std::string utf8;
        std::u16string utf16;
    };
    const Case cases[] = {
        {"\xFF" "a", u"\uFFFDa"},
        {"\x80", u"\uFFFD"},
        {"\xC3", u"\uFFFD"},                              // cut off at the end
        {"\xC3(", u"\uFFFD("},                            // the '(' starts anew
        {"\xE2\x82", u"\uFFFD"},                          // one mark for the cut sequence
        {"\xC0\xAF", u"\uFFFD\uFFFD"},                    // overlong '/'
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},          // an encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
    };
    for (const Case& c : cases) EXPECT_EQ(plat::Utf8ToUtf16(c.utf8), c.utf16);

    const char16_t loneHigh[] = {u'x', 0xD800, u'y', 0};
    const char16_t loneLow[] = {0xDC00, 0};
    EXPECT_EQ(plat::Utf16ToUtf8(loneHigh), "x\xEF\xBF\xBDy");
    EXPECT_EQ(plat::Utf16ToUtf8(loneLow), "\xEF\xBF\xBD");
}

TEST(LocalTime, SplitsSecondsIntoTheFieldsOfTheLocalCalendar) {
    const char* savedZone = getenv("TZ");
    const std::string saved = savedZone ? savedZone : "";
    setenv("TZ", "UTC0", 1);
    tzset();
    plat::LocalTime fields{};
    const bool ok = plat::GetLocalTime(951786123, &fields);  // 2000-02-29 01:02:03
    if (savedZone) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
    ASSERT_TRUE(ok);
    EXPECT_EQ(fields.year, 100);
    EXPECT_EQ(fields.month, 1);
    EXPECT_EQ(fields.day, 29);
    EXPECT_EQ(fields.hour, 1);
    EXPECT_EQ(fields.minute, 2);
    EXPECT_EQ(fields.second, 3);

    const int64_t before = time(nullptr);
    const int64_t now = plat::SecondsSince1970();
    EXPECT_LE(before, now);
    EXPECT_LE(now, static_cast<int64_t>(time(nullptr)));
}
