// The logic machine's flight set-up with real replace handlers: template and
// object search, the inventory commands, silhouettes, placeholders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/CGActiveRectLevelObject.h"
#include "objects/CGContainerLevelObject.h"
#include "objects/CGReplaceHandler.h"
#include "objects/CGReplaceHandlerMaker.h"
#include "objects/CGReplaceLevelObject.h"
#include "objects/CGTextStringLevelObject.h"
#include "scene/CGLevel.h"
#include "scene/CGReplaceLOEvent.h"
#include "scene/IGCmdListener.h"
#include "scene/LevelObjectClassIds.h"
#include "tests/foundation/LogCapture.h"
#include "tests/scene/LogicVMTestSupport.h"

namespace KV3 {
namespace {

using namespace vmtest;

// Both bits together. A piece given only the enable bit counts as hidden in these tests.
constexpr uint32_t kShown = EGLevObjFlags_Visible | EGLevObjFlags_Enable;

class Piece final : public objtest::NamedObject {
public:
    Piece(const char16_t* name, uint32_t flags) : NamedObject(name) {
        m_nAvailableFlags = 0xFFFFFFFFu & ~EGLevObjFlags_Replaced;
        m_nFlags = flags;
    }
    // The copy takes the flags as they are at the moment of copying, not those the piece was built
    // with. It also bears the same name, so a test must tell a clone from its original by pointer.
    CGLevelObject* Duplicate() override { return new Piece(GetName(), m_nFlags); }
};

// Records the commands and answers a place request with index 1, key 7.
class Listener final : public IGCmdListener {
public:
    // The data pointer is cast only once the command is known to be a place request. The arriving
    // values are checked before the answer is written, since the answer goes into the same struct
    // the sender passed.
    void OnCmd(int32_t command, void* data) override {
        if (command == EGInvCmd_ObjectsChanged) return;  // every insert says so
        commands.push_back(command);
        if (command != EGInvCmd_PlaceObject) return;
        auto* query = static_cast<CGInvPlaceQuery*>(data);
        zeroedOnArrival = query->m_nInsertIndex == 0 && query->m_nOrderKey == 0 && query->m_fRight == 0.0f &&
                          query->m_pObject == nullptr && query->m_nCategory == 2;
        query->m_nInsertIndex = 1;
        query->m_nOrderKey = 7;
        query->m_fRight = 40.0f;
        query->m_fBottom = 40.0f;
    }
    std::vector<int32_t> commands;
    bool zeroedOnArrival = false;
};

// Adds to the common rig what a flight needs: the maker of real handlers, a default replace
// template, a listener on the root and zoom as the active frame.
struct FlightRig : Rig {
    FlightRig() {
        // The maker is set on the class and not on one machine, so each rig sets it again and does
        // not depend on which test ran before.
        CGLogicVM::SetFlightMaker(&CGReplaceHandlerMaker::Instance());
        replaceTemplate->m_nCLSID = EGLevObjCLSID_Replace;
        replaceTemplate->SetName(u"replace_default");
        // Without scaling the flight goes straight to its flying state. The start events test
        // turns scaling on to get a flight that lasts.
        replaceTemplate->m_blScale = false;
        replaceTemplate->m_fFlyingSpeed = 100.0f;
        templates->AddChild(replaceTemplate.get());
        root->AddCmdListener(&listener);
        Activate(zoom.get());
    }
    // Held takes over the creator's reference and drops it on return, leaving the parent's child
    // list as the owner. The returned pointer is good until the object is removed from its parent,
    // which a finished flight may do.
    template <class T>
    T* Put(IGLVCAPI& where, T* object) {
        Held<T> held(object);
        where.AddChild(object);
        return object;
    }
    // Null for a handler of another class, such as a JournalHandler, so callers check the result
    // before using it.
    CGReplaceHandler* Handler(int32_t index) { return dynamic_cast<CGReplaceHandler*>(vm->PeekHandler(index)); }

    // Held by the rig as well as by the templates frame, so a test can still change the template
    // before it starts a flight.
    Held<CGReplaceLevelObject> replaceTemplate{new CGReplaceLevelObject()};
    Listener listener;
};

// The suffixes are put on the base name left after cutting the id. For "hall_key_2" the base is
// "key", so the object replaced is "key_sil" and the one that appears is "key_icon". The shadow
// goes by the whole id instead: "hall_key_2_sh".
Held<CGAutoReplaceLOEvent> AutoReplace(const char16_t* id) {
    Held<CGAutoReplaceLOEvent> event(new CGAutoReplaceLOEvent());
    event->m_strLOID.Assign(id);
    event->m_strReplacedLOIDSuff.Assign(u"_sil");
    event->m_strNewLOIDSuff.Assign(u"_icon");
    event->m_blCutPrefix = true;
    return event;
}

// The set-up already hides the shadow, disables the flying piece and tells the listeners of the
// added object. Showing the icon and deleting the silhouette wait for the drop.
TEST(CGLogicVMFlightsTest, AutoReplaceFliesTheKeyToItsSilhouetteAndHidesItsShadow) {
    FlightRig rig;
    Piece* fly = rig.Put(*rig.zoom, new Piece(u"hall_key_2", kShown));
    rig.Put(*rig.zoom, new Piece(u"key_sil", kShown));
    // Starts without the visible flag, so the later check proves that the drop made it visible.
    Piece* icon = rig.Put(*rig.zoom, new Piece(u"key_icon", EGLevObjFlags_Enable));
    Piece* shadow = rig.Put(*rig.zoom, new Piece(u"hall_key_2_sh", kShown));
    auto event = AutoReplace(u"hall_key_2");

    ASSERT_TRUE(rig.vm->ExecAutoReplaceLOEvent(event.get()));
    ASSERT_EQ(rig.vm->GetHandlerCount(), 1);
    CGReplaceHandler* handler = rig.Handler(0);
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->GetState(), CGReplaceHandler::kFly);
    EXPECT_EQ(shadow->m_nFlags & EGLevObjFlags_Visible, 0u);
    EXPECT_EQ(fly->m_nFlags & EGLevObjFlags_Enable, 0u);
    EXPECT_EQ(rig.listener.commands, (std::vector<int32_t>{EGInvCmd_ObjectAdded}));
    CGCountedRef<CGLevelObject> flying;
    // GetFlyObjectRef hands over a counted reference, hence Adopt. It is the piece itself that
    // flies here, since no clone was asked for.
    flying.Adopt(handler->GetFlyObjectRef());
    EXPECT_EQ(flying.Peek(), fly);

    // Ends the flight by hand, so the test does not have to advance the time.
    handler->Finish(0);
    EXPECT_NE(icon->m_nFlags & EGLevObjFlags_Visible, 0u);
    CGCountedRef<CGLevelObject> gone;
    gone.Adopt(rig.zoom->FindChildByName(u"key_sil"));
    EXPECT_EQ(gone.Peek(), nullptr);  // the replaced object is deleted at the drop
}

// Two silhouettes bear the same name. Only the one in the container may go, and the root's must
// stay visible, which shows that the search stops at its first find.
TEST(CGLogicVMFlightsTest, TheISpyContainerIsSearchedBeforeTheRoot) {
    FlightRig rig;
    rig.Put(*rig.zoom, new Piece(u"hall_key_2", kShown));
    Piece* inRoot = rig.Put(*rig.root, new Piece(u"key_sil", kShown));
    auto* box = rig.Put(*rig.root, new CGContainerLevelObject());
    box->m_nCLSID = EGLevObjCLSID_Container;
    box->SetName(u"ispy");
    rig.Put(*box, new Piece(u"key_sil", kShown));
    auto event = AutoReplace(u"hall_key_2");
    event->m_strISpyListContainerID.Assign(u"ispy");

    ASSERT_TRUE(rig.vm->ExecAutoReplaceLOEvent(event.get()));
    ASSERT_NE(rig.Handler(0), nullptr);
    rig.Handler(0)->Finish(0);
    EXPECT_EQ(box->GetChildCount(), 0);
    EXPECT_NE(inRoot->m_nFlags & EGLevObjFlags_Visible, 0u);
}

// A cloned flight adds the duplicate to the fly object's parent; once the
// handler is gone the parent is held by no more than before.
TEST(CGLogicVMFlightsTest, ACloneFliesFromTheParentAndLetsItGoAtTheEnd) {
    FlightRig rig;
    Piece* fly = rig.Put(*rig.zoom, new Piece(u"hall_key_2", kShown));
    rig.Put(*rig.root, new Piece(u"key_sil", kShown));
    auto event = AutoReplace(u"hall_key_2");
    event->m_blCloneFlyLO = true;
    // Taken after the set-up and before the flight, so that any reference the flight fails to give
    // back shows as a higher count at the end.
    const int32_t held = rig.zoom->GetRefCount();

    ASSERT_TRUE(rig.vm->ExecAutoReplaceLOEvent(event.get()));
    ASSERT_NE(rig.Handler(0), nullptr);
    CGCountedRef<CGLevelObject> flying;
    flying.Adopt(rig.Handler(0)->GetFlyObjectRef());
    EXPECT_NE(flying.Peek(), fly);
    // The original is child 0, so a clone appended to the same parent is found at index 1.
    EXPECT_EQ(rig.zoom->IndexOfChild(flying.Peek()), 1) << "the clone is added to the parent";
    // The test lets go of its own reference first, so that it does not keep the clone alive
    // through the counts below.
    flying.Release();

    // The handlers are finished first, and one time update follows before the list is expected to
    // be empty.
    rig.vm->FinishHandlers();
    rig.vm->OnTimeUpdate(1, 0.0f);
    EXPECT_EQ(rig.vm->GetHandlerCount(), 0);
    EXPECT_EQ(rig.zoom->IndexOfChild(fly), 0) << "the object itself stays";
    EXPECT_EQ(rig.zoom->GetChildCount(), 1);
    EXPECT_EQ(rig.zoom->GetRefCount(), held);
}

// The template has to be found before anything is changed: on failure the shadow is still visible,
// the piece is still enabled and no listener has heard a command.
TEST(CGLogicVMFlightsTest, AMissingTemplateFailsAndTouchesNothing) {
    FlightRig rig;
    Piece* fly = rig.Put(*rig.zoom, new Piece(u"hall_key_2", kShown));
    Piece* shadow = rig.Put(*rig.zoom, new Piece(u"hall_key_2_sh", kShown));
    auto event = AutoReplace(u"hall_key_2");
    event->m_strSysReplaceLOID.Assign(u"nope");
    event->m_nSysReplaceLOAddr = 1;

    EXPECT_FALSE(rig.vm->ExecAutoReplaceLOEvent(event.get()));
    EXPECT_EQ(rig.vm->GetHandlerCount(), 0);
    EXPECT_EQ(shadow->m_nFlags, kShown);
    EXPECT_EQ(fly->m_nFlags, kShown);
    EXPECT_TRUE(rig.listener.commands.empty());
}

// An inventory object that is already visible is only announced. For a hidden one the machine asks
// the listeners where it belongs and holds that place with an invisible rectangle.
TEST(CGLogicVMFlightsTest, AddToInventoryPlacesAPlaceholderOnlyForAHiddenInventoryObject) {
    struct Case {
        uint32_t inventoryFlags;
        std::vector<int32_t> commands;
        bool placeholder;
    };
    const Case cases[] = {
        {kShown, {EGInvCmd_ObjectAdded, EGInvCmd_VisibleObjectAdded}, false},
        {EGLevObjFlags_Enable, {EGInvCmd_ObjectAdded, EGInvCmd_PlaceObject}, true},
    };
    for (const Case& c : cases) {
        FlightRig rig;
        rig.Put(*rig.zoom, new Piece(u"coin", kShown));
        // Fills index 0, so the answered index 1 falls between it and the inventory object.
        rig.Put(*rig.root, new Piece(u"first", kShown));
        rig.Put(*rig.root, new Piece(u"coin_inv", c.inventoryFlags));
        Held<CGAddToInventoryEvent> event(new CGAddToInventoryEvent());
        event->m_strFlyLOID.Assign(u"coin");
        event->m_strNewLOID.Assign(u"coin_inv");

        ASSERT_TRUE(rig.vm->ExecAddToInventoryEvent(event.get()));
        EXPECT_EQ(rig.listener.commands, c.commands);
        ASSERT_EQ(rig.vm->GetHandlerCount(), 1);
        CGCountedRef<CGLevelObject> second;
        // Without a placeholder, index 1 is "coin_inv" itself and the cast gives null. With one,
        // the placeholder has taken index 1 and pushed "coin_inv" to 2.
        second.Adopt(rig.root->GetChild(1));
        auto* placeholder = dynamic_cast<CGActiveRectLevelObject*>(second.Peek());
        EXPECT_EQ(placeholder != nullptr, c.placeholder);
        if (!placeholder) continue;
        // Meaningful only in this case, as the listener sets the flag on a place request alone.
        EXPECT_TRUE(rig.listener.zeroedOnArrival);
        EXPECT_EQ(placeholder->m_nFlags & EGLevObjFlags_Enable, 0u);
        // The category comes from the request, where the listener saw 2; the listener leaves that
        // field as it is.
        EXPECT_EQ(placeholder->m_nInventoryCategory, 2);
        // The answered key 7 is stored, then the insert at index 1 renumbers
        // it as every insert does: 1 x 100 - 1.
        EXPECT_EQ(placeholder->m_nInventoryOrder, 99);
        EXPECT_FALSE(placeholder->m_blEnableDrawing);
        EXPECT_EQ(Text(placeholder->GetName()), "");
    }
}

// The order of the commands is the point: the replaced text is announced before the added object.
// No object is named "nothing", and the flight is set up all the same.
TEST(CGLogicVMFlightsTest, ATextLineReplacedTellsTheListenersFirst) {
    FlightRig rig;
    rig.Put(*rig.zoom, new Piece(u"fly", kShown));
    auto* line = rig.Put(*rig.zoom, new CGTextStringLevelObject());
    line->m_nCLSID = EGLevObjCLSID_TextString;
    line->SetName(u"line");
    Held<CGReplaceLOEvent> event(new CGReplaceLOEvent());
    event->m_strFlyLOID.Assign(u"fly");
    event->m_strReplacedLOID.Assign(u"line");
    event->m_strNewLOID.Assign(u"nothing");

    ASSERT_TRUE(rig.vm->ExecReplaceLOEvent(event.get()));
    EXPECT_EQ(rig.listener.commands, (std::vector<int32_t>{EGInvCmd_TextObjectReplaced, EGInvCmd_ObjectAdded}));
}

// A missing template makes all four kinds fail alike; they differ only in the log. The plain
// replace writes its line even with the trace off, the other kinds only with it on.
TEST(CGLogicVMFlightsTest, OnlyThePlainReplaceLogsAMissingTemplateWithTheTraceOff) {
    struct Case {
        int32_t kind;
        bool trace;
        bool logged;
    };
    const Case cases[] = {
        {EGLEID_ReplaceLOEvent, false, true},     {EGLEID_AutoReplaceLOEvent, false, false},
        {EGLEID_AddToInventoryEvent, false, false}, {EGLEID_AutoAddToInventoryEvent, false, false},
        {EGLEID_AutoReplaceLOEvent, true, true},  {EGLEID_AddToInventoryEvent, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + (c.trace ? " traced" : ""));
        // Made before the rig, so it captures from the machine's start and is destroyed after it.
        LogCapture log;
        FlightRig rig;
        rig.vm->SetTraceEnabled(c.trace);
        // CreateByKind returns the base event type. The cast holds because the kinds in the table
        // are all flight events; a kind of another sort must not be added here.
        Held<CGFlightEvent> event(static_cast<CGFlightEvent*>(CGEvent::CreateByKind(c.kind)));
        ASSERT_TRUE(event);
        event->m_strEventName.Assign(u"fly_it");
        event->m_strSysReplaceLOID.Assign(u"nope");
        event->m_nSysReplaceLOAddr = 1;
        EXPECT_FALSE(rig.vm->ExecSystemEvent(rig.zoom.get(), event.get()));
        // The automatic kinds log under the name of their plain counterpart, so two names cover
        // the four kinds.
        const char* what = c.kind == EGLEID_ReplaceLOEvent || c.kind == EGLEID_AutoReplaceLOEvent
                               ? "ExecReplaceLOEvent"
                               : "ExecAddToInventoryEvent";
        const std::string line =
            std::string("\t\t") + what + "( <fly_it> ) FAILED: SysReplace Object is not found...\n\r\n";
        EXPECT_EQ(log.Text("Scenario.log"), c.logged ? line : "");
    }
}

// Start events of the template and of the event reach the watcher in the
// active frame with the handler's index, by the event's execution type.
TEST(CGLogicVMFlightsTest, StartEventsRunTemplateFirstThenTheEventsOwnByItsExecutionType) {
    struct Case {
        int32_t exec;
        std::vector<std::string> seen;
    };
    const Case cases[] = {
        {EGEventExec_NotExecute, {"template_start@1"}},
        {EGEventExec_AddEvents, {"template_start@1", "own_start@1"}},
        {EGEventExec_ReplaceEvents, {"own_start@1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exec);
        FlightRig rig;
        rig.replaceTemplate->m_blScale = true;  // a flight that lasts: both handlers stay
        // Placed in zoom, the active frame, because both start events are addressed there by this
        // object's name.
        JournalObject* watch = rig.AddObject(*rig.zoom, u"watch");
        std::vector<std::string> seen;
        // Notes the name and the handler index together, as in "template_start@1", so one
        // comparison covers which events came, their order and the index they carried.
        watch->m_pOnEvent = [&](CGEvent* e) {
            seen.push_back(Text(e->m_strEventName.GetText()) + "@" + std::to_string(e->m_nHandlerIndex));
        };
        rig.replaceTemplate->m_arrOnStartEvents.Add(
            NamedEvent(EGLEID_CmdStringEvent, u"template_start", EGFrameAddr_Active, EGEventHandler_LOID, u"watch")
                .get());
        // A handler already running puts the new one at index 1.
        rig.vm->AddHandler(new JournalHandler("first", 5, rig.journal));
        rig.Put(*rig.zoom, new Piece(u"coin", kShown));
        rig.Put(*rig.root, new Piece(u"coin_inv", kShown));
        Held<CGAddToInventoryEvent> event(new CGAddToInventoryEvent());
        event->m_strFlyLOID.Assign(u"coin");
        event->m_strNewLOID.Assign(u"coin_inv");
        event->m_nOnStartEventExec = c.exec;
        event->m_arrOnStartEventsExt.Add(
            NamedEvent(EGLEID_CmdStringEvent, u"own_start", EGFrameAddr_Active, EGEventHandler_LOID, u"watch").get());

        ASSERT_TRUE(rig.vm->ExecAddToInventoryEvent(event.get()));
        EXPECT_EQ(rig.vm->GetHandlerCount(), 2);
        EXPECT_EQ(seen, c.seen);
    }
}

// A level (for its system variables) whose active frame Hall holds a fly
// object and the text line "line" it replaces.
struct LevelFlightRig {
    LevelFlightRig() {
        CGLogicVM::SetFlightMaker(&CGReplaceHandlerMaker::Instance());
        root->AddChildFrame(hall.get());
        level->SetRootFrame(root.get());
        level->SetTemplatesFrame(templates.get());
        // gtest's fatal assertions cannot be used in a constructor, so a failure is reported here
        // without stopping the set-up.
        EXPECT_TRUE(level->CreateLogicVM(&user));
        vm = level->PeekLogicVM();
        level->SetActiveFrame(hall.get());
        Held<CGReplaceLevelObject> replace(new CGReplaceLevelObject());
        replace->m_nCLSID = EGLevObjCLSID_Replace;
        replace->SetName(u"replace_default");
        replace->m_blScale = false;
        templates->AddChild(replace.get());
        Held<Piece> fly(new Piece(u"hall_line_2", kShown));
        hall->AddChild(fly.get());
        Held<CGTextStringLevelObject> text(new CGTextStringLevelObject());
        text->m_nCLSID = EGLevObjCLSID_TextString;
        text->SetName(u"line");
        hall->AddChild(text.get());
        // Borrowed: hall holds the text line once the local reference is gone.
        line = text.get();
    }
    // The body of a destructor runs before the members are destroyed, so the level lets go while
    // the frames, the user and the journal still exist.
    ~LevelFlightRig() { level->CleanUp(nullptr); }
    // The auto replace of "hall_line_2" by the text line "line".
    bool ReplaceLine() {
        Held<CGAutoReplaceLOEvent> event(new CGAutoReplaceLOEvent());
        event->m_strLOID.Assign(u"hall_line_2");
        event->m_strReplacedLOIDSuff.Assign(u"");
        event->m_strNewLOIDSuff.Assign(u"");
        event->m_blCutPrefix = true;
        return vm->ExecAutoReplaceLOEvent(event.get());
    }

    // Declared first because the user and the frames are built with it; it is destroyed after
    // them.
    Journal journal;
    RecordingUser user{journal};
    Held<CGLevel> level{new CGLevel()};
    Held<JournalFrame> root{new JournalFrame(u"Root", journal)};
    Held<JournalFrame> hall{new JournalFrame(u"Hall", journal)};
    Held<JournalFrame> templates{new JournalFrame(u"Templates", journal)};
    CGLogicVM* vm = nullptr;
    CGTextStringLevelObject* line = nullptr;
};

// With the mode on, the container ends up with exactly one text line however it started: made
// anew, with its first line reused, or with a foreign child swapped out. With the mode off,
// neither container nor log line appears.
TEST(CGLogicVMFlightsTest, TheTestModeShowsAReplacedTextLineInTheRootsTestContainer) {
    enum Start { kNoContainer, kWithLine, kWithOther };
    struct Case {
        const char* what;
        bool testMode;
        Start start;
        bool shown;
    };
    const Case cases[] = {
        {"mode off", false, kNoContainer, false},
        {"container made", true, kNoContainer, true},
        {"first line reused", true, kWithLine, true},
        {"other children replaced", true, kWithOther, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        LevelFlightRig rig;
        rig.level->SetSysVariable(u"SysVar_HOTestMode", c.testMode, false);
        CGTextStringLevelObject* kept = nullptr;
        if (c.start != kNoContainer) {
            Held<CGContainerLevelObject> box(new CGContainerLevelObject());
            box->m_nCLSID = EGLevObjCLSID_Container;
            box->SetName(u"sysstrcont_TestHO_");
            rig.root->AddChild(box.get());
            if (c.start == kWithLine) {
                Held<CGTextStringLevelObject> old(new CGTextStringLevelObject());
                old->m_nCLSID = EGLevObjCLSID_TextString;
                old->SetName(u"old");
                box->AddChild(old.get());
                // Remembered so that the end of the test can tell a reused line from a new one of
                // the same name.
                kept = old.get();
            } else {
                // A child that is not a text line cannot be reused, so it has to make way for a
                // new line.
                Held<Piece> other(new Piece(u"other", kShown));
                box->AddChild(other.get());
            }
        }
        ASSERT_TRUE(rig.ReplaceLine());
        EXPECT_EQ(log.Text("HO_test.txt"), c.shown ? "HO find object line = line\r\n" : "");
        CGCountedRef<CGLevelObject> first;
        first.Adopt(rig.root->GetChild(0));
        auto* box = dynamic_cast<CGContainerLevelObject*>(first.Peek());
        // With the mode off, the root's first child is not a container, so the cast gives null.
        if (!c.shown) {
            EXPECT_EQ(box, nullptr);
            continue;
        }
        ASSERT_NE(box, nullptr) << "the container stands first in the root";
        EXPECT_EQ(Text(box->GetName()), "sysstrcont_TestHO_");
        ASSERT_EQ(box->GetChildCount(), 1);
        CGCountedRef<CGLevelObject> child;
        child.Adopt(box->GetChild(0));
        auto* shown = dynamic_cast<CGTextStringLevelObject*>(child.Peek());
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(Text(shown->GetName()), "line = line");
        // A reused line gets the new name but is not checked for the machine's formatting, since
        // it was built by the test.
        if (kept) {
            EXPECT_EQ(shown, kept);
            continue;
        }
        // Category and flags are checked only on a container the machine made itself; one put
        // there beforehand brings its own values.
        if (c.start == kNoContainer) {
            EXPECT_EQ(box->m_nInventoryCategory, 1);
            EXPECT_EQ(box->m_nFlags & kShown, kShown);
        }
        EXPECT_EQ(shown->m_fTextWidth, 800.0f);
        EXPECT_EQ(shown->m_dwFontColor, 0xFFFFFFFFu);
        EXPECT_EQ(shown->m_dwGreyFontColor, 0xFF404040u);
        EXPECT_EQ(shown->m_dwFontTextParams, 0x443u);
        EXPECT_EQ(Text(shown->m_strFontName.GetText()), "Font_system");
    }
}

// Called directly, without a flight. Null and objects that are no text lines are turned down with
// false even while the mode is on, so a caller may pass whatever a search returned.
TEST(CGLogicVMFlightsTest, TheTestModeShowsOnlyTextLines) {
    LevelFlightRig rig;
    rig.level->SetSysVariable(u"SysVar_HOTestMode", true, false);
    Held<Piece> piece(new Piece(u"piece", kShown));
    EXPECT_FALSE(rig.vm->HOTestModeShowText(piece.get()));
    EXPECT_FALSE(rig.vm->HOTestModeShowText(nullptr));
    EXPECT_TRUE(rig.vm->HOTestModeShowText(rig.line));
}

}  // namespace
}  // namespace KV3
