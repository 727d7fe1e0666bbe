// The tile mini-games' kinds: which factory id makes which game.
#include "minigames/tiles/TilesKinds.h"

#include "foundation/KindTable.h"
#include "minigames/tiles/CGCatalogLevelObject.h"
#include "minigames/tiles/CGGame15LevelObject.h"
#include "minigames/tiles/CGGameGearWheelLevelObject.h"
#include "minigames/tiles/CGGameMemorizerLevelObject.h"
#include "minigames/tiles/CGGameRingsLevelObject.h"
#include "minigames/tiles/CGGameSimilarityLevelObject.h"
#include "minigames/tiles/CGGameSimple15LevelObject.h"
#include "minigames/tiles/CGGameTripletsLevelObject.h"
#include "minigames/tiles/CGPuzzleLevelObject.h"
#include "objects/ObjectsKinds.h"

namespace KV3 {
namespace {

template <class Kind>
void AddGame(int32_t clsid) {
    CGLevelObject::Kinds().Add<Kind>(clsid, CGLevelObject::GetClassDisplayName(clsid));
}

}  // namespace

void Tiles_RegisterKinds() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    Objects_RegisterKinds();
    AddGame<CGGame15LevelObject>(9);
    AddGame<CGCatalogLevelObject>(11);
    AddGame<CGGameTripletsLevelObject>(12);
    AddGame<CGPuzzleLevelObject>(14);
    AddGame<CGGameSimple15LevelObject>(24);
    AddGame<CGGameMemorizerLevelObject>(22);
    AddGame<CGGameSimilarityLevelObject>(23);
    AddGame<CGGameRingsLevelObject>(25);
    AddGame<CGGameGearWheelLevelObject>(27);
}

}  // namespace KV3
