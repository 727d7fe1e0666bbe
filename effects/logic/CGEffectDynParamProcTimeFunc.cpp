/*
 * Computes one effect parameter from a formula of time: Update advances the clock, Evaluate turns
 * it into A + B * f(C * t + D), and the base writes the number into the result field.
 * ApplyFunction selects f by function id, and the same ids order the tables handed out by the enum
 * queries. Clear, CopyFrom, the record and the property rows cover the same seven settings, so a
 * new setting has to be added to each of them.
 */
#include "effects/logic/CGEffectDynParamProcTimeFunc.h"

#include <cmath>

#include "effects/EffectRecordParts.h"
#include "foundation/CEditParamValue.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/MathFunctions.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"

namespace KV3 {
namespace {


// Entry i is the caption of function id i and pairs with entry i of kFuncValues, so both must
// follow the order of EEffectTimeFunc.
constexpr const char16_t* kFuncNames[nETF_Count] = {
    u"A + B*Sin( C*t + D )",  u"A + B*Cos( C*t + D )", u"A + B*Tan*( C*t + D )",
    u"A + B*Sqrt( C*t + D )", u"A + B*( C*t + D )^2",
};
constexpr int32_t kFuncValues[nETF_Count] = {0, 1, 2, 3, 4};

bool IsFuncIDName(const char16_t* name) { return name && Str_Compare(name, u"m_nFuncID") == 0; }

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
            // A negative argument would give NaN, which would then spread through the formula into
            // the parameter block.
            return x >= 0.0f ? Math_SqrtF(x) : 0.0f;
        case nETF_Square:
            return x * x;
        // The formula becomes the constant A + B: with A 2 and B 3 the proc writes 5 at any time.
        default:
            return 1.0f;
    }
}

}  // namespace

// These match the member initialisers, so a cleared proc computes the same formula as a new one.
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

bool CGEffectDynParamProcTimeFunc::TransferOwn(CRecordTransfer& t) {
    CRecordTransfer own = t.Sub(kVersion);
    // The order of the terms is the file layout. The chain stops at the first failure, and
    // settings read before it keep their new values.
    return t.Check(own.Version() && own.Int32(m_nFuncID) && own.Float(m_fA) && own.Float(m_fB) && own.Float(m_fC) &&
                   own.Float(m_fD) && own.Bool(m_blConvertArgToRadians) && own.Bool(m_blConvertResultToRadians));
}

float CGEffectDynParamProcTimeFunc::Evaluate(float t) const {
    float x = m_fC * t + m_fD;
    // The conversion follows the addition, so D is in degrees too. With C 90, D 0 and t 1, x goes
    // from 90 to about 1.5708 and the sine is 1.
    if (m_blConvertArgToRadians) x *= kRadiansPerDegree;
    float y = m_fA + m_fB * ApplyFunction(m_nFuncID, x);
    // This scales the whole sum, so A and B are both in degrees: A 45, B 45 and a sine of 1 give
    // 90, returned as about 1.5708.
    if (m_blConvertResultToRadians) y *= kRadiansPerDegree;
    return y;
}

void CGEffectDynParamProcTimeFunc::Update(float dt, EffectParamBlock& block) {
    m_fElapsed += dt;
    // Unlike the curve proc, nothing is converted for the angle field here; only the result flag
    // does that. With a field SetScalarField rejects, the clock still runs.
    SetScalarField(block, m_nResultFieldID, Evaluate(m_fElapsed));
}

void CGEffectDynParamProcTimeFunc::CopyFrom(const CGEffectDynParamProc& source) {
    CGEffectDynParamProc::CopyFrom(source);
    // The cast below holds only for this kind; from any other source just the base part is taken.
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

const CPropertyRowTable& CGEffectDynParamProcTimeFunc::GetPropertyRows() {
    using R = TPropertyRows<CGEffectDynParamProcTimeFunc>;
    using P = CGEffectDynParamProcTimeFunc;
    // The first string of a row is the property's key. The key of the function row must stay equal
    // to the one IsFuncIDName compares, or the enum queries below would no longer answer for it.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"TimeFunc properties"),
        PropertyRow_ListedAs(R::Field<nEPT_Int, &P::m_nFuncID>(u"m_nFuncID", u"Func ID"), nEPT_Enum),
        R::Field<nEPT_Float, &P::m_fA>(u"m_fA", u"A"),
        R::Field<nEPT_Float, &P::m_fB>(u"m_fB", u"B"),
        R::Field<nEPT_Float, &P::m_fC>(u"m_fC", u"C"),
        R::Field<nEPT_Float, &P::m_fD>(u"m_fD", u"D"),
        R::Field<nEPT_Bool, &P::m_blConvertArgToRadians>(u"m_blConvertArgToRradians", u"Convert Arg To Rradians"),
        R::Field<nEPT_Bool, &P::m_blConvertResultToRadians>(u"m_blConvertResultToRradians",
                                                            u"Convert Result To Rradians"),
        R::End(u"__TimeFunc properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// The count is also the length of both tables, so a caller can index names and values from 0 to 4.
// Other property names go on to the base.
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
