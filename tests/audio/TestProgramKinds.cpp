/*
 * Registering test kinds only forwards to the foundation's own registration.
 */
#include "tests/support/TestProgramKinds.h"

#include "foundation/FoundationKinds.h"

void RegisterTestProgramKinds() { KV3::Foundation_RegisterKinds(); }
