// The event kinds: names, classes, class ids and what each kind starts with.
#include <gtest/gtest.h>

#include "foundation/KindTable.h"
#include "scene/CGEvent.h"
#include "tests/scene/EventTestSupport.h"
#include "tests/support/KindTableKit.h"

namespace KV3 {
namespace {

using eventtest::Make;
using eventtest::Narrow;

// Checks what CGEvent hands out for a kind number: its name, its class id and the state a new
// event starts in. The first tests query the kind table itself, inside its range of 0 to 26 and
// just outside it. The later ones create events through the shared Make helper and read their
// fields and address back. Kind numbers are positions in the tables here, so inserting or
// reordering a kind shifts the expected rows of several tests at once.
TEST(CGEventKindsTest, EveryKindHasItsNameAndNothingOutsideTheRange) {
    const char16_t* const expected[] = {
        u"CmdEvent",           u"LogicEvent",          u"SoundEvent",
        u"AnimationEvent",     u"CmdStringEvent",      u"CreatePSLOEvent",
        u"CounterEvent",       u"LogicVarEvent",       u"MoveEvent",
        u"CloneTemplateLOEvent", u"ReplaceLOEvent",    u"AddToInventoryEvent",
        u"AppearLO Event",     u"ChangePropertyEvent", u"ShowDialogEvent",
        u"SetHintRuleEvent",   u"AutoReplaceLOEvent",  u"AutoAddToInventoryEvent",
        u"RuleParamsEvent",    u"ChanelDataEvent",     u"TargetList Event",
        u"ISpy Event",         u"Color Event",         u"SysCommand Event",
        u"FrameParams Event",  u"PlayMovie Event",     u"RelocateToObject Event",
    };
    // An ASSERT, because the loop and the two bounds checked after it are written for exactly 27
    // kinds; with another count their results would mislead.
    ASSERT_EQ(CGEvent::GetKindCount(), 27);
    for (int32_t kind = 0; kind < 27; ++kind) {
        // Both sides are turned into narrow strings so that the text is compared; comparing the
        // char16_t pointers themselves would compare addresses.
        EXPECT_EQ(Narrow(CGEvent::GetKindName(kind)), Narrow(expected[kind])) << "kind " << kind;
    }
    // 27 is the first number past the end and -1 the last one before the start. Names and creation
    // both answer these with null, so a caller has to test the result before using it.
    EXPECT_EQ(CGEvent::GetKindName(27), nullptr);
    EXPECT_EQ(CGEvent::GetKindName(-1), nullptr);
    EXPECT_EQ(CGEvent::CreateByKind(-1), nullptr);
    EXPECT_EQ(CGEvent::CreateByKind(27), nullptr);
}

// The I-spy event shares the rule-parameter event's class id.
TEST(CGEventKindsTest, TheTableMakesEachBuiltKindWithItsClassId) {
    // Each row gives kind, name and class id; the kinds passed after the rows, -1 and 27, lie on
    // either side of the range. A class id can't be worked out from the kind by an offset: kind 8
    // has 1063, but kind 9 has 1067 and kind 13 has 1064.
    ExpectKindTable(CGEvent::Kinds(),
                    {
                        {0, u"CmdEvent", 1055},
                        {1, u"LogicEvent", 1056},
                        {2, u"SoundEvent", 1057},
                        {3, u"AnimationEvent", 1058},
                        {4, u"CmdStringEvent", 1059},
                        {5, u"CreatePSLOEvent", 1060},
                        {6, u"CounterEvent", 1061},
                        {7, u"LogicVarEvent", 1062},
                        {8, u"MoveEvent", 1063},
                        {9, u"CloneTemplateLOEvent", 1067},
                        {10, u"ReplaceLOEvent", 1068},
                        {11, u"AddToInventoryEvent", 1070},
                        {12, u"AppearLO Event", 1072},
                        {13, u"ChangePropertyEvent", 1064},
                        {14, u"ShowDialogEvent", 1065},
                        {15, u"SetHintRuleEvent", 1066},
                        {16, u"AutoReplaceLOEvent", 1069},
                        {17, u"AutoAddToInventoryEvent", 1071},
                        {18, u"RuleParamsEvent", 1073},
                        {19, u"ChanelDataEvent", 1074},
                        {20, u"TargetList Event", 1075},
                        {21, u"ISpy Event", 1073},
                        {22, u"Color Event", 1076},
                        {23, u"SysCommand Event", 1082},
                        {24, u"FrameParams Event", 1083},
                        {25, u"PlayMovie Event", 1078},
                        {26, u"RelocateToObject Event", 1079},
                    },
                    {-1, 27}, kClassIdOf);
    // GetKind has to be checked apart from the class id, because kinds 18 and 21 both carry 1073
    // and the id alone can't tell them apart.
    for (int32_t kind : eventtest::BuiltKinds()) {
        auto event = Make(kind);
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(event->GetKind(), kind);
        // One reference while the local holder owns the event; a higher count would keep the event
        // alive after the holder lets go.
        EXPECT_EQ(event->GetRefCount(), 1);
    }
}

// The expected starting state of one kind, limited to the values that differ between kinds.
struct SStart {
    int32_t kind;
    const char16_t* name;
    int32_t frameAddr;
    int32_t handler;
};

// Creates each kind and compares its untouched fields with the table row.
TEST(CGEventKindsTest, EachKindStartsWithItsNameAndAddress) {
    // Rows with the system frame address also use the system handler, but the reverse doesn't
    // hold: kinds 9 to 11 pair a frame path with the system handler. Kind 25 is the one row with
    // the user handler address.
    const SStart starts[] = {
        {0, u"cmd_event_", EGFrameAddr_System, EGEventHandler_System},
        {1, u"logic_event_", EGFrameAddr_FramePath, EGEventHandler_LOID},
        {2, u"snd_event_", EGFrameAddr_System, EGEventHandler_System},
        {3, u"anim_event_", EGFrameAddr_FramePath, EGEventHandler_LOID},
        {4, u"cmdstr_event_", EGFrameAddr_FramePath, EGEventHandler_LOID},
        {5, u"create_ps_event_", EGFrameAddr_FramePath, EGEventHandler_System},
        {6, u"counter_event_", EGFrameAddr_FramePath, EGEventHandler_LOID},
        {7, u"logicvar_event_", EGFrameAddr_FramePath, EGEventHandler_Frame},
        {8, u"move_event_", EGFrameAddr_FramePath, EGEventHandler_LOID},
        {9, u"clone_obj_event_", EGFrameAddr_FramePath, EGEventHandler_System},
        {10, u"replace_obj_event_", EGFrameAddr_FramePath, EGEventHandler_System},
        {11, u"add_to_inv_obj_event_", EGFrameAddr_FramePath, EGEventHandler_System},
        {12, u"appear_", EGFrameAddr_FramePath, EGEventHandler_LOID},
        {13, u"change_event_", EGFrameAddr_FramePath, EGEventHandler_LOID},
        {14, u"show_dialog_event_", EGFrameAddr_System, EGEventHandler_System},
        {15, u"hint_event_", EGFrameAddr_FramePath, EGEventHandler_System},
        {16, u"autoreplace_obj_event_", EGFrameAddr_FramePath, EGEventHandler_System},
        {17, u"autoadd_to_inv_obj_event_", EGFrameAddr_FramePath, EGEventHandler_System},
        {18, u"rule_event_", EGFrameAddr_FramePath, EGEventHandler_LOID},
        {19, u"chanel_event_", EGFrameAddr_System, EGEventHandler_System},
        {20, u"targetlist_event_", EGFrameAddr_FramePath, EGEventHandler_LOID},
        {21, u"ispy_event_", EGFrameAddr_FramePath, EGEventHandler_Frame},
        {22, u"color_event_", EGFrameAddr_FramePath, EGEventHandler_LOID},
        {23, u"syscmd_event_", EGFrameAddr_System, EGEventHandler_System},
        {24, u"frame_event_", EGFrameAddr_FramePath, EGEventHandler_Frame},
        {25, u"playmovie_event_", EGFrameAddr_UserHandler, EGEventHandler_System},
        {26, u"", EGFrameAddr_FramePath, EGEventHandler_LOID},
    };
    for (const SStart& start : starts) {
        // The rows share one loop, so the trace puts the kind number into each failure message.
        SCOPED_TRACE("kind " + std::to_string(start.kind));
        auto event = Make(start.kind);
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(Narrow(event->m_strEventName.GetText()), Narrow(start.name));
        EXPECT_EQ(event->m_nFrameAddr, start.frameAddr);
        EXPECT_EQ(event->m_nEventHandler, start.handler);
        // From here on the expected values are the same for each kind, which is why they stand
        // outside the table.
        EXPECT_FALSE(event->IsProcessed());
        EXPECT_FALSE(event->m_blLOIDVariable);
        EXPECT_TRUE(event->m_blAvailableForDisabledLO);
        EXPECT_EQ(event->m_nHandlerIndex, -1);
        EXPECT_EQ(event->m_strFrameID.GetLength(), 0);
        EXPECT_EQ(event->m_strLOID.GetLength(), 0);
        EXPECT_EQ(event->m_arrStrLOIDS.GetCount(), 0);
    }
}

// SetAddress replaces the whole address, including the parts it takes no argument for, and
// GetAddress copies the result into the caller's object.
TEST(CGEventKindsTest, AddressIsSetAndCopiedOut) {
    auto event = Make(EGLEID_CmdStringEvent);
    // Frame id and variable mark are set to non-default values first. Without that, the checks for
    // an empty frame id and a false mark would pass even if SetAddress left both alone.
    event->m_strFrameID.Assign(u"hall\\");
    event->m_blLOIDVariable = true;
    event->SetAddress(EGFrameAddr_Inventory, EGEventHandler_FirstHandler, u"key");
    CGEventAddress address;
    event->GetAddress(address);
    EXPECT_EQ(address.m_nFrameAddr, EGFrameAddr_Inventory);
    EXPECT_EQ(address.m_nEventHandler, EGEventHandler_FirstHandler);
    EXPECT_FALSE(address.m_blLOIDVariable);
    EXPECT_EQ(address.m_strFrameID.GetLength(), 0);
    EXPECT_EQ(Narrow(address.m_strLOID.GetText()), "key");

    // A null object id is accepted and stored as an empty one. The address object is reused and
    // still holds "key", so GetAddress must overwrite old text as well.
    event->SetAddress(EGFrameAddr_System, EGEventHandler_System, nullptr);
    event->GetAddress(address);
    EXPECT_EQ(address.m_strLOID.GetLength(), 0);
}

// SetProcessed returns true both when it sets and when it clears the mark, so its result doesn't
// tell the state; IsProcessed does.
TEST(CGEventKindsTest, TheProcessedMarkIsSetAndClearedOnlyWhenAsked) {
    auto event = Make(EGLEID_LogicEvent);
    EXPECT_TRUE(event->SetProcessed(true));
    EXPECT_TRUE(event->IsProcessed());
    EXPECT_TRUE(event->SetProcessed(false));
    EXPECT_FALSE(event->IsProcessed());
    // Sets the mark again, so that ClearProcessed has something to clear.
    event->SetProcessed(true);
    EXPECT_TRUE(event->ClearProcessed());
    EXPECT_FALSE(event->IsProcessed());
}

}  // namespace
}  // namespace KV3
