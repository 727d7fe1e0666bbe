/*
 * Registers the object kinds, then the GUI kinds, in one call.
 */
#include "tests/support/TestProgramKinds.h"

#include "gui/GuiKinds.h"
#include "objects/ObjectsKinds.h"

void RegisterTestProgramKinds() {
    KV3::Objects_RegisterKinds();
    KV3::Gui_RegisterKinds();
}
