// The cell-matrix puzzles' kinds: which factory id makes which game.
#include "minigames/cellgrids/CellGridsKinds.h"

#include "foundation/KindTable.h"
#include "minigames/cellgrids/CGChainReactionPuzzleLevelObject.h"
#include "minigames/cellgrids/CGGameDisjointLineLevelObject.h"
#include "minigames/cellgrids/CGGameEulerGraphLevelObject.h"
#include "minigames/cellgrids/CGGameNumberPipesLevelObject.h"
#include "minigames/cellgrids/CGGameRollingCubesLevelObject.h"
#include "minigames/cellgrids/CGOrboxPuzzleLevelObject.h"
#include "minigames/cellgrids/CGReleaseBrickLevelObject.h"
#include "minigames/cellgrids/CGSokobanPuzzleLevelObject.h"
#include "minigames/cellgrids/CGXInvertPuzzleLevelObject.h"
#include "minigames/placement/PlacementKinds.h"

namespace KV3 {
namespace {

template <class Kind>
void AddGame(int32_t clsid) {
    CGLevelObject::Kinds().Add<Kind>(clsid, CGLevelObject::GetClassDisplayName(clsid));
}

}  // namespace

void CellGrids_RegisterKinds() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    Placement_RegisterKinds();
    AddGame<CGChainReactionPuzzleLevelObject>(CGChainReactionPuzzleLevelObject::kKind);
    AddGame<CGXInvertPuzzleLevelObject>(CGXInvertPuzzleLevelObject::kKind);
    AddGame<CGOrboxPuzzleLevelObject>(CGOrboxPuzzleLevelObject::kKind);
    AddGame<CGReleaseBrickLevelObject>(CGReleaseBrickLevelObject::kKind);
    AddGame<CGGameRollingCubesLevelObject>(CGGameRollingCubesLevelObject::kKind);
    AddGame<CGSokobanPuzzleLevelObject>(CGSokobanPuzzleLevelObject::kKind);
    AddGame<CGGameEulerGraphLevelObject>(CGGameEulerGraphLevelObject::kKind);
    AddGame<CGGameNumberPipesLevelObject>(CGGameNumberPipesLevelObject::kKind);
    AddGame<CGGameDisjointLineLevelObject>(CGGameDisjointLineLevelObject::kKind);
}

}  // namespace KV3
