#pragma once
// The targets of each family, gathered by FuzzTargets.cpp.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzTarget.h"

namespace KV3::fuzz {

// Takes the first byte of the input as a choice among `count` loaders (0
// for an empty input) and leaves the rest as the loader's bytes.
inline uint32_t TakeChoice(const uint8_t*& data, size_t& size, uint32_t count) {
    if (size == 0) return 0;
    const uint32_t choice = data[0] % count;
    ++data;
    --size;
    return choice;
}

// Prefixes the seed with the choice byte that routes it to its loader.
Bytes WithChoice(uint8_t choice, const Bytes& bytes);

FuzzTarget StringsTarget();
FuzzTarget StringTableTarget();
FuzzTarget LanguagesTarget();
FuzzTarget RecordsTarget();
FuzzTarget CurvesTarget();
FuzzTarget ImagesTarget();
FuzzTarget FontsTarget();
FuzzTarget EffectFileTarget();
FuzzTarget SoundsTarget();
FuzzTarget AudioListsTarget();
FuzzTarget GeometryTarget();
FuzzTarget CursorsTarget();
FuzzTarget SpritesTarget();
FuzzTarget ParticlesTarget();
FuzzTarget EffectsTarget();
FuzzTarget EventsTarget();
FuzzTarget LevelRecordsTarget();
FuzzTarget VideoTarget();
FuzzTarget LevelObjectsTarget();
FuzzTarget RulesTarget();
FuzzTarget SceneTreeTarget();
FuzzTarget LevelFileTarget();
FuzzTarget GuiTarget();
FuzzTarget LevelLogicTarget();
FuzzTarget MovieTarget();
FuzzTarget TileGamesTarget();
FuzzTarget GeometryGamesTarget();
FuzzTarget MechanismGamesTarget();
// Text kinds and message templates.
FuzzTarget TextObjectsTarget();
// Numbers, counters and scripted objects.
FuzzTarget NumberObjectsTarget();
// Placement games and the geometry lists of the cell-grid games.
FuzzTarget PlacementGamesTarget();
// Inventory bar, hidden-object list and target list.
FuzzTarget GameGuiTarget();
// Cell-grid games.
FuzzTarget CellGridGamesTarget();
// Sudoku, token rows, node board and mazes.
FuzzTarget BoardGamesTarget();
// The game's input scripts.
FuzzTarget InputScriptTarget();
// The player's profile, the story-book progress and the story book.
FuzzTarget GameRecordsTarget();
// The step script, read whole as play would run it.
FuzzTarget StepScriptTarget();
// Carry-and-drop puzzles: logic puzzle, construct, painting, edge-matching tiles.
FuzzTarget CarryGamesTarget();
// Tile-grid, board and free-form puzzles and the direction button.
FuzzTarget PuzzlesTarget();
// Puzzles that own direction buttons (the puzzles' reader, their own seeds).
FuzzTarget ArrowPuzzlesTarget();
// Loop and graph games.
FuzzTarget LoopGamesTarget();
// The puzzles played by clicking grid cells.
FuzzTarget ClickGridsTarget();
// Rotating tiles, grouped tiles, dependent rings and the scanner game.
FuzzTarget RotationGamesTarget();
// Two-figure maze, rotate keys, polygon levers and polygon twister.
FuzzTarget RotationPuzzlesTarget();
// Board puzzles played in steps: sliding bars, turn-and-drop matrix, line board, marbles, boxes.
FuzzTarget SteppedBoardsTarget();
// Free-object puzzles: liquid pouring, towers, picture cleaning, rays, fly fighters.
FuzzTarget FreeObjectPuzzlesTarget();
// Pick-and-drop, draw, connect and paint puzzles and the cursor-following eye.
FuzzTarget DrawPuzzlesTarget();

}  // namespace KV3::fuzz
