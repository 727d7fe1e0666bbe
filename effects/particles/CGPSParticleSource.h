#pragma once
#include <cstdint>

#include "effects/particles/CGParticleSource.h"
#include "effects/particles/CParticleSystem.h"
#include "foundation/CRefCounter.h"

namespace KV3 {

// A particle source drawing a nested particle system. With the move-emitter
// flag set, the composite system moves the nested system's emitter to the
// particle's position every update.
//
// Record after the base part: int32 version (2), int32 system present, the
// system's record (kind word first), byte move emitter (version 2 on).
// State after the base part: first stream int32 version (1), byte move
// emitter; second stream int32 version (1), int32 system present and the
// system's record.
class CGPSParticleSource : public CGParticleSource {
public:
    static constexpr int32_t kPSRecordVersion = 2;
    static constexpr int32_t kPSStateVersion = 1;
    static constexpr int32_t kSystemClassID = 1;

    CGPSParticleSource() : CGParticleSource(kKindPS) {}

    void Clear() override { m_pPS.Release(); }
    // The angle, and with a system a clone of it and the move-emitter flag.
    CGPSParticleSource* Clone() override { return CloneAsOneOf(1); }
    CGPSParticleSource* CloneAsOneOf(int32_t copies) override;
    // A system held by this source alone becomes a clone of the prototype's
    // in place when its kind can (CParticleSystem::BecomeCloneOf).
    bool BecomeCloneOf(CGParticleSource& prototype) override;
    // The system's update without event callback.
    bool Update(float dt) override;
    bool Render(CGERenderer* renderer) override;
    void SetAlpha(float alpha) override;
    // Unpacked to four floats, each channel / 255.
    void SetColor(uint32_t color) override;
    void CreateVBs(CGERenderer* renderer) override;
    void OnCreateResources(CGERenderer* renderer, int32_t resourceType) override;
    void OnReleaseResources(CGERenderer* renderer, int32_t resourceType) override;
    bool Save(CGFile* file) override;
    // A system record that does not load fails the source.
    bool Load(CGFile* file, CGERenderer* renderer, bool createResources) override;
    bool SaveState(CGFile* first, CGFile* second) override;
    bool LoadState(CGFile* first, CGFile* second, CGERenderer* renderer, bool createResources) override;
    // Resets the system (which pre-runs it when it asks to).
    void Restart() override;

    CParticleSystem* PeekSystem() const { return m_pPS.Peek(); }
    // Holds the system (count raised) in place of the old one.
    void SetSystem(CParticleSystem* system) { m_pPS.Assign(system); }
    bool GetMoveEmitter() const { return m_blMoveEmittorPosition; }
    void SetMoveEmitter(bool on) { m_blMoveEmittorPosition = on; }

    bool SetProperty(const char16_t* name, const CEditParamValue& value) override;
    bool GetProperty(const char16_t* name, CEditParamValue& value) override;
    int32_t GetPropertyClassID(const char16_t* name) override;

protected:
    const CEditPropertyBlock* KindRows() const override;

private:
    // The present flag and, with a system, its record.
    bool WriteSystem(CGFile& file);
    // Replaces the system by the one the record carries; keeps it when the
    // record carries none. False when the flag is missing or the system's
    // record does not load.
    bool ReadSystem(CGFile& file, CGERenderer* renderer, bool createResources);

    CGCountedRef<CParticleSystem> m_pPS;
    bool m_blMoveEmittorPosition = false;
};

}  // namespace KV3
