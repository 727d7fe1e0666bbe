// Per-frame work during level play: the click penalty and the autosave.
#include <gtest/gtest.h>

#include <algorithm>

#include "effects/CGEffect.h"
#include "effects/logic/CGEffectEvent.h"
#include "platform/os/Cursor.h"
#include "platform/os/Text.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLevelObject.h"
#include "scene/CGLogicVM.h"
#include "tools/samplehud/SampleClickPenalty.h"
#include "tools/samplelevel/SampleLevel.h"
#include "tests/game/GameTestSupport.h"
#include "tests/support/Counted.h"

namespace {

using gametest::GameTest;

// The tests skip the logos and the menu: they put a bare level under the logic and write the state
// by hand. Time passes only through the seconds handed to Update, so no test waits for a real
// clock.
class PlayTest : public GameTest {
protected:
    // Writes g_nState directly instead of calling SetState, so nothing that SetState does on a
    // change of state happens here. A test that needs a level with contents builds its own, as the
    // autosave test with an object on the cursor does.
    void StartPlay() {
        ASSERT_TRUE(Start());
        logic->g_pLevel.Adopt(new KV3::CGLevel());
        logic->g_nState = kStateLevel;
    }
    // A missed click in the play area.
    void Miss(float y = 300.0f, uint32_t result = 0) { logic->OnMouseClickProcessed(result, 400.0f, y, 1); }
};

// Four gaps of 0.9 s still count as quick, 3.6 s from the first miss to the fifth. The table in
// the next test finds gaps of 1.05 s, 4.2 s in all, too slow.
TEST_F(PlayTest, FiveQuickMissesStartThePenalty) {
    StartPlay();
    for (int i = 0; i < 4; ++i) {
        Miss();
        logic->Update(0.9f);
    }
    EXPECT_FALSE(logic->g_bClickPenalty);
    Miss();
    EXPECT_TRUE(logic->g_bClickPenalty);
    EXPECT_EQ(hooks.misses, 5);
    // The fifth miss starts the penalty inside the click call, with no Update after it, and sets
    // the quick count back to zero. The next series therefore needs five new misses.
    EXPECT_EQ(logic->g_nQuickClicks, 0u);
    EXPECT_FALSE(logic->g_pRenderer->IsCursorShown());
    EXPECT_FALSE(logic->g_pGUIManager->GetFlags() & KV3::CGUIManager3::kLevelInput);
}

// The first row holds every condition for a penalty and sits on the last height that counts: 699
// is play area, 700 is the bottom bar. The other rows change one condition each, with 300 as a
// harmless height where the height is not the point. A click counts as a miss when its result has
// no bit of 0x1FA: 0x2 and 0x100 lie inside that mask, while 0x1 lies outside it and still leads
// to the penalty.
TEST_F(PlayTest, OnlyQuickMissesInTheSearchCount) {
    struct Case {
        const char* name;
        float y;
        uint32_t result;
        bool profile;
        int32_t mode;
        bool search;
        float gap;
        bool penalty;
    } cases[] = {
        {"quick misses", 699.0f, 0, true, 1, true, 0.5f, true},
        {"on the bottom bar", 700.0f, 0, true, 1, true, 0.5f, false},
        {"clicks that hit something", 300.0f, 0x2, true, 1, true, 0.5f, false},
        {"result bit 0x100", 300.0f, 0x100, true, 1, true, 0.5f, false},
        {"result bit outside 0x1FA", 300.0f, 0x1, true, 1, true, 0.5f, true},
        {"casual play", 300.0f, 0, true, 0, true, 0.5f, false},
        {"no profile", 300.0f, 0, false, 1, true, 0.5f, false},
        {"no search", 300.0f, 0, true, 1, false, 0.5f, false},
        {"slow misses", 300.0f, 0, true, 1, true, 1.05f, false},
    };
    for (const Case& c : cases) {
        StartPlay();
        hooks.profile = c.profile;
        hooks.mode = c.mode;
        hooks.search = c.search;
        for (int i = 0; i < 5; ++i) {
            // No update comes before the first click, so five clicks are separated by four gaps.
            if (i > 0) logic->Update(c.gap);
            Miss(c.y, c.result);
        }
        EXPECT_EQ(logic->g_bClickPenalty, c.penalty) << c.name;
        // Each row needs a new logic object. Otherwise the quick count or a running penalty of one
        // row would carry over into the next.
        logic->Quit();
        logic.reset();
    }
}

TEST_F(PlayTest, ASixthMissDuringThePenaltyStartsNothingAndTheEffectsEndStopsIt) {
    StartPlay();
    auto* effect = KV3::CGEffect::CreateByKind(KV3::CGEffect::GetKindIdByIndex(0));
    ASSERT_NE(effect, nullptr);
    logic->g_antiClick.SetEffect(effect);
    // With no Update between them the five clicks have no gap at all, which counts as quick.
    for (int i = 0; i < 5; ++i) Miss();
    ASSERT_TRUE(logic->g_bClickPenalty);
    Miss();
    // The fifth miss had set the count to zero, so the sixth brings it to 1 while the penalty runs
    // on.
    EXPECT_EQ(logic->g_nQuickClicks, 1u) << "counted, but no second start";
    logic->Update(0.1f);
    EXPECT_TRUE(logic->g_bClickPenalty);

    // Any other command leaves the host waiting; "Complete" ends it.
    auto* event = new KV3::CGCmdEffectEvent();
    event->SetCmdID(KV3::CGCmdEffectEvent::kCmdHide);
    // Three reports follow, and only the last has both things the host asks for: the command
    // "Complete" and a reporting effect. Hide from the right effect and "Complete" from a null one
    // both leave it unfinished.
    logic->g_antiClick.OnEffectEvent(effect, event);
    EXPECT_FALSE(logic->g_antiClick.IsFinished());
    event->SetCmdID(KV3::CGCmdEffectEvent::kCmdComplete);
    logic->g_antiClick.OnEffectEvent(nullptr, event);
    EXPECT_FALSE(logic->g_antiClick.IsFinished()) << "no reporting effect";
    logic->g_antiClick.OnEffectEvent(effect, event);
    EXPECT_TRUE(logic->g_antiClick.IsFinished());
    EXPECT_TRUE(event->IsProcessed());
    // The event itself marks the host as finished. The penalty flag, the pointer and the scene's
    // input are looked at after the next Update, which has by then put them back.
    logic->Update(0.1f);
    EXPECT_FALSE(logic->g_bClickPenalty);
    EXPECT_TRUE(logic->g_pRenderer->IsCursorShown());
    EXPECT_TRUE(logic->g_pGUIManager->GetFlags() & KV3::CGUIManager3::kLevelInput);
    // The test holds its own references to the event and the effect until here, because it sends
    // the same event three times and reads its processed mark afterwards.
    event->Release();
    effect->Release();
}

// A penalty always ends: at its effect's "Complete" (the sample's fades out
// in 2.5 s, and shows again at every start), else after a bound, so an
// absent or a silent effect cannot lock the scene; the pointer and the
// scene's input come back.
TEST_F(PlayTest, EveryPenaltyEndsWithItsEffectOrAfterItsBound) {
    // The two flags choose the effect: sample keeps the one the start loaded, silent puts in a
    // container that reports nothing, and with both false the host has none.
    struct Case {
        const char* name;
        bool sample;
        bool silent;
        float seconds;
    } cases[] = {
        {"the sample's effect", true, false, kv3tools::kSampleClickPenaltySeconds},
        {"no effect", false, false, CAntiClickeffect::kPenaltyWithoutEffect},
        {"an effect that never reports Complete", false, true, CAntiClickeffect::kLongestPenalty},
    };
    std::string error;
    // The effect's data must be in the folder before the first StartPlay, since the start loads
    // it. It is written once and serves all three rows.
    ASSERT_TRUE(kv3tools::SampleHud_WriteClickPenalty(exe.Sub("Common/data"), error)) << error;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log runs on across the rows, so the lines from earlier rows are counted first and
        // subtracted at the end.
        const size_t cutBefore = Count(Log(), "did not report \"Complete\"");
        StartPlay();
        // The start has already loaded the sample's effect from the data folder, so the other two
        // rows must drop it first.
        if (!c.sample) logic->g_antiClick.Clear();
        if (c.silent) {
            kv3test::Counted<KV3::CGEffect> silent(KV3::CGEffect::CreateByKind(KV3::CGEffect::kKindContainer));
            logic->g_antiClick.SetEffect(silent.get());
        }
        ASSERT_EQ(logic->g_antiClick.PeekEffect() != nullptr, c.sample || c.silent);
        // Twice: a second penalty lasts as long as the first.
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(plat::Cursor::IsShowing());
            for (int i = 0; i < 5; ++i) Miss();
            ASSERT_TRUE(logic->g_bClickPenalty);
            EXPECT_FALSE(plat::Cursor::IsShowing()) << "the pointer goes at once";
            // A cursor request meanwhile (the scene's or a window's) keeps it hidden.
            logic->g_pRenderer->SetCursor(u"default");
            EXPECT_FALSE(plat::Cursor::IsShowing());
            float lasted = 0.0f;
            // The limit of 60 s lets a penalty that never ends fail the check below instead of
            // hanging the test.
            while (logic->g_bClickPenalty && lasted < 60.0f) {
                logic->Update(0.1f);
                lasted += 0.1f;
            }
            // The end is seen only in steps of 0.1 s, so the tolerance allows one step either way:
            // for 2.5 s the loop may measure 2.4, 2.5 or 2.6.
            EXPECT_NEAR(lasted, c.seconds, 0.15f) << "round " << round;
            EXPECT_TRUE(logic->g_pRenderer->IsCursorShown());
            EXPECT_TRUE(plat::Cursor::IsShowing()) << "the pointer comes back";
            EXPECT_TRUE(logic->g_pGUIManager->GetFlags() & KV3::CGUIManager3::kLevelInput);
        }
        // The silent effect is cut off once in each of the two rounds, hence two lines. Having no
        // effect is an ordinary case with its own bound and logs nothing.
        EXPECT_EQ(Count(Log(), "did not report \"Complete\"") - cutBefore, c.silent ? 2u : 0u);
        logic->Quit();
        logic.reset();
    }
}

// With 0.5 s left, an update of 0.1 s saves nothing. From zero the next update saves and sets the
// countdown to the full interval, exactly, with none of that update's time taken off.
TEST_F(PlayTest, AutosaveComesWhenTheCountdownRunsOutDuringPlay) {
    StartPlay();
    logic->g_fAutosaveCountdown = 0.5f;
    logic->Update(0.1f);
    EXPECT_EQ(hooks.saves, 0);
    logic->g_fAutosaveCountdown = 0.0f;
    logic->Update(0.1f);
    EXPECT_EQ(hooks.saves, 1);
    EXPECT_EQ(logic->g_fAutosaveCountdown, CMainLogic::kAutosaveInterval);
    // Not outside play.
    logic->g_nState = kStateMainMenu;
    // The countdown is overdue here, so the state alone holds the save back.
    logic->g_fAutosaveCountdown = -1.0f;
    logic->Update(0.1f);
    EXPECT_EQ(hooks.saves, 1);
}

// Needs the sample level instead of the bare one, because an object can hang on the cursor only
// with a logic machine, a root frame and a child to attach.
TEST_F(PlayTest, AutosaveWaitsWhileTheLogicIsBusy) {
    ASSERT_TRUE(Start());
    logic->g_pLevel.Adopt(kv3tools::SampleLevel_Build(*logic->g_pRenderer.Peek()));
    logic->g_nState = kStateLevel;
    KV3::CGCountedRef<KV3::CGLogicVM> machine;
    machine.Adopt(logic->g_pLevel->GetLogicVM());
    KV3::CGCountedRef<KV3::CGLevelFrame> root;
    root.Adopt(logic->g_pLevel->GetRootFrame());
    ASSERT_TRUE(machine && root);
    KV3::CGCountedRef<KV3::CGLevelObject> key;
    key.Adopt(root->FindChildByName(u"key_inv"));
    ASSERT_TRUE(key && machine->AttachCursorObject(key.Peek(), root.Peek()));
    logic->g_fAutosaveCountdown = -3.0f;
    logic->Update(0.1f);
    EXPECT_EQ(hooks.saves, 0) << "an object hangs on the cursor";
    // The countdown stays at exactly -3 while the save is held back, so the save remains due and
    // comes with the first update after the object is detached, not an interval later.
    EXPECT_EQ(logic->g_fAutosaveCountdown, -3.0f);
    machine->DetachCursorObject();
    logic->Update(0.1f);
    EXPECT_EQ(hooks.saves, 1);
    EXPECT_EQ(logic->g_fAutosaveCountdown, CMainLogic::kAutosaveInterval);
    logic->g_pLevel->CleanUp(nullptr);
    logic->g_pLevel.Release();
}

TEST_F(PlayTest, UpdateRunsTheClocksThenTheStatesThenThePendingStep) {
    ASSERT_TRUE(Start());
    hooks.calls.clear();
    logic->g_bStepPending = true;
    logic->SetState(kStateLogoMovieEnded);
    // SetState may record calls of its own. Clearing after it leaves only those that Update makes,
    // whose order is the point: the pending step runs last although its flag was set first.
    hooks.calls.clear();
    logic->Update(0.1f);
    EXPECT_EQ(hooks.calls, (std::vector<std::string>{"clocks 8", "menu intro", "step"}));
}

// A level is ending while the countdown is above zero, and also at -1000, the value it holds once
// the ending has run. Zero and other negative values such as -1 and -10 mean that no ending is
// under way. Without a level the answer is false, even with 0.5 s left.
TEST_F(PlayTest, LevelEndingReportsTheCountdown) {
    StartPlay();
    struct Case {
        float countdown;
        bool ending;
    } cases[] = {{-1.0f, false}, {0.5f, true}, {-1000.0f, true}, {-10.0f, false}, {0.0f, false}};
    for (const Case& c : cases) {
        logic->g_fLevelEndCountdown = c.countdown;
        EXPECT_EQ(logic->IsLevelEnding(), c.ending) << c.countdown;
    }
    logic->g_pLevel.Release();
    logic->g_fLevelEndCountdown = 0.5f;
    EXPECT_FALSE(logic->IsLevelEnding());
}

TEST_F(PlayTest, ACompletedLevelEndsAfterItsAchievementsAndReturnsToTheMenu) {
    gametest::RecordingHooks& achievements = hooks;
    StartPlay();
    achievements.queued = 2;
    logic->g_fLevelEndCountdown = 0.5f;
    logic->Update(0.4f);
    EXPECT_EQ(achievements.lastAdvance, 100.0f) << "each queued one shows at once";
    // Without the queue, 0.5 s less the update's 0.4 s would leave 0.1 s. A queued achievement
    // sets the countdown to 3 s instead, so the last one shown still gets its time on screen.
    EXPECT_FLOAT_EQ(logic->g_fLevelEndCountdown, 3.0f) << "held at 3 s while one is queued";
    logic->Update(0.4f);
    EXPECT_EQ(achievements.queued, 0);
    // This update began with one achievement still queued, so the countdown is held once more. It
    // starts to run down with the next update.
    EXPECT_FLOAT_EQ(logic->g_fLevelEndCountdown, 3.0f);
    float waited = 0.0f;
    while (logic->g_nState == kStateLevel && waited < 10.0f) {
        logic->Update(0.25f);
        waited += 0.25f;
    }
    // Three seconds in steps of 0.25 s make twelve updates. The tolerance allows one more for the
    // update that notices the end.
    EXPECT_NEAR(waited, 3.0f, 0.3f);
    EXPECT_EQ(logic->g_nState, kStateMainMenu);
    EXPECT_EQ(logic->g_fLevelEndCountdown, -1000.0f);
    EXPECT_EQ(achievements.saves, 1);
    const std::vector<std::string> screens = achievements.Screens();
    const std::vector<std::string> ending(screens.end() - 2, screens.end());
    EXPECT_EQ(ending, (std::vector<std::string>{"earn", "menu fade"}));
    EXPECT_FALSE(logic->g_pLevel) << "leaving play lets the level go";
}

// With a step after it in the story, a completed level goes on with that
// step once its achievements are earned, without the main menu between.
TEST_F(PlayTest, ACompletedLevelGoesOnWithTheStorysNextStep) {
    gametest::RecordingHooks& story = hooks;
    StartPlay();
    story.storyGoesOn = true;
    story.queued = 1;
    logic->g_fLevelEndCountdown = 0.5f;
    // The limit of 100 updates, 25 s of play, stops the loop if the level never ends.
    for (int i = 0; i < 100 && logic->g_nState == kStateLevel; ++i) logic->Update(0.25f);
    EXPECT_EQ(logic->g_nState, kStatePlayStarting);
    EXPECT_FALSE(logic->g_pLevel) << "the level was left";
    EXPECT_EQ(story.saves, 1);
    const std::vector<std::string> screens = story.Screens();
    ASSERT_GE(screens.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(screens.end() - 2, screens.end()), (std::vector<std::string>{"earn", "step"}));
    EXPECT_EQ(std::count(screens.begin(), screens.end(), "menu fade"), 0);
}

// The countdown of 0.1 s would run out in the first update, yet forty updates, 10 s in all, leave
// the level in play and unsaved. The queue of 1000 is far more than forty updates could show, so
// the wait cannot end by the queue running dry.
TEST_F(PlayTest, ALevelEndWaitsForTheFrameToShowItsAchievements) {
    gametest::RecordingHooks& achievements = hooks;
    StartPlay();
    achievements.queued = 1000;
    achievements.frameReady = false;
    logic->g_fLevelEndCountdown = 0.1f;
    for (int i = 0; i < 40; ++i) logic->Update(0.25f);
    EXPECT_EQ(logic->g_nState, kStateLevel);
    EXPECT_GT(logic->g_fLevelEndCountdown, 0.0f);
    EXPECT_EQ(achievements.saves, 0);
}

TEST_F(PlayTest, AMovieOverTheLevelStopsItsInputAndDrawingWhileItPlays) {
    gametest::RecordingHooks& movieHooks = hooks;
    StartPlay();
    logic->PlayMovie(logic->g_pGUIManager.Peek(), u"cut.vs", 0x1F);
    EXPECT_EQ(movieHooks.calls.back(), "movie cut.vs 7");
    // The hook notes the level's input and drawing while the movie plays. Both are back by the
    // time PlayMovie returns, so the caller has nothing to restore.
    EXPECT_FALSE(movieHooks.levelInputDuringMovie);
    EXPECT_EQ(movieHooks.levelDrawDuringMovie, 0u);
    EXPECT_TRUE(logic->g_pLevel->IsInputEnabled());
    EXPECT_TRUE(logic->g_pGUIManager->GetFlags() & KV3::CGUIManager3::kLevelDraw);
    logic->PlayMovie(nullptr, u"cut.vs", 0);
    logic->PlayMovie(logic->g_pGUIManager.Peek(), nullptr, 0);
    EXPECT_EQ(movieHooks.calls.back(), "movie cut.vs 7") << "nothing without GUI manager or file";
}

}  // namespace
