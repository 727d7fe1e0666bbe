/*
 * Pins down a file held in memory: one growing block with a size, a position and access flags. A
 * write moves the position and may extend the size, so a test seeks back to the start before it
 * reads what it wrote. Capacities are checked to the byte, because growth through Write or Seek
 * takes the larger of twice the old block and the new end plus the grow step. Seeks and oversized
 * writes that are refused must leave size and position as they were.
 */
#include "foundation/CGMemFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/CGByteBuffer.h"

using KV3::CGByteBuffer;
using KV3::CGMemFile;
using KV3::FILE_BEGIN;
using KV3::FILE_CURRENT;
using KV3::FILE_END;
using KV3::GENERIC_READ;
using KV3::GENERIC_WRITE;

namespace {

constexpr uint32_t kReadWrite = GENERIC_READ | GENERIC_WRITE;

// The size is not checked against the file, so the caller must pass no more bytes than it holds.
std::vector<uint8_t> Content(const CGMemFile& file, uint32_t size) {
    return std::vector<uint8_t>(file.GetData(), file.GetData() + size);
}

}  // namespace

TEST(CGMemFile, IsOpenFromConstructionAndWritesGrowByTheStep) {
    CGMemFile file(4096, kReadWrite);
    EXPECT_TRUE(file.IsOpen());
    const uint8_t bytes[3] = {1, 2, 3};
    EXPECT_EQ(file.Write(bytes, 3), 3u);
    // The first write reserves its end plus a whole step, while the size counts only the bytes
    // written.
    EXPECT_EQ(file.GetCapacity(), 3u + 4096u);
    EXPECT_EQ(file.GetSize(false), 3u);
    EXPECT_EQ(file.Tell(), 3u);
}

// A file written to many grow steps doubles its block each time it grows
// (the first growth reserves the end plus one step: 2000, then 4000, 8000,
// 16000, 32000 and 64000 bytes), so a long run of small writes is copied a
// few times in all, and it keeps its content.
TEST(CGMemFile, GrowingManyStepsDoublesTheBlockAndKeepsTheContent) {
    CGMemFile file(1000, kReadWrite);
    std::vector<uint8_t> written;
    std::vector<uint32_t> capacities;
    for (int32_t i = 0; i < 64; ++i) {
        // Each chunk is filled with its own index, so bytes lost or moved while the block grows
        // show up in the final comparison.
        const std::vector<uint8_t> chunk(1000, static_cast<uint8_t>(i));
        const uint32_t before = file.GetCapacity();
        ASSERT_EQ(file.Write(chunk.data(), 1000), 1000u);
        // Only changes are recorded: 64 writes lead to six growths, and the last write ends at
        // 64000 and fills the block exactly.
        if (file.GetCapacity() != before) capacities.push_back(file.GetCapacity());
        written.insert(written.end(), chunk.begin(), chunk.end());
    }
    EXPECT_EQ(capacities, (std::vector<uint32_t>{2000, 4000, 8000, 16000, 32000, 64000}));
    EXPECT_EQ(Content(file, file.GetSize(false)), written);
}

// A step larger than the doubled block still reserves the end plus the step.
TEST(CGMemFile, AStepBeyondTheDoubledBlockIsTaken) {
    CGMemFile file(100, kReadWrite);
    const std::vector<uint8_t> bytes(60, 7);
    ASSERT_EQ(file.Write(bytes.data(), 50), 50u);
    ASSERT_EQ(file.GetCapacity(), 150u);
    ASSERT_EQ(file.Seek(200, FILE_BEGIN), 200u);
    EXPECT_EQ(file.GetCapacity(), 300u) << "200 + 100 is more than 2 x 150";
    ASSERT_EQ(file.Write(bytes.data(), 50), 50u);
    EXPECT_EQ(file.GetCapacity(), 300u);
    // The 50 bytes before ended at 250 and fitted into 300; these 60 end at 310 and force a
    // growth.
    ASSERT_EQ(file.Write(bytes.data(), 60), 60u);
    EXPECT_EQ(file.GetCapacity(), 600u) << "2 x 300 is more than 310 + 100";
}

TEST(CGMemFile, WrittenBytesReadBackAfterSeekingToTheStart) {
    CGMemFile file(16, kReadWrite);
    const uint8_t bytes[40] = {5, 4, 3, 2, 1};
    ASSERT_EQ(file.Write(bytes, 40), 40u);
    ASSERT_EQ(file.Seek(0, FILE_BEGIN), 0u);
    uint8_t out[50] = {};
    EXPECT_EQ(file.Read(out, 50), 40u) << "a read stops at the size";
    EXPECT_EQ(std::memcmp(out, bytes, 40), 0);
    EXPECT_EQ(file.Read(out, 1), 0u);
}

TEST(CGMemFile, AccessDecidesWhetherReadsAndWritesWork) {
    const uint8_t bytes[4] = {1, 2, 3, 4};
    uint8_t out[4] = {};

    CGMemFile writeOnly(16, GENERIC_WRITE);
    ASSERT_EQ(writeOnly.Write(bytes, 4), 4u);
    // After the rewind four bytes lie ahead of the position, so a read of 0 can only come from the
    // missing read access.
    writeOnly.Seek(0, FILE_BEGIN);
    EXPECT_EQ(writeOnly.Read(out, 4), 0u);

    CGMemFile readOnly(16, GENERIC_READ);
    // A refused write reports 0 bytes and leaves the file empty.
    EXPECT_EQ(readOnly.Write(bytes, 4), 0u);
    EXPECT_EQ(readOnly.GetSize(false), 0u);
}

TEST(CGMemFile, SeekingPastTheEndGrowsTheFileWithZeros) {
    CGMemFile file(8, kReadWrite);
    const uint8_t bytes[4] = {0xAA, 0xBB, 0xCC, 0xDD};
    ASSERT_EQ(file.Write(bytes, 4), 4u);
    // FILE_END counts from the size, 4 + 10 = 14. The gap has to be cleared, or it would show
    // whatever the reserved memory held.
    EXPECT_EQ(file.Seek(10, FILE_END), 14u);
    EXPECT_EQ(file.GetSize(false), 14u);
    const std::vector<uint8_t> expected = {0xAA, 0xBB, 0xCC, 0xDD, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(Content(file, 14), expected);

    // Also from an empty file with no block yet.
    CGMemFile empty(8, GENERIC_READ);
    EXPECT_EQ(empty.Seek(5, FILE_CURRENT), 5u);
    EXPECT_EQ(empty.GetSize(false), 5u);
    EXPECT_EQ(Content(empty, 5), std::vector<uint8_t>(5, 0));
}

TEST(CGMemFile, SeeksBeforeTheStartOrBeyondTheBoundAreRefused) {
    CGMemFile file(8, kReadWrite);
    const uint8_t bytes[4] = {1, 2, 3, 4};
    ASSERT_EQ(file.Write(bytes, 4), 4u);

    struct Case {
        int32_t offset;
        int32_t origin;
    };
    // From position 4, -5 would land at -1. The maximum counted from the end lands 4 beyond the
    // bound, and 7 is not a known origin.
    const Case refused[] = {
        {-5, FILE_CURRENT},
        {-1, FILE_BEGIN},
        {static_cast<int32_t>(CGMemFile::kMaxSeekPosition), FILE_END},
        {INT32_MAX, FILE_BEGIN},
        {0, 7},
    };
    for (const Case& c : refused) {
        EXPECT_EQ(file.Seek(c.offset, c.origin), UINT32_MAX) << c.offset << " " << c.origin;
        EXPECT_EQ(file.Tell(), 4u);
        EXPECT_EQ(file.GetSize(false), 4u);
        // The 12 is the first write's 4 bytes plus the step of 8, so a refused seek did not grow
        // the block.
        EXPECT_EQ(file.GetCapacity(), 12u) << "nothing was reserved";
    }
    // Going back exactly to the start is still allowed: 4 - 4 = 0.
    EXPECT_EQ(file.Seek(-4, FILE_CURRENT), 0u);
}

TEST(CGMemFile, WritesWhoseEndWouldWrapFailCleanly) {
    CGMemFile file(16, kReadWrite);
    const uint8_t bytes[4] = {1, 2, 3, 4};
    ASSERT_EQ(file.Write(bytes, 4), 4u);
    // The count is checked before any byte of the source is touched.
    EXPECT_EQ(file.Write(bytes, UINT32_MAX - 2), 0u);
    // In 32 bits the end of that write, 4 + (UINT32_MAX - 2), wraps to 1, which would seem to fit
    // the block.
    EXPECT_EQ(file.GetSize(false), 4u);
    EXPECT_EQ(file.Tell(), 4u);

    // The position and count fit, but the grow step on top does not.
    CGMemFile bigStep(UINT32_MAX - 2, kReadWrite);
    // Here the end of 4 plus the step wraps to 1, so an unchecked reservation would be smaller
    // than the data.
    EXPECT_EQ(bigStep.Write(bytes, 4), 0u);
    EXPECT_EQ(bigStep.GetData(), nullptr);
}

TEST(CGMemFile, TruncateCutsTheSizeAtThePosition) {
    CGMemFile file(8, kReadWrite);
    EXPECT_FALSE(file.Truncate()) << "no block";
    const uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
    ASSERT_EQ(file.Write(bytes, 6), 6u);
    file.Seek(2, FILE_BEGIN);
    EXPECT_TRUE(file.Truncate());
    EXPECT_EQ(file.GetSize(false), 2u);
}

TEST(CGMemFile, CloseForgetsTheAccessAndNamedOpensAreRefused) {
    CGMemFile file(8, kReadWrite);
    const uint8_t bytes[2] = {1, 2};
    ASSERT_EQ(file.Write(bytes, 2), 2u);
    // The refused Open still closes the file first: the block and the access flags are gone, and
    // the later Write returns 0.
    EXPECT_FALSE(file.Open(u"anything.bin", GENERIC_READ, true));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.GetData(), nullptr);
    EXPECT_EQ(file.GetAccess(), 0u);
    EXPECT_EQ(file.Write(bytes, 2), 0u);

    CGMemFile other(8, kReadWrite);
    EXPECT_FALSE(other.Create(u"x", GENERIC_WRITE));
    EXPECT_FALSE(other.OpenA("x", GENERIC_READ, false));
    EXPECT_FALSE(other.CreateA("x", GENERIC_WRITE));
}

TEST(CGMemFile, AllocReusesTheBlockAndStartsAgainAtTheFront) {
    CGMemFile file(8, kReadWrite);
    const uint8_t old[6] = {9, 9, 9, 9, 9, 9};
    ASSERT_EQ(file.Write(old, 6), 6u);
    const uint8_t* block = file.GetData();
    // The write reserved 6 + 8 = 14 bytes, so 10 fit and the block stays. Only size and position
    // return to 0.
    ASSERT_TRUE(file.Alloc(10));
    EXPECT_EQ(file.GetData(), block);
    EXPECT_EQ(file.GetSize(false), 0u);
    EXPECT_EQ(file.Tell(), 0u);

    const uint8_t fresh[2] = {1, 2};
    ASSERT_EQ(file.Write(fresh, 2), 2u);
    EXPECT_EQ(file.GetSize(false), 2u) << "no earlier bytes come back";

    // 100 does not fit into 14. Alloc reserves exactly what is asked, with no grow step on top,
    // and keeps the access flags.
    ASSERT_TRUE(file.Alloc(100));
    EXPECT_EQ(file.GetCapacity(), 100u);
    EXPECT_EQ(file.GetAccess(), kReadWrite);
}

TEST(CGMemFile, ReadAllTakesTheRestAndEndsItWithFourZeros) {
    CGMemFile file(8, kReadWrite);
    const uint8_t bytes[6] = {'a', 0, 'b', 0, 'c', 0};
    ASSERT_EQ(file.Write(bytes, 6), 6u);
    file.Seek(0, FILE_BEGIN);
    CGByteBuffer buffer;
    ASSERT_TRUE(file.ReadAll(buffer));
    ASSERT_EQ(buffer.GetSize(), 6u);
    // The four closing zeros are not part of the size, so the buffer needs room for 6 + 4 bytes.
    ASSERT_GE(buffer.GetCapacity(), 10u);
    EXPECT_EQ(std::memcmp(buffer.GetData(), bytes, 6), 0);
    const uint8_t zeros[4] = {};
    EXPECT_EQ(std::memcmp(buffer.GetData() + 6, zeros, 4), 0);

    // From a later position the whole size cannot be read: false, no stale bytes.
    file.Seek(4, FILE_BEGIN);
    EXPECT_FALSE(file.ReadAll(buffer));
    // Byte 2 held 'b' after the first ReadAll. From position 4 only two of the six bytes remain,
    // and the failed call must not leave the old content in the buffer.
    EXPECT_EQ(buffer.GetData()[2], 0);

    CGMemFile empty(8, kReadWrite);
    EXPECT_FALSE(empty.ReadAll(buffer));
}

TEST(CGMemFile, ProgressIsPositionOverSize) {
    CGMemFile file(8, kReadWrite);
    // An empty file must report 0 without dividing, as 0 / 0 would give NaN and fail this
    // comparison.
    EXPECT_EQ(file.GetProgress(), 0.0f);
    const uint8_t bytes[8] = {};
    ASSERT_EQ(file.Write(bytes, 8), 8u);
    file.Seek(2, FILE_BEGIN);
    EXPECT_FLOAT_EQ(file.GetProgress(), 0.25f);
}

TEST(CGMemFile, WriteTextWritesUnitsThenCarriageReturnLineFeed) {
    CGMemFile file(8, kReadWrite);
    // The result counts bytes, not characters: an empty text with its line end is two 16-bit
    // units, 4 bytes. A null text writes nothing.
    EXPECT_EQ(file.WriteText(u"", true), 4u);
    EXPECT_EQ(file.WriteText(u"ab", false), 4u);
    EXPECT_EQ(file.WriteText(nullptr, false), 0u);
    // The low byte of each unit comes first, as on a little-endian machine.
    const std::vector<uint8_t> expected = {'\r', 0, '\n', 0, 'a', 0, 'b', 0};
    EXPECT_EQ(Content(file, 8), expected);
}
