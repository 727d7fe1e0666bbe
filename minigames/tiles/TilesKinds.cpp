// The tile mini-games' kinds: which factory id makes which game.
#include "minigames/tiles/TilesKinds.h"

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
#include "minigames/common/MiniGameKinds.h"

namespace KV3 {
// Binds fifteen factory ids to the tile mini-game classes, one MiniGame_AddKind call for each, so
// that a scene object's kind number leads to a game class. A static flag, kept between calls, lets
// the list run once; later calls leave at the guard. Call it after the scene and objects libraries
// have added their kinds.
void Tiles_RegisterKinds() {
    static bool registered = false;
    if (!MiniGame_FirstRegistration(registered)) return;
    // The id is tied to the class by the template argument alone, and the calls do not run in id
    // order: 24 comes before 22, and 15 after 27. Look through the whole list before choosing a
    // new id.
    MiniGame_AddKind<CGGame15LevelObject>(9);
    MiniGame_AddKind<CGCatalogLevelObject>(11);
    MiniGame_AddKind<CGGameTripletsLevelObject>(12);
    MiniGame_AddKind<CGPuzzleLevelObject>(14);
    MiniGame_AddKind<CGGameSimple15LevelObject>(24);
    MiniGame_AddKind<CGGameMemorizerLevelObject>(22);
    MiniGame_AddKind<CGGameSimilarityLevelObject>(23);
    MiniGame_AddKind<CGGameRingsLevelObject>(25);
    MiniGame_AddKind<CGGameGearWheelLevelObject>(27);
    MiniGame_AddKind<CGLeverLevelObject>(15);
    MiniGame_AddKind<CGGameClockLevelObject>(17);
    MiniGame_AddKind<CGGameEightLevelObject>(18);
    MiniGame_AddKind<CGLightsTriggerLevelObject>(19);
    MiniGame_AddKind<CGGameSoundLevelObject>(20);
    MiniGame_AddKind<CGGameDiceLevelObject>(21);
}

}  // namespace KV3
