/*
 * Checks the UTF-16 string helpers on fixed inputs: comparing, measuring, copying, searching,
 * formatting integers and duplicating. The two full comparisons run over tables of CompareCase
 * rows, while the other tests call the helpers directly. Output buffers are first filled with '#',
 * so that a unit the helper left alone can be told from one it wrote.
 */
#include "foundation/StrFunctions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>

namespace {

using namespace KV3;

struct CompareCase {
    const char16_t* a;
    const char16_t* b;
    int32_t expected;
};

// Str_Compare answers just -1, 0 or 1, and a null on either side counts as equal. The 0xFFFF row
// would come out negative if units were compared as signed 16-bit values.
TEST(StrCompare, OrdersByUnsignedUnits) {
    const CompareCase cases[] = {
        {u"abc", u"abc", 0},  {u"abc", u"abd", -1},     {u"abd", u"abc", 1},  {u"ab", u"abc", -1},
        {u"abc", u"ab", 1},   {u"\xFFFF", u"a", 1},     {u"", u"", 0},        {u"ABC", u"abc", -1},
        {nullptr, u"a", 0},   {u"a", nullptr, 0},       {u"abz", u"abc", 1},  // only the sign, not the difference
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(Str_Compare(cases[i].a, cases[i].b), cases[i].expected) << "case " << i;
    }
}

// Unlike Str_Compare, the result is the difference of the first unequal units after folding: "["
// against "a" gives 91 - 97 = -6. When one string ends first its terminator takes part as 0, hence
// -'c' for "ab" against "abc".
TEST(StrICompare, FoldsOnlyAsciiCapitals) {
    const CompareCase cases[] = {
        {u"ABC", u"abc", 0},
        {u"Zebra", u"zEBRA", 0},
        {u"\u00C4", u"\u00E4", 0xC4 - 0xE4},  // A with diaeresis is not folded
        {u"abc", u"abz", 'c' - 'z'},          // the difference, not just the sign
        {u"a", u"B", 'a' - 'b'},
        {u"[", u"a", '[' - 'a'},              // just past Z: not folded
        {u"@", u"`", '@' - '`'},              // just before A: not folded
        {u"ab", u"abc", -'c'},
        {nullptr, u"x", 0},
        {u"x", nullptr, 0},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(Str_ICompare(cases[i].a, cases[i].b), cases[i].expected) << "case " << i;
    }
}

TEST(StrNICompare, StopsAfterNUnits) {
    EXPECT_EQ(Str_NICompare(u"ABCx", u"abcy", 3), 0);
    EXPECT_EQ(Str_NICompare(u"ABCx", u"abcy", 4), 'x' - 'y');
    // The limit of 5 lies past both ends, so the terminator of "ab" decides: 0 - 'c'.
    EXPECT_EQ(Str_NICompare(u"ab", u"abc", 5), -'c');
    EXPECT_EQ(Str_NICompare(u"ab", u"ab", 10), 0);
    EXPECT_EQ(Str_NICompare(u"a", u"b", 0), 0);
    // A negative limit compares nothing, just as 0 does.
    EXPECT_EQ(Str_NICompare(u"a", u"b", -3), 0);
}

TEST(StrLen, CountsUnitsBeforeTheTerminator) {
    EXPECT_EQ(Str_Len(nullptr), 0);
    EXPECT_EQ(Str_Len(u""), 0);
    EXPECT_EQ(Str_Len(u"abc\0def"), 3);
}

TEST(StrCopy, CopiesWithTheTerminatorOrNothing) {
    char16_t destination[8];
    std::fill(std::begin(destination), std::end(destination), u'#');
    EXPECT_EQ(Str_Copy(u"abc", destination), destination);
    EXPECT_EQ(std::u16string(destination), u"abc");
    // Index 3 holds the terminator, so an intact '#' at 4 shows that nothing is written past it.
    EXPECT_EQ(destination[4], u'#');
    EXPECT_EQ(Str_Copy(nullptr, destination), nullptr);
    EXPECT_EQ(Str_Copy(u"x", nullptr), nullptr);
    // The two refused copies left the earlier text in place.
    EXPECT_EQ(destination[0], u'a');
}

TEST(StrNCopy, ZeroFillsAfterAShortSourceAndAddsNoTerminatorToALongOne) {
    char16_t destination[8];
    std::fill(std::begin(destination), std::end(destination), u'#');
    Str_NCopy(destination, u"ab", 5);
    // Five units are written for a source of two: a, b and three zeros. The sixth keeps its '#'.
    EXPECT_EQ(std::u16string(destination, 6), (std::u16string{u'a', u'b', 0, 0, 0, u'#'}));

    std::fill(std::begin(destination), std::end(destination), u'#');
    EXPECT_EQ(Str_NCopy(destination, u"abcdef", 3), destination);
    EXPECT_EQ(std::u16string(destination, 4), u"abc#");
    EXPECT_EQ(Str_NCopy(nullptr, u"a", 1), nullptr);
    EXPECT_EQ(Str_NCopy(destination, nullptr, 1), nullptr);
}

TEST(StrSearch, ChrRChrAndStr) {
    const char16_t* text = u"a/b/c";
    EXPECT_EQ(Str_Chr(text, u'/'), text + 1);
    EXPECT_EQ(Str_RChr(text, u'/'), text + 3);
    // The terminator counts as part of the text, so searching for 0 finds it at offset 5 from
    // either direction.
    EXPECT_EQ(Str_Chr(text, 0), text + 5);
    EXPECT_EQ(Str_RChr(text, 0), text + 5);
    EXPECT_EQ(Str_Chr(text, u'x'), nullptr);
    EXPECT_EQ(Str_RChr(text, u'x'), nullptr);
    const char16_t* none = nullptr;
    EXPECT_EQ(Str_Chr(none, u'a'), nullptr);
    EXPECT_EQ(Str_RChr(none, u'a'), nullptr);

    const char16_t* hay = u"abcabc";
    struct Case {
        const char16_t* pattern;
        int offset;  // -1: absent
    };
    for (const Case c : {Case{u"ca", 2}, Case{u"abc", 0}, Case{u"", 0}, Case{u"bcx", -1}, Case{u"abcabcd", -1},
                         Case{u"c", 2}}) {
        const char16_t* found = Str_Str(hay, c.pattern);
        EXPECT_EQ(found ? static_cast<int>(found - hay) : -1, c.offset);
    }
    EXPECT_EQ(Str_Str(static_cast<const char16_t*>(nullptr), u"a"), nullptr);
    EXPECT_EQ(Str_Str(hay, nullptr), nullptr);
}

TEST(StrFormatInt, WritesSignedDecimalAndReturnsItsLength) {
    struct Case {
        int32_t value;
        const char16_t* text;
    };
    // INT32_MIN is here because its magnitude, 2147483648, does not fit in int32_t, so negating
    // the value first would overflow. It also gives the longest text: 11 units plus the
    // terminator.
    for (const Case c : {Case{0, u"0"}, Case{7, u"7"}, Case{-123, u"-123"}, Case{INT32_MAX, u"2147483647"},
                         Case{INT32_MIN, u"-2147483648"}}) {
        char16_t out[kStrIntUnits];
        std::fill(std::begin(out), std::end(out), u'#');
        const int32_t length = Str_FormatInt(c.value, out);
        EXPECT_EQ(std::u16string(out), c.text) << c.value;
        EXPECT_EQ(length, Str_Len(c.text)) << c.value;
    }
}

TEST(StrDuplicate, CopiesIntoAFreshBlock) {
    char16_t* copy = Str_Duplicate(u"name");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::u16string(copy), u"name");
    // The block belongs to the caller, who gives it back through Str_Free; a null is accepted
    // there.
    Str_Free(copy);
    EXPECT_EQ(Str_Duplicate(nullptr), nullptr);
    Str_Free(nullptr);
}

}  // namespace
