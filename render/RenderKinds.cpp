// The renderer's kinds: which number makes which material class.
#include "render/RenderKinds.h"

#include "foundation/FoundationKinds.h"

namespace KV3 {

void Render_RegisterKinds() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    Foundation_RegisterKinds();
}

}  // namespace KV3
