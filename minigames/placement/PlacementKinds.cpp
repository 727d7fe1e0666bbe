// The placement games' kinds: which factory id makes which game.
#include "minigames/placement/PlacementKinds.h"

#include "foundation/KindTable.h"
#include "minigames/placement/CGGamePipeExtLevelObject.h"
#include "minigames/placement/CGGamePipeLevelObject.h"
#include "objects/ObjectsKinds.h"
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
    AddGame<CGGameRotateRectLevelObject>(CGGameRotateRectLevelObject::kKind);
    AddGame<CGGameSimpleRotateRectLevelObject>(CGGameSimpleRotateRectLevelObject::kKind);
    AddGame<CGGameRotateRectExtLevelObject>(CGGameRotateRectExtLevelObject::kKind);
    AddGame<CGGameDependentRingsLevelObject>(CGGameDependentRingsLevelObject::kKind);
    AddGame<CGGameScannerLevelObject>(CGGameScannerLevelObject::kKind);
}

}  // namespace KV3
