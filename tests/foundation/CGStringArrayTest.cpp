/*
 * Checks that a string array can delete the strings it holds, with or without giving up its
 * buffer, and that removing one element deletes the string only on request.
 */
#include "foundation/CGStringArray.h"

#include <gtest/gtest.h>

namespace {

using KV3::CGString;
using KV3::CGStringArray;

// The leak checker confirms that every string dropped with deletion is freed.
CGStringArray Names(std::initializer_list<const char16_t*> texts) {
    CGStringArray names;
    for (const char16_t* text : texts) names.Push(new CGString(text));
    return names;
}

TEST(CGStringArray, DeleteAllKeepsTheBufferAndClearFreesIt) {
    CGStringArray names = Names({u"a", u"b", u"c"});
    CGString** items = names.GetItems();
    names.DeleteAll();
    EXPECT_EQ(names.GetCount(), 0);
    EXPECT_EQ(names.GetItems(), items);
    // The buffer outlives the strings, so its slots are nulled and keep no pointers to deleted
    // ones.
    EXPECT_EQ(items[0], nullptr);
    EXPECT_EQ(items[2], nullptr);
    names.Push(new CGString(u"d"));
    names.Clear();
    EXPECT_EQ(names.GetItems(), nullptr);
    EXPECT_EQ(names.GetCapacity(), 0);
}

TEST(CGStringArray, RemoveAtDeletesOnlyWhenAsked) {
    CGStringArray names = Names({u"a", u"b", u"c"});
    // Fetched before the removal, because afterwards the array no longer knows the string and this
    // pointer is the only way to delete it.
    CGString* kept = names.GetAt(0);
    EXPECT_TRUE(names.RemoveAt(0, false));
    EXPECT_EQ(kept->CompareText(u"a"), 0);  // still ours to delete
    CGString::Destroy(kept);
    EXPECT_TRUE(names.RemoveAt(1, true));
    // Only "b" is left at index 0, so index 1 is now out of range.
    EXPECT_FALSE(names.RemoveAt(1, true));
    ASSERT_EQ(names.GetCount(), 1);
    EXPECT_EQ(names.GetAt(0)->CompareText(u"b"), 0);
}

}  // namespace
