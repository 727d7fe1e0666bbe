#include "scene/CGLogicVM.h"

// Entry points of the click road over objects and the
// flights and dialogs. The routing and the timers already call them; their
// work arrives with the mouse and flight code, and until then each one
// reports that it did nothing.

namespace KV3 {

uint32_t CGLogicVM::ClickObjectsAt(uint32_t, CGLevelFrame*, float, float, uint32_t) { return 0; }

bool CGLogicVM::ExecReplaceLOEvent(CGEvent*) { return false; }

bool CGLogicVM::ExecAutoReplaceLOEvent(CGEvent*) { return false; }

bool CGLogicVM::ExecAddToInventoryEvent(CGEvent*) { return false; }

bool CGLogicVM::ExecAutoAddToInventoryEvent(CGEvent*) { return false; }

bool CGLogicVM::ShowModalDialog(const char16_t*, const char16_t*, float, float, const char16_t*, bool, bool) {
    return false;
}

bool CGLogicVM::ShowDialogBalloon(const char16_t*, const char16_t*, float, float, const char16_t*) { return false; }

int32_t CGLogicVM::CollectActiveFramePaths(CGStringArray&, bool) { return 0; }

bool CGLogicVM::PlaySetToCursorSound(CGLevelObject*) { return true; }

bool CGLogicVM::TestMouseOverDrawOverGUI(float, float, uint32_t) { return false; }

bool CGLogicVM::OnMouseMove(float, float, uint32_t) { return false; }

bool CGLogicVM::OnMouseLBtnUp(float, float) { return false; }

bool CGLogicVM::OnMouseRBtnDown(float, float) { return false; }

bool CGLogicVM::OnMouseRBtnUp(float, float) { return false; }

bool CGLogicVM::OnMouseMoveUnderGUI(float, float) { return false; }

bool CGLogicVM::OnMouseLBtnDownUnderGUI(float, float) { return false; }

bool CGLogicVM::OnMouseMoveDrawOverGUI(float, float, uint32_t) { return false; }

bool CGLogicVM::OnMouseLBtnDownDrawOverGUI(float, float) { return false; }

bool CGLogicVM::HoverFrame(CGLevelFrame*, float, float) { return false; }

bool CGLogicVM::FrameLBtnUp(CGLevelFrame*, float, float, uint32_t) { return false; }

bool CGLogicVM::FrameRBtnDown(CGLevelFrame*, float, float, uint32_t) { return false; }

bool CGLogicVM::FrameRBtnUp(CGLevelFrame*, float, float, uint32_t) { return false; }

}  // namespace KV3
