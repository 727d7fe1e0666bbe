// Inputs that fuzz campaigns found faults with, kept as they were found in
// tests/fuzz/findings (each the input of the target named at its start):
// fed again through the target under the sanitisers, each must answer as
// the fixed loader does, at once, and leave nothing behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz/FuzzTarget.h"

namespace KV3::fuzz {
namespace {

struct SFinding {
    const char* file;
    const char* target;
    bool accepted;
    const char* what;
};

const SFinding kFindings[] = {
    {"movies-spline-unknown-type", "movies", false, "a spline controller of an unknown spline type"},
    {"movies-logo-spline-type-9", "movies", false, "a whole movie whose viewport spline has type 9"},
    {"stepped_boards-multiorbox-hang", "stepped_boards", false, "a box board of more than 256 rows"},
    {"scene_tree-leak", "scene_tree", false, "a namespace record failing after a counted parent and child"},
    {"gui_windows-leak", "gui_windows", false, "a control whose tooltip balloon holds an icon container"},
    {"cellgrid_games-alpha-cast", "cellgrid_games", true, "an outline drawn at an alpha out of range"},
    {"loop_games-alpha-cast", "loop_games", true, "an outline drawn at an alpha out of range"},
    {"puzzles-sokoban-overflow", "puzzles", false, "box pushing of huge columns x rows"},
    {"level_objects-sokoban-overflow", "level_objects", false, "box pushing of huge columns x rows"},
    {"gamegui_controls-layout-cast", "gamegui_controls", false, "inventory layout of sizes out of range"},
    {"freeobjects-many-flies", "freeobjects", true, "fly fighters asking for 65,536 flies"},
};

std::filesystem::path FindingsFolder() {
    const char* data = std::getenv("KV3_TEST_DATA");
    return (data ? std::filesystem::path(data) : std::filesystem::path("data")) / ".." / "tests" / "fuzz" / "findings";
}

TEST(FuzzFindings, EachFoundInputIsAnsweredSafely) {
    FuzzSetUp();
    for (const SFinding& finding : kFindings) {
        std::ifstream file(FindingsFolder() / finding.file, std::ios::binary);
        ASSERT_TRUE(file) << finding.file;
        const Bytes bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        const FuzzTarget* target = FindFuzzTarget(finding.target);
        ASSERT_NE(target, nullptr) << finding.target;
        EXPECT_EQ(target->entry(bytes.data(), bytes.size()), finding.accepted) << finding.file << ": " << finding.what;
    }
}

}  // namespace
}  // namespace KV3::fuzz
