// The material factory: the renderer material of a material record's type.
#include "render/CGERAlphaBlendMaterial.h"
#include "render/CGERElectricMaterial.h"
#include "render/CGERMaskMaterial.h"
#include "render/CGERMaterial.h"
#include "render/CGERParticleMaterial.h"
#include "render/CGERenderer.h"
#include "render/CGERSimpleMaterial.h"
#include "render/CGERSpotLightMaterial.h"
#include "render/CGERWaveMaterial.h"
#include "render/CGExpMaterial.h"

namespace KV3 {
namespace {

CGERMaterial* NewMaterialOfType(int32_t type) {
    switch (type) {
        case CGExpMaterial::kTypeSimple: return new CGERSimpleMaterial();
        case CGExpMaterial::kTypeParticle: return new CGERParticleMaterial();
        case CGExpMaterial::kTypeMask: return new CGERMaskMaterial();
        case CGExpMaterial::kTypeElectric: return new CGERElectricMaterial();
        case CGExpMaterial::kTypeSpotLight: return new CGERSpotLightMaterial();
        case CGExpMaterial::kTypeWave: return new CGERWaveMaterial();
        case CGExpMaterial::kTypeAlphaBlend: return new CGERAlphaBlendMaterial();
        default: return nullptr;
    }
}

}  // namespace

CGERMaterial* CGERMaterial::CreateFromExpMaterial(bool createNow, CGExpMaterial* material, CGERenderer* renderer) {
    if (!material || !renderer) return nullptr;
    CGERMaterial* made = NewMaterialOfType(material->GetType());
    if (!made) return nullptr;
    if (!made->Init(renderer, material, kPoolManaged, createNow)) {
        made->Release();
        return nullptr;
    }
    return made;
}

}  // namespace KV3
