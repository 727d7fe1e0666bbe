// The sequence trigger: inputs checked in order through a logic machine,
// resets and skips, the sequence as text, records, saved state and
// properties.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/CGMemFile.h"
#include "objects/CGSequenceTriggerLevelObject.h"
#include "objects/ObjectsKinds.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGEventArray.h"
#include "scene/CGLogicEvent.h"
#include "scene/LevelObjectClassIds.h"
#include "scene/LevelObjectFlags.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/objects/ObjectRecordKit.h"
#include "tests/scene/LogicVMTestSupport.h"
#include "tests/support/RecordKit.h"

namespace KV3 {
namespace {

using eventtest::Narrow;
using objtest::Held;
using Journal = std::vector<std::string>;

// A counter event for the object of that name in the active frame.
Held<CGCounterEvent> To(const char16_t* name) {
    // Callers pass get() of the temporary to Add, and the temporary gives up its reference at the
    // end of that statement. The array therefore has to hold a reference of its own.
    Held<CGCounterEvent> event(new CGCounterEvent());
    event->SetAddress(EGFrameAddr_Active, EGEventHandler_LOID, name);
    return event;
}

// An input travels as text in m_strCmdID, even when it is a number. The trigger turns it into a
// number itself.
Held<CGCmdStringEvent> Text(const char16_t* text) {
    Held<CGCmdStringEvent> event(new CGCmdStringEvent());
    event->m_strCmdID.Assign(text);
    return event;
}

// Only the completion bits are kept, so the checks do not depend on the object's other flags. A
// complete trigger gives the whole mask and a reset one gives 0.
uint32_t Completion(CGLevelObject& object) { return object.m_nFlags & kLevObjCompletionFlags; }

// A trigger in the active frame of a machine whose correct, incorrect and
// completion events reach the journalling objects "right", "wrong" and
// "done".
class SequenceTest : public testing::Test {
protected:
    // The frame is made active because the events from To are addressed to whichever frame is
    // active. The journal is cleared last, so nothing written during the setup counts in a test.
    void SetUp() override {
        rig.Activate(rig.zoom.get());
        for (const char16_t* name : {u"right", u"wrong", u"done"}) rig.AddObject(*rig.zoom, name, true);
        trigger->m_pOnCorrectEvents->Add(To(u"right").get());
        trigger->m_pOnIncorrectEvents->Add(To(u"wrong").get());
        trigger->m_pOnCompleteEvents->Add(To(u"done").get());
        trigger->SetSequenceText(u"3-1-2");
        rig.zoom->AddChild(trigger.get());
        rig.journal.clear();
    }
    // Each text sent in turn; the journal of what ran.
    Journal Feed(std::initializer_list<const char16_t*> texts) {
        // The journal begins empty on every call, but the trigger does not: its index and its
        // completion carry over from one Feed to the next, and the tests build on that.
        rig.journal.clear();
        for (const char16_t* text : texts) {
            Held<CGCmdStringEvent> event = Text(text);
            trigger->ExecuteEvent(event.get());
            // The mark is expected for each text, including those the trigger ignores, so an
            // unusable input is also used up here.
            EXPECT_TRUE(event->IsProcessed()) << Narrow(text);
        }
        return rig.journal;
    }

    vmtest::Rig rig;
    // Members are destroyed in reverse order, so this reference to the trigger is given up before
    // the rig and its frame go. Keep it declared after the rig.
    Held<CGSequenceTriggerLevelObject> trigger{new CGSequenceTriggerLevelObject()};
};

TEST_F(SequenceTest, RightInputsAdvanceToCompletionAndAWrongOneStartsOver) {
    // The sequence is 3-1-2. Each match runs the correct events, and the last match runs them too
    // before the completion events follow.
    EXPECT_EQ(Feed({u"3", u"1", u"2"}),
              (Journal{"Zoom:right", "Zoom:right", "Zoom:right", "Zoom:done"}));
    EXPECT_EQ(Completion(*trigger), kLevObjCompletionFlags);
    EXPECT_EQ(Feed({u"3", u"9"}), Journal{}) << "a complete sequence ignores inputs";

    EXPECT_EQ(Feed({u"RESET"}), Journal{}) << "resetting runs nothing";
    EXPECT_EQ(Completion(*trigger), 0u);
    EXPECT_EQ(trigger->m_nCurIndex, 0);
    // The 3 matches and moves the index to 1. The 2 is compared with 1, is wrong and sets the
    // index back to 0. The last 1 is then compared with 3 and is wrong as well.
    EXPECT_EQ(Feed({u"3", u"2", u"1"}), (Journal{"Zoom:right", "Zoom:wrong", "Zoom:wrong"}))
        << "the wrong input does not begin the next try";
    EXPECT_EQ(trigger->m_nCurIndex, 0);
    // The reset word works in either case. After it the index is back at 0, so the final 1 is
    // compared with 3 and is wrong; had the reset failed, that 1 would have matched the second
    // place and run "right".
    EXPECT_EQ(Feed({u"3", u"Reset", u"0", u"-2", u"abc", u"1"}), (Journal{"Zoom:right", "Zoom:wrong"}))
        << "numbers of 0 or less and text are processed and ignored";
}

TEST_F(SequenceTest, DoSkipCompletesAndAnEmptySequenceAtItsFirstInput) {
    Held<CGCmdEvent> skip(new CGCmdEvent());
    skip->m_nCmdID = EGCEC_DoSkip;
    trigger->ExecuteEvent(skip.get());
    EXPECT_TRUE(skip->IsProcessed());
    // Skipping runs the completion events alone, without a "right" for the inputs left out. The
    // index goes to 3, the length of the sequence, as if all had been entered.
    EXPECT_EQ(rig.journal, Journal{"Zoom:done"});
    EXPECT_EQ(trigger->m_nCurIndex, 3);
    EXPECT_EQ(Completion(*trigger), kLevObjCompletionFlags);

    Held<CGCmdEvent> other(new CGCmdEvent());
    other->m_nCmdID = EGCEC_DoSkip + 1;
    // The trigger is complete after the skip. Resetting it first makes the index of 0 below show
    // that the other command did not skip again.
    trigger->Reset();
    trigger->ExecuteEvent(other.get());
    EXPECT_TRUE(other->IsProcessed()) << "any command is marked processed";
    EXPECT_EQ(trigger->m_nCurIndex, 0);

    // Nothing to enter: the first input completes it, once; so does Skip.
    trigger->SetSequenceText(u"");
    // A text that is no number, or a number of 0 or less, is not an input, so it does not complete
    // even an empty sequence.
    EXPECT_EQ(Feed({u"0", u"abc"}), Journal{}) << "no input";
    EXPECT_EQ(Completion(*trigger), 0u);
    // The 1 completes the sequence although there is nothing to compare it with. The 5 then meets
    // a complete trigger and is ignored, so "done" appears once.
    EXPECT_EQ(Feed({u"1", u"5"}), Journal{"Zoom:done"});
    EXPECT_EQ(Completion(*trigger), kLevObjCompletionFlags);
    // Init and Skip are commands in the form of properties. Setting one carries it out, and an
    // empty value is enough. Init does what a reset does.
    EXPECT_TRUE(trigger->SetProperty(u"Init", CEditParamValue()));
    EXPECT_EQ(Completion(*trigger), 0u);
    // The skip below does not go through Feed, which would clear the journal, so the "done" of the
    // step before has to be removed here.
    rig.journal.clear();
    EXPECT_TRUE(trigger->SetProperty(u"Skip", CEditParamValue()));
    EXPECT_EQ(rig.journal, Journal{"Zoom:done"});
    EXPECT_EQ(Completion(*trigger), kLevObjCompletionFlags);
    EXPECT_TRUE(trigger->SetProperty(u"Init", CEditParamValue()));
    EXPECT_EQ(Completion(*trigger), 0u);
}

TEST(CGSequenceTriggerLevelObjectTest, WithoutAFrameOrMachineInputsCountButNothingRuns) {
    Held<CGSequenceTriggerLevelObject> trigger(new CGSequenceTriggerLevelObject());
    trigger->SetSequenceText(u"4");
    // Nothing can be sent without a frame, yet the input must still be counted. The index reaches
    // 1, the length of the sequence, and the completion flags are set without a null pointer being
    // followed.
    trigger->Input(4);
    EXPECT_EQ(trigger->m_nCurIndex, 1);
    EXPECT_EQ(Completion(*trigger), kLevObjCompletionFlags);
}

TEST(CGSequenceTriggerLevelObjectTest, TheSequenceTextKeepsEveryPieceThatBeginsWithANumber) {
    struct SCase {
        const char16_t* text;
        std::vector<int32_t> values;
        const char* shown;
    };
    // The text is split at each hyphen, and a piece counts if it begins with a number above 0. So
    // "x" and empty pieces drop out, "3a" gives 3, and "--5" gives 5 and not -5. A number too
    // large for 32 bits is held at INT32_MAX.
    const SCase cases[] = {
        {u"4-x-7-", {4, 7}, "4-7"},
        {u"", {}, ""},
        {u" 12 - 3a-", {12, 3}, "12-3"},
        {u"--5", {5}, "5"},
        {u"99999999999", {INT32_MAX}, "2147483647"},
        // No input gives 0 or less: such pieces would leave the sequence
        // unenterable.
        {u"2-0-3", {2, 3}, "2-3"},
        {u"+0-7", {7}, "7"},
        {u"0", {}, ""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(Narrow(c.text));
        Held<CGSequenceTriggerLevelObject> trigger(new CGSequenceTriggerLevelObject());
        CEditParamValue value;
        value.SetString(c.text);
        ASSERT_TRUE(trigger->SetProperty(u"m_arrSequence", value));
        std::vector<int32_t> values(trigger->m_arrSequence.begin(), trigger->m_arrSequence.end());
        EXPECT_EQ(values, c.values);
        // The text handed out is built from the stored numbers and is not the text that was set.
        // The same value object is used again, so a getter that wrote nothing would leave "4-x-7-"
        // where "4-7" is expected.
        ASSERT_TRUE(trigger->GetProperty(u"m_arrSequence", value));
        EXPECT_EQ(Narrow(value.m_strValue.GetText()), c.shown);
    }
}

Held<CGSequenceTriggerLevelObject> FilledTrigger() {
    Held<CGSequenceTriggerLevelObject> trigger(new CGSequenceTriggerLevelObject());
    trigger->SetName(u"lock");
    trigger->SetSequenceText(u"5-6-7");
    // Two of three inputs are entered. An index that is neither 0 nor the length shows whether a
    // half-finished try is really saved, since 0 is also where a new trigger starts.
    trigger->m_nCurIndex = 2;
    trigger->m_pOnCorrectEvents->Add(To(u"right").get());
    return trigger;
}

// The sequences are compared as text, which covers their values and order. The function returns
// void because the ASSERT inside it needs that; when it fails, only this function ends and the
// calling test goes on.
void ExpectSameOwnFields(CGSequenceTriggerLevelObject& a, CGSequenceTriggerLevelObject& b) {
    EXPECT_EQ(Narrow(a.GetName()), Narrow(b.GetName()));
    EXPECT_EQ(a.m_nCurIndex, b.m_nCurIndex);
    CGString sa, sb;
    a.GetSequenceText(sa);
    b.GetSequenceText(sb);
    EXPECT_EQ(Narrow(sa.GetText()), Narrow(sb.GetText()));
    ASSERT_TRUE(a.m_pOnCorrectEvents && b.m_pOnCorrectEvents);
    EXPECT_EQ(a.m_pOnCorrectEvents->GetCount(), b.m_pOnCorrectEvents->GetCount());
}

TEST(CGSequenceTriggerLevelObjectTest, RecordsAndStatesKeepThePartlyEnteredSequence) {
    Objects_RegisterKinds();
    Held<CGSequenceTriggerLevelObject> trigger = FilledTrigger();
    objtest::ExpectFactoryRecordChecks(*trigger);
    Held<CGSequenceTriggerLevelObject> sparse = FilledTrigger();
    // Dropping the array makes the record say that there is none. The object read back still has
    // an array, an empty one, so code that adds to it needs no null check after loading.
    sparse->m_pOnCompleteEvents.Release();
    Held<CGLevelObject> read(objtest::ObjectFromBytes(objtest::SaveBytes(*sparse)));
    auto* back = dynamic_cast<CGSequenceTriggerLevelObject*>(read.get());
    ASSERT_NE(back, nullptr);
    ExpectSameOwnFields(*back, *sparse);
    ASSERT_TRUE(back->m_pOnCompleteEvents) << "an absent array keeps the one made by the constructor";
    EXPECT_EQ(back->m_pOnCompleteEvents->GetCount(), 0);

    Held<CGLevelObject> restored = objtest::StateThroughFactory(*trigger, {1, 0, 0, 0});
    auto* again = dynamic_cast<CGSequenceTriggerLevelObject*>(restored.get());
    ASSERT_NE(again, nullptr);
    ExpectSameOwnFields(*again, *trigger);
}

// A record whose sequence holds a value no input gives is refused with a
// log line; the index read is bounded to the sequence, so a record can
// leave the trigger neither unable to advance nor beyond its end.
TEST(CGSequenceTriggerLevelObjectTest, ARecordOfAnUnenterableSequenceIsRefusedAndItsIndexBounded) {
    Objects_RegisterKinds();
    struct SCase {
        std::vector<int32_t> values;
        int32_t index;
        bool read;
        int32_t indexRead;
    };
    // The index is bounded to 0 up to the length: -1 becomes 0, 99 becomes 3 for three values, and
    // 4 becomes 0 for an empty sequence. A value of 0 or less refuses the whole record, so
    // indexRead is not used in the last two rows.
    const SCase cases[] = {
        {{5, 6, 7}, 2, true, 2},   {{5, 6, 7}, -1, true, 0}, {{5, 6, 7}, 99, true, 3}, {{}, 4, true, 0},
        {{5, 0, 7}, 0, false, 0},  {{-3}, 0, false, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.values.size() << " values, index " << c.index);
        eventtest::RecordBuilder b;
        b.Int(EGLevObjCLSID_SequenceTrigger);
        objtest::WriteCommonFields(b, 38);
        // After the 1 and the name come the index, the count and that many values. The three zeros
        // that follow stand for the three event arrays, all absent.
        b.Int(1).Str(u"lock").Int(c.index).Int(static_cast<int32_t>(c.values.size()));
        for (const int32_t value : c.values) b.Int(value);
        b.Int(0).Int(0).Int(0);
        Held<CGLevelObject> read(objtest::ObjectFromBytes(b.Bytes()));
        ASSERT_EQ(read != nullptr, c.read);
        // A refused record leaves no object, so the remaining checks would follow a null pointer.
        if (!c.read) continue;
        auto* trigger = dynamic_cast<CGSequenceTriggerLevelObject*>(read.get());
        ASSERT_NE(trigger, nullptr);
        EXPECT_EQ(trigger->m_nCurIndex, c.indexRead);
    }
}

TEST(CGSequenceTriggerLevelObjectTest, AHugeSequenceCountFailsWithoutAllocating) {
    Objects_RegisterKinds();
    eventtest::RecordBuilder b;
    b.Int(EGLevObjCLSID_SequenceTrigger);
    objtest::WriteCommonFields(b, 38);
    // The count claims 1,073,741,824 values, but only two follow. At 4 bytes each that is 4 GiB, a
    // size that wraps to 0 in 32 bits, so the count has to be checked against the data and not
    // merely multiplied.
    b.Int(1).Str(u"lock").Int(0).Int(0x40000000).Int(1).Int(2);
    EXPECT_EQ(objtest::ObjectFromBytes(b.Bytes()), nullptr);
}

TEST(CGSequenceTriggerLevelObjectTest, PropertiesFollowTheCommonOnes) {
    Objects_RegisterKinds();
    Held<CGLevelObject> made(CGLevelObject::CreateByClassID(EGLevObjCLSID_SequenceTrigger));
    auto* trigger = dynamic_cast<CGSequenceTriggerLevelObject*>(made.get());
    ASSERT_NE(trigger, nullptr);
    EXPECT_EQ(trigger->GetClassID(), 1126);
    EXPECT_EQ(Narrow(trigger->GetName()), "sequence_trigger_");
    // The mask is applied first because only these bits are required. Other available flags may be
    // set without failing the test.
    EXPECT_EQ(trigger->m_nAvailableFlags & 0xC5u, 0xC5u);
    const char* names[] = {"Sequence Trigger",   "m_nCurIndex",        "m_arrSequence", "m_pOnCorrectEvents",
                           "m_pOnIncorrectEvents", "m_pOnCompleteEvents", "Init",          "Skip",
                           "__Sequence Trigger"};
    // The own properties take the indices 42 to 50, in the order of the table. The first and the
    // last are the heading and its closing twin with two underscores, and they count as properties
    // too.
    ASSERT_EQ(trigger->GetPropertyCount(), 42 + 9);
    for (int32_t i = 0; i < 9; ++i) EXPECT_EQ(Narrow(trigger->GetPropertyName(42 + i)), names[i]);
    CEditParamValue value;
    value.SetInt(3);
    EXPECT_FALSE(trigger->SetProperty(u"m_nCurIndex", value)) << "read only";
    ASSERT_TRUE(trigger->GetProperty(u"m_pOnCorrectEvents", value));
    // The property hands out the trigger's own array. Whoever edits that object through the value
    // edits the trigger directly, without a SetProperty afterwards.
    EXPECT_EQ(value.m_Object.Peek(), trigger->m_pOnCorrectEvents.Peek());

    testing_support::EditParamsConformanceOptions options;
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*trigger, options);
}

}  // namespace
}  // namespace KV3
