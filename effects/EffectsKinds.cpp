// The effect kinds: which number makes which class in each effect family.
#include "effects/EffectsKinds.h"

#include "render/RenderKinds.h"

namespace KV3 {

void Effects_RegisterKinds() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    Render_RegisterKinds();
}

}  // namespace KV3
