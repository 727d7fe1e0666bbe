// The GUI library's kinds: which number makes which control and which type
// makes which data block.
#include "gui/GuiKinds.h"

#include "foundation/KindTable.h"
#include "gui/CGUIContainer3.h"
#include "gui/CGUIContainerDataBlock.h"
#include "gui/CGUIWnd3.h"
#include "objects/ObjectsKinds.h"

namespace KV3 {
namespace {

template <class Kind>
void AddControl(int32_t kind) {
    CGUIControl3::Kinds().Add<Kind>(kind, CGUIControl3::GetKindName(kind));
}

}  // namespace

void Gui_RegisterKinds() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    Objects_RegisterKinds();
    AddControl<CGUIContainer3>(GUIKind_Container);
    AddControl<CGUIWnd3>(GUIKind_Wnd);
    auto& blocks = CGUIControlDataBlock::Kinds();
    blocks.Add<CGUIControlDataBlock>(GUIBlock_Control, u"CGUIControlDataBlock");
    blocks.Add<CGUIContainerDataBlock>(GUIBlock_Container, u"CGUIContainerDataBlock");
}

}  // namespace KV3
