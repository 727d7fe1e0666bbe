// The hint template: its defaults and properties, which events the marked
// object executes itself and which go to the machine, liveness through its
// children, duplicates, records of every version, damaged records, saved
// state and the list operations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/CGHintLevelObject.h"
#include "scene/CGEvent.h"
#include "scene/LevelObjectClassIds.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/foundation/LogCapture.h"
#include "tests/objects/MovingTestSupport.h"
#include "tests/scene/LogicVMTestSupport.h"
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

// An object that records the events it executes and answers a set
// liveness.
class MarkedObject : public NamedObject {
public:
    using NamedObject::NamedObject;
    // Keeps the bare pointer without taking a reference, so tests can compare events by identity.
    // The entries are good only as long as the list that supplied the events still holds them.
    void ExecuteEvent(CGEvent* event) override { executed.push_back(event); }
    bool IsAlive() override { return alive; }
    std::vector<CGEvent*> executed;
    // Tests flip this after the object has become a child, which shows whether the parent asks
    // again or remembers an earlier answer.
    bool alive = true;
};

// Stands in for the machine: it notes the events sent and the frame passed with them, in order of
// arrival, and runs none of them.
struct SRecorder {
    std::vector<std::pair<CGEvent*, CGLevelFrame*>> sent;
    MachineEventSender Sender() {
        // The lambda captures this, so the recorder must outlive the sender it hands out and must
        // not be moved while that sender is in use.
        return [this](CGEvent* event, CGLevelFrame* frame) { sent.push_back({event, frame}); };
    }
};

// "hint_star": three per-object events (placeholder by variable, no object
// by variable, placeholder without the variable switch) and one common.
Held<CGHintLevelObject> Star() {
    Held<CGHintLevelObject> hint(new CGHintLevelObject());
    hint->SetName(u"hint_star");
    hint->m_nMinLettersCount = 2;
    hint->m_nMaxLettersCount = 5;
    hint->m_blAutoHintObject = true;
    // The order of these three matters, because tests address them by index: 0 and 1 are the
    // placeholder events, 2 carries the same id with the variable switch off. The Held temporaries
    // end with their statements, so from there on the events live through the list.
    hint->OnActivateEvents().Add(Addressed(u"var_hint_obj", true).get());
    hint->OnActivateEvents().Add(Addressed(u"", true).get());
    hint->OnActivateEvents().Add(Addressed(u"var_hint_obj", false).get());
    hint->OnActivateEventsCommon().Add(Addressed(u"door", false).get());
    return hint;
}

TEST(CGHintLevelObjectTest, ANewTemplateServesRequestedHintsOfAnyCountUpTo10000) {
    Held<CGLevelObject> made(CGLevelObject::CreateByClassID(EGLevObjCLSID_Hint));
    auto* hint = dynamic_cast<CGHintLevelObject*>(made.get());
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->GetClassID(), 0x456);
    EXPECT_EQ(hint->GetCLSID(), EGLevObjCLSID_Hint);
    EXPECT_EQ(Narrow(hint->GetName()), "hint_");
    EXPECT_EQ(hint->m_nInventoryCategory, 4);
    // Comparing the masked value with the whole mask demands both bits; a plain nonzero test would
    // pass with one of them. Other flags may be set freely.
    EXPECT_EQ(hint->m_nFlags & 0x20000002u, 0x20000002u);
    EXPECT_EQ(hint->m_nAvailableFlags & 0x20000002u, 0x20000002u);
    struct SCase {
        int32_t count;
        bool automatic;
        bool fits;
    };
    // Both ends of the range are inclusive: 0 and 10000 fit, -1 and 10001 do not. In the last case
    // the count 1 is in range, but the request is automatic and a new template has its automatic
    // switch off, so it is refused.
    const SCase cases[] = {{0, false, true}, {10000, false, true}, {10001, false, false}, {-1, false, false},
                           {1, true, false}};
    for (const SCase& c : cases) {
        EXPECT_EQ(hint->Fits(c.count, c.automatic), c.fits) << c.count << " automatic " << c.automatic;
    }
}

TEST(CGHintLevelObjectTest, PlaceholderEventsRunOnTheMarkedObjectOthersGoThroughTheHintsFrame) {
    Held<CGHintLevelObject> hint = Star();
    movingtest::NewsFrame news;
    // The frame is set before the run because the sender receives the hint's frame along with the
    // event, and the last check compares that pointer.
    hint->SetFrame(news.frame.get());
    Held<MarkedObject> lamp(new MarkedObject(u"lamp"));
    SRecorder recorder;
    hint->RunEventsThrough(recorder.Sender(), hint->OnActivateEvents(), lamp.get());
    // Points into the list's own storage, so the list must not change while events is in use.
    CGEvent* const* events = hint->OnActivateEvents().GetItems();
    // Events 0 and 1 have the variable switch on, one with the id "var_hint_obj" and one with an
    // empty id. Both run on the lamp in list order, and neither shows up in the recorder.
    EXPECT_EQ(lamp->executed, (std::vector<CGEvent*>{events[0], events[1]}));
    ASSERT_EQ(recorder.sent.size(), 1u);
    EXPECT_EQ(recorder.sent[0].first, events[2]) << "without the variable switch the event is routed";
    EXPECT_EQ(recorder.sent[0].second, news.frame.get());

    // Without a target every event is routed, unchanged.
    SRecorder all;
    // With no target even the placeholder events 0 and 1 go to the sender, so all three arrive in
    // list order.
    hint->RunEventsThrough(all.Sender(), hint->OnActivateEvents(), nullptr);
    ASSERT_EQ(all.sent.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(all.sent[i].first, events[i]);
    hint->CleanUp();
}

TEST(CGHintLevelObjectTest, WithoutAFrameOrAMachineNeitherRunnerSends) {
    Held<CGHintLevelObject> hint = Star();
    Held<MarkedObject> lamp(new MarkedObject(u"lamp"));
    EXPECT_FALSE(hint->RunOnActivateEventsCommon());
    EXPECT_FALSE(hint->RunOnActivateEvents(lamp.get()));
    // The placeholder events need no machine to run on the lamp, yet they are held back too: the
    // runner gives up before the first event rather than carrying out half of the list.
    EXPECT_TRUE(lamp->executed.empty());
    movingtest::NewsFrame news;
    hint->SetFrame(news.frame.get());
    EXPECT_FALSE(hint->RunOnActivateEvents(lamp.get())) << "a frame outside a level has no machine";
    EXPECT_TRUE(lamp->executed.empty());
    hint->CleanUp();
}

// In a level: the common list reaches the machine, the per-object list's
// placeholder event the marked object itself, the other one the object
// named "var_hint_obj" of the hint's frame through the machine.
TEST(CGHintLevelObjectTest, RunnersGoThroughTheMachineOfTheHintsFrame) {
    vmtest::Rig rig;
    // The events below are addressed to the active frame, so zoom has to be active for their ids
    // to be looked up among its objects.
    rig.Activate(rig.zoom.get());
    rig.AddObject(*rig.zoom, u"door");
    // A real object bears the placeholder's id on purpose. It shows that the variable switch, not
    // the id alone, decides who gets the event.
    rig.AddObject(*rig.zoom, u"var_hint_obj");
    vmtest::JournalObject* lamp = rig.AddObject(*rig.zoom, u"lamp");
    Held<CGHintLevelObject> hint(new CGHintLevelObject());
    auto addressed = [](const char16_t* id, bool variable) {
        Held<CGEvent> event =
            vmtest::NamedEvent(EGLEID_LogicEvent, id, EGFrameAddr_Active, EGEventHandler_LOID, id);
        // This switch is the one difference between the two "var_hint_obj" events: true sends the
        // event to the marked object, false leaves the id as an ordinary object name.
        event->m_blLOIDVariable = variable;
        return event;
    };
    hint->OnActivateEventsCommon().Add(addressed(u"door", false).get());
    hint->OnActivateEvents().Add(addressed(u"var_hint_obj", true).get());
    hint->OnActivateEvents().Add(addressed(u"var_hint_obj", false).get());
    // Becoming a child of zoom is what gives the hint its frame here, as SetFrame is not called.
    // Without a frame both runners would return false.
    rig.zoom->AddChild(hint.get());
    // Drops what the setup wrote, so that the journal holds the entries of the two runs alone.
    rig.journal.clear();
    ASSERT_TRUE(hint->RunOnActivateEventsCommon());
    ASSERT_TRUE(hint->RunOnActivateEvents(lamp));
    std::vector<std::string> reached;
    for (const std::string& entry : rig.journal) {
        // Objects reached; the frame's own turn and the user handler's
        // fallback for unprocessed events are left out.
        if (entry.rfind("Zoom:", 0) == 0 && entry != "Zoom:frame") reached.push_back(entry);
    }
    // The door comes from the common list, which ran first. The lamp takes the placeholder event,
    // and "var_hint_obj" appears once, from the event without the switch.
    EXPECT_EQ(reached, (std::vector<std::string>{"Zoom:door", "Zoom:lamp", "Zoom:var_hint_obj"}));
}

TEST(CGHintLevelObjectTest, AMarkerLivesWhileAChildLivesWhateverTheRemoveSwitchSays) {
    for (bool removeIfDead : {false, true}) {
        SCOPED_TRACE(removeIfDead);
        Held<CGHintLevelObject> hint(new CGHintLevelObject());
        hint->m_blRemoveIfDeadChilds = removeIfDead;
        EXPECT_FALSE(hint->IsAlive()) << "a marker without children is dead";
        Held<MarkedObject> first(new MarkedObject(u"a"));
        Held<MarkedObject> second(new MarkedObject(u"b"));
        // One dead and one living child: a single living child is enough to keep the marker alive,
        // even when a dead one comes first.
        first->alive = false;
        hint->AddChild(first.get());
        hint->AddChild(second.get());
        EXPECT_TRUE(hint->IsAlive());
        // Now both children are dead and the answer changes with no call on the hint in between,
        // so liveness has to be worked out from the children when asked.
        second->alive = false;
        EXPECT_FALSE(hint->IsAlive());
        hint->CleanUp();
    }
}

TEST(CGHintLevelObjectTest, TheDuplicateIsNamedCloneAndHoldsClonesOfTheEvents) {
    Held<CGHintLevelObject> hint = Star();
    hint->AddChild(Held<MarkedObject>(new MarkedObject(u"glow")).get());
    Held<CGLevelObject> made(hint->Duplicate());
    auto* copy = dynamic_cast<CGHintLevelObject*>(made.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Narrow(copy->GetName()), "hint_star_clone");
    EXPECT_TRUE(copy->m_blAutoHintObject);
    EXPECT_EQ(copy->m_nMinLettersCount, 2);
    EXPECT_EQ(copy->m_nMaxLettersCount, 5);
    ASSERT_EQ(copy->OnActivateEvents().GetCount(), 3);
    ASSERT_EQ(copy->OnActivateEventsCommon().GetCount(), 1);
    for (int32_t i = 0; i < 3; ++i) {
        // Different pointers at the same index mean that the copy holds its own events instead of
        // sharing those of the source.
        EXPECT_NE(copy->OnActivateEvents().GetItems()[i], hint->OnActivateEvents().GetItems()[i]);
    }
    EXPECT_NE(copy->OnActivateEventsCommon().GetItems()[0], hint->OnActivateEventsCommon().GetItems()[0]);
    // Writes through the copy and reads the source back. Had the two shared the event, the
    // source's id would have become "changed" as well.
    copy->OnActivateEvents().GetItems()[0]->m_strLOID.Assign(u"changed");
    EXPECT_EQ(Narrow(hint->OnActivateEvents().GetItems()[0]->m_strLOID.GetText()), "var_hint_obj");
    copy->CleanUp();
    hint->CleanUp();
}

TEST(CGHintLevelObjectTest, RecordRoundTripsAndEveryCutFails) {
    Held<CGHintLevelObject> hint = Star();
    ExpectRecordRoundTrip([&](CGFile& f) { return hint->Save(&f); },
                          [&](CGFile& in, CGFile& out) {
                              // The class is chosen from the record itself, so the cast also
                              // checks that the written class id leads back to a hint.
                              Held<CGLevelObject> read(CGLevelObject::CreateFromFile(&in, nullptr, nullptr, false));
                              auto* back = dynamic_cast<CGHintLevelObject*>(read.get());
                              if (!back) return false;
                              EXPECT_TRUE(back->m_blAutoHintObject);
                              EXPECT_EQ(back->m_nMaxLettersCount, 5);
                              EXPECT_EQ(back->OnActivateEvents().GetCount(), 3);
                              EXPECT_EQ(back->OnActivateEventsCommon().GetCount(), 1);
                              return back->Save(&out);
                          });
    // A record cut short must give no object at all, not one that is partly filled.
    ExpectEveryTruncationFails(SaveBytes(*hint), [&](CGFile& file) {
        return Held<CGLevelObject>(CGLevelObject::CreateFromFile(&file, nullptr, nullptr, false)) != nullptr;
    });
}

// The bytes of a new hint object up to its own part (the whole record less
// the 21 bytes of version, counts, switch and two empty lists), then `own`.
std::vector<uint8_t> WithOwnPart(RecordBuilder& own) {
    CGHintLevelObject plain;
    std::vector<uint8_t> bytes = SaveBytes(plain);
    // The 21 bytes are four each for version, minimum and maximum, one for the switch, and four
    // for the count of each empty list: 12 + 1 + 8. A change to what Save writes for this part
    // must change this number too, or the cut lands in the wrong place.
    bytes.resize(bytes.size() - 21);
    const std::vector<uint8_t> tail = own.Bytes();
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

TEST(CGHintLevelObjectTest, OlderVersionsLackTheSwitchAndTheCommonListAndBadListsFail) {
    struct SCase {
        const char* what;
        int32_t version;
        int32_t present;  // the one per-object slot's present flag
        int32_t kind;     // its event kind when present
        bool loads;
        int32_t events;
        int32_t common;
        bool automatic;
    };
    // The absent slot is the subtle case: its flag is read and nothing is added, so the per-object
    // list ends with 0 events instead of a null entry, and the common list behind it still loads
    // its 1 event.
    const SCase cases[] = {
        {"v1: no switch, no common list", 1, 1, EGLEID_LogicEvent, true, 1, 0, false},
        {"v2: both lists, no switch", 2, 1, EGLEID_LogicEvent, true, 1, 1, false},
        {"v3: the switch too", 3, 1, EGLEID_LogicEvent, true, 1, 1, true},
        {"a slot flagged absent", 3, 0, 0, true, 0, 1, true},
        {"an unknown event kind", 3, 1, 99, false, 0, 0, false},
    };
    Held<CGEvent> event = Addressed(u"x", false);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        RecordBuilder own;
        // The own part begins with the version, then the range 1 to 7. The fields after it depend
        // on the version, so the order of the writes below must match the reader's.
        own.Int(c.version).Int(1).Int(7);
        // The switch byte sits between the range and the first list. Written for version 1 or 2,
        // it would shift the list count by one byte.
        if (c.version >= 3) own.Byte(1);
        own.Int(1).Int(c.present);
        if (c.present && c.kind == EGLEID_LogicEvent) {
            EXPECT_TRUE(event->Write(&own.File()));
        }
        // In place of a real event this puts kind 99, which the reader cannot create. The whole
        // object is then refused, not just the one slot.
        if (c.present && c.kind != EGLEID_LogicEvent) own.Int(c.kind).Int(1);
        if (c.version >= 2) {
            own.Int(1).Int(1);
            EXPECT_TRUE(event->Write(&own.File()));
        }
        LogCapture log;
        Held<CGLevelObject> read(objtest::ObjectFromBytes(WithOwnPart(own)));
        ASSERT_EQ(read != nullptr, c.loads);
        if (!c.loads) continue;
        auto* hint = dynamic_cast<CGHintLevelObject*>(read.get());
        ASSERT_NE(hint, nullptr);
        EXPECT_EQ(hint->m_nMinLettersCount, 1);
        EXPECT_EQ(hint->m_nMaxLettersCount, 7);
        // For versions 1 and 2 the record has no switch, so the loaded object must show false.
        EXPECT_EQ(hint->m_blAutoHintObject, c.automatic);
        EXPECT_EQ(hint->OnActivateEvents().GetCount(), c.events);
        EXPECT_EQ(hint->OnActivateEventsCommon().GetCount(), c.common);
    }
    // A count beyond the bytes left fails before anything grows.
    RecordBuilder huge;
    // Version 3, range 0 to 1, switch off, then a per-object count of 268435456 with no bytes
    // behind it.
    huge.Int(3).Int(0).Int(1).Byte(0).Int(0x10000000);
    LogCapture log;
    EXPECT_EQ(objtest::ObjectFromBytes(WithOwnPart(huge)), nullptr);
}

TEST(CGHintLevelObjectTest, StateKeepsRangeSwitchAndBothLists) {
    Held<CGHintLevelObject> hint = Star();
    CGMemFile state(256, eventtest::kReadWrite);
    CGMemFile second(256, eventtest::kReadWrite);
    ASSERT_TRUE(hint->SaveState(&state, &second));
    // Saving leaves both files positioned at their ends, so they are rewound before reading.
    state.Seek(0, FILE_BEGIN);
    second.Seek(0, FILE_BEGIN);
    Held<CGLevelObject> read(CGLevelObject::CreateFromStateFile(&state, &second, nullptr, nullptr, false));
    auto* back = dynamic_cast<CGHintLevelObject*>(read.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Narrow(back->GetName()), "hint_star");
    EXPECT_TRUE(back->m_blAutoHintObject);
    EXPECT_EQ(back->m_nMinLettersCount, 2);
    EXPECT_EQ(back->OnActivateEvents().GetCount(), 3);
    EXPECT_EQ(back->OnActivateEventsCommon().GetCount(), 1);
    // Reading must consume exactly what saving wrote, in both files. Bytes left over would put
    // whatever is stored next out of step.
    EXPECT_EQ(state.Tell(), state.GetSize(false));
    EXPECT_EQ(second.Tell(), second.GetSize(false));
}

TEST(CGHintLevelObjectTest, PropertiesFollowTheContainersAndTheListsAreEditable) {
    Held<CGHintLevelObject> hint = Star();
    Held<CGContainerLevelObject> container(new CGContainerLevelObject());
    // The hint adds eight properties to those of its base container, so adding or removing one
    // means changing this count.
    EXPECT_EQ(hint->GetPropertyCount(), container->GetPropertyCount() + 8);
    CEditParamValue value;
    ASSERT_TRUE(hint->GetProperty(u"str_object_help", value));
    EXPECT_EQ(value.m_nType, nEPT_HelpText);
    EXPECT_EQ(Narrow(value.m_strValue.GetText()),
              "Use variable (var_hint_obj) as reference to the highlighted object.");
    value.SetInt(12);
    EXPECT_TRUE(hint->SetProperty(u"m_nMaxLettersCount", value));
    EXPECT_EQ(hint->m_nMaxLettersCount, 12);
    // SetFloat changes the value's type as well. 1.0 would convert to an integer without loss, but
    // the property goes by type and does not convert.
    value.SetFloat(1.0f);
    EXPECT_FALSE(hint->SetProperty(u"m_nMinLettersCount", value)) << "a value of another type is refused";

    const char16_t* list = u"m_arrOnActivateEventsCommon";
    EXPECT_EQ(hint->GetArrayElementType(list), nEPT_Object);
    EXPECT_EQ(hint->GetArrayElementKindCount(list), 27);
    EXPECT_TRUE(hint->AddArrayElementOfKind(list, EGLEID_SoundEvent));
    // With 27 kinds counted from 0, 26 is the last valid index and 27 is one past it. The size
    // check that follows also shows that the refused call added nothing.
    EXPECT_FALSE(hint->AddArrayElementOfKind(list, 27));
    EXPECT_EQ(hint->GetArraySize(list), 2);
    // The list held the door event and then the sound event. The swap brings the sound event to
    // index 0, and removing index 0 leaves the door event.
    EXPECT_TRUE(hint->SwapArrayElements(list, 0, 1));
    EXPECT_EQ(hint->OnActivateEventsCommon().GetItems()[0]->GetKind(), EGLEID_SoundEvent);
    EXPECT_TRUE(hint->RemoveArrayElement(list, 0));
    EXPECT_TRUE(hint->ClearArray(u"m_arrOnActivateEvents"));
    EXPECT_EQ(hint->GetArraySize(u"m_arrOnActivateEvents"), 0);
    // Clearing the per-object list must not touch the common one, which still has its one event.
    EXPECT_EQ(hint->GetArraySize(list), 1);
    testing_support::EditParamsConformanceOptions options;
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*hint, options);
}

}  // namespace
}  // namespace KV3
