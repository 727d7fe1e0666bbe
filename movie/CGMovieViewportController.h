#pragma once
#include <cstdint>

#include "foundation/CEditParams.h"
#include "foundation/CGString.h"
#include "movie/CGMovieViewport.h"
#include "movie/TMovieSplineController.h"

namespace KV3 {

// A key of the viewport controller: a whole camera (centre, width, aspect,
// turn) and the time to the next key.
class CGMVPSplineKey : public CEditParams {
    KV3_PROPERTY_INTERFACE(CEditParams)
public:
    static constexpr int32_t kClassID = 0x206;
    // The shortest viewport record: version, empty ID, centre, aspect,
    // width and angle.
    static constexpr uint32_t kValueBytes = 32;

    CGMVPSplineKey();

    int32_t GetClassID() override { return kClassID; }
    CEditParams* Clone() override;
    // " (x, y, z) <width> - <key time> sec".
    const char16_t* GetDisplaySuffix() override;

    // The key's viewport record.
    bool TransferValue(CRecordTransfer& t);
    // The key time and the camera of another key.
    void CopyKeyFrom(const CGMVPSplineKey& other);
    CGMovieViewport* PeekViewport() const { return m_pVP.Peek(); }

    float m_fStartTime = 0.0f;
    float m_fKeyTime = 1.0f;

private:
    struct Rows;
    CGCountedRef<CGMovieViewport> m_pVP;
    CGString m_strSuffix;
};

// Moves a chunk's camera: the keys' cameras blended along linear or Bezier
// segments, measured on the running time (the start delay included), the
// result handed to the setters of the linked parameters (the chunk's
// "m_pMovieViewport"). Links without a setter get nothing.
class CGMovieViewportController : public TMovieKeyTrack<CGMVPSplineKey> {
    KV3_PROPERTY_INTERFACE(TMovieKeyTrack<CGMVPSplineKey>)
public:
    static constexpr int32_t kClassID = 0x207;

    CGMovieViewportController();

    int32_t GetClassID() override { return kClassID; }
    // The chunk's viewport parameter only.
    bool AcceptsType(int32_t type) override;
    // Passes the restart on, rewinds, puts the first key's camera in the
    // working viewport and hands it to the setters.
    void NotifyDependents() override;
    // The track reset, the working viewport released and the links
    // cleared; start delay, action time and times stay. Afterwards nothing
    // is handed to the setters.
    void Reset() override;
    int32_t AddNewArrayElement(const char16_t* name) override;

    // Appends a key holding a copy of the camera.
    void AddKey(float keyTime, const CGMovieViewport& camera);
    CGMovieViewport* PeekWorkingViewport() const { return m_Working.Peek(); }

protected:
    float TrackTime(float) const override { return m_fRunningTime; }
    void ApplyPoint(float t) override;

private:
    void CallSetters();

    CGCountedRef<CGMovieViewport> m_Working;
};

}  // namespace KV3
