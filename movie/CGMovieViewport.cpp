/*
 * Keeps a camera as centre, aspect ratio, width and z angle and turns it into a matrix and a view
 * rectangle. The height is not stored but worked out as width / aspect where needed, which is why
 * HasView tests that quotient too and a read record must pass it. Read and Write share Transfer,
 * so the order of its calls is the record layout. The property row gives the angle in degrees,
 * while the field, the record and the address from GetParamAddress use radians.
 */
#include "movie/CGMovieViewport.h"

#include <cmath>

#include "foundation/MathFunctions.h"

#include "foundation/CEditParamValue.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"

namespace KV3 {
namespace {

bool GetAngleDegrees(CGMovieViewport& viewport, CEditParamValue& value) {
    value.SetFloat(viewport.m_fAngleZ * kEditDegreesPerRadian);
    return true;
}

bool SetAngleDegrees(CGMovieViewport& viewport, const CEditParamValue& value) {
    viewport.m_fAngleZ = value.m_fValue * kEditRadiansPerDegree;
    return true;
}

// A name added here also needs a branch in GetParamAddress, whose last return treats whatever is
// left as m_fAngleZ.
constexpr const char16_t* kDrivenNames[] = {u"m_vCenterPoint", u"m_fAspectRatio", u"m_fWidth", u"m_fAngleZ"};

// An extent the projection can divide by: finite, and 2 / extent finite too.
bool IsProjectable(float extent) { return std::isfinite(extent) && std::isfinite(2.0f / extent); }

}  // namespace

CGMovieViewport::CGMovieViewport() { m_strID.Assign(u"Viewport"); }

const CPropertyRowTable& CGMovieViewport::GetPropertyRows() {
    using R = TPropertyRows<CGMovieViewport>;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Movie Viewport properties"),
        R::Field<nEPT_String, &CGMovieViewport::m_strID>(u"m_strID", u"ObjectID"),
        R::Field<nEPT_Vector3, &CGMovieViewport::m_vCenterPoint>(u"m_vCenterPoint", u"Center Point"),
        R::Field<nEPT_Float, &CGMovieViewport::m_fAspectRatio>(u"m_fAspectRatio", u"Aspect Ratio"),
        R::Field<nEPT_Float, &CGMovieViewport::m_fWidth>(u"m_fWidth", u"Width"),
        R::Custom<nEPT_Float, GetAngleDegrees, SetAngleDegrees>(u"m_fAngleZ", u"Rotation Angle Z"),
        R::Field<nEPT_Rect, &CGMovieViewport::m_rcVisibleFrame>(u"m_rcVisibleFrame", u"HELPER: Visible Frame"),
        R::End(u"__Movie Viewport properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

bool CGMovieViewport::IsControllableParam(const char16_t* name) {
    if (!name) return false;
    for (const char16_t* driven : kDrivenNames) {
        if (Str_Compare(driven, name) == 0) return true;
    }
    return false;
}

void* CGMovieViewport::GetParamAddress(const char16_t* name) {
    if (!IsControllableParam(name)) return nullptr;
    if (Str_Compare(name, u"m_vCenterPoint") == 0) return &m_vCenterPoint;
    if (Str_Compare(name, u"m_fAspectRatio") == 0) return &m_fAspectRatio;
    if (Str_Compare(name, u"m_fWidth") == 0) return &m_fWidth;
    return &m_fAngleZ;
}

bool CGMovieViewport::Transfer(CRecordTransfer& t) {
    // The chain stops at the first failure, so the fields after it keep their earlier values.
    if (!(t.Version() && t.String(m_strID) && t.Components(m_vCenterPoint) && t.Float(m_fAspectRatio) &&
          t.Float(m_fWidth) && t.Float(m_fAngleZ))) {
        return false;
    }
    // Must come before the frame is derived, since that divides by the aspect ratio. Writing is
    // not held to this test.
    if (t.IsReading() && !HasView()) return false;
    if (t.From(2)) return t.Components(m_rcVisibleFrame);
    // An older record gets its frame from the camera: width 800 and aspect 2 give half sizes 400
    // and 200, so the frame runs from (-400, -200) to (400, 200).
    const float halfWidth = m_fWidth / 2.0f;
    const float halfHeight = (m_fWidth / m_fAspectRatio) / 2.0f;
    m_rcVisibleFrame = CGRect{-halfWidth, -halfHeight, halfWidth, halfHeight, 0.0f};
    return true;
}

bool CGMovieViewport::Write(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kVersion);
    return Transfer(t);
}

bool CGMovieViewport::Read(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    return Transfer(t);
}

// Width 800 with aspect 0 fails because the height is infinite, and width 0 fails because 2 / 0
// is. A negative extent passes, as only finiteness is tested.
bool CGMovieViewport::HasView() const {
    return IsProjectable(m_fWidth) && IsProjectable(m_fWidth / m_fAspectRatio);
}

void CGMovieViewport::BuildViewMatrix(CGMatrix& out) const {
    const float c = Math_CosF(m_fAngleZ);
    const float s = Math_SinF(m_fAngleZ);
    out.SetIdentity();
    // Points are row vectors, so the turn comes first and row 3 then adds the centre. At 90
    // degrees the x axis maps to (0, 1, 0). The origin lands on the centre: this is the camera's
    // placement in the chunk, not the inverse of it.
    out.m[0][0] = c;
    out.m[0][1] = s;
    out.m[1][0] = -s;
    out.m[1][1] = c;
    out.m[3][0] = m_vCenterPoint.x;
    out.m[3][1] = m_vCenterPoint.y;
    out.m[3][2] = m_vCenterPoint.z;
}

void CGMovieViewport::GetViewRect(CGRect& out) const {
    const float w = m_fWidth;
    const float h = m_fWidth / m_fAspectRatio;
    out = CGRect{-w / 2.0f, -h / 2.0f, w / 2.0f, h / 2.0f, 0.0f};
}

// The ID and the visible frame stay as they are in the target, so a key or a working viewport can
// take over a camera without losing its own identity.
void CGMovieViewport::CopyViewFrom(const CGMovieViewport& other) {
    m_vCenterPoint = other.m_vCenterPoint;
    m_fAspectRatio = other.m_fAspectRatio;
    m_fWidth = other.m_fWidth;
    m_fAngleZ = other.m_fAngleZ;
}

}  // namespace KV3
