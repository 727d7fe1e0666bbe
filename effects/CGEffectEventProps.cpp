// The reflected properties of the effect events.
#include <iterator>

#include "effects/CGEffectEvent.h"
#include "foundation/CEditParamValue.h"

namespace KV3 {
namespace {

// Row positions in kCommonRows. The closing marker has no name here; as row 6 it falls into the
// default branch of the switches.
enum ECommonProperty : int32_t { nCP_Begin, nCP_CLSID, nCP_EventName, nCP_AddrType, nCP_EventHandler, nCP_AddrID };

// These rows come first in the property list of every event kind. The first string is the key used
// for lookup, so it must not change with the caption, and the captions are kept as spelled.
constexpr SEditPropertyInfo kCommonRows[] = {
    {u"Common properties", nEPT_GroupBegin, nullptr},
    {u"m_nCLSID", nEPT_String, u"CLSID"},
    {u"m_strEventName", nEPT_String, u"Event name"},
    {u"m_nAddrType", nEPT_Enum, u"Addres Type"},
    {u"m_nEventHandler", nEPT_Enum, u"Handler"},
    {u"m_arrAddrID", nEPT_Array, u"Addres objects"},
    {u"__Common properties", nEPT_GroupEnd, nullptr},
};
constexpr CEditPropertyBlock kCommon(kCommonRows);

// Row positions in kCmdRows, starting again from 0, so they have meaning only for results of
// kCmd.Find and must not be mixed with the common positions.
enum ECmdProperty : int32_t { nMP_Begin, nMP_CmdID, nMP_Arg1, nMP_Help };

constexpr SEditPropertyInfo kCmdRows[] = {
    {u"Command params", nEPT_GroupBegin, nullptr},
    {u"m_nCmdID", nEPT_Enum, u"Command"},
    {u"m_strArg1", nEPT_String, u"Arg 1"},
    {u"str_help", nEPT_HelpText, u"Help"},
    {u"__Command params", nEPT_GroupEnd, nullptr},
};
constexpr CEditPropertyBlock kCmd(kCmdRows);

// Row positions in kCloneRows. Keep both lists in the same order, or a property would read and
// write the wrong field.
enum ECloneProperty : int32_t {
    nLP_Begin,
    nLP_TemplateAddrType,
    nLP_TemplateID,
    nLP_CreatedID,
    nLP_PosSrc,
    nLP_Pos,
    nLP_SortByZ,
};

constexpr SEditPropertyInfo kCloneRows[] = {
    {u"CloneEffect properties", nEPT_GroupBegin, nullptr},
    {u"m_nTemplateSrcAddrType", nEPT_Enum, u"Template Addres Type"},
    {u"m_strTemplateSrcID", nEPT_String, u"Template Object ID"},
    {u"m_strCreatedObjectID", nEPT_String, u"Created Object ID"},
    {u"m_nPosSrc", nEPT_Enum, u"Position source"},
    {u"m_vPos", nEPT_Vector3, u"Position"},
    {u"m_blSortEffectsByZ", nEPT_Bool, u"Resort Frame Objects By Z"},
    {u"__CloneEffect properties", nEPT_GroupEnd, nullptr},
};
constexpr CEditPropertyBlock kClone(kCloneRows);

// Here the sound id precedes the command, while the saved record has them the other way round. The
// two orders are independent.
enum ESoundProperty : int32_t { nSP_Begin, nSP_SoundID, nSP_CmdID };

constexpr SEditPropertyInfo kSoundRows[] = {
    {u"Sound properties", nEPT_GroupBegin, nullptr},
    {u"m_strSoundID", nEPT_String, u"Sound ID"},
    {u"m_nCmdID", nEPT_Enum, u"Command"},
    {u"__Sound properties", nEPT_GroupEnd, nullptr},
};
constexpr CEditPropertyBlock kSound(kSoundRows);

// The template address type of the clone event uses this list too, so a change here affects both
// properties.
constexpr const char16_t* kAddrNames[] = {u"By ID",     u"By Path",  u"To Self",
                                          u"To Parent", u"To Childs", u"To Childs recursive"};
constexpr int32_t kAddrValues[] = {0, 1, 2, 3, 4, 5};
constexpr const char16_t* kHandlerNames[] = {u"To Object", u"To External Handler"};
constexpr int32_t kHandlerValues[] = {0, 1};
constexpr const char16_t* kCmdNames[] = {u"Complete",    u"None",  u"Show",         u"Hide", u"Visible On",
                                         u"Visible Off", u"Reset", u"Play",         u"Pause", u"ResetAndPlay",
                                         u"Kill",        u"ExecHandler", u"EnableBorn", u"DisableBorn"};
// The values do not follow the list positions: "Reset" is entry 6 but has value 3, and "Visible
// On" is entry 4 with value 11. Code must therefore map through both arrays and never use the
// position as the command.
constexpr int32_t kCmdValues[] = {-1, 0, 1, 2, 11, 12, 3, 4, 5, 6, 7, 8, 9, 10};
constexpr const char16_t* kPosSrcNames[] = {u"FromContext", u"Coords", u"LastMousePos", u"LastMouseClick",
                                            u"Default"};
// The values start at 1, so the position in the list is one less than the value: "Coords" is entry
// 1 with value 2.
constexpr int32_t kPosSrcValues[] = {1, 2, 3, 4, 5};
constexpr const char16_t* kSndCmdNames[] = {u"Play", u"Stop"};
constexpr int32_t kSndCmdValues[] = {1, 2};

// Fixed text returned for the str_help row, which has no field behind it and cannot be set.
constexpr const char16_t* kHelpText = u"ExecHandler: Arg 1 = <Handler ID> ";

// One enumeration table.
struct SEnumTable {
    // Both pointers refer to arrays of this length, where names[i] belongs to values[i]. The table
    // does not own them; they are constants that live as long as the program.
    int32_t count;
    const char16_t* const* names;
    const int32_t* values;
};

// Both parameters share N, so a name list and a value list of different lengths do not compile.
// That keeps the count valid for both.
template <size_t N>
constexpr SEnumTable MakeTable(const char16_t* const (&names)[N], const int32_t (&values)[N]) {
    return {static_cast<int32_t>(N), names, values};
}

constexpr SEnumTable kAddrTable = MakeTable(kAddrNames, kAddrValues);
constexpr SEnumTable kHandlerTable = MakeTable(kHandlerNames, kHandlerValues);
constexpr SEnumTable kCmdTable = MakeTable(kCmdNames, kCmdValues);
constexpr SEnumTable kPosSrcTable = MakeTable(kPosSrcNames, kPosSrcValues);
constexpr SEnumTable kSndCmdTable = MakeTable(kSndCmdNames, kSndCmdValues);

// Finds the table for an enum property of the common block. Null means the name is no enum of that
// block, and the callers then turn to CEditParams.
const SEnumTable* CommonEnum(const char16_t* name) {
    switch (kCommon.Find(name)) {
        case nCP_AddrType:
            return &kAddrTable;
        case nCP_EventHandler:
            return &kHandlerTable;
        default:
            return nullptr;
    }
}

// A kind's own block follows the common one: the index within it, or -1.
int32_t OwnIndex(const CEditPropertyBlock& own, int32_t index) {
    // The common block has 7 rows, so for the command event index 8 gives 1, the m_nCmdID row,
    // while index 6 gives -1 and is left to the common block. An index past both blocks also gives
    // -1.
    const int32_t local = index - kCommon.GetCount();
    return local >= 0 && local < own.GetCount() ? local : -1;
}

// Picks out the one array property of the events. Each array method below asks this first and
// sends other names to CEditParams.
bool IsAddrArray(const char16_t* name) { return kCommon.Find(name) == nCP_AddrID; }

// Enum properties are set through this as well, as their values travel as nEPT_Int. The number is
// not compared with the enum table.
bool SetInt(int32_t& field, const CEditParamValue& value) {
    if (value.m_nType != nEPT_Int) return false;
    field = value.m_nValue;
    return true;
}

// A value of another type is refused and the field keeps its text.
bool SetText(CGString& field, const CEditParamValue& value) {
    if (value.m_nType != nEPT_String) return false;
    field.Assign(value.m_strValue);
    return true;
}

}  // namespace

// ---- Common part ----

int32_t CGEffectEvent::GetPropertyCount() { return kCommon.GetCount(); }
const char16_t* CGEffectEvent::GetPropertyName(int32_t index) { return kCommon.GetName(index); }
int32_t CGEffectEvent::GetPropertyType(const char16_t* name) { return kCommon.GetType(name); }

const char16_t* CGEffectEvent::GetPropertyCaption(const char16_t* name) {
    // This caption comes from GetHandlerCaption and not from the row, so the "Handler" text in
    // kCommonRows is not what this method returns.
    if (kCommon.Find(name) == nCP_EventHandler) return GetHandlerCaption();
    return kCommon.GetCaption(name);
}

// Handles the common block only. The derived kinds look in their own block first and come here
// when the name is not in it.
bool CGEffectEvent::SetProperty(const char16_t* name, const CEditParamValue& value) {
    switch (kCommon.Find(name)) {
        case nCP_EventName:
            return SetText(m_strEventName, value);
        case nCP_AddrType:
            return SetInt(m_nAddrType, value);
        case nCP_EventHandler:
            return SetInt(m_nEventHandler, value);
        // Covers the markers and unknown names, and also the two rows that cannot be set as a
        // whole: the CLSID, fixed by the kind, and the id array, edited through the array methods.
        default:
            return false;
    }
}

bool CGEffectEvent::GetProperty(const char16_t* name, CEditParamValue& value) {
    switch (kCommon.Find(name)) {
        case nCP_CLSID:
            // The kind is shown by its name and not by its number, which is why the row is
            // declared as a string.
            value.SetString(GetKindName(m_nKind));
            return true;
        case nCP_EventName:
            value.SetString(m_strEventName.GetText());
            return true;
        case nCP_AddrType:
            value.SetInt(m_nAddrType);
            return true;
        case nCP_EventHandler:
            value.SetInt(m_nEventHandler);
            return true;
        // The id array ends here too; its elements are read one at a time through GetArrayElement.
        default:
            return false;
    }
}

// Chooses the editor for the address list from the current address type, so the answer can change
// after m_nAddrType has been set.
const char16_t* CGEffectEvent::GetEditorKind(const char16_t* name) {
    if (!IsAddrArray(name)) return CEditParams::GetEditorKind(name);
    if (m_nAddrType == kAddrByID) return u"CGStringArray_AddrFullID";
    if (m_nAddrType == kAddrByPath) return u"CGStringArray_AddrPath";
    // The other address types, such as "To Self" or "To Parent", have no special editor for the
    // list.
    return nullptr;
}

// This and the next three queries describe the same table, so they all go through CommonEnum and
// fall back together.
int32_t CGEffectEvent::GetEnumCount(const char16_t* name) {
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

// The ids are exchanged as strings, and SetArrayElement accepts no other type.
int32_t CGEffectEvent::GetArrayElementType(const char16_t* name) {
    return IsAddrArray(name) ? nEPT_String : CEditParams::GetArrayElementType(name);
}

int32_t CGEffectEvent::GetArraySize(const char16_t* name) {
    return IsAddrArray(name) ? m_arrAddrID.GetCount() : CEditParams::GetArraySize(name);
}

// Only replaces the text of an existing element. It does not extend the list; AddNewArrayElement
// has to be called first.
bool CGEffectEvent::SetArrayElement(const char16_t* name, int32_t index, const CEditParamValue& value) {
    if (!IsAddrArray(name)) return CEditParams::SetArrayElement(name, index, value);
    CGString* id = m_arrAddrID.GetAt(index);
    // A missing element and a value of the wrong type both fail before anything is changed.
    if (!id || value.m_nType != nEPT_String) return false;
    return id->Assign(value.m_strValue);
}

bool CGEffectEvent::GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) {
    if (!IsAddrArray(name)) return CEditParams::GetArrayElement(name, index, value);
    const char16_t* id = GetAddrID(index);
    // Null means there is no id at this index, which differs from an id that is present but empty;
    // the latter is returned with success.
    if (!id) return false;
    value.SetString(id);
    return true;
}

int32_t CGEffectEvent::AddNewArrayElement(const char16_t* name) {
    if (!IsAddrArray(name)) return CEditParams::AddNewArrayElement(name);
    // The new id is empty and sits at the end, so its index is the new count less one: a list of
    // two returns 2. If the id could not be added, the result is -1.
    return AddAddrID(u"") ? m_arrAddrID.GetCount() - 1 : -1;
}

// Removing an element changes the list itself, so indices obtained earlier may no longer refer to
// the same id.
bool CGEffectEvent::RemoveArrayElement(const char16_t* name, int32_t index) {
    if (!IsAddrArray(name)) return CEditParams::RemoveArrayElement(name, index);
    return m_arrAddrID.RemoveAt(index, true);
}

bool CGEffectEvent::ClearArray(const char16_t* name) {
    if (!IsAddrArray(name)) return CEditParams::ClearArray(name);
    m_arrAddrID.Clear();
    return true;
}

// Changes only the order of the ids. The order matters to the record, since Save writes them in
// list order.
bool CGEffectEvent::SwapArrayElements(const char16_t* name, int32_t i, int32_t j) {
    if (!IsAddrArray(name)) return CEditParams::SwapArrayElements(name, i, j);
    return m_arrAddrID.Swap(i, j);
}

// ---- Command event ----

int32_t CGCmdEffectEvent::GetPropertyCount() { return kCommon.GetCount() + kCmd.GetCount(); }

// Indices 0 to 6 are the common rows and 7 to 11 the command rows. An index beyond that is passed
// to the base method as it is.
const char16_t* CGCmdEffectEvent::GetPropertyName(int32_t index) {
    const int32_t own = OwnIndex(kCmd, index);
    return own < 0 ? CGEffectEvent::GetPropertyName(index) : kCmd.GetName(own);
}

// The own block is searched first, so if a name ever appeared in both blocks, the row of the
// command event would win.
int32_t CGCmdEffectEvent::GetPropertyType(const char16_t* name) {
    return kCmd.Find(name) < 0 ? CGEffectEvent::GetPropertyType(name) : kCmd.GetType(name);
}

const char16_t* CGCmdEffectEvent::GetPropertyCaption(const char16_t* name) {
    return kCmd.Find(name) < 0 ? CGEffectEvent::GetPropertyCaption(name) : kCmd.GetCaption(name);
}

// The result of Find has three cases: a settable row, -1 for a name that belongs elsewhere, and
// any other row of this block, which is refused.
bool CGCmdEffectEvent::SetProperty(const char16_t* name, const CEditParamValue& value) {
    switch (kCmd.Find(name)) {
        case nMP_CmdID:
            return SetInt(m_nCmdID, value);
        case nMP_Arg1:
            return SetText(m_strArg1, value);
        // Only a name missing from this block goes to the base class. Without this case the common
        // properties of a command event could not be set.
        case -1:
            return CGEffectEvent::SetProperty(name, value);
        default:
            return false;
    }
}

bool CGCmdEffectEvent::GetProperty(const char16_t* name, CEditParamValue& value) {
    switch (kCmd.Find(name)) {
        case nMP_CmdID:
            value.SetInt(m_nCmdID);
            return true;
        case nMP_Arg1:
            value.SetString(m_strArg1.GetText());
            return true;
        // Readable only: SetProperty has no case for the help row and refuses it.
        case nMP_Help:
            value.SetText(kHelpText);
            return true;
        case -1:
            return CGEffectEvent::GetProperty(name, value);
        default:
            return false;
    }
}

// The test is for this one row, so the common enums, address type and handler, still get their
// answer from the base class.
int32_t CGCmdEffectEvent::GetEnumCount(const char16_t* name) {
    return kCmd.Find(name) == nMP_CmdID ? kCmdTable.count : CGEffectEvent::GetEnumCount(name);
}

int32_t CGCmdEffectEvent::GetEnumValueType(const char16_t* name) {
    return kCmd.Find(name) == nMP_CmdID ? nEPT_Int : CGEffectEvent::GetEnumValueType(name);
}

const char16_t* const* CGCmdEffectEvent::GetEnumNames(const char16_t* name) {
    return kCmd.Find(name) == nMP_CmdID ? kCmdTable.names : CGEffectEvent::GetEnumNames(name);
}

const int32_t* CGCmdEffectEvent::GetEnumValues(const char16_t* name) {
    return kCmd.Find(name) == nMP_CmdID ? kCmdTable.values : CGEffectEvent::GetEnumValues(name);
}

// ---- Clone event ----

namespace {

// Finds the table for the two enum properties of the clone event. The template address type shares
// kAddrTable with the common address type, although each has its own field.
const SEnumTable* CloneEnum(const char16_t* name) {
    switch (kClone.Find(name)) {
        case nLP_TemplateAddrType:
            return &kAddrTable;
        case nLP_PosSrc:
            return &kPosSrcTable;
        default:
            return nullptr;
    }
}

}  // namespace

int32_t CGCloneEffectEvent::GetPropertyCount() { return kCommon.GetCount() + kClone.GetCount(); }

// The clone block has 8 rows, so indices 7 to 14 are its own: index 8 is local row 1,
// m_nTemplateSrcAddrType.
const char16_t* CGCloneEffectEvent::GetPropertyName(int32_t index) {
    const int32_t own = OwnIndex(kClone, index);
    return own < 0 ? CGEffectEvent::GetPropertyName(index) : kClone.GetName(own);
}

int32_t CGCloneEffectEvent::GetPropertyType(const char16_t* name) {
    return kClone.Find(name) < 0 ? CGEffectEvent::GetPropertyType(name) : kClone.GetType(name);
}

const char16_t* CGCloneEffectEvent::GetPropertyCaption(const char16_t* name) {
    return kClone.Find(name) < 0 ? CGEffectEvent::GetPropertyCaption(name) : kClone.GetCaption(name);
}

// Same scheme as in the command event: -1 goes to the common block, and the markers fail in the
// default branch.
bool CGCloneEffectEvent::SetProperty(const char16_t* name, const CEditParamValue& value) {
    switch (kClone.Find(name)) {
        case nLP_TemplateAddrType:
            return SetInt(m_nTemplateSrcAddrType, value);
        case nLP_TemplateID:
            return SetText(m_strTemplateSrcID, value);
        case nLP_CreatedID:
            return SetText(m_strCreatedObjectID, value);
        case nLP_PosSrc:
            return SetInt(m_nPosSrc, value);
        case nLP_Pos:
            // A position is taken only as a whole vector; there are no separate properties for its
            // components.
            if (value.m_nType != nEPT_Vector3) return false;
            m_vPos = value.m_vVector3;
            return true;
        case nLP_SortByZ:
            if (value.m_nType != nEPT_Bool) return false;
            // The member is an integer flag, so the bool is turned into exactly 1 or 0.
            // GetProperty turns it back by comparing with 0.
            m_blSortEffectsByZ = value.m_blValue ? 1 : 0;
            return true;
        case -1:
            return CGEffectEvent::SetProperty(name, value);
        default:
            return false;
    }
}

// Each case must return the type that SetProperty accepts for the same row, so that a value read
// here can be written back.
bool CGCloneEffectEvent::GetProperty(const char16_t* name, CEditParamValue& value) {
    switch (kClone.Find(name)) {
        case nLP_TemplateAddrType:
            value.SetInt(m_nTemplateSrcAddrType);
            return true;
        case nLP_TemplateID:
            value.SetString(m_strTemplateSrcID.GetText());
            return true;
        case nLP_CreatedID:
            value.SetString(m_strCreatedObjectID.GetText());
            return true;
        case nLP_PosSrc:
            value.SetInt(m_nPosSrc);
            return true;
        case nLP_Pos:
            value.SetVector3(m_vPos);
            return true;
        case nLP_SortByZ:
            value.SetBool(m_blSortEffectsByZ != 0);
            return true;
        case -1:
            return CGEffectEvent::GetProperty(name, value);
        default:
            return false;
    }
}

// Gives the template id its own editor. All other names go to the base method, which still chooses
// the editor of the address list.
const char16_t* CGCloneEffectEvent::GetEditorKind(const char16_t* name) {
    if (kClone.Find(name) == nLP_TemplateID) return u"CGString_TemplateEffectName";
    return CGEffectEvent::GetEditorKind(name);
}

int32_t CGCloneEffectEvent::GetEnumCount(const char16_t* name) {
    const SEnumTable* table = CloneEnum(name);
    return table ? table->count : CGEffectEvent::GetEnumCount(name);
}

// The table is used here only as a yes or no: a name with a table has integer values.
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

int32_t CGSoundEffectEvent::GetPropertyCount() { return kCommon.GetCount() + kSound.GetCount(); }

// The sound block has 4 rows, so its indices are 7 to 10: index 8 is the sound id and index 9 the
// command.
const char16_t* CGSoundEffectEvent::GetPropertyName(int32_t index) {
    const int32_t own = OwnIndex(kSound, index);
    return own < 0 ? CGEffectEvent::GetPropertyName(index) : kSound.GetName(own);
}

int32_t CGSoundEffectEvent::GetPropertyType(const char16_t* name) {
    return kSound.Find(name) < 0 ? CGEffectEvent::GetPropertyType(name) : kSound.GetType(name);
}

const char16_t* CGSoundEffectEvent::GetPropertyCaption(const char16_t* name) {
    return kSound.Find(name) < 0 ? CGEffectEvent::GetPropertyCaption(name) : kSound.GetCaption(name);
}

// A name found in neither block ends in the base method and returns false there.
bool CGSoundEffectEvent::SetProperty(const char16_t* name, const CEditParamValue& value) {
    switch (kSound.Find(name)) {
        case nSP_SoundID:
            return SetText(m_strSoundID, value);
        case nSP_CmdID:
            // The key m_nCmdID is also used by the command event, but here it sets the field of
            // the sound event, whose values come from kSndCmdValues.
            return SetInt(m_nCmdID, value);
        case -1:
            return CGEffectEvent::SetProperty(name, value);
        default:
            return false;
    }
}

bool CGSoundEffectEvent::GetProperty(const char16_t* name, CEditParamValue& value) {
    switch (kSound.Find(name)) {
        case nSP_SoundID:
            value.SetString(m_strSoundID.GetText());
            return true;
        case nSP_CmdID:
            value.SetInt(m_nCmdID);
            return true;
        case -1:
            return CGEffectEvent::GetProperty(name, value);
        default:
            return false;
    }
}

// For the command row the list has two entries, play and stop, and not the fourteen of the command
// event, although the property name is the same.
int32_t CGSoundEffectEvent::GetEnumCount(const char16_t* name) {
    return kSound.Find(name) == nSP_CmdID ? kSndCmdTable.count : CGEffectEvent::GetEnumCount(name);
}

int32_t CGSoundEffectEvent::GetEnumValueType(const char16_t* name) {
    return kSound.Find(name) == nSP_CmdID ? nEPT_Int : CGEffectEvent::GetEnumValueType(name);
}

const char16_t* const* CGSoundEffectEvent::GetEnumNames(const char16_t* name) {
    return kSound.Find(name) == nSP_CmdID ? kSndCmdTable.names : CGEffectEvent::GetEnumNames(name);
}

// Gives 1 and 2 for the command, so a stored number is the position in the list plus one.
const int32_t* CGSoundEffectEvent::GetEnumValues(const char16_t* name) {
    return kSound.Find(name) == nSP_CmdID ? kSndCmdTable.values : CGEffectEvent::GetEnumValues(name);
}

}  // namespace KV3
