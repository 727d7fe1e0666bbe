/*
 * Maps a distance along a path of keys to a position. RecalcLength measures each segment and
 * stores its start distance and length in the segment's first key; FindSegment searches those
 * stored values, and Evaluate turns the distance into a segment parameter for SegmentPoint.
 * LoadSegment gathers the points for both measuring and evaluating, so the two agree on what
 * happens at the ends of the list. Edits that move, add or remove keys must be followed by
 * RecalcLength before distances are looked up again. The array methods offer the keys to an editor
 * as reference-counted objects.
 */
#include "foundation/CGSplineVectorFunction.h"

#include <cmath>

#include "foundation/CEditParamValue.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/MathFunctions.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/PropertyRowTags.h"
#include "foundation/RecordIO.h"
#include "foundation/StrFunctions.h"

namespace KV3 {
namespace {

// The most points one segment's formula reads (a quartic Bezier segment).
constexpr int32_t kMaxSegmentPoints = 5;
// Sampling step of curved segments; the parameter is accumulated in single
// precision, so the last sample lies near 0.9.
constexpr float kSampleStep = 0.1f;
// Offset of the key added after the second one from the last key.
constexpr float kNewKeyOffsetX = 100.0f;

float Distance(const CGVector3& a, const CGVector3& b) {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float dz = b.z - a.z;
    return Math_SqrtF(dx * dx + dy * dy + dz * dz);
}

}  // namespace

bool CGSplineVectorFunction::GetKeyPoint(int32_t index, CGVector3& pos, CGVector3& normal) {
    const int32_t count = m_arrPoints.GetCount();
    if (count <= 0) return false;
    if (m_blClosed) {
        // The second modulo handles negative indices, for which % gives a negative remainder: with
        // 4 keys, -1 becomes -1 + 4 = 3, and 5 becomes 1. The early return for an empty list keeps
        // count from being 0 here.
        index = ((index % count) + count) % count;
    } else if (index < 0) {
        index = 0;
    } else if (index >= count) {
        index = count - 1;
    }
    const CGVFVSplineKey* key = m_arrPoints.GetItems()[index];
    pos = key->GetPos();
    normal = key->GetNormal();
    return true;
}

// The distances stored in the keys go stale here, so the caller has to run RecalcLength
// afterwards; when moving several keys, once at the end is enough.
bool CGSplineVectorFunction::SetKeyPoint(int32_t index, const CGVector3& pos, const CGVector3& normal) {
    CGVFVSplineKey* const* slot = m_arrPoints.GetItemAddress(index);
    if (!slot) return false;
    (*slot)->SetPoint(pos, normal);
    return true;
}

// A reader appends the keys and measures the path anew.
bool CGSplineVectorFunction::TransferOwn(CRecordTransfer& t) {
    CRecordTransfer own = t.Sub(kVersion);
    int32_t count = m_arrPoints.GetCount();
    // The steps are chained, so the first failure stops the transfer and the remaining keys are
    // not handled.
    const bool done = own.Version() && own.Int32(m_nSplineType) &&
                      own.List(count, CGVFVSplineKey::kRecordBytes, [&](int32_t i) {
                          if (own.IsWriting()) return m_arrPoints.GetItems()[i]->Write(&own.File());
                          CGVFVSplineKey* key = new CGVFVSplineKey();
                          const bool read = key->Read(&own.File()) && m_arrPoints.Add(key);
                          // Gives up the local reference whether or not the array took the key, so
                          // a key that failed to read is not kept alive.
                          key->Release();
                          return read;
                      });
    // A failed read returns before the path is measured; keys appended up to then stay in the
    // list.
    if (!t.Check(done)) return false;
    if (t.IsReading()) RecalcLength();
    return true;
}

void CGSplineVectorFunction::SetSplineType(int32_t type) {
    m_nSplineType = type;
    RecalcLength();
}

bool CGSplineVectorFunction::AddKey(const CGVector3& pos) {
    CGVFVSplineKey* key = new CGVFVSplineKey(pos, CGVector3{});
    const bool added = m_arrPoints.Add(key);
    key->Release();
    RecalcLength();
    return added;
}

// The buffer needs room for kMaxSegmentPoints. Indices outside the list are left to GetKeyPoint:
// on a closed linear path of 4 keys, the segment at key 3 reads keys 3 and 0, while on an open
// path the end key is repeated. An unknown type returns 0 and leaves the buffer unwritten.
int32_t CGSplineVectorFunction::LoadSegment(int32_t first, CGVector3* points) {
    const int32_t step = SegmentStep();
    if (step < 1) return 0;
    const int32_t from = m_nSplineType == nSplineType_BSpline ? first - 1 : first;
    const int32_t count = m_nSplineType == nSplineType_BSpline ? 4 : step + 1;
    CGVector3 normal;
    for (int32_t k = 0; k < count; ++k) {
        if (!GetKeyPoint(from + k, points[k], normal)) points[k] = CGVector3{};
    }
    return count;
}

// Expects the points in the order LoadSegment stores them, with t running from 0 to 1 over the
// segment.
CGVector3 CGSplineVectorFunction::SegmentPoint(const CGVector3* p, float t) const {
    CGVector3 out;
    switch (m_nSplineType) {
        case nSplineType_Linear:
            return Vec3_Lerp(out, p[0], p[1], t);
        case nSplineType_BezierQuadratic:
            return Vec3_BezierQuadratic(out, p[0], p[1], p[2], t);
        case nSplineType_BezierCubic:
            return Vec3_BezierCubic(out, p[0], p[1], p[2], p[3], t);
        case nSplineType_BezierQuartic:
            return Vec3_BezierQuartic(out, p[0], p[1], p[2], p[3], p[4], t);
        case nSplineType_BSpline:
            return Vec3_BSpline(out, p[0], p[1], p[2], p[3], t);
        default:
            return out;
    }
}

// A straight segment is measured exactly, a curved one as a chain of chords between samples.
float CGSplineVectorFunction::SegmentLength(const CGVector3* points) const {
    if (m_nSplineType == nSplineType_Linear) return Distance(points[0], points[1]);
    float length = 0.0f;
    CGVector3 previous = points[0];
    // The sample count depends on the rounding of the accumulated t. Counting with an integer
    // instead could add a sample at 1 and change the measured lengths, and with them every
    // position Evaluate derives from a distance.
    for (float t = 0.0f; t <= 1.0f; t += kSampleStep) {
        const CGVector3 point = SegmentPoint(points, t);
        length += Distance(previous, point);
        previous = point;
    }
    return length;
}

// Walks the segment start keys and gives each the distance covered so far and its own length. An
// open linear path with keys at x 0, 100 and 250 stores 0 and 100 in key 0, 100 and 150 in key 1,
// 250 and 0 in key 2, for a total of 250. Keys that do not start a segment are not updated.
void CGSplineVectorFunction::RecalcLength() {
    const int32_t count = m_arrPoints.GetCount();
    if (count <= 0) {
        // An empty path measures nothing; a length kept from earlier keys
        // would be stale.
        m_fLength = 0.0f;
        m_blLengthValid = false;
        return;
    }
    const int32_t step = SegmentStep();
    // An unknown type has no segments; its length of 0 counts as a valid measurement. The check
    // also keeps the loop below from running with a step that never advances.
    if (step < 1) {
        m_fLength = 0.0f;
        m_blLengthValid = true;
        return;
    }
    float running = 0.0f;
    CGVFVSplineKey* const* keys = m_arrPoints.GetItems();
    for (int32_t h = 0; h < count; h += step) {
        CGVector3 points[kMaxSegmentPoints];
        LoadSegment(h, points);
        const float length = SegmentLength(points);
        keys[h]->SetDerived(running, length);
        // On an open path no segment leads on from the last key, so its length is left out of the
        // total; on a closed path it is the piece back to key 0.
        if (m_blClosed || h != count - 1) running += length;
    }
    m_fLength = running;
    m_blLengthValid = true;
}

// Uses the start distances stored by RecalcLength, which must be up to date. A distance equal to a
// segment's start is assigned to the segment before it, and a negative one to segment 0.
int32_t CGSplineVectorFunction::FindSegment(float l) const {
    const int32_t count = m_arrPoints.GetCount();
    const int32_t step = SegmentStep();
    if (count <= 0 || step < 1) return 0;
    CGVFVSplineKey* const* keys = m_arrPoints.GetItems();
    // Start key of the last segment: 6 keys with step 2 give 5 - 1 = 4.
    const int32_t last = (count - 1) - ((count - 1) % step);
    const float lastTime = keys[last]->GetKeyTime();
    // A closed path has a full segment after its last start key, so distances up to that segment's
    // end are still on the path. An open path reports -1 right after the last start key, and
    // Evaluate sorts out those cases.
    if (m_blClosed) {
        if (l > lastTime + keys[last]->GetSegmentLength()) return -1;
        if (l > lastTime) return last;
    } else if (l > lastTime) {
        return -1;
    }
    int32_t lo = 0;
    int32_t hi = last;
    while (hi - lo > step) {
        int32_t mid = (lo + hi) / 2;
        // Both lo and hi are multiples of step here and at least two steps apart inside the loop,
        // so the rounded middle stays strictly between them and the search always advances.
        mid -= mid % step;
        if (keys[mid]->GetKeyTime() >= l) {
            hi = mid;
        } else {
            lo = mid;
        }
    }
    return lo;
}

// Looks up the segment, corrects a distance past the end and looks again. For the open linear path
// with keys at 0, 100 and 250, distance 600 wraps to 600 - 2 * 250 = 100 with looped motion;
// without it, it stops at 250, which is parameter 1 of the segment at key 1.
CGVector3& CGSplineVectorFunction::Evaluate(CGVector3& out, float l) {
    out.Set(0.0f, 0.0f, 0.0f);
    const int32_t step = SegmentStep();
    if (step < 1) return out;
    int32_t i = FindSegment(l);
    if (i == -1) {
        const float length = GetLength();
        // A path of zero length takes the stopping branch, so the division below never sees 0.
        if (!m_blLoopedMotion || !(length > 0.0f)) {
            l = length;
        } else if (l >= length) {
            // A distance still below the length is kept; it lies in the last, partial segment of
            // an open path.
            l -= length * std::trunc(l / length);
        }
        i = FindSegment(l);
    }
    const int32_t count = m_arrPoints.GetCount();
    if (i == -1) {
        // Past the start of an open path's last, partial segment: that
        // segment holds the distance.
        i = (count - 1) - ((count - 1) % step);
    }
    float start = 0.0f;
    float length = 0.0f;
    // GetAt raises the key's count, hence the Release. On an empty list it yields null, and start
    // and length stay 0.
    if (CGVFVSplineKey* key = m_arrPoints.GetAt(i)) {
        start = key->GetKeyTime();
        length = key->GetSegmentLength();
        key->Release();
    }
    CGVector3 points[kMaxSegmentPoints];
    LoadSegment(i, points);
    // A segment of zero length would divide by 0, so its start is used.
    const float t = length == 0.0f ? 0.0f : (l - start) / length;
    out = SegmentPoint(points, t);
    // The position returned has z 0 whatever z the keys hold.
    out.z = 0.0f;
    return out;
}

// The points are edited through the array operations only.
const CPropertyRowTable& CGSplineVectorFunction::GetPropertyRows() {
    using R = TPropertyRows<CGSplineVectorFunction>;
    using F = CGSplineVectorFunction;
    // Changing the type goes through SetSplineType, which measures the path again. The points row
    // has to use the name that IsPointsName compares with.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Spline Vector Function"),
        PropertyRow_ListedAs(R::Access<nEPT_Int, &F::GetSplineType, &F::SetSplineType>(kSplineTypePropertyName,
                                                                                    u"Spline Type"),
                             nEPT_Enum),
        R::Plain(u"m_arrPoints", nEPT_Array, u"Control Points"),
        R::End(u"__Spline Vector Function"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// Does not fall back to the base class for other names, unlike the three enum lookups that follow.
int32_t CGSplineVectorFunction::GetEnumCount(const char16_t* name) {
    return SplineType_IsPropertyName(name) ? kSplineTypeCount : -1;
}

int32_t CGSplineVectorFunction::GetEnumValueType(const char16_t* name) {
    if (SplineType_IsPropertyName(name)) return nEPT_Int;
    return CGBaseVectorFunction::GetEnumValueType(name);
}

const char16_t* const* CGSplineVectorFunction::GetEnumNames(const char16_t* name) {
    if (SplineType_IsPropertyName(name)) return SplineType_GetEnumNames();
    return CGBaseVectorFunction::GetEnumNames(name);
}

const int32_t* CGSplineVectorFunction::GetEnumValues(const char16_t* name) {
    if (SplineType_IsPropertyName(name)) return SplineType_GetEnumValues();
    return CGBaseVectorFunction::GetEnumValues(name);
}

// The null test comes first, so a null name goes to the base class like any foreign one.
bool CGSplineVectorFunction::IsPointsName(const char16_t* name) const {
    return name && Str_Compare(name, u"m_arrPoints") == 0;
}

int32_t CGSplineVectorFunction::GetArrayElementType(const char16_t* name) {
    if (IsPointsName(name)) return nEPT_Object;
    return CGBaseVectorFunction::GetArrayElementType(name);
}

int32_t CGSplineVectorFunction::GetArraySize(const char16_t* name) {
    if (IsPointsName(name)) return m_arrPoints.GetCount();
    return CGBaseVectorFunction::GetArraySize(name);
}

// The value receives the key object itself rather than its coordinates; the reference taken by
// GetAt is released once the value has been set.
bool CGSplineVectorFunction::GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) {
    if (!IsPointsName(name)) return CGBaseVectorFunction::GetArrayElement(name, index, value);
    CGVFVSplineKey* key = m_arrPoints.GetAt(index);
    if (!key) return false;
    value.SetObjectRef(key);
    key->Release();
    return true;
}

// From the third key on, a new key continues the path from the last one, taking over its normal:
// after (250, 0, 0) comes (350, 0, 0). The first two keep the key's default position.
int32_t CGSplineVectorFunction::AddNewArrayElement(const char16_t* name) {
    if (!IsPointsName(name)) return CGBaseVectorFunction::AddNewArrayElement(name);
    const int32_t count = m_arrPoints.GetCount();
    CGVFVSplineKey* key = new CGVFVSplineKey();
    if (count >= 2) {
        const CGVFVSplineKey* previous = m_arrPoints.GetItems()[count - 1];
        key->SetPoint(previous->GetPos() + CGVector3{kNewKeyOffsetX, 0.0f, 0.0f}, previous->GetNormal());
    }
    const bool added = m_arrPoints.Add(key);
    key->Release();
    RecalcLength();
    // The count was read before the key was added, so it is the index of the new key.
    return added ? count : -1;
}

bool CGSplineVectorFunction::InsertNewArrayElement(const char16_t* name, int32_t index) {
    if (!IsPointsName(name)) return CGBaseVectorFunction::InsertNewArrayElement(name, index);
    CGVFVSplineKey* key = new CGVFVSplineKey();
    const bool inserted = m_arrPoints.InsertAt(key, index);
    key->Release();
    // Later keys have moved up by one, so both the segment starts and their distances must be
    // worked out again.
    RecalcLength();
    return inserted;
}

bool CGSplineVectorFunction::RemoveArrayElement(const char16_t* name, int32_t index) {
    if (!IsPointsName(name)) return CGBaseVectorFunction::RemoveArrayElement(name, index);
    const bool removed = m_arrPoints.RemoveAt(index);
    RecalcLength();
    return removed;
}

bool CGSplineVectorFunction::ClearArray(const char16_t* name) {
    if (!IsPointsName(name)) return CGBaseVectorFunction::ClearArray(name);
    m_arrPoints.RemoveAll();
    // With no keys left this takes the empty branch of RecalcLength, which sets the length to 0.
    RecalcLength();
    return true;
}

bool CGSplineVectorFunction::SwapArrayElements(const char16_t* name, int32_t i, int32_t j) {
    if (!IsPointsName(name)) return CGBaseVectorFunction::SwapArrayElements(name, i, j);
    return m_arrPoints.Swap(i, j);
}

// A property such as m_blClosed decides whether the last key starts a closing segment, so the
// stored distances have to be measured again.
void CGSplineVectorFunction::OnPropertiesChanged() { RecalcLength(); }

}  // namespace KV3
