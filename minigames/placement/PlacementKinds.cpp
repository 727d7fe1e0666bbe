// The placement games' kinds: which factory id makes which game.
#include "minigames/placement/PlacementKinds.h"

#include "minigames/common/GameKinds.h"
#include "minigames/placement/CGGamePipeExtLevelObject.h"
#include "minigames/placement/CGGamePipeLevelObject.h"
// Carry-and-drop puzzles.
#include "minigames/placement/CGFourNumbersPuzzleLevelObject.h"
#include "minigames/placement/CGGameConstructLevelObject.h"
#include "minigames/placement/CGGamePaintingLevelObject.h"
#include "minigames/placement/CGLogicPuzzleLevelObject.h"
// Sudoku, token rows, node board and mazes.
#include "minigames/placement/CGGameDirectTripletsLevelObject.h"
#include "minigames/placement/CGGameGraphLevelObject.h"
#include "minigames/placement/CGGameLabyrinthLevelObject.h"
#include "minigames/placement/CGGameMouseHoleLevelObject.h"
#include "minigames/placement/CGGameSudoku4x4LevelObject.h"
#include "minigames/placement/CGGameTripletsExtLevelObject.h"
// Rotation games and the scanner.
#include "minigames/placement/CGGameDependentRingsLevelObject.h"
#include "minigames/placement/CGGameRotateRectExtLevelObject.h"
#include "minigames/placement/CGGameRotateRectLevelObject.h"
#include "minigames/placement/CGGameScannerLevelObject.h"

namespace KV3 {

void Placement_RegisterKinds() {
    static bool registered = false;
    if (!GameKinds_First(registered)) return;
    GameKinds_Add<CGGamePipeLevelObject>(CGGamePipeLevelObject::kKind);
    GameKinds_Add<CGGamePipeExtLevelObject>(CGGamePipeExtLevelObject::kKind);
    // Sudoku, token rows, node board and mazes.
    GameKinds_Add<CGGameSudoku4x4LevelObject>(CGGameSudoku4x4LevelObject::kKind);
    GameKinds_Add<CGGameTripletsExtLevelObject>(CGGameTripletsExtLevelObject::kKind);
    GameKinds_Add<CGGameDirectTripletsLevelObject>(CGGameDirectTripletsLevelObject::kKind);
    GameKinds_Add<CGGameGraphLevelObject>(CGGameGraphLevelObject::kKind);
    GameKinds_Add<CGGameMouseHoleLevelObject>(CGGameMouseHoleLevelObject::kKind);
    GameKinds_Add<CGGameLabyrinthLevelObject>(CGGameLabyrinthLevelObject::kKind);
    // Carry-and-drop puzzles.
    GameKinds_Add<CGLogicPuzzleLevelObject>(CGLogicPuzzleLevelObject::kKind);
    GameKinds_Add<CGGameConstructLevelObject>(CGGameConstructLevelObject::kKind);
    GameKinds_Add<CGGamePaintingLevelObject>(CGGamePaintingLevelObject::kKind);
    GameKinds_Add<CGFourNumbersPuzzleLevelObject>(CGFourNumbersPuzzleLevelObject::kKind);
    // Rotation games and the scanner.
    GameKinds_Add<CGGameRotateRectLevelObject>(CGGameRotateRectLevelObject::kKind);
    GameKinds_Add<CGGameSimpleRotateRectLevelObject>(CGGameSimpleRotateRectLevelObject::kKind);
    GameKinds_Add<CGGameRotateRectExtLevelObject>(CGGameRotateRectExtLevelObject::kKind);
    GameKinds_Add<CGGameDependentRingsLevelObject>(CGGameDependentRingsLevelObject::kKind);
    GameKinds_Add<CGGameScannerLevelObject>(CGGameScannerLevelObject::kKind);
}

}  // namespace KV3
