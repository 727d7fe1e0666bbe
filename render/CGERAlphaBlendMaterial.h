#pragma once
#include <cstdint>

#include "foundation/CGVector2.h"
#include "foundation/CRefCounter.h"
#include "platform/gfx/EffectTypes.h"
#include "render/CGERFXMaterial.h"
#include "render/CGERMaterialTexture.h"

namespace KV3 {

class CGAlphaBlendExpMaterial;

// Draws a texture its owner supplies (video frames) with
// "one_tex_alpha_blend.fxo": colour only ("RGBTechnique") or with the
// alpha taken from a second picture inside the same texture
// ("ARGBTechnique"), which lies "m_vRGB_size" away in texture coordinates.
// It reports the simple material's kind. The texture belongs to the owner's
// lifecycle: the material never drops it on a notification.
class CGERAlphaBlendMaterial : public CGERFXMaterial {
public:
    static constexpr int32_t kClassID = 0x506;

    CGERAlphaBlendMaterial();
    ~CGERAlphaBlendMaterial() override;

    bool Init(CGERenderer* renderer, CGExpMaterial* material, int32_t pool, bool createNow) override;
    void Clear() override;
    int32_t GetTextureWidth() override { return m_Texture.GetWidth(); }
    int32_t GetTextureHeight() override { return m_Texture.GetHeight(); }
    int32_t Begin() override;
    // Copies the forced colour into the record and writes it.
    bool SaveExpMaterial(CGFile* file) override;
    bool OnCreateResources(int32_t resourceType) override;
    bool OnReleaseResources(int32_t resourceType) override;
    const char16_t* GetEffectFileName() const override { return u"one_tex_alpha_blend.fxo"; }
    // "ARGBTechnique" when the record's m_blARGB is set, else
    // "RGBTechnique"; technique 0 when the effect lacks the one named.
    bool SelectTechnique() override;

    // Holds the owner's texture (count raised) in place of the old one;
    // false for none.
    bool SetTexture(CGERTexture* texture);
    CGERTexture* PeekTexture() const { return m_Texture.Peek(); }
    // The record's m_vRGB_size, (0, 0) without record.
    CGVector2 GetRGBSize() const;
    bool GetARGB() const;
    void SetRGBSize(float x, float y);
    // Sets the record's switch and selects the technique at once.
    bool SetSeparateAlpha(bool separate);

    int32_t GetClassID() override { return kClassID; }
    bool SetProperty(const char16_t* name, const CEditParamValue& value) override;
    bool GetProperty(const char16_t* name, CEditParamValue& value) override;

protected:
    CGERMaterial* NewOfSameKind() const override { return new CGERAlphaBlendMaterial(); }
    const CEditPropertyBlock& PropertyBlock() const override;
    CGExpMaterial* PeekExpMaterial() const override;

private:
    enum { kWVP, kColorForced, kTexARGB, kRGBSize, kHandleCount };

    CGCountedRef<CGAlphaBlendExpMaterial> m_pMaterial;
    plat::gfx::EffectHandle m_hParams[kHandleCount] = {};
    CGERMaterialTexture m_Texture;
};

}  // namespace KV3
