#pragma once
#include <string>
#include <vector>

#include "platform/gfx/ImageDecoder.h"

namespace KV3 {
class CGERenderer;
class CGLevel;
class CGUIWnd3;
}

namespace kv3tools {

// The windows of the game's menu and dialog screens, built in code with the
// GUI's own controls: captions and texts are keys of the string table,
// buttons are outlined areas with a caption, every window queues its
// messages. Each function returns a new window (count 1) whose ID is the
// file's stem. Check boxes draw an outlined square and, while checked, a
// mark in it: coloured geometries over the sample level's white picture
// (kSampleWhitePicture, in the same data folder), made for the renderer,
// which the window holds until it is cleared.
KV3::CGUIWnd3* SampleScreens_MainMenu(const char16_t* backgroundLevel);
KV3::CGUIWnd3* SampleScreens_MessageBox();
KV3::CGUIWnd3* SampleScreens_Players(int maxPlayers);
KV3::CGUIWnd3* SampleScreens_EnterName(const char16_t* id);
KV3::CGUIWnd3* SampleScreens_Mode(KV3::CGERenderer& renderer);
KV3::CGUIWnd3* SampleScreens_Options(KV3::CGERenderer& renderer);
KV3::CGUIWnd3* SampleScreens_Language();

// The main menu's background level (relative to the data folder) and the
// pictures it draws.
inline constexpr const char16_t* kSampleMainMenuBackground = u"levels\\menu_back.lvl";
inline constexpr const char16_t* kSampleMenuBackPicture = u"menu_back.png";
inline constexpr const char16_t* kSampleMenuLanternPicture = u"menu_lantern.png";

// The background level: a night-sky backdrop and a lantern swinging along
// an arc (a looping sprite animation). New (count 1); the caller cleans it
// up and releases it before the renderer.
KV3::CGLevel* SampleScreens_BuildMenuBackground(KV3::CGERenderer& renderer);
struct SampleScreenPicture {
    const char16_t* file;
    plat::gfx::Image image;
};
std::vector<SampleScreenPicture> SampleScreens_Pictures();

// Into the game's data folder below the executable's folder: every window
// file above (the main menu hosting kSampleMainMenuBackground), the short
// "story.xml", the background level and its pictures; and the keys these
// screens show appended to the language's "strings.loc". False with an
// error text on the first failure.
bool SampleScreens_WriteData(const std::string& exeFolder, std::string& error);

// The window file of a window: its record, kind first.
bool SampleScreens_WriteWindow(KV3::CGUIWnd3& window, const std::u16string& path);
// A short story book: two chapters of two and one pages, each page's
// text on both its halves.
std::u16string SampleScreens_StoryText();

}  // namespace kv3tools
