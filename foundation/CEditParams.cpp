/*
 * Ends the chain of property calls and looks up names in static property tables. A class that does
 * not know a name passes the call to its base, and the root bodies here answer with failure values
 * and change nothing. CEditPropertyBlock serves a class's own rows: type and caption queries go
 * through Lookup, which rests on Find.
 */
#include "foundation/CEditParams.h"

#include "foundation/StrFunctions.h"

namespace KV3 {

// Bodies of the pure operations: the root's failure answers.
int32_t CEditParams::GetPropertyCount() { return 0; }
const char16_t* CEditParams::GetPropertyName(int32_t) { return nullptr; }
int32_t CEditParams::GetPropertyType(const char16_t*) { return nEPT_None; }
const char16_t* CEditParams::GetPropertyCaption(const char16_t*) { return nullptr; }
bool CEditParams::SetProperty(const char16_t*, const CEditParamValue&) { return false; }
bool CEditParams::GetProperty(const char16_t*, CEditParamValue&) { return false; }

CEditParams* CEditParams::GetEditParams() { return this; }
const char16_t* CEditParams::GetDisplaySuffix() { return nullptr; }
CEditParams* CEditParams::Clone() { return nullptr; }
int32_t CEditParams::GetPropertyClassID(const char16_t*) { return 0; }
const char16_t* CEditParams::GetEditorKind(const char16_t*) { return nullptr; }

int32_t CEditParams::GetEnumCount(const char16_t*) { return 0; }
int32_t CEditParams::GetEnumValueType(const char16_t*) { return nEPT_None; }
const char16_t* const* CEditParams::GetEnumNames(const char16_t*) { return nullptr; }
const int32_t* CEditParams::GetEnumValues(const char16_t*) { return nullptr; }
int32_t CEditParams::GetFlagCount(const char16_t*) { return 0; }
const char16_t* const* CEditParams::GetFlagNames(const char16_t*) { return nullptr; }
const int32_t* CEditParams::GetFlagValues(const char16_t*) { return nullptr; }

int32_t CEditParams::GetObjectKindCount(const char16_t*) { return 0; }
int32_t CEditParams::GetObjectKindByIndex(const char16_t*, int32_t) { return 0; }
const char16_t* CEditParams::GetObjectKindName(const char16_t*, int32_t) { return nullptr; }
bool CEditParams::CreatePropertyObject(const char16_t*, int32_t) { return false; }
CEditParams* CEditParams::QueryInterface(int32_t) { return nullptr; }

int32_t CEditParams::GetArrayElementType(const char16_t*) { return nEPT_None; }
int32_t CEditParams::GetArraySize(const char16_t*) { return 0; }
bool CEditParams::SetArrayElement(const char16_t*, int32_t, const CEditParamValue&) { return false; }
bool CEditParams::GetArrayElement(const char16_t*, int32_t, CEditParamValue&) { return false; }
// The failure answer is -1 because 0 is a valid index, that of the first element.
int32_t CEditParams::AddArrayValue(const char16_t*, const CEditParamValue&) { return -1; }
int32_t CEditParams::AddNewArrayElement(const char16_t*) { return -1; }
bool CEditParams::InsertNewArrayElement(const char16_t*, int32_t) { return false; }
bool CEditParams::RemoveArrayElement(const char16_t*, int32_t) { return false; }
bool CEditParams::ClearArray(const char16_t*) { return false; }
bool CEditParams::SwapArrayElements(const char16_t*, int32_t, int32_t) { return false; }

void CEditParams::OnPropertyEdited(const char16_t*) {}
void CEditParams::OnPropertiesChanged() {}

int32_t CEditParams::GetArrayElementKindCount(const char16_t*) { return 0; }
int32_t CEditParams::GetArrayElementKindByIndex(const char16_t*, int32_t) { return 0; }
const char16_t* CEditParams::GetArrayElementKindName(const char16_t*, int32_t) { return nullptr; }

// The kind is ignored here. The call to AddNewArrayElement is virtual, so a class that overrides
// only that one, as CGSpriteAnimation does, also gets a working version of this.
bool CEditParams::AddArrayElementOfKind(const char16_t* name, int32_t) {
    if (!name) return false;
    // Index 0 is a success, hence the comparison with zero; the root's -1 turns into false.
    return AddNewArrayElement(name) >= 0;
}

CEditParams* CEditParams::AnswerInterface(int32_t id, int32_t ownId) {
    // With an ownId of 2, the ids 0 and 2 are answered, while 1 and 3 give null.
    if (id != nEPIID_EditParams && id != ownId) return nullptr;
    // The count goes up only when the object is handed out, so a caller releases a non-null answer
    // and owes nothing for null.
    AddRef();
    return this;
}

const char16_t* CEditPropertyBlock::GetName(int32_t index) const {
    // The index counts from the start of this block, not of the whole property list. If the base
    // classes have 5 properties, overall index 7 is index 2 here.
    if (index < 0 || index >= m_nCount) return nullptr;
    return m_pRows[index].name;
}

int32_t CEditPropertyBlock::Find(const char16_t* name) const {
    if (!name) return -1;
    // Rows are searched in table order, so the first of two equal names wins. Group markers are
    // rows as well and can be found by their text.
    for (int32_t i = 0; i < m_nCount; ++i) {
        if (Str_Compare(name, m_pRows[i].name) == 0) return i;
    }
    return -1;
}

const SEditPropertyInfo* CEditPropertyBlock::Lookup(const char16_t* name) const {
    const int32_t index = Find(name);
    // The pointer leads into the class's table, so the caller must not free it.
    return index < 0 ? nullptr : &m_pRows[index];
}

int32_t CEditPropertyBlock::GetType(const char16_t* name) const {
    const SEditPropertyInfo* row = Lookup(name);
    // A group marker answers with its own tag, 1 or 2, so a nonzero type does not by itself mean a
    // property that holds a value.
    return row ? row->type : nEPT_None;
}

const char16_t* CEditPropertyBlock::GetCaption(const char16_t* name) const {
    const SEditPropertyInfo* row = Lookup(name);
    if (!row) return nullptr;
    return row->caption ? row->caption : row->name;
}

}  // namespace KV3
