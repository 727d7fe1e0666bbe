// The board puzzles' kinds: which factory id makes which puzzle.
#include "minigames/boards/BoardsKinds.h"

#include "foundation/KindTable.h"
#include "render/CGExpSimpleGeometryR.h"
#include "minigames/boards/CGGameDarkMazeLevelObject.h"
#include "minigames/boards/CGGameTwistrixLevelObject.h"
#include "minigames/boards/CGGameTwoMazedLevelObject.h"
#include "objects/ObjectsKinds.h"
#include "minigames/boards/CGGameExorbisLevelObject.h"
#include "minigames/boards/CGGameRotateMatchLevelObject.h"
#include "minigames/boards/CGGameLinePuzzleLevelObject.h"
#include "minigames/boards/CGGameKlarblesLevelObject.h"
#include "minigames/boards/CGGameMultiOrboxLevelObject.h"

namespace KV3 {

void Boards_RegisterKinds() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    Objects_RegisterKinds();
    CGLevelObject::Kinds().Add<CGGameDarkMazeLevelObject>(CGGameDarkMazeLevelObject::kKind,
                                                        CGLevelObject::GetClassDisplayName(CGGameDarkMazeLevelObject::kKind));
    CGLevelObject::Kinds().Add<CGGameTwistrixLevelObject>(CGGameTwistrixLevelObject::kKind,
                                                        CGLevelObject::GetClassDisplayName(CGGameTwistrixLevelObject::kKind));
    CGLevelObject::Kinds().Add<CGGameTwoMazedLevelObject>(CGGameTwoMazedLevelObject::kKind,
                                                          CGLevelObject::GetClassDisplayName(CGGameTwoMazedLevelObject::kKind));
    // Sliding-bar ball board.
    CGLevelObject::Kinds().Add<CGGameExorbisLevelObject>(CGGameExorbisLevelObject::kKind,
                                                         CGLevelObject::GetClassDisplayName(CGGameExorbisLevelObject::kKind));
    // Turn-and-drop tile matrix.
    CGLevelObject::Kinds().Add<CGGameRotateMatchLevelObject>(
        CGGameRotateMatchLevelObject::kKind, CGLevelObject::GetClassDisplayName(CGGameRotateMatchLevelObject::kKind));
    // Line-sliding board.
    CGLevelObject::Kinds().Add<CGGameLinePuzzleLevelObject>(
        CGGameLinePuzzleLevelObject::kKind, CGLevelObject::GetClassDisplayName(CGGameLinePuzzleLevelObject::kKind));
    // Marble jump board.
    CGLevelObject::Kinds().Add<CGGameKlarblesLevelObject>(
        CGGameKlarblesLevelObject::kKind, CGLevelObject::GetClassDisplayName(CGGameKlarblesLevelObject::kKind));
    // Sliding box board.
    CGLevelObject::Kinds().Add<CGGameMultiOrboxLevelObject>(
        CGGameMultiOrboxLevelObject::kKind, CGLevelObject::GetClassDisplayName(CGGameMultiOrboxLevelObject::kKind));
}

}  // namespace KV3
