// Start-up and shutdown of the application object.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "foundation/CStrLocTable.h"
#include "foundation/DataFiles.h"
#include "foundation/SearchFolders.h"
#include "game/GameMain.h"
#include "platform/os/Display.h"
#include "platform/os/MessageQueue.h"
#include "platform/os/Text.h"
#include "platform/os/WebPage.h"
#include "render/CGERenderer.h"
#include "tests/game/GameTestSupport.h"

namespace {

using gametest::GameTest;

// The settings file the game wrote, read back through the engine (the
// game's shutdown let the scramble blocks go).
std::unique_ptr<KV3::CStrLocTable, void (*)(KV3::CStrLocTable*)> ReadSettings(const kv3test::TempFolder& user) {
    // The scramble version, key and signature must be set up again before the load, or the file
    // could not be read as the game wrote it.
    KV3::FileScramble_SetVersion();
    KV3::FileScramble_InitKey();
    KV3::FileScramble_InitSignature();
    auto* table = new KV3::CStrLocTable();
    // The settings are loaded by bare name, so the user folder has to be current first. It stays
    // current after the return, which matters to a test that uses relative names later.
    KV3::Dir_SetCurrent(user.Path16().c_str(), true);
    KV3::CStrLocTable::Load(u"settings.cfg", table, false);
    // The table goes back through Release, not delete, hence the deleter of its own. The load's
    // result is not looked at: after a failed load the callers' checks fail on the fallback values
    // they pass, such as 0 for NotFirstTimeRun.
    return {table, [](KV3::CStrLocTable* t) { t->Release(); }};
}

TEST_F(GameTest, StartupWritesItsBannersAndRunsTheStepsInOrder) {
    ASSERT_TRUE(Start());
    // The second half of the expected lines is written on the way out, so the game has to quit
    // before the log is read.
    logic->Quit();
    const std::string log = Log();
    const std::string order[] = {
        "\n\t-----------------CMainLogic::StartupInit()-----------------\n",
        "CGERenderer::Initialize() ->> Successful...",
        "\n\t+++++++++++++++++++++++++++++++++++++++++++++++++++++++++++\n\n\n",
        "\n\t-----------------CMainLogic::OnGameStart()-----------------\n",
        "\n\t-----------------CMainLogic::OnGameExit()-----------------\n",
        "\n\t++++++++++++++++++++++++++++++++++++++++++++++++++++++++++\n\n\n",
        "\n\t-----------------CMainLogic::ExitCleanUp()-----------------\n",
        "ExitCleanUp(): render_time = ",
        "CGSndManager::CleanUp() started",
    };
    size_t at = 0;
    for (const std::string& part : order) {
        const size_t found = log.find(part, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << part;
        // Each search starts just behind the beginning of the last match, so a line that comes too
        // early is not found and counts as missing.
        at = found + 1;
    }
    // 59 plus signs close the start-up and the game start, 58 the game exit.
    EXPECT_EQ(Count(log, "\t" + std::string(59, '+') + "\n"), 3u);
    // The tab and the line break around the plus signs make the length exact: a line of 59 cannot
    // also be counted as one of 58.
    EXPECT_EQ(Count(log, "\t" + std::string(58, '+') + "\n"), 1u);
}

// The game's main window is made hidden, and a start that asks for full
// screen (the settings' default) first shows it full screen, at the
// display's size: never as the framed window of the design's size it is
// made as.
TEST_F(GameTest, AFullScreenStartFirstShowsTheMainWindowFullScreen) {
    plat::WindowDesc desc = Harrowmere_MainWindowDesc();
    // The messages stay queued for the test to read.
    desc.procedure = nullptr;
    window.reset();
    // Drops what the earlier window left in the queue, so that the count below covers the new
    // window alone.
    plat::ClearMessageQueue();
    window = plat::Window::Create(desc);
    ASSERT_TRUE(window);
    // Before the start the window still has the design's size. The Show message further down must
    // carry the display's size instead.
    EXPECT_EQ(window->ClientWidth(), 1366);
    EXPECT_EQ(window->ClientHeight(), 768);
    ASSERT_TRUE(Start(false));
    EXPECT_TRUE(window->IsFullscreen());
    const plat::DisplayMode desktop = plat::DesktopDisplayMode();
    int32_t shows = 0;
    for (plat::Message message; plat::PeekMessage(&message);) {
        if (message.kind != plat::MessageKind::Show || message.window != window.get()) continue;
        EXPECT_EQ(message.x, desktop.width);
        EXPECT_EQ(message.y, desktop.height);
        ++shows;
    }
    // Also guards the loop: with no Show message at all, its size checks would never run and the
    // test would pass without testing anything.
    EXPECT_EQ(shows, 1);
}

TEST_F(GameTest, SettingsTakeTheirDefaultsAndAreWrittenBack) {
    ASSERT_TRUE(Start(false));
    EXPECT_FLOAT_EQ(logic->g_fTotalPlayTime, 0.0f);
    EXPECT_FLOAT_EQ(logic->g_pSndManager->GetGroupVolume(1), 0.5f);
    EXPECT_FLOAT_EQ(logic->g_pSndManager->GetGroupVolume(2), 0.5f);
    EXPECT_FLOAT_EQ(logic->g_pSndManager->GetGroupVolume(4), 0.7f);
    logic->g_fTotalPlayTime = 12.5f;
    // The clean-up writes the settings file, so the play time set just above should come back from
    // disk as 12.5.
    logic->ExitCleanUp();
    const auto settings = ReadSettings(user);
    EXPECT_EQ(settings->GetInt(u"NotFirstTimeRun", 0), 1);
    EXPECT_FLOAT_EQ(settings->GetFloat(u"TotalPlayTime", 0.0f), 12.5f);
    // A null text must stop the test here, since the next line builds a string from it.
    ASSERT_NE(settings->GetString(u"LocalFolder"), nullptr);
    EXPECT_EQ(std::u16string(settings->GetString(u"LocalFolder")), u"English");
}

// A user folder the game cannot change to fails the save with a log line
// instead of writing the settings into whatever folder is current.
TEST_F(GameTest, SettingsAreNotSavedWhenTheUserFolderIsGone) {
    ASSERT_TRUE(Start(false));
    const std::u16string current = KV3::Dir_GetCurrent();
    // The folder "gone" is never made, so the change of folder fails. The save must then return
    // false, leave the current folder as it was and put no settings.cfg into it.
    logic->g_strUserFolder.Assign((user.Path16() + u"/gone").c_str());
    EXPECT_FALSE(logic->SaveSettings());
    EXPECT_NE(Log().find("SaveSettings() ->> can't change to the user folder"), std::string::npos);
    EXPECT_EQ(std::u16string(KV3::Dir_GetCurrent()), current);
    EXPECT_FALSE(std::filesystem::exists(KV3::Dir_ResolveName(u"settings.cfg")));
}

// A file that cannot be parsed is no reason to refuse the start: the play time and the volume of
// group 4 come out as 0 and 0.7, the same as with no file at all.
TEST_F(GameTest, DamagedSettingsFileGivesTheDefaults) {
    user.WriteText("settings.cfg", "\xFF\xFE garbage without lines");
    ASSERT_TRUE(Start(false));
    EXPECT_FLOAT_EQ(logic->g_fTotalPlayTime, 0.0f);
    EXPECT_FLOAT_EQ(logic->g_pSndManager->GetGroupVolume(4), 0.7f);
}

TEST_F(GameTest, LanguageFolderThatWasRemovedFallsBackToTheDefaultAndIsStored) {
    ASSERT_TRUE(Start(false));
    logic->g_pSettings->SetString(u"LocalFolder", u"Deutsch");
    // The first run has to write "Deutsch" to disk, and its object has to go, before a second
    // start can meet a language folder that does not exist.
    logic->ExitCleanUp();
    logic.reset();
    ASSERT_TRUE(Start(false));
    EXPECT_EQ(std::u16string(logic->g_strLangFolder.GetText()), u"English");
    // The second run has not been shut down yet, so "English" in the file shows that the fallback
    // is stored during the start and does not wait for the exit.
    const auto settings = ReadSettings(user);
    EXPECT_EQ(std::u16string(settings->GetString(u"LocalFolder")), u"English");
}

TEST_F(GameTest, SearchFoldersFollowTheLanguageInOrder) {
    ASSERT_TRUE(Start(false));
    const std::u16string exePath = exe.Path16();
    // This path ends in a separator and the three audio entries below begin with one, so the
    // expected text has two in a row. The folders are compared as plain text, so that doubling is
    // part of the match.
    const std::u16string audio = exePath + u"\\Common\\audio\\";
    const std::u16string expected[] = {
        exePath + u"\\English",
        exePath + u"\\English\\Extras",
        exePath + u"\\Extras",
        exePath + u"\\StrategyGuide\\English",
        exePath + u"\\StrategyGuide\\English\\screens",
        exePath + u"\\StrategyGuide\\CommonScr",
        audio + u"\\Speech",
        audio + u"\\Ambient",
        audio + u"\\Environmental",
    };
    // The count is asserted first so that the loop asks for no folder beyond the end of the list.
    ASSERT_EQ(KV3::SearchFolders_GetCount(), 9);
    for (int32_t i = 0; i < 9; ++i) EXPECT_EQ(std::u16string(KV3::SearchFolders_Get(i)), expected[i]) << i;
    EXPECT_EQ(std::u16string(logic->g_strLangExtrasFolder.GetText()), exePath + u"\\English\\Extras");
}

// Both ways of having no language are tried: the first round removes languages.xml, the second
// writes one whose list is empty. Each time the start must fail with the logic object still there
// and no renderer made.
TEST_F(GameTest, WithoutAnyLanguageTheStartStopsBeforeTheRenderer) {
    const std::string cases[] = {"", "<LANGUAGES>\n</LANGUAGES>\n"};
    for (const std::string& text : cases) {
        if (text.empty()) {
            ASSERT_EQ(std::remove(exe.Sub("languages.xml").c_str()), 0);
        } else {
            exe.WriteText("languages.xml", text);
        }
        EXPECT_FALSE(Start(false));
        EXPECT_FALSE(logic->g_pRenderer);
        logic.reset();
    }
    EXPECT_NE(Log().find("no language is listed"), std::string::npos);
}

// Without its step script the game has nothing to play: the start ends
// before the logos, with a line that names the file.
TEST_F(GameTest, WithoutItsStepScriptTheGameDoesNotStart) {
    ASSERT_EQ(std::remove(exe.Sub("Common/data/script_survey.map").c_str()), 0);
    EXPECT_FALSE(Start());
    // The state never left kStateNone, so not even the first logo was entered.
    EXPECT_EQ(logic->g_nState, kStateNone);
    EXPECT_FALSE(logic->g_bStarted);
    EXPECT_NE(Log().find("the step script \"script_survey.map\" cannot be read; the game cannot start"),
              std::string::npos);
}

// The executable folder has no separator at its end, while the data, audio and shader folders do,
// so a file name can be appended to those three directly.
TEST_F(GameTest, FoldersAreBuiltOnTheExecutableFolder) {
    ASSERT_TRUE(Start(false));
    const std::u16string exePath = exe.Path16();
    EXPECT_EQ(std::u16string(logic->g_strExeFolder.GetText()), exePath);
    EXPECT_EQ(std::u16string(logic->g_strDataFolder.GetText()), exePath + u"\\Common\\data\\");
    EXPECT_EQ(std::u16string(logic->g_strAudioFolder.GetText()), exePath + u"\\Common\\audio\\");
    EXPECT_EQ(std::u16string(logic->g_strShaderFolder.GetText()), exePath + u"\\Common\\csh\\");
    EXPECT_EQ(std::u16string(g_strProfileFolder.GetText()), std::u16string(logic->g_strUserFolder.GetText()));
}

}  // namespace

namespace {

using gametest::GameTest;

// Of the four keys only game_a opens a page. The file address is refused with a log line, while
// the empty entry, the absent game_d and the null key do nothing and log no refusal, which is why
// one line is expected.
TEST_F(GameTest, MoreGamesLinksOpenOnlyWebAddressesOfTheTable) {
    ASSERT_TRUE(Start(false));
    logic->g_pMoreGamesTable->SetString(u"game_a", u"https://example.org/a");
    logic->g_pMoreGamesTable->SetString(u"game_b", u"file:///etc/passwd");
    logic->g_pMoreGamesTable->SetString(u"game_c", u"");
    // The recorded pages are kept outside the logic object, so they are cleared before the clicks
    // and again at the end for the tests that follow.
    plat::ClearHeadlessWebPages();
    for (const char16_t* key : {u"game_a", u"game_b", u"game_c", u"game_d"}) logic->OpenMoreGamesLink(key);
    logic->OpenMoreGamesLink(nullptr);
    ASSERT_EQ(plat::HeadlessWebPages().size(), 1u);
    EXPECT_EQ(plat::HeadlessWebPages()[0], u"https://example.org/a");
    EXPECT_EQ(Count(Log(), "OpenWebPage(): refused"), 1u);
    plat::ClearHeadlessWebPages();
}

}  // namespace
