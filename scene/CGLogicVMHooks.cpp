#include "scene/CGLogicVM.h"

// Entry points of the flights and dialogs. The routing and the timers
// already call them; their work arrives with the flight code, and until
// then each one reports that it did nothing.

namespace KV3 {

bool CGLogicVM::ExecReplaceLOEvent(CGEvent*) { return false; }

bool CGLogicVM::ExecAutoReplaceLOEvent(CGEvent*) { return false; }

bool CGLogicVM::ExecAddToInventoryEvent(CGEvent*) { return false; }

bool CGLogicVM::ExecAutoAddToInventoryEvent(CGEvent*) { return false; }

bool CGLogicVM::ShowModalDialog(const char16_t*, const char16_t*, float, float, const char16_t*, bool, bool) {
    return false;
}

bool CGLogicVM::ShowDialogBalloon(const char16_t*, const char16_t*, float, float, const char16_t*) { return false; }

int32_t CGLogicVM::CollectActiveFramePaths(CGStringArray&, bool) { return 0; }

}  // namespace KV3
