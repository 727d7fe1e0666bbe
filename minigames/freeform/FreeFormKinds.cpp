// The free-form, rotation and paint puzzles' kinds: which factory id makes which puzzle.
#include "minigames/freeform/FreeFormKinds.h"

#include "foundation/KindTable.h"
#include "render/CGExpSimpleGeometryR.h"
#include "minigames/freeform/CGGamePolygonLeversLevelObject.h"
#include "minigames/freeform/CGGamePolygonTwisterLevelObject.h"
#include "minigames/freeform/CGGameRotateKeysLevelObject.h"
#include "objects/ObjectsKinds.h"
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

namespace KV3 {

void FreeForm_RegisterKinds() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    Objects_RegisterKinds();
    // Click-on-the-grid paint puzzles.
    CGLevelObject::Kinds().Add<CGGameFillHEXLevelObject>(
        CGGameFillHEXLevelObject::kKind, CGLevelObject::GetClassDisplayName(CGGameFillHEXLevelObject::kKind));
    CGLevelObject::Kinds().Add<CGGameNeedleworkLevelObject>(
        CGGameNeedleworkLevelObject::kKind, CGLevelObject::GetClassDisplayName(CGGameNeedleworkLevelObject::kKind));
    CGLevelObject::Kinds().Add<CGGameRotateKeysLevelObject>(
        CGGameRotateKeysLevelObject::kKind, CGLevelObject::GetClassDisplayName(CGGameRotateKeysLevelObject::kKind));
    CGLevelObject::Kinds().Add<CGGamePolygonLeversLevelObject>(
        CGGamePolygonLeversLevelObject::kKind, CGLevelObject::GetClassDisplayName(CGGamePolygonLeversLevelObject::kKind));
    CGLevelObject::Kinds().Add<CGGamePolygonTwisterLevelObject>(
        CGGamePolygonTwisterLevelObject::kKind,
        CGLevelObject::GetClassDisplayName(CGGamePolygonTwisterLevelObject::kKind));
    // Pick-and-drop, draw, connect and paint puzzles.
    CGLevelObject::Kinds().Add<CGGameSpectratorLevelObject>(
        CGGameSpectratorLevelObject::kKind, CGLevelObject::GetClassDisplayName(CGGameSpectratorLevelObject::kKind));
    // Connect and paint puzzles.
    CGLevelObject::Kinds().Add<CGGameElectricJointLevelObject>(
        CGGameElectricJointLevelObject::kKind,
        CGLevelObject::GetClassDisplayName(CGGameElectricJointLevelObject::kKind));
    CGLevelObject::Kinds().Add<CGGamePointPaintLevelObject>(
        CGGamePointPaintLevelObject::kKind, CGLevelObject::GetClassDisplayName(CGGamePointPaintLevelObject::kKind));
    // The glow-worm feeding sequence.
    CGLevelObject::Kinds().Add<CGGameGlowWormLevelObject>(
        CGGameGlowWormLevelObject::kKind, CGLevelObject::GetClassDisplayName(CGGameGlowWormLevelObject::kKind));
    // The constellation puzzle.
    CGLevelObject::Kinds().Add<CGGameConsellationLevelObject>(
        CGGameConsellationLevelObject::kKind,
        CGLevelObject::GetClassDisplayName(CGGameConsellationLevelObject::kKind));
    // The cash machine.
    CGLevelObject::Kinds().Add<CGGameCashMachineLevelObject>(
        CGGameCashMachineLevelObject::kKind, CGLevelObject::GetClassDisplayName(CGGameCashMachineLevelObject::kKind));
}

}  // namespace KV3
