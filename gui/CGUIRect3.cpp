// The rect control: drawing, hits, record, copies and properties.
#include "gui/CGUIRect3.h"

#include "foundation/CGColor.h"
#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CGVector2.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "gui/GUIPropertyRows.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {

CGUIRect3::CGUIRect3() : CGUIControl3(GUIKind_Rect) { m_strID.Assign(u"rc_"); }

// Returns false, with nothing drawn, for a null renderer or while m_blDrawEnable is off. The push
// and the pop bracket the control's own matrix, so the caller's world matrix is back in place
// afterwards.
bool CGUIRect3::Render(CGERenderer* renderer) {
    if (!renderer || !m_blDrawEnable) return false;
    CGMatrix local;
    GetLocalTransform(local);
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(local);
    const uint32_t color = ColorARGB_ScaleAlpha(m_dwColor, GetEffectiveAlpha());
    // Comes after the multiply, so the rectangle, whose corners are in the control's own space, is
    // placed by the matrix just set.
    renderer->ApplyTransforms();
    if (m_blFillRect) {
        renderer->DrawTexturedRect(nullptr, m_rcArea, color, 0.0f, 0.0f, 0.0f, 0.0f);
    } else {
        renderer->DrawRectFrame(color, m_rcArea);
    }
    renderer->PopWorldMatrix();
    return true;
}

// The part number is ignored. The geometry is measured and not held; a null object or one of
// another kind leaves the area as it was.
void CGUIRect3::SetPart(int32_t, CEditParams* object) {
    if (auto* geometry = dynamic_cast<CGExpSimpleGeometryR*>(object)) geometry->GetBounds(m_rcArea);
}

// The point is taken into the control's own space and compared with the untransformed area. Edges
// count as inside: with left 10 and right 50, an x of 50 hits and 50.5 misses. The depth is
// written on a hit and left alone on a miss.
bool CGUIRect3::HitTest(float x, float y, float* depth, bool visibleOnly) {
    if (visibleOnly && !(m_nGUICtrlFlags & GUICtrl_Visible)) return false;
    const CGVector2 p = PointToLocal(x, y);
    const CGRect& a = m_rcArea;
    if (p.x < a.left || p.x > a.right || p.y < a.top || p.y > a.bottom) return false;
    if (depth) *depth = m_vPos.z;
    return true;
}

bool CGUIRect3::GetRect(CGRect& out, bool world) {
    TransformedArea(m_rcArea, out, world);
    return true;
}

// Serves both Write and Read, so the order of this chain is the record's layout. The chain stops
// at the first field that fails.
bool CGUIRect3::Transfer(CRecordTransfer& t) {
    if (!(t.Version() && t.UInt32(m_dwColor) && t.Rect(m_rcArea) && t.Bool(m_blFillRect))) return false;
    if (t.From(2)) return t.Bool(m_blDrawEnable);
    m_blDrawEnable = true;
    return true;
}

bool CGUIRect3::Write(CGFile* file) {
    if (!CGUIControl3::Write(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    return Transfer(t);
}

bool CGUIRect3::Read(CGFile* file, CGERenderer* renderer, CGSndManager* sound) {
    if (!CGUIControl3::Read(file, renderer, sound)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    return Transfer(t);
}

// The common part is copied from a control of another kind too; the rect's own fields need another
// rect.
void CGUIRect3::CopyFrom(CGUIControl3* other) {
    if (!other || other == this) return;
    CGUIControl3::CopyFrom(other);
    auto* rect = dynamic_cast<CGUIRect3*>(other);
    if (!rect) return;
    m_dwColor = rect->m_dwColor;
    m_rcArea = rect->m_rcArea;
    m_blFillRect = rect->m_blFillRect;
    m_blDrawEnable = rect->m_blDrawEnable;
}

const CPropertyRowTable& CGUIRect3::GetPropertyRows() {
    using R = TPropertyRows<CGUIRect3>;
    using C = CGUIRect3;
    using Color = TGUIColorRow<C, &C::m_dwColor>;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Rect properties"),
        R::Field<nEPT_Rect, &C::m_rcArea>(u"m_rcArea", u"Area"),
        R::Access<nEPT_Color, Color::Get, Color::Set>(u"m_dwColor", u"Color"),
        R::Field<nEPT_Bool, &C::m_blDrawEnable>(u"m_blDrawEnable", u"Draw Enable"),
        R::Field<nEPT_Bool, &C::m_blFillRect>(u"m_blFillRect", u"Fill Rect"),
        R::End(u"__Rect properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
