// The screens' sample data as the sample-data tool writes it: every window
// loads with the controls its screen looks for, the story book reads, the
// screens' keys join the language's table (the table's own keys kept) with
// a text for everything the book and the sample level show, and
// the menu's background level loads with its lantern moving.
#include <gtest/gtest.h>

#include "effects/sprites/CGSpriteAnimation.h"
#include "foundation/CStrLocTable.h"
#include "foundation/SearchFolders.h"
#include "game/story/CGBook.h"
#include "gui/CGUILevel3.h"
#include "gui/CGUIManager3.h"
#include "gui/CGUIWnd3.h"
#include "objects/CGAnimLevelObject.h"
#include "scene/CGLevel.h"
#include "scene/CGLevelFrame.h"
#include "tests/support/RendererTest.h"
#include "tests/support/TempFolder.h"
#include "tools/gamedata/GameData.h"
#include "tools/samplelevel/SampleHiddenObjectScene.h"
#include "tools/samplelevel/SampleLevel.h"
#include "tools/samplescreens/SampleScreens.h"

namespace {

using namespace KV3;
using kv3test::Counted;

class SampleScreensData : public kv3test::RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        ASSERT_NE(Create(), nullptr);
        std::string error;
        ASSERT_TRUE(kv3tools::GameData_WriteTables(exe.Path(), error)) << error;
        ASSERT_TRUE(kv3tools::SampleScreens_WriteData(exe.Path(), error)) << error;
        ASSERT_TRUE(Dir_SetCurrent(exe.Sub16("Common/data").c_str(), true));
        gui->Init(nullptr, renderer.get());
    }
    void TearDown() override {
        gui->CleanUp();
        RendererTest::TearDown();
    }

    kv3test::TempFolder exe{"kv3screendata"};
    Counted<CGUIManager3> gui{new CGUIManager3()};
};

TEST_F(SampleScreensData, EveryWindowHoldsTheControlsOfItsScreen) {
    struct Case {
        const char16_t* file;
        std::vector<const char16_t*> controls;
    };
    const Case cases[] = {
        {u"wnd_mainmenu.wnd", {u"level_back_new", u"stext_version", u"container_buttons"}},
        {u"wnd_msgbox.wnd", {u"stext_caption", u"stext_msgbox", u"btn_ok", u"btn_yes", u"btn_no"}},
        {u"wnd_players.wnd", {u"strlist_players", u"btn_ok", u"btn_new", u"btn_del"}},
        {u"wnd_entername.wnd", {u"edit_name", u"btn_yes", u"btn_no"}},
        {u"wnd_entername_spek.wnd", {u"edit_name", u"btn_yes", u"btn_no"}},
        {u"wnd_mode.wnd", {u"chkbox_casual", u"chkbox_advanced", u"chkbox_hard", u"btn_ok", u"btn_cancel"}},
        {u"wnd_options.wnd",
         {u"range_music", u"range_sound", u"range_voices", u"chkbox_fullscr", u"chkbox_widescr", u"chkbox_cursor",
          u"btn_ok", u"btn_about"}},
        {u"wnd_language.wnd", {u"strlist_lang", u"btn_ok"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(plat::Utf16ToUtf8(c.file));
        Counted<CGUIWnd3> window(gui->LoadWindow(c.file, 0));
        ASSERT_NE(window.get(), nullptr);
        EXPECT_NE(window->GetMessageQueue(), nullptr) << "posts wait for the next frame";
        for (const char16_t* id : c.controls) {
            Counted<CGUIControl3> control(window->FindChild(id));
            EXPECT_NE(control.get(), nullptr) << plat::Utf16ToUtf8(id);
        }
        gui->CloseWindow(window.get());
    }
    Counted<CGUIControl3> welcome(gui->FindControl(u"wnd_mainmenu\\container_buttons\\stext_welcome", nullptr));
    EXPECT_EQ(welcome.get(), nullptr) << "closed";
}

TEST_F(SampleScreensData, StoryAndKeys) {
    CGBook book;
    ASSERT_TRUE(book.Load());
    ASSERT_EQ(book.GetChapterCount(), 2);
    EXPECT_EQ(book.GetChapter(0).m_arrPages.size(), 2u);
    EXPECT_EQ(book.GetChapter(1).m_arrPages.front()->m_nNumber, 2);
    CStrLocTable strings;
    std::string stringsFile = kv3tools::kLanguageFolder;
    stringsFile.append("/strings.loc");
    ASSERT_TRUE(CStrLocTable::Load(exe.Sub16(stringsFile).c_str(), &strings, false));
    std::vector<std::u16string> keys = {u"WELCOME_GUEST", u"msgExitQuestion", u"UserMustExist", u"guimode_hard",
                                        u"MsgBoxCap_warning", u"msgLowResError", u"btn_caption_story"};
    // What the player reads of the book and of the sample level: titles,
    // pages, goals and the study's list of things to find.
    auto title = [](const CStrLocTable& attributes) {
        const char16_t* key = attributes.GetString(u"title");
        return std::u16string(key ? key : u"(no title)");
    };
    keys.push_back(title(book.GetAttributes()));
    for (int32_t c = 0; c < book.GetChapterCount(); ++c) {
        keys.push_back(title(book.GetChapter(c).m_attributes));
        for (const auto& page : book.GetChapter(c).m_arrPages) {
            keys.push_back(title(page->m_attributes));
            for (const auto& text : page->m_arrTexts) keys.push_back(text->m_strText);
        }
    }
    for (const char16_t* goal : {u"find_key", kv3tools::kSampleDeskGameTarget, kv3tools::kSampleStudyTarget}) {
        keys.push_back(goal);
    }
    for (std::u16string line : kv3tools::kSampleHiddenObjects) keys.push_back(line.replace(line.rfind(u'_'), 2, u"_i"));
    for (const std::u16string& key : keys) EXPECT_NE(strings.GetString(key.c_str()), nullptr) << plat::Utf16ToUtf8(key);
}

TEST_F(SampleScreensData, TheMenuBackgroundLoadsAndItsLanternMoves) {
    Counted<CGUIWnd3> window(gui->LoadWindow(u"wnd_mainmenu.wnd", 0));
    ASSERT_NE(window.get(), nullptr);
    Counted<CGUIControl3> control(window->FindChild(u"level_back_new"));
    CGLevel* level = static_cast<CGUILevel3*>(control.get())->PeekLevel();
    ASSERT_NE(level, nullptr);
    CGLevelFrame* menu = level->PeekActiveFrame();
    ASSERT_NE(menu, nullptr);
    CGAnimLevelObject* lantern = nullptr;
    for (int32_t i = 0; i < menu->GetChildCount() && !lantern; ++i) {
        Counted<CGLevelObject> object(menu->GetChild(i));
        lantern = dynamic_cast<CGAnimLevelObject*>(object.get());
    }
    ASSERT_NE(lantern, nullptr);
    const int32_t before = lantern->PeekAnimation()->GetCurrentFrameIndex();
    for (int i = 0; i < 10; ++i) gui->Update(0.05f);
    EXPECT_NE(lantern->PeekAnimation()->GetCurrentFrameIndex(), before);
    gui->CloseWindow(window.get());
}

}  // namespace
