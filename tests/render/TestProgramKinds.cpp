/*
 * Supplies the test program's kind registration by registering the render kinds.
 */
#include "tests/support/TestProgramKinds.h"

#include "render/RenderKinds.h"

void RegisterTestProgramKinds() { KV3::Render_RegisterKinds(); }
