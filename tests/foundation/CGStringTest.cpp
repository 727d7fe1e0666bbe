/*
 * Checks the string class through its life: growing its buffer, editing, searching, hashing,
 * copying, converting numbers and appending a time stamp. Many checks look at capacity and length
 * as well as text, since the growth amounts and the zero behind the last unit are part of the
 * expected behaviour. The Units helper reads by length, which matters where zeros are embedded.
 * Time stamp tests pass in the random value and time where they can, and otherwise seed the
 * generator and bracket the clock.
 */
#include "foundation/CGString.h"

#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <string>

#include "platform/os/Random.h"
#include "platform/os/Text.h"
#include "tests/foundation/StringText.h"

namespace {

using KV3::CGString;

// The units within the length (embedded zeros included).
std::u16string Units(const CGString& s) {
    // A string that has not stored anything has a null buffer, which must not be handed to the
    // u16string constructor.
    return s.GetBuffer() ? std::u16string(s.GetBuffer(), s.GetLength()) : std::u16string();
}

using kv3test::Text;

std::u16string Decimal(long long value) { return plat::Utf8ToUtf16(std::to_string(value)); }

TEST(CGString, NewStringHasNoBuffer) {
    CGString s;
    EXPECT_EQ(s.GetBuffer(), nullptr);
    EXPECT_EQ(s.GetCapacity(), 0);
    EXPECT_EQ(s.GetGrowStep(), 32);
    EXPECT_FALSE(s.IsNotEmpty());
    EXPECT_EQ(s.GetAt(0), 0);
    EXPECT_EQ(s.Find(u"a"), -1);
    // Without a buffer the comparison gives 0 for any text tried here, so 0 alone does not prove
    // that two texts are equal.
    EXPECT_EQ(s.CompareText(u"a"), 0);
}

TEST(CGString, GrowthGivesTheDocumentedCapacities) {
    CGString five;
    // Growth adds the amount asked for, the step of 32 and 2 more. Five units and their terminator
    // ask for 6.
    ASSERT_TRUE(five.Append(u"abcde"));
    EXPECT_EQ(five.GetCapacity(), 40);  // 0 + 6 + 32 + 2

    CGString empty;
    ASSERT_TRUE(empty.Append(u""));
    EXPECT_EQ(empty.GetCapacity(), 35);  // 0 + 1 + 32 + 2
    EXPECT_TRUE(empty.GetBuffer() != nullptr);
    EXPECT_FALSE(empty.IsNotEmpty());

    // Fill to length 39 in capacity 40; the unit that does not fit grows by 8.
    while (five.GetLength() < 39) ASSERT_TRUE(five.AppendChar(u'x'));
    EXPECT_EQ(five.GetCapacity(), 40);
    ASSERT_TRUE(five.AppendChar(u'y'));
    EXPECT_EQ(five.GetCapacity(), 82);
    EXPECT_EQ(five.GetLength(), 40);
    EXPECT_EQ(five.GetAt(39), u'y');
    EXPECT_EQ(five.GetBuffer()[40], 0);

    // An append that would leave no room for the terminator grows by its length + 1.
    CGString text(u"abcde");
    // 5 + 34 = 39 units plus the terminator still fit into 40, so this append leaves the capacity
    // alone.
    ASSERT_TRUE(text.Append(std::u16string(34, u'z').c_str()));
    EXPECT_EQ(text.GetCapacity(), 40);
    // Now 39 + 1 + 1 = 41 places are needed, so the buffer grows by 2 for the unit and its
    // terminator, plus the usual 34.
    ASSERT_TRUE(text.Append(u"q"));
    EXPECT_EQ(text.GetCapacity(), 40 + 2 + 34);
    EXPECT_EQ(Text(text), u"abcde" + std::u16string(34, u'z') + u"q");
}

TEST(CGString, ReserveGrowsOnlyWhenTheCapacityIsBelow) {
    CGString s;
    EXPECT_TRUE(s.Reserve(10));
    EXPECT_EQ(s.GetCapacity(), 45);  // 0 + 11 + 32 + 2
    // False means that nothing had to grow, not that room is missing: the capacity is already 45.
    EXPECT_FALSE(s.Reserve(45));
    EXPECT_EQ(s.GetCapacity(), 45);
}

TEST(CGString, RefusedGrowthChangesNothing) {
    CGString s(u"keep");
    const char16_t* buffer = s.GetBuffer();
    // Adding the capacity and the step to INT32_MAX would overflow, so the request must be refused
    // before the buffer is touched. The unchanged address shows that it was not reallocated.
    EXPECT_FALSE(s.Grow(INT32_MAX));
    EXPECT_FALSE(s.SetLength(INT32_MAX));
    EXPECT_EQ(s.GetBuffer(), buffer);
    EXPECT_EQ(Text(s), u"keep");
}

TEST(CGString, NullTextsAreIgnored) {
    CGString s(u"ab");
    // A null source is refused before the old text is cleared, unlike with AssignN below, which
    // clears first.
    EXPECT_FALSE(s.Append(nullptr));
    EXPECT_FALSE(s.Prepend(nullptr));
    EXPECT_FALSE(s.AppendAnsi(nullptr));
    EXPECT_FALSE(s.AssignSubstring(0, 1, nullptr));
    EXPECT_FALSE(s.AssignRawBytes(2, nullptr));
    EXPECT_EQ(Text(s), u"ab");
}

TEST(CGString, AppendIntWritesSignedDecimal) {
    struct Case {
        int32_t value;
        const char16_t* text;
    };
    // INT32_MIN has no positive counterpart in 32 bits, so a conversion that negated first would
    // fail on it.
    for (const Case c : {Case{-123, u"-123"}, Case{0, u"0"}, Case{7, u"7"}, Case{INT32_MAX, u"2147483647"},
                         Case{INT32_MIN, u"-2147483648"}}) {
        CGString s(u"n=");
        ASSERT_TRUE(s.AppendInt(c.value));
        EXPECT_EQ(Text(s), u"n=" + std::u16string(c.text));
    }
}

TEST(CGString, AppendFloatUsesTheShortestGeneralForm) {
    struct Case {
        float value;
        const char16_t* text;
    };
    // Six significant digits are kept: 1234567 is rounded to 1.23457e+06, while 100000 just fits
    // and stays in plain notation.
    for (const Case c : {Case{1.5f, u"1.5"}, Case{0.1f, u"0.1"}, Case{-2.0f, u"-2"}, Case{100000.0f, u"100000"},
                         Case{1234567.0f, u"1.23457e+06"}, Case{1e-5f, u"1e-05"}, Case{0.0f, u"0"}}) {
        CGString s;
        ASSERT_TRUE(s.AppendFloat(c.value));
        EXPECT_EQ(Text(s), c.text);
    }
}

TEST(CGString, AppendAnsiReadsWindows1252) {
    CGString s(u">");
    // Byte 0x80 is the euro sign only in Windows-1252; Latin-1 would turn it into the control
    // character U+0080.
    ASSERT_TRUE(s.AppendAnsi("caf\xE9 \x80"));
    EXPECT_EQ(Text(s), u">caf\u00E9 \u20AC");
}

TEST(CGString, PrependAndPrependDot) {
    CGString s(u"txt");
    ASSERT_TRUE(s.PrependDot());
    ASSERT_TRUE(s.Prepend(u"name"));
    EXPECT_EQ(Text(s), u"name.txt");
    EXPECT_EQ(s.GetLength(), 8);

    CGString fresh;
    ASSERT_TRUE(fresh.PrependDot());
    // A string without a buffer grows by 8 for the dot, not by 2 as an append of one unit would.
    EXPECT_EQ(fresh.GetCapacity(), 42);  // 0 + 8 + 32 + 2
    EXPECT_EQ(Text(fresh), u".");
}

TEST(CGString, OwnTextAsSourceSurvivesGrowthAndClearing) {
    CGString s(u"path\\file.ext");
    // The source is the string's own text. The first appended unit overwrites the terminator that
    // marks the source's end, so the length has to be known before copying starts.
    ASSERT_TRUE(s.Append(s.GetBuffer()));
    EXPECT_EQ(Text(s), u"path\\file.extpath\\file.ext");
    // The source begins five units into the buffer, behind "path\", so clearing the string before
    // copying would destroy it.
    ASSERT_TRUE(s.Assign(s.GetBuffer() + 5));
    EXPECT_EQ(Text(s), u"file.extpath\\file.ext");
    // Find gives 4 for the first dot, so the last index is 3 and "file" remains.
    ASSERT_TRUE(s.AssignSubstring(0, s.Find(u".") - 1, s.GetBuffer()));
    EXPECT_EQ(Text(s), u"file");
    ASSERT_TRUE(s.Prepend(s.GetBuffer()));
    EXPECT_EQ(Text(s), u"filefile");
    // Skipping two units of "filefile" leaves "lefile", of which three are taken.
    ASSERT_TRUE(s.AssignN(s.GetBuffer() + 2, 3));
    EXPECT_EQ(Text(s), u"lef");
    ASSERT_TRUE(s.Assign(s));
    EXPECT_EQ(Text(s), u"lef");
}

TEST(CGString, AssignSubstringCases) {
    struct Case {
        int32_t first;
        int32_t last;
        bool ok;
        std::u16string units;  // the units within the length afterwards
    };
    // Both indices are inclusive and a last index of -1 means up to the end. The first index must
    // lie within the text: 5 is accepted for six units and 6 is refused. A refused call leaves the
    // old text in place.
    const Case cases[] = {
        {1, 3, true, u"bcd"},
        {2, -1, true, u"cdef"},
        {0, 0, true, u"a"},
        {5, 5, true, u"f"},
        {4, 8, true, std::u16string{u'e', u'f', 0, 0, 0}},  // past the end: zeros up to the length asked
        {3, 2, false, u"old"},
        {6, 7, false, u"old"},
        {-1, 2, false, u"old"},
    };
    for (const Case& c : cases) {
        CGString s(u"old");
        EXPECT_EQ(s.AssignSubstring(c.first, c.last, u"abcdef"), c.ok) << c.first << ".." << c.last;
        EXPECT_EQ(Units(s), c.units) << c.first << ".." << c.last;
        // Holds after refused calls too: the unit right behind the length is zero.
        EXPECT_EQ(s.GetBuffer()[s.GetLength()], 0);
    }
}

TEST(CGString, AssignNTakesExactlyNUnits) {
    CGString s(u"old");
    ASSERT_TRUE(s.AssignN(u"abcdef", 3));
    EXPECT_EQ(Units(s), u"abc");
    // The source has only two units, yet the length becomes 4 as asked, with zeros filling the
    // rest.
    ASSERT_TRUE(s.AssignN(u"ab", 4));
    EXPECT_EQ(Units(s), (std::u16string{u'a', u'b', 0, 0}));
    EXPECT_FALSE(s.AssignN(u"ab", 0));
    EXPECT_EQ(s.GetLength(), 0);  // cleared before the refusal
    ASSERT_TRUE(s.Assign(u"x"));
    // A null source clears the old text as well, so a failed AssignN does not preserve what was
    // there.
    EXPECT_FALSE(s.AssignN(nullptr, 2));
    EXPECT_EQ(s.GetLength(), 0);
}

TEST(CGString, AssignRawBytesKeepsEmbeddedZeros) {
    const char16_t filter[] = u"All\0*.*\0";  // 9 units with the final terminator
    CGString s;
    ASSERT_TRUE(s.AssignRawBytes(sizeof filter, filter));
    // The size is given in bytes and taken as it is: 18 bytes make 9 units, so the literal's own
    // terminator counts towards the length.
    EXPECT_EQ(s.GetLength(), 9);
    EXPECT_EQ(Units(s), std::u16string(filter, 9));
    ASSERT_TRUE(s.AssignRawBytes(5, u"xyz"));  // an odd count copies whole units only
    EXPECT_EQ(s.GetLength(), 2);
    EXPECT_EQ(s.GetAt(1), u'y');
    EXPECT_FALSE(s.AssignRawBytes(-2, u"xyz"));
}

TEST(CGString, RawUnitsSurviveALaterGrowth) {
    const char16_t raw[] = {u'a', 0, u'b', 0};
    CGString s;
    ASSERT_TRUE(s.AssignRawBytes(sizeof raw, raw));
    // Growing has to copy by length; a copy that stopped at the first zero would lose the 'b'.
    ASSERT_TRUE(s.Grow(100));
    EXPECT_EQ(Units(s), std::u16string(raw, 4));
}

TEST(CGString, SetLengthTruncateAndRemoveLastChar) {
    CGString s(u"ab");
    // A length of zero is refused here; emptying a string is left to calls such as Clear.
    EXPECT_FALSE(s.SetLength(0));
    ASSERT_TRUE(s.SetLength(50));  // beyond the capacity: fresh units are zero
    EXPECT_EQ(s.GetLength(), 50);
    // The two-unit string began with 0 + 3 + 34 = 37 places. Length 50 needs 51, so it grows by 14
    // plus the usual 34, which makes 85.
    EXPECT_EQ(s.GetCapacity(), 37 + 14 + 34);  // grows by 50 - 37 + 1
    EXPECT_EQ(s.GetAt(1), u'b');
    EXPECT_EQ(s.GetAt(30), 0);

    struct Case {
        int32_t n;
        bool changed;
        const char16_t* text;
    };
    // A limit at or above the length changes nothing and returns false, and a negative limit is
    // treated as zero.
    for (const Case c : {Case{3, true, u"abc"}, Case{6, false, u"abcdef"}, Case{10, false, u"abcdef"},
                         Case{-5, true, u""}}) {
        CGString t(u"abcdef");
        EXPECT_EQ(t.Truncate(c.n), c.changed) << c.n;
        EXPECT_EQ(Text(t), c.text);
        EXPECT_EQ(t.GetLength(), static_cast<int32_t>(std::u16string(c.text).size()));
    }

    CGString r(u"ab");
    EXPECT_TRUE(r.RemoveLastChar());
    EXPECT_TRUE(r.RemoveLastChar());
    // An empty string has no unit to remove, so the length does not go below zero.
    EXPECT_FALSE(r.RemoveLastChar());
    EXPECT_EQ(Text(r), u"");
}

TEST(CGString, ReplaceCharCountsReplacements) {
    CGString s(u"a/b/c");
    // The new unit comes first and the unit to look for second, so this turns slashes into
    // backslashes.
    EXPECT_EQ(s.ReplaceChar(u'\\', u'/'), 2);
    EXPECT_EQ(Text(s), u"a\\b\\c");
    // Searching for zero finds nothing, which leaves the terminator in place.
    EXPECT_EQ(s.ReplaceChar(u'x', 0), 0);
    CGString none;
    EXPECT_EQ(none.ReplaceChar(u'x', u'a'), 0);
}

TEST(CGString, TrimRemovesTheGivenUnitsAtBothEnds) {
    struct Case {
        const char16_t* before;
        const char16_t* after;
    };
    for (const Case c : {Case{u"  a b \r\n", u"a b"}, Case{u" \t\r\n ", u""}, Case{u"ab", u"ab"},
                         Case{u"\tx", u"x"}}) {
        CGString s(c.before);
        // Takes four units at a time, and they are stripped in any order and number. Those between
        // other characters stay, as the space in "a b" shows.
        ASSERT_TRUE(s.Trim(u' ', u'\t', u'\r', u'\n'));
        EXPECT_EQ(Text(s), c.after);
        EXPECT_EQ(s.GetLength(), static_cast<int32_t>(std::u16string(c.after).size()));
    }
    CGString none;
    EXPECT_FALSE(none.Trim(u' ', u'\t', u'\r', u'\n'));
}

TEST(CGString, Searches) {
    CGString s(u"a\\bca\\bc");
    // The units are a, \, b, c, a, \, b, c, so "ca" begins at index 3 and the backslashes stand at
    // 1 and 5.
    EXPECT_EQ(s.Find(u"ca"), 3);
    EXPECT_EQ(s.Find(u"zz"), -1);
    EXPECT_EQ(s.Find(nullptr), -1);
    EXPECT_EQ(s.FindFirstBackslash(), 1);
    EXPECT_EQ(s.ReverseFind(u'\\'), 5);
    EXPECT_EQ(s.ReverseFind(u'q'), -1);
    CGString plain(u"abc");
    EXPECT_EQ(plain.FindFirstBackslash(), -1);
    EXPECT_EQ(plain.CompareText(u"abd"), -1);
    // Comparing with null gives 0, the same value as for equal texts.
    EXPECT_EQ(plain.CompareText(nullptr), 0);
}

TEST(CGString, HashIsTheCrcOfTheUnitsAndEveryChangeInvalidatesIt) {
    CGString s(u"123456789");
    EXPECT_FALSE(s.IsHashValid());
    EXPECT_EQ(s.UpdateHash(), 0xA290E877u);  // CRC-32 of the UTF-16LE bytes
    EXPECT_TRUE(s.IsHashValid());
    // UpdateHash stores what it returns, and GetHash reads the stored value back.
    EXPECT_EQ(s.GetHash(), 0xA290E877u);

    const std::function<void(CGString&)> changes[] = {
        [](CGString& t) { t.Append(u"x"); },       [](CGString& t) { t.AppendChar(u'x'); },
        [](CGString& t) { t.Clear(); },            [](CGString& t) { t.ReplaceChar(u'0', u'1'); },
        [](CGString& t) { t.Truncate(2); },        [](CGString& t) { t.SetLength(3); },
        [](CGString& t) { t.Prepend(u"x"); },      [](CGString& t) { t.Trim(u'1', 0, 0, 0); },
        [](CGString& t) { t.RemoveLastChar(); },   [](CGString& t) { t.AssignRawBytes(2, u"x"); },
        [](CGString& t) { t.AssignSubstring(0, 1, u"ab"); },
    };
    for (const auto& change : changes) {
        CGString t(u"123456789");
        // Without this the hash would be invalid from the start and the check after the change
        // would prove nothing.
        t.UpdateHash();
        change(t);
        EXPECT_FALSE(t.IsHashValid());
    }
}

TEST(CGString, CopiesAreDeepAndMovesEmptyTheSource) {
    CGString original(u"name");
    original.UpdateHash();
    CGString copy(original);
    EXPECT_NE(copy.GetBuffer(), original.GetBuffer());
    EXPECT_EQ(copy.GetCapacity(), original.GetCapacity());
    // The copy has the same text, so the stored hash still fits and its validity is copied along.
    EXPECT_TRUE(copy.IsHashValid());
    copy.AppendChar(u'!');
    EXPECT_EQ(Text(original), u"name");
    EXPECT_EQ(Text(copy), u"name!");

    const char16_t raw[] = {u'a', 0, u'b'};
    CGString rawString;
    rawString.AssignRawBytes(sizeof raw, raw);
    CGString rawCopy;
    rawCopy = rawString;
    // Assignment copies by length, so the unit behind the embedded zero arrives too.
    EXPECT_EQ(Units(rawCopy), std::u16string(raw, 3));

    // The new string takes over the contents and the source is left without a buffer, but it can
    // still be assigned to, as the next lines do.
    CGString moved(std::move(copy));
    EXPECT_EQ(Text(moved), u"name!");
    EXPECT_EQ(copy.GetBuffer(), nullptr);
    EXPECT_EQ(copy.GetLength(), 0);
    copy = moved;
    // Assigning a string to itself must not free or clear the buffer before reading from it.
    copy = copy;
    EXPECT_EQ(Text(copy), u"name!");

    CGString* clone = original.Clone();
    EXPECT_EQ(Text(*clone), u"name");
    // A clone is a separate heap object that belongs to the caller, who gives it back through
    // Destroy.
    CGString::Destroy(clone);
}

TEST(CGString, FreeLeavesAUsableEmptyString) {
    CGString s(u"abc");
    s.UpdateHash();
    s.Free();
    EXPECT_EQ(s.GetBuffer(), nullptr);
    EXPECT_EQ(s.GetCapacity(), 0);
    EXPECT_EQ(s.GetLength(), 0);
    EXPECT_FALSE(s.IsHashValid());
    ASSERT_TRUE(s.Append(u"x"));
    EXPECT_EQ(Text(s), u"x");
    ASSERT_TRUE(s.InitFromText(u"fresh"));
    EXPECT_EQ(Text(s), u"fresh");
    // "fresh" would have fitted into the 36 places left by the append of "x", so a capacity of 40
    // shows that the string was started anew and not refilled.
    EXPECT_EQ(s.GetCapacity(), 40);
    EXPECT_EQ(std::u16string(s.SetAndGetBuffer(u"set")), u"set");
}

TEST(CGString, ScanIntReadsThePercentIFormByDefault) {
    struct Case {
        const char16_t* text;  // null: a string without a buffer
        const char16_t* format;
        int32_t expected;
    };
    // With a null format the prefix chooses the base: 0x10 is hexadecimal 16 and 010 is octal 8,
    // whereas an explicit %d reads 010 as 10. The fallback of -7 comes back when no number can be
    // read.
    const Case cases[] = {
        {u"0x10", nullptr, 16}, {u"010", nullptr, 8},  {u"-12", nullptr, -12}, {u"  42", nullptr, 42},
        {u"abc", nullptr, -7},  {nullptr, nullptr, -7}, {u"", nullptr, -7},    {u"010", u"%d", 10},
        {u"ff", u"%x", 255},    {u"id=5", u"id=%d", 5},
    };
    for (const Case& c : cases) {
        CGString s;
        if (c.text) s.Assign(c.text);
        // The null case has no text to convert, so the failure message uses a fixed word instead.
        EXPECT_EQ(s.ScanInt(c.format, -7), c.expected) << (c.text ? plat::Utf16ToUtf8(c.text) : "(none)");
    }
}

TEST(CGString, ScanFloatAndTryParseInt) {
    struct Case {
        const char16_t* text;
        float expected;
    };
    // The fallback of 9 is returned for text that does not begin with a number and for empty text.
    for (const Case c : {Case{u"1.5", 1.5f}, Case{u"-0.25", -0.25f}, Case{u"2", 2.0f}, Case{u"x", 9.0f},
                         Case{u"", 9.0f}}) {
        CGString s(c.text);
        EXPECT_EQ(s.ScanFloat(nullptr, 9.0f), c.expected) << plat::Utf16ToUtf8(c.text);
    }

    int32_t value = 0;
    EXPECT_TRUE(CGString(u"0x1F").TryParseInt(&value));
    EXPECT_EQ(value, 31);
    // Set to 3 so that the failed calls below can be shown to leave the output untouched.
    value = 3;
    EXPECT_FALSE(CGString(u"zz").TryParseInt(&value));
    EXPECT_FALSE(CGString().TryParseInt(&value));
    EXPECT_FALSE(CGString(u"1").TryParseInt(nullptr));
    EXPECT_EQ(value, 3);
}

// Seconds since 1970 of a local calendar time.
int64_t LocalSeconds(int year, int month, int day, int hour, int minute, int second) {
    std::tm fields{};
    // The tm structure counts years from 1900 and months from 0, so 2013 is stored as 113 and
    // March as 2.
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    // A negative value lets mktime work out whether daylight saving applies; a fixed choice could
    // shift the result by an hour.
    fields.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&fields));
}

TEST(CGStringTimeStamp, RunsTheLocalFieldsTogether) {
    const int64_t when = LocalSeconds(2013, 3, 14, 9, 5, 7);
    CGString s(u"profile");
    ASSERT_TRUE(s.AppendTimeStampAt(16384, when));
    // The middle part is year 113, month 2, day 14, hour 9, minute 5 and second 7 joined without
    // padding. Both directions use the local time zone, so the result does not depend on where the
    // test runs.
    EXPECT_EQ(Text(s), u"profile_32767_113214957_" + Decimal(when));
}

TEST(CGStringTimeStamp, ScalesTheRandomValueTo65533) {
    struct Case {
        int32_t random;
        const char16_t* number;
    };
    // The scaled value is random * 65535 / 32768 cut to a whole number: 1 gives 1.99 and so 1,
    // 16384 gives 32767.5 and so 32767, and the largest value, 32767, gives 65533.
    for (const Case c : {Case{0, u"0"}, Case{1, u"1"}, Case{16384, u"32767"}, Case{32767, u"65533"}}) {
        CGString s;
        ASSERT_TRUE(s.AppendTimeStampAt(c.random, 0));
        // Only the part up to the second underscore is compared, since the local fields of time 0
        // depend on the time zone. The search starts at 1 to pass over the leading underscore.
        EXPECT_EQ(Text(s).substr(0, Text(s).find(u'_', 1) + 1), std::u16string(u"_") + c.number + u"_");
    }
}

TEST(CGStringTimeStamp, SkipsTheLocalFieldsWhenTheTimeCannotBeHad) {
    CGString s;
    ASSERT_TRUE(s.AppendTimeStampAt(0, INT64_MAX));  // no calendar holds this year
    EXPECT_EQ(Text(s), u"_0_-1");                      // low 32 bits as a signed number
}

TEST(CGStringTimeStamp, WritesTheLow32BitsOfTheSeconds) {
    CGString s;
    // The value is 2^32 + 5, so its low 32 bits are 5.
    ASSERT_TRUE(s.AppendTimeStampAt(0, 0x100000005ll));
    const std::u16string text = Text(s);
    EXPECT_EQ(text.substr(text.rfind(u'_')), u"_5");
}

TEST(CGStringTimeStamp, DrawsOneEngineRandomValueAndTheCurrentTime) {
    plat::Random::Seed(1234);
    // The generator's state after a single step from the seed. The value drawn is 15 bits of it,
    // from bit 16 upwards.
    const uint32_t state = 1234u * 214013u + 2531011u;
    const int32_t draw = static_cast<int32_t>((state >> 16) & 0x7FFF);
    // The clock is read before and after the call, so the stamped seconds must lie between the two
    // even if a second passes meanwhile.
    const int64_t before = plat::SecondsSince1970();
    CGString s;
    ASSERT_TRUE(s.AppendTimeStamp());
    const int64_t after = plat::SecondsSince1970();

    const std::u16string text = Text(s);
    EXPECT_EQ(text.substr(0, text.find(u'_', 1) + 1), std::u16string(u"_") + Decimal(draw * 65535LL / 32768) + u"_");
    const int32_t seconds = CGString(text.substr(text.rfind(u'_') + 1).c_str()).ScanInt(u"%d", -1);
    EXPECT_GE(seconds, static_cast<int32_t>(before));
    EXPECT_LE(seconds, static_cast<int32_t>(after));
    // Matching the state after one step shows that the stamp drew exactly one random number; a
    // further draw would move the sequence on for other users of the generator.
    EXPECT_EQ(plat::Random::State(), state);
}

}  // namespace
