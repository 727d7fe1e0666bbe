// The text lists' shared part: font, area hits and bounds, the leading
// record fields and copies.
#include "gui/CGUIListBase3.h"

#include "foundation/CGMatrix.h"
#include "foundation/CGVector2.h"
#include "foundation/CRecordTransfer.h"
#include "render/CGERenderer.h"
#include "render/CGImgFontR.h"

namespace KV3 {

// Turns a stored font name into a font the list holds, tests points and bounds against one
// rectangle, and carries the shared fields through records and copies. TransferListHead moves only
// the font's name; ReloadFont looks the font up by it, also when the strings change. Drawing
// starts with BeginListDraw, whose pushed matrix the caller pops afterwards.
CGString GUIList_NumberPrefix(int32_t index) {
    CGString prefix;
    prefix.AppendInt(index + 1);
    prefix.Append(u". ");
    return prefix;
}

CGUIListBase3::CGUIListBase3(int32_t kind, int32_t maxCount) : CGUIControl3(kind), m_nMaxStrCount(maxCount) {}

CGUIListBase3::~CGUIListBase3() = default;

void CGUIListBase3::ClearListParts() {
    // The font name stays, so ReloadFont can still find the font after a clear.
    m_strTestString.Clear();
    m_pFont.Release();
}

void CGUIListBase3::CopyListParts(const CGUIListBase3& other) {
    m_strFontName.Assign(other.m_strFontName);
    m_pFont.Assign(other.m_pFont.Peek());
    m_nMaxStrCount = other.m_nMaxStrCount;
    m_rcListArea = other.m_rcListArea;
    m_dwFontColor = other.m_dwFontColor;
    m_dwFontShadowColor = other.m_dwFontShadowColor;
    m_dwFontTextParams = other.m_dwFontTextParams;
    m_nStringMarginV = other.m_nStringMarginV;
    m_nFlags = other.m_nFlags;
    m_strTestString.Assign(other.m_strTestString);
}

void CGUIListBase3::ReloadFont() {
    CGCountedRef<CGImgFontR> font;
    // Adopt takes over the counted reference from GetFont; SetFont adds the list's own, and the
    // local one goes on return.
    font.Adopt(GetFont(m_strFontName.GetText()));
    if (font) SetFont(font.Peek());
}

void CGUIListBase3::SetFont(CGImgFontR* font) { m_pFont.Assign(font); }

void CGUIListBase3::OnStringsChanged() {
    ReloadFont();
    CGUIControl3::OnStringsChanged();
}

bool CGUIListBase3::HitTest(float x, float y, float* depth, bool visibleOnly) {
    if (visibleOnly && !(m_nGUICtrlFlags & GUICtrl_Visible)) return false;
    const CGVector2 p = PointToLocal(x, y);
    const CGRect& a = m_rcListArea;
    // Edges count as hits: in the default area a local x of 128 is inside and 129 is outside. A
    // miss leaves depth unwritten.
    if (p.x < a.left || p.x > a.right || p.y < a.top || p.y > a.bottom) return false;
    if (depth) *depth = m_vPos.z;
    return true;
}

bool CGUIListBase3::GetRect(CGRect& out, bool world) {
    TransformedArea(m_rcListArea, out, world);
    return true;
}

bool CGUIListBase3::TransferListHead(CRecordTransfer& t) {
    // The call order is the field order of the record; the first failure stops the chain and
    // leaves the later fields untouched.
    return t.Version() && t.String(m_strFontName) && t.Rect(m_rcListArea) && t.UInt32(m_dwFontColor) &&
           t.UInt32(m_dwFontShadowColor) && t.UInt32(m_dwFontTextParams);
}

void CGUIListBase3::BeginListDraw(CGERenderer* renderer) {
    CGMatrix local;
    GetLocalTransform(local);
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(local);
    renderer->ApplyTransforms();
}

}  // namespace KV3
