/*
 * Finds and switches controls of the open window for the in-game screens. Lookups return borrowed
 * pointers or null, and the helpers built on them quietly do nothing when the control is absent. A
 * screen can therefore name controls that a given window file lacks.
 */
#include "game/hud/CHudScreen.h"

#include "foundation/StrFunctions.h"
#include "gui/CGUICmdSender3.h"
#include "gui/CGUIControl3.h"
#include "scene/CGLevel.h"

using namespace KV3;

CGUIControl3* CHudScreen::At(const char16_t* path) const {
    CGUIControl3* window = PeekControl();
    if (!window || !path) return nullptr;
    CGCountedRef<CGUIControl3> found;
    // Adopt takes over the reference the lookup hands out, and it is released on return. The
    // caller must not keep the pointer past the window's closing.
    found.Adopt(window->FindByPath(path, nullptr));
    // Held by the window while it is open.
    return found.Peek();
}

CGUIControl3* CHudScreen::FindBelow(CGUIControl3* parent, const char16_t* id) {
    if (!parent || !id) return nullptr;
    const int32_t count = parent->GetChildCount();
    for (int32_t i = 0; i < count; ++i) {
        CGCountedRef<CGUIControl3> child;
        child.Adopt(parent->GetChild(i));
        if (!child) continue;
        // Depth first: a child is tested before its own descendants, and those before the next
        // sibling. The parent itself is not tested.
        if (child->CompareID(id) == 0) return child.Peek();
        if (CGUIControl3* found = FindBelow(child.Peek(), id)) return found;
    }
    return nullptr;
}

CGUIControl3* CHudScreen::Find(const char16_t* id) const { return FindBelow(PeekControl(), id); }

void CHudScreen::SwitchGUIFlag(CGUIControl3* control, uint32_t flag, bool on) {
    // The first argument holds bits to set, the second bits to clear.
    if (control) control->ModifyGUIFlags(on ? flag : 0u, on ? 0u : flag);
}

void CHudScreen::EnableAt(const char16_t* path, bool on) const {
    const uint32_t disabled = GUICtrlState_Disabled;
    // The flag means disabled, so "on" clears it and "off" sets it.
    if (CGUIControl3* control = At(path)) control->ModifyStateFlags(on ? 0u : disabled, on ? disabled : 0u);
}

void CHudScreen::ShowAt(const char16_t* path, bool show) const {
    if (CGUIControl3* control = At(path)) control->SetVisibleFlag(show);
}

void CHudScreen::FireCommand(const char16_t* pathOrID, bool on) const {
    CGUIControl3* control = At(pathOrID);
    // The argument is tried as a path first, then as a bare ID at any depth, which suits a name
    // such as "cmd_show_from_menu". A control that is no command sender is ignored.
    if (!control) control = Find(pathOrID);
    auto* sender = dynamic_cast<CGUICmdSender3*>(control);
    if (!sender) return;
    if (on) {
        sender->CommandOn();
    } else {
        sender->CommandOff();
    }
}

void CHudScreen::DetachCursorObject() {
    if (CGLevel* level = Level()) level->DetachCursorObject();
}
