#pragma once
#include <cstdint>

#include "foundation/CEditParams.h"
#include "foundation/CGVector3.h"
#include "foundation/PropertyRows.h"

namespace KV3 {

class CGExpSimpleGeometryR;

// One wheel of the gear train: its picture centred on its axis point, its
// tooth count, where it lies aside and where it belongs (which defines the
// axis of the same index), whether the player carries it, and its turn,
// chain state, axis and position. Positions are in board space.
class CGGearWheel : public CEditParams {
    KV3_PROPERTY_INTERFACE(CEditParams)

public:
    static constexpr int32_t kClassID = 0x451;

    CGGearWheel();
    ~CGGearWheel() override;

    int32_t GetClassID() override { return kClassID; }
    int32_t GetPropertyClassID(const char16_t* name) override;

    CGCountedRef<CGExpSimpleGeometryR> m_pGeometry;
    // Used as an unsigned count.
    int32_t m_nTooth = 0;
    CGVector3 m_vDefPos;
    CGVector3 m_vAxisPos;
    float m_fDefAngle = 0.0f;
    bool m_blDrag = true;
    float m_fCurAngle = 0.0f;
    bool m_blMeshed = false;
    int32_t m_nAxis = -1;
    CGVector3 m_vCurPos;
};

// One axis of the gear train, also its stored form (20 bytes): where it
// stands, the index of the wheel on it (-1 free) and the angle offset of
// the wheel drawn on it.
struct CGGearAxis {
    CGVector3 m_vAxis;
    int32_t m_nWheel = -1;
    float m_fDefAngle = 0.0f;
};
static_assert(sizeof(CGGearAxis) == 20);

}  // namespace KV3
