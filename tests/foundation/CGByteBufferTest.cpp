/*
 * Checks the three numbers a byte buffer tracks, namely size, capacity and read position, along
 * with the block behind them. Tests first get a block through Alloc or Reserve, since Assign and
 * Append both return 0 without one, then fill it and compare the contents. Assign, Append and Read
 * return the count they really moved, so a short or refused call shows in the result alone.
 */
#include "foundation/CGByteBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

using KV3::CGByteBuffer;

TEST(CGByteBuffer, AllocKeepsALargeEnoughBlockAndReplacesASmallOne) {
    CGByteBuffer buffer;
    ASSERT_TRUE(buffer.Alloc(16));
    uint8_t* first = buffer.GetData();
    EXPECT_EQ(buffer.GetSize(), 16u);
    EXPECT_EQ(buffer.GetCapacity(), 16u);

    // Asking for less than the capacity only lowers the size: 8 fits in 16, so the pointer stays
    // valid. Asking for 40 does not fit, and pointers taken earlier must then be dropped.
    ASSERT_TRUE(buffer.Alloc(8));
    EXPECT_EQ(buffer.GetData(), first);
    EXPECT_EQ(buffer.GetSize(), 8u);
    EXPECT_EQ(buffer.GetCapacity(), 16u);

    ASSERT_TRUE(buffer.Alloc(40));
    EXPECT_EQ(buffer.GetSize(), 40u);
    EXPECT_EQ(buffer.GetCapacity(), 40u);
}

TEST(CGByteBuffer, ReserveBelowCapacitySetsTheSizeAndAboveKeepsTheContent) {
    CGByteBuffer buffer;
    ASSERT_TRUE(buffer.Alloc(8));
    const uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_EQ(buffer.Assign(8, bytes), 8u);

    // Reserve(4) is below the capacity of 8, so it cuts the size from 8 to 4. The later growth to
    // 32 therefore vouches for four bytes only.
    ASSERT_TRUE(buffer.Reserve(4));
    EXPECT_EQ(buffer.GetSize(), 4u);
    EXPECT_EQ(buffer.GetCapacity(), 8u);

    ASSERT_TRUE(buffer.Reserve(32));
    EXPECT_EQ(buffer.GetSize(), 4u);
    EXPECT_EQ(buffer.GetCapacity(), 32u);
    EXPECT_EQ(std::memcmp(buffer.GetData(), bytes, 4), 0);
}

TEST(CGByteBuffer, AssignClampsToTheCapacityAndRefusesWhatItCannotHold) {
    CGByteBuffer buffer;
    const uint8_t bytes[6] = {9, 8, 7, 6, 5, 4};
    EXPECT_EQ(buffer.Assign(6, bytes), 0u) << "no block yet";

    ASSERT_TRUE(buffer.Alloc(4));
    EXPECT_EQ(buffer.Assign(6, bytes), 4u);
    EXPECT_EQ(buffer.GetSize(), 4u);
    EXPECT_EQ(std::memcmp(buffer.GetData(), bytes, 4), 0);
    EXPECT_EQ(buffer.Assign(6, nullptr), 0u);
    EXPECT_EQ(buffer.Assign(0, bytes), 0u);
}

TEST(CGByteBuffer, AppendGrowsToExactlyTheNeededSize) {
    CGByteBuffer buffer;
    const uint8_t a[3] = {1, 2, 3};
    const uint8_t b[5] = {4, 5, 6, 7, 8};
    EXPECT_EQ(buffer.Append(3, a), 0u) << "appending needs a block";

    // Reserve leaves the size at 0, so 0 + 3 exceeds 2 and the block grows to 3. Then 3 + 5 gives
    // 8, with no spare room added.
    ASSERT_TRUE(buffer.Reserve(2));
    EXPECT_EQ(buffer.Append(3, a), 3u);
    EXPECT_EQ(buffer.GetCapacity(), 3u);
    EXPECT_EQ(buffer.Append(5, b), 5u);
    EXPECT_EQ(buffer.GetSize(), 8u);
    EXPECT_EQ(buffer.GetCapacity(), 8u);
    const uint8_t expected[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(std::memcmp(buffer.GetData(), expected, 8), 0);

    EXPECT_EQ(buffer.Append(0, a), 0u);
    EXPECT_EQ(buffer.Append(3, nullptr), 0u);
}

TEST(CGByteBuffer, AppendTakesBytesOfTheBufferItselfWhetherItGrowsOrNot) {
    CGByteBuffer buffer;
    const uint8_t a[4] = {1, 2, 3, 4};
    ASSERT_TRUE(buffer.Reserve(6));
    ASSERT_TRUE(buffer.SetSize(0));
    ASSERT_EQ(buffer.Append(4, a), 4u);
    // Fits: the first two bytes again.
    ASSERT_EQ(buffer.Append(2, buffer.GetData()), 2u);
    // Grows: the source is the block the growth replaces.
    ASSERT_EQ(buffer.Append(6, buffer.GetData()), 6u);
    const uint8_t expected[12] = {1, 2, 3, 4, 1, 2, 1, 2, 3, 4, 1, 2};
    ASSERT_EQ(buffer.GetSize(), 12u);
    EXPECT_EQ(buffer.GetCapacity(), 12u);
    EXPECT_EQ(std::memcmp(buffer.GetData(), expected, 12), 0);
}

// In 32 bits, 4 + 4294967294 wraps to 2, which would seem to fit the capacity of 4. The check has
// to catch the wrap before comparing with the capacity.
TEST(CGByteBuffer, AppendThatWouldWrapTheSizeFailsAndChangesNothing) {
    CGByteBuffer buffer;
    const uint8_t a[4] = {1, 2, 3, 4};
    ASSERT_TRUE(buffer.Reserve(4));
    ASSERT_EQ(buffer.Append(4, a), 4u);
    // The count is checked before any byte is read from the source.
    EXPECT_EQ(buffer.Append(UINT32_MAX - 1, a), 0u);
    EXPECT_EQ(buffer.GetSize(), 4u);
    EXPECT_EQ(buffer.GetCapacity(), 4u);
}

TEST(CGByteBuffer, ReadAdvancesAndPastTheEndReturnsZeroLeavingThePosition) {
    CGByteBuffer buffer;
    const uint8_t bytes[5] = {10, 20, 30, 40, 50};
    ASSERT_TRUE(buffer.Alloc(5));
    ASSERT_EQ(buffer.Assign(5, bytes), 5u);

    uint8_t out[8] = {};
    EXPECT_EQ(buffer.Read(3, out), 3u);
    EXPECT_EQ(buffer.GetReadPosition(), 3u);
    // Two of five bytes remain, so a request for 8 gives 2. Only a read starting at the end gives
    // 0.
    EXPECT_EQ(buffer.Read(8, out + 3), 2u);
    EXPECT_EQ(std::memcmp(out, bytes, 5), 0);
    EXPECT_EQ(buffer.GetReadPosition(), 5u);
    EXPECT_EQ(buffer.Read(1, out), 0u);
    EXPECT_EQ(buffer.GetReadPosition(), 5u);
}

TEST(CGByteBuffer, ZeroFromClearsToTheEndOfTheBlock) {
    CGByteBuffer buffer;
    ASSERT_TRUE(buffer.Alloc(6));
    std::memset(buffer.GetData(), 0xAB, 6);
    // The size is 2 but the block holds 6, so clearing from 2 reaches bytes 2 to 5, which lie
    // beyond the size.
    ASSERT_TRUE(buffer.SetSize(2));
    buffer.ZeroFrom(2);
    const uint8_t expected[6] = {0xAB, 0xAB, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(buffer.GetData(), expected, 6), 0);
    buffer.ZeroFrom(6);  // at the capacity: nothing to do
    buffer.ZeroFrom(100);
    EXPECT_EQ(std::memcmp(buffer.GetData(), expected, 6), 0);
}

TEST(CGByteBuffer, RewindToBodySkipsTheLeadingWordOnlyWhenThereIsABody) {
    CGByteBuffer buffer;
    // Four bytes are just the leading word, so the position stays at 0. A fifth byte makes a body,
    // and reading starts at 4.
    ASSERT_TRUE(buffer.Alloc(4));
    buffer.RewindToBody();
    EXPECT_EQ(buffer.GetReadPosition(), 0u);
    ASSERT_TRUE(buffer.Alloc(5));
    buffer.RewindToBody();
    EXPECT_EQ(buffer.GetReadPosition(), 4u);
}

TEST(CGByteBuffer, FreeAndMoveLeaveNoBlockBehind) {
    CGByteBuffer buffer;
    ASSERT_TRUE(buffer.Alloc(12));
    // The source is examined after the move, so moving must null its pointer; otherwise both
    // objects would own one block.
    CGByteBuffer moved(std::move(buffer));
    EXPECT_EQ(buffer.GetData(), nullptr);
    EXPECT_EQ(moved.GetCapacity(), 12u);
    moved.Free();
    EXPECT_EQ(moved.GetData(), nullptr);
    EXPECT_EQ(moved.GetSize(), 0u);
    EXPECT_EQ(moved.GetCapacity(), 0u);
}
