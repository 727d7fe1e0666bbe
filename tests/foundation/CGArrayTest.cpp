/*
 * Pins down how CGArray allocates, grows, edits and releases its buffer. Most tests fill a small
 * array, apply one operation, and compare the elements in use with a plain vector, checking the
 * capacity separately because spare slots lie outside the count. Refused operations must return
 * false and leave count and contents as they were. Two record types supply their own default for
 * fresh slots, which the tests verify by reading beyond the count through the raw buffer.
 */
#include "foundation/CGArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// A 12-byte record whose fresh slots must read {0, -1, -1}.
struct CellLink {
    // Three padding bytes follow the flag to align the integers, hence 12 bytes and not 9.
    uint8_t flag;
    int32_t first;
    int32_t second;
};

// An 8-byte pair of indexes whose fresh slots read {-1, -1}.
struct IndexPair {
    int32_t a;
    int32_t b;
};

}  // namespace

// The unnamed namespace is closed above because a specialization must be declared in a namespace
// enclosing the primary template. It also has to appear before the first use of CGArray with this
// record.
template <>
struct KV3::CGArraySlotDefault<CellLink> {
    static CellLink Value() { return {0, -1, -1}; }
};

template <>
struct KV3::CGArraySlotDefault<IndexPair> {
    static IndexPair Value() { return {-1, -1}; }
};

namespace {

using KV3::CGArray;

// Copies the counted elements, not the spare slots, into a type that the test macros can compare
// and print.
std::vector<int32_t> Contents(const CGArray<int32_t>& array) {
    return std::vector<int32_t>(array.begin(), array.end());
}

// With the default step of 8, up to eight values leave a capacity of 8; several tests below depend
// on that number.
CGArray<int32_t> Filled(std::initializer_list<int32_t> values, int32_t growStep = 8) {
    CGArray<int32_t> array(growStep);
    for (const int32_t value : values) array.AppendValue(value);
    return array;
}

TEST(CGArray, GrowsOneStepWhenFullAndKeepsTheElements) {
    CGArray<int32_t> array(8);
    EXPECT_EQ(array.GetCapacity(), 0);
    EXPECT_EQ(array.GetItems(), nullptr);
    std::vector<int32_t> expected;
    // Capacity after each append: 8 from the first to the eighth, 16 from the ninth.
    for (int32_t i = 0; i < 17; ++i) {
        ASSERT_TRUE(array.AppendValue(i * 3));
        expected.push_back(i * 3);
        // At 16 the half-capacity rule also adds 8, so it cannot yet be told apart from the step
        // and the third capacity is 24 either way.
        const int32_t capacity = i < 8 ? 8 : (i < 16 ? 16 : 24);
        EXPECT_EQ(array.GetCapacity(), capacity) << "after append " << i + 1;
    }
    EXPECT_EQ(Contents(array), expected);
}

// Past the first steps, a full array grows by half its capacity: filling
// 100,000 elements one by one takes a few dozen growths, not one per step.
TEST(CGArray, FillingOneByOneGrowsByHalfTheCapacityOnceThatPassesTheStep) {
    for (const int32_t step : {1, 8, 32, 5000}) {
        CGArray<int32_t> array(step);
        int32_t growths = 0;
        int32_t capacity = 0;
        for (int32_t i = 0; i < 100000; ++i) {
            ASSERT_TRUE(array.AppendValue(i));
            if (array.GetCapacity() == capacity) continue;
            ++growths;
            // The larger of the two rules wins, with half rounded down. Step 1 gives 1, 2, 3, 4,
            // 6, 9 and so on, passing 100,000 at the 30th growth; step 5000 grows by the step
            // until half the capacity exceeds 5000.
            EXPECT_EQ(array.GetCapacity(), std::max(capacity + step, capacity + capacity / 2))
                << "step " << step << ", growth from " << capacity;
            capacity = array.GetCapacity();
        }
        EXPECT_LE(growths, 40) << "step " << step;
        EXPECT_EQ(array.GetCount(), 100000);
        EXPECT_EQ(array.GetAt(99999), 99999);
        EXPECT_EQ(array.GetAt(12345), 12345);
    }
}

TEST(CGArray, GrowAddsTheStepWithoutChangingTheCount) {
    CGArray<uint8_t> bytes(5);
    ASSERT_TRUE(bytes.GrowValue());
    ASSERT_TRUE(bytes.Grow());
    // From 0 to 5 to 10: at 5 the step still beats half the capacity, and both ways of growing
    // follow the same rule.
    EXPECT_EQ(bytes.GetCapacity(), 10);
    EXPECT_EQ(bytes.GetCount(), 0);
}

TEST(CGArray, GrowthWhoseByteSizeExceeds32BitsIsRefused) {
    CGArray<int32_t> array(0x40000000);  // 0x40000000 x 4 bytes = 2^32
    // Cut to 32 bits, that byte size would be 0. The refusal must come before anything is
    // allocated.
    EXPECT_FALSE(array.AppendValue(1));
    EXPECT_EQ(array.GetCapacity(), 0);
    EXPECT_EQ(array.GetItems(), nullptr);

    CGArray<int32_t> stuck(0);  // a zero step can never make room
    // Half of a zero capacity is zero as well, so neither growth rule yields a slot.
    EXPECT_FALSE(stuck.AppendValue(1));
    EXPECT_FALSE(stuck.AddCount(1));
    EXPECT_EQ(stuck.GetCount(), 0);
}

TEST(CGArray, AppendingAnElementOfTheArrayItselfSurvivesTheGrowth) {
    CGArray<int32_t> array = Filled({7, 1, 2, 3, 4, 5, 6, 8});
    ASSERT_EQ(array.GetCapacity(), 8);
    // The array is full, so the append has to grow while its argument sits in the old buffer.
    ASSERT_TRUE(array.AppendValue(*array.GetItemAddress(0)));
    // No growth this time, but the shift moves the 8 into slot 8, where the argument was read.
    // Reading it after the shift would insert 8 instead of 7.
    ASSERT_TRUE(array.InsertValueAt(0, *array.GetItemAddress(8)));
    EXPECT_EQ(Contents(array), (std::vector<int32_t>{7, 7, 1, 2, 3, 4, 5, 6, 8, 7}));
}

TEST(CGArray, ReadsOutsideTheRangeGiveNull) {
    CGArray<int32_t> empty;
    EXPECT_EQ(empty.GetItemAddress(0), nullptr);
    // Zero is also a possible element, so GetAt alone cannot reveal a bad index; GetItemAddress
    // can.
    EXPECT_EQ(empty.GetAt(0), 0);

    CGArray<int32_t> array = Filled({11, 22});
    struct Case {
        int32_t index;
        bool inRange;
    };
    for (const Case c : {Case{0, true}, Case{1, true}, Case{2, false}, Case{-1, false}, Case{INT32_MIN, false}}) {
        EXPECT_EQ(array.GetItemAddress(c.index) != nullptr, c.inRange) << c.index;
    }
    EXPECT_EQ(array.GetAt(1), 22);
    EXPECT_EQ(array.GetAt(2), 0);
}

TEST(CGArray, PushRefusesNullPointers) {
    int a = 0, b = 0;
    CGArray<int*> array;
    EXPECT_FALSE(array.Push(nullptr));
    EXPECT_EQ(array.GetCount(), 0);
    EXPECT_TRUE(array.Push(&a));
    EXPECT_TRUE(array.Push(&b));
    EXPECT_EQ(array.GetAt(0), &a);
    EXPECT_EQ(array.GetAt(1), &b);
    EXPECT_EQ(array.GetAt(2), nullptr);
}

TEST(CGArray, InsertValueAtPlacesBeforeTheIndex) {
    struct Case {
        int32_t index;
        bool ok;
        std::vector<int32_t> after;
    };
    // Index 3 equals the count and acts as an append; 4 would leave a gap and is refused.
    const Case cases[] = {
        {0, true, {9, 1, 2, 3}},  {1, true, {1, 9, 2, 3}},  {3, true, {1, 2, 3, 9}},
        {4, false, {1, 2, 3}},    {-1, false, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        CGArray<int32_t> array = Filled({1, 2, 3});
        EXPECT_EQ(array.InsertValueAt(c.index, 9), c.ok) << c.index;
        EXPECT_EQ(Contents(array), c.after) << c.index;
    }
}

TEST(CGArray, AppendAllFirstReservesTheOtherCountPlusTheStep) {
    CGArray<int32_t> small(2);
    small.AppendValue(100);
    const CGArray<int32_t> source = Filled({1, 2, 3, 4, 5});

    // The capacity of 2 is below the source count of 5, which triggers the reserve. The reserve
    // ignores the element already present, yet the six elements fit in 7.
    ASSERT_TRUE(small.AppendAll(source));
    EXPECT_EQ(small.GetCapacity(), 7);  // 5 plus the grow step 2
    EXPECT_EQ(Contents(small), (std::vector<int32_t>{100, 1, 2, 3, 4, 5}));

    CGArray<int32_t> roomy = Filled({100});  // capacity 8 is not below 5: no reserve
    ASSERT_TRUE(roomy.AppendAll(source));
    EXPECT_EQ(roomy.GetCapacity(), 8);
    EXPECT_EQ(roomy.GetCount(), 6);
}

TEST(CGArray, AppendAllOfItselfDoublesOnce) {
    // Three values with step 2 give a capacity of 4, so the six results need a growth while the
    // array is its own source. The source count must be fixed beforehand, or the loop would chase
    // its own additions.
    CGArray<int32_t> array = Filled({1, 2, 3}, 2);
    ASSERT_TRUE(array.AppendAll(array));
    EXPECT_EQ(Contents(array), (std::vector<int32_t>{1, 2, 3, 1, 2, 3}));
}

TEST(CGArray, RemoveAtClosesTheGapAndOnlyCountsDownForTheLast) {
    CGArray<int32_t> array = Filled({1, 2, 3, 4});
    EXPECT_TRUE(array.RemoveAt(3));
    EXPECT_EQ(Contents(array), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(array.GetItems()[3], 4);  // the slot itself is untouched
    EXPECT_TRUE(array.RemoveAt(0));
    EXPECT_EQ(Contents(array), (std::vector<int32_t>{2, 3}));
    // Two elements remain, so index 2 is out of range although its slot still exists in the
    // buffer.
    EXPECT_FALSE(array.RemoveAt(2));
    EXPECT_FALSE(array.RemoveAt(-1));
    EXPECT_EQ(array.GetCount(), 2);
}

TEST(CGArray, SwapNeedsBothIndexesInRange) {
    CGArray<int32_t> array = Filled({1, 2, 3});
    EXPECT_TRUE(array.Swap(0, 2));
    EXPECT_EQ(Contents(array), (std::vector<int32_t>{3, 2, 1}));
    EXPECT_FALSE(array.Swap(0, 3));
    EXPECT_FALSE(array.Swap(-1, 1));
    EXPECT_EQ(Contents(array), (std::vector<int32_t>{3, 2, 1}));
}

TEST(CGArray, ResetZeroesTheUsedSlotsAndKeepsTheBuffer) {
    CGArray<int32_t> array = Filled({5, 6, 7});
    const int32_t* items = array.GetItems();
    array.Reset();
    EXPECT_EQ(array.GetCount(), 0);
    EXPECT_EQ(array.GetCapacity(), 8);
    ASSERT_EQ(array.GetItems(), items);
    // The combined bits are zero only if all three slots are. The raw pointer is still valid
    // because Reset kept the buffer.
    EXPECT_EQ(items[0] | items[1] | items[2], 0);
    array.Free();
    EXPECT_EQ(array.GetItems(), nullptr);
    EXPECT_EQ(array.GetCapacity(), 0);
}

TEST(CGArray, AddCountMakesRoomInWholeStepsAndCountsTheNewElements) {
    struct Step {
        int32_t add;
        bool ok;
        int32_t count;
        int32_t capacity;
    };
    // AddCount grows in multiples of the step, not by half: 33 elements from a capacity of 16 need
    // three steps of 8, giving 40. Exactly 8 elements fit in 8 without growth.
    const Step steps[] = {
        {0, true, 0, 0},     // adding none needs no buffer
        {3, true, 3, 8},     {5, true, 8, 8},  {5, true, 13, 16},
        {20, true, 33, 40},  {-1, false, 33, 40}, {0, true, 33, 40},
    };
    CGArray<int32_t> array(8);
    for (const Step& s : steps) {
        EXPECT_EQ(array.AddCount(s.add), s.ok) << s.add;
        EXPECT_EQ(array.GetCount(), s.count);
        EXPECT_EQ(array.GetCapacity(), s.capacity);
    }
    for (const int32_t value : array) EXPECT_EQ(value, 0);
}

TEST(CGArray, RecordsWithASlotDefaultFillEveryFreshSlot) {
    CGArray<CellLink> links(4);
    ASSERT_TRUE(links.AddCount(3));
    ASSERT_TRUE(links.GrowWithDefaults());
    EXPECT_EQ(links.GetCapacity(), 8);
    // Runs to the capacity, not the count of 3, so it needs the raw buffer; GetItemAddress refuses
    // indexes past the count.
    for (int32_t i = 0; i < links.GetCapacity(); ++i) {
        const CellLink& link = links.GetItems()[i];
        EXPECT_EQ(link.flag, 0);
        EXPECT_EQ(link.first, -1);
        EXPECT_EQ(link.second, -1);
    }
    // Slots in use keep what was written; only fresh ones take the default.
    links.GetItemAddress(0)->first = 5;
    // Nine elements exceed the capacity of 8, so slot 0 has to survive a move to a larger buffer
    // while slot 8 is fresh.
    ASSERT_TRUE(links.AddCount(6));
    EXPECT_EQ(links.GetAt(0).first, 5);
    EXPECT_EQ(links.GetAt(8).second, -1);

    CGArray<IndexPair> pairs;
    ASSERT_TRUE(pairs.AppendValue({1, 2}));
    EXPECT_EQ(pairs.GetItems()[1].a, -1);
    // Reading slot 7 relies on the default grow step providing at least eight slots after one
    // append.
    EXPECT_EQ(pairs.GetItems()[7].b, -1);
}

TEST(CGArray, MovingHandsTheBufferOver) {
    CGArray<int32_t> source = Filled({1, 2});
    CGArray<int32_t> target(std::move(source));
    EXPECT_EQ(Contents(target), (std::vector<int32_t>{1, 2}));
    // The moved-from array is inspected on purpose: it must be empty, without a buffer, and able
    // to receive one again by assignment.
    EXPECT_EQ(source.GetItems(), nullptr);
    EXPECT_EQ(source.GetCount(), 0);
    source = std::move(target);
    EXPECT_EQ(Contents(source), (std::vector<int32_t>{1, 2}));
}

}  // namespace
