#pragma once

namespace KV3 {

// Fills the kind tables of the GUI framework (the container and window
// controls, the control and container data blocks), after those of the
// libraries below it. The game GUI library adds its control kinds and
// block types to the same tables. A second call does nothing.
void Gui_RegisterKinds();

}  // namespace KV3
