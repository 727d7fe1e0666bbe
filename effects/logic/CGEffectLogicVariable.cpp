/*
 * Implements a boolean variable with a current and an initial value. Reset goes through SetValue,
 * so it obeys the constant flag and reports a change just as a direct write does. TransferOwn and
 * CopyFrom assign the fields directly and bypass both.
 */
#include "effects/logic/CGEffectLogicVariable.h"

#include "foundation/CEditParamValue.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/PropertyRowBuilder.h"

namespace KV3 {
CGEffectLogicVariable::CGEffectLogicVariable() : CGBasicEffectLogicVariable(kKindPlain, u"var") {}

void CGEffectLogicVariable::SetValue(bool value, ExtVarChangedCallback callback, void* user) {
    const bool old = m_blValue;
    // A constant variable keeps its value, so the comparison below finds no change and nothing is
    // reported. Writing the value already held is silent too.
    if (!HasFlags(kFlagConstant)) m_blValue = value;
    if (m_blValue != old) ReportChange(m_blValue, callback, user);
}

CGEffectLogicVariable* CGEffectLogicVariable::Clone() {
    auto* clone = new CGEffectLogicVariable();
    clone->CopyFrom(this);
    return clone;
}

bool CGEffectLogicVariable::TransferOwn(CRecordTransfer& t) {
    // The kind's part carries its own version word, separate from that of the enclosing record.
    CRecordTransfer own = t.Sub(kVersion);
    return t.Check(own.Version() && own.Bool32(m_blInitValue) && own.Bool32(m_blValue));
}

void CGEffectLogicVariable::Reset(ExtVarChangedCallback callback, void* user) {
    SetValue(m_blInitValue, callback, user);
}

void CGEffectLogicVariable::DumpToLog(const char16_t* logFile) {
    GLog_Write(logFile, u" [var <%s> = %s]", m_strName.GetText(), m_blValue ? u"TRUE" : u"FALSE");
}

void CGEffectLogicVariable::CopyFrom(CGBasicEffectLogicVariable* source) {
    CGBasicEffectLogicVariable::CopyFrom(source);
    // The kind test must come before the static_cast, which checks nothing itself. A source of
    // another kind leaves both values here untouched.
    if (!source || source->GetKind() != kKindPlain) return;
    const auto* other = static_cast<CGEffectLogicVariable*>(source);
    m_blInitValue = other->m_blInitValue;
    m_blValue = other->m_blValue;
}

const CPropertyRowTable& CGEffectLogicVariable::GetPropertyRows() {
    using R = TPropertyRows<CGEffectLogicVariable>;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Logic properties"),
        R::Field<nEPT_Bool, &CGEffectLogicVariable::m_blInitValue>(u"m_blInitValue", u"Init Value"),
        R::Field<nEPT_Bool, &CGEffectLogicVariable::m_blValue>(u"m_blValue", u"Value"),
        R::End(u"__Logic properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
