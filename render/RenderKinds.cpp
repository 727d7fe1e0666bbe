// The renderer's kinds: which record type makes which material record and
// which renderer material.
#include "render/RenderKinds.h"

#include "foundation/FoundationKinds.h"
#include "foundation/KindTable.h"
#include "render/CGERAlphaBlendMaterial.h"
#include "render/CGERElectricMaterial.h"
#include "render/CGERMaskMaterial.h"
#include "render/CGERParticleMaterial.h"
#include "render/CGERSimpleMaterial.h"
#include "render/CGERSpotLightMaterial.h"
#include "render/CGERWaveMaterial.h"
#include "render/CGExpMaterial.h"

namespace KV3 {
namespace {

// Both tables list the types in the same order under the types' record names.
template <class Record, class Material>
void AddMaterialType(int32_t type, const char16_t* name) {
    // Record class and material class go in under one type number and one name, so a type found in
    // one table has its counterpart in the other.
    CGExpMaterial::Kinds().Add<Record>(type, name);
    CGERMaterial::Kinds().Add<Material>(type, name);
}

}  // namespace

void Render_RegisterKinds() {
    static bool registered = false;
    if (registered) return;
    // Set before the work starts, so a nested call during the registration would return at once
    // instead of adding the types a second time.
    registered = true;
    Foundation_RegisterKinds();

    using M = CGExpMaterial;
    // The template takes the record class first and the material class second. A new material type
    // needs a line here, or neither table will know its number or name.
    AddMaterialType<CGSimpleExpMaterial, CGERSimpleMaterial>(M::kTypeSimple, u"GSimpleExpMaterial");
    AddMaterialType<CGParticleExpMaterial, CGERParticleMaterial>(M::kTypeParticle, u"GParticleExpMaterial");
    AddMaterialType<CGMaskExpMaterial, CGERMaskMaterial>(M::kTypeMask, u"GMaskExpMaterial");
    AddMaterialType<CGElectricExpMaterial, CGERElectricMaterial>(M::kTypeElectric, u"GElectricExpMaterial");
    AddMaterialType<CGSpotLightExpMaterial, CGERSpotLightMaterial>(M::kTypeSpotLight, u"GSpotLightExpMaterial");
    AddMaterialType<CGWaveExpMaterial, CGERWaveMaterial>(M::kTypeWave, u"GWaveExpMaterial");
    AddMaterialType<CGAlphaBlendExpMaterial, CGERAlphaBlendMaterial>(M::kTypeAlphaBlend, u"GAlphaBlendExpMaterial");
}

}  // namespace KV3
