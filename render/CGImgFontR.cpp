/*
 * Turns a loaded font and a renderer into drawn text. Create shares the font's parts and makes the
 * texture and effect through OnCreateResources, which skips what is already there and so also
 * restores them after OnReleaseResources. DrawText lets AppendTextQuads lay the glyphs out in a
 * vertex list kept between calls, then passes the list to DrawQuads, which streams it through a
 * dynamic vertex buffer and runs the effect once per batch. CanDraw guards both steps, since they
 * use the tables, texture and effect without further checks.
 */
#include "render/CGImgFontR.h"

#include <algorithm>
#include <cstring>

#include "platform/gfx/Effect.h"
#include "render/CGERBaseVB.h"
#include "render/CGERenderer.h"
#include "render/CGERTexture.h"
#include "render/CGImgRect.h"
#include "render/CVertexCT1.h"
#include "render/FontDraw.h"
#include "render/GERTypes.h"

namespace KV3 {
namespace {

// The order must match the Param enum, since CreateEffect stores the handle of name i at index i:
// g_mtrxWVP is entry 1, where kWVP looks for it.
constexpr const char* kParamNames[] = {"g_texDiffuse", "g_mtrxWVP", "g_dwTexFilter", "g_dwZEnable", "g_dwColorOp"};

plat::gfx::Matrix4 ToDevice(const CGMatrix& matrix) {
    plat::gfx::Matrix4 out;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) out.m[r][c] = matrix.m[r][c];
    }
    return out;
}

}  // namespace

bool CGImgFontR::Create(CGImgFont* font, CGERenderer* renderer) {
    if (!font || !renderer) return false;
    // Needed before the new parts are taken: CreateTexture and CreateEffect leave an existing
    // texture or effect alone, so the old font's texture would otherwise be drawn with the new
    // tables.
    Clear();
    m_header = font->GetHeader();
    m_strName = font->GetFileName();
    m_pMarkup.Assign(font->GetMarkup());
    m_pAtlas.Assign(font->GetAtlas());
    const bool pure = OnCreateResources(nEDXRT_Pure, renderer);
    const bool managed = OnCreateResources(nEDXRT_Managed, renderer);
    // True does not promise that CanDraw holds: a font without an atlas and an effect that cannot
    // be had both count as success.
    return pure && managed;
}

void CGImgFontR::Clear() {
    m_header = CGFontHeader{};
    m_strName.Clear();
    m_pTexture.Release();
    m_pMarkup.Release();
    m_pAtlas.Release();
    ReleaseEffect();
    m_fTextureWidth = 1.0f;
    m_fTextureHeight = 1.0f;
}

bool CGImgFontR::OnCreateResources(int32_t resourceType, CGERenderer* renderer) {
    if (resourceType == nEDXRT_Managed) return CreateTexture(renderer);
    if (resourceType == nEDXRT_Pure) return CreateEffect(renderer);
    return true;
}

void CGImgFontR::OnReleaseResources(int32_t resourceType) {
    if (resourceType == nEDXRT_Managed) m_pTexture.Release();
    if (resourceType == nEDXRT_Pure) ReleaseEffect();
}

bool CGImgFontR::CreateTexture(CGERenderer* renderer) {
    if (m_pTexture || !m_pAtlas) return true;
    if (!renderer) return false;
    m_pAtlas->GetName() = m_strName;
    renderer->ChangeToDataFolder();
    CGERTexture* texture = renderer->CreateTextureFromImage(m_pAtlas.Peek(), 0, plat::gfx::Format::A8R8G8B8);
    if (!texture) return false;
    m_pTexture.Adopt(texture);
    plat::gfx::SurfaceDesc desc;
    // Without a description the size keeps its earlier value, which is 1 x 1 after Clear.
    if (m_pTexture->GetDesc(&desc)) {
        m_fTextureWidth = static_cast<float>(desc.width);
        m_fTextureHeight = static_cast<float>(desc.height);
    }
    return true;
}

bool CGImgFontR::CreateEffect(CGERenderer* renderer) {
    if (m_pEffect || !renderer) return true;
    m_pEffect = renderer->GetMaterialFx(kEffectName);
    if (!m_pEffect) return true;
    for (int i = 0; i < kParamCount; ++i) m_hParams[i] = m_pEffect->GetParameterByName(kParamNames[i]);
    return true;
}

void CGImgFontR::ReleaseEffect() {
    if (m_pEffect) m_pEffect->Release();
    m_pEffect = nullptr;
    // The handles belong to the effect just released; CreateEffect looks them up again.
    for (plat::gfx::EffectHandle& handle : m_hParams) handle = plat::gfx::kNoEffectHandle;
}

int32_t CGImgFontR::GetTextWidth(const char16_t* text, int32_t n) const {
    if (!m_pMarkup) return 0;
    return m_pMarkup->GetTextWidth(text, n, m_header.letterSpacing);
}

int32_t CGImgFontR::GetGlyphWidth(char16_t unit) const { return m_pMarkup ? m_pMarkup->GetGlyphWidth(unit) : 0; }

bool CGImgFontR::HasGlyph(char16_t unit) const { return m_pMarkup && m_pMarkup->HasGlyph(unit); }

void CGImgFontR::SetEffectParameters(CGERenderer* renderer, uint32_t flags) {
    const bool exact = FontDraw_IsPixelExact(renderer->GetWVPMatrix(), renderer->GetViewportWidth(),
                                             renderer->GetViewportHeight());
    m_pEffect->SetInt(m_hParams[kTexFilter], FontDraw_TextureFilter(flags, exact));
    m_pEffect->SetInt(m_hParams[kZEnable], FontDraw_ZEnable(flags));
    m_pEffect->SetInt(m_hParams[kColorOp], FontDraw_ColourOp(flags));
    m_pTexture->Touch(renderer->GetFrameCounter(), renderer);
    m_pEffect->SetTexture(m_hParams[kTexDiffuse], m_pTexture->GetD3DTexture());
    m_pEffect->SetMatrix(m_hParams[kWVP], ToDevice(renderer->GetWVPMatrix()));
}

void CGImgFontR::DrawBatch(CGERenderer* renderer, uint32_t quads) {
    uint32_t passes = 0;
    // End is owed once Begin succeeds, even when there is no pass or BeginPass fails; EndPass is
    // owed only after a successful BeginPass.
    if (!plat::gfx::Succeeded(m_pEffect->Begin(&passes, 0))) return;
    if (passes > 0 && plat::gfx::Succeeded(m_pEffect->BeginPass(0))) {
        renderer->DrawTriangleList(quads * 2);
        m_pEffect->EndPass();
    }
    m_pEffect->End();
}

int32_t CGImgFontR::AppendTextQuads(std::vector<CVertexCT1>& out, const char16_t* text, int32_t n, float x, float y,
                                    float z, uint32_t color, uint32_t flags) const {
    if (!text || !CanDraw()) return 0;
    FontDraw_AlignOrigin(m_header, GetTextWidth(text, n), flags, x, y);
    const uint32_t shadow = FontDraw_ShadowColour(color);
    auto addQuad = [&](const CGImgRect& rect, float qx, float qy, float qz, uint32_t colour) {
        // The quad is addressed by index, and only after the resize, because growing the vector
        // can move its storage.
        const size_t at = out.size();
        out.resize(at + 6);
        CGERenderer::BuildGlyphQuad(&out[at], &out[at + 3], colour, m_fTextureWidth, m_fTextureHeight, &rect, qx, qy,
                                    qz);
    };
    return m_pMarkup->WalkText(text, n, m_header.letterSpacing, [&](const CGFontGlyph& glyph, int32_t, int32_t pen) {
        const CGImgRect rect{glyph.atlasX, glyph.atlasY, glyph.width, glyph.height};
        const float penX = x + static_cast<float>(pen);
        const float glyphY = y + static_cast<float>(glyph.yOffset);
        // The shadow goes in first so that the glyph is drawn after it. With x = 100, y = 50, a
        // pen of 10 and a y offset of 3, the shadow lands at (111, 54) and the glyph at (110, 53).
        if (flags & kFontDrawShadow) addQuad(rect, penX + 1.0f, glyphY + 1.0f, z + 1.0f, shadow);
        addQuad(rect, penX, glyphY, z, color);
    });
}

bool CGImgFontR::DrawQuads(CGERenderer* renderer, const CVertexCT1* vertices, uint32_t quads, uint32_t flags) {
    if (!renderer || !CanDraw() || (quads > 0 && !vertices)) return false;
    CGERDynamicVB* buffer = renderer->GetNextDynamicVB();
    if (!buffer) return false;
    const uint32_t slots = buffer->GetSize() / kQuadBytes;
    const uint32_t capacity = slots > 2 ? slots - 2 : 0;
    // A glyph and its shadow go into one draw.
    const uint32_t perGlyph = (flags & kFontDrawShadow) ? 2 : 1;
    if (capacity < perGlyph) {
        buffer->Release();
        return false;
    }
    // Rounded down so that a full batch ends on a whole glyph. A buffer of 14544 bytes has 101
    // slots and a capacity of 99; with shadows the batch is 98, so 250 quads go out as 98, 98 and
    // 54.
    const uint32_t batch = capacity - capacity % perGlyph;
    renderer->SetVertexFmt();
    renderer->SetStreamSourceVB(buffer);
    SetEffectParameters(renderer, flags);
    uint32_t done = 0;
    // Runs once even for zero quads, where nothing is copied or drawn and the result is still
    // true. The batch is at least 1 and the count advances even when a lock fails, so the loop
    // ends.
    do {
        const uint32_t count = std::min(batch, quads - done);
        void* locked = buffer->LockDiscard(capacity * kQuadBytes);
        if (locked && count > 0) std::memcpy(locked, vertices + size_t{done} * 6, size_t{count} * kQuadBytes);
        buffer->Unlock();
        if (locked && count > 0) DrawBatch(renderer, count);
        done += count;
    } while (done < quads);
    buffer->Release();
    return true;
}

int32_t CGImgFontR::DrawText(CGERenderer* renderer, const char16_t* text, int32_t n, float x, float y, float z,
                             uint32_t color, uint32_t flags) {
    if (!renderer || !text || !CanDraw()) return 0;
    m_textQuads.clear();
    const int32_t advance = AppendTextQuads(m_textQuads, text, n, x, y, z, color, flags);
    const auto quads = static_cast<uint32_t>(m_textQuads.size() / 6);
    return DrawQuads(renderer, m_textQuads.data(), quads, flags) ? advance : 0;
}

}  // namespace KV3
