// The progress bar: the fill quad of each mode, commands, record, copies
// and properties.
#include "gui/CGUIProgressBar3.h"

#include <cmath>
#include <cstring>

#include "foundation/CEditParamValue.h"
#include "foundation/CGColor.h"
#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "gui/CGUIManager3.h"
#include "gui/GUIPropertyRows.h"
#include "gui/GUISharedTexture.h"
#include "render/CGERTexture.h"
#include "render/CGERenderer.h"
#include "scene/EventEditTables.h"

namespace KV3 {
namespace {

// Pairs of description and pattern, each ended by a null, with an empty string closing the list.
// Its length has to come from sizeof, since a string length would stop at the first null.
constexpr char16_t kTextureFilter[] = u"Images *.png;*.jpg;*.tga\0*.png;*.jpg;*.tga\0All files *.*\0*.*\0";
// Names and values run in parallel in the order of EFillMode; a new mode needs an entry in both,
// in the table of FillQuad and in the count given by GetEnumCount.
constexpr const char16_t* kFillModeNames[] = {u"LeftToRight", u"RightToLeft", u"TopToBottom",
                                              u"BottomToTop", u"CenterToLR",  u"CenterToTB"};
constexpr int32_t kFillModeValues[] = {0, 1, 2, 3, 4, 5};

// A size near 0 divides as 1.
float Divisor(float size) { return (size > -0.00001f && size < 0.00001f) ? 1.0f : size; }

// Rounds toward zero, not down: 4.7 becomes 4 and -4.7 becomes -4. z is left alone.
void Truncate(CGRect& r) {
    r.left = std::trunc(r.left);
    r.top = std::trunc(r.top);
    r.right = std::trunc(r.right);
    r.bottom = std::trunc(r.bottom);
}

// t 0 gives from and t 1 gives to; FillQuad swaps the ends to make an edge grow the other way.
float Mix(float from, float to, float t) { return (1.0f - t) * from + t * to; }

}  // namespace

CGUIProgressBar3::CGUIProgressBar3() : CGUIControl3(GUIKind_ProgressBar) {
    m_strID.Assign(u"progress_");
    m_nCtrlStateFlags |= GUICtrlState_Normal;
}

CGUIProgressBar3::~CGUIProgressBar3() { CGUIProgressBar3::Clear(); }

void CGUIProgressBar3::Clear() {
    // Only the texture is dropped here; the file name, rects and colours stay, so the texture can
    // be loaded again.
    m_pTexture.Release();
    CGUIControl3::Clear();
}

// The max is applied last and so wins in a reversed range: with min 0.8 and max 0.2, a value of
// 0.5 is raised to 0.8 and then lowered to 0.2.
void CGUIProgressBar3::SetPercent(float percent) {
    float value = percent;
    if (value < m_vFillPercentRange.x) value = m_vFillPercentRange.x;
    if (value > m_vFillPercentRange.y) value = m_vFillPercentRange.y;
    m_fCurFillPercent = value;
}

// ---- Texture ----

void CGUIProgressBar3::RecalcTexUV() {
    // Zeroed first so that each early return below leaves an empty texture rect and not that of an
    // earlier texture.
    std::memset(m_rcTexUV, 0, sizeof m_rcTexUV);
    plat::gfx::SurfaceDesc desc;
    // A surface size of 0 is turned away here because it is the divisor below.
    if (!m_pTexture || !m_pTexture->GetDesc(&desc) || desc.width == 0 || desc.height == 0) return;
    const float w = static_cast<float>(desc.width);
    const float h = static_cast<float>(desc.height);
    // Left, top, width and height in texels. On a 256 by 64 texture, {32, 16, 64, 32} becomes left
    // 0.125, top 0.25, right 96 / 256 = 0.375 and bottom 48 / 64 = 0.75.
    const int32_t* p = m_rcTexCoordInPixels;
    m_rcTexUV[0] = static_cast<float>(p[0]) / w;
    m_rcTexUV[1] = static_cast<float>(p[1]) / h;
    // Each term is made a float before the sum, so large texel values cannot overflow an int32.
    m_rcTexUV[2] = (static_cast<float>(p[0]) + static_cast<float>(p[2])) / w;
    m_rcTexUV[3] = (static_cast<float>(p[1]) + static_cast<float>(p[3])) / h;
}

void CGUIProgressBar3::TakeTexture(CGERenderer* renderer) {
    // The loader needs these two, but their values go unused: the texture rect comes from the
    // surface size instead.
    float u = 1.0f, v = 1.0f;
    GUITexture_LoadShared(renderer, m_strTexFilename, m_pTexture, u, v);
    // Has to follow every load, since the texel rect is divided by the size of the texture now
    // held.
    RecalcTexUV();
}

void CGUIProgressBar3::LoadTexture() {
    CGCountedRef<CGUIManager3> manager;
    // Adopt takes over the reference that GetManager returns, and it is released when the function
    // ends.
    manager.Adopt(GetManager());
    // Without a manager or renderer the bar keeps what it has, and OnCreateResources can load the
    // texture later.
    if (!manager || !manager->PeekRenderer()) return;
    TakeTexture(manager->PeekRenderer());
}

void CGUIProgressBar3::OnCreateResources(CGERenderer* renderer, int32_t type) {
    // The texture belongs to the managed resources, so it is loaded and released for that type
    // alone.
    if (renderer && type == GUIResource_Managed) TakeTexture(renderer);
    CGUIControl3::OnCreateResources(renderer, type);
}

void CGUIProgressBar3::OnReleaseResources(CGERenderer* renderer, int32_t type) {
    CGUIControl3::OnReleaseResources(renderer, type);
    if (type == GUIResource_Managed) m_pTexture.Release();
}

bool CGUIProgressBar3::OnMessage(const char16_t* ctrlID, int32_t msgID, int32_t sysCmd, const char16_t* userCmd,
                                 int32_t flags) {
    // A message with a null or empty ID is meant for everyone; one that names another control is
    // refused, whatever its kind.
    if (ctrlID && *ctrlID && CompareID(ctrlID) != 0) return false;
    if (msgID == GUIMsg_Command && sysCmd == GUISysCmd_DoFill) {
        // Goes through the range like any other value: with a range of 0.1 to 0.9, DoFill shows
        // 0.9 and Reset shows 0.1.
        SetPercent(1.0f);
        return true;
    }
    if (msgID == GUIMsg_Command && sysCmd == GUISysCmd_Reset) {
        SetPercent(0.0f);
        return true;
    }
    return CGUIControl3::OnMessage(ctrlID, msgID, sysCmd, userCmd, flags);
}

// ---- Drawing ----

bool CGUIProgressBar3::FillQuad(CGRect& q, float uv[4]) const {
    // Works on a copy cut to whole units, so the stored rect keeps its fractions.
    CGRect r = m_rcBarRect;
    Truncate(r);
    const float w = r.right - r.left;
    const float h = r.bottom - r.top;
    const float f = m_fCurFillPercent;
    const float uL = m_rcTexUV[0], vT = m_rcTexUV[1], uR = m_rcTexUV[2], vB = m_rcTexUV[3];
    const float cx = (r.left + r.right) * 0.5f;
    const float cy = (r.top + r.bottom) * 0.5f;
    // The four one-sided modes move a single edge of the full bar, and the other three stay put.
    q = r;
    switch (m_nFillMode) {
        case kLeftToRight: q.right = r.left + w * f; break;
        case kRightToLeft: q.left = r.right - w * f; break;
        case kTopToBottom: q.bottom = r.top + h * f; break;
        case kBottomToTop: q.top = r.bottom - h * f; break;
        case kCenterToLR: {
            // The quad is built around the centre, with the fraction applied to the half width: a
            // bar 256 wide at 0.5 reaches 64 to either side. A bar of almost no width counts as 1
            // wide. Unlike the one-sided modes, this one sets z to 0.
            const float hw = Divisor(w) * f * 0.5f, hh = Divisor(h) * 0.5f;
            q = {cx - hw, cy - hh, cx + hw, cy + hh, 0.0f};
            break;
        }
        case kCenterToTB: {
            // The same with the axes swapped: the height grows and the width stays whole.
            const float hw = Divisor(w) * 0.5f, hh = Divisor(h) * f * 0.5f;
            q = {cx - hw, cy - hh, cx + hw, cy + hh, 0.0f};
            break;
        }
        // The mode can come unchecked from a record or a property, and it is the index into the
        // table below, so other values must leave here.
        default: return false;
    }
    // Whole units again, now for the moved edge. A bar from -128 to 128 at 0.3 ends at -51.2,
    // which becomes -51.
    Truncate(q);
    const bool horizontal = m_nFillMode == kLeftToRight || m_nFillMode == kRightToLeft || m_nFillMode == kCenterToLR;
    // The share is measured on the truncated quad rather than taken from the fraction, so the
    // image is cut where the quad ends. In the example above it is 77 / 256, about 0.301, and not
    // 0.3.
    const float t = horizontal ? (q.right - q.left) / Divisor(w) : (q.bottom - q.top) / Divisor(h);
    const float um = (uL + uR) * 0.5f, vm = (vT + vB) * 0.5f;
    // One row of left, top, right and bottom for each mode, in the order of EFillMode. The image
    // is uncovered and not squeezed: right to left with a share of 0.25 over u 0 to 1 starts at u
    // 0.75. The centre modes open from the middle of the image.
    const float table[6][4] = {
        {uL, vT, Mix(uL, uR, t), vB},          {Mix(uR, uL, t), vT, uR, vB},
        {uL, vT, uR, Mix(vT, vB, t)},          {uL, Mix(vB, vT, t), uR, vB},
        {Mix(um, uL, t), vT, Mix(um, uR, t), vB}, {uL, Mix(vm, vT, t), uR, Mix(vm, vB, t)},
    };
    // The size is taken from a table row, because uv is a pointer here and its sizeof would not be
    // that of four floats.
    std::memcpy(uv, table[m_nFillMode], sizeof table[0]);
    return true;
}

bool CGUIProgressBar3::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    CGMatrix local;
    GetLocalTransform(local);
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(local);
    const float alpha = GetEffectiveAlpha();
    renderer->ApplyTransforms();
    // The outline is drawn before the fill, which therefore covers it where they overlap. It is
    // truncated as in FillQuad, so a full bar and its outline share their edges.
    if (m_blShowBorder) {
        CGRect r = m_rcBarRect;
        Truncate(r);
        renderer->DrawRectFrame(ColorARGB_ScaleAlpha(m_dwBorderColor, alpha), r);
    }
    CGRect q;
    float uv[4];
    // A mode without a fill still leaves the outline drawn.
    if (FillQuad(q, uv)) {
        renderer->DrawTexturedRect(m_pTexture.Peek(), q, ColorARGB_ScaleAlpha(m_dwColor, alpha), uv[0], uv[1], uv[2],
                                   uv[3]);
    }
    renderer->PopWorldMatrix();
    return true;
}

bool CGUIProgressBar3::HitTest(float x, float y, float* depth, bool visibleOnly) {
    if (visibleOnly && !(m_nGUICtrlFlags & GUICtrl_Visible)) return false;
    // The whole bar counts as hit, edges included, however little of it is filled.
    const CGVector2 p = PointToContent(x, y);
    const CGRect& a = m_rcBarRect;
    if (p.x < a.left || p.x > a.right || p.y < a.top || p.y > a.bottom) return false;
    if (depth) *depth = m_vPos.z;
    return true;
}

bool CGUIProgressBar3::GetRect(CGRect& out, bool world) {
    CGMatrix transform;
    GetTransform(transform, world);
    // A rotated bar gives the upright bounds around its corners, not the turned rect itself.
    out = m_rcBarRect;
    out.TransformBounds(transform);
    return true;
}

// ---- Record and copies ----

bool CGUIProgressBar3::Transfer(CRecordTransfer& t) {
    // Serves both Write and Read, with t deciding the direction, so the order of this chain is the
    // record's layout. It stops at the first field that fails.
    int32_t* p = m_rcTexCoordInPixels;
    return t.Version() && t.String(m_strTexFilename) && t.Rect(m_rcBarRect) && t.Int32(m_nFillMode) &&
           t.UInt32(m_dwColor) && t.UInt32(m_dwBorderColor) && t.Bool(m_blShowBorder) &&
           t.Float(m_vFillPercentRange.x) && t.Float(m_vFillPercentRange.y) && t.Int32(p[0]) && t.Int32(p[1]) &&
           t.Int32(p[2]) && t.Int32(p[3]);
}

bool CGUIProgressBar3::Write(CGFile* file) {
    if (!CGUIControl3::Write(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    return Transfer(t);
}

bool CGUIProgressBar3::Read(CGFile* file, CGERenderer* renderer, CGSndManager* sound) {
    if (!CGUIControl3::Read(file, renderer, sound)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    if (!Transfer(t)) return false;
    // Comes after the transfer because it needs the file name and the texel rect. A texture that
    // cannot be loaded yet does not fail the record.
    LoadTexture();
    return true;
}

void CGUIProgressBar3::CopyFrom(CGUIControl3* other) {
    if (!other || other == this) return;
    CGUIControl3::CopyFrom(other);
    auto* bar = dynamic_cast<CGUIProgressBar3*>(other);
    if (!bar) return;
    // The texture is shared and its computed rect copied along, so nothing has to be loaded or
    // computed again.
    m_pTexture.Assign(bar->m_pTexture.Peek());
    m_strTexFilename.Assign(bar->m_strTexFilename);
    m_nFillMode = bar->m_nFillMode;
    m_rcBarRect = bar->m_rcBarRect;
    // Set directly without SetPercent, since the source's range is copied with it.
    m_fCurFillPercent = bar->m_fCurFillPercent;
    m_vFillPercentRange = bar->m_vFillPercentRange;
    std::memcpy(m_rcTexUV, bar->m_rcTexUV, sizeof m_rcTexUV);
    std::memcpy(m_rcTexCoordInPixels, bar->m_rcTexCoordInPixels, sizeof m_rcTexCoordInPixels);
    m_dwBorderColor = bar->m_dwBorderColor;
    m_dwColor = bar->m_dwColor;
    m_blShowBorder = bar->m_blShowBorder;
}

// ---- Properties ----

struct CGUIProgressBar3::Rows {
    using C = CGUIProgressBar3;
    static bool GetRange(C& c, CEditParamValue& value) {
        value.SetRange(c.m_vFillPercentRange.x, c.m_vFillPercentRange.y);
        return true;
    }
    // Takes a range or a two-part vector, with x as min and y as max. The shown fraction is not
    // fitted to the new range until the next SetPercent.
    static bool SetRange(C& c, const CEditParamValue& value) {
        if (value.m_nType == nEPT_Range) {
            c.m_vFillPercentRange = {value.m_fMin, value.m_fMax};
            return true;
        }
        if (value.m_nType != nEPT_Vector2) return false;
        c.m_vFillPercentRange = value.m_vVector2;
        return true;
    }
    static float Percent(C& c) { return c.m_fCurFillPercent; }
    // Edits pass through the same limits as commands do.
    static void SetPercent(C& c, float percent) { c.SetPercent(percent); }
    static bool TextureName(C& c, CEditParamValue& value) {
        // The size in bytes is handed over because the filter has nulls inside.
        value.SetFileName(c.m_strTexFilename.GetText(), kTextureFilter, sizeof kTextureFilter);
        return true;
    }
    static bool SetTextureName(C& c, const CEditParamValue& value) {
        // A plain string is accepted as well as a file name, and either loads the texture at once.
        if (value.m_nType != nEPT_String && value.m_nType != nEPT_FileName) return false;
        c.m_strTexFilename.Assign(value.m_strValue);
        c.LoadTexture();
        return true;
    }
    static bool GetPixels(C& c, CEditParamValue& value) {
        const int32_t* p = c.m_rcTexCoordInPixels;
        value.SetPixelRect(p[0], p[1], p[2], p[3]);
        return true;
    }
    static bool SetPixels(C& c, const CEditParamValue& value) {
        if (value.m_nType != nEPT_PixelRect) return false;
        std::memcpy(c.m_rcTexCoordInPixels, value.m_arrPixelRect, sizeof c.m_rcTexCoordInPixels);
        // The texture rect is derived from these texels and would otherwise still show the old
        // cut.
        c.RecalcTexUV();
        return true;
    }
};

const CPropertyRowTable& CGUIProgressBar3::GetPropertyRows() {
    using R = TPropertyRows<CGUIProgressBar3>;
    using C = CGUIProgressBar3;
    using Border = TGUIColorRow<C, &C::m_dwBorderColor>;
    using Fill = TGUIColorRow<C, &C::m_dwColor>;
    // The fill mode is stored as an int but shown as a choice, whose entries come from the GetEnum
    // methods below. The rows marked AnyTag have setters that check the value's type themselves.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"ProgressBar properties"),
        R::Field<nEPT_Rect, &C::m_rcBarRect>(u"m_rcBarRect", u"Bar Rect"),
        EditRow_ShownAs(R::Field<nEPT_Int, &C::m_nFillMode>(u"m_nFillMode", u"Fill mode"), nEPT_Enum),
        EditRow_AnyTag(R::Custom<nEPT_Range, Rows::GetRange, Rows::SetRange>(u"m_vFillPercentRange", u"Fill % Range")),
        R::Access<nEPT_Float, Rows::Percent, Rows::SetPercent>(u"m_fCurFillPercent", u"Cur Fill %"),
        R::Field<nEPT_Bool, &C::m_blShowBorder>(u"m_blShowBorder", u"Show Border"),
        R::Access<nEPT_Color, Border::Get, Border::Set>(u"m_dwBorderColor", u"Border Color"),
        R::Access<nEPT_Color, Fill::Get, Fill::Set>(u"m_dwColor", u"Fill Color"),
        EditRow_AnyTag(
            R::Custom<nEPT_FileName, Rows::TextureName, Rows::SetTextureName>(u"m_strTexFilename", u"Texture")),
        R::Custom<nEPT_PixelRect, Rows::GetPixels, Rows::SetPixels>(u"m_rcTexCoordInPixels", u"Image rect"),
        R::End(u"__ProgressBar properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

int32_t CGUIProgressBar3::GetEnumCount(const char16_t* name) {
    // Must equal the length of kFillModeNames and kFillModeValues, which are handed out as bare
    // pointers without a length.
    return Str_IsName(name, u"m_nFillMode") ? 6 : CGUIControl3::GetEnumCount(name);
}

int32_t CGUIProgressBar3::GetEnumValueType(const char16_t* name) {
    return Str_IsName(name, u"m_nFillMode") ? nEPT_Int : CGUIControl3::GetEnumValueType(name);
}

const char16_t* const* CGUIProgressBar3::GetEnumNames(const char16_t* name) {
    return Str_IsName(name, u"m_nFillMode") ? kFillModeNames : CGUIControl3::GetEnumNames(name);
}

const int32_t* CGUIProgressBar3::GetEnumValues(const char16_t* name) {
    return Str_IsName(name, u"m_nFillMode") ? kFillModeValues : CGUIControl3::GetEnumValues(name);
}

}  // namespace KV3
