#pragma once
#include <cstdint>

#include "foundation/CRefCounter.h"
#include "platform/gfx/EffectTypes.h"
#include "render/CGERFXMaterial.h"
#include "render/CGERMaterialTexture.h"

namespace KV3 {

class CGSimpleExpMaterial;

// The plain textured material: one diffuse texture (with an optional alpha
// image), the forced colour and a filter switch, drawn with
// "one_tex_common.fxo". Reads its simple material record at every draw.
//
// Properties: "m_pTexDiffuse" and "m_pTexDiffuse_mask" (file names; a set
// makes a record when there is none, replaces the name and loads the image
// at once), "m_vColor" (also written into the record) and
// "m_pMaterial->m_blDrawFiltered".
class CGERSimpleMaterial : public CGERFXMaterial {
public:
    static constexpr int32_t kClassID = 0x500;

    CGERSimpleMaterial();
    ~CGERSimpleMaterial() override;

    bool Init(CGERenderer* renderer, CGExpMaterial* material, int32_t pool, bool createNow) override;
    void Clear() override;
    void SetFiltered(bool filtered) override;
    int32_t GetTextureWidth() override { return m_Texture.GetWidth(); }
    int32_t GetTextureHeight() override { return m_Texture.GetHeight(); }
    // Sets "g_texDiffuse", "g_mtrxWVP", "g_vForcedRGBA" and "g_dwTexFilter"
    // (2 filtered, 1 point) and begins the effect. 0 without effect,
    // renderer or record, or while the named diffuse image is missing.
    int32_t Begin() override;
    // Copies the forced colour into the record and writes it.
    bool SaveExpMaterial(CGFile* file) override;
    bool OnCreateResources(int32_t resourceType) override;
    bool OnReleaseResources(int32_t resourceType) override;
    const char16_t* GetEffectFileName() const override { return u"one_tex_common.fxo"; }

    CGERTexture* PeekTexture() const { return m_Texture.Peek(); }
    // Whether `other` draws the same triangles the same way under the same
    // forced colour: one renderer, effect and set of parameter handles, a
    // record each, one loaded texture and one filter switch.
    bool DrawsLike(const CGERSimpleMaterial& other) const;

    int32_t GetClassID() override { return kClassID; }
    bool SetProperty(const char16_t* name, const CEditParamValue& value) override;
    bool GetProperty(const char16_t* name, CEditParamValue& value) override;

protected:
    CGERMaterial* NewOfSameKind() const override { return new CGERSimpleMaterial(); }
    const CEditPropertyBlock& PropertyBlock() const override;
    CGExpMaterial* PeekExpMaterial() const override;

private:
    enum { kWVP, kForcedRGBA, kTexDiffuse, kTexFilter, kHandleCount };

    bool SetFileName(bool alpha, const CEditParamValue& value);

    CGCountedRef<CGSimpleExpMaterial> m_pMaterial;
    plat::gfx::EffectHandle m_hParams[kHandleCount] = {};
    CGERMaterialTexture m_Texture;
};

}  // namespace KV3
