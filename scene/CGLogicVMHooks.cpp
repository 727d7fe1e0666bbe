#include "scene/CGLogicVM.h"

// Entry points of the dialogs. The click road and the events already call
// them; until the dialog code arrives each one reports that it did nothing.

namespace KV3 {

bool CGLogicVM::ShowModalDialog(const char16_t*, const char16_t*, float, float, const char16_t*, bool, bool) {
    return false;
}

bool CGLogicVM::ShowDialogBalloon(const char16_t*, const char16_t*, float, float, const char16_t*) { return false; }

int32_t CGLogicVM::CollectActiveFramePaths(CGStringArray&, bool) { return 0; }

}  // namespace KV3
