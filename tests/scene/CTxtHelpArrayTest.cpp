// Target strings with their list rules, and the text-help table.
#include <gtest/gtest.h>

#include <string>

#include "scene/CGTargetString.h"
#include "scene/CTxtHelpArray.h"
#include "tests/scene/EventTestSupport.h"

namespace KV3 {
namespace {

using eventtest::Held;
using eventtest::Narrow;
using eventtest::RecordBuilder;

// Joins the entries in list order as id then counter, each followed by a space, so one string
// checks both the order and the counters. Three entries read "C0 B1 A2 ", trailing space included,
// and an empty list gives an empty string.
std::string Ids(const CGTargetStringList& list) {
    std::string out;
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        Held<CGTargetString> entry(list.Get(i));
        out += Narrow(entry->m_strID.GetText()) + std::to_string(entry->m_nOrderCounter) + " ";
    }
    return out;
}

TEST(CGTargetStringTest, AddingShiftsAndRemovingRaisesFromAFrontAboveZero) {
    CGTargetStringList list;
    for (const char16_t* id : {u"A", u"B", u"C"}) {
        // With true as the second argument each entry goes to the front at counter 0 and those
        // already there move up by one: A0, then B0 A1, then C0 B1 A2.
        Held<CGTargetString> entry(new CGTargetString(id));
        ASSERT_TRUE(list.Add(entry.get(), true));
        EXPECT_EQ(entry->m_nState, CGTargetString::kStateAdded);
    }
    EXPECT_EQ(Ids(list), "C0 B1 A2 ");
    EXPECT_FALSE(list.Add(nullptr, true));

    Held<CGTargetString> found(list.Find(u"B"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(list.IndexOf(found.get()), 1);
    EXPECT_EQ(list.Find(u"Z"), nullptr);
    EXPECT_EQ(list.Find(nullptr), nullptr);

    // The front entry C stands at 0, so taking B out leaves the others alone, and the gap between
    // C0 and A2 is not closed.
    ASSERT_TRUE(list.Remove(found.get()));
    EXPECT_EQ(Ids(list), "C0 A2 ") << "a front counter of 0 changes nothing";
    EXPECT_FALSE(list.Remove(found.get()));

    Held<CGTargetString> front(list.Get(0));
    // Lifts the front counter off 0 by hand to reach the other branch of removal. Taking out A
    // then raises C from 2 to 3, where the removal above raised nothing.
    front->m_nOrderCounter = 2;
    ASSERT_TRUE(list.RemoveAt(1));
    EXPECT_EQ(Ids(list), "C3 ") << "a front counter above 0 raises every counter first";

    Held<CGTargetString> unshifted(new CGTargetString(u"D"));
    // With false the new entry still goes to the front at counter 0, but C keeps its 3 instead of
    // moving to 4.
    ASSERT_TRUE(list.Add(unshifted.get(), false));
    EXPECT_EQ(Ids(list), "D0 C3 ");
}

TEST(CGTargetStringTest, StatesAndRecords) {
    CGTargetString entry(u"find_key");
    entry.SetState(CGTargetString::kStateShown);
    EXPECT_EQ(entry.m_fAlpha, 1.0f);
    entry.SetState(CGTargetString::kStateHidden);
    EXPECT_EQ(entry.m_fAlpha, 0.0f);
    // A value that neither Shown nor Hidden sets, so finding it unchanged proves that the Added
    // state leaves alpha alone.
    entry.m_fAlpha = 0.5f;
    entry.SetState(CGTargetString::kStateAdded);
    EXPECT_EQ(entry.m_fAlpha, 0.5f);
    entry.m_nOrderCounter = 4;

    RecordBuilder expected;
    // Field order of a version 2 record: version, state, alpha, id, order counter.
    expected.Int(2).Int(CGTargetString::kStateAdded).Float(0.5f).Str(u"find_key").Int(4);
    const auto bytes = testing_support::RecordBytes([&](CGFile& file) { return entry.Write(&file); });
    EXPECT_EQ(bytes, expected.Bytes());
    testing_support::ExpectEveryTruncationFails(bytes, [](CGFile& file) { return CGTargetString().Read(&file); });

    RecordBuilder v1;
    // A version 1 record ends after the id and carries no counter.
    v1.Int(1).Int(1).Float(1.0f).Str(u"old");
    eventtest::Rewind(v1.File());
    CGTargetString read;
    // A counter left over from before, so the 0 checked below must come from reading the old
    // record and not from a fresh entry.
    read.m_nOrderCounter = 9;
    ASSERT_TRUE(read.Read(&v1.File()));
    EXPECT_EQ(read.m_nOrderCounter, 0);
    EXPECT_EQ(Narrow(read.m_strID.GetText()), "old");
    EXPECT_EQ(read.m_strText.GetLength(), 0) << "the translation is not stored";

    // These values lie on either side of the accepted versions 1 and 2. The rest of the record is
    // complete, so the version alone makes the read fail, and it must fail before any field
    // changes.
    for (int32_t version : {0, 3}) {
        SCOPED_TRACE("version " + std::to_string(version));
        RecordBuilder other;
        other.Int(version).Int(1).Float(1.0f).Str(u"new").Int(5);
        eventtest::Rewind(other.File());
        EXPECT_FALSE(read.Read(&other.File()));
        EXPECT_EQ(Narrow(read.m_strID.GetText()), "old") << "the entry is left as it was";
        EXPECT_EQ(read.m_nOrderCounter, 0);
    }
}

TEST(CTxtHelpArrayTest, TheSmallestIdIsOnTopAndTiesGoToTheLastKey) {
    CTxtHelpArray table;
    EXPECT_EQ(table.GetTopText(), nullptr);
    EXPECT_EQ(table.IndexOfTop(), -1);
    ASSERT_TRUE(table.Add(5, u"a", u"text a"));
    ASSERT_TRUE(table.Add(3, u"c", u"text c"));
    ASSERT_TRUE(table.Add(3, u"b", u"text b"));
    // A key already in the table is refused. Had id 1 been taken over, "b" would now be on top.
    EXPECT_FALSE(table.Add(1, u"b", u"again"));
    EXPECT_EQ(Narrow(table.GetTopText()), "text c");
    EXPECT_EQ(table.GetIdAt(0), 5) << "kept in key order";
    EXPECT_EQ(table.GetIdAt(3), -1);

    // The moved key gets the smallest id less one: 3 - 1 = 2. An empty key is refused, while an
    // absent one returns true and still adds nothing, so the result does not tell whether the key
    // exists.
    ASSERT_TRUE(table.MoveToTop(u"a"));
    EXPECT_EQ(*table.FindIdByKey(u"a"), 2);
    EXPECT_EQ(Narrow(table.GetTopText()), "text a");
    EXPECT_FALSE(table.MoveToTop(u""));
    EXPECT_TRUE(table.MoveToTop(u"absent"));
    EXPECT_EQ(table.FindIdByKey(u""), nullptr);
    EXPECT_EQ(table.FindIdByKey(u"absent"), nullptr);

    ASSERT_TRUE(table.RemoveByKey(u"a"));
    EXPECT_FALSE(table.RemoveByKey(u"a"));
    EXPECT_EQ(Narrow(table.GetTopText()), "text c");
}

TEST(CTxtHelpArrayTest, KeysMovedToTopTakeIdsBelowTheTopInListOrder) {
    CTxtHelpArray table;
    for (const char16_t* key : {u"x", u"y", u"z", u"w"}) ASSERT_TRUE(table.Add(20, key, key));
    ASSERT_TRUE(table.Add(10, u"top", u"top"));
    // Three of the four names exist, so they take the three ids just below the top id 10: 7, 8 and
    // 9 in list order. The missing name uses up no id, and "w", which is not listed, stays at 20.
    ASSERT_TRUE(table.MoveKeysToTop({u"x", u"missing", u"y", u"z"}));
    EXPECT_EQ(*table.FindIdByKey(u"x"), 7);
    EXPECT_EQ(*table.FindIdByKey(u"y"), 8);
    EXPECT_EQ(*table.FindIdByKey(u"z"), 9);
    EXPECT_EQ(*table.FindIdByKey(u"w"), 20);
    EXPECT_EQ(Narrow(table.GetTopText()), "x");
}

TEST(CTxtHelpArrayTest, RecordsAreWrittenInKeyOrderAndDuplicatesDropped) {
    CTxtHelpArray table;
    ASSERT_TRUE(table.Add(2, u"b", u"B"));
    ASSERT_TRUE(table.Add(1, u"a", u"A"));
    RecordBuilder expected;
    // Version 1, a count of 2, then id, key and text for each entry. "a" comes first although it
    // was added last.
    expected.Int(1).Int(2).Int(1).Str(u"a").Str(u"A").Int(2).Str(u"b").Str(u"B");
    const auto bytes = testing_support::RecordBytes([&](CGFile& file) { return table.Write(&file); });
    EXPECT_EQ(bytes, expected.Bytes());
    testing_support::ExpectEveryTruncationFails(bytes, [](CGFile& file) { return CTxtHelpArray().Read(&file); });

    RecordBuilder duplicates;
    // The 7 stands where Write puts its version 1, and the read still succeeds. Of the two "k"
    // entries the first wins with id 4. The "a" entry loses to the one already in the table,
    // because reading adds to the table and does not clear it.
    duplicates.Int(7).Int(3).Int(4).Str(u"k").Str(u"first").Int(1).Str(u"k").Str(u"second").Int(9).Str(u"a").Str(u"");
    eventtest::Rewind(duplicates.File());
    CTxtHelpArray read;
    ASSERT_TRUE(read.Add(0, u"a", u"kept"));
    ASSERT_TRUE(read.Read(&duplicates.File()));
    ASSERT_EQ(read.GetCount(), 2);
    EXPECT_EQ(*read.FindIdByKey(u"k"), 4);
    EXPECT_EQ(*read.FindIdByKey(u"a"), 0);

    // A negative count and one far beyond the single entry that follows must both fail and leave
    // the two entries in place.
    for (const int32_t count : {-1, 0x7FFFFFFF}) {
        RecordBuilder huge;
        huge.Int(1).Int(count).Int(0).Str(u"").Str(u"");
        eventtest::Rewind(huge.File());
        EXPECT_FALSE(read.Read(&huge.File())) << count;
        EXPECT_EQ(read.GetCount(), 2);
    }
}

}  // namespace
}  // namespace KV3
