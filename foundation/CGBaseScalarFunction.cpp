/*
 * Holds what scalar curves share: creation from a record's kind word, range changes that carry
 * keys along, numeric integration and the editor rows. The base curve is flat 0 without keys, so
 * the direction probe, the integrator and the key remapping reach a real curve through the virtual
 * Evaluate, GetKeyCount, GetKey and SetKey. Integral answers from a cache of running sums, which
 * the first request after InvalidateCache rebuilds, so a change to ranges or curve values has to
 * invalidate it first. BuildCache and IntegrateNumerically also share m_nRefinementLimit, lowered
 * only while a cache is being filled.
 */
#include "foundation/CGBaseScalarFunction.h"

#include <cmath>

#include "foundation/CEditParamValue.h"
#include "foundation/GLog.h"
#include "foundation/KindTable.h"
#include "foundation/MathConvert.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/RecordIO.h"

namespace KV3 {
namespace {

// Offset of the direction probe.
constexpr float kDirectionStep = 0.1f;
// Tolerance of the "at the end of the range" test of the cached integral.
constexpr float kRangeEndTolerance = 0.00001f;

float EffectiveEpsilon(float epsilon) {
    // NaN fails this comparison and takes the minimum as well; a test for epsilon <= 0 would let
    // it through, and the integrator's stop test could then never succeed.
    return epsilon > 0.0f ? epsilon : CGBaseScalarFunction::kMinIntegralEpsilon;
}

// The refinement rounds each step of a cache of `steps` steps may take so
// that the whole cache stays within kMaxCacheEvaluations evaluations: r
// rounds over one step evaluate the curve 2^r + 1 times (both ends, then
// 1, 2, 4, ... new midpoints). At least one round.
int32_t CacheStepRefinements(int32_t steps) {
    int32_t rounds = CGBaseScalarFunction::kMaxRefinements;
    // With 10 steps, 10 * 4097 = 40970 fits the budget of 65536 and all 12 rounds stay. With 4096
    // steps, 4 rounds would need 4096 * 17 = 69632, so the loop goes down to 3 rounds, 4096 * 9 =
    // 36864.
    while (rounds > 1 &&
           int64_t{steps} * ((int64_t{1} << rounds) + 1) > int64_t{CGBaseScalarFunction::kMaxCacheEvaluations}) {
        --rounds;
    }
    return rounds;
}

// x moved from [oldMin, oldMax] onto [newMin, newMax].
float Remap(float x, float oldMin, float oldMax, float newMin, float newMax) {
    // Divides by the old width, so callers must rule out oldMin == oldMax. For example, 2 in [0,
    // 4] moved onto [10, 20] gives 15; an x outside the old range lands outside the new one in
    // proportion.
    return newMin + (x - oldMin) / (oldMax - oldMin) * (newMax - newMin);
}

}  // namespace

TKindTable<CGBaseScalarFunction>& CGBaseScalarFunction::Kinds() {
    // A function-local static is constructed on the first call, so the table exists no matter
    // which unit asks for it first.
    static TKindTable<CGBaseScalarFunction> table(u"CGBaseScalarFunction");
    return table;
}

const char16_t* CGBaseScalarFunction::GetKindName(int32_t kind) { return Kinds().GetName(kind); }

CGBaseScalarFunction* CGBaseScalarFunction::CreateByKind(int32_t kind) { return Kinds().Create(kind); }

CGBaseScalarFunction* CGBaseScalarFunction::ReadFromFile(CGFile* file) {
    if (!file || !file->IsOpen()) {
        GLog_Write(nullptr, u"CGBaseScalarFunction::ReadFromFile: the file is not open");
        return nullptr;
    }
    int32_t kind = 0;
    if (!Record_ReadInt32(*file, kind)) {
        GLog_Write(nullptr, u"CGBaseScalarFunction::ReadFromFile: the function kind cannot be read");
        return nullptr;
    }
    CGBaseScalarFunction* function = CreateByKind(kind);
    if (!function) {
        GLog_Write(nullptr, u"CGBaseScalarFunction::ReadFromFile: unknown function kind %d", kind);
        return nullptr;
    }
    // Read starts after the kind word, which was consumed above to choose the class; Write, in
    // contrast, puts that word out itself.
    if (!function->Read(file)) {
        GLog_Write(nullptr, u"CGBaseScalarFunction::ReadFromFile: the %s function record is damaged",
                   GetKindName(kind));
        function->Release();
        return nullptr;
    }
    return function;
}

float CGBaseScalarFunction::Evaluate(float) { return 0.0f; }

float CGBaseScalarFunction::Integral(float x) { return CachedIntegral(x); }

CGVector2& CGBaseScalarFunction::GetDirection(CGVector2& out, float x) {
    // The slope is taken as a chord over 0.1 ahead of x. The x part is a positive constant, so the
    // vector has a length to normalize even where the curve is flat; a slope of 1 gives about
    // (0.707, 0.707).
    out.Set(kDirectionStep, Evaluate(x + kDirectionStep) - Evaluate(x));
    out.Normalize();
    return out;
}

int32_t CGBaseScalarFunction::GetKeyCount() { return 0; }

bool CGBaseScalarFunction::GetKey(int32_t, SScalarKey&) { return false; }

bool CGBaseScalarFunction::SetKey(int32_t, const SScalarKey&) {
    InvalidateCache();
    return false;
}

void CGBaseScalarFunction::GetRangeX(float& min, float& max) {
    min = m_fMinX;
    max = m_fMaxX;
}

void CGBaseScalarFunction::GetRangeY(float& min, float& max) {
    min = m_fMinY;
    max = m_fMaxY;
}

void CGBaseScalarFunction::SetRangeX(float min, float max) {
    // The old bounds are saved before the members change, because the remap at the end needs both
    // ranges.
    const float oldMin = m_fMinX;
    const float oldMax = m_fMaxX;
    m_fMinX = min;
    // An inverted range collapses onto its minimum: (5, 3) becomes [5, 5]. The remap then puts
    // keys at x 5, and widening the range later does not spread them again, since RemapKeysX
    // returns when the old width is zero.
    m_fMaxX = max > min ? max : min;
    // The cache's steps follow the range, whether or not keys move with it.
    InvalidateCache();
    RemapKeysX(oldMin, oldMax, m_fMinX, m_fMaxX);
}

void CGBaseScalarFunction::SetRangeY(float min, float max) {
    const float oldMin = m_fMinY;
    const float oldMax = m_fMaxY;
    m_fMinY = min;
    m_fMaxY = max > min ? max : min;
    // The clamp changes the values the cache integrated.
    InvalidateCache();
    RemapKeysY(oldMin, oldMax, m_fMinY, m_fMaxY);
}

// Any version reads as this one.
bool CGBaseScalarFunction::Transfer(CRecordTransfer& t) {
    // The order of this chain is the record layout, for reading and writing alike. It stops at the
    // first field that fails, so the fields after it and the kind's own part are not touched.
    return t.Version() && t.Bool(m_blNormInterval) && t.Float(m_fMinX) && t.Float(m_fMaxX) && t.Float(m_fMinY) &&
           t.Float(m_fMaxY) && t.Float(m_fIntegralEpsilon) && t.Int32(m_nCashSize) && TransferOwn(t);
}

bool CGBaseScalarFunction::TransferOwn(CRecordTransfer&) { return true; }

bool CGBaseScalarFunction::Write(CGFile* file) {
    if (!file || !file->IsOpen() || !Record_WriteInt32(*file, m_nCLSID)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kVersion);
    return Transfer(t);
}

bool CGBaseScalarFunction::Read(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    // Invalidated before the transfer, because a read that fails halfway may already have changed
    // ranges or keys.
    InvalidateCache();
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    return Transfer(t);
}

float CGBaseScalarFunction::IntegrateSegment(float a, float b, float epsilon) {
    return IntegrateNumerically(a, b, epsilon);
}

// Starts with one trapezoid over the whole segment, then halves the width each round and evaluates
// only the new midpoints. For x * x over [0, 1] the estimates run 0.5, 0.375, 0.34375; with an
// epsilon of 0.1 the last two differ by 0.03125, so 0.34375 is returned.
float CGBaseScalarFunction::IntegrateNumerically(float a, float b, float epsilon) {
    const float eps = EffectiveEpsilon(epsilon);
    // The work is done from the lower to the upper limit; the sign is turned at the return when
    // the caller passed them in reverse.
    const float lower = b < a ? b : a;
    const float upper = b < a ? a : b;
    float width = upper - lower;
    float previous = (Evaluate(lower) + Evaluate(upper)) / 2.0f * width;
    float current = previous;
    int32_t samples = 1;
    for (int32_t round = 1; round <= m_nRefinementLimit; ++round) {
        width /= 2.0f;
        float sum = 0.0f;
        for (int32_t i = 0; i < samples; ++i) {
            // The new midpoints lie at odd multiples of the halved width. The even multiples were
            // evaluated in earlier rounds.
            sum += Evaluate(lower + static_cast<float>(2 * i + 1) * width);
        }
        // Halving the previous estimate reweights the old points to the new width, so they need no
        // second evaluation.
        current = previous / 2.0f + width * sum;
        samples *= 2;
        // If the curve yields NaN this test stays false, and the round limit is what ends the
        // loop.
        if (std::fabs(previous - current) <= eps) break;
        previous = current;
    }
    return b < a ? -current : current;
}

int32_t CGBaseScalarFunction::CacheSteps() const {
    // Zero or negative sizes count as one step, which keeps the divisions by the step count valid.
    // The stored size is left as it was, so Write puts out the original number.
    if (m_nCashSize < 1) return 1;
    if (m_nCashSize > kMaxCacheSteps) return kMaxCacheSteps;
    return m_nCashSize;
}

void CGBaseScalarFunction::BuildCache() {
    m_arrCache.Reset();
    const int32_t steps = CacheSteps();
    const float step = (m_fMaxX - m_fMinX) / static_cast<float>(steps);
    // Each step gets an equal share of the tolerance, since the errors of the steps add up in the
    // running sum: 0.1 over 10 steps leaves 0.01 for each.
    const float epsilon = m_fIntegralEpsilon / static_cast<float>(steps);
    // The limit travels through a member because IntegrateSegment has no parameter for it. It must
    // be restored after the loop, or later integrations outside the cache would stay coarse.
    m_nRefinementLimit = CacheStepRefinements(steps);
    float sum = 0.0f;
    for (int32_t i = 1; i <= steps; ++i) {
        // Both ends are computed from the step number instead of by repeated addition, so rounding
        // does not build up across thousands of steps.
        const float from = m_fMinX + step * static_cast<float>(i - 1);
        const float to = m_fMinX + step * static_cast<float>(i);
        // Entry i - 1 receives the integral from min x to the end of step i. A constant curve of 2
        // over [0, 1] in 10 steps stores about 0.2, 0.4 and so on up to 2.
        sum += IntegrateSegment(from, to, epsilon);
        if (!m_arrCache.AppendValue(sum)) break;
    }
    m_nRefinementLimit = kMaxRefinements;
    m_blCacheValid = true;
}

float CGBaseScalarFunction::CachedWholeIntegral() const {
    const int32_t count = m_arrCache.GetCount();
    return count > 0 ? m_arrCache.GetAt(count - 1) : 0.0f;
}

float CGBaseScalarFunction::CachedIntegral(float x) {
    if (!m_blCacheValid) BuildCache();
    if (x < m_fMinX) return 0.0f;
    // For a numeric x, a zero-width range is answered here or on the line above, so the division
    // by step below does not meet a zero step.
    if (x > m_fMaxX || std::fabs(x - m_fMaxX) <= kRangeEndTolerance) return CachedWholeIntegral();
    const float step = (m_fMaxX - m_fMinX) / static_cast<float>(CacheSteps());
    // Counts the complete steps before x. With range [0, 1], 10 steps and x = 0.37 it is 3, so
    // entry 2 supplies the integral up to 0.3 and only 0.3 to 0.37 is integrated anew.
    const int32_t whole = Math_TruncToInt((x - m_fMinX) / step);
    // A count equal to the cache size is allowed: rounding close to the end can produce it, and
    // the last entry then serves as the base.
    if (whole < 0 || whole > m_arrCache.GetCount()) return 0.0f;
    const float before = whole == 0 ? 0.0f : m_arrCache.GetAt(whole - 1);
    return before + IntegrateSegment(m_fMinX + step * static_cast<float>(whole), x, m_fIntegralEpsilon);
}

void CGBaseScalarFunction::RemapKeysX(float oldMin, float oldMax, float newMin, float newMax) {
    // A zero-width old range gives no proportions to carry over, so the keys stay where they are.
    if (oldMax == oldMin) return;
    const int32_t count = GetKeyCount();
    for (int32_t i = 0; i < count; ++i) {
        SScalarKey key;
        if (!GetKey(i, key)) continue;
        key.x = Remap(key.x, oldMin, oldMax, newMin, newMax);
        SetKey(i, key);
    }
}

void CGBaseScalarFunction::RemapKeysY(float oldMin, float oldMax, float newMin, float newMax) {
    if (oldMax == oldMin) return;
    const int32_t count = GetKeyCount();
    for (int32_t i = 0; i < count; ++i) {
        SScalarKey key;
        if (!GetKey(i, key)) continue;
        key.y = Remap(key.y, oldMin, oldMax, newMin, newMax);
        SetKey(i, key);
    }
}

float CGBaseScalarFunction::ClampY(float value) const {
    if (value < m_fMinY) return m_fMinY;
    if (value > m_fMaxY) return m_fMaxY;
    return value;
}

struct CGBaseScalarFunction::Rows {
    using F = CGBaseScalarFunction;
    static bool GetKind(F& f, CEditParamValue& value) {
        value.SetString(GetKindName(f.m_nCLSID));
        return true;
    }
    static bool GetIntegral(F& f, CEditParamValue& value) {
        // Reading this row can build the whole cache, and so evaluate the curve many times.
        value.SetFloat(f.Integral(f.m_fMaxX));
        return true;
    }
    // A bound is taken only while it keeps min <= max; a refused bound still
    // answers true.
    static float MinX(F& f) { return f.m_fMinX; }
    static float MaxX(F& f) { return f.m_fMaxX; }
    static float MinY(F& f) { return f.m_fMinY; }
    static float MaxY(F& f) { return f.m_fMaxY; }
    // The bound setters go through SetRangeX and SetRangeY so that keys move and the cache is
    // dropped. The order of edits matters: to get from [0, 1] to [5, 6], set the maximum first,
    // because a minimum of 5 is refused while the maximum is 1.
    static void SetMinX(F& f, float v) {
        if (!(v > f.m_fMaxX)) f.SetRangeX(v, f.m_fMaxX);
    }
    static void SetMaxX(F& f, float v) {
        if (!(v < f.m_fMinX)) f.SetRangeX(f.m_fMinX, v);
    }
    static void SetMinY(F& f, float v) {
        if (!(v > f.m_fMaxY)) f.SetRangeY(v, f.m_fMaxY);
    }
    static void SetMaxY(F& f, float v) {
        if (!(v < f.m_fMinY)) f.SetRangeY(f.m_fMinY, v);
    }
    // The cache's steps follow its size: a cache of the old size would
    // answer with the wrong steps.
    static void DropCache(void* owner) { static_cast<F*>(owner)->InvalidateCache(); }
};

const CPropertyRowTable& CGBaseScalarFunction::GetPropertyRows() {
    using R = TPropertyRows<CGBaseScalarFunction>;
    using F = CGBaseScalarFunction;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Base Scalar Function"),
        R::Custom<nEPT_String, Rows::GetKind>(u"m_nCLSID", u"Class ID"),
        R::Field<nEPT_Bool, &F::m_blNormInterval>(u"m_blNormInterval", u"Norm Interval"),
        R::Access<nEPT_Float, Rows::MinX, Rows::SetMinX>(u"m_fMinX", u"MinX"),
        R::Access<nEPT_Float, Rows::MaxX, Rows::SetMaxX>(u"m_fMaxX", u"MaxX"),
        R::Access<nEPT_Float, Rows::MinY, Rows::SetMinY>(u"m_fMinY", u"MinY"),
        R::Access<nEPT_Float, Rows::MaxY, Rows::SetMaxY>(u"m_fMaxY", u"MaxY"),
        R::Field<nEPT_Int, &F::m_nCashSize>(u"m_nCashSize", u"CashSize").Then(Rows::DropCache),
        R::Field<nEPT_Float, &F::m_fIntegralEpsilon>(u"m_fIntegralEpsilon", u"Integral Epsilon"),
        R::Custom<nEPT_Float, Rows::GetIntegral>(u"m_fIntegral", u"Integral[Read Only]"),
        R::End(u"__Base Scalar Function"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

CEditParams* CGBaseScalarFunction::QueryInterface(int32_t id) {
    return AnswerInterface(id, nEPIID_ScalarFunction);
}

}  // namespace KV3
