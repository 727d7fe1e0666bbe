// The free-form, rotation and paint puzzles' kinds: which factory id makes which puzzle.
#include "minigames/freeform/FreeFormKinds.h"

#include "render/CGExpSimpleGeometryR.h"
#include "minigames/freeform/CGGamePolygonLeversLevelObject.h"
#include "minigames/freeform/CGGamePolygonTwisterLevelObject.h"
#include "minigames/freeform/CGGameRotateKeysLevelObject.h"
// Click-on-the-grid paint puzzles.
#include "minigames/freeform/CGGameFillHEXLevelObject.h"
#include "minigames/freeform/CGGameNeedleworkLevelObject.h"
// Pick-and-drop, draw, connect and paint puzzles.
#include "minigames/freeform/CGGameSpectratorLevelObject.h"
// Connect and paint puzzles.
#include "minigames/freeform/CGGameElectricJointLevelObject.h"
#include "minigames/freeform/CGGamePointPaintLevelObject.h"
// The glow-worm feeding sequence.
#include "minigames/freeform/CGGameGlowWormLevelObject.h"
// The constellation puzzle.
#include "minigames/freeform/CGGameConsellationLevelObject.h"
// The cash machine.
#include "minigames/freeform/CGGameCashMachineLevelObject.h"
#include "minigames/common/MiniGameKinds.h"

namespace KV3 {

void FreeForm_RegisterKinds() {
    static bool registered = false;
    if (!MiniGame_FirstRegistration(registered)) return;
    // Click-on-the-grid paint puzzles.
    MiniGame_AddKinds<CGGameFillHEXLevelObject, CGGameNeedleworkLevelObject, CGGameRotateKeysLevelObject,
                      CGGamePolygonLeversLevelObject, CGGamePolygonTwisterLevelObject>();
    // Pick-and-drop, draw, connect and paint puzzles.
    MiniGame_AddKinds<CGGameSpectratorLevelObject>();
    // Connect and paint puzzles.
    MiniGame_AddKinds<CGGameElectricJointLevelObject, CGGamePointPaintLevelObject>();
    // The glow-worm feeding sequence.
    MiniGame_AddKinds<CGGameGlowWormLevelObject>();
    // The constellation puzzle.
    MiniGame_AddKinds<CGGameConsellationLevelObject>();
    // The cash machine.
    MiniGame_AddKinds<CGGameCashMachineLevelObject>();
}

}  // namespace KV3
