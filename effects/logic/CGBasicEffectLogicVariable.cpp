/*
 * Holds the common half of the named logic variables: creation by kind, the shared start of the
 * record and the common property rows. Save and Load both run through Transfer, where the transfer
 * object decides the direction, so one chain defines the layout for both. The kind word stays
 * outside that chain: Save writes it first, and ReadFromFile uses it to choose the object. The
 * kind table must be filled before anything is created or read.
 */
#include "effects/logic/CGBasicEffectLogicVariable.h"

#include "effects/EffectRecordParts.h"
#include "effects/KindTaggedRecord.h"
#include "foundation/CEditParamValue.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/RecordIO.h"
#include "foundation/StrFunctions.h"

namespace KV3 {
namespace {

constexpr int32_t kFlagCount = 3;
// Paired by position with kFlagValues, so a flag added to one array needs its partner at the same
// index and a larger kFlagCount.
constexpr const char16_t* kFlagNames[kFlagCount] = {u"WantTU", u"Constant", u"External"};
constexpr int32_t kFlagValues[kFlagCount] = {CGBasicEffectLogicVariable::kFlagWantTU,
                                             CGBasicEffectLogicVariable::kFlagConstant,
                                             CGBasicEffectLogicVariable::kFlagExternal};

bool IsFlagsName(const char16_t* name) { return name && Str_Compare(name, u"m_nFlags") == 0; }

}  // namespace

CGBasicEffectLogicVariable::CGBasicEffectLogicVariable(int32_t kind, const char16_t* name) : m_nKind(kind) {
    m_strName.Assign(name);
}

TKindTable<CGBasicEffectLogicVariable>& CGBasicEffectLogicVariable::Kinds() {
    // Built on the first call, so kinds can be registered at any time without depending on the
    // order of static initialisation.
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
        file, Kinds(), kKindBasic, kTexts, [](CGBasicEffectLogicVariable* variable) { variable->Release(); },
        &GetKindName);
}

const char16_t* CGBasicEffectLogicVariable::GetKindName(int32_t kind) { return Kinds().GetName(kind); }

bool CGBasicEffectLogicVariable::Toggle(ExtVarChangedCallback callback, void* user) {
    SetValue(!GetValue(), callback, user);
    // Asks again instead of returning the negated value, because the kind's SetValue may refuse: a
    // Constant variable answers with its old value.
    return GetValue();
}

bool CGBasicEffectLogicVariable::Transfer(CRecordTransfer& t) {
    // The order is the file layout in both directions. The chain stops at the first failure, so a
    // failed load can leave the new name in place beside the old flags.
    return t.Version() && t.String(m_strName) && t.Int32(m_nFlags) && TransferOwn(t);
}

bool CGBasicEffectLogicVariable::TransferOwn(CRecordTransfer&) { return true; }

bool CGBasicEffectLogicVariable::Save(CGFile* file) {
    if (!file || !file->IsOpen() || !Record_WriteInt32(*file, m_nKind)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kVersion);
    return Transfer(t);
}

bool CGBasicEffectLogicVariable::Load(CGFile* file) {
    // The kind word must already be consumed. Called at the very start of a saved record, this
    // would take the kind for the version.
    if (!file || !file->IsOpen()) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    return Transfer(t);
}

void CGBasicEffectLogicVariable::Tick(float) {}

void CGBasicEffectLogicVariable::CopyFrom(CGBasicEffectLogicVariable* source) {
    if (!source) return;
    // The kind is not copied, since it is fixed at construction.
    m_nFlags = source->m_nFlags;
    m_strName.Assign(source->m_strName);
}

void CGBasicEffectLogicVariable::ReportChange(bool value, ExtVarChangedCallback callback, void* user) {
    // Old and new values are not compared here, so a kind should call this only after a real
    // change.
    if (!callback || !HasFlags(kFlagExternal)) return;
    callback(m_strName.GetText(), user, value ? 1 : 0);
}

struct CGBasicEffectLogicVariable::Rows {
    static bool GetKind(CGBasicEffectLogicVariable& v, CEditParamValue& value) {
        value.SetString(GetKindName(v.m_nKind));
        return true;
    }
};

const CPropertyRowTable& CGBasicEffectLogicVariable::GetPropertyRows() {
    using R = TPropertyRows<CGBasicEffectLogicVariable>;
    using V = CGBasicEffectLogicVariable;
    // The flags are stored as an int but listed as nEPT_Flags; the GetFlag methods below supply
    // the choices for that row.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Common properties"),
        R::Custom<nEPT_String, Rows::GetKind>(u"m_nCLSID", u"ClassID"),
        R::Field<nEPT_String, &V::m_strName>(u"m_strName", u"Name"),
        PropertyRow_ListedAs(R::Field<nEPT_Int, &V::m_nFlags>(u"m_nFlags", u"Flags"), nEPT_Flags),
        R::End(u"__Common properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// The three GetFlag methods share one name test so that count, names and values describe the same
// row. Other names, null included, go to the base class.
int32_t CGBasicEffectLogicVariable::GetFlagCount(const char16_t* name) {
    return IsFlagsName(name) ? kFlagCount : CEditParams::GetFlagCount(name);
}

const char16_t* const* CGBasicEffectLogicVariable::GetFlagNames(const char16_t* name) {
    return IsFlagsName(name) ? kFlagNames : CEditParams::GetFlagNames(name);
}

const int32_t* CGBasicEffectLogicVariable::GetFlagValues(const char16_t* name) {
    return IsFlagsName(name) ? kFlagValues : CEditParams::GetFlagValues(name);
}

}  // namespace KV3
