// The tile-grid and free-object puzzles' kinds: which factory id makes which puzzle.
#include "minigames/tilegrids/TileGridsKinds.h"

#include "render/CGExpSimpleGeometryR.h"
#include "minigames/boards/BoardsKinds.h"
#include "minigames/tilegrids/CGGameRottaBallsLevelObject.h"
#include "minigames/tilegrids/CGGameMoveBlocksLevelObject.h"
#include "minigames/tilegrids/CGGameDigitalJumpLevelObject.h"
// Click-on-the-grid puzzles.
#include "minigames/tilegrids/CGGameJpnMtrxBWLevelObject.h"
#include "minigames/tilegrids/CGGameTripleRectRotateLevelObject.h"
#include "minigames/tilegrids/CGGameFillRectLevelObject.h"
#include "minigames/tilegrids/CGGameSudokuLevelObject.h"
// Free-object puzzles
#include "minigames/tilegrids/CGGameHanoiTowerLevelObject.h"
#include "minigames/tilegrids/CGGamePourLevelObject.h"
#include "minigames/tilegrids/CGGameVectorCleaningLevelObject.h"
// Rays and mirrors.
#include "minigames/tilegrids/CGGameRaysLevelObject.h"
// The fly fighters action game.
#include "minigames/tilegrids/CGGameFlyFightersLevelObject.h"
#include "minigames/common/MiniGameKinds.h"

namespace KV3 {
void TileGrids_RegisterKinds() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    Boards_RegisterKinds();
    MiniGame_AddKinds<CGGameRottaBallsLevelObject, CGGameMoveBlocksLevelObject, CGGameDigitalJumpLevelObject>();
    // Click-on-the-grid puzzles.
    MiniGame_AddKinds<CGGameJpnMtrxBWLevelObject, CGGameTripleRectRotateLevelObject, CGGameFillRectLevelObject,
                      CGGameSudokuLevelObject>();
    // Free-object puzzles
    MiniGame_AddKinds<CGGamePourLevelObject, CGGameHanoiTowerLevelObject, CGGameVectorCleaningLevelObject>();
    // Rays and mirrors.
    MiniGame_AddKinds<CGGameRaysLevelObject>();
    // The fly fighters action game.
    MiniGame_AddKinds<CGGameFlyFightersLevelObject>();
}

}  // namespace KV3
