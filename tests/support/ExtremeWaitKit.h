#pragma once
// Every wait of play ends, whatever time or speed a game's record holds: a
// level record written while the game is under way, with one time or speed
// set to an extreme (a time of 1e20 s, a speed of 1e-30), loads into a game
// that, after two minutes of play and then the rest of its winning moves
// (70 s of play after each), is won. Play takes its times and speeds through
// foundation/WaitBounds.h, so every delay ends within a minute and every
// motion within ten seconds.
//
//   const kv3test::ExtremeWait waits[] = {
//       {"the rotate time", u"m_fRotateTime", 1e20f},
//       {"a creature's fly time", u"m_fFlyDelay", 1e20f, 1, u"m_arrElements", 0},
//   };
//   for (const auto& wait : waits) kv3test::ExpectExtremeWaitEnds(play, wait);
//   const kv3test::ExtremeTimer step{"the step time", 1, 380, stored, bits};
//   kv3test::ExpectExtremeWaitEnds(play, step);
//
// The field is set through its property (of the game, or of one element of
// an array property) on the game played to the cut, and the game's own
// level record is what loads: the record holds the extreme as a reader
// takes it from a file. A timer of play that no property reaches is set in
// the record's bytes (`ExtremeTimer`, the word at a byte of the own record).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "tests/support/MiniGameDriver.h"
#include "tests/support/RecordVersionKit.h"
#include "tests/support/SavedPlayKit.h"

namespace kv3test {

struct ExtremeWait {
    const char* name;
    // The float property set to the extreme.
    const char16_t* property;
    float value;
    // The record is written a third into move `cut` (1 for the first).
    size_t cut = 1;
    // An element's property: the array property and the element's index.
    const char16_t* array = nullptr;
    int32_t element = 0;
};

// A time a record holds that no property reaches (a timer of play), set to
// an extreme in the record itself: the word at byte `at` of the own record
// (after the common one), which must hold `stored` in the record played to
// the cut, becomes `bits`.
struct ExtremeTimer {
    const char* name;
    size_t cut;
    size_t at;
    uint32_t stored;
    uint32_t bits;
};

namespace extremewait {

// Play runs this long after the load, past the longest delay of play ...
inline constexpr float kFirstRun = 120.0f;
// ... and this long after each move left.
inline constexpr float kAfterMove = 70.0f;

// The record loads; two minutes of play and the moves from the cut on win.
inline void ExpectRecordWon(const SavedPlay& play, const std::vector<uint8_t>& record, size_t cut) {
    MiniGameDriver game = MiniGameDriver::FromRecord(record, play.renderer);
    const savedplay::CleanedAtEnd cleaned(play, game);
    ASSERT_TRUE(game) << "the record was refused";
    StepThrough(game, kFirstRun);
    for (size_t i = cut; i < play.moves.size(); ++i) {
        play.moves[i](game);
        StepThrough(game, kAfterMove);
    }
    EXPECT_TRUE(savedplay::Won(play, game)) << "the game was not won";
}

}  // namespace extremewait

inline void ExpectExtremeWaitEnds(const SavedPlay& play, const ExtremeWait& wait) {
    SCOPED_TRACE(testing::Message() << play.name << ": " << wait.name << " at " << wait.value);
    ASSERT_GE(wait.cut, 1u);
    ASSERT_LE(wait.cut, play.moves.size());
    std::vector<uint8_t> record;
    {
        MiniGameDriver game = savedplay::PlayedTo(play, wait.cut, play.animation / 3.0f);
        const savedplay::CleanedAtEnd cleaned(play, game);
        const KV3::CEditParamValue extreme = FloatValue(wait.value);
        const bool set = wait.array ? game.SetElement(wait.array, wait.element, wait.property, extreme)
                                    : game.Set(wait.property, extreme);
        ASSERT_TRUE(set) << "the property was not set";
        record = game.Record();
    }
    extremewait::ExpectRecordWon(play, record, wait.cut);
}

inline void ExpectExtremeWaitEnds(const SavedPlay& play, const ExtremeTimer& timer) {
    SCOPED_TRACE(testing::Message() << play.name << ": " << timer.name);
    ASSERT_GE(timer.cut, 1u);
    ASSERT_LE(timer.cut, play.moves.size());
    std::vector<uint8_t> record;
    size_t at = 0;
    {
        MiniGameDriver game = savedplay::PlayedTo(play, timer.cut, play.animation / 3.0f);
        const savedplay::CleanedAtEnd cleaned(play, game);
        record = game.Record();
        at = OwnRecordStart(game) + timer.at;
    }
    ASSERT_LE(at + 4, record.size());
    uint32_t stored = 0;
    std::memcpy(&stored, record.data() + at, 4);
    ASSERT_EQ(stored, timer.stored) << "the record holds another field at byte " << timer.at;
    std::memcpy(record.data() + at, &timer.bits, 4);
    extremewait::ExpectRecordWon(play, record, timer.cut);
}

}  // namespace kv3test
