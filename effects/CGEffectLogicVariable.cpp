/*
 * Implements a two-state logic variable with a current value and the initial value that a reset
 * returns to. Resetting goes through SetValue, which guards constants and reports only real
 * changes. Loading, copying and property edits write the fields directly and report nothing.
 * Records and property lists put the base class part first, and names not found in this class's
 * own property block are passed on to the base.
 */
#include "effects/CGEffectLogicVariable.h"

#include "foundation/CEditParamValue.h"
#include "foundation/CGFile.h"
#include "foundation/GLog.h"
#include "foundation/RecordIO.h"

namespace KV3 {
namespace {

// These are row indices into kPlainRows, because Find's result is switched on below. Keep both in
// the same order: row 1 is m_blInitValue, as nPP_InitValue is 1.
enum EPlainProperty : int32_t {
    nPP_Begin,
    nPP_InitValue,
    nPP_Value,
    nPP_End,
};

constexpr SEditPropertyInfo kPlainRows[] = {
    {u"Logic properties", nEPT_GroupBegin, nullptr},
    {u"m_blInitValue", nEPT_Bool, u"Init Value"},
    {u"m_blValue", nEPT_Bool, u"Value"},
    {u"__Logic properties", nEPT_GroupEnd, nullptr},
};
constexpr CEditPropertyBlock kPlainBlock(kPlainRows);

}  // namespace

CGEffectLogicVariable::CGEffectLogicVariable() : CGBasicEffectLogicVariable(kKindPlain, u"var") {}

void CGEffectLogicVariable::SetValue(bool value, ExtVarChangedCallback callback, void* user) {
    const bool old = m_blValue;
    // A constant keeps its value, so the comparison below finds no change and the callback is not
    // told.
    if (!HasFlags(kFlagConstant)) m_blValue = value;
    if (m_blValue != old) ReportChange(m_blValue, callback, user);
}

CGEffectLogicVariable* CGEffectLogicVariable::Clone() {
    auto* clone = new CGEffectLogicVariable();
    clone->CopyFrom(this);
    return clone;
}

bool CGEffectLogicVariable::Save(CGFile* file) {
    if (!CGBasicEffectLogicVariable::Save(file)) return false;
    return Record_WriteInt32(*file, kVersion) && WriteBoolWord(*file, m_blInitValue) &&
           WriteBoolWord(*file, m_blValue);
}

bool CGEffectLogicVariable::Load(CGFile* file) {
    if (!CGBasicEffectLogicVariable::Load(file)) return false;
    int32_t version = 0;
    // The reads must follow the order in which Save writes. The version is read to step past it
    // and does not select a layout.
    return Record_ReadInt32(*file, version) && ReadBoolWord(*file, m_blInitValue) && ReadBoolWord(*file, m_blValue);
}

void CGEffectLogicVariable::Reset(ExtVarChangedCallback callback, void* user) {
    // A constant variable therefore keeps its current value even if its initial value differs.
    SetValue(m_blInitValue, callback, user);
}

void CGEffectLogicVariable::DumpToLog(const char16_t* logFile) {
    GLog_Write(logFile, u" [var <%s> = %s]", m_strName.GetText(), m_blValue ? u"TRUE" : u"FALSE");
}

void CGEffectLogicVariable::CopyFrom(CGBasicEffectLogicVariable* source) {
    CGBasicEffectLogicVariable::CopyFrom(source);
    // The kind check is what makes the cast below valid; a source of another kind hands over only
    // the base part.
    if (!source || source->GetKind() != kKindPlain) return;
    const auto* other = static_cast<CGEffectLogicVariable*>(source);
    m_blInitValue = other->m_blInitValue;
    m_blValue = other->m_blValue;
}

int32_t CGEffectLogicVariable::GetPropertyCount() {
    return CGBasicEffectLogicVariable::GetPropertyCount() + kPlainBlock.GetCount();
}

const char16_t* CGEffectLogicVariable::GetPropertyName(int32_t index) {
    const int32_t baseCount = CGBasicEffectLogicVariable::GetPropertyCount();
    if (index < baseCount) return CGBasicEffectLogicVariable::GetPropertyName(index);
    // Own rows follow the base rows: with 5 base rows, index 6 becomes own row 1, m_blInitValue.
    return kPlainBlock.GetName(index - baseCount);
}

int32_t CGEffectLogicVariable::GetPropertyType(const char16_t* name) {
    const int32_t type = kPlainBlock.GetType(name);
    return type != nEPT_None ? type : CGBasicEffectLogicVariable::GetPropertyType(name);
}

const char16_t* CGEffectLogicVariable::GetPropertyCaption(const char16_t* name) {
    const char16_t* caption = kPlainBlock.GetCaption(name);
    return caption ? caption : CGBasicEffectLogicVariable::GetPropertyCaption(name);
}

bool CGEffectLogicVariable::SetProperty(const char16_t* name, const CEditParamValue& value) {
    switch (kPlainBlock.Find(name)) {
        case nPP_InitValue:
            // A value of another type is refused, and the field keeps its content.
            if (value.m_nType != nEPT_Bool) return false;
            m_blInitValue = value.m_blValue;
            return true;
        case nPP_Value:
            if (value.m_nType != nEPT_Bool) return false;
            // Written directly, so an edit changes even a constant variable and calls no change
            // callback.
            m_blValue = value.m_blValue;
            return true;
        case nPP_Begin:
        case nPP_End:
            return false;
        default:
            return CGBasicEffectLogicVariable::SetProperty(name, value);
    }
}

bool CGEffectLogicVariable::GetProperty(const char16_t* name, CEditParamValue& value) {
    switch (kPlainBlock.Find(name)) {
        case nPP_InitValue:
            value.SetBool(m_blInitValue);
            return true;
        case nPP_Value:
            value.SetBool(m_blValue);
            return true;
        // Group rows are only headings and have no value to give.
        case nPP_Begin:
        case nPP_End:
            return false;
        default:
            return CGBasicEffectLogicVariable::GetProperty(name, value);
    }
}

}  // namespace KV3
