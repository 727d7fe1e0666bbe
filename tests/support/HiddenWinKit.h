#pragma once
// A won game that a logic rule hides keeps its win through a save: saved
// while hidden (a rule that takes an object up clears its whole completion
// and Visible group), its level record and its saved state each load into
// a fresh game that, shown again by a rule, is won, reads as the same game
// saved while shown (then hidden and shown) does, and plays on as it does:
// the moves offered again (`SavedPlay::again`, else the winning ones) leave
// both games alike, and the loaded game ignores them where the won game
// never saved, hidden and shown, ignores them.
//
//   kv3test::ExpectHiddenWinStaysWon(play);
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "scene/CGLogicVM.h"
#include "tests/support/MiniGameDriver.h"
#include "tests/support/MiniGameStateKit.h"
#include "tests/support/SavedPlayKit.h"
#include "tests/support/StateKit.h"

namespace kv3test {

namespace hiddenwin {

// A fresh game loaded from what the won game saved (none when refused).
using Reload = std::function<MiniGameDriver(MiniGameDriver&)>;

inline MiniGameDriver FromItsRecord(const SavedPlay& play, MiniGameDriver& game) {
    return MiniGameDriver::FromRecord(game.Record(), play.renderer);
}

inline MiniGameDriver FromItsState(const SavedPlay& play, MiniGameDriver& game) {
    namespace kit = KV3::testing_support;
    auto save = [&](KV3::CGFile& state, KV3::CGFile& second) { return game->SaveState(&state, &second); };
    const kit::StateBytes saved = kit::StateRecordBytes(save);
    int32_t kind = 0;
    if (saved.first.size() >= 4) std::memcpy(&kind, saved.first.data(), 4);
    return GameFromState(saved, kind, play.renderer);
}

// What a won game does with the moves offered again once shown.
struct Outcome {
    bool wonWhenShown = false;
    bool wonAfter = false;
    bool tookMoves = false;
    std::vector<uint8_t> recordWhenShown;
    std::vector<uint8_t> record;
};

// Shows the game again as a rule naming it on its right does, then offers
// it the moves again.
inline Outcome ShownAndPlayedAgain(const SavedPlay& play, MiniGameDriver& game) {
    Outcome out;
    game->SetFlags(KV3::CGLogicVM::kActualGroup, 0);
    StepThrough(game, play.animation + savedplay::kSettle);
    out.wonWhenShown = savedplay::Won(play, game);
    out.recordWhenShown = game.Record();
    MiniGameDriver::Seed(play.seed);
    for (const PlayMove& move : play.again.empty() ? play.moves : play.again) {
        move(game);
        StepThrough(game, play.animation + savedplay::kSettle);
    }
    out.wonAfter = savedplay::Won(play, game);
    out.record = game.Record();
    out.tookMoves = out.record != out.recordWhenShown;
    return out;
}

// The won game hidden as a rule that takes it up hides it, never saved.
inline Outcome NeverSaved(const SavedPlay& play) {
    MiniGameDriver won = savedplay::PlayedTo(play, play.moves.size(), -1.0f);
    const savedplay::CleanedAtEnd cleaned(play, won);
    if (!won) return {};
    won->SetFlags(0, KV3::CGLogicVM::kActualGroup);
    return ShownAndPlayedAgain(play, won);
}

// The won game saved (hidden first when `hiddenAtSave`, else hidden once
// loaded) and loaded.
inline Outcome Saved(const SavedPlay& play, bool hiddenAtSave, const Reload& reload) {
    MiniGameDriver won = savedplay::PlayedTo(play, play.moves.size(), -1.0f);
    const savedplay::CleanedAtEnd cleaned(play, won);
    if (!won) return {};
    if (hiddenAtSave) won->SetFlags(0, KV3::CGLogicVM::kActualGroup);
    MiniGameDriver loaded = reload(won);
    const savedplay::CleanedAtEnd cleanedLoaded(play, loaded);
    EXPECT_TRUE(loaded) << "the won game's save was refused";
    if (!loaded) return {};
    if (!hiddenAtSave) loaded->SetFlags(0, KV3::CGLogicVM::kActualGroup);
    return ShownAndPlayedAgain(play, loaded);
}

// The first byte where two records differ (the shorter one's size when one
// starts the other).
inline size_t FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    return at;
}

inline void ExpectAlike(const SavedPlay& play, const Outcome& unsaved, const char* which, const Reload& reload) {
    SCOPED_TRACE(which);
    const Outcome shown = Saved(play, false, reload);
    const Outcome hidden = Saved(play, true, reload);
    EXPECT_TRUE(hidden.wonWhenShown) << "the game shown again is not won";
    EXPECT_TRUE(hidden.recordWhenShown == shown.recordWhenShown)
        << "the game hidden at its save reads back otherwise: its record differs from byte "
        << FirstDifference(hidden.recordWhenShown, shown.recordWhenShown);
    EXPECT_FALSE(hidden.tookMoves && !unsaved.tookMoves) << "the game hidden at its save took moves that the "
                                                            "game never saved ignores";
    EXPECT_EQ(hidden.wonAfter, shown.wonAfter) << "the moves left the game hidden at its save "
                                               << (hidden.wonAfter ? "won" : "no longer won");
    EXPECT_TRUE(hidden.record == shown.record)
        << "the game hidden at its save plays on otherwise: its record differs from byte "
        << FirstDifference(hidden.record, shown.record);
}

}  // namespace hiddenwin

inline void ExpectHiddenWinStaysWon(const SavedPlay& play) {
    SCOPED_TRACE(play.name);
    const hiddenwin::Outcome unsaved = hiddenwin::NeverSaved(play);
    ASSERT_TRUE(unsaved.wonWhenShown) << "the game never saved is not won once shown again";
    hiddenwin::ExpectAlike(play, unsaved, "the level record",
                           [&](MiniGameDriver& game) { return hiddenwin::FromItsRecord(play, game); });
    hiddenwin::ExpectAlike(play, unsaved, "the saved state",
                           [&](MiniGameDriver& game) { return hiddenwin::FromItsState(play, game); });
}

}  // namespace kv3test
