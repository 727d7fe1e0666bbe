/*
 * Builds the windows of the sample game's menus as control trees and writes them into a game
 * folder, together with the story text, the interface strings and the menu's background level and
 * pictures. The window builders place controls through small helpers and refresh the children's
 * rectangle last. The helpers hand a control to its parent and give up their own count, so the
 * pointers they return are borrowed, while a finished window belongs to the caller.
 * SampleScreens_WriteData runs the whole job, stops writing at the first failure and still
 * releases the windows it built.
 */
#include "tools/samplescreens/SampleScreens.h"

#include <initializer_list>

#include "foundation/CGDiskFile.h"
#include "gui/CGUIButton3.h"
#include "gui/CGUICheckBox3.h"
#include "gui/CGUIContainer3.h"
#include "gui/CGUIEditString3.h"
#include "gui/CGUIFileImage3.h"
#include "gui/CGUILevel3.h"
#include "gui/CGUIRangeCtrl3.h"
#include "gui/CGUIRect3.h"
#include "gui/CGUIStaticText3.h"
#include "gui/CGUIStrList3.h"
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
#include "tools/samplelevel/SampleScenePictures.h"
#include "scene/CGUIMessageArray.h"

using namespace KV3;

namespace kv3tools {
namespace {

constexpr uint32_t kPanelColor = 0xFF203040u;
// A name may have this many characters: the name dialog's field and a row
// of the player list hold as many of the font's widest letter.
constexpr int32_t kSampleScreensNameChars = 20;
constexpr uint32_t kCentred = 0x1 | 0x2 | kGUITextDrawFiltered;

// A rectangle centred on the control's own position, so Box(760, 300) runs from -380 to 380 and
// from -150 to 150. The x and y given to the helpers are therefore centres, not corners.
CGRect Box(float w, float h) { return {-w * 0.5f, -h * 0.5f, w * 0.5f, h * 0.5f, 0.0f}; }

// Adds the control to the container and lets go of the caller's count.
template <class T>
T* Add(CGUIControl3& parent, T* control, const char16_t* id, float x, float y, float z = 0.0f) {
    // Takes over the count that came with new. After Release the parent's count keeps the control
    // alive, so the returned pointer is good only while the parent holds the child.
    control->SetID(id);
    control->m_vPos = {x, y, z};
    parent.AddChild(control);
    control->Release();
    return control;
}

// Returns a window with one count for the caller. The panel lies at depth 1 and other controls
// default to 0, which puts them in front of it; a control meant to sit between takes a depth such
// as the name field's 0.5.
CGUIWnd3* NewWindow(const char16_t* id, float w, float h) {
    auto* window = new CGUIWnd3();
    window->SetID(id);
    window->CreateMessageQueue();
    auto* panel = Add(*window, new CGUIRect3(), u"panel", 0, 0, 1.0f);
    panel->m_dwColor = kPanelColor;
    panel->m_rcArea = Box(w, h);
    panel->m_blFillRect = true;
    return window;
}

CGUIStaticText3* AddText(CGUIControl3& parent, const char16_t* id, const char16_t* key, const char16_t* font,
                         float x, float y, float w, float h) {
    // The key names an entry of the string table, such as guiplayers_caption in kStrings, and is
    // not the text to show.
    auto* text = Add(parent, new CGUIStaticText3(), id, x, y);
    text->m_strFontName.Assign(font);
    text->m_strTextID.Assign(key);
    text->m_rcTextArea = Box(w, h);
    text->m_dwFontTextParams = kCentred;
    return text;
}

// Sets up a control's caption (handed over counted) and lets it go.
void SetCaption(CGUIStaticText3* text, const char16_t* key, float w, float h) {
    text->m_strFontName.Assign(u"Font_gui_big");
    text->m_strTextID.Assign(key);
    text->m_rcTextArea = Box(w, h);
    text->m_dwFontTextParams = kCentred;
    text->Release();
}

CGUIButton3* AddButton(CGUIControl3& parent, const char16_t* id, const char16_t* caption, float x, float y,
                       float w = 200.0f, float h = 40.0f) {
    auto* button = Add(parent, new CGUIButton3(), id, x, y);
    // No picture parts are set on the button, so besides its caption the drawn active rectangle is
    // its only look. The caption gets a box of the same size, which centres it on the button.
    button->m_blActiveAreaEnable = true;
    button->m_blDrawActiveRect = true;
    button->m_rcActiveArea = Box(w, h);
    SetCaption(button->GetOrCreateStaticText(), caption, w, h);
    return button;
}

// A check box's square, left of its centred caption, and its mark.
constexpr CGRect kCheckSquare{-150.0f, -11.0f, -128.0f, 11.0f, 0.0f};
constexpr float kCheckFrameWidth = 2.0f;
// The square is 22 on a side, so the mark is 10 on a side and leaves a gap of 4 to the 2 wide
// outline.
constexpr float kCheckMarkInset = 6.0f;
constexpr uint32_t kCheckFrameColor = 0xFFC8B890u;
constexpr uint32_t kCheckFrameOverColor = 0xFFFFF0C0u;
constexpr uint32_t kCheckMarkColor = 0xFFFFC840u;


// Appends the rectangle as two triangles that share the diagonal from a to c. All four corners
// carry the same colour, and the texture coordinates run from 0 to 1 across the rectangle.
void AddQuad(TVFG& mesh, const CGRect& r, uint32_t colour) {
    const CVertexCT1 a{r.left, r.top, 0, colour, 0, 0}, b{r.right, r.top, 0, colour, 1, 0};
    const CVertexCT1 c{r.right, r.bottom, 0, colour, 1, 1}, d{r.left, r.bottom, 0, colour, 0, 1};
    mesh.GetFaces().AppendValue(CTVFGFace_{{a, b, c}});
    mesh.GetFaces().AppendValue(CTVFGFace_{{a, c, d}});
}

// The square's outline, its four sides as quads.
CGExpSimpleGeometryR* CheckFrame(CGERenderer& renderer, uint32_t colour) {
    // The top and bottom strips take the full width and the side strips only the 18 between them,
    // so the corners are not covered twice. The mesh is handed over to
    // SampleScenes_ColouredGeometry and must not be released here.
    const CGRect& r = kCheckSquare;
    const float w = kCheckFrameWidth;
    auto* mesh = new TVFG();
    AddQuad(*mesh, {r.left, r.top, r.right, r.top + w, 0}, colour);
    AddQuad(*mesh, {r.left, r.bottom - w, r.right, r.bottom, 0}, colour);
    AddQuad(*mesh, {r.left, r.top + w, r.left + w, r.bottom - w, 0}, colour);
    AddQuad(*mesh, {r.right - w, r.top + w, r.right, r.bottom - w, 0}, colour);
    return SampleScenes_ColouredGeometry(renderer, u"check_frame", mesh);
}

// The mark inside the square while the box is checked.
CGExpSimpleGeometryR* CheckMark(CGERenderer& renderer) {
    const CGRect& r = kCheckSquare;
    const float in = kCheckMarkInset;
    auto* mesh = new TVFG();
    AddQuad(*mesh, {r.left + in, r.top + in, r.right - in, r.bottom - in, 0}, kCheckMarkColor);
    return SampleScenes_ColouredGeometry(renderer, u"check_mark", mesh);
}

// A box with its caption, written from just right of its square; the
// square is outlined (brighter under the mouse) and filled with the mark
// while it is checked.
CGUICheckBox3* AddCheck(CGERenderer& renderer, CGUIControl3& parent, const char16_t* id, const char16_t* caption,
                        float x, float y, float captionRight) {
    auto* box = Add(parent, new CGUICheckBox3(), id, x, y);
    // The area starts 8 left of the square and runs to captionRight, so a click on the caption
    // counts as well. captionRight is measured from the box's own position: in the mode window a
    // box at -40 with 200 ends at 160, inside the panel's edge at 250.
    box->m_rcActiveArea = {kCheckSquare.left - 8.0f, -16.0f, captionRight, 16.0f, 0.0f};
    CGUIStaticText3* text = box->GetOrCreateStaticText();
    // Sets font, key and a centred layout; the two lines below then replace the rectangle and the
    // alignment with those of a caption beside the square. SetCaption has released this function's
    // count by then, so the pointer relies on the count the box holds.
    SetCaption(text, caption, 300.0f, 32.0f);
    text->m_rcTextArea = {kCheckSquare.right + 14.0f, -16.0f, captionRight, 16.0f, 0.0f};
    text->m_dwFontTextParams = 0x2 | kGUITextDrawFiltered;
    // The box's parts: 1 normal, 2 over, 5 check geometry.
    const struct {
        int32_t part;
        CGExpSimpleGeometryR* geometry;
    } looks[] = {{1, CheckFrame(renderer, kCheckFrameColor)},
                 {2, CheckFrame(renderer, kCheckFrameOverColor)},
                 {5, CheckMark(renderer)}};
    // The geometries are made anew for each box. Once SetPart has passed one to the box, the count
    // from its making is dropped.
    for (const auto& look : looks) {
        box->SetPart(look.part, look.geometry);
        look.geometry->Release();
    }
    return box;
}

// A slider's looks: its track (brighter under the mouse) and the knob that
// runs along it, about the track's centre.
constexpr float kSliderWidth = 300.0f;
constexpr uint32_t kSliderTrackColor = 0xFFC8B890u;
constexpr uint32_t kSliderTrackOverColor = 0xFFFFF0C0u;
constexpr uint32_t kSliderKnobColor = 0xFFFFC840u;

CGExpSimpleGeometryR* SliderQuad(CGERenderer& renderer, const char16_t* name, const CGRect& r, uint32_t colour) {
    auto* mesh = new TVFG();
    AddQuad(*mesh, r, colour);
    return SampleScenes_ColouredGeometry(renderer, name, mesh);
}

CGUIRangeCtrl3* AddSlider(CGERenderer& renderer, CGUIControl3& parent, const char16_t* id, float x, float y) {
    auto* slider = Add(parent, new CGUIRangeCtrl3(), id, x, y);
    const float half = kSliderWidth * 0.5f;
    // The area is 28 high while the track is only 6, so the 26 high knob fits inside it.
    slider->m_rcSliderArea = Box(kSliderWidth, 28.0f);
    const struct {
        int32_t part;
        CGExpSimpleGeometryR* geometry;
    } looks[] = {
        {CGUIRangeCtrl3::kPartNormal, SliderQuad(renderer, u"slider_track", {-half, -3, half, 3, 0}, kSliderTrackColor)},
        {CGUIRangeCtrl3::kPartOver,
         SliderQuad(renderer, u"slider_track_over", {-half, -3, half, 3, 0}, kSliderTrackOverColor)},
        {CGUIRangeCtrl3::kPartKnob, SliderQuad(renderer, u"slider_knob", {-7, -13, 7, 13, 0}, kSliderKnobColor)},
    };
    for (const auto& look : looks) {
        slider->SetPart(look.part, look.geometry);
        look.geometry->Release();
    }
    return slider;
}

// A message that switches the check box at the path off.
void AddUncheck(CGUIMessageArray* list, const char16_t* path) {
    // The path names the control from the window down and ends in a backslash, as in
    // wnd_mode\chkbox_hard\. The list is given the message before the local count is dropped.
    auto* message = new CGUIMessage3CPI();
    message->m_Msg.m_strCtrlID.Assign(path);
    message->m_Msg.m_nMsgID = GUIMsg_Command;
    message->m_Msg.m_nSysCmdID = GUISysCmd_CommandOff;
    list->Add(message);
    message->Release();
}

// Must come after the last child has been added, or the window's rectangle would not take that
// child into account.
void Finish(CGUIWnd3* window) { window->RecalcChildrenRect(); }

}  // namespace

CGUIWnd3* SampleScreens_MessageBox() {
    // Wide enough for a question that quotes the longest name on one line.
    CGUIWnd3* window = NewWindow(u"wnd_msgbox", 760.0f, 300.0f);
    AddText(*window, u"stext_caption", u"MsgBoxCap_warning", u"Font_gui_big", 0, -110, 720, 40);
    AddText(*window, u"stext_msgbox", u"", u"Font_big", 0, -20, 720, 120);
    // OK covers -100 to 100 and Yes covers -220 to -20, so they overlap. The layout suits either
    // OK alone or Yes together with No, not all three at once.
    AddButton(*window, u"btn_ok", u"btn_caption_ok", 0, 100);
    AddButton(*window, u"btn_yes", u"btn_caption_yes", -120, 100);
    AddButton(*window, u"btn_no", u"btn_caption_no", 120, 100);
    Finish(window);
    return window;
}

CGUIWnd3* SampleScreens_Players(int maxPlayers) {
    CGUIWnd3* window = NewWindow(u"wnd_players", 780.0f, 500.0f);
    AddText(*window, u"stext_caption", u"guiplayers_caption", u"Font_gui_big", 0, -210, 460, 40);
    auto* list = Add(*window, new CGUIStrList3(), u"strlist_players", 0, -40);
    list->m_strFontName.Assign(u"Font_big");
    // Caps the rows at the number the caller passes; SampleScreens_WriteData passes 5.
    list->m_nMaxStrCount = maxPlayers;
    list->m_rcListArea = Box(720.0f, 280.0f);
    // The buttons are 130 wide at steps of 150, which leaves 20 between them; the default width of
    // 200 would make them overlap.
    AddButton(*window, u"btn_new", u"btn_caption_new", -150, 190, 130);
    AddButton(*window, u"btn_del", u"btn_caption_delete", 0, 190, 130);
    AddButton(*window, u"btn_ok", u"btn_caption_ok", 150, 190, 130);
    Finish(window);
    return window;
}

// One layout serves both name windows, which differ only in the id handed in.
CGUIWnd3* SampleScreens_EnterName(const char16_t* id) {
    CGUIWnd3* window = NewWindow(id, 720.0f, 260.0f);
    AddText(*window, u"stext_caption", u"guiname_caption", u"Font_gui_big", 0, -90, 460, 40);
    // A darker field behind the text, so the player sees where to type.
    auto* field = Add(*window, new CGUIRect3(), u"rect_field", 0, -10, 0.5f);
    field->m_dwColor = 0xFF0E1620u;
    field->m_rcArea = Box(680.0f, 52.0f);
    field->m_blFillRect = true;
    // At depth 0 the edit control lies in front of the field at 0.5, which itself lies in front of
    // the panel at 1. The field is larger by 10 at each side and by 6 above and below.
    auto* edit = Add(*window, new CGUIEditString3(), u"edit_name", 0, -10);
    edit->m_strFontName.Assign(u"Font_big");
    edit->m_nMaxChars = kSampleScreensNameChars;
    edit->m_rcTextArea = Box(660.0f, 40.0f);
    AddButton(*window, u"btn_yes", u"btn_caption_ok", -110, 80);
    AddButton(*window, u"btn_no", u"btn_caption_cancel", 110, 80);
    Finish(window);
    return window;
}

CGUIWnd3* SampleScreens_Mode(CGERenderer& renderer) {
    CGUIWnd3* window = NewWindow(u"wnd_mode", 500.0f, 360.0f);
    AddText(*window, u"stext_caption", u"guimode_caption", u"Font_gui_big", 0, -140, 460, 40);
    const struct {
        const char16_t* id;
        const char16_t* caption;
        float y;
    } boxes[] = {{u"chkbox_casual", u"guimode_casual", -70},
                 {u"chkbox_advanced", u"guimode_advanced", -20},
                 {u"chkbox_hard", u"guimode_hard", 30}};
    for (const auto& entry : boxes) {
        CGUICheckBox3* box = AddCheck(renderer, *window, entry.id, entry.caption, -40, entry.y, 200.0f);
        // One box of the group checked at a time.
        box->m_blEnableUncheckByUI = false;
        // Gives the box one message for each of the other two, so checking casual switches
        // advanced and hard off. Since a click cannot uncheck a box either, clicking cannot empty
        // the group once a box is checked. A new row in the table joins the group without further
        // code.
        for (const auto& other : boxes) {
            // Compares addresses, not characters. Both pointers come from the same table, so they
            // are equal just when both loops stand on the same row.
            if (other.id == entry.id) continue;
            // The window's id is repeated here and must stay equal to the one given to NewWindow
            // above, or the messages would not name the other boxes.
            const std::u16string path = std::u16string(u"wnd_mode\\") + other.id + u"\\";
            AddUncheck(box->PeekCheckList(), path.c_str());
        }
    }
    AddButton(*window, u"btn_ok", u"btn_caption_ok", -110, 130);
    AddButton(*window, u"btn_cancel", u"btn_caption_cancel", 110, 130);
    Finish(window);
    return window;
}

CGUIWnd3* SampleScreens_Options(CGERenderer& renderer) {
    CGUIWnd3* window = NewWindow(u"wnd_options", 760.0f, 520.0f);
    AddText(*window, u"stext_caption", u"guioptions_caption", u"Font_gui_big", 0, -220, 560, 40);
    // Each slider shares its y with a label added below. The sliders are centred on 80 and cover
    // -70 to 230, the labels end at -120, so 50 stay free between them; move a pair together.
    AddSlider(renderer, *window, u"range_music", 80, -150);
    AddSlider(renderer, *window, u"range_sound", 80, -100);
    AddSlider(renderer, *window, u"range_voices", 80, -50);
    AddText(*window, u"stext_music", u"guioptions_music", u"Font_gui_big", -200, -150, 160, 30);
    AddText(*window, u"stext_sound", u"guioptions_sound", u"Font_gui_big", -200, -100, 160, 30);
    AddText(*window, u"stext_voices", u"guioptions_voices", u"Font_gui_big", -200, -50, 160, 30);
    // With the box at -110, a right edge of 360 puts the end of the caption at 250, well inside
    // the panel's edge at 380.
    AddCheck(renderer, *window, u"chkbox_fullscr", u"guioptions_fullscreen", -110, 20, 360.0f);
    AddCheck(renderer, *window, u"chkbox_widescr", u"guioptions_widescreen", -110, 70, 360.0f);
    AddCheck(renderer, *window, u"chkbox_cursor", u"guioptions_cursor", -110, 120, 360.0f);
    AddButton(*window, u"btn_about", u"btn_caption_about", -120, 210);
    AddButton(*window, u"btn_ok", u"btn_caption_ok", 120, 210);
    Finish(window);
    return window;
}

CGUIWnd3* SampleScreens_Language() {
    CGUIWnd3* window = NewWindow(u"wnd_language", 500.0f, 420.0f);
    AddText(*window, u"stext_caption", u"guilanguage_caption", u"Font_gui_big", 0, -170, 460, 40);
    auto* list = Add(*window, new CGUIStrList3(), u"strlist_lang", 0, -20);
    list->m_strFontName.Assign(u"Font_gui_big");
    // Only a limit on the rows; no language is entered in the list here.
    list->m_nMaxStrCount = 8;
    list->m_rcListArea = Box(400.0f, 240.0f);
    AddButton(*window, u"btn_ok", u"btn_caption_ok", 0, 160);
    Finish(window);
    return window;
}

CGUIWnd3* SampleScreens_MainMenu(const char16_t* backgroundLevel) {
    // Made without NewWindow because the background level takes the place of the filled panel.
    // Positions here count from the top left corner of the 1024 x 768 area, so x = 512 is the
    // middle, whereas the other windows are laid out around 0.
    auto* window = new CGUIWnd3();
    window->SetID(u"wnd_mainmenu");
    window->CreateMessageQueue();
    // Windows are laid out in the centred 4:3 area: the level reaches out to
    // the wide screen's left edge.
    auto* level = Add(*window, new CGUILevel3(), u"level_back_new", -171.0f, 0, 10.0f);
    level->m_strFileName.Assign(backgroundLevel);
    // Runs from the control's position to the right and down, unlike Box. Starting at -171, its
    // width of 1366 ends at 1195, which is 171 past the right edge of the 1024 wide area.
    level->m_rcArea = {0.0f, 0.0f, 1366.0f, 768.0f, 0.0f};
    level->m_fForcedTime = 0.0f;
    // The text box covers 980 to 1180, so it reaches past the 4:3 area and ends 15 short of the
    // wide screen's right edge.
    auto* version = AddText(*window, u"stext_version", u"", u"Font_system", 1080, 745, 200, 24);
    version->m_dwFontTextParams = 0x4 | kGUITextDrawFiltered;
    // The game's name over the menu.
    auto* title = Add(*window, new CGUIFileImage3(), u"file_img_title", 512, 82);
    const float titleW = static_cast<float>(kMenuTitleWidth), titleH = static_cast<float>(kMenuTitleHeight);
    title->m_rcImgRect = Box(titleW, titleH);
    title->m_strTexFilename.Assign(plat::Utf8ToUtf16(kMenuTitlePicture).c_str());
    // The buttons and the greeting are placed relative to this container, so moving it moves them
    // as one group.
    auto* buttons = Add(*window, new CGUIContainer3(), u"container_buttons", 512, 300);
    // Wide enough for the greeting of a player with the longest name.
    AddText(*buttons, u"stext_welcome", u"WELCOME_GUEST", u"Font_big", 0, -132, 900, 48);
    const struct {
        const char16_t* id;
        const char16_t* caption;
    } entries[] = {{u"btn_play", u"btn_caption_play"},         {u"btn_story", u"btn_caption_story"},
                   {u"btn_achievements", u"btn_caption_achievements"},
                   {u"btn_player", u"btn_caption_player"},     {u"btn_options", u"btn_caption_options"},
                   {u"btn_language", u"btn_caption_language"}, {u"btn_exit", u"btn_caption_exit"}};
    // The first button's centre is 78 above the container's, at 222 in the window, and its top
    // edge is 8 below the greeting's box. Steps of 56 for 44 high buttons leave gaps of 12, and
    // the seventh button lands at 258, or 558 in the window.
    float y = -78.0f;
    for (const auto& entry : entries) {
        AddButton(*buttons, entry.id, entry.caption, 0, y, 340, 44);
        y += 56.0f;
    }
    // The container's rectangle is refreshed before the window's, because the window's takes in
    // the container.
    static_cast<CGUIContainer3*>(buttons)->RecalcChildrenRect();
    window->RecalcChildrenRect();
    return window;
}

// True only when the file was created, the window wrote itself and the data was synced. The window
// stays the caller's.
bool SampleScreens_WriteWindow(CGUIWnd3& window, const std::u16string& path) {
    CGDiskFile file;
    if (!file.Create(path.c_str(), GENERIC_WRITE)) return false;
    return window.Write(&file) && file.Sync();
}

// The leading U+FEFF becomes the file's byte order mark, since WriteStory writes the units as they
// lie in memory. Text numbers run on through a chapter: the second page of chapter 1 holds
// story_1_3 and story_1_4. Each TEXT names the control it is for by ctrl_id.
std::u16string SampleScreens_StoryText() {
    return u"\uFEFF<STORY title=\"story_title\">\r\n"
           u" <CHAPTER title=\"story_chapter_1\">\r\n"
           u"  <PAGE template=\"sheet_text\" title=\"story_chapter_1\" picture=\"story_1.png\">"
           u"<TEXT ctrl_id=\"stext_left\">story_1_1</TEXT>"
           u"<TEXT ctrl_id=\"stext_right\">story_1_2</TEXT></PAGE>\r\n"
           u"  <PAGE template=\"sheet_text\" title=\"story_chapter_1\" picture=\"story_2.png\">"
           u"<TEXT ctrl_id=\"stext_left\">story_1_3</TEXT>"
           u"<TEXT ctrl_id=\"stext_right\">story_1_4</TEXT></PAGE>\r\n"
           u" </CHAPTER>\r\n"
           u" <CHAPTER title=\"story_chapter_2\">\r\n"
           u"  <PAGE template=\"sheet_text\" title=\"story_chapter_2\" picture=\"story_3.png\">"
           u"<TEXT ctrl_id=\"stext_left\">story_2_1</TEXT>"
           u"<TEXT ctrl_id=\"stext_right\">story_2_2</TEXT></PAGE>\r\n"
           u" </CHAPTER>\r\n"
           u"</STORY>\r\n";
}

}  // namespace kv3tools

namespace kv3tools {
namespace {

bool WriteStory(const std::u16string& path) {
    const std::u16string text = SampleScreens_StoryText();
    CGDiskFile file;
    if (!file.Create(path.c_str(), GENERIC_WRITE)) return false;
    // A char16_t takes two bytes, so the byte count is twice the length, without the terminating
    // zero. A short write counts as failure, and so does a failed sync.
    return file.Write(text.data(), static_cast<uint32_t>(text.size() * 2)) == text.size() * 2 && file.Sync();
}

// The keys of the screens' texts, appended to the language's string table.
const char16_t* const kStrings[][2] = {
    {u"btn_caption_play", u"Play"},
    {u"btn_caption_story", u"Story book"},
    // Also the pause menu's caption (its table is written after this one).
    {u"btn_caption_achievements", u"Achievements"},
    {u"btn_caption_player", u"Change player"},
    {u"btn_caption_options", u"Options"},
    {u"btn_caption_language", u"Language"},
    {u"btn_caption_exit", u"Exit"},
    {u"btn_caption_ok", u"OK"},
    {u"btn_caption_yes", u"Yes"},
    {u"btn_caption_no", u"No"},
    {u"btn_caption_cancel", u"Cancel"},
    {u"btn_caption_new", u"New"},
    {u"btn_caption_delete", u"Delete"},
    {u"btn_caption_about", u"About"},
    {u"WELCOME_GUEST", u"Welcome, guest!"},
    {u"WELCOME_PLAYER", u"Welcome, %s!"},
    {u"MsgBoxCap_Play", u"Play"},
    {u"MsgBoxCap_Exit", u"Exit"},
    {u"MsgBoxCap_delete", u"Delete player"},
    {u"msgExitQuestion", u"Do you really want to quit?"},
    {u"msgReplayQuestionDemo", u"You have finished the story. Play it again from the start?"},
    {u"CorruptUserFile", u"The player's file is damaged or missing."},
    {u"UserMustExist", u"Please make a player first."},
    {u"DelUserConfirmation", u"Delete the player"},
    {u"CantDelUser", u"The player cannot be deleted."},
    {u"TooManyUsers", u"There is no room for another player."},
    {u"UserNotCreated", u"The player could not be made."},
    {u"msgSaveFailed", u"Your progress cannot be saved. Please check that the disk has free space."},
    {u"guiplayers_msg_DuplicatedName", u"A player of that name exists already."},
    {u"guiname_msg_EmptyName", u"Please enter a name."},
    {u"guiname_msg_NonAlphanumChars", u"Please use letters and digits only."},
    {u"gui_entername_spek_default", u"Patch"},
    {u"guiplayers_caption", u"Players"},
    {u"guiname_caption", u"Enter your name"},
    {u"guimode_caption", u"Choose the difficulty"},
    {u"guimode_casual", u"Casual"},
    {u"guimode_advanced", u"Advanced"},
    {u"guimode_hard", u"Expert"},
    {u"guioptions_caption", u"Options"},
    {u"guioptions_music", u"Music"},
    {u"guioptions_sound", u"Sounds"},
    {u"guioptions_voices", u"Voices"},
    {u"guioptions_fullscreen", u"Full screen"},
    {u"guioptions_widescreen", u"Wide-screen correction"},
    {u"guioptions_cursor", u"Animated cursor"},
    {u"guilanguage_caption", u"Language"},
};

// Adds the keys by reading the whole table, extending it in memory and writing it back. It does
// not look for keys that are already there, so a second run on the same file would add them again;
// start from a freshly made table.
bool AppendStrings(const std::string& path) {
    std::vector<uint8_t> bytes;
    {
        // The inner block ends the reading File's life before GameData_WriteFile opens the same
        // path for writing. A missing table is a failure, while an empty one is accepted and its
        // read skipped.
        plat::File file;
        if (!file.Open(path, plat::File::kRead)) return false;
        bytes.resize(static_cast<size_t>(file.Size()));
        if (!bytes.empty() && file.Read(bytes.data(), static_cast<uint32_t>(bytes.size())) != bytes.size())
            return false;
    }
    std::u16string lines;
    // Each entry becomes one line, such as btn_caption_ok=OK. The table must already end with a
    // line break, or the first entry would run on from its last line.
    for (const auto& entry : kStrings) lines += std::u16string(entry[0]) + u"=" + entry[1] + u"\r\n";
    for (const char16_t unit : lines) {
        // Low byte first whatever the machine's own order, so P is stored as 50 00. The bytes
        // already in the table are kept as they are and must use the same encoding.
        bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    return GameData_WriteFile(path, bytes);
}

bool WriteBackground(const std::string& dataFolder, std::string& error) {
    for (const SampleScreenPicture& picture : SampleScreens_Pictures()) {
        std::vector<uint8_t> png;
        if (!plat::gfx::EncodePng(picture.image, png, error) ||
            !GameData_WriteFile(dataFolder + "/" + plat::Utf16ToUtf8(picture.file), png)) {
            // Replaces whatever text EncodePng left, so encoding and writing failures both name
            // the picture's file.
            error = "cannot write " + plat::Utf16ToUtf8(picture.file);
            return false;
        }
    }
    // SaveToFile below writes into this folder. The result is not looked at here; if the folder is
    // missing, the save is what reports it.
    plat::CreateFolders(dataFolder + "/levels");
    auto* renderer = new CGERenderer();
    CGLevel* level = SampleScreens_BuildMenuBackground(*renderer);
    const std::u16string path = plat::Utf8ToUtf16(dataFolder) + u"/levels/menu_back.lvl";
    const bool saved = level->SaveToFile(path.c_str(), nullptr, 0);
    // The result is kept first, because the level and then the renderer are let go whether or not
    // the save worked.
    level->CleanUp(nullptr);
    level->Release();
    renderer->Release();
    if (!saved) error = "cannot write the menu background level";
    return saved;
}

}  // namespace

bool SampleScreens_WriteData(const std::string& exeFolder, std::string& error) {
    const std::string dataFolder = exeFolder + "/Common/data";
    const std::u16string folder = plat::Utf8ToUtf16(dataFolder) + u"/";
    // The check boxes' geometries (their materials are made by kind) hold
    // the renderer until their windows go.
    Gui_RegisterKinds();
    auto* renderer = new CGERenderer();
    struct Entry {
        const char16_t* file;
        CGUIWnd3* window;
    };
    // All the windows are built before the first one is written, so the loop below has to release
    // each of them even when an early write fails.
    const Entry entries[] = {
        {u"wnd_mainmenu.wnd", SampleScreens_MainMenu(kSampleMainMenuBackground)},
        {u"wnd_msgbox.wnd", SampleScreens_MessageBox()},
        {u"wnd_players.wnd", SampleScreens_Players(5)},
        {u"wnd_entername.wnd", SampleScreens_EnterName(u"wnd_entername")},
        {u"wnd_entername_spek.wnd", SampleScreens_EnterName(u"wnd_entername_spek")},
        {u"wnd_mode.wnd", SampleScreens_Mode(*renderer)},
        {u"wnd_options.wnd", SampleScreens_Options(*renderer)},
        {u"wnd_language.wnd", SampleScreens_Language()},
    };
    bool written = true;
    for (const Entry& entry : entries) {
        // After a failure the remaining windows are no longer written, so the error text keeps
        // naming the first file that failed.
        if (written && !SampleScreens_WriteWindow(*entry.window, folder + entry.file)) {
            error = "cannot write " + plat::Utf16ToUtf8(entry.file);
            written = false;
        }
        entry.window->Clear();
        entry.window->Release();
    }
    renderer->Release();
    if (written && !WriteStory(folder + u"story.xml")) {
        error = "cannot write story.xml";
        written = false;
    }
    const std::string strings = exeFolder + "/" + kLanguageFolder + "/strings.loc";
    // Runs only once the windows and the story are written, so a failure up to that point leaves
    // the string table untouched.
    if (written && !AppendStrings(strings)) {
        error = "cannot add the screens' keys to " + strings;
        written = false;
    }
    // Skipped after an earlier failure, which keeps that error text. When this step itself fails,
    // the strings have already been appended, so make the table anew before running again.
    return written && WriteBackground(dataFolder, error);
}

}  // namespace kv3tools
