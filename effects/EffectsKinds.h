#pragma once

namespace KV3 {

// Fills the kind tables of the families whose kinds live in effects (effects,
// events, logic, particle systems, sources and born regions), after those of
// the foundation and the renderer.
void Effects_RegisterKinds();

}  // namespace KV3
