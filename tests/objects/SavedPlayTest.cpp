// The scene objects with running actions keep the saved-game rule of the
// mini-games: saved before, during or after an action they load and finish
// it as the unsaved object does (tests/support/SavedPlayKit.h).
#include <gtest/gtest.h>

#include <vector>

#include "objects/CGDialogPlayerLevelObject.h"
#include "objects/CGOdometerLevelObject.h"
#include "objects/CGTextBoxLevelObject.h"
#include "scene/LevelObjectClassIds.h"
#include "scene/LevelObjectFlags.h"
#include "tests/support/ExtremeWordKit.h"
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

// The odometer spun to 42 through four updates of 0.25 s: its spin timer is
// exactly 0, the wheels still spin and the next update stops them on 42.
SavedPlay OdometerSpinAtItsEnd() {
    SavedPlay play = OdometerSpins();
    play.name = "odometer spin at its last update";
    play.moves = {[](MiniGameDriver& odometer) {
        odometer.As<CGOdometerLevelObject>()->SetFinishNumber(42);
        odometer.Step(0.25f, 4);
    }};
    play.won = [](MiniGameDriver& odometer) {
        const CGOdometerLevelObject& o = *odometer.As<CGOdometerLevelObject>();
        return o.m_nFinishNumber == 42 && o.m_fCurNumber == 42.0f;
    };
    return play;
}

// A text message or balloon (`kind`) with a delay of 2 s, hidden until the
// move shows it; it must complete when the delay has run.
SavedPlay ShownBox(int32_t kind, const char* name) {
    SavedPlay play;
    play.name = name;
    play.make = [kind] {
        MiniGameDriver box(kind);
        box.As<CGTextBoxLevelObject>()->SetDelayComplete(2.0f);
        box->m_nFlags &= ~static_cast<uint32_t>(EGLevObjFlags_Visible);
        return box;
    };
    play.moves = {[](MiniGameDriver& box) { box->SetFlags(EGLevObjFlags_Visible, 0); }};
    play.animation = 2.0f;
    return play;
}

// A dialog of three strings started; it must play them through to its end
// and finish once.
SavedPlay DialogPlays() {
    SavedPlay play;
    play.name = "dialog player";
    play.make = [] {
        MiniGameDriver dialog(EGLevObjCLSID_DialogPlayer);
        auto* player = dialog.As<CGDialogPlayerLevelObject>();
        for (float delay : {2.0f, 0.5f, 1.0f}) {
            CGCountedRef<CGDlgString> line;
            line.Adopt(player->m_arrStrings.GetAt(player->AddNewArrayElement(u"m_arrStrings")));
            line->m_fShowDelay = delay;
            line->m_strMsg.Assign(u"line");
        }
        return dialog;
    };
    play.moves = {[](MiniGameDriver& dialog) { dialog.As<CGDialogPlayerLevelObject>()->Start(); }};
    // The prologue, the three strings and their margins.
    play.animation = 6.0f;
    play.won = [](MiniGameDriver& dialog) {
        return dialog.As<CGDialogPlayerLevelObject>()->m_nState == CGDialogPlayerLevelObject::kFinished &&
               dialog.Completed();
    };
    return play;
}

// Every scene object with a running action.
std::vector<SavedPlay> EveryRunningAction() {
    return {OdometerSpins(), OdometerSpinAtItsEnd(), DialogPlays(),
            ShownBox(EGLevObjCLSID_TextMessage, "text message shown"),
            ShownBox(EGLevObjCLSID_BalonTextMessage, "balloon shown")};
}

TEST(ObjectsSavedPlay, EveryRunningActionSavedAnywhereFinishes) {
    for (const SavedPlay& play : EveryRunningAction()) kv3test::ExpectSavedPlayWins(play);
}

// The record of an action under way, damaged by an extreme word anywhere in its play
// part, is refused or plays on and saves what loads again.
TEST(ObjectsSavedPlay, ARecordUnderWayTakesOnlyWhatPlayCarries) {
    for (const SavedPlay& play : EveryRunningAction()) kv3test::ExpectExtremeWordsCarried(play);
}

}  // namespace
}  // namespace KV3
