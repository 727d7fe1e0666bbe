#pragma once
#include <cstdint>

#include "effects/CParticleSystem.h"
#include "effects/ParticleMaterialProps.h"
#include "foundation/CGRect.h"
#include "foundation/CRefCounter.h"
#include "foundation/StrFunctions.h"
#include "render/CGERMaterial.h"
#include "render/CGExpMaterial.h"

namespace KV3 {

// What the particle kinds with a parameter block of their own share: the
// block's born area is the draw rect, its clip rect (when enabled) the clip
// rect, and its particle count the count a reset makes.
template <class Params>
class CParticleKindBase : public CParticleSystem {
public:
    bool GetDrawRect(CGRect& out) override {
        out = m_Params.m_rcBornArea;
        return true;
    }
    bool GetClipRect(CGRect& out) override {
        out = m_Params.m_rcClipRect;
        return m_Params.m_nClipRectEnable != 0;
    }
    // Stores the count and resets the system.
    bool SetParticleCount(int32_t n) override {
        m_Params.m_nParticlesCount = n;
        Reset();
        return true;
    }

    Params m_Params;

protected:
    using CParticleSystem::CParticleSystem;
};

// The kinds that draw their particles as quads through one material: the
// material with its device resources, the texture rectangle the quads take
// their coordinates from, and the "m_pMaterial" property row, made from an
// Exp material type.
template <class Params>
class CTexturedParticleKind : public CParticleKindBase<Params> {
public:
    void CreateVBs() override {
        if (m_pMaterial) m_pMaterial->RecreateResources();
    }
    void OnCreateResources(int32_t resourceType) override {
        if (m_pMaterial) m_pMaterial->OnCreateResources(resourceType);
    }
    void OnReleaseResources(int32_t resourceType) override {
        if (m_pMaterial) m_pMaterial->OnReleaseResources(resourceType);
    }

    int32_t GetObjectKindCount(const char16_t* name) override {
        if (IsMaterialRow(name)) return CGExpMaterial::GetTypeCount();
        return CParticleSystem::GetObjectKindCount(name);
    }
    int32_t GetObjectKindByIndex(const char16_t* name, int32_t index) override {
        if (IsMaterialRow(name)) return CGExpMaterial::TypeFromIndex(index);
        return CParticleSystem::GetObjectKindByIndex(name, index);
    }
    const char16_t* GetObjectKindName(const char16_t* name, int32_t kind) override {
        if (IsMaterialRow(name)) return CGExpMaterial::GetTypeName(kind);
        return CParticleSystem::GetObjectKindName(name, kind);
    }
    bool CreatePropertyObject(const char16_t* name, int32_t kind) override {
        if (!IsMaterialRow(name)) return CParticleSystem::CreatePropertyObject(name, kind);
        return ParticleProps_CreateMaterial(kind, this->m_pRenderer.Peek(), m_pMaterial);
    }

    // Holds the material (count raised) in place of the old one.
    void SetMaterial(CGERMaterial* material) { m_pMaterial.Assign(material); }
    CGERMaterial* PeekMaterial() const { return m_pMaterial.Peek(); }

    float m_fULeft = 0.0f;
    float m_fURight = 1.0f;
    float m_fVTop = 0.0f;
    float m_fVBottom = 1.0f;

protected:
    using CParticleKindBase<Params>::CParticleKindBase;

    // The texture rectangle and a clone of the material (none when it
    // cannot be cloned) into a clone of the system.
    void CopyLookTo(CTexturedParticleKind& copy) const {
        copy.m_fULeft = m_fULeft;
        copy.m_fURight = m_fURight;
        copy.m_fVTop = m_fVTop;
        copy.m_fVBottom = m_fVBottom;
        if (!m_pMaterial) return;
        CGERMaterial* material = m_pMaterial->Clone();
        copy.m_pMaterial.Assign(material);
        if (material) material->Release();
    }

    CGCountedRef<CGERMaterial> m_pMaterial;

private:
    static bool IsMaterialRow(const char16_t* name) { return name && Str_Compare(name, u"m_pMaterial") == 0; }
};

}  // namespace KV3
