/*
 * Checks the scrambled file format: a plain header of version and signature, then a payload XORed
 * with a repeating key. The key, signature and version are process-wide state, which the fixture
 * sets up before each test and shuts down after it. Most tests write a file through
 * WriteScrambled, then call CheckHeader, which decides from the header whether later reads are
 * unmasked. The remaining tests call the signature comparison and the masking directly, or run
 * with no key loaded.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/CGMemFile.h"
#include "foundation/DataFileConstants.h"
#include "foundation/DataFiles.h"

using namespace KV3;

namespace {

constexpr uint32_t kReadWrite = GENERIC_READ | GENERIC_WRITE;
// Four version bytes plus a signature of kScrambleBlockSize bytes, which makes that block 132
// bytes long.
constexpr uint32_t kHeader = 136;

class FileScramble : public testing::Test {
protected:
    void SetUp() override {
        FileScramble_SetVersion();
        ASSERT_TRUE(FileScramble_InitKey());
        ASSERT_TRUE(FileScramble_InitSignature());
    }
    void TearDown() override { DataFiles_Shutdown(); }
};

// Gives the mask for a payload position, counted from the start of one read or write call.
// Position 132 wraps round to key byte 0. A zero key byte is replaced, since XOR with zero would
// leave the payload byte readable.
uint8_t KeyByte(uint32_t index) {
    const uint8_t k = kScrambleKey[index % kScrambleBlockSize];
    return k ? k : kZeroKeyByteReplacement;
}

std::vector<uint8_t> Pattern(uint32_t n) {
    std::vector<uint8_t> bytes(n);
    for (uint32_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    return bytes;
}

// A memory file holding the header (when asked) followed by the payload
// written in one scrambled call.
void WriteScrambled(CGMemFile& file, const std::vector<uint8_t>& payload) {
    file.SetScrambled(true);
    ASSERT_TRUE(file.WriteHeader());
    ASSERT_TRUE(file.IsScrambled()) << "the header write restores the flag";
    ASSERT_EQ(file.Write(payload.data(), static_cast<uint32_t>(payload.size())), payload.size());
    // Clearing the flag means that a later CheckHeader has to find the header and set the flag by
    // itself.
    file.SetScrambled(false);
    file.Seek(0, FILE_BEGIN);
}

}  // namespace

TEST_F(FileScramble, HeaderIsVersionOneThenTheSignatureAndTheKeyMasksTheRest) {
    CGMemFile file(64, kReadWrite);
    const std::vector<uint8_t> payload = Pattern(300);  // longer than two keys
    WriteScrambled(file, payload);

    ASSERT_EQ(file.GetSize(false), kHeader + 300);
    const uint8_t* bytes = file.GetData();
    const uint8_t version[4] = {1, 0, 0, 0};
    EXPECT_EQ(std::memcmp(bytes, version, 4), 0);
    EXPECT_EQ(std::memcmp(bytes + 4, kScrambleSignature, kScrambleBlockSize), 0);
    // The header's own bytes were compared unmasked above, and the key starts at its first byte
    // right after them, so the index here is i and not kHeader + i.
    for (uint32_t i = 0; i < 300; ++i) {
        ASSERT_EQ(bytes[kHeader + i], payload[i] ^ KeyByte(i)) << "byte " << i;
    }
    EXPECT_NE(kZeroKeyByteReplacement, 0);
}

TEST_F(FileScramble, OpeningFindsTheHeaderAndSizesLeaveItOut) {
    CGMemFile file(64, kReadWrite);
    WriteScrambled(file, Pattern(64));
    ASSERT_TRUE(file.CheckHeader());
    EXPECT_TRUE(file.IsScrambled());
    EXPECT_EQ(file.Tell(), kHeader);
    EXPECT_EQ(file.GetSize(true), 64u) << "200 bytes with the header";
    EXPECT_EQ(file.GetSize(false), 200u);
}

TEST_F(FileScramble, TheKeyRestartsWithEveryCall) {
    CGMemFile file(64, kReadWrite);
    const std::vector<uint8_t> payload = Pattern(10);
    WriteScrambled(file, payload);

    ASSERT_TRUE(file.CheckHeader());
    uint8_t whole[10] = {};
    ASSERT_EQ(file.Read(whole, 10), 10u);
    EXPECT_EQ(std::memcmp(whole, payload.data(), 10), 0);

    // Goes back to the first payload byte, not to the start of the file, since the header isn't
    // masked and must not pass through the key.
    file.Seek(kHeader, FILE_BEGIN);
    uint8_t first[5] = {}, second[5] = {};
    ASSERT_EQ(file.Read(first, 5), 5u);
    ASSERT_EQ(file.Read(second, 5), 5u);
    EXPECT_EQ(std::memcmp(first, payload.data(), 5), 0);
    for (uint32_t i = 0; i < 5; ++i) {
        // Written with key bytes 5..9, read back with key bytes 0..4.
        EXPECT_EQ(second[i], payload[5 + i] ^ KeyByte(5 + i) ^ KeyByte(i)) << i;
        // This holds because the key bytes five places apart differ here. Equal ones would cancel
        // out and give the right payload despite the restart.
        EXPECT_NE(second[i], payload[5 + i]) << i;
    }
}

TEST_F(FileScramble, FilesWithoutTheFullHeaderReadAsPlainFromTheirStart) {
    std::vector<uint8_t> versionThenOther = {1, 0, 0, 0};
    for (uint32_t i = 0; i < kScrambleBlockSize; ++i) versionThenOther.push_back(kScrambleSignature[i]);
    // Index 104 of the file is signature byte 100. XOR with 0xFF flips every bit, so the byte is
    // sure to differ whatever its value.
    versionThenOther[4 + 100] ^= 0xFF;  // one signature byte differs

    std::vector<uint8_t> versionThenShortSignature = {1, 0, 0, 0};
    for (uint32_t i = 0; i < 50; ++i) versionThenShortSignature.push_back(kScrambleSignature[i]);

    std::vector<uint8_t> otherVersion = {2, 0, 0, 0};
    for (uint32_t i = 0; i < kScrambleBlockSize; ++i) otherVersion.push_back(kScrambleSignature[i]);

    const std::vector<uint8_t> cases[] = {
        {0x41, 0x42},  // two bytes only
        versionThenOther,
        versionThenShortSignature,
        otherVersion,
    };
    for (const auto& content : cases) {
        CGMemFile file(16, kReadWrite);
        ASSERT_EQ(file.Write(content.data(), static_cast<uint32_t>(content.size())), content.size());
        file.Seek(0, FILE_BEGIN);
        // True means that the check could be carried out, not that a header was found. IsScrambled
        // gives that answer, and for a plain file the position returns to 0 so that no content is
        // lost.
        ASSERT_TRUE(file.CheckHeader());
        EXPECT_FALSE(file.IsScrambled()) << content.size();
        EXPECT_EQ(file.Tell(), 0u) << content.size();
        EXPECT_EQ(file.GetSize(true), content.size());
        uint8_t first = 0;
        ASSERT_EQ(file.Read(&first, 1), 1u);
        EXPECT_EQ(first, content[0]);
    }
}

TEST_F(FileScramble, ReadOnlyMemoryFilesTakeNoHeaderAndWriteOnlyOnesCannotBeChecked) {
    CGMemFile readOnly(16, GENERIC_READ);
    EXPECT_FALSE(readOnly.WriteHeader());
    CGMemFile writeOnly(16, GENERIC_WRITE);
    ASSERT_TRUE(writeOnly.WriteHeader());
    // The check has to read, so it fails on a write-only file even though the header was just
    // written, and it leaves the file closed.
    EXPECT_FALSE(writeOnly.CheckHeader());
    EXPECT_FALSE(writeOnly.IsOpen());
}

TEST_F(FileScramble, CompareSignatureOrdersByLengthThenByFirstDifferingByte) {
    std::vector<uint8_t> same(kScrambleSignature, kScrambleSignature + kScrambleBlockSize);
    std::vector<uint8_t> lower = same;
    // The cast wraps at the ends of the byte range, so this case needs a signature byte 7 above 0,
    // and the one below needs it under 255.
    lower[7] = static_cast<uint8_t>(lower[7] - 1);
    std::vector<uint8_t> higher = same;
    higher[7] = static_cast<uint8_t>(higher[7] + 1);
    std::vector<uint8_t> longer = same;
    longer.push_back(0);

    EXPECT_EQ(FileScramble_CompareSignature(kScrambleBlockSize, same.data()), 0);
    // Length decides before content: a shorter input gives 1 and a longer one -1, although the
    // bytes they share are equal. With equal lengths the sign runs the other way, as a lower byte
    // gives -1.
    EXPECT_EQ(FileScramble_CompareSignature(kScrambleBlockSize - 1, same.data()), 1);
    EXPECT_EQ(FileScramble_CompareSignature(kScrambleBlockSize + 1, longer.data()), -1);
    EXPECT_EQ(FileScramble_CompareSignature(kScrambleBlockSize, lower.data()), -1);
    EXPECT_EQ(FileScramble_CompareSignature(kScrambleBlockSize, higher.data()), 1);
    // Null data and a zero length give 0, the same answer as a match, so callers can't tell these
    // cases apart by the result.
    EXPECT_EQ(FileScramble_CompareSignature(kScrambleBlockSize, nullptr), 0);
    EXPECT_EQ(FileScramble_CompareSignature(0, same.data()), 0);
}

TEST_F(FileScramble, ApplyTwiceRestoresAndHeaderSizeIs136) {
    EXPECT_EQ(FileScramble_GetHeaderSize(), kHeader);
    std::vector<uint8_t> bytes = Pattern(200);
    FileScramble_Apply(bytes.data(), 200);
    EXPECT_NE(bytes, Pattern(200));
    // XOR undoes itself only when each byte meets the same key byte again, so the second call must
    // start at the same place as the first.
    FileScramble_Apply(bytes.data(), 200);
    EXPECT_EQ(bytes, Pattern(200));
}

TEST(FileScrambleWithoutKeys, EveryByteTakesTheReplacementAndNoHeaderCanBeWritten) {
    DataFiles_Shutdown();
    std::vector<uint8_t> bytes = Pattern(5);
    FileScramble_Apply(bytes.data(), 5);
    // With no key loaded each key byte counts as zero, so a single replacement value masks the
    // whole buffer.
    for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(bytes[i], Pattern(5)[i] ^ kZeroKeyByteReplacement);

    CGMemFile file(16, kReadWrite);
    EXPECT_FALSE(file.WriteHeader());
    file.Seek(0, FILE_BEGIN);
    ASSERT_TRUE(file.CheckHeader());
    EXPECT_FALSE(file.IsScrambled()) << "no signature, no scrambled file";
    EXPECT_EQ(file.Tell(), 0u);
}
