#include "tests/support/TestProgramKinds.h"

#include "gamegui/GameGuiKinds.h"

// The game GUI library's kinds with those of the libraries below it.
void RegisterTestProgramKinds() { KV3::GameGui_RegisterKinds(); }
