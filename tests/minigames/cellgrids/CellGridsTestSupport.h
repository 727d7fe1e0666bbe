#pragma once
// Shared pieces of the cell-grid game tests: record round trips and cuts,
// saved states, field patches inside a game's own record, and animations
// that end after a given time.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "effects/sprites/CGSpriteAnimation.h"
#include "foundation/CGMemFile.h"
#include "tests/effects/sprites/SpriteTestSupport.h"
#include "tests/minigames/placement/PlacementTestSupport.h"
#include "tests/support/MiniGameDriver.h"
#include "tests/support/OwnRecordKit.h"
#include "tests/support/RecordKit.h"

namespace KV3 {
namespace celltest {

using kv3test::MiniGameDriver;
using placetest::Held;
using kv3test::OwnRecordStart;
using kv3test::OwnRecordVersion;

// The game's level record reads back into a game whose record is the same
// bytes, and every cut of it is refused.
inline void ExpectRecordHolds(MiniGameDriver& game) {
    const std::vector<uint8_t> bytes = game.Record();
    MiniGameDriver back = MiniGameDriver::FromRecord(bytes, placetest::GeometryRenderer());
    ASSERT_TRUE(back) << "the record was refused";
    EXPECT_EQ(back.Record(), bytes);
    testing_support::ExpectEveryTruncationFails(bytes, [](CGFile& file) {
        Held<CGLevelObject> read(CGLevelObject::CreateFromFile(&file, placetest::GeometryRenderer(), nullptr, false));
        return static_cast<bool>(read);
    });
}

// The two streams of a saved state; the second empty when left out.
struct SavedState {
    std::vector<uint8_t> state;
    std::vector<uint8_t> second;
};

inline SavedState SaveState(CGLevelObject& game, bool second) {
    CGMemFile a(256, eventtest::kReadWrite);
    CGMemFile b(256, eventtest::kReadWrite);
    EXPECT_TRUE(game.SaveState(&a, second ? &b : nullptr));
    return {testing_support::RecordKitBytes(a), second ? testing_support::RecordKitBytes(b) : std::vector<uint8_t>{}};
}

inline MiniGameDriver FromState(const SavedState& saved, bool second) {
    CGMemFile a(256, eventtest::kReadWrite);
    CGMemFile b(256, eventtest::kReadWrite);
    testing_support::RecordKitFill(a, saved.state, saved.state.size());
    testing_support::RecordKitFill(b, saved.second, saved.second.size());
    return MiniGameDriver(
        CGLevelObject::CreateFromStateFile(&a, second ? &b : nullptr, placetest::GeometryRenderer(), nullptr, false));
}

// A saved state, with and without its second stream, reads back into a
// game that saves the same streams (compared from the first game read
// back, whose common part holds where its state was read).
inline void ExpectStateHolds(CGLevelObject& game) {
    for (bool second : {true, false}) {
        SCOPED_TRACE(second ? "with the second stream" : "state stream alone");
        MiniGameDriver back = FromState(SaveState(game, second), second);
        ASSERT_TRUE(back) << "the state was refused";
        const SavedState saved = SaveState(*back.get(), second);
        MiniGameDriver again = FromState(saved, second);
        ASSERT_TRUE(again) << "the state read back was refused";
        const SavedState resaved = SaveState(*again.get(), second);
        EXPECT_EQ(resaved.state, saved.state);
        EXPECT_EQ(resaved.second, saved.second);
        EXPECT_EQ(again->GetPropertyCount(), game.GetPropertyCount());
    }
}

// The record with the int32 at `offset` replaced.
inline std::vector<uint8_t> Patched(std::vector<uint8_t> bytes, size_t offset, int32_t value) {
    EXPECT_LE(offset + 4, bytes.size());
    if (offset + 4 <= bytes.size()) std::memcpy(bytes.data() + offset, &value, 4);
    return bytes;
}

// Whether the factory makes a game of the record.
inline bool Accepted(const std::vector<uint8_t>& bytes) {
    return static_cast<bool>(MiniGameDriver::FromRecord(bytes, placetest::GeometryRenderer()));
}

// The scene point 40 beside a piece at `at` on a board whose corner lies at
// (100, 100), toward a direction (1 up, 2 down, 4 left, 8 right).
inline CGVector2 PointBeside(const CGVector3& at, int32_t direction) {
    return {100.0f + at.x + (direction == 4 ? -40.0f : direction == 8 ? 40.0f : 5.0f),
            100.0f + at.y + (direction == 1 ? -40.0f : direction == 2 ? 40.0f : 5.0f)};
}

// An animation of `frames` frames of 0.1 s that plays once.
inline Held<CGSpriteAnimation> ShortAnimation(int32_t frames = 2) {
    Held<CGSpriteAnimation> animation(new CGSpriteAnimation());
    for (int32_t i = 0; i < frames; ++i) spritetest::AddFrame(*animation.get(), 0.1f);
    return animation;
}

}  // namespace celltest
}  // namespace KV3
