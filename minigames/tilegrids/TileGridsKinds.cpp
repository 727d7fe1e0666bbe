// The tile-grid and free-object puzzles' kinds: which factory id makes which puzzle.
#include "minigames/tilegrids/TileGridsKinds.h"

#include "foundation/KindTable.h"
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

namespace KV3 {
namespace {

template <class Kind>
void AddPuzzle(int32_t clsid) {
    CGLevelObject::Kinds().Add<Kind>(clsid, CGLevelObject::GetClassDisplayName(clsid));
}

}  // namespace

void TileGrids_RegisterKinds() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    Boards_RegisterKinds();
    AddPuzzle<CGGameRottaBallsLevelObject>(CGGameRottaBallsLevelObject::kKind);
    AddPuzzle<CGGameMoveBlocksLevelObject>(CGGameMoveBlocksLevelObject::kKind);
    AddPuzzle<CGGameDigitalJumpLevelObject>(CGGameDigitalJumpLevelObject::kKind);
    // Click-on-the-grid puzzles.
    AddPuzzle<CGGameJpnMtrxBWLevelObject>(CGGameJpnMtrxBWLevelObject::kKind);
    AddPuzzle<CGGameTripleRectRotateLevelObject>(CGGameTripleRectRotateLevelObject::kKind);
    AddPuzzle<CGGameFillRectLevelObject>(CGGameFillRectLevelObject::kKind);
    AddPuzzle<CGGameSudokuLevelObject>(CGGameSudokuLevelObject::kKind);
    // Free-object puzzles
    AddPuzzle<CGGamePourLevelObject>(CGGamePourLevelObject::kKind);
    AddPuzzle<CGGameHanoiTowerLevelObject>(CGGameHanoiTowerLevelObject::kKind);
    AddPuzzle<CGGameVectorCleaningLevelObject>(CGGameVectorCleaningLevelObject::kKind);
    // Rays and mirrors.
    AddPuzzle<CGGameRaysLevelObject>(CGGameRaysLevelObject::kKind);
    // The fly fighters action game.
    AddPuzzle<CGGameFlyFightersLevelObject>(CGGameFlyFightersLevelObject::kKind);
}

}  // namespace KV3
