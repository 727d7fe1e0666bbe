// The screens' sample data as the sample-data tool writes it: every window
// loads with the controls its screen looks for, the story book reads, the
// screens' keys join the language's table (the table's own keys kept) with
// a text for everything the book and the sample level show, and
// the menu's background level loads with its lantern moving.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "effects/sprites/CGSpriteAnimation.h"
#include "foundation/CStrLocTable.h"
#include "foundation/SearchFolders.h"
#include "game/story/CGBook.h"
#include "gui/CGUIEditString3.h"
#include "gui/CGUILevel3.h"
#include "gui/CGUIManager3.h"
#include "gui/CGUIRect3.h"
#include "gui/CGUIStaticText3.h"
#include "gui/CGUIStrList3.h"
#include "gui/CGUIWnd3.h"
#include "objects/CGAnimLevelObject.h"
#include "platform/os/CharClass.h"
#include "render/CGImgFont.h"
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

// Checks the files the sample-data tools write by loading them through the game's own classes.
// Each test starts with a fresh folder into which the tables and then the screens' data are
// written, makes its data folder the current one and initialises a GUI manager on a created
// renderer. Windows, book, strings and fonts are then read from there, so a failure points at the
// tools' output or at a loader that no longer agrees with it. Windows are closed before a test
// ends, and the manager is cleaned up ahead of the renderer.
class SampleScreensData : public kv3test::RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        // The device has to exist before the manager is initialised with its renderer below.
        ASSERT_NE(Create(), nullptr);
        std::string error;
        // The tables come first because the screens' writer adds its keys to the language's string
        // table.
        ASSERT_TRUE(kv3tools::GameData_WriteTables(exe.Path(), error)) << error;
        ASSERT_TRUE(kv3tools::SampleScreens_WriteData(exe.Path(), error)) << error;
        // The tests open windows by bare file name, which is looked up from the current folder.
        ASSERT_TRUE(Dir_SetCurrent(exe.Sub16("Common/data").c_str(), true));
        gui->Init(nullptr, renderer.get());
    }
    void TearDown() override {
        // The manager was given the renderer, so it lets go of its windows and resources before
        // the base class takes the renderer down.
        gui->CleanUp();
        RendererTest::TearDown();
    }

    // Root of everything the tools write; a test that needs fonts adds them below it too.
    kv3test::TempFolder exe{"kv3screendata"};
    Counted<CGUIManager3> gui{new CGUIManager3()};
};

TEST_F(SampleScreensData, EveryWindowHoldsTheControlsOfItsScreen) {
    struct Case {
        const char16_t* file;
        std::vector<const char16_t*> controls;
    };
    // The ids must match exactly, since the screens find their controls by these strings. A
    // renamed control would still load and be missed only when its screen looks for it.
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
            // The lookup hands over a counted reference, which the holder gives back at the end of
            // each turn.
            Counted<CGUIControl3> control(window->FindChild(id));
            EXPECT_NE(control.get(), nullptr) << plat::Utf16ToUtf8(id);
        }
        gui->CloseWindow(window.get());
    }
    // The main menu was loaded and closed in the loop above, so a path that starts with its window
    // name must no longer lead anywhere.
    Counted<CGUIControl3> welcome(gui->FindControl(u"wnd_mainmenu\\container_buttons\\stext_welcome", nullptr));
    EXPECT_EQ(welcome.get(), nullptr) << "closed";
}

TEST_F(SampleScreensData, StoryAndKeys) {
    CGBook book;
    ASSERT_TRUE(book.Load());
    ASSERT_EQ(book.GetChapterCount(), 2);
    EXPECT_EQ(book.GetChapter(0).m_arrPages.size(), 2u);
    // Page numbers run on through the book instead of starting again in each chapter: the first
    // chapter's two pages are 0 and 1, so the second chapter opens with 2.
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
        // A missing title becomes a visible text, as a string cannot be built from null. That text
        // is then looked up like a key and named in the failure.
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
    // Numbered objects share one text, so the underscore and the character after it are replaced:
    // a name ending in _3 is looked up with the ending _i. The loop works on a copy, which leaves
    // the tool's list as it was.
    for (std::u16string line : kv3tools::kSampleHiddenObjects) keys.push_back(line.replace(line.rfind(u'_'), 2, u"_i"));
    // The lookups come last and do not stop at a failure, so one run names all the missing keys.
    for (const std::u16string& key : keys) EXPECT_NE(strings.GetString(key.c_str()), nullptr) << plat::Utf16ToUtf8(key);
}

// The longest name the name dialog takes (its most characters, each the
// widest letter or digit of the field's font) fits where it is shown, on
// one line: typed in the dialog's field, as a numbered row of the player
// list inside the list's window, quoted in the question before a deletion,
// and in the main menu's greeting inside the 1024-wide GUI area. Widths are
// measured with the sample fonts.
TEST_F(SampleScreensData, ALongestNameFitsWhereverItIsShown) {
    constexpr char kDejaVu[] = "/usr/share/fonts/truetype/dejavu";
    if (!std::filesystem::exists(kDejaVu)) GTEST_SKIP() << "no DejaVu fonts at " << kDejaVu;
    std::string error;
    ASSERT_TRUE(kv3tools::GameData_WriteFonts(exe.Path(), kDejaVu, error)) << error;
    const std::string language = std::string(kv3tools::kLanguageFolder) + "/";
    CStrLocTable fonts, strings;
    ASSERT_TRUE(CStrLocTable::Load(exe.Sub16(language + "fonts.loc").c_str(), &fonts, false));
    ASSERT_TRUE(CStrLocTable::Load(exe.Sub16(language + "strings.loc").c_str(), &strings, false));
    // Owns the fonts for the whole test. The lambda below returns references to the font objects
    // themselves, which stay where they are when this vector grows.
    std::vector<Counted<CGImgFont>> loaded;
    // Goes from a font's name to its file through the fonts table, then loads that file from the
    // language folder. The current folder is put back afterwards because the next window is again
    // opened by bare name from Common/data.
    const auto font = [&](const CGString& name) -> CGImgFont& {
        const char16_t* file = fonts.GetString(name.GetText());
        EXPECT_NE(file, nullptr) << plat::Utf16ToUtf8(name.GetText());
        loaded.emplace_back(new CGImgFont());
        // Data files open by their names in the current folder.
        EXPECT_TRUE(Dir_SetCurrent(exe.Sub16(language).c_str(), true));
        EXPECT_TRUE(loaded.back()->Load(file ? file : u""));
        EXPECT_TRUE(Dir_SetCurrent(exe.Sub16("Common/data").c_str(), true));
        return *loaded.back().get();
    };
    // Returns the window in a counted holder; the caller must keep it for as long as it uses
    // pointers to the window's children.
    const auto load = [&](const char16_t* file) {
        Counted<CGUIWnd3> window(gui->LoadWindow(file, 0));
        EXPECT_NE(window.get(), nullptr) << plat::Utf16ToUtf8(file);
        return window;
    };
    // Returns a plain pointer whose own reference has already been given back, so it is valid only
    // while the parent keeps the child. A null parent gives null and a failure, not a crash, which
    // lets calls be nested.
    const auto child = [](CGUIControl3* parent, const char16_t* id) {
        Counted<CGUIControl3> control(parent ? parent->FindChild(id) : nullptr);
        EXPECT_NE(control.get(), nullptr) << plat::Utf16ToUtf8(id);
        return control.get();
    };
    // x extents of a child's rectangle in its parent's units.
    const auto across = [](const CGUIControl3* control, const CGRect& r) {
        return std::pair{control->m_vPos.x + r.left, control->m_vPos.x + r.right};
    };

    Counted<CGUIWnd3> dialog = load(u"wnd_entername.wnd");
    auto* edit = dynamic_cast<CGUIEditString3*>(child(dialog.get(), u"edit_name"));
    ASSERT_NE(edit, nullptr);
    CGImgFont& typed = font(edit->m_strFontName);
    char16_t widest = u'0';
    // Tries the Latin-1 characters that a name may contain and the font can draw. Only a strictly
    // wider one replaces the current choice, so the first of several equally wide characters is
    // kept.
    for (char16_t unit = 32; unit < 256; ++unit) {
        if (!plat::IsAlphaNumericUnit(unit) || !typed.HasGlyph(unit)) continue;
        if (typed.GetTextWidth(&unit, 1) > typed.GetTextWidth(&widest, 1)) widest = unit;
    }
    // The longest name is the widest character repeated up to the field's limit: with a limit of
    // 20 and W as the widest it would be twenty Ws.
    const std::u16string name(static_cast<size_t>(edit->m_nMaxChars), widest);
    // Guards the test itself: a much lower limit would let the width checks pass without showing
    // much.
    ASSERT_GE(name.size(), 20u);
    const auto width = [](CGImgFont& f, const std::u16string& text) {
        return static_cast<float>(f.GetTextWidth(text.c_str(), static_cast<int32_t>(text.size())));
    };
    const auto* dialogPanel = dynamic_cast<CGUIRect3*>(child(dialog.get(), u"panel"));
    ASSERT_NE(dialogPanel, nullptr);
    EXPECT_LE(width(typed, name), edit->m_rcTextArea.right - edit->m_rcTextArea.left) << "the name dialog's field";
    // Field and panel are children of the same window, so adding each one's position makes their
    // edges comparable. The text must end inside the drawn panel, not just inside its own area.
    EXPECT_GE(across(edit, edit->m_rcTextArea).first, across(dialogPanel, dialogPanel->m_rcArea).first);
    EXPECT_LE(across(edit, edit->m_rcTextArea).second, across(dialogPanel, dialogPanel->m_rcArea).second);
    gui->CloseWindow(dialog.get());

    Counted<CGUIWnd3> players = load(u"wnd_players.wnd");
    auto* list = dynamic_cast<CGUIStrList3*>(child(players.get(), u"strlist_players"));
    const auto* listPanel = dynamic_cast<CGUIRect3*>(child(players.get(), u"panel"));
    ASSERT_TRUE(list && listPanel);
    // Room kept free at each side of a row: 4 for each border line and 4 more. Two border lines
    // give 12, which is 24 for both sides together.
    const float margin = 4.0f * static_cast<float>(list->m_nBorderLinesCount) + 4.0f;
    // Rows are counted from 0, so the last one of a full list is the maximum less one; its number
    // has the most digits a row can have.
    const std::u16string row = GUIList_NumberPrefix(list->m_nMaxStrCount - 1).GetText() + name;
    EXPECT_LE(width(font(list->m_strFontName), row) + 2.0f * margin, list->m_rcListArea.right - list->m_rcListArea.left)
        << "a row of the player list";
    EXPECT_GE(across(list, list->m_rcListArea).first, across(listPanel, listPanel->m_rcArea).first);
    EXPECT_LE(across(list, list->m_rcListArea).second, across(listPanel, listPanel->m_rcArea).second);
    gui->CloseWindow(players.get());

    // The player list's question before a deletion quotes the name: the
    // quoted name is one word of the box's text (the box sets its font).
    Counted<CGUIWnd3> box = load(u"wnd_msgbox.wnd");
    auto* question = dynamic_cast<CGUIStaticText3*>(child(box.get(), u"stext_msgbox"));
    const auto* boxPanel = dynamic_cast<CGUIRect3*>(child(box.get(), u"panel"));
    ASSERT_TRUE(question && boxPanel);
    CGString boxFont(u"Font_big");
    // The closing quote and the question mark have no space before them, so they belong to the
    // same word and must be measured with the name.
    EXPECT_LE(width(font(boxFont), u"\"" + name + u"\"?"), question->m_rcTextArea.right - question->m_rcTextArea.left)
        << "the question before a deletion";
    EXPECT_GE(across(question, question->m_rcTextArea).first, across(boxPanel, boxPanel->m_rcArea).first);
    EXPECT_LE(across(question, question->m_rcTextArea).second, across(boxPanel, boxPanel->m_rcArea).second);
    gui->CloseWindow(box.get());

    Counted<CGUIWnd3> menu = load(u"wnd_mainmenu.wnd");
    auto* welcome = dynamic_cast<CGUIStaticText3*>(
        child(child(menu.get(), u"container_buttons"), u"stext_welcome"));
    // The greeting sits one level deeper than the other texts, inside the container of the
    // buttons, so both lookups must have succeeded.
    ASSERT_NE(welcome, nullptr);
    const char16_t* format = strings.GetString(u"WELCOME_PLAYER");
    ASSERT_NE(format, nullptr);
    std::u16string greeting = format;
    ASSERT_NE(greeting.find(u"%s"), std::u16string::npos);
    // Puts the name in the place of the two characters %s. The measured line therefore includes
    // the greeting's own words in the sample language, and a longer translation can fail here.
    greeting.replace(greeting.find(u"%s"), 2, name);
    const CGRect& area = welcome->m_rcTextArea;
    EXPECT_LE(width(font(welcome->m_strFontName), greeting), area.right - area.left) << "the menu's greeting";
    Counted<CGUIControl3> buttons(menu->FindChild(u"container_buttons"));
    // The container's and the text's positions are added because each is relative to its parent.
    // The result is compared with the area from 0 to 1024, so the window itself is taken to stand
    // at 0.
    EXPECT_GE(buttons->m_vPos.x + welcome->m_vPos.x + area.left, 0.0f);
    EXPECT_LE(buttons->m_vPos.x + welcome->m_vPos.x + area.right, 1024.0f);
    gui->CloseWindow(menu.get());
}

TEST_F(SampleScreensData, TheMenuBackgroundLoadsAndItsLanternMoves) {
    Counted<CGUIWnd3> window(gui->LoadWindow(u"wnd_mainmenu.wnd", 0));
    ASSERT_NE(window.get(), nullptr);
    Counted<CGUIControl3> control(window->FindChild(u"level_back_new"));
    // The level is borrowed from the control and the frame from the level, so the holders above
    // must outlive their use.
    CGLevel* level = static_cast<CGUILevel3*>(control.get())->PeekLevel();
    ASSERT_NE(level, nullptr);
    CGLevelFrame* menu = level->PeekActiveFrame();
    ASSERT_NE(menu, nullptr);
    CGAnimLevelObject* lantern = nullptr;
    // Takes the first animated object of the active frame. The holder's reference ends with each
    // turn, and the frame keeps the object alive after that.
    for (int32_t i = 0; i < menu->GetChildCount() && !lantern; ++i) {
        Counted<CGLevelObject> object(menu->GetChild(i));
        lantern = dynamic_cast<CGAnimLevelObject*>(object.get());
    }
    ASSERT_NE(lantern, nullptr);
    const int32_t before = lantern->PeekAnimation()->GetCurrentFrameIndex();
    // Ten steps of 0.05 make half a second. The lantern's picture must have changed by then, so an
    // animation that loops in exactly that time would be back at its old index and fail the check.
    for (int i = 0; i < 10; ++i) gui->Update(0.05f);
    EXPECT_NE(lantern->PeekAnimation()->GetCurrentFrameIndex(), before);
    gui->CloseWindow(window.get());
}

}  // namespace
