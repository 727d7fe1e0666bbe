#include "tests/support/TestProgramKinds.h"

#include "minigames/placement/PlacementKinds.h"
#include "minigames/tiles/TilesKinds.h"

// The placement games' kinds, with the scene, objects and tile libraries'
// below them (the sample level holds a tile game too).
void RegisterTestProgramKinds() {
    KV3::Tiles_RegisterKinds();
    KV3::Placement_RegisterKinds();
}
