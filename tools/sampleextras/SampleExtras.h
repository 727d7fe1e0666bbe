#pragma once
#include <string>

namespace KV3 {
class CGLevel;
class CGUIWnd3;
}  // namespace KV3

namespace kv3tools {

// The windows of the extra screens built in code with the GUI's own
// controls; each returns a new window (count 1) whose ID is the file's stem.
KV3::CGUIWnd3* SampleExtras_Guide();
KV3::CGUIWnd3* SampleExtras_Map();
KV3::CGUIWnd3* SampleExtras_MapCE();
// The teleport question with one sheet per pictured place (frame paths
// with "*" for backslashes after "static_").
KV3::CGUIWnd3* SampleExtras_Teleport(const std::u16string& firstPlace, const std::u16string& secondPlace);
// The achievements page; its level control hosts the level file named.
KV3::CGUIWnd3* SampleExtras_Achievements(const char16_t* levelFile);
// The level of the achievements page: a variable per achievement (named as
// the screen sets them, in the root frame) and per achievement its title
// and how it is earned, dim until its variable is set, then lit.
KV3::CGLevel* SampleExtras_BuildAchievementsPage();
inline constexpr const char16_t* kSampleAchievementsPage = u"levels\\achievements.lvl";
KV3::CGUIWnd3* SampleExtras_MoreGames();
KV3::CGUIWnd3* SampleExtras_About();
KV3::CGUIWnd3* SampleExtras_Extras();
// The house with its level control hosting no level (the screen hosts the
// house level itself).
KV3::CGUIWnd3* SampleExtras_House();
KV3::CGUIWnd3* SampleExtras_HouseHelp();
KV3::CGUIWnd3* SampleExtras_Panel(const char16_t* id);

// A small strategy guide: two chapters with pages and one without.
std::u16string SampleExtras_GuideText();

// Writes the windows, the achievements page's level and "guide.xml"
// (UTF-16) into the sample game's data folder; false with an error text on
// the first failure.
bool SampleExtras_WriteData(const std::string& exeFolder, std::string& error);

}  // namespace kv3tools
