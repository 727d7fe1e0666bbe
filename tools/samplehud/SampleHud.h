#pragma once
#include <string>
#include <vector>

namespace KV3 {
class CGUIWnd3;
}

namespace kv3tools {

// The windows of the heads-up display and the in-game screens, built in
// code with the GUI's and the game GUI's own controls; each function returns
// a new window (count 1) whose ID is the file's stem.
KV3::CGUIWnd3* SampleHud_Border();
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

// Writes a movie file of chunks running the given seconds each (an
// interval controller per chunk), with the movie's own writer.
bool SampleHud_WriteMovie(const std::u16string& path, const std::vector<float>& chunkSeconds);
// Writes the closing movie: one chunk of kSampleEndMovieSeconds showing the
// title "end_title" and the words "end_text" (string keys), white on the
// movie window's black.
bool SampleHud_WriteEndMovie(const std::u16string& path);
inline constexpr float kSampleEndMovieSeconds = 8.0f;
// Writes a window's file: its record, kind first.
bool SampleHud_WriteWindow(KV3::CGUIWnd3& window, const std::u16string& path);

// Writes the windows above, "Intro.vs", "Logo.vs" and the closing movie
// kSampleEndMovie (SampleLevelPlay.h) into the executable's
// data folder, adds the screens' strings and sound names to the language's
// "strings.loc" and "audio.loc" (written before) and synthesises the
// sounds; false with an error text on the first failure.
bool SampleHud_WriteData(const std::string& exeFolder, std::string& error);

}  // namespace kv3tools
