/*
 * Checks a bounded ring queue, first on one thread for capacity, order and wrap-around, then with
 * one thread pushing while another pops.
 */
#include "platform/sound/EventQueue.h"

#include <gtest/gtest.h>

#include <thread>

using plat::sound::EventQueue;

TEST(EventQueue, FifoWithBoundedCapacity) {
    // The argument is a lower bound: asking for 5 gives 8 slots.
    EventQueue<int> queue(5);
    EXPECT_EQ(queue.Capacity(), 8u);
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(queue.Push(i));
    EXPECT_FALSE(queue.Push(8));  // full: refused, nothing overwritten
    EXPECT_EQ(queue.Size(), 8u);
    int value = -1;
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(queue.Pop(value));
        EXPECT_EQ(value, i);
    }
    EXPECT_FALSE(queue.Pop(value));
    // Indices wrap around the ring.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 6; ++i) ASSERT_TRUE(queue.Push(round * 10 + i));
        for (int i = 0; i < 6; ++i) {
            ASSERT_TRUE(queue.Pop(value));
            EXPECT_EQ(value, round * 10 + i);
        }
    }
}

TEST(EventQueue, OneProducerAndOneConsumerThreadKeepOrder) {
    EventQueue<int> queue(64);
    constexpr int kCount = 100000;
    std::thread producer([&] {
        for (int i = 0; i < kCount; ++i) {
            while (!queue.Push(i)) std::this_thread::yield();
        }
    });
    int expected = 0;
    bool ordered = true;
    while (expected < kCount) {
        int value = 0;
        if (!queue.Pop(value)) {
            std::this_thread::yield();
            continue;
        }
        // Kept in a flag because a fatal assertion here would return before the join, and
        // destroying a std::thread that is still joinable ends the program.
        ordered = ordered && value == expected;
        ++expected;
    }
    producer.join();
    EXPECT_TRUE(ordered);
    EXPECT_EQ(queue.Size(), 0u);
}
