#include "minigames/common/LookPasses.h"

#include "effects/sprites/CGSpriteAnimation.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {

void LookPass_Run(CGExpSimpleGeometryR* look, CGERenderer* renderer, int32_t type, int32_t pass) {
    if (!look) return;
    if (pass == kLookBuffers) look->CreateVB(renderer);
    if (pass == kLookRemake) look->OnCreateResources(renderer, type);
    if (pass == kLookFree) look->OnReleaseResources(renderer, type);
}

void LookPass_Run(CGSpriteAnimation* look, CGERenderer* renderer, int32_t type, int32_t pass) {
    if (!look) return;
    if (pass == kLookBuffers) look->CreateVBs(renderer);
    if (pass == kLookRemake) look->OnCreateResources(renderer, type);
    if (pass == kLookFree) look->OnReleaseResources(renderer, type);
}

}  // namespace KV3
