// The control base: transforms, alignment, the mouse rules and paths.
#include <cmath>
#include <string>

#include "foundation/CGMatrix.h"
#include "foundation/CGRect.h"
#include "foundation/StrFunctions.h"
#include "gui/CGUIControl3.h"
#include "gui/CGUIManager3.h"

namespace KV3 {
namespace {

// Scale (the factor on x and y), rotation about z, then the move.
void BuildTransform(CGMatrix& out, const CGVector3& scale, float factor, float angle, float x, float y, float z) {
    // Points are treated as row vectors, so the move sits in row 3 and a point gives x' =
    // x*m[0][0] + y*m[1][0] + m[3][0]. With factor 2, scale 1, angle 0 and x = 10, the point (3,
    // 0) lands at 3*2 + 10 = 16.
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    const float sx = factor * scale.x;
    const float sy = factor * scale.y;
    out.SetIdentity();
    out.m[0][0] = sx * c;
    out.m[0][1] = sx * s;
    out.m[1][0] = -sy * s;
    out.m[1][1] = sy * c;
    out.m[2][2] = scale.z;
    out.m[3][0] = x;
    out.m[3][1] = y;
    out.m[3][2] = z;
}

}  // namespace

// ---- Transforms ----

void CGUIControl3::GetTransform(CGMatrix& out, bool world) {
    if (world) {
        GetWorldTransform(out);
    } else {
        GetLocalTransform(out);
    }
}

void CGUIControl3::TransformedArea(const CGRect& area, CGRect& out, bool world) {
    CGMatrix transform;
    GetTransform(transform, world);
    CGRect::TransformBoundsKeepZ(out, area, transform);
}

// The point is in the parent's space. It is compared with the upright box around the transformed
// area, not with the rotated shape, so a turned control can also be hit near the box corners.
bool CGUIControl3::LocalAreaHolds(const CGRect& area, float x, float y) const {
    CGMatrix local;
    GetLocalTransform(local);
    CGRect bounds;
    CGRect::TransformBoundsKeepZ(bounds, area, local);
    return bounds.Contains({x, y});
}

// The depth is written only on a hit, so a caller must not read it after false. It is the
// control's own z, without the parents' z added.
bool CGUIControl3::HitTestArea(const CGRect& area, float x, float y, float* depth, bool visibleOnly) {
    if (visibleOnly && !(m_nGUICtrlFlags & GUICtrl_Visible)) return false;
    if (!LocalAreaHolds(area, x, y)) return false;
    if (depth) *depth = m_vPos.z;
    return true;
}

// All four edges count as inside, so a point on the border shared by two adjoining controls lies
// in both.
bool CGUIControl3::InLocalRect(float x, float y, bool visibleOnly) {
    if (visibleOnly && !(m_nGUICtrlFlags & GUICtrl_Visible)) return false;
    CGRect bounds;
    GetRect(bounds, false);
    return x >= bounds.left && x <= bounds.right && y >= bounds.top && y <= bounds.bottom;
}

// The align offset is added to the position after scale and rotation, so it is measured in the
// parent's units and does not grow with the control's scale.
void CGUIControl3::GetLocalTransform(CGMatrix& out) const {
    BuildTransform(out, m_vScale, m_fScaleFactor, m_fAngleZ, m_vPos.x + m_vAlignOffset.x, m_vPos.y + m_vAlignOffset.y,
                   m_vPos.z);
}

// Leaves the align offset out, so the result depends on the stored position alone.
void CGUIControl3::GetLocalTransformNoCenter(CGMatrix& out) const {
    BuildTransform(out, m_vScale, m_fScaleFactor, m_fAngleZ, m_vPos.x, m_vPos.y, m_vPos.z);
}

// Builds on the same sum as GetLocalTransform with the content offset added, so content can shift
// while the control's own frame stays put.
void CGUIControl3::GetContentTransform(CGMatrix& out) const {
    BuildTransform(out, m_vScale, m_fScaleFactor, m_fAngleZ, m_vPos.x + m_vAlignOffset.x + m_vContentOffset.x,
                   m_vPos.y + m_vAlignOffset.y + m_vContentOffset.y, m_vPos.z);
}

// Runs the content transform backwards: x and y come in the parent's space and leave in the
// content's own units.
CGVector2 CGUIControl3::PointToContent(float x, float y) const {
    CGMatrix content;
    GetContentTransform(content);
    CGVector2 out;
    CGMatrix::PointToLocal(out, content, x, y);
    return out;
}

CGVector2 CGUIControl3::PointToLocal(float x, float y) const {
    CGMatrix local;
    GetLocalTransform(local);
    CGVector2 out;
    CGMatrix::PointToLocal(out, local, x, y);
    return out;
}

// Multiplies local by parent, in that order, up to the root. A child at x = 5 under a parent at x
// = 100 with factor 2 gets 5*2 + 100 = 110; the reverse order would give 105 and ignore the
// parent's scale for the child's position.
void CGUIControl3::GetWorldTransform(CGMatrix& out) {
    GetLocalTransform(out);
    if (!m_pParent) return;
    CGMatrix parent;
    m_pParent->GetWorldTransform(parent);
    out.MultiplyInPlace(parent);
}

// The recursion calls this same variant, so the align offsets are left out at each level and not
// just for this control.
void CGUIControl3::GetWorldTransformNoCenter(CGMatrix& out) {
    GetLocalTransformNoCenter(out);
    if (!m_pParent) return;
    CGMatrix parent;
    m_pParent->GetWorldTransformNoCenter(parent);
    out.MultiplyInPlace(parent);
}

// ---- Alignment ----

bool CGUIControl3::GetScreenRect(CGRect& out) {
    // GetManager hands over a reference, which is released once the rectangle has been copied.
    // Without a manager, out is left as it was.
    CGUIManager3* manager = GetManager();
    if (!manager) return false;
    manager->CopyScreenRect(out);
    manager->Release();
    return true;
}

CGRect CGUIControl3::AlignmentReference() {
    CGRect reference;
    if (m_nAligmentType == GUIAlignType_Parent) {
        if (m_pParent) m_pParent->GetRect(reference, false);
        return reference;
    }
    GetScreenRect(reference);
    return reference;
}

// Moves first, then sizes, starting from a copy of the input so that an axis without flags stays
// as it is. With a reference of 0..800, an input of 100..200 and MoveHRight with shift 10, right
// becomes 790 and left 690. If both move flags of an axis are set, left or top wins.
bool CGUIControl3::CalcAlignedRect(const CGRect& in, CGRect& out) {
    if (m_nAligmentType == GUIAlignType_None) return false;
    const CGRect ref = AlignmentReference();
    const float w = in.right - in.left;
    const float h = in.bottom - in.top;
    const uint32_t flags = m_nCtrlAligmentFlags;
    out = in;
    if (flags & GUIAlign_MoveHLeft) {
        out.left = ref.left + m_fAlignmentShiftLeft;
        out.right = out.left + w;
    } else if (flags & GUIAlign_MoveHRight) {
        out.right = ref.right - m_fAlignmentShiftRight;
        out.left = out.right - w;
    }
    if (flags & GUIAlign_MoveVTop) {
        out.top = ref.top + m_fAlignmentShiftTop;
        out.bottom = out.top + h;
    } else if (flags & GUIAlign_MoveVBottom) {
        out.bottom = ref.bottom - m_fAlignmentShiftBottom;
        out.top = out.bottom - h;
    }
    // A minimum of zero or less switches the limit off for that axis.
    const bool minWidth = m_fMinCtrlWidth > 0.0f;
    const bool minHeight = m_fMinCtrlHeight > 0.0f;
    // Sizing moves one edge and leaves the other where the move step put it. With the target left
    // at 50, right at 80 and a minimum of 40, the width of 30 is too small, so left goes back to
    // 80 - 40 = 40.
    if (flags & GUIAlign_SizeHLeft) {
        out.left = ref.left + m_fAlignmentShiftLeft;
        if (minWidth && out.right - out.left < m_fMinCtrlWidth) out.left = out.right - m_fMinCtrlWidth;
    }
    // With both horizontal size flags the control stretches between the two shifts. When the
    // minimum applies here, the right edge is pushed outwards and the left one is kept.
    if (flags & GUIAlign_SizeHRight) {
        out.right = ref.right - m_fAlignmentShiftRight;
        if (minWidth && out.right - out.left < m_fMinCtrlWidth) out.right = out.left + m_fMinCtrlWidth;
    }
    if (flags & GUIAlign_SizeVTop) {
        out.top = ref.top + m_fAlignmentShiftTop;
        if (minHeight && out.bottom - out.top < m_fMinCtrlHeight) out.top = out.bottom - m_fMinCtrlHeight;
    }
    if (flags & GUIAlign_SizeVBottom) {
        out.bottom = ref.bottom - m_fAlignmentShiftBottom;
        if (minHeight && out.bottom - out.top < m_fMinCtrlHeight) out.bottom = out.top + m_fMinCtrlHeight;
    }
    return true;
}

// Carries the area into the reference's space, aligns it there and brings it back through the
// inverse, so out is in the same units as area. With alignment off it returns false and leaves out
// alone.
bool CGUIControl3::AlignedArea(const CGRect& area, CGRect& out) {
    if (m_nAligmentType == GUIAlignType_None) return false;
    CGMatrix toReference;
    GetLocalTransform(toReference);
    // The local transform ends in the parent's space, which is enough for parent alignment. Screen
    // alignment also needs the parent's world transform.
    if (m_nAligmentType == GUIAlignType_Screen && PeekParent()) {
        CGMatrix parentWorld;
        PeekParent()->GetWorldTransform(parentWorld);
        toReference.MultiplyInPlace(parentWorld);
    }
    CGRect placed;
    CGRect::TransformBoundsKeepZ(placed, area, toReference);
    CGRect aligned;
    // The result can be ignored, since false comes only from the None type, which has already
    // returned above.
    CalcAlignedRect(placed, aligned);
    CGMatrix back = toReference;
    back.Invert();
    CGRect::TransformBoundsKeepZ(out, aligned, back);
    return true;
}

// The reverse of CalcAlignedRect: it measures the present gaps, so aligning with them keeps the
// control in place. With a reference of 0..800 and a control at 700..790 the right shift is 10,
// and MoveHRight gives 800 - 10 = 790 again.
bool CGUIControl3::InitAlignmentShift() {
    if (m_nAligmentType == GUIAlignType_None) return false;
    CGRect ref;
    if (m_nAligmentType == GUIAlignType_Parent && m_pParent) {
        m_pParent->GetRect(ref, false);
    } else {
        GetScreenRect(ref);
    }
    CGRect rect;
    GetRect(rect, false);
    // GetRect answered in the parent's space, so the rectangle must pass through the parent's
    // world transform before it is compared with the screen. A root control uses the identity.
    if (m_nAligmentType == GUIAlignType_Screen) {
        CGMatrix parentWorld = CGMatrix::Identity();
        if (m_pParent) m_pParent->GetWorldTransform(parentWorld);
        rect.TransformBounds(parentWorld);
    }
    m_fAlignmentShiftLeft = rect.left - ref.left;
    m_fAlignmentShiftRight = ref.right - rect.right;
    m_fAlignmentShiftTop = rect.top - ref.top;
    m_fAlignmentShiftBottom = ref.bottom - rect.bottom;
    return true;
}

bool CGUIControl3::Realign() { return m_nAligmentType != GUIAlignType_None; }

void CGUIControl3::RecalcRect() {
    CGRect discarded;
    GetRect(discarded, false);
}

// ---- Mouse rules ----

int32_t CGUIControl3::MouseButtonTest(float x, float y) {
    // A disabled control takes nothing but can still catch. With both flags set the result is Took
    // and Caught when enabled, and Caught alone when disabled; with WantUI alone, a disabled
    // control gives 0.
    const bool wantUI = (m_nGUICtrlFlags & GUICtrl_WantUI) != 0;
    const bool catchUI = (m_nGUICtrlFlags & GUICtrl_CatchUI) != 0;
    if (!wantUI && !catchUI) return 0;
    if (!HitTest(x, y, nullptr, true)) return 0;
    const bool enabled = !(m_nCtrlStateFlags & GUICtrlState_Disabled);
    if (wantUI && enabled) return catchUI ? GUIMouse_Took | GUIMouse_Caught : GUIMouse_Took;
    return catchUI ? GUIMouse_Caught : 0;
}

int32_t CGUIControl3::OnLButtonDown(float x, float y, uint32_t) {
    const int32_t result = MouseButtonTest(x, y);
    if ((result & GUIMouse_Took) && (m_nGUICtrlFlags & GUICtrl_LBtnDownPostCmd)) {
        // Holds a reference across the call, so that the control and the ID text passed along stay
        // alive even if the message leads to its release.
        CGCountedRef<CGUIControl3> self(this);
        PostMessage(m_strID.GetText(), GUIMsg_Command, GUISysCmd_None, nullptr, 0);
    }
    return result;
}

int32_t CGUIControl3::OnMouseMove(float x, float y, uint32_t) {
    const int32_t result = MouseButtonTest(x, y);
    if (!(result & GUIMouse_Took)) return result;
    // The delay is loaded only when the tooltip is not yet armed, so further moves over the
    // control do not restart the countdown.
    if (!m_blSysToolTipArmed) {
        m_blSysToolTipArmed = true;
        m_fSysToolTipTimer = m_fSysToolTipDelay;
    }
    if (m_blSysToolTipEnable && m_pSysToolTipBalon) {
        // The balloon follows the pointer at the placement offset; its screen correction has to
        // run after this assignment, which would otherwise overwrite it.
        m_pSysToolTipBalon->m_vPos = {x + m_vSysToolTipPlacement.x, y + m_vSysToolTipPlacement.y, 0.0f};
        m_pSysToolTipBalon->KeepOnScreen();
    }
    return result;
}

int32_t CGUIControl3::OnMouseOver(float, float, uint32_t) {
    if ((m_nCtrlStateFlags & GUICtrlState_Disabled) || !m_strMouseCurID.IsNotEmpty()) return 0;
    CGUIManager3* manager = GetManager();
    if (!manager) return 0;
    manager->SetCursorID(m_strMouseCurID);
    manager->Release();
    return GUIMouse_CursorSet;
}

// ---- Paths ----

void CGUIControl3::GetPath(CGString& out) {
    // Each level clears the string before its parent fills it, so nothing is lost and old text
    // never stays. A root "Main" with a child "Ok" gives "Main\Ok\", with a backslash after the
    // last ID too.
    out.Clear();
    if (m_pParent) m_pParent->GetPath(out);
    out.Append(m_strID.GetText());
    out.Append(u"\\");
}

// The caller owns one reference to a control returned as this. The first path element must name
// this control, and the rest is passed on to the children. An empty path can only match the
// control itself, by childID.
CGUIControl3* CGUIControl3::FindByPath(const char16_t* path, const char16_t* childID) {
    if (!path || !*path) {
        if (!childID || Str_Compare(childID, m_strID.GetText()) != 0) return nullptr;
        AddRef();
        return this;
    }
    const char16_t* slash = path;
    while (*slash && *slash != u'\\') ++slash;
    const std::u16string head(path, slash);
    if (Str_Compare(head.c_str(), m_strID.GetText()) != 0) return nullptr;
    // A backslash at the very end does not start another element, so the form GetPath writes is
    // accepted. For "Main\Ok\", Main passes "Ok\" to its children, and there the path ends.
    if (*slash && slash[1]) {
        const int32_t count = GetChildCount();
        // A failed branch does not end the search, so with duplicate IDs a later sibling is still
        // tried.
        for (int32_t i = 0; i < count; ++i) {
            CGCountedRef<CGUIControl3> child;
            // Adopt takes over the reference from GetChild and drops it at the end of the pass;
            // the control found deeper down carries its own.
            child.Adopt(GetChild(i));
            if (!child) continue;
            if (CGUIControl3* found = child->FindByPath(slash + 1, childID)) return found;
        }
        return nullptr;
    }
    // With the path used up, childID is looked up from the control the path led to.
    if (childID) return FindChild(childID);
    AddRef();
    return this;
}

}  // namespace KV3
