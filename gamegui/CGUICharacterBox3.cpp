// The character box: which objects it takes, where they stand, its mouse,
// drawing, record, copies and properties.
#include "gamegui/CGUICharacterBox3.h"

#include "foundation/CEditParamValue.h"
#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/MathConvert.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "gamegui/GameGuiRows.h"
#include "gui/GUIControlParts.h"
#include "gui/GUIMessageDelivery.h"
#include "gui/GUIPropertyRows.h"
#include "render/CGERenderer.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLevelObject.h"
#include "scene/CGUIMessageArray.h"
#include "scene/EventEditTables.h"
#include "scene/IGCmdListener.h"

namespace KV3 {
namespace {

// Fills a box with the attached frame's objects that pass a category and name filter, stacks them
// at the box's centre, draws them and saves the filter. Rebuild does the main work: it runs on
// each visible update, on RecalcRect and on the frame's change and arrange commands, and refills
// the item list that Render and PeekItem read. The filter is the category, the single object ID
// and the name list; record, copy and property rows work on these same fields. A null entry in the
// name list is a state of its own, distinct from an entry with text.
constexpr const char16_t* kNames = u"m_arrObjectsID";
constexpr const char16_t* kCategoryNames[] = {
    u"Default",          u"Text Items",          u"Inventory Items",   u"Silhouette Items",
    u"No Arrangeable Items", u"Initial Place Items", u"Character Items", u"Placeable Inventory Items",
};
// Paired with kCategoryNames by position, so both arrays must grow together: index 6 joins
// "Character Items" to 6, the value of kCharacterItems.
constexpr int32_t kCategoryValues[] = {0, 1, 2, 3, 4, 5, 6, 7};
constexpr SEditChoices kEnums[] = {EditChoices(u"m_nInventoryCategory", kCategoryNames, kCategoryValues)};

bool IsNames(const char16_t* name) { return name && Str_Compare(name, kNames) == 0; }

}  // namespace

CGUICharacterBox3::CGUICharacterBox3() : CGUIItemInventory3(GUIKind_CharacterBox, u"character_", kCharacterItems) {}

CGUICharacterBox3::~CGUICharacterBox3() { m_arrItems.RemoveAll(); }

CGLevelObject* CGUICharacterBox3::PeekItem(int32_t index) const {
    if (index < 0 || index >= m_arrItems.GetCount()) return nullptr;
    return m_arrItems.GetItems()[index];
}

void CGUICharacterBox3::Clear() {
    m_arrItems.RemoveAll();
    m_arrObjectsID.Clear();
    CGUIItemInventory3::Clear();
}

// Null is stored as a null entry rather than as an empty string, because MatchesObjectID treats
// the two differently.
void CGUICharacterBox3::AddObjectID(const char16_t* name) {
    m_arrObjectsID.AppendValue(name ? new CGString(name) : nullptr);
}

// Both the one name and the list empty: everything. Otherwise the one name,
// any listed name, or any listed entry never given a text.
bool CGUICharacterBox3::MatchesObjectID(const char16_t* name) const {
    // With the ID "a" and the list holding "b", objects named "a" and "b" pass and "c" does not.
    // An object without a name passes only here, when there is no filter at all.
    if (!m_strObjectID.IsNotEmpty() && m_arrObjectsID.GetCount() == 0) return true;
    if (!name) return false;
    if (m_strObjectID.IsNotEmpty() && Str_Compare(m_strObjectID.GetText(), name) == 0) return true;
    for (int32_t i = 0; i < m_arrObjectsID.GetCount(); ++i) {
        const CGString* entry = m_arrObjectsID.GetItems()[i];
        if (!entry || Str_Compare(entry->GetText(), name) == 0) return true;
    }
    return false;
}

// Any one of the shown flags is enough. The object is dereferenced unchecked, so callers must rule
// out null first, as Accepts does.
bool CGUICharacterBox3::IsShownItem(CGLevelObject* object) {
    if (!(object->m_nFlags & CGLevelObject::kShownFlags)) return false;
    if (object->m_nFlags & EGLevObjFlags_Replaced) return false;
    return object->MatchesVisibilityMode();
}

bool CGUICharacterBox3::Accepts(CGLevelObject* object) {
    return object && IsShownItem(object) && object->m_nInventoryCategory == m_nInventoryCategory &&
           MatchesObjectID(object->GetName());
}

void CGUICharacterBox3::Rebuild() {
    CGLevelFrame* frame = PeekAttachedFrame();
    if (!frame) return;
    // Taken before the list is emptied; the comparison at the end needs the old count.
    const int32_t countBefore = m_arrItems.GetCount();
    m_arrItems.RemoveAll();
    uint32_t signature = 0;
    // Only the frame's own objects: those of its namespaces stay out.
    for (int32_t i = 0; i < frame->GetChildCount(); ++i) {
        CGCountedRef<CGLevelObject> object;
        // Adopt takes over the reference that GetChild hands out, so it is released at the end of
        // each pass; the item list holds the object from then on.
        object.Adopt(frame->GetChild(i));
        if (!Accepts(object.Peek())) continue;
        m_arrItems.Add(object.Peek());
        // A sum does not depend on the order of the children, so reordering the same objects
        // leaves the signature alone. It is unsigned, so overflow wraps in a defined way.
        signature += m_NameHashes.Hash(object.Peek(), object->GetName());
    }
    m_NameHashes.Prune();
    CGLevelObject** items = m_arrItems.GetItems();
    const int32_t count = m_arrItems.GetCount();
    // Sorts the item list's own storage in place, so the list is in inventory order for Render as
    // well.
    SortByInventoryOrder(items, count);
    CGRect box;
    GetRect(box, true);
    // Truncated to whole units: edges at 10 and 25 have their middle at 17.5, which gives 17.
    const float cx = static_cast<float>(Math_TruncToInt((box.left + box.right) * 0.5f));
    const float cy = static_cast<float>(Math_TruncToInt((box.top + box.bottom) * 0.5f));
    for (int32_t i = 0; i < count; ++i) {
        CGLevelObject* item = items[i];
        // An object that is fading out keeps its position and view mode, so it vanishes where it
        // stands. It still counts as an item and still gets an order number.
        if (!(item->m_nFlags & kFadingOutFlags)) {
            item->SetViewMode(kViewModeInventory);
            item->SetPosition({cx, cy, 0.0f});
        }
        // Renumbers the items with gaps: orders 5, 5 and 40 become 0, 100 and 200. Since equal
        // orders keep their sequence in the sort, a second rebuild gives the same numbers, and an
        // object given 150 would land between the second and third.
        item->m_nInventoryOrder = i * 100;
    }
    // The flag tells whether the number of items has not dropped: going from 3 to 3 with other
    // names gives true, from 3 to 2 gives false.
    PostItemsChange(signature, count >= countBefore);
}

void CGUICharacterBox3::OnCmd(int32_t command, void*) {
    switch (command) {
        case EGInvCmd_ObjectsChanged:
        case EGInvCmd_Arrange:
            // Runs even while the box is hidden, unlike the rebuild in Update.
            Rebuild();
            return;
        case EGInvCmd_ObjectAdded:
            // Whatever the added object's category.
            PostOnChange();
            return;
        default:
            return;
    }
}

void CGUICharacterBox3::Update(float seconds) {
    if (IsVisible()) Rebuild();
    CGUIBaseInventory3::Update(seconds);
}

bool CGUICharacterBox3::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    renderer->PushWorldMatrix();
    // The items were given positions from the box's absolute rectangle, so the world matrix in
    // force must not move them a second time. The push and pop around the loop restore it for the
    // caller.
    renderer->SetWorldMatrix(CGMatrix::Identity());
    for (int32_t i = 0; i < m_arrItems.GetCount(); ++i) {
        CGLevelObject* item = m_arrItems.GetItems()[i];
        // Tested again because an item may have been hidden or replaced since the last Rebuild
        // filled the list.
        if (!IsShownItem(item)) continue;
        item->Render(renderer);
        if (item->PeekAttached()) item->RenderAttached(renderer);
    }
    renderer->PopWorldMatrix();
    return true;
}

// ---- Mouse ----

int32_t CGUICharacterBox3::OnMouseOver(float x, float y, uint32_t keys) {
    // Enabled objects of the box's own category.
    return DragHover(x, y, keys, m_nInventoryCategory, [](CGLevelObject& hit, int32_t category) {
        // The category arrives as a parameter because DragHover takes a plain function pointer,
        // and a lambda that captures cannot become one.
        return hit.m_nInventoryCategory == category && (hit.m_nFlags & EGLevObjFlags_Enable) != 0;
    });
}

void CGUICharacterBox3::CopyFrom(CGUIControl3* other) {
    if (!other || other == this) return;
    CGUIBaseInventory3::CopyFrom(other);
    auto* box = dynamic_cast<CGUICharacterBox3*>(other);
    // The base part is copied from any control, but the filter only from a control whose class and
    // kind are both those of a character box. The shown items are not copied; Rebuild collects
    // them from this box's own frame.
    if (!box || other->GetKind() != GUIKind_CharacterBox) return;
    CopyItemFields(*box);
    m_strObjectID.Assign(box->m_strObjectID);
    for (int32_t i = 0; i < box->m_arrObjectsID.GetCount(); ++i) {
        const CGString* name = box->m_arrObjectsID.GetItems()[i];
        AddObjectID(name ? name->GetText() : nullptr);
    }
}

// ---- Record ----

bool CGUICharacterBox3::TransferNames(CRecordTransfer& t) {
    // The count covers null entries too, so when writing, each of them still puts out its present
    // flag and the number of flags matches the count.
    int32_t count = m_arrObjectsID.GetCount();
    if (t.IsWriting()) {
        if (!t.Int32(count)) return false;
        for (int32_t i = 0; i < count; ++i) {
            CGString* name = m_arrObjectsID.GetItems()[i];
            bool present = name != nullptr;
            if (!t.Optional(present, [&] { return t.String(*name); })) return false;
        }
        return true;
    }
    return t.List(count, kMinNameBytes, [&](int32_t) {
        int32_t present = 0;
        if (!t.Int32(present)) return false;
        // An entry without a string is skipped.
        if (present == 0) return true;
        CGString name;
        if (!t.String(name)) return false;
        // Builds a new string from the text, since the local one ends with this call.
        AddObjectID(name.GetText());
        return true;
    });
}

// One function serves reading and writing, so the order of the calls is the record's layout and
// must not change. New fields go at the end behind a higher From test. The first step that fails
// ends the chain.
bool CGUICharacterBox3::Transfer(CRecordTransfer& t) {
    if (!(t.Version() && t.Rect(m_rcArea) && t.Int32(m_nInventoryCategory) && t.Bool(m_blExecEventsOnlyVisible) &&
          GUIParts_Messages(t, m_pOnChangeCmdMsgArray) && GUIParts_Messages(t, m_pOnAddElemCmdMsgArray) &&
          GUIParts_Messages(t, m_pOnDelElemCmdMsgArray))) {
        return false;
    }
    // A version 1 record ends before this point and leaves the object ID and the name list as they
    // were.
    if (t.From(2) && !t.String(m_strObjectID)) return false;
    return !t.From(3) || TransferNames(t);
}

bool CGUICharacterBox3::Write(CGFile* file) {
    if (!CGUIBaseInventory3::Write(file)) return false;
    // The base class has already written its part, with a version number of its own; this writer
    // starts the box's part with kOwnVersion. Read goes through the two parts in the same order.
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    return Transfer(t);
}

bool CGUICharacterBox3::Read(CGFile* file, CGERenderer* renderer, CGSndManager* sound) {
    if (!CGUIBaseInventory3::Read(file, renderer, sound)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    if (!Transfer(t)) {
        GLog_Write(nullptr, u"CGUICharacterBox3::Read: damaged record");
        return false;
    }
    return true;
}

// ---- Properties ----

const CPropertyRowTable& CGUICharacterBox3::GetPropertyRows() {
    using R = TPropertyRows<CGUICharacterBox3>;
    using C = CGUICharacterBox3;
    using L = TGameGuiRows<C>;
    // The category is stored as an integer but shown as a choice from kEnums. The name list has no
    // field accessor here: its row only announces an array, and the element methods below do the
    // access by index.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Character box properties"),
        EditRow_ShownAs(R::Field<nEPT_Int, &C::m_nInventoryCategory>(u"m_nInventoryCategory", u"Inventory Category"),
                        nEPT_Enum),
        R::Field<nEPT_Rect, &C::m_rcArea>(u"m_rcArea", u"Box area"),
        R::Field<nEPT_Bool, &C::m_blExecEventsOnlyVisible>(u"m_blExecEventsOnlyVisible", u"ExecEvents Only Visible"),
        R::Field<nEPT_String, &C::m_strObjectID>(u"m_strObjectID", u"Object ID"),
        R::Plain(kNames, nEPT_Array, u"Array Objects"),
        L::List<&C::m_pOnChangeCmdMsgArray>(u"m_pOnChangeCmdMsgArray", u"OnChange Command GUIMsg Array"),
        L::List<&C::m_pOnAddElemCmdMsgArray>(u"m_pOnAddElemCmdMsgArray", u"OnAddElem Command GUIMsg Array"),
        L::List<&C::m_pOnDelElemCmdMsgArray>(u"m_pOnDelElemCmdMsgArray", u"OnDelElem Command GUIMsg Array"),
        R::End(u"__Character box properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

KV3_CONTROL_ENUM_DEFINITIONS(CGUICharacterBox3, CGUIBaseInventory3, kEnums)

int32_t CGUICharacterBox3::GetArrayElementType(const char16_t* name) {
    return IsNames(name) ? nEPT_String : CGUIBaseInventory3::GetArrayElementType(name);
}

int32_t CGUICharacterBox3::GetArraySize(const char16_t* name) {
    return IsNames(name) ? m_arrObjectsID.GetCount() : CGUIBaseInventory3::GetArraySize(name);
}

bool CGUICharacterBox3::SetArrayElement(const char16_t* name, int32_t index, const CEditParamValue& value) {
    if (!IsNames(name)) return CGUIBaseInventory3::SetArrayElement(name, index, value);
    if (!ValidIndex(index) || value.m_nType != nEPT_String) return false;
    CGString*& entry = m_arrObjectsID.GetItems()[index];
    // An entry added through AddNewArrayElement has no string yet, so the first text set creates
    // one. Until then the entry matches any named object.
    if (!entry) entry = new CGString();
    entry->Assign(value.m_strValue);
    return true;
}

bool CGUICharacterBox3::GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) {
    if (!IsNames(name)) return CGUIBaseInventory3::GetArrayElement(name, index, value);
    if (!ValidIndex(index)) return false;
    const CGString* entry = m_arrObjectsID.GetItems()[index];
    // A null entry reads as empty text and stays null; reading does not turn it into a string.
    value.SetString(entry ? entry->GetText() : u"");
    return true;
}

int32_t CGUICharacterBox3::AddNewArrayElement(const char16_t* name) {
    if (!IsNames(name)) return CGUIBaseInventory3::AddNewArrayElement(name);
    AddObjectID(nullptr);
    // The new entry is the last one: with two entries before the call, the index returned is 2.
    return m_arrObjectsID.GetCount() - 1;
}

bool CGUICharacterBox3::RemoveArrayElement(const char16_t* name, int32_t index) {
    if (!IsNames(name)) return CGUIBaseInventory3::RemoveArrayElement(name, index);
    return ValidIndex(index) && m_arrObjectsID.RemoveAt(index, true);
}

bool CGUICharacterBox3::ClearArray(const char16_t* name) {
    if (!IsNames(name)) return CGUIBaseInventory3::ClearArray(name);
    m_arrObjectsID.Clear();
    return true;
}

bool CGUICharacterBox3::SwapArrayElements(const char16_t* name, int32_t i, int32_t j) {
    if (!IsNames(name)) return CGUIBaseInventory3::SwapArrayElements(name, i, j);
    // Both indices are checked before the swap, so a bad one leaves the list untouched.
    return ValidIndex(i) && ValidIndex(j) && m_arrObjectsID.Swap(i, j);
}

}  // namespace KV3
