#include "scene/CGLogicVM.h"

// The map's list of frames with work, not built yet: it reports no frame.

namespace KV3 {

int32_t CGLogicVM::CollectActiveFramePaths(CGStringArray&, bool) { return 0; }

}  // namespace KV3
