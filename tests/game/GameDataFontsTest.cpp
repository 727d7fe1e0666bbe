// The sample fonts as the data tool renders them from the DejaVu faces: every
// glyph cell lies inside the atlas with a ring of transparent texels around
// it, so a glyph drawn scaled (and so filtered) never takes in a stroke of
// its neighbour; the atlas is white throughout, its alpha the coverage; and
// the glyphs hold ink where their letters have it.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "foundation/CGDiskFile.h"
#include "platform/os/Text.h"
#include "render/CFontSymbolsMarkup.h"
#include "render/CGImg32.h"
#include "render/CGImgFont.h"
#include "tests/support/Counted.h"
#include "tests/support/TempFolder.h"
#include "tools/gamedata/GameData.h"

namespace KV3::gamedatafontstest {
namespace {

using kv3test::Counted;

constexpr char kDejaVu[] = "/usr/share/fonts/truetype/dejavu";

uint32_t AlphaAt(const CGImg32& atlas, int32_t x, int32_t y) {
    return atlas.GetPixels()[static_cast<size_t>(y) * static_cast<size_t>(atlas.GetWidth()) + x] >> 24;
}

// Whether the atlas holds a visible texel on the ring of texels just
// outside the rectangle (the ring's texels outside the atlas count as
// missing, so a cell at the atlas's edge fails).
testing::AssertionResult RingIsClear(const CGImg32& atlas, const CGFontGlyph& glyph) {
    const int32_t left = glyph.atlasX - 1, top = glyph.atlasY - 1;
    const int32_t right = glyph.atlasX + glyph.width, bottom = glyph.atlasY + glyph.height;
    if (left < 0 || top < 0 || right >= atlas.GetWidth() || bottom >= atlas.GetHeight()) {
        return testing::AssertionFailure() << "the ring leaves the atlas";
    }
    for (int32_t y = top; y <= bottom; ++y) {
        for (int32_t x = left; x <= right; ++x) {
            const bool ring = x == left || x == right || y == top || y == bottom;
            if (ring && AlphaAt(atlas, x, y) != 0) {
                return testing::AssertionFailure() << "texel " << x << ", " << y << " holds alpha "
                                                   << AlphaAt(atlas, x, y);
            }
        }
    }
    return testing::AssertionSuccess();
}

TEST(GameDataFonts, EveryGlyphCellIsRingedByClearTexels) {
    if (!std::filesystem::exists(kDejaVu)) GTEST_SKIP() << "no DejaVu fonts at " << kDejaVu;
    kv3test::TempFolder exe{"kv3fonts"};
    std::string error;
    ASSERT_TRUE(kv3tools::GameData_WriteFonts(exe.Path(), kDejaVu, error)) << error;
    for (const char* file : {"Font_system.fnt", "Font_big.fnt", "Font_gui_big.fnt", "Font_Candara_19i.fnt",
                             "Font_book.fnt"}) {
        SCOPED_TRACE(file);
        CGDiskFile disk;
        const std::string path = exe.Sub(std::string(kv3tools::kLanguageFolder) + "/" + file);
        ASSERT_TRUE(disk.Open(plat::Utf8ToUtf16(path).c_str(), GENERIC_READ, false));
        Counted<CGImgFont> font(new CGImgFont());
        ASSERT_TRUE(font->Read(&disk));
        const CFontSymbolsMarkup* markup = font->GetMarkup();
        const CGImg32* atlas = font->GetAtlas();
        ASSERT_TRUE(markup && atlas);
        ASSERT_EQ(markup->GetGroupCount(), 2);
        // Filtering mixes a stroke with the clear texels beside it: they
        // are white, so only alpha fades and no dark fringe shows.
        const size_t texels = static_cast<size_t>(atlas->GetWidth()) * static_cast<size_t>(atlas->GetHeight());
        size_t coloured = 0;
        for (size_t i = 0; i < texels; ++i) coloured += (atlas->GetPixels()[i] & 0x00FFFFFFu) != 0x00FFFFFFu;
        EXPECT_EQ(coloured, 0u) << "texels that are not white";
        // Every cell is checked; the first one without a clear ring is named.
        int32_t ringed = 0, glyphs = 0;
        for (int32_t g = 0; g < markup->GetGroupCount(); ++g) {
            const CGFontGlyphGroup& group = *markup->GetGroup(g);
            for (int32_t code = group.firstCode; code <= group.lastCode; ++code, ++glyphs) {
                const testing::AssertionResult clear = RingIsClear(*atlas, group.glyphs[code - group.firstCode]);
                if (!clear && ringed == glyphs) ADD_FAILURE() << "character " << code << ": " << clear.message();
                ringed += clear ? 1 : 0;
            }
        }
        EXPECT_EQ(ringed, glyphs) << "glyph cells with a clear ring";
        // The cells hold their letters where the markup says: E's cell
        // has more opaque texels than rows.
        const CGFontGlyph* e = markup->FindGlyph(u'E');
        ASSERT_NE(e, nullptr);
        int32_t inked = 0;
        for (int32_t y = 0; y < e->height; ++y) {
            for (int32_t x = 0; x < e->width; ++x) inked += AlphaAt(*atlas, e->atlasX + x, e->atlasY + y) > 128;
        }
        EXPECT_GT(inked, e->height) << "E has ink";
    }
}

}  // namespace
}  // namespace KV3::gamedatafontstest
