#pragma once
// A game's own solved flag (solved, completed, over, a finished play state,
// or an open count of 0) stored in a level record under way is read as the
// object's completion bits back it: a record whose flag is set while the
// bits are not loads into a game that the moves still to play complete, and
// that skip completes.
//
//   kv3test::ExpectSolvedFlagUnbacked(play, {"the solved byte", 1, 86});
//
// The record is the one written after `cut` moves (their animations run
// through, or `into` seconds of the last one's), while the game is not yet
// won. The field at byte `at` of the own record (after the common record)
// must be one write of one or four bytes holding `stored` (0, as the flag
// of a game under way, unless a play state is given), so a fixture that
// changes its layout fails here rather than testing another field. It is
// set to `value`, or, when none is given, to 1 and to every bit set in turn;
// each record must load, and the game it loads into must not be completed.
// Skip is checked unless the kind has none (`skips`). A kind whose flag
// also ends a lost game (`readsLost`: the fly fighters' over flag, set by a
// kick) reads it set as that game lost: the moves left leave it
// incomplete, and skip still completes it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "tests/support/ExtremeWordKit.h"
#include "tests/support/MiniGameDriver.h"
#include "tests/support/SavedPlayKit.h"

namespace kv3test {

struct SolvedFlag {
    const char* field;
    size_t cut;
    size_t at;
    // The word written there; none for 1 and then every bit set.
    std::optional<uint32_t> value = std::nullopt;
    // What the record holds there.
    uint32_t stored = 0;
    // Seconds into the last move's animation the record is written at
    // (negative: after the animation).
    float into = -1.0f;
    // Whether the game has a skip to check (a few kinds have none).
    bool skips = true;
    // Whether the flag set reads as the game lost: over without completion,
    // so the moves left do not complete it (skip does).
    bool readsLost = false;
};

namespace solvedflag {

// The width of the field written at `at` by one write call; 0 when no
// write starts there.
inline uint32_t FieldWidth(const extremewords::Logged& record, size_t at) {
    for (const auto& [from, length] : record.fields) {
        if (from == at) return length;
    }
    return 0;
}

}  // namespace solvedflag

inline void ExpectSolvedFlagUnbacked(const SavedPlay& play, const SolvedFlag& flag) {
    SCOPED_TRACE(testing::Message() << play.name << ": " << flag.field);
    MiniGameDriver game = savedplay::PlayedTo(play, flag.cut, flag.into);
    const savedplay::CleanedAtEnd cleaned(play, game);
    ASSERT_TRUE(game);
    ASSERT_FALSE(savedplay::Won(play, game)) << "the game is won after " << flag.cut << " moves";
    const extremewords::Logged record = extremewords::LoggedRecord(game);
    const size_t at = OwnRecordStart(game) + flag.at;
    const uint32_t width = solvedflag::FieldWidth(record, at);
    ASSERT_TRUE(width == 1 || width == 4) << "no flag of one or four bytes is written at byte " << flag.at;
    uint32_t stored = 0;
    std::memcpy(&stored, record.bytes.data() + at, width);
    ASSERT_EQ(stored, flag.stored) << "the record holds another field at byte " << flag.at;
    const float rest = flag.into >= 0.0f ? play.animation - flag.into : 0.0f;
    const uint32_t allSet = width == 1 ? 0xFFu : 0xFFFFFFFFu;
    const std::vector<uint32_t> values = flag.value ? std::vector<uint32_t>{*flag.value}
                                                    : std::vector<uint32_t>{1u, allSet};
    for (const uint32_t value : values) {
        SCOPED_TRACE(testing::Message() << "the flag set to " << value);
        std::vector<uint8_t> damaged = record.bytes;
        std::memcpy(damaged.data() + at, &value, width);
        {
            MiniGameDriver loaded = MiniGameDriver::FromRecord(damaged, play.renderer);
            const savedplay::CleanedAtEnd cleanedLoaded(play, loaded);
            ASSERT_TRUE(loaded) << "the record was refused";
            StepThrough(loaded, rest + savedplay::kSettle);
            savedplay::PlayFrom(play, loaded, flag.cut);
            if (flag.readsLost) {
                EXPECT_FALSE(loaded.Completed()) << "the moves left completed a game the flag reads lost";
            } else {
                EXPECT_TRUE(savedplay::Won(play, loaded)) << "the moves left did not complete the game";
            }
        }
        if (!flag.skips) continue;
        MiniGameDriver skipped = MiniGameDriver::FromRecord(damaged, play.renderer);
        const savedplay::CleanedAtEnd cleanedSkipped(play, skipped);
        ASSERT_TRUE(skipped) << "the record was refused";
        EXPECT_FALSE(skipped.Completed()) << "the game loaded completed";
        skipped.Command(KV3::EGCEC_DoSkip);
        StepThrough(skipped, play.animation + savedplay::kSettle);
        EXPECT_TRUE(skipped.Completed()) << "skip did not complete the game";
    }
}

}  // namespace kv3test
