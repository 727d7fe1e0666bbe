// The board puzzles' kinds: which factory id makes which puzzle.
#include "minigames/boards/BoardsKinds.h"

#include "foundation/KindTable.h"
#include "render/CGExpSimpleGeometryR.h"
#include "minigames/boards/CGGameDarkMazeLevelObject.h"
#include "minigames/boards/CGGameTwistrixLevelObject.h"
#include "minigames/boards/CGGameTwoMazedLevelObject.h"
#include "objects/ObjectsKinds.h"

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
}

}  // namespace KV3
