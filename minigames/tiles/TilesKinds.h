#pragma once

namespace KV3 {

// Fills the scene-object kind table with the mini-games of this library
// (after the kinds of the scene and objects libraries). A second call does
// nothing.
void Tiles_RegisterKinds();

}  // namespace KV3
