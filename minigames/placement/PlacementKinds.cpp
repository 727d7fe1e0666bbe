// The placement games' kinds: which factory id makes which game.
#include "minigames/placement/PlacementKinds.h"

#include "foundation/KindTable.h"
#include "minigames/placement/CGGamePipeExtLevelObject.h"
#include "minigames/placement/CGGamePipeLevelObject.h"
// Carry-and-drop puzzles.
#include "minigames/placement/CGFourNumbersPuzzleLevelObject.h"
#include "minigames/placement/CGGameConstructLevelObject.h"
#include "minigames/placement/CGGamePaintingLevelObject.h"
#include "minigames/placement/CGLogicPuzzleLevelObject.h"
#include "objects/ObjectsKinds.h"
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
namespace {

template <class Kind>
void AddGame(int32_t clsid) {
    CGLevelObject::Kinds().Add<Kind>(clsid, CGLevelObject::GetClassDisplayName(clsid));
}

}  // namespace

void Placement_RegisterKinds() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    Objects_RegisterKinds();
    AddGame<CGGamePipeLevelObject>(CGGamePipeLevelObject::kKind);
    AddGame<CGGamePipeExtLevelObject>(CGGamePipeExtLevelObject::kKind);
    // Sudoku, token rows, node board and mazes.
    AddGame<CGGameSudoku4x4LevelObject>(CGGameSudoku4x4LevelObject::kKind);
    AddGame<CGGameTripletsExtLevelObject>(CGGameTripletsExtLevelObject::kKind);
    AddGame<CGGameDirectTripletsLevelObject>(CGGameDirectTripletsLevelObject::kKind);
    AddGame<CGGameGraphLevelObject>(CGGameGraphLevelObject::kKind);
    AddGame<CGGameMouseHoleLevelObject>(CGGameMouseHoleLevelObject::kKind);
    AddGame<CGGameLabyrinthLevelObject>(CGGameLabyrinthLevelObject::kKind);
    // Carry-and-drop puzzles.
    AddGame<CGLogicPuzzleLevelObject>(CGLogicPuzzleLevelObject::kKind);
    AddGame<CGGameConstructLevelObject>(CGGameConstructLevelObject::kKind);
    AddGame<CGGamePaintingLevelObject>(CGGamePaintingLevelObject::kKind);
    AddGame<CGFourNumbersPuzzleLevelObject>(CGFourNumbersPuzzleLevelObject::kKind);
    // Rotation games and the scanner.
    AddGame<CGGameRotateRectLevelObject>(CGGameRotateRectLevelObject::kKind);
    AddGame<CGGameSimpleRotateRectLevelObject>(CGGameSimpleRotateRectLevelObject::kKind);
    AddGame<CGGameRotateRectExtLevelObject>(CGGameRotateRectExtLevelObject::kKind);
    AddGame<CGGameDependentRingsLevelObject>(CGGameDependentRingsLevelObject::kKind);
    AddGame<CGGameScannerLevelObject>(CGGameScannerLevelObject::kKind);
}

}  // namespace KV3
