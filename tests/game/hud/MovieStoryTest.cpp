// The movie screens and the story book screen.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/hud/CGUIWndMovie.h"
#include "game/hud/CGUIWndStoryBook.h"
#include "game/story/CGBook.h"
#include "gui/CGUITabControl3.h"
#include "gui/CGUIWnd3.h"
#include "tests/game/hud/HudTestSupport.h"

namespace {

using namespace KV3;
using hudtest::HudTest;
using hudtest::SPlayedLevel;
using kv3test::Counted;

// Plays the movie screens and the story book against sample files, with the player's input
// scripted ahead. A test first queues key presses, clicks or callbacks on host, then calls Run,
// which comes back when the window has ended; results are then read from hud, host and the
// profile. The order matters: a step queued after Run would miss the window it was meant for. The
// movie tests look at which endings queue an achievement, the story book tests at which sheet,
// texts and buttons a page shows.
class Movies : public HudTest {
protected:
    // Each movie has two chunks of 0.3 s. m0.vs is written in both spellings so that the
    // upper-case name also opens where file names are case-sensitive.
    void SetUp() override {
        HudTest::SetUp();
        for (const char16_t* name : {u"m0.vs", u"M0.VS", u"m1.vs"}) {
            ASSERT_TRUE(kv3tools::SampleHud_WriteMovie(data.Sub16(plat::Utf16ToUtf8(name)), {0.3f, 0.3f}));
        }
    }
    // Builds a new screen for each call, so nothing held in the screen itself passes from one
    // movie to the next. The tests expect 1 for a movie that was shown and 0 for one that could
    // not start.
    int32_t Play(const char16_t* file, bool skippable = true) {
        CGUIWndMovie movie(hud);
        return movie.Run(gui.get(), file, skippable, true, true);
    }
    // Play does not empty hud.queued, so a test that plays several movies clears it before each.
    bool Queued() const { return !hud.queued.empty(); }
};

TEST_F(Movies, OnlyM0WatchedToTheEndInAnyCaseEarnsTheMovieAchievement) {
    const struct {
        const char16_t* file;
        bool earns;
    } cases[] = {{u"m0.vs", true}, {u"M0.VS", true}, {u"m1.vs", false}};
    for (const auto& c : cases) {
        hud.queued.clear();
        // Without this the fade notes of the previous case would satisfy the two checks at the
        // end.
        host.notes.clear();
        EXPECT_EQ(Play(c.file), 1) << hudtest::Narrow(c.file);
        EXPECT_EQ(Queued(), c.earns) << hudtest::Narrow(c.file);
        if (c.earns) {
            // The bit that the border window shows as container_var_Video.
            EXPECT_EQ(hud.queued[0].bits, 0x800u);
            EXPECT_FLOAT_EQ(hud.queued[0].delay, 4.0f);
        }
        EXPECT_TRUE(host.HasNote("fade 1"));
        EXPECT_TRUE(host.HasNote("fade 0"));
    }
}

TEST_F(Movies, EverySkipOrEscapePreventsTheAchievementAndEndsOrMovesOn) {
    const struct {
        const char* name;
        const char16_t* control;
        int32_t msgID;
    } cases[] = {
        {"escape", u"", GUIMsg_KeyEsc},
        {"next", u"btn_next", GUIMsg_Command},
        {"movie area", u"movie_scr", GUIMsg_Command},
        {"close", u"btn_x", GUIMsg_Command},
    };
    for (const auto& c : cases) {
        hud.queued.clear();
        host.loops = 0;
        // An empty control name sends the message to the window itself, as for Escape; the others
        // go to the named child.
        host.steps.push_back({u"wnd_movie", c.control, c.msgID, 0, {}});
        // m0.vs would earn the achievement if watched to its end, so an empty queue shows that the
        // skip cost it.
        EXPECT_EQ(Play(u"m0.vs"), 1) << c.name;
        EXPECT_FALSE(Queued()) << c.name;
        EXPECT_EQ(host.loops, 1) << c.name;
        // The step was used up in this run; one left over would act on the next case's movie.
        EXPECT_TRUE(host.steps.empty()) << c.name;
    }
}

TEST_F(Movies, EscapeMovesOnAChunkAndEndsAfterTheLast) {
    // Frames the window was up: a whole play, then one with an Escape in
    // each chunk.
    host.watched = {u"wnd_movie"};
    EXPECT_EQ(Play(u"m1.vs"), 1);
    const size_t whole = host.seen.size();
    host.seen.clear();
    // One Escape for each of the two chunks: the first moves on to the second chunk, the second
    // ends the movie.
    host.Key(u"wnd_movie", GUIMsg_KeyEsc);
    host.Key(u"wnd_movie", GUIMsg_KeyEsc);
    EXPECT_EQ(Play(u"m1.vs"), 1);
    EXPECT_TRUE(host.steps.empty());
    // 2 x 0.3 s x 60 makes about 36 frames; 30 leaves some room.
    EXPECT_GT(whole, 30u) << "two chunks of 0.3 s at 60 frames a second";
    // If just one Escape had worked, a full chunk of about 18 frames would remain, which is not
    // below half of 36.
    EXPECT_LT(host.seen.size(), whole / 2) << "the second Escape ended the movie";
}

TEST_F(Movies, TheCloseButtonFollowsTheSkippableFlagAndNextIsHidden) {
    for (bool skippable : {true, false}) {
        // Both flags start with the value the checks reject, so the test also fails if the
        // callback below is not run.
        bool closeShown = !skippable;
        bool nextShown = true;
        // The buttons are looked at from inside the loop, as Play returns after the window has
        // ended.
        host.Do(u"wnd_movie", [&](CGUIWnd3&) {
            closeShown = Visible(u"wnd_movie\\c_left\\btn_x");
            nextShown = Visible(u"wnd_movie\\c_right\\btn_next");
        });
        Play(u"m1.vs", skippable);
        EXPECT_EQ(closeShown, skippable);
        EXPECT_FALSE(nextShown);
    }
}

TEST_F(Movies, AMovieThatDoesNotLoadOrAMissingWindowReturnsAtOnce) {
    EXPECT_EQ(Play(u"missing.vs"), 0);
    EXPECT_EQ(Play(u""), 0);
    // Counts both calls above: neither a missing file nor an empty name gets as far as a window
    // loop.
    EXPECT_EQ(host.loops, 0);
    EXPECT_FALSE(host.HasNote("fade 1"));
    // The movie file stays, so the 0 that follows comes from the missing window.
    ASSERT_TRUE(std::filesystem::remove(data.Path() + "/wnd_movie.wnd"));
    EXPECT_EQ(Play(u"m0.vs"), 0);
    EXPECT_EQ(host.loops, 0);
}

TEST_F(Movies, TheIntroShowsTheMenuBehindItFadesOutAndNeverEarns) {
    Counted<CGUIWnd3> menu(gui->LoadWindow(u"wnd_mainmenu.wnd", 0));
    ASSERT_NE(menu.get(), nullptr);
    // Hidden by hand first, so that the visible flag found after Run must have been set by the
    // intro.
    menu->SetVisibleFlag(false);
    bool menuDuring = true;
    host.Do(u"wnd_movie", [&](CGUIWnd3&) { menuDuring = menu->GetGUIFlags() & GUICtrl_Visible; });
    CGUIWndIntroMovie intro(hud);
    EXPECT_EQ(intro.Run(gui.get(), u"m0.vs", true), 1);
    EXPECT_FALSE(menuDuring);
    EXPECT_TRUE(menu->GetGUIFlags() & GUICtrl_Visible);
    // The same file earns the achievement when CGUIWndMovie plays it to the end.
    EXPECT_FALSE(Queued());
    EXPECT_TRUE(host.HasNote("fade 1")) << "the intro always fades in";
    EXPECT_FALSE(host.HasNote("fade 0"));
    gui->CloseWindow(menu.get());
}

class StoryBook : public HudTest {
protected:
    // Writes a story of one chapter with three pages: two name sheets the window has, the third
    // names one it lacks.
    void SetUp() override {
        HudTest::SetUp();
        const std::u16string story =
            u"\uFEFF<STORY>\r\n <CHAPTER>\r\n"
            u"  <PAGE template=\"sheet_a\" title=\"chapter_one\"><TEXT ctrl_id=\"stext_left\">one_left</TEXT>"
            u"<TEXT ctrl_id=\"stext_right\">one_right</TEXT></PAGE>\r\n"
            u"  <PAGE template=\"sheet_b\" title=\"chapter_two\">"
            u"<TEXT ctrl_id=\"stext_left\">two_left</TEXT></PAGE>\r\n"
            u"  <PAGE template=\"no_sheet\" title=\"lost\"><TEXT ctrl_id=\"stext_left\">three</TEXT></PAGE>\r\n"
            u" </CHAPTER>\r\n</STORY>\r\n";
        std::vector<uint8_t> bytes;
        // UTF-16 with the low byte first: the leading U+FEFF becomes the bytes FF FE.
        for (char16_t unit : story) {
            bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
            bytes.push_back(static_cast<uint8_t>(unit >> 8));
        }
        data.WriteBytes("story.xml", bytes);
    }
    // Gives "-" when the control is missing or its text is null, which keeps both apart from an
    // empty text.
    std::u16string Text(const char16_t* path) {
        CGUIControl3* control = At(path);
        return control && control->GetText() ? control->GetText() : u"-";
    }
    std::u16string Sheet() {
        auto* tabs = dynamic_cast<CGUITabControl3*>(At(CGUIWndStoryBook::kChapters));
        return tabs && tabs->m_strActiveSheetName.GetText() ? tabs->m_strActiveSheetName.GetText() : u"-";
    }
    struct Page {
        std::u16string sheet, title, left, right;
        bool back = false, forward = false;
    };
    // Queues a look rather than taking one: the page is recorded when Run reaches this step,
    // between the presses queued around it. The vector is held by reference and must outlive that
    // Run.
    void Look(std::vector<Page>& pages) {
        host.Do(u"wnd_story", [this, &pages](CGUIWnd3&) {
            // The path is built when the step runs, because turning a page may have changed the
            // active sheet.
            const std::u16string base = std::u16string(CGUIWndStoryBook::kChapters) + u"\\" + Sheet() + u"\\";
            pages.push_back({Sheet(), Text((base + u"stext_chapter").c_str()), Text((base + u"stext_left").c_str()),
                             Text((base + u"stext_right").c_str()),
                             !Disabled(u"wnd_story\\tabctrl_tabs\\container_story\\btn_left"),
                             !Disabled(u"wnd_story\\tabctrl_tabs\\container_story\\btn_right")});
        });
    }
};

TEST_F(StoryBook, WithoutAPlayerTheBookIsClosed) {
    // Queued before Run, which waits in the message box until it is answered.
    host.Press(u"wnd_msgbox", u"btn_ok");
    CGUIWndStoryBook book(hud);
    EXPECT_EQ(book.Run(gui.get(), true), 0);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0], "BookStory_closed|MsgBoxCap_story|1|1");
}

TEST_F(StoryBook, PagesPickTheirSheetFillTheTextsAndTurn) {
    CUserProfile* player = Player();
    player->m_bookProgress.m_arrUnlocked = {0};
    std::vector<Page> pages;
    Look(pages);
    host.Press(u"wnd_story", u"btn_right");
    Look(pages);
    host.Press(u"wnd_story", u"btn_right");
    Look(pages);
    host.Press(u"wnd_story", u"btn_btm_ok");
    CGUIWndStoryBook book(hud);
    EXPECT_EQ(book.Run(gui.get(), true), 1);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].sheet, u"sheet_a");
    EXPECT_EQ(pages[0].title, u"chapter_one");
    EXPECT_EQ(pages[0].left, u"one_left");
    EXPECT_EQ(pages[0].right, u"one_right");
    EXPECT_FALSE(pages[0].back);
    EXPECT_TRUE(pages[0].forward);
    EXPECT_EQ(pages[1].sheet, u"sheet_b");
    EXPECT_EQ(pages[1].left, u"two_left");
    EXPECT_TRUE(pages[1].back);
    EXPECT_EQ(pages[2].sheet, u"sheet_b") << "a template that names no sheet leaves the sheet shown";
    EXPECT_EQ(pages[2].left, u"two_left");
    EXPECT_FALSE(pages[2].forward);
    // Pages count from 0, so the third page is stored as 2.
    EXPECT_EQ(player->m_bookProgress.m_nPage, 2) << "stored when it closes";
    EXPECT_GE(hud.profileWrites, 1);

    // The next opening starts where the reader stopped.
    pages.clear();
    Look(pages);
    host.Key(u"wnd_story", GUIMsg_KeyEsc);
    CGUIWndStoryBook again(hud);
    again.Run(gui.get(), true);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_FALSE(pages[0].forward);
    EXPECT_TRUE(pages[0].back);
    // Enter closes the book as its OK buttons do.
    host.Key(u"wnd_story", GUIMsg_KeyReturn);
    CGUIWndStoryBook entered(hud);
    EXPECT_EQ(entered.Run(gui.get(), true), 1);
    EXPECT_FALSE(host.HasNote("loop capped"));
}

TEST_F(StoryBook, AMissingWindowRunsNoLoop) {
    // With a player present, the 0 below cannot come from the closed-book message.
    Player();
    ASSERT_TRUE(std::filesystem::remove(data.Path() + "/wnd_story.wnd"));
    CGUIWndStoryBook book(hud);
    EXPECT_EQ(book.Run(gui.get(), false), 0);
    EXPECT_EQ(host.loops, 0);
}

}  // namespace
