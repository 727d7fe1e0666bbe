#include "tests/support/TestProgramKinds.h"

#include "minigames/cellgrids/CellGridsKinds.h"
#include "minigames/tiles/TilesKinds.h"

// The cell-grid games' kinds, with the scene, objects, tile and placement
// libraries' below them (the sample level holds games of those too).
void RegisterTestProgramKinds() {
    KV3::Tiles_RegisterKinds();
    KV3::CellGrids_RegisterKinds();
}
