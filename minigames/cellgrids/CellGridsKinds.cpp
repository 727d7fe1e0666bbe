// The cell-matrix puzzles' kinds: which factory id makes which game.
#include "minigames/cellgrids/CellGridsKinds.h"

#include "minigames/cellgrids/CGChainReactionPuzzleLevelObject.h"
#include "minigames/cellgrids/CGGameDisjointLineLevelObject.h"
#include "minigames/cellgrids/CGGameEulerGraphLevelObject.h"
#include "minigames/cellgrids/CGGameNumberPipesLevelObject.h"
#include "minigames/cellgrids/CGGameRollingCubesLevelObject.h"
#include "minigames/cellgrids/CGOrboxPuzzleLevelObject.h"
#include "minigames/cellgrids/CGReleaseBrickLevelObject.h"
#include "minigames/cellgrids/CGSokobanPuzzleLevelObject.h"
#include "minigames/cellgrids/CGXInvertPuzzleLevelObject.h"
#include "minigames/common/MiniGameKinds.h"
#include "minigames/placement/PlacementKinds.h"

namespace KV3 {

// Adds nine puzzle classes to the scene-object kind table in a single MiniGame_AddKinds call, once
// the placement kinds have been registered.
void CellGrids_RegisterKinds() {
    static bool registered = false;
    if (registered) return;
    // Set before the work, so a call that comes in while Placement_RegisterKinds runs returns at
    // once and the list below is added by one call only. The flag lives as long as the process, so
    // nothing here registers the kinds again.
    registered = true;
    Placement_RegisterKinds();
    MiniGame_AddKinds<CGChainReactionPuzzleLevelObject, CGXInvertPuzzleLevelObject, CGOrboxPuzzleLevelObject,
                      CGReleaseBrickLevelObject, CGGameRollingCubesLevelObject, CGSokobanPuzzleLevelObject,
                      CGGameEulerGraphLevelObject, CGGameNumberPipesLevelObject, CGGameDisjointLineLevelObject>();
}

}  // namespace KV3
