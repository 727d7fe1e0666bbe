#include "tests/support/TestProgramKinds.h"

#include "gui/GuiKinds.h"

// The GUI library's kinds with those below it: the screens read windows.
void RegisterTestProgramKinds() { KV3::Gui_RegisterKinds(); }
