/*
 * Builds the sample game's extra GUI windows in code and writes them, with the data they show,
 * below the executable's folder. Small helpers hang controls on a parent, and the window builders
 * use them to return a window that the caller owns. SampleExtras_WriteData drives it all: it
 * registers the GUI kinds, builds the windows with a renderer for the map's geometry, saves and
 * releases them, then writes the achievements level, the map's picture and the guide's text. The
 * first failure ends the writing with its reason in error, and files already written stay.
 */
#include "tools/sampleextras/SampleExtras.h"

#include <cmath>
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
#include "gui/GuiKinds.h"
#include "platform/gfx/ImageEncoder.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Text.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/TVFG.h"
#include "scene/CGLevel.h"
#include "tools/gamedata/GameData.h"
#include "tools/samplehud/SampleHud.h"
#include "tools/samplelevel/SampleCanvas.h"
#include "tools/samplelevel/SampleScenePictures.h"

using namespace KV3;

namespace kv3tools {
namespace {

// A rectangle around the control's own position, so positions in the builders below are middles,
// not corners: Box(140, 36) runs from -70 to 70 and from -18 to 18.
CGRect Box(float w, float h) { return {-w * 0.5f, -h * 0.5f, w * 0.5f, h * 0.5f, 0.0f}; }

// Names and places a new control, then hands it to the parent. The reference from new is dropped
// here, so the returned pointer is borrowed: it is good for further set-up while the parent holds
// the control, and callers must not release it.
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
    // Unlike the controls made through Add, the window has no parent here, so the reference from
    // new goes to the caller. Each builder passes it on, and SampleExtras_WriteData releases it.
    auto* window = new CGUIWnd3();
    window->SetID(id);
    window->CreateMessageQueue();
    auto* panel = Add(*window, new CGUIRect3(), u"panel", 0, 0);
    // Add has just set z to 0, so the depth has to follow it. The panel at 20 stays apart from the
    // controls at 0 and from the achievements page's level at 10.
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

// Texts and captions centred in their area.
constexpr uint32_t kCentred = 0x1 | 0x2 | kGUITextDrawFiltered;

// Sets font, area and centring but no text key. Builders with a fixed text assign m_strTextID to
// the result or go through AddKeyText; the others leave the key unset.
CGUIStaticText3* AddText(CGUIControl3& parent, const char16_t* id, float x, float y, float w = 400.0f,
                         const char16_t* font = u"Font_gui_big") {
    auto* text = Add(parent, new CGUIStaticText3(), id, x, y);
    text->m_strFontName.Assign(font);
    text->m_rcTextArea = Box(w, 40.0f);
    text->m_dwFontTextParams = kCentred;
    return text;
}

// A centred text of the key, in the font, over w x h.
CGUIStaticText3* AddKeyText(CGUIControl3& parent, const char16_t* id, const char16_t* key, const char16_t* font,
                            float x, float y, float w, float h) {
    CGUIStaticText3* text = AddText(parent, id, x, y, w, font);
    text->m_strTextID.Assign(key);
    // AddText has already set an area 40 high; this replaces it with the wanted height, so it must
    // come after that call.
    text->m_rcTextArea = Box(w, h);
    return text;
}

// A button; with a caption key, its caption centred in it.
CGUIButton3* AddButton(CGUIControl3& parent, const char16_t* id, float x, float y, const char16_t* caption = nullptr) {
    // The clickable area is 140 x 36 for every button made here, which sets the least spacing of
    // buttons in a row. The id is how a button is told from its neighbours.
    auto* button = Add(parent, new CGUIButton3(), id, x, y);
    button->m_blActiveAreaEnable = true;
    button->m_blDrawActiveRect = true;
    button->m_rcActiveArea = Box(140.0f, 36.0f);
    // Without a caption key no static text is created for the button at all.
    if (!caption) return button;
    CGUIStaticText3* text = button->GetOrCreateStaticText();
    text->m_strFontName.Assign(u"Font_system");
    text->m_strTextID.Assign(caption);
    text->m_rcTextArea = Box(140.0f, 36.0f);
    text->m_dwFontTextParams = kCentred;
    // GetOrCreateStaticText hands out a reference of its own, which is given back here; the button
    // keeps the text.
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

// The guide's page across (the panel spans -500 .. 500): the centres of its
// two picture columns, 150 wide, and the paragraph lists' edges.
constexpr float kGuideColumn1 = -390.0f;
constexpr float kGuideColumn2 = -220.0f;
// Both text edges leave the same gap of 40 beside the pictures. The first column ends at -390 + 75
// = -315 and its text starts at -275; the second ends at -220 + 75 = -145 and its text starts at
// -105.
constexpr float kGuideTextLeft3 = -275.0f;
constexpr float kGuideTextLeft6 = -105.0f;
constexpr float kGuideTextRight = 465.0f;

}  // namespace

// Puts the contents and the chapter page into two containers of one window, so that either can be
// shown as a whole while the close button belongs to both.
CGUIWnd3* SampleExtras_Guide() {
    CGUIWnd3* window = NewWindow(u"wnd_strategyguide", 1000, 640);
    // Inside the panel's top right corner: the screen centres the window
    // by all its controls, so one reaching past the panel moves it aside.
    AddButton(*window, u"btn_close", 420, -290, u"btn_caption_close");
    // The contents: the title and one line per chapter, a click on a line
    // opens it.
    CGUIContainer3* toc = AddBox(*window, u"container_toc");
    AddText(*toc, u"stext_toc", 0, -250, 600);
    auto* list = Add(*toc, new CGUIStrList3(), u"strlist_content", 0, 10);
    list->m_nMaxStrCount = 32;
    list->m_strFontName.Assign(u"Font_book");
    list->m_rcListArea = Box(600.0f, 400.0f);
    list->m_dwMouseOverStringColor = 0xFFFFD860u;
    // Or-ed in, so the flags a new list starts with stay set.
    list->m_nFlags |= CGUIStrList3::kOnClickCmd;
    list->m_dwDisableStringColor = 0xFF908070u;
    // A chapter's page: its title, its pictures in one column at the left
    // (two columns for more than three), the paragraphs over the rest of the
    // page, the page number and the ways on.
    CGUIContainer3* chapter = AddBox(*window, u"container_ch");
    AddText(*chapter, u"stext_chapter", 0, -250, 600);
    AddText(*chapter, u"stext_pagenum", 0, 280, 100, u"Font_system");
    AddButton(*chapter, u"btn_prev", -300, 280, u"btn_caption_previous");
    AddButton(*chapter, u"btn_next", 300, 280, u"btn_caption_next");
    AddButton(*chapter, u"btn_back_toc", -400, -290, u"btn_caption_contents");
    // Each list runs from just right of its picture columns (its numbers
    // hang left of it, in the gap) to the page's right margin.
    const std::pair<const char16_t*, float> lists[] = {{u"multistrlist_text_3", kGuideTextLeft3},
                                                       {u"multistrlist_text_6", kGuideTextLeft6}};
    // Centre and width are derived from the two edges. With the left edge at -275 the centre is 95
    // and the width 740, so the list runs from -275 to 465; with -105 they are 180 and 570.
    for (const auto& [id, left] : lists) {
        auto* text = Add(*chapter, new CGUIMultiStrList3(), id, (left + kGuideTextRight) * 0.5f, 0);
        text->m_strFontName.Assign(u"Font_book");
        text->m_rcListArea = Box(kGuideTextRight - left, 440.0f);
        text->m_nMaxStrCount = 16;
        text->m_nStringMarginV = 12;
    }
    // The enlarged pictures start hidden. Their tab control holds one container for each of the
    // six small places, with the same digit at the end of its id.
    auto* big = Add(*chapter, new CGUIHidePanel3(), u"hidepanel_big_img");
    big->SetVisibleFlag(false);
    auto* images = Add(*big, new CGUITabControl3(), u"tabctrl_imgs");
    // The slot is written as a single character, which holds for slots 0 to 9. Slots 0 to 2 fill
    // the first column and 3 to 5 the second: slot 4 stands at x = -220, y = 0.
    for (int slot = 0; slot < 6; ++slot) {
        const std::u16string digit(1, static_cast<char16_t>(u'0' + slot));
        // Two columns of three places left of the paragraphs.
        CGUIFileImage3* place =
            AddImage(*chapter, (u"file_img_place_" + digit).c_str(), slot < 3 ? kGuideColumn1 : kGuideColumn2,
                     -150.0f + 150.0f * static_cast<float>(slot % 3));
        // Places are 150 apart and 128 high, which leaves 22 between one picture and the next.
        place->m_rcImgRect = Box(150.0f, 128.0f);
        CGUIContainer3* holder = AddBox(*images, (u"blcont_img_" + digit).c_str());
        // Each holder names its picture file_img_big, so only the holder's id tells the six apart.
        AddImage(*holder, u"file_img_big", 0, 0)->m_rcImgRect = Box(480.0f, 480.0f);
    }
    return window;
}

// The map's plan and its places, in the plan's pixels: the hall and the
// study behind its door.
constexpr float kPlanW = 600.0f;
constexpr float kPlanH = 380.0f;
constexpr CGRect kPlanHall{20.0f, 20.0f, 370.0f, 360.0f, 0.0f};
constexpr CGRect kPlanStudy{390.0f, 60.0f, 580.0f, 320.0f, 0.0f};

// A quad of the plan about its centre, for the renderer.
CGExpSimpleGeometryR* PlanQuad(CGERenderer& renderer, const char16_t* name, const CGRect& r, uint32_t colour) {
    auto* mesh = new TVFG();
    // Moves the origin from the plan's top left corner to its middle, where the plan's picture is
    // centred too. The hall's corner at (20, 20) becomes (-280, -170).
    const float dx = -kPlanW * 0.5f, dy = -kPlanH * 0.5f;
    const CVertexCT1 a{r.left + dx, r.top + dy, 0, colour, 0, 0}, b{r.right + dx, r.top + dy, 0, colour, 1, 0};
    const CVertexCT1 c{r.right + dx, r.bottom + dy, 0, colour, 1, 1}, d{r.left + dx, r.bottom + dy, 0, colour, 0, 1};
    // Two triangles that share the diagonal from a to c; all four corners carry the one colour.
    mesh->GetFaces().AppendValue(CTVFGFace_{{a, b, c}});
    mesh->GetFaces().AppendValue(CTVFGFace_{{a, c, d}});
    return SampleScenes_ColouredGeometry(renderer, name, mesh);
}

// A marker: a disc about its own origin.
CGExpSimpleGeometryR* Marker(CGERenderer& renderer, const char16_t* name, float radius, uint32_t colour) {
    auto* mesh = new TVFG();
    constexpr int32_t kCorners = 16;
    const CVertexCT1 centre{0, 0, 0, colour, 0.5f, 0.5f};
    // A fan of 16 triangles around the centre. Each one ends at the angle where the next begins,
    // and the last ends after a full turn, which closes the disc.
    for (int32_t i = 0; i < kCorners; ++i) {
        const float a = 6.2831855f * static_cast<float>(i) / kCorners;
        const float b = 6.2831855f * static_cast<float>(i + 1) / kCorners;
        // Sine for x and minus cosine for y start the disc at the top, as y grows downwards:
        // corner 0 is (0, -radius), and corner 4, a quarter turn on, is (radius, 0).
        const CVertexCT1 p{radius * std::sin(a), -radius * std::cos(a), 0, colour, 0, 0};
        const CVertexCT1 q{radius * std::sin(b), -radius * std::cos(b), 0, colour, 1, 0};
        mesh->GetFaces().AppendValue(CTVFGFace_{{centre, p, q}});
    }
    return SampleScenes_ColouredGeometry(renderer, name, mesh);
}

// Paints the plan from the same room rectangles that the map's locations use, so the clickable
// places and the drawn rooms stay together when a rectangle changes. Later shapes cover earlier
// ones, so the order of the calls matters.
plat::gfx::Image SampleExtras_MapPlan() {
    SampleCanvas c(static_cast<uint32_t>(kPlanW), static_cast<uint32_t>(kPlanH));
    c.Rect(0, 0, kPlanW, kPlanH, 0xFFE8D8B0u);
    constexpr uint32_t kWall = 0xFF4A3420u;
    // The rooms come before the passage, which is painted from x = 364 to 396. It reaches 6 into
    // each room, the thickness of the frames, and so opens both walls.
    for (const CGRect& room : {kPlanHall, kPlanStudy}) {
        c.Rect(room.left, room.top, room.right, room.bottom, 0xFFD8C090u);
        c.Frame(room.left, room.top, room.right, room.bottom, 6, kWall);
    }
    // The passage and the study's door between the two rooms.
    c.Rect(kPlanHall.right - 6, 170, kPlanStudy.left + 6, 230, 0xFFD8C090u);
    c.Line(kPlanStudy.left + 3, 172, kPlanStudy.left + 40, 200, 4, kWall);
    // The desk, the rug and the chest of the hall; the study's shelves.
    c.Rect(60, 200, 170, 240, 0xFF7A5230u);
    c.Ellipse(200, 280, 70, 34, 0xFF9A3030u);
    c.Rect(300, 300, 350, 336, 0xFF5C2A1Cu);
    // Three shelves, each 14 high, with their tops at 90, 160 and 230, inside the study's 60 to
    // 320.
    for (int shelf = 0; shelf < 3; ++shelf) c.Rect(410, 90 + 70.0f * shelf, 560, 104 + 70.0f * shelf, 0xFF4E3320u);
    return c.Take();
}

// The renderer is needed for the geometries of places and markers only; the texts, the picture and
// the button do without it. The caller must keep it alive until this window is gone.
CGUIWnd3* SampleExtras_Map(CGERenderer& renderer) {
    CGUIWnd3* window = NewWindow(u"wnd_map", 900, 640);
    AddText(*window, u"stext_title", 0, -270, 600)->m_strTextID.Assign(u"guimap_caption");
    AddText(*window, u"stext_objectives", 0, 240, 800, u"Font_book")->m_strTextID.Assign(u"guimap_objectives");
    AddText(*window, u"static_objectives", 0, -225, 800, u"Font_book")->m_strTextID.Assign(u"guimap_travel");
    CGUIFileImage3* plan = AddImage(*window, u"file_img_plan", 0, 0);
    plan->m_rcImgRect = Box(kPlanW, kPlanH);
    plan->m_strTexFilename.Assign(kSampleMapPlanPicture);
    // The room's middle, taken from plan pixels to the window's centre: (20 + 370 - 600) / 2 =
    // -105 for the hall, and 185 for the study below. The heights are given from the centre
    // directly.
    AddText(*window, u"stext_hall", (kPlanHall.left + kPlanHall.right - kPlanW) * 0.5f, 120, 300, u"Font_book")
        ->m_strTextID.Assign(u"guimap_hall");
    AddText(*window, u"stext_study", (kPlanStudy.left + kPlanStudy.right - kPlanW) * 0.5f, 100, 180, u"Font_book")
        ->m_strTextID.Assign(u"guimap_study");
    auto* tabs = Add(*window, new CGUITabControl3(), u"tabctrl_locations");
    CGUIContainer3* house = AddBox(*tabs, u"container_brackwater");
    // Must be the id of the container just added, since the active sheet is chosen by name.
    tabs->m_strActiveSheetName.Assign(u"container_brackwater");
    CGUIInteractiveMap3* map = AddMap(*house, u"imap_brackwater");
    // The same size and centre as the plan's picture, so a point on the map is the same point on
    // the drawing.
    map->m_rcActiveArea = Box(kPlanW, kPlanH);
    // Places are named by their frames' paths, "*" for every backslash.
    for (const auto& [name, room] : {std::pair{u"Root*Manor", kPlanHall}, std::pair{u"Root*Manor*Study", kPlanStudy}}) {
        // The name given to the geometry is the place's path, so renaming a frame in the level
        // means changing it here as well.
        CGExpSimpleGeometryR* place = PlanQuad(renderer, name, room, 0xFFFFFFFFu);
        map->AddLocation(place);
        place->Release();
    }
    CGExpSimpleGeometryR* target = Marker(renderer, u"map_target", 10.0f, 0xFFFFC840u);
    CGExpSimpleGeometryR* unknown = Marker(renderer, u"map_unknown", 12.0f, 0xFF7A6A5Au);
    CGExpSimpleGeometryR* disable = Marker(renderer, u"map_disable", 10.0f, 0xFF505050u);
    // The order of the arguments is target, unknown, disable. The map has to take its markers
    // before the loop below drops the references held here.
    map->SetMarkers(target, unknown, disable);
    for (CGExpSimpleGeometryR* marker : {target, unknown, disable}) marker->Release();
    AddButton(*window, u"btn_close", 0, 290, u"btn_caption_close");
    return window;
}

// A plainer map window: its texts have no keys, its interactive map gets neither places nor
// markers, and its buttons have no captions.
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
    // Each place becomes a control whose id is "static_" and the path, with "*" between the frames
    // as on the map: "root*hub" gives "static_root*hub".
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
    // Set after Add, which puts z at 0. At 10 the level lies between the panel at 20 and the
    // caption and button at 0.
    level->m_vPos.z = 10.0f;
    level->m_strFileName.Assign(levelFile);
    // Unlike the boxes elsewhere, this area starts at the control's position. From (-683, -384) it
    // spans 1366 x 768 and so covers the page exactly.
    level->m_rcArea = {0.0f, 0.0f, 1366.0f, 768.0f, 0.0f};
    AddButton(*window, u"btn_ok", 0, 340, u"btn_caption_back");
    return window;
}

CGUIWnd3* SampleExtras_MoreGames() {
    CGUIWnd3* window = NewPage(u"wnd_moregames", 1366, 768);
    AddButton(*window, u"btn_back", 0, 340, u"btn_caption_back");
    AddButton(*window, u"btn_buy_moth_1", -200, 0, u"btn_caption_game_1");
    AddButton(*window, u"btn_buy_moth_7", 200, 0, u"btn_caption_game_2");
    return window;
}

CGUIWnd3* SampleExtras_About() {
    CGUIWnd3* window = NewPage(u"wnd_about", 1366, 768);
    AddKeyText(*window, u"stext_caption", u"about_caption", u"Font_gui_big", 0, -200, 600, 48);
    AddKeyText(*window, u"stext_credits", u"about_credits", u"Font_system", 0, 0, 700, 260);
    AddButton(*window, u"btn_back", 0, 340, u"btn_caption_back");
    return window;
}

// The three sheets for game, art and wall sit in one tab control, while the bottom row of buttons
// is a container beside it, so it does not depend on which sheet is active. The art and wall
// sheets both call their picture file_img_back, so it has to be looked up within its sheet.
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
    // Stands on the very spot of btn_speck_house, as the locked look of the same place.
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
    // The container stands at x = 560, and the bar, texts and fill buttons inside it are placed
    // from there, so the right side moves as one.
    CGUIContainer3* right = AddBox(*window, u"c_right", 560, 0);
    auto* bar = Add(*right, new CGUIProgressBar3(), u"progressbar_happiness", 0, -200);
    bar->m_rcBarRect = Box(200.0f, 16.0f);
    AddText(*right, u"stext_progressbar", 0, -170);
    auto* states = Add(*right, new CGUITabControl3(), u"tabctrl_fill_states");
    AddText(*states, u"stext_time", 0, 60);
    for (const char16_t* fill :
         {u"fillbtn_eat", u"fillbtn_bath", u"fillbtn_drink", u"fillbtn_play", u"fillbtn_sleep"}) {
        // The five fill buttons share one position in the tab control. Their drawn and clickable
        // areas are the same 64 x 64 square, so both have to change together.
        auto* button = Add(*states, new CGUIFillButton3(), fill);
        button->m_rcButtonRect = Box(64.0f, 64.0f);
        button->m_rcActiveArea = Box(64.0f, 64.0f);
    }
    for (const char16_t* sender : {u"cmd_face_sad", u"cmd_face_neutral", u"cmd_face_happy", u"cmd_show_clock_eat",
                                   u"cmd_show_clock_bath", u"cmd_show_clock_drink", u"cmd_show_clock_play",
                                   u"cmd_show_clock_sleep"}) {
        AddSender(*window, sender);
    }
    // Steps of 160 with buttons 140 wide leave gaps of 20: the five stand at -500, -340, -180, -20
    // and 140.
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

// One layout serves both the circus and the shop; only the window's id differs.
CGUIWnd3* SampleExtras_Panel(const char16_t* id) {
    CGUIWnd3* window = NewPage(id, 800, 500);
    AddButton(*window, u"btn_exit", 200, 200);
    AddButton(*window, u"btn_objectives", -200, 200);
    return window;
}

// The contents list four lines and the guide has four chapters in the same order, so a chapter
// added, removed or moved needs the same change in both.
std::u16string SampleExtras_GuideText() {
    return u"<toc><h2>Walkthrough</h2><ul><li>The hall</li><li>The desk</li><li>The study</li>"
           u"<li>The games table</li></ul></toc>"
           u"<guide>"
           u"<chapter><h2>The hall</h2>"
           u"<page><ul><li>The list at the left names the goals: all three end the story.</li>"
           u"<li>Take the key from the floor: it goes into the bar at the bottom.</li>"
           u"<li>Click the desk to look at it closely.</li></ul></page></chapter>"
           u"<chapter><h2>The desk</h2>"
           u"<page><ul><li>Click the letter on the blotter to read it; click it again to put it down.</li></ul></page>"
           u"<page><img src=\"desk_game.png\" position=\"0\"/>"
           u"<ul><li>The picture box shows a house under the moon, cut in four.</li>"
           u"<li>Click one tile, then another, to swap them, until the picture is whole as shown here.</li>"
           u"</ul></page></chapter>"
           u"<chapter><h2>The study</h2>"
           u"<page><ul><li>Click the key in the bar, then the study door: the door opens.</li>"
           u"<li>Click the open door and find the gold coin, the quill and the magnifying glass.</li>"
           u"<li>The hint button points at one of them.</li></ul></page></chapter>"
           u"<chapter><h2>The games table</h2>"
           u"<page><ul><li>The chest in the hall opens a table of five puzzles.</li>"
           u"<li>Each says what it wants; they are a bonus and not needed to end the story.</li>"
           u"</ul></page></chapter>"
           u"</guide>";
}

// Returns false with error set at the first file that cannot be written. exeFolder is UTF-8; the
// window and level paths are built from it in UTF-16, the other paths stay UTF-8.
bool SampleExtras_WriteData(const std::string& exeFolder, std::string& error) {
    const std::u16string data = plat::Utf8ToUtf16(exeFolder) + u"/Common/data/";
    // The map's geometries (their materials are made by kind) hold the
    // renderer until their windows go.
    Gui_RegisterKinds();
    auto* renderer = new CGERenderer();
    // All windows are built here, before the first is written, and each pair holds the one
    // reference its builder returned. The loop below has to give every one of them back.
    const std::pair<const char16_t*, CGUIWnd3*> windows[] = {
        {u"wnd_strategyguide.wnd", SampleExtras_Guide()},
        {u"wnd_map.wnd", SampleExtras_Map(*renderer)},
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
        // After a failure the loop goes on without writing, so that the remaining windows are
        // still cleared and released and error keeps naming the first file that failed.
        if (written && !SampleHud_WriteWindow(*window, data + file)) {
            error = "cannot write " + plat::Utf16ToUtf8(file);
            written = false;
        }
        window->Clear();
        window->Release();
    }
    // Comes after the loop, when the map window with its geometries has been released, and before
    // the early return, so a failed write frees the renderer too.
    renderer->Release();
    if (!written) return false;
    CGLevel* page = SampleExtras_BuildAchievementsPage();
    // The level is saved into this folder, so it has to be made first.
    plat::CreateFolders(exeFolder + "/Common/data/levels");
    const bool saved = page->SaveToFile((data + u"levels/achievements.lvl").c_str(), nullptr, 0);
    // The level is cleaned up and released before the result is looked at, so both outcomes free
    // it.
    page->CleanUp(nullptr);
    page->Release();
    if (!saved) {
        error = "cannot write the achievements page's level";
        return false;
    }
    std::vector<uint8_t> png;
    const std::string plan = exeFolder + "/Common/data/" + plat::Utf16ToUtf8(kSampleMapPlanPicture);
    // The picture is encoded in memory first, and a failed encoding leaves the file unwritten.
    // Either failure ends with the same message, which replaces any text the encoder put into
    // error.
    if (!plat::gfx::EncodePng(SampleExtras_MapPlan(), png, error) || !GameData_WriteFile(plan, png)) {
        error = "cannot write " + plan;
        return false;
    }
    // The bytes FF FE are the byte-order mark of little-endian UTF-16, so the loop has to write
    // the low byte of each unit first: "<" becomes 3C 00.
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
