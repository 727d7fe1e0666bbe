#include "foundation/CGBaseScalarFunction.h"

#include <cmath>

#include "foundation/CEditParamValue.h"
#include "foundation/GLog.h"
#include "foundation/KindTable.h"
#include "foundation/MathConvert.h"
#include "foundation/RecordIO.h"

namespace KV3 {
namespace {

// Offset of the direction probe.
constexpr float kDirectionStep = 0.1f;
// Tolerance of the "at the end of the range" test of the cached integral.
constexpr float kRangeEndTolerance = 0.00001f;

enum EBaseProperty : int32_t {
    nBP_Begin,
    nBP_CLSID,
    nBP_NormInterval,
    nBP_MinX,
    nBP_MaxX,
    nBP_MinY,
    nBP_MaxY,
    nBP_CashSize,
    nBP_IntegralEpsilon,
    nBP_Integral,
    nBP_End,
};

constexpr SEditPropertyInfo kBaseRows[] = {
    {u"Base Scalar Function", nEPT_GroupBegin, nullptr},
    {u"m_nCLSID", nEPT_String, u"Class ID"},
    {u"m_blNormInterval", nEPT_Bool, u"Norm Interval"},
    {u"m_fMinX", nEPT_Float, u"MinX"},
    {u"m_fMaxX", nEPT_Float, u"MaxX"},
    {u"m_fMinY", nEPT_Float, u"MinY"},
    {u"m_fMaxY", nEPT_Float, u"MaxY"},
    {u"m_nCashSize", nEPT_Int, u"CashSize"},
    {u"m_fIntegralEpsilon", nEPT_Float, u"Integral Epsilon"},
    {u"m_fIntegral", nEPT_Float, u"Integral[Read Only]"},
    {u"__Base Scalar Function", nEPT_GroupEnd, nullptr},
};
constexpr CEditPropertyBlock kBaseBlock(kBaseRows);

float EffectiveEpsilon(float epsilon) {
    return epsilon > 0.0f ? epsilon : CGBaseScalarFunction::kMinIntegralEpsilon;
}

// x moved from [oldMin, oldMax] onto [newMin, newMax].
float Remap(float x, float oldMin, float oldMax, float newMin, float newMax) {
    return newMin + (x - oldMin) / (oldMax - oldMin) * (newMax - newMin);
}

}  // namespace

TKindTable<CGBaseScalarFunction>& CGBaseScalarFunction::Kinds() {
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
    const float oldMin = m_fMinX;
    const float oldMax = m_fMaxX;
    m_fMinX = min;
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

bool CGBaseScalarFunction::Write(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    return Record_WriteInt32(*file, m_nCLSID) && Record_WriteInt32(*file, kVersion) &&
           Record_WriteBool(*file, m_blNormInterval) && Record_WriteFloat(*file, m_fMinX) &&
           Record_WriteFloat(*file, m_fMaxX) && Record_WriteFloat(*file, m_fMinY) &&
           Record_WriteFloat(*file, m_fMaxY) && Record_WriteFloat(*file, m_fIntegralEpsilon) &&
           Record_WriteInt32(*file, m_nCashSize);
}

bool CGBaseScalarFunction::Read(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    InvalidateCache();
    int32_t version = kVersion;  // any version reads as this one
    return Record_ReadInt32(*file, version) && Record_ReadBool(*file, m_blNormInterval) &&
           Record_ReadFloat(*file, m_fMinX) && Record_ReadFloat(*file, m_fMaxX) &&
           Record_ReadFloat(*file, m_fMinY) && Record_ReadFloat(*file, m_fMaxY) &&
           Record_ReadFloat(*file, m_fIntegralEpsilon) && Record_ReadInt32(*file, m_nCashSize);
}

float CGBaseScalarFunction::IntegrateSegment(float a, float b, float epsilon) {
    return IntegrateNumerically(a, b, epsilon);
}

float CGBaseScalarFunction::IntegrateNumerically(float a, float b, float epsilon) {
    const float eps = EffectiveEpsilon(epsilon);
    const float lower = b < a ? b : a;
    const float upper = b < a ? a : b;
    float width = upper - lower;
    float previous = (Evaluate(lower) + Evaluate(upper)) / 2.0f * width;
    float current = previous;
    int32_t samples = 1;
    for (int32_t round = 1; round <= kMaxRefinements; ++round) {
        width /= 2.0f;
        float sum = 0.0f;
        for (int32_t i = 0; i < samples; ++i) {
            sum += Evaluate(lower + static_cast<float>(2 * i + 1) * width);
        }
        current = previous / 2.0f + width * sum;
        samples *= 2;
        if (std::fabs(previous - current) <= eps) break;
        previous = current;
    }
    return b < a ? -current : current;
}

int32_t CGBaseScalarFunction::CacheSteps() const {
    if (m_nCashSize < 1) return 1;
    if (m_nCashSize > kMaxCacheSteps) return kMaxCacheSteps;
    return m_nCashSize;
}

void CGBaseScalarFunction::BuildCache() {
    m_arrCache.Reset();
    const int32_t steps = CacheSteps();
    const float step = (m_fMaxX - m_fMinX) / static_cast<float>(steps);
    const float epsilon = m_fIntegralEpsilon / static_cast<float>(steps);
    float sum = 0.0f;
    for (int32_t i = 1; i <= steps; ++i) {
        const float from = m_fMinX + step * static_cast<float>(i - 1);
        const float to = m_fMinX + step * static_cast<float>(i);
        sum += IntegrateSegment(from, to, epsilon);
        if (!m_arrCache.AppendValue(sum)) break;
    }
    m_blCacheValid = true;
}

float CGBaseScalarFunction::CachedWholeIntegral() const {
    const int32_t count = m_arrCache.GetCount();
    return count > 0 ? m_arrCache.GetAt(count - 1) : 0.0f;
}

float CGBaseScalarFunction::CachedIntegral(float x) {
    if (!m_blCacheValid) BuildCache();
    if (x < m_fMinX) return 0.0f;
    if (x > m_fMaxX || std::fabs(x - m_fMaxX) <= kRangeEndTolerance) return CachedWholeIntegral();
    const float step = (m_fMaxX - m_fMinX) / static_cast<float>(CacheSteps());
    const int32_t whole = Math_TruncToInt((x - m_fMinX) / step);
    if (whole < 0 || whole > m_arrCache.GetCount()) return 0.0f;
    const float before = whole == 0 ? 0.0f : m_arrCache.GetAt(whole - 1);
    return before + IntegrateSegment(m_fMinX + step * static_cast<float>(whole), x, m_fIntegralEpsilon);
}

void CGBaseScalarFunction::RemapKeysX(float oldMin, float oldMax, float newMin, float newMax) {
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

int32_t CGBaseScalarFunction::GetPropertyCount() {
    return CEditParams::GetPropertyCount() + kBaseBlock.GetCount();
}

const char16_t* CGBaseScalarFunction::GetPropertyName(int32_t index) {
    const int32_t baseCount = CEditParams::GetPropertyCount();
    if (index < baseCount) return CEditParams::GetPropertyName(index);
    return kBaseBlock.GetName(index - baseCount);
}

int32_t CGBaseScalarFunction::GetPropertyType(const char16_t* name) {
    const int32_t type = kBaseBlock.GetType(name);
    return type != nEPT_None ? type : CEditParams::GetPropertyType(name);
}

const char16_t* CGBaseScalarFunction::GetPropertyCaption(const char16_t* name) {
    const char16_t* caption = kBaseBlock.GetCaption(name);
    return caption ? caption : CEditParams::GetPropertyCaption(name);
}

bool CGBaseScalarFunction::SetProperty(const char16_t* name, const CEditParamValue& value) {
    const int32_t index = kBaseBlock.Find(name);
    if (index < 0) return CEditParams::SetProperty(name, value);
    if (value.m_nType != kBaseRows[index].type) return false;
    switch (index) {
        case nBP_NormInterval:
            m_blNormInterval = value.m_blValue;
            return true;
        case nBP_MinX:
            if (!(value.m_fValue > m_fMaxX)) SetRangeX(value.m_fValue, m_fMaxX);
            return true;
        case nBP_MaxX:
            if (!(value.m_fValue < m_fMinX)) SetRangeX(m_fMinX, value.m_fValue);
            return true;
        case nBP_MinY:
            if (!(value.m_fValue > m_fMaxY)) SetRangeY(value.m_fValue, m_fMaxY);
            return true;
        case nBP_MaxY:
            if (!(value.m_fValue < m_fMinY)) SetRangeY(m_fMinY, value.m_fValue);
            return true;
        case nBP_CashSize:
            // The cache's steps follow its size: a cache of the old size
            // would answer with the wrong steps.
            m_nCashSize = value.m_nValue;
            InvalidateCache();
            return true;
        case nBP_IntegralEpsilon:
            m_fIntegralEpsilon = value.m_fValue;
            return true;
        default:  // markers, the class id and the integral are read only
            return false;
    }
}

bool CGBaseScalarFunction::GetProperty(const char16_t* name, CEditParamValue& value) {
    switch (kBaseBlock.Find(name)) {
        case nBP_CLSID:
            value.SetString(GetKindName(m_nCLSID));
            return true;
        case nBP_NormInterval:
            value.SetBool(m_blNormInterval);
            return true;
        case nBP_MinX:
            value.SetFloat(m_fMinX);
            return true;
        case nBP_MaxX:
            value.SetFloat(m_fMaxX);
            return true;
        case nBP_MinY:
            value.SetFloat(m_fMinY);
            return true;
        case nBP_MaxY:
            value.SetFloat(m_fMaxY);
            return true;
        case nBP_CashSize:
            value.SetInt(m_nCashSize);
            return true;
        case nBP_IntegralEpsilon:
            value.SetFloat(m_fIntegralEpsilon);
            return true;
        case nBP_Integral:
            value.SetFloat(Integral(m_fMaxX));
            return true;
        case nBP_Begin:
        case nBP_End:
            return false;
        default:
            return CEditParams::GetProperty(name, value);
    }
}

CEditParams* CGBaseScalarFunction::QueryInterface(int32_t id) {
    return AnswerInterface(id, nEPIID_ScalarFunction);
}

}  // namespace KV3
