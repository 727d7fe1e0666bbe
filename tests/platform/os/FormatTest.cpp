#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/os/Text.h"

using plat::Format;

namespace {

struct Case {
    std::u16string got;
    std::u16string expected;
};

void ExpectAll(const Case* cases, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(testing::Message() << "case " << i);
        EXPECT_EQ(cases[i].got, cases[i].expected);
    }
}

}  // namespace

// Expected texts are what C's printf prints for the same conversions.
TEST(Format, FloatsPrintAsCPrintfDoes) {
    const Case cases[] = {
        {Format(u"%g", 0.5), u"0.5"},
        {Format(u"%g", 1e-5), u"1e-05"},
        {Format(u"%g", 100000.0), u"100000"},
        {Format(u"%g", 1e6), u"1e+06"},
        {Format(u"%g", -0.0), u"-0"},
        {Format(u"%g", 123456789.0), u"1.23457e+08"},
        {Format(u"%g", 0.0001), u"0.0001"},
        {Format(u"%g", 2.5f), u"2.5"},
        {Format(u"%.10g", 1.0 / 3), u"0.3333333333"},
        {Format(u"%#g", 1.0), u"1.00000"},
        {Format(u"%G", 1e-10), u"1E-10"},
        {Format(u"%f", 0.1), u"0.100000"},
        {Format(u"%5.2f", 3.14159), u" 3.14"},
        {Format(u"%08.3f", -3.14159), u"-003.142"},
        {Format(u"%+.0f", 2.5), u"+2"},
        {Format(u"%#.0f", 2.0), u"2."},
        {Format(u"%e", 12345.678), u"1.234568e+04"},
        {Format(u"%E", 0.000123), u"1.230000E-04"},
        {Format(u"%.3e", 1.0), u"1.000e+00"},
        {Format(u"%f", 1.0 / 0.0), u"inf"},
        {Format(u"%g", -1.0 / 0.0), u"-inf"},
        {Format(u"%.*f", 2, 3.14159), u"3.14"},
        {Format(u"%.2f", 1e20), u"100000000000000000000.00"},
    };
    ExpectAll(cases, std::size(cases));
}

TEST(Format, IntegersHonourFlagsWidthPrecisionAndSize) {
    const Case cases[] = {
        {Format(u"%d|%i", 42, -7), u"42|-7"},
        {Format(u"%x", -1), u"ffffffff"},
        {Format(u"%X", 255u), u"FF"},
        {Format(u"%u", -1), u"4294967295"},
        {Format(u"%o|%#o", 8, 8), u"10|010"},
        {Format(u"%#x|%#X|%#x", 255, 255, 0), u"0xff|0XFF|0"},
        {Format(u"%+d|% d|%+u", 5, 5, 5u), u"+5| 5|5"},
        {Format(u"%-5d|%05d", 42, -42), u"42   |-0042"},
        {Format(u"%.3d|%5.3d|%05.3d", 7, 7, 7), u"007|  007|  007"},
        {Format(u"%.0d", 0), u""},
        {Format(u"%hd", 70000), u"4464"},
        {Format(u"%hhx", 0x1FF), u"ff"},
        {Format(u"%ld", 123L), u"123"},
        {Format(u"%d", 0x100000005LL), u"5"},
        {Format(u"%lld|%llx", -1LL, -1LL), u"-1|ffffffffffffffff"},
        {Format(u"%I64d|%I64u", 1LL << 40, 1ULL << 40), u"1099511627776|1099511627776"},
        {Format(u"%5I64d", 3LL), u"    3"},
        {Format(u"%*d|%-*d|%*d", 6, 1, 6, 2, -4, 3), u"     1|2     |3   "},
        {Format(u"%d", u'A'), u"65"},
    };
    ExpectAll(cases, std::size(cases));
}

TEST(Format, TextsAndCharactersAreUtf16WithWindows1252ForNarrowTexts) {
    const std::u16string owned = u"owned";
    const char16_t* none = nullptr;
    const Case cases[] = {
        {Format(u"%s", u"Gr\u00F6\u00DFe \u20AC \U0001F600"), u"Gr\u00F6\u00DFe \u20AC \U0001F600"},
        {Format(u"%S", u"\u0416\u0443\u043A"), u"\u0416\u0443\u043A"},
        {Format(u"%s", owned), u"owned"},
        {Format(u"%s|%S", "caf\xE9", "\x80\x9F"), u"caf\u00E9|\u20AC\u0178"},
        {Format(u"[%-8s]|[%8s]", u"ab", u"ab"), u"[ab      ]|[      ab]"},
        {Format(u"[%.3s]|[%5.1s]", u"abcdef", u"xyz"), u"[abc]|[    x]"},
        {Format(u"[%05s]", u"ab"), u"[000ab]"},
        {Format(u"%s", none), u"(null)"},
        {Format(u"%c%c|%3c|%-3c|", u'\u00E9', u'x', u'y', u'z'), u"\u00E9x|  y|z  |"},
        {Format(u"%hc", 0x80), u"\u20AC"},
        {Format(u"100%% %5%"), u"100% %"},
        {Format(u"\U0001F600 %d", 1), u"\U0001F600 1"},
    };
    ExpectAll(cases, std::size(cases));
}

TEST(Format, MissingOrMismatchedArgumentsFormatAsZeroOrEmpty) {
    const Case cases[] = {
        {Format(u"%d|%s|%f|%x"), u"0||0.000000|0"},
        {Format(u"%d %d", 1), u"1 0"},
        {Format(u"%d", u"text"), u"0"},
        {Format(u"%s|", 5), u"|"},
        {Format(u"%f", 3), u"0.000000"},
        {Format(u"%d", 2.5), u"0"},
        {Format(u"%y"), u"y"},
        {Format(u"end%"), u"end"},
    };
    ExpectAll(cases, std::size(cases));
    EXPECT_EQ(plat::FormatList(nullptr, nullptr, 0), u"");
}

TEST(Format, PointersPrintAllTheirDigitsInCapitals) {
    const void* p = reinterpret_cast<const void*>(uintptr_t{0xBEEF});
    std::u16string expected(2 * sizeof(void*) - 4, u'0');
    expected += u"BEEF";
    EXPECT_EQ(Format(u"%p", p), expected);
}

TEST(Format, LongOutputIsNotTruncated) {
    const std::u16string longText(10000, u'w');
    const std::u16string line = Format(u"<%s>%5000d", longText, 7);
    ASSERT_EQ(line.size(), 10002u + 5000u);
    EXPECT_EQ(line.substr(0, 2), u"<w");
    EXPECT_EQ(line.substr(10000, 2), u"w>");
    EXPECT_EQ(line.back(), u'7');
    EXPECT_EQ(line[10002], u' ');
}
