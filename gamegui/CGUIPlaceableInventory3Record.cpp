// The placeable inventory's record and properties, and its elements.
#include "foundation/CEditParamValue.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "gamegui/CGUIPlaceableInventory3.h"
#include "gamegui/GameGuiRows.h"
#include "gamegui/Inventory3Choices.h"
#include "gui/GUIControlParts.h"
#include "gui/GUIPropertyRows.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/CGUIMessageArray.h"
#include "scene/EventEditTables.h"

namespace KV3 {
namespace {

using CElement = CGUIPlaceableInventory3::CInventoryElement;

constexpr const char16_t* kElements = u"m_arrElementPositions";

// A null name does not count as the element list, so the array calls below hand it on to the base
// inventory.
bool IsElements(const char16_t* name) { return name && Str_Compare(name, kElements) == 0; }

}  // namespace

// ---- Elements ----

CElement::CInventoryElement() = default;

// Defined here rather than in the class body, next to the includes that this file's geometry calls
// need.
CElement::~CInventoryElement() = default;

// Empties the id and the geometry but leaves m_vPos as it was. The geometry object is itself
// cleared before the reference is let go, so another holder of the same object would find it
// empty.
void CElement::Clear() {
    m_strElementId.Assign(u"");
    if (m_pBackGeometry) m_pBackGeometry->Clear();
    m_pBackGeometry.Release();
}

// The copy comes from a bare new and no holder is made here, so the caller has to take it over, as
// TransferElements does with Adopt for the elements it makes.
CElement* CElement::Clone() {
    auto* copy = new CInventoryElement();
    copy->CopyFrom(*this);
    return copy;
}

void CElement::CopyFrom(const CInventoryElement& other) {
    m_strElementId.Assign(other.m_strElementId);
    m_vPos = other.m_vPos;
    // The geometry pointer is handed over as it is; no second geometry object is made here, unlike
    // the id and position, which are the element's own values.
    m_pBackGeometry.Assign(other.m_pBackGeometry.Peek());
}

// One chain serves both directions: t decides whether a field is written or read. The order of the
// calls is therefore the order in the file: version, position, id, geometry. The && stops at the
// first failure, so the fields behind it keep their old values.
bool CElement::Transfer(CRecordTransfer& t, CGERenderer* renderer) {
    return t.Version() && t.Vector2(m_vPos) && t.String(m_strElementId) &&
           GUIParts_Geometry(t, m_pBackGeometry, renderer);
}

bool CElement::Write(CGFile* file) {
    // The writer is given the version to store, while the reader in Read is given none. The null
    // renderer goes with writing; Read passes a real one on for the geometry.
    CRecordTransfer t = CRecordTransfer::Writer(*file, kVersion);
    return Transfer(t, nullptr);
}

// After a failure the element may be partly filled, so the result has to be checked before the
// element is used.
bool CElement::Read(CGFile* file, CGERenderer* renderer) {
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    return Transfer(t, renderer);
}

const CPropertyRowTable& CElement::GetPropertyRows() {
    using R = TPropertyRows<CElement>;
    // The rows are compile-time data held in a static, so the returned reference stays valid for
    // the whole run. The geometry needs a getter and setter pair because it is an object behind a
    // reference, not a plain field.
    static constexpr SPropertyRow kRows[] = {
        R::Field<nEPT_String, &CElement::m_strElementId>(u"m_strElementId", u"Element Id"),
        R::Field<nEPT_Vector2, &CElement::m_vPos>(u"m_vPos", u"Position By Ctrl Center"),
        R::Custom<nEPT_Object, TGUIObjectRow<CElement, CGExpSimpleGeometryR, &CElement::m_pBackGeometry>::Get,
                  TGUIGeometryRow<CElement, &CElement::m_pBackGeometry>::Set>(u"m_pBackGeometry", u"Back Geometry"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

int32_t CElement::GetPropertyClassID(const char16_t* name) {
    // The back geometry is the one object among this element's rows, so it is the one name
    // answered here. Other names, and null, go to CEditParams.
    if (name && Str_Compare(name, u"m_pBackGeometry") == 0) return CGExpSimpleGeometryR::kClassID;
    return CEditParams::GetPropertyClassID(name);
}

// ---- The control's record ----

bool CGUIPlaceableInventory3::TransferElements(CRecordTransfer& t, CGERenderer* renderer) {
    // When writing, the count goes first and then, for each element, an Optional entry around the
    // element's own record: two elements give the count 2 followed by two such entries. Reading
    // has to walk the same layout.
    int32_t count = m_arrElementPositions.GetCount();
    if (t.IsWriting()) {
        if (!t.Int32(count)) return false;
        for (int32_t i = 0; i < count; ++i) {
            CElement* element = m_arrElementPositions.GetItems()[i];
            bool present = true;
            // The element writes through a transfer of its own on the same file, so its result is
            // passed to t by Check to become part of this record's outcome.
            if (!t.Optional(present, [&] { return t.Check(element->Write(&t.File())); })) return false;
        }
        return true;
    }
    // Read elements join those already held.
    return t.List(count, sizeof(int32_t), [&](int32_t) {
        bool present = false;
        return t.Optional(present, [&] {
            CGCountedRef<CElement> element;
            // The local holder takes over the new element, so the early return on a damaged record
            // lets it go again. The element joins the list only after its whole record has been
            // read.
            element.Adopt(new CElement());
            if (!element->Read(&t.File(), renderer)) {
                GLog_Write(nullptr, u"CGUIPlaceableInventory3::Read: damaged element");
                return false;
            }
            return m_arrElementPositions.Add(element.Peek());
        });
    });
}

bool CGUIPlaceableInventory3::Transfer(CRecordTransfer& t, CGERenderer* renderer) {
    // The order of this chain is the file layout, shared by Write and Read. m_nReserved has no
    // property row, yet it takes up its place between the tooltip's font color and font name;
    // dropping it would shift every field behind it. The elements come last, as their length
    // varies.
    return t.Version() && t.Rect(m_rcArea) && t.Int32(m_nInventoryCategory) && t.Bool32(m_blDrawInvBack) &&
           t.Bool(m_blSortByElementPositionId) && t.UInt32(m_dwToolTipFontColor) && t.Int32(m_nReserved) &&
           t.String(m_strToolTipFontName) && t.UInt32(m_dwToolTipBorderColor) && t.UInt32(m_dwToolTipPaneColor) &&
           t.Float(m_fToolTipDelay) && t.Bool(m_blToolTipDrawPane) && GUIParts_Span(t, m_nToolTipMarginW) &&
           GUIParts_Span(t, m_nToolTipMarginH) && t.Int32(m_nToolTipPlacement) &&
           GUIParts_Messages(t, m_pOnChangeCmdMsgArray) && GUIParts_Messages(t, m_pOnAddElemCmdMsgArray) &&
           GUIParts_Messages(t, m_pOnDelElemCmdMsgArray) && t.Bool(m_blExecEventsOnlyVisible) &&
           t.Vector2(m_vToolTipDelta) && TransferElements(t, renderer);
}

bool CGUIPlaceableInventory3::Write(CGFile* file) {
    if (!CGUIBaseInventory3::Write(file)) return false;
    // kOwnVersion numbers this class's part alone. The base inventory has written its part before,
    // and each element stores its own kVersion.
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    return Transfer(t, nullptr);
}

bool CGUIPlaceableInventory3::Read(CGFile* file, CGERenderer* renderer, CGSndManager* sound) {
    // The base part must be read first, since it stands first in the file and leaves the position
    // where this record starts.
    if (!CGUIBaseInventory3::Read(file, renderer, sound)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    // On a failure, fields read so far keep their new values, and neither the tooltip font nor the
    // arrangement is brought up to date.
    if (!Transfer(t, renderer)) {
        GLog_Write(nullptr, u"CGUIPlaceableInventory3::Read: damaged record");
        return false;
    }
    // The font name and the element positions have just been replaced, so both calls wait until
    // the whole record has been read.
    LoadToolTipFont();
    Arrange();
    return true;
}

// ---- Properties ----

struct CGUIPlaceableInventory3::Rows : TGameGuiRows<CGUIPlaceableInventory3> {};

const CPropertyRowTable& CGUIPlaceableInventory3::GetPropertyRows() {
    using R = TPropertyRows<CGUIPlaceableInventory3>;
    using C = CGUIPlaceableInventory3;
    // EditRow_ShownAs keeps the field an int but presents it as an enum. The element list has a
    // Plain row without a field binding: its content is reached through the array calls further
    // down, which recognise it by the same kElements name. The Group and End rows must enclose the
    // others.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"PlaceInventory properties"),
        EditRow_ShownAs(R::Field<nEPT_Int, &C::m_nInventoryCategory>(u"m_nInventoryCategory", u"Inventory Category"),
                        nEPT_Enum),
        R::Field<nEPT_Rect, &C::m_rcArea>(u"m_rcArea", u"Inventory Rect"),
        R::Field<nEPT_Bool, &C::m_blShowPlaces>(u"m_blShowPlaces", u"ShowPlaces"),
        R::Field<nEPT_Bool, &C::m_blSortByElementPositionId>(u"m_blSortByElementPositionId", u"SortByElementsPosID"),
        R::Plain(kElements, nEPT_Array, u"Element Positions"),
        R::Field<nEPT_Bool, &C::m_blDrawInvBack>(u"m_blDrawInvBack", u"Draw Inv Back"),
        R::Access<nEPT_String, Rows::ToolTipFontName, Rows::SetToolTipFontName>(u"m_strToolTipFontName",
                                                                                 u"ToolTip font"),
        Rows::Color<&C::m_dwToolTipFontColor>(u"m_dwToolTipFontColor", u"ToolTip font color"),
        Rows::Color<&C::m_dwToolTipBorderColor>(u"m_dwToolTipBorderColor", u"ToolTip border color"),
        Rows::Color<&C::m_dwToolTipPaneColor>(u"m_dwToolTipPaneColor", u"ToolTip background color"),
        R::Field<nEPT_Int, &C::m_nToolTipMarginW>(u"m_nToolTipMarginW", nullptr),
        R::Field<nEPT_Int, &C::m_nToolTipMarginH>(u"m_nToolTipMarginH", nullptr),
        R::Field<nEPT_Bool, &C::m_blToolTipDrawPane>(u"m_blToolTipDrawPane", u"ToolTip draw background"),
        R::Field<nEPT_Float, &C::m_fToolTipDelay>(u"m_fToolTipDelay", u"ToolTip delay"),
        R::Field<nEPT_Vector2, &C::m_vToolTipDelta>(u"m_vToolTipDelta", u"ToolTip Delta Pos"),
        EditRow_ShownAs(R::Field<nEPT_Int, &C::m_nToolTipPlacement>(u"m_nToolTipPlacement", u"ToolTip Placement"),
                        nEPT_Enum),
        Rows::List<&C::m_pOnChangeCmdMsgArray>(u"m_pOnChangeCmdMsgArray", u"OnChange Command GUIMsg Array"),
        Rows::List<&C::m_pOnAddElemCmdMsgArray>(u"m_pOnAddElemCmdMsgArray", u"OnAddElem Command GUIMsg Array"),
        Rows::List<&C::m_pOnDelElemCmdMsgArray>(u"m_pOnDelElemCmdMsgArray", u"OnDelElem Command GUIMsg Array"),
        R::Field<nEPT_Bool, &C::m_blExecEventsOnlyVisible>(u"m_blExecEventsOnlyVisible", u"ExecEvents Only Visible"),
        R::End(u"__PlaceInventory properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

KV3_CONTROL_ENUM_DEFINITIONS(CGUIPlaceableInventory3, CGUIBaseInventory3, kInventory3Enums)

int32_t CGUIPlaceableInventory3::GetArrayElementType(const char16_t* name) {
    // This and the following array calls share one pattern: the element list is handled here, and
    // every other name goes to the base inventory, so its arrays stay reachable.
    return IsElements(name) ? nEPT_Object : CGUIBaseInventory3::GetArrayElementType(name);
}

int32_t CGUIPlaceableInventory3::GetArraySize(const char16_t* name) {
    return IsElements(name) ? m_arrElementPositions.GetCount() : CGUIBaseInventory3::GetArraySize(name);
}

bool CGUIPlaceableInventory3::GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) {
    if (!IsElements(name)) return CGUIBaseInventory3::GetArrayElement(name, index, value);
    // The index is passed on as it came; no range check is made at this point.
    return GUIObjectArray_Get(m_arrElementPositions, index, value);
}

int32_t CGUIPlaceableInventory3::AddNewArrayElement(const char16_t* name) {
    if (!IsElements(name)) return CGUIBaseInventory3::AddNewArrayElement(name);
    // The result is the index of the last element after the addition: with three held before, the
    // count becomes 4 and the result is 3. A failed addition gives -1.
    return GUIObjectArray_AddNew(m_arrElementPositions) ? m_arrElementPositions.GetCount() - 1 : -1;
}

bool CGUIPlaceableInventory3::RemoveArrayElement(const char16_t* name, int32_t index) {
    if (!IsElements(name)) return CGUIBaseInventory3::RemoveArrayElement(name, index);
    return m_arrElementPositions.RemoveAt(index);
}

bool CGUIPlaceableInventory3::ClearArray(const char16_t* name) {
    if (!IsElements(name)) return CGUIBaseInventory3::ClearArray(name);
    // RemoveAll's outcome is not looked at, so clearing a list that is already empty also counts
    // as success.
    m_arrElementPositions.RemoveAll();
    return true;
}

bool CGUIPlaceableInventory3::SwapArrayElements(const char16_t* name, int32_t i, int32_t j) {
    return IsElements(name) ? m_arrElementPositions.Swap(i, j) : CGUIBaseInventory3::SwapArrayElements(name, i, j);
}

}  // namespace KV3
