// The tile mini-games' kinds: which factory id makes which game.
#include "minigames/tiles/TilesKinds.h"

#include "foundation/KindTable.h"
#include "minigames/tiles/CGCatalogLevelObject.h"
#include "minigames/tiles/CGGame15LevelObject.h"
#include "minigames/tiles/CGGameClockLevelObject.h"
#include "minigames/tiles/CGGameDiceLevelObject.h"
#include "minigames/tiles/CGGameEightLevelObject.h"
#include "minigames/tiles/CGGameGearWheelLevelObject.h"
#include "minigames/tiles/CGGameMemorizerLevelObject.h"
#include "minigames/tiles/CGGameRingsLevelObject.h"
#include "minigames/tiles/CGGameSimilarityLevelObject.h"
#include "minigames/tiles/CGGameSimple15LevelObject.h"
#include "minigames/tiles/CGGameSoundLevelObject.h"
#include "minigames/tiles/CGGameTripletsLevelObject.h"
#include "minigames/tiles/CGLeverLevelObject.h"
#include "minigames/tiles/CGLightsTriggerLevelObject.h"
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
    AddGame<CGLeverLevelObject>(15);
    AddGame<CGGameClockLevelObject>(17);
    AddGame<CGGameEightLevelObject>(18);
    AddGame<CGLightsTriggerLevelObject>(19);
    AddGame<CGGameSoundLevelObject>(20);
    AddGame<CGGameDiceLevelObject>(21);
}

}  // namespace KV3
