#pragma once

namespace KV3 {

// Fills the scene-object kind table with the cell-matrix puzzles of this
// library (after the placement games' kinds). The application's start and
// the test programs call it; a second call does nothing.
void CellGrids_RegisterKinds();

}  // namespace KV3
