/*
 * Computes one of eight formulas from A, B and x and writes the result to float parameters. The
 * frame base decides whether an update writes and then calls WriteFrameValue, which passes
 * Evaluate's result to WriteFloat. The property rows, the enum lookups and the stored record all
 * work on the same fields, so a change made through them shows in the next computed value.
 */
#include "movie/CGMovieFloatFuncController.h"

#include <cmath>
#include <iterator>

#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "scene/EventEditTables.h"

namespace KV3 {
namespace {

// Names and values pair up by index, and the value is the EFunction number kept in m_nFuncID: u"A
// + B*x" is entry 5, Func_Sum. The static_assert compares only the lengths, so a reordering would
// go unnoticed.
constexpr const char16_t* kFunctionNames[] = {u"A*Sin(B*x)", u"A*Cos(B*x)", u"A*Tan(B*x)", u"A*B*x",
                                              u"A/(B*x)",    u"A + B*x",    u"A - B*x",    u"A*Sqrt(B*x)"};
constexpr int32_t kFunctionValues[] = {0, 1, 2, 3, 4, 5, 6, 7};
static_assert(std::size(kFunctionNames) == std::size(kFunctionValues));
const SEditChoices kFunctionChoices = EditChoices(u"m_nFuncID", kFunctionNames, kFunctionValues);

bool IsFunction(const char16_t* name) { return name && Str_Compare(name, kFunctionChoices.property) == 0; }

}  // namespace

CGMovieFloatFuncController::CGMovieFloatFuncController() : CGMovieFrameController(MovieCtrl_FloatFunc) {
    m_strID.Assign(u"FloatFunc_ctrl_");
}

CGMovieFloatFuncController::~CGMovieFloatFuncController() { Reset(); }

const CPropertyRowTable& CGMovieFloatFuncController::GetPropertyRows() {
    using R = TPropertyRows<CGMovieFloatFuncController>;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Func Controller A*Fn(B*x)"),
        EditRow_ShownAs(R::Field<nEPT_Int, &CGMovieFloatFuncController::m_nFuncID>(u"m_nFuncID", u"Function type"),
                        nEPT_Enum),
        R::Field<nEPT_Float, &CGMovieFloatFuncController::m_fA>(u"m_fA", u"A"),
        R::Field<nEPT_Float, &CGMovieFloatFuncController::m_fB>(u"m_fB", u"B"),
        R::Field<nEPT_Float, &CGMovieFloatFuncController::m_fX>(u"m_fX", u"x"),
        R::End(u"__Func Controller A*Fn(B*x)"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

bool CGMovieFloatFuncController::IsControllableParam(const char16_t* name) {
    if (!name) return false;
    // The function type is left out, so other controllers can drive the inputs but not the choice
    // of formula.
    return Str_Compare(name, u"m_fA") == 0 || Str_Compare(name, u"m_fB") == 0 || Str_Compare(name, u"m_fX") == 0;
}

bool CGMovieFloatFuncController::AcceptsType(int32_t type) { return type == nEPT_Float; }

int32_t CGMovieFloatFuncController::GetEnumCount(const char16_t* name) {
    return IsFunction(name) ? kFunctionChoices.count : CGMovieFrameController::GetEnumCount(name);
}

int32_t CGMovieFloatFuncController::GetEnumValueType(const char16_t* name) {
    return IsFunction(name) ? nEPT_Int : CGMovieFrameController::GetEnumValueType(name);
}

const char16_t* const* CGMovieFloatFuncController::GetEnumNames(const char16_t* name) {
    return IsFunction(name) ? kFunctionChoices.names : CGMovieFrameController::GetEnumNames(name);
}

const int32_t* CGMovieFloatFuncController::GetEnumValues(const char16_t* name) {
    return IsFunction(name) ? kFunctionChoices.values : CGMovieFrameController::GetEnumValues(name);
}

void CGMovieFloatFuncController::Reset() {
    m_nFuncID = Func_Sin;
    m_fA = 1.0f;
    m_fB = 1.0f;
    m_fX = 1.0f;
    CGMovieFrameController::Reset();
}

float CGMovieFloatFuncController::Evaluate() const {
    // With A = 2, B = 3 and x = 4, c is 12: the sum gives 14, the difference -10 and the quotient
    // about 0.167.
    const float c = m_fB * m_fX;
    switch (m_nFuncID) {
        case Func_Sin: return m_fA * std::sin(c);
        case Func_Cos: return m_fA * std::cos(c);
        case Func_Tan: return m_fA * std::tan(c);
        case Func_Product: return m_fA * c;
        // A divisor strictly between the two limits gives positive kHuge whatever the signs, so c
        // = -0.000005 does too. NaN fails both comparisons and ends up there as well.
        case Func_Quotient: return c >= kMinDivisor || c <= -kMinDivisor ? m_fA / c : kHuge;
        case Func_Sum: return m_fA + c;
        case Func_Difference: return m_fA - c;
        case Func_Root: return c >= 0.0f ? m_fA * std::sqrt(c) : 0.0f;
        default: return m_fA;
    }
}

bool CGMovieFloatFuncController::TransferOwn(CRecordTransfer& t) {
    CRecordTransfer own = t.Sub(1);
    // The order of the chain is the stored order, and && stops it at the first field that fails.
    return t.Check(own.Version() && own.Int32(m_nFuncID) && own.Float(m_fA) && own.Float(m_fB) && own.Float(m_fX));
}

void CGMovieFloatFuncController::WriteFrameValue(float) { WriteFloat(Evaluate()); }

}  // namespace KV3
