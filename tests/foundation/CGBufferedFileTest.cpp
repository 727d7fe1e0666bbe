#include "foundation/CGBufferedFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "foundation/CGMemFile.h"
#include "foundation/DataFiles.h"
#include "tests/support/MemFileKit.h"

using namespace KV3;
using KV3::testing_support::Bytes;
using KV3::testing_support::kReadWrite;

namespace {

constexpr uint32_t kBlock = 16;

std::vector<uint8_t> Pattern(uint32_t n, uint32_t seed) {
    std::vector<uint8_t> bytes(n);
    for (uint32_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(seed * 31 + i * 7 + 1);
    return bytes;
}

// A writer's calls on a file: writes below, up to, across and beyond a
// block of kBlock bytes, then a seek back, an overwrite, a size query, a
// truncation and a last write. Returns every call's answer, each write's
// followed by the position after it.
std::vector<uint32_t> Drive(CGFile& file) {
    std::vector<uint32_t> answers;
    uint32_t seed = 0;
    auto write = [&](uint32_t n) {
        const std::vector<uint8_t> bytes = Pattern(n, ++seed);
        answers.push_back(file.Write(bytes.data(), n));
        answers.push_back(file.Tell());
    };
    for (uint32_t n : {3u, 5u, 7u, kBlock, 1u, 40u, kBlock - 1, 2u}) write(n);
    answers.push_back(file.Seek(10, FILE_BEGIN));
    write(4);
    answers.push_back(file.GetSize(false));
    answers.push_back(file.Seek(-3, FILE_END));
    answers.push_back(file.Truncate());
    write(6);
    return answers;
}

// The scramble key is set up, so a scrambled file's bytes depend on how
// the writes were cut.
class BufferedFile : public testing::Test {
protected:
    void SetUp() override {
        FileScramble_SetVersion();
        ASSERT_TRUE(FileScramble_InitKey());
    }
    void TearDown() override { DataFiles_Shutdown(); }
};

}  // namespace

TEST_F(BufferedFile, AWriterThroughTheFrontGetsTheAnswersAndBytesOfTheFileItself) {
    for (const bool scrambled : {false, true}) {
        CGMemFile direct(64, kReadWrite);
        direct.SetScrambled(scrambled);
        const std::vector<uint32_t> expected = Drive(direct);

        CGMemFile target(64, kReadWrite);
        target.SetScrambled(scrambled);
        CGBufferedFile front(kBlock);
        front.Attach(&target);
        EXPECT_TRUE(front.IsOpen());
        EXPECT_EQ(front.IsScrambled(), scrambled);
        EXPECT_EQ(Drive(front), expected) << scrambled;
        EXPECT_TRUE(front.Flush());
        EXPECT_EQ(Bytes(target), Bytes(direct)) << scrambled;
    }
}

TEST_F(BufferedFile, GatheredBytesReachTheFileWhenTheBlockFillsOrTheFrontLetsGo) {
    const std::vector<uint8_t> bytes = Pattern(10, 1);
    CGMemFile first(64, kReadWrite);
    CGMemFile second(64, kReadWrite);
    {
        CGBufferedFile front(8);
        front.Attach(&first);
        ASSERT_EQ(front.Write(bytes.data(), 5), 5u);
        EXPECT_EQ(first.GetSize(false), 0u) << "gathered";
        ASSERT_EQ(front.Write(bytes.data() + 5, 5), 5u);
        EXPECT_EQ(first.GetSize(false), 5u) << "the full block handed on";
        EXPECT_TRUE(front.Flush());
        EXPECT_EQ(Bytes(first), bytes);

        ASSERT_EQ(front.Write(bytes.data(), 2), 2u);
        front.Attach(&second);
        EXPECT_EQ(first.GetSize(false), 12u) << "attaching another file";
        ASSERT_EQ(front.Write(bytes.data(), 3), 3u);
        EXPECT_EQ(second.GetSize(false), 0u);
    }
    EXPECT_EQ(Bytes(second), std::vector<uint8_t>(bytes.begin(), bytes.begin() + 3)) << "destruction";
}

// A file that takes nothing (read-only) fails the front, gathered or not;
// attaching a file again starts afresh; a front that let go of its file
// (here by refusing a create by name) writes nothing.
TEST_F(BufferedFile, AFileThatTakesTooFewBytesFailsTheFrontUntilItIsAttachedAgain) {
    const std::vector<uint8_t> bytes = Pattern(40, 2);
    CGMemFile readOnly(64, GENERIC_READ);
    CGBufferedFile front(kBlock);
    for (const uint32_t n : {4u, 40u}) {
        front.Attach(&readOnly);
        const uint32_t written = front.Write(bytes.data(), n);
        EXPECT_EQ(written, n < kBlock ? n : 0u) << n << ": a gathered write fails later";
        EXPECT_FALSE(front.Flush()) << n;
        EXPECT_TRUE(front.Failed()) << n;
        EXPECT_EQ(front.Write(bytes.data(), 1), 0u) << n;
        EXPECT_EQ(front.Seek(0, FILE_BEGIN), UINT32_MAX) << n;
    }
    CGMemFile writable(64, kReadWrite);
    front.Attach(&writable);
    EXPECT_FALSE(front.Failed());
    EXPECT_EQ(front.Write(bytes.data(), 40), 40u);
    EXPECT_EQ(Bytes(writable), bytes);

    ASSERT_EQ(front.Write(bytes.data(), 2), 2u);
    EXPECT_FALSE(front.Create(u"named", GENERIC_WRITE)) << "a front is not created by name";
    EXPECT_EQ(writable.GetSize(false), 42u) << "it let go of its file, handing on what it gathered";
    EXPECT_FALSE(front.IsOpen());
    EXPECT_EQ(front.Write(bytes.data(), 1), 0u);
    EXPECT_FALSE(front.Flush());
    EXPECT_EQ(front.Tell(), 0u);
}
