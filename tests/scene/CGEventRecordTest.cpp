// Event records: the common part by version, each kind's own part by version
// (read from plain and scrambled files), exact layouts of new events, round
// trips and cut records of every kind.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "scene/CGAppearLOEvent.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGColorEvent.h"
#include "scene/CGCreatePSLOEvent.h"
#include "scene/CGLogicEvent.h"
#include "scene/CGSetHintRuleEvent.h"
#include "scene/CGSoundEvent.h"
#include "tests/foundation/LogCapture.h"
#include "tests/scene/EventTestSupport.h"

namespace KV3 {
namespace {

using eventtest::ChangeEveryProperty;
using eventtest::EventBytes;
using eventtest::EventFromBytes;
using eventtest::Held;
using eventtest::Make;
using eventtest::MakeAs;
using eventtest::Narrow;
using eventtest::ReadBack;
using eventtest::RecordBuilder;
using testing_support::ExpectEveryTruncationFails;
using testing_support::ExpectRecordRoundTrip;

// Builds event records field by field and checks what loads from them, then saves events and
// compares the bytes. A record is a common part followed by a part that belongs to the event's
// kind, and each carries its own version number, so the two are tested apart. RecordBuilder lays
// out the bytes, ReadBack loads them and reports how many stay unread, and EventBytes gives what
// an event writes. One table pairs own parts with checks and runs on plain and scrambled bytes.
// The closing tests round-trip, cut and damage records, and expect no event from a bad one.
class CGEventRecordTest : public eventtest::ScrambleKeys {};

template <class T>
T& EventRecordAs(CGEvent& event) {
    // The cast is not checked at run time, so T has to be the class that belongs to the event's
    // kind. Callers here pass an event loaded from a record of that very kind.
    return static_cast<T&>(event);
}

std::string Text(const CGString& text) { return Narrow(text.GetText()); }

// ---- Common part ----

struct SCommonCase {
    // Version of the common part only; the own part that follows it stays at version 2 in every
    // case.
    int32_t version;
    // Expected m_blAvailableForDisabledLO. A version 1 record does not hold the field, so the
    // event keeps true; from version 2 on, the false in the record is read.
    bool availableForDisabled;
    // Expected object ids in record order, empty below version 3 because the list does not exist
    // there.
    std::vector<std::string> ids;
};

// Loads the same common part at several versions. The fields present since version 1 are expected
// to be equal in each pass, and just the availability switch and the id list depend on the
// version.
TEST_F(CGEventRecordTest, CommonPartReadsWhatItsVersionHolds) {
    const SCommonCase cases[] = {
        {1, true, {}},
        {2, false, {}},
        {3, false, {"key", "lamp"}},  // the entry with present word 0 adds nothing
        {9, false, {"key", "lamp"}},  // a newer version reads as the newest
    };
    for (const SCommonCase& c : cases) {
        SCOPED_TRACE("version " + std::to_string(c.version));
        RecordBuilder builder;
        // The own part doubles as a position check: if the common part took too few or too many
        // bytes, the command text would start at the wrong place and would not read as OPEN.
        builder.Common(EGLEID_CmdStringEvent, c.version).Int(2).Str(u"OPEN").Str(u"");
        // Starts at 1 so that the later check for 0 passes only if ReadBack really stored the
        // number of unread bytes.
        uint32_t left = 1;
        auto event = ReadBack(builder, false, &left);
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(left, 0u);
        EXPECT_TRUE(event->m_blLOIDVariable);
        EXPECT_EQ(event->m_nFrameAddr, EGFrameAddr_Active);
        EXPECT_EQ(event->m_nEventHandler, EGEventHandler_All);
        EXPECT_EQ(Text(event->m_strFrameID), "hall\\");
        EXPECT_EQ(Text(event->m_strLOID), "door");
        EXPECT_EQ(Text(event->m_strEventName), "ev");
        EXPECT_EQ(event->m_blAvailableForDisabledLO, c.availableForDisabled);
        std::vector<std::string> ids;
        // Goes through GetObjectId rather than the array items, so the accessor is tested along
        // with the loaded list.
        for (int32_t i = 0; i < event->m_arrStrLOIDS.GetCount(); ++i) ids.push_back(Narrow(event->GetObjectId(i)));
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(Text(EventRecordAs<CGCmdStringEvent>(*event).m_strCmdID), "OPEN");
    }
}

// The counterpart of the read test: it fixes the order and width of each common field on disk. A
// round trip alone would not notice a change made to both Write and Read, while existing files
// would stop loading.
TEST_F(CGEventRecordTest, CommonPartIsWrittenFieldByFieldAtVersionThree) {
    auto event = MakeAs<CGCmdStringEvent>(EGLEID_CmdStringEvent);
    event->m_blLOIDVariable = true;
    event->m_nFrameAddr = EGFrameAddr_Active;
    event->m_nEventHandler = EGEventHandler_All;
    event->m_strFrameID.Assign(u"hall\\");
    event->m_strLOID.Assign(u"door");
    event->m_strEventName.Assign(u"ev");
    event->m_blAvailableForDisabledLO = false;
    event->AddObjectId(u"key");
    event->AddObjectId(u"lamp");
    event->m_strCmdID.Assign(u"OPEN");

    RecordBuilder expected;
    // The order is kind, common version, variable switch, frame address, event handler. The switch
    // takes a whole int32, not one byte.
    expected.Int(EGLEID_CmdStringEvent).Int(3).Int(1).Int(EGFrameAddr_Active).Int(EGEventHandler_All);
    expected.Str(u"hall\\").Str(u"door").Str(u"ev").Int(0);
    // The id count comes first, then each id as a present word of 1 followed by its text. Two ids
    // therefore give 2, 1, key, 1, lamp.
    expected.Int(2).Int(1).Str(u"key").Int(1).Str(u"lamp");
    // The own part is written at version 2 with both texts; the second was never assigned and
    // still has to appear as an empty text.
    expected.Int(2).Str(u"OPEN").Str(u"");
    EXPECT_EQ(EventBytes(*event), expected.Bytes());
}

// ---- Own parts by version ----

struct SKindCase {
    // Shown by SCOPED_TRACE when a check fails, as all cases share the same loop.
    const char* label;
    int32_t kind;
    // Writes the own part, beginning with its version number. The common part is already in the
    // builder when this runs.
    std::function<void(RecordBuilder&)> own;
    // Looks at the loaded event. It casts to the class of the kind given above, so the two have to
    // be changed together.
    std::function<void(CGEvent&)> check;
};

// Each case stands for an own part at one version. The fields that version lacks are expected to
// keep the values of a new event, which is how older files go on loading with a known meaning.
std::vector<SKindCase> KindCases() {
    return {
        {"command v1 has no arguments", EGLEID_CmdEvent, [](RecordBuilder& b) { b.Int(1).Int(EGCEC_LevelComplete); },
         [](CGEvent& e) {
             auto& c = EventRecordAs<CGCmdEvent>(e);
             EXPECT_EQ(c.m_nCmdID, EGCEC_LevelComplete);
             // Lengths cannot be negative here, so a sum of 0 means that both texts are empty.
             EXPECT_EQ(c.m_strArg1.GetLength() + c.m_strArg2.GetLength(), 0);
             EXPECT_EQ(c.m_fFloatArg, 0.0f);
         }},
        {"command v2 has the texts but no number", EGLEID_CmdEvent,
         [](RecordBuilder& b) { b.Int(2).Int(EGCEC_CloseFrame).Str(u"hall\\").Str(u"b"); },
         [](CGEvent& e) {
             auto& c = EventRecordAs<CGCmdEvent>(e);
             EXPECT_EQ(c.m_nCmdID, EGCEC_CloseFrame);
             EXPECT_EQ(Text(c.m_strArg1), "hall\\");
             EXPECT_EQ(Text(c.m_strArg2), "b");
             // Version 2 stops after the two texts, so the number stays at its default of 0.
             EXPECT_EQ(c.m_fFloatArg, 0.0f);
         }},
        {"command v3 has the number", EGLEID_CmdEvent,
         [](RecordBuilder& b) { b.Int(3).Int(EGCEC_SetMouseCursor).Str(u"a").Str(u"").Float(2.5f); },
         [](CGEvent& e) {
             EXPECT_EQ(EventRecordAs<CGCmdEvent>(e).m_nCmdID, EGCEC_SetMouseCursor);
             // 2.5 has an exact binary form, so comparing floats for equality is sound here.
             EXPECT_EQ(EventRecordAs<CGCmdEvent>(e).m_fFloatArg, 2.5f);
         }},
        {"command string v1 has no second text", EGLEID_CmdStringEvent,
         [](RecordBuilder& b) { b.Int(1).Str(u"OPEN"); },
         [](CGEvent& e) {
             EXPECT_EQ(Text(EventRecordAs<CGCmdStringEvent>(e).m_strCmdID), "OPEN");
             EXPECT_EQ(EventRecordAs<CGCmdStringEvent>(e).m_strSecondCmdID.GetLength(), 0);
         }},
        {"play movie v1 holds one byte", EGLEID_PlayMovieEvent,
         [](RecordBuilder& b) { b.Int(1).Str(u"intro.ogv").Byte(false); },
         [](CGEvent& e) {
             auto& m = EventRecordAs<CGPlayMovieEvent>(e);
             EXPECT_EQ(Text(m.m_strMovieFileName), "intro.ogv");
             // The single byte governs bit 1. It is false, and the four options the record does
             // not mention stay on: 2 + 4 + 8 + 16 = 30.
             EXPECT_EQ(m.GetOptionFlags(), 30);
         }},
        {"play movie v2 holds three bytes", EGLEID_PlayMovieEvent,
         [](RecordBuilder& b) { b.Int(2).Str(u"m").Byte(true).Byte(false).Byte(false); },
         [](CGEvent& e) { EXPECT_EQ(EventRecordAs<CGPlayMovieEvent>(e).GetOptionFlags(), 1 | 8 | 16); }},
        {"play movie v3 holds the bits", EGLEID_PlayMovieEvent,
         [](RecordBuilder& b) { b.Int(3).Str(u"m").Int(27); },
         [](CGEvent& e) {
             auto& m = EventRecordAs<CGPlayMovieEvent>(e);
             // 27 is 1 + 2 + 8 + 16, so bit 4 alone is off, and that is the fade-out option. In
             // the version 2 case above, three bytes cover bits 1, 2 and 4, so true, false, false
             // leaves 1 + 8 + 16 = 25.
             EXPECT_FALSE(m.m_blFadeOut);
             EXPECT_EQ(m.GetOptionFlags(), 27);
         }},
        {"logic v1 leaves the available masks 0; bit 31 becomes the UILogic bits", EGLEID_LogicEvent,
         [](RecordBuilder& b) { b.Int(1).Int(static_cast<int32_t>(0x80000001u)).Int(0x40); },
         [](CGEvent& e) {
             auto& l = EventRecordAs<CGLogicEvent>(e);
             // Bit 31 is taken out of the stored mask and 0xC0 is put in its place: 0x80000001
             // becomes 0x01 | 0xC0 = 0xC1.
             EXPECT_EQ(l.m_nOn, 0xC1);
             // Without bit 31 a mask passes unchanged, even when it already contains one of the
             // two bits of 0xC0.
             EXPECT_EQ(l.m_nOff, 0x40);
             EXPECT_EQ(l.m_nAvailableOn, 0);
             EXPECT_EQ(l.m_nAvailableOff, 0);
         }},
        {"logic v2 converts every mask", EGLEID_LogicEvent,
         [](RecordBuilder& b) {
             // The masks follow in the order on, off, available on, available off. Bit 31 is set
             // in the middle two only, so a conversion that skipped one mask or swapped two of
             // them would show. The casts keep the bit pattern, since 0x80000000 does not fit a
             // positive int32.
             b.Int(2).Int(2).Int(static_cast<int32_t>(0x80000000u)).Int(static_cast<int32_t>(0x80000004u)).Int(8);
         },
         [](CGEvent& e) {
             auto& l = EventRecordAs<CGLogicEvent>(e);
             EXPECT_EQ(l.m_nOn, 2);
             EXPECT_EQ(l.m_nOff, 0xC0);
             // 0x80000004 keeps its bit 4 and gains 0xC0, which gives 0xC4.
             EXPECT_EQ(l.m_nAvailableOn, 0xC4);
             EXPECT_EQ(l.m_nAvailableOff, 8);
         }},
        {"counter v1 keeps Add", EGLEID_CounterEvent, [](RecordBuilder& b) { b.Int(1).Int(5); },
         [](CGEvent& e) {
             EXPECT_EQ(EventRecordAs<CGCounterEvent>(e).m_nValue, 5);
             // Version 1 holds the value but no operation, so a new event's operation has to be
             // Add for such a record to mean what is expected.
             EXPECT_EQ(EventRecordAs<CGCounterEvent>(e).m_nOpCode, CGCounterEvent::kOpAdd);
         }},
        {"counter v2 reads the operation", EGLEID_CounterEvent, [](RecordBuilder& b) { b.Int(2).Int(7).Int(1); },
         [](CGEvent& e) { EXPECT_EQ(EventRecordAs<CGCounterEvent>(e).m_nOpCode, CGCounterEvent::kOpSet); }},
        {"logic variable operand 5 reads true", EGLEID_LogicVarEvent,
         [](RecordBuilder& b) { b.Int(1).Int(CGLogicVarEvent::kOpXor).Int(5); },
         [](CGEvent& e) {
             EXPECT_EQ(EventRecordAs<CGLogicVarEvent>(e).m_nCmdID, CGLogicVarEvent::kOpXor);
             // The operand is stored as an int32, and a value other than 0 or 1 still counts as
             // true. What is written back for it is tested further down.
             EXPECT_TRUE(EventRecordAs<CGLogicVarEvent>(e).m_blValue);
         }},
        {"frame parameters v1 have no off mask", EGLEID_FrameParamsEvent, [](RecordBuilder& b) { b.Int(1).Int(0x10); },
         [](CGEvent& e) {
             EXPECT_EQ(EventRecordAs<CGFrameParamsEvent>(e).m_nFlags, 0x10);
             EXPECT_EQ(EventRecordAs<CGFrameParamsEvent>(e).m_nFlagsOff, 0);
         }},
        {"hint rule holds one byte", EGLEID_SetHintRuleEvent, [](RecordBuilder& b) { b.Int(1).Byte(true); },
         [](CGEvent& e) { EXPECT_TRUE(EventRecordAs<CGSetHintRuleEvent>(e).m_blValue); }},
        {"rule parameters", EGLEID_RuleParamsEvent, [](RecordBuilder& b) { b.Int(1).Int(2).Int(4); },
         [](CGEvent& e) {
             EXPECT_EQ(EventRecordAs<CGRuleParamsEvent>(e).m_nOn, 2);
             EXPECT_EQ(EventRecordAs<CGRuleParamsEvent>(e).m_nOff, 4);
         }},
        {"I-spy v1 holds the byte and the template", EGLEID_ISpyEvent,
         [](RecordBuilder& b) { b.Int(1).Byte(false).Str(u"tmpl"); },
         [](CGEvent& e) {
             auto& s = EventRecordAs<CGISpyEvent>(e);
             EXPECT_FALSE(s.m_blGenerateRootStrings);
             EXPECT_EQ(Text(s.m_strTemplateStringName), "tmpl");
             // Version 1 ends after the template name, so the count stays 0 and the two ids stay
             // empty.
             EXPECT_EQ(s.m_nSubSetElementsCount, 0);
             EXPECT_EQ(s.m_strISpyContainerID.GetLength() + s.m_strNumberObjectID.GetLength(), 0);
         }},
        {"I-spy v4 holds everything", EGLEID_ISpyEvent,
         [](RecordBuilder& b) { b.Int(4).Byte(true).Str(u"t").Int(3).Str(u"box").Str(u"num"); },
         [](CGEvent& e) {
             auto& s = EventRecordAs<CGISpyEvent>(e);
             EXPECT_EQ(s.m_nSubSetElementsCount, 3);
             EXPECT_EQ(Text(s.m_strISpyContainerID), "box");
             EXPECT_EQ(Text(s.m_strNumberObjectID), "num");
         }},
        {"sound v1 keeps full volume and no delay", EGLEID_SoundEvent,
         [](RecordBuilder& b) { b.Int(1).Int(CGSoundEvent::kCmdPlay).Str(u"door"); },
         [](CGEvent& e) {
             auto& s = EventRecordAs<CGSoundEvent>(e);
             EXPECT_EQ(s.m_nCmdID, CGSoundEvent::kCmdPlay);
             EXPECT_EQ(Text(s.m_strSoundID), "door");
             // The default volume is 1, not 0; a record that does not mention the volume must not
             // load as silent.
             EXPECT_EQ(s.m_fVolume, 1.0f);
             EXPECT_EQ(s.m_fDelay, 0.0f);
         }},
        {"sound v2 reads the volume but not the delay", EGLEID_SoundEvent,
         [](RecordBuilder& b) { b.Int(2).Int(CGSoundEvent::kCmdSetMusicVolume).Str(u"").Float(0.5f); },
         [](CGEvent& e) {
             EXPECT_EQ(EventRecordAs<CGSoundEvent>(e).m_fVolume, 0.5f);
             // The delay is absent at version 2 as well and stays 0, while the volume just before
             // it comes from the record.
             EXPECT_EQ(EventRecordAs<CGSoundEvent>(e).m_fDelay, 0.0f);
         }},
        {"animation", EGLEID_AnimationEvent, [](RecordBuilder& b) { b.Int(1).Int(6).Str(u"walk"); },
         [](CGEvent& e) {
             EXPECT_EQ(EventRecordAs<CGAnimationEvent>(e).m_nCmdID, 6);
             EXPECT_EQ(Text(EventRecordAs<CGAnimationEvent>(e).m_strAnimID), "walk");
         }},
        {"particle system v1 does not re-sort", EGLEID_CreatePSLOEvent,
         [](RecordBuilder& b) { b.Int(1).Str(u"ps").Str(u"fire.psf2").Int(1).Vec({1, 2, 3}).Int(7); },
         [](CGEvent& e) {
             auto& p = EventRecordAs<CGCreatePSLOEvent>(e);
             EXPECT_EQ(Text(p.m_strEmitterFilename), "fire.psf2");
             EXPECT_EQ(p.m_nPosSrc, EGPosSrc_Coords);
             EXPECT_EQ(p.m_vPos, (CGVector3{1, 2, 3}));
             // The switch is stored as an int32, and the 7 in the record shows that a non-zero
             // value reads as true.
             EXPECT_TRUE(p.m_blPaused);
             // Version 1 ends with the paused word, so the re-sort switch stays off.
             EXPECT_FALSE(p.m_blSortFrameObjByZ);
         }},
        {"clone v1 does not re-sort", EGLEID_CloneTemplateLOEvent,
         [](RecordBuilder& b) { b.Int(1).Str(u"copy").Str(u"tmpl").Int(4).Vec({0, 0, 5}); },
         [](CGEvent& e) {
             auto& c = EventRecordAs<CGCloneTemplateLOEvent>(e);
             EXPECT_EQ(Text(c.m_strTemplateID), "tmpl");
             EXPECT_EQ(c.m_vPos.z, 5.0f);
             EXPECT_FALSE(c.m_blSortFrameObjByZ);
         }},
        {"move v1 has no vibration and no re-sort", EGLEID_MoveEvent,
         [](RecordBuilder& b) { b.Int(1).Int(1).Int(5).Vec({1, 1, 0}).Vec({2, 2, 1}).Float(0.5f); },
         [](CGEvent& e) {
             auto& m = EventRecordAs<CGMoveEvent>(e);
             EXPECT_EQ(m.m_nCmdID, CGMoveEvent::kOpAdd);
             EXPECT_EQ(m.m_nFieldMask, 5);
             EXPECT_EQ(m.m_vScale, (CGVector3{2, 2, 1}));
             EXPECT_EQ(m.m_fAngleZ, 0.5f);
             // A version 1 move ends after the angle, and the vibration time and the re-sort
             // switch keep their defaults.
             EXPECT_EQ(m.m_fVibroTime, 0.0f);
             EXPECT_FALSE(m.m_blSortByZ);
         }},
        {"relocate v1 has no target", EGLEID_RelocateToObjectEvent,
         [](RecordBuilder& b) { b.Int(1).Str(u"hall\\").Byte(true).Vec({4, 5, 6}); },
         [](CGEvent& e) {
             auto& r = EventRecordAs<CGRelocateToObjectEvent>(e);
             EXPECT_TRUE(r.m_blGUICtrl);
             EXPECT_EQ(r.m_vDeltaPos, (CGVector3{4, 5, 6}));
             EXPECT_EQ(r.m_strTargetLOID.GetLength(), 0);
         }},
        {"appear: the logic part, then its own", EGLEID_AppearLOEvent,
         [](RecordBuilder& b) {
             // The logic part comes first with its own version 2 and four masks, so the mask
             // conversion applies here too.
             b.Int(2).Int(static_cast<int32_t>(0x80000000u)).Int(0).Int(0).Int(0);
             // A second version number opens the appear part. The two numbers are independent, so
             // a reader must not reuse the first one for these fields.
             b.Int(1).Byte(false).Int(1).Str(u"fx");
         },
         [](CGEvent& e) {
             auto& a = EventRecordAs<CGAppearLOEvent>(e);
             // Only the first mask had bit 31 set; the result 0xC0 shows that the shared logic
             // part was read by the same rules as in a logic event.
             EXPECT_EQ(a.m_nOn, 0xC0);
             EXPECT_FALSE(a.m_blAppear);
             EXPECT_EQ(a.m_nSysAppearEffectLOAddr, 1);
             EXPECT_EQ(Text(a.m_strAppearEffectLOID), "fx");
         }},
        {"change property v1 has no enabled-state dialog", EGLEID_ChangePropertyEvent,
         [](RecordBuilder& b) { b.Int(1).Int(0).Int(3).Str(u"cur").Str(u"curdis").Str(u"dlg"); },
         [](CGEvent& e) {
             auto& c = EventRecordAs<CGChangePropertyEvent>(e);
             EXPECT_EQ(c.m_nCmdID, CGChangePropertyEvent::kOpSet);
             EXPECT_EQ(Text(c.m_strMouseCurDisable), "curdis");
             EXPECT_EQ(Text(c.m_strDisableModalDialog), "dlg");
             // Version 1 has three texts, the last being the dialog for the disabled state, so the
             // one for the enabled state stays empty.
             EXPECT_EQ(c.m_strEnableModalDialog.GetLength(), 0);
         }},
        {"change property v3 has no inventory category", EGLEID_ChangePropertyEvent,
         [](RecordBuilder& b) { b.Int(3).Int(1).Int(64).Str(u"").Str(u"").Str(u"").Str(u"en").Str(u"a").Str(u"b"); },
         [](CGEvent& e) {
             auto& c = EventRecordAs<CGChangePropertyEvent>(e);
             EXPECT_EQ(Text(c.m_strEnableModalDialog), "en");
             // The sixth text is the last field of version 3. Finding b here shows that all the
             // texts before it were taken in order.
             EXPECT_EQ(Text(c.m_strDisableModalDlgOnCloseVarName), "b");
             EXPECT_EQ(c.m_nInventoryCategory, 0);
         }},
        {"change property v4 has no sounds", EGLEID_ChangePropertyEvent,
         [](RecordBuilder& b) { b.Int(4).Int(1).Int(64).Str(u"").Str(u"").Str(u"").Str(u"").Str(u"").Str(u"").Int(5); },
         [](CGEvent& e) {
             auto& c = EventRecordAs<CGChangePropertyEvent>(e);
             // The category comes after the six texts, so 5 is found only if each empty text was
             // still read as a field.
             EXPECT_EQ(c.m_nInventoryCategory, 5);
             EXPECT_EQ(c.m_strEnableSound.GetLength() + c.m_strDisableSound.GetLength(), 0);
         }},
        {"colour list", EGLEID_ColorEvent,
         [](RecordBuilder& b) {
             // Own version 1 and a count of 1, then the element with its own version 1, property
             // type 4, colour and name.
             b.Int(1).Int(1).Int(1).Int(4).Int(static_cast<int32_t>(0x80FF0000u)).Str(u"Font color");
         },
         [](CGEvent& e) {
             auto& c = EventRecordAs<CGColorEvent>(e);
             // The first item is used below, so the count has to be checked with ASSERT. It leaves
             // just this check function, and the loop goes on with the next case.
             ASSERT_EQ(c.m_arrColors.GetCount(), 1);
             const CGColorEvent::Element* element = c.m_arrColors.GetItems()[0];
             EXPECT_EQ(element->m_nPropertyType, CGColorEvent::Element::kPropertyName);
             // The colour travels as a signed int32 and has to come back with the same 32 bits,
             // the top one included.
             EXPECT_EQ(element->m_dwColor, 0x80FF0000u);
             EXPECT_EQ(Text(element->m_strPropertyName), "Font color");
         }},
    };
}

TEST_F(CGEventRecordTest, OwnPartsReadWhatTheirVersionHoldsFromPlainAndScrambledFiles) {
    for (const SKindCase& c : KindCases()) {
        // A fresh builder is made for each pass, and the same flag goes to the builder and to
        // ReadBack, because the two have to agree on the form of the bytes.
        for (const bool scrambled : {false, true}) {
            SCOPED_TRACE(std::string(c.label) + (scrambled ? " (scrambled)" : ""));
            RecordBuilder builder(scrambled);
            // The common part stays at version 3 throughout, so a failure points to the own part.
            builder.Common(c.kind, 3);
            c.own(builder);
            uint32_t left = 1;
            auto event = ReadBack(builder, scrambled, &left);
            ASSERT_NE(event, nullptr);
            EXPECT_EQ(event->GetKind(), c.kind);
            // A version that reads one field too few can still pass its checks; the unread bytes
            // give it away. Inside a list of events the next record would then start at the wrong
            // place.
            EXPECT_EQ(left, 0u) << "bytes left unread";
            c.check(*event);
        }
    }
}

// ---- Exact layouts ----

TEST_F(CGEventRecordTest, NewEventsWriteTheirOwnPartsExactly) {
    const struct {
        int32_t kind;
        // Writes the own part expected from a new event, so these layouts fix the default values
        // as well as the order. A new movie event, for example, has all five options on: 1 + 2 + 4
        // + 8 + 16 = 31.
        std::function<void(RecordBuilder&)> own;
    } layouts[] = {
        // the masks, then the appear part: version 1, byte 1, int32 0, empty name
        {EGLEID_AppearLOEvent,
         [](RecordBuilder& b) { b.Int(2).Int(0).Int(0).Int(0).Int(0).Int(1).Byte(true).Int(0).Str(u""); }},
        {EGLEID_ColorEvent, [](RecordBuilder& b) { b.Int(1).Int(0); }},
        {EGLEID_SetHintRuleEvent, [](RecordBuilder& b) { b.Int(1).Byte(false); }},
        {EGLEID_PlayMovieEvent, [](RecordBuilder& b) { b.Int(3).Str(u"").Int(31); }},
        {EGLEID_LogicVarEvent, [](RecordBuilder& b) { b.Int(1).Int(0).Int(1); }},
        {EGLEID_SoundEvent, [](RecordBuilder& b) { b.Int(3).Int(9).Str(u"").Float(1.0f).Float(0.0f); }},
        {EGLEID_MoveEvent,
         [](RecordBuilder& b) { b.Int(3).Int(0).Int(1).Vec({}).Vec({1, 1, 1}).Float(0).Float(0).Byte(false); }},
    };
    for (const auto& layout : layouts) {
        SCOPED_TRACE("kind " + std::to_string(layout.kind));
        auto event = Make(layout.kind);
        RecordBuilder expected;
        // Address, handler and event name are taken from the event itself, so this test fixes
        // their place in the record but not their default values.
        expected.Int(layout.kind).Int(3).Int(0).Int(event->m_nFrameAddr).Int(event->m_nEventHandler);
        // The final 1 and 0 are the availability switch, on by default, and an id count of 0.
        expected.Str(u"").Str(u"").Str(event->m_strEventName.GetText()).Int(1).Int(0);
        layout.own(expected);
        EXPECT_EQ(EventBytes(*event), expected.Bytes());
    }
}

TEST_F(CGEventRecordTest, ColourElementsAndTheLogicOperandWriteTheirOwnForms) {
    CGColorEvent::Element element;
    RecordBuilder newElement;
    newElement.Int(1).Int(0).Int(static_cast<int32_t>(0xFFFFFFFFu)).Str(u"");
    // The element is written by itself, without an event around it: version 1, type 0, all colour
    // bits set and an empty name.
    EXPECT_EQ(testing_support::RecordBytes([&](CGFile& f) { return element.Write(&f); }), newElement.Bytes());

    RecordBuilder operandFive;
    // Same idea as operand 5 in the table, but now the event is saved again: it remembers only
    // true, so 5 cannot come back.
    operandFive.Common(EGLEID_LogicVarEvent, 3).Int(1).Int(0).Int(5);
    auto event = ReadBack(operandFive, false);
    ASSERT_NE(event, nullptr);
    const std::vector<uint8_t> written = EventBytes(*event);
    // Stepping back four bytes from the end of a shorter vector would be undefined, so the size is
    // checked first.
    ASSERT_GE(written.size(), 4u);
    // The operand is the last field, a little-endian int32, so true ends the record as 1, 0, 0, 0
    // and not 5, 0, 0, 0.
    EXPECT_EQ(std::vector<uint8_t>(written.end() - 4, written.end()), (std::vector<uint8_t>{1, 0, 0, 0}));
}

// ---- Every kind: round trip and cut records ----

Held<CGEvent> ChangedEvent(int32_t kind) {
    // Starts from a new event and moves it away from its defaults. A field that Write or Read
    // forgets would otherwise load with its default and go unnoticed.
    auto event = Make(kind);
    ChangeEveryProperty(*event, 2);
    event->AddObjectId(u"key");
    // An empty id sits next to an ordinary one, so that the list is also tested with a text of
    // length 0.
    event->AddObjectId(u"");
    // The colour list gets an element of its own here, so that the nested element record takes
    // part in the round trip and in the cuts.
    if (kind == EGLEID_ColorEvent) {
        const int32_t index = event->AddNewArrayElement(u"m_arrColors");
        CEditParamValue value;
        event->GetArrayElement(u"m_arrColors", index, value);
        Held<CEditParams> element(value.GetObjectRef());
        ChangeEveryProperty(*element, 0);
    }
    return event;
}

// Takes its kinds from BuiltKinds, so a kind added there is covered without a new case here.
TEST_F(CGEventRecordTest, EveryKindRoundTripsAndRefusesEveryCutRecord) {
    for (int32_t kind : eventtest::BuiltKinds()) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        auto event = ChangedEvent(kind);
        ExpectRecordRoundTrip([&](CGFile& file) { return event->Write(&file); },
                              [](CGFile& in, CGFile& out) {
                                  Held<CGEvent> loaded(CGEvent::ReadFromFile(&in));
                                  // The null test comes first, so a failed load makes the round
                                  // trip fail instead of calling Write on nothing.
                                  return loaded && loaded->Write(&out);
                              });
        const std::vector<uint8_t> bytes = EventBytes(*event);
        // The callback reports whether an event came back, and a shortened record must give none.
        // This holds only while each field read is checked for success, down to the last one.
        ExpectEveryTruncationFails(bytes,
                                   [](CGFile& file) { return Held<CGEvent>(CGEvent::ReadFromFile(&file)) != nullptr; });
    }
}

TEST_F(CGEventRecordTest, ClosedFilesUnknownKindsAndDamagedRecordsGiveNothing) {
    auto event = Make(EGLEID_CmdEvent);
    // The file is opened for reading and writing before it is closed, so the refusals below come
    // from its closed state and not from its mode.
    CGMemFile closed(256, eventtest::kReadWrite);
    closed.Close();
    EXPECT_FALSE(event->Write(&closed));
    EXPECT_FALSE(event->Read(&closed));
    EXPECT_EQ(CGEvent::ReadFromFile(&closed), nullptr);
    EXPECT_EQ(CGEvent::ReadFromFile(nullptr), nullptr);
    EXPECT_FALSE(event->Write(nullptr));

    // Has to exist before the records are read, since the messages looked for below are logged
    // during loading.
    LogCapture log;
    for (const int32_t kind : {-1, 27}) {
        RecordBuilder unknown;
        // The rest of the record is well formed, so the kind number is the only reason to refuse
        // it.
        unknown.Common(kind, 3).Int(1);
        EXPECT_EQ(ReadBack(unknown, false), nullptr) << "kind " << kind;
    }
    EXPECT_NE(log.Text().find("unknown event kind 27"), std::string::npos) << log.Text();

    // A count of ids that cannot fit in the bytes left, and a negative one.
    for (const int32_t count : {0x10000000, -1}) {
        RecordBuilder damaged;
        // The record ends right after the count. Each id needs at least its 4-byte present word,
        // so 0x10000000 ids would take 1 GiB; the count has to be refused before memory is set
        // aside for it.
        damaged.Int(EGLEID_CmdEvent).Int(3).Int(0).Int(0).Int(0).Str(u"").Str(u"").Str(u"").Int(1).Int(count);
        EXPECT_EQ(ReadBack(damaged, false), nullptr) << "count " << count;
    }
    EXPECT_NE(log.Text().find("damaged record of a CmdEvent"), std::string::npos) << log.Text();
}

}  // namespace
}  // namespace KV3
