/*
 * Runs the disk file on real files in a temporary folder, in plain and in scrambled form. A
 * scrambled file starts with a header that Open recognises and steps over; GetSize(true) leaves it
 * out, while Tell and Seek still count it. Scrambling depends on the size of each write call, so a
 * reader must ask for the same sizes. The closing tests load disk files into a memory file, which
 * must put the disk position back afterwards.
 */
#include "foundation/CGDiskFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/CGByteBuffer.h"
#include "foundation/CGMemFile.h"
#include "foundation/DataFiles.h"
#include "foundation/SearchFolders.h"
#include "tests/support/TempFolder.h"

using namespace KV3;

namespace {

// Bytes in front of the payload in a scrambled file: 64 bytes of payload make a file of 200.
constexpr uint32_t kHeader = 136;

std::vector<uint8_t> Pattern(uint32_t n) {
    std::vector<uint8_t> bytes(n);
    // The values run 1, 14, 27 and so on, modulo 256. As 13 is odd, none repeats within 256 bytes,
    // so data read from a wrong offset will not match.
    for (uint32_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 13 + 1);
    return bytes;
}

// Every test works in its own folder, made current and remembered, with the
// scramble blocks set up as at start-up.
class DiskFile : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.Valid());
        ASSERT_TRUE(Dir_SetCurrent(m_folder.Path16().c_str(), true));
        // The search folders outlive a single test, so they are cleared both here and in TearDown
        // to keep one test from affecting the next.
        SearchFolders_Clear();
        FileScramble_SetVersion();
        ASSERT_TRUE(FileScramble_InitKey());
        ASSERT_TRUE(FileScramble_InitSignature());
    }
    void TearDown() override {
        SearchFolders_Clear();
        DataFiles_Shutdown();
    }

    // Writes the bytes in one call through a (scrambled) created file.
    void CreateFile(const char16_t* name, const std::vector<uint8_t>& bytes, bool scrambled) {
        CGDiskFile file;
        file.SetScrambled(scrambled);
        ASSERT_TRUE(file.Create(name, GENERIC_WRITE));
        if (!bytes.empty()) {
            // The single call matters for scrambled files: a reader gets the payload back by
            // asking for the whole length at once.
            ASSERT_EQ(file.Write(bytes.data(), static_cast<uint32_t>(bytes.size())), bytes.size());
        }
    }

    kv3test::TempFolder m_folder;
};

}  // namespace

TEST_F(DiskFile, CreatedFileReadsBackAndReportsSizePositionAndProgress) {
    CreateFile(u"plain.bin", Pattern(40), false);
    EXPECT_EQ(m_folder.ReadBytes("plain.bin"), Pattern(40));

    CGDiskFile file;
    ASSERT_TRUE(file.Open(u"plain.bin", GENERIC_READ, false));
    EXPECT_FALSE(file.IsScrambled());
    EXPECT_FALSE(file.IsFoundInSearchFolder());
    EXPECT_EQ(file.GetSize(true), 40u);
    EXPECT_EQ(file.Seek(10, FILE_BEGIN), 10u);
    EXPECT_EQ(file.Tell(), 10u);
    EXPECT_FLOAT_EQ(file.GetProgress(), 0.25f);
    uint8_t out[40] = {};
    // From position 10 only 30 of the 40 requested bytes remain. Seeking -5 from the end then
    // gives 35, and another -100 would land at -65, which is refused with UINT32_MAX.
    EXPECT_EQ(file.Read(out, 40), 30u);
    EXPECT_EQ(std::memcmp(out, Pattern(40).data() + 10, 30), 0);
    EXPECT_EQ(file.Seek(-5, FILE_END), 35u);
    EXPECT_EQ(file.Seek(-100, FILE_CURRENT), UINT32_MAX) << "before the start";
}

TEST_F(DiskFile, ScrambledFileHasTheHeaderAndSizesLeaveItOut) {
    const std::vector<uint8_t> payload = Pattern(64);
    CreateFile(u"save.dat", payload, true);
    const std::vector<uint8_t> raw = m_folder.ReadBytes("save.dat");
    ASSERT_EQ(raw.size(), 200u);
    EXPECT_NE(std::vector<uint8_t>(raw.begin() + kHeader, raw.end()), payload);

    CGDiskFile file;
    ASSERT_TRUE(file.Open(u"save.dat", GENERIC_READ, false));
    EXPECT_TRUE(file.IsScrambled());
    EXPECT_EQ(file.Tell(), kHeader);
    EXPECT_EQ(file.GetSize(true), 64u);
    EXPECT_EQ(file.GetSize(false), 200u);
    CGByteBuffer buffer;
    ASSERT_TRUE(file.ReadAll(buffer));
    ASSERT_EQ(buffer.GetSize(), 64u);
    EXPECT_EQ(std::vector<uint8_t>(buffer.GetData(), buffer.GetData() + 64), payload);

    file.Close();
    EXPECT_FALSE(file.IsScrambled()) << "closing clears the flag";
    EXPECT_FALSE(file.IsOpen());
}

TEST_F(DiskFile, ScrambledReadsMustRepeatTheWritersCallSizes) {
    const std::vector<uint8_t> payload = Pattern(10);
    std::vector<uint8_t> callerCopy = payload;
    {
        CGDiskFile file;
        file.SetScrambled(true);
        ASSERT_TRUE(file.Create(u"ten.bin", GENERIC_WRITE));
        ASSERT_EQ(file.Write(callerCopy.data(), 10), 10u);
    }
    // Write has to scramble a copy, because its input belongs to the caller and may be used again.
    EXPECT_EQ(callerCopy, payload) << "the caller's data are left alone";

    CGDiskFile file;
    ASSERT_TRUE(file.Open(u"ten.bin", GENERIC_READ, false));
    uint8_t whole[10] = {};
    ASSERT_EQ(file.Read(whole, 10), 10u);
    EXPECT_EQ(std::memcmp(whole, payload.data(), 10), 0);

    // Seek counts the header, so the payload starts at 136 and not at 0. Two reads of 5 then
    // replace the writer's single call of 10: the first half comes out right, the second does not.
    file.Seek(kHeader, FILE_BEGIN);
    uint8_t first[5] = {}, second[5] = {};
    ASSERT_EQ(file.Read(first, 5), 5u);
    ASSERT_EQ(file.Read(second, 5), 5u);
    EXPECT_EQ(std::memcmp(first, payload.data(), 5), 0);
    EXPECT_NE(std::memcmp(second, payload.data() + 5, 5), 0);
}

TEST_F(DiskFile, ShortOrForeignHeadersOpenAsPlainAtTheStart) {
    // Two bytes are too few even for the leading four-byte number. The other file starts with a 1
    // and is longer than a header, but the bytes after it do not match.
    m_folder.WriteBytes("two.bin", {0x01, 0x00});
    std::vector<uint8_t> versionOnly = {1, 0, 0, 0};
    for (int i = 0; i < 200; ++i) versionOnly.push_back(0x33);
    m_folder.WriteBytes("other.bin", versionOnly);

    for (const char16_t* name : {u"two.bin", u"other.bin"}) {
        CGDiskFile file;
        ASSERT_TRUE(file.Open(name, GENERIC_READ, false));
        EXPECT_FALSE(file.IsScrambled());
        // Looking for a header consumes bytes, so Open must go back to 0 for a plain file.
        // Otherwise the first read would miss the start.
        EXPECT_EQ(file.Tell(), 0u);
        uint8_t first = 0xFF;
        ASSERT_EQ(file.Read(&first, 1), 1u);
        EXPECT_EQ(first, 1);
    }
}

TEST_F(DiskFile, WriteTextOfAnEmptyTextWithNewlineWritesCarriageReturnLineFeed) {
    {
        CGDiskFile file;
        ASSERT_TRUE(file.Create(u"line.txt", GENERIC_WRITE));
        // The result counts bytes, not characters: two UTF-16 units make 4. The file gets no byte
        // order mark and no terminator.
        EXPECT_EQ(file.WriteText(u"", true), 4u);
        EXPECT_EQ(file.WriteText(u"hi", false), 4u);
    }
    const std::vector<uint8_t> expected = {'\r', 0, '\n', 0, 'h', 0, 'i', 0};
    EXPECT_EQ(m_folder.ReadBytes("line.txt"), expected);
}

TEST_F(DiskFile, ReadAllNeedsContentAndEndsTheDataWithFourZeros) {
    m_folder.WriteBytes("empty.bin", {});
    m_folder.WriteBytes("odd.bin", {'a', 0, 'b'});

    CGByteBuffer buffer;
    CGDiskFile empty;
    ASSERT_TRUE(empty.Open(u"empty.bin", GENERIC_READ, false));
    // An empty file opens but cannot be read whole, so false here does not have to mean a read
    // error.
    EXPECT_FALSE(empty.ReadAll(buffer));

    CGDiskFile odd;
    ASSERT_TRUE(odd.Open(u"odd.bin", GENERIC_READ, false));
    ASSERT_TRUE(odd.ReadAll(buffer));
    ASSERT_EQ(buffer.GetSize(), 3u);
    // Three bytes plus four zeros need a capacity of 7, while the size stays 3. With an odd
    // length, the first zero completes the last UTF-16 unit and the next two still end the text.
    ASSERT_GE(buffer.GetCapacity(), 7u);
    const uint8_t expected[7] = {'a', 0, 'b', 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(buffer.GetData(), expected, 7), 0);
}

TEST_F(DiskFile, OperationsWithoutAHandleFailAndClearTheOpenFlag) {
    CGDiskFile file;
    uint8_t byte = 0;
    EXPECT_FALSE(file.Open(u"missing.bin", GENERIC_READ, false));
    EXPECT_FALSE(file.Open(nullptr, GENERIC_READ, true));
    EXPECT_EQ(file.Read(&byte, 1), 0u);
    EXPECT_EQ(file.Write(&byte, 1), 0u);
    EXPECT_EQ(file.GetSize(false), 0u);
    EXPECT_EQ(file.Tell(), 0u);
    // Tell and Seek give 0 without a handle, which is also a valid position. Callers must use
    // IsOpen to tell the two apart.
    EXPECT_EQ(file.Seek(0, FILE_BEGIN), 0u);
    EXPECT_FALSE(file.Truncate());
    EXPECT_FALSE(file.CheckHeader());
    CGByteBuffer buffer;
    EXPECT_FALSE(file.ReadAll(buffer));
    EXPECT_FALSE(file.IsOpen());
}

TEST_F(DiskFile, TruncateEndsTheFileAtThePosition) {
    CreateFile(u"cut.bin", Pattern(20), false);
    CGDiskFile file;
    ASSERT_TRUE(file.Open(u"cut.bin", GENERIC_READ | GENERIC_WRITE, false));
    file.Seek(8, FILE_BEGIN);
    EXPECT_TRUE(file.Truncate());
    EXPECT_EQ(file.GetSize(false), 8u);
}

TEST_F(DiskFile, AnsiNamesAreWindows1252) {
    CreateFile(u"caf\u00E9.txt", Pattern(3), false);
    // The folder helper takes UTF-8, so the single byte E9 in the Windows-1252 name appears here
    // as C3 A9.
    EXPECT_TRUE(m_folder.Exists("caf\xC3\xA9.txt"));
    CGDiskFile file;
    EXPECT_TRUE(file.OpenA("caf\xE9.txt", GENERIC_READ, false));
    CGDiskFile created;
    ASSERT_TRUE(created.CreateA("na\xEFve.txt", GENERIC_WRITE));
    EXPECT_TRUE(m_folder.Exists("na\xC3\xAFve.txt"));
}

TEST_F(DiskFile, DuplicateGivesASecondHandleOnTheSameFile) {
    CreateFile(u"dup.bin", Pattern(8), false);
    CGDiskFile original;
    ASSERT_TRUE(original.Open(u"dup.bin", GENERIC_READ, false));
    CGDiskFile copy;
    ASSERT_TRUE(copy.Duplicate(original));
    // Closing the original must not affect the copy, which has its own handle.
    original.Close();
    uint8_t out[8] = {};
    EXPECT_EQ(copy.Read(out, 8), 8u);
    EXPECT_EQ(std::memcmp(out, Pattern(8).data(), 8), 0);

    CGDiskFile closed;
    // A failed Duplicate also gives up the handle the copy had before, so the copy ends up closed.
    EXPECT_FALSE(copy.Duplicate(closed));
    EXPECT_FALSE(copy.IsOpen());
}

TEST_F(DiskFile, MemoryFileLoadsAScrambledFileUnscrambledAndRestoresThePosition) {
    CreateFile(u"level.dat", Pattern(300), true);
    CGDiskFile disk;
    ASSERT_TRUE(disk.Open(u"level.dat", GENERIC_READ, false));

    CGMemFile memory(4096, GENERIC_READ);
    // A count of 0 loads all that is left and an offset of -1 starts at the current position, just
    // behind the header. That yields 300 bytes.
    ASSERT_TRUE(memory.LoadFromFile(0, disk, -1));
    EXPECT_EQ(memory.GetSize(false), 300u);
    EXPECT_EQ(std::vector<uint8_t>(memory.GetData(), memory.GetData() + 300), Pattern(300));
    EXPECT_EQ(disk.Tell(), kHeader);

    // More bytes than the disk file holds there: refused before allocating.
    CGMemFile tooMuch(16, GENERIC_READ);
    EXPECT_FALSE(tooMuch.LoadFromFile(301, disk, -1));
    EXPECT_EQ(tooMuch.GetData(), nullptr);

    CGMemFile writeOnly(16, GENERIC_WRITE);
    EXPECT_FALSE(writeOnly.LoadFromFile(0, disk, -1));
}

TEST_F(DiskFile, MemoryFileLoadsFromAnOffset) {
    CreateFile(u"part.bin", Pattern(50), false);
    CGDiskFile disk;
    ASSERT_TRUE(disk.Open(u"part.bin", GENERIC_READ, false));
    // Position 3 differs from the start and from the load offset, so finding it again shows that
    // it was restored. The 10 bytes from offset 40 reach exactly to the end at 50.
    disk.Seek(3, FILE_BEGIN);
    CGMemFile memory(16, GENERIC_READ);
    ASSERT_TRUE(memory.LoadFromFile(10, disk, 40));
    EXPECT_EQ(std::memcmp(memory.GetData(), Pattern(50).data() + 40, 10), 0);
    EXPECT_EQ(disk.Tell(), 3u);
    uint8_t out[10] = {};
    // The memory file has its own position, which is at the start after loading, so all 10 bytes
    // can be read without a Seek.
    EXPECT_EQ(memory.Read(out, 10), 10u);
}
