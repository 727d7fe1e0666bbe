#pragma once
#include <cstdint>

#include "foundation/CEditParams.h"
#include "foundation/CGColor.h"
#include "foundation/CRefCounter.h"

namespace KV3 {

class CEditParamValue;
class CGERenderer;
class CGExpMaterial;
class CGFile;
template <class Base, class... Args>
class TKindTable;

// Material kinds; GetKindName gives their names.
enum EGEM : int32_t {
    EGEM_GERMaterial = 0,
    EGEM_GERFontMaterial = 1,
    EGEM_GERFXMaterial = 2,
    EGEM_GERSimpleMaterial = 3,
    EGEM_GERParticleMaterial = 4,
    EGEM_GERMaskMaterial = 5,
    EGEM_GERElectricMaterial = 6,
    EGEM_GERSpotLightMaterial = 7,
    EGEM_GERWaveMaterial = 8,
};

// A renderer material: what a mesh, a particle system or a border draw runs
// its triangles through. Begin sets its effect parameters and reports the
// number of passes (0 when it cannot draw); each pass is drawn between
// BeginPass and EndPass, and End closes the run.
//
// The common state is the kind, a counted renderer, the memory pool of the
// material's textures and the forced colour. The kinds keep the material
// record they were made from and read it at every draw. Device objects
// follow the renderer's notifications: a texture goes with a notification
// when its pool does (pool 0 with nEDXRT_Pure, pools 1 and 2 with
// nEDXRT_Managed); effects are default-pool objects.
//
// Property reflection: every kind shows one group "Material properties"
// holding "m_nClassID" (the kind's name, read only) and the kind's own rows.
class CGERMaterial : public CEditParams {
public:
    // Memory pools of textures.
    static constexpr int32_t kPoolDefault = 0;
    static constexpr int32_t kPoolManaged = 1;
    static constexpr int32_t kPoolSystemMemory = 2;

    // A new material of the kind the record's type names (1 simple, 2
    // particle, 3 mask, 4 electric, 5 spot light, 6 wave, 7 alpha blend),
    // initialised on the renderer with pool 1; count 1 for the caller. Null
    // for a missing record or renderer, another type, or a failed Init.
    static CGERMaterial* CreateFromExpMaterial(bool createNow, CGExpMaterial* material, CGERenderer* renderer);
    // The material of each record type (named as the type), filled by
    // Render_RegisterKinds; the objects it makes are not initialised.
    static TKindTable<CGERMaterial>& Kinds();
    // "EGEM_GERMaterial" .. "EGEM_GERWaveMaterial"; null for other values.
    static const char16_t* GetKindName(int32_t kind);
    // The notification type a pool's objects go with.
    static int32_t ResourceTypeOfPool(int32_t pool);
    static bool PoolGoesWith(int32_t pool, int32_t resourceType);

    ~CGERMaterial() override;

    // Binds the renderer, the record and the pool; with createNow the
    // device objects are made at once. False when the kind cannot use the
    // record or there is no renderer.
    virtual bool Init(CGERenderer* renderer, CGExpMaterial* material, int32_t pool, bool createNow);
    // A new material of the same kind on the same renderer, record (shared)
    // and pool, device objects made; null when that fails.
    CGERMaterial* Clone() override;
    // Releases the record, the textures and the effect, then the renderer.
    virtual void Clear();
    // Release pure, release managed, create pure, create managed.
    virtual bool RecreateResources();
    // The record with its count raised, or null.
    virtual CGExpMaterial* GetExpMaterial();
    virtual void SetFiltered(bool filtered);
    // Level-0 size of the texture the kind reports; 0 without one.
    virtual int32_t GetTextureWidth();
    virtual int32_t GetTextureHeight();

    virtual int32_t Begin() = 0;
    virtual bool BeginPass(int32_t pass) = 0;
    virtual bool EndPass() = 0;
    virtual bool End() = 0;

    // Writes the record; false for a closed file or without record.
    virtual bool SaveExpMaterial(CGFile* file);
    virtual bool OnCreateResources(int32_t resourceType);
    virtual bool OnReleaseResources(int32_t resourceType);

    // Holds the renderer (count raised) in place of the old one; false for none.
    bool SetRenderer(CGERenderer* renderer);
    CGERenderer* PeekRenderer() const { return m_pRenderer.Peek(); }
    int32_t GetKind() const { return m_nKind; }
    int32_t GetPool() const { return m_nPool; }

    // Property reflection over the kind's row table.
    int32_t GetClassID() override;
    int32_t GetPropertyCount() override;
    const char16_t* GetPropertyName(int32_t index) override;
    int32_t GetPropertyType(const char16_t* name) override;
    const char16_t* GetPropertyCaption(const char16_t* name) override;
    bool SetProperty(const char16_t* name, const CEditParamValue& value) override;
    bool GetProperty(const char16_t* name, CEditParamValue& value) override;

    // The forced colour (r, g, b, a), all 1 at construction.
    CGColor m_vColor{1.0f, 1.0f, 1.0f, 1.0f};

protected:
    explicit CGERMaterial(int32_t kind = EGEM_GERMaterial);

    // A new, empty material of this kind (for Clone); null by default.
    virtual CGERMaterial* NewOfSameKind() const;
    // The kind's rows, group markers and "m_nClassID" included.
    virtual const CEditPropertyBlock& PropertyBlock() const;
    // The record as it is held, not counted; null by default.
    virtual CGExpMaterial* PeekExpMaterial() const;

    // Fills a file-name value with the text and the image-file filter list.
    static void FillImageFileName(CEditParamValue& value, const char16_t* text);
    static bool IsFileNameValue(const CEditParamValue& value);
    // The notification type of the material's pool.
    int32_t OwnResourceType() const { return ResourceTypeOfPool(m_nPool); }

    int32_t m_nKind;
    CGCountedRef<CGERenderer> m_pRenderer;
    int32_t m_nPool = kPoolDefault;
};

}  // namespace KV3
