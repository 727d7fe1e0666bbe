// The border window's notifications: the achievement panels, new
// evidence, hint messages, the teleport question and the house tooltips.
#include <gtest/gtest.h>

#include <filesystem>

#include "gui/CGUIHidePanel3.h"
#include "gui/CGUIStaticText3.h"
#include "tests/game/hud/HudTestSupport.h"

namespace {

using namespace KV3;
using hudtest::HudTest;
using hudtest::SPlayedLevel;

// Checks what the border window lays over a level: achievement panels, the evidence glow, hint and
// teleport dialogs, and tooltips. A test calls Open first, which ties hud, level and border
// together, then calls the border's methods and reads the controls back by their paths. Dialogs
// block until answered, so their answers are queued on host before the call. The flag hud.ending,
// shared with the border, silences the evidence, hint and teleport calls. The last fixture repeats
// the panel calls on a window stripped of its panels.
constexpr const char16_t* kSmall = u"wnd_border\\hidepanel_achievements";
constexpr const char16_t* kBig = u"wnd_border\\hidepanel_big_achievements";

class Notifications : public HudTest {
protected:
    // Not part of SetUp, because some tests must prepare the player before the border opens: the
    // tooltips, for one, take the pet's name from the profile at that point.
    void Open() {
        hud.level = scene.level.Peek();
        hud.border = &border;
        border.Open(scene.level.Peek(), gui.get());
        ASSERT_TRUE(border.IsOpen());
    }
    // Gives "-" when no static text stands at the path, and an empty string when it is there but
    // has no text.
    std::u16string Key(const char16_t* path) {
        // Keys the table lacks show themselves.
        auto* text = dynamic_cast<CGUIStaticText3*>(At(path));
        return text ? text->GetText() ? text->GetText() : u"" : u"-";
    }
    // The achievement containers of the panel shown.
    std::vector<std::u16string> ShownImages(const char16_t* panel) {
        // Collects the IDs in child order. Comparing the whole list with one name proves both that
        // this picture is shown and that the others are hidden.
        std::vector<std::u16string> shown;
        CGUIControl3* images = At((std::u16string(panel) + u"\\container_img").c_str());
        // A hidden container counts as showing nothing, whatever flags its children carry.
        if (!images || !(images->GetGUIFlags() & GUICtrl_Visible)) return shown;
        for (int32_t i = 0; i < images->GetChildCount(); ++i) {
            // GetChild hands over a reference, which Counted gives back at the end of each turn.
            kv3test::Counted<CGUIControl3> child(images->GetChild(i));
            if (child->GetGUIFlags() & GUICtrl_Visible) shown.push_back(child->GetID());
        }
        return shown;
    }

    SPlayedLevel scene;
    // Declared after scene and so destroyed before it, while the level it was opened on still
    // exists.
    CGUIWndGameBorder border{hud};
};

TEST_F(Notifications, TheSmallPanelShowsTheAchievementAndSlidesIn) {
    Open();
    border.ShowAchievement(0x800);
    EXPECT_EQ(ShownImages(kSmall), std::vector<std::u16string>{u"container_var_Video"});
    EXPECT_EQ(Key(u"wnd_border\\hidepanel_achievements\\stext_title"), u"ach_var_Video_h");
    EXPECT_TRUE(Visible(u"wnd_border\\hidepanel_achievements\\stext_title"));
    EXPECT_EQ(border.m_nShownAchievement, 0x800);
    auto* panel = dynamic_cast<CGUIHidePanel3*>(At(kSmall));
    // Read before a frame has run: the call itself starts the slide, and the frames below carry it
    // on.
    EXPECT_EQ(panel->GetSlideState(), CGUIHidePanel3::kToActive);
    Frames(2);
    EXPECT_TRUE(Visible(kSmall)) << "the sample panel shows itself as it slides in";
    EXPECT_FALSE(border.CanShowAchievement()) << "the panel is up";

    // A second one replaces the picture.
    border.ShowAchievement(0x1);
    EXPECT_EQ(ShownImages(kSmall), std::vector<std::u16string>{u"container_var_HO_Quick"});

    border.HideAchievement();
    EXPECT_FALSE(Visible(kSmall));
    EXPECT_FALSE(Visible(kBig));
    EXPECT_FALSE(Visible(u"wnd_border\\hidepanel_black_btm"));
    EXPECT_FALSE(border.m_bNestedScreen);
    EXPECT_FALSE(border.m_bMoviePlaying);
    // A new achievement may be shown at once after hiding, before any frame has run.
    EXPECT_TRUE(border.CanShowAchievement());
    // The frames let the panel's hide list act; the check below depends on them.
    Frames(3);
    EXPECT_EQ(border.m_nShownAchievement, -1) << "the panel's hide list clears the shown achievement";
}

TEST_F(Notifications, TheBigPanelAddsTheFullText) {
    Open();
    // The top bit is an achievement of its own, so the guard that turns away -1 and -5 must let
    // this value through.
    border.ShowBigAchievement(0x80000000);
    EXPECT_TRUE(Visible(kBig));
    EXPECT_EQ(ShownImages(kBig), std::vector<std::u16string>{u"container_var_AllAchievements"});
    // The caption takes the key ending in _h, the long text the one ending in _f; both share the
    // name of the picture's container.
    EXPECT_EQ(Key(u"wnd_border\\hidepanel_big_achievements\\stext_caption"), u"ach_var_AllAchievements_h");
    EXPECT_EQ(Key(u"wnd_border\\hidepanel_big_achievements\\stext_text"), u"ach_var_AllAchievements_f");
    EXPECT_FALSE(border.CanShowAchievement());
}

TEST_F(Notifications, NoAchievementShowsWhileANestedScreenAMovieOrAPanelIsUp) {
    Open();
    EXPECT_TRUE(border.CanShowAchievement());
    // Each cause is set alone and taken back before the next, so each false answer has a single
    // reason.
    border.m_bNestedScreen = true;
    EXPECT_FALSE(border.CanShowAchievement());
    border.m_bNestedScreen = false;
    border.m_bMoviePlaying = true;
    EXPECT_FALSE(border.CanShowAchievement());
    border.m_bMoviePlaying = false;
    At(u"wnd_border\\hidepanel_black_btm")->SetVisibleFlag(true);
    EXPECT_FALSE(border.CanShowAchievement());
}

TEST_F(Notifications, ANegativeIdShowsNothing) {
    Open();
    border.ShowAchievement(-1);
    // -1 also stands for "none shown"; -5 checks that other negative ids are refused too.
    border.ShowBigAchievement(-5);
    EXPECT_EQ(border.m_nShownAchievement, -1);
    EXPECT_FALSE(Visible(kSmall));
    EXPECT_FALSE(Visible(kBig));
}

TEST_F(Notifications, TheFirstNewEvidenceSetsTheTutorialFlagLaterOnesNot) {
    CUserProfile* player = Player();
    // This flag decides whether the evidence counts as the first; it must be false before the
    // first call.
    player->m_bEvidenceFlag1 = false;
    Open();
    border.ShowNewEvidence();
    EXPECT_TRUE(player->m_bEvidenceFlag1);
    EXPECT_TRUE(player->m_bEvidenceFlag2);
    EXPECT_TRUE(player->m_bEvidenceFlag3);
    EXPECT_TRUE(Visible(u"wnd_border\\container_left\\psrect_book"));
    // Cleared by hand to make the second call visible: with m_bEvidenceFlag1 already set, nothing
    // may raise this one again.
    player->m_bEvidenceFlag3 = false;
    border.ShowNewEvidence();
    EXPECT_FALSE(player->m_bEvidenceFlag3) << "the tab was unlocked before";

    // Nothing while the level ends; without a player only the glow.
    At(u"wnd_border\\container_left\\psrect_book")->SetVisibleFlag(false);
    // The earlier calls left the glow on, so it is hidden before looking for a change.
    hud.ending = true;
    border.ShowNewEvidence();
    EXPECT_FALSE(Visible(u"wnd_border\\container_left\\psrect_book"));
    hud.ending = false;
    host.current.reset();
    border.ShowNewEvidence();
    EXPECT_TRUE(Visible(u"wnd_border\\container_left\\psrect_book"));
}

TEST_F(Notifications, AHintMessageWithoutAKeyShowsTheNoHintText) {
    Open();
    bool activeDuring = true;
    // Steps for one window run in order: this one looks at the level while the box is up, the
    // press after it closes the box.
    host.Do(u"wnd_msgbox", [&](CGUIWnd3&) { activeDuring = scene.level->IsActive(); });
    host.Press(u"wnd_msgbox", u"btn_ok");
    border.ShowHintMessage(nullptr);
    host.Press(u"wnd_msgbox", u"btn_ok");
    border.ShowHintMessage(u"hint_far");
    ASSERT_EQ(host.boxes.size(), 2u);
    EXPECT_EQ(host.boxes[0], "msgNoHint|MsgBoxCap_Hint|1|1");
    EXPECT_EQ(host.boxes[1], "hint_far|MsgBoxCap_Hint|1|1");
    EXPECT_FALSE(activeDuring);
    EXPECT_TRUE(scene.level->IsActive());
    hud.ending = true;
    // No answer is queued for this call, because no box may open.
    border.ShowHintMessage(nullptr);
    EXPECT_EQ(host.boxes.size(), 2u) << "nothing while the level ends";
}

TEST_F(Notifications, TheTeleportQuestionCountsAnyAnswer) {
    Open();
    // Two results are checked. Answers 2, 4 and 8 return true and 0 returns false, yet
    // m_bHintGiven is set for all four; when the level is ending neither happens, even with answer
    // 2.
    const struct {
        int32_t answer;
        bool ending;
        bool handled;
    } cases[] = {{2, false, true}, {4, false, true}, {8, false, true}, {0, false, false}, {2, true, false}};
    for (const auto& c : cases) {
        hud.teleportAnswer = c.answer;
        hud.ending = c.ending;
        // Reset for each case, or the true left by the case before would hide a missing change.
        border.m_bHintGiven = false;
        EXPECT_EQ(border.ShowTeleportHint(u"root\\scene"), c.handled) << c.answer << c.ending;
        EXPECT_EQ(border.m_bHintGiven, !c.ending);
        EXPECT_TRUE(scene.level->IsActive());
    }
    EXPECT_TRUE(host.HasNote("teleport root\\scene"));
}

TEST_F(Notifications, HouseTooltipsCarryThePetsName) {
    CUserProfile* player = Player();
    player->m_bPetNamed = true;
    player->m_strPetName.Assign(u"Rex");
    Open();
    CGUIControl3* house = At(u"wnd_border\\container_right\\btn_house");
    CGUIControl3* pet = At(u"wnd_border\\container_right\\character_gladriel");
    EXPECT_TRUE(house->m_blSysToolTipEnable);
    EXPECT_TRUE(pet->m_blSysToolTipEnable);
    // The house joins its own text key and the name with a space; the pet shows the name alone.
    EXPECT_EQ(std::u16string(house->GetToolTipText() ? house->GetToolTipText() : u""), u"guibrd_house Rex");
    EXPECT_EQ(std::u16string(pet->GetToolTipText() ? pet->GetToolTipText() : u""), u"Rex");
}

// A border window without its panels: nothing shows, the achievement
// still counts as earned.
class BarePanels : public Notifications {
protected:
    // Takes the window HudTest builds and removes three children by their IDs before the border
    // gets to see it.
    CGUIWnd3* BorderWindow() override {
        CGUIWnd3* window = HudTest::BorderWindow();
        for (const char16_t* id : {u"hidepanel_achievements", u"hidepanel_big_achievements", u"cmd_show_inv"}) {
            kv3test::Counted<CGUIControl3> panel(window->FindChild(id));
            panel->Clear();
            window->RemoveChild(panel.get());
        }
        return window;
    }
};

TEST_F(BarePanels, MissingPanelsAreSkipped) {
    Open();
    EXPECT_TRUE(border.CanShowAchievement());
    // A positive id, so it is the missing panel and not the guard against negative ids that leaves
    // m_nShownAchievement at -1.
    border.ShowAchievement(0x2);
    border.ShowBigAchievement(0x2);
    border.HideAchievement();
    border.ShowInventory();
    EXPECT_EQ(border.m_nShownAchievement, -1);
}

}  // namespace
