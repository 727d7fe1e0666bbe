#pragma once
// The application on the null device with the whole game's hooks, the
// sample windows, the sample level and evidence level in its data folder,
// a player and a step script set by the test. Message boxes and the
// teleport question are answered by the test instead of their windows.
#include <memory>
#include <string>
#include <vector>

#include "foundation/CStrLocTable.h"
#include "game/play/CGameHooks.h"
#include "gui/CGUIControl3.h"
#include "game/profiles/CProfileStore.h"
#include "game/profiles/CUserProfile.h"
#include "tests/game/GameTestSupport.h"
#include "tools/samplehud/SampleHud.h"
#include "tools/samplelevel/SampleLevel.h"
#include "tools/samplelevel/SampleLevelPlay.h"
#include "tools/samplescreens/SampleScreens.h"

namespace playtest {

class TestGameHooks : public CGameHooks {
public:
    using CGameHooks::CGameHooks;
    int32_t RunMessageBox(const char16_t* text, const char16_t* caption, int32_t buttons, uint32_t) override {
        boxes.push_back(plat::Utf16ToUtf8(text) + "|" + plat::Utf16ToUtf8(caption ? caption : u"") + "|" +
                        std::to_string(buttons));
        // The box's modal loop keeps the application updating meanwhile.
        for (int i = 0; i < framesInBox; ++i) g_pMainLogic->Update(0.02f);
        return answer;
    }
    int32_t RunTeleport(const char16_t* target, KV3::CGString*) override {
        teleports.push_back(plat::Utf16ToUtf8(target ? target : u""));
        return teleportAnswer;
    }
    // The movie screen, with the achievements the player had earned when it
    // ran ("<file> <earned bits>"); it queues `movieAward`, when set, as a
    // film watched to its end queues its award.
    void RunMovieScreen(const char16_t* file, uint32_t) override {
        const CUserProfile* profile = PeekProfile();
        movies.push_back(plat::Utf16ToUtf8(file ? file : u"") + " " +
                         std::to_string(profile ? profile->m_nAchievements : 0u));
        if (movieAward) QueueAchievement(movieAward, 4.0f);
    }
    uint32_t movieAward = 0;
    std::vector<std::string> boxes;
    std::vector<std::string> teleports;
    std::vector<std::string> movies;
    int32_t answer = 1;
    int32_t teleportAnswer = 0;
    int framesInBox = 0;
};

inline constexpr const char16_t* kSampleLevelStep = u"levels\\sample.lvl";

class LevelPlayTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        std::string error;
        ASSERT_TRUE(kv3tools::SampleScreens_WriteData(exe.Path(), error)) << error;
        ASSERT_TRUE(kv3tools::SampleHud_WriteData(exe.Path(), error)) << error;
        ASSERT_TRUE(Start());
        game = std::make_unique<TestGameHooks>(*logic);
        logic->SetHooks(game.get());
        const std::string data = exe.Sub("Common/data");
        exe.MakeFolder("Common/data/levels");
        KV3::CGLevel* level = kv3tools::SampleLevel_Build(*logic->g_pRenderer.Peek());
        ASSERT_TRUE(level->SaveToFile(exe.Sub16("Common/data/levels/sample.lvl").c_str(), nullptr, 0));
        level->CleanUp(nullptr);
        level->Release();
        ASSERT_TRUE(kv3tools::SampleLevelPlay_WriteEvidence(data));
        ASSERT_TRUE(kv3tools::SampleLevel_WritePictures(data, error)) << error;
        std::unique_ptr<CUserProfile> made = game->GetProfiles().CreatePlayer(u"Ann");
        ASSERT_NE(made, nullptr);
        made->m_nMode = 1;
        game->SetCurrentPlayer(std::move(made));
        logic->g_nState = kStateMainMenu;
        // The menu's notice of a start without sound is not part of these runs.
        logic->g_bNoSoundCard = false;
    }
    void TearDown() override {
        if (logic && logic->g_pRenderer) logic->Quit();
        game.reset();
        GameTest::TearDown();
    }

    // The script's keys, replacing the sample's.
    void Script(std::initializer_list<std::pair<const char16_t*, const char16_t*>> keys) {
        logic->g_pStepScript->DeleteEntries();
        for (const auto& [key, value] : keys) logic->g_pStepScript->SetString(key, value);
    }
    CUserProfile& Player() { return *game->PeekProfile(); }
    // Frames of the application until the condition holds (at most `frames`).
    template <class Condition>
    bool Frames(int frames, Condition done) {
        for (int i = 0; i < frames && !done(); ++i) {
            logic->Update(0.02f);
            logic->Render();
        }
        return done();
    }
    // Runs the pending level step of the sample level.
    bool PlaySampleLevel() {
        Script({{u"se_num_steps", u"2"}, {u"0_step_cmd", u"level"}, {u"0_step_data", kSampleLevelStep},
                {u"1_step_cmd", u"se_game_over"}});
        logic->g_bStepPending = true;
        logic->Update(0.02f);
        return logic->g_nState == kStateLevel && logic->g_pLevel;
    }

    std::unique_ptr<TestGameHooks> game;
};

}  // namespace playtest
