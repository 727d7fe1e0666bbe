#pragma once
#include <cstdint>

#include "foundation/CRefCounter.h"
#include "platform/gfx/EffectTypes.h"
#include "render/CGERFXMaterial.h"
#include "render/CGERMaterialTexture.h"

namespace KV3 {

class CGParticleExpMaterial;

// The particle material, drawn with "one_tex_adv.fxo": a diffuse texture
// with its own depth and blend states and multipliers of the texture's
// colour and alpha, all read from its particle material record.
//
// With pixel shaders 2.0 it draws with the technique "DrawParticle" and
// passes the multipliers as "g_vFactor"; below that with
// "DrawParticleFixed", passing them as the stage operations "g_dwColorOp"
// and "g_dwAlphaOp" (4 modulate, 5 modulate twice, 6 modulate four times).
class CGERParticleMaterial : public CGERFXMaterial {
public:
    static constexpr int32_t kClassID = 0x501;
    // The least pixel-shader version of the shader technique.
    static constexpr uint32_t kShaderVersion = 0xFFFF0200u;

    CGERParticleMaterial();
    ~CGERParticleMaterial() override;

    bool Init(CGERenderer* renderer, CGExpMaterial* material, int32_t pool, bool createNow) override;
    void Clear() override;
    int32_t GetTextureWidth() override { return m_Texture.GetWidth(); }
    int32_t GetTextureHeight() override { return m_Texture.GetHeight(); }
    int32_t Begin() override;
    // Writes the record as it is.
    bool SaveExpMaterial(CGFile* file) override;
    bool OnCreateResources(int32_t resourceType) override;
    bool OnReleaseResources(int32_t resourceType) override;
    const char16_t* GetEffectFileName() const override { return u"one_tex_adv.fxo"; }
    // "DrawParticle" or "DrawParticleFixed" by the renderer's pixel-shader
    // version, technique 0 when the effect lacks the one named.
    bool SelectTechnique() override;

    // Set while the shader technique "DrawParticle" is current.
    bool UsesShaderTechnique() const { return m_blShaderTechnique; }
    CGERTexture* PeekTexture() const { return m_Texture.Peek(); }

    int32_t GetClassID() override { return kClassID; }
    bool SetProperty(const char16_t* name, const CEditParamValue& value) override;
    bool GetProperty(const char16_t* name, CEditParamValue& value) override;
    int32_t GetEnumCount(const char16_t* name) override;
    int32_t GetEnumValueType(const char16_t* name) override;
    const char16_t* const* GetEnumNames(const char16_t* name) override;
    const int32_t* GetEnumValues(const char16_t* name) override;

protected:
    explicit CGERParticleMaterial(int32_t kind);

    CGERMaterial* NewOfSameKind() const override { return new CGERParticleMaterial(); }
    const CEditPropertyBlock& PropertyBlock() const override;
    CGExpMaterial* PeekExpMaterial() const override;
    // Whether the kind can draw with a record of this type.
    virtual bool AcceptsType(int32_t type) const;
    // The record a property set makes when the material has none.
    virtual CGParticleExpMaterial* NewExpMaterial() const;

    CGParticleExpMaterial* PeekParticleMaterial() const { return m_pMaterial.Peek(); }

private:
    enum {
        kWVP,
        kTexDiffuse,
        kTexFilter,
        kZEnable,
        kZWriteEnable,
        kAlphaBlendEnable,
        kAlphaBlendSrc,
        kAlphaBlendDst,
        kColorOp,
        kAlphaOp,
        kFactor,
        kForcedRGBA,
        kHandleCount
    };

    bool SetFileName(bool alpha, const CEditParamValue& value);
    // Makes a record when there is none.
    void EnsureExpMaterial();

    CGCountedRef<CGParticleExpMaterial> m_pMaterial;
    plat::gfx::EffectHandle m_hParams[kHandleCount] = {};
    CGERMaterialTexture m_Texture;
    bool m_blShaderTechnique = false;
};

}  // namespace KV3
