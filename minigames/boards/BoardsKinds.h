#pragma once

namespace KV3 {

// Fills the scene-object kind table with the board puzzles of this library
// (after the kinds of the scene and objects libraries). The application's
// start and the test programs call it; a second call does nothing.
void Boards_RegisterKinds();

}  // namespace KV3
