#pragma once
// What the games walking their looks with a pass number share: the numbers (vertex buffers, device resources
// remade, freed) and one look of either kind taken through a pass, a missing look passed over.
#include <cstdint>

namespace KV3 {

class CGERenderer;
class CGExpSimpleGeometryR;
class CGSpriteAnimation;

// The passes over a game's looks: its vertex buffers made (OnLoadResources),
// its device resources of a type remade, or freed, with the device.
enum ELookPass : int32_t { kLookBuffers = 0, kLookRemake = 1, kLookFree = 2 };

// The look taken through the pass (the type is not looked at for buffers);
// nothing for a null look or another number.
void LookPass_Run(CGExpSimpleGeometryR* look, CGERenderer* renderer, int32_t type, int32_t pass);
void LookPass_Run(CGSpriteAnimation* look, CGERenderer* renderer, int32_t type, int32_t pass);

}  // namespace KV3
