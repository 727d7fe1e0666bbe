/*
 * Computes one scalar effect parameter as a function of elapsed time: A + B*f(C*t + D), where f is
 * chosen by a function id. Update adds the frame step to the elapsed time, passes it through
 * Evaluate and ApplyFunction, and writes the result to the field that m_nResultFieldID names. The
 * same settings are saved and loaded as a fixed sequence of values after the base record, and are
 * exposed to an editor by name through a constant row table. In property lists the base class rows
 * come first and the rows of this class follow. Names that this table does not hold are passed on
 * to the base class.
 */
#include "effects/CGEffectDynParamProcTimeFunc.h"

#include <cmath>

#include "foundation/CEditParamValue.h"
#include "foundation/CGFile.h"
#include "foundation/MathFunctions.h"
#include "foundation/RecordIO.h"

namespace KV3 {
namespace {

// Positions in kTimeFuncRows. The results of kTimeFuncBlock.Find are compared with these, so the
// two lists must keep the same order.
enum ETimeFuncProperty : int32_t {
    nTP_Begin,
    nTP_FuncID,
    nTP_A,
    nTP_B,
    nTP_C,
    nTP_D,
    nTP_ConvertArg,
    nTP_ConvertResult,
    nTP_End,
};

// The first string of a row is the key the property is looked up by, so it must be kept exactly as
// spelled here, including where it differs from the member name. The first and last rows only
// bracket the group and hold no value.
constexpr SEditPropertyInfo kTimeFuncRows[] = {
    {u"TimeFunc properties", nEPT_GroupBegin, nullptr},
    {u"m_nFuncID", nEPT_Enum, u"Func ID"},
    {u"m_fA", nEPT_Float, u"A"},
    {u"m_fB", nEPT_Float, u"B"},
    {u"m_fC", nEPT_Float, u"C"},
    {u"m_fD", nEPT_Float, u"D"},
    {u"m_blConvertArgToRradians", nEPT_Bool, u"Convert Arg To Rradians"},
    {u"m_blConvertResultToRradians", nEPT_Bool, u"Convert Result To Rradians"},
    {u"__TimeFunc properties", nEPT_GroupEnd, nullptr},
};
constexpr CEditPropertyBlock kTimeFuncBlock(kTimeFuncRows);

// Indexed in parallel with kFuncValues. A new function needs a name, a value and a case in
// ApplyFunction; an entry left out of either list would silently become null or 0, because the
// array size is fixed by nETF_Count.
constexpr const char16_t* kFuncNames[nETF_Count] = {
    u"A + B*Sin( C*t + D )",  u"A + B*Cos( C*t + D )", u"A + B*Tan*( C*t + D )",
    u"A + B*Sqrt( C*t + D )", u"A + B*( C*t + D )^2",
};
constexpr int32_t kFuncValues[nETF_Count] = {0, 1, 2, 3, 4};

bool IsFuncIDName(const char16_t* name) { return kTimeFuncBlock.Find(name) == nTP_FuncID; }

// The tangent in double precision, rounded to float like the other wrappers.
float TanF(float radians) { return static_cast<float>(std::tan(static_cast<double>(radians))); }

// f(x) of the function id; 1 for an unknown id.
float ApplyFunction(int32_t funcID, float x) {
    switch (funcID) {
        case nETF_Sin:
            return Math_SinF(x);
        case nETF_Cos:
            return Math_CosF(x);
        case nETF_Tan:
            return TanF(x);
        case nETF_Sqrt:
            // A negative argument gives 0 instead of NaN, so the whole result falls back to A
            // while C*t + D is below zero.
            return x >= 0.0f ? Math_SqrtF(x) : 0.0f;
        case nETF_Square:
            return x * x;
        default:
            // With an id outside the list the result is the constant A + B. Such an id can arrive,
            // since neither Load nor SetProperty checks the range.
            return 1.0f;
    }
}

}  // namespace

// The defaults give plain sin(t) in radians. The elapsed time is not reset here.
void CGEffectDynParamProcTimeFunc::Clear() {
    m_nFuncID = nETF_Sin;
    m_fA = 0.0f;
    m_fB = 1.0f;
    m_fC = 1.0f;
    m_fD = 0.0f;
    m_blConvertArgToRadians = false;
    m_blConvertResultToRadians = false;
}

CGEffectDynParamProcTimeFunc* CGEffectDynParamProcTimeFunc::Clone() {
    auto* clone = new CGEffectDynParamProcTimeFunc();
    clone->CopyFrom(*this);
    return clone;
}

// The base record goes first, then a version, then the fields. Load must read them in exactly this
// order.
bool CGEffectDynParamProcTimeFunc::Save(CGFile* file) {
    if (!CGEffectDynParamProc::Save(file)) return false;
    return Record_WriteInt32(*file, kVersion) && Record_WriteInt32(*file, m_nFuncID) &&
           Record_WriteFloat(*file, m_fA) && Record_WriteFloat(*file, m_fB) && Record_WriteFloat(*file, m_fC) &&
           Record_WriteFloat(*file, m_fD) && Record_WriteBool(*file, m_blConvertArgToRadians) &&
           Record_WriteBool(*file, m_blConvertResultToRadians);
}

// Stops at the first failed read, and the fields read before it keep their new values. The version
// is read to move past it and does not change what follows.
bool CGEffectDynParamProcTimeFunc::Load(CGFile* file) {
    if (!CGEffectDynParamProc::Load(file)) return false;
    int32_t version = 0;
    return Record_ReadInt32(*file, version) && Record_ReadInt32(*file, m_nFuncID) &&
           Record_ReadFloat(*file, m_fA) && Record_ReadFloat(*file, m_fB) && Record_ReadFloat(*file, m_fC) &&
           Record_ReadFloat(*file, m_fD) && Record_ReadBool(*file, m_blConvertArgToRadians) &&
           Record_ReadBool(*file, m_blConvertResultToRadians);
}

// For example, with A = 1, B = 2, C = 90, D = 0, the sine and argument conversion on, t = 1 gives
// x = 90, then about 1.571 radians, and y = 1 + 2*1 = 3.
float CGEffectDynParamProcTimeFunc::Evaluate(float t) const {
    float x = m_fC * t + m_fD;
    if (m_blConvertArgToRadians) x *= kRadiansPerDegree;
    float y = m_fA + m_fB * ApplyFunction(m_nFuncID, x);
    // Scales the complete sum, so A is converted along with the function term.
    if (m_blConvertResultToRadians) y *= kRadiansPerDegree;
    return y;
}

// Time accumulates over calls, so the result depends on the sum of all steps and not on the last
// dt alone.
void CGEffectDynParamProcTimeFunc::Update(float dt, EffectParamBlock& block) {
    m_fElapsed += dt;
    SetScalarField(block, m_nResultFieldID, Evaluate(m_fElapsed));
}

void CGEffectDynParamProcTimeFunc::CopyFrom(const CGEffectDynParamProc& source) {
    CGEffectDynParamProc::CopyFrom(source);
    // The kind check is what makes the static_cast below valid. A source of another kind
    // contributes only its base part.
    if (source.GetKind() != kKindTimeFunc) return;
    const auto& other = static_cast<const CGEffectDynParamProcTimeFunc&>(source);
    m_nFuncID = other.m_nFuncID;
    m_fA = other.m_fA;
    m_fB = other.m_fB;
    m_fC = other.m_fC;
    m_fD = other.m_fD;
    m_blConvertArgToRadians = other.m_blConvertArgToRadians;
    m_blConvertResultToRadians = other.m_blConvertResultToRadians;
}

int32_t CGEffectDynParamProcTimeFunc::GetPropertyCount() {
    return CGEffectDynParamProc::GetPropertyCount() + kTimeFuncBlock.GetCount();
}

const char16_t* CGEffectDynParamProcTimeFunc::GetPropertyName(int32_t index) {
    const int32_t baseCount = CGEffectDynParamProc::GetPropertyCount();
    // Indices below baseCount belong to the base class; the first index after them is row 0 here,
    // the group marker.
    if (index < baseCount) return CGEffectDynParamProc::GetPropertyName(index);
    return kTimeFuncBlock.GetName(index - baseCount);
}

int32_t CGEffectDynParamProcTimeFunc::GetPropertyType(const char16_t* name) {
    const int32_t type = kTimeFuncBlock.GetType(name);
    // nEPT_None means the name is not in this table, so the base class is asked.
    return type != nEPT_None ? type : CGEffectDynParamProc::GetPropertyType(name);
}

const char16_t* CGEffectDynParamProcTimeFunc::GetPropertyCaption(const char16_t* name) {
    const char16_t* caption = kTimeFuncBlock.GetCaption(name);
    // The marker rows have a null caption, so the question goes to the base class for them as well
    // as for unknown names.
    return caption ? caption : CGEffectDynParamProc::GetPropertyCaption(name);
}

// A value of the wrong type is refused and leaves the field unchanged. The function id is declared
// as an enum but its value travels as an integer.
bool CGEffectDynParamProcTimeFunc::SetProperty(const char16_t* name, const CEditParamValue& value) {
    const int32_t index = kTimeFuncBlock.Find(name);
    if (index < 0) return CGEffectDynParamProc::SetProperty(name, value);
    switch (index) {
        case nTP_FuncID:
            if (value.m_nType != nEPT_Int) return false;
            m_nFuncID = value.m_nValue;
            return true;
        case nTP_A:
        case nTP_B:
        case nTP_C:
        case nTP_D: {
            if (value.m_nType != nEPT_Float) return false;
            // Relies on nTP_A to nTP_D being consecutive: nTP_C - nTP_A is 2, which selects m_fC.
            float* const coefficients[] = {&m_fA, &m_fB, &m_fC, &m_fD};
            *coefficients[index - nTP_A] = value.m_fValue;
            return true;
        }
        case nTP_ConvertArg:
            if (value.m_nType != nEPT_Bool) return false;
            m_blConvertArgToRadians = value.m_blValue;
            return true;
        case nTP_ConvertResult:
            if (value.m_nType != nEPT_Bool) return false;
            m_blConvertResultToRadians = value.m_blValue;
            return true;
        default:  // the markers
            return false;
    }
}

bool CGEffectDynParamProcTimeFunc::GetProperty(const char16_t* name, CEditParamValue& value) {
    switch (kTimeFuncBlock.Find(name)) {
        case nTP_FuncID:
            value.SetInt(m_nFuncID);
            return true;
        case nTP_A:
            value.SetFloat(m_fA);
            return true;
        case nTP_B:
            value.SetFloat(m_fB);
            return true;
        case nTP_C:
            value.SetFloat(m_fC);
            return true;
        case nTP_D:
            value.SetFloat(m_fD);
            return true;
        case nTP_ConvertArg:
            value.SetBool(m_blConvertArgToRadians);
            return true;
        case nTP_ConvertResult:
            value.SetBool(m_blConvertResultToRadians);
            return true;
        // The markers are rows of this table, so they fail here and do not reach the base class as
        // an unknown name would.
        case nTP_Begin:
        case nTP_End:
            return false;
        default:
            return CGEffectDynParamProc::GetProperty(name, value);
    }
}

// The four enum queries must agree on which names they answer for, so they share IsFuncIDName.
int32_t CGEffectDynParamProcTimeFunc::GetEnumCount(const char16_t* name) {
    return IsFuncIDName(name) ? nETF_Count : CGEffectDynParamProc::GetEnumCount(name);
}

int32_t CGEffectDynParamProcTimeFunc::GetEnumValueType(const char16_t* name) {
    return IsFuncIDName(name) ? static_cast<int32_t>(nEPT_Int) : CGEffectDynParamProc::GetEnumValueType(name);
}

const char16_t* const* CGEffectDynParamProcTimeFunc::GetEnumNames(const char16_t* name) {
    return IsFuncIDName(name) ? kFuncNames : CGEffectDynParamProc::GetEnumNames(name);
}

const int32_t* CGEffectDynParamProcTimeFunc::GetEnumValues(const char16_t* name) {
    return IsFuncIDName(name) ? kFuncValues : CGEffectDynParamProc::GetEnumValues(name);
}

}  // namespace KV3
