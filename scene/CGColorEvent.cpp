/*
 * Keeps a list of typed colours, saves it and lets an editor change it. Each element is a counted
 * object that reads and writes its own versioned record, either alone through Read and Write or
 * inside the event's record through Transfer. New elements, whether cloned, read or added by the
 * editor, all enter the list through AppendElement, which settles who owns them. The array methods
 * answer for the colour list by name and pass other names to the base.
 */
#include "scene/CGColorEvent.h"

#include "foundation/CEditParamValue.h"
#include "foundation/CGColor.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "scene/EventEditTables.h"

namespace KV3 {
namespace {

using Element = CGColorEvent::Element;

// The property row and IsColors share this constant, so the name the editor is given is the one
// the array methods recognise.
constexpr const char16_t* kColorsName = u"m_arrColors";

// Matched by position with kPropertyTypeValues; both must keep the same length and order.
constexpr const char16_t* kPropertyTypeNames[] = {u"Normal", u"Over", u"Click", u"Disable", u"Property Name"};
constexpr int32_t kPropertyTypeValues[] = {Element::kNormal, Element::kOver, Element::kClick, Element::kDisable,
                                           Element::kPropertyName};
constexpr SEditChoices kElementEnums[] = {
    EditChoices(u"m_nPropertyType", kPropertyTypeNames, kPropertyTypeValues),
};

// A null name is not the list, so it goes on to the base like an unknown one.
bool IsColors(const char16_t* name) { return name && Str_Compare(name, kColorsName) == 0; }

// The colour is exchanged as four floats and kept as an ARGB word.
bool GetColorRow(Element& element, CEditParamValue& value) {
    CGColor color;
    value.SetColor(CGColor::FromARGB(color, element.m_dwColor));
    return true;
}

// Packs the edited colour back into the single word that Transfer saves.
bool SetColorRow(Element& element, const CEditParamValue& value) {
    element.m_dwColor = value.m_Color.ToARGB();
    return true;
}

}  // namespace

// ---- Element ----

Element* Element::Clone() {
    // The caller owns the copy and must release it or hand it to AppendElement. A field added to
    // the element has to be copied here as well as in Transfer.
    Element* copy = new Element();
    copy->m_nPropertyType = m_nPropertyType;
    copy->m_strPropertyName.Assign(m_strPropertyName);
    copy->m_dwColor = m_dwColor;
    return copy;
}

// The colour comes before the name in the record, unlike the order of the members. Version, type
// and colour take 12 of the 16 bytes in kMinRecordBytes, leaving 4 for an empty name.
bool Element::Transfer(CRecordTransfer& t) {
    return t.Version() && t.Int32(m_nPropertyType) && t.UInt32(m_dwColor) && t.String(m_strPropertyName);
}

// A null or closed file is refused before anything is written.
bool Element::Write(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kVersion);
    return Transfer(t);
}

// Unlike the writer, the reader is given no version, since that comes from the record. A failure
// partway leaves the fields already read in the element.
bool Element::Read(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    return Transfer(t);
}

const CPropertyRowTable& Element::GetPropertyRows() {
    using R = TPropertyRows<Element>;
    // The colour row goes through GetColorRow and SetColorRow because the member is a packed word,
    // not a colour object.
    static constexpr SPropertyRow kRows[] = {
        EditRow_ShownAs(R::Field<nEPT_Int, &Element::m_nPropertyType>(u"m_nPropertyType", u"Property Type"),
                        nEPT_Enum),
        R::Field<nEPT_String, &Element::m_strPropertyName>(u"m_strPropertyName", u"Property Name"),
        R::Custom<nEPT_Color, GetColorRow, SetColorRow>(u"m_dwColor", u"Color"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// This and the next three methods use the same lookup, so count, type, names and values describe
// one table.
int32_t Element::GetEnumCount(const char16_t* name) {
    const SEditChoices* choices = EditChoices_Find(kElementEnums, name);
    return choices ? choices->count : CEditParams::GetEnumCount(name);
}

// The row is shown as an enumeration, but the values behind it are integers, and that is the type
// reported here.
int32_t Element::GetEnumValueType(const char16_t* name) {
    return EditChoices_Find(kElementEnums, name) ? nEPT_Int : CEditParams::GetEnumValueType(name);
}

const char16_t* const* Element::GetEnumNames(const char16_t* name) {
    const SEditChoices* choices = EditChoices_Find(kElementEnums, name);
    return choices ? choices->names : CEditParams::GetEnumNames(name);
}

const int32_t* Element::GetEnumValues(const char16_t* name) {
    const SEditChoices* choices = EditChoices_Find(kElementEnums, name);
    return choices ? choices->values : CEditParams::GetEnumValues(name);
}

// ---- Colour event ----

CGColorEvent::CGColorEvent()
    : CGEvent(EGLEID_ColorEvent, u"color_event_", EGFrameAddr_FramePath, EGEventHandler_LOID) {}

// Elements already held stay: copying three colours into an event with two gives five. Cloning
// keeps later edits of one event out of the other.
void CGColorEvent::CopyFrom(CGEvent* source) {
    CGEvent::CopyFrom(source);
    const CGColorEvent* other = SourceOfKind<CGColorEvent>(source, EGLEID_ColorEvent);
    if (!other) return;
    for (Element* element : other->m_arrColors) AppendElement(element->Clone());
}

// The creator's reference is given up whether or not the add succeeds, leaving the list's own as
// the one that keeps the element alive. After a failure the caller must not use the pointer.
bool CGColorEvent::AppendElement(Element* element) {
    const bool added = m_arrColors.Add(element);
    element->Release();
    return added;
}

// When writing, count is the number of elements sent; when reading, it comes from the record. Read
// elements are appended, and those taken in before a failure remain in the list.
bool CGColorEvent::TransferOwn(CRecordTransfer& t) {
    int32_t count = m_arrColors.GetCount();
    return TransferVersion(t, kVersion) && t.List(count, Element::kMinRecordBytes, [&](int32_t index) {
        // Each element carries its own version, independent of the event's.
        CRecordTransfer item = t.Sub(Element::kVersion);
        if (t.IsWriting()) return m_arrColors.GetItems()[index]->Transfer(item);
        Element* element = new Element();
        // A damaged element has not reached AppendElement yet, so it is released here before the
        // read is abandoned.
        if (!element->Transfer(item)) {
            element->Release();
            return false;
        }
        return AppendElement(element);
    });
}

const CPropertyRowTable& CGColorEvent::GetPropertyRows() {
    using R = TPropertyRows<CGColorEvent>;
    // The array row carries only name, type and caption; its contents are reached through the
    // array methods below.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Color Event"),
        R::Plain(kColorsName, nEPT_Array, u"Colors"),
        R::End(u"__Color Event"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

int32_t CGColorEvent::GetArrayElementType(const char16_t* name) {
    return IsColors(name) ? nEPT_Object : CGEvent::GetArrayElementType(name);
}

int32_t CGColorEvent::GetArraySize(const char16_t* name) {
    return IsColors(name) ? m_arrColors.GetCount() : CGEvent::GetArraySize(name);
}

// The value refers to the element in the list, not to a clone, so edits made through it change the
// event. An index without a slot answers false.
bool CGColorEvent::GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) {
    if (!IsColors(name)) return CGEvent::GetArrayElement(name, index, value);
    Element* const* slot = m_arrColors.GetItemAddress(index);
    if (!slot) return false;
    value.SetObjectRef(*slot);
    return true;
}

// The new element goes last, so its index is the count less one: 2 when two were held before.
int32_t CGColorEvent::AddNewArrayElement(const char16_t* name) {
    if (!IsColors(name)) return CGEvent::AddNewArrayElement(name);
    return AppendElement(new Element()) ? m_arrColors.GetCount() - 1 : -1;
}

bool CGColorEvent::RemoveArrayElement(const char16_t* name, int32_t index) {
    if (!IsColors(name)) return CGEvent::RemoveArrayElement(name, index);
    return m_arrColors.RemoveAt(index);
}

// Clearing an already empty list also answers true.
bool CGColorEvent::ClearArray(const char16_t* name) {
    if (!IsColors(name)) return CGEvent::ClearArray(name);
    m_arrColors.RemoveAll();
    return true;
}

bool CGColorEvent::SwapArrayElements(const char16_t* name, int32_t i, int32_t j) {
    if (!IsColors(name)) return CGEvent::SwapArrayElements(name, i, j);
    return m_arrColors.Swap(i, j);
}

}  // namespace KV3
