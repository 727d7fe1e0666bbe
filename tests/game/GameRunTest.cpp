// Whole runs of the game on the null device with a fixed frame step, driven
// by input scripts; and the scripts themselves.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "foundation/DataFiles.h"
#include "game/GameMain.h"
#include "game/profiles/CProfileStore.h"
#include "game/profiles/CUserProfile.h"
#include "game/saves/CLevelSaver.h"
#include "game/VirtualClock.h"
#include "game/input/InputScriptRunner.h"
#include "objects/CGTextBoxLevelObject.h"
#include "platform/os/FileSystem.h"
#include "platform/os/MessageQueue.h"
#include "platform/os/SingleInstance.h"
#include "platform/os/Text.h"
#include "platform/os/WebPage.h"
#include "scene/CGBasicLogicVariable.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGLevel.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLevelObject.h"
#include "scene/CGLogicVM.h"
#include "scene/CGProduction.h"
#include "scene/CGTargetString.h"
#include "scene/LevelObjectFlags.h"
#include "scene/IUserHandler.h"
#include "gui/CGUIManager3.h"
#include "gui/CGUIWnd3.h"
#include "tests/game/GameTestSupport.h"
#include "tests/support/Counted.h"
#include "tools/samplehud/SampleHud.h"
#include "tools/samplescreens/SampleScreens.h"
#include "tools/samplelevel/SampleBonusPuzzles.h"
#include "tools/samplelevel/SampleBonusScene.h"
#include "tools/samplelevel/SampleHiddenObjectScene.h"
#include "tools/samplelevel/SampleLevel.h"
#include "tools/samplelevel/SampleLevelPlay.h"

namespace {

using gametest::GameTest;

// Plays one script from start to exit through Harrowmere_Run, so a test can judge the exit code,
// stderr and the log together. A test may call Run several times on the same folders, and what one
// run leaves there is met by the next unless the test clears it.
class RunTest : public GameTest {
protected:
    int32_t Run(const std::string& script) {
        exe.WriteText("steps.txt", script);
        RunOptions options = Options();
        // A fixed step makes a frame worth 0.02 seconds of game time however fast the machine is,
        // so bounds counted in frames are repeatable: the 2000 frames a script may wait for a
        // state are 40 seconds of play.
        options.fixedFrameStep = 1.0 / 50.0;
        options.inputScript = exe.Sub16("steps.txt");
        const int32_t code = Harrowmere_Run(options);
        RestoreTestLogFolder();
        return code;
    }
    std::string RunLog() const { return Log(); }
};

TEST_F(RunTest, ScriptsEndTheRunWithTheirOutcome) {
    // Past its logos the game needs its main menu's window.
    std::string error;
    ASSERT_TRUE(kv3tools::SampleScreens_WriteData(exe.Path(), error)) << error;
    struct Case {
        const char* script;
        int32_t code;
        const char* logLine;
    } cases[] = {
        {"# to the menu, past the notice of a start without sound output\nwait window wnd_msgbox 2000\n"
         "click control wnd_msgbox\\btn_ok\nwait state 10 2000\ncheck state 10\n",
         0, "Input script: finished"},
        {"wait frames 3\nkey Escape\ntext ok\n", 0, "Input script: finished"},
        {"wait state 10 2000\njump 3\n", 1, "input script line 2: cannot read \"jump 3\""},
        {"wait state 14 5\n", 1, "Input script line 1: the state did not come"},
        {"wait state 2 500\ncheck state 3\n", 1, "Input script line 2: the state is 2"},
        {"wait window main_menu 3\n", 1, "Input script line 1: the window did not open"},
        {"click control main_menu\\btn_play\n", 1, "Input script line 1: no such control"},
        {"click object Manor door\n", 1, "Input script line 1: no such object"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.script), c.code) << c.script;
        EXPECT_NE(RunLog().find(c.logLine), std::string::npos) << c.script;
        // The log goes after each case, so a line left by an earlier run, such as "Input script:
        // finished", cannot satisfy the next search.
        std::remove(user.Sub("Harrowmere.log").c_str());
    }
}

// A start that cannot go on ends the run with its own exit code and tells
// what is missing (headless: on stderr, where the box would show it), and
// the log keeps its line; with every file back the run ends normally.
TEST_F(RunTest, AStartThatCannotGoOnNamesWhatIsMissingAndFails) {
    std::string error;
    ASSERT_TRUE(kv3tools::SampleScreens_WriteData(exe.Path(), error)) << error;
    constexpr const char* kToTheMenu = "wait window wnd_mainmenu 3000\n";
    struct Case {
        const char* file;
        bool cut;  // damaged (cut in half) rather than missing
        const char* told;
        const char* logLine;
    } cases[] = {
        {"Common/data/script_survey.map", false, "its step script \"script_survey.map\" is missing",
         "the step script \"script_survey.map\" cannot be read"},
        {"Common/data/wnd_mainmenu.wnd", false, "its main menu \"wnd_mainmenu.wnd\" is missing or damaged",
         "the main menu \"wnd_mainmenu.wnd\" cannot be opened"},
        {"Common/data/wnd_mainmenu.wnd", true, "its main menu \"wnd_mainmenu.wnd\" is missing or damaged",
         "the main menu \"wnd_mainmenu.wnd\" cannot be opened"},
        {"languages.xml", false, "no language is listed in \"languages.xml\"", "no language is listed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.cut ? " cut" : " missing"));
        // The intact bytes are held for the whole case and written back at its end, so each case
        // damages one file and the last run below meets a whole set. The assertion makes sure
        // there was something to remove or cut in the first place.
        const std::vector<uint8_t> kept = exe.ReadBytes(c.file);
        ASSERT_FALSE(kept.empty());
        if (c.cut) {
            exe.WriteBytes(c.file, std::vector<uint8_t>(kept.begin(), kept.begin() + kept.size() / 2));
        } else {
            ASSERT_EQ(std::remove(exe.Sub(c.file).c_str()), 0);
        }
        // Capturing starts just before the run and ends when the text is taken. gtest allows one
        // stderr capture at a time, so each run needs its own pair of calls.
        testing::internal::CaptureStderr();
        EXPECT_EQ(Run(kToTheMenu), CMainLogic::kExitStartFailed);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(std::string("Harrowmere: ")), std::string::npos) << said;
        EXPECT_NE(said.find(c.told), std::string::npos) << said;
        EXPECT_NE(RunLog().find(c.logLine), std::string::npos);
        exe.WriteBytes(c.file, kept);
        std::remove(user.Sub("Harrowmere.log").c_str());
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(Run(kToTheMenu), 0);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.find("Harrowmere: "), std::string::npos) << said;
}

// The sample's step script cut short, or its level file gone, is refused
// at the start as a missing one is: exit code 4 and the file and the step
// named, a value as its line holds it (no stray unit of a line end cut in
// two or of a CR-only line end). The whole script starts, and so do one
// laid out otherwise (blank lines, a comment, LF line ends, no end after
// the last line) and one of CR-only line ends.
TEST_F(RunTest, AStepScriptWhoseStepsDoNotReadIsNamedAndTheRunFails) {
    constexpr const char* kScript = "Common/data/script_survey.map";
    const std::vector<uint8_t> whole = exe.ReadBytes(kScript);
    ASSERT_EQ(whole.size(), 320u) << "the cuts below are of the sample's script";
    // Keeps the first `length` bytes. The text is UTF-16 with two bytes a unit, so the 320 bytes
    // are 160 units, and cut(314) loses the last three: the "r" of "se_game_over" and the CR LF,
    // which leaves "se_game_ove".
    const auto cut = [&whole](size_t length) { return std::vector<uint8_t>(whole.begin(), whole.begin() + length); };
    // The script with CR-only line ends: every LF after a CR left out.
    std::vector<uint8_t> crOnly;
    // Walks the little-endian units two bytes at a time and drops a unit when it is an LF that
    // follows a CR. The test `i >= 2` keeps the look back inside the file, and the size check
    // after the loop proves that something was dropped.
    for (size_t i = 0; i + 1 < whole.size(); i += 2) {
        const bool lineFeedAfterCr = i >= 2 && whole[i] == '\n' && whole[i + 1] == 0 && whole[i - 2] == '\r';
        if (!lineFeedAfterCr) crOnly.insert(crOnly.end(), {whole[i], whole[i + 1]});
    }
    ASSERT_LT(crOnly.size(), whole.size());
    // The level step's line as the file holds it, without its line end:
    // also cut inside its CR LF (194 bytes) and ended by a CR alone.
    const char* const levelMissing = "step 0 names the level file \"levels\\sample.lvl\", which cannot be opened";
    // Half the file, 160 bytes, ends inside the level's path, so the reader sees the file name "l"
    // and cannot open it. The 194-byte cut is used twice: with the level there, step 0 passes and
    // step 1 is blamed; without it, step 0 is blamed and its file name must come out without the
    // lone CR.
    const struct {
        std::vector<uint8_t> script;
        bool levelThere;
        const char* told;
    } refused[] = {
        {cut(2), true, "it gives no number of steps above 0"},
        {cut(60), true, "step 0 has no command"},
        {cut(whole.size() / 2), true, "step 0 names the level file \"l\", which cannot be opened"},
        {cut(194), true, "step 1 has no command"},
        {cut(314), true, "step 2 has no command the game knows: \"se_game_ove\""},
        {whole, false, levelMissing},
        {cut(194), false, levelMissing},
        {crOnly, false, levelMissing},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(std::to_string(c.script.size()) + (c.levelThere ? " bytes" : " bytes, no level"));
        exe.WriteBytes(kScript, c.script);
        if (!c.levelThere) {
            ASSERT_EQ(std::remove(exe.Sub("Common/data/levels/sample.lvl").c_str()), 0);
        }
        testing::internal::CaptureStderr();
        EXPECT_EQ(Run("wait frames 1\n"), CMainLogic::kExitStartFailed);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("its step script \"script_survey.map\" is damaged: " + std::string(c.told)),
                  std::string::npos)
            << said;
        EXPECT_NE(RunLog().find("the step script \"script_survey.map\" is damaged"), std::string::npos);
        // An empty file is enough to put the level back: the start asks that the step's file can
        // be opened, and the good scripts below are expected to end with code 0 while this empty
        // level is in place.
        exe.WriteText("Common/data/levels/sample.lvl", "");
        std::remove(user.Sub("Harrowmere.log").c_str());
    }
    // The comment line holds an "=" of its own and must still not be taken for a key and its
    // value.
    const std::vector<uint8_t> laidOut = kv3tools::GameData_Utf16Bytes(
        u"table=sample\n\n# the story=the hall, then the film\nse_num_steps=3\n\n0_step_cmd=level\n"
        u"0_step_data=levels\\sample.lvl\n1_step_cmd=movie\n1_step_data=m0.vs\n2_step_cmd=se_game_over");
    // cut(whole.size() - 4) loses just the last CR LF, so the final command is complete and the
    // script has to start, unlike the 314-byte cut above, which takes one letter more.
    for (const std::vector<uint8_t>& script : {whole, cut(whole.size() - 4), laidOut, crOnly}) {
        SCOPED_TRACE(std::to_string(script.size()) + " bytes that start");
        exe.WriteBytes(kScript, script);
        testing::internal::CaptureStderr();
        EXPECT_EQ(Run("wait frames 1\n"), 0);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said.find("Harrowmere: "), std::string::npos) << said;
    }
}

TEST_F(RunTest, ASecondCopyLeavesThePerUserFolderAloneAndSaysSo) {
    // The test holds the lock itself until it returns, so the run meets a folder in use. With the
    // log deleted first, the lock file is the folder's one entry, and a file made by the refused
    // run would show up in the set compared at the end. The refusal goes to stderr because the log
    // lies in the folder that has to stay untouched.
    auto lock = plat::InstanceLock::Acquire(user.Path(), kInstanceLockFile);
    ASSERT_NE(lock, nullptr);
    std::remove(user.Sub("Harrowmere.log").c_str());
    testing::internal::CaptureStderr();
    EXPECT_EQ(Run("wait frames 1\n"), 0);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("already running for the user folder " + user.Path()), std::string::npos) << said;
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(user.Path())) {
        names.insert(entry.path().filename().string());
    }
    EXPECT_EQ(names, (std::set<std::string>{kInstanceLockFile}));
}

// A per-user folder that cannot be made or locked is named on stderr with
// the reason, and the run fails without starting.
TEST_F(RunTest, AnUnusableUserFolderIsNamedAndTheRunFails) {
    user.WriteText("a_file", "not a folder");
    // A folder stands where the lock file should be, so the user folder itself is usable and what
    // fails is opening the lock, with "Is a directory". The other two cases fail earlier, at
    // making the folder: one path names a plain file, the other a folder inside that file.
    std::filesystem::create_directories(user.Sub("locked/") + kInstanceLockFile);
    struct Case {
        std::string folder;
        const char* reason;
    } cases[] = {{user.Sub("a_file"), "cannot make the folder: Not a directory"},
                 {user.Sub("a_file/inner"), "cannot make the folder: Not a directory"},
                 {user.Sub("locked"), "Is a directory"}};
    for (const Case& c : cases) {
        exe.WriteText("steps.txt", "wait frames 1\n");
        RunOptions options = Options();
        options.userFolder = plat::Utf8ToUtf16(c.folder);
        options.inputScript = exe.Sub16("steps.txt");
        testing::internal::CaptureStderr();
        EXPECT_EQ(Harrowmere_Run(options), kUnusableUserFolderCode) << c.folder;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("cannot use the user folder " + c.folder + ": "), std::string::npos) << said;
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        RestoreTestLogFolder();
    }
}

TEST_F(RunTest, TheSurveyAddressIsOpenedAtExitOnlyWhenItIsAWebAddress) {
    struct Case {
        const char16_t* address;
        bool opened;
    } cases[] = {{u"https://example.org/a", true}, {u"file:///etc/passwd", false}, {u"javascript:x", false}};
    for (const Case& c : cases) {
        // The list of headless pages outlives a single run, so it is emptied before each case;
        // otherwise the page opened by the first case would be counted in the others.
        plat::ClearHeadlessWebPages();
        exe.WriteBytes("SurveyURL.txt", kv3tools::GameData_Utf16Bytes(c.address));
        EXPECT_EQ(Run("wait frames 1\n"), 0);
        EXPECT_EQ(plat::HeadlessWebPages().size(), c.opened ? 1u : 0u) << plat::Utf16ToUtf8(c.address);
        // One of two things happens in each case: a page is opened and the log holds no refusal,
        // or no page is opened and the log names the refusal.
        EXPECT_EQ(RunLog().find("OpenWebPage(): refused") != std::string::npos, !c.opened);
        std::remove(user.Sub("Harrowmere.log").c_str());
    }
    plat::ClearHeadlessWebPages();
}

// Start-up over real players with real saved games (a level, its evidence
// level and the border's state each): a profile damaged by one bit is kept
// aside, and the saved games it may own stay for its player, whether one
// profile or both are damaged; a save older than every profile that no
// player names is a stray and goes.
TEST_F(RunTest, TheStartKeepsTheSavedGamesOfADamagedProfile) {
    // The run clears the scramble keys at its end; the store needs them.
    const auto keys = [] {
        KV3::FileScramble_SetVersion();
        return KV3::FileScramble_InitKey() && KV3::FileScramble_InitSignature();
    };
    kv3test::Counted<KV3::CGUIWnd3> border(kv3tools::SampleHud_Border());
    ASSERT_NE(border.get(), nullptr);
    kv3test::Counted<KV3::CGLevel> level(new KV3::CGLevel());
    kv3test::Counted<KV3::CGLevelFrame> root(new KV3::CGLevelFrame());
    root->SetName(u"Root");
    level->SetRootFrame(root.get());
    level->SetLevelName(u"manor");
    level->CreateLogicVM(nullptr);
    // Round 1 damages Bob's profile and leaves Ann's; round 2 damages both, so that start has no
    // readable profile left to speak for a save. The folder is emptied before each round, since
    // the first one's profiles, saves and set-aside file would still lie there.
    for (const int damaged : {1, 2}) {
        SCOPED_TRACE(std::to_string(damaged) + " damaged");
        for (const auto& entry : std::filesystem::directory_iterator(user.Path())) std::filesystem::remove_all(entry);
        ASSERT_TRUE(keys());
        CProfileStore store;
        store.SetFolder(user.Path16());
        std::vector<std::string> profiles;
        std::vector<std::string> saves;
        for (const char16_t* name : {u"Bob", u"Ann"}) {
            std::unique_ptr<CUserProfile> player = store.CreatePlayer(name);
            ASSERT_NE(player, nullptr);
            CLevelSaver saver(user.Path16(), [&] { return store.WriteProfile(nullptr, *player); });
            ASSERT_TRUE(saver.SaveLevel(*player, *level, level.get(), border.get(), nullptr));
            const CSavedLevelEntry& saved = player->m_arrSavesMain.at(0);
            // A player's save is three files, so after both players `saves` holds six names, Bob's
            // first, and `profiles` holds two.
            for (const KV3::CGString* file : {&saved.m_strStateFile, &saved.m_strEvidenceFile, &saved.m_strBorderFile}) {
                saves.push_back(plat::Utf16ToUtf8(file->GetText()));
            }
            profiles.push_back(plat::Utf16ToUtf8(player->m_strFileName.GetText()));
        }
        // The stray's name carries a time 1000 seconds before now, ahead of both profiles just
        // made. Its bytes are a copy of a real save, so nothing in its content sets it apart: its
        // age and the lack of an owner are what must remove it.
        const std::string stray =
            plat::Utf16ToUtf8(SavedGame_NameAt(u"profile_game", 1, plat::SecondsSince1970() - 1000, u"manor", u""));
        user.WriteBytes(stray, user.ReadBytes(saves[0]));
        for (int i = 0; i < damaged; ++i) {
            std::vector<uint8_t> bytes = user.ReadBytes(profiles[i]);
            // One flipped bit in the last byte leaves the file's length and its other bytes as
            // they were, so the damage can be noticed only from the content.
            bytes.back() ^= 0x01;
            user.WriteBytes(profiles[i], bytes);
        }
        ASSERT_EQ(Run("wait frames 1\n"), 0);
        // All six saves have to be there, also those of a damaged profile that can no longer be
        // read to name them. Deleting them would lose the player's games even if the profile set
        // aside under its "damaged_" name were recovered.
        for (const std::string& save : saves) EXPECT_TRUE(user.Exists(save)) << save;
        for (int i = 0; i < damaged; ++i) EXPECT_TRUE(user.Exists("damaged_" + profiles[i])) << profiles[i];
        EXPECT_FALSE(user.Exists(stray));
        // The run above cleared the keys, so they are set up again before the store reads the
        // profiles. It then lists 1 player after one damaged profile and 0 after two.
        ASSERT_TRUE(keys());
        EXPECT_EQ(store.ListPlayers(), 2 - damaged);
    }
    border->Clear();
    level->CleanUp(nullptr);
}

// `number` and `frameBound` are reused by kind: "click point 380 190" keeps x in the one and y in
// the other, "wait window main_menu 9" has just a bound, and a wait without one takes
// kDefaultWaitFrames. A key is kept as its virtual-key code, so "q" becomes 'Q' and F12 becomes
// 0x7B.
TEST(InputScript, ParsesEveryStepAndRefusesTheRest) {
    struct Case {
        const char16_t* line;
        bool good;
        InputStep::Kind kind;
        int32_t number;
        int32_t bound;
    } cases[] = {
        {u"wait state 10", true, InputStep::Kind::WaitState, 10, kDefaultWaitFrames},
        {u"wait state 7 20", true, InputStep::Kind::WaitState, 7, 20},
        {u"wait window main_menu 9", true, InputStep::Kind::WaitWindow, 0, 9},
        {u"wait frames 4", true, InputStep::Kind::WaitFrames, 4, kDefaultWaitFrames},
        {u"click control wnd\\btn", true, InputStep::Kind::ClickControl, 0, 0},
        {u"click object Root\\Manor\\Desk desk_game", true, InputStep::Kind::ClickObject, 0, 0},
        {u"drag Root key Manor door", true, InputStep::Kind::Drag, 0, 0},
        {u"key Escape", true, InputStep::Kind::Key, 0x1B, 0},
        {u"key F12", true, InputStep::Kind::Key, 0x7B, 0},
        {u"key q", true, InputStep::Kind::Key, 'Q', 0},
        {u"text hello there", true, InputStep::Kind::Text, 0, 0},
        {u"check state 14", true, InputStep::Kind::CheckState, 14, 0},
        {u"check variable door_open 1", true, InputStep::Kind::CheckVariable, 1, 0},
        {u"check penalty 0", true, InputStep::Kind::CheckPenalty, 0, 0},
        {u"close", true, InputStep::Kind::Close, 0, 0},
        {u"click point 380 190", true, InputStep::Kind::ClickPoint, 380, 190},
        {u"double-click object Root\\Manor\\Study coin_1", true, InputStep::Kind::DoubleClickObject, 0, 0},
        {u"double-click object coin_1", false, {}, 0, 0},
        {u"double-click point 380 190", false, {}, 0, 0},
        {u"capture hub_1", true, InputStep::Kind::Capture, 0, 0},
        {u"capture ../hub", false, {}, 0, 0},
        {u"capture", false, {}, 0, 0},
        {u"click point 380", false, {}, 0, 0},
        {u"close now", false, {}, 0, 0},
        {u"jump 3", false, {}, 0, 0},
        {u"wait state", false, {}, 0, 0},
        {u"wait state ten", false, {}, 0, 0},
        {u"wait state -1", false, {}, 0, 0},
        {u"wait frames 4 5", false, {}, 0, 0},
        {u"key Hyper", false, {}, 0, 0},
        {u"key F13", false, {}, 0, 0},
        {u"check variable v 2", false, {}, 0, 0},
        {u"check penalty 2", false, {}, 0, 0},
        {u"check penalty", false, {}, 0, 0},
        {u"click object Manor", false, {}, 0, 0},
        {u"text", false, {}, 0, 0},
    };
    // The refused lines mark the edges of the grammar: a word too many ("close now", "wait frames
    // 4 5") is as bad as one missing, a state may not be negative, a checked variable or penalty
    // is 0 or 1, F12 is a key but F13 is not, and a capture's name may not be a path.
    for (const Case& c : cases) {
        InputScript script;
        std::u16string error;
        const std::u16string text = std::u16string(u"# comment\n\n") + c.line + u"\r\n";
        ASSERT_EQ(ParseInputScript(text, &script, &error), c.good) << plat::Utf16ToUtf8(c.line);
        if (!c.good) {
            EXPECT_NE(error.find(u"line 3"), std::u16string::npos);
            continue;
        }
        ASSERT_EQ(script.steps.size(), 1u);
        const InputStep& step = script.steps[0];
        EXPECT_EQ(step.kind, c.kind);
        EXPECT_EQ(step.line, 3);
        EXPECT_EQ(step.number, c.number) << plat::Utf16ToUtf8(c.line);
        EXPECT_EQ(step.frameBound, c.bound) << plat::Utf16ToUtf8(c.line);
    }
}

TEST(RunOptionsParse, ReadsTheCommandLine) {
    const char* argv[] = {"harrowmere", "--exe-folder", "/x", "--user-folder", "/u", "--frame-step", "0.02",
                          "--seed", "42", "--input-script", "s.txt", "--null-device", "--max-frames", "9"};
    RunOptions options;
    std::string error;
    // The count of 14 takes in the program's name. --null-device has no value and is followed
    // directly by the next option, so a parser that took a value after it would swallow
    // --max-frames and leave the 9 on its own.
    ASSERT_TRUE(ParseRunOptions(14, argv, &options, &error)) << error;
    EXPECT_EQ(options.exeFolder, u"/x");
    EXPECT_EQ(options.userFolder, u"/u");
    EXPECT_DOUBLE_EQ(options.fixedFrameStep, 0.02);
    EXPECT_EQ(options.seed, 42u);
    EXPECT_EQ(options.inputScript, u"s.txt");
    EXPECT_TRUE(options.nullDevice);
    EXPECT_EQ(options.maxFrames, 9);

    // Relative folders are taken against the working folder at once.
    const char* relative[] = {"harrowmere", "--user-folder", "./u/", "--exe-folder", "e"};
    ASSERT_TRUE(ParseRunOptions(5, relative, &options, &error)) << error;
    EXPECT_EQ(plat::Utf16ToUtf8(options.userFolder), plat::WorkingFolder() + "/u");
    EXPECT_EQ(plat::Utf16ToUtf8(options.exeFolder), plat::WorkingFolder() + "/e");

    // A frame step of 2 is refused like a negative one, while 0.02 above is taken: the step has an
    // upper limit as well as a lower one. Each refusal has to come with a text.
    const std::vector<std::vector<const char*>> bad = {
        {"harrowmere", "--fast"},         {"harrowmere", "--seed"},          {"harrowmere", "--seed", "x"},
        {"harrowmere", "--frame-step", "-1"}, {"harrowmere", "--frame-step", "2"}, {"harrowmere", "--max-frames", "-3"},
    };
    for (const auto& line : bad) {
        EXPECT_FALSE(ParseRunOptions(static_cast<int>(line.size()), line.data(), &options, &error)) << line[1];
        EXPECT_FALSE(error.empty());
    }
}

TEST(RunOptionsParse, HelpStandsAloneAndAnUnknownOptionIsNamed) {
    RunOptions options;
    std::string error;
    const char* help[] = {"harrowmere", "--help"};
    ASSERT_TRUE(ParseRunOptions(2, help, &options, &error)) << error;
    EXPECT_TRUE(options.showHelp);
    for (const char* option : {"--exe-folder", "--user-folder", "--frame-step", "--seed", "--input-script",
                               "--null-device", "--max-frames", "--help"}) {
        EXPECT_NE(std::string(RunOptionsUsage()).find(option), std::string::npos) << option;
    }

    // Asking for help does not end the parsing: an unknown option after --help still fails the
    // line. The message names the option and not the value that follows it, and a missing value is
    // reported under the option that wanted it.
    struct Case {
        std::vector<const char*> line;
        std::string error;
    } cases[] = {
        {{"harrowmere", "--bogus"}, "unknown option --bogus"},
        {{"harrowmere", "--bogus", "1"}, "unknown option --bogus"},
        {{"harrowmere", "--help", "--bogus"}, "unknown option --bogus"},
        {{"harrowmere", "--user-folder"}, "missing value after --user-folder"},
    };
    for (const Case& c : cases) {
        error.clear();
        EXPECT_FALSE(ParseRunOptions(static_cast<int>(c.line.size()), c.line.data(), &options, &error)) << c.error;
        EXPECT_EQ(error, c.error);
    }
}

// Puts the sample level into a started application without playing up to it, so a single step or
// click can be tried on its own. Tests drive either an InputScriptRunner, whose clicks arrive as
// window messages in pixels, or the level directly, with points in design units.
class ScriptOnLevelTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ASSERT_TRUE(Start());
        logic->g_pLevel.Adopt(kv3tools::SampleLevel_Build(*logic->g_pRenderer.Peek()));
        plat::ClearMessageQueue();
    }
    void TearDown() override {
        // The level goes first, while the application and the renderer it was built with are still
        // there; the base class takes those down afterwards.
        logic->g_pLevel->CleanUp(nullptr);
        logic->g_pLevel.Release();
        plat::ClearMessageQueue();
        GameTest::TearDown();
    }
    // Empties the queue, so a second call gives just what was posted since the first. Quit
    // messages are left out, which keeps the counts in the tests to the messages of the mouse.
    std::vector<plat::Message> Posted() {
        std::vector<plat::Message> messages;
        plat::Message message;
        while (plat::PeekMessage(&message)) {
            if (message.kind != plat::MessageKind::Quit) messages.push_back(message);
        }
        return messages;
    }
    KV3::CGCountedRef<KV3::CGLevelFrame> Manor() {
        KV3::CGCountedRef<KV3::CGLevelFrame> manor;
        manor.Adopt(logic->g_pLevel->FindFrame(u"Root\\Manor"));
        return manor;
    }
    InputScriptRunner Runner(const std::u16string& text) {
        InputScript script;
        std::u16string error;
        // EXPECT and not ASSERT, because a failing ASSERT returns without a value and so needs a
        // function that returns void.
        EXPECT_TRUE(ParseInputScript(text, &script, &error));
        return InputScriptRunner(std::move(script));
    }
};

TEST_F(ScriptOnLevelTest, AClickOnAnObjectLandsInsideItsWorldRect) {
    InputScriptRunner runner = Runner(u"click object Root\\Manor\\Desk desk_letter\n");
    runner.OnFrame(*logic);
    const std::vector<plat::Message> messages = Posted();
    // A click step posts its move, press and release within a single frame, and a script of that
    // one step is then finished.
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].kind, plat::MessageKind::MouseMove);
    EXPECT_EQ(messages[1].kind, plat::MessageKind::ButtonDown);
    EXPECT_EQ(messages[1].button, plat::MouseButton::Left);
    EXPECT_EQ(messages[1].modifiers, plat::kHeldLeftButton);
    EXPECT_EQ(messages[2].kind, plat::MessageKind::ButtonUp);
    KV3::CGCountedRef<KV3::CGLevelFrame> frame;
    frame.Adopt(logic->g_pLevel->FindFrame(u"Root\\Manor\\Desk"));
    ASSERT_TRUE(frame);
    KV3::CGCountedRef<KV3::CGLevelObject> game;
    game.Adopt(frame->FindChildByName(u"desk_letter"));
    KV3::CGRect rect;
    ASSERT_TRUE(game && game->GetRect(rect, true));
    // The messages carry window pixels while the object's rectangle is in design units, so the
    // point is turned back before the two are compared. Pixels are whole numbers, and so the test
    // asks for a point inside the rectangle and not for its exact centre.
    const KV3::CGVector2 at =
        logic->WindowToDesign(static_cast<float>(messages[1].x), static_cast<float>(messages[1].y));
    EXPECT_TRUE(at.x >= rect.left && at.x <= rect.right && at.y >= rect.top && at.y <= rect.bottom)
        << at.x << "," << at.y;
    EXPECT_TRUE(runner.IsFinished());
}

// A level may place an object anywhere finite: a click on one far out lands
// at the end of the int32 range the window's messages hold.
TEST_F(ScriptOnLevelTest, AClickOnAnObjectFarOutLandsAtTheEndsOfTheRange) {
    // Even 1e10 is far above INT32_MAX (2147483647), and converting such a float straight to
    // int32_t is undefined in C++, so the point has to be limited first. Each axis keeps its own
    // sign: x of 1e30 ends at INT32_MAX while y of -1e30 ends at INT32_MIN.
    struct Case {
        float x, y;
        int32_t pixelX, pixelY;
    } cases[] = {
        {1e30f, -1e30f, INT32_MAX, INT32_MIN},
        {-1e10f, 1e10f, INT32_MIN, INT32_MAX},
    };
    KV3::CGCountedRef<KV3::CGLevelFrame> frame;
    frame.Adopt(logic->g_pLevel->FindFrame(u"Root\\Manor\\Desk"));
    ASSERT_TRUE(frame);
    KV3::CGCountedRef<KV3::CGLevelObject> letter;
    letter.Adopt(frame->FindChildByName(u"desk_letter"));
    ASSERT_TRUE(letter);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        letter->SetPosition({c.x, c.y, 0.0f});
        InputScriptRunner runner = Runner(u"click object Root\\Manor\\Desk desk_letter\n");
        runner.OnFrame(*logic);
        const std::vector<plat::Message> messages = Posted();
        ASSERT_EQ(messages.size(), 3u);
        for (const plat::Message& message : messages) {
            EXPECT_EQ(message.x, c.pixelX);
            EXPECT_EQ(message.y, c.pixelY);
        }
    }
}

TEST_F(ScriptOnLevelTest, ADragPressesOnOneObjectAndReleasesOnTheOther) {
    InputScriptRunner runner = Runner(u"drag Root\\Manor\\Desk desk_letter Root\\Manor\\Desk desk_top\n");
    runner.OnFrame(*logic);
    const std::vector<plat::Message> messages = Posted();
    ASSERT_EQ(messages.size(), 4u);
    const plat::MessageKind kinds[] = {plat::MessageKind::MouseMove, plat::MessageKind::ButtonDown,
                                       plat::MessageKind::MouseMove, plat::MessageKind::ButtonUp};
    // The button counts as held from the press up to the release, so the move from the one object
    // to the other carries it and the release no longer does. The held flag on that move is what
    // tells dragging from plain hovering.
    const uint32_t held[] = {0, plat::kHeldLeftButton, plat::kHeldLeftButton, 0};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(messages[i].kind, kinds[i]) << i;
        EXPECT_EQ(messages[i].modifiers, held[i]) << i;
    }
}

// A double click: a click, then, once the gap has passed on the game's
// clock, the second press (a double-click message) and its release at the
// same point.
TEST_F(ScriptOnLevelTest, ADoubleClickPressesAgainAtThePointOnceTheGapHasPassed) {
    InputScriptRunner runner = Runner(u"double-click object Root\\Manor manor_key\n");
    runner.OnFrame(*logic);
    const std::vector<plat::Message> first = Posted();
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[1].kind, plat::MessageKind::ButtonDown);
    EXPECT_EQ(first[2].kind, plat::MessageKind::ButtonUp);
    // Half a gap is too early: no message may come, and the runner stays unfinished while frames
    // go on. The next advance brings the total to one and a half gaps, clear of the limit whatever
    // the rounding of the clock.
    VirtualClock_Advance(kDoubleClickGap * 0.5);
    runner.OnFrame(*logic);
    EXPECT_TRUE(Posted().empty());
    EXPECT_FALSE(runner.IsFinished());
    VirtualClock_Advance(kDoubleClickGap);
    runner.OnFrame(*logic);
    const std::vector<plat::Message> second = Posted();
    ASSERT_EQ(second.size(), 2u);
    // The second press comes as DoubleClick in place of a ButtonDown, and with no mouse move
    // before it, hence two messages where the first click had three.
    EXPECT_EQ(second[0].kind, plat::MessageKind::DoubleClick);
    EXPECT_EQ(second[0].button, plat::MouseButton::Left);
    EXPECT_EQ(second[0].modifiers, plat::kHeldLeftButton);
    EXPECT_EQ(second[1].kind, plat::MessageKind::ButtonUp);
    for (const plat::Message& message : second) {
        EXPECT_EQ(message.x, first[1].x);
        EXPECT_EQ(message.y, first[1].y);
    }
    EXPECT_TRUE(runner.IsFinished());
}

TEST_F(ScriptOnLevelTest, ALevelWithItsInputOffTakesNoMouse) {
    KV3::CGLevel& level = *logic->g_pLevel.Peek();
    KV3::CGVector2 key;
    ASSERT_TRUE(FindObjectCentre(*logic, u"Root\\Manor", u"manor_key", &key));
    EXPECT_TRUE(level.TestMouseOver(key.x, key.y, 0));
    // With its input off the level answers false to the hover test and to a press at a point it
    // took just before. Turning the input on again brings the answer back, so the refusal comes
    // from the switch and not from the point.
    level.SetInputEnabled(false);
    EXPECT_FALSE(level.TestMouseOver(key.x, key.y, 0));
    EXPECT_FALSE(level.OnMouseLBtnDown(key.x, key.y));
    level.SetInputEnabled(true);
    EXPECT_TRUE(level.TestMouseOver(key.x, key.y, 0));
}

// A click on the locked study door shows why it stays shut: before the key
// is taken, that its key lies in the hall; with the key in the bar, to use
// it. Only that message shows, and it stays however long the player reads,
// until a click, which puts it away and reaches nothing under it: a click on
// the key while the first message shows leaves the key on the floor.
TEST_F(ScriptOnLevelTest, TheLockedDoorsMessageSaysWhatToDoAndStaysUntilAClick) {
    KV3::CGLevel& level = *logic->g_pLevel.Peek();
    KV3::CGCountedRef<KV3::CGLevelFrame> manor = Manor();
    ASSERT_TRUE(manor);
    const auto message = [&](const char16_t* name) {
        KV3::CGCountedRef<KV3::CGLevelObject> object;
        object.Adopt(manor->FindChildByName(name));
        EXPECT_TRUE(object) << plat::Utf16ToUtf8(name);
        return object;
    };
    const KV3::CGCountedRef<KV3::CGLevelObject> messages[] = {message(u"door_locked"),
                                                             message(u"door_locked_key_held")};
    ASSERT_TRUE(messages[0] && messages[1]);
    // A press and release given straight to the level in design units, then 0.1 seconds for its
    // rules to run. A failing ASSERT in here leaves just the lambda, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    const auto click = [&](const char16_t* name) {
        KV3::CGVector2 at;
        ASSERT_TRUE(FindObjectCentre(*logic, u"Root\\Manor", name, &at)) << plat::Utf16ToUtf8(name);
        level.OnMouseLBtnDown(at.x, at.y);
        level.OnMouseLBtnUp(at.x, at.y);
        level.OnTimeUpdate(0.1f);
    };
    const auto keyFound = [&] {
        KV3::CGCountedRef<KV3::CGBasicLogicVariable> found;
        found.Adopt(manor->FindVariable(kv3tools::kSampleKeyFound));
        return found && found->GetValue();
    };
    struct Case {
        const char* name;
        int shown;  // the message shown, an index of `messages`
        const char* text;
        const char16_t* putAwayBy;  // the object under the click that puts it away
    };
    // The cases build on each other: the first has to leave the key on the floor, since the second
    // starts by picking it up. In the second, the click that puts the message away lands on the
    // door itself and must not bring the message back.
    const Case cases[] = {
        {"before the key is taken", 0, "The study door is locked. Its key must be somewhere in the hall.",
         u"manor_key"},
        {"with the key in the bar", 1, "The study door is locked. Click the key in the bar below, then the door.",
         kv3tools::kSampleStudyDoor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.shown == 1) {
            ASSERT_NO_FATAL_FAILURE(click(u"manor_key"));
            for (int32_t step = 0; step < 20; ++step) level.OnTimeUpdate(0.1f);
            ASSERT_TRUE(keyFound()) << "the key is taken";
        }
        auto* shown = dynamic_cast<KV3::CGTextBoxLevelObject*>(messages[c.shown].Peek());
        ASSERT_NE(shown, nullptr);
        // The box holds a string id, and the localized text is what the player reads. An id
        // without a text is compared as an empty string, so the test reports it instead of reading
        // through null.
        const char16_t* text = logic->g_pGUIManager->Localize(shown->m_strLocID.GetText());
        EXPECT_EQ(plat::Utf16ToUtf8(text ? text : u""), c.text);
        // Each click on the door shows it again; the second time it is a
        // double click, whose second press lands on the door again, and a
        // quick click on the key follows: the message stays, the key too.
        for (int32_t again = 0; again < 2; ++again) {
            ASSERT_NO_FATAL_FAILURE(click(kv3tools::kSampleStudyDoor));
            if (again == 1) {
                ASSERT_NO_FATAL_FAILURE(click(kv3tools::kSampleStudyDoor));
                if (c.shown == 0) {
                    ASSERT_NO_FATAL_FAILURE(click(u"manor_key"));
                    EXPECT_FALSE(keyFound()) << "a quick click reaches nothing under the message";
                }
            }
            EXPECT_TRUE(messages[c.shown]->IsShown()) << "click " << again << " shows the message";
            EXPECT_FALSE(messages[1 - c.shown]->IsShown()) << "click " << again << " shows only the one";
            for (int32_t step = 0; step < 300; ++step) level.OnTimeUpdate(0.1f);
            EXPECT_TRUE(messages[c.shown]->IsShown()) << "the message waits for the player's click";
            ASSERT_NO_FATAL_FAILURE(click(c.putAwayBy));
            level.OnTimeUpdate(0.1f);
            EXPECT_FALSE(messages[c.shown]->IsShown()) << "a click puts it away";
            // The key is found in the second case, where it was picked up before the door was
            // clicked. In the first, the click landed right on the key and was used up by the
            // message.
            EXPECT_EQ(keyFound(), c.shown == 1) << "the click reaches nothing under the message";
        }
    }
}

// The level's messages as the game takes them, counted: the level
// completions, the closing rule's firings, and the movies asked for, each
// played as the game does (the level goes on being updated while it runs,
// inside the rule that asked for it).
class MovieLoopHandler : public KV3::IUserHandler {
public:
    explicit MovieLoopHandler(KV3::CGLevel& level) : m_level(level) {}
    // Takes two kinds of event. A plain command is counted when it is a level completion and is
    // not marked as processed here; a string command is counted when it is "play_movie" and is
    // marked. Other events pass untouched.
    void HandleEvent(KV3::CGEvent* event) override {
        if (auto* complete = dynamic_cast<KV3::CGCmdEvent*>(event)) {
            if (complete->m_nCmdID == KV3::EGCEC_LevelComplete) ++completes;
            return;
        }
        auto* command = dynamic_cast<KV3::CGCmdStringEvent*>(event);
        if (!command || command->m_strCmdID.CompareText(u"play_movie") != 0) return;
        event->SetProcessed(true);
        ++movies;
        // The updates below run inside the rule that asked for the movie, so a rule that can still
        // fire asks again and comes back here one call deeper. From the fourth movie on the
        // handler returns at once, which ends the recursion and still leaves a count that a test
        // can fail on.
        if (movies > 3) return;
        for (int32_t frame = 0; frame < 3; ++frame) m_level.OnTimeUpdate(0.1f);
    }
    void OnHintInsideObject(KV3::CGLevelObject*, int32_t) override {}
    void OnMouseClickProcessed(uint32_t, float, float, uint32_t) override {}
    void OnHint(int32_t) override {}
    void OnExecPredicate(KV3::CGProduction* production) override {
        if (production->m_strName.CompareText(u"level_done") == 0) ++ends;
    }
    void OnActiveFrameChanged(KV3::CGLevelFrame*) override {}
    void OnLogicStateChanged(KV3::CGLogicVM*) override {}
    int32_t movies = 0;
    int32_t ends = 0;
    int32_t completes = 0;

private:
    KV3::CGLevel& m_level;
};

// With the three goals done the hub's closing rule completes the level once,
// though the rules run on; it plays no movie: the closing movie is the
// story's next step, after the level's achievements.
TEST_F(ScriptOnLevelTest, TheClosingRuleCompletesTheLevelOnceAndLeavesTheMovieToTheStory) {
    KV3::CGLevel& level = *logic->g_pLevel.Peek();
    KV3::CGCountedRef<KV3::CGLevelFrame> manor = Manor();
    ASSERT_TRUE(manor);
    KV3::CGCountedRef<KV3::CGBasicLogicVariable> goals;
    goals.Adopt(manor->FindVariable(kv3tools::kSampleGoalsDone));
    auto* counter = dynamic_cast<KV3::CGRefCounterLogicVariable*>(goals.Peek());
    ASSERT_NE(counter, nullptr);
    MovieLoopHandler handler(level);
    level.SetUserHandler(&handler);
    level.SetActiveFrame(manor.Peek());
    level.OnTimeUpdate(0.1f);
    EXPECT_EQ(handler.ends, 0) << "no goal done yet";
    counter->m_nCounter = 3;
    // Five updates and not one: the counter stays at 3 after the first, so a closing rule that did
    // not switch itself off would be counted up to five times.
    for (int32_t frame = 0; frame < 5; ++frame) level.OnTimeUpdate(0.1f);
    EXPECT_EQ(handler.ends, 1);
    EXPECT_EQ(handler.completes, 1);
    EXPECT_EQ(handler.movies, 0);
    // The handler lives on this function's stack, so the level has to let go of it before the test
    // returns; TearDown still works on the level afterwards.
    level.SetUserHandler(nullptr);
}

// The desk, its letter's close-up and the letter as the player handles it:
// clicks on the objects' centres and a few updates after each.
class LetterTest : public ScriptOnLevelTest {
protected:
    void SetUp() override {
        ScriptOnLevelTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so this one has to
        // check for it before it touches the level.
        if (HasFatalFailure()) return;
        desk.Adopt(logic->g_pLevel->FindFrame(kv3tools::kSampleDeskFrame));
        letter.Adopt(logic->g_pLevel->FindFrame(kv3tools::kSampleLetterFrame));
        ASSERT_TRUE(desk && letter);
        logic->g_pLevel->SetActiveFrame(desk.Peek());
        Update();
    }
    // The path serves to find the point. The press goes to the level as bare coordinates, so what
    // it hits depends on the frame that is open at the time.
    void Click(const char16_t* framePath, const char16_t* name) {
        KV3::CGVector2 at;
        ASSERT_TRUE(FindObjectCentre(*logic, framePath, name, &at)) << plat::Utf16ToUtf8(name);
        logic->g_pLevel->OnMouseLBtnDown(at.x, at.y);
        logic->g_pLevel->OnMouseLBtnUp(at.x, at.y);
        Update();
    }
    void OpenLetter() { Click(kv3tools::kSampleDeskFrame, u"desk_letter"); }
    void PutLetterDown() { Click(kv3tools::kSampleLetterFrame, u"letter_close"); }
    void Update() {
        for (int32_t frame = 0; frame < 5; ++frame) logic->g_pLevel->OnTimeUpdate(0.1f);
    }
    bool Active(const KV3::CGCountedRef<KV3::CGLevelFrame>& frame) const {
        return logic->g_pLevel->PeekActiveFrame() == frame.Peek();
    }
    // Static and given a level, because the save test asks the same of a second, loaded level. A
    // missing frame or variable gives false, the same as a variable that is not set.
    static bool Holds(KV3::CGLevel& level, const char16_t* framePath, const char16_t* name) {
        KV3::CGCountedRef<KV3::CGLevelFrame> frame;
        frame.Adopt(level.FindFrame(framePath));
        KV3::CGCountedRef<KV3::CGBasicLogicVariable> variable;
        if (frame) variable.Adopt(frame->FindVariable(name));
        return variable && variable->GetValue();
    }
    static bool Listed(KV3::CGLevel& level, const char16_t* target) {
        KV3::CGCountedRef<KV3::CGTargetString> found;
        found.Adopt(level.FindTargetString(target));
        return static_cast<bool>(found);
    }
    // The names of the rules a requested hint at the desk may point at.
    std::vector<std::string> DeskHints() {
        std::vector<KV3::CGProductionEntry> entries;
        logic->g_pLevel->PeekLogicVM()->CollectHintProductions(entries);
        std::vector<std::string> names;
        for (const KV3::CGProductionEntry& entry : entries) {
            names.push_back(plat::Utf16ToUtf8(entry.production->m_strName.GetText()));
            // Each collected rule is unbound as soon as its name is read, so asking for the hints
            // leaves no rule bound during the updates that follow.
            entry.production->UnbindLetters();
        }
        return names;
    }
    bool BoxHintOn() {
        KV3::CGCountedRef<KV3::CGLevelObject> box;
        box.Adopt(desk->FindChildByName(kv3tools::kSampleDeskGame));
        return box && (box->m_nFlags & KV3::EGLevObjFlags_HintInsideLO) != 0;
    }
    KV3::CGCountedRef<KV3::CGLevelFrame> desk;
    KV3::CGCountedRef<KV3::CGLevelFrame> letter;
};

// The letter as the last goal: opening it ends nothing, so the player reads
// it; the first put-down reads it, which completes the level.
TEST_F(LetterTest, AsTheLastGoalItEndsTheLevelWhenPutDownNotWhenOpened) {
    KV3::CGLevel& level = *logic->g_pLevel.Peek();
    KV3::CGCountedRef<KV3::CGBasicLogicVariable> goals;
    goals.Adopt(Manor()->FindVariable(kv3tools::kSampleGoalsDone));
    auto* counter = dynamic_cast<KV3::CGRefCounterLogicVariable*>(goals.Peek());
    ASSERT_NE(counter, nullptr);
    // Two of the three goals are taken as done, so the letter's own count makes the third: 2 + 1 =
    // 3 is what the closing rule waits for.
    counter->m_nCounter = 2;
    MovieLoopHandler handler(level);
    level.SetUserHandler(&handler);
    OpenLetter();
    EXPECT_TRUE(Active(letter)) << "the letter is open";
    EXPECT_EQ(handler.completes, 0);
    PutLetterDown();
    EXPECT_EQ(counter->m_nCounter, 3);
    EXPECT_EQ(handler.completes, 1) << "the put-down completes the level";
    level.SetUserHandler(nullptr);
}

// Opening the letter reads nothing yet: until the first put-down its goal
// stays listed and a hint at the desk points at it; the put-down removes
// the goal, counts it once and moves the desk's hint into the box. The
// letter opens again later, and a saved level keeps it read.
TEST_F(LetterTest, IsReadByTheFirstPutDownOpensAgainAndStaysReadInASave) {
    KV3::CGLevel& level = *logic->g_pLevel.Peek();
    EXPECT_EQ(DeskHints(), std::vector<std::string>{"read_letter"});
    OpenLetter();
    ASSERT_TRUE(Active(letter));
    EXPECT_FALSE(Holds(level, kv3tools::kSampleDeskFrame, kv3tools::kSampleLetterRead));
    // The letter's goal is listed under the name find_key, while the rule behind its hint is
    // called read_letter.
    EXPECT_TRUE(Listed(level, u"find_key")) << "opened, not yet read";
    PutLetterDown();
    ASSERT_TRUE(Active(desk)) << "put down, back at the desk";
    EXPECT_TRUE(Holds(level, kv3tools::kSampleDeskFrame, kv3tools::kSampleLetterRead));
    EXPECT_FALSE(Listed(level, u"find_key"));
    EXPECT_TRUE(DeskHints().empty()) << "the letter is no hint once read";
    EXPECT_TRUE(BoxHintOn()) << "a hint at the desk points inside the box";
    KV3::CGCountedRef<KV3::CGBasicLogicVariable> goals;
    goals.Adopt(Manor()->FindVariable(kv3tools::kSampleGoalsDone));
    auto* counter = dynamic_cast<KV3::CGRefCounterLogicVariable*>(goals.Peek());
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->m_nCounter, 1);
    // Two more rounds tell a rule that counts once from one that counts at each put-down, which
    // would bring the counter from 1 to 3.
    for (int32_t again = 0; again < 2; ++again) {
        OpenLetter();
        EXPECT_TRUE(Active(letter)) << "opened again " << again;
        PutLetterDown();
        EXPECT_TRUE(Active(desk)) << "put down again " << again;
    }
    EXPECT_EQ(counter->m_nCounter, 1) << "the letter counts once";

    const std::u16string path = user.Sub16("letter.sav");
    ASSERT_TRUE(level.SaveToFile(path.c_str(), nullptr, 0));
    // The loaded level comes as a bare pointer that no holder looks after, so the end of the test
    // cleans it up and releases it by hand.
    KV3::CGLevel* saved = KV3::CGLevel::CreateFromPath(path.c_str(), nullptr, logic->g_pRenderer.Peek(), nullptr);
    ASSERT_NE(saved, nullptr);
    EXPECT_TRUE(Holds(*saved, kv3tools::kSampleDeskFrame, kv3tools::kSampleLetterRead));
    EXPECT_FALSE(Listed(*saved, u"find_key"));
    KV3::CGCountedRef<KV3::CGLevelFrame> savedLetter;
    savedLetter.Adopt(saved->FindFrame(kv3tools::kSampleLetterFrame));
    KV3::CGProduction* putDown = savedLetter ? savedLetter->FindProduction(u"put_letter_down") : nullptr;
    ASSERT_NE(putDown, nullptr);
    // The rule has to come back switched off. If loading enabled it, the next put-down would read
    // the letter a second time and could count its goal again.
    EXPECT_EQ(putDown->GetFlags() & KV3::CGProduction::kEnable, 0) << "the save does not read the letter again";
    // Let go before the level is cleaned up, so that the test keeps no reference to one of its
    // frames.
    savedLetter.Release();
    saved->CleanUp(nullptr);
    saved->Release();
}

// The box solved before the letter is read: reading the letter then does
// not turn the box's hint on again, so a hint at the desk has nothing left
// to point at inside the solved box.
TEST_F(LetterTest, ReadAfterTheBoxIsSolvedItLeavesTheBoxUnhinted) {
    // The desk is the active frame, so the skip solves its box. The letter is still unread, which
    // gives the opposite order to the test above, where the first put-down turned the box's hint
    // on.
    ASSERT_TRUE(logic->g_pLevel->DoSkip());
    Update();
    ASSERT_TRUE(Holds(*logic->g_pLevel.Peek(), kv3tools::kSampleDeskFrame, kv3tools::kSampleDeskGameSolved));
    EXPECT_FALSE(BoxHintOn());
    OpenLetter();
    PutLetterDown();
    ASSERT_TRUE(Active(desk));
    ASSERT_TRUE(Holds(*logic->g_pLevel.Peek(), kv3tools::kSampleDeskFrame, kv3tools::kSampleLetterRead));
    EXPECT_FALSE(BoxHintOn()) << "the letter read after the box turns no hint into the solved box";
    EXPECT_FALSE(logic->g_pLevel->PeekLogicVM()->DoHintInsideObject(false));
}

// The skip button runs the level's skip command, which the frame made
// active last points at its own puzzles: at the desk it solves the picture
// box, at the games table every puzzle there, and their rules fire.
TEST_F(ScriptOnLevelTest, SkipSolvesThePuzzlesOfTheFrameEntered) {
    struct Case {
        const char16_t* frame;
        std::vector<const char16_t*> solved;
    };
    const Case cases[] = {
        {u"Root\\Manor\\Bonus",
         {kv3tools::kSampleBonusSolved, kv3tools::kSampleBonusBallsSolved, kv3tools::kSampleBonusMazeSolved,
          kv3tools::kSampleBonusKeysSolved}},
        {u"Root\\Manor\\Desk", {kv3tools::kSampleDeskGameSolved}},
    };
    KV3::CGLevel& level = *logic->g_pLevel.Peek();
    for (const Case& c : cases) {
        SCOPED_TRACE(plat::Utf16ToUtf8(c.frame));
        KV3::CGCountedRef<KV3::CGLevelFrame> frame;
        frame.Adopt(level.FindFrame(c.frame));
        ASSERT_TRUE(frame);
        // The cases share one level, so the desk, entered after the games table, also shows that
        // the skip command moves on to the new frame's puzzles and is not kept from the first one.
        level.SetActiveFrame(frame.Peek());
        level.OnTimeUpdate(0.1f);
        EXPECT_TRUE(level.DoSkip());
        for (int32_t step = 0; step < 5; ++step) level.OnTimeUpdate(0.1f);
        for (const char16_t* name : c.solved) {
            KV3::CGCountedRef<KV3::CGBasicLogicVariable> solved;
            solved.Adopt(frame->FindVariable(name));
            ASSERT_TRUE(solved) << plat::Utf16ToUtf8(name);
            EXPECT_TRUE(solved->GetValue()) << plat::Utf16ToUtf8(name) << " is solved and its rule fired";
        }
    }
}

TEST_F(ScriptOnLevelTest, ChecksReadTheLevelsVariables) {
    struct Case {
        const char16_t* script;
        bool failed;
    } cases[] = {
        {u"check variable desk_game_solved 0\nwait frames 1\n", false},
        {u"check variable desk_game_solved 1\n", true},
    };
    for (const Case& c : cases) {
        InputScriptRunner runner = Runner(c.script);
        // Cleared for each case, because the cases share one application and an exit asked for by
        // one script would still stand when the next begins.
        logic->g_bExit = false;
        runner.OnFrame(*logic);
        EXPECT_EQ(runner.HasFailed(), c.failed) << plat::Utf16ToUtf8(c.script);
        EXPECT_EQ(logic->ExitCode(), c.failed ? 1 : 0);
    }
}


TEST_F(ScriptOnLevelTest, ChecksSeeTheClickPenalty) {
    struct Case {
        bool penalty;
        const char16_t* script;
        bool failed;
    } cases[] = {
        {false, u"check penalty 0\n", false},
        {false, u"check penalty 1\n", true},
        {true, u"check penalty 1\n", false},
        {true, u"check penalty 0\n", true},
    };
    // All four pairings are tried: a check for 0 has to fail under a penalty just as a check for 1
    // fails without one, so a check that ignored the application's flag could not pass.
    for (const Case& c : cases) {
        InputScriptRunner runner = Runner(c.script);
        logic->g_bExit = false;
        logic->g_bClickPenalty = c.penalty;
        runner.OnFrame(*logic);
        EXPECT_EQ(runner.HasFailed(), c.failed) << plat::Utf16ToUtf8(c.script) << " with penalty " << c.penalty;
    }
    logic->g_bClickPenalty = false;
}

}  // namespace
