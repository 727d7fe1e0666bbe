// The reflected properties of the effect events.
#include <iterator>

#include "effects/logic/CGEffectEvent.h"
#include "effects/EffectRecordParts.h"
#include "foundation/CEditParamValue.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"

namespace KV3 {
namespace {

// Each name array pairs by index with the value array below it. The value is what the event field
// stores, the name only what an editor shows.
constexpr const char16_t* kAddrNames[] = {u"By ID",     u"By Path",  u"To Self",
                                          u"To Parent", u"To Childs", u"To Childs recursive"};
constexpr int32_t kAddrValues[] = {0, 1, 2, 3, 4, 5};
constexpr const char16_t* kHandlerNames[] = {u"To Object", u"To External Handler"};
constexpr int32_t kHandlerValues[] = {0, 1};
// Listed in display order, not by value, so an index must never be used as a command id: "Visible
// On" stands at index 4 but has the value 11, and "Reset" at index 6 has the value 3.
constexpr const char16_t* kCmdNames[] = {u"Complete",    u"None",  u"Show",         u"Hide", u"Visible On",
                                         u"Visible Off", u"Reset", u"Play",         u"Pause", u"ResetAndPlay",
                                         u"Kill",        u"ExecHandler", u"EnableBorn", u"DisableBorn"};
// These numbers end up in m_nCmdID and in saved records. Entries may be moved together with their
// names, but renumbering one changes the meaning of existing data.
constexpr int32_t kCmdValues[] = {-1, 0, 1, 2, 11, 12, 3, 4, 5, 6, 7, 8, 9, 10};
constexpr const char16_t* kPosSrcNames[] = {u"FromContext", u"Coords", u"LastMousePos", u"LastMouseClick",
                                            u"Default"};
// Starts at 1, so index and value differ by one: "Coords" is index 1 and value 2. A stored 0
// matches no name.
constexpr int32_t kPosSrcValues[] = {1, 2, 3, 4, 5};
constexpr const char16_t* kSndCmdNames[] = {u"Play", u"Stop"};
// A separate numbering from the effect commands: here "Play" is 1, while in kCmdValues it is 4.
constexpr int32_t kSndCmdValues[] = {1, 2};

constexpr const char16_t* kHelpText = u"ExecHandler: Arg 1 = <Handler ID> ";

// One enumeration table.
struct SEnumTable {
    // One count covers both arrays. The pointers refer to the constant arrays above, which last
    // for the whole run, so callers may keep them.
    int32_t count;
    const char16_t* const* names;
    const int32_t* values;
};

// N is deduced from both arrays at once, so a name without a value, or the reverse, does not
// compile. For the commands N is 14.
template <size_t N>
constexpr SEnumTable MakeTable(const char16_t* const (&names)[N], const int32_t (&values)[N]) {
    return {static_cast<int32_t>(N), names, values};
}

constexpr SEnumTable kAddrTable = MakeTable(kAddrNames, kAddrValues);
constexpr SEnumTable kHandlerTable = MakeTable(kHandlerNames, kHandlerValues);
constexpr SEnumTable kCmdTable = MakeTable(kCmdNames, kCmdValues);
constexpr SEnumTable kPosSrcTable = MakeTable(kPosSrcNames, kPosSrcValues);
constexpr SEnumTable kSndCmdTable = MakeTable(kSndCmdNames, kSndCmdValues);

// Null means that the name is not an enumeration shared by all events. The callers then pass the
// question on to CEditParams.
const SEnumTable* CommonEnum(const char16_t* name) {
    if (Str_IsName(name, u"m_nAddrType")) return &kAddrTable;
    if (Str_IsName(name, u"m_nEventHandler")) return &kHandlerTable;
    return nullptr;
}

bool IsAddrArray(const char16_t* name) { return Str_IsName(name, u"m_arrAddrID"); }

// The text is the same for each event, so the event argument is unused. Its row has no setter.
bool GetHelp(CGEffectEvent&, CEditParamValue& value) {
    value.SetText(kHelpText);
    return true;
}

}  // namespace

// ---- Common part ----

struct CGEffectEvent::Rows {
    static bool GetKind(CGEffectEvent& e, CEditParamValue& value) {
        // Shows the kind as its name instead of its number. The row has no setter, since the kind
        // goes with the event's class and cannot be edited.
        value.SetString(GetKindName(e.m_nKind));
        return true;
    }
};

const CPropertyRowTable& CGEffectEvent::GetPropertyRows() {
    using R = TPropertyRows<CGEffectEvent>;
    using E = CGEffectEvent;
    // The address list is a plain row without an accessor; its contents are reached through the
    // array methods further down, which test for the same name.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Common properties"),
        R::Custom<nEPT_String, Rows::GetKind>(u"m_nCLSID", u"CLSID"),
        R::Field<nEPT_String, &E::m_strEventName>(u"m_strEventName", u"Event name"),
        PropertyRow_ListedAs(R::Field<nEPT_Int, &E::m_nAddrType>(u"m_nAddrType", u"Addres Type"), nEPT_Enum),
        PropertyRow_ListedAs(R::Field<nEPT_Int, &E::m_nEventHandler>(u"m_nEventHandler", u"Handler"), nEPT_Enum),
        R::Plain(u"m_arrAddrID", nEPT_Array, u"Addres objects"),
        R::End(u"__Common properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// The common block is the whole interface of the base; its handler row is
// captioned by the kind.
int32_t CGEffectEvent::GetPropertyCount() { return GetPropertyRows().GetCount(); }

const char16_t* CGEffectEvent::GetPropertyName(int32_t index) {
    const SPropertyRow* row = GetPropertyRows().At(index);
    return row ? row->name : nullptr;
}

int32_t CGEffectEvent::GetPropertyType(const char16_t* name) {
    // The table reports an unknown name as a negative type, which callers of this interface get as
    // nEPT_None.
    const int32_t type = GetPropertyRows().GetType(name);
    return type < 0 ? nEPT_None : type;
}

const char16_t* CGEffectEvent::GetPropertyCaption(const char16_t* name) {
    // The caption in the table is not used for this row through this method; GetHandlerCaption
    // supplies it instead.
    if (Str_IsName(name, u"m_nEventHandler")) return GetHandlerCaption();
    return GetPropertyRows().GetCaption(name);
}

bool CGEffectEvent::SetProperty(const char16_t* name, const CEditParamValue& value) {
    // Only a positive result counts as success; zero and negative results both become false.
    return GetPropertyRows().Set(this, name, value) > 0;
}

bool CGEffectEvent::GetProperty(const char16_t* name, CEditParamValue& value) {
    return GetPropertyRows().Get(this, name, value) > 0;
}

const char16_t* CGEffectEvent::GetEditorKind(const char16_t* name) {
    if (!IsAddrArray(name)) return CEditParams::GetEditorKind(name);
    // The answer depends on the current address type, so it has to be asked for again after
    // m_nAddrType changes. For the other types, such as "To Self", there is no special editor and
    // the result is null.
    if (m_nAddrType == kAddrByID) return u"CGStringArray_AddrFullID";
    if (m_nAddrType == kAddrByPath) return u"CGStringArray_AddrPath";
    return nullptr;
}

int32_t CGEffectEvent::GetEnumCount(const char16_t* name) {
    // The four enumeration methods follow one pattern: look the name up in the common tables, then
    // fall back to CEditParams. Derived events ask their own tables first and then come here.
    const SEnumTable* table = CommonEnum(name);
    return table ? table->count : CEditParams::GetEnumCount(name);
}

int32_t CGEffectEvent::GetEnumValueType(const char16_t* name) {
    return CommonEnum(name) ? nEPT_Int : CEditParams::GetEnumValueType(name);
}

const char16_t* const* CGEffectEvent::GetEnumNames(const char16_t* name) {
    const SEnumTable* table = CommonEnum(name);
    return table ? table->names : CEditParams::GetEnumNames(name);
}

const int32_t* CGEffectEvent::GetEnumValues(const char16_t* name) {
    const SEnumTable* table = CommonEnum(name);
    return table ? table->values : CEditParams::GetEnumValues(name);
}

int32_t CGEffectEvent::GetArrayElementType(const char16_t* name) {
    return IsAddrArray(name) ? nEPT_String : CEditParams::GetArrayElementType(name);
}

int32_t CGEffectEvent::GetArraySize(const char16_t* name) {
    return IsAddrArray(name) ? m_arrAddrID.GetCount() : CEditParams::GetArraySize(name);
}

bool CGEffectEvent::SetArrayElement(const char16_t* name, int32_t index, const CEditParamValue& value) {
    if (!IsAddrArray(name)) return CEditParams::SetArrayElement(name, index, value);
    CGString* id = m_arrAddrID.GetAt(index);
    // Only an existing entry can be set, and only from a string value. The list does not grow
    // here; AddNewArrayElement does that.
    if (!id || value.m_nType != nEPT_String) return false;
    return id->Assign(value.m_strValue);
}

bool CGEffectEvent::GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) {
    if (!IsAddrArray(name)) return CEditParams::GetArrayElement(name, index, value);
    // A null id means there is no such entry, which differs from an entry with empty text: that
    // one succeeds.
    const char16_t* id = GetAddrID(index);
    if (!id) return false;
    value.SetString(id);
    return true;
}

int32_t CGEffectEvent::AddNewArrayElement(const char16_t* name) {
    if (!IsAddrArray(name)) return CEditParams::AddNewArrayElement(name);
    // Appends an empty id to be filled in by SetArrayElement and returns its index. With two ids
    // present the count becomes 3 and the result is 2; -1 reports a failed append.
    return AddAddrID(u"") ? m_arrAddrID.GetCount() - 1 : -1;
}

bool CGEffectEvent::RemoveArrayElement(const char16_t* name, int32_t index) {
    if (!IsAddrArray(name)) return CEditParams::RemoveArrayElement(name, index);
    return m_arrAddrID.RemoveAt(index, true);
}

bool CGEffectEvent::ClearArray(const char16_t* name) {
    if (!IsAddrArray(name)) return CEditParams::ClearArray(name);
    // Clearing an empty list also counts as success.
    m_arrAddrID.Clear();
    return true;
}

bool CGEffectEvent::SwapArrayElements(const char16_t* name, int32_t i, int32_t j) {
    if (!IsAddrArray(name)) return CEditParams::SwapArrayElements(name, i, j);
    return m_arrAddrID.Swap(i, j);
}

// ---- Command event ----

const CPropertyRowTable& CGCmdEffectEvent::GetPropertyRows() {
    using R = TPropertyRows<CGCmdEffectEvent>;
    using E = CGCmdEffectEvent;
    // Holds only the rows of the command event itself; the common rows stay in the base table.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Command params"),
        PropertyRow_ListedAs(R::Field<nEPT_Int, &E::m_nCmdID>(u"m_nCmdID", u"Command"), nEPT_Enum),
        R::Field<nEPT_String, &E::m_strArg1>(u"m_strArg1", u"Arg 1"),
        R::Custom<nEPT_HelpText, GetHelp>(u"str_help", u"Help"),
        R::End(u"__Command params"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

int32_t CGCmdEffectEvent::GetEnumCount(const char16_t* name) {
    // Both this class and the sound event have a property called m_nCmdID, each with its own
    // table. The common enumerations are still answered through the base call.
    return Str_IsName(name, u"m_nCmdID") ? kCmdTable.count : CGEffectEvent::GetEnumCount(name);
}

int32_t CGCmdEffectEvent::GetEnumValueType(const char16_t* name) {
    return Str_IsName(name, u"m_nCmdID") ? nEPT_Int : CGEffectEvent::GetEnumValueType(name);
}

const char16_t* const* CGCmdEffectEvent::GetEnumNames(const char16_t* name) {
    // Must come from the same table as the count and the values, because callers pair the three by
    // index.
    return Str_IsName(name, u"m_nCmdID") ? kCmdTable.names : CGEffectEvent::GetEnumNames(name);
}

const int32_t* CGCmdEffectEvent::GetEnumValues(const char16_t* name) {
    return Str_IsName(name, u"m_nCmdID") ? kCmdTable.values : CGEffectEvent::GetEnumValues(name);
}

// ---- Clone event ----

namespace {

const SEnumTable* CloneEnum(const char16_t* name) {
    // The template is addressed with the same six types as an event's target, so the two share one
    // table and a change to it affects both.
    if (Str_IsName(name, u"m_nTemplateSrcAddrType")) return &kAddrTable;
    if (Str_IsName(name, u"m_nPosSrc")) return &kPosSrcTable;
    return nullptr;
}

}  // namespace

const CPropertyRowTable& CGCloneEffectEvent::GetPropertyRows() {
    using R = TPropertyRows<CGCloneEffectEvent>;
    using E = CGCloneEffectEvent;
    // The position row is listed whatever m_nPosSrc holds; the table is constant and cannot hide
    // rows by value.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"CloneEffect properties"),
        PropertyRow_ListedAs(R::Field<nEPT_Int, &E::m_nTemplateSrcAddrType>(u"m_nTemplateSrcAddrType",
                                                                            u"Template Addres Type"),
                             nEPT_Enum),
        R::Field<nEPT_String, &E::m_strTemplateSrcID>(u"m_strTemplateSrcID", u"Template Object ID"),
        R::Field<nEPT_String, &E::m_strCreatedObjectID>(u"m_strCreatedObjectID", u"Created Object ID"),
        PropertyRow_ListedAs(R::Field<nEPT_Int, &E::m_nPosSrc>(u"m_nPosSrc", u"Position source"), nEPT_Enum),
        R::Field<nEPT_Vector3, &E::m_vPos>(u"m_vPos", u"Position"),
        R::Field<nEPT_Bool, &E::m_blSortEffectsByZ>(u"m_blSortEffectsByZ", u"Resort Frame Objects By Z"),
        R::End(u"__CloneEffect properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

const char16_t* CGCloneEffectEvent::GetEditorKind(const char16_t* name) {
    // Only the template id gets its own editor here. The address list still reaches the base,
    // where the choice follows the address type.
    if (Str_IsName(name, u"m_strTemplateSrcID")) return u"CGString_TemplateEffectName";
    return CGEffectEvent::GetEditorKind(name);
}

int32_t CGCloneEffectEvent::GetEnumCount(const char16_t* name) {
    // A name is tried in the clone tables, then in the common tables, then in CEditParams.
    // "m_nPosSrc" stops at the first step with a count of 5, "m_nAddrType" at the second with 6.
    const SEnumTable* table = CloneEnum(name);
    return table ? table->count : CGEffectEvent::GetEnumCount(name);
}

int32_t CGCloneEffectEvent::GetEnumValueType(const char16_t* name) {
    return CloneEnum(name) ? nEPT_Int : CGEffectEvent::GetEnumValueType(name);
}

const char16_t* const* CGCloneEffectEvent::GetEnumNames(const char16_t* name) {
    const SEnumTable* table = CloneEnum(name);
    return table ? table->names : CGEffectEvent::GetEnumNames(name);
}

const int32_t* CGCloneEffectEvent::GetEnumValues(const char16_t* name) {
    const SEnumTable* table = CloneEnum(name);
    return table ? table->values : CGEffectEvent::GetEnumValues(name);
}

// ---- Sound event ----

const CPropertyRowTable& CGSoundEffectEvent::GetPropertyRows() {
    using R = TPropertyRows<CGSoundEffectEvent>;
    using E = CGSoundEffectEvent;
    // The sound command is an int listed as an enumeration, so its choices come from the four
    // methods below.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Sound properties"),
        R::Field<nEPT_String, &E::m_strSoundID>(u"m_strSoundID", u"Sound ID"),
        PropertyRow_ListedAs(R::Field<nEPT_Int, &E::m_nCmdID>(u"m_nCmdID", u"Command"), nEPT_Enum),
        R::End(u"__Sound properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

int32_t CGSoundEffectEvent::GetEnumCount(const char16_t* name) {
    // Gives 2 for the sound commands, where the command event gives 14 for the same property name.
    return Str_IsName(name, u"m_nCmdID") ? kSndCmdTable.count : CGEffectEvent::GetEnumCount(name);
}

int32_t CGSoundEffectEvent::GetEnumValueType(const char16_t* name) {
    return Str_IsName(name, u"m_nCmdID") ? nEPT_Int : CGEffectEvent::GetEnumValueType(name);
}

const char16_t* const* CGSoundEffectEvent::GetEnumNames(const char16_t* name) {
    return Str_IsName(name, u"m_nCmdID") ? kSndCmdTable.names : CGEffectEvent::GetEnumNames(name);
}

const int32_t* CGSoundEffectEvent::GetEnumValues(const char16_t* name) {
    // Returns the values 1 and 2 in the order of the names "Play" and "Stop".
    return Str_IsName(name, u"m_nCmdID") ? kSndCmdTable.values : CGEffectEvent::GetEnumValues(name);
}

}  // namespace KV3
