/*
 * A boolean that turns true only after a delay drawn at random between two limits. Setting it to
 * true draws the delay and restarts the clock, Tick advances the clock while the raw value is
 * true, and GetValue compares the two. The raw value and the visible value therefore differ while
 * the delay runs. The moment the delay ends is not reported through the callback; it shows when
 * GetValue is next asked. The remaining code stores this state and adds the timer's properties
 * after those of the base.
 */
#include "effects/CGTimeredEffectLogicVariable.h"

#include "foundation/CEditParamValue.h"
#include "foundation/CGFile.h"
#include "foundation/GLog.h"
#include "foundation/MathFunctions.h"
#include "foundation/RecordIO.h"

namespace KV3 {
namespace {

// These numbers are row positions in kTimerRows, because the property switches compare them with
// the result of Find. A new row needs its entry at the same place in both.
enum ETimerProperty : int32_t {
    nTP_Begin,
    nTP_Value,
    nTP_InitValue,
    nTP_DelayMin,
    nTP_DelayMax,
    nTP_End,
};

constexpr SEditPropertyInfo kTimerRows[] = {
    {u"Timer properties", nEPT_GroupBegin, nullptr},
    {u"m_blValue", nEPT_Bool, u"Value"},
    {u"m_blInitValue", nEPT_Bool, u"Init Value"},
    {u"m_fDelayMin", nEPT_Float, u"Delay min (s)"},
    {u"m_fDelayMax", nEPT_Float, u"Delay max (s)"},
    {u"__Timer properties", nEPT_GroupEnd, nullptr},
};
constexpr CEditPropertyBlock kTimerBlock(kTimerRows);

}  // namespace

CGTimeredEffectLogicVariable::CGTimeredEffectLogicVariable()
    : CGBasicEffectLogicVariable(kKindTimered, u"timevar") {
    // Asks for time updates; the clock in Tick moves only when it is called.
    m_nFlags |= kFlagWantTU;
}

void CGTimeredEffectLogicVariable::RedrawDelay() {
    // With limits 1 and 3, a random value of 0.5 gives 1 + 2 * 0.5 = 2 seconds. Equal limits give
    // a fixed delay.
    m_fCurrentDelay = m_fDelayMin + (m_fDelayMax - m_fDelayMin) * Math_Random01();
}

void CGTimeredEffectLogicVariable::SetValue(bool value, ExtVarChangedCallback callback, void* user) {
    const bool old = m_blValue;
    // A constant variable keeps its value and its clock, so the comparison below finds no change
    // and nothing is reported.
    if (!HasFlags(kFlagConstant)) {
        m_blValue = value;
        // This also runs when the value was already true, so setting true again restarts the wait
        // with a new delay.
        if (value) {
            RedrawDelay();
            m_fElapsed = 0.0f;
        }
    }
    // A change of the raw value triggers the report, but the visible value is what gets sent.
    // After a switch to true with a 2 second delay the callback receives false, as no time has
    // passed yet.
    if (m_blValue != old) ReportChange(GetValue(), callback, user);
}

bool CGTimeredEffectLogicVariable::GetValue() { return m_blValue && m_fCurrentDelay <= m_fElapsed; }

CGTimeredEffectLogicVariable* CGTimeredEffectLogicVariable::Clone() {
    auto* clone = new CGTimeredEffectLogicVariable();
    clone->CopyFrom(this);
    return clone;
}

bool CGTimeredEffectLogicVariable::Save(CGFile* file) {
    if (!CGBasicEffectLogicVariable::Save(file)) return false;
    // Clock and drawn delay are stored along with the limits, so a timer saved halfway resumes
    // with the time it had left.
    return Record_WriteInt32(*file, kVersion) && Record_WriteFloat(*file, m_fElapsed) &&
           Record_WriteFloat(*file, m_fCurrentDelay) && Record_WriteFloat(*file, m_fDelayMin) &&
           Record_WriteFloat(*file, m_fDelayMax) && WriteBoolWord(*file, m_blInitValue) &&
           WriteBoolWord(*file, m_blValue);
}

bool CGTimeredEffectLogicVariable::Load(CGFile* file) {
    if (!CGBasicEffectLogicVariable::Load(file)) return false;
    int32_t version = 0;
    // The fields are read in the order Save writes them, and straight into the members, without
    // SetValue. That way no new delay is drawn and no change is reported.
    return Record_ReadInt32(*file, version) && Record_ReadFloat(*file, m_fElapsed) &&
           Record_ReadFloat(*file, m_fCurrentDelay) && Record_ReadFloat(*file, m_fDelayMin) &&
           Record_ReadFloat(*file, m_fDelayMax) && ReadBoolWord(*file, m_blInitValue) &&
           ReadBoolWord(*file, m_blValue);
}

void CGTimeredEffectLogicVariable::Reset(ExtVarChangedCallback callback, void* user) {
    // Going through SetValue means an initial value of true starts a fresh delay, while a constant
    // variable is left alone.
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
    // The kind is checked before the static cast. A source of another kind passes on only what the
    // base class copies.
    if (!source || source->GetKind() != kKindTimered) return;
    const auto* other = static_cast<CGTimeredEffectLogicVariable*>(source);
    m_blInitValue = other->m_blInitValue;
    m_blValue = other->m_blValue;
    m_fDelayMin = other->m_fDelayMin;
    m_fDelayMax = other->m_fDelayMax;
    // The drawn delay is copied instead of drawn anew, so a clone becomes true after the same
    // remaining time as its source.
    m_fCurrentDelay = other->m_fCurrentDelay;
    m_fElapsed = other->m_fElapsed;
}

int32_t CGTimeredEffectLogicVariable::GetPropertyCount() {
    return CGBasicEffectLogicVariable::GetPropertyCount() + kTimerBlock.GetCount();
}

const char16_t* CGTimeredEffectLogicVariable::GetPropertyName(int32_t index) {
    const int32_t baseCount = CGBasicEffectLogicVariable::GetPropertyCount();
    // Base properties take the lowest indexes. If the base had four, index 4 would be the timer's
    // opening group marker and the total would be ten, as both markers count as rows.
    if (index < baseCount) return CGBasicEffectLogicVariable::GetPropertyName(index);
    return kTimerBlock.GetName(index - baseCount);
}

int32_t CGTimeredEffectLogicVariable::GetPropertyType(const char16_t* name) {
    const int32_t type = kTimerBlock.GetType(name);
    // The timer's rows are asked first, and nEPT_None means the name is not among them.
    return type != nEPT_None ? type : CGBasicEffectLogicVariable::GetPropertyType(name);
}

const char16_t* CGTimeredEffectLogicVariable::GetPropertyCaption(const char16_t* name) {
    const char16_t* caption = kTimerBlock.GetCaption(name);
    return caption ? caption : CGBasicEffectLogicVariable::GetPropertyCaption(name);
}

bool CGTimeredEffectLogicVariable::SetProperty(const char16_t* name, const CEditParamValue& value) {
    const int32_t index = kTimerBlock.Find(name);
    if (index < 0) {
        // Whatever the base properties set, the timer keeps wanting time updates.
        const bool set = CGBasicEffectLogicVariable::SetProperty(name, value);
        m_nFlags |= kFlagWantTU;
        return set;
    }
    switch (index) {
        case nTP_Value:
            if (value.m_nType != nEPT_Bool) return false;
            // Written directly, so unlike SetValue this draws no delay, leaves the clock alone and
            // calls no callback.
            m_blValue = value.m_blValue;
            return true;
        case nTP_InitValue:
            if (value.m_nType != nEPT_Bool) return false;
            m_blInitValue = value.m_blValue;
            return true;
        case nTP_DelayMin:
            if (value.m_nType != nEPT_Float) return false;
            m_fDelayMin = value.m_fValue;
            // The new delay applies at once to a running timer, whose elapsed time is kept, so the
            // visible value can change with this edit.
            RedrawDelay();
            return true;
        case nTP_DelayMax:
            if (value.m_nType != nEPT_Float) return false;
            m_fDelayMax = value.m_fValue;
            RedrawDelay();
            return true;
        default:  // the markers
            return false;
    }
}

bool CGTimeredEffectLogicVariable::GetProperty(const char16_t* name, CEditParamValue& value) {
    switch (kTimerBlock.Find(name)) {
        case nTP_Value:
            value.SetBool(m_blValue);
            return true;
        case nTP_InitValue:
            value.SetBool(m_blInitValue);
            return true;
        case nTP_DelayMin:
            value.SetFloat(m_fDelayMin);
            return true;
        case nTP_DelayMax:
            value.SetFloat(m_fDelayMax);
            return true;
        // The group markers are found in the block but hold no value, so they end here and are not
        // passed to the base.
        case nTP_Begin:
        case nTP_End:
            return false;
        default:
            return CGBasicEffectLogicVariable::GetProperty(name, value);
    }
}

}  // namespace KV3
