/*
 * Evaluates, integrates and edits a scalar curve held as a list of keys. Evaluate brings x into
 * range, FindSegment picks the start key of a segment, and EvaluateSegment blends the key values
 * with the formula of the current spline type. Integral adds up exact trapezoids for a linear
 * curve and reads the base class's cache for a curved one, so the methods that edit keys or change
 * the type call InvalidateCache. The property and array methods offer the same key list to an
 * editor by name, and several of them put the end keys back on min x and max x.
 */
#include "foundation/CGSplineScalarFinction.h"

#include <cmath>

#include "foundation/CEditParamValue.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/MathFunctions.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/PropertyRowTags.h"
#include "foundation/StrFunctions.h"

namespace KV3 {
namespace {

// (x - from) / (to - from); 0 when the two coincide, so a segment of zero
// width evaluates at its first key instead of giving a value that is not a
// number.
float SegmentParameter(float x, float from, float to) {
    const float width = to - from;
    if (width == 0.0f) return 0.0f;
    return (x - from) / width;
}

// x wrapped back by whole lengths of the range: x - trunc(x / length) * length.
float WrapByLength(float x, float length) {
    // Truncation drops the whole lengths: x 25 with length 10 gives 25 - 2 * 10 = 5, and x 20
    // gives 0. The length must not be 0; Evaluate tests that before it calls.
    return x - std::trunc(x / length) * length;
}

}  // namespace

void CGSplineScalarFinction::SetSplineType(int32_t type) {
    m_nSplineType = type;
    // Cached integrals belong to the old segment shape and cannot outlive a change of type.
    InvalidateCache();
}

bool CGSplineScalarFinction::AppendKey(const SScalarKey& key) {
    InvalidateCache();
    return m_arrPoints.AppendValue(key);
}

bool CGSplineScalarFinction::GetKey(int32_t index, SScalarKey& out) {
    const SScalarKey* key = m_arrPoints.GetItemAddress(index);
    if (!key) return false;
    out = *key;
    return true;
}

// An end key is accepted with any x, which is then replaced by the range limit. A refused inner
// key leaves the stored one untouched: with keys at x 0, 4 and 10, index 1 takes x 7 but refuses x
// 10.
bool CGSplineScalarFinction::SetKey(int32_t index, const SScalarKey& key) {
    InvalidateCache();
    SScalarKey* slot = m_arrPoints.GetItemAddress(index);
    if (!slot) return false;
    const int32_t last = m_arrPoints.GetCount() - 1;
    // Tested before the last index, so the single key of a one-key list, being both first and
    // last, goes to min x.
    if (index == 0) {
        *slot = key;
        slot->x = m_fMinX;
        return true;
    }
    if (index == last) {
        *slot = key;
        slot->x = m_fMaxX;
        return true;
    }
    // Both end indices have returned by now, so the two neighbours exist.
    const float before = m_arrPoints.GetItems()[index - 1].x;
    const float after = m_arrPoints.GetItems()[index + 1].x;
    // Written as a negation so that an x that is not a number is refused too, as its comparisons
    // are false.
    if (!(before < key.x && key.x < after)) return false;
    *slot = key;
    return true;
}

// Lets the segment formulas read beyond either end of the list; a missing key then counts as y 0
// and x 0.
SScalarKey CGSplineScalarFinction::KeyOrZero(int32_t index) {
    SScalarKey key;
    if (!GetKey(index, key)) return SScalarKey{};
    return key;
}

// Relies on keys in increasing x. Only keys at multiples of step start a segment, so the search
// probes just those. With step 3 and keys 0 to 6 the first probe is key 3: an x up to and
// including its x gives segment 0, a larger one gives segment 3.
int32_t CGSplineScalarFinction::FindSegment(float x) {
    const int32_t step = Bezier_GetPointCount(m_nSplineType) - 1;
    if (step < 1) return 0;
    int32_t lo = 0;
    int32_t hi = GetKeyCount() - 1;
    while (hi - lo > step) {
        int32_t mid = (lo + hi) / 2;
        mid -= mid % step;
        // Rounding down can land on lo again, which would repeat the loop forever: step 2, lo 0
        // and hi 3 give mid 1, rounded to 0. One segment further on is still below hi, because the
        // loop condition holds.
        if (mid == lo) mid = lo + step;
        if (KeyOrZero(mid).x >= x) {
            hi = mid;
        } else {
            lo = mid;
        }
    }
    return lo;
}

float CGSplineScalarFinction::EvaluateSegment(float x) {
    const int32_t i = FindSegment(x);
    const SScalarKey k0 = KeyOrZero(i);
    switch (m_nSplineType) {
        case nSplineType_Linear: {
            const SScalarKey k1 = KeyOrZero(i + 1);
            return Float_Lerp(k0.y, k1.y, SegmentParameter(x, k0.x, k1.x));
        }
        // In the Bezier cases the parameter runs from the x of the segment's first key to that of
        // its last, so the inner keys shape the curve by their y alone.
        case nSplineType_BezierQuadratic: {
            const SScalarKey k1 = KeyOrZero(i + 1);
            const SScalarKey k2 = KeyOrZero(i + 2);
            return Float_BezierQuadratic(k0.y, k1.y, k2.y, SegmentParameter(x, k0.x, k2.x));
        }
        case nSplineType_BezierCubic: {
            const SScalarKey k1 = KeyOrZero(i + 1);
            const SScalarKey k2 = KeyOrZero(i + 2);
            const SScalarKey k3 = KeyOrZero(i + 3);
            return Float_BezierCubic(k0.y, k1.y, k2.y, k3.y, SegmentParameter(x, k0.x, k3.x));
        }
        case nSplineType_BezierQuartic: {
            const SScalarKey k1 = KeyOrZero(i + 1);
            const SScalarKey k2 = KeyOrZero(i + 2);
            const SScalarKey k3 = KeyOrZero(i + 3);
            const SScalarKey k4 = KeyOrZero(i + 4);
            return Float_BezierQuartic(k0.y, k1.y, k2.y, k3.y, k4.y, SegmentParameter(x, k0.x, k4.x));
        }
        // The curve piece spans k0 to k1 in x, while the keys on either side only add their y. At
        // the first key, the one before it is missing and enters as 0.
        case nSplineType_BSpline: {
            const SScalarKey before = KeyOrZero(i - 1);
            const SScalarKey k1 = KeyOrZero(i + 1);
            const SScalarKey k2 = KeyOrZero(i + 2);
            return Float_BSpline(before.y, k0.y, k1.y, k2.y, SegmentParameter(x, k0.x, k1.x));
        }
        default:
            return 0.0f;
    }
}

// An x below the range gives 0 even on a looped curve; one above it is wrapped only when looped.
// An x equal to max x is evaluated directly, without wrapping. The early zeros skip ClampY.
float CGSplineScalarFinction::Evaluate(float x) {
    if (x < m_fMinX) return 0.0f;
    if (x > m_fMaxX) {
        const float length = m_fMaxX - m_fMinX;
        if (!m_blLooped || !(length > 0.0f)) return 0.0f;
        x = WrapByLength(x, length);
    }
    const bool known = m_nSplineType >= 0 && m_nSplineType < kSplineTypeCount;
    return ClampY(known ? EvaluateSegment(x) : 0.0f);
}

// On a looped curve the result is the whole-range integral times the number of full lengths in x,
// plus the integral up to the remainder. With a range of 0 to 10 and x 25, that is 2 * whole plus
// the integral from 0 to 5.
float CGSplineScalarFinction::Integral(float x) {
    const float length = m_fMaxX - m_fMinX;
    // The length test also keeps the division on the next line from dividing by 0.
    const bool looped = m_blLooped && length > 0.0f;
    const float wraps = looped ? std::trunc(x / length) : 0.0f;
    const float inside = looped ? x - wraps * length : x;
    // Must come before CachedIntegral and CachedWholeIntegral, which read what BuildCache fills.
    if (!m_blCacheValid) BuildCache();
    const bool linear = m_nSplineType == nSplineType_Linear;
    const float partial = linear ? IntegrateSegment(m_fMinX, inside, m_fIntegralEpsilon) : CachedIntegral(inside);
    if (!looped) return partial;
    const float whole = linear ? IntegrateSegment(m_fMinX, m_fMaxX, m_fIntegralEpsilon) : CachedWholeIntegral();
    return wraps * whole + partial;
}

float CGSplineScalarFinction::IntegrateSegment(float a, float b, float epsilon) {
    if (m_nSplineType != nSplineType_Linear) return IntegrateNumerically(a, b, epsilon);
    // The bounds are put in order first, and the sign is turned afterwards when they came in
    // reversed.
    const float area = IntegrateLinear(b < a ? b : a, b < a ? a : b);
    return b < a ? -area : area;
}

// Sums trapezoids between lower and upper, which must be in order. For keys (0, 0), (4, 4) and
// (10, 10) with bounds 2 and 6, first and last are both key 1: the left piece gives 6, the right
// piece 10, together 16.
float CGSplineScalarFinction::IntegrateLinear(float lower, float upper) {
    const int32_t count = m_arrPoints.GetCount();
    const SScalarKey* keys = m_arrPoints.GetItems();
    int32_t first = count;
    for (int32_t i = 0; i < count; ++i) {
        if (keys[i].x > lower) {
            first = i;
            break;
        }
    }
    int32_t last = -1;
    for (int32_t i = count - 1; i >= 0; --i) {
        if (keys[i].x < upper) {
            last = i;
            break;
        }
    }
    // No key lies strictly between the bounds, so a single trapezoid covers them.
    if (last < first) return (upper - lower) * (Evaluate(upper) + Evaluate(lower)) / 2.0f;
    float area = 0.0f;
    // With first at 0 the lower bound lies left of the whole curve, and that stretch adds nothing.
    if (first > 0) area += (Evaluate(lower) + keys[first].y) / 2.0f * (keys[first].x - lower);
    if (last < count - 1) area += (upper - keys[last].x) * (Evaluate(upper) + keys[last].y) / 2.0f;
    for (int32_t j = first + 1; j <= last; ++j) {
        area += (keys[j].x - keys[j - 1].x) * (keys[j].y + keys[j - 1].y) / 2.0f;
    }
    return area;
}

// A linear curve leaves the cache empty, since Integral computes it directly, but still marks it
// valid so that Integral does not come back here on every call.
void CGSplineScalarFinction::BuildCache() {
    m_arrCache.Reset();
    if (m_nSplineType != nSplineType_Linear) CGBaseScalarFunction::BuildCache();
    m_blCacheValid = true;
}

// Keeps each key's relative place in the range: mapping 0..10 to 100..200 moves x 5 to 150.
void CGSplineScalarFinction::RemapKeysX(float oldMin, float oldMax, float newMin, float newMax) {
    InvalidateCache();
    // An old range of zero width would divide by 0, so the keys stay as they are.
    if (oldMax == oldMin) return;
    for (SScalarKey& key : m_arrPoints) {
        key.x = newMin + (key.x - oldMin) / (oldMax - oldMin) * (newMax - newMin);
    }
}

void CGSplineScalarFinction::RemapKeysY(float oldMin, float oldMax, float newMin, float newMax) {
    InvalidateCache();
    if (oldMax == oldMin) return;
    for (SScalarKey& key : m_arrPoints) {
        key.y = newMin + (key.y - oldMin) / (oldMax - oldMin) * (newMax - newMin);
    }
}

// The keys travel as one block of packed records after their count; a
// reader replaces them, keeping none when the block is cut short.
bool CGSplineScalarFinction::TransferOwn(CRecordTransfer& t) {
    CRecordTransfer own = t.Sub(kVersion);
    // A writer sends this count; a reader has it replaced by the one in the record.
    int32_t count = m_arrPoints.GetCount();
    if (!t.Check(own.Version() && own.Int32(m_nSplineType) && own.Bool(m_blLooped) &&
                 own.Count(count, sizeof(SScalarKey)))) {
        return false;
    }
    // Done before the test for an empty list, so that reading a record without keys clears the old
    // ones.
    if (t.IsReading()) m_arrPoints.Reset();
    if (count == 0) return true;
    // The block is the memory image of SScalarKey, so a change to that struct changes the record
    // format.
    const uint32_t bytes = static_cast<uint32_t>(count) * sizeof(SScalarKey);
    if (t.IsWriting()) return t.Check(t.File().Write(m_arrPoints.GetItems(), bytes) == bytes);
    // The array is sized first because the read goes straight into its storage.
    if (!t.Check(m_arrPoints.AddCount(count))) return false;
    if (t.File().Read(m_arrPoints.GetItems(), bytes) == bytes) return true;
    m_arrPoints.Reset();
    return t.Check(false);
}

// The points are edited through the array operations only.
const CPropertyRowTable& CGSplineScalarFinction::GetPropertyRows() {
    using R = TPropertyRows<CGSplineScalarFinction>;
    using F = CGSplineScalarFinction;
    // The type row goes through SetSplineType, so an edit also drops the cache. The points row has
    // to use the name that IsPointsName compares with.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Spline Scalar Function"),
        PropertyRow_ListedAs(R::Access<nEPT_Int, &F::GetSplineType, &F::SetSplineType>(kSplineTypePropertyName,
                                                                                    u"Spline Type"),
                             nEPT_Enum),
        R::Field<nEPT_Bool, &F::m_blLooped>(u"m_blLooped", u"Looped"),
        R::Plain(u"m_arrPoints", nEPT_Array, u"Control Points"),
        R::End(u"__Spline Scalar Function"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

int32_t CGSplineScalarFinction::GetEnumCount(const char16_t* name) {
    return SplineType_IsPropertyName(name) ? kSplineTypeCount : -1;
}

int32_t CGSplineScalarFinction::GetEnumValueType(const char16_t* name) {
    if (SplineType_IsPropertyName(name)) return nEPT_Int;
    return CGBaseScalarFunction::GetEnumValueType(name);
}

const char16_t* const* CGSplineScalarFinction::GetEnumNames(const char16_t* name) {
    if (SplineType_IsPropertyName(name)) return SplineType_GetEnumNames();
    return CGBaseScalarFunction::GetEnumNames(name);
}

const int32_t* CGSplineScalarFinction::GetEnumValues(const char16_t* name) {
    if (SplineType_IsPropertyName(name)) return SplineType_GetEnumValues();
    return CGBaseScalarFunction::GetEnumValues(name);
}

// Each array method asks this first and hands other names, including null, to the base class.
bool CGSplineScalarFinction::IsPointsName(const char16_t* name) const {
    return name && Str_Compare(name, u"m_arrPoints") == 0;
}

int32_t CGSplineScalarFinction::GetArrayElementType(const char16_t* name) {
    if (IsPointsName(name)) return nEPT_Vector3;
    return CGBaseScalarFunction::GetArrayElementType(name);
}

int32_t CGSplineScalarFinction::GetArraySize(const char16_t* name) {
    if (IsPointsName(name)) return m_arrPoints.GetCount();
    return CGBaseScalarFunction::GetArraySize(name);
}

bool CGSplineScalarFinction::SetArrayElement(const char16_t* name, int32_t index, const CEditParamValue& value) {
    if (!IsPointsName(name)) return CGBaseScalarFunction::SetArrayElement(name, index, value);
    InvalidateCache();
    // Starts from the stored key so that fields other than x, y and z survive the edit.
    SScalarKey key;
    if (value.m_nType != nEPT_Vector3 || !GetKey(index, key)) return false;
    key.x = value.m_vVector3.x;
    key.y = value.m_vVector3.y;
    key.z = value.m_vVector3.z;
    return SetKey(index, key);
}

bool CGSplineScalarFinction::GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) {
    if (!IsPointsName(name)) return CGBaseScalarFunction::GetArrayElement(name, index, value);
    SScalarKey key;
    if (!GetKey(index, key)) return false;
    value.SetVector3(CGVector3{key.x, key.y, key.z});
    return true;
}

// The new key gets the middle of the y range, such as 5 for 0 to 10, and SetKey moves it to max x,
// or to min x when it is the only one.
int32_t CGSplineScalarFinction::AddNewArrayElement(const char16_t* name) {
    if (!IsPointsName(name)) return CGBaseScalarFunction::AddNewArrayElement(name);
    InvalidateCache();
    SScalarKey key;
    key.y = (m_fMinY + m_fMaxY) / 2.0f;
    if (!m_arrPoints.AppendValue(key)) return -1;
    const int32_t index = m_arrPoints.GetCount() - 1;
    // A key left alone after the first of two was removed may still stand at max x, so it is
    // pinned to min x once a second key joins it.
    if (index == 1) SetKey(0, m_arrPoints.GetItems()[0]);
    SetKey(index, key);
    return index;
}

bool CGSplineScalarFinction::InsertNewArrayElement(const char16_t* name, int32_t index) {
    if (!IsPointsName(name)) return CGBaseScalarFunction::InsertNewArrayElement(name, index);
    InvalidateCache();
    // An index equal to the count is allowed and inserts at the end.
    if (index < 0 || index > m_arrPoints.GetCount()) return false;
    SScalarKey key;
    if (index == 0) {
        key.x = m_fMinX;
    } else if (index == 1) {
        SetKey(0, m_arrPoints.GetItems()[0]);
        key.x = m_fMaxX;
    } else {
        key.x = m_fMinX + Math_Random01() * (m_fMaxX - m_fMinX);
    }
    if (!m_arrPoints.InsertValueAt(index, key)) return false;
    SetKey(index, key);
    return true;
}

bool CGSplineScalarFinction::RemoveArrayElement(const char16_t* name, int32_t index) {
    if (!IsPointsName(name)) return CGBaseScalarFunction::RemoveArrayElement(name, index);
    InvalidateCache();
    const int32_t before = m_arrPoints.GetCount();
    if (!m_arrPoints.RemoveAt(index)) return false;
    // With at least two keys left, the new end key takes over the range limit of the removed one:
    // removing index 3 of 4 moves keys[2] to max x. A single remaining key keeps its x until
    // another is added.
    if (before > 2) {
        SScalarKey* keys = m_arrPoints.GetItems();
        if (index == 0) keys[0].x = m_fMinX;
        if (index == before - 1) keys[before - 2].x = m_fMaxX;
    }
    return true;
}

bool CGSplineScalarFinction::ClearArray(const char16_t* name) {
    if (!IsPointsName(name)) return CGBaseScalarFunction::ClearArray(name);
    InvalidateCache();
    m_arrPoints.Reset();
    return true;
}

bool CGSplineScalarFinction::SwapArrayElements(const char16_t* name, int32_t i, int32_t j) {
    if (!IsPointsName(name)) return CGBaseScalarFunction::SwapArrayElements(name, i, j);
    InvalidateCache();
    return m_arrPoints.Swap(i, j);
}

}  // namespace KV3
