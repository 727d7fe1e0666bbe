#include "tools/sampleextras/SampleExtras.h"

#include <utility>

#include "gamegui/CGUIInteractiveMap3.h"
#include "gui/CGUIButton3.h"
#include "gui/CGUICmdSender3.h"
#include "gui/CGUIContainer3.h"
#include "gui/CGUIFileImage3.h"
#include "gui/CGUIFillButton3.h"
#include "gui/CGUIHidePanel3.h"
#include "gui/CGUILevel3.h"
#include "gui/CGUIMultiStrList3.h"
#include "gui/CGUIProgressBar3.h"
#include "gui/CGUIRect3.h"
#include "gui/CGUIStatic3.h"
#include "gui/CGUIStaticText3.h"
#include "gui/CGUIStrList3.h"
#include "gui/CGUITabControl3.h"
#include "gui/CGUIWnd3.h"
#include "gui/GUITextFlags.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Text.h"
#include "scene/CGLevel.h"
#include "tools/gamedata/GameData.h"
#include "tools/samplehud/SampleHud.h"

using namespace KV3;

namespace kv3tools {
namespace {

constexpr uint32_t kCentred = 0x1 | 0x2 | kGUITextDrawFiltered;

CGRect Box(float w, float h) { return {-w * 0.5f, -h * 0.5f, w * 0.5f, h * 0.5f, 0.0f}; }

template <class T>
T* Add(CGUIControl3& parent, T* control, const char16_t* id, float x = 0.0f, float y = 0.0f) {
    control->SetID(id);
    control->m_vPos = {x, y, 0.0f};
    parent.AddChild(control);
    control->Release();
    return control;
}

CGUIContainer3* AddBox(CGUIControl3& parent, const char16_t* id, float x = 0.0f, float y = 0.0f) {
    return Add(parent, new CGUIContainer3(), id, x, y);
}

// The panel is opaque: nothing of the screen below reads through it.
CGUIWnd3* NewWindow(const char16_t* id, float w, float h) {
    auto* window = new CGUIWnd3();
    window->SetID(id);
    window->CreateMessageQueue();
    auto* panel = Add(*window, new CGUIRect3(), u"panel", 0, 0);
    panel->m_vPos.z = 20.0f;
    panel->m_dwColor = 0xFF302820u;
    panel->m_rcArea = Box(w, h);
    panel->m_blFillRect = true;
    return window;
}

// A window the screen does not centre (its flags lack ScreenCentered) is
// placed by its file: at the middle of the 1024 x 768 GUI area, the middle
// of the design, so a page of the design's size covers the whole screen.
CGUIWnd3* NewPage(const char16_t* id, float w, float h) {
    CGUIWnd3* window = NewWindow(id, w, h);
    window->m_vPos = {512.0f, 384.0f, 0.0f};
    return window;
}

CGUIStaticText3* AddText(CGUIControl3& parent, const char16_t* id, float x, float y) {
    auto* text = Add(parent, new CGUIStaticText3(), id, x, y);
    text->m_strFontName.Assign(u"Font_gui_big");
    text->m_rcTextArea = Box(400.0f, 40.0f);
    return text;
}

// A centred text of the key, in the font, over w x h.
CGUIStaticText3* AddKeyText(CGUIControl3& parent, const char16_t* id, const char16_t* key, const char16_t* font,
                            float x, float y, float w, float h) {
    CGUIStaticText3* text = AddText(parent, id, x, y);
    text->m_strFontName.Assign(font);
    text->m_strTextID.Assign(key);
    text->m_rcTextArea = Box(w, h);
    text->m_dwFontTextParams = kCentred;
    return text;
}

CGUIButton3* AddButton(CGUIControl3& parent, const char16_t* id, float x, float y) {
    auto* button = Add(parent, new CGUIButton3(), id, x, y);
    button->m_blActiveAreaEnable = true;
    button->m_blDrawActiveRect = true;
    button->m_rcActiveArea = Box(140.0f, 36.0f);
    return button;
}

// A button with its caption (a key of the strings table).
CGUIButton3* AddCaptioned(CGUIControl3& parent, const char16_t* id, const char16_t* caption, float x, float y) {
    CGUIButton3* button = AddButton(parent, id, x, y);
    CGUIStaticText3* text = button->GetOrCreateStaticText();
    text->m_strFontName.Assign(u"Font_system");
    text->m_strTextID.Assign(caption);
    text->m_rcTextArea = Box(140.0f, 36.0f);
    text->m_dwFontTextParams = kCentred;
    text->Release();
    return button;
}

CGUIFileImage3* AddImage(CGUIControl3& parent, const char16_t* id, float x, float y) {
    return Add(parent, new CGUIFileImage3(), id, x, y);
}

void AddSender(CGUIControl3& parent, const char16_t* id) { Add(parent, new CGUICmdSender3(), id); }

void AddCloseButtons(CGUIControl3& window) {
    AddButton(window, u"btn_close", 0, 300);
    AddButton(window, u"btn_left_close", -500, 300);
    AddButton(window, u"btn_right_close", 500, 300);
}

CGUIInteractiveMap3* AddMap(CGUIControl3& parent, const char16_t* id) {
    return Add(parent, new CGUIInteractiveMap3(), id);
}

}  // namespace

CGUIWnd3* SampleExtras_Guide() {
    CGUIWnd3* window = NewWindow(u"wnd_strategyguide", 1000, 640);
    // Inside the panel's top right corner: the screen centres the window
    // by all its controls, so one reaching past the panel moves it aside.
    AddButton(*window, u"btn_close", 420, -290);
    CGUIContainer3* toc = AddBox(*window, u"container_toc");
    AddText(*toc, u"stext_toc", 0, -260);
    auto* list = Add(*toc, new CGUIStrList3(), u"strlist_content", 0, 0);
    list->m_nMaxStrCount = 32;
    CGUIContainer3* chapter = AddBox(*window, u"container_ch");
    AddText(*chapter, u"stext_chapter", 0, -260);
    AddText(*chapter, u"stext_pagenum", 0, 280);
    for (const char16_t* id : {u"btn_prev", u"btn_next", u"btn_back_toc"}) AddButton(*chapter, id, 0, 240);
    Add(*chapter, new CGUIMultiStrList3(), u"multistrlist_text_3", 200, 0);
    Add(*chapter, new CGUIMultiStrList3(), u"multistrlist_text_6", 200, 0);
    auto* big = Add(*chapter, new CGUIHidePanel3(), u"hidepanel_big_img");
    auto* images = Add(*big, new CGUITabControl3(), u"tabctrl_imgs");
    for (int slot = 0; slot < 6; ++slot) {
        const std::u16string digit(1, static_cast<char16_t>(u'0' + slot));
        AddImage(*chapter, (u"file_img_place_" + digit).c_str(), -300, -200 + 80.0f * slot);
        CGUIContainer3* holder = AddBox(*images, (u"blcont_img_" + digit).c_str());
        AddImage(*holder, u"file_img_big", 0, 0);
    }
    return window;
}

CGUIWnd3* SampleExtras_Map() {
    CGUIWnd3* window = NewWindow(u"wnd_map", 1200, 700);
    AddText(*window, u"stext_objectives", 0, -320);
    AddText(*window, u"static_objectives", 0, -290);
    auto* tabs = Add(*window, new CGUITabControl3(), u"tabctrl_locations");
    const std::pair<const char16_t*, const char16_t*> regions[] = {{u"container_brackwater", u"imap_brackwater"},
                                                                   {u"container_island", u"imap_island"},
                                                                   {u"container_olallla", u"imap_olallla"},
                                                                   {u"container_hotel", u"imap_hotel"}};
    for (const auto& [sheet, map] : regions) AddMap(*AddBox(*tabs, sheet), map);
    AddCloseButtons(*window);
    return window;
}

CGUIWnd3* SampleExtras_MapCE() {
    CGUIWnd3* window = NewWindow(u"wnd_map_ce", 1200, 700);
    AddText(*window, u"stext_objectives", 0, -320);
    AddText(*window, u"static_objectives", 0, -290);
    AddMap(*AddBox(*window, u"container_nd"), u"imap_nd");
    AddCloseButtons(*window);
    return window;
}

CGUIWnd3* SampleExtras_Teleport(const std::u16string& firstPlace, const std::u16string& secondPlace) {
    CGUIWnd3* window = NewWindow(u"wnd_teleport", 600, 400);
    auto* tabs = Add(*window, new CGUITabControl3(), u"tabctrl_locations");
    for (const std::u16string& place : {firstPlace, secondPlace}) {
        Add(*tabs, new CGUIStatic3(), (u"static_" + place).c_str());
    }
    AddButton(*window, u"btn_yes", -100, 150);
    AddButton(*window, u"btn_no", 100, 150);
    return window;
}

CGUIWnd3* SampleExtras_Achievements(const char16_t* levelFile) {
    CGUIWnd3* window = NewPage(u"wnd_achievements", 1366, 768);
    AddKeyText(*window, u"stext_caption", u"ach_page_caption", u"Font_gui_big", 0, -340, 600, 48);
    // The level is laid out over the design from its top left corner.
    auto* level = Add(*window, new CGUILevel3(), u"level_back", -683, -384);
    level->m_vPos.z = 10.0f;
    level->m_strFileName.Assign(levelFile);
    level->m_rcArea = {0.0f, 0.0f, 1366.0f, 768.0f, 0.0f};
    AddCaptioned(*window, u"btn_ok", u"btn_caption_back", 0, 340);
    return window;
}

CGUIWnd3* SampleExtras_MoreGames() {
    CGUIWnd3* window = NewPage(u"wnd_moregames", 1366, 768);
    AddCaptioned(*window, u"btn_back", u"btn_caption_back", 0, 340);
    AddCaptioned(*window, u"btn_buy_moth_1", u"btn_caption_game_1", -200, 0);
    AddCaptioned(*window, u"btn_buy_moth_7", u"btn_caption_game_2", 200, 0);
    return window;
}

CGUIWnd3* SampleExtras_About() {
    CGUIWnd3* window = NewPage(u"wnd_about", 1366, 768);
    AddKeyText(*window, u"stext_caption", u"about_caption", u"Font_gui_big", 0, -200, 600, 48);
    AddKeyText(*window, u"stext_credits", u"about_credits", u"Font_system", 0, 0, 700, 260);
    AddCaptioned(*window, u"btn_back", u"btn_caption_back", 0, 340);
    return window;
}

CGUIWnd3* SampleExtras_Extras() {
    CGUIWnd3* window = NewPage(u"wnd_extras", 1366, 768);
    auto* pages = Add(*window, new CGUITabControl3(), u"tabctrl_pages");
    CGUIContainer3* game = AddBox(*pages, u"container_game");
    Add(*game, new CGUIStatic3(), u"static_closedlock");
    AddButton(*game, u"btn_extras_play", 0, 100);
    CGUIContainer3* art = AddBox(*pages, u"container_art");
    AddImage(*art, u"file_img_back", 0, 0);
    AddButton(*art, u"btn_art_prev", -300, 250);
    AddButton(*art, u"btn_art_next", 300, 250);
    CGUIContainer3* wall = AddBox(*pages, u"container_wall");
    AddImage(*wall, u"file_img_back", 0, 0);
    AddButton(*wall, u"btn_wall_prev", -300, 250);
    AddButton(*wall, u"btn_wall_next", 300, 250);
    AddButton(*wall, u"btn_wall_save", 0, 250);
    CGUIContainer3* buttons = AddBox(*window, u"container_buttons");
    AddButton(*buttons, u"btn_speck_house", -400, 340);
    Add(*buttons, new CGUIStatic3(), u"static_house_locked", -400, 340);
    AddButton(*buttons, u"btn_guide", -200, 340);
    AddButton(*buttons, u"btn_achivements", 0, 340);
    AddButton(*buttons, u"btn_back", 400, 340);
    AddSender(*window, u"cmd_open_ce_gameplay");
    return window;
}

CGUIWnd3* SampleExtras_House() {
    CGUIWnd3* window = NewPage(u"wnd_house", 1366, 768);
    Add(*window, new CGUILevel3(), u"level_house");
    CGUIContainer3* right = AddBox(*window, u"c_right", 560, 0);
    auto* bar = Add(*right, new CGUIProgressBar3(), u"progressbar_happiness", 0, -200);
    bar->m_rcBarRect = Box(200.0f, 16.0f);
    AddText(*right, u"stext_progressbar", 0, -170);
    auto* states = Add(*right, new CGUITabControl3(), u"tabctrl_fill_states");
    AddText(*states, u"stext_time", 0, 60);
    for (const char16_t* fill :
         {u"fillbtn_eat", u"fillbtn_bath", u"fillbtn_drink", u"fillbtn_play", u"fillbtn_sleep"}) {
        auto* button = Add(*states, new CGUIFillButton3(), fill);
        button->m_rcButtonRect = Box(64.0f, 64.0f);
        button->m_rcActiveArea = Box(64.0f, 64.0f);
    }
    for (const char16_t* sender : {u"cmd_face_sad", u"cmd_face_neutral", u"cmd_face_happy", u"cmd_show_clock_eat",
                                   u"cmd_show_clock_bath", u"cmd_show_clock_drink", u"cmd_show_clock_play",
                                   u"cmd_show_clock_sleep"}) {
        AddSender(*window, sender);
    }
    float x = -500.0f;
    for (const char16_t* id : {u"btn_exit", u"btn_circus", u"btn_help", u"btn_shop", u"btn_menu"}) {
        AddButton(*window, id, x, 340);
        x += 160.0f;
    }
    return window;
}

CGUIWnd3* SampleExtras_HouseHelp() {
    CGUIWnd3* window = NewPage(u"wnd_house_help", 600, 400);
    AddButton(*window, u"btn_back", 0, 150);
    return window;
}

CGUIWnd3* SampleExtras_Panel(const char16_t* id) {
    CGUIWnd3* window = NewPage(id, 800, 500);
    AddButton(*window, u"btn_exit", 200, 200);
    AddButton(*window, u"btn_objectives", -200, 200);
    return window;
}

std::u16string SampleExtras_GuideText() {
    return u"<toc><h2>Walkthrough</h2><ul><li>The harbour</li><li>Bonus notes</li><li>The island</li></ul></toc>"
           u"<guide>"
           u"<chapter><h2>The harbour</h2>"
           u"<page><img src=\"guide_1.png\" position=\"0\"/><ul><li>Talk to the keeper.</li>"
           u"<li>Take the rope.</li></ul></page>"
           u"<page><ul><li>Open the shed.</li></ul></page></chapter>"
           u"<chapter><h2>The island</h2>"
           u"<page><ul><li>Cross the bridge.</li></ul></page></chapter>"
           u"</guide>";
}

bool SampleExtras_WriteData(const std::string& exeFolder, std::string& error) {
    const std::u16string data = plat::Utf8ToUtf16(exeFolder) + u"/Common/data/";
    const std::pair<const char16_t*, CGUIWnd3*> windows[] = {
        {u"wnd_strategyguide.wnd", SampleExtras_Guide()},
        {u"wnd_map.wnd", SampleExtras_Map()},
        {u"wnd_map_ce.wnd", SampleExtras_MapCE()},
        {u"wnd_teleport.wnd", SampleExtras_Teleport(u"root*scene", u"root*hub")},
        {u"wnd_achievements.wnd", SampleExtras_Achievements(kSampleAchievementsPage)},
        {u"wnd_moregames.wnd", SampleExtras_MoreGames()},
        {u"wnd_about.wnd", SampleExtras_About()},
        {u"wnd_extras.wnd", SampleExtras_Extras()},
        {u"wnd_house.wnd", SampleExtras_House()},
        {u"wnd_house_help.wnd", SampleExtras_HouseHelp()},
        {u"wnd_circus.wnd", SampleExtras_Panel(u"wnd_circus")},
        {u"wnd_shop.wnd", SampleExtras_Panel(u"wnd_shop")},
    };
    bool written = true;
    for (const auto& [file, window] : windows) {
        if (written && !SampleHud_WriteWindow(*window, data + file)) {
            error = "cannot write " + plat::Utf16ToUtf8(file);
            written = false;
        }
        window->Clear();
        window->Release();
    }
    if (!written) return false;
    CGLevel* page = SampleExtras_BuildAchievementsPage();
    plat::CreateFolders(exeFolder + "/Common/data/levels");
    const bool saved = page->SaveToFile((data + u"levels/achievements.lvl").c_str(), nullptr, 0);
    page->CleanUp(nullptr);
    page->Release();
    if (!saved) {
        error = "cannot write the achievements page's level";
        return false;
    }
    std::vector<uint8_t> bytes = {0xFF, 0xFE};
    for (char16_t unit : SampleExtras_GuideText()) {
        bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    const std::string guide = exeFolder + "/Common/data/guide.xml";
    if (!GameData_WriteFile(guide, bytes)) {
        error = "cannot write " + guide;
        return false;
    }
    return true;
}

}  // namespace kv3tools
