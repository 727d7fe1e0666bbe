#pragma once
#include <algorithm>
#include <cstdint>

#include "effects/particles/CParticleSystem.h"
#include "effects/particles/ParticleExactPeer.h"
#include "effects/particles/ParticleMaterialProps.h"
#include "effects/particles/ParticleRecordFields.h"
#include "foundation/CGArray.h"
#include "foundation/CGRect.h"
#include "foundation/CGVector2.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/CRefCounter.h"
#include "foundation/MathConvert.h"
#include "foundation/StrFunctions.h"
#include "platform/os/Random.h"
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

    // The longest wait plus the longest life the block draws (a range's
    // larger end, below 0 taken as 0).
    double LongestCycle() const override {
        const auto longest = [](const CGVector2& range) { return std::max({0.0, double{range.x}, double{range.y}}); };
        return longest(m_Params.m_fBornWaiting) + longest(m_Params.m_fLifeTime);
    }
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

    // The texture rectangle: u left, v top, u right, v bottom.
    bool TransferTexRect(CRecordTransfer& t) {
        return t.Float(m_fULeft) && t.Float(m_fVTop) && t.Float(m_fURight) && t.Float(m_fVBottom);
    }
    // The material's present flag and record (ParticleRecord_TransferMaterial).
    bool TransferMaterial(CRecordTransfer& t, bool createResources, bool& damaged, const char16_t* owner) {
        return ParticleRecord_TransferMaterial(t, this->m_pRenderer.Peek(), createResources, m_pMaterial, damaged,
                                               owner);
    }

    // Readies this system to become a clone of `prototype` in place: what a
    // new system holds where the clone's copying does not write (the
    // prototype's renderer, no material). Particle records need nothing:
    // the clone's reset keeps only records of the count it wants, and its
    // births seed every field of each.
    void PrepareAsClone(const CTexturedParticleKind& prototype) {
        this->RestartAsCloneOn(prototype.PeekRenderer());
        m_pMaterial.Release();
    }

    // The texture rectangle and a clone of the material (none when it
    // cannot be cloned) into a clone of the system.
    void CopyLookTo(CTexturedParticleKind& copy) const {
        copy.m_fULeft = m_fULeft;
        copy.m_fURight = m_fURight;
        copy.m_fVTop = m_fVTop;
        copy.m_fVBottom = m_fVBottom;
        if (!m_pMaterial) return;
        CGERMaterial* material = m_pMaterial->Clone();
        copy.m_pMaterial.Adopt(material);
    }

    CGCountedRef<CGERMaterial> m_pMaterial;

private:
    static bool IsMaterialRow(const char16_t* name) { return name && Str_Compare(name, u"m_pMaterial") == 0; }
};

// The textured kinds that keep a fixed pool of their own particle records and
// draw each particle from one random cell of a texture atlas: the pool, the
// tile counts (below 1 taken as 1), the cell drawn at birth and its texture
// coordinates, and a Clear that drops the material and the pool.
template <class Params, class Particle>
class CAtlasParticleKind : public CTexturedParticleKind<Params> {
public:
    static constexpr int32_t kGrowStep = 8;

    ~CAtlasParticleKind() override { CAtlasParticleKind::Clear(); }

    int32_t Clear() override {
        this->m_pMaterial.Release();
        m_arrParticles.Free();
        return CParticleSystem::Clear();
    }
    int32_t GetParticleCount() override { return m_arrParticles.GetCount(); }

    // Tile counts below 1 are taken as 1.
    void SetTiles(int32_t count, int32_t across, int32_t down) {
        m_nTilesCount = count < 1 ? 1 : count;
        m_nTilesW = across < 1 ? 1 : across;
        m_nTilesH = down < 1 ? 1 : down;
    }
    const Particle& GetParticle(int32_t index) const { return m_arrParticles.GetItems()[index]; }
    Particle& EditParticle(int32_t index) { return m_arrParticles.GetItems()[index]; }

    int32_t m_nTilesCount = 1;
    int32_t m_nTilesW = 1;
    int32_t m_nTilesH = 1;

protected:
    using CTexturedParticleKind<Params>::CTexturedParticleKind;

    // The first draw of a birth: a uniform draw picks the atlas cell (row by
    // row, m_nTilesW across), whose corners within the texture rectangle
    // become the particle's texture coordinates.
    void SeedAtlasCell(Particle& particle) const {
        const int32_t cell = Math_TruncToInt(plat::Random::NextUnit() * static_cast<float>(m_nTilesCount));
        const int32_t column = cell % m_nTilesW;
        const int32_t row = cell / m_nTilesW;
        const float across = static_cast<float>(m_nTilesW);
        const float down = static_cast<float>(m_nTilesH);
        const float a = column / across;
        const float b = (column + 1) / across;
        const float c = row / down;
        const float d = (row + 1) / down;
        particle.fUFrom = (1.0f - a) * this->m_fULeft + a * this->m_fURight;
        particle.fUTo = (1.0f - b) * this->m_fULeft + b * this->m_fURight;
        particle.fVFrom = (1.0f - c) * this->m_fVTop + c * this->m_fVBottom;
        particle.fVTo = (1.0f - d) * this->m_fVTop + d * this->m_fVBottom;
    }

    // The look part of the record: the texture rectangle, the tile counts
    // (from record version 2; a reader clamps what it got, a part included)
    // and the material.
    bool TransferLook(CRecordTransfer& t, bool createResources, bool& damaged, const char16_t* owner) {
        if (!this->TransferTexRect(t)) return false;
        if (t.From(2)) {
            int32_t count = m_nTilesCount, across = m_nTilesW, down = m_nTilesH;
            const bool tiles = t.Int32(count) && t.Int32(across) && t.Int32(down);
            if (t.IsReading()) SetTiles(count, across, down);
            if (!tiles) return false;
        }
        return this->TransferMaterial(t, createResources, damaged, owner);
    }

    // Everything of a clone after its construction: the base fields, the
    // look, the parameter block (Kind::CopyParams), then a reset.
    template <class Kind>
    void CopyCloneInto(Kind& copy) {
        copy.CopyFrom(this);
        CopyAtlasLookTo(copy);
        Kind::CopyParams(copy.m_Params, this->m_Params);
        copy.Reset();
    }

    // The texture rectangle, a clone of the material and the tile counts
    // into a clone of the system.
    void CopyAtlasLookTo(CAtlasParticleKind& copy) const {
        this->CopyLookTo(copy);
        copy.SetTiles(m_nTilesCount, m_nTilesW, m_nTilesH);
    }

    CGArray<Particle> m_arrParticles{kGrowStep};
};

// The CloneAsOneOf of a kind that copies into a new system with
// CopyCloneInto: the copy takes its share of the bounds before its reset.
template <class Kind>
Kind* ParticleKind_NewClone(Kind& prototype, int32_t copies) {
    auto* copy = new Kind(prototype.PeekRenderer());
    copy->ShareBoundsAmong(copies);
    prototype.CopyCloneInto(*copy);
    return copy;
}

// CParticleSystem::BecomeCloneOf for such a kind: when the prototype and the
// target are two objects of exactly that kind, the target is readied as a
// new system would be (PrepareAsClone) and takes the same copy.
template <class Kind>
bool ParticleKind_BecomeCloneOf(Kind& target, CParticleSystem& prototype) {
    Kind* from = Particle_ExactPeer<Kind>(prototype, target);
    if (!from) return false;
    target.PrepareAsClone(*from);
    from->CopyCloneInto(target);
    return true;
}

}  // namespace KV3
