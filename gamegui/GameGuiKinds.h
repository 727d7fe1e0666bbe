#pragma once

namespace KV3 {

// Adds the game GUI's control kinds (18 inventory bar, 19 target list, 20
// hidden-object list) and data block types (4, 5, 6) to the GUI factories'
// tables, after those of the GUI library and the libraries below it. A
// second call does nothing.
void GameGui_RegisterKinds();

}  // namespace KV3
