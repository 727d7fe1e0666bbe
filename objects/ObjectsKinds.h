#pragma once

namespace KV3 {

// Fills the scene-object kind table with the kinds of the objects library,
// after the scene library's kinds. A second call does nothing.
void Objects_RegisterKinds();

}  // namespace KV3
