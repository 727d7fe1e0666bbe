#pragma once
// Shared pieces of the carry-and-drop puzzle tests: rectangles drawn about
// their own origin, games placed so that scene points are game points moved
// by a fixed offset, and the two streams of a saved state.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "foundation/CGMemFile.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/TVFG.h"
#include "tests/minigames/placement/PlacementTestSupport.h"
#include "tests/support/MiniGameDriver.h"
#include "tests/support/RecordKit.h"

namespace KV3 {
namespace carrytest {

using kv3test::MiniGameDriver;
using placetest::Held;

// Every game of these tests stands at kPos with the game rect kRect: a game
// point (x, y) is the scene point (x + 15, y + 28).
inline constexpr CGVector3 kPos{10.0f, 20.0f, 0.0f};
inline constexpr CGRect kRect{5.0f, 8.0f, 600.0f, 400.0f, 0.0f};

inline float SceneX(float x) { return x + kPos.x + kRect.left; }
inline float SceneY(float y) { return y + kPos.y + kRect.top; }

// A rectangle of half sizes (hw, hh) about its local origin, placed at
// (x, y) of the game by its local matrix, at depth z.
inline Held<CGExpSimpleGeometryR> Box(float x, float y, float hw, float hh, float z = 0.0f) {
    Held<TVFG> mesh(new TVFG());
    kv3test::AppendQuad(*mesh, -hw, -hh, hw, hh, 0xFFFFFFFFu, z);
    Held<CGExpSimpleGeometry> record(kv3test::GeometryOf(mesh.get()));
    Held<CGExpSimpleGeometryR> box(
        CGExpSimpleGeometryR::CreateFromGeometry(record.get(), placetest::GeometryRenderer(), false));
    box->m_mtrxWorld.SetTranslation(x, y, 0.0f);
    return box;
}

// A new game of the kind at kPos and kRect.
inline MiniGameDriver PlacedGame(int32_t kind) {
    MiniGameDriver game(kind);
    game.Set(u"m_vPos", kv3test::VectorValue(kPos));
    game.Set(u"m_rcGame", kv3test::RectValue(kRect));
    return game;
}

// Sets an object property of an array element.
inline bool SetElementObject(MiniGameDriver& game, const char16_t* array, int32_t index, const char16_t* name,
                             CEditParams* object) {
    return game.SetElement(array, index, name, kv3test::ObjectValue(object));
}

// The two streams of a saved state; the second left out when `second` is
// false.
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
    return MiniGameDriver(CGLevelObject::CreateFromStateFile(&a, second ? &b : nullptr, placetest::GeometryRenderer(),
                                                             nullptr, false));
}

// A saved state written, read back and written again copies byte for byte
// (the first copy only learns where its resources start), with and without
// the resource stream; every cut of the first stream fails.
inline void ExpectStatesCopy(CGLevelObject& game) {
    for (bool second : {true, false}) {
        SCOPED_TRACE(second ? "with resources" : "without resources");
        const SavedState saved = SaveState(game, second);
        MiniGameDriver back = FromState(saved, second);
        ASSERT_TRUE(back);
        const SavedState again = SaveState(*back.get(), second);
        MiniGameDriver third = FromState(again, second);
        ASSERT_TRUE(third);
        const SavedState last = SaveState(*third.get(), second);
        EXPECT_EQ(last.state, again.state);
        EXPECT_EQ(last.second, again.second);
        EXPECT_EQ(again.second, saved.second);
        testing_support::ExpectEveryTruncationFails(saved.state, [&](CGFile& file) {
            CGMemFile b(256, eventtest::kReadWrite);
            testing_support::RecordKitFill(b, saved.second, saved.second.size());
            return Held<CGLevelObject>(CGLevelObject::CreateFromStateFile(&file, second ? &b : nullptr, nullptr,
                                                                         nullptr, false)) != nullptr;
        });
    }
}

// A level record written, read back and written again gives the same bytes;
// every cut fails.
inline void ExpectRecordCopies(MiniGameDriver& game) {
    const std::vector<uint8_t> bytes = game.Record();
    MiniGameDriver back = MiniGameDriver::FromRecord(bytes, placetest::GeometryRenderer());
    ASSERT_TRUE(back);
    EXPECT_EQ(back.Record(), bytes);
    testing_support::ExpectEveryTruncationFails(bytes, [](CGFile& file) {
        return Held<CGLevelObject>(CGLevelObject::CreateFromFile(&file, nullptr, nullptr, false)) != nullptr;
    });
}

}  // namespace carrytest
}  // namespace KV3
