/*
 * Animates a camera along keys that each own a whole viewport. ApplyPoint blends the cameras of
 * the current segment into the working viewport, and CallSetters then hands that one object to the
 * setter of each usable link. NotifyDependents restarts from the first key in the same way.
 * Everything hangs on m_Working: once Reset has released it, blending and handing on return early.
 */
#include "movie/CGMovieViewportController.h"

#include "foundation/CEditParamValue.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/SplineFormulas.h"
#include "scene/EventEditTables.h"

namespace KV3 {
namespace {

// The type sets the degree and with it how many points are read: two for type 0, three for 1, four
// for 2 and five for any other value. The caller must have filled that many. Type 0 from 800 to
// 400 at t 0.25 gives 700.
float BezierOf(int32_t type, const float* k, float t) {
    switch (type) {
        case 0: return Float_Lerp(k[0], k[1], t);
        case 1: return Float_BezierQuadratic(k[0], k[1], k[2], t);
        case 2: return Float_BezierCubic(k[0], k[1], k[2], k[3], t);
        default: return Float_BezierQuartic(k[0], k[1], k[2], k[3], k[4], t);
    }
}

CGVector3 BezierOf(int32_t type, const CGVector3* k, float t) {
    CGVector3 out{};
    switch (type) {
        case 0: return Vec3_Lerp(out, k[0], k[1], t);
        case 1: return Vec3_BezierQuadratic(out, k[0], k[1], k[2], t);
        case 2: return Vec3_BezierCubic(out, k[0], k[1], k[2], k[3], t);
        default: return Vec3_BezierQuartic(out, k[0], k[1], k[2], k[3], k[4], t);
    }
}

}  // namespace

// ---- the key ----

CGMVPSplineKey::CGMVPSplineKey() { m_pVP.Adopt(new CGMovieViewport()); }

// Being nested, it may reach the private m_pVP. The row gets a getter and no setter, so the
// viewport is edited through the reference and not replaced.
struct CGMVPSplineKey::Rows {
    static bool Viewport(CGMVPSplineKey& key, CEditParamValue& value) {
        value.SetObjectRef(key.m_pVP.Peek());
        return true;
    }
};

const CPropertyRowTable& CGMVPSplineKey::GetPropertyRows() {
    using R = TPropertyRows<CGMVPSplineKey>;
    static constexpr SPropertyRow kRows[] = {
        R::Field<nEPT_Float, &CGMVPSplineKey::m_fKeyTime>(u"m_fKeyTime", u"Key time"),
        R::Custom<nEPT_Object, Rows::Viewport>(u"m_pVP", u"Viewport"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// The start time is copied separately because CopyKeyFrom leaves it out. The copy's constructor
// has already made a viewport of its own, so later edits to one key do not reach the other.
CEditParams* CGMVPSplineKey::Clone() {
    auto* copy = new CGMVPSplineKey();
    copy->m_fStartTime = m_fStartTime;
    copy->CopyKeyFrom(*this);
    return copy;
}

// The text is rebuilt in m_strSuffix on each call, so a returned pointer should not be kept across
// calls.
const char16_t* CGMVPSplineKey::GetDisplaySuffix() {
    const CGMovieViewport& vp = *m_pVP.Peek();
    m_strSuffix.Assign(u" (");
    m_strSuffix.AppendFloat(vp.m_vCenterPoint.x);
    m_strSuffix.Append(u", ");
    m_strSuffix.AppendFloat(vp.m_vCenterPoint.y);
    m_strSuffix.Append(u", ");
    m_strSuffix.AppendFloat(vp.m_vCenterPoint.z);
    m_strSuffix.Append(u") ");
    m_strSuffix.AppendFloat(vp.m_fWidth);
    m_strSuffix.Append(u" - ");
    m_strSuffix.AppendFloat(m_fKeyTime);
    m_strSuffix.Append(u" sec");
    return m_strSuffix.GetText();
}

// Works on the viewport the key already owns, so the pointer from PeekViewport stays the same
// after a read.
bool CGMVPSplineKey::TransferValue(CRecordTransfer& t) { return t.Object(*m_pVP.Peek()); }

void CGMVPSplineKey::CopyKeyFrom(const CGMVPSplineKey& other) {
    m_fKeyTime = other.m_fKeyTime;
    m_pVP->CopyViewFrom(*other.m_pVP.Peek());
}

// ---- the controller ----

CGMovieViewportController::CGMovieViewportController() : TMovieKeyTrack<CGMVPSplineKey>(MovieCtrl_Viewport) {
    m_strID.Assign(u"Viewport_ctrl_");
    m_Working.Adopt(new CGMovieViewport());
}

const CPropertyRowTable& CGMovieViewportController::GetPropertyRows() {
    using R = TPropertyRows<CGMovieViewportController>;
    // A new spline type changes how many keys form a segment, hence the SelectSegment run attached
    // to the row. The value is stored as an int but shown as an enumeration.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Viewport Controller"),
        EditRow_ShownAs(R::Field<nEPT_Int, &CGMovieViewportController::m_nSplineType>(u"m_nSplineType",
                                                                                      u"Spline type")
                            .Then(R::Run<&CGMovieViewportController::SelectSegment>),
                        nEPT_Enum),
        R::Plain(u"m_arrPoints", nEPT_Array, u"Key-points"),
        R::End(u"__Viewport Controller"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

bool CGMovieViewportController::AcceptsType(int32_t type) { return type == nEPT_EmbeddedObject; }

void CGMovieViewportController::AddKey(float keyTime, const CGMovieViewport& camera) {
    auto* key = new CGMVPSplineKey();
    key->m_fKeyTime = keyTime;
    key->PeekViewport()->CopyViewFrom(camera);
    AppendKey(key);
    // Gives up the reference held since new; from here on the track keeps the key alive.
    key->Release();
}

// A key added by name starts with the default camera (width 800, aspect 1, angle 0) and a key time
// of 1 second. It goes to the end, so with three keys present the result is index 3.
int32_t CGMovieViewportController::AddNewArrayElement(const char16_t* name) {
    if (!IsKeys(name)) return TMovieKeyTrack<CGMVPSplineKey>::AddNewArrayElement(name);
    auto* key = new CGMVPSplineKey();
    AppendKey(key);
    key->Release();
    return GetKeyCount() - 1;
}

void CGMovieViewportController::CallSetters() {
    if (!m_Working) return;
    // A setter may run code that drops the last outside reference to this controller; this one
    // keeps it alive until the loop is done.
    const CGCountedRef<CGControlable> keep(this);
    // The count, the link and the working viewport are fetched anew on each pass, so the loop does
    // not rely on values from before a setter ran.
    for (int32_t i = 0; i < GetLinkCount(); ++i) {
        CLink* link = GetLinkRecord(i);
        if (link && link->m_Target && link->m_pParamSetter) {
            link->m_pParamSetter(link->m_Target->GetEditParams(), m_Working.Peek());
        }
    }
}

void CGMovieViewportController::NotifyDependents() {
    CGMovieParamController::NotifyDependents();
    m_fRunningTime = 0.0f;
    m_fLocalTime = 0.0f;
    RewindSegments();
    if (!m_Working) return;
    // With no keys the working viewport keeps its last camera, and that is still handed to the
    // setters.
    if (CGMVPSplineKey* first = PeekKey(0)) m_Working->CopyViewFrom(*first->PeekViewport());
    CallSetters();
}

void CGMovieViewportController::Reset() {
    ResetTrack();
    // The constructor is the one place that creates this viewport, so a controller that has been
    // reset does not drive its targets again, even after new keys are added.
    m_Working.Release();
    Clear();
}

void CGMovieViewportController::ApplyPoint(float t) {
    if (!m_Working) return;
    // A negative t would extrapolate to before the segment's first key, so it is held at the
    // start.
    if (t < 0.0f) t = 0.0f;
    const int32_t n = PointCount();
    const int32_t segment = GetSegment();
    // The segment needs all its points: with type 2, four points, segment 3 and six keys, 3 + 4
    // exceeds 6 and nothing is blended. The setters below then get the previous camera again.
    if (m_nSplineType >= 0 && m_nSplineType < kTypeCount && segment + n <= GetKeyCount()) {
        // Five slots match the quartic, the highest degree BezierOf handles.
        float angle[5]{}, aspect[5]{}, width[5]{};
        CGVector3 centre[5]{};
        for (int32_t i = 0; i < n; ++i) {
            const CGMovieViewport& vp = *PeekKey(segment + i)->PeekViewport();
            angle[i] = vp.m_fAngleZ;
            aspect[i] = vp.m_fAspectRatio;
            width[i] = vp.m_fWidth;
            centre[i] = vp.m_vCenterPoint;
        }
        // The angle is blended as a plain number without wrapping: halfway on a line from 6.0 to
        // 0.2 radians is 3.1.
        m_Working->m_fAngleZ = BezierOf(m_nSplineType, angle, t);
        m_Working->m_fAspectRatio = BezierOf(m_nSplineType, aspect, t);
        m_Working->m_fWidth = BezierOf(m_nSplineType, width, t);
        m_Working->m_vCenterPoint = BezierOf(m_nSplineType, centre, t);
    }
    CallSetters();
}

}  // namespace KV3
