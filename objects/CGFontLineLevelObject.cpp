// The one-line font kinds' shared part: font, drawing, hits and bounds.
#include "objects/CGFontLineLevelObject.h"

#include "foundation/CGColor.h"
#include "foundation/CGMatrix.h"
#include "objects/TextKindSupport.h"
#include "render/CGERenderer.h"
#include "render/CGImgFontR.h"
#include "scene/CGLevelFrame.h"

namespace KV3 {

// drawsEmpty is fixed here for the object's life. CopyLineTo leaves it out, since a copy gets its
// own from its constructor.
CGFontLineLevelObject::CGFontLineLevelObject(int32_t clsid, bool drawsEmpty)
    : CGLevelObject(clsid), m_blDrawsEmpty(drawsEmpty) {}

CGFontLineLevelObject::~CGFontLineLevelObject() = default;

// True means a frame was there, not that a font was found: the find's result replaces the held
// font even when it is null. Users of m_pFont therefore still test it.
bool CGFontLineLevelObject::LookUpFont(const char16_t* kind) {
    CGCountedRef<CGLevelFrame> frame;
    frame.Adopt(GetFrameRef());
    if (!frame) return false;
    m_pFont.Adopt(TextKind_FindFont(frame.Peek(), m_strFontName, kind, m_strName.GetText()));
    return true;
}

void CGFontLineLevelObject::ResetLook() {
    m_pFont.Release();
    m_dwFontColor = 0xFFFFFFFFu;
    m_dwFontTextParams = 0x3;
}

void CGFontLineLevelObject::CopyLineTo(CGFontLineLevelObject& copy) const {
    copy.m_strName.Assign(m_strName);
    copy.m_strName.Append(u"_clone");
    copy.m_vPos = m_vPos;
    copy.m_fAlpha = m_fAlpha;
    // The copy shares the font already held, so it can draw without a frame to look one up in.
    copy.m_pFont.Assign(m_pFont.Peek());
    copy.m_strFontName.Assign(m_strFontName);
    copy.m_rcText = m_rcText;
    copy.m_dwFontColor = m_dwFontColor;
    copy.m_dwFontTextParams = m_dwFontTextParams;
}

void* CGFontLineLevelObject::GetParamAddress(const char16_t* name) {
    return TextKind_ParamAddress(name, m_vPos, m_fAlpha);
}

CGVector3 CGFontLineLevelObject::GetWorldPosition() { return CGLevelObject::GetWorldPosition() + m_vPos; }

bool CGFontLineLevelObject::Render(CGERenderer* renderer) {
    CGImgFontR* font = m_pFont.Peek();
    if (!renderer || !font) return false;
    // The placement carries the position, so the text itself is drawn at 0, 0, 0. PopWorldMatrix
    // below balances this call, so no return may come between them.
    TextKind_BeginDraw(renderer, TextKind_Placement(*this, m_vPos));
    // Both alphas multiply into the colour's own: an effective 0.5 and an m_fAlpha of 0.5 scale it
    // by 0.25.
    const uint32_t color = ColorARGB_ScaleAlpha(m_dwFontColor, GetEffectiveAlpha() * m_fAlpha);
    const CGString& line = GetLine();
    if (m_blDrawsEmpty || line.IsNotEmpty()) {
        font->DrawText(renderer, line.GetText(), line.GetLength(), 0.0f, 0.0f, 0.0f, color, m_dwFontTextParams);
    }
    renderer->PopWorldMatrix();
    return true;
}

bool CGFontLineLevelObject::HitTest(float x, float y, float* z) {
    return TextKind_HitTest(m_rcText, m_vPos, x, y, z, m_vPos.z + m_rcText.z);
}

bool CGFontLineLevelObject::GetRect(CGRect& out, bool world) {
    // GetWorldPosition already includes m_vPos, so the two offsets are alternatives and are not
    // added together.
    out = TextKind_Moved(m_rcText, world ? GetWorldPosition() : m_vPos);
    return true;
}

const SEditChoices* CGFontLineLevelObject::FindFlags(const char16_t* name) {
    // Anchor names are answered first; a name the anchors don't know goes on to the base.
    const SEditChoices* anchors = TextKind_FindAnchorFlags(name);
    return anchors ? anchors : CGLevelObject::FindFlags(name);
}

}  // namespace KV3
