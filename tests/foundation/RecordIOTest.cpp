/*
 * Checks that record fields come back from a file as they were written, take the expected number
 * of bytes, and leave the caller's variable alone when a read fails. The fixture prepares the
 * scrambling state, and its round-trip helper runs a writer and a reader lambda on a plain and on
 * a scrambled memory file, comparing their call sizes. On these single fields build value lists, a
 * versioned sample record that can own a child of its own type, and arrays of records loaded with
 * a progress callback. Tests of damaged or unusual input place the bytes by hand.
 */
#include "foundation/RecordIO.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string_view>
#include <vector>

#include "foundation/CGMemFile.h"
#include "foundation/CGRefArray.h"
#include "foundation/CGString.h"
#include "foundation/CRefCounter.h"
#include "foundation/DataFiles.h"

namespace KV3 {
namespace {

constexpr uint32_t kReadWrite = GENERIC_READ | GENERIC_WRITE;
// Bytes the scramble header takes in front of the payload. RoundTrip cuts this many bytes off the
// scrambled run and expects the position to stand here after the header check.
constexpr uint32_t kHeaderSize = 136;

// A read-write memory file that notes the byte count of every read and
// write call.
class CallLogFile : public CGMemFile {
public:
    CallLogFile() : CGMemFile(4096, kReadWrite) {}
    uint32_t Read(void* buffer, uint32_t count) override {
        // The requested size is noted before the call goes on, so a read that comes back short
        // still appears in the log with the size that was asked for.
        calls.push_back(count);
        return CGMemFile::Read(buffer, count);
    }
    uint32_t Write(const void* data, uint32_t count) override {
        calls.push_back(count);
        return CGMemFile::Write(data, count);
    }
    std::vector<uint32_t> calls;
};

// A memory file holding hand-made bytes, positioned at its start.
void Fill(CGMemFile& file, const void* bytes, uint32_t size) {
    // Writing starts at the current position, not at byte 0, so a caller may put a count in the
    // file first and let this add the items. The ASSERT leaves only this helper when it fails; the
    // calling test goes on.
    ASSERT_EQ(file.Write(bytes, size), size);
    file.Seek(0, FILE_BEGIN);
}

// Base of the tests here. The scrambling state is global to the process, so it is set up before
// each test and shut down after it, and one test does not depend on what another left behind.
class RecordIO : public testing::Test {
protected:
    void SetUp() override {
        // Version, key and signature are prepared before a test can call WriteHeader or
        // CheckHeader. A failed ASSERT here makes gtest skip the test body, while TearDown still
        // runs.
        FileScramble_SetVersion();
        ASSERT_TRUE(FileScramble_InitKey());
        ASSERT_TRUE(FileScramble_InitSignature());
    }
    void TearDown() override { DataFiles_Shutdown(); }

    // Writes through `write` and reads back through `read`, once in a plain
    // memory file and once in a scrambled one (the scramble header written
    // first, found again by the header check). Both times the reads must
    // use exactly the call sizes of the writes. Returns the write call sizes
    // and keeps the file bytes after the header of both runs. A reader that
    // stops early (`readsAll` false) must issue the first of those calls.
    template <class Write, class Read>
    std::vector<uint32_t> RoundTrip(Write write, Read read, bool readsAll = true) {
        // Overwritten by each pass, so the sizes returned are those of the scrambled run. The
        // plain run is compared with its own writes before that happens.
        std::vector<uint32_t> written;
        // Both lambdas run twice, once per pass. They must therefore not use up what they capture,
        // and variables that a reader fills belong inside the lambda.
        for (const bool scrambled : {false, true}) {
            SCOPED_TRACE(scrambled ? "scrambled memory file" : "plain memory file");
            CallLogFile file;
            if (scrambled) {
                file.SetScrambled(true);
                EXPECT_TRUE(file.WriteHeader());
            }
            // Drops the sizes logged while the header was written, so that the log holds the
            // record's own calls and both passes can be compared with the same expected list.
            file.calls.clear();
            // The lambdas see the plain CGFile interface. Read and Write are virtual, so the
            // logging overrides still run.
            write(static_cast<CGFile&>(file));
            written = file.calls;
            // The payload begins at 0 in a plain file and at 136 in a scrambled one. The end
            // pointer below uses the size that includes the header, so the copy holds exactly the
            // payload.
            const uint32_t start = scrambled ? kHeaderSize : 0;
            const uint8_t* data = file.GetData();
            (scrambled ? m_scrambledBytes : m_plainBytes).assign(data + start, data + file.GetSize(false));

            file.Seek(0, FILE_BEGIN);
            // The header check is expected to succeed for a plain file too: it then reports the
            // file as not scrambled and leaves the position at 0. For a scrambled file the
            // position ends up just behind the header.
            EXPECT_TRUE(file.CheckHeader());
            EXPECT_EQ(file.IsScrambled(), scrambled);
            EXPECT_EQ(file.Tell(), start);
            // The header check may read from the file, and those reads are not part of the record,
            // so the log starts afresh.
            file.calls.clear();
            read(static_cast<CGFile&>(file));
            if (readsAll) {
                EXPECT_EQ(file.calls, written) << "read call sizes differ from the write call sizes";
            } else {
                // The length is compared first because std::equal walks the whole of the reader's
                // log. With more reads than writes it would run past the end of the write log.
                const bool prefix = file.calls.size() <= written.size() &&
                                    std::equal(file.calls.begin(), file.calls.end(), written.begin());
                EXPECT_TRUE(prefix) << "read call sizes differ from the write call sizes";
            }
        }
        return written;
    }

    std::vector<uint8_t> m_plainBytes;
    std::vector<uint8_t> m_scrambledBytes;
};

TEST_F(RecordIO, EveryPrimitiveFieldGoesThroughInOneCall) {
    CGMatrix matrix;
    // Sixteen different values from -3.0 to 19.5 in steps of 1.5, so swapped rows and columns or a
    // shifted element would show up in the comparison.
    for (int i = 0; i < 16; ++i) matrix.m[i / 4][i % 4] = static_cast<float>(i) * 1.5f - 3.0f;
    // Seven UTF-16 units, three of them outside ASCII, which makes 14 bytes in the file. One of
    // them, U+4E16, needs both bytes of its unit.
    CGString name(u"Gr\u00FC\u00DFe \u4E16");
    CGString empty;
    const std::vector<uint32_t> calls = RoundTrip(
        [&](CGFile& file) {
            // The smallest int32 has just its top bit set, so a lost sign or a wrong byte order
            // changes the value. In the file it is 00 00 00 80.
            EXPECT_TRUE(Record_WriteInt32(file, std::numeric_limits<int32_t>::min()));
            EXPECT_TRUE(Record_WriteUInt32(file, 0xFEDCBA98u));
            EXPECT_TRUE(Record_WriteFloat(file, -0.15625f));
            EXPECT_TRUE(Record_WriteBool(file, true));
            EXPECT_TRUE(Record_WriteVector2(file, {1.25f, -2.5f}));
            EXPECT_TRUE(Record_WriteVector3(file, {3.0f, 4.0f, -5.0f}));
            EXPECT_TRUE(Record_WriteColor(file, {0.1f, 0.2f, 0.3f, 0.4f}));
            EXPECT_TRUE(Record_WriteRect(file, {1, 2, 3, 4, 0.5f}));
            EXPECT_TRUE(Record_WriteMatrix(file, matrix));
            EXPECT_TRUE(Record_WriteString(file, name));
            EXPECT_TRUE(Record_WriteString(file, empty));
            EXPECT_TRUE(Record_WriteBool(file, false));
        },
        [&](CGFile& file) {
            int32_t i = 0;
            uint32_t u = 0;
            float f = 0;
            bool flag = false;
            CGVector2 v2;
            CGVector3 v3;
            CGColor colour;
            CGRect rect;
            CGMatrix m;
            // Both strings start with other text, so a reader that appends, or leaves the target
            // alone for a count of zero, fails the checks below.
            CGString text(u"old");
            CGString none(u"old");
            // Starts as the opposite of the stored value; otherwise a reader that does nothing
            // would pass.
            bool off = true;
            EXPECT_TRUE(Record_ReadInt32(file, i));
            EXPECT_TRUE(Record_ReadUInt32(file, u));
            EXPECT_TRUE(Record_ReadFloat(file, f));
            EXPECT_TRUE(Record_ReadBool(file, flag));
            EXPECT_TRUE(Record_ReadVector2(file, v2));
            EXPECT_TRUE(Record_ReadVector3(file, v3));
            EXPECT_TRUE(Record_ReadColor(file, colour));
            EXPECT_TRUE(Record_ReadRect(file, rect));
            EXPECT_TRUE(Record_ReadMatrix(file, m));
            EXPECT_TRUE(Record_ReadString(file, text));
            EXPECT_TRUE(Record_ReadString(file, none));
            EXPECT_TRUE(Record_ReadBool(file, off));
            EXPECT_EQ(i, std::numeric_limits<int32_t>::min());
            EXPECT_EQ(u, 0xFEDCBA98u);
            EXPECT_EQ(f, -0.15625f);
            EXPECT_TRUE(flag);
            EXPECT_EQ(v2, (CGVector2{1.25f, -2.5f}));
            EXPECT_EQ(v3, (CGVector3{3.0f, 4.0f, -5.0f}));
            EXPECT_EQ(colour, (CGColor{0.1f, 0.2f, 0.3f, 0.4f}));
            EXPECT_EQ(rect, (CGRect{1, 2, 3, 4, 0.5f}));
            // Compares the bits of the 16 floats, 64 bytes, which is stricter than comparing them
            // as numbers: 0.0 and -0.0 would differ here.
            EXPECT_EQ(std::memcmp(m.Data(), matrix.Data(), 64), 0);
            EXPECT_EQ(std::u16string_view(text.GetText()), u"Gr\u00FC\u00DFe \u4E16");
            EXPECT_EQ(none.GetLength(), 0);
            EXPECT_FALSE(off);
            // Nothing may be left over, so the readers together consumed exactly what the writers
            // stored.
            EXPECT_EQ(Record_BytesLeft(file), 0u);
        });
    // One call per field; a string is its count, then its units (none when empty).
    const std::vector<uint32_t> expected = {4, 4, 4, 1, 8, 12, 16, 20, 64, 4, 14, 4, 1};
    // The 14 is the seven units of the name at two bytes each. The 4 after it is the count of the
    // empty string, followed at once by the 1 of the last bool, with no call for zero units in
    // between.
    EXPECT_EQ(calls, expected);

    // Little-endian and packed: the plain bytes start with the int32 and uint32.
    const uint8_t start[8] = {0x00, 0x00, 0x00, 0x80, 0x98, 0xBA, 0xDC, 0xFE};
    // Stops the test when the buffer is too short, since the memcmp below reads eight bytes from
    // it.
    ASSERT_GE(m_plainBytes.size(), 8u);
    EXPECT_EQ(std::memcmp(m_plainBytes.data(), start, 8), 0);
    // The sum is 156 bytes. Padding after the one-byte bool, for example to align the vector
    // behind it, would make it larger.
    EXPECT_EQ(m_plainBytes.size(), 4u + 4 + 4 + 1 + 8 + 12 + 16 + 20 + 64 + 4 + 14 + 4 + 1);
    // The scrambled run stored the same number of bytes, but not the same bytes.
    EXPECT_EQ(m_scrambledBytes.size(), m_plainBytes.size());
    EXPECT_NE(m_scrambledBytes, m_plainBytes);
}

TEST_F(RecordIO, AnEmptyStringFieldIsFourBytes) {
    CGString empty;
    RoundTrip([&](CGFile& file) { EXPECT_TRUE(Record_WriteString(file, empty)); },
              [&](CGFile& file) {
                  // The target holds one character beforehand, so a length of 0 shows that the
                  // read cleared it.
                  CGString read(u"x");
                  EXPECT_TRUE(Record_ReadString(file, read));
                  EXPECT_EQ(read.GetLength(), 0);
              });
    EXPECT_EQ(m_plainBytes, (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST_F(RecordIO, ReadersKeepTheirOutputWhenTheFileEndsEarly) {
    // Ten bytes are enough for two int32 fields but too few for a vector of 12 bytes or a matrix
    // of 64, so each read below asks for more than there is.
    CGMemFile file(64, kReadWrite);
    const uint8_t bytes[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    Fill(file, bytes, sizeof bytes);
    // Two of the four bytes an int32 needs remain from here. The reader has to notice the short
    // read instead of handing out a half-filled number.
    file.Seek(8, FILE_BEGIN);

    int32_t i = 77;
    EXPECT_FALSE(Record_ReadInt32(file, i));
    EXPECT_EQ(i, 77);
    // A failed read may already have moved the position, so each attempt starts from a known
    // place.
    file.Seek(0, FILE_BEGIN);
    CGVector3 v{1, 2, 3};
    EXPECT_FALSE(Record_ReadVector3(file, v));
    EXPECT_EQ(v, (CGVector3{1, 2, 3}));
    file.Seek(0, FILE_BEGIN);
    CGMatrix m;
    m.SetIdentity();
    // The short read uses up the ten bytes, and the bool check below relies on the position being
    // at the end afterwards.
    EXPECT_FALSE(Record_ReadMatrix(file, m));
    EXPECT_EQ(std::memcmp(m.Data(), CGMatrix::Identity().Data(), 64), 0);
    bool flag = true;
    EXPECT_FALSE(Record_ReadBool(file, flag));  // at the end now
    EXPECT_TRUE(flag);

    // Writers report a file that cannot take the field.
    CGMemFile readOnly(64, GENERIC_READ);
    // A one-call field of 4 bytes and one of 64 are both refused by a file opened for reading
    // only.
    EXPECT_FALSE(Record_WriteInt32(readOnly, 1));
    EXPECT_FALSE(Record_WriteMatrix(readOnly, CGMatrix::Identity()));
}

// A NaN or an infinity in any float of a field fails the field as a short
// read does, output unchanged; the largest finite floats are read.
TEST_F(RecordIO, FloatFieldsReadFiniteNumbersOnly) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float max = std::numeric_limits<float>::max();
    for (const float bad : {nan, inf, -inf}) {
        SCOPED_TRACE(bad);
        // The bad value is the last of 16 floats, at byte 60. Each field is read from an offset
        // that makes this float its last component: the vector of three from 52 takes the floats
        // at 52, 56 and 60. The good components before it must not reach the output either.
        const float floats[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, bad};
        CGMemFile file(128, kReadWrite);
        Fill(file, floats, sizeof floats);
        // Moves to the given offset and then runs the read, so every check is independent of how
        // far the one before it got.
        const auto readAt = [&](uint32_t at, auto read) {
            file.Seek(static_cast<int32_t>(at), FILE_BEGIN);
            return read();
        };
        float f = 7.0f;
        EXPECT_FALSE(readAt(60, [&] { return Record_ReadFloat(file, f); }));
        EXPECT_EQ(f, 7.0f);
        CGVector2 v2{1, 1};
        EXPECT_FALSE(readAt(56, [&] { return Record_ReadVector2(file, v2); }));
        EXPECT_EQ(v2, (CGVector2{1, 1}));
        CGVector3 v3{1, 1, 1};
        EXPECT_FALSE(readAt(52, [&] { return Record_ReadVector3(file, v3); }));
        EXPECT_EQ(v3, (CGVector3{1, 1, 1}));
        CGColor c{1, 1, 1, 1};
        EXPECT_FALSE(readAt(48, [&] { return Record_ReadColor(file, c); }));
        EXPECT_EQ(c.r, 1.0f);
        CGRect r{1, 1, 1, 1, 1};
        EXPECT_FALSE(readAt(44, [&] { return Record_ReadRect(file, r); }));
        EXPECT_EQ(r.left, 1.0f);
        CGMatrix m = CGMatrix::Identity();
        EXPECT_FALSE(readAt(0, [&] { return Record_ReadMatrix(file, m); }));
        EXPECT_EQ(std::memcmp(m.Data(), CGMatrix::Identity().Data(), 64), 0);
        int32_t i = 0;
        // Shows that the float readers refuse the value and not the bytes: the same four bytes at
        // offset 60 are a valid int32.
        EXPECT_TRUE(readAt(60, [&] { return Record_ReadInt32(file, i); })) << "the same bits as an integer";

        const int32_t count = 2;
        // The first item is good and the second bad, so a list reader that appends while reading
        // would leave the 1.0 behind in the array.
        const float listed[2] = {1.0f, bad};
        CGMemFile listFile(64, kReadWrite);
        ASSERT_EQ(listFile.Write(&count, 4), 4u);
        // The count is already in the file and the position is at 4, so the two floats land right
        // behind it.
        Fill(listFile, listed, sizeof listed);
        listFile.Seek(0, FILE_BEGIN);
        CGArray<float> values;
        values.AppendValue(5.0f);
        EXPECT_FALSE(Record_ReadValueList(listFile, values));
        // The array still holds the one value from before the failed read, not the list's first
        // item and not an empty list.
        EXPECT_EQ(values.GetCount(), 1);
    }
    CGMemFile file(16, kReadWrite);
    Fill(file, &max, 4);
    float f = 0.0f;
    // The boundary of the finite check: the largest finite float is still accepted and comes back
    // exactly.
    EXPECT_TRUE(Record_ReadFloat(file, f));
    EXPECT_EQ(f, max);
}

TEST_F(RecordIO, BoolsAndPresentFlagsTakeAnyNonZeroValueAsSet) {
    for (const uint8_t byte : {uint8_t{0}, uint8_t{1}, uint8_t{2}, uint8_t{0x80}, uint8_t{0xFF}}) {
        CGMemFile file(16, kReadWrite);
        Fill(file, &byte, 1);
        // Starts as the opposite of the expected result. For the byte 0x80 it starts false and
        // must become true.
        bool value = byte == 0;
        EXPECT_TRUE(Record_ReadBool(file, value));
        EXPECT_EQ(value, byte != 0) << int(byte);
    }
    // A flag is a whole int32. The value 0x100 has a zero low byte, and the smallest int32 is
    // negative with zero in its lower three bytes, so testing one byte, or testing for greater
    // than zero, would take them for absent.
    for (const int32_t flag : {0, 1, -1, 2, 0x100, std::numeric_limits<int32_t>::min()}) {
        CGMemFile file(16, kReadWrite);
        Fill(file, &flag, 4);
        bool present = flag == 0;
        EXPECT_TRUE(Record_ReadPresentFlag(file, present));
        EXPECT_EQ(present, flag != 0) << flag;
    }
    // Writers store exactly 1 and 0.
    CGMemFile file(16, kReadWrite);
    EXPECT_TRUE(Record_WritePresentFlag(file, true));
    EXPECT_TRUE(Record_WritePresentFlag(file, false));
    EXPECT_TRUE(Record_WriteBool(file, true));
    // Two present flags of four bytes each, 1 and 0, and then a bool of a single byte.
    const uint8_t expected[9] = {1, 0, 0, 0, 0, 0, 0, 0, 1};
    ASSERT_EQ(file.GetSize(false), 9u);
    EXPECT_EQ(std::memcmp(file.GetData(), expected, 9), 0);
}

TEST_F(RecordIO, CountsMustFitInTheBytesLeft) {
    // One count word, the number of bytes stored behind it, the smallest size an item can have,
    // and whether the count should be believed.
    struct Case {
        int32_t count;
        uint32_t bytesAfter;
        uint32_t minItemBytes;
        bool accepted;
    };
    // Three items of 4 bytes need 12, so 12 bytes pass and 11 do not. A minimum size of 0 is
    // treated like 1, which is why five items fit in five bytes and six do not. For 0x40000000
    // items of 4 bytes the product is 2^32, which would be 0 in 32 bits and would seem to fit.
    const Case cases[] = {
        {0, 0, 4, true},
        {3, 12, 4, true},
        {3, 11, 4, false},
        {2, 24, 12, true},
        {2, 23, 12, false},
        {5, 5, 0, true},  // items of at least one byte
        {6, 5, 0, false},
        {-1, 100, 4, false},
        {std::numeric_limits<int32_t>::max(), 100, 64, false},
        {0x40000000, 16, 4, false},  // 4 GiB of items: no wrap-around in the check
    };
    for (const Case& c : cases) {
        CGMemFile file(64, kReadWrite);
        // The count word and then filler. The content of the filler plays no part, since the check
        // looks at how many bytes follow and not at what they hold.
        std::vector<uint8_t> bytes(4 + c.bytesAfter, 0xAB);
        std::memcpy(bytes.data(), &c.count, 4);
        Fill(file, bytes.data(), static_cast<uint32_t>(bytes.size()));
        int32_t count = -77;
        EXPECT_EQ(Record_ReadCount(file, count, c.minItemBytes), c.accepted) << c.count << " items";
        // A refused count must not reach the caller, who could otherwise use it as a loop bound or
        // a size to allocate. The -77 is there to show that the variable was not touched.
        EXPECT_EQ(count, c.accepted ? c.count : -77);
    }
    CGMemFile empty(16, kReadWrite);
    int32_t count = -77;
    // Without a complete count word there is nothing to check, and the read fails just like a
    // count that does not fit.
    EXPECT_FALSE(Record_ReadCount(empty, count, 4));
    EXPECT_EQ(count, -77);
}

TEST_F(RecordIO, BytesLeftCountsFromThePositionInScrambledFilesToo) {
    CGMemFile file(64, kReadWrite);
    file.SetScrambled(true);
    ASSERT_TRUE(file.WriteHeader());
    const uint8_t payload[40] = {};
    ASSERT_EQ(file.Write(payload, 40), 40u);
    file.Seek(0, FILE_BEGIN);
    ASSERT_TRUE(file.CheckHeader());
    ASSERT_TRUE(file.IsScrambled());
    // Just the 40 payload bytes count. The 136 header bytes lie before the position and must not
    // be added.
    EXPECT_EQ(Record_BytesLeft(file), 40u);
    int32_t skipped = 0;
    ASSERT_TRUE(Record_ReadInt32(file, skipped));
    EXPECT_EQ(Record_BytesLeft(file), 36u);
    // Moves 10 bytes beyond the end. Size minus position in unsigned arithmetic would wrap to a
    // huge number here, so the answer has to be held at 0.
    file.Seek(10, FILE_END);
    EXPECT_EQ(Record_BytesLeft(file), 0u);
}

TEST_F(RecordIO, ValueListsRoundTripAndRefuseCountsBeyondTheFile) {
    CGArray<CGVector3> points;
    ASSERT_TRUE(points.AppendValue({1, 2, 3}));
    ASSERT_TRUE(points.AppendValue({-4, 5.5f, 6}));
    const std::vector<uint32_t> calls = RoundTrip(
        [&](CGFile& file) { EXPECT_TRUE(Record_WriteValueList(file, points)); },
        [&](CGFile& file) {
            CGArray<CGVector3> read;
            // A failing ASSERT leaves just this lambda. RoundTrip carries on and still compares
            // the call sizes.
            ASSERT_TRUE(Record_ReadValueList(file, read));
            ASSERT_EQ(read.GetCount(), 2);
            EXPECT_EQ(read.GetItems()[0], (CGVector3{1, 2, 3}));
            EXPECT_EQ(read.GetItems()[1], (CGVector3{-4, 5.5f, 6}));
        });
    // The count goes out first, then each vector in a call of its own 12 bytes, not the array as
    // one block of 24.
    EXPECT_EQ(calls, (std::vector<uint32_t>{4, 12, 12}));

    CGArray<int32_t> none;
    RoundTrip([&](CGFile& file) { EXPECT_TRUE(Record_WriteValueList(file, none)); },
              [&](CGFile& file) {
                  CGArray<int32_t> read;
                  // One value is in the array beforehand. A successful read replaces the content,
                  // so a stored count of 0 must leave it empty.
                  ASSERT_TRUE(read.AppendValue(5));
                  EXPECT_TRUE(Record_ReadValueList(file, read));
                  EXPECT_EQ(read.GetCount(), 0);
              });

    // A count of three floats with only two stored: refused, the array kept.
    const int32_t bytes[3] = {3, 0x3F800000, 0x40000000};
    CGMemFile file(64, kReadWrite);
    // The count of 3 asks for 12 bytes of floats and 8 are there, so the list is refused on its
    // count.
    Fill(file, bytes, sizeof bytes);
    CGArray<float> values;
    ASSERT_TRUE(values.AppendValue(9.0f));
    EXPECT_FALSE(Record_ReadValueList(file, values));
    ASSERT_EQ(values.GetCount(), 1);
    EXPECT_EQ(values.GetItems()[0], 9.0f);
}

// A small record class in the engine's style, now at version 4:
//   version 1: int32 id, string name
//   version 2: float speed, vector position
//   version 3: colour, visible flag (byte), rect
//   version 4: optional child record (present flag), matrix, 2D anchor
class TestRecord : public CRefCounter {
public:
    static constexpr int32_t kVersion = 4;

    // The record owns one reference to its child and gives it back here, so destroying a parent
    // also lets go of the chain of children below it.
    ~TestRecord() override {
        if (m_pChild) m_pChild->Release();
    }

    // Writes the version word `version` and the field groups it has.
    bool Write(CGFile& file, int32_t version) {
        if (!file.IsOpen()) return false;
        Record_WriteInt32(file, version);
        Record_WriteInt32(file, m_nId);
        Record_WriteString(file, m_strName);
        // The groups are cumulative: a version-3 record holds the fields of versions 1 and 2 as
        // well. New fields can go only at the end in a higher group, or older files would be read
        // out of step.
        if (version >= 2) {
            Record_WriteFloat(file, m_fSpeed);
            Record_WriteVector3(file, m_vPos);
        }
        if (version >= 3) {
            Record_WriteColor(file, m_color);
            Record_WriteBool(file, m_blVisible);
            Record_WriteRect(file, m_rcArea);
        }
        if (version >= 4) {
            // Stores a present flag and, when there is a child, the child's record. The child is
            // written with kVersion and its own version word, whatever number the parent carries,
            // so each record can be read by itself.
            Record_WriteOptional(file, m_pChild,
                                 [](TestRecord* child, CGFile& f) { return child->Write(f, kVersion); });
            Record_WriteMatrix(file, m_mtxLocal);
            Record_WriteVector2(file, m_vAnchor);
        }
        return true;
    }

    // Field groups newer than the stored version keep their defaults; a
    // stored version above kVersion reads as kVersion.
    bool Read(CGFile& file) {
        if (!file.IsOpen()) return false;
        int32_t version = 1;
        // The version decides which groups are read, so nothing else can be read before it.
        if (!Record_ReadInt32(file, version)) return false;
        if (!Record_ReadInt32(file, m_nId) || !Record_ReadString(file, m_strName)) return false;
        // The && operators run the reads in file order and stop at the first failure. Fields read
        // before the failure keep their new values, so a record whose Read returned false is
        // partly filled.
        if (version >= 2 && !(Record_ReadFloat(file, m_fSpeed) && Record_ReadVector3(file, m_vPos))) return false;
        if (version >= 3 && !(Record_ReadColor(file, m_color) && Record_ReadBool(file, m_blVisible) &&
                              Record_ReadRect(file, m_rcArea))) {
            return false;
        }
        if (version >= 4) {
            bool present = false;
            // ReadChild runs when the stored flag is not zero. If it fails, the whole read fails,
            // because the position is then somewhere inside the child and the matrix could not be
            // found.
            if (!Record_ReadOptional(file, present, [this](CGFile& f) { return ReadChild(f); })) return false;
            if (!Record_ReadMatrix(file, m_mtxLocal) || !Record_ReadVector2(file, m_vAnchor)) return false;
        }
        return true;
    }

    // The values below are what a record keeps for fields its version does not have. FillRecord
    // uses different ones, so a test can tell a field that was read from one that was skipped.
    int32_t m_nId = -1;
    CGString m_strName{u"unnamed"};
    float m_fSpeed = 1.5f;
    CGVector3 m_vPos{7, 8, 9};
    CGColor m_color{1, 1, 1, 1};
    bool m_blVisible = true;
    CGRect m_rcArea{0, 0, 1366, 768, 0};
    // An owned reference, or null when there is no child. Whoever assigns a new record here hands
    // its first reference over and must not release it too.
    TestRecord* m_pChild = nullptr;
    CGMatrix m_mtxLocal = CGMatrix::Identity();
    CGVector2 m_vAnchor{0.5f, 0.5f};

private:
    bool ReadChild(CGFile& file) {
        auto* child = new TestRecord;
        // The child is read completely before it replaces the present one. On failure the new
        // object is released and m_pChild stays as it was.
        if (!child->Read(file)) {
            child->Release();
            return false;
        }
        if (m_pChild) m_pChild->Release();
        m_pChild = child;
        return true;
    }
};

// Fills every field with values that differ from the defaults.
void FillRecord(TestRecord& record, int32_t id) {
    // The child is left alone: a caller that wants one creates it and fills it separately.
    record.m_nId = id;
    record.m_strName.Assign(u"lantern");
    record.m_fSpeed = -2.25f;
    record.m_vPos = {100, 200, 0.5f};
    record.m_color = {0.5f, 0.25f, 0.125f, 0.75f};
    record.m_blVisible = false;
    record.m_rcArea = {10, 20, 30, 40, 1};
    record.m_mtxLocal.SetTranslation(5, 6, 7);
    record.m_vAnchor = {0, 1};
}

void ExpectAllFieldsFilled(const TestRecord& record, int32_t id) {
    EXPECT_EQ(record.m_nId, id);
    EXPECT_EQ(std::u16string_view(record.m_strName.GetText()), u"lantern");
    EXPECT_EQ(record.m_fSpeed, -2.25f);
    EXPECT_EQ(record.m_vPos, (CGVector3{100, 200, 0.5f}));
    EXPECT_EQ(record.m_color, (CGColor{0.5f, 0.25f, 0.125f, 0.75f}));
    EXPECT_FALSE(record.m_blVisible);
    EXPECT_EQ(record.m_rcArea, (CGRect{10, 20, 30, 40, 1}));
    // The translation (5, 6, 7) sits in the last row of the matrix, so its y part is element
    // [3][1].
    EXPECT_EQ(record.m_mtxLocal.m[3][1], 6.0f);
    EXPECT_EQ(record.m_vAnchor, (CGVector2{0, 1}));
}

TEST_F(RecordIO, RecordAtTheCurrentVersionRoundTripsWithItsChild) {
    TestRecord record;
    FillRecord(record, 7);
    // The reference from new passes to the parent, whose destructor releases it.
    record.m_pChild = new TestRecord;
    FillRecord(*record.m_pChild, 8);
    RoundTrip([&](CGFile& file) { EXPECT_TRUE(record.Write(file, TestRecord::kVersion)); },
              [&](CGFile& file) {
                  TestRecord read;
                  ASSERT_TRUE(read.Read(file));
                  ExpectAllFieldsFilled(read, 7);
                  ASSERT_NE(read.m_pChild, nullptr);
                  ExpectAllFieldsFilled(*read.m_pChild, 8);
                  // The inner record was written without a child, so its flag must read as absent
                  // and end the nesting.
                  EXPECT_EQ(read.m_pChild->m_pChild, nullptr);
                  EXPECT_EQ(Record_BytesLeft(file), 0u);
              });
}

TEST_F(RecordIO, OlderRecordsKeepTheDefaultsOfLaterFields) {
    for (int32_t version = 1; version <= 3; ++version) {
        SCOPED_TRACE(version);
        TestRecord record;
        FillRecord(record, 3);
        // The child exists but versions 1 to 3 have no place for it, so finding none after the
        // read proves that the version decided and not an empty pointer.
        record.m_pChild = new TestRecord;
        RoundTrip([&](CGFile& file) { EXPECT_TRUE(record.Write(file, version)); },
                  [&](CGFile& file) {
                      TestRecord read;
                      ASSERT_TRUE(read.Read(file));
                      const TestRecord defaults;
                      EXPECT_EQ(read.m_nId, 3);
                      EXPECT_EQ(std::u16string_view(read.m_strName.GetText()), u"lantern");
                      // For version 2, for example, the speed is the stored -2.25 while the colour
                      // stays at its default, because colour arrives with version 3.
                      EXPECT_EQ(read.m_fSpeed, version >= 2 ? -2.25f : defaults.m_fSpeed);
                      EXPECT_EQ(read.m_vPos, version >= 2 ? record.m_vPos : defaults.m_vPos);
                      EXPECT_EQ(read.m_color, version >= 3 ? record.m_color : defaults.m_color);
                      EXPECT_EQ(read.m_blVisible, version >= 3 ? false : defaults.m_blVisible);
                      EXPECT_EQ(read.m_rcArea, version >= 3 ? record.m_rcArea : defaults.m_rcArea);
                      // Version 4 fields: never stored here.
                      EXPECT_EQ(read.m_pChild, nullptr);
                      EXPECT_EQ(std::memcmp(read.m_mtxLocal.Data(), CGMatrix::Identity().Data(), 64), 0);
                      EXPECT_EQ(read.m_vAnchor, defaults.m_vAnchor);
                      // The reader stops exactly where the older writer did. Reading one group too
                      // many would fail at the end of the file, and one too few would leave bytes
                      // here.
                      EXPECT_EQ(Record_BytesLeft(file), 0u);
                  });
    }
}

TEST_F(RecordIO, NewerRecordsReadAsTheNewestKnownVersion) {
    TestRecord record;
    FillRecord(record, 11);
    const float laterField = 42.0f;
    RoundTrip(
        [&](CGFile& file) {
            // A writer at version 9 stores everything version 4 has, then more.
            EXPECT_TRUE(record.Write(file, 9));
            // Stands for a field that a later version appends behind the known ones.
            EXPECT_TRUE(Record_WriteFloat(file, laterField));
        },
        [&](CGFile& file) {
            TestRecord read;
            ASSERT_TRUE(read.Read(file));
            ExpectAllFieldsFilled(read, 11);
            EXPECT_EQ(Record_BytesLeft(file), 4u) << "the fields this reader does not know stay unread";
            float later = 0;
            // The position is right behind the last field the reader knows, so the following bytes
            // can still be read correctly.
            EXPECT_TRUE(Record_ReadFloat(file, later));
            EXPECT_EQ(later, laterField);
        });
}

TEST_F(RecordIO, AnyNonZeroPresentFlagReadsTheSubRecord) {
    TestRecord child;
    FillRecord(child, 21);
    // None of these but the first is what a writer stores. The value 256 has a zero low byte and
    // -1 is negative, and both still mean that a child follows.
    for (const int32_t flag : {1, -1, 0x7FFFFFFF, 256}) {
        SCOPED_TRACE(flag);
        TestRecord record;
        RoundTrip(
            [&](CGFile& file) {
                // The version-4 tail written by hand with an unusual flag.
                Record_WriteInt32(file, 4);
                Record_WriteInt32(file, 1);
                Record_WriteString(file, record.m_strName);
                Record_WriteFloat(file, record.m_fSpeed);
                Record_WriteVector3(file, record.m_vPos);
                Record_WriteColor(file, record.m_color);
                Record_WriteBool(file, record.m_blVisible);
                Record_WriteRect(file, record.m_rcArea);
                Record_WriteInt32(file, flag);
                child.Write(file, TestRecord::kVersion);
                Record_WriteMatrix(file, record.m_mtxLocal);
                Record_WriteVector2(file, record.m_vAnchor);
            },
            [&](CGFile& file) {
                TestRecord read;
                ASSERT_TRUE(read.Read(file));
                ASSERT_NE(read.m_pChild, nullptr);
                ExpectAllFieldsFilled(*read.m_pChild, 21);
                EXPECT_EQ(Record_BytesLeft(file), 0u);
            });
    }
}

TEST_F(RecordIO, AFailedSubRecordFailsItsOwner) {
    TestRecord record;
    FillRecord(record, 5);
    record.m_pChild = new TestRecord;
    FillRecord(*record.m_pChild, 6);
    CGMemFile file(4096, kReadWrite);
    ASSERT_TRUE(record.Write(file, TestRecord::kVersion));
    // Cut the file inside the child's record.
    const uint32_t whole = file.GetSize(false);
    // Behind the child come the parent's matrix and anchor, 64 + 8 bytes. Taking off 10 more
    // removes the child's 8-byte anchor and the last 2 bytes of its matrix, so the child's matrix
    // read comes up short.
    file.Seek(static_cast<int32_t>(whole - 64 - 8 - 10), FILE_BEGIN);
    ASSERT_TRUE(file.Truncate());
    file.Seek(0, FILE_BEGIN);
    TestRecord read;
    EXPECT_FALSE(read.Read(file));
    // ReadChild released the incomplete child without storing it, so the failed owner holds none.
    EXPECT_EQ(read.m_pChild, nullptr);
}

// Reads what CGRefArray::SaveAll wrote, reporting progress after each record.
bool LoadAll(CGFile& file, CGRefArray<TestRecord>& records, LoadProgressCallback progress, int32_t userData) {
    int32_t version = 1;
    // The array's own version word comes before the count and the records. It has to be consumed
    // but its value makes no difference here.
    if (!Record_ReadInt32(file, version)) return false;
    return Record_ReadList(file, 4, [&](CGFile& f, int32_t) {
        auto* record = new TestRecord;
        // Add takes a reference of its own, so the Release below drops the loader's reference in
        // either case: the record then lives on in the array, or is destroyed if reading or adding
        // failed.
        const bool read = record->Read(f) && records.Add(record);
        record->Release();
        // Progress is reported just for a record that was read and added. An abort answer makes
        // the lambda return false, which ends the list, while the records added so far stay in the
        // array.
        return read && Record_ReportLoadProgress(f, progress, userData) != kLoadProgressAbort;
    });
}

bool WriteElement(TestRecord* record, CGFile* file) {
    // The array's reference and the one SaveAll holds while the element writes.
    EXPECT_EQ(record->GetRefCount(), 2);
    return record->Write(*file, TestRecord::kVersion);
}

TEST_F(RecordIO, SaveAllWritesVersionOneCountAndElements) {
    CGRefArray<TestRecord> empty;
    RoundTrip([&](CGFile& file) { EXPECT_TRUE(empty.SaveAll(&file, &WriteElement)); },
              [&](CGFile& file) {
                  CGRefArray<TestRecord> read;
                  EXPECT_TRUE(LoadAll(file, read, nullptr, 0));
                  EXPECT_EQ(read.GetCount(), 0);
              });
    // An empty array is still eight bytes: the version word 1 and a count of 0.
    EXPECT_EQ(m_plainBytes, (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 0}));

    CGRefArray<TestRecord> records;
    for (int32_t id = 1; id <= 3; ++id) {
        auto* record = new TestRecord;
        FillRecord(*record, id);
        ASSERT_TRUE(records.Add(record));
        // Leaves the array as the sole owner, which the reference counts checked in WriteElement
        // and after the save depend on.
        record->Release();
    }
    RoundTrip([&](CGFile& file) { EXPECT_TRUE(records.SaveAll(&file, &WriteElement)); },
              [&](CGFile& file) {
                  CGRefArray<TestRecord> read;
                  ASSERT_TRUE(LoadAll(file, read, nullptr, 0));
                  ASSERT_EQ(read.GetCount(), 3);
                  for (int32_t i = 0; i < 3; ++i) ExpectAllFieldsFilled(*read.GetItems()[i], i + 1);
              });
    const uint8_t head[8] = {1, 0, 0, 0, 3, 0, 0, 0};
    ASSERT_GE(m_plainBytes.size(), 8u);
    EXPECT_EQ(std::memcmp(m_plainBytes.data(), head, 8), 0);
    // The reference held during the save has been given back, leaving the array's own.
    for (TestRecord* record : records) EXPECT_EQ(record->GetRefCount(), 1);

    CGMemFile closed(64, kReadWrite);
    closed.Close();
    EXPECT_FALSE(records.SaveAll(&closed, &WriteElement));
}

// What the progress callback saw, one entry per call in each of the three lists, with the same
// index belonging to the same call.
struct ProgressLog {
    std::vector<float> progress;
    std::vector<int32_t> userData;
    std::vector<uint32_t> positions;
    CGFile* file = nullptr;
    int32_t abortAfter = -1;  // the number of calls after which to answer -1
};
// The callback gets only a number and an int32 from the loader, so it finds its log through this
// pointer. It must be set before a load that uses NoteProgress and is cleared right after it.
ProgressLog* g_progressLog = nullptr;

int32_t NoteProgress(float progress, int32_t userData) {
    ProgressLog& log = *g_progressLog;
    log.progress.push_back(progress);
    log.userData.push_back(userData);
    log.positions.push_back(log.file->Tell());
    // Compared after the entry was added, so abortAfter 1 stops at the first call. A size cannot
    // equal -1, so that value lets the load run to its end.
    const bool abort = static_cast<int32_t>(log.progress.size()) == log.abortAfter;
    return abort ? kLoadProgressAbort : 0;
}

TEST_F(RecordIO, ProgressIsReportedAfterEachRecordAndMinusOneStopsTheLoad) {
    CGRefArray<TestRecord> records;
    for (int32_t id = 1; id <= 3; ++id) {
        auto* record = new TestRecord;
        FillRecord(*record, id);
        ASSERT_TRUE(records.Add(record));
        record->Release();
    }
    // The first pass loads all three records, the second answers the first report with an abort.
    // That second reader stops early, so RoundTrip is told to expect just the first part of the
    // write sizes.
    for (const int32_t abortAfter : {-1, 1}) {
        SCOPED_TRACE(abortAfter);
        RoundTrip([&](CGFile& file) { EXPECT_TRUE(records.SaveAll(&file, &WriteElement)); },
                  [&](CGFile& file) {
                      ProgressLog log;
                      log.file = &file;
                      log.abortAfter = abortAfter;
                      g_progressLog = &log;
                      CGRefArray<TestRecord> read;
                      const bool loaded = LoadAll(file, read, &NoteProgress, 99);
                      g_progressLog = nullptr;
                      const uint32_t size = file.GetSize(false);
                      if (abortAfter == 1) {
                          EXPECT_FALSE(loaded);
                          ASSERT_EQ(log.progress.size(), 1u);
                          // The load read nothing after the first record.
                          EXPECT_EQ(read.GetCount(), 1);
                          // The position is still the one noted during the callback, so no byte of
                          // the second record was touched.
                          EXPECT_EQ(file.Tell(), log.positions[0]);
                      } else {
                          EXPECT_TRUE(loaded);
                          ASSERT_EQ(log.progress.size(), 3u);
                          // After the last record the position equals the file size, and the
                          // quotient is exactly 1.
                          EXPECT_EQ(log.progress.back(), 1.0f);
                      }
                      for (size_t i = 0; i < log.progress.size(); ++i) {
                          EXPECT_EQ(log.userData[i], 99);
                          // Position and size both count from the start of the file, so in the
                          // scrambled run the header is part of both and the first report already
                          // includes its 136 bytes.
                          EXPECT_EQ(log.progress[i], static_cast<float>(log.positions[i]) / static_cast<float>(size));
                          if (i > 0) {
                              EXPECT_GT(log.progress[i], log.progress[i - 1]);
                          }
                      }
                  },
                  abortAfter != 1);
    }
    CGMemFile file(16, kReadWrite);
    // With no callback there is nobody to ask for an abort, and the answer is 0, which lets a load
    // go on.
    EXPECT_EQ(Record_ReportLoadProgress(file, nullptr, 5), 0);
}

}  // namespace
}  // namespace KV3
