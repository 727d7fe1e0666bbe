#pragma once

namespace KV3 {

// Fills the scene-object kind table with the tile-grid and free-object
// puzzles of this library (after the board puzzles' kinds, whose button
// they use). The application's start and the test programs call it; a
// second call does nothing.
void TileGrids_RegisterKinds();

}  // namespace KV3
