#pragma once

namespace KV3 {

// Fills the kind tables of the families whose kinds live in the renderer
// (material records and renderer materials), after the foundation's.
void Render_RegisterKinds();

}  // namespace KV3
