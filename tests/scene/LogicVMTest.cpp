// The logic machine's core: attachment, the frame switch, the modal frame,
// the per-frame update with its handlers and automatic hint timer, and the
// silhouette marks of the inventory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "foundation/CGRect.h"
#include "scene/CGAppearLOEvent.h"
#include "scene/CGCreatePSLOEvent.h"
#include "scene/CGEventArray.h"
#include "scene/FrameFlags.h"
#include "scene/IGAppearTemplate.h"
#include "scene/IGCmdListener.h"
#include "scene/LevelObjectClassIds.h"
#include "tests/scene/LogicVMTestSupport.h"

namespace KV3 {
namespace {

using namespace vmtest;

// An event array whose events go to the user handler, named as given.
CGCountedRef<CGEventArray> UserEvents(std::initializer_list<const char16_t*> names) {
    CGCountedRef<CGEventArray> events;
    events.Adopt(new CGEventArray());
    // The recording user handler journals each of these as "user:<name>", so one journal string
    // shows the order in which several arrays ran. The names only need to differ within a test.
    for (const char16_t* name : names) {
        Held<CGEvent> event = NamedEvent(EGLEID_LogicEvent, name, EGFrameAddr_UserHandler, EGEventHandler_All);
        events->Add(event.get());
    }
    return events;
}

TEST(LogicVMTest, AttachHoldsBothFramesAndDetachLetsGo) {
    Rig rig;
    EXPECT_EQ(rig.vm->PeekRootFrame(), rig.root.get());
    EXPECT_EQ(rig.vm->PeekTemplatesFrame(), rig.templates.get());
    EXPECT_EQ(rig.vm->GetAutoHintState(), CGLogicVM::kAutoHintWaitDelay) << "Attach waits the full delay";
    for (CGLevelFrame* frame : {static_cast<CGLevelFrame*>(rig.root.get()), static_cast<CGLevelFrame*>(rig.zoom.get()),
                                static_cast<CGLevelFrame*>(rig.templates.get())}) {
        CGCountedRef<CGLogicVM> vm;
        vm.Adopt(frame->GetLogicVMRef());
        EXPECT_EQ(vm.Peek(), rig.vm.get()) << Text(frame->GetName());
    }
    // This attach is tried on a machine that the rig has already attached, and the lines below go
    // on using it, so a refused call must leave it fit for activating a frame.
    EXPECT_FALSE(rig.vm->Attach(rig.root.get(), nullptr)) << "a missing frame fails the attach";
    // The rig sets no active frame itself. Without this line the null check on the active frame
    // after Detach would hold trivially.
    rig.Activate(rig.zoom.get());
    rig.vm->Detach();
    EXPECT_EQ(rig.vm->PeekActiveFrame(), nullptr);
    EXPECT_EQ(rig.vm->PeekRootFrame(), nullptr);
    EXPECT_EQ(rig.vm->GetUserHandler(), nullptr);
    CGCountedRef<CGLogicVM> left;
    // Zoom was never passed to Attach: it is two levels below Root. Its empty reference shows that
    // Detach reaches the nested frames and not only the two it was given.
    left.Adopt(rig.zoom->GetLogicVMRef());
    EXPECT_EQ(left.Peek(), nullptr) << "the frames lose the machine";
}

TEST(LogicVMTest, BorderProductionsFireOnlyBetweenTwoDifferentSetIds) {
    struct Case {
        const char16_t* oldId;  // null: never set
        const char16_t* newId;
        const char* fired;
    };
    // The production name is the border id plus a suffix: the old frame's id with "_OnClose", then
    // the new frame's with "_OnActive". Equal ids fire neither. A side whose id was never assigned
    // silences both, so "hall" to null fires nothing although hall_OnClose exists.
    const Case cases[] = {
        {u"hall", u"zoom", "fired:hall_OnClose fired:zoom_OnActive"},
        {u"hall", u"hall", ""},
        {nullptr, u"zoom", ""},
        {u"hall", nullptr, ""},
        {u"", u"zoom", "fired:zoom_OnActive"},
        {u"hall", u"", "fired:hall_OnClose"},
    };
    for (const Case& c : cases) {
        Rig rig;
        // All four productions exist in every case, and they have no letters that could hold them
        // back. A production fired for the wrong side, such as hall_OnActive, would therefore show
        // up in the journal.
        for (const char16_t* name : {u"hall_OnClose", u"hall_OnActive", u"zoom_OnClose", u"zoom_OnActive"}) {
            AddProduction(*rig.templates, name, {}, {});
        }
        // A null id skips the Assign altogether, which keeps the member in its initial state.
        if (c.oldId) rig.hall->m_strBorderID.Assign(c.oldId);
        if (c.newId) rig.zoom->m_strBorderID.Assign(c.newId);
        rig.Activate(rig.hall.get());
        rig.vm->SetActiveFrame(rig.zoom.get());
        Journal fired;
        for (const std::string& entry : rig.journal) {
            // The switch also journals a "frame:" entry for the user handler. Only entries that
            // start with "fired:" matter here, and rfind with position 0 is a plain prefix test.
            if (entry.rfind("fired:", 0) == 0) fired.push_back(entry);
        }
        EXPECT_EQ(Joined(fired), c.fired) << (c.oldId ? Text(c.oldId) : "unset") << " -> "
                                          << (c.newId ? Text(c.newId) : "unset");
    }
}

TEST(LogicVMTest, FrameSwitchRunsTheFourArraysThenTellsTheApplication) {
    Rig rig;
    rig.user.m_blMarkProcessed = true;
    // Each frame also gets an array for the direction it does not take: hall.active and
    // zoom.close. Neither may appear in the journal when Hall is left for Zoom.
    rig.hall->m_pOnCloseEvents = UserEvents({u"hall.close"});
    rig.hall->m_pOnActiveEvents = UserEvents({u"hall.active"});
    rig.hall->m_pRuntimeOnCloseEvents = UserEvents({u"hall.rtclose"});
    rig.zoom->m_pOnActiveEvents = UserEvents({u"zoom.active"});
    rig.zoom->m_pRuntimeOnActiveEvents = UserEvents({u"zoom.rtactive"});
    rig.zoom->m_pOnCloseEvents = UserEvents({u"zoom.close"});
    rig.Activate(rig.hall.get());
    // Set only after Hall became active, so the -1 checked below can come from nothing but the
    // switch away from Hall.
    rig.hall->m_fCloseTimer = 2.0f;
    rig.vm->SetActiveFrame(rig.zoom.get());
    // The two sides alternate: old close, new active, old runtime close, new runtime active. The
    // application hears of the new frame last, after the events of both frames have run.
    EXPECT_EQ(Joined(rig.journal),
              "user:hall.close user:zoom.active user:hall.rtclose user:zoom.rtactive frame:Zoom");
    EXPECT_EQ(rig.hall->m_fCloseTimer, -1.0f) << "leaving a frame cancels its timed close";
    EXPECT_EQ(rig.vm->PeekActiveFrame(), rig.zoom.get());

    rig.journal.clear();
    // Zoom still has its zoom.close array, yet it does not run: the arrays need both an old and a
    // new frame. The notification and the change of the active frame happen regardless.
    rig.vm->SetActiveFrame(nullptr);
    EXPECT_EQ(Joined(rig.journal), "frame:null") << "no switch with one side missing, still told";
    EXPECT_EQ(rig.vm->PeekActiveFrame(), nullptr);
}

TEST(LogicVMTest, ModalFrameSwitchesInAndBackOut) {
    Rig rig;
    rig.user.m_blMarkProcessed = true;
    rig.hall->m_pOnCloseEvents = UserEvents({u"hall.close"});
    rig.hall->m_pOnActiveEvents = UserEvents({u"hall.active"});
    rig.zoom->m_pOnCloseEvents = UserEvents({u"zoom.close"});
    rig.zoom->m_pOnActiveEvents = UserEvents({u"zoom.active"});
    // Hall has to be active first, as the modal switch takes it for the side being left and
    // returns to it later.
    rig.Activate(rig.hall.get());
    // A modal frame runs through the same close and active arrays as an ordinary switch, with Hall
    // as the old side and Zoom as the new one.
    rig.vm->SetModalFrame(rig.zoom.get());
    EXPECT_EQ(Joined(rig.journal), "user:hall.close user:zoom.active frame:Zoom");
    EXPECT_EQ(rig.vm->PeekModalFrame(), rig.zoom.get());
    rig.journal.clear();
    rig.vm->SetModalFrame(nullptr);
    EXPECT_EQ(Joined(rig.journal), "user:zoom.close user:hall.active frame:Hall")
        << "clearing the modal frame activates the active frame again";
    EXPECT_EQ(rig.vm->PeekModalFrame(), nullptr);
}

TEST(LogicVMTest, FadesStartUnlessOneFrameHoldsTheOther) {
    // Hall is Zoom's parent, Other is Hall's sibling; every frame may fade.
    struct Case {
        const char16_t* from;
        const char16_t* to;
        int32_t fromFade;  // 2: fading out
        int32_t toFade;    // 1: fading in
    };
    // Hall to Zoom: Hall holds Zoom, so Hall stays at 0 and only Zoom fades in. Zoom to Hall is
    // the reverse: Zoom fades out and its parent does not fade in. Zoom and Other do not hold each
    // other, so both fade.
    const Case cases[] = {
        {u"Hall", u"Zoom", 0, 1},
        {u"Zoom", u"Hall", 2, 0},
        {u"Zoom", u"Other", 2, 1},
    };
    for (const Case& c : cases) {
        Rig rig;
        Held<JournalFrame> other(new JournalFrame(u"Other", rig.journal));
        rig.root->AddChildFrame(other.get());
        CGLevelFrame* frames[] = {rig.hall.get(), rig.zoom.get(), other.get()};
        auto byName = [&](const char16_t* name) {
            for (CGLevelFrame* frame : frames) {
                // Names are compared as converted strings, because == on two char16_t pointers
                // would compare addresses.
                if (Text(frame->GetName()) == Text(name)) return frame;
            }
            // The cast is needed because a lambda without a stated return type must deduce the
            // same type from each return, and a bare nullptr is not a CGLevelFrame*.
            return static_cast<CGLevelFrame*>(nullptr);
        };
        // With both flags on every frame, a fade state of 0 can only come from the parent rule and
        // not from a frame that may not fade.
        for (CGLevelFrame* frame : frames) frame->m_nFlags |= EGFrameFlags_AlphaFadeIn | EGFrameFlags_AlphaFadeOut;
        CGLevelFrame* from = byName(c.from);
        CGLevelFrame* to = byName(c.to);
        rig.Activate(from);
        // Activating the frame may itself have begun a fade-in. The reset makes the value checked
        // below the result of the second switch alone.
        from->m_nFadeState = 0;
        rig.vm->SetActiveFrame(to);
        EXPECT_EQ(from->m_nFadeState, c.fromFade) << Text(c.from) << " -> " << Text(c.to);
        EXPECT_EQ(to->m_nFadeState, c.toFade) << Text(c.from) << " -> " << Text(c.to);
    }
}

TEST(LogicVMTest, CloseActiveFrameRunsTheActivationOfTheActiveFrame) {
    Rig rig;
    rig.user.m_blMarkProcessed = true;
    AddProduction(*rig.templates, u"zoom_OnClose", {}, {});
    rig.zoom->m_strBorderID.Assign(u"zoom");
    rig.zoom->m_pOnActiveEvents = UserEvents({u"active"});
    rig.zoom->m_pRuntimeOnActiveEvents = UserEvents({u"rtactive"});
    rig.zoom->m_nFlags |= EGFrameFlags_AlphaFadeIn;
    rig.vm->CloseActiveFrame();
    EXPECT_TRUE(rig.journal.empty()) << "nothing without an active frame";
    rig.Activate(rig.zoom.get());
    // Activate has already run the fade-in logic once, so the state goes back to 0 to make the
    // final 1 the work of CloseActiveFrame.
    rig.zoom->m_nFadeState = 0;
    rig.vm->CloseActiveFrame();
    // The border id's "_OnClose" production fires first, then the frame's own on-active arrays
    // run, the plain one before the runtime one. No "frame:" entry follows, so the application is
    // not told of a frame change.
    EXPECT_EQ(Joined(rig.journal), "fired:zoom_OnClose user:active user:rtactive");
    EXPECT_EQ(rig.zoom->m_nFadeState, 1);
}

TEST(LogicVMTest, CloseMiniZoomsClimbsToTheFirstFrameOfAnotherType) {
    Rig rig;
    // Hall gets the type as well, so the climb from Zoom cannot stop at Hall and has to go on to
    // Root.
    rig.hall->m_nFrameType = EGFrameType_MiniZoom;
    rig.zoom->m_nFrameType = EGFrameType_MiniZoom;
    rig.Activate(rig.zoom.get());
    rig.vm->CloseMiniZooms();
    // Without a level there is nobody to make Root active: nothing changes.
    EXPECT_EQ(rig.vm->PeekActiveFrame(), rig.zoom.get());
}

TEST(LogicVMTest, HandlersRunFromTheLastAndLeaveInTheUpdateTheyFinish) {
    Rig rig;
    // The number is how many updates a handler lasts. The test keeps no pointer to the handlers,
    // since one that finishes leaves the machine's list during an update.
    rig.vm->AddHandler(new JournalHandler("a", 3, rig.journal));
    rig.vm->AddHandler(new JournalHandler("b", 1, rig.journal));
    rig.vm->AddHandler(new JournalHandler("c", 2, rig.journal));
    rig.vm->OnTimeUpdate(1, 0.1f);
    // The list is walked from index 2 down to 0. When b at index 1 leaves, only handlers already
    // visited move down, so a is neither skipped nor updated twice.
    EXPECT_EQ(Joined(rig.journal), "c.update2 b.update1 a.update0");
    EXPECT_EQ(rig.vm->GetHandlerCount(), 2) << "b finished in its own update";
    rig.journal.clear();
    rig.vm->OnTimeUpdate(2, 0.1f);
    // With b gone, c sits at index 1. This is its second and last update, so it leaves too, while
    // a has one of its three updates left.
    EXPECT_EQ(Joined(rig.journal), "c.update1 a.update0") << "indices shift after a removal";
    EXPECT_EQ(rig.vm->GetHandlerCount(), 1);
    EXPECT_FALSE(rig.vm->IsLogicIdle());
    rig.journal.clear();
    rig.vm->AddHandler(new JournalHandler("d", 5, rig.journal));
    EXPECT_FALSE(rig.vm->RenderOverlay(nullptr)) << "no cursor object: false";
    rig.vm->FinishHandlers();
    // Updates go from last to first, but rendering and finishing go from first to last. The new
    // handler d was appended behind a and therefore has index 1.
    EXPECT_EQ(Joined(rig.journal), "a.render d.render a.finish0 d.finish1");
    rig.vm->Detach();
    EXPECT_EQ(rig.vm->GetHandlerCount(), 0);
    EXPECT_TRUE(rig.vm->IsLogicIdle());
}

// A handler whose update lets the machine go of everything.
class DetachingHandler final : public CGSysHandler {
public:
    explicit DetachingHandler(CGLogicVM& vm) : m_vm(vm) {}
    int32_t Update(int32_t, int32_t, float) override {
        // This empties the very list that holds the handler while its Update is running, so
        // nothing of the handler is touched after the call.
        m_vm.Detach();
        return 0;
    }

private:
    CGLogicVM& m_vm;
};

TEST(LogicVMTest, AHandlerMayEmptyTheListDuringItsUpdate) {
    Rig rig;
    // A lifetime of 5 keeps a and c from finishing on their own, so the empty list afterwards is
    // due to the detach. The walk runs c at index 2, then the detaching handler at index 1, and a
    // at index 0 is never updated.
    rig.vm->AddHandler(new JournalHandler("a", 5, rig.journal));
    rig.vm->AddHandler(new DetachingHandler(*rig.vm));
    rig.vm->AddHandler(new JournalHandler("c", 5, rig.journal));
    rig.vm->OnTimeUpdate(1, 0.1f);
    EXPECT_EQ(Joined(rig.journal), "c.update2") << "the handlers after the detach are gone";
    EXPECT_EQ(rig.vm->GetHandlerCount(), 0);
    // Detaching in the middle of an update must leave the machine usable: it can take the same
    // frames again.
    EXPECT_TRUE(rig.vm->Attach(rig.root.get(), rig.templates.get()));
}

TEST(LogicVMTest, AutoHintTimerWaitsItsDelaysAndStopsInAdvancedMode) {
    Rig rig;
    rig.vm->SetAutoHintDelay(10.0f);
    rig.vm->SetAutoHintShowTime(2.0f);
    // The steps add up: 9 is below the delay of 10, one more second reaches it, the state moves to
    // showing and the timer restarts at 0. Two further seconds reach the show time and the wait
    // begins again.
    rig.vm->OnTimeUpdate(1, 9.0f);
    EXPECT_EQ(rig.vm->GetAutoHintState(), CGLogicVM::kAutoHintWaitDelay);
    EXPECT_FLOAT_EQ(rig.vm->GetAutoHintTimer(), 9.0f);
    rig.vm->OnTimeUpdate(2, 1.0f);
    EXPECT_EQ(rig.vm->GetAutoHintState(), CGLogicVM::kAutoHintShowing);
    EXPECT_FLOAT_EQ(rig.vm->GetAutoHintTimer(), 0.0f);
    rig.vm->OnTimeUpdate(3, 2.0f);
    EXPECT_EQ(rig.vm->GetAutoHintState(), CGLogicVM::kAutoHintWaitDelay) << "a step that shows nothing waits again";

    Held<CGCmdEvent> force = Command(EGCEC_ForceFirstAutoHintMode);
    rig.vm->SendEvent(force.get(), rig.root.get());
    // With a delay of 10 the first wait is 0.15 * 10 = 1.5 seconds. The timer stands at 1.4 after
    // this step, just short, and the next 0.1 completes it.
    rig.vm->OnTimeUpdate(4, 1.4f);
    EXPECT_EQ(rig.vm->GetAutoHintState(), CGLogicVM::kAutoHintWaitFirst);
    rig.vm->OnTimeUpdate(5, 0.1f);
    EXPECT_EQ(rig.vm->GetAutoHintState(), CGLogicVM::kAutoHintShowing) << "the first wait is 0.15 of the delay";

    rig.vm->SetAdvancedMode(true);
    // A step of 100 exceeds both the delay and the show time, so a timer that still ran could not
    // stay at the 0 left by the last change of state.
    rig.vm->OnTimeUpdate(6, 100.0f);
    EXPECT_FLOAT_EQ(rig.vm->GetAutoHintTimer(), 0.0f) << "advanced mode: the timer does not move";
}

class LogicVMListenerLog final : public IGCmdListener {
public:
    // The data pointer is stored as it comes and only its address is compared later, so the log
    // never follows it.
    void OnCmd(int32_t command, void* data) override { m_Commands.emplace_back(command, data); }
    std::vector<std::pair<int32_t, void*>> m_Commands;
};

TEST(LogicVMTest, UpdateInventoryMarksMissingSilhouettesAndTellsOfFoundOnes) {
    LogicVMListenerLog listener;  // outlives the rig, whose clean-up may still notify
    Rig rig;
    rig.root->AddCmdListener(&listener);
    // The part before "_" is the family: "key_inv" looks for shown scene objects of the family
    // "key". The frame is what keeps the object alive once AddObject returns, so the raw pointer
    // is good as long as the object stays in Root.
    JournalObject* item = rig.AddObject(*rig.root, u"key_inv");
    item->m_nInventoryCategory = CGLogicVM::kSilhouetteItems;
    JournalObject* other = rig.AddObject(*rig.root, u"cup_inv");
    other->m_nInventoryCategory = CGLogicVM::kSilhouetteItems;
    // This one starts out marked as missing and stays so throughout. It must cause no command,
    // because only the change from missing to found is told.
    other->m_nUserExecFlags = CGLogicVM::kCounterpartMissing;
    JournalObject* plain = rig.AddObject(*rig.root, u"lamp_inv");
    rig.Activate(rig.zoom.get());
    EXPECT_EQ(item->m_nUserExecFlags & CGLogicVM::kCounterpartMissing, CGLogicVM::kCounterpartMissing)
        << "no shown key in Zoom";
    EXPECT_EQ(plain->m_nUserExecFlags, 0u) << "other categories are left alone";

    // The family of a scene object stands between its underscores: "hall_key_2" gives "key", which
    // matches "key_inv". Adding the object does not refresh the marks here; the explicit
    // UpdateInventory below does.
    JournalObject* shown = rig.AddObject(*rig.zoom, u"hall_key_2");
    rig.AddObject(*rig.zoom, u"cup_2");  // one "_" only: no family
    listener.m_Commands.clear();
    rig.vm->UpdateInventory();
    EXPECT_EQ(item->m_nUserExecFlags & CGLogicVM::kCounterpartMissing, 0u);
    EXPECT_EQ(other->m_nUserExecFlags & CGLogicVM::kCounterpartMissing, CGLogicVM::kCounterpartMissing);
    ASSERT_EQ(listener.m_Commands.size(), 1u);
    EXPECT_EQ(listener.m_Commands[0].first, EGInvCmd_SilhouetteFound);
    EXPECT_EQ(listener.m_Commands[0].second, item);

    listener.m_Commands.clear();
    rig.vm->UpdateInventory();
    EXPECT_TRUE(listener.m_Commands.empty()) << "told once, when it was missing before";
    // The object stays in Zoom, but without the visible or a fading flag it no longer counts, so
    // the mark comes back.
    shown->m_nFlags = 0;  // neither shown nor fading
    rig.vm->UpdateInventory();
    EXPECT_EQ(item->m_nUserExecFlags & CGLogicVM::kCounterpartMissing, CGLogicVM::kCounterpartMissing);
}

// A handler carrying an object through the air.
class FlyingHandler final : public CGSysHandler {
public:
    explicit FlyingHandler(CGLevelObject* object) { m_pFly.Assign(object); }
    CGLevelObject* GetFlyObjectRef() override { return m_pFly.Get(); }
    // Never finishing keeps the handler in the machine's list, so its object stays in flight for
    // the whole test.
    bool IsFinished() override { return false; }

private:
    CGCountedRef<CGLevelObject> m_pFly;
};

TEST(LogicVMTest, AppearingInventoryObjectsTellTheInventory) {
    LogicVMListenerLog listener;
    Rig rig;
    rig.root->AddCmdListener(&listener);
    // Both objects have the same name on purpose. Only the frame they live in, Root as the
    // inventory or Zoom as the scene, can make the difference in what is told.
    Held<objtest::NamedObject> inInventory(new objtest::NamedObject(u"item"));
    Held<objtest::NamedObject> inScene(new objtest::NamedObject(u"item"));
    rig.root->AddChild(inInventory.get());
    rig.zoom->AddChild(inScene.get());
    rig.Activate(rig.zoom.get());
    struct Case {
        int32_t kind;
        CGLevelObject* object;
        size_t told;
    };
    const Case cases[] = {
        {EGLEID_AppearLOEvent, inInventory.get(), 1},
        {EGLEID_AppearLOEvent, inScene.get(), 0},
        {EGLEID_LogicEvent, inInventory.get(), 0},
    };
    for (const Case& c : cases) {
        Held<CGLogicEvent> event = NamedEvent<CGLogicEvent>(c.kind, u"a", EGFrameAddr_System, EGEventHandler_LOID);
        // Every row switches on the same visible flag. The plain logic event in the last row shows
        // that the flag alone tells nothing: the event must be an appear event and its object must
        // be in the inventory.
        event->m_nOn = EGLevObjFlags_Visible;
        listener.m_Commands.clear();
        // The event goes straight to the object and not through the machine's routing. All three
        // rows must end processed, whether or not the inventory was told.
        c.object->ExecuteEvent(event.get());
        EXPECT_EQ(listener.m_Commands.size(), c.told) << c.kind;
        EXPECT_TRUE(event->IsProcessed());
    }
}

// A template of the given class that, as an appear template, notes the
// lists it is asked to run.
class TemplateObject final : public objtest::NamedObject, public IGAppearTemplate {
public:
    TemplateObject(const char16_t* name, int32_t clsid, Journal& journal)
        : NamedObject(name, clsid), m_Journal(journal) {}
    bool RunEvents(CGLevelObject* appearing, bool appear) override {
        m_Journal.push_back(std::string(appear ? "appear:" : "disappear:") + Text(appearing->GetName()));
        return true;
    }

private:
    Journal& m_Journal;
};

TEST(LogicVMTest, TemplatesAreFoundByClassAndName) {
    Rig rig;
    // It has the name of the default appear template but the wrong class, and it is added first. A
    // search by name alone would return it instead of the right one.
    Held<TemplateObject> other(new TemplateObject(u"appear_default", EGLevObjCLSID_Replace, rig.journal));
    Held<TemplateObject> appear(new TemplateObject(u"appear_default", EGLevObjCLSID_AppearEffect, rig.journal));
    Held<TemplateObject> custom(new TemplateObject(u"fancy", EGLevObjCLSID_AppearEffect, rig.journal));
    Held<TemplateObject> replace(new TemplateObject(u"replace_default", EGLevObjCLSID_Replace, rig.journal));
    for (TemplateObject* object : {other.get(), appear.get(), custom.get(), replace.get()}) {
        rig.templates->AddChild(object);
    }
    struct Case {
        int32_t clsid;
        int32_t mode;
        const char16_t* name;
        CGLevelObject* found;
    };
    // Without a name, mode 0 looks for the default of the class, such as "replace_default". A
    // given name has to match together with the class: "fancy" asked for as a replace template
    // gives null and does not fall back to the default.
    const Case cases[] = {
        {EGLevObjCLSID_AppearEffect, 0, nullptr, appear.get()},
        {EGLevObjCLSID_Replace, 0, nullptr, replace.get()},
        {EGLevObjCLSID_AppearEffect, 0, u"fancy", custom.get()},
        {EGLevObjCLSID_AppearEffect, 1, nullptr, nullptr},
        {EGLevObjCLSID_Replace, 0, u"fancy", nullptr},
        {EGLevObjCLSID_Hint, 0, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        CGCountedRef<CGLevelObject> found;
        found.Adopt(rig.vm->FindTemplateObject(c.clsid, c.mode, c.name));
        EXPECT_EQ(found.Peek(), c.found) << c.clsid << " " << c.mode;
    }

    // An appear event's object asks the appear template to run its list.
    Held<objtest::NamedObject> lamp(new objtest::NamedObject(u"lamp"));
    rig.zoom->AddChild(lamp.get());
    for (const bool shown : {true, false}) {
        Held<CGAppearLOEvent> event =
            NamedEvent<CGAppearLOEvent>(EGLEID_AppearLOEvent, u"a", EGFrameAddr_Active, EGEventHandler_LOID, u"lamp");
        event->m_blAppear = shown;
        lamp->ExecuteEvent(event.get());
    }
    EXPECT_EQ(Joined(rig.journal), "appear:lamp disappear:lamp");
    rig.vm->Detach();
    EXPECT_EQ(rig.vm->FindTemplateObject(EGLevObjCLSID_AppearEffect, 0, nullptr), nullptr) << "no templates frame";
}

TEST(LogicVMTest, ShownFamilyMembersAreFoundInTheFrameThenInFlight) {
    Rig rig;
    rig.Activate(rig.zoom.get());
    struct Case {
        const char16_t* objectName;
        uint32_t flags;
        const char16_t* asked;
        bool found;
    };
    // "key_inv", "key_icon" and plain "key" all ask for the family "key". An object that is fading
    // out still counts as shown. "key_2" has too few underscores to name a family, and "a_key_b_2"
    // does not belong to "key".
    const Case cases[] = {
        {u"hall_key_2", EGLevObjFlags_Visible, u"key_inv", true},
        {u"hall_key_2", EGLevObjFlags_AlphaFadeOut, u"key_icon", true},
        {u"hall_key_2", 0, u"key_inv", false},
        {u"key_2", EGLevObjFlags_Visible, u"key_inv", false},
        {u"a_key_b_2", EGLevObjFlags_Visible, u"key_inv", false},
        {u"hall_key_2", EGLevObjFlags_Visible, u"key", true},
        {u"hall_key_2", EGLevObjFlags_Visible, u"", false},
    };
    for (const Case& c : cases) {
        JournalObject* object = rig.AddObject(*rig.zoom, c.objectName);
        // Replaces the visible and enabled flags that the JournalObject constructor sets, so each
        // row decides alone whether the object is shown.
        object->m_nFlags = c.flags;
        CGCountedRef<CGLevelObject> found;
        // A null frame stands for the active frame, here Zoom.
        found.Adopt(rig.vm->FindShownObjectByBaseName(nullptr, c.asked));
        EXPECT_EQ(found.Peek() == object, c.found) << Text(c.objectName) << " for " << Text(c.asked);
        // Without the removal a matching object of one row would answer the rows after it. The raw
        // pointer must not be used beyond this point, as the frame was what held the object.
        rig.zoom->RemoveChild(object);
    }
    // This object is added to no frame, so only the handler carrying it can lead the search to it.
    Held<JournalObject> flying(new JournalObject(u"desk_key_1", rig.journal, false));
    rig.vm->AddHandler(new FlyingHandler(flying.get()));
    CGCountedRef<CGLevelObject> found;
    found.Adopt(rig.vm->FindShownObjectByBaseName(rig.zoom.get(), u"key_inv"));
    EXPECT_EQ(found.Peek(), flying.get()) << "an object in flight still counts";
}

// An object whose area is the given rect (in the world too).
class AreaObject final : public objtest::NamedObject {
public:
    AreaObject(const char16_t* name, const CGRect& rect) : NamedObject(name), m_rcArea(rect) {}
    bool GetRect(CGRect& out, bool) override {
        out = m_rcArea;
        return true;
    }
    CGRect m_rcArea;
};

TEST(LogicVMTest, PositionSourcesPlaceObjects) {
    Rig rig;
    Held<AreaObject> anchor(new AreaObject(u"anchor", CGRect{0.0f, 0.0f, 10.0f, 20.0f, 0.0f}));
    rig.zoom->AddChild(anchor.get());
    // The press and the mouse position are kept apart: the move to (10, 20) on the next line
    // leaves the press at (30, 40).
    rig.vm->ClickFrame(0, nullptr, 30.0f, 40.0f, 0);
    rig.vm->SetMousePos(10.0f, 20.0f);
    EXPECT_EQ(rig.vm->GetPressX(), 30.0f);
    struct Case {
        int32_t source;
        const char16_t* name;
        bool result;
        CGVector3 expected;
    };
    const CGVector3 given{1.0f, 2.0f, 0.5f};
    const CGVector3 untouched{-7.0f, -7.0f, -7.0f};
    // The sources supply x and y only, while z stays the given 0.5. The centre of the 10 by 20
    // anchor is (5, 10). An unknown object name returns false but still moves the object to the
    // given coordinates. The default source and an unknown number succeed without moving it.
    const Case cases[] = {
        {EGPosSrc_Coords, u"", true, given},
        {EGPosSrc_LastMousePos, u"", true, {10.0f, 20.0f, 0.5f}},
        {EGPosSrc_LastMouseClick, u"", true, {30.0f, 40.0f, 0.5f}},
        {EGPosSrc_ObjectCenter, u"anchor", true, {5.0f, 10.0f, 0.5f}},
        {EGPosSrc_ObjectCenter, u"nowhere", false, given},
        {EGPosSrc_Default, u"", true, untouched},
        {9, u"", true, untouched},
    };
    for (const Case& c : cases) {
        Held<objtest::NamedObject> object(new objtest::NamedObject(u"moved"));
        object->m_vPos = untouched;
        EXPECT_EQ(rig.vm->ExecSysEventSetObjectPos(object.get(), given, c.name, c.source, rig.zoom.get()), c.result)
            << c.source;
        EXPECT_EQ(object->m_vPos.x, c.expected.x) << c.source;
        EXPECT_EQ(object->m_vPos.y, c.expected.y) << c.source;
        EXPECT_EQ(object->m_vPos.z, c.expected.z) << c.source;
    }
    EXPECT_FALSE(rig.vm->ExecSysEventSetObjectPos(nullptr, given, u"", EGPosSrc_Coords, rig.zoom.get()));
}

std::u16string ReadLog(const char* name) {
    const char* folder = std::getenv("KV3_TEST_LOG_FOLDER");
    if (!folder) return {};
    std::ifstream in(std::filesystem::path(folder) / name, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration. If the file cannot be opened the string is empty and so is the result.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::u16string text;
    // Starts behind the two bytes ahead of the text and joins each pair with the low byte first,
    // so 0x45 0x00 gives "E". The bound i + 1 drops an odd last byte, and the uint8_t casts keep a
    // negative char from filling the high bits.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
        text += static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
    }
    return text;
}

TEST(LogicVMTest, TheTraceIsWrittenOnlyWhileItsSwitchIsOn) {
    // Checked first because the folder is turned into a path further down, and building a path
    // from a null pointer is undefined.
    ASSERT_NE(std::getenv("KV3_TEST_LOG_FOLDER"), nullptr);
    Rig rig;
    // The switch has to be on before the attach below, which is what creates the trace files anew.
    // The rig's own attach came too early for that.
    rig.vm->SetTraceEnabled(true);
    ASSERT_TRUE(rig.vm->Attach(rig.root.get(), rig.templates.get())) << "attaching recreates the trace files";
    rig.vm->SetUserHandler(&rig.user);
    // With no left letters the rule has no condition to fail. Its right letter "made" exists
    // nowhere yet, which leads to the line in the trace about adding it to Zoom as a logic
    // variable.
    CGProduction* rule = AddProduction(*rig.zoom, u"rule", {}, {u"made"});
    rig.Activate(rig.zoom.get());
    ASSERT_TRUE(rig.vm->ExecPredicate(rig.zoom.get(), rule));
    rig.vm->SetTraceEnabled(false);
    CGProduction* quiet = AddProduction(*rig.zoom, u"quiet", {}, {u"other"});
    ASSERT_TRUE(rig.vm->ExecPredicate(rig.zoom.get(), quiet));
    // The whole file is compared, so a single line from the "quiet" production would fail the
    // test. The line ends count too, including the additional \n before the last \r\n.
    EXPECT_EQ(ReadLog("Scenario.log"),
              u"ExecPredicate( <rule> ) started...\r\n"
              u"\t\tExec right: letter <made> is not found, => add to frame as logic var <Zoom>...\r\n"
              u"\t\tSend events:\r\n"
              u"ExecPredicate( <rule> ) ended...\n\r\n");
    for (const char* name : {"DragLogic.log", "text_help.loc", "text_help_new.loc"}) {
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(std::getenv("KV3_TEST_LOG_FOLDER")) / name)) << name;
    }
}

// An object covering the whole scene at its depth that may change the
// cursor, and notes when it is asked to.
class CursorArea final : public objtest::NamedObject {
public:
    CursorArea(const char16_t* name, float z, uint32_t flags, bool answers, Journal& journal)
        : NamedObject(name), m_blAnswers(answers), m_Journal(journal) {
        m_vPos.z = z;
        m_nAvailableFlags = 0xFFFFFFFFu;
        m_nFlags = EGLevObjFlags_Visible | flags;
    }
    bool HitTest(float, float, float* depth) override {
        // The depth is optional for the caller, so a null pointer is skipped and the hit is still
        // reported.
        if (depth) *depth = m_vPos.z;
        return true;
    }
    bool UpdateMouseCursor(float, float, uint32_t) override {
        // Noted before the answer is given, so the journal also shows objects that were asked and
        // declined.
        m_Journal.push_back("cursor:" + Text(GetName()));
        return m_blAnswers;
    }

private:
    bool m_blAnswers;
    Journal& m_Journal;
};

TEST(LogicVMTest, TheCursorTestAsksObjectsNearestFirstAtAnyDepth) {
    struct Case {
        bool advanced;
        const char* asked;
    };
    // Depths far beyond the sort's factor must still order (and not
    // overflow): near, mid, then "catch" (CatchUI) stops the walk before
    // "far". In advanced mode "near" ignores the cursor and counts as
    // answered without being asked.
    const Case cases[] = {
        {false, "cursor:near cursor:mid"},
        {true, ""},
    };
    for (const Case& c : cases) {
        Rig rig;
        // This object would accept the cursor, which makes it the one that reveals a walk going
        // too far: "cursor:far" must never appear.
        Held<CursorArea> far(new CursorArea(u"far", 1e30f, EGLevObjFlags_ChangeMouseCursor, true, rig.journal));
        // It lacks the ChangeMouseCursor flag, so it ends the walk without being asked itself, and
        // no "cursor:catch" shows up.
        Held<CursorArea> stop(new CursorArea(u"catch", 0.5f, EGLevObjFlags_CatchUI, false, rig.journal));
        Held<CursorArea> mid(new CursorArea(u"mid", -2.0f, EGLevObjFlags_ChangeMouseCursor, false, rig.journal));
        Held<CursorArea> near(new CursorArea(u"near", -1e30f,
                                             EGLevObjFlags_ChangeMouseCursor | EGLevObjFlags_AdvModeIgnoreChangeMC,
                                             false, rig.journal));
        for (CGLevelObject* object : {static_cast<CGLevelObject*>(near.get()), static_cast<CGLevelObject*>(mid.get()),
                                      static_cast<CGLevelObject*>(stop.get()),
                                      static_cast<CGLevelObject*>(far.get())}) {
            rig.zoom->AddChild(object);
        }
        rig.Activate(rig.zoom.get());
        rig.vm->SetAdvancedMode(c.advanced);
        // The result is true in both modes although no object that was asked accepted: in the
        // first the walk ends at "catch", in the second "near" already counts as an answer.
        EXPECT_TRUE(rig.vm->TestMouseOver(1.0f, 1.0f, 0));
        EXPECT_EQ(Joined(rig.journal), c.asked) << "advanced " << c.advanced;
    }
}

}  // namespace
}  // namespace KV3
