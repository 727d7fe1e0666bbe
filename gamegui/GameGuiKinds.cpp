// The game GUI library's kinds: which number makes which control and which
// type makes which data block.
#include "gamegui/GameGuiKinds.h"

#include "foundation/KindTable.h"
#include "gamegui/CGUIISpyList3.h"
#include "gamegui/CGUIInventory3.h"
#include "gamegui/CGUISignatureDataBlock.h"
#include "gamegui/CGUITargetList3.h"
#include "gamegui/CGUICharacterBox3.h"
#include "gamegui/CGUIPlaceableInventory3.h"
#include "gamegui/CGUIInteractiveMap3.h"
#include "gamegui/CGUIMap3.h"
#include "gamegui/CGUISilhouetteInventory3.h"
#include "gui/GuiKinds.h"

namespace KV3 {
namespace {

// The name comes from GetKindName, so a kind is registered under the same name the control class
// reports for its number.
template <class Kind>
void AddControl(int32_t kind) {
    CGUIControl3::Kinds().Add<Kind>(kind, CGUIControl3::GetKindName(kind));
}

}  // namespace

void GameGui_RegisterKinds() {
    static bool registered = false;
    if (registered) return;
    // Set before the work starts, so a call arriving during registration returns at once instead
    // of adding the kinds twice.
    registered = true;
    Gui_RegisterKinds();
    auto& blocks = CGUIControlDataBlock::Kinds();
    // Control kinds and data blocks live in separate tables with separate numbers, so a control
    // that has its own block type needs both calls.
    AddControl<CGUIInventory3>(GUIKind_Inventory);
    blocks.Add<CGUIInventoryDataBlock>(GUIBlock_Inventory, u"CGUIInventoryDataBlock");
    AddControl<CGUIISpyList3>(GUIKind_ISpyList);
    blocks.Add<CGUIISpyListDataBlock>(GUIBlock_ISpyList, u"CGUIISpyListDataBlock");
    AddControl<CGUITargetList3>(GUIKind_TargetList);
    blocks.Add<CGUITargetListDataBlock>(GUIBlock_TargetList, u"CGUITargetListDataBlock");
    // The kinds from here on add a control only; no block type is registered beside them.
    AddControl<CGUICharacterBox3>(GUIKind_CharacterBox);
    AddControl<CGUIPlaceableInventory3>(GUIKind_PlaceableInventory);
    AddControl<CGUIInteractiveMap3>(GUIKind_InteractiveMap);
    AddControl<CGUIMap3>(GUIKind_Map);
    AddControl<CGUISilhouetteInventory3>(GUIKind_SilhouetteInventory);
}

}  // namespace KV3
