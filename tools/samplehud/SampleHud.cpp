#include "tools/samplehud/SampleHud.h"

#include <cmath>
#include <initializer_list>

#include "foundation/CGDiskFile.h"
#include "game/achievements/CAchievements.h"
#include "gamegui/CGUIISpyList3.h"
#include "gamegui/CGUIInventory3.h"
#include "gamegui/CGUITargetList3.h"
#include "gui/CGUIAnim3.h"
#include "gui/CGUIButton3.h"
#include "gui/CGUICmdSender3.h"
#include "gui/CGUIContainer3.h"
#include "gui/CGUIFillButton3.h"
#include "gui/CGUIHidePanel3.h"
#include "gui/CGUILevel3.h"
#include "gui/CGUIMovie3.h"
#include "gui/CGUIPSRect3.h"
#include "gui/CGUIProgressBar3.h"
#include "gui/CGUIRect3.h"
#include "gui/CGUIStatic3.h"
#include "gui/CGUIStaticText3.h"
#include "gui/CGUITabControl3.h"
#include "gui/CGUIWnd3.h"
#include "gui/GUITextFlags.h"
#include "movie/CGMovie.h"
#include "movie/CGMovieChunk.h"
#include "movie/CGMovieIntervalFloatParamController.h"
#include "movie/CGTextMovieLayer.h"
#include "render/CGTextBlock.h"
#include "render/FontDraw.h"
#include "scene/CGChanelData.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGUIMessageArray.h"
#include "tools/samplelevel/SampleLevelPlay.h"

using namespace KV3;

namespace kv3tools {
namespace {

constexpr uint32_t kCentred = 0x1 | 0x2 | kGUITextDrawFiltered;

CGRect Box(float w, float h) { return {-w * 0.5f, -h * 0.5f, w * 0.5f, h * 0.5f, 0.0f}; }

// Adds the control to the parent and lets go of the caller's count.
template <class T>
T* Add(CGUIControl3& parent, T* control, const char16_t* id, float x = 0.0f, float y = 0.0f, float z = 0.0f) {
    control->SetID(id);
    control->m_vPos = {x, y, z};
    parent.AddChild(control);
    control->Release();
    return control;
}

CGUIContainer3* AddBox(CGUIControl3& parent, const char16_t* id, float x = 0.0f, float y = 0.0f) {
    return Add(parent, new CGUIContainer3(), id, x, y);
}

CGUIWnd3* NewWindow(const char16_t* id) {
    auto* window = new CGUIWnd3();
    window->SetID(id);
    window->CreateMessageQueue();
    return window;
}

void AddPanel(CGUIControl3& parent, float w, float h, uint32_t colour) {
    auto* panel = Add(parent, new CGUIRect3(), u"panel", 0, 0, 1.0f);
    panel->m_dwColor = colour;
    panel->m_rcArea = Box(w, h);
    panel->m_blFillRect = true;
}

CGUIStaticText3* AddText(CGUIControl3& parent, const char16_t* id, const char16_t* key, float x, float y, float w,
                         float h) {
    auto* text = Add(parent, new CGUIStaticText3(), id, x, y);
    text->m_strFontName.Assign(u"Font_gui_big");
    text->m_strTextID.Assign(key);
    text->m_rcTextArea = Box(w, h);
    text->m_dwFontTextParams = kCentred;
    return text;
}

// A centred text in the small system font.
CGUIStaticText3* AddSmallText(CGUIControl3& parent, const char16_t* id, const char16_t* key, float x, float y,
                              float w, float h) {
    CGUIStaticText3* text = AddText(parent, id, key, x, y, w, h);
    text->m_strFontName.Assign(u"Font_system");
    return text;
}

CGUIButton3* AddButton(CGUIControl3& parent, const char16_t* id, const char16_t* caption, float x, float y,
                       float w = 160.0f, float h = 36.0f) {
    auto* button = Add(parent, new CGUIButton3(), id, x, y);
    button->m_blActiveAreaEnable = true;
    button->m_blDrawActiveRect = true;
    button->m_rcActiveArea = Box(w, h);
    CGUIStaticText3* text = button->GetOrCreateStaticText();
    text->m_strFontName.Assign(u"Font_system");
    text->m_strTextID.Assign(caption);
    text->m_rcTextArea = Box(w, h);
    text->m_dwFontTextParams = kCentred;
    text->Release();
    return button;
}

// The share of its fill time at which a fill button is full and takes a
// press: the charge (the normal picture rising over the disabled one) has
// then covered the disc's face up to its top row. The charge's edge moves in
// whole rows of the cell; had it to reach the cell's top, the face would
// look full for the last tenth of the fill while the button still ignored
// presses.
float FillReadyShare() {
    const float half = kSampleHudFillSize * 0.5f;
    return (half + std::ceil(kSampleHudFillDiscRadius - kSampleHudFillRim)) / kSampleHudFillSize;
}

// A fill button over the sheet of its four state pictures: its normal
// picture rises from the bottom over the disabled one while it fills (the
// charge meter); once full a click hands the command to the played level.
CGUIFillButton3* AddFill(CGUIControl3& parent, const char16_t* id, const char16_t* sheet, int32_t command, float x,
                         float y) {
    auto* fill = Add(parent, new CGUIFillButton3(), id, x, y);
    fill->m_rcButtonRect = Box(kSampleHudFillSize, kSampleHudFillSize);
    fill->m_rcActiveArea = Box(kSampleHudFillSize, kSampleHudFillSize);
    fill->m_strTexFilename.Assign(sheet);
    fill->m_fMaxFillPercent = FillReadyShare();
    auto* channel = new CGLVMEventChanelData();
    auto* event = new CGCmdEvent();
    event->m_nCmdID = command;
    event->SetAddress(EGFrameAddr_System, EGEventHandler_System, u"");
    channel->m_arrEvents.Add(event);
    event->Release();
    fill->SetChanelCmd(channel);
    channel->Release();
    return fill;
}

// A panel that slides between its two places and stays shown for `seconds`.
void SetSlide(CGUIHidePanel3& panel, const CGVector3& active, const CGVector3& hidden, float seconds) {
    panel.m_vPosActive = active;
    panel.m_vPosHide = hidden;
    panel.m_fShowDelay = seconds;
}

// An opaque plate behind a panel's controls.
void AddPlate(CGUIControl3& parent, float w, float h) {
    auto* plate = Add(parent, new CGUIRect3(), u"plate", 0, 0, 2.0f);
    plate->m_dwColor = 0xFF2A2030u;
    plate->m_rcArea = Box(w, h);
    plate->m_blFillRect = true;
}

CGUIHidePanel3* AddHidePanel(CGUIControl3& parent, const char16_t* id, float x, float y, bool visible) {
    auto* panel = Add(parent, new CGUIHidePanel3(), id, x, y, -5.0f);
    panel->SetVisibleFlag(visible);
    // A hidden panel starts hidden: no slide in when the window is read.
    panel->m_blFirstHide = !visible;
    return panel;
}

// A command message for the list: to the control at the path, or with the
// control id alone for the window's handler.
void AddCommand(CGUIMessageArray* list, const char16_t* path, int32_t sysCmd, int32_t flags = 0) {
    auto* message = new CGUIMessage3CPI();
    message->m_Msg.m_strCtrlID.Assign(path);
    message->m_Msg.m_nMsgID = GUIMsg_Command;
    message->m_Msg.m_nSysCmdID = sysCmd;
    message->m_Msg.m_nFlags = flags;
    list->Add(message);
    message->Release();
}

// The panel turns visible as it starts sliding in and invisible with its
// on-hide list, after the extra command (when given) for the handler.
// (Show and Hide would slide a panel; Visible sets its flag.)
void ShowAndHideItself(CGUIHidePanel3* panel, const char16_t* path, const char16_t* hideCommand) {
    AddCommand(panel->PeekOnPreShowList(), path, GUISysCmd_Visible, 1);
    if (hideCommand) AddCommand(panel->PeekOnHideList(), hideCommand, GUISysCmd_None);
    AddCommand(panel->PeekOnHideList(), path, GUISysCmd_Visible, 0);
}

void AddSender(CGUIControl3& parent, const char16_t* id) { Add(parent, new CGUICmdSender3(), id); }

CGUITargetList3* AddTargetList(CGUIControl3& parent, const char16_t* id, float x, float y, float width = 260.0f,
                               const char16_t* font = u"Font_system") {
    auto* list = Add(parent, new CGUITargetList3(), id, x, y);
    list->m_strFontName.Assign(font);
    // Filtered like the HUD's other texts, so a display that scales the
    // scene keeps every glyph's strokes.
    list->m_dwFontTextParams = kGUITextDrawFiltered;
    list->m_rcArea = {0.0f, 0.0f, width, 200.0f, 0.0f};
    return list;
}

// The fill button's container: under the button its caption, a button of
// the same name that takes no clicks (the border greys it where the scene
// gives no hints), and its fill animation.
CGUIContainer3* AddFillContainer(CGUIControl3& right, const char16_t* id, const char16_t* fillId,
                                 const char16_t* button, float y) {
    CGUIContainer3* box = AddBox(right, id, 0, y);
    CGUIButton3* caption = AddButton(*box, button, button, 0, kSampleHudFillSize * 0.5f + 14.0f, 120, 24);
    caption->m_blActiveAreaEnable = false;
    caption->m_blDrawActiveRect = false;
    caption->m_blOnlyActiveAreaCollision = true;
    CGUIContainer3* fill = AddBox(*box, fillId);
    Add(*fill, new CGUIAnim3(), u"anim_fill");
    return box;
}

// The achievement panel's pictures: one container per achievement.
void AddAchievementImages(CGUIControl3& panel) {
    CGUIContainer3* images = AddBox(panel, u"container_img", -150, 0);
    for (int32_t bit = 0; bit < CAchievements::kCount; ++bit) {
        const std::u16string id = std::u16string(u"container_") + CAchievements::GetNameAt(bit);
        CGUIContainer3* image = AddBox(*images, id.c_str());
        image->SetVisibleFlag(false);
    }
}

void Finish(CGUIWnd3* window) { window->RecalcChildrenRect(); }

}  // namespace

// A filled strip of the frame around the scene, behind the controls.
void AddStrip(CGUIControl3& parent, const char16_t* id, const CGRect& area) {
    auto* strip = Add(parent, new CGUIRect3(), id, 0, 0, 5.0f);
    strip->m_dwColor = 0xD0302418u;
    strip->m_rcArea = area;
    strip->m_blFillRect = true;
}

CGUIWnd3* SampleHud_Border(const SampleHudPanelSeconds& seconds) {
    CGUIWnd3* window = NewWindow(u"wnd_border");
    // The frame is laid out over the whole 1366-wide design; GUI units start
    // at the 1024 x 768 area, 171 to the right of the design's left edge.
    window->m_vPos = {-171.0f, 0.0f, 0.0f};
    AddStrip(*window, u"strip_bottom", {0.0f, kSampleHudOpeningBottom, 1366.0f, 768.0f, 0.0f});
    AddStrip(*window, u"strip_left", {0.0f, 0.0f, kSampleHudOpeningLeft, kSampleHudOpeningBottom, 0.0f});
    AddStrip(*window, u"strip_right", {kSampleHudOpeningRight, 0.0f, 1366.0f, kSampleHudOpeningBottom, 0.0f});
    AddButton(*window, u"btn_menu", u"btn_caption_menu", 1290, 30, 120, 36);
    auto* hintExec = Add(*window, new CGUIAnim3(), u"anim_hint_exec", 1200, 700);
    hintExec->m_nGUIMsgEventsMask = CGUIAnim3::kEventEndOfCycle;

    CGUIContainer3* right = AddBox(*window, u"container_right", 1300, 420);
    // The hint button asks the played level for its help command, the skip
    // button for its skip command; the skip button and its caption show
    // only where the level has a puzzle (its frames show and hide them).
    AddFill(*right, u"fillbtn_hint", kSampleHudHintSheet, EGCEC_DoHelp, 0, 70);
    AddFillContainer(*right, u"c_hint", u"container_hint_fill", u"btn_hint", 70);
    AddFill(*right, u"fillbtn_skip", kSampleHudSkipSheet, EGCEC_DoSkip, 0, 170)->SetVisibleFlag(false);
    AddFillContainer(*right, u"c_skip", u"container_skip_fill", u"btn_skip", 170)->SetVisibleFlag(false);
    // The guide has its one button at the left; the sample has no pet's
    // house, so neither its button nor its guide picture is there.
    CGUIContainer3* left = AddBox(*window, u"container_left", 80, 420);
    CGUIHidePanel3* targets = AddHidePanel(*left, u"hidepanel_targets", 0, -300, true);
    // Wrapped within the left strip, 20 from either edge, above the map
    // and the buttons.
    AddTargetList(*targets, u"targetlist", -60, -300, 120);
    // The map button comes two ways: the level's message shows the strip's
    // own button, and a border opened for a player whose map is available
    // shows the open map's container. Both are up once a game saved after
    // the map came is played again, so they stand at one place.
    CGUIContainer3* mapOpen = AddBox(*left, u"container_map_open", 0, 0);
    AddButton(*mapOpen, u"btn_map", u"btn_caption_map", 0, 0, 100, 36);
    CGUIContainer3* mapClosed = AddBox(*left, u"container_map_closed", 0, 0);
    mapClosed->SetVisibleFlag(false);
    AddButton(*left, u"btn_map", u"btn_caption_map", 0, 0, 100, 36)->SetVisibleFlag(false);
    AddBox(*left, u"c_new_target", 0, 60);
    AddButton(*left, u"btn_evidence", u"btn_caption_journal", 0, 120, 100, 36);
    Add(*left, new CGUIPSRect3(), u"psrect_book", 0, 120)->SetVisibleFlag(false);
    AddButton(*left, u"btn_book", u"btn_caption_book", 0, 180, 100, 36);
    AddButton(*left, u"btn_guide", u"btn_caption_guide", 0, 240, 100, 36);

    auto* tabs = Add(*window, new CGUITabControl3(), u"tabctrl_inv", 683, 718);
    CGUIHidePanel3* inventoryPanel = AddHidePanel(*tabs, u"hidepanel_inv", 0, 0, true);
    CGUIContainer3* inventoryBox = AddBox(*inventoryPanel, u"container_inv");
    auto* bar = Add(*inventoryBox, new CGUIInventory3(), u"inventory_obj", -400, -40);
    bar->m_rcArea = {0.0f, 0.0f, 800.0f, 80.0f, 0.0f};
    // One row of cells that hold the level's 64 x 64 item pictures whole.
    bar->m_nItemW = 64;
    bar->m_nItemH = 64;
    bar->m_nItemMargin = 8;
    bar->m_blDrawInvBack = true;
    tabs->m_strActiveSheetName.Assign(u"hidepanel_inv");
    AddTargetList(*window, u"targetlist_hidden", -1000, -1000)->SetVisibleFlag(false);
    auto* objects = Add(*window, new CGUIISpyList3(), u"ho_list", 400, 700);
    objects->m_rcArea = {0.0f, 0.0f, 560.0f, 60.0f, 0.0f};
    objects->SetVisibleFlag(false);

    // The achievement pop-up slides down from above the screen to the top
    // middle and back after a while; "More" opens the big panel at the
    // middle, which slides up from below.
    CGUIHidePanel3* small = AddHidePanel(*window, u"hidepanel_achievements", 683, -80, false);
    SetSlide(*small, {683.0f, 72.0f, -5.0f}, {683.0f, -80.0f, -5.0f}, seconds.popup);
    AddPlate(*small, 460, 96);
    AddAchievementImages(*small);
    AddSmallText(*small, u"stext_popup", u"ach_popup_caption", 0, -30, 420, 24);
    AddText(*small, u"stext_title", u"", 0, 0, 420, 36);
    AddButton(*small, u"btn_show_achiev", u"btn_caption_more", 180, 30, 80, 26);
    ShowAndHideItself(small, u"wnd_border\\hidepanel_achievements\\", u"hidepanel_achiev_hide");
    CGUIHidePanel3* big = AddHidePanel(*window, u"hidepanel_big_achievements", 683, 1000, false);
    SetSlide(*big, {683.0f, 384.0f, -6.0f}, {683.0f, 1000.0f, -6.0f}, seconds.big);
    AddPlate(*big, 640, 240);
    AddAchievementImages(*big);
    AddText(*big, u"stext_caption", u"", 0, -60, 600, 44);
    AddSmallText(*big, u"stext_text", u"", 0, 20, 560, 90);
    ShowAndHideItself(big, u"wnd_border\\hidepanel_big_achievements\\", nullptr);
    AddHidePanel(*window, u"hidepanel_black_btm", 683, 740, false);
    for (const char16_t* sender : {u"cmd_show_inv", u"cmd_add_book_sheet", u"cmd_show_new_evidence",
                                   u"cmd_hint_forced_fill", u"cmd_skip_forced_fill"}) {
        AddSender(*window, sender);
    }
    Finish(window);
    return window;
}

CGUIWnd3* SampleHud_Pause() {
    CGUIWnd3* window = NewWindow(u"wnd_pause");
    // The caption and the four buttons with the same margin above and
    // below: the panel ends as far under the last button as it starts
    // over the caption. Each text stands in the middle of its box, so the
    // boxes' margins are the ones a player sees.
    AddPanel(*window, 360, kSampleHudPauseHeight, 0xFF203040u);
    const float top = -kSampleHudPauseHeight * 0.5f + kSampleHudPauseMargin;
    AddText(*window, u"stext_caption", u"guipause_caption", 0, top + 20.0f, 320, 40)->m_dwTextBoxAlignParams =
        kTextBlockCenterY;
    const char16_t* const buttons[][2] = {{u"btn_continue", u"btn_caption_continue"},
                                          {u"btn_options", u"btn_caption_options"},
                                          {u"btn_achievements", u"btn_caption_achievements"},
                                          {u"btn_exit", u"btn_caption_menu"}};
    float y = top + 80.0f;
    for (const auto& button : buttons) {
        CGUIStaticText3* caption = AddButton(*window, button[0], button[1], 0, y, 240, 40)->GetOrCreateStaticText();
        caption->m_dwTextBoxAlignParams = kTextBlockCenterY;
        caption->Release();
        y += 56.0f;
    }
    // The sample has no pet's house, so its pet can never be named: the
    // naming button is there for the window's handler but never shown.
    AddButton(*window, u"btn_spek_name", u"btn_caption_pet", 0, 0, 240, 40)->SetVisibleFlag(false);
    Finish(window);
    return window;
}

CGUIWnd3* SampleHud_Loading(const char16_t* id) {
    CGUIWnd3* window = NewWindow(id);
    AddPanel(*window, 1366, 768, 0xFF000000u);
    AddText(*window, u"stext_loading", u"guiloading_caption", 0, -40, 400, 40);
    auto* bar = Add(*window, new CGUIProgressBar3(), u"progress_bar", 0, 40);
    bar->m_rcBarRect = {-300.0f, -8.0f, 300.0f, 8.0f, 0.0f};
    Finish(window);
    return window;
}

CGUIWnd3* SampleHud_Evidence() {
    CGUIWnd3* window = NewWindow(u"wnd_evidence");
    // The journal opens where its file puts it, not centred by the screen:
    // at the middle of the 1024 x 768 GUI area.
    window->m_vPos = {512.0f, 384.0f, 0.0f};
    // The journal takes the whole screen (the scene behind it is the
    // evidence level's): a leather cover and the page in the middle.
    AddPanel(*window, 1366, 768, 0xFF24180Eu);
    auto* page = Add(*window, new CGUIRect3(), u"page", 0, 0, 0.9f);
    page->m_dwColor = 0xFF3A2A1Cu;
    page->m_rcArea = Box(900, 640);
    page->m_blFillRect = true;
    AddText(*window, u"stext_title", u"guievidence_caption", 0, -250, 500, 40);
    auto* tabs = Add(*window, new CGUITabControl3(), u"tabctrl");
    CGUIContainer3* evidence = AddBox(*tabs, u"container_evidences");
    auto* level = Add(*evidence, new CGUILevel3(), u"level_evidence", 0, 0, 10.0f);
    level->m_rcArea = {-420.0f, -200.0f, 420.0f, 200.0f, 0.0f};
    auto* bar = Add(*evidence, new CGUIInventory3(), u"inventory_evidence", -400, 220);
    bar->m_rcArea = {0.0f, 0.0f, 800.0f, 60.0f, 0.0f};
    CGUIContainer3* objectives = AddBox(*tabs, u"container_objectives");
    AddTargetList(*objectives, u"targetlist", -360, -190, 720, u"Font_book");
    CGUIContainer3* tutorial = AddBox(*objectives, u"c_tutorial", 0, 200);
    AddText(*tutorial, u"stext_tutorial", u"guievidence_tutorial", 0, 0, 700, 60);
    // With the objectives alone there is no tab to choose: the page's title
    // names the journal, and no tab button stands there (the objectives-only
    // look is the empty picture of its tab).
    Add(*objectives, new CGUIStatic3(), u"static_btn_env_2_clone", -340, -300);
    AddButton(*tabs, u"btn_obj", u"btn_caption_objectives", -340, -300, 140, 32);
    AddButton(*tabs, u"btn_evi", u"btn_caption_evidence", -190, -300, 140, 32);
    tabs->m_strActiveSheetName.Assign(u"container_objectives");
    Add(*window, new CGUIStatic3(), u"static_btn_env_1", -340, -300);
    Add(*window, new CGUIStatic3(), u"static_btn_env_2", -190, -300);
    // One way out, at the bottom: the button Escape presses too.
    AddButton(*window, u"btn_exit", u"btn_caption_close", 0, 280, 120, 36);
    Finish(window);
    return window;
}

CGUIWnd3* SampleHud_Objectives() {
    CGUIWnd3* window = NewWindow(u"wnd_objectives");
    AddPanel(*window, 500, 400, 0xFF302418u);
    AddTargetList(*window, u"targetlist", -220, -160);
    AddButton(*window, u"btn_exit", u"btn_caption_close", 0, 160);
    Finish(window);
    return window;
}

CGUIWnd3* SampleHud_Movie() {
    CGUIWnd3* window = NewWindow(u"wnd_movie");
    // Not centred by the screen (its flags lack it): the file places it at
    // the middle of the 1024 x 768 GUI area, so its black covers the design.
    window->m_vPos = {512.0f, 384.0f, 0.0f};
    AddPanel(*window, 1366, 768, 0xFF000000u);
    auto* movie = Add(*window, new CGUIMovie3(), u"movie_2", 0, 0, 0.5f);
    movie->SetArea({-683.0f, -384.0f, 683.0f, 384.0f, 0.0f});
    AddButton(*window, u"movie_scr", u"", 0, 0, 1366, 768)->m_blDrawActiveRect = false;
    CGUIContainer3* left = AddBox(*window, u"c_left", -600, 340);
    AddButton(*left, u"btn_x", u"btn_caption_close", 0, 0, 100, 32);
    CGUIContainer3* right = AddBox(*window, u"c_right", 600, 340);
    AddButton(*right, u"btn_next", u"btn_caption_next", 0, 0, 100, 32);
    Finish(window);
    return window;
}

CGUIWnd3* SampleHud_Story(const std::vector<std::u16string>& sheets) {
    CGUIWnd3* window = NewWindow(u"wnd_story");
    // An opened book: two pages of paper on a leather cover.
    AddPanel(*window, 1000, 670, 0xFF4A2A1Au);
    for (const float x : {-245.0f, 245.0f}) {
        auto* page = Add(*window, new CGUIRect3(), x < 0 ? u"page_left" : u"page_right", x, 20, 0.9f);
        page->m_dwColor = 0xFFEFE2C4u;
        page->m_rcArea = Box(470, 540);
        page->m_blFillRect = true;
    }
    AddSender(*window, u"cmd_show_from_menu");
    auto* tabs = Add(*window, new CGUITabControl3(), u"tabctrl_tabs");
    CGUIContainer3* story = AddBox(*tabs, u"container_story");
    tabs->m_strActiveSheetName.Assign(u"container_story");
    auto* chapters = Add(*story, new CGUITabControl3(), u"tabctrl_chapters");
    for (const std::u16string& name : sheets) {
        CGUIContainer3* sheet = AddBox(*chapters, name.c_str());
        AddText(*sheet, u"stext_chapter", u"", 0, -280, 800, 40);
        for (const float x : {-245.0f, 245.0f}) {
            CGUIStaticText3* text = AddText(*sheet, x < 0 ? u"stext_left" : u"stext_right", u"", x, 20, 410, 460);
            text->m_strFontName.Assign(u"Font_book");
            text->m_dwFontColor = 0xFF2A1E12u;
        }
    }
    if (!sheets.empty()) chapters->m_strActiveSheetName.Assign(sheets.front().c_str());
    AddButton(*story, u"btn_left", u"btn_caption_back", -420, 310, 80, 32);
    AddButton(*story, u"btn_right", u"btn_caption_next", 420, 310, 80, 32);
    // One way out, at the bottom between the pages.
    AddButton(*window, u"btn_btm_ok", u"btn_caption_close", 0, 310, 100, 32);
    Finish(window);
    return window;
}

bool SampleHud_WriteTextMovie(const std::u16string& path, const std::vector<SampleMovieChunk>& chunks) {
    CGCountedRef<CGMovie> movie;
    movie.Adopt(new CGMovie());
    for (const SampleMovieChunk& entry : chunks) {
        CGCountedRef<CGMovieChunk> chunk;
        chunk.Adopt(new CGMovieChunk());
        CGCountedRef<CGMovieIntervalFloatParamController> interval;
        interval.Adopt(new CGMovieIntervalFloatParamController());
        interval->SetActionTime(entry.seconds);
        chunk->AddController(interval.Peek());
        for (const SampleMovieText& shown : entry.texts) {
            CGCountedRef<CGTextMovieLayer> text;
            text.Adopt(new CGTextMovieLayer());
            text->SetID(shown.key);
            text->m_strFontName.Assign(shown.font);
            text->m_rcTextArea = shown.area;
            text->m_dwFontTextParams = kFontDrawCenterX;
            text->AddKey(shown.key);
            chunk->AddChild(text.Peek());
        }
        movie->AddChunk(chunk.Peek());
    }
    CGDiskFile file;
    const bool written = file.Create(path.c_str(), GENERIC_WRITE) && movie->Save(&file) && file.Sync();
    movie->Clear();
    return written;
}

bool SampleHud_WriteMovie(const std::u16string& path, const std::vector<float>& chunkSeconds) {
    std::vector<SampleMovieChunk> chunks;
    for (float seconds : chunkSeconds) chunks.push_back({seconds, {}});
    return SampleHud_WriteTextMovie(path, chunks);
}

namespace {

// A title above the middle with running text below it, or text about the
// middle alone; each centred across the 1366 x 768 viewport and narrow
// enough for the 4:3 part of it.
constexpr CGRect kMovieTitleArea{-400.0f, -204.0f, 400.0f, -124.0f, 0.0f};
constexpr CGRect kMovieTextArea{-450.0f, -84.0f, 450.0f, 216.0f, 0.0f};
constexpr CGRect kMovieMiddleArea{-450.0f, -150.0f, 450.0f, 150.0f, 0.0f};

}  // namespace

std::vector<SampleMovieChunk> SampleHud_LogoMovie() {
    return {{2.0f, {{u"logo_text", u"Font_gui_big", kMovieMiddleArea}}}};
}

std::vector<SampleMovieChunk> SampleHud_IntroMovie() {
    return {{1.5f, {{u"intro_title", u"Font_gui_big", kMovieMiddleArea}}},
            {1.5f, {{u"intro_text", u"Font_big", kMovieMiddleArea}}}};
}

std::vector<SampleMovieChunk> SampleHud_EndMovie() {
    return {{kSampleEndMovieSeconds,
             {{u"end_title", u"Font_gui_big", kMovieTitleArea}, {u"end_text", u"Font_big", kMovieTextArea}}}};
}

bool SampleHud_WriteWindow(CGUIWnd3& window, const std::u16string& path) {
    CGDiskFile file;
    if (!file.Create(path.c_str(), GENERIC_WRITE)) return false;
    return window.Write(&file) && file.Sync();
}

}  // namespace kv3tools
