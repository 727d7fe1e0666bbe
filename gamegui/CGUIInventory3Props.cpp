// The reflected properties of the inventory bar and of the silhouette bar.
#include "foundation/CEditParamValue.h"
#include "foundation/PropertyRowBuilder.h"
#include "gamegui/CGUIInventory3.h"
#include "gamegui/CGUISilhouetteInventory3.h"
#include "gamegui/GameGuiRows.h"
#include "gamegui/Inventory3Choices.h"
#include "gui/CGUIPSRect3.h"
#include "gui/GUIPropertyRows.h"
#include "scene/CGUIMessageArray.h"
#include "scene/EventEditTables.h"

namespace KV3 {
namespace {

// These names must match the geometry row names in TInventoryBarRows::Shared letter for letter,
// because GetPropertyClassID compares strings. A geometry row left out here falls through to the
// base class lookup instead of answering with CGExpSimpleGeometryR's class ID.
constexpr const char16_t* kGeometries[] = {u"m_pItemBackGeometry", u"m_pItemSilBackGeometry", u"m_pItemLockGeometry"};
// Only the scroll lists stand here. The change, add and remove lists are message arrays too, but
// CGUIItemInventory3::GetPropertyClassID answers for those three names.
constexpr const char16_t* kScrollLists[] = {
    u"m_pOnScrollLeft_Enable_CmdMsgArray", u"m_pOnScrollLeft_Disable_CmdMsgArray",
    u"m_pOnScrollRight_Enable_CmdMsgArray", u"m_pOnScrollRight_Disable_CmdMsgArray",
};

}  // namespace

// The rows the bar and the silhouette bar share, every row from the category
// to "m_blExecEventsOnlyVisible", over the listing class `C`; the fields are the bar's.
template <class C>
struct TInventoryBarRows {
    using B = CGUIInventory3;
    using R = TPropertyRows<C>;
    using G = TGameGuiRows<C>;

    // The field is a template argument, so each geometry row gets its own Get and Set functions
    // and can still be built as a constant. Get serves the field as a plain object, while Set goes
    // through the geometry-specific accessor.
    template <CGCountedRef<CGExpSimpleGeometryR> B::*Held>
    static constexpr SPropertyRow Geometry(const char16_t* name, const char16_t* caption) {
        return R::template Custom<nEPT_Object, TGUIObjectRow<B, CGExpSimpleGeometryR, Held>::Get,
                                  TGUIGeometryRow<B, Held>::Set>(name, caption);
    }
    // No bool field stands behind the enable row: its value is whether a rect is held at this
    // moment.
    static bool HasPSRect(C& c) { return c.m_pPSRect.Peek() != nullptr; }
    static void SetPSRect(C& c, bool on) { c.EnablePSRect(on); }
    // A bar without a rect still answers true, with a null object as the value, so "no rect" reads
    // as a valid state and not as a failed read.
    static bool PSRect(C& c, CEditParamValue& value) {
        value.SetObjectRef(c.m_pPSRect.Peek());
        return true;
    }
    // Replaces the held rect with the one in the value. A null object is accepted and leaves the
    // bar without a rect, while an object of another class is refused.
    static bool SetPSRectObject(C& c, const CEditParamValue& value) {
        auto* rect = dynamic_cast<CGUIPSRect3*>(value.m_Object.Peek());
        // The cast gives null both for an empty value and for a foreign object, so the object
        // itself is tested as well. With a geometry in the value, m_Object is set and rect is
        // null, and the call returns false; with an empty value both are null and it goes on.
        if (value.m_Object && !rect) return false;
        // This comes after the type check, so a refused value leaves the present rect as it was.
        c.EnablePSRect(false);
        c.m_pPSRect.Assign(rect);
        // The new rect may come from outside this bar, so it is tied to this control as its
        // parent, just as TransferPSRect does for a rect read from a file.
        if (rect) rect->SetParent(&c);
        return true;
    }

    // Returned by value and constexpr, so that PropertyRows_Join can put a head and a tail around
    // the rows while compiling. Both bars take their rows from here, so a row added, moved or
    // renamed changes both of them.
    static constexpr auto Shared() {
        // The array's length and element type are deduced, so a new row needs no count changed,
        // but each element must be an SPropertyRow. The category and the tooltip placement are
        // stored as Int and only shown as Enum, so their fields have to stay int32_t.
        return std::array{
            EditRow_ShownAs(
                R::template Field<nEPT_Int, &B::m_nInventoryCategory>(u"m_nInventoryCategory", u"Inventory Category"),
                nEPT_Enum),
            R::template Field<nEPT_Rect, &B::m_rcArea>(u"m_rcArea", u"Inventory Rect"),
            R::template Field<nEPT_Int, &B::m_nMarginH>(u"m_nMarginH", u"Margin Heigth"),
            R::template Field<nEPT_Int, &B::m_nMarginW>(u"m_nMarginW", u"Margin Width"),
            R::template Field<nEPT_Int, &B::m_nItemW>(u"m_nItemW", u"Item Width"),
            R::template Field<nEPT_Int, &B::m_nItemH>(u"m_nItemH", u"Item Height"),
            R::template Field<nEPT_Int, &B::m_nItemMargin>(u"m_nItemMargin", u"Item Margin"),
            R::template Field<nEPT_Bool, &B::m_blDrawInvBack>(u"m_blDrawInvBack", u"Draw Inv Back"),
            G::template Color<&B::m_dwInvBackColor>(u"m_dwInvBackColor", u"Inv Back Color"),
            R::template Access<nEPT_String, G::ToolTipFontName, G::SetToolTipFontName>(u"m_strToolTipFontName",
                                                                                       u"ToolTip font"),
            G::template Color<&B::m_dwToolTipFontColor>(u"m_dwToolTipFontColor", u"ToolTip font color"),
            G::template Color<&B::m_dwToolTipBorderColor>(u"m_dwToolTipBorderColor", u"ToolTip border color"),
            G::template Color<&B::m_dwToolTipPaneColor>(u"m_dwToolTipPaneColor", u"ToolTip background color"),
            R::template Field<nEPT_Bool, &B::m_blShowSilToolTip>(u"m_blShowSilToolTip", u"Show Silhouette ToolTip"),
            G::template Color<&B::m_dwSilToolTipFontColor>(u"m_dwSilToolTipFontColor", u"Sil ToolTip Font Color"),
            G::template Color<&B::m_dwSilToolTipBorderColor>(u"m_dwSilToolTipBorderColor", u"Sil ToolTip Border Color"),
            G::template Color<&B::m_dwSilToolTipPaneColor>(u"m_dwSilToolTipPaneColor", u"Sil ToolTip Pane Color"),
            R::template Field<nEPT_Int, &B::m_nToolTipMarginW>(u"m_nToolTipMarginW", u"ToolTip margin W"),
            R::template Field<nEPT_Int, &B::m_nToolTipMarginH>(u"m_nToolTipMarginH", u"ToolTip margin H"),
            R::template Field<nEPT_Bool, &B::m_blToolTipDrawPane>(u"m_blToolTipDrawPane", u"ToolTip draw background"),
            R::template Field<nEPT_Float, &B::m_fToolTipDelay>(u"m_fToolTipDelay", u"ToolTip delay"),
            R::template Field<nEPT_Vector2, &B::m_vToolTipDelta>(u"m_vToolTipDelta", u"ToolTip Delta Pos"),
            EditRow_ShownAs(
                R::template Field<nEPT_Int, &B::m_nToolTipPlacement>(u"m_nToolTipPlacement", u"ToolTip Placement"),
                nEPT_Enum),
            Geometry<&B::m_pItemBackGeometry>(u"m_pItemBackGeometry", u"Item Back Geometry"),
            Geometry<&B::m_pItemSilBackGeometry>(u"m_pItemSilBackGeometry", u"Cell Back Geometry"),
            R::template Field<nEPT_Bool, &B::m_blUseLock>(u"m_blUseLock", u"Use Lock"),
            Geometry<&B::m_pItemLockGeometry>(u"m_pItemLockGeometry", u"Item Lock Geometry"),
            R::template Access<nEPT_Bool, HasPSRect, SetPSRect>(u"blPSRect_enable", u"PS Rect enable"),
            R::template Custom<nEPT_Object, PSRect, SetPSRectObject>(u"m_pPSRect", u"PS Rect"),
            G::template List<&B::m_pOnChangeCmdMsgArray>(u"m_pOnChangeCmdMsgArray", u"OnChange Command GUIMsg Array"),
            G::template List<&B::m_pOnAddElemCmdMsgArray>(u"m_pOnAddElemCmdMsgArray",
                                                          u"OnAddElem Command GUIMsg Array"),
            G::template List<&B::m_pOnDelElemCmdMsgArray>(u"m_pOnDelElemCmdMsgArray",
                                                          u"OnDelElem Command GUIMsg Array"),
            G::template List<&B::m_pOnScrollLeft_Enable_CmdMsgArray>(u"m_pOnScrollLeft_Enable_CmdMsgArray",
                                                         u"OnScrollLeft ENABLE Cmds"),
            G::template List<&B::m_pOnScrollLeft_Disable_CmdMsgArray>(u"m_pOnScrollLeft_Disable_CmdMsgArray",
                                                          u"OnScrollLeft DISABLE Cmds"),
            G::template List<&B::m_pOnScrollRight_Enable_CmdMsgArray>(u"m_pOnScrollRight_Enable_CmdMsgArray",
                                                          u"OnScrollRight ENABLE Cmds"),
            G::template List<&B::m_pOnScrollRight_Disable_CmdMsgArray>(u"m_pOnScrollRight_Disable_CmdMsgArray",
                                                           u"OnScrollRight DISABLE Cmds"),
            R::template Field<nEPT_Bool, &B::m_blExecEventsOnlyVisible>(u"m_blExecEventsOnlyVisible",
                                                                        u"ExecEvents Only Visible"),
        };
    }
};

// Builds the table once as a constant: group row, shared rows, tail. The returned reference stays
// valid for the whole run because the table is static.
const CPropertyRowTable& CGUIInventory3::GetPropertyRows() {
    using R = TPropertyRows<CGUIInventory3>;
    using C = CGUIInventory3;
    static constexpr SPropertyRow kHead[] = {R::Group(u"Inventory properties")};
    // The zoom row sits before the End row so that it still falls inside the "Inventory
    // properties" group; a row placed after End would stand outside it.
    static constexpr SPropertyRow kTail[] = {
        R::Field<nEPT_Bool, &C::m_blObjectsZoomEnable>(u"m_blObjectsZoomEnable", u"ObjectsZoomEnable"),
        R::End(u"__Inventory properties"),
    };
    static constexpr auto kRows = PropertyRows_Join(kHead, TInventoryBarRows<C>::Shared(), kTail);
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// The silhouette bar lists the bar's rows without the hover pulse.
const CPropertyRowTable& CGUISilhouetteInventory3::GetPropertyRows() {
    using R = TPropertyRows<CGUISilhouetteInventory3>;
    static constexpr SPropertyRow kHead[] = {R::Group(u"Inventory properties")};
    static constexpr SPropertyRow kTail[] = {R::End(u"__Inventory properties")};
    // The shared rows are instantiated for the silhouette class, so accessors such as HasPSRect
    // and SetPSRectObject take that class, although the field pointers name the bar's members.
    static constexpr auto kRows =
        PropertyRows_Join(kHead, TInventoryBarRows<CGUISilhouetteInventory3>::Shared(), kTail);
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// Gives the class ID of the object a named property holds, trying the geometries, the scroll lists
// and the particle rect before the base class. A null name matches none of them and is passed on
// to the base as it is.
int32_t CGUIInventory3::GetPropertyClassID(const char16_t* name) {
    for (const char16_t* geometry : kGeometries) {
        if (name && Str_Compare(name, geometry) == 0) return CGExpSimpleGeometryR::kClassID;
    }
    for (const char16_t* list : kScrollLists) {
        if (name && Str_Compare(name, list) == 0) return CGUIMessageArray::kClassID;
    }
    // This answer comes from the rect actually held and not from a fixed class, so it is 0 while
    // the bar has none. The name counts as matched either way, and the base class is not asked.
    if (name && Str_Compare(name, u"m_pPSRect") == 0) return m_pPSRect ? m_pPSRect->GetClassID() : 0;
    return CGUIToolTipInventory3::GetPropertyClassID(name);
}

KV3_CONTROL_ENUM_DEFINITIONS(CGUIInventory3, CGUIBaseInventory3, kInventory3Enums)

}  // namespace KV3
