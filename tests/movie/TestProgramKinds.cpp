#include "tests/support/TestProgramKinds.h"

#include "scene/SceneKinds.h"

void RegisterTestProgramKinds() { KV3::Scene_RegisterKinds(); }
