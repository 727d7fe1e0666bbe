#pragma once
#include <cstdint>

#include "foundation/CRefCounter.h"
#include "platform/gfx/EffectTypes.h"
#include "render/CGERFXMaterial.h"
#include "render/CGERMaterialTexture.h"

namespace KV3 {

class CGMaskExpMaterial;

// The two-texture mask blend, drawn with "two_tex_mask_blend.fxo": a top
// and a bottom texture (each with an optional alpha image) blended through
// an 8-bit mask ("g_texTop", "g_texMask", "g_texBtm").
//
// The mask always lives in the default pool: it is dropped on every
// nEDXRT_Pure release and taken again on the next create notification of
// either type. A mask image that cannot be loaded is replaced by a blank
// (transparent black) dynamic A8 mask as large as the bottom texture.
class CGERMaskMaterial : public CGERFXMaterial {
public:
    static constexpr int32_t kClassID = 0x502;

    CGERMaskMaterial();
    ~CGERMaskMaterial() override;

    // Create now runs the create notifications of both types.
    bool Init(CGERenderer* renderer, CGExpMaterial* material, int32_t pool, bool createNow) override;
    void Clear() override;
    // The bottom texture's size.
    int32_t GetTextureWidth() override { return m_Bottom.GetWidth(); }
    int32_t GetTextureHeight() override { return m_Bottom.GetHeight(); }
    // 0 without effect, renderer or record, or while a named top or bottom
    // image is missing.
    int32_t Begin() override;
    // Copies the forced colour into the record and writes it.
    bool SaveExpMaterial(CGFile* file) override;
    bool OnCreateResources(int32_t resourceType) override;
    bool OnReleaseResources(int32_t resourceType) override;
    const char16_t* GetEffectFileName() const override { return u"two_tex_mask_blend.fxo"; }

    // Clear while "RenderScene_norm" is the current, valid technique.
    bool GetNormalTechniqueFlag() const { return m_blNormalTechnique; }
    CGERTexture* PeekTopTexture() const { return m_Top.Peek(); }
    CGERTexture* PeekBottomTexture() const { return m_Bottom.Peek(); }
    CGERTexture* PeekMaskTexture() const { return m_Mask.Peek(); }

    int32_t GetClassID() override { return kClassID; }
    bool SetProperty(const char16_t* name, const CEditParamValue& value) override;
    bool GetProperty(const char16_t* name, CEditParamValue& value) override;

protected:
    CGERMaterial* NewOfSameKind() const override { return new CGERMaskMaterial(); }
    const CEditPropertyBlock& PropertyBlock() const override;
    CGExpMaterial* PeekExpMaterial() const override;

private:
    enum { kWVP, kForcedRGBA, kTexTop, kTexMask, kTexBtm, kHandleCount };

    void TakeMask();
    // A dynamic A8 texture of the bottom texture's size, cleared; none
    // without a bottom texture.
    void CreateBlankMask();
    void UpdateNormalTechniqueFlag();

    CGCountedRef<CGMaskExpMaterial> m_pMaterial;
    plat::gfx::EffectHandle m_hParams[kHandleCount] = {};
    CGERMaterialTexture m_Top;
    CGERMaterialTexture m_Bottom;
    CGERMaterialTexture m_Mask;
    bool m_blNormalTechnique = true;
};

}  // namespace KV3
