// The static text: wrapping, drawing, layout, record, copies and data block.
#include "gui/CGUIStaticText3.h"

#include "foundation/CGColor.h"
#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CGVector2.h"
#include "foundation/CRecordTransfer.h"
#include "gui/GUIControlParts.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/CGImgFontR.h"
#include "scene/CGChanelData.h"

namespace KV3 {

// The kind is a parameter so that a derived control can pass its own. The wrap width is set here
// so that text laid out before the first SetTextArea has one.
CGUIStaticText3::CGUIStaticText3(int32_t kind) : CGUIControl3(kind) {
    m_strID.Assign(u"stext_");
    m_TextBlock.SetWidth(kNewWrapWidth);
}

CGUIStaticText3::~CGUIStaticText3() { CGUIStaticText3::Clear(); }

// The laid-out lines go before the font they were laid out with.
void CGUIStaticText3::Clear() {
    m_TextBlock.Reset();
    m_pFont.Release();
    CGUIControl3::Clear();
}

// ---- Text ----

bool CGUIStaticText3::SetFont(CGImgFontR* font) {
    // Only holds the font. Lines already laid out stay as they are until the text or the area is
    // set again, so callers follow with SetTextArea. Null removes the font and returns false.
    m_pFont.Assign(font);
    return font != nullptr;
}

// Looks the key up, keeps the result as the shown text and wraps it with the present font.
// m_strTextID is not touched, so a text set this way gives way to the stored id's text at the next
// OnStringsChanged.
bool CGUIStaticText3::SetLocalizedText(const char16_t* key) {
    // The key may be the shown text itself: the assignment copies a text
    // from its own buffer before it writes.
    m_strText.Assign(Localize(key));
    return m_TextBlock.SetText(m_pFont.Peek(), m_strText.GetText());
}

void CGUIStaticText3::SetTextArea(const CGRect& area) {
    m_rcTextArea = area;
    const float width = area.right - area.left;
    // The wrap width has a lower limit, while the stored area keeps its own size. An area from 20
    // to 220 wraps at 200 if that is above kMinWrapWidth; a narrower or inverted one wraps at
    // kMinWrapWidth.
    m_TextBlock.SetWidth(width <= kMinWrapWidth ? kMinWrapWidth : width);
    // A text already shown is wrapped again as it stands, which keeps one set by a channel or a
    // data block. The stored id is looked up only when there is no shown text.
    if (m_strText.IsNotEmpty()) {
        m_TextBlock.SetText(m_pFont.Peek(), m_strText.GetText());
        return;
    }
    SetLocalizedText(m_strTextID.GetText());
}

// A name that yields no font leaves the present one in place. The local reference drops its count
// at the end, and SetFont has taken its own by then.
void CGUIStaticText3::ReloadFont() {
    CGCountedRef<CGImgFontR> font;
    font.Adopt(GetFont(m_strFontName.GetText()));
    if (font) SetFont(font.Peek());
}

int32_t CGUIStaticText3::GetTextHeight() const { return m_TextBlock.GetHeight(m_pFont.Peek()); }

bool CGUIStaticText3::OnChanelData(CGChanelData* channel) {
    // The kind is checked first because the static_cast below relies on it.
    if (!channel || channel->GetKind() != CGChanelData::kCmdString) return false;
    SetLocalizedText(static_cast<CGCmdStringChanelData*>(channel)->m_strCmd.GetText());
    return true;
}

// The font comes first so that the wrapping uses it. SetTextArea alone would wrap the old text
// again, as m_strText is not empty, so a stored id is looked up once more to bring in the new
// string. Without an id the shown text stays.
void CGUIStaticText3::OnStringsChanged() {
    ReloadFont();
    SetTextArea(m_rcTextArea);
    if (m_strTextID.IsNotEmpty()) SetLocalizedText(m_strTextID.GetText());
    CGUIControl3::OnStringsChanged();
}

// ---- Geometry ----

void CGUIStaticText3::SetPart(int32_t, CEditParams* object) {
    if (auto* geometry = dynamic_cast<CGExpSimpleGeometryR*>(object)) geometry->GetBounds(m_rcTextArea);
}

bool CGUIStaticText3::HitTest(float x, float y, float* depth, bool visibleOnly) {
    if (visibleOnly && !(m_nGUICtrlFlags & GUICtrl_Visible)) return false;
    const CGVector2 p = PointToLocal(x, y);
    const CGRect& a = m_rcTextArea;
    if (p.x < a.left || p.x > a.right || p.y < a.top || p.y > a.bottom) return false;
    if (depth) *depth = m_vPos.z;
    return true;
}

bool CGUIStaticText3::GetRect(CGRect& out, bool world) {
    TransformedArea(m_rcTextArea, out, world);
    return true;
}

// Goes through SetTextArea instead of storing the area, because the lines must be wrapped to the
// new width. If AlignedArea gives nothing, area and lines stay as they are.
bool CGUIStaticText3::Realign() {
    CGRect local;
    if (!AlignedArea(m_rcTextArea, local)) return false;
    SetTextArea(local);
    return true;
}

// ---- Drawing ----

CGRect CGUIStaticText3::BackBox() const {
    // The width follows the widest line, the height follows the area. For an area from 10 to 210,
    // a widest line of 80 and a horizontal margin of 5, right becomes 90, and the margins then
    // give a box from 5 to 95.
    CGRect box = m_rcTextArea;
    // A block without lines keeps the width of its last lines: only lines
    // shown narrow the box.
    if (m_TextBlock.GetLineCount() > 0 && m_TextBlock.GetWidestLine() > 0)
        box.right = box.left + static_cast<float>(m_TextBlock.GetWidestLine());
    box.left -= static_cast<float>(m_nBackMarginH);
    box.right += static_cast<float>(m_nBackMarginH);
    box.top -= static_cast<float>(m_nBackMarginV);
    box.bottom += static_cast<float>(m_nBackMarginV);
    return box;
}

bool CGUIStaticText3::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    CGMatrix local;
    GetLocalTransform(local);
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(local);
    const float alpha = GetEffectiveAlpha();
    // Worked out ahead of the test because the frame further down uses this colour too, even when
    // the back is not drawn.
    const uint32_t back = ColorARGB_ScaleAlpha(m_dwBackColor, alpha);
    if (m_blDrawBack) {
        renderer->ApplyTransforms();
        renderer->DrawTexturedRect(nullptr, BackBox(), back, 0.0f, 0.0f, 0.0f, 0.0f);
    }
    // Without a font just the text is left out; the back and the frame still draw, and the call
    // still returns true.
    if (m_pFont) {
        m_TextBlock.Draw(renderer, m_rcTextArea, m_dwFontTextParams, ColorARGB_ScaleAlpha(m_dwFontColor, alpha),
                         ColorARGB_ScaleAlpha(m_dwFontShadowColor, alpha), m_dwTextBoxAlignParams, m_pFont.Peek());
    }
    if (m_blShowRect) {
        renderer->ApplyTransforms();
        renderer->DrawRectFrame(back, m_rcTextArea);
    }
    renderer->PopWorldMatrix();
    return true;
}

// ---- Record ----

bool CGUIStaticText3::Transfer(CRecordTransfer& t) {
    // Write and Read share this chain, so its order is the record's layout.
    if (!(t.Version() && t.Rect(m_rcTextArea) && t.String(m_strFontName) && t.String(m_strTextID) &&
          t.UInt32(m_dwFontColor) && t.UInt32(m_dwFontShadowColor) && t.UInt32(m_dwFontTextParams) &&
          t.UInt32(m_dwBackColor) && t.Bool(m_blDrawBack) && GUIParts_Span(t, m_nBackMarginH) &&
          GUIParts_Span(t, m_nBackMarginV))) {
        return false;
    }
    if (t.From(2)) return t.UInt32(m_dwTextBoxAlignParams);
    // A version-1 record has no box alignment of its own, so the text parameters stand in for it.
    m_dwTextBoxAlignParams = m_dwFontTextParams;
    return true;
}

bool CGUIStaticText3::Write(CGFile* file) {
    if (!CGUIControl3::Write(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    return Transfer(t);
}

bool CGUIStaticText3::Read(CGFile* file, CGERenderer* renderer, CGSndManager* sound) {
    if (!CGUIControl3::Read(file, renderer, sound)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    if (!Transfer(t)) return false;
    // Emptied so that SetTextArea below looks up the id just read instead of wrapping the text
    // shown before. The font is loaded in between, as that layout needs it.
    m_strText.Clear();
    ReloadFont();
    SetTextArea(m_rcTextArea);
    return true;
}

// ---- Copies ----

void CGUIStaticText3::CopyFrom(CGUIControl3* other) {
    if (!other || other == this) return;
    CGUIControl3::CopyFrom(other);
    auto* text = dynamic_cast<CGUIStaticText3*>(other);
    const int32_t kind = other->GetKind();
    // The cast alone would also let through other controls derived from this class; the kind test
    // limits the text fields to these two kinds.
    if (!text || (kind != GUIKind_StaticText && kind != GUIKind_BlackBar)) return;
    m_pFont.Assign(text->m_pFont.Peek());
    m_strFontName.Assign(text->m_strFontName);
    m_strTextID.Assign(text->m_strTextID);
    m_strText.Assign(text->m_strText);
    m_dwFontColor = text->m_dwFontColor;
    m_dwFontShadowColor = text->m_dwFontShadowColor;
    m_dwFontTextParams = text->m_dwFontTextParams;
    m_dwTextBoxAlignParams = text->m_dwTextBoxAlignParams;
    m_dwBackColor = text->m_dwBackColor;
    m_blDrawBack = text->m_blDrawBack;
    m_nBackMarginH = text->m_nBackMarginH;
    m_nBackMarginV = text->m_nBackMarginV;
    m_blShowRect = text->m_blShowRect;
    // Comes last, since it wraps the copied text with the copied font.
    SetTextArea(text->m_rcTextArea);
}

// ---- Data block ----

CGUIControlDataBlock* CGUIStaticText3::CreateDataBlock() {
    auto* block = new CGUIStaticTextDataBlock();
    FillDataBlock(block);
    return block;
}

// A block of another type receives the common part alone and still counts as filled.
bool CGUIStaticText3::FillDataBlock(CGUIControlDataBlock* block) {
    if (!CGUIControl3::FillDataBlock(block)) return false;
    if (block->GetType() == GUIBlock_StaticText) {
        if (auto* own = dynamic_cast<CGUIStaticTextDataBlock*>(block)) own->m_strText.Assign(m_strText);
    }
    return true;
}

// The block carries the shown text, not the id. It goes through the same lookup as a key and is
// wrapped to this control's present width, and m_strTextID keeps its value.
bool CGUIStaticText3::ApplyDataBlock(CGUIControlDataBlock* block) {
    if (!CGUIControl3::ApplyDataBlock(block)) return false;
    if (block->GetType() == GUIBlock_StaticText) {
        if (auto* own = dynamic_cast<CGUIStaticTextDataBlock*>(block)) SetLocalizedText(own->m_strText.GetText());
    }
    return true;
}

bool CGUIStaticTextDataBlock::Write(CGFile* file) {
    if (!CGUIControlDataBlock::Write(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, 1);
    return t.Version() && t.String(m_strText);
}

// Reads in the order Write uses: the common block, the version, then the text.
bool CGUIStaticTextDataBlock::Read(CGFile* file) {
    if (!CGUIControlDataBlock::Read(file)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    return t.Version() && t.String(m_strText);
}

}  // namespace KV3
