#pragma once
#include <cstdint>
#include <vector>

#include "foundation/CGString.h"
#include "foundation/CRefCounter.h"
#include "platform/gfx/EffectTypes.h"
#include "render/CFontSymbolsMarkup.h"
#include "render/CGImg32.h"
#include "render/CGImgFont.h"
#include "render/CGERTexture.h"
#include "render/CVertexCT1.h"
#include "render/IGERSystemFont.h"
#include "render/IGFontMetrics.h"

namespace plat::gfx {
class Effect;
}

namespace KV3 {

class CGERenderer;

// A bitmap font made drawable for one renderer: the header, name, glyph
// tables and atlas image of a loaded font (the tables and the image shared,
// counted), the atlas as a managed texture and the text effect
// "text_render.fxo" with its parameter handles.
//
// The texture is a managed resource (made again from the atlas image after a
// mode switch), the effect a pure one (fetched again after every reset).
// Without either, drawing draws nothing and returns 0.
//
// Drawing places glyphs as the glyph tables walk them (CFontSymbolsMarkup::
// WalkText), after moving the origin by the alignment flags (FontDraw.h), and
// streams their quads through one dynamic vertex buffer in batches, one draw
// call per batch, with the effect's parameters set once per text. The atlas
// is point sampled where the transforms put one texel on one pixel, and
// filtered where they scale the text (FontDraw_TextureFilter). The quads
// can also be had alone and drawn later, many texts together
// (CGImgFontTextBatch).
class CGImgFontR : public IGERSystemFont, public IGFontMetrics {
public:
    // The text effect's file name.
    static constexpr const char16_t* kEffectName = u"text_render.fxo";
    // Bytes of one glyph quad: two triangles of three drawing vertices.
    static constexpr uint32_t kQuadBytes = 144;

    CGImgFontR() = default;
    ~CGImgFontR() override { Clear(); }
    CGImgFontR(const CGImgFontR&) = delete;
    CGImgFontR& operator=(const CGImgFontR&) = delete;

    // Takes the font's header, name, glyph tables and atlas, then makes the
    // pure and the managed resources; true only when both were made. False
    // (nothing changed) for a null font or renderer.
    bool Create(CGImgFont* font, CGERenderer* renderer);
    // Zero header, empty name, no tables, atlas, texture or effect, texture
    // size 1 x 1.
    void Clear();

    // Managed: the atlas texture when missing (false when it cannot be
    // made). Pure: the text effect and its parameter handles when missing
    // (true also when the effect cannot be had).
    bool OnCreateResources(int32_t resourceType, CGERenderer* renderer) override;
    // Managed: drops the texture. Pure: drops the effect and its handles.
    void OnReleaseResources(int32_t resourceType) override;

    int32_t GetLineHeight() const override { return m_header.lineHeight; }
    int32_t GetLetterSpacing() const override { return m_header.letterSpacing; }
    int32_t GetTextWidth(const char16_t* text, int32_t n) const override;
    int32_t GetGlyphWidth(char16_t unit) const override;
    bool HasGlyph(char16_t unit) const override;

    // Draws n units of the text (n <= 0: up to the terminator) with the pen
    // at (x, y, z) moved by the alignment flags; returns the pen advance, 0
    // when nothing could be drawn.
    int32_t DrawText(CGERenderer* renderer, const char16_t* text, int32_t n, float x, float y, float z,
                     uint32_t color, uint32_t flags) override;
    // Whether drawing can draw: glyph tables, texture and effect are there.
    bool CanDraw() const { return m_pMarkup && m_pTexture && m_pEffect; }
    // Appends the glyph quads DrawText draws for the text (six drawing
    // vertices a quad, a glyph's shadow before it) in the text's own space;
    // returns the pen advance, 0 with nothing appended when the font cannot
    // draw.
    int32_t AppendTextQuads(std::vector<CVertexCT1>& out, const char16_t* text, int32_t n, float x, float y, float z,
                            uint32_t color, uint32_t flags) const;
    // Draws `quads` glyph quads (six vertices each) as DrawText draws its
    // own: the effect set for `flags` under the renderer's WVP of this
    // moment, one draw per buffer-full of one dynamic vertex buffer. False
    // when the font cannot draw or no buffer can be had.
    bool DrawQuads(CGERenderer* renderer, const CVertexCT1* vertices, uint32_t quads, uint32_t flags);

    const CGString& GetName() const { return m_strName; }
    const CGFontHeader& GetHeader() const { return m_header; }
    CFontSymbolsMarkup* GetMarkup() const { return m_pMarkup.Peek(); }
    CGImg32* GetAtlas() const { return m_pAtlas.Peek(); }
    CGERTexture* GetTexture() const { return m_pTexture.Peek(); }
    plat::gfx::Effect* GetEffect() const { return m_pEffect; }
    float GetTextureWidth() const { return m_fTextureWidth; }
    float GetTextureHeight() const { return m_fTextureHeight; }

private:
    // The effect parameters, in the order they are looked up.
    enum Param { kTexDiffuse, kWVP, kTexFilter, kZEnable, kColorOp, kParamCount };

    bool CreateTexture(CGERenderer* renderer);
    bool CreateEffect(CGERenderer* renderer);
    void ReleaseEffect();
    void SetEffectParameters(CGERenderer* renderer, uint32_t flags);
    // Runs the effect's first pass over `quads` quads of the bound buffer.
    void DrawBatch(CGERenderer* renderer, uint32_t quads);

    CGString m_strName;
    CGFontHeader m_header;
    CGCountedRef<CFontSymbolsMarkup> m_pMarkup;
    CGCountedRef<CGERTexture> m_pTexture;
    plat::gfx::Effect* m_pEffect = nullptr;  // one reference held
    plat::gfx::EffectHandle m_hParams[kParamCount] = {};
    float m_fTextureWidth = 1.0f;
    float m_fTextureHeight = 1.0f;
    CGCountedRef<CGImg32> m_pAtlas;
    // DrawText's quads; the storage is kept from text to text.
    std::vector<CVertexCT1> m_textQuads;
};

}  // namespace KV3
