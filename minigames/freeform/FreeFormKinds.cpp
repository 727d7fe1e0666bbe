// The free-form, rotation and paint puzzles' kinds: which factory id makes which puzzle.
#include "minigames/freeform/FreeFormKinds.h"

#include "objects/ObjectsKinds.h"

namespace KV3 {

void FreeForm_RegisterKinds() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    Objects_RegisterKinds();
}

}  // namespace KV3
