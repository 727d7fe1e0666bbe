#pragma once

namespace KV3 {

// Fills the kind tables of the movie library (the layer kinds and the
// controller kinds built so far), after those of the scene library below
// it. A second call does nothing.
void Movie_RegisterKinds();

}  // namespace KV3
