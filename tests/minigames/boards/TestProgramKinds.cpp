#include "tests/support/TestProgramKinds.h"

#include "render/RenderKinds.h"

// The board pieces read geometry records, whose kinds the render library
// registers.
void RegisterTestProgramKinds() { KV3::Render_RegisterKinds(); }
