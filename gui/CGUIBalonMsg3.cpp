// The balloon: layout, the tile frame, the icon, clicks, record and copies.
#include "gui/CGUIBalonMsg3.h"

#include <algorithm>

#include "foundation/CGColor.h"
#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "gui/CGUIManager3.h"
#include "gui/CGUITileFrame.h"
#include "render/CGERTexture.h"
#include "render/CGERenderer.h"
#include "render/CGImgFontR.h"

namespace KV3 {

CGUIBalonMsg3::CGUIBalonMsg3() : CGUIControl3(GUIKind_BalonMsg) {
    m_strID.Assign(u"balon_");
    m_nGUICtrlFlags |= GUICtrl_WantUI;
    m_nCtrlStateFlags |= GUICtrlState_Normal;
}

// Inside a destructor a virtual call would reach this class's version in any case; the qualified
// name spells that out.
CGUIBalonMsg3::~CGUIBalonMsg3() { CGUIBalonMsg3::Clear(); }

void CGUIBalonMsg3::Clear() {
    ResetFrame();
    m_pFont.Release();
    // The icon's own children hold it as their parent: cleared, the tree
    // lets go of itself.
    if (m_pIcon) m_pIcon->Clear();
    // Runs after the icon's own Clear, because SetIcon drops this balloon's reference and clears
    // the icon's parent.
    SetIcon(nullptr);
    m_TextBlock.ClearLines();
    m_strID.Clear();
    m_vPos = {};
    m_fBalonAlpha = 1.0f;
    m_blFixedWidth = true;
    CGUIControl3::Clear();
}

// ---- Text and layout ----

bool CGUIBalonMsg3::SetText(const char16_t* text) {
    SetBalloonText(text);
    return true;
}

void CGUIBalonMsg3::SetBalloonText(const char16_t* text) {
    // The text may be the shown one itself: keep a copy first.
    const CGString copy(text);
    m_strText.Assign(copy);
    // Without a font LayoutBalloon skips the wrap, so lines of the former text would stay if they
    // were not dropped here.
    m_TextBlock.ClearLines();
    LayoutBalloon();
}

// Replaces a text given directly through SetText by the one of m_strLocID. AddChild, RemoveChildAt
// and OnStringsChanged all end up here.
void CGUIBalonMsg3::Relayout() { SetBalloonText(Localize(m_strLocID.GetText())); }

// Only swaps the font. Lines and rects keep their last layout until SetBalloonText or Relayout
// runs.
void CGUIBalonMsg3::SetFont(CGImgFontR* font) { m_pFont.Assign(font); }

void CGUIBalonMsg3::ReloadFont() { m_pFont.Adopt(GetFont(m_strFontName.GetText())); }

// Works in the balloon's own coordinates with the body centred on the origin. Example: fixed text
// width 100, text height 20, a 32 by 32 icon, margins 8 and 4, icon margin 6. The extra width is
// 16 + 6 = 22, so the body is 154 wide and 32 + 8 = 40 high, from -77 to 77 and -20 to 20. The
// text runs from -77 + 8 + 32 + 6 = -31 to 69, and the icon's centre goes to x = -53, y = 0.
void CGUIBalonMsg3::LayoutBalloon() {
    CGRect icon;
    // An icon that reports no rect counts as absent: it gets no room and is not moved.
    const bool hasIcon = m_pIcon && m_pIcon->GetRect(icon, false);
    const float iconW = hasIcon ? icon.right - icon.left : 0.0f;
    const float iconH = hasIcon ? icon.bottom - icon.top : 0.0f;
    float extraW = 2.0f * m_fBorderMarginH;
    const float gap = iconW > 0.0f ? m_fIconMargin : 0.0f;
    extraW += gap;
    float wrap = m_fTextWidth;
    if (m_pFont) {
        const float whole = static_cast<float>(m_pFont->GetTextWidth(m_strText.GetText(), -1));
        // A short text wraps at its own width: 60 units of text with a text width of 100 wrap at
        // 60. A fixed-width box still takes the full 100 below.
        if (wrap > whole) wrap = whole;
    }
    // The negated comparison also catches a NaN width, which a plain "less than 16" test would let
    // through.
    if (!(wrap >= 16.0f)) wrap = 16.0f;
    m_TextBlock.SetWidth(wrap);
    if (m_pFont) m_TextBlock.Wrap(m_pFont.Peek(), m_strText.GetText());
    const float textH = static_cast<float>(m_TextBlock.GetHeight(m_pFont.Peek()));
    const float boxH = std::max(textH, iconH) + 2.0f * m_fBorderMarginV;
    const float textW = m_blFixedWidth ? m_fTextWidth : static_cast<float>(m_TextBlock.GetWidestLine());
    const float boxW = textW + extraW + iconW;
    m_rcBody = {-boxW / 2, -boxH / 2, boxW / 2, boxH / 2, 0.0f};
    m_rcText = m_rcBody;
    m_rcText.left += m_fBorderMarginH + iconW + gap;
    m_rcText.right -= m_fBorderMarginH;
    if (!hasIcon) return;
    const float cx = (icon.left + icon.right) / 2;
    const float cy = (icon.top + icon.bottom) / 2;
    // Shifts the position by the distance between the wanted and the present centre, so an icon
    // whose rect is not centred on its position still lands right. With its centre at 10 and -53
    // wanted, x changes by -63.
    m_pIcon->m_vPos.x += m_rcBody.left + m_fBorderMarginH + iconW / 2 - cx;
    m_pIcon->m_vPos.y += -cy;
    m_pIcon->m_vPos.z = 0.0f;
}

// ---- Resources ----

void CGUIBalonMsg3::LoadResources() {
    CGCountedRef<CGUIManager3> manager;
    manager.Adopt(GetManager());
    if (!manager || !manager->PeekRenderer()) return;
    // The font comes before the text, since SetBalloonText measures and wraps with the font held
    // at that moment.
    ReloadFont();
    SetBalloonText(Localize(m_strLocID.GetText()));
    if (m_strTexName.IsNotEmpty()) TakeTexture(manager->PeekRenderer());
}

void CGUIBalonMsg3::OnCreateResources(CGERenderer* renderer, int32_t type) {
    // The icon is held in this class's own member, so creating and releasing resources is passed
    // on to it by hand.
    if (m_pIcon) m_pIcon->OnCreateResources(renderer, type);
    RetakeTexture(renderer, type);
    CGUIControl3::OnCreateResources(renderer, type);
}

void CGUIBalonMsg3::OnReleaseResources(CGERenderer* renderer, int32_t type) {
    CGUIControl3::OnReleaseResources(renderer, type);
    if (m_pIcon) m_pIcon->OnReleaseResources(renderer, type);
    DropTexture(type);
}

void CGUIBalonMsg3::OnStringsChanged() {
    ReloadFont();
    Relayout();
    CGUIControl3::OnStringsChanged();
}

void CGUIBalonMsg3::KeepOnScreen() {
    CGRect screen;
    if (!GetScreenRect(screen)) return;
    CGRect r;
    GetRect(r, false);
    const float t = static_cast<float>(GUITile_SafeSize(m_nTileSize));
    r = {r.left - t, r.top - t, r.right + t, r.bottom + t, r.z};
    float dx = 0.0f, dy = 0.0f;
    // Each overrun becomes a shift of the position: with the screen ending at 800 and the grown
    // rect at 830, dx is -30.
    if (r.right > screen.right) dx = -(r.right - screen.right);
    if (r.left < screen.left) dx += screen.left - r.left;
    if (r.bottom > screen.bottom) dy = -(r.bottom - screen.bottom);
    if (r.top < screen.top) dy += screen.top - r.top;
    m_vPos.x += dx;
    m_vPos.y += dy;
}

// ---- Icon ----

void CGUIBalonMsg3::SetIcon(CGUIControl3* icon) {
    // The extra reference keeps the old icon alive after Assign lets go of it, so that its parent
    // can still be cleared. The old parent is cleared before the new one is set; setting the same
    // icon again therefore ends with this balloon as its parent.
    CGCountedRef<CGUIControl3> old(m_pIcon.Peek());
    m_pIcon.Assign(icon);
    if (old) old->SetParent(nullptr);
    if (icon) icon->SetParent(this);
}

CGUIControl3* CGUIBalonMsg3::GetChild(int32_t index) {
    if (index != 0 || !m_pIcon) return nullptr;
    // The returned pointer carries a reference of its own, which the caller has to release.
    // FindChild does the same.
    m_pIcon->AddRef();
    return m_pIcon.Peek();
}

// There is one slot, so a new control replaces the icon held before. The layout follows at once
// because the icon's size decides the body and the text's left edge.
bool CGUIBalonMsg3::AddChild(CGUIControl3* control) {
    if (!control) return false;
    SetIcon(control);
    Relayout();
    return true;
}

bool CGUIBalonMsg3::InsertChild(CGUIControl3* control, int32_t) { return AddChild(control); }

bool CGUIBalonMsg3::RemoveChildAt(int32_t index) {
    if (index != 0 || !m_pIcon) return false;
    SetIcon(nullptr);
    Relayout();
    return true;
}

bool CGUIBalonMsg3::RemoveChild(CGUIControl3* control) {
    // The null test comes first; otherwise a null control would equal the empty icon slot.
    return control && control == m_pIcon.Peek() && RemoveChildAt(0);
}

int32_t CGUIBalonMsg3::IndexOfChild(CGUIControl3* control) {
    return control && control == m_pIcon.Peek() ? 0 : -1;
}

CGUIControl3* CGUIBalonMsg3::FindChild(const char16_t* id) {
    if (!m_pIcon || !id || m_pIcon->CompareID(id) != 0) return nullptr;
    m_pIcon->AddRef();
    return m_pIcon.Peek();
}

// ---- Input and update ----

void CGUIBalonMsg3::Update(float seconds) {
    // Keeps the balloon alive to the end of the call, even if something run by the update drops
    // the last outside reference.
    CGCountedRef<CGUIControl3> self(this);
    CGUIControl3::Update(seconds);
    // Taken after the base update, so an icon replaced during it is not used, and held while its
    // own update runs.
    CGCountedRef<CGUIControl3> icon(m_pIcon.Peek());
    if (icon && (icon->GetGUIFlags() & GUICtrl_WantTU) && IsVisible()) icon->Update(seconds);
}

int32_t CGUIBalonMsg3::OnLButtonUp(float x, float y, uint32_t keys) {
    CGCountedRef<CGUIControl3> self(this);
    const int32_t result = CGUIControl3::OnLButtonUp(x, y, keys);
    if (result & GUIMouse_Took) PostMessage(m_strID.GetText(), GUIMsg_Command, GUISysCmd_None, nullptr, 0);
    return result;
}

// Edges count as inside, and depth is written only on a hit. The full-screen case comes before the
// rect test and reports kFullScreenDepth instead of the rect's z.
bool CGUIBalonMsg3::HitTest(float x, float y, float* depth, bool visibleOnly) {
    if (visibleOnly && !(m_nGUICtrlFlags & GUICtrl_Visible)) return false;
    if (m_blFullScreenRect) {
        if (depth) *depth = kFullScreenDepth;
        return true;
    }
    CGRect r;
    GetRect(r, false);
    if (x < r.left || x > r.right || y < r.top || y > r.bottom) return false;
    if (depth) *depth = r.z;
    return true;
}

// The area is the body alone, without the frame's tiles; KeepOnScreen adds those itself.
bool CGUIBalonMsg3::GetRect(CGRect& out, bool world) {
    TransformedArea(m_rcBody, out, world);
    return true;
}

// ---- Drawing ----

bool CGUIBalonMsg3::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    // Nothing to show is a success, not an error: false is kept for a missing renderer.
    if (!m_pIcon && m_TextBlock.GetLineCount() == 0) return true;
    CGMatrix local;
    GetLocalTransform(local);
    // Body, text and icon are all placed relative to the balloon, so they are drawn under its
    // matrix. An exit added before PopWorldMatrix would leave the stack unbalanced.
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(local);
    renderer->ApplyTransforms();
    renderer->SetZEnable(false);
    const float alpha = GetEffectiveAlpha();
    // With the depth test off the order of calls decides what covers what: frame, icon, then text.
    DrawFrame(renderer, m_rcBody, ColorARGB_ScaleAlpha(m_dwBackColor, alpha),
              ColorARGB_ScaleAlpha(m_dwBorderColor, alpha));
    CGCountedRef<CGUIControl3> icon(m_pIcon.Peek());
    if (icon && (icon->GetGUIFlags() & GUICtrl_Visible)) icon->Render(renderer);
    if (m_pFont) {
        m_TextBlock.Draw(renderer, m_rcText, m_dwFontTextParams, ColorARGB_ScaleAlpha(m_dwFontColor, alpha),
                         0xFF000000u, 3, m_pFont.Peek());
    }
    renderer->PopWorldMatrix();
    return true;
}

// ---- Record and copies ----

bool CGUIBalonMsg3::Transfer(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* sound) {
    if (!(t.Version() && t.Float(m_fBalonAlpha) && t.String(m_strFontName) && t.String(m_strLocID) &&
          t.Float(m_fTextWidth) && t.UInt32(m_dwFontColor) && t.UInt32(m_dwFontTextParams) &&
          t.UInt32(m_dwBackColor) && t.UInt32(m_dwBorderColor) && t.Float(m_fBorderMarginH) &&
          t.Float(m_fBorderMarginV) && t.Float(m_fIconMargin) && t.Bool(m_blFullScreenRect))) {
        return false;
    }
    bool present = m_pIcon.Peek() != nullptr;
    const bool icon = t.Optional(present, [&] {
        if (t.IsWriting()) return t.Check(m_pIcon->Write(&t.File()));
        CGCountedRef<CGUIControl3> read;
        read.Adopt(CGUIControl3::ReadChild(&t.File(), this, renderer, sound));
        if (!read) return t.Check(false);
        // SetIcon takes its own reference; the local one ends with the block.
        SetIcon(read.Peek());
        return true;
    });
    if (!(icon && TransferTiles(t))) return false;
    // Fields newer than the record's version keep their present values: a version 2 record brings
    // tail and centre pieces but leaves m_blFixedWidth alone.
    if (t.From(2) && !(TransferAppendix(t) && TransferCentres(t))) return false;
    return !t.From(3) || t.Bool(m_blFixedWidth);
}

bool CGUIBalonMsg3::Write(CGFile* file) {
    if (!CGUIControl3::Write(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    return Transfer(t, nullptr, nullptr);
}

bool CGUIBalonMsg3::Read(CGFile* file, CGERenderer* renderer, CGSndManager* sound) {
    if (!CGUIControl3::Read(file, renderer, sound)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    if (!Transfer(t, renderer, sound)) return false;
    // The tile size is checked before LoadResources takes the texture and lays the balloon out.
    CheckTileSize(u"CGUIBalonMsg3::Read", m_strID.GetText());
    LoadResources();
    return true;
}

void CGUIBalonMsg3::CopyFrom(CGUIControl3* other) {
    if (!other || other == this) return;
    CGUIControl3::CopyFrom(other);
    auto* b = dynamic_cast<CGUIBalonMsg3*>(other);
    if (!b) return;
    m_fBalonAlpha = b->m_fBalonAlpha;
    m_pFont.Assign(b->m_pFont.Peek());
    if (b->m_pIcon) {
        CGCountedRef<CGUIControl3> icon;
        // Each balloon gets its own icon, since an icon has a single parent; the font is shared.
        icon.Adopt(b->m_pIcon->Clone());
        if (icon) AddChild(icon.Peek());
    }
    CopyFrameFrom(*b);
    m_strFontName.Assign(b->m_strFontName);
    m_strLocID.Assign(b->m_strLocID);
    m_fTextWidth = b->m_fTextWidth;
    m_rcBody = b->m_rcBody;
    m_rcText = b->m_rcText;
    m_dwFontColor = b->m_dwFontColor;
    m_dwFontTextParams = b->m_dwFontTextParams;
    m_fIconMargin = b->m_fIconMargin;
    m_blFixedWidth = b->m_blFixedWidth;
    // Comes last: AddChild above has already laid out with the old settings and this balloon's own
    // text ID. This pass uses the copied values and shows the source's current text, even one that
    // was set directly.
    SetBalloonText(b->m_strText.GetText());
}

}  // namespace KV3
