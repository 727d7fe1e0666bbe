/*
 * Converts a texture rectangle between stored fractions and pixels, and makes a renderer material
 * from a material type. Both conversions take their scale from TextureSize, so a rectangle
 * survives the round trip, up to rounding, only while that size stays the same.
 */
#include "effects/particles/ParticleMaterialProps.h"

#include "foundation/CEditParamValue.h"
#include "foundation/MathConvert.h"
#include "render/CGERMaterial.h"
#include "render/CGExpMaterial.h"

namespace KV3 {

namespace {

// The texture size used for pixel rectangles when none is known.
constexpr float kDefaultTextureSize = 1024.0f;

// Each side falls back by itself, so a material that reports only its width keeps it. Neither
// result is ever 0, which the divisions in ParticleProps_SetPixelRect rely on.
void TextureSize(CGERMaterial* material, float& width, float& height) {
    width = kDefaultTextureSize;
    height = kDefaultTextureSize;
    if (!material) return;
    const int32_t w = material->GetTextureWidth();
    const int32_t h = material->GetTextureHeight();
    if (w != 0) width = static_cast<float>(w);
    if (h != 0) height = static_cast<float>(h);
}

}  // namespace

void ParticleProps_GetPixelRect(CGERMaterial* material, float uLeft, float vTop, float uRight, float vBottom,
                                CEditParamValue& value) {
    float w = 0.0f, h = 0.0f;
    TextureSize(material, w, h);
    const int32_t x = Math_TruncToInt(uLeft * w);
    const int32_t y = Math_TruncToInt(vTop * h);
    // Differences taken wide and clamped: edges far apart must not overflow.
    const int32_t width = Math_TruncToInt(static_cast<double>(Math_TruncToInt(uRight * w)) - x);
    // The size is the gap between truncated edges, not the truncated gap: edges at 10.6 and 20.4
    // give 10 and 20, so 10 pixels, where truncating 9.8 would give 9.
    const int32_t height = Math_TruncToInt(static_cast<double>(Math_TruncToInt(vBottom * h)) - y);
    value.SetPixelRect(x, y, width, height);
}

void ParticleProps_SetPixelRect(CGERMaterial* material, const CEditParamValue& value, float& uLeft, float& vTop,
                                float& uRight, float& vBottom) {
    float w = 0.0f, h = 0.0f;
    TextureSize(material, w, h);
    const int32_t* r = value.m_arrPixelRect;
    uLeft = static_cast<float>(r[0]) / w;
    // Summed wide: an edge past the int32 range must not overflow.
    uRight = static_cast<float>(int64_t{r[0]} + r[2]) / w;
    vTop = static_cast<float>(r[1]) / h;
    vBottom = static_cast<float>(int64_t{r[1]} + r[3]) / h;
}

bool ParticleProps_CreateMaterial(int32_t type, CGERenderer* renderer, CGCountedRef<CGERMaterial>& material) {
    CGExpMaterial* record = CGExpMaterial::Create(type);
    if (!record) return false;
    CGERMaterial* made = CGERMaterial::CreateFromExpMaterial(true, record, renderer);
    // Released before the result is looked at, so the reference from Create is given back on
    // failure too.
    record->Release();
    material.Adopt(made);
    return made != nullptr;
}

}  // namespace KV3
