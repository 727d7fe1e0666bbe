#include "fuzz/FuzzTarget.h"

#include <algorithm>

#include "foundation/DataFiles.h"
#include "fuzz/targets/Targets.h"
#include "game/GameKinds.h"
#include "platform/os/Random.h"

namespace KV3::fuzz {
namespace {

// The generator's state at the start of every input.
constexpr uint32_t kInputSeed = 1;

}  // namespace

Bytes WithChoice(uint8_t choice, const Bytes& bytes) {
    Bytes out(bytes.size() + 1);
    out[0] = choice;
    std::copy(bytes.begin(), bytes.end(), out.begin() + 1);
    return out;
}

const std::vector<FuzzTarget>& FuzzTargets() {
    static const std::vector<FuzzTarget> targets = {
        StringsTarget(),  StringTableTarget(), LanguagesTarget(),  RecordsTarget(),   CurvesTarget(),
        ImagesTarget(),   FontsTarget(),       EffectFileTarget(), SoundsTarget(),    AudioListsTarget(),
        GeometryTarget(), CursorsTarget(),     SpritesTarget(),    ParticlesTarget(), EffectsTarget(),
        EventsTarget(),   LevelRecordsTarget(), VideoTarget(), LevelObjectsTarget(), RulesTarget(),
        SceneTreeTarget(),
        LevelFileTarget(),
        GuiTarget(),
        LevelLogicTarget(),
        MovieTarget(),
        TileGamesTarget(),
        GeometryGamesTarget(),
        MechanismGamesTarget(),
        // Text kinds and message templates.
        TextObjectsTarget(),
        // Numbers, counters and scripted objects.
        NumberObjectsTarget(),
        // Placement games and the geometry lists of the cell-grid games.
        PlacementGamesTarget(),
        // Inventory bar, hidden-object list and target list.
        GameGuiTarget(),
        // Cell-grid games.
        CellGridGamesTarget(),
        // Sudoku, token rows, node board and mazes.
        BoardGamesTarget(),
        // The game's input scripts.
        InputScriptTarget(),
        GameRecordsTarget(),
        // The step script, read whole as play would run it.
        StepScriptTarget(),
        // Carry-and-drop puzzles: logic puzzle, construct, painting, edge-matching tiles.
        CarryGamesTarget(),
        // Tile-grid, board and free-form puzzles and the direction button.
        PuzzlesTarget(),
        // Puzzles that own direction buttons.
        ArrowPuzzlesTarget(),
        // Loop and graph games.
        LoopGamesTarget(),
        // The puzzles played by clicking grid cells.
        ClickGridsTarget(),
        // Rotating tiles, grouped tiles, dependent rings and the scanner game.
        RotationGamesTarget(),
        // Two-figure maze, rotate keys, polygon levers and polygon twister.
        RotationPuzzlesTarget(),
        // Board puzzles played in steps: sliding bars, turn-and-drop matrix, line board, marbles, boxes.
        SteppedBoardsTarget(),
        // Free-object puzzles: liquid pouring, towers, picture cleaning, rays, fly fighters.
        FreeObjectPuzzlesTarget(),
        // Pick-and-drop, draw, connect and paint puzzles and the cursor-following eye.
        DrawPuzzlesTarget(),
    };
    return targets;
}

const FuzzTarget* FindFuzzTarget(std::string_view name) {
    for (const FuzzTarget& target : FuzzTargets()) {
        if (name == target.name) return &target;
    }
    return nullptr;
}

bool FuzzFeed(const FuzzTarget& target, const uint8_t* data, size_t size) {
    plat::Random::Seed(kInputSeed);
    return target.entry(data, size);
}

void FuzzSetUp() {
    Game_RegisterKinds();
    FileScramble_SetVersion();
    FileScramble_InitKey();
    FileScramble_InitSignature();
    FileNameMap_Init();
}

}  // namespace KV3::fuzz
