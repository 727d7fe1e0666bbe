/*
 * Checks a binary search over sorted keys and the sorted array that goes with it, holding
 * integers, small records, counted objects and string pointers. The compare function receives the
 * address of the key and the address of an element, so arrays of pointers need a pointer to a
 * pointer as the key. A search gives a result code and an index, which is either the match or the
 * place where the key would go. Inserting an equal element returns the existing position and
 * leaves the array as it was.
 */
#include "foundation/CGSortedArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "foundation/CGRefArray.h"
#include "foundation/CGString.h"
#include "foundation/CGStringArray.h"

namespace {

using KV3::CGArray;
using KV3::CGRefArray;
using KV3::CGSortedArray;
using KV3::kSearchBadArguments;
using KV3::kSearchFound;
using KV3::kSearchNotFound;

int32_t CompareInts(const void* key, const void* element) {
    // Comparing instead of subtracting keeps the sign right for values far apart, where a
    // difference would overflow. It also serves records whose first field is the key, since a
    // record and its first field share an address.
    const int32_t a = *static_cast<const int32_t*>(key);
    const int32_t b = *static_cast<const int32_t*>(element);
    return a < b ? -1 : (a > b ? 1 : 0);
}

using IntSorted = CGSortedArray<CGArray<int32_t>>;

struct SearchCase {
    int32_t key;
    int32_t result;
    int32_t index;
};

TEST(BinarySearch, OverTenTwentyThirty) {
    const int32_t keys[] = {10, 20, 30};
    const SearchCase cases[] = {
        {5, kSearchNotFound, 0},  {10, kSearchFound, 0},    {15, kSearchNotFound, 1}, {20, kSearchFound, 1},
        {25, kSearchNotFound, 2}, {30, kSearchFound, 2},    {35, kSearchNotFound, 3},
    };
    for (const SearchCase& c : cases) {
        // No case expects 99, so an index left unwritten is noticed.
        int32_t index = 99;
        EXPECT_EQ(IntSorted::BinarySearch(&c.key, keys, 3, 4, &CompareInts, &index), c.result) << c.key;
        EXPECT_EQ(index, c.index) << c.key;
    }
}

// Every length up to 9, every key present and every gap between them: the
// result must agree with a plain lower bound.
TEST(BinarySearch, AgreesWithALowerBoundForEverySizeAndKey) {
    for (int32_t count = 0; count <= 9; ++count) {
        std::vector<int32_t> keys;
        for (int32_t i = 0; i < count; ++i) keys.push_back(10 * (i + 1));
        // Keys advance by 5 while stored values are 10 apart, so hits and gaps alternate. For a
        // count of 3 the keys run 5, 10, 15 up to 35, covering the places before the first and
        // after the last value.
        for (int32_t key = 5; key <= 10 * count + 5; key += 5) {
            const auto bound = std::lower_bound(keys.begin(), keys.end(), key);
            const bool present = bound != keys.end() && *bound == key;
            int32_t index = -7;
            const int32_t result =
                IntSorted::BinarySearch(&key, keys.data(), count, sizeof(int32_t), &CompareInts, &index);
            EXPECT_EQ(result, present ? kSearchFound : kSearchNotFound) << count << " " << key;
            EXPECT_EQ(index, bound - keys.begin()) << count << " " << key;
        }
    }
}

TEST(BinarySearch, BadArguments) {
    const int32_t keys[] = {10, 20};
    const int32_t key = 10;
    int32_t index = 0;
    // Reset to 5 before each refused call, so that the -1 read afterwards must have been written
    // by that very call.
    index = 5;
    EXPECT_EQ(IntSorted::BinarySearch(&key, keys, 2, 4, nullptr, &index), kSearchBadArguments);
    EXPECT_EQ(index, -1);
    index = 5;
    EXPECT_EQ(IntSorted::BinarySearch(nullptr, keys, 2, 4, &CompareInts, &index), kSearchBadArguments);
    EXPECT_EQ(index, -1);
    index = 5;
    EXPECT_EQ(IntSorted::BinarySearch(&key, nullptr, 2, 4, &CompareInts, &index), kSearchBadArguments);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(IntSorted::BinarySearch(&key, keys, 2, 4, &CompareInts, nullptr), kSearchBadArguments);
    // A null base with nothing in it is simply empty.
    EXPECT_EQ(IntSorted::BinarySearch(&key, nullptr, 0, 4, &CompareInts, &index), kSearchNotFound);
    EXPECT_EQ(index, 0);
}

TEST(CGSortedArray, InsertKeepsOrderAndRefusesDuplicates) {
    IntSorted array(&CompareInts);
    for (const int32_t value : {30, 10, 20, 50, 40}) EXPECT_GE(array.Insert(value), 0);
    EXPECT_EQ(std::vector<int32_t>(array.begin(), array.end()), (std::vector<int32_t>{10, 20, 30, 40, 50}));
    // The value 30 is already at index 2, so that index comes back and the count stays at 5.
    EXPECT_EQ(array.Insert(30), 2);
    EXPECT_EQ(array.GetCount(), 5);
    // The value 35 belongs between 30 at index 2 and 40, so it takes index 3.
    EXPECT_EQ(array.Insert(35), 3);
    EXPECT_EQ(array.InsertIndex(nullptr), -1);
}

TEST(CGSortedArray, LookupsOnEmptyOrWithoutCompareFail) {
    IntSorted array(&CompareInts);
    const int32_t key = 1;
    EXPECT_EQ(array.Find(&key), nullptr);
    EXPECT_EQ(array.FindIndex(&key), -1);

    IntSorted noCompare;
    // Without a compare function no position can be found, so the value is refused and the array
    // stays empty.
    EXPECT_EQ(noCompare.Insert(1), -1);
    EXPECT_EQ(noCompare.GetCount(), 0);
}

// The effect-file cache shape: {key, value}.
struct Pair8 {
    // Has to remain the first field, because CompareInts reads an int32 at the record's own
    // address.
    int32_t key;
    int32_t value;
};
// The sound-cache shape: {key, two words}.
struct Triple12 {
    int32_t key;
    int32_t a;
    int32_t b;
};
static_assert(sizeof(Pair8) == 8 && sizeof(Triple12) == 12);

TEST(CGSortedArray, RecordVariantsFindTheRecordAddress) {
    CGSortedArray<CGArray<Pair8>> pairs(&CompareInts);
    EXPECT_EQ(pairs.Insert({20, 200}), 0);
    // Key 10 goes in front at index 0 and pushes key 20 to index 1, which is the index the
    // repeated insertion reports next.
    EXPECT_EQ(pairs.Insert({10, 100}), 0);
    EXPECT_EQ(pairs.Insert({20, 999}), 1);  // present: nothing replaced
    const int32_t key = 20;
    Pair8* found = pairs.Find(&key);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found, pairs.GetItemAddress(1));
    EXPECT_EQ(found->value, 200);

    CGSortedArray<CGArray<Triple12>> triples(&CompareInts, 2);
    for (int32_t k : {5, 1, 3, 4, 2}) EXPECT_GE(triples.Insert({k, k * 10, k * 100}), 0);
    // The sorted keys are 1 to 5, so index 1 holds key 2. What remains is 1, 3, 4, 5, which puts
    // key 4 at index 2.
    EXPECT_TRUE(triples.RemoveAt(1));  // key 2
    const int32_t four = 4;
    const int32_t two = 2;
    ASSERT_NE(triples.Find(&four), nullptr);
    EXPECT_EQ(triples.Find(&four)->b, 400);
    EXPECT_EQ(triples.FindIndex(&four), 2);
    EXPECT_EQ(triples.Find(&two), nullptr);
}

class Named : public KV3::CRefCounter {
public:
    explicit Named(int32_t id) : m_id(id) {}
    int32_t Id() const { return m_id; }

private:
    int32_t m_id;
};

// Key and element both point to a Named pointer.
int32_t CompareNamed(const void* key, const void* element) {
    // The array stores Named pointers, so the address of an element is the address of a pointer,
    // and callers pass the address of their own pointer as the key.
    const int32_t a = (*static_cast<Named* const*>(key))->Id();
    const int32_t b = (*static_cast<Named* const*>(element))->Id();
    return a - b;
}

TEST(CGSortedArray, SortedRefArrayHoldsOneReferencePerElement) {
    auto* a = new Named(2);
    auto* b = new Named(1);
    // Has the same id as a but is another object, which lets the checks tell a match by key from a
    // match by address.
    auto* twin = new Named(2);
    {
        CGSortedArray<CGRefArray<Named>> array(&CompareNamed);
        EXPECT_TRUE(array.InsertUnique(a));
        EXPECT_TRUE(array.InsertUnique(b));
        // The result is true although nothing was added, so true means that an equal element is
        // present and not that this one was taken. The twin's count stays at 1.
        EXPECT_TRUE(array.InsertUnique(twin));  // equal to a: nothing inserted
        EXPECT_FALSE(array.InsertUnique(nullptr));
        EXPECT_EQ(array.GetCount(), 2);
        EXPECT_EQ(a->GetRefCount(), 2);
        EXPECT_EQ(twin->GetRefCount(), 1);
        EXPECT_EQ(array.GetAt(0), b);  // GetAt raised b's count
        b->Release();

        // FindRef raises the count for the caller, who must release it, while Find further down
        // hands out the pointer with no count of its own.
        Named* found = array.FindRef(&twin);  // found by key: a, not twin
        ASSERT_EQ(found, a);
        EXPECT_EQ(a->GetRefCount(), 3);
        found->Release();
        EXPECT_EQ(array.Find(&twin), a);
        EXPECT_EQ(a->GetRefCount(), 2);
    }
    // Destroying the array gave back its references, leaving those from creation, which are
    // released here by hand.
    EXPECT_EQ(a->GetRefCount(), 1);
    EXPECT_EQ(b->GetRefCount(), 1);
    a->Release();
    b->Release();
    twin->Release();
}

TEST(CGSortedArray, SortedStringsCompareThroughTheirPointers) {
    CGSortedArray<KV3::CGStringArray> names(&KV3::CGString::ComparePtrs);
    for (const char16_t* text : {u"beta", u"alpha", u"gamma"}) {
        auto* name = new KV3::CGString(text);
        // A negative result means the array did not take the string, so it still has to be deleted
        // here.
        if (names.Insert(name) < 0) delete name;
    }
    auto* duplicate = new KV3::CGString(u"beta");
    // The index of the existing "beta" comes back and the new string is not taken over. Since the
    // result is not negative, it does not tell an insertion from a duplicate, and the caller keeps
    // ownership.
    EXPECT_EQ(names.Insert(duplicate), 1);
    delete duplicate;
    EXPECT_EQ(names.GetCount(), 3);
    EXPECT_EQ(names.GetAt(0)->CompareText(u"alpha"), 0);
    KV3::CGString key(u"gamma");
    // The elements are string pointers, so the key must be the address of a pointer too, not the
    // address of the string.
    const KV3::CGString* keyPointer = &key;
    EXPECT_EQ(names.FindIndex(&keyPointer), 2);
}

}  // namespace
