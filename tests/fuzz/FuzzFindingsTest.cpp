// Inputs that fuzz campaigns found faults with, kept as they were found in
// tests/fuzz/findings (each the input of the target named at its start):
// fed again through the target under the sanitisers, each must answer as
// the fixed loader does, at once, and leave nothing behind. An input that a
// reader now refuses before the line it was found at has a unit test that
// reaches that line instead (tests/fuzz/findings/README.md names them).
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include "fuzz/FuzzTarget.h"

// The replay never holds more than 4 GiB: a finding that makes a loader
// allocate without bound (replayed on a build without its fix) stops the
// program before it takes the machine's memory, as `ulimit -v` does for a
// program without the sanitisers (whose shadow memory that limit cannot
// leave room for).
extern "C" const char* __asan_default_options() { return "hard_rss_limit_mb=4096"; }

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
    {"loop_games-alpha-cast", "loop_games", false,
     "an outline drawn at an alpha out of range (a float in it is not finite)"},
    {"puzzles-sokoban-overflow", "puzzles", false, "box pushing of huge columns x rows"},
    {"level_objects-sokoban-overflow", "level_objects", false, "box pushing of huge columns x rows"},
    {"gamegui_controls-layout-cast", "gamegui_controls", false, "inventory layout of sizes out of range"},
    {"freeobjects-many-flies", "freeobjects", false,
     "fly fighters asking for 65,536 flies (a float in it is not finite)"},
    {"tile_games-fish-count-overflow", "tile_games", true, "fish layer counts at the int32 ends"},
    {"click_grids-slow", "click_grids", true, "a large grid saved again"},
    {"arrow_puzzles-slow-save", "arrow_puzzles", true, "a large grid saved again"},
    {"gamegui_controls-charbox-nan", "gamegui_controls", true, "a character box whose centre is not finite"},
    {"gamegui_controls-inventory-scroll-overflow", "gamegui_controls", false,
     "an inventory bar of huge columns x rows (its tooltip margin is beyond the bound)"},
    {"gamegui_controls-blackbar-margin-overflow", "gamegui_controls", false, "a caption bar of huge margins"},
    {"scene_tree-namespace-balloon-leak-accepted", "scene_tree", false,
     "a frame holding a namespace with a balloon (a float in it is not finite)"},
    {"scene_tree-namespace-balloon-leak-refused", "scene_tree", false, "a frame failing after its namespace"},
    {"rotation_puzzles-twister-groups-oom", "rotation_puzzles", false, "a twister of 2^31 - 1 groups of no piece"},
    {"level_file-twister-groups-oom.lvl", "level_file", false, "the sample level holding such a twister"},
    {"number_objects-darkmaze-chip-overflow", "number_objects", false, "a fish layer record (no dark maze in it)"},
    {"board_games-sudoku-sum-overflow", "board_games", false, "a 4 x 4 sudoku board of huge values"},
    {"board_games-mousehole-cheese-overflow", "board_games", false, "a mouse hole's cheese at INT32_MAX"},
    {"loop_games-numberpipes-segment-overflow", "loop_games", false, "a number pipes cell of INT32_MIN segments"},
    {"text_objects-fishlayer-float-cast", "text_objects", false, "a fish layer's phase not finite"},
    {"freeobjects-flies-prerun-slow", "freeobjects", false,
     "flies whose trail runs a long pre-run (a fly's fade speed below 0)"},
    {"number_objects-levers-slow-save", "number_objects", false, "polygon levers saved again"},
    {"curves-spline-integral-slow", "curves", true,
     "a spline over -FLT_MAX .. 1e-5 clamped to 1e30 with the largest cache, whose steps never settle"},
    {"carry_games-numbers-outline-alpha-cast", "carry_games", true,
     "an edge-matching board whose outline is drawn at a largest alpha far beyond 1"},
    {"freeobjects-flies-trail-clone-slow", "freeobjects", true, "1,024 flies, each with a trail of many particles"},
    {"freeobjects-flies-trail-clone-oom", "freeobjects", true,
     "1,024 flies whose trails together would hold gigabytes"},
    {"board_games-sudoku-particles-slow", "board_games", true,
     "a sudoku whose digit effect has particles due and dying at once in every update"},
    {"gamegui_controls-inventory-onchange-recursion", "gamegui_controls", true,
     "an inventory bar whose OnChange list posts to the bar itself"},
    {"level_objects-particles-clone-slow", "level_objects", true,
     "a scene particle object of many particles copied"},
    {"particles-reset-timeout", "particles", true, "a particle system of many particles read and reset"},
    {"level_objects-particles-duplicate-reset-timeout", "level_objects", true,
     "a scene particle object of many particles duplicated"},
    {"board_games-sudoku-effect-reset-timeout", "board_games", true,
     "a sudoku whose digit effect of many particles is copied for every digit written"},
    {"rotation_games-scanner-particles-slow", "rotation_games", true,
     "a scanner whose fourth particle system's record version reads one lower, so a later field is read as "
     "its particle count, played through the finish"},
};

void PrintTo(const SFinding& finding, std::ostream* out) { *out << finding.file; }

std::filesystem::path FindingsFolder() {
    const char* data = std::getenv("KV3_TEST_DATA");
    return (data ? std::filesystem::path(data) : std::filesystem::path("data")) / ".." / "tests" / "fuzz" / "findings";
}

// One case per input, named after its file, so that each replays alone.
class FuzzFindings : public testing::TestWithParam<SFinding> {};

TEST_P(FuzzFindings, EachFoundInputIsAnsweredSafely) {
    const SFinding& finding = GetParam();
    FuzzSetUp();
    std::ifstream file(FindingsFolder() / finding.file, std::ios::binary);
    ASSERT_TRUE(file) << finding.file;
    const Bytes bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const FuzzTarget* target = FindFuzzTarget(finding.target);
    ASSERT_NE(target, nullptr) << finding.target;
    EXPECT_EQ(FuzzFeed(*target, bytes.data(), bytes.size()), finding.accepted) << finding.file << ": " << finding.what;
}

// The file name with every character that a test name cannot hold made '_'.
std::string FindingCaseName(const testing::TestParamInfo<SFinding>& info) {
    std::string name = info.param.file;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Kept, FuzzFindings, testing::ValuesIn(kFindings), FindingCaseName);

}  // namespace
}  // namespace KV3::fuzz
