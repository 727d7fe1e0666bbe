// What the profile records of the played level's progress agrees with the
// level's saved state wherever the game is cut off. A kill -9 leaves the
// per-user folder as it is at that moment (every file is written whole
// and renamed into place), so each cut below copies the folder, and the
// next start runs the game again on that copy.
#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/Crc32.h"
#include "game/input/InputScriptRunner.h"
#include "game/profiles/CProfileStore.h"
#include "gui/CGUIControl3.h"
#include "scene/CGBasicLogicVariable.h"
#include "scene/CGLevel.h"
#include "scene/CGLevelFrame.h"
#include "tests/game/play/LevelPlayTestSupport.h"
#include "tools/samplelevel/SampleHiddenObjectScene.h"

namespace KV3::levelprogresstest {

using playtest::LevelPlayTest;
namespace fs = std::filesystem;

constexpr const char16_t* kHall = u"Root\\Manor\\";
// The map button a level's message shows, and the map container a player's
// available map opens.
constexpr const char16_t* kScriptMapButton = u"wnd_border\\container_left\\btn_map";
constexpr const char16_t* kMapOpen = u"wnd_border\\container_left\\container_map_open";
// The solved searches' part of a profile with none: its version and count.
constexpr size_t kEmptySolvedPartBytes = 8;
// The mini-games' part of a profile with none: its version, an empty scene,
// the seconds and a count.
constexpr size_t kEmptyGamesPartBytes = 16;

class LevelProgress : public LevelPlayTest {
protected:
    // The per-user folder as a kill at this moment leaves it.
    void Cut(kv3test::TempFolder& into) {
        for (const fs::directory_entry& entry : fs::directory_iterator(user.Path())) {
            if (entry.path().extension() == ".log" || !entry.is_regular_file()) continue;
            fs::copy_file(entry.path(), fs::path(into.Path()) / entry.path().filename());
        }
    }
    // The game ended and started again on the folder a cut left, the
    // player chosen and the sample level's step run, as Play does.
    bool StartAgainFrom(const kv3test::TempFolder& cut) {
        if (logic && logic->g_pRenderer) logic->Quit();
        game.reset();
        g_pMainLogic = nullptr;
        logic.reset();
        for (const fs::directory_entry& entry : fs::directory_iterator(user.Path())) {
            if (entry.path().extension() != ".log" && entry.is_regular_file()) fs::remove(entry.path());
        }
        for (const fs::directory_entry& entry : fs::directory_iterator(cut.Path())) {
            fs::copy_file(entry.path(), fs::path(user.Path()) / entry.path().filename());
        }
        if (!Start()) return false;
        game = std::make_unique<playtest::TestGameHooks>(*logic);
        logic->SetHooks(game.get());
        bool corrupt = false;
        game->SetCurrentPlayer(game->GetProfiles().LoadPlayer(u"Ann", corrupt));
        if (!game->PeekProfile()) return false;
        logic->g_nState = kStateMainMenu;
        logic->g_bNoSoundCard = false;
        return PlaySampleLevel();
    }

    bool MapShown() {
        for (const char16_t* path : {kScriptMapButton, kMapOpen}) {
            CGUIControl3* control = game->Border().At(path);
            if (control && (control->GetGUIFlags() & GUICtrl_Visible)) return true;
        }
        return false;
    }
    std::u16string ActiveFrame() {
        CGString path;
        if (CGLevelFrame* frame = logic->g_pLevel->PeekActiveFrame()) frame->GetPath(path, u"\\");
        return path.GetText();
    }
    bool StudySolved() {
        CGCountedRef<CGLevelFrame> study;
        study.Adopt(logic->g_pLevel->FindFrame(kv3tools::kSampleStudyFrame));
        CGCountedRef<CGBasicLogicVariable> solved;
        if (study) solved.Adopt(study->FindVariable(kv3tools::kSampleStudySolved));
        return solved && solved->GetValue();
    }
    // The cut's profile as a build before the solved searches' part wrote
    // it: the engine's payload of the profile as it was cut, without that
    // part (nor the mini-games' part after it) and with its CRC word made
    // again. With `studyUnderWay` it also
    // records a search under way in the study, as that build did once the
    // solved study was entered again.
    void WriteProfileWithoutSolvedPart(const kv3test::TempFolder& cut, bool studyUnderWay) {
        CProfileStore store;
        store.SetFolder(cut.Path16());
        const std::u16string name = Player().m_strFileName.GetText();
        CUserProfile profile;
        ASSERT_TRUE(store.ReadProfile(name.c_str(), profile));
        ASSERT_TRUE(profile.m_arrSearchesLeft.empty());
        profile.m_arrSearchesSolved.clear();
        profile.ForgetGames();
        if (studyUnderWay) {
            profile.m_bSearchRunning = true;
            profile.m_strSearchScene.Assign(kv3tools::kSampleStudyFrame);
        }
        std::vector<uint8_t> payload;
        ASSERT_TRUE(CProfileStore::BuildPayload(profile, payload));
        payload.resize(payload.size() - kEmptyGamesPartBytes - kEmptySolvedPartBytes);
        const uint32_t crc = Crc32_Compute(payload.data() + 4, static_cast<int32_t>(payload.size() - 4));
        for (int i = 0; i < 4; ++i) payload[i] = static_cast<uint8_t>(crc >> (8 * i));
        ASSERT_TRUE(store.WriteFile(name.c_str(), payload));
    }
    // A click on the study's object, then a few frames.
    void Find(const char16_t* name) {
        CGVector2 at;
        ASSERT_TRUE(FindObjectCentre(*logic, kv3tools::kSampleStudyFrame, name, &at)) << plat::Utf16ToUtf8(name);
        logic->g_pLevel->OnMouseLBtnDown(at.x, at.y);
        logic->g_pLevel->OnMouseLBtnUp(at.x, at.y);
        Frames(10, [] { return false; });
    }
};

// Killed in the study before the first save: the next start plays the
// level from its data (the study never entered), and the profile holds
// nothing the study gave: no map, no book page, no search under way.
TEST_F(LevelProgress, AKillBeforeTheFirstSaveLeavesNothingTheLevelGaveSince) {
    ASSERT_TRUE(PlaySampleLevel());
    ASSERT_TRUE(logic->g_pLevel->SetActiveFrameByPath(kv3tools::kSampleStudyFrame));
    ASSERT_TRUE(MapShown()) << "the study shows the map";
    ASSERT_TRUE(Player().m_bSearchRunning);
    ASSERT_EQ(Player().m_bookProgress.m_arrUnlocked.size(), 2u) << "the study's page";
    kv3test::TempFolder cut("kv3cut");
    Cut(cut);

    ASSERT_TRUE(StartAgainFrom(cut));
    EXPECT_EQ(ActiveFrame(), kHall);
    EXPECT_FALSE(MapShown());
    EXPECT_FALSE(Player().m_bMapAvailable);
    EXPECT_EQ(Player().m_bookProgress.m_arrUnlocked, (std::vector<int32_t>{0}));
    EXPECT_FALSE(Player().m_bSearchRunning);
}

// Saved in the study with a hint given, then the search solved and killed
// before the next save: the next start continues the saved study, its
// search under way with its hint, and the profile neither counts the
// search solved nor holds its awards; solving it again earns them.
TEST_F(LevelProgress, AKillAfterASaveContinuesTheSavedSearchAndItsAwards) {
    ASSERT_TRUE(PlaySampleLevel());
    ASSERT_TRUE(logic->g_pLevel->SetActiveFrameByPath(kv3tools::kSampleStudyFrame));
    logic->OnHint(1);
    ASSERT_TRUE(game->SaveGame());
    for (const char16_t* find : kv3tools::kSampleHiddenObjects) Find(find);
    ASSERT_EQ(Player().m_nSearchesMain, 1);
    ASSERT_FALSE(Player().m_arrAchievementQueue.empty()) << "quick";
    kv3test::TempFolder cut("kv3cut");
    Cut(cut);

    ASSERT_TRUE(StartAgainFrom(cut));
    EXPECT_EQ(ActiveFrame(), kv3tools::kSampleStudyFrame) << "the saved study";
    EXPECT_TRUE(MapShown());
    EXPECT_EQ(Player().m_nSearchesMain, 0);
    EXPECT_EQ(Player().m_nAchievements, 0u);
    EXPECT_TRUE(Player().m_arrAchievementQueue.empty());
    EXPECT_TRUE(Player().m_bSearchRunning);
    EXPECT_TRUE(game->IsSearchRunning()) << "the unsolved study goes on with its search";
    EXPECT_TRUE(Player().m_bSearchHintUsed);
    for (const char16_t* find : kv3tools::kSampleHiddenObjects) Find(find);
    EXPECT_EQ(Player().m_nSearchesMain, 1);
    EXPECT_FALSE(Player().m_arrAchievementQueue.empty());
}

// Solved, then saved in the study and cut: the next start continues the
// saved study solved, and its entry starts no search: five quick clicks on
// nothing there (at Advanced) are no misses and start no click penalty,
// and the profile records no search under way, in memory nor, after the
// next save, on file.
TEST_F(LevelProgress, ASaveInTheSolvedStudyContinuesItSolved) {
    ASSERT_TRUE(PlaySampleLevel());
    ASSERT_TRUE(logic->g_pLevel->SetActiveFrameByPath(kv3tools::kSampleStudyFrame));
    for (const char16_t* find : kv3tools::kSampleHiddenObjects) Find(find);
    ASSERT_EQ(Player().m_nSearchesMain, 1);
    ASSERT_TRUE(game->SaveGame());
    kv3test::TempFolder cut("kv3cut");
    Cut(cut);

    ASSERT_TRUE(StartAgainFrom(cut));
    EXPECT_EQ(ActiveFrame(), kv3tools::kSampleStudyFrame) << "the saved study";
    EXPECT_TRUE(StudySolved());
    EXPECT_FALSE(Player().m_bSearchRunning);
    for (int i = 0; i < 5; ++i) Find(u"study_wall");
    EXPECT_EQ(Player().m_nMisses, 0);
    EXPECT_FALSE(logic->g_bClickPenalty);
    EXPECT_EQ(Player().m_nSearchesMain, 1);
    ASSERT_TRUE(game->SaveGame());
    CUserProfile onFile;
    ASSERT_TRUE(game->GetProfiles().ReadProfile(Player().m_strFileName.GetText(), onFile));
    EXPECT_FALSE(onFile.m_bSearchRunning);
    EXPECT_EQ(onFile.m_nSearchesMain, 1);
    EXPECT_TRUE(onFile.m_arrSearchesSolved.empty()) << "the level, not the profile, holds the study solved";
}

// The study solved and saved, in the hall or in the study, with a profile
// written before the solved searches' part: what the level saved decides,
// so the study entered again starts no search, and six quick clicks on
// nothing there (at Advanced) are no misses and start no click penalty.
TEST_F(LevelProgress, TheSolvedStudyStartsNoSearchWithAProfileWithoutTheSolvedPart) {
    ASSERT_TRUE(PlaySampleLevel());
    ASSERT_TRUE(logic->g_pLevel->SetActiveFrameByPath(kv3tools::kSampleStudyFrame));
    for (const char16_t* find : kv3tools::kSampleHiddenObjects) Find(find);
    ASSERT_EQ(Player().m_nSearchesMain, 1);
    kv3test::TempFolder inHall("kv3hall");
    ASSERT_TRUE(logic->g_pLevel->SetActiveFrameByPath(kHall));
    ASSERT_TRUE(game->SaveGame());
    Cut(inHall);
    WriteProfileWithoutSolvedPart(inHall, false);
    kv3test::TempFolder inStudy("kv3study");
    ASSERT_TRUE(logic->g_pLevel->SetActiveFrameByPath(kv3tools::kSampleStudyFrame));
    ASSERT_TRUE(game->SaveGame());
    Cut(inStudy);
    WriteProfileWithoutSolvedPart(inStudy, true);

    const struct {
        const char* what;
        const kv3test::TempFolder& cut;
    } cases[] = {{"saved in the hall", inHall}, {"saved in the study", inStudy}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(StartAgainFrom(c.cut));
        ASSERT_FALSE(Player().IsSearchSolved(kv3tools::kSampleStudyFrame));
        ASSERT_TRUE(logic->g_pLevel->SetActiveFrameByPath(kv3tools::kSampleStudyFrame));
        EXPECT_TRUE(StudySolved());
        EXPECT_FALSE(game->IsSearchRunning());
        const int32_t misses = Player().m_nMisses;
        for (int i = 0; i < 6; ++i) Find(u"study_wall");
        EXPECT_EQ(Player().m_nMisses, misses);
        EXPECT_FALSE(logic->g_bClickPenalty);
        EXPECT_EQ(Player().m_nSearchesMain, 1);
    }
}

}  // namespace KV3::levelprogresstest
