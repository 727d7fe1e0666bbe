/*
 * Holds what effect logic variables have in common: a kind, a name and a word of flags, with
 * saving, loading, copying and editing by property name. Variables are made from a table of kinds,
 * and ReadFromFile uses the kind number at the head of a record to pick the class before the rest
 * is loaded. Property calls look in a small row table first and pass other names to CEditParams.
 * ReportChange passes a new value to a callback just for variables flagged as external.
 */
#include "effects/CGBasicEffectLogicVariable.h"

#include "effects/KindTaggedRecord.h"
#include "foundation/CEditParamValue.h"
#include "foundation/CGFile.h"
#include "foundation/RecordIO.h"

namespace KV3 {
namespace {

// The numbers are positions in kBaseRows, and the switches below compare them with what Find
// returns; reorder one list and the other has to follow.
enum EBaseProperty : int32_t {
    nBP_Begin,
    nBP_CLSID,
    nBP_Name,
    nBP_Flags,
    nBP_End,
};

constexpr SEditPropertyInfo kBaseRows[] = {
    {u"Common properties", nEPT_GroupBegin, nullptr},
    {u"m_nCLSID", nEPT_String, u"ClassID"},
    {u"m_strName", nEPT_String, u"Name"},
    {u"m_nFlags", nEPT_Flags, u"Flags"},
    {u"__Common properties", nEPT_GroupEnd, nullptr},
};
constexpr CEditPropertyBlock kBaseBlock(kBaseRows);

constexpr int32_t kFlagCount = 3;
// Names and values are matched by index, so WantTU at 0 belongs to kFlagWantTU; kFlagCount sizes
// both arrays.
constexpr const char16_t* kFlagNames[kFlagCount] = {u"WantTU", u"Constant", u"External"};
constexpr int32_t kFlagValues[kFlagCount] = {CGBasicEffectLogicVariable::kFlagWantTU,
                                             CGBasicEffectLogicVariable::kFlagConstant,
                                             CGBasicEffectLogicVariable::kFlagExternal};

bool IsFlagsName(const char16_t* name) { return kBaseBlock.Find(name) == nBP_Flags; }

}  // namespace

CGBasicEffectLogicVariable::CGBasicEffectLogicVariable(int32_t kind, const char16_t* name) : m_nKind(kind) {
    m_strName.Assign(name);
}

TKindTable<CGBasicEffectLogicVariable>& CGBasicEffectLogicVariable::Kinds() {
    // A local static is built on first use, so kinds can be registered during static
    // initialisation whatever the order of the source files.
    static TKindTable<CGBasicEffectLogicVariable> table(u"CGBasicEffectLogicVariable");
    return table;
}

CGBasicEffectLogicVariable* CGBasicEffectLogicVariable::CreateByKind(int32_t kind) { return Kinds().Create(kind); }

CGBasicEffectLogicVariable* CGBasicEffectLogicVariable::ReadFromFile(CGFile* file) {
    static constexpr SKindTaggedTexts kTexts = {
        u"CGBasicEffectLogicVariable::ReadFromFile: the file is not open",
        u"CGBasicEffectLogicVariable::ReadFromFile: unknown variable kind %d",
        u"CGBasicEffectLogicVariable::ReadFromFile: the %s record is damaged"};
    return Record_ReadKindTagged(
        file, Kinds(), kKindBasic, kTexts, [](CGBasicEffectLogicVariable* variable) { variable->Release(); }, &GetKindName);
}

const char16_t* CGBasicEffectLogicVariable::GetKindName(int32_t kind) { return Kinds().GetName(kind); }

bool CGBasicEffectLogicVariable::Toggle(ExtVarChangedCallback callback, void* user) {
    SetValue(!GetValue(), callback, user);
    // Asked again rather than negating the old value, because SetValue decides what is actually
    // stored.
    return GetValue();
}

bool CGBasicEffectLogicVariable::Save(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    // The kind goes first while Load starts at the version, so a reader must have taken the kind
    // off the stream before calling Load.
    return Record_WriteInt32(*file, m_nKind) && Record_WriteInt32(*file, kVersion) &&
           Record_WriteString(*file, m_strName) && Record_WriteInt32(*file, m_nFlags);
}

bool CGBasicEffectLogicVariable::Load(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    int32_t version = 0;
    // The version is read to step past it; name and flags are read the same way whatever its
    // number. A failure partway can leave the new name with the old flags.
    return Record_ReadInt32(*file, version) && Record_ReadString(*file, m_strName) &&
           Record_ReadInt32(*file, m_nFlags);
}

void CGBasicEffectLogicVariable::Tick(float) {}

void CGBasicEffectLogicVariable::CopyFrom(CGBasicEffectLogicVariable* source) {
    if (!source) return;
    // The kind stays as constructed, and no value is copied at this level.
    m_nFlags = source->m_nFlags;
    m_strName.Assign(source->m_strName);
}

void CGBasicEffectLogicVariable::ReportChange(bool value, ExtVarChangedCallback callback, void* user) {
    if (!callback || !HasFlags(kFlagExternal)) return;
    callback(m_strName.GetText(), user, value ? 1 : 0);
}

// Int32 booleans share the form of present flags.
bool CGBasicEffectLogicVariable::WriteBoolWord(CGFile& file, bool value) {
    return Record_WritePresentFlag(file, value);
}

bool CGBasicEffectLogicVariable::ReadBoolWord(CGFile& file, bool& value) {
    return Record_ReadPresentFlag(file, value);
}

int32_t CGBasicEffectLogicVariable::GetPropertyCount() {
    return CEditParams::GetPropertyCount() + kBaseBlock.GetCount();
}

const char16_t* CGBasicEffectLogicVariable::GetPropertyName(int32_t index) {
    const int32_t baseCount = CEditParams::GetPropertyCount();
    if (index < baseCount) return CEditParams::GetPropertyName(index);
    // If the base lists 2 properties, index 4 becomes row 2, m_strName.
    return kBaseBlock.GetName(index - baseCount);
}

int32_t CGBasicEffectLogicVariable::GetPropertyType(const char16_t* name) {
    const int32_t type = kBaseBlock.GetType(name);
    return type != nEPT_None ? type : CEditParams::GetPropertyType(name);
}

const char16_t* CGBasicEffectLogicVariable::GetPropertyCaption(const char16_t* name) {
    const char16_t* caption = kBaseBlock.GetCaption(name);
    return caption ? caption : CEditParams::GetPropertyCaption(name);
}

bool CGBasicEffectLogicVariable::SetProperty(const char16_t* name, const CEditParamValue& value) {
    switch (kBaseBlock.Find(name)) {
        case nBP_Name:
            if (value.m_nType != nEPT_String) return false;
            m_strName.Assign(value.m_strValue);
            return true;
        case nBP_Flags:
            // The row is typed nEPT_Flags, but the word travels as an int, which is also how
            // GetProperty sends it. It replaces the whole set, so bits to be kept must be in the
            // new value.
            if (value.m_nType != nEPT_Int) return false;
            m_nFlags = value.m_nValue;
            return true;
        case nBP_Begin:
        // The class ID can be read as the kind's name but not set.
        case nBP_CLSID:
        case nBP_End:
            return false;
        default:
            return CEditParams::SetProperty(name, value);
    }
}

bool CGBasicEffectLogicVariable::GetProperty(const char16_t* name, CEditParamValue& value) {
    switch (kBaseBlock.Find(name)) {
        case nBP_CLSID:
            value.SetString(GetKindName(m_nKind));
            return true;
        case nBP_Name:
            value.SetString(m_strName.GetText());
            return true;
        case nBP_Flags:
            value.SetInt(m_nFlags);
            return true;
        case nBP_Begin:
        case nBP_End:
            return false;
        default:
            return CEditParams::GetProperty(name, value);
    }
}

int32_t CGBasicEffectLogicVariable::GetFlagCount(const char16_t* name) {
    // The three flag queries have to agree on the name, or a caller would pair this count with the
    // arrays of the base.
    return IsFlagsName(name) ? kFlagCount : CEditParams::GetFlagCount(name);
}

const char16_t* const* CGBasicEffectLogicVariable::GetFlagNames(const char16_t* name) {
    return IsFlagsName(name) ? kFlagNames : CEditParams::GetFlagNames(name);
}

const int32_t* CGBasicEffectLogicVariable::GetFlagValues(const char16_t* name) {
    return IsFlagsName(name) ? kFlagValues : CEditParams::GetFlagValues(name);
}

}  // namespace KV3
