#include "tests/support/TestProgramKinds.h"

#include "minigames/freeform/FreeFormKinds.h"

// The free-form puzzles with the objects, scene and render kinds below them.
void RegisterTestProgramKinds() { KV3::FreeForm_RegisterKinds(); }
