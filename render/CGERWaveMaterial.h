#pragma once
#include <cstdint>

#include "platform/gfx/EffectTypes.h"
#include "render/CGERParticleMaterial.h"

namespace KV3 {

class CGWaveExpMaterial;

// The particle material with moving waves, drawn with
// "one_tex_adv_waves.fxo": besides the particle parameters it passes the
// wave size and speed ("g_vWaveSizeSpeed"), the alpha wave
// ("g_vAlphaWave") and the time ("g_fTime": the common speed times the
// renderer's accumulated time) from its wave material record.
class CGERWaveMaterial : public CGERParticleMaterial {
public:
    static constexpr int32_t kClassID = 0x505;

    CGERWaveMaterial();

    // 0 without effect, renderer or record; else the particle material's Begin.
    int32_t Begin() override;
    bool OnCreateResources(int32_t resourceType) override;
    bool OnReleaseResources(int32_t resourceType) override;
    const char16_t* GetEffectFileName() const override { return u"one_tex_adv_waves.fxo"; }

    int32_t GetClassID() override { return kClassID; }
    bool SetProperty(const char16_t* name, const CEditParamValue& value) override;
    bool GetProperty(const char16_t* name, CEditParamValue& value) override;

protected:
    CGERMaterial* NewOfSameKind() const override { return new CGERWaveMaterial(); }
    const CEditPropertyBlock& PropertyBlock() const override;
    bool AcceptsType(int32_t type) const override;
    CGParticleExpMaterial* NewExpMaterial() const override;

private:
    enum { kTime, kWaveSizeSpeed, kAlphaWave, kHandleCount };

    CGWaveExpMaterial* PeekWaveMaterial() const;

    plat::gfx::EffectHandle m_hWaveParams[kHandleCount] = {};
};

}  // namespace KV3
