/*
 * Makes a one-second clip, 25 textured frames of 320 by 180 at 25 a second, and stores its bytes
 * through GameData_WriteFile. A failure in either step gives the same error, naming the path.
 */
#include <string>

#include "tools/gamedata/GameData.h"
#include "tools/testclip/TestClip.h"

namespace kv3tools {

bool GameData_WriteIntroClip(const std::string& exeFolder, std::string& error) {
    TestClipSettings settings;
    settings.width = 320;
    settings.height = 180;
    settings.fps = 25;
    settings.frames = 25;
    settings.content = ClipContent::kTextured;
    TestClip clip;
    const std::string path = exeFolder + "/Common/data/Intro.ogv";
    if (!TestClip_Make(settings, &clip) || !GameData_WriteFile(path, clip.bytes)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace kv3tools
