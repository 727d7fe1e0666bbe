#pragma once
#include <cstdint>

#include "effects/particles/CGParticleSource.h"
#include "foundation/CRefCounter.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {

// A particle source drawing a geometry, unturned by the source's angle.
// Clones share the geometry (it has no running state); every draw sets its
// alpha and colour just before drawing, so each particle still shows its own.
//
// Record after the base part: int32 version (1), int32 geometry present,
// the geometry record. State after the base part: first stream int32
// version (1); second stream int32 version (1), int32 geometry present and
// the geometry record.
class CGSimpleParticleSource : public CGParticleSource {
public:
    static constexpr int32_t kSimpleRecordVersion = 1;
    static constexpr int32_t kSimpleStateVersion = 1;

    CGSimpleParticleSource() : CGParticleSource(kKindSimple) {}

    void Clear() override { m_pGeom.Release(); }
    // The angle and the same geometry.
    CGSimpleParticleSource* Clone() override;
    bool BecomeCloneOf(CGParticleSource& prototype) override;
    bool Render(CGERenderer* renderer) override;
    void SetAlpha(float alpha) override;
    void SetColor(uint32_t color) override;
    void CreateVBs(CGERenderer* renderer) override;
    void OnCreateResources(CGERenderer* renderer, int32_t resourceType) override;
    void OnReleaseResources(CGERenderer* renderer, int32_t resourceType) override;
    bool Save(CGFile* file) override;
    // A geometry record that does not load fails the source.
    bool Load(CGFile* file, CGERenderer* renderer, bool createResources) override;
    bool SaveState(CGFile* first, CGFile* second) override;
    bool LoadState(CGFile* first, CGFile* second, CGERenderer* renderer, bool createResources) override;

    CGExpSimpleGeometryR* PeekGeometry() const { return m_pGeom.Peek(); }
    // Holds the geometry (count raised) in place of the old one.
    void SetGeometry(CGExpSimpleGeometryR* geometry) { m_pGeom.Assign(geometry); }

    bool SetProperty(const char16_t* name, const CEditParamValue& value) override;
    bool GetProperty(const char16_t* name, CEditParamValue& value) override;
    int32_t GetPropertyClassID(const char16_t* name) override;

protected:
    const CEditPropertyBlock* KindRows() const override;

private:
    bool WriteGeometry(CGFile& file);
    // Replaces the geometry by the one the record carries; keeps it when
    // the record carries none.
    bool ReadGeometry(CGFile& file, CGERenderer* renderer, bool createResources);

    CGCountedRef<CGExpSimpleGeometryR> m_pGeom;
};

}  // namespace KV3
