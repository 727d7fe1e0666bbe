// The board puzzles' kinds: which factory id makes which puzzle.
#include "minigames/boards/BoardsKinds.h"

#include "minigames/boards/CGGameDarkMazeLevelObject.h"
#include "minigames/boards/CGGameTwistrixLevelObject.h"
#include "minigames/boards/CGGameTwoMazedLevelObject.h"
#include "minigames/boards/CGGameExorbisLevelObject.h"
#include "minigames/boards/CGGameRotateMatchLevelObject.h"
#include "minigames/boards/CGGameLinePuzzleLevelObject.h"
#include "minigames/boards/CGGameKlarblesLevelObject.h"
#include "minigames/boards/CGGameMultiOrboxLevelObject.h"
#include "minigames/common/MiniGameKinds.h"

namespace KV3 {

void Boards_RegisterKinds() {
    static bool registered = false;
    if (!MiniGame_FirstRegistration(registered)) return;
    // The dark maze, the ball tracks, the two-figure maze, the sliding-bar
    // ball board, the turn-and-drop tile matrix, the line-sliding board, the
    // marble jump board and the sliding box board.
    MiniGame_AddKinds<CGGameDarkMazeLevelObject, CGGameTwistrixLevelObject, CGGameTwoMazedLevelObject,
                      CGGameExorbisLevelObject, CGGameRotateMatchLevelObject, CGGameLinePuzzleLevelObject,
                      CGGameKlarblesLevelObject, CGGameMultiOrboxLevelObject>();
}

}  // namespace KV3
