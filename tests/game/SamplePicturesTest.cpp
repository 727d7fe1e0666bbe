// The sample's logos and cursor pictures as the data tool writes them, read
// back with the engine's decoder: logos that fill the design screen at the
// start-up's whole-number scale, and cursors drawn whole, every edge of
// every shape outlined.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gfx/ImageDecoder.h"
#include "tests/game/GameTestSupport.h"

namespace KV3::samplepicturestest {
namespace {

using gametest::GameTest;

plat::gfx::Image Decoded(const std::vector<uint8_t>& bytes) {
    plat::gfx::Image image;
    std::string error;
    EXPECT_TRUE(plat::gfx::DecodeImage(bytes.data(), bytes.size(), image, error)) << error;
    return image;
}

uint32_t Alpha(uint32_t pixel) { return pixel >> 24; }

bool IsDark(uint32_t pixel) {
    return Alpha(pixel) == 0xFF && ((pixel >> 16) & 0xFF) < 64 && ((pixel >> 8) & 0xFF) < 64 && (pixel & 0xFF) < 64;
}

// The start-up shows a logo at 768 / its height (whole) times its size,
// centred on the 1366 x 768 design: these fill it, with no transparency.
TEST_F(GameTest, TheLogosFillTheDesignScreenAtTheirWholeNumberScale) {
    for (const char* name : {"logo_1.png", "logo_2.png"}) {
        SCOPED_TRACE(name);
        const plat::gfx::Image logo = Decoded(exe.ReadBytes(name));
        ASSERT_GT(logo.height, 0u);
        const uint32_t scale = 768 / logo.height;
        EXPECT_EQ(logo.width * scale, 1366u);
        EXPECT_EQ(logo.height * scale, 768u);
        size_t transparent = 0;
        for (uint32_t pixel : logo.pixels) transparent += Alpha(pixel) != 0xFF;
        EXPECT_EQ(transparent, 0u);
    }
}

// Each cursor's click point (its top left pixel) is on the arrow, and every
// opaque pixel that borders a clear one or the picture's edge is dark: the
// arrow and its badge are outlined all round, the arrow's last row too.
TEST_F(GameTest, TheCursorsAreDrawnWholeWithEveryEdgeOutlined) {
    for (const char* name : {"cursor_default.png", "cursor_action.png", "cursor_hand.png", "cursor_lupa.png"}) {
        SCOPED_TRACE(name);
        const plat::gfx::Image cursor = Decoded(exe.ReadBytes(std::string("Common/data/") + name));
        ASSERT_EQ(cursor.width, 32u);
        ASSERT_EQ(cursor.height, 32u);
        const auto at = [&](int32_t x, int32_t y) -> uint32_t {
            if (x < 0 || y < 0 || x >= 32 || y >= 32) return 0;
            return cursor.pixels[static_cast<size_t>(y) * 32 + static_cast<size_t>(x)];
        };
        EXPECT_EQ(Alpha(at(0, 0)), 0xFFu) << "the click point";
        int32_t opaque = 0;
        for (int32_t y = 0; y < 32; ++y) {
            for (int32_t x = 0; x < 32; ++x) {
                if (Alpha(at(x, y)) == 0) continue;
                ++opaque;
                const bool border = Alpha(at(x - 1, y)) == 0 || Alpha(at(x + 1, y)) == 0 ||
                                    Alpha(at(x, y - 1)) == 0 || Alpha(at(x, y + 1)) == 0;
                if (border) {
                    EXPECT_TRUE(IsDark(at(x, y))) << "(" << x << ", " << y << ")";
                }
            }
        }
        EXPECT_GT(opaque, 100);
    }
}

}  // namespace
}  // namespace KV3::samplepicturestest
