#include <string>
#include <utility>
#include <vector>

#include "tools/gamedata/GameData.h"

namespace kv3tools {
namespace {

using Lines = std::vector<std::pair<std::u16string, std::u16string>>;

// key=value lines, CR LF, in UTF-16 with a byte-order mark. The table
// reader takes the mark as part of the first key, so the first line is a
// label that nothing looks up.
bool WriteTable(const std::string& path, const Lines& lines) {
    std::u16string text = u"table=sample\r\n";
    for (const auto& [key, value] : lines) text += key + u"=" + value + u"\r\n";
    return GameData_WriteFile(path, GameData_Utf16Bytes(text));
}

struct Table {
    std::string path;  // below the executable's folder
    Lines lines;
};

std::vector<Table> Tables() {
    const std::string language = std::string(kLanguageFolder) + "/";
    return {
        {"Common/data/MCT.loc",
         {{u"default", u"cursor_default.png"}, {u"action", u"cursor_action.png"}, {u"hand", u"cursor_hand.png"},
          {u"drag_object", u"cursor_hand.png"}, {u"lupa", u"cursor_lupa.png"}}},
        {"Common/audio/audio.loc",
         {{u"logo_bear", u"logo_bear.wav"}, {u"Brackwater_cat_logo", u"cat_logo.wav"}, {u"ho_wrong", u"ho_wrong.wav"},
          {u"click_penalty_begin", u"penalty_begin.wav"}, {u"click_penalty_end", u"penalty_end.wav"},
          {u"button_click", u"button_click.wav"}, {u"volume", u"volume.wav"}}},
        {"Common/data/script_survey.map",
         {{u"se_num_steps", u"2"}, {u"ce_num_steps", u"100"}, {u"0_step_cmd", u"level"},
          {u"0_step_data", u"levels\\sample.lvl"}, {u"1_step_cmd", u"se_game_over"}}},
        {(language + "fonts.loc").c_str(),
         {{u"Font_system", u"Font_system.fnt"}, {u"Font_big", u"Font_big.fnt"},
          {u"Font_gui_big", u"Font_gui_big.fnt"}, {u"Font_Candara_19i", u"Font_Candara_19i.fnt"}}},
        {(language + "strings.loc").c_str(),
         {{u"AppWndTitle", u"Harrowmere"}, {u"paused_caption", u"Paused"},
          {u"paused_text", u"Click the window to go on playing"},
          {u"guimsg_NoSoundCard", u"No sound device was found."},
          {u"MsgBoxCap_warning", u"Warning"},
          {u"msgLowResError", u"The screen is too small to show the game in a window."},
          // The sample level's goals, the study's list of things to find and
          // the story book's pages.
          {u"find_key", u"Read the letter on the desk"},
          {u"solve_desk_game", u"Put the picture box in order"},
          {u"find_study_objects", u"Unlock the study and search it"},
          {u"coin_i", u"Gold coin"}, {u"quill_i", u"Quill"}, {u"lens_i", u"Magnifying glass"},
          {u"story_title", u"The Harrowmere Papers"}, {u"story_chapter_1", u"Chapter 1: The hall"},
          {u"story_chapter_2", u"Chapter 2: The study"},
          {u"story_1_1",
           u"Aunt Edith's letter asked you to come to Harrowmere at once. The hall is cold and still."},
          {u"story_1_2", u"A key lies on the floor by the study door, and a puzzle box waits on the desk."},
          {u"story_1_3", u"Whoever left them wanted someone to find the way in."},
          {u"story_2_1", u"The study is full of books and clutter. Somewhere in it lie a coin, a quill and a lens."}}},
        {(language + "txt_hint.loc").c_str(), {{u"hint_none", u"Look around the scene."}}},
        {"mgurl.loc", {}},
    };
}

}  // namespace

bool GameData_WriteTables(const std::string& exeFolder, std::string& error) {
    const std::u16string languages =
        u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<LANGUAGES>\r\n"
        u"  <LANG title=\"English\" folder=\"English\" default=\"1\"/>\r\n</LANGUAGES>\r\n";
    if (!GameData_WriteFile(exeFolder + "/languages.xml", GameData_Utf16Bytes(languages))) {
        error = "cannot write languages.xml";
        return false;
    }
    for (const Table& table : Tables()) {
        if (!WriteTable(exeFolder + "/" + table.path, table.lines)) {
            error = "cannot write " + table.path;
            return false;
        }
    }
    return true;
}

}  // namespace kv3tools
