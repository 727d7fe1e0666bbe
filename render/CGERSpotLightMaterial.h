#pragma once
#include <cstdint>

#include "foundation/CRefCounter.h"
#include "platform/gfx/EffectTypes.h"
#include "render/CGERFXMaterial.h"

namespace KV3 {

class CGSpotLightExpMaterial;

// A lit circle that follows the mouse over a darkened plane, drawn with
// "spot_light.fxo": the dark and light colours (each times the forced
// colour), the radius over the client size and the mouse position the
// renderer last stored, as a fraction of the viewport. It has no texture;
// its effect is its only device object.
class CGERSpotLightMaterial : public CGERFXMaterial {
public:
    static constexpr int32_t kClassID = 0x504;

    CGERSpotLightMaterial();
    ~CGERSpotLightMaterial() override;

    // Without a record the material makes one; the forced colour starts
    // white whatever the record holds. Create now runs the nEDXRT_Pure
    // create notification.
    bool Init(CGERenderer* renderer, CGExpMaterial* material, int32_t pool, bool createNow) override;
    void Clear() override;
    // Release pure, then create pure.
    bool RecreateResources() override;
    int32_t Begin() override;
    // Writes the record as it is.
    bool SaveExpMaterial(CGFile* file) override;
    bool OnCreateResources(int32_t resourceType) override;
    bool OnReleaseResources(int32_t resourceType) override;
    const char16_t* GetEffectFileName() const override { return u"spot_light.fxo"; }

    int32_t GetClassID() override { return kClassID; }
    bool SetProperty(const char16_t* name, const CEditParamValue& value) override;
    bool GetProperty(const char16_t* name, CEditParamValue& value) override;

protected:
    CGERMaterial* NewOfSameKind() const override { return new CGERSpotLightMaterial(); }
    const CEditPropertyBlock& PropertyBlock() const override;
    CGExpMaterial* PeekExpMaterial() const override;

private:
    enum { kColorDark, kColorLight, kRadiusParams, kMouseCoords, kHandleCount };

    CGCountedRef<CGSpotLightExpMaterial> m_pMaterial;
    plat::gfx::EffectHandle m_hParams[kHandleCount] = {};
};

}  // namespace KV3
