// The scene objects with running actions keep the saved-game rule of the
// mini-games: saved before, during or after an action they load and finish
// it as the unsaved object does (tests/support/SavedPlayKit.h).
#include <gtest/gtest.h>

#include "objects/CGOdometerLevelObject.h"
#include "scene/LevelObjectClassIds.h"
#include "tests/support/SavedPlayKit.h"

namespace KV3 {
namespace {

using kv3test::MiniGameDriver;
using kv3test::SavedPlay;

// The odometer spun twice: to 42 and on by 7; it must rest on 49.
SavedPlay OdometerSpins() {
    SavedPlay play;
    play.name = "odometer spins";
    play.make = [] { return MiniGameDriver(EGLevObjCLSID_Odometer); };
    play.moves = {[](MiniGameDriver& odometer) { odometer.As<CGOdometerLevelObject>()->SetFinishNumber(42); },
                  [](MiniGameDriver& odometer) { odometer.As<CGOdometerLevelObject>()->AddToFinish(7); }};
    play.animation = CGOdometerLevelObject::kSpinSeconds;
    play.won = [](MiniGameDriver& odometer) {
        const CGOdometerLevelObject& o = *odometer.As<CGOdometerLevelObject>();
        return o.m_nFinishNumber == 49 && o.m_fCurNumber == 49.0f;
    };
    return play;
}

TEST(ObjectsSavedPlay, EveryRunningActionSavedAnywhereFinishes) {
    for (const SavedPlay& play : {OdometerSpins()}) kv3test::ExpectSavedPlayWins(play);
}

}  // namespace
}  // namespace KV3
