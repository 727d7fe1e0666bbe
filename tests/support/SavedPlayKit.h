#pragma once
// The rule every mini-game, and every scene object with a running action,
// keeps about saved games: saved after any move, or at any moment of a
// move's animation, it loads into a fresh object that goes on, is won by
// the moves still to play (or is won already), never locks up and loses no
// finished move.
//
//   SavedPlay play;
//   play.name = "chain reaction";
//   play.make = [] { return Chain(); };         // the designed game
//   play.moves = {Click(2), Click(5), ...};      // the moves that win it
//   play.animation = 0.5f;                        // the longest move animation
//   ExpectSavedPlayWins(play);
//
// The game is started with NewGame(seed) and cut before the first move and
// after each move at 0, 1/3, 2/3 and the whole of the animation. At each
// cut both the saved state (two streams) and the level record are saved;
// the state is loaded into a fresh object that plays the rest, and so is
// the level record. Moves are functions of the driver, so that they act
// on whichever object plays (points computed from the object's own state).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/MiniGameDriver.h"
#include "tests/support/MiniGameStateKit.h"
#include "tests/support/StateKit.h"

namespace kv3test {

using PlayMove = std::function<void(MiniGameDriver&)>;

struct SavedPlay {
    const char* name = "";
    // The designed game, not yet started.
    std::function<MiniGameDriver()> make;
    uint32_t seed = 1;
    // The moves that win the started game, in order.
    std::vector<PlayMove> moves;
    // The seconds the longest move animation lasts (0: moves end at once).
    float animation = 0.0f;
    // Whether the game is won; Completed() when not given.
    std::function<bool(MiniGameDriver&)> won;
    // The renderer loads read pictures with (none by default).
    KV3::CGERenderer* renderer = nullptr;
    // Whether every game is cleaned up when let go: a container and its
    // children hold each other.
    bool cleanUp = false;
    // Whether a level record the game writes loads into a game that writes
    // it alike; false for a game whose reader lets go of something play
    // wrote (the cell under the mouse, a selection that waits for a new
    // click).
    bool readsAsWritten = true;
    // Whether the skip command completes the game (scene objects and a few
    // kinds have none).
    bool skips = true;
    // Whether the game, left alone once every wait of play is over, holds
    // still; false for a game whose pieces move on their own until the
    // player acts (flies hovering until kicked).
    bool holdsStill = true;
    // The moves a won game is offered again (the winning ones when none are
    // given): for a kind whose winning moves cannot be played on a won board.
    std::vector<PlayMove> again;
};

// Updates through `seconds` in frames of at most 1/60 s.
inline void StepThrough(MiniGameDriver& game, float seconds) {
    constexpr float kFrame = 1.0f / 60.0f;
    const auto frames = static_cast<int32_t>(std::ceil(seconds / kFrame));
    if (frames > 0) game.Step(seconds / static_cast<float>(frames), frames);
}

namespace savedplay {

// After every move the frames run through the animation and this much more.
inline constexpr float kSettle = 0.2f;

// Cleans the game up at the end of its scope when the play asks for it.
class CleanedAtEnd {
public:
    CleanedAtEnd(const SavedPlay& play, MiniGameDriver& game) : m_play(play), m_game(game) {}
    ~CleanedAtEnd() {
        if (m_play.cleanUp && m_game) m_game->CleanUp();
    }
    CleanedAtEnd(const CleanedAtEnd&) = delete;
    CleanedAtEnd& operator=(const CleanedAtEnd&) = delete;

private:
    const SavedPlay& m_play;
    MiniGameDriver& m_game;
};

inline bool Won(const SavedPlay& play, MiniGameDriver& game) { return play.won ? play.won(game) : game.Completed(); }

// Plays the moves from `from` on, each followed by its animation.
inline void PlayFrom(const SavedPlay& play, MiniGameDriver& game, size_t from) {
    for (size_t i = from; i < play.moves.size(); ++i) {
        play.moves[i](game);
        StepThrough(game, play.animation + kSettle);
    }
}

// The game started and played up to the cut: moves [0, moves) and then
// `into` seconds of the last one's animation (all moves whole when
// `into` is negative).
inline MiniGameDriver PlayedTo(const SavedPlay& play, size_t moves, float into) {
    MiniGameDriver game = play.make();
    game.NewGame(play.seed);
    for (size_t i = 0; i < moves; ++i) {
        play.moves[i](game);
        const bool last = i + 1 == moves;
        StepThrough(game, last && into >= 0.0f ? into : play.animation + kSettle);
    }
    return game;
}

// A fresh game of the kind loaded from the game's saved state (none when
// the state was not saved or was refused).
inline MiniGameDriver FromSavedState(const SavedPlay& play, MiniGameDriver& game) {
    namespace kit = KV3::testing_support;
    auto save = [&](KV3::CGFile& state, KV3::CGFile& second) { return game->SaveState(&state, &second); };
    const kit::StateBytes saved = kit::StateRecordBytes(save);
    EXPECT_GE(saved.first.size(), 4u) << "the state was not saved";
    if (saved.first.size() < 4) return MiniGameDriver(static_cast<KV3::CGLevelObject*>(nullptr));
    int32_t kind = 0;
    std::memcpy(&kind, saved.first.data(), 4);
    return GameFromState(saved, kind, play.renderer);
}

inline void ExpectStateGoesOn(const SavedPlay& play, MiniGameDriver& game, size_t moves, float into) {
    MiniGameDriver copy = FromSavedState(play, game);
    const CleanedAtEnd cleaned(play, copy);
    ASSERT_TRUE(copy) << "the saved state was refused";
    StepThrough(copy, (into >= 0.0f ? play.animation - into : 0.0f) + kSettle);
    PlayFrom(play, copy, moves);
    EXPECT_TRUE(Won(play, copy)) << "the loaded game was not won by the remaining moves";
}

// A level record keeps the game as it stands: the rest of the moves win it,
// or it is won already. A record never loses a finished move or locks.
inline void ExpectRecordGoesOn(const SavedPlay& play, MiniGameDriver& game, size_t moves, float into) {
    const std::vector<uint8_t> record = game.Record();
    MiniGameDriver copy = MiniGameDriver::FromRecord(record, play.renderer);
    const CleanedAtEnd cleaned(play, copy);
    ASSERT_TRUE(copy) << "the level record was refused";
    StepThrough(copy, (into >= 0.0f ? play.animation - into : 0.0f) + kSettle);
    PlayFrom(play, copy, moves);
    EXPECT_TRUE(Won(play, copy)) << "the game read from the level record was not won by the remaining moves";
}

inline void ExpectCut(const SavedPlay& play, size_t moves, float into) {
    SCOPED_TRACE(testing::Message() << play.name << ": cut after " << moves << " moves"
                                    << (into >= 0.0f ? ", " + std::to_string(into) + " s into the last" : ""));
    MiniGameDriver game = PlayedTo(play, moves, into);
    const CleanedAtEnd cleaned(play, game);
    ASSERT_TRUE(game);
    ExpectStateGoesOn(play, game, moves, into);
    ExpectRecordGoesOn(play, game, moves, into);
}

}  // namespace savedplay

// The rule of a game whose board its new game deals, so that its records
// hold no board until then: the designed game as made, not yet dealt, reads
// from its level record and from its saved state, and a new game started on
// the one read deals a board its moves win. The game played each of
// `playedMoves` moves and then `lose`, which empties its board (as a damaged
// save leaves it, the rest as play left it), is refused from both: read as
// not yet dealt, a game under way would go on with no board. After each of
// `restoredMoves` moves the rest of the record tells the board the deal made
// (a catalogue that found nothing): both read with it, and the moves left
// win the games read.
inline void ExpectNoBoardReadOnlyBeforeTheDeal(const SavedPlay& play, const PlayMove& lose,
                                               const std::vector<size_t>& playedMoves,
                                               const std::vector<size_t>& restoredMoves = {}) {
    SCOPED_TRACE(play.name);
    {
        MiniGameDriver designed = play.make();
        const savedplay::CleanedAtEnd cleanedDesign(play, designed);
        MiniGameDriver fromState = savedplay::FromSavedState(play, designed);
        const savedplay::CleanedAtEnd cleanedState(play, fromState);
        EXPECT_TRUE(fromState) << "the saved state of the game not yet dealt was refused";
        MiniGameDriver read = MiniGameDriver::FromRecord(designed.Record(), play.renderer);
        const savedplay::CleanedAtEnd cleaned(play, read);
        ASSERT_TRUE(read) << "the level record of the game not yet dealt was refused";
        read.NewGame(play.seed);
        savedplay::PlayFrom(play, read, 0);
        EXPECT_TRUE(savedplay::Won(play, read)) << "a new game on the one read was not won by the moves";
    }
    struct Loss {
        size_t moves;
        bool told;
    };
    std::vector<Loss> losses;
    for (const size_t moves : playedMoves) losses.push_back({moves, false});
    for (const size_t moves : restoredMoves) losses.push_back({moves, true});
    for (const Loss& loss : losses) {
        SCOPED_TRACE(testing::Message() << "the board lost after " << loss.moves << " moves"
                                        << (loss.told ? ", told by the rest" : ""));
        MiniGameDriver game = savedplay::PlayedTo(play, loss.moves, -1.0f);
        const savedplay::CleanedAtEnd cleaned(play, game);
        lose(game);
        MiniGameDriver read = MiniGameDriver::FromRecord(game.Record(), play.renderer);
        const savedplay::CleanedAtEnd cleanedRead(play, read);
        MiniGameDriver fromState = savedplay::FromSavedState(play, game);
        const savedplay::CleanedAtEnd cleanedState(play, fromState);
        for (MiniGameDriver* copy : {&read, &fromState}) {
            const char* what = copy == &read ? "the level record" : "the saved state";
            EXPECT_EQ(static_cast<bool>(*copy), loss.told) << what << (loss.told ? " was refused" : " was read");
            if (!*copy) continue;
            savedplay::PlayFrom(play, *copy, loss.moves);
            EXPECT_TRUE(savedplay::Won(play, *copy)) << what << " read was not won by the moves left";
        }
    }
}

// The rule above for one designed game; the moves must win it unsaved.
inline void ExpectSavedPlayWins(const SavedPlay& play) {
    SCOPED_TRACE(play.name);
    {
        MiniGameDriver game = savedplay::PlayedTo(play, play.moves.size(), -1.0f);
        const savedplay::CleanedAtEnd cleaned(play, game);
        ASSERT_TRUE(savedplay::Won(play, game)) << "the moves do not win the unsaved game";
    }
    savedplay::ExpectCut(play, 0, -1.0f);
    for (size_t moves = 1; moves <= play.moves.size(); ++moves) {
        const float a = play.animation;
        for (float into : {0.0f, a / 3.0f, 2.0f * a / 3.0f, -1.0f}) {
            if (a > 0.0f || into < 0.0f) savedplay::ExpectCut(play, moves, into);
        }
    }
}

}  // namespace kv3test
