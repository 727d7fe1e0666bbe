// The placement games' kinds: which factory id makes which game.
#include "minigames/placement/PlacementKinds.h"

#include "minigames/common/MiniGameKinds.h"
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
    if (!MiniGame_FirstRegistration(registered)) return;
    MiniGame_AddKinds<CGGamePipeLevelObject, CGGamePipeExtLevelObject>();
    // Sudoku, token rows, node board and mazes.
    MiniGame_AddKinds<CGGameSudoku4x4LevelObject, CGGameTripletsExtLevelObject, CGGameDirectTripletsLevelObject,
                      CGGameGraphLevelObject, CGGameMouseHoleLevelObject, CGGameLabyrinthLevelObject>();
    // Carry-and-drop puzzles.
    MiniGame_AddKinds<CGLogicPuzzleLevelObject, CGGameConstructLevelObject, CGGamePaintingLevelObject,
                      CGFourNumbersPuzzleLevelObject>();
    // Rotation games and the scanner.
    MiniGame_AddKinds<CGGameRotateRectLevelObject, CGGameSimpleRotateRectLevelObject, CGGameRotateRectExtLevelObject,
                      CGGameDependentRingsLevelObject, CGGameScannerLevelObject>();
}

}  // namespace KV3
