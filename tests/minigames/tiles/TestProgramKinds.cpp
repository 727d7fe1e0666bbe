#include "tests/support/TestProgramKinds.h"

#include "minigames/tiles/TilesKinds.h"

// The tile games' kinds, with the scene and objects libraries' below them.
void RegisterTestProgramKinds() { KV3::Tiles_RegisterKinds(); }
