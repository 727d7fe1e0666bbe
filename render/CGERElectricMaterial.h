#pragma once
#include <cstdint>

#include "foundation/CRefCounter.h"
#include "platform/gfx/EffectTypes.h"
#include "render/CGERFXMaterial.h"
#include "render/CGERMaterialTexture.h"

namespace KV3 {

class CGElectricExpMaterial;

// An animated electric glow over a noise texture, drawn with
// "noise_lighting.fxo": the glow values of its electric material record,
// the forced colour, the noise texture and the renderer's accumulated time
// ("fTime_0_X").
class CGERElectricMaterial : public CGERFXMaterial {
public:
    static constexpr int32_t kClassID = 0x503;

    CGERElectricMaterial();
    ~CGERElectricMaterial() override;

    // Without a record the material makes one with its construction values.
    // Create now runs the create notifications of both types.
    bool Init(CGERenderer* renderer, CGExpMaterial* material, int32_t pool, bool createNow) override;
    void Clear() override;
    // 0 without effect, renderer or record, or while the named noise image
    // is missing.
    int32_t Begin() override;
    // Copies the forced colour into the record and writes it.
    bool SaveExpMaterial(CGFile* file) override;
    bool OnCreateResources(int32_t resourceType) override;
    bool OnReleaseResources(int32_t resourceType) override;
    const char16_t* GetEffectFileName() const override { return u"noise_lighting.fxo"; }

    CGERTexture* PeekNoiseTexture() const { return m_Noise.Peek(); }

    int32_t GetClassID() override { return kClassID; }
    bool SetProperty(const char16_t* name, const CEditParamValue& value) override;
    bool GetProperty(const char16_t* name, CEditParamValue& value) override;

protected:
    CGERMaterial* NewOfSameKind() const override { return new CGERElectricMaterial(); }
    const CEditPropertyBlock& PropertyBlock() const override;
    CGExpMaterial* PeekExpMaterial() const override;

private:
    enum {
        kWVP,
        kForcedRGBA,
        kGlowStrength,
        kHeight,
        kGlowFallOff,
        kSpeed,
        kSampleDist,
        kAmbientGlow,
        kAmbientGlowHeightScale,
        kVertNoise,
        kTime,
        kTexNoise,
        kHandleCount
    };

    CGCountedRef<CGElectricExpMaterial> m_pMaterial;
    plat::gfx::EffectHandle m_hParams[kHandleCount] = {};
    CGERMaterialTexture m_Noise;
};

}  // namespace KV3
