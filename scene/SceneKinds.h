#pragma once

namespace KV3 {

// Fills the kind tables of the families whose kinds live in the scene
// library (events, logic variables, channels and the scene-object base),
// after those of the libraries below it. A second call does nothing.
void Scene_RegisterKinds();

}  // namespace KV3
