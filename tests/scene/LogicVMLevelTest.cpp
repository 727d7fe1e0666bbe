// The logic machine inside a level: the commands and system events that act
// through the level (frames by path, level variables, targets, text hints,
// system commands, the skip, help and back buttons), the cursor freeze of
// the UI-logic switch on a renderer, and created objects.
#include <gtest/gtest.h>

#include "foundation/CStrLocTable.h"
#include "render/CGERCursorList.h"
#include "render/IGERCursorAnimation.h"
#include "scene/CGCreatePSLOEvent.h"
#include "scene/CGChanelData.h"
#include "scene/CGLevel.h"
#include "scene/CGShowDialogEvent.h"
#include "scene/CGSoundEvent.h"
#include "scene/CGSysCommand.h"
#include "scene/CTxtHelpArray.h"
#include "scene/FrameFlags.h"
#include "scene/IGCmdListener.h"
#include "scene/IGUIManagerServices.h"
#include "tests/scene/LogicVMTestSupport.h"
#include "tests/support/OfflineSoundTest.h"
#include "tests/support/RendererTest.h"

namespace KV3 {
namespace {

using namespace vmtest;

// Keeps only the command code and drops the payload pointer, so a test can ask whether a
// notification came and in what order, but not what it carried.
class ListenerLog final : public IGCmdListener {
public:
    void OnCmd(int32_t command, void*) override { m_Commands.push_back(command); }
    std::vector<int32_t> m_Commands;
};

// A level of Root > Hall > Zoom and Templates, its machine created with a
// recording user handler, Zoom active.
struct LevelRig {
    // The order matters: the frames are linked before the level gets its root, the machine is
    // created before PeekLogicVM can return it, and the listener is attached before Zoom becomes
    // active. That activation can therefore land in the listener's log, so tests that read the log
    // clear it first.
    LevelRig() {
        root->AddChildFrame(hall.get());
        hall->AddChildFrame(zoom.get());
        level->SetRootFrame(root.get());
        level->SetTemplatesFrame(templates.get());
        // Fatal gtest assertions cannot be used in a constructor, so a failure here is recorded
        // and construction carries on.
        EXPECT_TRUE(level->CreateLogicVM(&user));
        vm = level->PeekLogicVM();
        root->AddCmdListener(&listener);
        level->SetActiveFrame(zoom.get());
        // The frames, the objects and the user handler all write into this one journal. Clearing
        // it last keeps set-up entries out of the exact string comparisons the tests make with
        // Joined.
        journal.clear();
    }
    // The clean-up runs in the destructor body, while the listener, journal, user handler and
    // frames are all still alive. Members are destroyed only afterwards, in reverse order of
    // declaration.
    ~LevelRig() { level->CleanUp(nullptr); }

    bool Send(CGEvent* event) { return vm->SendEvent(event, zoom.get()); }
    // The local holder is gone on return, so the pointer is borrowed: it stays valid only as long
    // as the frame or another owner keeps the object.
    JournalObject* AddObject(CGLevelFrame& frame, const char16_t* name) {
        Held<JournalObject> object(new JournalObject(name, journal, false));
        frame.AddChild(object.get());
        return object.get();
    }
    CGLevelFrame* Active() const { return level->PeekActiveFrame(); }

    ListenerLog listener;
    // Declared ahead of the user handler and the frames because they are built with a reference to
    // it; it is constructed before them and outlives them.
    Journal journal;
    RecordingUser user{journal};
    Held<CGLevel> level{new CGLevel()};
    Held<JournalFrame> root{new JournalFrame(u"Root", journal)};
    Held<JournalFrame> hall{new JournalFrame(u"Hall", journal)};
    Held<JournalFrame> zoom{new JournalFrame(u"Zoom", journal)};
    Held<JournalFrame> templates{new JournalFrame(u"Templates", journal)};
    // Borrowed from the level and never released here; it must not be used once the level has been
    // cleaned up.
    CGLogicVM* vm = nullptr;
};

// Going to a locked frame still succeeds: Hall becomes active and its child named _lock is
// switched on. Advanced mode enters the same locked frame without showing the lock. A path that
// names no frame leaves Zoom active, yet the command counts as processed and listeners still hear
// of a frame change.
TEST(LogicVMLevelTest, SetActiveFrameByPathShowsTheLockOfALockedFrame) {
    struct Case {
        const char16_t* path;
        bool locked;
        bool advanced;
        const char* active;
        bool lockShown;
    };
    const Case cases[] = {
        {u"Root\\Hall\\", false, false, "Hall", false},
        {u"Root\\Hall\\", true, false, "Hall", true},
        {u"Root\\Hall\\", true, true, "Hall", false},
        {u"Root\\Nowhere\\", true, false, "Zoom", false},
    };
    for (const Case& c : cases) {
        LevelRig rig;
        JournalObject* lock = rig.AddObject(*rig.hall, u"_lock");
        // Both flag words start at zero, so any of the three bits found later must have been set
        // after this point.
        lock->m_nFlags = 0;
        lock->m_nAvailableFlags = 0;
        if (c.locked) rig.hall->m_nFlags |= EGFrameFlags_Locked;
        rig.vm->SetAdvancedMode(c.advanced);
        // Drops the entry that activating Zoom in the rig may have left; otherwise the search
        // below could find that one instead of this command's.
        rig.listener.m_Commands.clear();
        Held<CGCmdEvent> command = Command(EGCEC_SetActiveFrame);
        command->m_strFrameID.Assign(c.path);
        EXPECT_TRUE(rig.Send(command.get()));
        EXPECT_TRUE(command->IsProcessed());
        EXPECT_EQ(Text(rig.Active()->GetName()), c.active) << Text(c.path);
        EXPECT_EQ(rig.vm->PeekActiveFrame(), rig.Active());
        // The lock counts as shown only when it is visible, enabled and catching input all at
        // once, hence the comparison with the whole mask and not a test for any bit.
        const uint32_t lockBits = EGLevObjFlags_Visible | EGLevObjFlags_Enable | EGLevObjFlags_CatchUI;
        EXPECT_EQ((lock->m_nFlags & lockBits) == lockBits, c.lockShown) << Text(c.path) << c.locked << c.advanced;
        EXPECT_NE(std::find(rig.listener.m_Commands.begin(), rig.listener.m_Commands.end(),
                            EGInvCmd_ActiveFrameChanged),
                  rig.listener.m_Commands.end());
    }
}

// The same command works as a toggle: the first send makes the frame modal, the second closes it.
// After each one the level and the machine have to agree on the modal frame, since both can be
// asked for it.
TEST(LogicVMLevelTest, InvertConstructFrameOpensAndClosesTheModalFrame) {
    LevelRig rig;
    // Provides the frame that the path below names; the rig itself adds none called c.
    rig.level->EnsureConstructFrame();
    Held<CGCmdEvent> command = Command(EGCEC_InvertConstructFrame);
    command->m_strFrameID.Assign(u"Root\\c\\");
    rig.Send(command.get());
    ASSERT_NE(rig.level->PeekModalFrame(), nullptr);
    EXPECT_EQ(Text(rig.level->PeekModalFrame()->GetName()), "c");
    EXPECT_EQ(rig.vm->PeekModalFrame(), rig.level->PeekModalFrame());
    // A second event object, so that the processed mark checked at the end can only come from the
    // closing send.
    Held<CGCmdEvent> again = Command(EGCEC_InvertConstructFrame);
    again->m_strFrameID.Assign(u"Root\\c\\");
    rig.Send(again.get());
    EXPECT_EQ(rig.level->PeekModalFrame(), nullptr);
    EXPECT_EQ(rig.vm->PeekModalFrame(), nullptr);
    EXPECT_TRUE(again->IsProcessed());
}

// One event acts on two variables, the id it is created with and the one added to it, and both
// must end with the same result. In the xor row, for example, both start true, the event carries
// true, and true xor true leaves false.
TEST(LogicVMLevelTest, LevelVariableEventsApplyTheirOperation) {
    struct Case {
        int32_t operation;
        bool before;
        bool value;
        bool after;
    };
    const Case cases[] = {
        {CGLogicVarEvent::kOpSet, false, true, true}, {CGLogicVarEvent::kOpOr, false, true, true},
        {CGLogicVarEvent::kOpAnd, true, false, false}, {CGLogicVarEvent::kOpXor, true, true, false},
        {CGLogicVarEvent::kOpNot, false, false, true},
    };
    for (const Case& c : cases) {
        LevelRig rig;
        for (const char16_t* name : {u"SysVar_DoUnblockStep", u"SysVar_HOTestMode"}) {
            rig.level->SetSysVariable(name, c.before, false);
        }
        Held<CGLogicVarEvent> event =
            NamedEvent<CGLogicVarEvent>(EGLEID_LogicVarEvent, u"v", EGFrameAddr_System, EGEventHandler_System,
                                        u"SysVar_DoUnblockStep");
        event->AddObjectId(u"SysVar_HOTestMode");
        event->m_nCmdID = c.operation;
        event->m_blValue = c.value;
        // The return value and the processed mark are separate answers: the event is handled and
        // marked, yet the call returns false.
        EXPECT_FALSE(rig.vm->ExecSystemEvent(rig.zoom.get(), event.get()));
        EXPECT_TRUE(event->IsProcessed());
        EXPECT_EQ(rig.level->GetSysVariableValue(u"SysVar_DoUnblockStep"), c.after) << c.operation;
        EXPECT_EQ(rig.level->GetSysVariableValue(u"SysVar_HOTestMode"), c.after) << c.operation;
        EXPECT_EQ(rig.vm->GetLevelVariableValue(u"SysVar_HOTestMode"), c.after);
    }
    LevelRig rig;
    Held<CGLogicVarEvent> missing =
        NamedEvent<CGLogicVarEvent>(EGLEID_LogicVarEvent, u"v", EGFrameAddr_System, EGEventHandler_System, u"nope");
    // A name the level does not know leaves the event unprocessed, and reading that name gives
    // false, not an error.
    rig.vm->ExecSystemEvent(rig.zoom.get(), missing.get());
    EXPECT_FALSE(missing->IsProcessed());
    EXPECT_FALSE(rig.vm->GetLevelVariableValue(u"nope"));
}

// A GUI that takes channels and answers as told.
class ChannelGUI final : public IGUIManagerServices {
public:
    CGImgFontR* GetFont(const char16_t*) override { return nullptr; }
    const char16_t* Localize(const char16_t* key) override { return key; }
    const char16_t* LookupString(const char16_t*) override { return nullptr; }
    int32_t GetStringInt(const char16_t*) override { return 0; }
    void EnableCommand(const char16_t*) override {}
    void DisableCommand(const char16_t*) override {}
    bool GetControlCenter(const char16_t*, CGVector2&) override { return false; }
    // Records the channel before answering, so a refused delivery is counted too. The pointer is
    // stored without a reference; the test's own holder has to keep the channel alive until the
    // log is compared.
    bool DeliverChanelData(CGChanelData* channel, int32_t) override {
        m_Channels.push_back(channel);
        return m_blAnswer;
    }
    std::vector<CGChanelData*> m_Channels;
    bool m_blAnswer = true;
};

// The event is addressed to the user handler, yet it is delivered to the GUI instead. Send passes
// the GUI's answer straight back, true and then false, while the event stays unprocessed either
// way.
TEST(LogicVMLevelTest, ChannelEventsGoToTheGUIAndNeverToTheUserHandler) {
    LevelRig rig;
    Held<ChannelGUI> gui(new ChannelGUI());
    rig.level->SetGUIManager(gui.get());
    Held<CGCmdStringChanelData> channel(new CGCmdStringChanelData());
    for (const bool answer : {true, false}) {
        gui->m_blAnswer = answer;
        Held<CGChanelDataEvent> event = NamedEvent<CGChanelDataEvent>(EGLEID_ChanelDataEvent, u"ch",
                                                                      EGFrameAddr_UserHandler, EGEventHandler_All);
        event->m_pChanelData.Assign(channel.get());
        EXPECT_EQ(rig.Send(event.get()), answer);
        EXPECT_FALSE(event->IsProcessed());
    }
    EXPECT_EQ(gui->m_Channels, (std::vector<CGChanelData*>{channel.get(), channel.get()}));
    EXPECT_EQ(Joined(rig.journal), "") << "the user handler never sees a channel event";
    // The GUI's holder is declared after the rig and so is released first; detaching it here means
    // the level's clean-up does not run with that GUI still set.
    rig.level->SetGUIManager(nullptr);
}

TEST(LogicVMLevelTest, TargetsAreAddedOnceAndRemoved) {
    LevelRig rig;
    // The second pass sends the same id again. It is marked processed just like the first, but the
    // list must still hold a single entry.
    for (int run = 0; run < 2; ++run) {
        Held<CGCmdEvent> add = Command(EGCEC_AddTarget);
        add->m_strLOID.Assign(u"find_key");
        rig.Send(add.get());
        EXPECT_TRUE(add->IsProcessed());
    }
    ASSERT_EQ(rig.level->GetTargetStringCount(), 1);
    Held<CGTargetString> entry(rig.level->GetTargetString(0));
    EXPECT_EQ(Text(entry->m_strID.GetText()), "find_key");
    EXPECT_EQ(Text(entry->m_strText.GetText()), "find_key") << "no table knows it: the id itself";
    Held<CGCmdEvent> del = Command(EGCEC_DelTarget);
    del->m_strLOID.Assign(u"find_key");
    rig.Send(del.get());
    EXPECT_TRUE(del->IsProcessed());
    EXPECT_EQ(rig.level->GetTargetStringCount(), 0);
}

TEST(LogicVMLevelTest, TextHintCommandsAndFiringsChangeTheLevelsHints) {
    LevelRig rig;
    CTxtHelpArray* hints = rig.level->PeekTextHelp();
    ASSERT_NE(hints, nullptr);
    // A rule's hint is keyed by the full path of its frame followed by the rule's name in braces.
    // That is how firing the rule in Zoom finds this entry and leaves a, b and c alone.
    hints->Add(5, u"Root\\Hall\\Zoom\\{rule}", u"use the rule");
    hints->Add(6, u"a", u"text a");
    hints->Add(7, u"b", u"text b");
    hints->Add(8, u"c", u"text c");
    CGProduction* rule = AddProduction(*rig.zoom, u"rule", {}, {});
    ASSERT_TRUE(rig.vm->ExecPredicate(rig.zoom.get(), rule));
    EXPECT_EQ(hints->FindIdByKey(u"Root\\Hall\\Zoom\\{rule}"), nullptr) << "a firing deletes its rule's hint";

    Held<CGCmdEvent> move = Command(EGCEC_MoveToTopTextHints);
    // The ids keep their given order at the top, b ahead of c. That is why deleting b below brings
    // up c and not a.
    move->m_strLOID.Assign(u"b");
    move->AddObjectId(u"c");
    rig.Send(move.get());
    EXPECT_EQ(Text(rig.level->GetTextHint()), "text b");
    Held<CGCmdEvent> del = Command(EGCEC_DelTextHint);
    del->m_strArg1.Assign(u"b");
    rig.Send(del.get());
    EXPECT_EQ(Text(rig.level->GetTextHint()), "text c");
    EXPECT_EQ(Joined(rig.journal), "fired:rule user:cmd user:cmd") << "both stay unprocessed";

    Held<CGCmdEvent> set = Command(EGCEC_SetTextHint);
    set->m_strArg1.Assign(u"hint_default");
    rig.Send(set.get());
    EXPECT_TRUE(set->IsProcessed());
    // Only a and c are left by now: the rule's hint went with the firing and b with the delete
    // command. Once the list is empty, the level answers with the default text set just above.
    for (const char16_t* key : {u"a", u"c"}) hints->RemoveByKey(key);
    EXPECT_EQ(Text(rig.level->GetTextHint()), "hint_default");
}

// A system command of the name whose one event goes to the user handler.
Held<CGSysCommand> UserCommand(const char16_t* name, const char16_t* eventName) {
    Held<CGSysCommand> command(new CGSysCommand());
    command->m_strCmdID.Assign(name);
    command->m_pEventsArray.Adopt(new CGEventArray());
    Held<CGEvent> event = NamedEvent(EGLEID_LogicEvent, eventName, EGFrameAddr_UserHandler, EGEventHandler_All);
    command->m_pEventsArray->Add(event.get());
    return command;
}

// The operation code decides whether the level's command is set, extended or deleted; the event
// itself is built the same way for all three.
Held<CGSysCommandEvent> CommandEvent(int32_t opCode, CGSysCommand* command) {
    Held<CGSysCommandEvent> event =
        NamedEvent<CGSysCommandEvent>(EGLEID_SysCommandEvent, u"sys", EGFrameAddr_System, EGEventHandler_System);
    event->SetOpCode(opCode);
    event->m_pSysCmd.Assign(command);
    return event;
}

TEST(LogicVMLevelTest, SystemCommandEventsSetExtendAndDeleteTheLevelsCommands) {
    LevelRig rig;
    rig.user.m_blMarkProcessed = true;
    Held<CGSysCommand> skip = UserCommand(u"SysCmd_BtnSkip", u"skip1");
    Held<CGSysCommandEvent> set = CommandEvent(CGSysCommandEvent::kSetSysCommand, skip.get());
    EXPECT_TRUE(rig.Send(set.get()));
    // This is a different command object with the same id, so the id is what ties its event to the
    // command already set. The events then run in the order they were added, skip1 before skip2.
    Held<CGSysCommand> more = UserCommand(u"SysCmd_BtnSkip", u"skip2");
    Held<CGSysCommandEvent> add = CommandEvent(CGSysCommandEvent::kAddSysCommandEvents, more.get());
    EXPECT_TRUE(rig.Send(add.get()));
    // The events that set and extend the command can reach the application themselves, as the
    // user:sys entry of the delete shows at the end. They are cleared so that only the skip
    // command's own events are compared.
    rig.journal.clear();
    Held<CGCmdEvent> doSkip = Command(EGCEC_DoSkip);
    rig.Send(doSkip.get());
    EXPECT_EQ(Joined(rig.journal), "user:skip1 user:skip2");
    EXPECT_TRUE(doSkip->IsProcessed());

    rig.journal.clear();
    rig.vm->SetUILogicEnabled(false);
    EXPECT_FALSE(rig.vm->DoSkip()) << "the buttons do nothing while UI logic is off";
    rig.vm->SetUILogicEnabled(true);
    // Switching UI logic can write state entries. With the journal cleared here, the last
    // comparison also proves that neither the refused help nor the skip after the delete writes
    // anything.
    rig.journal.clear();
    EXPECT_FALSE(rig.vm->DoHelp()) << "no help command";
    Held<CGSysCommandEvent> del = CommandEvent(CGSysCommandEvent::kDeleteSysCommand, skip.get());
    EXPECT_TRUE(rig.Send(del.get()));
    EXPECT_FALSE(rig.vm->DoSkip());
    EXPECT_EQ(Joined(rig.journal), "user:sys") << "the event stays unprocessed, so the application gets it";
}

// The link runs one way: turning UI logic off or on carries the system command switch along, but
// turning off the command switch leaves UI logic as it was. Each of the three commands journals
// exactly one state entry.
TEST(LogicVMLevelTest, UILogicSwitchMirrorsTheSystemCommandSwitch) {
    LevelRig rig;
    Held<CGCmdEvent> off = Command(EGCEC_DisableUILogic);
    rig.Send(off.get());
    EXPECT_FALSE(rig.level->IsSysCmdExecEnabled());
    Held<CGCmdEvent> on = Command(EGCEC_EnableUILogic);
    rig.Send(on.get());
    EXPECT_TRUE(rig.level->IsSysCmdExecEnabled());
    Held<CGCmdEvent> execOff = Command(EGCEC_DisableSysCmdExec);
    rig.Send(execOff.get());
    EXPECT_FALSE(rig.level->IsSysCmdExecEnabled());
    EXPECT_TRUE(rig.vm->IsUILogicEnabled()) << "the command switch alone leaves UI logic on";
    EXPECT_EQ(Joined(rig.journal), "state state state");
}

// Attaching takes the key out of Root and raises its cursor variable. When a rule then fires by
// itself, a key that stays visible ends up on the cursor again with the variable true and the
// machine not idle. If the rule hides the key, it stays in Root, the variable drops to false and
// the machine is idle.
TEST(LogicVMLevelTest, AnAutomaticFiringPutsTheCursorObjectBackWhileItStaysVisible) {
    struct Case {
        bool hideOnFiring;
        bool backOnCursor;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        LevelRig rig;
        JournalObject* held = rig.AddObject(*rig.root, u"key");
        // The variable's name is a fixed prefix plus the object's name. It starts false, so the
        // true read after attaching comes from the attach.
        AddVariable(*rig.root, u"OnSetObjToCursor_key", false);
        ASSERT_TRUE(rig.vm->AttachCursorObject(held, rig.root.get()));
        EXPECT_EQ(rig.root->IndexOfChild(held), -1) << "on the cursor it belongs to no frame";
        EXPECT_TRUE(VariableValue(*rig.root, u"OnSetObjToCursor_key"));
        CGProduction* rule = AddProduction(*rig.zoom, u"rule", {}, {}, CGProduction::kEnable | CGProduction::kOneTime);
        if (c.hideOnFiring) {
            rule->AddRightLetter(Letter(u"key", true));
        }
        // Attaching may already have told the listener of changes; only what the firing itself
        // sends is to be counted.
        rig.listener.m_Commands.clear();
        EXPECT_TRUE(rig.vm->OnTimeUpdate(1, 0.1f));
        const std::vector<int32_t>& told = rig.listener.m_Commands;
        EXPECT_EQ(std::count(told.begin(), told.end(), EGInvCmd_ObjectsChanged), 0)
            << "the inventory is not told of the object going and coming back";
        EXPECT_EQ(rig.vm->PeekCursorObject() == held, c.backOnCursor);
        EXPECT_EQ(rig.root->IndexOfChild(held) >= 0, !c.backOnCursor);
        EXPECT_EQ(VariableValue(*rig.root, u"OnSetObjToCursor_key"), c.backOnCursor);
        EXPECT_EQ(rig.vm->IsLogicIdle(), !c.backOnCursor);
    }
}

// A cursor animation that draws nothing: enough for a cursor list entry.
class QuietAnimation final : public IGERCursorAnimation {
public:
    bool Update(float) override { return false; }
    bool Render(CGERenderer*) override { return false; }
    void OnCreateResources(CGERenderer*, int32_t) override {}
    void OnReleaseResources(CGERenderer*, int32_t) override {}
    void SetDrawFiltered(bool) override {}
    bool GetBoundRect(CGRect*) override { return false; }
};

// The file name is ignored and a new animation is made for each call, so the .ani names in the
// cursor table need no files behind them.
IGERCursorAnimation* LoadQuietAnimation(const char16_t*, CGERenderer*) { return new QuietAnimation(); }

// An object that copies itself, named after its source with "_clone", and
// keeps the "m_blPaused" property a particle object has.
class CopyableObject final : public objtest::NamedObject {
public:
    explicit CopyableObject(const char16_t* name) : NamedObject(name) {
        // Every flag is allowed but only the enable bit is set. A clone is built by this same
        // constructor, so a visible or fade bit found on it later was put there by the machine.
        m_nAvailableFlags = 0xFFFFFFFFu;
        m_nFlags = EGLevObjFlags_Enable;
    }
    CGLevelObject* Duplicate() override {
        CGString name(GetName());
        name.Append(u"_clone");
        return new CopyableObject(name.GetText());
    }
    // The property and the Pause call set two separate fields, which lets a test tell which of the
    // two ways an object was paused. Other properties go on to the base class.
    bool SetProperty(const char16_t* name, const CEditParamValue& value) override {
        if (Text(name) != "m_blPaused") return NamedObject::SetProperty(name, value);
        m_blPaused = value.m_blValue;
        return true;
    }
    void Pause() override { m_blGamePaused = true; }
    bool m_blPaused = false;
    bool m_blGamePaused = false;
};

// The maker is a plain function with no context argument, so its log has to be global. TearDown
// empties it between tests.
std::vector<std::string> g_emitters;

CGLevelObject* MakeParticleObject(CGERenderer*, const char16_t* file) {
    // Logged before the result is chosen, so a file the maker fails on still shows that the maker
    // was asked.
    g_emitters.push_back(Text(file));
    return Text(file) == "missing.psi" ? nullptr : new CopyableObject(u"ps_");
}

// A level whose renderer (null backend) has a cursor list of two cursors.
class LogicVMRendererTest : public kv3test::RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        ASSERT_TRUE(Create());
        list = std::make_unique<CGERCursorList>(renderer.get());
        list->SetAnimationLoader(LoadQuietAnimation);
        CStrLocTable table;
        table.SetString(u"default", u"default.ani");
        table.SetString(u"hand", u"hand.ani");
        list->LoadCursors(&table);
        renderer->SetCursorList(list.get());
        rig = std::make_unique<LevelRig>();
        rig->level->SetRenderer(renderer.get());
    }
    // Undoes SetUp from the outside in: the level goes first, then the renderer lets go of the
    // cursor list, and only then is the list destroyed. The particle maker is static and would
    // otherwise stay registered for later tests.
    void TearDown() override {
        rig.reset();
        // gtest still calls TearDown after a fatal failure in SetUp, so the renderer may be null
        // here.
        if (renderer) renderer->SetCursorList(nullptr);
        list.reset();
        CGLogicVM::SetParticleObjectFactory(nullptr);
        g_emitters.clear();
        RendererTest::TearDown();
    }
    // Compares record addresses, not names. The name must be one the list has loaded, because the
    // found entry is dereferenced unchecked.
    bool Current(const char16_t* name) const { return list->GetCurrent() == &list->FindEntry(name)->record; }

    std::unique_ptr<CGERCursorList> list;
    std::unique_ptr<LevelRig> rig;
};

TEST_F(LogicVMRendererTest, UILogicOffShowsTheDefaultCursorAndFreezesIt) {
    ASSERT_EQ(list->GetCount(), 2);
    renderer->SetCursor(u"hand");
    ASSERT_TRUE(Current(u"hand"));
    Held<CGCmdEvent> off = Command(EGCEC_DisableUILogic);
    rig->Send(off.get());
    EXPECT_TRUE(Current(u"default"));
    // Both routes to a cursor change are tried, the renderer directly and then the level, and
    // neither may get past the freeze.
    renderer->SetCursor(u"hand");
    rig->level->SetCursor(u"hand");
    EXPECT_TRUE(Current(u"default")) << "whatever asks for another cursor";
    Held<CGCmdEvent> on = Command(EGCEC_EnableUILogic);
    rig->Send(on.get());
    renderer->SetCursor(u"hand");
    EXPECT_TRUE(Current(u"hand"));
}

// The clone takes x and y from the last mouse position, 10 and 20, and z from the event, 0.5. It
// is also renamed from tmpl_clone to the id the event asks for.
TEST_F(LogicVMRendererTest, TemplateClonesArePlacedAddedAndShown) {
    Held<CopyableObject> source(new CopyableObject(u"tmpl"));
    rig->templates->AddChild(source.get());
    rig->vm->SetMousePos(10.0f, 20.0f);
    Held<CGCloneTemplateLOEvent> clone = NamedEvent<CGCloneTemplateLOEvent>(
        EGLEID_CloneTemplateLOEvent, u"clone", EGFrameAddr_System, EGEventHandler_System);
    clone->m_strTemplateID.Assign(u"tmpl");
    clone->m_strCreatedLOID.Assign(u"copy");
    clone->m_nPosSrc = EGPosSrc_LastMousePos;
    clone->m_vPos = {0.0f, 0.0f, 0.5f};
    EXPECT_TRUE(rig->vm->ExecSystemEvent(rig->zoom.get(), clone.get()));
    EXPECT_TRUE(clone->IsProcessed());
    CGCountedRef<CGLevelObject> copy;
    // Adopt takes over the reference that comes with the found child, so the holder releases it at
    // the end of the test.
    copy.Adopt(rig->zoom->FindChildByName(u"copy"));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetPosition().x, 10.0f);
    EXPECT_EQ(copy->GetPosition().y, 20.0f);
    EXPECT_EQ(copy->GetPosition().z, 0.5f);
    EXPECT_EQ(copy->m_nFlags & EGLevObjFlags_Visible, EGLevObjFlags_Visible);
    EXPECT_NE(copy->m_nFlags & CGLevelObject::kFadeFlags, 0u) << "shown anew: its show fades start";

    Held<CGCloneTemplateLOEvent> missing = NamedEvent<CGCloneTemplateLOEvent>(
        EGLEID_CloneTemplateLOEvent, u"clone", EGFrameAddr_System, EGEventHandler_System);
    missing->m_strTemplateID.Assign(u"nothing");
    // An unknown template still counts as handled: true is returned and the event is marked, but
    // Zoom keeps just the one clone from before.
    EXPECT_TRUE(rig->vm->ExecSystemEvent(rig->zoom.get(), missing.get()));
    EXPECT_TRUE(missing->IsProcessed());
    EXPECT_EQ(rig->zoom->GetChildCount(), 1);

    rig->vm->AddHandler(new JournalHandler("h", 100, rig->journal));
    Held<CGCloneTemplateLOEvent> carried = NamedEvent<CGCloneTemplateLOEvent>(
        EGLEID_CloneTemplateLOEvent, u"clone", EGFrameAddr_LVMHandler, EGEventHandler_System);
    carried->m_strTemplateID.Assign(u"tmpl");
    // Index 0 is the handler added just above. The clone goes to that handler and not to a frame,
    // so Zoom's child count does not move.
    carried->m_nHandlerIndex = 0;
    EXPECT_TRUE(rig->vm->ExecSystemEvent(rig->zoom.get(), carried.get()));
    EXPECT_EQ(rig->vm->PeekHandler(0)->GetObjectCount(), 1) << "the handler carries it";
    EXPECT_EQ(rig->zoom->GetChildCount(), 1);

    rig->level->SetRenderer(nullptr);
    Held<CGCloneTemplateLOEvent> blind = NamedEvent<CGCloneTemplateLOEvent>(
        EGLEID_CloneTemplateLOEvent, u"clone", EGFrameAddr_System, EGEventHandler_System);
    blind->m_strTemplateID.Assign(u"tmpl");
    EXPECT_FALSE(rig->vm->ExecSystemEvent(rig->zoom.get(), blind.get())) << "no renderer, nothing happens";
    EXPECT_FALSE(blind->IsProcessed());
}

// Without a maker the event is refused and left unprocessed. With one it is always taken, even
// when no object results, so success has to be read from the frame's child count.
TEST_F(LogicVMRendererTest, ParticleObjectsComeFromTheRegisteredMaker) {
    Held<CGCreatePSLOEvent> create =
        NamedEvent<CGCreatePSLOEvent>(EGLEID_CreatePSLOEvent, u"ps", EGFrameAddr_System, EGEventHandler_System);
    create->m_strEmitterFilename.Assign(u"fx/sparks.psi");
    EXPECT_FALSE(rig->vm->ExecSystemEvent(rig->zoom.get(), create.get())) << "no maker registered";
    EXPECT_FALSE(create->IsProcessed());

    CGLogicVM::SetParticleObjectFactory(MakeParticleObject);
    struct Case {
        const char16_t* file;
        bool created;
    };
    const Case cases[] = {{u"fx/sparks.psi", true}, {u"missing.psi", false}, {u"../outside.psi", false},
                          {u"/abs.psi", false}};
    for (const Case& c : cases) {
        Held<CGCreatePSLOEvent> event =
            NamedEvent<CGCreatePSLOEvent>(EGLEID_CreatePSLOEvent, u"ps", EGFrameAddr_System, EGEventHandler_System);
        event->m_strEmitterFilename.Assign(c.file);
        event->m_strCreatedLOID.Assign(u"sparks");
        event->m_nPosSrc = EGPosSrc_Coords;
        event->m_vPos = {3.0f, 4.0f, 0.25f};
        event->m_blPaused = true;
        // The rows share one level and the object of the first row stays in Zoom, so each row
        // measures its own change and not the total.
        const int32_t before = rig->zoom->GetChildCount();
        EXPECT_TRUE(rig->vm->ExecSystemEvent(rig->zoom.get(), event.get())) << Text(c.file);
        EXPECT_TRUE(event->IsProcessed());
        EXPECT_EQ(rig->zoom->GetChildCount() - before, c.created ? 1 : 0) << Text(c.file);
    }
    EXPECT_EQ(g_emitters, (std::vector<std::string>{"fx/sparks.psi", "missing.psi"}))
        << "names leaving the data folder are refused before any open";
    CGCountedRef<CGLevelObject> sparks;
    sparks.Adopt(rig->zoom->FindChildByName(u"sparks"));
    ASSERT_TRUE(sparks);
    // The cast is valid because the maker registered above creates nothing but CopyableObject.
    EXPECT_TRUE(static_cast<CopyableObject*>(sparks.Peek())->m_blPaused) << "its own paused switch";
    EXPECT_FALSE(static_cast<CopyableObject*>(sparks.Peek())->m_blGamePaused) << "not the game pause";
    EXPECT_EQ(sparks->GetPosition().x, 3.0f);
    EXPECT_EQ(sparks->GetPosition().z, 0.25f);
}

// A level whose sound manager mixes offline, with one effect file.
class LogicVMSoundTest : public kv3test::OfflineSoundTest {
protected:
    void SetUp() override {
        OfflineSoundTest::SetUp();
        WriteSound("fx.wav", {{4 * 44100, 0.5f}});  // outlasts each case
        rig = std::make_unique<LevelRig>();
        rig->level->SetSoundManager(m_pManager);
    }
    // The level has been given the sound manager, so it must be gone before the base class takes
    // its sound set-up down.
    void TearDown() override {
        rig.reset();
        OfflineSoundTest::TearDown();
    }
    // Checks for every command sent that the event was marked processed, and leaves the return
    // value to the caller.
    bool Send(int32_t command, const char16_t* sound) {
        Held<CGSoundEvent> event =
            NamedEvent<CGSoundEvent>(EGLEID_SoundEvent, u"snd", EGFrameAddr_System, EGEventHandler_System);
        event->m_nCmdID = command;
        event->m_strSoundID.Assign(sound);
        const bool result = rig->Send(event.get());
        EXPECT_TRUE(event->IsProcessed()) << command;
        return result;
    }
    std::unique_ptr<LevelRig> rig;
};

// Every code is accepted, including 99, but only the three play commands start the sound. Each row
// ends with a stop so that the next one begins in silence.
TEST_F(LogicVMSoundTest, SoundEventsPlayThroughTheLevelsSoundManager) {
    struct Case {
        int32_t command;
        bool plays;
    };
    const Case cases[] = {
        {CGSoundEvent::kCmdPause, false}, {6, false},
        {99, false},                      {CGSoundEvent::kCmdPlay, true},
        {CGSoundEvent::kCmdPlayVoice, true}, {CGSoundEvent::kCmdPlayFXLooped, true},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Send(c.command, u"fx.wav"));
        EXPECT_EQ(m_pManager->IsSoundPlaying(u"fx.wav"), c.plays) << c.command;
        Send(CGSoundEvent::kCmdStop, u"fx.wav");
        // The stop is checked after some mixing. The 22050 mixed here is an eighth of the 176400
        // the file was written with, so the silence comes from the stop and not from the sound
        // running out.
        MixAndUpdate(22050);
        EXPECT_FALSE(m_pManager->IsSoundPlaying(u"fx.wav")) << "stopped after " << c.command;
    }
    rig->level->SetSoundManager(nullptr);
    EXPECT_TRUE(Send(CGSoundEvent::kCmdPlay, u"fx.wav")) << "without a manager the event is still taken";
}

}  // namespace
}  // namespace KV3
