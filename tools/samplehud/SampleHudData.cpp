// The heads-up display's sample data beside the executable: the window
// files, the two movies, the strings and the sounds of the in-game screens.
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "game/achievements/CAchievements.h"
#include "gui/CGUIWnd3.h"
#include "platform/os/Text.h"
#include "platform/gfx/ImageEncoder.h"
#include "platform/sound/PcmEncoder.h"
#include "tools/gamedata/GameData.h"
#include "tools/samplehud/SampleClickPenalty.h"
#include "tools/samplehud/SampleHud.h"
#include "tools/samplelevel/SampleCanvas.h"
#include "tools/samplelevel/SampleLevelPlay.h"

using namespace KV3;

namespace kv3tools {
namespace {

using Lines = std::vector<std::pair<std::u16string, std::u16string>>;

// Tone counts its frames and steps its phase with this rate, and WriteSounds hands the same rate
// to the encoder. Changing it here therefore keeps the length and pitch of every sound; changing
// it in one place only would shift both.
constexpr int kRate = 22050;

// Appends key=value lines (UTF-16LE, CR LF) to a table written before.
bool AppendTable(const std::string& path, const Lines& lines) {
    // The whole table is read, extended in memory and written back, so the old entries keep their
    // bytes. Nothing is put between old and new text, so the table must already end with a line
    // break, or the first new key would join the last old line. Nor are keys compared: a second
    // run on the same table adds the lines again.
    std::u16string text;
    for (const auto& [key, value] : lines) text += key + u"=" + value + u"\r\n";
    // Binary mode keeps the UTF-16 bytes and the CR LF pairs untranslated. A table that cannot be
    // opened is a failure, since this function only extends tables and does not start them.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // The extra parentheses around the first iterator keep the compiler from reading this line as
    // a function declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::vector<uint8_t> added = GameData_Utf16Bytes(text);
    // Without the byte-order mark of the appended part.
    bytes.insert(bytes.end(), added.begin() + 2, added.end());
    return GameData_WriteFile(path, bytes);
}

// The fixed texts come first, then two lines for each achievement. SampleHud_WriteData appends
// them to the language's table before reading it back, so PanelSeconds and Timed can measure them.
// A key used there, such as "ach_popup_caption", must be changed in both places.
Lines Strings() {
    Lines lines = {
        {u"msgNoHint", u"There is nothing to do here right now."},
        {u"MsgBoxCap_Hint", u"Hint"},
        // Its caption, "MsgBoxCap_Exit", is the main menu's quit question's too
        // (the screens' table gives it).
        {u"msgQuitLevel", u"Leave the level for the main menu? Your progress is saved."},
        {u"BookStory_closed", u"Choose a player to read the story book."},
        {u"MsgBoxCap_story", u"Story book"},
        {u"guibrd_house", u"House of"},
        {u"guipause_caption", u"Paused"},
        {u"guiloading_caption", u"Loading"},
        {u"guievidence_tutorial", u"New evidence! Open the evidence tab to look at it."},
        {u"guievidence_caption", u"Journal"},
        {u"btn_caption_menu", u"Menu"},
        {u"btn_caption_continue", u"Continue"},
        {u"btn_caption_pet", u"Pet's name"},
        {u"btn_caption_map", u"Map"},
        {u"btn_caption_journal", u"Journal"},
        {u"btn_caption_book", u"Story"},
        {u"btn_caption_guide", u"Guide"},
        {u"btn_caption_house", u"House"},
        {u"btn_caption_more", u"More"},
        {u"btn_caption_objectives", u"Objectives"},
        {u"btn_caption_evidence", u"Evidence"},
        {u"btn_caption_close", u"Close"},
        {u"btn_caption_next", u"Next"},
        {u"btn_caption_back", u"Back"},
        {u"btn_caption_previous", u"Previous"},
        {u"btn_caption_contents", u"Contents"},
        {u"guimap_caption", u"Map of Harrowmere"},
        {u"guimap_travel", u"Click a place you have been to, to go there."},
        {u"guimap_objectives", u"A gold mark shows where something is still to do."},
        {u"guimap_hall", u"Hall"},
        {u"guimap_study", u"Study"},
        {u"btn_hint", u"Hint"},
        {u"btn_skip", u"Skip"},
    };
    lines.insert(lines.end(), {
        {u"ach_popup_caption", u"Achievement earned!"},
        {u"ach_page_caption", u"Achievements"},
        {u"about_caption", u"Harrowmere"},
        {u"about_credits", u"A sample game of the Harrowmere engine. Pictures, sounds, fonts and levels are "
                           u"made by its own tools. Text set in DejaVu Sans and DejaVu Serif."},
        {u"btn_caption_game_1", u"Another game"},
        {u"btn_caption_game_2", u"One more game"},
    });
    // Every achievement's heading and text, as the display announces them.
    const char16_t* const achievements[][3] = {
        {u"HO_Quick", u"Quick Eye", u"A search finished within two minutes."},
        {u"HO_Sniper", u"Sharpshooter", u"A search finished without a wrong click."},
        {u"HO_NoHint_1", u"Self-reliant", u"A search finished without a hint."},
        {u"HO_NoHint_5", u"Keen Eye", u"Five searches finished without a hint."},
        {u"HO_NoHint_10", u"Eagle Eye", u"Ten searches finished without a hint."},
        {u"HO_NoHint_All", u"All-seeing", u"Every search finished without a hint."},
        {u"MG_Quick", u"Quick Wits", u"A puzzle solved within a minute."},
        {u"MG_NoSkip_1", u"Puzzler", u"A puzzle solved without skipping it."},
        {u"MG_NoSkip_5", u"Master Puzzler", u"Five puzzles solved without skipping."},
        {u"MG_NoSkip_10", u"Grand Puzzler", u"Ten puzzles solved without skipping."},
        {u"MG_NoSkip_All", u"Unskippable", u"Every puzzle solved without skipping."},
        {u"Video", u"Film Buff", u"The film watched to its end."},
        {u"Tutorial", u"Good Student", u"The tutorial followed to its end."},
        {u"AllNotes", u"Collector", u"Every note found."},
        {u"NoHintGame", u"On My Own", u"The whole story played without a hint."},
        {u"5Hours", u"Night Owl", u"Five hours spent at Harrowmere."},
        {u"Casual", u"Casual Visitor", u"The story finished at the casual difficulty."},
        {u"Advanced", u"Seasoned Visitor", u"The story finished at the advanced difficulty."},
        {u"Hardcore", u"Expert Visitor", u"The story finished at the expert difficulty."},
        {u"Animals", u"Friend of Animals", u"Every animal found."},
        {u"Dialogs", u"Good Listener", u"Every conversation heard."},
        {u"Martin", u"Secret I", u"A secret of Harrowmere found."},
        {u"Oboroten", u"Secret II", u"A secret of Harrowmere found."},
        {u"Gladriel", u"Secret III", u"A secret of Harrowmere found."},
        {u"SimLife", u"Secret IV", u"A secret of Harrowmere found."},
        {u"SimDead", u"Secret V", u"A secret of Harrowmere found."},
        {u"Dragon", u"Secret VI", u"A secret of Harrowmere found."},
        {u"Kuznets", u"Secret VII", u"A secret of Harrowmere found."},
        {u"BomberMan", u"Secret VIII", u"A secret of Harrowmere found."},
        {u"Malus", u"Secret IX", u"A secret of Harrowmere found."},
        {u"Amulet_NoHint", u"Secret X", u"A secret of Harrowmere found."},
        {u"AllAchievements", u"Completionist", u"Every achievement earned."},
    };
    // The name becomes part of two keys: "HO_Quick" gives "ach_var_HO_Quick_h" for the heading
    // "Quick Eye" and "ach_var_HO_Quick_f" for how it is earned. PanelSeconds asks for the same
    // two endings.
    for (const auto& [name, heading, text] : achievements) {
        const std::u16string stem = std::u16string(u"ach_var_") + name;
        lines.push_back({stem + u"_h", heading});
        lines.push_back({stem + u"_f", text});
    }
    return lines;
}

// One state of a fill button's sheet at (left, top): a disc of its colour
// with a darker rim and the glyph on it.
using Glyph = void (*)(SampleCanvas&, float cx, float cy, uint32_t ink);

// A magnifying glass: a ring shifted up and left, its handle running down and right. The handle
// ends about 20 pixels from the centre, inside the rim, which begins at 25.8.
void HintGlyph(SampleCanvas& c, float cx, float cy, uint32_t ink) {
    c.Ring(cx - 4, cy - 4, 11, 4, ink);
    c.Line(cx + 4, cy + 4, cx + 14, cy + 14, 5, ink);
}

// Two chevrons pointing right, the first from 12 to 1 pixels left of the centre, the second from 1
// to 12 right of it, so the pair is centred on the disc.
void SkipGlyph(SampleCanvas& c, float cx, float cy, uint32_t ink) {
    for (const float x : {cx - 12.0f, cx + 1.0f}) {
        c.Line(x, cy - 11, x + 11, cy, 4, ink);
        c.Line(x + 11, cy, x, cy + 11, 4, ink);
    }
}

// Draws the four state pictures into one image, twice the cell size each way: 128 by 128 pixels
// for cells of 64. The glyph is passed as a function, so the hint and skip sheets differ in
// nothing else.
plat::gfx::Image FillSheet(Glyph glyph) {
    const float size = kSampleHudFillSize;
    struct State {
        uint32_t disc;
        uint32_t ink;
    };
    // Normal, over, pressed; disabled (the picture the charge rises over).
    const State states[] = {{0xFFC8963Cu, 0xFF2A1E10u},
                            {0xFFE8B860u, 0xFF2A1E10u},
                            {0xFFA0742Cu, 0xFF1A120Au},
                            {0xFF4A4038u, 0xFF807060u}};
    // The order of the states is the order of the cells, so a state moved in the array moves in
    // the picture the button shows for it.
    SampleCanvas c(static_cast<uint32_t>(size * 2), static_cast<uint32_t>(size * 2));
    for (int i = 0; i < 4; ++i) {
        // The remainder picks the column and the quotient the row. State 2, pressed, has remainder
        // 0 and quotient 1, so its centre is (32, 96), the lower left cell.
        const float cx = size * static_cast<float>(i % 2) + size * 0.5f;
        const float cy = size * static_cast<float>(i / 2) + size * 0.5f;
        c.Ellipse(cx, cy, kSampleHudFillDiscRadius, kSampleHudFillDiscRadius, states[i].disc);
        // The ring's radius is that of its middle line, so half the rim is taken off to keep it
        // inside the disc: 28.8 - 1.5 = 27.3, a rim from 25.8 to 28.8.
        c.Ring(cx, cy, kSampleHudFillDiscRadius - kSampleHudFillRim / 2.0f, kSampleHudFillRim,
               SampleShade(states[i].disc, 0.6f));
        glyph(c, cx, cy, states[i].ink);
    }
    return c.Take();
}

// One synthesised sound: the name it has in "audio.loc", its file in the audio folder, its length,
// and the pitches its glide starts and ends at.
struct Sound {
    const char16_t* name;
    const char* file;
    double seconds;
    double fromHz;
    double toHz;
};

// Pairs that open and close something mirror each other's glide: "map_appear" rises from 500 to
// 800 Hz and "map_out" falls from 800 to 500.
constexpr Sound kSounds[] = {
    {u"Sound\\GetAchievement", "get_achievement.wav", 0.5, 600.0, 1200.0},
    {u"Sound\\achiev_show", "achiev_show.wav", 0.4, 800.0, 1000.0},
    {u"snd_big_achiv", "big_achiv.wav", 0.6, 400.0, 900.0},
    {u"map_click", "map_click.wav", 0.08, 900.0, 700.0},
    {u"map_appear", "map_appear.wav", 0.3, 500.0, 800.0},
    {u"map_out", "map_out.wav", 0.3, 800.0, 500.0},
    {u"extars_content_unlock", "content_unlock.wav", 0.6, 500.0, 1000.0},
    {u"evidence_appeared", "evidence.wav", 0.4, 500.0, 750.0},
    {u"hint_fail", "hint_fail.wav", 0.3, 300.0, 200.0},
    {u"hint_teleport", "hint_teleport.wav", 0.4, 300.0, 900.0},
    {u"notebook_appear", "notebook_appear.wav", 0.2, 200.0, 400.0},
    {u"notebook_close", "notebook_close.wav", 0.2, 400.0, 200.0},
    {u"open_book", "open_book.wav", 0.25, 250.0, 350.0},
    {u"close_book", "close_book.wav", 0.25, 350.0, 250.0},
    {u"win_appear", "win_appear.wav", 0.15, 700.0, 900.0},
};

// A gliding tone with a short attack and a falling tail.
std::vector<float> Tone(const Sound& sound) {
    // A sound of 0.5 s has 11025 frames. The length is cut down to whole frames.
    const size_t frames = static_cast<size_t>(sound.seconds * kRate);
    std::vector<float> samples(frames);
    double phase = 0.0;
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(frames);
        // The phase is summed frame by frame because the pitch changes all the time. Taking the
        // sine of the current pitch times the elapsed time instead would bend the glide past toHz.
        phase += 2.0 * 3.14159265358979323846 * (sound.fromHz + (sound.toHz - sound.fromHz) * t) / kRate;
        // The gain rises from 0 over the first fortieth of the sound (12.5 ms of 0.5 s) and falls
        // evenly towards 0 at the end, so neither end starts or stops with a click. The factor 0.4
        // keeps the samples well within the range of -1 to 1.
        samples[i] = static_cast<float>(0.4 * std::fmin(1.0, t * 40.0) * (1.0 - t) * std::sin(phase));
    }
    return samples;
}

// The names are collected while the files are written and go into "audio.loc" last, so after a
// failed file the table is left as it was. Files written before the failure stay.
bool WriteSounds(const std::string& exeFolder, std::string& error) {
    Lines names;
    for (const Sound& sound : kSounds) {
        const std::vector<float> samples = Tone(sound);
        const std::vector<uint8_t> bytes =
            plat::sound::EncodeAudio(plat::sound::AudioFileFormat::Wav16, kRate, 1, samples.data(), samples.size());
        const std::string path = exeFolder + "/Common/audio/" + sound.file;
        // An empty result counts as a failed encoding, so no empty sound file is written.
        if (bytes.empty() || !GameData_WriteFile(path, bytes)) {
            error = "cannot write " + path;
            return false;
        }
        names.push_back({sound.name, plat::Utf8ToUtf16(sound.file)});
    }
    if (!AppendTable(exeFolder + "/Common/audio/audio.loc", names)) {
        error = "cannot extend audio.loc";
        return false;
    }
    return true;
}

// The achievement panels stay as long as the longest of their texts needs:
// the pop-up shows its caption over an achievement's heading, the big panel
// the heading over its text.
SampleHudPanelSeconds PanelSeconds(const GameDataStrings& strings) {
    // Starts from the default seconds, 4 and 6, and passes the value reached so far as the least
    // for the next achievement. After the loop each field holds the longest time needed, never
    // less than its default.
    SampleHudPanelSeconds seconds;
    for (int32_t bit = 0; bit < CAchievements::kCount; ++bit) {
        const std::u16string stem = std::u16string(u"ach_") + CAchievements::GetNameAt(bit);
        seconds.popup = strings.ShowSeconds({u"ach_popup_caption", stem + u"_h"}, seconds.popup);
        seconds.big = strings.ShowSeconds({stem + u"_h", stem + u"_f"}, seconds.big);
    }
    return seconds;
}

// The movie's chunks, each as long as its texts need.
std::vector<SampleMovieChunk> Timed(const GameDataStrings& strings, std::vector<SampleMovieChunk> chunks) {
    // The seconds a chunk comes with are its least. A chunk without texts has nothing to measure
    // and keeps them unchanged.
    for (SampleMovieChunk& chunk : chunks) {
        std::vector<std::u16string> keys;
        for (const SampleMovieText& text : chunk.texts) keys.emplace_back(text.key);
        if (!keys.empty()) chunk.seconds = strings.ShowSeconds(keys, chunk.seconds);
    }
    return chunks;
}

// The array's initialisers build all the windows before the first is written, each holding the
// count it was returned with. The border comes from PanelSeconds, so the strings must have been
// read by then.
bool WriteWindows(const std::u16string& data, const GameDataStrings& strings, std::string& error) {
    const std::pair<const char16_t*, CGUIWnd3*> windows[] = {
        {u"wnd_border.wnd", SampleHud_Border(PanelSeconds(strings))},
        {u"wnd_pause.wnd", SampleHud_Pause()},
        {u"wnd_loading.wnd", SampleHud_Loading(u"wnd_loading")},
        {u"wnd_loading_spek.wnd", SampleHud_Loading(u"wnd_loading_spek")},
        {u"wnd_evidence.wnd", SampleHud_Evidence()},
        {u"wnd_objectives.wnd", SampleHud_Objectives()},
        {u"wnd_movie.wnd", SampleHud_Movie()},
        {u"wnd_story.wnd", SampleHud_Story({kSampleStorySheet})},
    };
    bool written = true;
    // The loop does not stop at a failure, because the remaining windows still have to be
    // released.
    for (const auto& [file, window] : windows) {
        // Once a write has failed, the test of written skips the later ones, so the error names
        // the first file that failed.
        if (written && !SampleHud_WriteWindow(*window, data + file)) {
            error = "cannot write " + plat::Utf16ToUtf8(file);
            written = false;
        }
        window->Clear();
        window->Release();
    }
    return written;
}

}  // namespace

// The file name is joined straight onto dataFolder, which is why the folder must end with a
// separator.
bool SampleHud_WriteSheets(const std::string& dataFolder, std::string& error) {
    const std::pair<const char16_t*, Glyph> sheets[] = {{kSampleHudHintSheet, HintGlyph},
                                                        {kSampleHudSkipSheet, SkipGlyph}};
    for (const auto& [file, glyph] : sheets) {
        std::vector<uint8_t> png;
        const std::string path = dataFolder + plat::Utf16ToUtf8(file);
        // The file is written only if the encoding succeeded. Either failure ends in the same
        // message, which replaces any text the encoder left in error.
        if (!plat::gfx::EncodePng(FillSheet(glyph), png, error) || !GameData_WriteFile(path, png)) {
            error = "cannot write " + path;
            return false;
        }
    }
    return true;
}

// The order of the steps matters: the strings are appended, then read back, and only then are the
// windows and movies written, since their times come from the texts. Files written before a
// failure are not removed.
bool SampleHud_WriteData(const std::string& exeFolder, std::string& error) {
    const std::u16string data = plat::Utf8ToUtf16(exeFolder) + u"/Common/data/";
    if (!AppendTable(exeFolder + "/" + kLanguageFolder + "/strings.loc", Strings())) {
        error = "cannot extend strings.loc";
        return false;
    }
    GameDataStrings strings;
    // Both calls fill in error themselves, so it is passed on as it is.
    if (!strings.Read(exeFolder, error) || !WriteWindows(data, strings, error)) return false;
    if (!SampleHud_WriteTextMovie(data + u"Intro.vs", Timed(strings, SampleHud_IntroMovie())) ||
        !SampleHud_WriteTextMovie(data + u"Logo.vs", Timed(strings, SampleHud_LogoMovie())) ||
        !SampleHud_WriteTextMovie(data + kSampleEndMovie, Timed(strings, SampleHud_EndMovie()))) {
        error = "cannot write the movies";
        return false;
    }
    // The chain stops at the first step that fails and keeps that step's error text. The sheets
    // need the folder with its separator; the click penalty is given it without one.
    return SampleHud_WriteSheets(exeFolder + "/Common/data/", error) && WriteSounds(exeFolder, error) &&
           SampleHud_WriteClickPenalty(exeFolder + "/Common/data", error);
}

}  // namespace kv3tools
