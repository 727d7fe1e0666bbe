// The inventory bar's reflected properties.
#include "foundation/CEditParamValue.h"
#include "foundation/PropertyRowBuilder.h"
#include "gamegui/CGUIInventory3.h"
#include "gui/CGUIPSRect3.h"
#include "gui/GUIPropertyRows.h"
#include "scene/CGUIMessageArray.h"
#include "scene/EventEditTables.h"

namespace KV3 {
namespace {

constexpr const char16_t* kCategoryNames[] = {
    u"Default",          u"Text Items",          u"Inventory Items",   u"Silhouette Items",
    u"No Arrangeable Items", u"Initial Place Items", u"Character Items", u"Placeable Inventory Items",
};
constexpr int32_t kCategoryValues[] = {0, 1, 2, 3, 4, 5, 6, 7};
constexpr const char16_t* kPlacementNames[] = {u"Top", u"Bottom"};
constexpr int32_t kPlacementValues[] = {1, 2};

constexpr SEditChoices kEnums[] = {
    EditChoices(u"m_nInventoryCategory", kCategoryNames, kCategoryValues),
    EditChoices(u"m_nToolTipPlacement", kPlacementNames, kPlacementValues),
};

constexpr const char16_t* kGeometries[] = {u"m_pItemBackGeometry", u"m_pItemSilBackGeometry", u"m_pItemLockGeometry"};
constexpr const char16_t* kLists[] = {
    u"m_pOnChangeCmdMsgArray",          u"m_pOnAddElemCmdMsgArray",
    u"m_pOnDelElemCmdMsgArray",         u"m_pOnScrollLeft_Enable_CmdMsgArray",
    u"m_pOnScrollLeft_Disable_CmdMsgArray", u"m_pOnScrollRight_Enable_CmdMsgArray",
    u"m_pOnScrollRight_Disable_CmdMsgArray",
};

}  // namespace

struct CGUIInventory3::Rows {
    using C = CGUIInventory3;
    template <uint32_t C::*Word>
    static constexpr SPropertyRow Color(const char16_t* name, const char16_t* caption) {
        return TPropertyRows<C>::Access<nEPT_Color, TGUIColorRow<C, Word>::Get, TGUIColorRow<C, Word>::Set>(name,
                                                                                                          caption);
    }
    template <CGCountedRef<CGExpSimpleGeometryR> C::*Held>
    static bool SetGeometry(C& c, const CEditParamValue& value) {
        CGExpSimpleGeometryR* geometry = nullptr;
        if (!GUIRow_GeometryOf(value, geometry)) return false;
        (c.*Held).Assign(geometry);
        return true;
    }
    template <CGCountedRef<CGExpSimpleGeometryR> C::*Held>
    static constexpr SPropertyRow Geometry(const char16_t* name, const char16_t* caption) {
        return TPropertyRows<C>::Custom<nEPT_Object, TGUIObjectRow<C, CGExpSimpleGeometryR, Held>::Get,
                                        SetGeometry<Held>>(name, caption);
    }
    template <CGCountedRef<CGUIMessageArray> C::*Held>
    static constexpr SPropertyRow List(const char16_t* name, const char16_t* caption) {
        return TPropertyRows<C>::Custom<nEPT_Object, TGUIObjectRow<C, CGUIMessageArray, Held>::Get>(name, caption);
    }
    static CGString FontName(C& c) { return CGString(c.m_strToolTipFontName.GetText()); }
    static void SetFontName(C& c, const CGString& name) {
        c.m_strToolTipFontName.Assign(name);
        c.LoadToolTipFont();
    }
    static bool HasPSRect(C& c) { return c.m_pPSRect.Peek() != nullptr; }
    static void SetPSRect(C& c, bool on) { c.EnablePSRect(on); }
    static bool PSRect(C& c, CEditParamValue& value) {
        value.SetObjectRef(c.m_pPSRect.Peek());
        return true;
    }
    static bool SetPSRectObject(C& c, const CEditParamValue& value) {
        auto* rect = dynamic_cast<CGUIPSRect3*>(value.m_Object.Peek());
        if (value.m_Object && !rect) return false;
        c.EnablePSRect(false);
        c.m_pPSRect.Assign(rect);
        if (rect) rect->SetParent(&c);
        return true;
    }
};

const CPropertyRowTable& CGUIInventory3::GetPropertyRows() {
    using R = TPropertyRows<CGUIInventory3>;
    using C = CGUIInventory3;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Inventory properties"),
        EditRow_ShownAs(R::Field<nEPT_Int, &C::m_nInventoryCategory>(u"m_nInventoryCategory", u"Inventory Category"),
                        nEPT_Enum),
        R::Field<nEPT_Rect, &C::m_rcArea>(u"m_rcArea", u"Inventory Rect"),
        R::Field<nEPT_Int, &C::m_nMarginH>(u"m_nMarginH", u"Margin Heigth"),
        R::Field<nEPT_Int, &C::m_nMarginW>(u"m_nMarginW", u"Margin Width"),
        R::Field<nEPT_Int, &C::m_nItemW>(u"m_nItemW", u"Item Width"),
        R::Field<nEPT_Int, &C::m_nItemH>(u"m_nItemH", u"Item Height"),
        R::Field<nEPT_Int, &C::m_nItemMargin>(u"m_nItemMargin", u"Item Margin"),
        R::Field<nEPT_Bool, &C::m_blDrawInvBack>(u"m_blDrawInvBack", u"Draw Inv Back"),
        Rows::Color<&C::m_dwInvBackColor>(u"m_dwInvBackColor", u"Inv Back Color"),
        R::Access<nEPT_String, Rows::FontName, Rows::SetFontName>(u"m_strToolTipFontName", u"ToolTip font"),
        Rows::Color<&C::m_dwToolTipFontColor>(u"m_dwToolTipFontColor", u"ToolTip font color"),
        Rows::Color<&C::m_dwToolTipBorderColor>(u"m_dwToolTipBorderColor", u"ToolTip border color"),
        Rows::Color<&C::m_dwToolTipPaneColor>(u"m_dwToolTipPaneColor", u"ToolTip background color"),
        R::Field<nEPT_Bool, &C::m_blShowSilToolTip>(u"m_blShowSilToolTip", u"Show Silhouette ToolTip"),
        Rows::Color<&C::m_dwSilToolTipFontColor>(u"m_dwSilToolTipFontColor", u"Sil ToolTip Font Color"),
        Rows::Color<&C::m_dwSilToolTipBorderColor>(u"m_dwSilToolTipBorderColor", u"Sil ToolTip Border Color"),
        Rows::Color<&C::m_dwSilToolTipPaneColor>(u"m_dwSilToolTipPaneColor", u"Sil ToolTip Pane Color"),
        R::Field<nEPT_Int, &C::m_nToolTipMarginW>(u"m_nToolTipMarginW", u"ToolTip margin W"),
        R::Field<nEPT_Int, &C::m_nToolTipMarginH>(u"m_nToolTipMarginH", u"ToolTip margin H"),
        R::Field<nEPT_Bool, &C::m_blToolTipDrawPane>(u"m_blToolTipDrawPane", u"ToolTip draw background"),
        R::Field<nEPT_Float, &C::m_fToolTipDelay>(u"m_fToolTipDelay", u"ToolTip delay"),
        R::Field<nEPT_Vector2, &C::m_vToolTipDelta>(u"m_vToolTipDelta", u"ToolTip Delta Pos"),
        EditRow_ShownAs(R::Field<nEPT_Int, &C::m_nToolTipPlacement>(u"m_nToolTipPlacement", u"ToolTip Placement"),
                        nEPT_Enum),
        Rows::Geometry<&C::m_pItemBackGeometry>(u"m_pItemBackGeometry", u"Item Back Geometry"),
        Rows::Geometry<&C::m_pItemSilBackGeometry>(u"m_pItemSilBackGeometry", u"Cell Back Geometry"),
        R::Field<nEPT_Bool, &C::m_blUseLock>(u"m_blUseLock", u"Use Lock"),
        Rows::Geometry<&C::m_pItemLockGeometry>(u"m_pItemLockGeometry", u"Item Lock Geometry"),
        R::Access<nEPT_Bool, Rows::HasPSRect, Rows::SetPSRect>(u"blPSRect_enable", u"PS Rect enable"),
        R::Custom<nEPT_Object, Rows::PSRect, Rows::SetPSRectObject>(u"m_pPSRect", u"PS Rect"),
        Rows::List<&C::m_pOnChangeCmdMsgArray>(u"m_pOnChangeCmdMsgArray", u"OnChange Command GUIMsg Array"),
        Rows::List<&C::m_pOnAddElemCmdMsgArray>(u"m_pOnAddElemCmdMsgArray", u"OnAddElem Command GUIMsg Array"),
        Rows::List<&C::m_pOnDelElemCmdMsgArray>(u"m_pOnDelElemCmdMsgArray", u"OnDelElem Command GUIMsg Array"),
        Rows::List<&C::m_pOnScrollLeft_Enable_CmdMsgArray>(u"m_pOnScrollLeft_Enable_CmdMsgArray",
                                                           u"OnScrollLeft ENABLE Cmds"),
        Rows::List<&C::m_pOnScrollLeft_Disable_CmdMsgArray>(u"m_pOnScrollLeft_Disable_CmdMsgArray",
                                                            u"OnScrollLeft DISABLE Cmds"),
        Rows::List<&C::m_pOnScrollRight_Enable_CmdMsgArray>(u"m_pOnScrollRight_Enable_CmdMsgArray",
                                                            u"OnScrollRight ENABLE Cmds"),
        Rows::List<&C::m_pOnScrollRight_Disable_CmdMsgArray>(u"m_pOnScrollRight_Disable_CmdMsgArray",
                                                             u"OnScrollRight DISABLE Cmds"),
        R::Field<nEPT_Bool, &C::m_blExecEventsOnlyVisible>(u"m_blExecEventsOnlyVisible", u"ExecEvents Only Visible"),
        R::Field<nEPT_Bool, &C::m_blObjectsZoomEnable>(u"m_blObjectsZoomEnable", u"ObjectsZoomEnable"),
        R::End(u"__Inventory properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

int32_t CGUIInventory3::GetPropertyClassID(const char16_t* name) {
    for (const char16_t* geometry : kGeometries) {
        if (name && Str_Compare(name, geometry) == 0) return CGExpSimpleGeometryR::kClassID;
    }
    for (const char16_t* list : kLists) {
        if (name && Str_Compare(name, list) == 0) return CGUIMessageArray::kClassID;
    }
    if (name && Str_Compare(name, u"m_pPSRect") == 0) return m_pPSRect ? m_pPSRect->GetClassID() : 0;
    return CGUIBaseInventory3::GetPropertyClassID(name);
}

int32_t CGUIInventory3::GetEnumCount(const char16_t* name) {
    const SEditChoices* choices = EditChoices_Find(kEnums, name);
    return choices ? choices->count : CGUIBaseInventory3::GetEnumCount(name);
}

int32_t CGUIInventory3::GetEnumValueType(const char16_t* name) {
    return EditChoices_Find(kEnums, name) ? nEPT_Int : CGUIBaseInventory3::GetEnumValueType(name);
}

const char16_t* const* CGUIInventory3::GetEnumNames(const char16_t* name) {
    const SEditChoices* choices = EditChoices_Find(kEnums, name);
    return choices ? choices->names : CGUIBaseInventory3::GetEnumNames(name);
}

const int32_t* CGUIInventory3::GetEnumValues(const char16_t* name) {
    const SEditChoices* choices = EditChoices_Find(kEnums, name);
    return choices ? choices->values : CGUIBaseInventory3::GetEnumValues(name);
}

}  // namespace KV3
