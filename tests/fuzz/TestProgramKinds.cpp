#include "tests/support/TestProgramKinds.h"

#include "objects/ObjectsKinds.h"

void RegisterTestProgramKinds() { KV3::Objects_RegisterKinds(); }
