/*
 * Checks how strings become bytes and come back: as a count followed by UTF-16 units, in a memory
 * file or the shared profile buffer, and as lines of plain text. Expected bytes are built by
 * helpers here and not by the string code, so saving and loading are each held to the layout and
 * not merely to each other. A memory file has one position for reading and writing, so it must be
 * moved back to the start in between.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/CGByteBuffer.h"
#include "foundation/CGMemFile.h"
#include "foundation/CGString.h"
#include "tests/foundation/StringText.h"

namespace {

using KV3::CGByteBuffer;
using KV3::CGMemFile;
using KV3::CGString;

constexpr uint32_t kStringIOReadWrite = KV3::GENERIC_READ | KV3::GENERIC_WRITE;

using kv3test::Text;

std::vector<uint8_t> Bytes(CGMemFile& file) {
    const uint8_t* data = file.GetData();
    // A file without data may give a null pointer, which yields an empty vector and not a range
    // built on null.
    return data ? std::vector<uint8_t>(data, data + file.GetSize(false)) : std::vector<uint8_t>();
}

// A readable memory file holding the given bytes, positioned at the start.
struct MemFileWith {
    explicit MemFileWith(const std::vector<uint8_t>& bytes) : file(4096, kStringIOReadWrite) {
        if (!bytes.empty()) file.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
        // Writing leaves the position behind the data, where a following load would find nothing
        // to read.
        file.Seek(0, KV3::FILE_BEGIN);
    }
    CGMemFile file;
};

// Little-endian int32 count followed by the units.
std::vector<uint8_t> Record(int32_t count, const std::u16string& units) {
    // The count is passed apart from the units so that a test can state one that does not match
    // the data.
    std::vector<uint8_t> bytes;
    // The count is made unsigned before shifting, so a negative one gives its two's complement
    // bytes: -1 becomes four bytes of 0xFF.
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(count) >> shift));
    for (const char16_t unit : units) {
        // The low byte goes first on any machine: U+20AC gives 0xAC, then 0x20.
        bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    return bytes;
}

TEST(CGStringSave, WritesTheCountAndLittleEndianUnits) {
    struct Case {
        const char16_t* text;  // null: a string without a buffer
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {nullptr, {0, 0, 0, 0}},
        {u"", {0, 0, 0, 0}},
        {u"ab", {2, 0, 0, 0, 'a', 0, 'b', 0}},
        {u"\u20AC", {1, 0, 0, 0, 0xAC, 0x20}},
    };
    for (const Case& c : cases) {
        CGMemFile file(4096, KV3::GENERIC_WRITE);
        CGString s;
        // Skipped for the null case, so the string has no buffer at all; it has to save the same
        // four zero bytes as an empty text.
        if (c.text) s.Assign(c.text);
        EXPECT_TRUE(s.Save(&file));
        EXPECT_EQ(Bytes(file), c.bytes);
    }
}

TEST(CGStringSave, CutsAtAnEmbeddedZeroFirst) {
    const char16_t raw[] = {u'a', u'b', 0, u'c'};
    CGString s;
    s.AssignRawBytes(sizeof raw, raw);
    CGMemFile file(4096, KV3::GENERIC_WRITE);
    ASSERT_TRUE(s.Save(&file));
    EXPECT_EQ(Bytes(file), Record(2, u"ab"));
    // Saving changes the string itself: the length drops from 4 to 2 at the embedded zero.
    EXPECT_EQ(s.GetLength(), 2);
}

TEST(CGStringSave, FailsOnAFileThatIsNotOpenOrNotWritable) {
    CGString s(u"ab");
    EXPECT_FALSE(s.Save(nullptr));
    CGMemFile closed(4096, kStringIOReadWrite);
    closed.Close();
    EXPECT_FALSE(s.Save(&closed));
    CGMemFile readOnly(4096, KV3::GENERIC_READ);
    EXPECT_FALSE(s.Save(&readOnly));
}

TEST(CGStringLoad, ReadsBackWhatSaveWrote) {
    // The 1000-unit text takes 4 + 2000 bytes, far more than the 64 the file is constructed with.
    // The last text has four units, because the character beyond U+FFFF needs a surrogate pair.
    const std::u16string texts[] = {u"", u"a", u"name with spaces", std::u16string(1000, u'w'),
                                    u"\u00E9\u20AC\U0001F600"};
    CGMemFile file(64, kStringIOReadWrite);
    for (const std::u16string& text : texts) ASSERT_TRUE(CGString(text.c_str()).Save(&file));
    file.Seek(0, KV3::FILE_BEGIN);
    for (const std::u16string& text : texts) {
        // Starts with other text, so a load that appended, or that skipped the empty record, would
        // be noticed.
        CGString s(u"previous");
        ASSERT_TRUE(s.Load(&file));
        EXPECT_EQ(Text(s), text);
        EXPECT_EQ(s.GetLength(), static_cast<int32_t>(text.size()));
    }
    // Ending exactly at the file size shows that the loads together consumed each record and
    // nothing else.
    EXPECT_EQ(file.Tell(), file.GetSize(false));
}

TEST(CGStringLoad, EmbeddedZeroCutsTheText) {
    MemFileWith input(Record(3, std::u16string{u'a', 0, u'b'}));
    CGString s;
    ASSERT_TRUE(s.Load(&input.file));
    EXPECT_EQ(Text(s), u"a");
    EXPECT_EQ(s.GetLength(), 1);
    // 4 bytes of count plus 3 units of 2 bytes make 10, so a following record would still be read
    // from the right place.
    EXPECT_EQ(input.file.Tell(), 10u);  // all three units were consumed
}

TEST(CGStringLoad, CountsOfZeroOrLessGiveAnEmptyString) {
    for (const int32_t count : {0, -5, INT32_MIN}) {
        MemFileWith input(Record(count, u"zz"));
        CGString s(u"old");
        EXPECT_TRUE(s.Load(&input.file)) << count;
        EXPECT_EQ(Text(s), u"");
        // Only the count is consumed; the units behind it stay unread.
        EXPECT_EQ(input.file.Tell(), 4u);
    }
}

// A damaged count must neither allocate a huge buffer nor read past the data.
TEST(CGStringLoad, CountBeyondTheBytesLeftFailsWithoutAllocating) {
    struct Case {
        int32_t count;
        std::u16string units;
    };
    // A count of 3 needs 6 bytes where 4 are left. The count 0x40000000 stands for 2^31 bytes, one
    // more than an int32 can hold, so a size computed in that type would overflow and could slip
    // past the check.
    for (const Case& c : {Case{3, u"ab"}, Case{1000, u"abcd"}, Case{INT32_MAX, u""}, Case{0x40000000, u"x"}}) {
        MemFileWith input(Record(c.count, c.units));
        CGString s(u"old");
        const int32_t capacity = s.GetCapacity();
        EXPECT_FALSE(s.Load(&input.file)) << c.count;
        EXPECT_EQ(Text(s), u"");
        // The old text is gone but the capacity is the same, so the count was checked before any
        // memory was requested.
        EXPECT_EQ(s.GetCapacity(), capacity);
    }
}

TEST(CGStringLoad, FailsWhenTheCountCannotBeRead) {
    // Two bytes are too few for the four-byte count.
    MemFileWith input({1, 0});
    CGString s(u"old");
    EXPECT_FALSE(s.Load(&input.file));
    EXPECT_EQ(Text(s), u"old");  // nothing read, nothing changed
    EXPECT_FALSE(s.Load(nullptr));
    CGMemFile closed(4096, kStringIOReadWrite);
    closed.Close();
    EXPECT_FALSE(s.Load(&closed));
}

class ProfileBufferTest : public testing::Test {
protected:
    ProfileBufferTest() {
        // The buffer is shared by the whole process, so contents left by earlier code are dropped
        // first and the destructor frees it again for whatever runs next.
        KV3::GetProfileSaveBuffer().Free();
        // The first test writes 8 + 4 + 10 = 22 bytes, more than these 16, so appending also has
        // to cope with a full buffer.
        KV3::GetProfileSaveBuffer().Reserve(16);
    }
    ~ProfileBufferTest() override { KV3::GetProfileSaveBuffer().Free(); }

    static std::vector<uint8_t> Written() {
        const CGByteBuffer& buffer = KV3::GetProfileSaveBuffer();
        return std::vector<uint8_t>(buffer.GetData(), buffer.GetData() + buffer.GetSize());
    }
};

TEST_F(ProfileBufferTest, WriteToSaveBufferAppendsTheFileForm) {
    ASSERT_TRUE(CGString(u"ab").WriteToSaveBuffer());
    ASSERT_TRUE(CGString().WriteToSaveBuffer());
    ASSERT_TRUE(CGString(u"xyz").WriteToSaveBuffer());
    std::vector<uint8_t> expected = Record(2, u"ab");
    for (const auto& part : {Record(0, u""), Record(3, u"xyz")})
        expected.insert(expected.end(), part.begin(), part.end());
    EXPECT_EQ(Written(), expected);

    CGByteBuffer& buffer = KV3::GetProfileSaveBuffer();
    // Reading starts at the first record although three were just appended, so the buffer keeps a
    // separate read position, which each load moves on to the next record.
    for (const std::u16string text : {u"ab", u"", u"xyz"}) {
        CGString s(u"old");
        ASSERT_TRUE(s.LoadFromBuffer(buffer));
        EXPECT_EQ(Text(s), text);
    }
    CGString end(u"old");
    EXPECT_FALSE(end.LoadFromBuffer(buffer));  // no count left to read
    EXPECT_EQ(Text(end), u"old");
}

TEST(CGStringLoadFromBuffer, RefusesCountsBeyondTheBytesLeft) {
    struct Case {
        std::vector<uint8_t> bytes;
        bool ok;
        std::u16string text;
    };
    // The rules match loading from a file: a negative count is an empty string and succeeds, a
    // count beyond the data fails and empties the string, and a zero in front cuts the text to
    // nothing but still succeeds.
    const Case cases[] = {
        {Record(2, u"hi"), true, u"hi"},
        {Record(-1, u""), true, u""},
        {Record(3, u"hi"), false, u""},
        {Record(INT32_MAX, u"hi"), false, u""},
        {Record(2, std::u16string{0, u'h'}), true, u""},
    };
    for (const Case& c : cases) {
        CGByteBuffer buffer;
        ASSERT_TRUE(buffer.Reserve(static_cast<uint32_t>(c.bytes.size())));
        buffer.Append(static_cast<uint32_t>(c.bytes.size()), c.bytes.data());
        CGString s(u"old");
        EXPECT_EQ(s.LoadFromBuffer(buffer), c.ok);
        EXPECT_EQ(Text(s), c.text);
    }
}

// UTF-16 units as file bytes.
std::vector<uint8_t> Utf16(const std::u16string& units) {
    // Reuses the record layout and drops its four count bytes, which leaves the bare units.
    std::vector<uint8_t> bytes = Record(0, units);
    return std::vector<uint8_t>(bytes.begin() + 4, bytes.end());
}

std::vector<std::u16string> ReadLines(CGMemFile& file, int calls) {
    std::vector<std::u16string> lines;
    for (int i = 0; i < calls; ++i) {
        CGString line(u"stale");
        // Each of these calls must succeed, including those past the end of the data, so the
        // result does not tell a blank line from the end of the file.
        EXPECT_TRUE(line.ReadLine(&file));
        lines.push_back(Text(line));
    }
    return lines;
}

TEST(CGStringReadLine, SplitsAtCrLfZeroAndTheEnd) {
    struct Case {
        std::u16string content;
        std::vector<std::u16string> lines;
    };
    // A carriage return and a line feed each end a line, so the pair yields an empty line in
    // between. A zero unit also ends a line, and U+FEFF is skipped wherever it stands.
    const Case cases[] = {
        {u"ab\r\ncd", {u"ab", u"", u"cd", u""}},
        {u"ab\ncd", {u"ab", u"cd", u"", u""}},
        {u"\uFEFFab\uFEFFc\rd", {u"abc", u"d", u"", u""}},
        {std::u16string{u'a', 0, u'b'}, {u"a", u"b", u"", u""}},
        {u"", {u"", u"", u"", u""}},
    };
    for (const Case& c : cases) {
        MemFileWith input(Utf16(c.content));
        EXPECT_EQ(ReadLines(input.file, 4), c.lines);
    }
}

TEST(CGStringReadLine, StopsAtAHalfUnitAndFailsOnAClosedFile) {
    std::vector<uint8_t> bytes = Utf16(u"ab");
    // A single byte after the two units cannot form another one; it ends the line and adds nothing
    // to the text.
    bytes.push_back('c');
    MemFileWith input(bytes);
    EXPECT_EQ(ReadLines(input.file, 2), (std::vector<std::u16string>{u"ab", u""}));

    CGMemFile closed(4096, kStringIOReadWrite);
    closed.Close();
    CGString line;
    EXPECT_FALSE(line.ReadLine(&closed));
    EXPECT_FALSE(line.ReadLine(nullptr));
}

}  // namespace
