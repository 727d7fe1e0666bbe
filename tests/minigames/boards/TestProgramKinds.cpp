#include "tests/support/TestProgramKinds.h"

#include "minigames/boards/BoardsKinds.h"

// The board puzzles with the objects, scene and render kinds below them
// (the buttons read geometry records, whose kinds the render library
// registers).
void RegisterTestProgramKinds() { KV3::Boards_RegisterKinds(); }
