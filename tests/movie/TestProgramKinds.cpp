#include "tests/support/TestProgramKinds.h"

#include "effects/EffectsKinds.h"

void RegisterTestProgramKinds() { KV3::Effects_RegisterKinds(); }
