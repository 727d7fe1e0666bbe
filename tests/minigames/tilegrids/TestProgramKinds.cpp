#include "tests/support/TestProgramKinds.h"

#include "minigames/tilegrids/TileGridsKinds.h"

// The tile-grid puzzles with the board puzzles, objects, scene and render
// kinds below them.
void RegisterTestProgramKinds() { KV3::TileGrids_RegisterKinds(); }
