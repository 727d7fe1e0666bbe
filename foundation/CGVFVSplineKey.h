#pragma once
#include <cstdint>

#include "foundation/CEditParams.h"
#include "foundation/CGVector3.h"
#include "foundation/PropertyRows.h"

namespace KV3 {

class CGFile;

// One key of a spline path (class id 0x601): its position and a normal that
// is kept, saved and reflected but read by no evaluation, plus two values the
// path derives when it measures itself: the distance from the start of the
// path to this key and the length of the segment starting here.
// Properties: "m_fKeyTime" (listed, neither read nor written), "m_vPos",
// "m_vNormal", without group markers.
//
// Record: int32 version 1, then position and normal as one 24-byte block.
class CGVFVSplineKey : public CEditParams {
    KV3_PROPERTY_INTERFACE(CEditParams)

public:
    static constexpr int32_t kClassID = 0x601;
    static constexpr int32_t kVersion = 1;
    // Version and the position and normal block.
    static constexpr uint32_t kRecordBytes = 28;

    CGVFVSplineKey() = default;
    CGVFVSplineKey(const CGVector3& pos, const CGVector3& normal) : m_vPos(pos), m_vNormal(normal) {}

    const CGVector3& GetPos() const { return m_vPos; }
    const CGVector3& GetNormal() const { return m_vNormal; }
    void SetPoint(const CGVector3& pos, const CGVector3& normal) {
        m_vPos = pos;
        m_vNormal = normal;
    }
    float GetKeyTime() const { return m_fKeyTime; }
    float GetSegmentLength() const { return m_fSegmentLength; }
    void SetDerived(float keyTime, float segmentLength) {
        m_fKeyTime = keyTime;
        m_fSegmentLength = segmentLength;
    }

    bool Write(CGFile* file);
    bool Read(CGFile* file);

    int32_t GetClassID() override { return kClassID; }
    // " (x, y, z)" with the numbers in "%g" form, built in one text shared by
    // all keys and overwritten by the next call.
    const char16_t* GetDisplaySuffix() override;

private:
    float m_fKeyTime = 0.0f;
    float m_fSegmentLength = 0.0f;
    CGVector3 m_vPos;
    CGVector3 m_vNormal;
};

}  // namespace KV3
