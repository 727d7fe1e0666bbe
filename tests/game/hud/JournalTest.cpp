// The journal (evidence and objectives tabs) and the objectives screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/hud/CGUIWndEvidence.h"
#include "gamegui/CGUITargetList3.h"
#include "gui/CGUIButton3.h"
#include "gui/CGUILevel3.h"
#include "gui/CGUITabControl3.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGLevelObject.h"
#include "scene/CGLogicVM.h"
#include "tests/game/hud/HudTestSupport.h"

namespace {

using namespace KV3;
using hudtest::HudTest;
using hudtest::SPlayedLevel;

constexpr const char16_t* kTabs = u"wnd_evidence\\tabctrl";
constexpr const char16_t* kTutorial = u"wnd_evidence\\tabctrl\\container_objectives\\c_tutorial";
// Lies inside the objectives sheet, unlike the tab button below, which hangs directly on the tab
// control. Visible reads only the control's own flag, not those of its parents.
constexpr const char16_t* kOnlyObjectives = u"wnd_evidence\\tabctrl\\container_objectives\\static_btn_env_2_clone";
constexpr const char16_t* kBothTabsEvidence = u"wnd_evidence\\tabctrl\\btn_evi";

// Counts the pauses and resumes the level passes to its objects.
class CPauseProbe : public CGLevelObject {
public:
    // Only counts and does not call the base, so the numbers show exactly what the level passed
    // on.
    void Pause() override { ++pauses; }
    void Resume() override { ++resumes; }
    int32_t pauses = 0;
    int32_t resumes = 0;
};

// The tests queue their steps on the host (Look, Command, Do, Key) before calling Run, which works
// through them in its loop and returns once a step has closed the screen. The last queued step
// must therefore be one that ends the loop.
class Journal : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        probe = new CPauseProbe();
        probe->SetName(u"probe");
        // Put under the evidence level's root, so pauses of the played level are not counted.
        evidence.root->AddChild(probe);
        hud.level = played.level.Peek();
        hud.evidence = evidence.level.Peek();
        hud.border = &border;
    }
    void TearDown() override {
        // Gives up the fixture's own reference from new. The evidence level is a member and
        // outlives TearDown.
        probe->Release();
        HudTest::TearDown();
    }
    // What the journal shows while its loop runs, read on its first frame.
    struct Seen {
        // Copies of values, not pointers to controls, since the window is gone by the time Run
        // returns and the test checks them.
        std::u16string sheet;
        bool tutorial = false;
        bool onlyObjectives = false;
        bool bothTabs = false;
        bool hosted = false;
        uint32_t guiFlags = 0;
        std::vector<std::u16string> buttons;
    };
    // The buttons a player sees: shown, with every container above shown.
    static void ShownButtons(CGUIControl3& control, std::vector<std::u16string>& ids) {
        // A hidden control cuts off its whole branch: a button whose own flag is set is still left
        // out when the sheet around it is hidden.
        if (!(control.GetGUIFlags() & GUICtrl_Visible)) return;
        if (dynamic_cast<CGUIButton3*>(&control)) ids.emplace_back(control.GetID());
        for (int32_t i = 0; i < control.GetChildCount(); ++i) {
            kv3test::Counted<CGUIControl3> child(control.GetChild(i));
            ShownButtons(*child, ids);
        }
    }
    void Look(Seen& seen) {
        // The step keeps a reference to the caller's Seen and fills it later, during Run, so that
        // object must live until Run has returned.
        host.Do(u"wnd_evidence", [this, &seen](CGUIWnd3&) {
            auto* tabs = dynamic_cast<CGUITabControl3*>(At(kTabs));
            seen.sheet = tabs->m_strActiveSheetName.GetText() ? tabs->m_strActiveSheetName.GetText() : u"";
            seen.tutorial = Visible(kTutorial);
            seen.onlyObjectives = Visible(kOnlyObjectives);
            seen.bothTabs = Visible(kBothTabsEvidence);
            auto* level = dynamic_cast<CGUILevel3*>(At(u"wnd_evidence\\tabctrl\\container_evidences\\level_evidence"));
            const CGLevel* hosted = evidence.level.Peek();
            // True only if the level control in the window and the GUI manager both point at the
            // evidence level; either one alone is not enough.
            seen.hosted = level && level->PeekLevel() == hosted && gui->PeekLevel() == hosted;
            seen.guiFlags = gui->GetFlags();
            ShownButtons(*At(u"wnd_evidence"), seen.buttons);
        });
    }
    void Command(const char16_t* id) { host.Press(u"wnd_evidence", id); }

    // Declared before the border and the journal, so both levels are destroyed after the screens
    // that use them.
    SPlayedLevel played;
    SPlayedLevel evidence;
    CPauseProbe* probe = nullptr;
    CGUIWndGameBorder border{hud};
    CGUIWndEvidence journal{hud};
};

TEST_F(Journal, APlayerWithoutEvidenceSeesTheObjectivesTabAlone) {
    CUserProfile* player = Player();
    // This flag alone decides the case here: without it the journal opens on the objectives and
    // offers no tabs.
    player->m_bEvidenceFlag1 = false;
    Seen seen;
    // Queued ahead of the exit press, so the picture is taken while the window is still open.
    Look(seen);
    Command(u"btn_exit");
    EXPECT_EQ(journal.Run(gui.get()), 1);
    EXPECT_EQ(seen.sheet, u"container_objectives");
    EXPECT_TRUE(seen.onlyObjectives);
    EXPECT_FALSE(seen.bothTabs);
    EXPECT_FALSE(seen.tutorial);
    EXPECT_EQ(seen.buttons, (std::vector<std::u16string>{u"btn_exit"})) << "no tab to choose, only the way out";
    EXPECT_TRUE(seen.hosted);
    EXPECT_TRUE(seen.guiFlags & CGUIManager3::kLevelInput);
    EXPECT_TRUE(host.HasNote("fade 1"));
    // The lookup searches open windows only, so null here means the journal's window was removed.
    auto* list = dynamic_cast<CGUITargetList3*>(At(u"wnd_evidence\\tabctrl\\container_objectives\\targetlist"));
    EXPECT_EQ(list, nullptr) << "closed after the loop";
}

TEST_F(Journal, TheTutorialNoteStaysUntilTheEvidenceTabIsChosen) {
    CUserProfile* player = Player();
    player->m_bEvidenceFlag2 = true;
    player->m_bEvidenceFlag3 = true;
    Seen first;
    Look(first);
    Command(u"btn_obj");
    uint32_t objectivesFlags = 0;
    host.Do(u"wnd_evidence", [&](CGUIWnd3&) { objectivesFlags = gui->GetFlags(); });
    Command(u"btn_evi");
    // Starts as true so that the check below fails if the step never ran; the step itself must
    // turn it to false.
    bool tutorialAfter = true;
    host.Do(u"wnd_evidence", [&](CGUIWnd3&) { tutorialAfter = Visible(kTutorial); });
    Command(u"btn_close");
    journal.Run(gui.get());
    EXPECT_EQ(first.sheet, u"container_evidences");
    EXPECT_TRUE(first.tutorial);
    EXPECT_TRUE(first.bothTabs);
    EXPECT_FALSE(first.onlyObjectives);
    // Fails if either bit is still set, so both updating and input must be off while the
    // objectives tab is in front.
    EXPECT_FALSE(objectivesFlags & (CGUIManager3::kLevelUpdate | CGUIManager3::kLevelInput)) << "the scene stops";
    EXPECT_FALSE(tutorialAfter);
    // Choosing the evidence tab changes the profile too, not just the window.
    EXPECT_FALSE(player->m_bEvidenceFlag3);
}

TEST_F(Journal, ClosingPausesTheEvidenceLevelAndDetachesItsCursorObject) {
    // Needed although the result is unused: without a current player Run returns 0 and no step
    // would be carried out.
    Player();
    CGCountedRef<CGLevelObject> held;
    held.Adopt(new CGLevelObject());
    held->SetName(u"clue");
    evidence.active->AddChild(held.Peek());
    // Hangs an object on the cursor beforehand, so the later check shows that closing took it off.
    ASSERT_TRUE(evidence.level->PeekLogicVM()->AttachCursorObject(held.Peek(), evidence.active.Peek()));
    host.Key(u"wnd_evidence", GUIMsg_KeyEsc);
    journal.Run(gui.get());
    EXPECT_FALSE(evidence.level->HasCursorObject());
    EXPECT_EQ(probe->resumes, 1);
    // A lower bound, since only the two named pauses matter, while the single resume above is
    // checked exactly.
    EXPECT_GE(probe->pauses, 2) << "paused when closing and after the loop";
    EXPECT_TRUE(gui->GetFlags() & CGUIManager3::kLevelOverlayDraw);
    // Back to false after the run, so the closing state does not carry over to another run of the
    // same object.
    EXPECT_FALSE(journal.m_bClosing);
}

TEST_F(Journal, EventsPlayMoviesAndPressButtonsButAreIgnoredDuringAMovie) {
    Player();
    CGCountedRef<CGPlayMovieEvent> movie;
    movie.Adopt(new CGPlayMovieEvent());
    movie->m_strMovieFileName.Assign(u"clue.vs");
    CGCountedRef<CGCmdStringEvent> close;
    close.Adopt(new CGCmdStringEvent());
    close->m_strCmdID.Assign(u"btn_exit");
    host.Do(u"wnd_evidence", [&](CGUIWnd3&) {
        border.m_bMoviePlaying = true;
        // Handled directly inside the loop. The event stays unprocessed, which is why the same
        // object can be sent again below once the flag is down.
        journal.HandleEvent(close.Peek());
        EXPECT_FALSE(close->IsProcessed()) << "ignored while a movie plays";
        border.m_bMoviePlaying = false;
        // The fake's PlayMovie raises the border's flag and leaves it up, so the false checked
        // next must come from the journal.
        journal.HandleEvent(movie.Peek());
        EXPECT_TRUE(movie->IsProcessed());
        EXPECT_FALSE(border.m_bMoviePlaying) << "cleared after the movie";
        journal.HandleEvent(close.Peek());
        EXPECT_TRUE(close->IsProcessed());
    });
    EXPECT_EQ(journal.Run(gui.get()), 1);
    EXPECT_TRUE(host.HasNote("movie clue.vs " + std::to_string(movie->GetOptionFlags())));
    EXPECT_TRUE(host.HasNote("fade 1"));
    EXPECT_EQ(host.loops, 1) << "the posted btn_exit ended the loop";
}

TEST_F(Journal, NoPlayerOrNoWindowRunsNothing) {
    // No player has been made yet, so this covers the first case; the second call has a player but
    // no window file.
    EXPECT_EQ(journal.Run(gui.get()), 0);
    Player();
    // remove gives true only if the file was there, which proves that the setup wrote it and that
    // its absence causes the second 0.
    ASSERT_TRUE(std::filesystem::remove(data.Path() + "/wnd_evidence.wnd"));
    EXPECT_EQ(journal.Run(gui.get()), 0);
    EXPECT_EQ(host.loops, 0);
}

// Uses the played level, not the evidence level, and makes no player: this screen runs without
// one.
TEST_F(Journal, TheObjectivesScreenEndsOnItsExitButton) {
    CGCountedRef<CGLevelObject> held;
    held.Adopt(new CGLevelObject());
    held->SetName(u"key");
    played.active->AddChild(held.Peek());
    ASSERT_TRUE(played.level->PeekLogicVM()->AttachCursorObject(held.Peek(), played.active.Peek()));
    CGUIWndObjectives objectives(hud);
    CGCountedRef<CGLevel> bound;
    host.Do(u"wnd_objectives", [&](CGUIWnd3&) {
        auto* list = dynamic_cast<CGUITargetList3*>(At(u"wnd_objectives\\targetlist"));
        // The returned reference is adopted, so the level can still be compared after the window
        // with the list has closed.
        bound.Adopt(list->GetTargetSource());
    });
    host.Key(u"wnd_objectives", GUIMsg_KeyEsc);
    objectives.Run(gui.get());
    EXPECT_EQ(bound.Peek(), played.level.Peek());
    EXPECT_FALSE(played.level->HasCursorObject());
    EXPECT_EQ(host.loops, 1);
    EXPECT_FALSE(objectives.m_bClosing);

    ASSERT_TRUE(std::filesystem::remove(data.Path() + "/wnd_objectives.wnd"));
    // No step is queued for this run, so entering the loop would leave nothing to end it; the
    // count staying at 1 shows it was skipped.
    objectives.Run(gui.get());
    EXPECT_EQ(host.loops, 1) << "no window, no loop: nothing could end it";
}

}  // namespace
