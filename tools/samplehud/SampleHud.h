#pragma once
#include <string>
#include <vector>

#include "foundation/CGRect.h"

namespace KV3 {
class CGUIWnd3;
}

namespace kv3tools {

// The windows of the heads-up display and the in-game screens, built in
// code with the GUI's and the game GUI's own controls; each function returns
// a new window (count 1) whose ID is the file's stem.
//
// How long the border's achievement panels stay once they have slid in:
// the pop-up (its caption over an achievement's heading) and the big panel
// (the heading over how it is earned). SampleHud_WriteData gives them as
// long as the longest of their texts needs (GameDataStrings::ShowSeconds).
struct SampleHudPanelSeconds {
    float popup = 4.0f;
    float big = 6.0f;
};
KV3::CGUIWnd3* SampleHud_Border(const SampleHudPanelSeconds& seconds = {});
KV3::CGUIWnd3* SampleHud_Pause();
KV3::CGUIWnd3* SampleHud_Loading(const char16_t* id);
KV3::CGUIWnd3* SampleHud_Evidence();
KV3::CGUIWnd3* SampleHud_Objectives();
KV3::CGUIWnd3* SampleHud_Movie();
// The story book with one chapter sheet per name.
KV3::CGUIWnd3* SampleHud_Story(const std::vector<std::u16string>& sheets);
// The sheet of the sample book's pages.
inline constexpr const char16_t* kSampleStorySheet = u"sheet_text";
// The sheets of the hint and skip fill buttons (four state pictures of
// kSampleHudFillSize pixels, two by two: normal, over; pressed, disabled).
inline constexpr const char16_t* kSampleHudHintSheet = u"hud_hint.png";
inline constexpr const char16_t* kSampleHudSkipSheet = u"hud_skip.png";
inline constexpr float kSampleHudFillSize = 64.0f;
// Each state picture is a disc centred in its cell, clear around it, with a
// darker rim kSampleHudFillRim wide inside its edge around its face.
inline constexpr float kSampleHudFillDiscRadius = kSampleHudFillSize * 0.45f;
inline constexpr float kSampleHudFillRim = 3.0f;
// The scene's opening in the 1366 x 768 design: the frame of
// SampleHud_Border fills the strips left, right and below it.
inline constexpr float kSampleHudOpeningLeft = 160.0f;
inline constexpr float kSampleHudOpeningTop = 0.0f;
inline constexpr float kSampleHudOpeningRight = 1236.0f;
inline constexpr float kSampleHudOpeningBottom = 668.0f;
// The pause panel: the margin over its caption and under its last button,
// and its height (the caption, 40, and four buttons of 40, 56 apart, 20
// under the caption, between the two margins).
inline constexpr float kSampleHudPauseMargin = 25.0f;
inline constexpr float kSampleHudPauseHeight = 2.0f * kSampleHudPauseMargin + 268.0f;

// A text of a sample movie: the layer showing the string `key` (its ID the
// key too) in `font`, white, wrapped into `area`, each line centred
// across it and the lines together centred down it. The
// area is in the viewport's space, (0, 0) its centre, in design units of
// the 1366 x 768 movie.
struct SampleMovieText {
    const char16_t* key;
    const char16_t* font;
    KV3::CGRect area;
};
// A chunk of a sample movie: its seconds (an interval controller) and the
// texts shown all through it. SampleHud_WriteData lengthens a chunk with
// texts to what its texts need (GameDataStrings::ShowSeconds); a click or
// Escape moves the movie on earlier.
struct SampleMovieChunk {
    float seconds;
    std::vector<SampleMovieText> texts;
};
// Writes a movie file of the given chunks with the movie's own writer.
bool SampleHud_WriteTextMovie(const std::u16string& path, const std::vector<SampleMovieChunk>& chunks);
// Writes a movie file of chunks running the given seconds each, showing
// nothing.
bool SampleHud_WriteMovie(const std::u16string& path, const std::vector<float>& chunkSeconds);
// The logo movie (2 s at least): the engine's line "logo_text".
std::vector<SampleMovieChunk> SampleHud_LogoMovie();
// The opening movie: the title "intro_title", then the story's first line
// "intro_text" (each 1.5 s at least).
std::vector<SampleMovieChunk> SampleHud_IntroMovie();
// The closing movie: one chunk of kSampleEndMovieSeconds at least, showing
// the title "end_title" above the words "end_text", white on the movie
// window's black.
std::vector<SampleMovieChunk> SampleHud_EndMovie();
inline constexpr float kSampleEndMovieSeconds = 8.0f;
// Writes a window's file: its record, kind first.
bool SampleHud_WriteWindow(KV3::CGUIWnd3& window, const std::u16string& path);

// Writes the sheets kSampleHudHintSheet and kSampleHudSkipSheet into the
// data folder (its name ends with a separator); false with an error text.
bool SampleHud_WriteSheets(const std::string& dataFolder, std::string& error);

// Adds the screens' strings to the language's "strings.loc" (written
// before), then writes the windows above, "Intro.vs", "Logo.vs" and the
// closing movie kSampleEndMovie (SampleLevelPlay.h) into the executable's
// data folder, their texts timed from the strings written, synthesises the
// sounds (their names added to "audio.loc", written before) and writes the
// click penalty (SampleClickPenalty.h); false with an error text on the
// first failure.
bool SampleHud_WriteData(const std::string& exeFolder, std::string& error);

}  // namespace kv3tools
