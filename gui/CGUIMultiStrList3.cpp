// The multi-string list: wrapped blocks, drawing until the area is full,
// record and copies.
#include "gui/CGUIMultiStrList3.h"

#include "foundation/CGColor.h"
#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CGVector2.h"
#include "foundation/CRecordTransfer.h"
#include "gui/CGUIStrList3.h"
#include "render/CGERenderer.h"
#include "render/CGImgFontR.h"

namespace KV3 {

CGUIMultiStrList3::CGUIMultiStrList3() : CGUIControl3(GUIKind_MultiStrList) { m_strID.Assign(u"multistrlist_"); }

CGUIMultiStrList3::~CGUIMultiStrList3() { CGUIMultiStrList3::Clear(); }

CGUIMultiStrList3* CGUIMultiStrList3::Clone() {
    auto* copy = new CGUIMultiStrList3();
    copy->CopyFrom(this);
    return copy;
}

void CGUIMultiStrList3::Clear() {
    m_strTestString.Clear();
    m_Blocks.clear();
    m_pFont.Release();
    CGUIControl3::Clear();
}

bool CGUIMultiStrList3::AddText(const char16_t* text) {
    if (!text || GetBlockCount() >= m_nMaxStrCount) return false;
    auto block = std::make_unique<CGTextBlock>();
    const float width = m_rcListArea.right - m_rcListArea.left;
    block->SetWidth(width < kMinWrapWidth ? kMinWrapWidth : width);
    if (m_pFont) block->Wrap(m_pFont.Peek(), text);
    m_Blocks.push_back(std::move(block));
    return true;
}

void CGUIMultiStrList3::ReloadFont() {
    CGCountedRef<CGImgFontR> font;
    font.Adopt(GetFont(m_strFontName.GetText()));
    if (font) SetFont(font.Peek());
}

void CGUIMultiStrList3::SetFont(CGImgFontR* font) { m_pFont.Assign(font); }

void CGUIMultiStrList3::Refill() {
    RemoveAllTexts();
    if (!m_strTestString.IsNotEmpty()) return;
    for (int32_t i = 0; i < m_nMaxStrCount; ++i) AddText(m_strTestString.GetText());
}

void CGUIMultiStrList3::OnStringsChanged() {
    ReloadFont();
    CGUIControl3::OnStringsChanged();
}

bool CGUIMultiStrList3::HitTest(float x, float y, float* depth, bool visibleOnly) {
    if (visibleOnly && !(m_nGUICtrlFlags & GUICtrl_Visible)) return false;
    CGMatrix local;
    GetLocalTransform(local);
    CGVector2 p;
    CGMatrix::PointToLocal(p, local, x, y);
    const CGRect& a = m_rcListArea;
    if (p.x < a.left || p.x > a.right || p.y < a.top || p.y > a.bottom) return false;
    if (depth) *depth = m_vPos.z;
    return true;
}

bool CGUIMultiStrList3::GetRect(CGRect& out, bool world) {
    CGMatrix transform;
    if (world) {
        GetWorldTransform(transform);
    } else {
        GetLocalTransform(transform);
    }
    CGRect::TransformBoundsKeepZ(out, m_rcListArea, transform);
    return true;
}

// ---- Drawing ----

std::vector<float> CGUIMultiStrList3::BlockOffsets() const {
    std::vector<float> offsets;
    if (!m_pFont) return offsets;
    const float line = static_cast<float>(m_pFont->GetLineHeight());
    float y = m_rcListArea.top;
    for (const auto& block : m_Blocks) {
        offsets.push_back(y - m_rcListArea.top);
        y += static_cast<float>(block->GetHeight(m_pFont.Peek()) + m_nStringMarginV);
        // The next block would not show its first line.
        if (!(m_rcListArea.bottom > y + line)) break;
    }
    return offsets;
}

bool CGUIMultiStrList3::Render(CGERenderer* renderer) {
    if (!renderer || !m_pFont) return false;
    CGMatrix local;
    GetLocalTransform(local);
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(local);
    renderer->ApplyTransforms();
    const float alpha = GetEffectiveAlpha();
    const uint32_t color = ColorARGB_ScaleAlpha(m_dwFontColor, alpha);
    const uint32_t stroke = ColorARGB_ScaleAlpha(m_dwFontShadowColor, alpha);
    const CGRect& a = m_rcListArea;
    const std::vector<float> offsets = BlockOffsets();
    for (size_t i = 0; i < offsets.size(); ++i) {
        const float y = a.top + offsets[i];
        if (m_nFlags & kShowNumbers) {
            const CGString prefix = GUIList_NumberPrefix(static_cast<int32_t>(i));
            const float x = a.left - static_cast<float>(m_pFont->GetTextWidth(prefix.GetText(), -1));
            m_pFont->DrawText(renderer, prefix.GetText(), -1, x, y, a.z, color, m_dwFontTextParams);
        }
        m_Blocks[i]->Draw(renderer, {a.left, y, a.right, a.bottom, 0.0f}, m_dwFontTextParams, color, stroke, 0,
                          m_pFont.Peek());
    }
    renderer->PopWorldMatrix();
    return true;
}

// ---- Record ----

bool CGUIMultiStrList3::Transfer(CRecordTransfer& t) {
    return t.Version() && t.String(m_strFontName) && t.Rect(m_rcListArea) && t.UInt32(m_dwFontColor) &&
           t.UInt32(m_dwFontShadowColor) && t.UInt32(m_dwFontTextParams) && t.Int32(m_nMaxStrCount) &&
           t.UInt32(m_nFlags) && t.Int32(m_nStringMarginV);
}

bool CGUIMultiStrList3::Write(CGFile* file) {
    if (!CGUIControl3::Write(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    return Transfer(t);
}

bool CGUIMultiStrList3::Read(CGFile* file, CGERenderer* renderer, CGSndManager* sound) {
    if (!CGUIControl3::Read(file, renderer, sound)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    if (!Transfer(t)) return false;
    ReloadFont();
    return true;
}

// ---- Copies ----

void CGUIMultiStrList3::CopyFrom(CGUIControl3* other) {
    if (!other || other == this) return;
    CGUIControl3::CopyFrom(other);
    auto* list = dynamic_cast<CGUIMultiStrList3*>(other);
    if (!list) return;
    m_strFontName.Assign(list->m_strFontName);
    m_pFont.Assign(list->m_pFont.Peek());
    m_nMaxStrCount = list->m_nMaxStrCount;
    m_rcListArea = list->m_rcListArea;
    m_dwFontColor = list->m_dwFontColor;
    m_dwFontShadowColor = list->m_dwFontShadowColor;
    m_dwFontTextParams = list->m_dwFontTextParams;
    m_nStringMarginV = list->m_nStringMarginV;
    m_nFlags = list->m_nFlags;
    m_strTestString.Assign(list->m_strTestString);
}

}  // namespace KV3
