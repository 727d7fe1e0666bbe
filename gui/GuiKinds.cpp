// The GUI library's kinds: which number makes which control and which type
// makes which data block.
#include "gui/GuiKinds.h"

#include "foundation/KindTable.h"
#include "gui/CGUIContainer3.h"
#include "gui/CGUIContainerDataBlock.h"
#include "gui/CGUIWnd3.h"
#include "gui/CGUIBlackBar3.h"
#include "gui/CGUICmdSender3.h"
#include "gui/CGUIMsgProxy3.h"
#include "gui/CGUIStatic3.h"
#include "gui/CGUIStaticText3.h"
#include "movie/MovieKinds.h"
#include "objects/ObjectsKinds.h"
#include "gui/CGUIButton3.h"
#include "gui/CGUICheckBox3.h"
#include "gui/CGUIFillButton3.h"
#include "gui/CGUIHidePanel3.h"
#include "gui/CGUILever3.h"
#include "gui/CGUITabControl3.h"
#include "gui/CGUIAnim3.h"
#include "gui/CGUIEffect3.h"
#include "gui/CGUIPSRect3.h"
#include "gui/CGUILevel3.h"
#include "gui/CGUIAnimationButton3.h"
#include "gui/CGUIMovie3.h"
#include "gui/CGUIMultiStrList3.h"
#include "gui/CGUIStrList3.h"
#include "gui/CGUIFileImage3.h"
#include "gui/CGUIRect3.h"
#include "gui/CGUIProgressBar3.h"
#include "gui/CGUIRangeCtrl3.h"
#include "gui/CGUIEditString3.h"
#include "gui/CGUIBalonMsg3.h"
#include "gui/CGUIBalonContainer3.h"

namespace KV3 {
namespace {

// Enters one control class in the controls' table. The name is looked up from the number, so the
// two cannot drift apart here, but nothing ties the class to the number: a wrong pairing still
// compiles.
template <class Kind>
void AddControl(int32_t kind) {
    CGUIControl3::Kinds().Add<Kind>(kind, CGUIControl3::GetKindName(kind));
}

}  // namespace

// Fills two separate tables, one for controls and one for their data blocks. A control that has a
// block type of its own needs an entry in each, under a GUIKind_ number and a GUIBlock_ number.
void Gui_RegisterKinds() {
    static bool registered = false;
    if (registered) return;
    // Raised before the work starts, so a call that came back in from the registrations below
    // would return at once instead of adding the same numbers again.
    registered = true;
    Objects_RegisterKinds();
    Movie_RegisterKinds();
    AddControl<CGUIContainer3>(GUIKind_Container);
    AddControl<CGUIWnd3>(GUIKind_Wnd);
    AddControl<CGUIStatic3>(GUIKind_Static);
    AddControl<CGUIStaticText3>(GUIKind_StaticText);
    AddControl<CGUIBlackBar3>(GUIKind_BlackBar);
    AddControl<CGUICmdSender3>(GUIKind_CmdSender);
    AddControl<CGUIMsgProxy3>(GUIKind_MsgProxy);
    // Bound by reference so that the entries land in the shared table and not in a copy.
    auto& blocks = CGUIControlDataBlock::Kinds();
    // Block names are written out here, unlike the control names, so renaming a block class means
    // changing its string by hand as well.
    blocks.Add<CGUIControlDataBlock>(GUIBlock_Control, u"CGUIControlDataBlock");
    blocks.Add<CGUIContainerDataBlock>(GUIBlock_Container, u"CGUIContainerDataBlock");
    blocks.Add<CGUIStaticTextDataBlock>(GUIBlock_StaticText, u"CGUIStaticTextDataBlock");
    AddControl<CGUIButton3>(GUIKind_Button);
    blocks.Add<CGUIButtonDataBlock>(GUIBlock_Button, u"CGUIButtonDataBlock");
    // Adds no block type of its own, unlike the button before it and the fill button after it.
    AddControl<CGUICheckBox3>(GUIKind_CheckBox);
    AddControl<CGUIFillButton3>(GUIKind_FillButton);
    blocks.Add<CGUIFillButtonDataBlock>(GUIBlock_FillButton, u"CGUIFillButtonDataBlock");
    AddControl<CGUILever3>(GUIKind_Lever);
    blocks.Add<CGUILeverDataBlock>(GUIBlock_Lever, u"CGUILeverDataBlock");
    AddControl<CGUITabControl3>(GUIKind_TabControl);
    blocks.Add<CGUITabControlDataBlock>(GUIBlock_TabControl, u"CGUITabControlDataBlock");
    AddControl<CGUIHidePanel3>(GUIKind_HidePanel);
    blocks.Add<CGUIHidePanelDataBlock>(GUIBlock_HidePanel, u"CGUIHidePanelDataBlock");
    // From here to the end only controls are added; none of them brings a block type in this
    // function.
    AddControl<CGUIAnim3>(GUIKind_Anim);
    AddControl<CGUIEffect3>(GUIKind_Effect);
    AddControl<CGUIPSRect3>(GUIKind_PSRect);
    AddControl<CGUILevel3>(GUIKind_Level);
    AddControl<CGUIAnimationButton3>(GUIKind_AnimButton);
    AddControl<CGUIMovie3>(GUIKind_Movie);
    AddControl<CGUIStrList3>(GUIKind_StrList);
    AddControl<CGUIMultiStrList3>(GUIKind_MultiStrList);
    AddControl<CGUIRect3>(GUIKind_Rect);
    AddControl<CGUIFileImage3>(GUIKind_FileImage);
    AddControl<CGUIProgressBar3>(GUIKind_ProgressBar);
    AddControl<CGUIRangeCtrl3>(GUIKind_RangeCtrl);
    AddControl<CGUIEditString3>(GUIKind_EditString);
    AddControl<CGUIBalonMsg3>(GUIKind_BalonMsg);
    AddControl<CGUIBalonContainer3>(GUIKind_BalonContainer);
}

}  // namespace KV3
