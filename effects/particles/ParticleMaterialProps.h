#pragma once
#include <cstdint>

#include "foundation/CRefCounter.h"

namespace KV3 {

class CEditParamValue;
class CGERMaterial;
class CGERenderer;

// The property side of the textured particle kinds' look: "m_fImgTURect",
// the texture rectangle as four int32 {x, y, width, height} in pixels of the
// material's texture (1024 by 1024 when there is no material or it reports
// no size), and "m_pMaterial", made from an Exp material type.

// Reads the rectangle as pixels (each edge truncated toward zero; a width or
// height past the int32 range clamps to it).
void ParticleProps_GetPixelRect(CGERMaterial* material, float uLeft, float vTop, float uRight, float vBottom,
                                CEditParamValue& value);
// Stores a pixel rectangle as texture coordinates.
void ParticleProps_SetPixelRect(CGERMaterial* material, const CEditParamValue& value, float& uLeft, float& vTop,
                                float& uRight, float& vBottom);
// Builds an Exp material of the type and, only when that succeeds, holds
// the renderer material made from it (device resources made at once, none
// when it cannot be made) in place of the old one. False when no renderer
// material results.
bool ParticleProps_CreateMaterial(int32_t type, CGERenderer* renderer, CGCountedRef<CGERMaterial>& material);

}  // namespace KV3
