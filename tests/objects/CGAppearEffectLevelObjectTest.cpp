// The appear-effect template: which events reach the appearing object and
// through which frame, the lists left untouched by runs and by changes of
// duplicates, the record of a new object, cut and damaged records, saved
// state, and the list operations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/CGAppearEffectLevelObject.h"
#include "scene/CGEvent.h"
#include "scene/LevelObjectClassIds.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/foundation/LogCapture.h"
#include "tests/objects/MovingTestSupport.h"
#include "tests/support/RecordKit.h"

namespace KV3 {
namespace {

using eventtest::Narrow;
using eventtest::RecordBuilder;
using movingtest::Addressed;
using objtest::Held;
using objtest::NamedObject;
using objtest::SaveBytes;
using testing_support::ExpectEveryTruncationFails;
using testing_support::ExpectRecordRoundTrip;

// What the sender was handed: the event, its object id at that moment and
// the frame.
struct SSent {
    // Nothing here keeps a copied event alive once the sender returns, so the tests only compare
    // this address and never read through it. Whatever they need from the event is taken into id
    // at the time of the call.
    CGEvent* event;
    std::string id;
    CGLevelFrame* frame;
};

struct SRecorder {
    std::vector<SSent> sent;
    // The callback captures this, so the recorder must outlive each sender it hands out and must
    // not be moved meanwhile. Calls append to sent and nothing clears it, which is why a second
    // run in a test gets a second recorder.
    MachineEventSender Sender() {
        return [this](CGEvent* event, CGLevelFrame* frame) {
            sent.push_back({event, Narrow(event->m_strLOID.GetText()), frame});
        };
    }
};

// "appear_default" with four appear events and one disappear event.
Held<CGAppearEffectLevelObject> Template() {
    Held<CGAppearEffectLevelObject> object(new CGAppearEffectLevelObject());
    object->SetName(u"appear_default");
    // The Held made by Addressed ends with its statement, so the list has to keep a reference of
    // its own for the items read later. The order matters too, since the tests pick these four
    // events out by index.
    object->AppearEvents().Add(Addressed(u"var_appear_obj", true).get());
    object->AppearEvents().Add(Addressed(u"", true).get());
    // The same id as the first event but with the flag false: this one keeps its id when the
    // events run, so the id alone does not decide whether an event is redirected.
    object->AppearEvents().Add(Addressed(u"var_appear_obj", false).get());
    object->AppearEvents().Add(Addressed(u"door", true).get());
    // One event here against four above lets the number of sent events tell which of the two lists
    // was run.
    object->DisappearEvents().Add(Addressed(u"var_appear_obj", true).get());
    return object;
}

// Runs both lists through a recorder instead of a machine. The last argument of RunEventsThrough
// picks the list: true sends the four appear events, false the single disappear event.
TEST(CGAppearEffectLevelObjectTest, PlaceholderEventsReachTheAppearingObjectOnCopiesThroughItsFrame) {
    Held<CGAppearEffectLevelObject> appear = Template();
    movingtest::NewsFrame news;
    Held<NamedObject> lamp(new NamedObject(u"lamp"));
    lamp->SetFrame(news.frame.get());
    SRecorder recorder;
    appear->RunEventsThrough(recorder.Sender(), lamp.get(), true);
    ASSERT_EQ(recorder.sent.size(), 4u);
    // Events 0 (placeholder id) and 1 (empty id) take the name of the lamp. Event 2 has its flag
    // false and event 3 names another object, so both keep their ids and go out as the list's own
    // objects.
    const std::string ids[] = {"lamp", "lamp", "var_appear_obj", "door"};
    const bool copied[] = {true, true, false, false};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(recorder.sent[i].id, ids[i]);
        EXPECT_EQ(recorder.sent[i].frame, news.frame.get());
        // An address other than that of the list item means a copy was sent; the same address
        // means the item itself was.
        EXPECT_EQ(recorder.sent[i].event != appear->AppearEvents().GetItems()[i], copied[i]);
    }
    // The template is run again for other objects, so the ids in its list must still be the
    // placeholder and the empty string after a run. Writing the lamp's name into the items would
    // bind them to the first object that appeared.
    EXPECT_EQ(Narrow(appear->AppearEvents().GetItems()[0]->m_strLOID.GetText()), "var_appear_obj");
    EXPECT_EQ(Narrow(appear->AppearEvents().GetItems()[1]->m_strLOID.GetText()), "");

    SRecorder gone;
    appear->RunEventsThrough(gone.Sender(), lamp.get(), false);
    ASSERT_EQ(gone.sent.size(), 1u);
    EXPECT_EQ(gone.sent[0].id, "lamp");
    lamp->CleanUp();
}

// With a null object there is no name to put in, so even the placeholder events go out as the list
// items themselves. With an object that has no frame the name is still filled in and only the
// frame is null.
TEST(CGAppearEffectLevelObjectTest, WithoutAnAppearingObjectEveryEventGoesUnchangedWithNoFrame) {
    Held<CGAppearEffectLevelObject> appear = Template();
    SRecorder recorder;
    appear->RunEventsThrough(recorder.Sender(), nullptr, true);
    ASSERT_EQ(recorder.sent.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(recorder.sent[i].event, appear->AppearEvents().GetItems()[i]);
        EXPECT_EQ(recorder.sent[i].frame, nullptr);
    }
    // An appearing object in no frame: the events go with no frame.
    Held<NamedObject> loose(new NamedObject(u"loose"));
    SRecorder other;
    appear->RunEventsThrough(other.Sender(), loose.get(), true);
    ASSERT_EQ(other.sent.size(), 4u);
    EXPECT_EQ(other.sent[0].id, "loose");
    EXPECT_EQ(other.sent[0].frame, nullptr);
}

// RunEvents needs a frame and, through it, a machine. The two refusals are tried in that order on
// the same object, and each must return false rather than reach for what is absent.
TEST(CGAppearEffectLevelObjectTest, WithoutAFrameOrAMachineNothingRuns) {
    Held<CGAppearEffectLevelObject> appear = Template();
    EXPECT_FALSE(appear->RunEvents(nullptr, true));
    movingtest::NewsFrame news;
    appear->SetFrame(news.frame.get());
    EXPECT_FALSE(appear->RunEvents(nullptr, true)) << "a frame outside a level has no machine";
    // The news frame is declared after the object and so is destroyed before it; cleaning up here
    // happens while the frame still exists.
    appear->CleanUp();
}

// Checks for a deep copy in two ways: the first items of the lists have different addresses, and a
// changed id in the copy does not show in the original. The counts are asserted first because the
// items are then read by index.
TEST(CGAppearEffectLevelObjectTest, TheDuplicateOfTheTemplateOwnsClonesOfBothLists) {
    Held<CGAppearEffectLevelObject> appear = Template();
    Held<CGLevelObject> made(appear->Duplicate());
    auto* copy = dynamic_cast<CGAppearEffectLevelObject*>(made.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Narrow(copy->GetName()), "appear_default_clone");
    ASSERT_EQ(copy->AppearEvents().GetCount(), 4);
    ASSERT_EQ(copy->DisappearEvents().GetCount(), 1);
    EXPECT_NE(copy->AppearEvents().GetItems()[0], appear->AppearEvents().GetItems()[0]);
    copy->AppearEvents().GetItems()[0]->m_strLOID.Assign(u"changed");
    EXPECT_EQ(Narrow(appear->AppearEvents().GetItems()[0]->m_strLOID.GetText()), "var_appear_obj");
}

TEST(CGAppearEffectLevelObjectTest, ANewObjectWritesItsNameAndTwoEmptyLists) {
    Held<CGLevelObject> made(CGLevelObject::CreateByClassID(EGLevObjCLSID_AppearEffect));
    ASSERT_NE(dynamic_cast<CGAppearEffectLevelObject*>(made.get()), nullptr);
    // The number is spelled out because records begin with the class id: another value under the
    // same enumerator would leave existing records unreadable.
    EXPECT_EQ(made->GetClassID(), 0x45C);
    Held<CGLevelObject> base(new CGLevelObject());
    // A plain base object given this class id writes the same leading part as the appear-effect
    // object, so the expected bytes need only the object's own tail added.
    base->m_nCLSID = EGLevObjCLSID_AppearEffect;
    RecordBuilder own;
    // The tail is the integer 1, the default name and a count of 0 for each of the two lists.
    own.Int(1).Str(u"appear_").Int(0).Int(0);
    std::vector<uint8_t> expected = SaveBytes(*base);
    const std::vector<uint8_t> tail = own.Bytes();
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(SaveBytes(*made), expected);
}

TEST(CGAppearEffectLevelObjectTest, RecordRoundTripsAndRefusesCutsUnknownKindsAndImpossibleCounts) {
    Held<CGAppearEffectLevelObject> appear = Template();
    ExpectRecordRoundTrip([&](CGFile& f) { return appear->Save(&f); },
                          [&](CGFile& in, CGFile& out) {
                              Held<CGLevelObject> read(CGLevelObject::CreateFromFile(&in, nullptr, nullptr, false));
                              auto* back = dynamic_cast<CGAppearEffectLevelObject*>(read.get());
                              // A failed read is reported as false instead of going on to use a
                              // null pointer.
                              if (!back) return false;
                              EXPECT_EQ(back->AppearEvents().GetCount(), 4);
                              return back->Save(&out);
                          });
    // The callback tells whether an object came out of the shortened record. Held releases one
    // that did, so a wrongly accepted cut fails the test without leaking.
    ExpectEveryTruncationFails(SaveBytes(*appear), [&](CGFile& file) {
        return Held<CGLevelObject>(CGLevelObject::CreateFromFile(&file, nullptr, nullptr, false)) != nullptr;
    });

    struct SCase {
        const char* what;
        // The count written for the first list, which need not match what follows it. The kind is
        // written only when present is not 0.
        int32_t count;
        int32_t present;
        int32_t kind;
        bool loads;
    };
    // An absent slot is legal and adds nothing: a count of 1 still gives a list of 0 events. The
    // last count, 0x10000000, claims 268435456 entries while only two integers follow, so the read
    // has to fail.
    const SCase cases[] = {
        {"an absent slot", 1, 0, 0, true},
        {"an unknown kind", 1, 1, 99, false},
        {"a count beyond the bytes", 0x10000000, 0, 0, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        RecordBuilder b;
        b.Int(EGLevObjCLSID_AppearEffect);
        objtest::WriteCommonFields(b, 38);
        b.Int(1).Str(u"odd").Int(c.count).Int(c.present);
        if (c.present) b.Int(c.kind).Int(3);
        // The empty second list. Without it the absent-slot record would end too early and fail
        // for a reason other than the one under test.
        b.Int(0);
        LogCapture log;
        Held<CGLevelObject> read(objtest::ObjectFromBytes(b.Bytes()));
        // An assertion, because the next step uses the object that a loading case must have
        // produced.
        ASSERT_EQ(read != nullptr, c.loads);
        if (c.loads) {
            EXPECT_EQ(dynamic_cast<CGAppearEffectLevelObject*>(read.get())->AppearEvents().GetCount(), 0);
        }
    }
}

TEST(CGAppearEffectLevelObjectTest, StateKeepsTheNameAndBothLists) {
    Held<CGAppearEffectLevelObject> appear = Template();
    CGMemFile state(256, eventtest::kReadWrite);
    CGMemFile second(256, eventtest::kReadWrite);
    ASSERT_TRUE(appear->SaveState(&state, &second));
    // Both files stand at their ends after writing and must be rewound before they are read.
    state.Seek(0, FILE_BEGIN);
    second.Seek(0, FILE_BEGIN);
    Held<CGLevelObject> read(CGLevelObject::CreateFromStateFile(&state, &second, nullptr, nullptr, false));
    auto* back = dynamic_cast<CGAppearEffectLevelObject*>(read.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Narrow(back->GetName()), "appear_default");
    EXPECT_EQ(back->AppearEvents().GetCount(), 4);
    EXPECT_EQ(back->DisappearEvents().GetCount(), 1);
    // Reading must use up exactly what was written to the second file; leftover bytes would mean
    // that saving and loading disagree about its layout.
    EXPECT_EQ(second.Tell(), second.GetSize(false));
}

// Lists are named by strings and elements by index. The steps build on one another, so the later
// indexes and sizes hold only in this order.
TEST(CGAppearEffectLevelObjectTest, TheListsAreEditedThroughTheArrayOperations) {
    Held<CGAppearEffectLevelObject> appear = Template();
    const char16_t* list = u"m_arrOnAppearEvents";
    EXPECT_EQ(appear->GetArrayElementType(list), nEPT_Object);
    EXPECT_EQ(appear->GetArraySize(u"m_arrOnDisappearEvents"), 1);
    EXPECT_EQ(appear->GetArrayElementKindCount(list), 27);
    // Kinds run from 0 to 26, and kind 12 sits at index 12. That makes 27 the first value
    // AddArrayElementOfKind must refuse further down.
    EXPECT_EQ(appear->GetArrayElementKindByIndex(list, 12), 12);
    EXPECT_EQ(Narrow(appear->GetArrayElementKindName(list, 12)), "AppearLO Event");
    CEditParamValue value;
    // Index 4 is one past the last of the four events.
    EXPECT_FALSE(appear->GetArrayElement(list, 4, value));
    ASSERT_TRUE(appear->GetArrayElement(list, 3, value));
    // The value carries the list's own event and not a copy, so edits made through it reach the
    // template.
    EXPECT_EQ(value.m_Object.Peek(), appear->AppearEvents().GetItems()[3]);
    CGEvent* third = appear->AppearEvents().GetItems()[2];
    EXPECT_TRUE(appear->SwapArrayElements(list, 0, 2));
    // A swap moves the pointers, so the event that was third is now first and is still the same
    // object.
    EXPECT_EQ(appear->AppearEvents().GetItems()[0], third);
    EXPECT_TRUE(appear->AddArrayElementOfKind(list, EGLEID_SoundEvent));
    // A new element goes to the end: four events before, so it is found at index 4.
    EXPECT_EQ(appear->AppearEvents().GetItems()[4]->GetKind(), EGLEID_SoundEvent);
    EXPECT_FALSE(appear->AddArrayElementOfKind(list, 27));
    EXPECT_TRUE(appear->RemoveArrayElement(list, 0));
    EXPECT_FALSE(appear->RemoveArrayElement(list, 9));
    // Four events, plus one added, less one removed. The refused kind 27 and the refused index 9
    // changed nothing.
    EXPECT_EQ(appear->GetArraySize(list), 4);
    EXPECT_TRUE(appear->ClearArray(list));
    EXPECT_EQ(appear->GetArraySize(list), 0);

    ASSERT_EQ(appear->GetPropertyCount(), 47);
    ASSERT_TRUE(appear->GetProperty(u"str_object_help", value));
    EXPECT_EQ(value.m_nType, nEPT_HelpText);
    testing_support::EditParamsConformanceOptions options;
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*appear, options);
}

}  // namespace
}  // namespace KV3
