#pragma once
// Shared pieces of the liquid pouring puzzle's tests: a puzzle at
// (300, 200, 0.5) whose bottles stand 100 apart along x, each with a
// 40 x 80 quad as its normal geometry, and the scene point of a bottle.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "minigames/tilegrids/CGGamePourLevelObject.h"
#include "render/CGExpSimpleGeometryR.h"
#include "tests/support/MiniGameDriver.h"
#include "tests/support/PuzzleGeometryKit.h"

namespace KV3 {
namespace pourtest {

using Pour = CGGamePourLevelObject;
using Bottle = CGGamePourLevelObject::CBottle;
using kv3test::MiniGameDriver;

constexpr int32_t kKind = Pour::kKind;

struct BottleSpec {
    float capacity;
    float volume;
};

// The puzzle with one bottle per entry and the given target volume.
inline MiniGameDriver Puzzle(const std::vector<BottleSpec>& specs, float target = 4.0f) {
    MiniGameDriver play(kKind);
    play.Set(u"m_vPos", kv3test::VectorValue({300.0f, 200.0f, 0.5f}));
    play.Set(u"m_fTargetFirstBottleVolume", kv3test::FloatValue(target));
    kv3test::Counted<CGExpSimpleGeometryR> look = kv3test::QuadGeometry({-20.0f, -40.0f, 20.0f, 40.0f, 0.0f});
    for (size_t i = 0; i < specs.size(); ++i) {
        const int32_t index = play.AddElement(u"m_arrBottles");
        EXPECT_EQ(index, static_cast<int32_t>(i));
        EXPECT_TRUE(play.SetElement(u"m_arrBottles", index, u"m_pGeom[0]", kv3test::ObjectValue(look.get())));
        EXPECT_TRUE(play.SetElement(u"m_arrBottles", index, u"m_vPos",
                                    [&] {
                                        CEditParamValue v;
                                        v.SetVector2({100.0f * static_cast<float>(i), 0.0f});
                                        return v;
                                    }()));
        EXPECT_TRUE(play.SetElement(u"m_arrBottles", index, u"m_fMaxVolume", kv3test::FloatValue(specs[i].capacity)));
        EXPECT_TRUE(play.SetElement(u"m_arrBottles", index, u"m_fCurVolume", kv3test::FloatValue(specs[i].volume)));
    }
    return play;
}

inline Pour& Of(MiniGameDriver& play) { return *play.As<Pour>(); }
inline Bottle& BottleOf(MiniGameDriver& play, int32_t i) { return *Of(play).m_arrBottles.GetItems()[i]; }

// Press and release over bottle i.
inline void ClickBottle(MiniGameDriver& play, int32_t i) {
    play.Click(300.0f + 100.0f * static_cast<float>(i), 200.0f);
}

inline std::vector<float> Volumes(MiniGameDriver& play) {
    std::vector<float> out;
    for (const Bottle* bottle : Of(play).m_arrBottles) out.push_back(bottle->m_fCurVolume);
    return out;
}

inline std::vector<int32_t> Roles(MiniGameDriver& play) {
    std::vector<int32_t> out;
    for (const Bottle* bottle : Of(play).m_arrBottles) out.push_back(bottle->m_nRole);
    return out;
}

}  // namespace pourtest
}  // namespace KV3
