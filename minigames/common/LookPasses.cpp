/*
 * Takes one geometry or sprite animation through the pass its caller numbers. Both overloads
 * forward to one template, so the two kinds follow the same steps.
 */
#include "minigames/common/LookPasses.h"

#include <type_traits>

#include "effects/sprites/CGSpriteAnimation.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {
namespace {

// Geometries and animations: the same calls but for the vertex-buffer one's name.
template <class T>
void DrawablePass(T* look, CGERenderer* renderer, int32_t type, int32_t pass) {
    if (!look) return;
    // Chosen at compile time: the two classes name their buffer call differently, and a plain if
    // would have to compile both calls for each class.
    if constexpr (std::is_same_v<T, CGExpSimpleGeometryR>) {
        if (pass == kLookBuffers) look->CreateVB(renderer);
    } else {
        if (pass == kLookBuffers) look->CreateVBs(renderer);
    }
    if (pass == kLookRemake) look->OnCreateResources(renderer, type);
    if (pass == kLookFree) look->OnReleaseResources(renderer, type);
}

}  // namespace

void LookPass_Run(CGExpSimpleGeometryR* look, CGERenderer* renderer, int32_t type, int32_t pass) {
    DrawablePass(look, renderer, type, pass);
}

void LookPass_Run(CGSpriteAnimation* look, CGERenderer* renderer, int32_t type, int32_t pass) {
    DrawablePass(look, renderer, type, pass);
}

}  // namespace KV3
