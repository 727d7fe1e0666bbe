// The step executor and the level loading on the application with the
// sample level.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "game/CMainLogic.h"
#include "gui/CGUIManager3.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGLevel.h"
#include "tests/foundation/LogCapture.h"
#include "tests/game/play/LevelPlayTestSupport.h"
#include "tests/support/FileSizeLimit.h"
#include "tools/samplelevel/SampleHiddenObjectScene.h"

namespace {

using playtest::LevelPlayTest;

TEST_F(LevelPlayTest, StepsThatFinishAtOnceRunInConsecutiveUpdates) {
    std::filesystem::remove(exe.Sub("Common/data/wnd_story.wnd"));
    Script({{u"se_num_steps", u"6"},          {u"0_step_cmd", u"movie"},       {u"0_step_data", u"none.vs"},
            {u"1_step_cmd", u"book"},          {u"1_step_data", u"40"},          {u"2_step_cmd", u"next"},
            {u"3_step_cmd", u"loading_screen"}, {u"4_step_cmd", u"level"},      {u"4_step_data", u"levels\\gone.lvl"},
            {u"5_step_cmd", u"se_game_over"}});
    logic->g_bStepPending = true;
    std::vector<int32_t> steps;
    for (int i = 0; i < 5; ++i) {
        logic->Update(0.02f);
        steps.push_back(Player().m_nMainStep);
    }
    EXPECT_EQ(steps, (std::vector<int32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(game->boxes, (std::vector<std::string>{
                               "Fatal error! Level not found!\n\"levels/gone.lvl\" (step 4)|MsgBoxCap_warning|1"}));
    EXPECT_EQ(Player().m_bookProgress.m_nLimit, 40);
    EXPECT_TRUE(logic->g_bStepPending);
    logic->Update(0.02f);
    EXPECT_FALSE(logic->g_bStepPending);
    EXPECT_EQ(logic->g_nState, kStateMainMenu);
    EXPECT_TRUE(Player().m_bMainFinished);
    EXPECT_TRUE(Player().m_bBonusUnlocked);
    EXPECT_EQ(Player().m_nMainStep, 5) << "game over leaves the number";
    // The profile on the disk says the same.
    CUserProfile read;
    ASSERT_TRUE(game->GetProfiles().ReadProfile(Player().m_strFileName.GetText(), read));
    EXPECT_TRUE(read.m_bMainFinished && read.m_bBonusUnlocked);
}

// Play never leaves the game waiting on a black screen: a step the game
// cannot run is refused with a log line and the story goes on; a step that
// comes round again before a level started, or play without a player,
// ends at the main menu with a message. Each box names, below its text, the
// level or the step it could not run.
TEST_F(LevelPlayTest, EveryStepScriptEndsInALevelOrAtTheMenu) {
    using Keys = std::vector<std::pair<const char16_t*, const char16_t*>>;
    const auto cannotStart = [](const std::string& why) {
        return "Fatal error! Can't start Level!\n" + why + "|MsgBoxCap_warning|1";
    };
    const auto notFound = [](const std::string& level) {
        return "Fatal error! Level not found!\n" + level + "|MsgBoxCap_warning|1";
    };
    const std::string cameRound = cannotStart("Step 0 comes round again without a level to play.");
    struct Case {
        const char* name;
        Keys keys;
        bool player;
        int32_t state;
        const char* logged;
        std::vector<std::string> boxes;
    };
    const Case cases[] = {
        {"a misspelt command",
         {{u"se_num_steps", u"2"}, {u"0_step_cmd", u"lvl"}, {u"0_step_data", playtest::kSampleLevelStep},
          {u"1_step_cmd", u"level"}, {u"1_step_data", playtest::kSampleLevelStep}},
         true, kStateLevel, "step 0 (\"lvl\") has no command the game knows; the story goes on", {}},
        {"a step without a command",
         {{u"se_num_steps", u"2"}, {u"1_step_cmd", u"level"}, {u"1_step_data", playtest::kSampleLevelStep}},
         true, kStateLevel, "step 0 (\"\") has no command the game knows", {}},
        {"a level step without its file",
         {{u"se_num_steps", u"2"}, {u"0_step_cmd", u"level"}, {u"1_step_cmd", u"level"},
          {u"1_step_data", playtest::kSampleLevelStep}},
         true, kStateLevel, "step 0 (\"level\") names no level file", {}},
        {"only next", {{u"se_num_steps", u"3"}, {u"0_step_cmd", u"next"}, {u"1_step_cmd", u"next"}, {u"2_step_cmd", u"next"}},
         true, kStateMainMenu, "step 0 comes round again without a level to play", {cameRound}},
        {"only misspelt commands", {{u"se_num_steps", u"2"}, {u"0_step_cmd", u"lvl"}, {u"1_step_cmd", u"mvie"}},
         true, kStateMainMenu, "step 1 (\"mvie\") has no command", {cameRound}},
        {"no steps at all", {}, true, kStateMainMenu, "step 0 comes round again", {cameRound}},
        {"only levels that are missing",
         {{u"se_num_steps", u"2"}, {u"0_step_cmd", u"level"}, {u"0_step_data", u"levels\\gone.lvl"},
          {u"1_step_cmd", u"level"}, {u"1_step_data", u"levels\\lost.lvl"}},
         true, kStateMainMenu, "step 0 comes round again",
         {notFound("\"levels/gone.lvl\" (step 0)"), notFound("\"levels/lost.lvl\" (step 1)"), cameRound}},
        {"no player", {{u"se_num_steps", u"1"}, {u"0_step_cmd", u"level"}, {u"0_step_data", playtest::kSampleLevelStep}},
         false, kStateMainMenu, "no player or no step script: nothing to play",
         {cannotStart("No player or step script to play.")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.player) game->SetCurrentPlayer(nullptr);
        if (c.player) Player().m_nMainStep = 0;
        logic->g_pStepScript->DeleteEntries();
        for (const auto& [key, value] : c.keys) logic->g_pStepScript->SetString(key, value);
        game->boxes.clear();
        // As the menu's Play leaves it: the menu closed, play starting.
        logic->SetState(kStatePlayStarting);
        logic->g_bStepPending = true;
        for (int i = 0; i < 20 && logic->g_bStepPending; ++i) logic->Update(0.02f);
        EXPECT_FALSE(logic->g_bStepPending);
        EXPECT_EQ(logic->g_nState, c.state);
        EXPECT_EQ(c.state == kStateLevel, bool(logic->g_pLevel));
        EXPECT_NE(Log().find(c.logged), std::string::npos) << c.logged;
        EXPECT_EQ(game->boxes, c.boxes);
    }
}

TEST_F(LevelPlayTest, ALevelStepLoadsTheLevelForTheDifficulty) {
    const struct {
        int32_t mode;
        int32_t gameMode;
        bool fills;
    } cases[] = {{0, 1, true}, {1, 2, true}, {2, 3, false}};
    for (const auto& c : cases) {
        Player().m_nMode = c.mode;
        ASSERT_TRUE(PlaySampleLevel()) << c.mode;
        KV3::CGLevel* level = logic->g_pLevel.Peek();
        EXPECT_EQ(level->GetGameMode(), c.gameMode);
        EXPECT_STREQ(plat::Utf16ToUtf8(level->GetLevelName()).c_str(), "levels\\sample.lvl");
        const KV3::CGRect rect = level->GetScreenRect();
        EXPECT_EQ(std::vector<float>({rect.left, rect.top, rect.right, rect.bottom}),
                  std::vector<float>({12.0f, 60.0f, 1012.0f, 670.0f}));
        ASSERT_TRUE(logic->g_pEvidenceLevel);
        EXPECT_EQ(logic->g_pEvidenceLevel->GetGameMode(), c.gameMode);
        EXPECT_EQ(logic->g_pGUIManager->PeekLevel(), level);
        EXPECT_TRUE(game->Border().IsOpen());
        EXPECT_EQ(logic->g_fLevelEndCountdown, -1.0f);
        EXPECT_FALSE(logic->g_bLoadingLevel);
        ASSERT_EQ(Player().m_arrSavesMain.size(), 1u) << "the first level step makes an empty entry";
        EXPECT_FALSE(Player().m_arrSavesMain[0].m_strStateFile.IsNotEmpty());
        EXPECT_EQ(Player().m_nMainStep, 0) << "a level step keeps the number";
        logic->SetState(kStateMainMenu);
    }
    EXPECT_EQ(Count(Log(), "Level loading time = "), 3u);
}

TEST_F(LevelPlayTest, ALevelThatFailsToLoadReturnsToTheMenuWithBothReleased) {
    const std::vector<uint8_t> whole = exe.ReadBytes("Common/data/levels/sample.lvl");
    exe.WriteBytes("Common/data/levels/sample.lvl",
                   std::vector<uint8_t>(whole.begin(), whole.begin() + whole.size() / 2));
    EXPECT_FALSE(PlaySampleLevel());
    EXPECT_EQ(game->boxes, (std::vector<std::string>{
                               "Fatal error! Can't start Level!\n\"levels/sample.lvl\" (step 0)|MsgBoxCap_warning|1"}));
    EXPECT_EQ(logic->g_nState, kStateMainMenu);
    EXPECT_FALSE(logic->g_pLevel);
    EXPECT_FALSE(logic->g_pEvidenceLevel);
    EXPECT_FALSE(logic->g_bStepPending);
    EXPECT_EQ(Player().m_nMainStep, 0);
}

TEST_F(LevelPlayTest, ASavedLevelContinuesWhereItWasAndBadSavesFallBack) {
    ASSERT_TRUE(PlaySampleLevel());
    // The sample level's own target strings, one of which the play removes.
    const int32_t targets = logic->g_pLevel->GetTargetStringCount();
    ASSERT_GE(targets, 2);
    ASSERT_TRUE(logic->g_pLevel->RemoveTargetStringAt(0));
    ASSERT_TRUE(game->SaveGame()) << Log();
    const CSavedLevelEntry saved = Player().m_arrSavesMain.at(0);
    ASSERT_TRUE(user.Exists(plat::Utf16ToUtf8(saved.m_strBorderFile.GetText())));
    logic->SetState(kStateMainMenu);
    logic->g_bStepPending = true;
    logic->Update(0.02f);
    ASSERT_TRUE(logic->g_pLevel);
    EXPECT_EQ(logic->g_pLevel->GetTargetStringCount(), targets - 1) << "from the save, not prepared anew";
    logic->SetState(kStateMainMenu);
    // A state file that cannot be opened: the level's own file, fresh.
    std::filesystem::remove(user.Sub(plat::Utf16ToUtf8(saved.m_strStateFile.GetText())));
    logic->g_bStepPending = true;
    logic->Update(0.02f);
    ASSERT_TRUE(logic->g_pLevel);
    EXPECT_EQ(logic->g_pLevel->GetTargetStringCount(), targets);
    logic->SetState(kStateMainMenu);
    // Names from the profile that leave the folder are not opened.
    Player().m_arrSavesMain[0].m_strStateFile.Assign(u"../Common/data/levels/sample.lvl");
    logic->g_bStepPending = true;
    logic->Update(0.02f);
    ASSERT_TRUE(logic->g_pLevel);
    EXPECT_EQ(logic->g_pLevel->GetTargetStringCount(), targets);
}

// Closing during play saves the level and the house: the level's pending
// names, then one write that takes both; the exit finds the profile
// unchanged and writes nothing.
TEST_F(LevelPlayTest, ClosingDuringPlayWritesTheProfileTwiceAndKeepsBothSaves) {
    exe.WriteBytes("Common/data/House_Speck.dat", exe.ReadBytes("Common/data/levels/sample.lvl"));
    ASSERT_TRUE(game->LoadHouseLevel());
    ASSERT_TRUE(PlaySampleLevel());
    const CProfileStore& store = game->GetProfiles();
    const uint32_t writes = store.GetFilesWritten();
    const KV3::CGString file = Player().m_strFileName;
    logic->OnClose();
    ASSERT_TRUE(logic->g_bExit);
    CUserProfile read;
    ASSERT_TRUE(store.ReadProfile(file.GetText(), read)) << Log();
    EXPECT_TRUE(user.Exists(plat::Utf16ToUtf8(read.m_strHouseFile.GetText())));
    EXPECT_TRUE(user.Exists(plat::Utf16ToUtf8(read.m_arrSavesMain.at(0).m_strStateFile.GetText())));
    logic->Quit();
    EXPECT_EQ(store.GetFilesWritten() - writes, 2u);
    logic->g_pHouseLevel->CleanUp(nullptr);
    logic->g_pHouseLevel.Release();
}

// A saved file that does not load counts as missing: the level starts, the
// file is kept aside and the profile forgets it.
TEST_F(LevelPlayTest, DamagedSavesAreKeptAsideAndPlayGoesOn) {
    const struct {
        const char* why;
        KV3::CGString CSavedLevelEntry::*field;
    } cases[] = {{"scene state", &CSavedLevelEntry::m_strStateFile},
                 {"evidence state", &CSavedLevelEntry::m_strEvidenceFile},
                 {"border state", &CSavedLevelEntry::m_strBorderFile}};
    for (const auto& c : cases) {
        ASSERT_TRUE(PlaySampleLevel()) << c.why;
        ASSERT_TRUE(game->SaveGame()) << c.why;
        const std::string name = plat::Utf16ToUtf8((Player().m_arrSavesMain.at(0).*c.field).GetText());
        ASSERT_TRUE(user.Exists(name)) << c.why;
        user.WriteText(name, "damaged");
        logic->SetState(kStateMainMenu);
        game->boxes.clear();
        logic->g_bStepPending = true;
        logic->Update(0.02f);
        EXPECT_EQ(logic->g_nState, kStateLevel) << c.why;
        EXPECT_TRUE(logic->g_pLevel && logic->g_pEvidenceLevel) << c.why;
        EXPECT_TRUE(game->boxes.empty()) << c.why;
        EXPECT_FALSE((Player().m_arrSavesMain.at(0).*c.field).IsNotEmpty()) << c.why;
        EXPECT_TRUE(user.Exists("damaged_" + name)) << c.why;
        EXPECT_FALSE(user.Exists(name)) << c.why;
        EXPECT_NE(Log().find("\"" + name + "\" does not load"), std::string::npos) << c.why;
        CUserProfile read;
        ASSERT_TRUE(game->GetProfiles().ReadProfile(Player().m_strFileName.GetText(), read));
        EXPECT_FALSE((read.m_arrSavesMain.at(0).*c.field).IsNotEmpty()) << c.why << ": the profile on the disk";
        logic->SetState(kStateMainMenu);
    }
    // The pet's house: a damaged save gives the data house.
    exe.WriteBytes("Common/data/House_Speck.dat", exe.ReadBytes("Common/data/levels/sample.lvl"));
    ASSERT_TRUE(game->LoadHouseLevel());
    ASSERT_TRUE(game->SaveGame());
    const std::string house = plat::Utf16ToUtf8(Player().m_strHouseFile.GetText());
    user.WriteText(house, "no level");
    EXPECT_TRUE(game->LoadHouseLevel());
    EXPECT_FALSE(Player().m_strHouseFile.IsNotEmpty());
    EXPECT_TRUE(user.Exists("damaged_" + house));
    // The house screen cleans its level up when it closes.
    logic->g_pHouseLevel->CleanUp(nullptr);
    logic->g_pHouseLevel.Release();
}

// Autosaves onto a disk that refuses the level's bytes: each failure is
// logged with the system's reason, the player is told once in the run that
// progress is not being saved (not while the game closes; the box's own
// loop starts no further save), and play goes on; once there is room again
// the next save is taken.
TEST_F(LevelPlayTest, FailedSavesAreLoggedWithTheirReasonAndToldOnce) {
    ASSERT_TRUE(PlaySampleLevel());
    game->boxes.clear();
    game->framesInBox = 5;
    const auto autosave = [&] {
        logic->g_fAutosaveCountdown = 0.0f;
        return Frames(50, [&] { return logic->g_fAutosaveCountdown > 0.0f; });
    };
    std::string text;
    {
        LogCapture log;
        // Room for the log and the profile, not for the level's state.
        kv3test::FileSizeLimit limit(8192);
        logic->g_bClosing = true;
        EXPECT_FALSE(game->SaveGame());
        logic->g_bClosing = false;
        EXPECT_TRUE(game->boxes.empty()) << "nobody answers a box while the game closes";
        ASSERT_TRUE(autosave());
        ASSERT_TRUE(autosave());
        text = log.Text("Harrowmere.log");
    }
    EXPECT_EQ(game->boxes, (std::vector<std::string>{"msgSaveFailed|MsgBoxCap_warning|1"}));
    EXPECT_EQ(LogCapture::CountOf(text, "UserSaveCurLevel() time"), 3u) << "one save on closing, two autosaves";
    EXPECT_GE(LogCapture::CountOf(text, "Saved game: cannot write \""), 3u) << text;
    EXPECT_EQ(LogCapture::CountOf(text, "Saved game: cannot write \""), LogCapture::CountOf(text, "\": File too large"))
        << text;
    EXPECT_EQ(logic->g_nState, kStateLevel);
    EXPECT_FALSE(Player().m_arrSavesMain.at(0).m_strStateFile.IsNotEmpty());
    ASSERT_TRUE(game->SaveGame());
    EXPECT_TRUE(user.Exists(plat::Utf16ToUtf8(Player().m_arrSavesMain.at(0).m_strStateFile.GetText())));
    EXPECT_EQ(game->boxes.size(), 1u);
}

// A completed level shows its achievements, ends saved, and the story goes
// on at once with the steps after it: the closing movie, once, then the
// chapter's end and the main menu. No level follows to show the film's
// award: the chapter's end earns it.
TEST_F(LevelPlayTest, ACompletedLevelEndsSavedAfterItsAchievementsAndTheStoryGoesOn) {
    ASSERT_TRUE(PlaySampleLevel());
    Script({{u"se_num_steps", u"3"}, {u"0_step_cmd", u"level"}, {u"0_step_data", playtest::kSampleLevelStep},
            {u"1_step_cmd", u"movie"}, {u"1_step_data", u"End.vs"}, {u"2_step_cmd", u"se_game_over"}});
    ASSERT_TRUE(game->QueueAchievement(0x40, 4.0f));
    game->movieAward = 0x800;
    KV3::CGCmdEvent complete;
    complete.m_nCmdID = KV3::EGCEC_LevelComplete;
    game->HandleLevelEvent(&complete);
    EXPECT_TRUE(complete.IsProcessed());
    EXPECT_FLOAT_EQ(logic->g_fLevelEndCountdown, 0.75f);
    logic->Update(0.25f);
    EXPECT_FALSE(game->OnLevelComplete(0.75f)) << "a second notice during the countdown";
    ASSERT_TRUE(Frames(1000, [&] { return logic->g_nState == kStateMainMenu; }));
    EXPECT_EQ(game->movies, std::vector<std::string>{"End.vs 64"}) << "once, after the achievement";
    EXPECT_EQ(Player().m_nMainStep, 2);
    EXPECT_TRUE(Player().m_bMainFinished);
    EXPECT_EQ(Player().m_nAchievements, 0x840u) << "the film's award earned at the chapter's end";
    EXPECT_TRUE(Player().m_arrAchievementQueue.empty());
    EXPECT_FALSE(logic->g_bStepPending);
    EXPECT_FALSE(logic->g_pLevel) << "the level was left";
    EXPECT_TRUE(Player().m_arrSavesMain.at(0).m_strStateFile.IsNotEmpty());
}

// A level whose story has no step after it ends at the main menu.
TEST_F(LevelPlayTest, ACompletedLevelWithoutAStepAfterItReturnsToTheMenu) {
    ASSERT_TRUE(PlaySampleLevel());
    Script({{u"se_num_steps", u"5"}, {u"0_step_cmd", u"level"}, {u"0_step_data", playtest::kSampleLevelStep}});
    ASSERT_TRUE(game->OnLevelComplete(0.75f));
    ASSERT_TRUE(Frames(200, [&] { return logic->g_nState == kStateMainMenu; }));
    EXPECT_TRUE(game->movies.empty());
    EXPECT_FALSE(logic->g_bStepPending);
    EXPECT_FALSE(Player().m_bMainFinished);
}

// A new player reads the story book's first chapter; the study's chapter
// opens when the study is reached, once, and the book opens at it.
TEST_F(LevelPlayTest, ReachingTheStudyUnlocksItsChapterOfTheStoryBook) {
    ASSERT_TRUE(PlaySampleLevel());
    EXPECT_EQ(Player().m_bookProgress.m_arrUnlocked, (std::vector<int32_t>{0}));
    const auto enter = [&](const char16_t* path) {
        ASSERT_TRUE(game->GotoFrame(path));
        Frames(10, [] { return false; });
    };
    enter(kv3tools::kSampleStudyFrame);
    EXPECT_EQ(Player().m_bookProgress.m_arrUnlocked, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(Player().m_bookProgress.CurrentChapter(), 1);
    Player().m_bookProgress.m_nChapter = 0;
    enter(u"Root\\Manor\\");
    enter(kv3tools::kSampleStudyFrame);
    EXPECT_EQ(Player().m_bookProgress.m_arrUnlocked, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(Player().m_bookProgress.m_nChapter, 0) << "a second entry unlocks nothing";
    // The page is the level's progress: the profile's file records it with
    // the level's save.
    const auto recorded = [&] {
        CUserProfile read;
        EXPECT_TRUE(game->GetProfiles().ReadProfile(Player().m_strFileName.GetText(), read));
        return read.m_bookProgress.m_arrUnlocked;
    };
    EXPECT_EQ(recorded(), (std::vector<int32_t>{0}));
    ASSERT_TRUE(game->SaveGame());
    EXPECT_EQ(recorded(), (std::vector<int32_t>{0, 1})) << "saved with the level";
}

TEST_F(LevelPlayTest, TheSurveyQuitsOnlyWhenItsWindowOpened) {
    Script({{u"se_num_steps", u"3"}, {u"0_step_cmd", u"survey_complete"}, {u"1_step_cmd", u"next"}});
    logic->g_bStepPending = true;
    logic->Update(0.02f);
    EXPECT_FALSE(logic->g_bExit) << "no survey window: the game goes on";
    EXPECT_TRUE(Player().m_bMainFinished);
    EXPECT_EQ(Player().m_nMainStep, 1);
    EXPECT_TRUE(logic->g_bStepPending);
}

}  // namespace
