// A balloon drawn for real on OpenGL into a 128 x 48 target: every frame
// piece shows its own tile of the texture where it belongs, and the null
// backend records the same draws.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "objects/CGBalonMsgLevelObject.h"
#include "platform/gfx/Driver.h"
#include "tests/render/TextureTestSupport.h"
#include "tests/scene/LevelObjectTestSupport.h"

namespace KV3 {
namespace {

using objtest::Held;

// The size of the target. ReadBackBuffer gives its pixels row by row, so the probe at (64, 24)
// reads index 24 * 128 + 64 = 3136.
constexpr int32_t kWidth = 128;
constexpr int32_t kHeight = 48;
constexpr int32_t kTile = 8;

// Tile (c, r) of the 32 x 32 texture: an opaque colour of its own.
uint32_t TileColour(uint32_t c, uint32_t r) {
    // Tile (2, 1) has red 40 + 120 = 160 and green 40 + 60 = 100, which makes 0xFFA06420.
    // Neighbouring tiles differ by 60 in a channel, far more than the tolerance of 3 in the
    // probes, so a wrong tile can't pass for the right one.
    return 0xFF000000u | (40u + c * 60u) << 16 | (40u + r * 60u) << 8 | 0x20u;
}

class BalloonGlDrawTest : public kv3test::TextureTest {
protected:
    void SetUp() override {
        TextureTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // checked for here before the folder is used.
        if (HasFatalFailure()) return;
        folder.WriteBytes("tiles.png", kv3test::PngBytes(32, 32, [](uint32_t x, uint32_t y) {
                              return TileColour(x / kTile, y / kTile);
                          }));
        UseGlPixelWindow(kWidth, kHeight);
        // A skip, too, leaves only the function that raised it. Without this return the renderer
        // would be made although the test is already skipped.
        if (IsSkipped()) return;
        options.recording = true;
        Remake(options);
    }

    void Remake(const plat::gfx::DriverOptions& with) {
        // The old renderer goes before the next one is created, so two never exist at once.
        renderer.reset();
        options = with;
        ASSERT_TRUE(Create());
    }

    // Body 100 x 20 around (64, 24), tiles of 8 from "tiles.png".
    void Draw() {
        Held<CGBalonMsgLevelObject> b(new CGBalonMsgLevelObject());
        b->m_vPos = {64.0f, 24.0f, 0.0f};
        b->m_fBorderMarginV = 10.0f;
        b->m_nTileSize = kTile;
        b->m_strTexName.Assign(u"tiles.png");
        b->SetResourceContext(renderer.get(), nullptr);
        b->RebuildText(u"");
        ASSERT_TRUE(b->LoadTileTexture());
        ASSERT_TRUE(renderer->ClearBackBuffer(1.0f));
        ASSERT_TRUE(renderer->BeginScene());
        // Cleared after BeginScene, so that the record holds what Render issues and nothing from
        // the set-up of the scene.
        Device().ClearRecord();
        EXPECT_TRUE(b->Render(renderer.get()));
        ASSERT_TRUE(renderer->EndScene());
        draws = Draws();
        b->CleanUp();
    }

    std::vector<plat::gfx::cmd::Draw> draws;
};

TEST_F(BalloonGlDrawTest, EveryPieceShowsItsTileInItsPlaceAndNullRecordsTheSameDraws) {
    Draw();
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(Device().ReadBackBuffer(&pixels));
    ASSERT_EQ(pixels.size(), size_t{kWidth} * kHeight);
    // The second body probe, (30, 17), lies 16 right of and 3 below the body's corner (14, 14), in
    // another 8 x 8 cell than the centre, so the body tile must fill more than the middle.
    struct Probe {
        int x, y;
        uint32_t colour;
        const char* where;
    };
    // Body 14..114 x 14..34; edges and corners 8 wide around it.
    const Probe probes[] = {
        {64, 24, TileColour(1, 1), "body"},          {30, 17, TileColour(1, 1), "body"},
        {64, 10, TileColour(1, 0), "top edge"},      {64, 38, TileColour(1, 2), "bottom edge"},
        {10, 24, TileColour(0, 1), "left edge"},     {118, 24, TileColour(2, 1), "right edge"},
        {10, 10, TileColour(0, 0), "top-left"},      {118, 10, TileColour(2, 0), "top-right"},
        {118, 38, TileColour(2, 2), "bottom-right"}, {10, 38, TileColour(0, 2), "bottom-left"},
        {2, 2, 0xFF000000u, "outside"},              {125, 45, 0xFF000000u, "outside"},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.where);
        // The alpha is forced to opaque on the read pixel, so only the colour channels decide.
        const uint32_t pixel = pixels[static_cast<size_t>(p.y) * kWidth + p.x] | 0xFF000000u;
        EXPECT_TRUE(kv3test::NearColour(pixel, p.colour, 3)) << std::hex << pixel << " at " << std::dec << p.x
                                                             << "," << p.y;
    }
    // A copy, because the second Draw() overwrites the member.
    const std::vector<plat::gfx::cmd::Draw> onGl = draws;
    ASSERT_EQ(onGl.size(), 1u) << "one buffer of tiles";
    // Only the backend changes; recording stays on from SetUp, and Draw() builds the same balloon
    // anew.
    options.backend = plat::gfx::Backend::Null;
    Remake(options);
    Draw();
    EXPECT_EQ(draws, onGl) << "null records the draws gl made";
}

}  // namespace
}  // namespace KV3
