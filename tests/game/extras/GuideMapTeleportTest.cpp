/*
 * Checks the strategy guide, the map and the teleport question through the windows a player would
 * see. Each screen test queues its readings and clicks on the host first and then calls Run, which
 * plays them in that order until one of them ends the window. Results are read afterwards from
 * locals the queued actions filled, from the player's profile, from the notes or from the screen's
 * own fields. One test runs no screen and measures the sample guide window directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/CRefCounter.h"
#include "game/extras/CGUIWndMap.h"
#include "game/extras/CGUIWndStrategyGuide.h"
#include "game/extras/CGUIWndTeleport.h"
#include "gui/CGUIFileImage3.h"
#include "gui/CGUIMultiStrList3.h"
#include "gui/CGUIRect3.h"
#include "gui/CGUIStrList3.h"
#include "gui/CGUITabControl3.h"
#include "scene/CGLevelFrame.h"
#include "tests/game/extras/ExtrasTestSupport.h"

namespace extrastest {
namespace {

using KV3::CGUIWnd3;

// Chapters A (one page), B (no pages), C (four pages, the fourth with four
// pictures).
const std::u16string kGuide =
    u"<toc><h2>Contents</h2><ul><li>A</li><li>B</li><li>C</li></ul></toc><guide>"
    u"<chapter><h2>A</h2><page><ul><li>a</li></ul></page></chapter>"
    u"<chapter><h2>C</h2><page><ul><li>c1</li></ul></page><page><ul><li>c2</li></ul></page>"
    u"<page><ul><li>c3</li></ul></page><page><img src=\"p.png\" position=\"0\"/><img src=\"p.png\" position=\"2\"/>"
    u"<img src=\"p.png\" position=\"4\"/><img src=\"../p.png\" position=\"5\"/><ul><li>c4</li><li>c5</li></ul></page>"
    u"</chapter></guide>";

// The guide shows either the chapter view or the contents, so the visibility of these two
// containers tells which one is open.
constexpr const char16_t* kCh = u"wnd_strategyguide\\container_ch";
constexpr const char16_t* kToc = u"wnd_strategyguide\\container_toc";

class GuideScreen : public ExtrasTest {
protected:
    void SetUp() override {
        ExtrasTest::SetUp();
        extras.guide = std::make_unique<CGStrategyGuideXML>();
        extras.guide->Parse(kGuide);
    }
    // Every call builds a new screen, so the page it opens on comes from the player's m_guidePos
    // and not from an earlier run.
    int32_t Run() {
        CGUIWndStrategyGuide screen(hud, extras.guide);
        return screen.Run(gui.get());
    }
};

TEST_F(GuideScreen, ANewPlayerStartsAtTheContents) {
    Player();
    bool contents = false;
    int32_t rows = 0;
    // Queued actions run inside Run further down, while the locals they capture by reference are
    // still in scope.
    host.Do(u"wnd_strategyguide", [&](CGUIWnd3&) {
        contents = Visible(kToc) && !Visible(kCh);
        auto* list = dynamic_cast<KV3::CGUIStrList3*>(At(u"wnd_strategyguide\\container_toc\\strlist_content"));
        // The value -1 tells a missing list from an empty one. Three rows are expected, since B is
        // listed in the contents although the guide holds no chapter for it.
        rows = list ? list->GetRowCount() : -1;
    });
    // B has no pages: clicking its line does nothing.
    host.Do(u"wnd_strategyguide", [](CGUIWnd3& w) {
        // The text names the chapter and the last argument is its row in the contents, counted
        // from 0: B is row 1.
        w.PostMessage(u"strlist_content", KV3::GUIMsg_Command, KV3::GUISysCmd_None, u"B", 1);
    });
    // Read after the click on B has been handled. The && keeps the first reading, so the contents
    // must have been showing both times.
    host.Do(u"wnd_strategyguide", [&](CGUIWnd3&) { contents = contents && Visible(kToc); });
    host.Key(u"wnd_strategyguide", KV3::GUIMsg_KeyEsc);
    EXPECT_EQ(Run(), 1);
    EXPECT_TRUE(contents);
    EXPECT_EQ(rows, 3);
    // A chapter of -1 stands for the contents page.
    EXPECT_EQ(host.current->m_guidePos, (CGSGPosition{-1, 0}));
    EXPECT_EQ(hud.profileWrites, 1);
}

TEST_F(GuideScreen, ReturnsToTheStoredPageWithItsLayout) {
    // The first number is the row in the contents and not the place among the chapter elements: C
    // is row 2, though it is the second chapter in the guide. The second is the page counted from
    // 0, so 3 is C's fourth page.
    Player()->m_guidePos = {2, 3};
    std::u16string number, title;
    bool six = false, slots = false;
    host.Do(u"wnd_strategyguide", [&](CGUIWnd3&) {
        number = TextAt(u"wnd_strategyguide\\container_ch\\stext_pagenum");
        title = TextAt(u"wnd_strategyguide\\container_ch\\stext_chapter");
        // This page's pictures sit at positions 0, 2, 4 and 5, beyond what three slots can hold,
        // so the six-picture layout and its list must be the ones showing.
        six = Visible(u"wnd_strategyguide\\container_ch\\multistrlist_text_6") &&
              !Visible(u"wnd_strategyguide\\container_ch\\multistrlist_text_3");
        // Slot 1 has no picture on this page and must stay hidden between its filled neighbours.
        slots = Visible(u"wnd_strategyguide\\container_ch\\file_img_place_0") &&
                !Visible(u"wnd_strategyguide\\container_ch\\file_img_place_1") &&
                Visible(u"wnd_strategyguide\\container_ch\\file_img_place_4");
    });
    // One page back from {2, 3} is {2, 2}, and closing there is what the profile must hold at the
    // end. The texts were read before this press.
    host.Press(u"wnd_strategyguide", u"btn_prev");
    host.Press(u"wnd_strategyguide", u"btn_close");
    Run();
    EXPECT_EQ(number, u"5");  // A's page is 1, C's pages 2 to 5
    EXPECT_EQ(title, u"C");
    EXPECT_TRUE(six);
    EXPECT_TRUE(slots);
    EXPECT_EQ(host.current->m_guidePos, (CGSGPosition{2, 2}));
}

// A chapter's steps are numbered on across its pages, back and forth: C's
// pages hold one, one, one and two paragraphs, so its fourth page's list
// (the six-picture one) starts at 4; A's page starts at 1 again.
TEST_F(GuideScreen, StepNumbersRunOnAcrossAChaptersPages) {
    Player()->m_guidePos = {2, 0};
    std::vector<int32_t> before;
    // Queues one reading of a list. The pointer is captured by value because the parameter is gone
    // by the time the host runs the action, while the vector is captured by reference and lives to
    // the end of the test.
    const auto note = [&](const char16_t* list) {
        host.Do(u"wnd_strategyguide", [&, list](CGUIWnd3&) {
            const auto* shown = dynamic_cast<KV3::CGUIMultiStrList3*>(At(list));
            // A list that is missing or hidden gives -1, so the wrong layout fails the comparison
            // even if its number would have matched.
            before.push_back(shown && Visible(list) ? shown->GetNumbersBefore() : -1);
        });
    };
    constexpr const char16_t* kThree = u"wnd_strategyguide\\container_ch\\multistrlist_text_3";
    constexpr const char16_t* kSix = u"wnd_strategyguide\\container_ch\\multistrlist_text_6";
    note(kThree);
    // The lists expected after each step forward: C's second and third pages use the three-picture
    // layout, the fourth the six-picture one.
    for (const char16_t* list : {kThree, kThree, kSix}) {
        host.Press(u"wnd_strategyguide", u"btn_next");
        note(list);
    }
    host.Press(u"wnd_strategyguide", u"btn_prev");
    note(kThree);
    host.Do(u"wnd_strategyguide", [](CGUIWnd3& w) {
        // Jumps to A from the middle of C through the contents list's message, with A as row 0.
        w.PostMessage(u"strlist_content", KV3::GUIMsg_Command, KV3::GUISysCmd_None, u"A", 0);
    });
    note(kThree);
    host.Press(u"wnd_strategyguide", u"btn_close");
    Run();
    // One entry for each reading in order: C's pages one to four give 0, 1, 2, 3, the step back to
    // page three gives 2 again, and A's page gives 0. The first step shown on a page is this
    // number plus one.
    EXPECT_EQ(before, (std::vector<int32_t>{0, 1, 2, 3, 2, 0}));
}

TEST_F(GuideScreen, WithoutItsWindowNothingRuns) {
    // With the window's file gone from the data folder there is nothing to load. Run must then
    // answer 0 instead of 1, and the host must not have entered a single loop.
    ASSERT_TRUE(plat::RemoveFile(data.Sub("wnd_strategyguide.wnd")));
    Player();
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(host.loops, 0);
}

// The sample's chapter page: each paragraph list begins just right of the
// picture columns its layout shows (room for its hanging numbers, no empty
// strip) and reaches as near the panel's right edge as the pictures are to
// its left edge, so a page's text fills the page beside its pictures.
TEST(SampleGuidePage, TheParagraphsFillThePageBesideTheirPictures) {
    KV3::CGCountedRef<CGUIWnd3> window;
    window.Adopt(kv3tools::SampleExtras_Guide());
    KV3::CGCountedRef<KV3::CGUIControl3> panelRef, chapter;
    panelRef.Adopt(window->FindChild(u"panel"));
    chapter.Adopt(window->FindChild(u"container_ch"));
    const auto* panel = dynamic_cast<KV3::CGUIRect3*>(panelRef.Peek());
    ASSERT_TRUE(panel && chapter);
    // A control's area is relative to its position, so both are added to get an edge that can be
    // compared with those of other controls.
    const float panelLeft = panel->m_vPos.x + panel->m_rcArea.left;
    const float panelRight = panel->m_vPos.x + panel->m_rcArea.right;
    // Gives the x of one edge of a picture slot or a paragraph list, found by its id. A missing
    // list is reported with EXPECT and measured as 0, because gtest's ASSERT macros return no
    // value and can't be used in a lambda that returns a float.
    const auto edges = [&](const std::u16string& id, bool right) {
        KV3::CGCountedRef<KV3::CGUIControl3> found;
        found.Adopt(chapter->FindChild(id.c_str()));
        if (const auto* image = dynamic_cast<KV3::CGUIFileImage3*>(found.Peek())) {
            return image->m_vPos.x + (right ? image->m_rcImgRect.right : image->m_rcImgRect.left);
        }
        const auto* list = dynamic_cast<KV3::CGUIMultiStrList3*>(found.Peek());
        EXPECT_NE(list, nullptr) << hudtest::Narrow(id.c_str());
        if (!list) return 0.0f;
        return list->m_vPos.x + (right ? list->m_rcListArea.right : list->m_rcListArea.left);
    };
    const float pictureMargin = edges(u"file_img_place_0", false) - panelLeft;
    const struct {
        const char16_t* list;
        int32_t slots;
    } layouts[] = {{u"multistrlist_text_3", 3}, {u"multistrlist_text_6", 6}};
    for (const auto& layout : layouts) {
        SCOPED_TRACE(hudtest::Narrow(layout.list));
        // Starts at the panel's left edge and grows to the rightmost edge of the layout's slots,
        // so the order of the slots in their columns doesn't matter.
        float picturesRight = panelLeft;
        for (int32_t slot = 0; slot < layout.slots; ++slot) {
            // The id ends in a single digit made from the slot number, which holds for slots 0 to
            // 9.
            const std::u16string place = u"file_img_place_" + std::u16string(1, static_cast<char16_t>(u'0' + slot));
            picturesRight = std::max(picturesRight, edges(place, true));
        }
        const float gap = edges(layout.list, false) - picturesRight;
        EXPECT_GE(gap, 30.0f) << "room for the paragraphs' numbers";
        EXPECT_LE(gap, 60.0f) << "no empty strip between the pictures and the text";
        const float right = edges(layout.list, true);
        EXPECT_LE(right, panelRight);
        // The text may stop short of the right edge by the pictures' left margin plus 5 units:
        // with a margin of 20, a list ending 25 units before the edge still passes and one ending
        // 26 before it fails.
        EXPECT_LE(panelRight - right, pictureMargin + 5.0f);
    }
    window->Clear();
}

class MapScreens : public ExtrasTest {
protected:
    // The flag picks the window: false opens wnd_map and true the bonus chapter's wnd_map_ce.
    int32_t Run(bool bonus) {
        CGUIWndMap map(extras, bonus);
        return map.Run(gui.get());
    }
    hudtest::SPlayedLevel played;
};

TEST_F(MapScreens, HardModeHidesObjectivesAndTheMapIsMarkedOpened) {
    for (int32_t mode : {0, 2}) {
        SCOPED_TRACE(mode);
        Player(mode);
        hud.level = played.level.Peek();
        // Put back to false on each pass. Otherwise the second mode would find the true left by
        // the first and prove nothing.
        Variable(*played.level.Peek(), u"uservar_MapOpened", false);
        bool objectives = false;
        host.Do(u"wnd_map", [&](CGUIWnd3&) { objectives = Visible(u"wnd_map\\stext_objectives"); });
        host.Press(u"wnd_map", u"btn_close");
        Run(false);
        EXPECT_EQ(objectives, mode != 2);
        EXPECT_TRUE(played.level->GetVariableValue(u"uservar_MapOpened"));
    }
}

TEST_F(MapScreens, ALocationGoesToItsFrame) {
    struct Case {
        bool bonus;
        const char16_t* window;
        const char16_t* map;
        const char16_t* command;
        std::vector<std::string> notes;
    };
    // Both '*' and '#' in a location's command become the path's backslash: root#hub#room goes to
    // root\hub\room. The main map also asks for the inventory after the move, the bonus map does
    // not, and an empty command asks for nothing.
    const Case cases[] = {
        {false, u"wnd_map", u"imap_island", u"root*scene", {"goto root\\scene", "inventory"}},
        {true, u"wnd_map_ce", u"imap_nd", u"root#hub#room", {"goto root\\hub\\room"}},
        {false, u"wnd_map", u"imap_hotel", u"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(hudtest::Narrow(c.command));
        Player();
        // Cleared after the player is made, so that only what the run itself asks for is compared.
        host.notes.clear();
        const std::u16string map = c.map, command = c.command;
        host.Do(c.window, [map, command](CGUIWnd3& w) {
            w.PostMessage(map.c_str(), KV3::GUIMsg_Command, KV3::GUISysCmd_None, command.c_str(), 0);
        });
        // A location with a frame ends the map by itself. The empty command leaves it open, so a
        // press on the close button is needed for Run to return.
        if (command.empty()) host.Press(c.window, u"btn_close");
        Run(c.bonus);
        EXPECT_EQ(host.notes, c.notes);
    }
}

class TeleportScreen : public ExtrasTest {
protected:
    // The hinted path "root\scene\closet\box": the sheet of "root\scene".
    int32_t Ask(uint32_t sceneFlags, const char16_t* path, CGUIWndTeleport& screen) {
        // The flags are replaced and not added to, so a case with 0 really has an undiscovered
        // frame.
        played.active->m_nFlags = sceneFlags;
        hud.level = played.level.Peek();
        return screen.Run(gui.get(), path);
    }
    hudtest::SPlayedLevel played;
};

TEST_F(TeleportScreen, FindsTheNearestPicturedParent) {
    // Built by the test and not inside Ask, because the result and the target are read from it
    // after the run.
    CGUIWndTeleport screen(hud);
    std::u16string active;
    host.Do(u"wnd_teleport", [&](CGUIWnd3&) {
        auto* tabs = dynamic_cast<KV3::CGUITabControl3*>(At(u"wnd_teleport\\tabctrl_locations"));
        active = tabs ? tabs->m_strActiveSheetName.GetText() : u"";
    });
    host.Press(u"wnd_teleport", u"btn_yes");
    // Neither the box nor the closet has a sheet in the sample window, so the search goes up the
    // path to root\scene and opens the sheet static_root*scene.
    Ask(CGUIWndTeleport::kDiscovered, u"root\\scene\\closet\\box", screen);
    EXPECT_EQ(screen.m_nResult, CGUIWndTeleport::kYes);
    EXPECT_EQ(std::u16string(screen.m_strTarget.GetText()), u"root\\scene");
    EXPECT_EQ(active, u"static_root*scene");
}

TEST_F(TeleportScreen, AsksNothingWithoutADiscoveredTarget) {
    struct Case {
        uint32_t flags;
        const char16_t* path;
    };
    // Each case breaks one condition: the frame is not discovered, the lock outweighs the
    // discovered flag, no parent on the path has a sheet, and "ro" is only the beginning of
    // "root", which must not count as a match.
    const Case cases[] = {
        {0, u"root\\scene\\box"},
        {CGUIWndTeleport::kDiscovered | CGUIWndTeleport::kLockDiscover, u"root\\scene\\box"},
        {CGUIWndTeleport::kDiscovered, u"root\\cellar\\box"},
        {CGUIWndTeleport::kDiscovered, u"ro\\scene"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(hudtest::Narrow(c.path));
        // A new screen for each case, so an empty result can't be confused with one left from the
        // case before.
        CGUIWndTeleport screen(hud);
        EXPECT_EQ(Ask(c.flags, c.path, screen), 0);
        EXPECT_EQ(screen.m_nResult, 0);
        EXPECT_FALSE(screen.m_strTarget.IsNotEmpty());
    }
    EXPECT_EQ(host.loops, 0);
}

}  // namespace
}  // namespace extrastest
