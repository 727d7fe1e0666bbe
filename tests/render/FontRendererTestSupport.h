#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "render/CGERenderer.h"
#include "render/CGImgFont.h"
#include "render/CGImgFontR.h"
#include "render/CGImgRect.h"
#include "render/CVertexCT1.h"
#include "tests/render/FontFileWriter.h"
#include "tests/render/RenderTestFiles.h"
#include "tests/render/TextureTestSupport.h"

namespace kv3test {

// The sample data's compiled-effect folder.
inline std::filesystem::path TextEffectSource() {
    const char* data = std::getenv("KV3_TEST_DATA");
    return std::filesystem::path(data != nullptr ? data : "data") / "csh" / "text_render.fxo";
}

// A small font: line height 16, offset 1 = 3, offset 2 = 5, letter spacing
// 1; glyphs for A, B and C (nothing else) in a 16 x 8 atlas:
//   A at (0, 0) 4 x 6, y offset 1, left extra 2, right extra 3
//   B at (4, 0) 5 x 7, y offset 0, left extra 1, right extra -1
//   C at (9, 0) 3 x 8, y offset 2, left extra 0, right extra 2
// Atlas texels: opaque white inside A's and B's cells, transparent elsewhere
// (C's cell is empty, so C draws nothing visible).
inline TestFontFile SmallFontFile() {
    TestFontFile font;
    font.header = KV3::CGFontHeader{16, 3, 5, 1};
    TestGlyphGroup group;
    group.first = u'A';
    group.last = u'C';
    group.glyphs = {KV3::CGFontGlyph{0, 0, 4, 6, 1, 2, 3}, KV3::CGFontGlyph{4, 0, 5, 7, 0, 1, -1},
                    KV3::CGFontGlyph{9, 0, 3, 8, 2, 0, 2}};
    font.groups = {group};
    font.hasAtlas = true;
    font.atlas.width = 16;
    font.atlas.height = 8;
    for (uint32_t y = 0; y < 8; ++y) {
        for (uint32_t x = 0; x < 16; ++x) {
            const bool inA = x < 4 && y < 6;
            const bool inB = x >= 4 && x < 9 && y < 7;
            font.atlas.pixels.push_back(inA || inB ? 0xFFFFFFFFu : 0u);
        }
    }
    return font;
}

// A font of the digits, glyph i (5 x 6) at atlas x = i so every digit
// reads other texels; the texels' colours and alphas vary, so a glyph drawn
// with the wrong texture coordinates or blended in the wrong order shows.
inline TestFontFile DigitFontFile() {
    // The small font's 16 x 8 atlas with other glyphs and texels.
    TestFontFile font = SmallFontFile();
    font.header = KV3::CGFontHeader{6, 0, 0, 1};
    TestGlyphGroup& group = font.groups.at(0);
    group.first = u'0';
    group.last = u'9';
    group.glyphs.clear();
    for (int32_t i = 0; i < 10; ++i) group.glyphs.push_back(KV3::CGFontGlyph{i, 0, 5, 6, 0, 0, 0});
    for (uint32_t i = 0; i < font.atlas.pixels.size(); ++i) {
        const uint32_t x = i % 16;
        const uint32_t y = i / 16;
        const uint32_t alpha = (x + y) % 3 == 0 ? 0x60u : 0xFFu;
        font.atlas.pixels[i] = alpha << 24 | (x * 16u) << 16 | (y * 32u) << 8 | 0x80u;
    }
    return font;
}

// The atlas cell of a glyph of the small font.
inline KV3::CGImgRect SmallFontCell(char16_t unit) {
    if (unit == u'A') return {0, 0, 4, 6};
    if (unit == u'B') return {4, 0, 5, 7};
    return {9, 0, 3, 8};
}

// The six vertices a glyph of the small font's 16 x 8 atlas gets at (x, y, z).
inline std::vector<KV3::CVertexCT1> SmallFontQuad(char16_t unit, float x, float y, float z, uint32_t color) {
    std::vector<KV3::CVertexCT1> quad(6);
    const KV3::CGImgRect cell = SmallFontCell(unit);
    KV3::CGERenderer::BuildGlyphQuad(quad.data(), quad.data() + 3, color, 16.0f, 8.0f, &cell, x, y, z);
    return quad;
}

// A drawable font of the file for the renderer (count 1 for the caller), or
// null when it cannot be read or made; the renderer's data folder must hold
// the text effect.
inline KV3::CGImgFontR* NewDrawableFont(KV3::CGERenderer* renderer, const TestFontFile& file = SmallFontFile()) {
    auto mem = MakeReadBack(false, [&](KV3::CGFile& f) { return WriteFontFile(f, file); });
    auto* loaded = new KV3::CGImgFont;
    auto* font = new KV3::CGImgFontR;
    const bool made = mem && loaded->Read(mem.get()) && font->Create(loaded, renderer);
    loaded->Release();
    if (made) return font;
    font->Release();
    return nullptr;
}

// Puts the text effect, through which fonts draw, into the data folder.
inline void CopyTextEffect(TempFolder& folder) {
    std::error_code error;
    std::filesystem::copy_file(TextEffectSource(), folder.Path() + "/text_render.fxo", error);
    ASSERT_TRUE(folder.Exists("text_render.fxo")) << "no text effect at " << TextEffectSource();
}

// A renderer over a data folder holding the text effect, and drawable fonts
// made from font files written by the test writer.
class FontRendererTest : public TextureTest {
protected:
    void SetUp() override {
        TextureTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(CopyTextEffect(folder));
    }
    void TearDown() override {
        for (KV3::CRefCounter* object : m_objects) object->Release();
        m_objects.clear();
        TextureTest::TearDown();
    }

    // The font file read back into a loaded font (kept until the test ends).
    KV3::CGImgFont* LoadFont(const TestFontFile& file) {
        auto mem = MakeReadBack(false, [&](KV3::CGFile& f) { return WriteFontFile(f, file); });
        auto* font = new KV3::CGImgFont;
        m_objects.push_back(font);
        EXPECT_TRUE(mem && font->Read(mem.get()));
        return font;
    }
    // A drawable font of the file for the test's renderer (kept until the
    // test ends); null when Create fails.
    KV3::CGImgFontR* MakeFont(const TestFontFile& file = SmallFontFile()) {
        KV3::CGImgFont* loaded = LoadFont(file);
        auto* font = new KV3::CGImgFontR;
        m_objects.push_back(font);
        return font->Create(loaded, renderer.get()) ? font : nullptr;
    }

private:
    std::vector<KV3::CRefCounter*> m_objects;
};

}  // namespace kv3test
