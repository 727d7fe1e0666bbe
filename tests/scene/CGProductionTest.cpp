// Productions: flags, letter look-ups, events passed to letters and the
// record with its versions and bad input.
#include <gtest/gtest.h>

#include <string>

#include "foundation/CGMemFile.h"
#include "foundation/KindTable.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGLetter.h"
#include "scene/CGLevelObject.h"
#include "scene/CGProduction.h"
#include "scene/LevelObjectClassIds.h"
#include "tests/scene/EventTestSupport.h"
#include "tests/support/RecordKit.h"

namespace KV3 {
namespace {

using eventtest::Held;
using eventtest::Narrow;
using eventtest::RecordBuilder;

// Returns a new letter that the caller has to hand on. ProductionFill passes it straight to the
// production and keeps no pointer of its own.
CGLetter* Simple(const char16_t* name, bool hint = false) {
    auto* letter = new CGSimpleLetter();
    // A null name is skipped, so the letter keeps the nameless state it was made with.
    // LetterLookUps relies on this, because FindRightLetterByName takes a nameless letter as a
    // match for any non-null name.
    if (name) letter->m_strName.Assign(name);
    letter->m_blHintMark = hint;
    return letter;
}

// The label and the names answer to different look-ups: FindLeftLetterByName finds the letter by
// its label, FindLeftLetter by one of the added names.
CGLetter* Set(const char16_t* label, std::initializer_list<const char16_t*> names) {
    auto* letter = new CGSetLetter();
    letter->m_strLabel.Assign(label);
    for (const char16_t* name : names) letter->AddName(name);
    return letter;
}

// left: door (hint), <fruit> { apple, pear }, key (hint); right: nameless,
// opened; one command event.
void ProductionFill(CGProduction& production) {
    // The order of the calls below fixes the indexes other tests use: left 0 is door, 1 is fruit
    // and 2 is key, right 0 is nameless and 1 is opened. Moving or adding a letter breaks those
    // tests and the expected counts of 3 and 2.
    production.m_strName.Assign(u"open_door");
    production.AddLeftLetter(Simple(u"door", true));
    production.AddLeftLetter(Set(u"fruit", {u"pear", u"apple"}));
    production.AddLeftLetter(Simple(u"key", true));
    production.AddRightLetter(Simple(nullptr));
    production.AddRightLetter(Simple(u"opened"));
    // Held lets go of the event when this function returns, so the production needs its own hold
    // on it for the event to be there when the record is written.
    Held<CGEvent> event(CGEvent::CreateByKind(EGLEID_CmdEvent));
    production.AddEvent(event.get());
}

std::vector<uint8_t> ProductionBytes(CGProduction& production) {
    return testing_support::RecordBytes([&](CGFile& file) { return production.Write(&file); });
}

// Reads on top of whatever the production already holds. Nothing is cleared first, so a caller
// that wants only the record's content must pass a new production.
bool ProductionReadInto(CGProduction& production, const std::vector<uint8_t>& bytes) {
    CGMemFile file(256, eventtest::kReadWrite);
    testing_support::RecordKitFill(file, bytes, bytes.size());
    return production.Read(&file);
}

TEST(CGProductionTest, FlagsKeepTheSkipBitThroughEnableAndHint) {
    CGProduction production;
    EXPECT_EQ(production.GetFlags(), CGProduction::kEnable);
    EXPECT_EQ(production.m_nHintPass, -1);
    // SetFlags takes the bits to set, then the bits to clear, and clearing wins when a bit is in
    // both. Enable is 0x2, so 0x2 | 0x8 | 0x4 gives 0xE, and taking OneTime (0x4) away leaves 0xA.
    EXPECT_EQ(production.SetFlags(CGProduction::kSkipped | CGProduction::kOneTime, CGProduction::kOneTime), 0xA);
    production.SetEnabled(false);
    production.SetHint(true);
    // From 0xA, dropping Enable leaves 0x8 and adding Hint (0x1) gives 0x9. The skip bit 0x8 has
    // to outlast both setters, here and on the way back to 0xA.
    EXPECT_EQ(production.GetFlags(), 0x9);
    production.SetHint(false);
    production.SetEnabled(true);
    EXPECT_EQ(production.GetFlags(), 0xA);
}

TEST(CGProductionTest, LetterLookUps) {
    CGProduction production;
    ProductionFill(production);
    // The look-ups are checked by pointer, so they must return the production's own letters and
    // not equal ones.
    CGLetter* door = production.GetLeftLetter(0);
    CGLetter* fruit = production.GetLeftLetter(1);
    struct Case {
        const char16_t* name;
        CGLetter* left;    // FindLeftLetter
        CGLetter* byName;  // FindLeftLetterByName
        CGLetter* right;   // FindRightLetterByName
    };
    // A set letter's label is not one of its names: "pear" finds fruit only through
    // FindLeftLetter, and "fruit" finds it only through FindLeftLetterByName. A null name finds
    // nothing, not even the nameless right letter.
    const Case cases[] = {
        {u"door", door, door, production.GetRightLetter(0)},  // the nameless right letter equals any
        {u"pear", fruit, nullptr, production.GetRightLetter(0)},
        {u"fruit", nullptr, fruit, production.GetRightLetter(0)},
        {nullptr, nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name ? Narrow(c.name) : "null");
        EXPECT_EQ(production.FindLeftLetter(c.name), c.left);
        EXPECT_EQ(production.FindLeftLetterByName(c.name), c.byName);
        EXPECT_EQ(production.FindRightLetterByName(c.name), c.right);
    }
}

TEST(CGProductionTest, HintTargetsAreMarkedLettersBoundToObjects) {
    CGProduction production;
    ProductionFill(production);
    Held<CGLevelObject> object(CGLevelObject::Kinds().Create(EGLevObjCLSID_Base));
    EXPECT_EQ(production.CountHintTargets(), 0);
    // Of the four letters involved, door is marked and bound, fruit and opened are bound but not
    // marked, and key is marked but not bound. Only door meets both conditions, so the count is 1.
    production.GetLeftLetter(0)->BindObject(object.get());  // marked
    production.GetLeftLetter(1)->BindObject(object.get());  // not marked
    production.GetRightLetter(1)->BindObject(object.get());
    EXPECT_EQ(production.CountHintTargets(), 1);
    production.UnbindLetters();
    EXPECT_EQ(production.CountHintTargets(), 0);
    EXPECT_FALSE(production.GetRightLetter(1)->IsBound());
    // The one reference left is the Held above, so unbinding gave back the references of all three
    // letters, on the right side as well as the left.
    EXPECT_EQ(object->GetRefCount(), 1);
}

TEST(CGProductionTest, RecordRoundTripsAndRefusesEveryCut) {
    CGProduction production;
    ProductionFill(production);
    // Turns the flags from 0x2 into 0x9, which differs from a new production's value. A reader
    // that dropped the stored flags would therefore fail the check below.
    production.SetFlags(CGProduction::kHint | CGProduction::kSkipped, CGProduction::kEnable);
    testing_support::ExpectRecordRoundTrip([&](CGFile& file) { return production.Write(&file); },
                                           [](CGFile& in, CGFile& out) {
                                               CGProduction read;
                                               return read.Read(&in) && read.Write(&out);
                                           });
    // Each cut record is read into a new production, so letters from one attempt cannot pile up in
    // the next.
    testing_support::ExpectEveryTruncationFails(ProductionBytes(production), [](CGFile& file) {
        CGProduction read;
        return read.Read(&file);
    });
    CGProduction read;
    ASSERT_TRUE(ProductionReadInto(read, ProductionBytes(production)));
    EXPECT_EQ(read.GetFlags(), 0x9);
    EXPECT_EQ(Narrow(read.m_strName.GetText()), "open_door");
    EXPECT_EQ(read.GetLeftCount(), 3);
    EXPECT_EQ(read.GetRightCount(), 2);
    ASSERT_EQ(read.GetEventCount(), 1);
    EXPECT_EQ(read.GetEvent(0)->GetKind(), EGLEID_CmdEvent);
    // Read appends.
    ASSERT_TRUE(ProductionReadInto(read, ProductionBytes(production)));
    // Three left letters from each read make 6, and one event from each makes 2.
    EXPECT_EQ(read.GetLeftCount(), 6);
    EXPECT_EQ(read.GetEventCount(), 2);
}

TEST(CGProductionTest, VersionsBeforeThreeLoadEnabled) {
    struct Case {
        int32_t version;
        int32_t flags;
    };
    // Version 1 stores no flags and ends up with Enable alone, 0x2. Version 2 adds Enable to the
    // stored 0x5, giving 0x7. From version 3 the stored value stands as it is, so a disabled
    // production stays disabled.
    const Case cases[] = {{1, 0x2}, {2, 0x2 | 0x5}, {3, 0x5}, {4, 0x5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // Stored flags 0x5 (Hint and OneTime without Enable) from version 2;
        // three empty lists.
        RecordBuilder record;
        record.Int(c.version).Str(u"p");
        if (c.version >= 2) record.Int(0x5);
        record.Int(0).Int(0).Int(0);
        CGProduction production;
        // Enable is taken away first, so the 0x2 expected for versions 1 and 2 has to come from
        // Read and not from the constructor.
        production.SetFlags(0, CGProduction::kEnable);
        ASSERT_TRUE(ProductionReadInto(production, record.Bytes()));
        EXPECT_EQ(production.GetFlags(), c.flags);
    }
}

TEST(CGProductionTest, BadChildRecordsFailTheProductionAndChangeNothing) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    RecordBuilder unknownLetter;  // a left letter of kind 9
    unknownLetter.Int(3).Str(u"p").Int(0).Int(1).Int(9).Int(3).Int(0).Int(0).Int(0).Int(1).Str(u"x").Int(0).Int(0);
    // Name, flags and both empty letter lists are read well before the event fails, so this case
    // shows that Read must not store the early fields until the children have loaded.
    RecordBuilder unknownEvent;  // one event of a kind no table holds
    unknownEvent.Int(3).Str(u"p").Int(0).Int(0).Int(0).Int(1);
    for (int i = 0; i < 8; ++i) unknownEvent.Int(i == 0 ? 999 : 0);
    RecordBuilder hugeCount;
    // The record ends right after the count, so Read has to fail without any letter data behind
    // the number.
    hugeCount.Int(3).Str(u"p").Int(0).Int(0x7FFFFFFF);
    Case cases[] = {{"unknown letter kind", unknownLetter.Bytes()},
                    {"unknown event kind", unknownEvent.Bytes()},
                    {"huge letter count", hugeCount.Bytes()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGProduction production;
        // The production starts filled, so there is a name, letters and an event to lose.
        // Comparing the written bytes before and after covers everything the record stores.
        ProductionFill(production);
        const std::vector<uint8_t> before = ProductionBytes(production);
        EXPECT_FALSE(ProductionReadInto(production, c.bytes));
        EXPECT_EQ(ProductionBytes(production), before);
    }
    CGProduction production;
    EXPECT_FALSE(production.Read(nullptr));
    EXPECT_FALSE(production.Write(nullptr));
}

TEST(CGProductionTest, EventsNeedAMachine) {
    CGProduction production;
    ProductionFill(production);
    Held<CGEvent> event(CGEvent::CreateByKind(EGLEID_CmdEvent));
    // With a null first argument the result is false whether or not an event is given, although
    // the production has letters and an event of its own.
    EXPECT_FALSE(production.OnEvent(nullptr, event.get()));
    EXPECT_FALSE(production.OnEvent(nullptr, nullptr));
}

}  // namespace
}  // namespace KV3
