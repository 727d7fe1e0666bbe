// The engine's folders keep their layers: checked on planted includes, then
// on every source file of the tree this program was built from.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/layering/IncludeLayers.h"

namespace {

using kv3test::CheckIncludes;

// One include line in one file: the reason it is refused ("" when allowed).
std::string Refusal(const std::string& file, const std::string& line) {
    const auto violations = CheckIncludes(file, "// a file\n" + line + "\n");
    if (violations.empty()) return "";
    // A single include may break several rules, yet only the first reason is reported, so one
    // violation is expected.
    EXPECT_EQ(violations.size(), 1u);
    EXPECT_EQ(violations.front().line, 2);
    return violations.front().reason;
}

// Runs each planted include through Refusal and compares only whether it was refused, not the
// wording. No exposure map is passed, so these cases cover the direct rules alone. The paths need
// not exist, because CheckIncludes works on the text and path it is given.
TEST(Layering, IncludesAreCheckedByTheIncludingFolder) {
    struct Case {
        const char* file;
        const char* line;
        bool refused;
    } cases[] = {
        // Lower, own and standard headers.
        {"effects/CGEffect.cpp", "#include \"render/CGERenderer.h\"", false},
        {"effects/CGEffect.cpp", "#include \"effects/CGEffect.h\"", false},
        {"game/Main.cpp", "#include \"minigames/tiles/Board.h\"", false},
        {"gamegui/Hud.cpp", "#include \"gui/Control.h\"", false},
        {"minigames/tiles/Board.cpp", "#include \"minigames/boards/Grid.h\"", false},
        {"foundation/CGDiskFile.h", "#include \"platform/os/FileSystem.h\"", false},
        {"render/CGERenderer.cpp", "  #  include <vector>", false},
        {"render/CGERenderer.cpp", "#include \"platform/gfx/Device.h\"", false},
        {"platform/os/File.cpp", "#include <cstdio>", false},
        {"platform/gfx/Driver.cpp", "#include <SDL.h>", false},
        {"platform/sound/Mixer.cpp", "#include \"platform/os/Time.h\"", false},
        {"platform/gfx/gl/GlDevice.cpp", "#include \"GlFunctions.h\"", false},
        {"tests/render/AnyTest.cpp", "#include <filesystem>", false},
        {"render/Local.cpp", "#include \"CGERenderer.h\"", false},
        // Higher and peer folders.
        {"foundation/CGFile.cpp", "#include \"render/CGERenderer.h\"", true},
        {"render/CGERenderer.cpp", "#include \"audio/CGSndManager.h\"", true},
        {"audio/CGSndManager.cpp", "#include \"render/CGERenderer.h\"", true},
        {"effects/CGEffect.cpp", "#include \"scene/CGScene.h\"", true},
        {"gui/Control.cpp", "#include \"gamegui/Hud.h\"", true},
        {"minigames/tiles/Board.cpp", "#include \"game/Main.h\"", true},
        {"platform/os/File.cpp", "#include \"foundation/GLog.h\"", true},
        {"render/Local.cpp", "#include \"../effects/CGEffect.h\"", true},
        // Headers only the platform layer includes.
        {"foundation/SearchFolders.cpp", "#include <filesystem>", true},
        {"foundation/GLog.cpp", "#include <cstdio>", true},
        {"audio/CSndDevice.cpp", "#include <stdio.h>", true},
        {"render/CGERenderer.cpp", "#include <SDL2/SDL.h>", true},
        {"render/CGERenderer.cpp", "#include <SDL.h>", true},
        {"render/CGERenderer.cpp", "#include <GL/gl.h>", true},
        {"render/CGERenderer.cpp", "#include <EGL/egl.h>", true},
        {"render/CGImg32.cpp", "#include <png.h>", true},
        {"render/CGImg32.cpp", "#include <jpeglib.h>", true},
        {"audio/CGBassSound.cpp", "#include <sndfile.h>", true},
        {"render/CGERenderer.cpp", "#include \"platform/gfx/gl/GlFunctions.h\"", true},
        // The video libraries belong to movie/.
        {"movie/CGVideo2Clip.cpp", "#include <theora/theoradec.h>", false},
        {"movie/CGVideo2Clip.cpp", "#include <ogg/ogg.h>", false},
        {"render/CGERTexture.cpp", "#include <theora/theoradec.h>", true},
        {"gui/Video.cpp", "#include <ogg/ogg.h>", true},
        {"platform/sound/Decoder.cpp", "#include <ogg/ogg.h>", true},
        // Drawing above render.
        {"effects/CParticleSystem.h", "#include \"platform/gfx/Device.h\"", true},
        {"gui/Control.h", "#include \"platform/gfx/Types.h\"", true},
        // The game GUI controls sit between the GUI and the mini-games.
        {"gamegui/CGUIInventory3.cpp", "#include \"objects/CGConstructButtonLevelObject.h\"", false},
        {"gamegui/CGUIInventory3.cpp", "#include \"minigames/tiles/Board.h\"", true},
        {"gamegui/CGUITargetList3.cpp", "#include \"game/Main.h\"", true},
        {"gamegui/CGUITargetList3.cpp", "#include <GL/gl.h>", true},
        {"gui/CGUIContainer3.cpp", "#include \"gamegui/CGUIInventory3.h\"", true},
        // The game is the top: it reaches every folder below through their
        // own headers, never the drawing device or the wrapped libraries.
        {"game/CMainLogic.cpp", "#include \"gamegui/CGInventory.h\"", false},
        {"game/CMainLogic.cpp", "#include \"platform/os/Window.h\"", false},
        {"game/input/InputScriptRunner.cpp", "#include \"scene/CGLevel.h\"", false},
        {"game/CMainLogic.cpp", "#include \"platform/gfx/Device.h\"", true},
        {"game/HarrowmereMain.cpp", "#include <SDL.h>", true},
        {"game/GameMain.cpp", "#include <cstdio>", true},
        {"gamegui/CGInventory.cpp", "#include \"game/CMainLogic.h\"", true},
    };
    // The file and line are printed with a failure because the table entries have no names of
    // their own, and EXPECT lets the remaining cases run.
    for (const Case& c : cases) {
        EXPECT_EQ(!Refusal(c.file, c.line).empty(), c.refused) << c.file << ": " << c.line;
    }
}

// Builds a real tree on disk, because PlatformHeaderExposure reads files, then checks the map it
// returns and how CheckIncludes uses it. C.h and D.h include each other, so the test also shows
// that a cycle ends and leaves both out of the map.
TEST(Layering, PlatformHeadersThatBringInWrappedLibrariesCountAsThem) {
    // A small platform tree: A.h reaches SDL through B.h; C.h and D.h do not.
    std::string pattern = testing::TempDir() + "kv3layersXXXXXX";
    // mkdtemp overwrites the six trailing X characters in place, so the string must be writable
    // and `root` can be taken from it only afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path root = pattern;
    // The streams below create files but not folders, so the folders have to exist first.
    std::filesystem::create_directories(root / "platform/os");
    const std::pair<const char*, const char*> headers[] = {
        {"A.h", "#include \"platform/os/B.h\"\n#include <vector>\n"},
        {"B.h", "#pragma once\n#include <SDL.h>\n"},
        {"C.h", "#include <vector>\n#include \"D.h\"\n"},
        {"D.h", "#include \"platform/os/C.h\"\n"},
    };
    // Each stream is a temporary that closes at the end of its statement, so the text is on disk
    // before the headers are read.
    for (const auto& [name, text] : headers) std::ofstream(root / "platform/os" / name) << text;
    const kv3test::PlatformExposure exposure = kv3test::PlatformHeaderExposure(root);
    // The map holds its own strings, so the tree can go before the expectations run, and a failing
    // one leaves no folder behind.
    std::filesystem::remove_all(root);
    // Keys are paths relative to the root, and values are the matching prefix from the restricted
    // list, so "SDL" stands here rather than "SDL.h". A.h has the same value as B.h because it
    // takes over B.h's entry.
    const kv3test::PlatformExposure expected = {{"platform/os/A.h", "SDL"}, {"platform/os/B.h", "SDL"}};
    EXPECT_EQ(exposure, expected);

    // One line without a newline at its end is enough, since the last line is read either way.
    const std::string line = "#include \"platform/os/A.h\"";
    EXPECT_TRUE(CheckIncludes("platform/sound/Output.cpp", line, exposure).empty()) << "the platform layer may";
    // foundation may include platform/os headers by rank, so this one violation comes from the
    // exposure map alone. C.h, in the same folder but absent from the map, is allowed below.
    EXPECT_EQ(CheckIncludes("foundation/GLog.cpp", line, exposure).size(), 1u);
    EXPECT_TRUE(CheckIncludes("foundation/GLog.cpp", "#include \"platform/os/C.h\"", exposure).empty());
}

// Applies the rules to the real sources: the exposure map is built once from the platform headers,
// then every listed file is read and checked against it.
TEST(Layering, EveryEngineFileKeepsItsLayer) {
    const std::filesystem::path root = KV3_SOURCE_ROOT;
    const std::vector<std::string> files = kv3test::EngineSourceFiles(root);
    // With a wrong root the list would be empty and the loop below would pass without checking
    // anything.
    ASSERT_FALSE(files.empty()) << "no engine sources under " << root;
    const kv3test::PlatformExposure exposure = kv3test::PlatformHeaderExposure(root);
    // Guards the map in the same way: if it came back empty, includes that reach a wrapped library
    // through a platform header would go unnoticed.
    EXPECT_TRUE(exposure.contains("platform/os/SdlEventTranslator.h")) << "it includes SDL";
    for (const std::string& file : files) {
        std::ifstream in(root / file, std::ios::binary);
        // A file that failed to open would read as empty text and count as having no violations,
        // so the test stops here instead.
        ASSERT_TRUE(in) << file;
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (const kv3test::IncludeViolation& v : CheckIncludes(file, text, exposure)) {
            // ADD_FAILURE does not end the test, so one run lists the violations of all files,
            // each with its file, line and reason.
            ADD_FAILURE() << v.file << ":" << v.line << ": #include " << v.include << ": " << v.reason;
        }
    }
}

}  // namespace
