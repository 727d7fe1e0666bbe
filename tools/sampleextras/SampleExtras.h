#pragma once
#include <cstdint>
#include <string>

#include "platform/gfx/ImageDecoder.h"

namespace KV3 {
class CGERenderer;
class CGLevel;
class CGUIWnd3;
}  // namespace KV3

namespace kv3tools {

// The windows of the extra screens built in code with the GUI's own
// controls; each returns a new window (count 1) whose ID is the file's stem.
KV3::CGUIWnd3* SampleExtras_Guide();
// The main map: one region, the plan of the house (kSampleMapPlanPicture)
// with its two places, the hall and the study, as the map's locations and
// markers made for the renderer (which the window holds until cleared).
KV3::CGUIWnd3* SampleExtras_Map(KV3::CGERenderer& renderer);
inline constexpr const char16_t* kSampleMapPlanPicture = u"map_plan.png";
plat::gfx::Image SampleExtras_MapPlan();
KV3::CGUIWnd3* SampleExtras_MapCE();
// The teleport question with one sheet per pictured place (frame paths
// with "*" for backslashes after "static_").
KV3::CGUIWnd3* SampleExtras_Teleport(const std::u16string& firstPlace, const std::u16string& secondPlace);
// The achievements page; its level control hosts the level file named.
KV3::CGUIWnd3* SampleExtras_Achievements(const char16_t* levelFile);
// The level of the achievements page: a variable per achievement (named as
// the screen sets them, in the root frame) and, for each achievement the
// sample can give, its title and how it is earned, dim until its variable
// is set, then lit.
KV3::CGLevel* SampleExtras_BuildAchievementsPage();
// The achievements the sample can give (their bits): its study's search
// within two minutes, without a wrong click, without a hint; its desk's
// puzzle within a minute, without skipping; its closing film watched to
// its end. Nothing in the sample gives the others (the game awards no
// difficulty, and the sample has no tutorial, no fifth puzzle, ...).
inline constexpr uint32_t kSampleAchievementsGiven = 0x1 | 0x2 | 0x4 | 0x40 | 0x80 | 0x800;
inline constexpr const char16_t* kSampleAchievementsPage = u"levels\\achievements.lvl";
KV3::CGUIWnd3* SampleExtras_MoreGames();
KV3::CGUIWnd3* SampleExtras_About();
KV3::CGUIWnd3* SampleExtras_Extras();
// The house with its level control hosting no level (the screen hosts the
// house level itself).
KV3::CGUIWnd3* SampleExtras_House();
KV3::CGUIWnd3* SampleExtras_HouseHelp();
KV3::CGUIWnd3* SampleExtras_Panel(const char16_t* id);

// The sample's strategy guide: a chapter per place, the desk's with a
// picture of the solved picture box.
std::u16string SampleExtras_GuideText();

// Writes the windows, the achievements page's level, the map's plan and
// "guide.xml" (UTF-16) into the sample game's data folder; false with an
// error text on the first failure.
bool SampleExtras_WriteData(const std::string& exeFolder, std::string& error);

}  // namespace kv3tools
