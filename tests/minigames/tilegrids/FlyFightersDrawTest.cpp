// The fly fighters game drawn on the null backend: the click-area outlines
// of two flies at different depths show the perspective scaling each fly's
// size about its own place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "render/CGERenderer.h"
#include "render/CVertexCT1.h"
#include "tests/minigames/tilegrids/FlyFightersTestSupport.h"
#include "tests/support/RendererTest.h"

namespace KV3::flytest {
namespace {

class FlyFightersDrawTest : public kv3test::RendererTest {};

// The box of the first `count` vertices of a draw carried by its combined
// transform (the device gets world x view x projection as projection).
CGRect ClipBox(const plat::gfx::cmd::Draw& draw, size_t count) {
    const auto& m = draw.state.Get(plat::gfx::TransformKind::Projection).m;
    CGRect box{1e30f, 1e30f, -1e30f, -1e30f, 0.0f};
    for (size_t i = 0; i < count && (i + 1) * sizeof(CVertexCT1) <= draw.vertices.size(); ++i) {
        CVertexCT1 v{};
        std::memcpy(&v, draw.vertices.data() + i * sizeof v, sizeof v);
        const float w = v.x * m[0][3] + v.y * m[1][3] + v.z * m[2][3] + m[3][3];
        const float x = (v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0] + m[3][0]) / w;
        const float y = (v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1] + m[3][1]) / w;
        box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y), 0.0f};
    }
    return box;
}

// A fly at depth 100 (scale 2) and one at depth 400 (scale 0.5), 200 apart:
// drawn in list order, the near one four times as wide, their outlines'
// centres as far apart as their places (plus the outline's half-unit
// offset, scaled with the fly).
TEST_F(FlyFightersDrawTest, FliesFurtherAwayAreSmallerAtTheirOwnPlaces) {
    ASSERT_TRUE(Create());
    MiniGameDriver play = Game3D(2, 10.0f);
    play.NewGame(1);
    for (int32_t i = 0; i < 2; ++i) FlyOf(play, i).m_blDrawCollisRect = true;
    Park(FlyOf(play, 0), {-100.0f, 0.0f, 100.0f});
    Park(FlyOf(play, 1), {100.0f, 0.0f, 400.0f});
    ASSERT_TRUE(renderer->BeginScene());
    Device().ClearRecord();
    EXPECT_TRUE(play->Render(renderer.get()));
    EXPECT_TRUE(renderer->EndScene());
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 2u);
    const CGRect nearBox = ClipBox(draws[0], 8);
    const CGRect farBox = ClipBox(draws[1], 8);
    const float unit = (nearBox.right - nearBox.left) / 40.0f;
    ASSERT_GT(unit, 0.0f);
    EXPECT_NEAR((farBox.right - farBox.left) / unit, 10.0f, 1e-3f);
    const float nearCentre = (nearBox.left + nearBox.right) * 0.5f;
    const float farCentre = (farBox.left + farBox.right) * 0.5f;
    EXPECT_NEAR((farCentre - nearCentre) / unit, 200.0f + 2.0f * 0.5f - 0.5f * 0.5f, 1e-2f);
    // Without a renderer nothing is drawn.
    EXPECT_FALSE(play->Render(nullptr));
}

}  // namespace
}  // namespace KV3::flytest
