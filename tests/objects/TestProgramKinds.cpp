#include "tests/support/TestProgramKinds.h"

#include "objects/ObjectsKinds.h"

// The objects library's kinds, with the scene library's below them.
void RegisterTestProgramKinds() { KV3::Objects_RegisterKinds(); }
