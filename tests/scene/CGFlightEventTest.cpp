// Replace and add-to-inventory events: records by version, automatic names,
// the template choice and deep copies of their event lists.
#include <gtest/gtest.h>

#include <string>

#include "scene/CGCmdEvent.h"
#include "scene/CGReplaceLOEvent.h"
#include "tests/scene/EventTestSupport.h"

namespace KV3 {
namespace {

using eventtest::Held;
using eventtest::MakeAs;
using eventtest::Narrow;
using eventtest::ReadBack;
using eventtest::RecordBuilder;

// Checks the events that replace an object or send it to the inventory: the names they derive, the
// template they choose, their records by version and the three event lists they carry. The lists
// belong to the start, the flight and the drop, and each has a word that says how its events are
// run. Records are put together by RecordBuilder and loaded through ReadBack, where a list holds
// complete event records inside the outer one. Cloning and copying are then tested on all four
// kinds through their shared base, and a damaged list has to fail the whole event.
struct SBaseName {
    const char16_t* id;
    bool cut;
    const char* base;
};

// The part from the last underscore on is dropped first, and with the cut switch the leading part
// goes too. x_y_z gives x_y, or y when cut. a_b gives a even when cut, because no underscore is
// left after the first step.
TEST(CGFlightEventTest, AutomaticBaseNames) {
    const SBaseName cases[] = {
        {u"key", true, "key"},         {u"key", false, "key"},       {u"a_b", true, "a"},
        {u"x_y_z", true, "y"},         {u"x_y_z", false, "x_y"},     {u"hall_key_2", true, "key"},
        {u"hall_key_2", false, "hall_key"}, {u"", true, ""},
    };
    for (const SBaseName& c : cases) {
        CGString base;
        CGFlightEvent::GetAutoBaseName(c.id, c.cut, base);
        EXPECT_EQ(Narrow(base.GetText()), c.base) << Narrow(c.id) << (c.cut ? " cut" : "");
    }
    auto add = MakeAs<CGAutoAddToInventoryEvent>(EGLEID_AutoAddToInventoryEvent);
    add->m_strLOID.Assign(u"room_coin_3");
    add->m_strNewLOIDSuff.Assign(u"_icon");
    CGString name;
    add->GetInventoryObjectName(name);
    // room_coin_3 loses _3 and then room_, which leaves coin; the suffix _icon is added to that.
    EXPECT_EQ(Narrow(name.GetText()), "coin_icon");
}

TEST(CGFlightEventTest, TemplateNameFallsBackOnlyWithoutAName) {
    auto event = MakeAs<CGReplaceLOEvent>(EGLEID_ReplaceLOEvent);
    EXPECT_EQ(Narrow(event->GetTemplateName()), "replace_default");
    event->m_strSysReplaceLOID.Assign(u"replace_gold");
    EXPECT_EQ(Narrow(event->GetTemplateName()), "replace_gold") << "a name counts under Default too";
    // With the address set to ByObjectID an empty name stays empty; the fallback to
    // replace_default belongs to the default address.
    event->m_nSysReplaceLOAddr = EGSysReplaceAddr_ByObjectID;
    event->m_strSysReplaceLOID.Assign(u"");
    EXPECT_EQ(Narrow(event->GetTemplateName()), "");
}

TEST(CGFlightEventTest, VersionOneRecordsRunWithTheDefaultTemplateOnly) {
    RecordBuilder replace;
    replace.Common(EGLEID_ReplaceLOEvent, 3).Int(1).Str(u"sil").Str(u"icon").Str(u"fly");
    // Five switches stored as one byte each. Only the third is true, so a reader that mixed up
    // their order would set the wrong one.
    replace.Byte(false).Byte(false).Byte(true).Byte(false).Byte(false);
    auto event = ReadBack(replace, false);
    ASSERT_NE(event, nullptr);
    auto* read = static_cast<CGReplaceLOEvent*>(event.get());
    EXPECT_FALSE(read->m_blDelReplacedLO);
    EXPECT_FALSE(read->m_blDelFlyLO);
    EXPECT_TRUE(read->m_blCloneFlyLO);
    EXPECT_FALSE(read->m_blScaleFlyLO);
    // Version 1 ends after the switches. The three run words stay 0 and the template name stays
    // empty, which leads to the default template below.
    EXPECT_EQ(read->m_nOnStartEventExec, 0);
    EXPECT_EQ(read->m_nOnFlyEventExec, 0);
    EXPECT_EQ(read->m_nOnDropEventExec, 0);
    EXPECT_EQ(Narrow(read->GetTemplateName()), "replace_default");

    RecordBuilder add;
    add.Common(EGLEID_AddToInventoryEvent, 3).Int(1).Str(u"icon").Str(u"fly");
    add.Byte(true).Byte(false).Byte(true).Byte(true).Int(EGInvPosType_Last);
    auto inventory = ReadBack(add, false);
    ASSERT_NE(inventory, nullptr);
    auto* toInventory = static_cast<CGAddToInventoryEvent*>(inventory.get());
    EXPECT_EQ(toInventory->m_nInvPosType, EGInvPosType_Last);
    EXPECT_EQ(toInventory->m_arrOnFlyEventsExt.GetCount(), 0);
    EXPECT_EQ(Narrow(toInventory->GetTemplateName()), "replace_default");
}

// The automatic add-to-inventory record says version 1 and holds every
// field; the automatic replace record of version 1 lacks the cut switch and
// the container.
TEST(CGFlightEventTest, AutomaticRecordsReadWhatTheyHold) {
    RecordBuilder add;
    add.Common(EGLEID_AutoAddToInventoryEvent, 3).Int(1).Str(u"_inv");
    add.Byte(true).Byte(true).Byte(true).Byte(true).Int(EGInvPosType_Center);
    // The run words for flight and drop come first, then the flight list, here with a count of 0.
    add.Int(EGEventExec_AddEvents).Int(EGEventExec_ReplaceEvents).Int(0);
    // The drop list holds one complete event record with its own common part. That part is at
    // version 1 inside an outer record at version 3, so each level has to go by its own number.
    add.Int(1).Common(EGLEID_CmdStringEvent, 1).Int(1).Str(u"dropped");
    // The start word and its list come after the other two, followed by the template's address and
    // name.
    add.Int(EGEventExec_ReplaceEvents).Int(0).Int(EGSysReplaceAddr_ByObjectID).Str(u"tpl");
    auto event = ReadBack(add, false);
    ASSERT_NE(event, nullptr);
    auto* read = static_cast<CGAutoAddToInventoryEvent*>(event.get());
    EXPECT_EQ(Narrow(read->m_strNewLOIDSuff.GetText()), "_inv");
    EXPECT_TRUE(read->m_blCloneFlyLO);
    EXPECT_EQ(read->m_nInvPosType, EGInvPosType_Center);
    EXPECT_EQ(read->m_nOnFlyEventExec, EGEventExec_AddEvents);
    EXPECT_EQ(read->m_nOnDropEventExec, EGEventExec_ReplaceEvents);
    EXPECT_EQ(read->m_arrOnDropEventsExt.GetCount(), 1);
    EXPECT_EQ(read->m_nOnStartEventExec, EGEventExec_ReplaceEvents);
    EXPECT_EQ(read->m_nSysReplaceLOAddr, EGSysReplaceAddr_ByObjectID);
    EXPECT_EQ(Narrow(read->GetTemplateName()), "tpl");

    RecordBuilder replace;
    replace.Common(EGLEID_AutoReplaceLOEvent, 3).Int(1).Str(u"_sil").Str(u"_icon");
    // Five switch bytes, the run words 1 for flight and 2 for drop, then two empty lists.
    replace.Byte(true).Byte(true).Byte(false).Byte(true).Byte(true).Int(1).Int(2).Int(0).Int(0);
    replace.Int(0).Int(0).Int(0).Str(u"");
    auto automatic = ReadBack(replace, false);
    ASSERT_NE(automatic, nullptr);
    auto* auto_ = static_cast<CGAutoReplaceLOEvent*>(automatic.get());
    // The record says nothing about the cut switch, so the default of true applies.
    EXPECT_TRUE(auto_->m_blCutPrefix);
    EXPECT_EQ(auto_->m_strISpyListContainerID.GetLength(), 0);
    EXPECT_EQ(auto_->m_nOnDropEventExec, 2);
}

TEST(CGFlightEventTest, ClonesOwnClonesOfTheirThreeLists) {
    for (const int32_t kind : {EGLEID_ReplaceLOEvent, EGLEID_AutoReplaceLOEvent, EGLEID_AddToInventoryEvent,
                               EGLEID_AutoAddToInventoryEvent}) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        auto event = MakeAs<CGFlightEvent>(kind);
        for (const char16_t* list : {u"m_arrOnStartEventsExt", u"m_arrOnFlyEventsExt", u"m_arrOnDropEventsExt"}) {
            // Each list accepts 27 kinds of event; the same number has to come back for all three
            // names.
            ASSERT_EQ(event->GetArrayElementKindCount(list), 27);
            ASSERT_TRUE(event->AddArrayElementOfKind(list, EGLEID_CmdEvent));
        }
        event->m_strSysReplaceLOID.Assign(u"tpl");
        Held<CGEvent> clone(event->Clone());
        auto* copy = static_cast<CGFlightEvent*>(clone.get());
        EXPECT_EQ(Narrow(copy->m_strSysReplaceLOID.GetText()), "tpl");
        const CGRefArray<CGEvent>* lists[] = {&event->m_arrOnStartEventsExt, &event->m_arrOnFlyEventsExt,
                                              &event->m_arrOnDropEventsExt};
        const CGRefArray<CGEvent>* copies[] = {&copy->m_arrOnStartEventsExt, &copy->m_arrOnFlyEventsExt,
                                               &copy->m_arrOnDropEventsExt};
        for (int32_t i = 0; i < 3; ++i) {
            ASSERT_EQ(copies[i]->GetCount(), 1);
            CGEvent* inner = copies[i]->GetItems()[0];
            // A different pointer shows that the clone has an event of its own. Changing its
            // command below must leave the original at EGCEC_None, which a shared event would not
            // do.
            EXPECT_NE(inner, lists[i]->GetItems()[0]);
            static_cast<CGCmdEvent*>(inner)->m_nCmdID = EGCEC_DoHint;
            EXPECT_EQ(static_cast<CGCmdEvent*>(lists[i]->GetItems()[0])->m_nCmdID, EGCEC_None);
        }
        // The copy already holds one event per list from the clone. If CopyFrom added to the lists
        // instead of replacing them, the count would be 2.
        copy->CopyFrom(event.get());
        EXPECT_EQ(copy->m_arrOnFlyEventsExt.GetCount(), 1) << "a copy replaces the lists";
    }
}

TEST(CGFlightEventTest, DamagedListsFailTheEvent) {
    RecordBuilder unknownKind;
    unknownKind.Common(EGLEID_AutoAddToInventoryEvent, 3).Int(1).Str(u"_inv");
    unknownKind.Byte(true).Byte(true).Byte(true).Byte(true).Int(0).Int(0).Int(0);
    // A count of 1 and then kind 99. The text behind it supplies enough bytes, so the load fails
    // because of the kind and not because the data ran out.
    unknownKind.Int(1).Int(99).Str(u"room enough for one event record");
    EXPECT_EQ(ReadBack(unknownKind, false), nullptr);

    RecordBuilder negative;
    negative.Common(EGLEID_ReplaceLOEvent, 3).Int(2).Str(u"").Str(u"").Str(u"");
    // Five switches and two run words lead up to the flight list, whose count of -5 has to be
    // refused.
    negative.Byte(true).Byte(true).Byte(true).Byte(true).Byte(true).Int(0).Int(0).Int(-5);
    EXPECT_EQ(ReadBack(negative, false), nullptr);
}

}  // namespace
}  // namespace KV3
