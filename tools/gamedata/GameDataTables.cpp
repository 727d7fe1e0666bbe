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
        // The story: the sample level, whose end (once its achievements have
        // shown) goes on with the next steps: the closing movie (the HUD
        // tool's "m0.vs", the film the game's award counts: the story is
        // over), then the story marked finished and the main menu, whose
        // next "Play" offers to start again.
        {"Common/data/script_survey.map",
         {{u"se_num_steps", u"3"}, {u"ce_num_steps", u"100"}, {u"0_step_cmd", u"level"},
          {u"0_step_data", u"levels\\sample.lvl"}, {u"1_step_cmd", u"movie"}, {u"1_step_data", u"m0.vs"},
          {u"2_step_cmd", u"se_game_over"}}},
        {(language + "fonts.loc").c_str(),
         {{u"Font_system", u"Font_system.fnt"}, {u"Font_big", u"Font_big.fnt"},
          {u"Font_gui_big", u"Font_gui_big.fnt"}, {u"Font_Candara_19i", u"Font_Candara_19i.fnt"},
          {u"Font_book", u"Font_book.fnt"}}},
        {(language + "strings.loc").c_str(),
         {{u"AppWndTitle", u"Harrowmere"}, {u"paused_caption", u"Paused"},
          {u"paused_text", u"Click the window to go on playing"},
          {u"guimsg_NoSoundCard", u"No sound device was found."},
          {u"MsgBoxCap_warning", u"Warning"},
          {u"msgLowResError", u"The screen is too small to show the game in a window."},
          // The sample level's goals, the study's list of things to find and
          // the story book's pages, which name the goals and the things as
          // the lists do.
          {u"find_key", u"Read the letter on the desk"},
          {u"solve_desk_game", u"Put the picture box in order"},
          {u"find_study_objects", u"Unlock the study and search it"},
          {u"coin_i", u"Gold coin"}, {u"quill_i", u"Quill"}, {u"lens_i", u"Magnifying glass"},
          {u"story_title", u"The Harrowmere Papers"}, {u"story_chapter_1", u"Chapter 1: The hall"},
          {u"story_chapter_2", u"Chapter 2: The study"},
          {u"story_1_1",
           u"Aunt Edith's letter asked you to come to Harrowmere at once. The hall is cold and still."},
          {u"story_1_2", u"A key lies on the floor by the study door, and a picture box waits on the desk."},
          {u"story_1_3", u"Whoever left them wanted someone to find the way in."},
          {u"story_1_4", u"The picture box wants its picture put back together, and the letter on the desk says more."},
          {u"story_2_1",
           u"The study is full of books and clutter. Somewhere in it lie a gold coin, a quill and a magnifying "
           u"glass."},
          {u"story_2_2",
           u"Find all three, put the picture box in order and read the letter, and Aunt Edith's last wish is "
           u"kept."},
          // The letter on the desk, read close up, and the locked door.
          {u"letter_text",
           u"My dear, if this letter finds you, I have left Harrowmere. Three things I ask of you: put the "
           u"picture box on this desk in order, search my study behind the locked door (its key lies "
           u"somewhere in the hall), and keep what you find there. With love, your Aunt Edith"},
          {u"letter_put_down", u"Click the letter to put it down."},
          {u"msg_door_locked", u"The study door is locked. Its key must be somewhere in the hall."},
          {u"msg_door_locked_key_held",
           u"The study door is locked. Click the key in the bar below, then the door."},
          // The bonus table's games: each goal, and the note once solved.
          {u"bonus_pipe_goal", u"Click the tiles to turn them until every bar points right."},
          {u"bonus_cubes_goal", u"Roll the cubes into the gap until every cube shows its white face."},
          {u"bonus_balls_goal",
           u"Click a ball to turn the ring around it. Sort the colours into stripes: blue at the top, red across "
           u"the middle, green at the bottom."},
          {u"bonus_maze_goal", u"Bring both diamonds onto the gold square. The other diamond mirrors each move."},
          {u"bonus_keys_goal", u"Put each key into a lock, then click the locks until both keys point up."},
          {u"bonus_pipe_note", u"Solved!"}, {u"bonus_cubes_note", u"Solved!"}, {u"bonus_balls_note", u"Solved!"},
          {u"bonus_maze_note", u"Solved!"}, {u"bonus_keys_note", u"Solved!"},
          // The logo and opening movies.
          {u"logo_text", u"Harrowmere engine"},
          {u"intro_title", u"Harrowmere"},
          {u"intro_text",
           u"Aunt Edith's letter asked you to come to Harrowmere manor at once. The house is dark, and she is "
           u"nowhere to be found."},
          // The closing movie.
          {u"end_title", u"The End"},
          {u"end_text",
           u"The picture box is whole, the letter read and the study searched. Aunt Edith's papers are yours, "
           u"and the story of Harrowmere is over. Thank you for playing."}}},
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
