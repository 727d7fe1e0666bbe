#include "tests/support/TestProgramKinds.h"

#include "minigames/boards/BoardsKinds.h"
#include "render/RenderKinds.h"

// The board pieces read geometry records, whose kinds the render library
// registers; the board puzzles come with the objects, scene and effects
// kinds below them.
void RegisterTestProgramKinds() {
    KV3::Render_RegisterKinds();
    KV3::Boards_RegisterKinds();
}
