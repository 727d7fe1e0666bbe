#include "tests/support/TestProgramKinds.h"

#include "gui/GuiKinds.h"
#include "tests/gui/GuiTestSupport.h"

// The GUI library's kinds with those below it, and a stand-in control kind
// and data block type where the game GUI library registers its own.
void RegisterTestProgramKinds() {
    KV3::Gui_RegisterKinds();
    guitest::RegisterStandIns();
}
