#pragma once
#include <string>

namespace KV3 {
class CGUIWnd3;
}

namespace kv3tools {

// The windows of the game's menu and dialog screens, built in code with the
// GUI's own controls: captions and texts are keys of the string table,
// buttons are outlined areas with a caption, every window queues its
// messages. Each function returns a new window (count 1) whose ID is the
// file's stem.
KV3::CGUIWnd3* SampleScreens_MainMenu(const char16_t* backgroundLevel);
KV3::CGUIWnd3* SampleScreens_MessageBox();
KV3::CGUIWnd3* SampleScreens_Players(int maxPlayers);
KV3::CGUIWnd3* SampleScreens_EnterName(const char16_t* id);
KV3::CGUIWnd3* SampleScreens_Mode();
KV3::CGUIWnd3* SampleScreens_Options();
KV3::CGUIWnd3* SampleScreens_Language();

// The file names of the windows above.
inline constexpr const char16_t* kSampleMainMenuBackground = u"levels\\menu_back.lvl";

// Writes every window file above into the folder (the main menu hosting
// kSampleMainMenuBackground), the short "story.xml", the menu's background
// level and the picture it draws; false with an error text on the first
// failure.
bool SampleScreens_WriteData(const std::string& dataFolder, std::string& error);

// The window file of a window: its record, kind first.
bool SampleScreens_WriteWindow(KV3::CGUIWnd3& window, const std::u16string& path);
// A short story book: two chapters of two and one pages.
std::u16string SampleScreens_StoryText();

}  // namespace kv3tools
