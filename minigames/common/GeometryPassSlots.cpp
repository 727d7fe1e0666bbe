// The three passes the games with ForEachGeometry hand their looks to.
#include "minigames/common/GeometryPassSlots.h"

#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {

// This and the two passes below share the GeometryPass signature, so the address of each can be
// handed to a walk over the looks.
void GeometryPass_Recreate(CGExpSimpleGeometryR& look, CGERenderer* renderer, int32_t type) {
    look.OnCreateResources(renderer, type);
}

void GeometryPass_Free(CGExpSimpleGeometryR& look, CGERenderer* renderer, int32_t type) {
    look.OnReleaseResources(renderer, type);
}

void GeometryPass_MakeBuffers(CGExpSimpleGeometryR& look, CGERenderer* renderer, int32_t) { look.CreateVB(renderer); }

void GeometryPass_Each(GameGeometrySet looks, GeometryPass pass, CGERenderer* renderer, int32_t type) {
    for (auto& look : looks) {
        // Passes take the look by reference, so an empty field has to be skipped here.
        if (look) pass(*look.Peek(), renderer, type);
    }
}

}  // namespace KV3
