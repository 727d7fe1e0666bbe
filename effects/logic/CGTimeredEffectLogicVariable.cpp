/*
 * Implements a boolean that reads true only after its raw value has been on for a randomly drawn
 * delay. SetValue(true) draws the delay and zeroes the elapsed time, Tick adds to that time, and
 * GetValue compares the two when asked. Tick sends no report when the delay runs out, so that
 * change is seen only by calling GetValue. The property methods present the base rows and the
 * timer's rows as one list.
 */
#include "effects/logic/CGTimeredEffectLogicVariable.h"

#include "foundation/CEditParamValue.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/MathFunctions.h"
#include "foundation/PropertyRowBuilder.h"

namespace KV3 {
CGTimeredEffectLogicVariable::CGTimeredEffectLogicVariable()
    : CGBasicEffectLogicVariable(kKindTimered, u"timevar") {
    // Without ticks the elapsed time would stay where it is, and a delay above 0 would never run
    // out.
    m_nFlags |= kFlagWantTU;
}

void CGTimeredEffectLogicVariable::RedrawDelay() {
    // With limits 2 and 6, a draw of 0.25 gives 2 + 4 x 0.25 = 3. Equal limits, as in a new
    // variable, give that limit whatever the draw.
    m_fCurrentDelay = m_fDelayMin + (m_fDelayMax - m_fDelayMin) * Math_Random01();
}

void CGTimeredEffectLogicVariable::SetValue(bool value, ExtVarChangedCallback callback, void* user) {
    const bool old = m_blValue;
    if (!HasFlags(kFlagConstant)) {
        m_blValue = value;
        // This runs even if the raw value was already true, so a repeated true restarts the wait
        // without a report. Setting false leaves the delay and the elapsed time as they stand.
        if (value) {
            RedrawDelay();
            m_fElapsed = 0.0f;
        }
    }
    // The raw values decide whether to report, but the delayed value is what gets sent. With a
    // delay of 1, switching on sends false because 1 <= 0 fails, and switching off sends false as
    // well.
    if (m_blValue != old) ReportChange(GetValue(), callback, user);
}

bool CGTimeredEffectLogicVariable::GetValue() { return m_blValue && m_fCurrentDelay <= m_fElapsed; }

CGTimeredEffectLogicVariable* CGTimeredEffectLogicVariable::Clone() {
    auto* clone = new CGTimeredEffectLogicVariable();
    clone->CopyFrom(this);
    return clone;
}

bool CGTimeredEffectLogicVariable::TransferOwn(CRecordTransfer& t) {
    CRecordTransfer own = t.Sub(kVersion);
    // The wait itself is part of the record, so it resumes after loading: saved at 0.4 of a delay
    // of 1, it needs another 0.6.
    return t.Check(own.Version() && own.Float(m_fElapsed) && own.Float(m_fCurrentDelay) && own.Float(m_fDelayMin) &&
                   own.Float(m_fDelayMax) && own.Bool32(m_blInitValue) && own.Bool32(m_blValue));
}

void CGTimeredEffectLogicVariable::Reset(ExtVarChangedCallback callback, void* user) {
    SetValue(m_blInitValue, callback, user);
}

void CGTimeredEffectLogicVariable::Tick(float dt) {
    if (m_blValue) m_fElapsed += dt;
}

void CGTimeredEffectLogicVariable::DumpToLog(const char16_t* logFile) {
    GLog_Write(logFile, u" [timevar <%s> = %s]", m_strName.GetText(), GetValue() ? u"TRUE" : u"FALSE");
}

void CGTimeredEffectLogicVariable::CopyFrom(CGBasicEffectLogicVariable* source) {
    CGBasicEffectLogicVariable::CopyFrom(source);
    if (!source || source->GetKind() != kKindTimered) return;
    const auto* other = static_cast<CGTimeredEffectLogicVariable*>(source);
    m_blInitValue = other->m_blInitValue;
    m_blValue = other->m_blValue;
    m_fDelayMin = other->m_fDelayMin;
    m_fDelayMax = other->m_fDelayMax;
    // The running wait is copied rather than drawn anew, so a clone given the same ticks turns
    // true together with its source.
    m_fCurrentDelay = other->m_fCurrentDelay;
    m_fElapsed = other->m_fElapsed;
}

const CPropertyRowTable& CGTimeredEffectLogicVariable::GetPropertyRows() {
    using R = TPropertyRows<CGTimeredEffectLogicVariable>;
    using V = CGTimeredEffectLogicVariable;
    // Editing either limit redraws the current delay but keeps the elapsed time, so a wait in
    // progress can end earlier or later than before.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Timer properties"),
        R::Field<nEPT_Bool, &V::m_blValue>(u"m_blValue", u"Value"),
        R::Field<nEPT_Bool, &V::m_blInitValue>(u"m_blInitValue", u"Init Value"),
        R::Field<nEPT_Float, &V::m_fDelayMin>(u"m_fDelayMin", u"Delay min (s)").Then(R::Run<&V::RedrawDelay>),
        R::Field<nEPT_Float, &V::m_fDelayMax>(u"m_fDelayMax", u"Delay max (s)").Then(R::Run<&V::RedrawDelay>),
        R::End(u"__Timer properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// The interface is written out here rather than taken from the row macro:
// whatever a write to the base rows does, the timer keeps wanting time
// updates.
int32_t CGTimeredEffectLogicVariable::GetPropertyCount() {
    return CGBasicEffectLogicVariable::GetPropertyCount() + GetPropertyRows().GetCount();
}

const char16_t* CGTimeredEffectLogicVariable::GetPropertyName(int32_t index) {
    // Base rows take the first indexes: with 3 of them, index 4 is the timer's own row 1.
    const int32_t baseCount = CGBasicEffectLogicVariable::GetPropertyCount();
    if (index < baseCount) return CGBasicEffectLogicVariable::GetPropertyName(index);
    const SPropertyRow* row = GetPropertyRows().At(index - baseCount);
    return row ? row->name : nullptr;
}

int32_t CGTimeredEffectLogicVariable::GetPropertyType(const char16_t* name) {
    const int32_t type = GetPropertyRows().GetType(name);
    return type < 0 ? CGBasicEffectLogicVariable::GetPropertyType(name) : type;
}

const char16_t* CGTimeredEffectLogicVariable::GetPropertyCaption(const char16_t* name) {
    const char16_t* caption = GetPropertyRows().GetCaption(name);
    return caption ? caption : CGBasicEffectLogicVariable::GetPropertyCaption(name);
}

bool CGTimeredEffectLogicVariable::SetProperty(const char16_t* name, const CEditParamValue& value) {
    const int32_t done = GetPropertyRows().Set(this, name, value);
    // A negative result means the name is not among the timer's rows and passes on to the base; 0
    // is a failed write to an own row and must not fall through.
    if (done >= 0) return done != 0;
    const bool set = CGBasicEffectLogicVariable::SetProperty(name, value);
    // This has to follow the base write, which may replace the flags, and it is done whether or
    // not that write succeeded.
    m_nFlags |= kFlagWantTU;
    return set;
}

bool CGTimeredEffectLogicVariable::GetProperty(const char16_t* name, CEditParamValue& value) {
    const int32_t done = GetPropertyRows().Get(this, name, value);
    return done < 0 ? CGBasicEffectLogicVariable::GetProperty(name, value) : done != 0;
}

}  // namespace KV3
