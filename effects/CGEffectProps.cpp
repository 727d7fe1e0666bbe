// The reflected properties of the effect base.
#include <iterator>

#include "effects/CGEffect.h"
#include "effects/logic/CGEffectDynParamProc.h"
#include "effects/EffectRecordParts.h"
#include "foundation/CEditParamValue.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"

namespace KV3 {
namespace {

// Index i of the names belongs to index i of the values, so "All proc" stands for kExecAll.
// GetEnumCount takes its count from the values, so both arrays must grow together: a value without
// a name would send a reader past the end of the names.
constexpr const char16_t* kExecNames[] = {u"Only First proc", u"All proc"};
constexpr int32_t kExecValues[] = {CGEffect::kExecOnlyFirst, CGEffect::kExecAll};

// Parallel to kFlagValues, seven entries in the same order. GetFlagCount counts the values, and an
// entry moved in one array alone would show a flag under another flag's name.
constexpr const char16_t* kFlagNames[] = {u"Visible",  u"AlphaFadeIn", u"AlphaFadeOut", u"Paused",
                                          u"Immortal", u"Template",    u"Mouse Attach"};
constexpr int32_t kFlagValues[] = {
    static_cast<int32_t>(CGEffect::kFlagVisible),  static_cast<int32_t>(CGEffect::kFlagAlphaFadeIn),
    static_cast<int32_t>(CGEffect::kFlagAlphaFadeOut), static_cast<int32_t>(CGEffect::kFlagPaused),
    static_cast<int32_t>(CGEffect::kFlagImmortal), static_cast<int32_t>(CGEffect::kFlagTemplate),
    static_cast<int32_t>(CGEffect::kFlagMouseAttach)};

// These three tests must use the same names as the rows in GetPropertyRows. If a row is renamed
// only there, its enum, flag or array queries fall through to CEditParams or, for the array size,
// answer -1.
bool IsExecType(const char16_t* name) { return Str_IsName(name, u"m_nExecType"); }
bool IsFlags(const char16_t* name) { return Str_IsName(name, u"m_nFlags"); }
bool IsProcs(const char16_t* name) { return Str_IsName(name, u"m_arrDynProcs"); }

}  // namespace

// Row functions of the base block, reached through the class's friendship.
struct CGEffect::Rows {
    using R = TPropertyRows<CGEffect>;

    // Its row passes no setter, so the kind can be read but not edited. The same holds for
    // GetFullID, whose text is derived from the ID and the namespaces.
    static bool GetKind(CGEffect& e, CEditParamValue& value) {
        value.SetString(GetKindName(e.m_nKind));
        return true;
    }
    static bool GetFullID(CGEffect& e, CEditParamValue& value) {
        value.SetString(e.m_strFullID.GetText());
        return true;
    }
    static CGString Name(CGEffect& e) { return CGString(e.m_strID.GetText()); }
    // Goes through CGEffect::SetName instead of assigning m_strID, because that method also
    // rebuilds the full ID. SetNamespaceID below does the same for its part.
    static void SetName(CGEffect& e, const CGString& name) { e.SetName(name.GetText()); }
    static CGString NamespaceID(CGEffect& e) { return CGString(e.m_strNamespaceID.GetText()); }
    static void SetNamespaceID(CGEffect& e, const CGString& id) { e.SetNamespaceID(id.GetText()); }
    // The flags are written as an int and announce a change of Visible.
    static int32_t Flags(CGEffect& e) { return static_cast<int32_t>(e.m_nFlags); }
    // A direct write to m_nFlags would change the bit but start no fade and fire no "OnVisibleOn"
    // or "OnVisibleOff"; ChangeFlags compares old and new bits to do that.
    static void SetFlags(CGEffect& e, int32_t flags) { e.ChangeFlags(static_cast<uint32_t>(flags)); }
    // The angle is kept in radians and edited in degrees.
    static float AngleDegrees(CGEffect& e) { return e.m_fAngleZ * kEditDegreesPerRadian; }
    // The inverse of AngleDegrees: an entered 180 is stored as about 3.1416 and read back as about
    // 180, within float rounding.
    static void SetAngleDegrees(CGEffect& e, float degrees) { e.m_fAngleZ = degrees * kEditRadiansPerDegree; }
    // Reset is virtual, so the button on a particle effect also restarts its system. It returns
    // nothing, hence the fixed true.
    static bool Reset(CGEffect& e) {
        e.Reset();
        return true;
    }
};

// The table is a constexpr static, shared by the effects that use it and valid for the whole
// program, so callers may keep the reference. Rows reach an effect through function or member
// pointers, not through stored objects.
const CPropertyRowTable& CGEffect::GetPropertyRows() {
    using R = Rows::R;
    // The Group and End rows bracket the block. PropertyRow_ListedAs keeps the int access of a row
    // but lists it as flags or an enum, which is why the GetFlag and GetEnum methods below must
    // know those names. The procs row is Plain, without accessors: its elements are reached
    // through the array methods.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Common properties"),
        R::Custom<nEPT_String, Rows::GetKind>(u"m_nClassID", u"ClassID"),
        R::Access<nEPT_String, Rows::Name, Rows::SetName>(u"m_strID", u"ID"),
        R::Access<nEPT_String, Rows::NamespaceID, Rows::SetNamespaceID>(u"m_strNamespaceID", u"NamespaceID"),
        R::Custom<nEPT_String, Rows::GetFullID>(u"m_strFullID", u"FullID"),
        PropertyRow_ListedAs(R::Access<nEPT_Int, Rows::Flags, Rows::SetFlags>(u"m_nFlags", u"Flags"), nEPT_Flags),
        R::Field<nEPT_Float, &CGEffect::m_fFadeInSpeed>(u"m_fFadeInSpeed", u"FadeIn Speed"),
        R::Field<nEPT_Float, &CGEffect::m_fFadeOutSpeed>(u"m_fFadeOutSpeed", u"FadeOut Speed"),
        PropertyRow_ListedAs(R::Field<nEPT_Int, &CGEffect::m_nExecType>(u"m_nExecType", u"Execution Type"), nEPT_Enum),
        R::Field<nEPT_Vector3, &CGEffect::m_vPos>(u"m_vPos", u"Position"),
        R::Field<nEPT_Vector3, &CGEffect::m_vScale>(u"m_vScale", u"Scale"),
        R::Access<nEPT_Float, Rows::AngleDegrees, Rows::SetAngleDegrees>(u"m_fAngleZ", u"AngleZ"),
        R::Field<nEPT_Float, &CGEffect::m_fForcedAlpha>(u"m_fForcedAlpha", u"Alpha"),
        R::Plain(u"m_arrDynProcs", nEPT_Array, u"Time Functions Array"),
        R::Command<Rows::Reset>(u"btnResetEffect", u"Reset Effect"),
        R::End(u"__Common properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// This and the enum and flag queries that follow share one pattern: answer for the property owned
// here, pass other names to CEditParams. A new enum property needs a branch in the count, type,
// names and values methods alike.
int32_t CGEffect::GetEnumCount(const char16_t* name) {
    return IsExecType(name) ? static_cast<int32_t>(std::size(kExecValues)) : CEditParams::GetEnumCount(name);
}

int32_t CGEffect::GetEnumValueType(const char16_t* name) {
    return IsExecType(name) ? nEPT_Int : CEditParams::GetEnumValueType(name);
}

// The result is a static array to be read up to GetEnumCount(name) entries; it has no terminator
// and the caller must not free it.
const char16_t* const* CGEffect::GetEnumNames(const char16_t* name) {
    return IsExecType(name) ? kExecNames : CEditParams::GetEnumNames(name);
}

const int32_t* CGEffect::GetEnumValues(const char16_t* name) {
    return IsExecType(name) ? kExecValues : CEditParams::GetEnumValues(name);
}

int32_t CGEffect::GetFlagCount(const char16_t* name) {
    return IsFlags(name) ? static_cast<int32_t>(std::size(kFlagValues)) : CEditParams::GetFlagCount(name);
}

const char16_t* const* CGEffect::GetFlagNames(const char16_t* name) {
    return IsFlags(name) ? kFlagNames : CEditParams::GetFlagNames(name);
}

// Entries are bit masks to be tested against m_nFlags, not positions: a set bit in the property
// matches the name at the same index.
const int32_t* CGEffect::GetFlagValues(const char16_t* name) {
    return IsFlags(name) ? kFlagValues : CEditParams::GetFlagValues(name);
}

// ---- The dynamic-parameter procs as an array property ----

int32_t CGEffect::GetArrayElementType(const char16_t* name) {
    return IsProcs(name) ? nEPT_Object : CEditParams::GetArrayElementType(name);
}

// -1 means that the name is no array here, while 0 is an empty proc array. Callers must tell the
// two apart.
int32_t CGEffect::GetArraySize(const char16_t* name) { return IsProcs(name) ? m_arrDynProcs.GetCount() : -1; }

// Procs cannot be assigned, appended or inserted as values: this method, AddArrayValue and
// InsertNewArrayElement refuse them. Through this interface a proc is added by kind, with
// AddArrayElementOfKind.
bool CGEffect::SetArrayElement(const char16_t* name, int32_t index, const CEditParamValue& value) {
    return IsProcs(name) ? false : CEditParams::SetArrayElement(name, index, value);
}

bool CGEffect::GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) {
    if (!IsProcs(name)) return CEditParams::GetArrayElement(name, index, value);
    // An index past the end leaves the value as it was and still answers true.
    CGEffectDynParamProc* proc = m_arrDynProcs.GetAt(index);
    if (!proc) return true;
    value.SetObjectRef(proc);
    // Gives back the reference that GetAt handed out. It comes after SetObjectRef so that the proc
    // is still held while the value is filled.
    proc->Release();
    return true;
}

int32_t CGEffect::AddArrayValue(const char16_t* name, const CEditParamValue& value) {
    return IsProcs(name) ? -1 : CEditParams::AddArrayValue(name, value);
}

bool CGEffect::InsertNewArrayElement(const char16_t* name, int32_t index) {
    return IsProcs(name) ? false : CEditParams::InsertNewArrayElement(name, index);
}

bool CGEffect::RemoveArrayElement(const char16_t* name, int32_t index) {
    return IsProcs(name) ? m_arrDynProcs.RemoveAt(index) : CEditParams::RemoveArrayElement(name, index);
}

// Clearing the procs succeeds even when the array is already empty.
bool CGEffect::ClearArray(const char16_t* name) {
    if (!IsProcs(name)) return CEditParams::ClearArray(name);
    m_arrDynProcs.Free();
    return true;
}

bool CGEffect::SwapArrayElements(const char16_t* name, int32_t i, int32_t j) {
    return IsProcs(name) ? m_arrDynProcs.Swap(i, j) : CEditParams::SwapArrayElements(name, i, j);
}

// The three kind queries work together: count the kinds, turn an index from 0 to count - 1 into a
// kind, then ask for the name of that kind. AddArrayElementOfKind expects the kind, not the index.
int32_t CGEffect::GetArrayElementKindCount(const char16_t* name) {
    return IsProcs(name) ? CGEffectDynParamProc::kKindCount : CEditParams::GetArrayElementKindCount(name);
}

int32_t CGEffect::GetArrayElementKindByIndex(const char16_t* name, int32_t index) {
    return IsProcs(name) ? CGEffectDynParamProc::KindFromIndex(index)
                         : CEditParams::GetArrayElementKindByIndex(name, index);
}

const char16_t* CGEffect::GetArrayElementKindName(const char16_t* name, int32_t kind) {
    return IsProcs(name) ? CGEffectDynParamProc::GetKindName(kind) : CEditParams::GetArrayElementKindName(name, kind);
}

bool CGEffect::AddArrayElementOfKind(const char16_t* name, int32_t kind) {
    if (!IsProcs(name)) return CEditParams::AddArrayElementOfKind(name, kind);
    CGEffectDynParamProc* proc = CGEffectDynParamProc::CreateByKind(kind);
    // A kind for which no proc can be made leaves the array unchanged.
    if (!proc) return false;
    const bool added = m_arrDynProcs.Add(proc);
    // Drops the creator's reference on both paths. After a successful Add the array's own
    // reference keeps the proc; after a failed one this release frees it.
    proc->Release();
    return added;
}

}  // namespace KV3
