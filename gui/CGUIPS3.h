#pragma once
#include <cstdint>

#include "foundation/CEditParams.h"
#include "foundation/CGVector3.h"
#include "foundation/PropertyRows.h"

namespace KV3 {

class CGERenderer;
class CGFile;
class CParticleSystem;

// One particle template of a particle rect: a system and its place as
// fractions of the rect's width and height from its top-left corner (z is
// not used for placing). An immortal template's running copy stays after
// its system has finished.
//
// Record: int32 version 2, int32 system flag and the system's record (its
// kind first), three floats of place; from 2 a byte immortal. A stored
// system that cannot be read fails the record.
class CGUIPS3 : public CEditParams {
    KV3_PROPERTY_INTERFACE(CEditParams)

public:
    static constexpr int32_t kClassID = 0x707;
    static constexpr int32_t kOwnVersion = 2;
    // Version, system flag and place: the least a record takes.
    static constexpr uint32_t kMinRecordBytes = 20;

    CGUIPS3() = default;
    ~CGUIPS3() override;

    int32_t GetClassID() override { return kClassID; }

    virtual bool Write(CGFile* file);
    virtual bool Read(CGFile* file, CGERenderer* renderer);

    CParticleSystem* PeekSystem() const { return m_pPS.Peek(); }
    // Holds the system (counted); null removes it.
    void SetSystem(CParticleSystem* system);

    CGVector3 m_vPos;
    bool m_blImmortal = false;

private:
    struct Rows;
    CGCountedRef<CParticleSystem> m_pPS;
};

}  // namespace KV3
