/*
 * Checks the bonus content screens by script: a test queues presses, keys and callbacks on the
 * host, then runs a screen, whose loop plays the queue until a step closes it. The player, folders
 * and steps must therefore be in place before Run, and what exists only while the window is open
 * is read inside a queued callback. Afterwards the tests compare the screen's result, the profile
 * and the host's record of boxes, notes and loops. The wallpaper suffix and the copy to the
 * pictures folder need no screen and are called directly.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "foundation/CGDiskFile.h"
#include "game/achievements/CAchievements.h"
#include "game/extras/CGUIWndExtras.h"
#include "game/extras/CGUIWndInfoPages.h"
#include "gui/CGUILevel3.h"
#include "gui/CGUITabControl3.h"
#include "tests/game/extras/ExtrasTestSupport.h"

namespace extrastest {
namespace {

// The ratio decides, not the size: 1680 / 1050 is 1.6 and takes the 16x10 file, 1366 / 768 is
// about 1.78 and takes 16x9. Ratios beyond either end go to the nearest one, so 1.25 gets the
// plain file and 2560 / 1080, about 2.37, gets 16x9.
TEST(WallpaperSuffix, NearestRatioWins) {
    struct Case {
        float w, h;
        std::u16string suffix;
    };
    const Case cases[] = {{1280, 1024, u".jpg"},       {1024, 768, u".jpg"},       {1920, 1080, u"_16x9.jpg"},
                          {1680, 1050, u"_16x10.jpg"}, {1366, 768, u"_16x9.jpg"},  {1440, 900, u"_16x10.jpg"},
                          {2560, 1080, u"_16x9.jpg"}};
    for (const Case& c : cases) EXPECT_EQ(CGUIWndExtras::WallpaperSuffix(c.w, c.h), c.suffix) << c.w << "x" << c.h;
}

// The pictures folder of the process set to a folder of the test.
class PicturesFolder {
public:
    // The 1 replaces a value already set, and setenv copies the text, so the path may be a
    // temporary.
    explicit PicturesFolder(const std::string& path) { setenv("XDG_PICTURES_DIR", path.c_str(), 1); }
    // The variable is removed, not put back to an earlier value, so two of these must not be alive
    // at once.
    ~PicturesFolder() { unsetenv("XDG_PICTURES_DIR"); }
};

TEST(CopyToPicturesFolder, CopiesWholeOrFails) {
    kv3test::TempFolder folder{"kv3pictures"};
    ASSERT_TRUE(folder.Valid());
    { std::ofstream(folder.Sub("w_1.jpg"), std::ios::binary) << "picture bytes"; }
    {
        // Neither made nor made/Pictures exists yet, so a successful copy also shows that the
        // missing levels are created.
        PicturesFolder pictures(folder.Sub("made/Pictures"));
        ASSERT_TRUE(plat::CopyToPicturesFolder(folder.Sub("w_1.jpg")));
        std::ifstream copy(folder.Sub("made/Pictures/w_1.jpg"), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copy), {}), "picture bytes");
        EXPECT_FALSE(plat::CopyToPicturesFolder(folder.Sub("w_2.jpg")));  // missing
    }
    {
        // A folder that cannot be made: its parent is a file.
        PicturesFolder pictures(folder.Sub("w_1.jpg/Pictures"));
        // The source exists here, so the failure can only come from the folder.
        EXPECT_FALSE(plat::CopyToPicturesFolder(folder.Sub("w_1.jpg")));
    }
}

class Extras : public ExtrasTest {
protected:
    // Reads the play flag before the screen goes out of scope; its other effects are checked
    // through the profile, the hud and the host, which outlive it.
    bool RunPlay(bool justUnlocked = false) {
        CGUIWndExtras screen(extras);
        screen.Run(gui.get(), justUnlocked);
        return screen.m_bPlayBonus;
    }
};

TEST_F(Extras, TheUnlockIsPresentedOnce) {
    CUserProfile* profile = Player();
    profile->m_bBonusUnlocked = true;
    std::u16string sheet;
    // The active sheet is noted ahead of the Esc that closes the window. Without the tab control
    // the name stays empty, so the comparison below fails instead of the callback crashing.
    host.Do(u"wnd_extras", [&](KV3::CGUIWnd3&) {
        auto* tabs = dynamic_cast<KV3::CGUITabControl3*>(At(u"wnd_extras\\tabctrl_pages"));
        sheet = tabs ? tabs->m_strActiveSheetName.GetText() : u"";
    });
    host.Key(u"wnd_extras", KV3::GUIMsg_KeyEsc);
    EXPECT_FALSE(RunPlay(true));
    EXPECT_EQ(sheet, u"container_game");
    EXPECT_TRUE(profile->m_bMenuFlag);
    EXPECT_EQ(hud.profileWrites, 1);
    EXPECT_TRUE(host.HasNote("black"));
}

TEST_F(Extras, PlayingTheBonusChapter) {
    struct Case {
        bool unlocked, finished;
        const char16_t* answer;
        bool plays;
        std::string box;
    };
    // A locked chapter gets a notice, a finished one a question, and an unlocked, unfinished one
    // starts with no box. The last field of the box text follows the answer: 4 for btn_no, 2 for
    // btn_yes.
    const Case cases[] = {
        {false, false, u"btn_ok", false, "msgCE_not_allowed|MsgBoxCap_Play|1|1"},
        {true, true, u"btn_no", false, "msgReplayQuestionCE|MsgBoxCap_Play|6|4"},
        {true, true, u"btn_yes", true, "msgReplayQuestionCE|MsgBoxCap_Play|6|2"},
        {true, false, u"", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        // The host keeps adding to this list, so each case starts it empty to compare its own box
        // alone.
        host.boxes.clear();
        CUserProfile* profile = Player();
        profile->m_bBonusUnlocked = c.unlocked;
        profile->m_bBonusFinished = c.finished;
        host.Press(u"wnd_extras", u"btn_extras_play");
        if (*c.answer) host.Press(u"wnd_msgbox", c.answer);
        // A refused play leaves the screen open and needs an Esc to end its loop; a granted one
        // closes it without a further step.
        if (!c.plays) host.Key(u"wnd_extras", KV3::GUIMsg_KeyEsc);
        EXPECT_EQ(RunPlay(), c.plays);
        EXPECT_EQ(host.boxes, c.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.box});
        // A replay on Yes resets the finished bonus chapter.
        EXPECT_EQ(profile->m_bBonusFinished, c.finished && std::u16string(c.answer) != u"btn_yes");
    }
}

TEST_F(Extras, GalleriesStopWhereFilesEnd) {
    CUserProfile* profile = Player();
    host.Press(u"wnd_extras", u"btn_art_prev");
    host.Press(u"wnd_extras", u"btn_wall_next");
    host.Key(u"wnd_extras", KV3::GUIMsg_KeyEsc);
    RunPlay();
    // Both indices must end at 1: going back neither drops to 0 nor wraps round, and going on
    // stops instead of moving to 2.
    EXPECT_EQ(profile->m_nExtrasA, 1);
    EXPECT_EQ(profile->m_nExtrasB, 1);
}

TEST_F(Extras, TheWallpaperIsCopiedToThePictures) {
    kv3test::TempFolder pictures{"kv3pictures"};
    PicturesFolder folder(pictures.Sub("Pictures"));
    ASSERT_TRUE(plat::CreateFolders(data.Sub("Extras")));
    { std::ofstream(data.Sub("Extras/w_1_16x10.jpg"), std::ios::binary) << "wide"; }
    extras.extrasFolder = data.Path16() + u"\\Extras";
    // 1680 / 1050 is 1.6, so the screen has to pick the _16x10 file written above; the plain name
    // does not exist here.
    extras.width = 1680.0f;
    extras.height = 1050.0f;
    Player();
    host.Press(u"wnd_extras", u"btn_wall_save");
    host.Press(u"wnd_msgbox", u"btn_yes");
    host.Key(u"wnd_extras", KV3::GUIMsg_KeyEsc);
    RunPlay();
    EXPECT_TRUE(plat::FolderExists(pictures.Sub("Pictures")));
    std::ifstream copy(pictures.Sub("Pictures/w_1_16x10.jpg"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copy), {}), "wide");
}

TEST_F(Extras, WithoutItsWindowNoLoop) {
    ASSERT_TRUE(plat::RemoveFile(data.Sub("wnd_extras.wnd")));
    Player();
    EXPECT_FALSE(RunPlay());
    EXPECT_EQ(host.loops, 0);
}

class Pages : public ExtrasTest {};

TEST_F(Pages, AboutAnswers) {
    struct Case {
        int32_t msgID;
        const char16_t* control;
        int32_t result;
    };
    const Case cases[] = {{KV3::GUIMsg_KeyEsc, u"", 8}, {KV3::GUIMsg_Command, u"btn_back", 1}};
    for (const Case& c : cases) {
        // The step is pushed by hand because the message itself varies by case, a key in one and a
        // button command in the other.
        host.steps.push_back({u"wnd_about", c.control, c.msgID, 0, {}});
        CGUIWndAbout about(hud);
        about.Run(gui.get());
        EXPECT_EQ(about.m_nResult, c.result);
    }
    EXPECT_EQ(host.loops, 2);
}

TEST_F(Pages, MoreGamesOpensTheLinksOfItsKeys) {
    host.Press(u"wnd_moregames", u"btn_buy_moth_1");
    host.Press(u"wnd_moregames", u"btn_buy_moth_7");
    // The buy buttons leave the page open, so a third step is needed to end the loop.
    host.Press(u"wnd_moregames", u"btn_back");
    CGUIWndMoreGames page(extras);
    page.Run(gui.get());
    EXPECT_TRUE(host.HasNote("link MothCE"));
    EXPECT_TRUE(host.HasNote("link Moth7CE"));
    EXPECT_EQ(page.m_nResult, 0);
}

TEST_F(Pages, MissingWindowsRunNoLoop) {
    // This fixture adds no achievements window, unlike AchievementsPage below, so Run has to give
    // up before its loop.
    CGUIWndAchievements achievements(hud);
    EXPECT_EQ(achievements.Run(gui.get()), 0);
    EXPECT_EQ(host.loops, 0);
}

}  // namespace
}  // namespace extrastest

namespace extrastest {
namespace {

// The achievements page over a level file of the 32 achievement variables
// written with the level's own writer.
class AchievementsPage : public ExtrasTest {
protected:
    std::vector<std::pair<std::string, KV3::CGUIWnd3*>> Windows() override {
        auto windows = ExtrasTest::Windows();
        windows.push_back({"wnd_achievements.wnd", kv3tools::SampleExtras_Achievements(u"achievements.lvl")});
        return windows;
    }
    // The level file is complete and closed before the base class sets up the windows, one of
    // which names it.
    void SetUp() override {
        hudtest::SPlayedLevel made;
        for (int32_t bit = 0; bit < 32; ++bit) Variable(*made.level.Peek(), CAchievements::GetNameAt(bit), true);
        KV3::CGDiskFile file;
        ASSERT_TRUE(file.Create(data.Sub16("achievements.lvl").c_str(), KV3::GENERIC_WRITE));
        ASSERT_TRUE(made.level->WriteLevelDataToFile(&file, nullptr, 0));
        file.Close();
        ExtrasTest::SetUp();
    }
    // The earned bits the page's level shows.
    uint32_t Shown(bool withPlayer, uint32_t earned) {
        if (withPlayer) Player()->m_nAchievements = earned;
        uint32_t shown = 0;
        // This step is queued before the btn_ok press because the level can be read only while the
        // page is open.
        host.Do(u"wnd_achievements", [&](KV3::CGUIWnd3&) {
            auto* control = dynamic_cast<KV3::CGUILevel3*>(At(u"wnd_achievements\\level_back"));
            KV3::CGLevel* level = control ? control->PeekLevel() : nullptr;
            // Without a level the loop is skipped and the result is 0, so it is the non-zero case
            // of the test that proves the level was found.
            for (int32_t bit = 0; level && bit < 32; ++bit) {
                if (level->GetVariableValue(CAchievements::GetNameAt(bit))) shown |= 1u << bit;
            }
        });
        host.Press(u"wnd_achievements", u"btn_ok");
        CGUIWndAchievements page(hud);
        page.Run(gui.get());
        return shown;
    }
};

TEST_F(AchievementsPage, ShowsTheEarnedBits) {
    // The call without a player has to come first, since the later ones create one in the same
    // fixture.
    EXPECT_EQ(Shown(false, 0), 0u);
    // Bits 0, 2, 11 and 31 are earned, which covers both ends of the mask.
    EXPECT_EQ(Shown(true, 0x80000805u), 0x80000805u);
    EXPECT_EQ(Shown(true, 0), 0u);
    EXPECT_EQ(host.loops, 3);
    EXPECT_TRUE(host.HasNote("black"));
}

// The sample's own page: every achievement's variable is there for the
// screen to set, and a title and its text only for the achievements the
// sample can give (one it cannot give would stay dark for good).
TEST(SampleAchievementsPage, ListsTheAwardsTheSampleGivesAndHoldsEveryVariable) {
    kv3test::Counted<KV3::CGLevel> page(kv3tools::SampleExtras_BuildAchievementsPage());
    KV3::CGLevelFrame* lines = page->PeekActiveFrame();
    ASSERT_NE(lines, nullptr);
    uint32_t listed = 0;
    // Each achievement takes one bit of a 32-bit mask, so kCount must not exceed 32.
    for (int32_t bit = 0; bit < CAchievements::kCount; ++bit) {
        const char16_t* name = CAchievements::GetNameAt(bit);
        kv3test::Counted<KV3::CGBasicLogicVariable> variable(page->PeekRootFrame()->FindVariable(name));
        EXPECT_NE(variable.get(), nullptr) << hudtest::Narrow(name);
        const std::u16string stem = std::u16string(u"ach_") + name;
        kv3test::Counted<KV3::CGLevelObject> title(lines->FindChildByName((stem + u"_h").c_str()));
        kv3test::Counted<KV3::CGLevelObject> text(lines->FindChildByName((stem + u"_f").c_str()));
        // A title and its text must be both present or both absent, which is why the title alone
        // can set the bit below.
        EXPECT_EQ(title.get() != nullptr, text.get() != nullptr) << hudtest::Narrow(name);
        if (title) listed |= 1u << bit;
    }
    // Comparing whole masks catches a given award that is not listed as well as a listed one that
    // is not given.
    EXPECT_EQ(listed, kv3tools::kSampleAchievementsGiven);
    page->CleanUp(nullptr);
}

}  // namespace
}  // namespace extrastest
