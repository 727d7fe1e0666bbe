// Event routing: frame addresses by handler modes, the processed mark and
// the user-handler fallback, disabled objects, channels, the system
// commands that need no level, deleting objects, rule events, and the bound
// on chains that send themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "scene/CGChanelData.h"
#include "scene/CGEventArray.h"
#include "scene/CGSetHintRuleEvent.h"
#include "scene/CGShowDialogEvent.h"
#include "scene/IGCmdListener.h"
#include "tests/scene/LogicVMTestSupport.h"

namespace KV3 {
namespace {

using namespace vmtest;

// Root > Hall > Zoom, Zoom active; every frame holds "obj", which marks
// what it gets processed, then "other", which does not; one handler runs.
struct RoutingRig : Rig {
    // "obj" is added before "other" in each frame, and the expected strings below rely on that
    // order. Zoom is activated last, once all the objects and the handler are in place.
    RoutingRig() {
        for (CGLevelFrame* frame : {static_cast<CGLevelFrame*>(root.get()), static_cast<CGLevelFrame*>(hall.get()),
                                    static_cast<CGLevelFrame*>(zoom.get())}) {
            AddObject(*frame, u"obj", true);
            AddObject(*frame, u"other", false);
        }
        vm->AddHandler(new JournalHandler("h", 1000, journal));
        Activate(zoom.get());
    }
    // Sends a new event for each call, since a processed mark would stay on a reused one and
    // change the next result. The journal is cleared just before sending, so the returned string
    // holds this delivery alone.
    std::string Route(int32_t frameAddr, int32_t handler, CGLevelFrame* with = nullptr) {
        Held<CGEvent> event = NamedEvent(EGLEID_LogicEvent, u"e", frameAddr, handler, u"obj");
        // The path and the handler index are filled in for every call, but they matter just to the
        // frame-path and handler addresses. Index 0 is the one handler the constructor added.
        event->m_strFrameID.Assign(u"Root\\Hall\\");
        event->m_nHandlerIndex = 0;
        journal.clear();
        vm->SendEvent(event.get(), with);
        return Joined(journal);
    }
};

TEST(EventRoutingTest, EveryFrameAddressByEveryHandlerMode) {
    RoutingRig rig;
    struct Case {
        int32_t frameAddr;
        int32_t handler;
        const char* reached;
    };
    // Handler modes: All 0, LOID 1, First Handler 2, System 3, Frame 4,
    // Current Object 5 (the object named in the event, as the object that
    // runs it writes its own name there). An unprocessed event falls back to the frame's own
    // operation, and after routing to the user handler.
    const Case cases[] = {
        {EGFrameAddr_AllTree, 0, "Zoom:obj Zoom:other Hall:obj Hall:other Root:obj Root:other"},
        {EGFrameAddr_AllTree, 1, "Zoom:obj Hall:obj Root:obj"},
        {EGFrameAddr_AllTree, 2, "Zoom:obj"},
        {EGFrameAddr_AllTree, 3, "Zoom:frame Hall:frame Root:frame user:e"},
        {EGFrameAddr_AllTree, 4, "Zoom:frame Zoom:frame Hall:frame Hall:frame Root:frame Root:frame user:e"},
        {EGFrameAddr_AllTree, 5, "Zoom:obj Hall:obj Root:obj"},
        {EGFrameAddr_Active, 0, "Zoom:obj Zoom:other"},
        {EGFrameAddr_Active, 1, "Zoom:obj"},
        {EGFrameAddr_Active, 2, "Zoom:obj"},
        {EGFrameAddr_Active, 3, "Zoom:frame user:e"},
        {EGFrameAddr_Active, 4, "Zoom:frame Zoom:frame user:e"},
        {EGFrameAddr_Active, 5, "Zoom:obj"},
        {EGFrameAddr_ActiveParent, 0, "Hall:obj Hall:other"},
        {EGFrameAddr_ActiveParent, 1, "Hall:obj"},
        {EGFrameAddr_ActiveParent, 2, "Hall:obj"},
        {EGFrameAddr_ActiveParent, 3, "Hall:frame user:e"},
        {EGFrameAddr_ActiveParent, 4, "Hall:frame Hall:frame user:e"},
        {EGFrameAddr_ActiveParent, 5, "Hall:obj"},
        {EGFrameAddr_FramePath, 0, "Hall:obj Hall:other"},
        {EGFrameAddr_FramePath, 1, "Hall:obj"},
        {EGFrameAddr_FramePath, 2, "Hall:obj"},
        {EGFrameAddr_FramePath, 3, "Hall:frame user:e"},
        {EGFrameAddr_FramePath, 4, "Hall:frame Hall:frame user:e"},
        {EGFrameAddr_FramePath, 5, "Hall:obj"},
        {EGFrameAddr_UserHandler, 0, "user:e user:e"},
        {EGFrameAddr_UserHandler, 1, "user:e user:e"},
        {EGFrameAddr_UserHandler, 2, "user:e user:e"},
        {EGFrameAddr_UserHandler, 3, "user:e user:e"},
        {EGFrameAddr_UserHandler, 4, "user:e user:e"},
        {EGFrameAddr_UserHandler, 5, "user:e user:e"},
        {EGFrameAddr_System, 0, "user:e"},
        {EGFrameAddr_System, 1, "user:e"},
        {EGFrameAddr_System, 2, "user:e"},
        {EGFrameAddr_System, 3, "user:e"},
        {EGFrameAddr_System, 4, "user:e"},
        {EGFrameAddr_System, 5, "user:e"},
        {EGFrameAddr_Inventory, 0, "Root:obj Root:other"},
        {EGFrameAddr_Inventory, 1, "Root:obj"},
        {EGFrameAddr_Inventory, 2, "Root:obj"},
        {EGFrameAddr_Inventory, 3, "Root:frame user:e"},
        {EGFrameAddr_Inventory, 4, "Root:frame Root:frame user:e"},
        {EGFrameAddr_Inventory, 5, "Root:obj"},
        {EGFrameAddr_LVMHandler, 0, "h.event user:e"},
        {EGFrameAddr_LVMHandler, 1, "h.event user:e"},
        {EGFrameAddr_LVMHandler, 2, "h.event user:e"},
        {EGFrameAddr_LVMHandler, 3, "h.event user:e"},
        {EGFrameAddr_LVMHandler, 4, "h.event user:e"},
        {EGFrameAddr_LVMHandler, 5, "h.event user:e"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rig.Route(c.frameAddr, c.handler), c.reached)
            << "frame address " << c.frameAddr << ", handler mode " << c.handler;
    }
    EXPECT_EQ(rig.Route(8, EGEventHandler_All), "user:e") << "an unknown address reaches only the user handler";
}

// An object running its events writes its name into those addressed to
// "Current Object" and sends them with its frame; the event keeps the name.
TEST(EventRoutingTest, CurrentObjectEventsReachTheObjectThatRunsThem) {
    RoutingRig rig;
    // The runner lives in Hall while Zoom is active, so the journal tells its own frame from the
    // active one.
    JournalObject* runner = rig.AddObject(*rig.hall, u"runner", true);
    Held<CGEventArray> events(new CGEventArray());
    // Starts out naming "obj", which Hall also holds, so reaching "runner" proves that the name
    // was replaced before sending.
    Held<CGEvent> event = NamedEvent(EGLEID_LogicEvent, u"e", EGFrameAddr_Active, EGEventHandler_CurrentObject, u"obj");
    events->Add(event.get());
    rig.journal.clear();
    EXPECT_TRUE(runner->RunEvents(events.get()));
    EXPECT_EQ(Joined(rig.journal), "Hall:runner") << "sent with the runner's frame, not the active one";
    EXPECT_EQ(Text(event->m_strLOID.GetText()), "runner");

    // Another mode keeps the name it was given; without a frame nothing runs.
    event->m_nEventHandler = EGEventHandler_LOID;
    // The first run left "runner" in the event, so the name has to be set again. The event is also
    // marked processed by now, which does not stop delivery in LOID mode.
    event->m_strLOID.Assign(u"obj");
    rig.journal.clear();
    EXPECT_TRUE(runner->RunEvents(events.get()));
    EXPECT_EQ(Joined(rig.journal), "Hall:obj");
    // This object was never added to a frame, so it has none to send its events with.
    Held<JournalObject> loose(new JournalObject(u"loose", rig.journal, true));
    EXPECT_FALSE(loose->RunEvents(events.get()));
}

TEST(EventRoutingTest, TheFrameSentWithStandsForTheActiveFrame) {
    RoutingRig rig;
    // Zoom stays active throughout. Passing Hall makes the active address mean Hall and the parent
    // address mean Root. Root itself has no parent, which leaves the user handler.
    EXPECT_EQ(rig.Route(EGFrameAddr_Active, EGEventHandler_LOID, rig.hall.get()), "Hall:obj");
    EXPECT_EQ(rig.Route(EGFrameAddr_ActiveParent, EGEventHandler_LOID, rig.hall.get()), "Root:obj");
    EXPECT_EQ(rig.Route(EGFrameAddr_ActiveParent, EGEventHandler_LOID, rig.root.get()), "user:e")
        << "no parent: nothing delivered";
}

TEST(EventRoutingTest, AStoredEventKeepsItsProcessedMarkForLaterRuns) {
    RoutingRig rig;
    CGCountedRef<CGEventArray> events;
    events.Adopt(new CGEventArray());
    // First Handler mode stops as soon as the event is processed, and "obj" marks it in the first
    // run. The second run sends the same event object with the mark still on it, so it reaches no
    // object, and the mark also holds back both fallbacks.
    Held<CGEvent> first = NamedEvent(EGLEID_LogicEvent, u"e", EGFrameAddr_Active, EGEventHandler_FirstHandler);
    events->Add(first.get());
    rig.journal.clear();
    events->Execute(rig.vm.get(), nullptr);
    EXPECT_EQ(Joined(rig.journal), "Zoom:obj");
    rig.journal.clear();
    events->Execute(rig.vm.get(), nullptr);
    EXPECT_EQ(Joined(rig.journal), "") << "delivery stops at once; no frame or user-handler fallback";
    EXPECT_FALSE(events->Execute(nullptr, nullptr)) << "no machine, nothing runs";
}

TEST(EventRoutingTest, DisabledObjectsGetEventsOnlyWhenTheEventAllowsIt) {
    struct Case {
        int32_t handler;
        bool enabled;
        bool allowed;
        bool reached;
    };
    const Case cases[] = {
        {EGEventHandler_All, true, false, true},           {EGEventHandler_All, false, false, false},
        {EGEventHandler_All, false, true, true},           {EGEventHandler_LOID, false, false, false},
        {EGEventHandler_LOID, false, true, true},          {EGEventHandler_FirstHandler, false, false, false},
        {EGEventHandler_FirstHandler, false, true, true},
    };
    for (const Case& c : cases) {
        Rig rig;
        JournalObject* object = rig.AddObject(*rig.zoom, u"obj", true);
        // Clears just the enable bit and leaves the object's other flags as they were.
        if (!c.enabled) object->m_nFlags &= ~EGLevObjFlags_Enable;
        rig.Activate(rig.zoom.get());
        Held<CGEvent> event = NamedEvent(EGLEID_LogicEvent, u"e", EGFrameAddr_Active, c.handler, u"obj");
        event->m_blAvailableForDisabledLO = c.allowed;
        rig.vm->SendEvent(event.get(), nullptr);
        // Looks at the first journal entry alone. An event that skips the disabled object still
        // falls back to the frame and the user handler, so the journal is not empty in that case
        // either.
        const bool reached = !rig.journal.empty() && rig.journal.front() == "Zoom:obj";
        EXPECT_EQ(reached, c.reached) << "mode " << c.handler << " enabled " << c.enabled << " allowed " << c.allowed;
    }
}

TEST(EventRoutingTest, AnAppearEventReachesObjectsFirstAsAFlagEvent) {
    Rig rig;
    JournalObject* object = rig.AddObject(*rig.zoom, u"obj");
    std::vector<int32_t> kinds;
    // Notes the kind of each event as it arrives. One sent appear event must show up as two calls,
    // the logic event ahead of the appear event itself.
    object->m_pOnEvent = [&](CGEvent* event) { kinds.push_back(event->GetKind()); };
    rig.Activate(rig.zoom.get());
    Held<CGEvent> appear = NamedEvent(EGLEID_AppearLOEvent, u"a", EGFrameAddr_Active, EGEventHandler_LOID, u"obj");
    rig.vm->SendEvent(appear.get(), nullptr);
    EXPECT_EQ(kinds, (std::vector<int32_t>{EGLEID_LogicEvent, EGLEID_AppearLOEvent}));
}

TEST(EventRoutingTest, ChannelEventsNeverReachTheUserHandler) {
    Rig rig;
    rig.Activate(rig.zoom.get());
    // Runs with and without the mark because an unprocessed event would normally end at the user
    // handler. The event is even addressed there, and the journal must still stay empty.
    for (const bool processed : {false, true}) {
        Held<CGEvent> event = NamedEvent(EGLEID_ChanelDataEvent, u"ch", EGFrameAddr_UserHandler, EGEventHandler_All);
        if (processed) event->SetProcessed(true);
        EXPECT_FALSE(rig.vm->SendEvent(event.get(), nullptr)) << "no level to hand it to";
    }
    EXPECT_TRUE(rig.journal.empty()) << Joined(rig.journal);
}

TEST(EventRoutingTest, LevelChannelsSendTheirEventsToTheActiveFrame) {
    Rig rig;
    rig.AddObject(*rig.zoom, u"obj", true);
    rig.Activate(rig.zoom.get());
    Held<CGLVMEventChanelData> channel(new CGLVMEventChanelData());
    Held<CGEvent> event = NamedEvent(EGLEID_LogicEvent, u"e", EGFrameAddr_Active, EGEventHandler_LOID, u"obj");
    channel->m_arrEvents.Add(event.get());
    // The address must be absent, given as null or as an empty string, both of which are accepted
    // below. Any real path makes delivery fail before an event is sent.
    EXPECT_FALSE(rig.vm->DeliverChanelData(u"Root\\", channel.get())) << "an address string is refused";
    EXPECT_FALSE(rig.vm->DeliverChanelData(nullptr, nullptr));
    EXPECT_TRUE(rig.journal.empty());
    // Posting reports true though nothing is sent, so the return value alone does not show that
    // the events ran. The journal does.
    channel->m_nMethod = CGChanelData::kPost;
    EXPECT_TRUE(rig.vm->DeliverChanelData(nullptr, channel.get()));
    EXPECT_TRUE(rig.journal.empty()) << "only the Send method to the system sends";
    channel->m_nMethod = CGChanelData::kSend;
    EXPECT_TRUE(rig.vm->DeliverChanelData(u"", channel.get()));
    EXPECT_EQ(Joined(rig.journal), "Zoom:obj");
}

TEST(EventRoutingTest, CommandsThatLeaveTheirEventsUnprocessed) {
    // Declared ahead of the rig and so destroyed after it: the root frame is given just the
    // address of this local object.
    struct ListenerLog final : IGCmdListener {
        void OnCmd(int32_t command, void*) override { commands.push_back(command); }
        std::vector<int32_t> commands;
    } listener;
    Rig rig;
    rig.root->AddCmdListener(&listener);
    JournalObject* item = rig.AddObject(*rig.root, u"key_inv");
    item->m_nInventoryCategory = CGLogicVM::kSilhouetteItems;
    rig.Activate(rig.zoom.get());
    // Cleared after activation, so the flag checked at the end must have been set by the Update
    // Inventory command.
    item->m_nUserExecFlags = 0;
    // Each of these commands returns without marking its event processed, so SendEvent goes on to
    // the user handler and the journal shows "user:cmd" even where the command did its work.
    for (const int32_t id : {EGCEC_UpdateInventory, EGCEC_ArrangeInventoryObjects, EGCEC_DelTextHint,
                             EGCEC_MoveToTopTextHints, EGCEC_CloseFrame, EGCEC_NextState, EGCEC_SetActiveTab}) {
        Held<CGCmdEvent> command = Command(id);
        rig.journal.clear();
        rig.vm->SendEvent(command.get(), rig.zoom.get());
        EXPECT_EQ(Joined(rig.journal), "user:cmd") << "command " << id;
    }
    EXPECT_EQ(item->m_nUserExecFlags, CGLogicVM::kCounterpartMissing) << "Update Inventory did its work";
    // Searches the whole log and not one position, so other commands may notify the listener too.
    EXPECT_NE(std::find(listener.commands.begin(), listener.commands.end(), EGInvCmd_Arrange), listener.commands.end());
}

TEST(EventRoutingTest, CommandsThatNeedNoLevel) {
    Rig rig;
    rig.Activate(rig.zoom.get());
    struct Case {
        int32_t id;
        const char* journal;
    };
    // Each Disable is followed by its Enable, so a pair leaves its switch on for the cases after
    // it, and the checks below the loop start with UI logic and auto hints enabled. The switches
    // report a state change, Level Complete calls the user handler itself, and the last three
    // leave no trace in the journal.
    const Case cases[] = {
        {EGCEC_DisableUILogic, "state"},
        {EGCEC_EnableUILogic, "state"},
        {EGCEC_AutoHintDisable, "state"},
        {EGCEC_AutoHintEnable, "state"},
        {EGCEC_DisableSysCmdExec, "state"},
        {EGCEC_EnableSysCmdExec, "state"},
        {EGCEC_LevelComplete, "user:cmd"},
        {EGCEC_DropDraggedObjectToInventory, ""},
        {EGCEC_ForceFirstAutoHintMode, ""},
        {EGCEC_DoSkip, ""},
    };
    for (const Case& c : cases) {
        Held<CGCmdEvent> command = Command(c.id);
        rig.journal.clear();
        // Calls the system step directly, without SendEvent and its fallback, so what the journal
        // holds comes from the command itself.
        EXPECT_TRUE(rig.vm->ExecSystemEvent(rig.zoom.get(), command.get())) << c.id;
        EXPECT_TRUE(command->IsProcessed()) << c.id;
        EXPECT_EQ(Joined(rig.journal), c.journal) << c.id;
    }
    // The loop checked just the return value, the mark and the journal. These two go the full way
    // through SendEvent and then read the switch they turn off.
    Held<CGCmdEvent> off = Command(EGCEC_DisableUILogic);
    rig.vm->SendEvent(off.get(), rig.zoom.get());
    EXPECT_FALSE(rig.vm->IsUILogicEnabled());
    Held<CGCmdEvent> hintOff = Command(EGCEC_AutoHintDisable);
    rig.vm->SendEvent(hintOff.get(), rig.zoom.get());
    EXPECT_FALSE(rig.vm->IsAutoHintEnabled());
    // Without a frame or without an event the call gives false instead of running anything.
    EXPECT_FALSE(rig.vm->ExecSystemEvent(nullptr, off.get()));
    EXPECT_FALSE(rig.vm->ExecSystemEvent(rig.zoom.get(), nullptr));
}

TEST(EventRoutingTest, CursorCommandsTakeObjectsFromTheirFramesAndDropThemBack) {
    struct Case {
        int32_t command;
        const char* home;
    };
    for (const Case c : {Case{EGCEC_SetCursorObjectFromInventory, "Root"},
                         Case{EGCEC_SetCursorObjectFromActiveFrm, "Zoom"}}) {
        Rig rig;
        // Root serves as the inventory, so the first command must find the key there and the
        // second in the active Zoom. Each case looks in one frame, and the key is put in that one
        // alone.
        JournalFrame* home = std::string(c.home) == "Root" ? rig.root.get() : rig.zoom.get();
        JournalObject* key = rig.AddObject(*home, u"key");
        rig.Activate(rig.zoom.get());
        // A name that matches no object must leave the cursor empty, so the key found on it later
        // was put there by the second command.
        Held<CGCmdEvent> missing = Command(c.command);
        missing->m_strArg1.Assign(u"nothing");
        rig.vm->SendEvent(missing.get(), rig.zoom.get());
        EXPECT_FALSE(rig.vm->HasCursorObject());
        Held<CGCmdEvent> take = Command(c.command);
        take->m_strArg1.Assign(u"key");
        rig.vm->SendEvent(take.get(), rig.zoom.get());
        EXPECT_TRUE(take->IsProcessed());
        EXPECT_EQ(rig.vm->PeekCursorObject(), key) << c.home;
        EXPECT_EQ(home->IndexOfChild(key), -1) << "taken out of " << c.home;
        EXPECT_EQ(key->GetViewMode(), 1) << "shown as the mouse cursor";
        Held<CGCmdEvent> drop = Command(EGCEC_DropDraggedObjectToInventory);
        rig.vm->SendEvent(drop.get(), rig.zoom.get());
        EXPECT_FALSE(rig.vm->HasCursorObject());
        // The key ends up in Root in both cases, also when it was taken from Zoom: dropping goes
        // to the inventory and not back to the frame it came from. The view mode changes from 1 on
        // the cursor to 2 there.
        EXPECT_GE(rig.root->IndexOfChild(key), 0) << "dropped into the inventory";
        EXPECT_EQ(key->GetViewMode(), 2);
    }
}

TEST(EventRoutingTest, SendMouseLBtnDownPressesAtItsArguments) {
    struct Case {
        const char16_t* x;
        const char16_t* y;
        const char* click;
        float pressX;
    };
    // The journal shows whole numbers, so 12.5 appears as 12 while the stored press position keeps
    // the fraction. Text that is not a number, like "abc" or an empty argument, gives
    // kNoNumberPos, shown as -1000, and the press is still sent and processed.
    const Case cases[] = {
        {u"12.5", u"7", "click:0@12,7/0", 12.5f},
        {u"abc", u"", "click:0@-1000,-1000/0", CGLogicVM::kNoNumberPos},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.Activate(rig.zoom.get());
        Held<CGCmdEvent> press = Command(EGCEC_SendMouseLBtnDown);
        press->m_strArg1.Assign(c.x);
        press->m_strArg2.Assign(c.y);
        rig.vm->SendEvent(press.get(), rig.zoom.get());
        EXPECT_EQ(Joined(rig.journal), c.click);
        EXPECT_TRUE(press->IsProcessed());
        EXPECT_EQ(rig.vm->GetPressX(), c.pressX);
    }
}

TEST(EventRoutingTest, DeleteObjectRemovesFromTheAddressedFrame) {
    struct Case {
        int32_t frameAddr;
        const char* frame;  // where "gone" lived; empty: nothing removed
    };
    // Active and System both end at Zoom, the frame the command is run with. The parent address
    // and the path "Root\Hall\" both give Hall, and the inventory is Root. The whole tree is no
    // valid target here: the command gives false, stays unprocessed and removes nothing.
    const Case cases[] = {
        {EGFrameAddr_Active, "Zoom"},   {EGFrameAddr_System, "Zoom"},     {EGFrameAddr_ActiveParent, "Hall"},
        {EGFrameAddr_FramePath, "Hall"}, {EGFrameAddr_Inventory, "Root"}, {EGFrameAddr_AllTree, ""},
    };
    for (const Case& c : cases) {
        Rig rig;
        for (CGLevelFrame* frame : {static_cast<CGLevelFrame*>(rig.root.get()),
                                    static_cast<CGLevelFrame*>(rig.hall.get()),
                                    static_cast<CGLevelFrame*>(rig.zoom.get())}) {
            rig.AddObject(*frame, u"gone");
            rig.AddObject(*frame, u"also");
        }
        rig.Activate(rig.zoom.get());
        Held<CGCmdEvent> command = Command(EGCEC_DeleteObject);
        // The objects to delete are the one named in the address plus those in the id list.
        // "missing" exists in no frame and must not keep the other two from being removed or turn
        // the result to false.
        command->SetAddress(c.frameAddr, EGEventHandler_System, u"gone");
        command->m_strFrameID.Assign(u"Root\\Hall\\");
        command->AddObjectId(u"also");
        command->AddObjectId(u"missing");
        const bool removed = rig.vm->ExecSystemEvent(rig.zoom.get(), command.get());
        EXPECT_EQ(removed, c.frame[0] != 0) << c.frameAddr;
        EXPECT_EQ(command->IsProcessed(), removed) << c.frameAddr;
        for (CGLevelFrame* frame : {static_cast<CGLevelFrame*>(rig.root.get()),
                                    static_cast<CGLevelFrame*>(rig.hall.get()),
                                    static_cast<CGLevelFrame*>(rig.zoom.get())}) {
            // Each frame starts with two objects, and the addressed one must lose both while the
            // others keep theirs. With an empty name in the case no frame matches, so 2 is
            // expected everywhere.
            const int32_t expected = Text(frame->GetName()) == c.frame ? 0 : 2;
            EXPECT_EQ(frame->GetChildCount(), expected) << c.frameAddr << " in " << Text(frame->GetName());
        }
    }
}

TEST(EventRoutingTest, RuleEventsChangeTheNamedProductions) {
    Rig rig;
    // All three productions use the same object "a", so they differ by name alone, and the third
    // shows that a rule event leaves alone what it does not name.
    CGProduction* first = AddProduction(*rig.zoom, u"first", {u"a"}, {});
    CGProduction* second = AddProduction(*rig.zoom, u"second", {u"a"}, {});
    CGProduction* untouched = AddProduction(*rig.zoom, u"third", {u"a"}, {});
    rig.Activate(rig.zoom.get());
    Held<CGSetHintRuleEvent> hint =
        NamedEvent<CGSetHintRuleEvent>(EGLEID_SetHintRuleEvent, u"r", EGFrameAddr_System, EGEventHandler_System,
                                       u"first");
    // The production named in the address and those in the id list are changed together, so one
    // event sets the hint flag on both.
    hint->AddObjectId(u"second");
    hint->m_blValue = true;
    EXPECT_TRUE(rig.vm->ExecSystemEvent(rig.zoom.get(), hint.get()));
    EXPECT_TRUE(hint->IsProcessed());
    EXPECT_EQ(first->GetFlags() & CGProduction::kHint, CGProduction::kHint);
    EXPECT_EQ(second->GetFlags() & CGProduction::kHint, CGProduction::kHint);
    EXPECT_EQ(untouched->GetFlags() & CGProduction::kHint, 0);

    Held<CGRuleParamsEvent> params = NamedEvent<CGRuleParamsEvent>(EGLEID_RuleParamsEvent, u"p", EGFrameAddr_System,
                                                                   EGEventHandler_System, u"second");
    // One bit set to turn on and one to turn off, sent to "second" alone. It goes from enable and
    // hint to enable, one-time and skipped.
    params->m_nOn = CGProduction::kSkipped | CGProduction::kOneTime;
    params->m_nOff = CGProduction::kHint;
    rig.vm->ExecSystemEvent(rig.zoom.get(), params.get());
    // Compares the whole flag word, so it also proves that the enable bit, named in neither set,
    // was kept.
    EXPECT_EQ(second->GetFlags(), CGProduction::kEnable | CGProduction::kOneTime | CGProduction::kSkipped);
    EXPECT_FALSE(rig.vm->ApplyRuleEvent(Command(EGCEC_None).get(), rig.zoom.get())) << "other kinds give false";
}

// The log's default file as text, for counting lines.
std::u16string ReadDefaultLog() {
    // Without the variable the text is empty and every count taken from it is 0, so a test that
    // relies on counts has to check the variable first.
    const char* folder = std::getenv("KV3_TEST_LOG_FOLDER");
    if (!folder) return {};
    std::ifstream in(std::filesystem::path(folder) / "log.txt", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::u16string text;
    // Starts at 2 to pass over the byte order mark, then joins each pair with the low byte first:
    // 41 00 becomes "A". An odd byte at the end is dropped. The casts to uint8_t matter because a
    // plain char may be signed, and a byte above 0x7F would then fill the upper half with ones.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
        text += static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
    }
    return text;
}

// Counts over the whole log, which may hold lines from earlier tests, so callers take the count
// before and after and compare the difference.
size_t CountCuts() {
    const std::u16string log = ReadDefaultLog();
    const std::u16string line = u"rule chain cut";
    size_t count = 0;
    for (size_t at = log.find(line); at != std::u16string::npos; at = log.find(line, at + 1)) ++count;
    return count;
}

TEST(EventRoutingTest, ChainsThatSendThemselvesAreCutOnceEach) {
    // Stops here if the folder is not set. CountCuts would otherwise give 0 both times and the
    // failure below would look like a missing cut.
    ASSERT_NE(std::getenv("KV3_TEST_LOG_FOLDER"), nullptr);
    Rig rig;
    rig.Activate(rig.zoom.get());
    // An object that sends every event it gets twice more: without a bound
    // this never ends; with it the chain is cut and the fan-out dies out.
    JournalObject* echo = rig.AddObject(*rig.zoom, u"echo");
    int32_t deliveries = 0;
    // Sends the same event twice from inside its own delivery. A depth limit alone would still let
    // the calls double at each level, so the test also needs the total to stay small.
    echo->m_pOnEvent = [&](CGEvent* event) {
        ++deliveries;
        rig.vm->SendEvent(event, rig.zoom.get());
        rig.vm->SendEvent(event, rig.zoom.get());
    };
    const size_t before = CountCuts();
    // The second run shows that a cut does not carry over: a new chain starts with its full depth
    // and writes its own log line.
    for (int run = 0; run < 2; ++run) {
        Held<CGEvent> event = NamedEvent(EGLEID_LogicEvent, u"echo", EGFrameAddr_Active, EGEventHandler_LOID, u"echo");
        // Marked in advance because "echo" does not process events. Without the mark each nested
        // send would also fall back to the frame and the user handler.
        event->SetProcessed(true);
        rig.journal.clear();
        rig.vm->SendEvent(event.get(), nullptr);
    }
    EXPECT_EQ(CountCuts(), before + 2) << "one line per cut chain";
    // Both bounds cover two runs. Were the limit 50, there would be at least 98 deliveries, so
    // each chain really ran down to the limit, and fewer than 400, so the total grows with the
    // depth and not by doubling.
    EXPECT_GE(deliveries, 2 * CGLogicVM::kMaxLogicDepth - 2);
    EXPECT_LT(deliveries, 2 * 4 * CGLogicVM::kMaxLogicDepth);

    // After a cut chain the machine routes as before.
    echo->m_pOnEvent = nullptr;
    Held<CGEvent> plain = NamedEvent(EGLEID_LogicEvent, u"e", EGFrameAddr_Active, EGEventHandler_LOID, u"echo");
    rig.journal.clear();
    rig.vm->SendEvent(plain.get(), nullptr);
    // "echo" leaves the new event unprocessed, so the full path shows again: the object, then the
    // frame's own operation, then the user handler.
    EXPECT_EQ(Joined(rig.journal), "Zoom:echo Zoom:frame user:e");
}

TEST(EventRoutingTest, ASubroutineThatCallsItselfEnds) {
    Rig rig;
    // Has no objects as conditions, and its single event calls the production by its own name, so
    // each firing leads straight to the next.
    CGProduction* loop = AddProduction(*rig.zoom, u"loop", {}, {});
    Held<CGSysCommandEvent> call =
        NamedEvent<CGSysCommandEvent>(EGLEID_SysCommandEvent, u"call", EGFrameAddr_System, EGEventHandler_System);
    call->SetOpCode(CGSysCommandEvent::kExecSubRoutine);
    call->m_strSubRoutineID.Assign(u"loop");
    loop->AddEvent(call.get());
    rig.Activate(rig.zoom.get());
    const size_t before = CountCuts();
    // True although the chain was cut further down: the limit ends the inner call and does not
    // turn the outer one into a failure.
    EXPECT_TRUE(rig.vm->ExecPredicate(rig.zoom.get(), loop));
    EXPECT_EQ(CountCuts(), before + 1);
    // More than one firing proves that the production really called itself, and the upper bound
    // proves that the depth limit ended it. The exact number is left open.
    const auto fired = std::count(rig.journal.begin(), rig.journal.end(), std::string("fired:loop"));
    EXPECT_GT(fired, 1);
    EXPECT_LE(fired, CGLogicVM::kMaxLogicDepth);
}

}  // namespace
}  // namespace KV3
