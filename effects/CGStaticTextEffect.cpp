/*
 * Keeps a font, a text and a wrapped text block in step, and draws the block in a rectangle of the
 * effect's local space. A change of font name, text ID or language looks the text up again through
 * the GUI services and then wraps it. Wrapping needs the font, the width and the text, so these
 * are set before Rewrap runs. Render only reads the wrapped result; colours, margins and draw
 * switches are read at draw time and need no new wrap.
 */
#include "effects/CGStaticTextEffect.h"

#include <algorithm>

#include "effects/IGEffectGUIServices.h"
#include "foundation/CGColor.h"
#include "foundation/CGVector2.h"
#include "foundation/GLog.h"
#include "render/CGERenderer.h"
#include "render/CGImgFontR.h"

namespace KV3 {

CGStaticTextEffect::CGStaticTextEffect() {
    m_nKind = kKindStaticText;
    m_strID.Assign(u"stexteffect_");
    // Matches the default text area, which runs from -128 to 128 and so is 256 wide.
    m_TextBlock.SetWidth(256.0f);
}

CGStaticTextEffect::~CGStaticTextEffect() { CGStaticTextEffect::Clear(); }

void CGStaticTextEffect::Clear() {
    m_TextBlock.Reset();
    m_pFont.Release();
    CGEffect::Clear();
}

void CGStaticTextEffect::OnLanguageChanged() { Localize(); }

CGEffect* CGStaticTextEffect::Clone() {
    auto* clone = new CGStaticTextEffect();
    clone->CopyFrom(this);
    return clone;
}

void CGStaticTextEffect::CopyFrom(CGEffect* source) {
    CGEffect::CopyFrom(source);
    auto* effect = dynamic_cast<CGStaticTextEffect*>(source);
    if (!effect) return;
    m_pFont.Assign(effect->m_pFont.Peek());
    m_rcTextArea = effect->m_rcTextArea;
    // The width is taken from the copied area and set before Rewrap below, so the copied text is
    // wrapped once, with the final font and width.
    m_TextBlock.SetWidth(std::max(m_rcTextArea.right - m_rcTextArea.left, kMinWrapWidth));
    m_strFontName.Assign(effect->m_strFontName);
    m_strTextID.Assign(effect->m_strTextID);
    // The text is copied as already localised, so a copy has its text even without GUI services.
    m_strLocalizedText.Assign(effect->m_strLocalizedText);
    Rewrap();
    m_dwFontColor = effect->m_dwFontColor;
    m_dwFontShadowColor = effect->m_dwFontShadowColor;
    m_dwFontTextParams = effect->m_dwFontTextParams;
    m_dwBackColor = effect->m_dwBackColor;
    m_blDrawBack = effect->m_blDrawBack;
    m_nBackMarginH = effect->m_nBackMarginH;
    m_nBackMarginV = effect->m_nBackMarginV;
    m_blShowRect = effect->m_blShowRect;
}

void CGStaticTextEffect::Reset() {
    m_blAlive = 1;
    CGEffect::ResetLogic();
    FireEvent(u"OnReset", nullptr);
}

void CGStaticTextEffect::SetTextArea(const CGRect& area) {
    m_rcTextArea = area;
    // An area 5 units wide still wraps at 8, and so does an inverted one whose right lies left of
    // its left.
    m_TextBlock.SetWidth(std::max(area.right - area.left, kMinWrapWidth));
    if (m_strLocalizedText.IsNotEmpty()) {
        Rewrap();
    } else {
        Localize();
    }
}

void CGStaticTextEffect::SetFontName(const char16_t* name) {
    m_strFontName.Assign(name ? name : u"");
    // The font comes first because Localize ends in a wrap that measures with it.
    FetchFont();
    Localize();
}

void CGStaticTextEffect::SetTextID(const char16_t* id) {
    m_strTextID.Assign(id ? id : u"");
    Localize();
}

void CGStaticTextEffect::FetchFont() {
    IGEffectGUIServices* gui = PeekGUIManager();
    if (!gui) return;
    CGImgFontR* font = gui->GetFont(m_strFontName.GetText());
    if (!font) {
        GLog_Write(nullptr, u"CGStaticTextEffect::FetchFont() ->> no font \"%s\" for \"%s\"", m_strFontName.GetText(),
                   m_strID.GetText());
    }
    // A failed lookup is adopted too, so the old font does not stay in use under a new name.
    m_pFont.Adopt(font);
}

void CGStaticTextEffect::Localize() {
    IGEffectGUIServices* gui = PeekGUIManager();
    if (!gui) return;
    m_strLocalizedText.Assign(gui->Localize(m_strTextID.GetText()));
    Rewrap();
}

void CGStaticTextEffect::Rewrap() { m_TextBlock.SetText(m_pFont.Peek(), m_strLocalizedText.GetText()); }

// Draws from back to front: plate, text, then frame. The world matrix is pushed after the renderer
// test, so the early return leaves the stack as it was.
bool CGStaticTextEffect::Render() {
    CGERenderer* renderer = PeekRenderer();
    if (!renderer) return false;
    CGMatrix local;
    BuildLocalMatrix(&local);
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(local);
    const float alpha = GetEffectiveAlpha();
    // The effect's alpha is applied to local copies, so the stored colours do not fade further
    // from frame to frame.
    const uint32_t color = ColorARGB_ScaleAlpha(m_dwFontColor, alpha);
    const uint32_t shadow = ColorARGB_ScaleAlpha(m_dwFontShadowColor, alpha);
    const uint32_t back = ColorARGB_ScaleAlpha(m_dwBackColor, alpha);
    if (m_blDrawBack) DrawBackPlate(renderer, back);
    m_TextBlock.Draw(renderer, m_rcTextArea, m_dwFontTextParams, color, shadow, kBlockAlignment, m_pFont.Peek());
    // The frame shares the back colour, even when the plate itself is not drawn.
    if (m_blShowRect) renderer->DrawRectFrame(back, m_rcTextArea);
    renderer->PopWorldMatrix();
    return true;
}

void CGStaticTextEffect::DrawBackPlate(CGERenderer* renderer, uint32_t color) {
    CGRect plate = m_rcTextArea;
    const int32_t widest = m_TextBlock.GetWidestLine();
    // With no measured line the plate keeps the full width of the area. Its height comes from the
    // area in either case: the default -128 to 128 with margin 4 gives -132 to 132.
    if (widest > 0) plate.right = plate.left + static_cast<float>(widest);
    plate.left -= static_cast<float>(m_nBackMarginH);
    plate.right += static_cast<float>(m_nBackMarginH);
    plate.top -= static_cast<float>(m_nBackMarginV);
    plate.bottom += static_cast<float>(m_nBackMarginV);
    renderer->ApplyTransforms();
    renderer->DrawTexturedRect(nullptr, plate, color, 0.0f, 0.0f, 1.0f, 1.0f);
}

bool CGStaticTextEffect::HitTestText(float x, float y, float* z, bool visibleOnly) {
    if (visibleOnly && !HasFlag(kFlagVisible)) return false;
    CGMatrix local;
    BuildLocalMatrix(&local);
    CGVector2 point;
    // The text area is in local space, so the point is carried back through the matrix instead of
    // transforming the rectangle. This keeps the test exact for a rotated effect.
    CGMatrix::PointToLocal(point, local, x, y);
    if (!m_rcTextArea.Contains(point)) return false;
    if (z) *z = m_vPos.z;
    return true;
}

bool CGStaticTextEffect::GetLocalBoundRect(CGRect* out) {
    if (!out) return false;
    CGMatrix local;
    BuildLocalMatrix(&local);
    // The result is an upright rectangle around the transformed area, so for a rotated effect it
    // can be larger than the area HitTestText accepts.
    CGRect::TransformBoundsKeepZ(*out, m_rcTextArea, local);
    return true;
}

}  // namespace KV3
