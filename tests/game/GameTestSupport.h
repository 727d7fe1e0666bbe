#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/CGSndManager.h"
#include "foundation/CLangXmlParser.h"
#include "foundation/CStrLocTable.h"
#include "foundation/GLog.h"
#include "game/CMainLogic.h"
#include "game/IMainLogicHooks.h"
#include "gui/CGUIManager3.h"
#include "movie/CGMovie.h"
#include "platform/os/Text.h"
#include "platform/os/Window.h"
#include "render/CGERPostEffect.h"
#include "render/CGERTexture.h"
#include "render/CGERenderer.h"
#include "scene/CGLevel.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestLogFolder.h"
#include "tools/gamedata/GameData.h"

namespace gametest {

inline const bool kGameHeadless = (setenv("KV3_HEADLESS", "1", 1), true);

// The DejaVu TrueType files the sample's fonts and pictures are rendered from.
inline constexpr char kDejaVuFolder[] = "/usr/share/fonts/truetype/dejavu";

// Hooks that record what the application asked for and answer with the
// profile the test sets up.
struct RecordingHooks : IMainLogicHooks {
    std::vector<std::string> calls;
    bool profile = true;
    int32_t mode = 1;
    bool search = true;
    bool quitPending = false;
    int32_t misses = 0;
    int32_t saves = 0;

    void RunMainMenu(bool fadeIn, bool intro) override {
        calls.push_back(std::string("menu") + (fadeIn ? " fade" : "") + (intro ? " intro" : ""));
    }
    void CloseMainMenu() override { calls.push_back("close menu"); }
    bool IsQuitPending() override { return quitPending; }
    void SetQuitPending(bool on) override { quitPending = on; }
    int32_t RunMessageBox(const char16_t* text, const char16_t*, int32_t, uint32_t) override {
        calls.push_back("message " + plat::Utf16ToUtf8(text));
        return 1;
    }
    bool HasProfile() override { return profile; }
    int32_t ProfileMode() override { return mode; }
    bool IsSearchRunning() override { return search; }
    void CountMiss() override { ++misses; }
    void SaveCurrentLevel() override { ++saves; }
    void AdvanceProfileClocks(float, int32_t state) override { calls.push_back("clocks " + std::to_string(state)); }
    void RunPendingStep() override { calls.push_back("step"); }
    // Whether the story has a step after a completed level.
    bool storyGoesOn = false;
    bool AdvanceStory() override { return storyGoesOn; }
    // The calls without the per-frame clock calls.
    std::vector<std::string> Screens() const {
        std::vector<std::string> screens;
        for (const std::string& call : calls) {
            if (call.rfind("clocks", 0) != 0) screens.push_back(call);
        }
        return screens;
    }

    // An achievement queue that loses one entry each time it is advanced
    // far enough to show the next at once.
    int32_t queued = 0;
    bool frameReady = true;
    float lastAdvance = 0.0f;
    bool HasQueuedAchievements() override { return queued > 0; }
    void AdvanceAchievements(float seconds) override {
        lastAdvance = seconds;
        if (seconds >= 100.0f && queued > 0) --queued;
    }
    bool IsFrameReadyForAchievements() override { return frameReady; }
    void EarnQueuedAchievements() override { calls.push_back("earn"); }

    // The movie screen, with what the level was allowed while it ran.
    bool levelInputDuringMovie = true;
    uint32_t levelDrawDuringMovie = 1;
    void RunMovieScreen(const char16_t* file, uint32_t flags) override {
        calls.push_back("movie " + plat::Utf16ToUtf8(file) + " " + std::to_string(flags));
        levelInputDuringMovie = g_pMainLogic->g_pLevel->IsInputEnabled();
        levelDrawDuringMovie = g_pMainLogic->g_pGUIManager->GetFlags() & KV3::CGUIManager3::kLevelDraw;
    }
};

// The sample game's tables and pictures in an executable folder of its own,
// a per-user folder, a virtual window and the application object on the
// null device, its log in the per-user folder. Start() runs the start-up.
class GameTest : public testing::Test {
protected:
    kv3test::TempFolder exe{"kv3gameexe"};
    kv3test::TempFolder user{"kv3gameuser"};
    RecordingHooks hooks;
    std::unique_ptr<plat::Window> window;
    std::unique_ptr<CMainLogic> logic;
    // Draw with OpenGL (headless) instead of the null device.
    bool useGl = false;

    void SetUp() override {
        ASSERT_TRUE(exe.Valid() && user.Valid());
        std::string error;
        ASSERT_TRUE(kv3tools::GameData_WriteTables(exe.Path(), error)) << error;
        ASSERT_TRUE(kv3tools::GameData_WritePictures(exe.Path(), kDejaVuFolder, error)) << error;
        // The sample's step script names its level, and a start refuses a
        // script whose level file is not there. Tests that play the level
        // write it over this empty stand-in; no other test opens it.
        exe.MakeFolder("Common/data/levels");
        exe.WriteText("Common/data/levels/sample.lvl", "");
        window = plat::Window::Create({u"test", 1366, 768, plat::kStyleCaption | plat::kStyleSysMenu, nullptr});
        KV3::GLog_SetDirectory(user.Path16().c_str());
        KV3::GLog_Open(u"Harrowmere.log", true);
    }

    void TearDown() override {
        if (logic && logic->g_pRenderer) logic->Quit();
        g_pMainLogic = nullptr;
        logic.reset();
        window.reset();
        RestoreTestLogFolder();
    }

    RunOptions Options() const {
        RunOptions options;
        options.exeFolder = exe.Path16();
        options.userFolder = user.Path16() + u"/";
        options.nullDevice = !useGl;
        options.seed = 7;
        // The loops that screens run (a fade) take virtual time.
        options.fixedFrameStep = 0.02;
        return options;
    }

    // The application object, its start-up and (optionally) the game start
    // with the window active.
    bool Start(bool gameStart = true) {
        logic = std::make_unique<CMainLogic>(Options());
        g_pMainLogic = logic.get();
        logic->SetHooks(&hooks);
        if (!logic->StartupInit(nullptr, window.get())) return false;
        if (!gameStart) return true;
        logic->OnActivate(true);
        return logic->OnGameStart();
    }

    // The log so far as UTF-8.
    std::string Log() const {
        const std::vector<uint8_t> bytes = user.ReadBytes("Harrowmere.log");
        std::u16string text;
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            text.push_back(static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8));
        return plat::Utf16ToUtf8(text);
    }

    static size_t Count(const std::string& text, const std::string& part) {
        size_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
        return count;
    }
};

}  // namespace gametest
