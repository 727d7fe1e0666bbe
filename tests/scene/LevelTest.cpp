// The level: the per-frame update order, the two drawing passes, input
// gating, system commands and their buttons, the translation chain,
// level-global variables, frames and the clean-up.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "foundation/CGVector2.h"
#include "scene/CGEventArray.h"
#include "scene/CGSysCommand.h"
#include "scene/FrameFlags.h"
#include "scene/IGResourceHolder.h"
#include "tests/foundation/LogCapture.h"
#include "tests/scene/LevelFixture.h"

namespace KV3 {
namespace {

using leveltest::AddFrame;
using leveltest::AddTraced;
using leveltest::Held;
using leveltest::RecordingGUI;
using leveltest::TestLevel;
using leveltest::Text;
using vmtest::Joined;

// The drawing tests hand these two bits to AddTraced. An object given EGLevObjFlags_Enable alone,
// as gone in the render test, stays out of the render journal, so the visible bit is the one that
// decides about drawing.
constexpr uint32_t kLevelShown = EGLevObjFlags_Visible | EGLevObjFlags_Enable;
constexpr uint32_t kTimed = kLevelShown | EGLevObjFlags_WantTU;

// A command of the name whose one event goes to the user handler.
Held<CGSysCommand> UserCommand(const char16_t* name, uint32_t flags) {
    Held<CGSysCommand> command(new CGSysCommand());
    command->m_strCmdID.Assign(name);
    command->m_nCmdFlags = flags;
    command->m_pEventsArray.Adopt(new CGEventArray());
    // The event is addressed to the user handler, so a command that runs shows up in the journal
    // as user:ran. The tests count these entries to tell a run from a refusal, which matters where
    // the return value is not looked at.
    Held<CGEvent> event = vmtest::NamedEvent(EGLEID_CmdStringEvent, u"ran", EGFrameAddr_UserHandler,
                                             EGEventHandler_All);
    // The local Held lets go of the event when the function returns, so the array has to keep a
    // reference of its own for the command to stay usable.
    command->m_pEventsArray->Add(event.get());
    return command;
}

// A frame under the root that fades out from alpha 1 at 2.5 per second.
CGLevelFrame* FadingFrame(TestLevel& t, const char16_t* name) {
    CGLevelFrame* frame = AddFrame(*t.root, name);
    frame->m_nFlags |= EGFrameFlags_AlphaFadeOut;
    // At 2.5 per second a full fade from 1 takes 1 / 2.5 = 0.4 seconds. One update of 0.5 seconds
    // therefore finishes it, while a test that only renders still finds the frame in the fading
    // list.
    frame->StartFadeOut(2.5f);
    t->AddFadingFrame(frame);
    return frame;
}

// Modal, active (then its parent, drawn with it), root, the logic machine
// (an automatic production of the active frame fires) and the fading frame,
// in that order; child frames are not run through their parents.
TEST(LevelTest, UpdateRunsFramesThenLogicThenFadingFrames) {
    TestLevel t;
    // With this switch on, the parent hall stays in play although the zoom is the active frame. It
    // is the reason the hall's clock is updated right after the zoom's lens.
    t.zoom->m_blDrawWithParent = 1;
    t->SetActiveFrame(t.zoom);
    CGLevelFrame* note = AddFrame(*t.root, u"Note", EGFrameType_Note);
    t->SetModalFrame(note);
    AddTraced(*note, u"letter", t.journal);
    AddTraced(*t.zoom, u"lens", t.journal);
    AddTraced(*t.hall, u"clock", t.journal);
    AddTraced(*t.root, u"key", t.journal);
    AddTraced(*FadingFrame(t, u"Attic"), u"dust", t.journal);
    AddTraced(*AddFrame(*t.zoom, u"Drawer"), u"hidden", t.journal);
    vmtest::AddProduction(*t.zoom, u"tick", {}, {});
    // The set-up calls can write to the journal too, for instance a frame change reports its new
    // frame. Clearing here leaves just the entries of the one update below.
    t.journal.clear();

    // The step is longer than the 0.4 second fade, yet dust is still updated once: the fading
    // frame gets its update and leaves the list within the same call. The hidden object in the
    // zoom's child frame Drawer must not appear at all.
    t->OnTimeUpdate(0.5f);
    EXPECT_EQ(Joined(t.journal), "update:letter update:lens update:clock update:key fired:tick update:dust");
    EXPECT_EQ(t->GetFrameCounter(), 1);
    // The fade ended in that update, so the frame left the list.
    EXPECT_EQ(t->GetFadingFrameCount(), 0);
}

TEST(LevelTest, InactiveLevelUpdatesFramesButNotLogicAndRefusesInput) {
    TestLevel t;
    AddTraced(*t.hall, u"clock", t.journal);
    vmtest::AddProduction(*t.hall, u"tick", {}, {});
    // Switching the level off holds back the logic machine and the input calls, but not the
    // objects of the frames. The production has no conditions, so only the inactive level can be
    // what keeps it from firing.
    t->SetActive(false);
    t->OnTimeUpdate(0.1f);
    EXPECT_EQ(Joined(t.journal), "update:clock");
    EXPECT_FALSE(t->OnMouseLBtnDown(10.0f, 10.0f));
    EXPECT_FALSE(t->TestMouseOver(10.0f, 10.0f, 0));
    EXPECT_FALSE(t->OnMouseMove(10.0f, 10.0f, 0));
    EXPECT_FALSE(t->ExecSysCommand(u"anything"));
    t->SetActive(true);
    t->OnTimeUpdate(0.1f);
    // The journal is not cleared in between: the first update:clock belongs to the inactive
    // update, the second one and fired:tick to the update after the level was switched on again.
    EXPECT_EQ(Joined(t.journal), "update:clock update:clock fired:tick");
}

TEST(LevelTest, LevelWithoutLogicMachineDrawsAndUpdatesButTakesNoInput) {
    vmtest::Journal journal;
    leveltest::LevelRef level(new CGLevel());
    Held<CGLevelFrame> root(new CGLevelFrame());
    level->SetRootFrame(root.get());
    AddTraced(*root, u"key", journal);
    level->SetActiveFrame(root.get());
    level->OnTimeUpdate(0.1f);
    level->Render(nullptr);
    // The root is active and root at once: one update per frame counter.
    EXPECT_EQ(Joined(journal), "load:key update:key render:key");
    EXPECT_FALSE(level->OnMouseLBtnDown(1.0f, 1.0f));
    EXPECT_FALSE(level->OnMouseRBtnUp(1.0f, 1.0f));
    EXPECT_FALSE(level->TestMouseOverDrawOverGUI(1.0f, 1.0f, 0));
    EXPECT_FALSE(level->HasCursorObject());
    EXPECT_TRUE(level->IsLogicIdle());
    EXPECT_FALSE(level->SetUserHandler(nullptr));
    // The start value -1 shows that CountSaveSteps writes its output even when it answers false; a
    // caller that ignores the result then reads 0 steps and not an old number.
    int32_t total = -1;
    EXPECT_FALSE(level->CountSaveSteps(total));
    EXPECT_EQ(total, 0);
    // The dialogs' area until the application sets its own.
    EXPECT_EQ(level->GetScreenRect(), (CGRect{0.0f, 0.0f, 1024.0f, 768.0f, 0.0f}));
    // The new rectangle keeps the size, 1195 - 171 = 1024 wide and 768 high, and only moves to the
    // right, so a changed left edge is enough to tell it from the default.
    level->SetScreenRect({171.0f, 0.0f, 1195.0f, 768.0f, 0.0f});
    EXPECT_EQ(level->GetScreenRect().left, 171.0f);
}

TEST(LevelTest, RenderDrawsActiveModalFadingThenOverGUIPass) {
    TestLevel t;
    t.zoom->m_blDrawWithParent = 1;
    t->SetActiveFrame(t.zoom);
    CGLevelFrame* note = AddFrame(*t.root, u"Note", EGFrameType_Note);
    t->SetModalFrame(note);
    AddTraced(*t.hall, u"clock", t.journal, kLevelShown);
    AddTraced(*t.zoom, u"lens", t.journal, kLevelShown);
    AddTraced(*t.zoom, u"badge", t.journal, kLevelShown | EGLevObjFlags_DrawOverGUI);
    AddTraced(*t.zoom, u"gone", t.journal, EGLevObjFlags_Enable);
    AddTraced(*note, u"letter", t.journal, kLevelShown);
    AddTraced(*FadingFrame(t, u"Attic"), u"dust", t.journal, kLevelShown);
    AddTraced(*t.root, u"key", t.journal, kLevelShown);
    AddTraced(*t.root, u"coin", t.journal, kLevelShown | EGLevObjFlags_DrawOverGUI);
    // Frames with pending resources load them at their first drawing. The mark is cleared for
    // these four but not for Attic, so the first pass shows load:dust ahead of render:dust and no
    // other load entry.
    for (CGLevelFrame* frame : {t.root, t.hall, t.zoom, note}) frame->m_blResourcesPending = 0;
    t.journal.clear();

    t->Render(nullptr);
    // The root is not the active frame here, so its key and coin are absent from the first pass.
    // The badge is drawn in it despite EGLevObjFlags_DrawOverGUI; that flag adds a second drawing
    // later and does not move the first.
    EXPECT_EQ(Joined(t.journal), "render:clock render:lens render:badge render:letter load:dust render:dust");
    t.journal.clear();
    t->RenderOverGUI(nullptr);
    // The root is drawn whole first, giving key and coin. Then come the objects flagged to be
    // drawn over the GUI, the badge of the active frame and the coin of the root, so the coin
    // appears twice in one pass.
    EXPECT_EQ(Joined(t.journal), "render:key render:coin render:badge render:coin");
    t.journal.clear();
    // When the root is drawn from outside, the level leaves out its whole drawing of it but still
    // draws the flagged objects, the root's coin included. The journal shrinks from four entries
    // to badge and coin.
    t->SetRootFrameDrawnExternal(true);
    t->RenderOverGUI(nullptr);
    EXPECT_EQ(Joined(t.journal), "render:badge render:coin");
}

TEST(LevelTest, VisibilityModeFollowsTheGameMode) {
    struct Case {
        int32_t gameMode;
        bool advNormShown;
        bool normOnlyShown;
    };
    // Each mode gets a level of its own, so no journal entries carry over. Mode 1 shows all three
    // objects, mode 2 drops the one for normal only, and mode 3 leaves just the object whose
    // visibility mode was not set.
    for (const Case& c : {Case{1, true, true}, Case{2, true, false}, Case{3, false, false}}) {
        TestLevel t;
        AddTraced(*t.hall, u"adv", t.journal, kLevelShown)->m_nVisibilityMode = EGLevObjVisibilityMode_AdvNorm;
        AddTraced(*t.hall, u"norm", t.journal, kLevelShown)->m_nVisibilityMode = EGLevObjVisibilityMode_NormOnly;
        AddTraced(*t.hall, u"all", t.journal, kLevelShown);
        t->SetGameMode(c.gameMode);
        t->Render(nullptr);
        // The optional parts end in the blank that Joined puts between entries, and render:all
        // always comes last, so the expected text never ends in a blank. For mode 2 it becomes
        // render:adv render:all.
        std::string expected = c.advNormShown ? "render:adv " : "";
        expected += c.normOnlyShown ? "render:norm " : "";
        EXPECT_EQ(Joined(t.journal), expected + "render:all") << "game mode " << c.gameMode;
    }
}

TEST(LevelTest, OneTimeCommandRunsOnceThenHidesItsButton) {
    RecordingGUI gui;
    TestLevel t(&gui);
    t.user.m_blMarkProcessed = true;
    EXPECT_TRUE(t->AddSysCommand(UserCommand(u"SysCmd_BtnSkip", CGSysCommand::kOneTime).get()));
    // Adding the command is enough to show its button; no separate call to RegisterSysCmdButtons
    // is needed for it.
    EXPECT_EQ(gui.ButtonState(u"SysCmd_BtnSkip"), 1);
    t->DoSkip();
    EXPECT_EQ(Joined(t.journal), "user:ran");
    EXPECT_EQ(gui.ButtonState(u"SysCmd_BtnSkip"), 0);
    // Once used up, the command is refused both through its shortcut and by its name. The
    // unchanged journal proves that the event did not run again, and the button must not come back
    // after the refused attempts.
    EXPECT_FALSE(t->DoSkip());
    EXPECT_FALSE(t->ExecSysCommand(u"SysCmd_BtnSkip"));
    EXPECT_EQ(Joined(t.journal), "user:ran");
    EXPECT_EQ(gui.ButtonState(u"SysCmd_BtnSkip"), 0);
}

TEST(LevelTest, CommandsRunOnlyWhenEverySwitchAllows) {
    TestLevel t;
    t.user.m_blMarkProcessed = true;
    t->AddSysCommand(UserCommand(u"SysCmd_BtnHelp", 0).get());
    // A disabled command and an unknown name give the same answer, false, so a caller can't tell
    // them apart by the result.
    t->AddSysCommand(UserCommand(u"off", CGSysCommand::kDisabled).get());
    EXPECT_FALSE(t->ExecSysCommand(u"off"));
    EXPECT_FALSE(t->ExecSysCommand(u"missing"));
    t->SetSysCmdExecEnabled(false);
    EXPECT_FALSE(t->DoHelp());
    EXPECT_EQ(Joined(t.journal), "");
    // The two switches work at different levels: the level's own one stops DoHelp, and so does the
    // one of the logic machine, which leaves ExecSysCommand alone. The level's switch is turned on
    // again next so that only the machine's is being tested.
    t->PeekLogicVM()->SetUILogicEnabled(false);
    t->SetSysCmdExecEnabled(true);
    t.journal.clear();
    // UI logic off stops the button commands; by name the command still runs.
    EXPECT_FALSE(t->DoHelp());
    EXPECT_EQ(Joined(t.journal), "");
    t->ExecSysCommand(u"SysCmd_BtnHelp");
    EXPECT_EQ(Joined(t.journal), "user:ran");
    t->PeekLogicVM()->SetUILogicEnabled(true);
    t->SetSysCmdExecEnabled(true);
    t.journal.clear();
    t->DoHelp();
    // No command for the back button was added, so DoBack has nothing to run and answers false
    // even with both switches on; the journal keeps the single entry from DoHelp.
    EXPECT_FALSE(t->DoBack());
    EXPECT_EQ(Joined(t.journal), "user:ran");
}

TEST(LevelTest, MissingStandardCommandsHideTheirButtons) {
    RecordingGUI gui;
    TestLevel t(&gui);
    t->AddSysCommand(UserCommand(u"SysCmd_Map", CGSysCommand::kDisabled).get());
    EXPECT_TRUE(t->RegisterSysCmdButtons());
    // Three of these names have no command and the fourth has a disabled one. Both situations have
    // to end in a hidden button, state 0.
    for (const char16_t* button : {u"SysCmd_BtnHelp", u"SysCmd_BtnSkip", u"SysCmd_BtnBack", u"SysCmd_Map"}) {
        EXPECT_EQ(gui.ButtonState(button), 0) << Text(button);
    }
    t->AddSysCommand(UserCommand(u"SysCmd_BtnHelp", 0).get());
    EXPECT_EQ(gui.ButtonState(u"SysCmd_BtnHelp"), 1);
    t->AddSysCommand(UserCommand(u"SysCmd_BtnHelp", CGSysCommand::kDisabled).get());
    EXPECT_EQ(gui.ButtonState(u"SysCmd_BtnHelp"), 0);
    // The second help command took the place of the first, so the count is the map command plus
    // one help command. The button follows the newest one, which is disabled, and goes back to 0.
    EXPECT_EQ(t->GetSysCommandCount(), 2);
    // A held command added again replaces itself whole.
    Held<CGSysCommand> stored(t->FindSysCommand(u"SysCmd_BtnHelp"));
    EXPECT_TRUE(t->AddSysCommand(stored.get()));
    Held<CGSysCommand> again(t->FindSysCommand(u"SysCmd_BtnHelp"));
    ASSERT_TRUE(again);
    // Here the source and the command being replaced share a name and may be the same object. If
    // the level emptied its entry before reading the source, the name or the events would be lost,
    // hence the checks on both.
    EXPECT_EQ(Text(again->m_strCmdID.GetText()), "SysCmd_BtnHelp");
    ASSERT_NE(again->GetEvents(), nullptr);
    EXPECT_EQ(again->GetEvents()->GetCount(), 1);
    EXPECT_EQ(t->GetSysCommandCount(), 2);
    // The name passed in belongs to the very command that is being removed. The reference in again
    // keeps that text alive until the call is over; without it the level could be reading freed
    // memory.
    EXPECT_TRUE(t->RemoveSysCommand(again->m_strCmdID.GetText()));
    EXPECT_EQ(gui.ButtonState(u"SysCmd_BtnHelp"), 0);
    EXPECT_TRUE(t->RemoveSysCommand(u"SysCmd_Map"));
    EXPECT_FALSE(t->RemoveSysCommand(u"SysCmd_Map"));
    leveltest::LevelRef bare(new CGLevel());
    EXPECT_FALSE(bare->RegisterSysCmdButtons());
}

TEST(LevelTest, MergeAppendsClonedEventsOrAdds) {
    TestLevel t;
    Held<CGSysCommand> first = UserCommand(u"SysCmd_BtnBack", 0);
    EXPECT_TRUE(t->MergeSysCommand(first.get()));
    EXPECT_TRUE(t->MergeSysCommand(first.get()));
    Held<CGSysCommand> held(t->FindSysCommand(u"SysCmd_BtnBack"));
    ASSERT_TRUE(held);
    // The first merge finds no command of the name and stores a copy, the second appends one more
    // event to it, 1 + 1 = 2. Since even the first event is a different object, later changes to
    // the source events don't reach the level.
    EXPECT_NE(held.get(), first.get());
    ASSERT_NE(held->GetEvents(), nullptr);
    EXPECT_EQ(held->GetEvents()->GetCount(), 2);
    EXPECT_NE(held->GetEvents()->PeekAt(0), first->GetEvents()->PeekAt(0));
    EXPECT_FALSE(t->MergeSysCommand(nullptr));
}

// A resource holder that knows one key and answers the id itself otherwise.
class Holder final : public IGResourceHolder {
public:
    CGImgFontR* GetFont(const char16_t*) override { return nullptr; }
    const char16_t* Localize(const char16_t* key) override {
        const char16_t* text = LookupString(key);
        return text ? text : key;
    }
    const char16_t* LookupString(const char16_t* key) override {
        // The key is turned into a std::u16string here and in GetInt, so it must not be null. The
        // null result for an unknown key is what lets Localize fall back to the key itself.
        return std::u16string(key) == u"hello" ? u"holder hello" : nullptr;
    }
    bool GetInt(const char16_t* key, int32_t& out) override {
        // On an unknown key the output stays untouched and false tells the level to ask the GUI
        // next.
        if (std::u16string(key) != u"count") return false;
        out = 7;
        return true;
    }
};

TEST(LevelTest, TranslationChainStopsAtTheHolder) {
    struct Case {
        bool holder;
        bool gui;
        const char16_t* id;
        const char16_t* translated;
        const char16_t* looked;  // null: LookupString answers null
    };
    const Case cases[] = {
        {false, false, u"greet", u"greet", nullptr},
        {false, true, u"greet", u"gui greet", u"gui greet"},
        {false, true, u"other", u"other", nullptr},
        {true, false, u"hello", u"holder hello", u"holder hello"},
        // A holder that lacks the key answers the id, never the GUI's text.
        {true, true, u"greet", u"greet", nullptr},
    };
    for (const Case& c : cases) {
        // The GUI and the holder are declared before the level and therefore destroyed after it,
        // so the pointers the level was given stay valid for its whole life.
        RecordingGUI gui;
        gui.strings[u"greet"] = u"gui greet";
        Held<Holder> holder(new Holder());
        leveltest::LevelRef level(new CGLevel());
        if (c.gui) level->SetGUIManager(&gui);
        if (c.holder) level->SetResourceHolder(holder.get());
        EXPECT_EQ(std::u16string(level->TranslateString(c.id)), c.translated) << Text(c.id);
        const char16_t* looked = level->LookupString(c.id);
        // Nullness is compared first and ends the test on a mismatch, because building a string
        // from a null pointer further down would be undefined. It also separates the two calls:
        // greet without any source translates to itself but looks up as null.
        ASSERT_EQ(looked == nullptr, c.looked == nullptr) << Text(c.id);
        if (looked) {
            EXPECT_EQ(std::u16string(looked), c.looked);
        }
    }
}

TEST(LevelTest, StringIntegersFallFromHolderToGUI) {
    RecordingGUI gui;
    gui.ints[u"count"] = 3;
    gui.ints[u"width"] = 9;
    Held<Holder> holder(new Holder());
    leveltest::LevelRef level(new CGLevel());
    EXPECT_EQ(level->GetStringInt(u"count"), 0);
    level->SetGUIManager(&gui);
    EXPECT_EQ(level->GetStringInt(u"count"), 3);
    level->SetResourceHolder(holder.get());
    // The holder wins for count with 7 against the GUI's 3. For width it answers false and the
    // GUI's 9 is used, so integers do fall through a holder, unlike texts.
    EXPECT_EQ(level->GetStringInt(u"count"), 7);
    EXPECT_EQ(level->GetStringInt(u"width"), 9);
}

TEST(LevelTest, SystemVariablesAndTheConstantAdvancedMode) {
    TestLevel t;
    for (const char16_t* name : {u"SysVar_AdvancedMode", u"SysVar_DoUnblockStep", u"SysVar_HOTestMode"}) {
        Held<CGBasicLogicVariable> variable(t->FindSysVariable(name));
        ASSERT_TRUE(variable) << Text(name);
        EXPECT_FALSE(variable->GetValue());
    }
    // The call reports success although the value stays false: this variable ignores
    // SetSysVariable and changes only through SetAdvancedMode, which also informs the logic
    // machine.
    EXPECT_TRUE(t->SetSysVariable(u"SysVar_AdvancedMode", true, false));
    EXPECT_FALSE(t->GetSysVariableValue(u"SysVar_AdvancedMode"));
    t->SetAdvancedMode(true);
    EXPECT_TRUE(t->GetSysVariableValue(u"SysVar_AdvancedMode"));
    EXPECT_TRUE(t->PeekLogicVM()->IsAdvancedMode());

    EXPECT_TRUE(t->SetSysVariable(u"SysVar_Door", true, false));
    EXPECT_FALSE(t->SetSysVariable(nullptr, true, false));
    // Three variables exist from the start and SysVar_Door was created by setting it, 3 + 1 = 4.
    // The call with a null name must not have added one.
    EXPECT_EQ(t->GetSysVariableCount(), 4);
    EXPECT_EQ(Held<CGBasicLogicVariable>(t->FindTrueSysVariable(u"SysVar_HOTestMode")), nullptr);
    EXPECT_NE(Held<CGBasicLogicVariable>(t->FindFalseSysVariable(u"SysVar_HOTestMode")), nullptr);
    EXPECT_NE(Held<CGBasicLogicVariable>(t->FindTrueSysVariable(u"SysVar_Door")), nullptr);

    // A letter of any frame finds them after the frame chain.
    std::unique_ptr<CGSimpleLetter> letter(vmtest::Letter(u"SysVar_Door"));
    EXPECT_TRUE(letter->Bind(t.zoom, 0, false));
    EXPECT_TRUE(letter->IsBound());
    // By value the variable's state decides which letter binds.
    std::unique_ptr<CGSimpleLetter> byValue(vmtest::Letter(u"SysVar_Door"));
    // SysVar_Door is true, so by value the plain letter binds and the negated one does not.
    // SysVar_HOTestMode is false and gives the opposite case, where the negated letter binds.
    EXPECT_TRUE(byValue->Bind(t.zoom, 0, true));
    std::unique_ptr<CGSimpleLetter> negated(vmtest::Letter(u"SysVar_Door", true));
    EXPECT_FALSE(negated->Bind(t.zoom, 0, true));
    std::unique_ptr<CGSimpleLetter> falseByValue(vmtest::Letter(u"SysVar_HOTestMode", true));
    EXPECT_TRUE(falseByValue->Bind(t.zoom, 0, true));

    // Scene variables are found from the root.
    vmtest::AddVariable(*t.zoom, u"deep", false);
    EXPECT_FALSE(t->SetVariableValue(u"deep", true));  // the root's own only
    vmtest::AddVariable(*t.root, u"lamp", false);
    EXPECT_TRUE(t->SetVariableValue(u"lamp", true));
    EXPECT_TRUE(t->GetVariableValue(u"lamp"));
    EXPECT_FALSE(t->SetVariableValue(u"nothing", true));
}

TEST(LevelTest, FramesByPathActivationAndConstructFrame) {
    TestLevel t;
    Held<CGLevelFrame> construct(t->GetConstructFrame());
    EXPECT_EQ(construct, nullptr);  // kept only by a load
    Held<CGLevelFrame> c(t.root->FindConstructFrame());
    ASSERT_TRUE(c);
    EXPECT_EQ(Text(c->m_strDescription.GetText()), "Construct");
    // The root already has a construct frame, as the search above showed, so this call must not
    // create a second one beside it.
    t->EnsureConstructFrame();
    EXPECT_EQ(t.root->GetChildFrameCount(), 2);

    EXPECT_TRUE(t->SetActiveFrameByPath(u"Root\\Hall\\Zoom\\"));
    EXPECT_EQ(t->PeekActiveFrame(), t.zoom);
    EXPECT_NE(t.zoom->m_nFlags & EGFrameFlags_Discovered, 0u);
    EXPECT_EQ(Joined(t.journal), "frame:Zoom");
    // A path that leads nowhere, or a null path, is refused without side effects: the zoom stays
    // active and no further frame entry reaches the journal, as the later check of the whole
    // journal confirms.
    EXPECT_FALSE(t->SetActiveFrameByPath(u"Root\\Cellar\\"));
    EXPECT_FALSE(t->SetActiveFrameByPath(nullptr));
    EXPECT_EQ(t->PeekActiveFrame(), t.zoom);
    t->SetActiveFrame(nullptr);
    EXPECT_EQ(t->PeekActiveFrame(), nullptr);
    EXPECT_EQ(Joined(t.journal), "frame:Zoom frame:null");
    // Frames added later get the level.
    EXPECT_EQ(AddFrame(*t.zoom, u"Drawer")->PeekLevel(), t.level.get());
}

TEST(LevelTest, TargetPositionFromTheGUIOrAnObject) {
    RecordingGUI gui;
    gui.centres[u"inventory\\slot"] = CGVector2{40.0f, 50.0f};
    TestLevel t(&gui);
    AddTraced(*t.zoom, u"lens", t.journal)->m_vPos = CGVector3{1.0f, 2.0f, 3.0f};
    CGVector3 out;
    // The last argument chooses the source. True asks the GUI for a centre, which has two
    // coordinates, so z becomes 0; false reads the path as a frame and the third argument as an
    // object in it.
    EXPECT_TRUE(t->GetTargetPosition(u"inventory\\slot", out, nullptr, true));
    EXPECT_EQ(out, (CGVector3{40.0f, 50.0f, 0.0f}));
    EXPECT_FALSE(t->GetTargetPosition(u"inventory\\none", out, nullptr, true));
    EXPECT_TRUE(t->GetTargetPosition(u"Root\\Hall\\Zoom\\", out, u"lens", false));
    EXPECT_EQ(out, (CGVector3{1.0f, 2.0f, 3.0f}));
    EXPECT_FALSE(t->GetTargetPosition(u"Root\\Hall\\Zoom\\", out, u"missing", false));
    EXPECT_FALSE(t->GetTargetPosition(u"Root\\Cellar\\", out, u"lens", false));
    // Objects reach it through their frame.
    EXPECT_TRUE(t.hall->GetTargetPosition(u"Root\\Hall\\Zoom\\", u"lens", false, out));
}

TEST(LevelTest, TreeNoticesReachEveryFrame) {
    RecordingGUI gui;
    gui.strings[u"goal"] = u"Find the key";
    TestLevel t(&gui);
    t.zoom->m_blOnDemandLoading = 0;
    t.templates->m_blOnDemandLoading = 0;
    AddTraced(*t.zoom, u"lens", t.journal, kLevelShown);
    AddTraced(*t.templates, u"tpl", t.journal, kLevelShown);
    Held<CGTargetString> target(new CGTargetString(u"goal"));
    t->AddTargetString(target.get(), false);
    t->Pause();
    t->Resume();
    // The text of a target string is looked up by its key again on a language change, so the check
    // after this call must find the GUI's text for goal.
    t->OnLanguageChanged();
    EXPECT_EQ(Text(target->m_strText.GetText()), "Find the key");
    t->OnReleaseResources(nullptr, 16);
    t->OnCreateResources(nullptr, 16);
    t->PrepareNewGame();
    // Releasing and recreating reach the object in the templates frame as well, while pause,
    // resume, language and reset leave it out. All releases are over before the first recreate,
    // since each notice is a full pass over the tree.
    EXPECT_EQ(Joined(t.journal),
              "pause:lens resume:lens language:lens free:lens free:tpl recreate:lens recreate:tpl reset:lens");
    // The active frame stays discovered, the rest of the tree does not.
    EXPECT_NE(t.hall->m_nFlags & EGFrameFlags_Discovered, 0u);
    EXPECT_EQ(t.zoom->m_nFlags & EGFrameFlags_Discovered, 0u);
    EXPECT_EQ(t.root->m_nFlags & EGFrameFlags_Discovered, 0u);
}

TEST(LevelTest, CleanUpLetsGoOfFramesAndLogs) {
    LogCapture log;
    {
        TestLevel t;
        t->SetLevelName(u"manor");
        // This extra reference keeps the root alive through the clean-up. Only so can the test
        // look at the frame afterwards and see that its children are gone and that it no longer
        // points to the level.
        Held<CGLevelFrame> root(t->GetRootFrame());
        t->CleanUp(nullptr);
        EXPECT_EQ(t->PeekRootFrame(), nullptr);
        EXPECT_EQ(t->PeekLogicVM(), nullptr);
        EXPECT_EQ(t->GetSysVariableCount(), 0);
        EXPECT_EQ(root->GetChildFrameCount(), 0);
        EXPECT_EQ(root->PeekLevel(), nullptr);
        EXPECT_EQ(std::u16string(t->GetLevelName()), u"");
    }
    const std::string text = log.Text();
    EXPECT_NE(text.find("CGLevel::CleanUp(manor) started \n"), std::string::npos) << text;
    EXPECT_NE(text.find("CGLevel::CleanUp() ended \n"), std::string::npos) << text;
}

TEST(LevelTest, CleanUpCallbackRunsBetweenSteps) {
    // The callback captures nothing, so it can only count in a variable with static storage. The
    // assignment that follows is needed because the initialiser runs once per process, and a
    // repeated test would otherwise start from the old count.
    static int32_t calls = 0;
    calls = 0;
    TestLevel t;
    AddTraced(*t.zoom, u"lens", t.journal);
    t->CleanUp([](int32_t step) {
        EXPECT_EQ(step, 0);
        ++calls;
    });
    // The bound is deliberately loose: it demands that the callback runs several times during one
    // clean-up, without fixing the exact number of steps.
    EXPECT_GT(calls, 4);
}

}  // namespace
}  // namespace KV3
