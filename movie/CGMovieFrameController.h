#pragma once
#include <cstdint>

#include "foundation/CGVector3.h"
#include "movie/CGMovieParamController.h"

namespace KV3 {

// The frame of the controllers that compute a value every update: inputs
// driven by other controllers are brought up to date first (through the
// dependent list), then the value is computed and written out from the
// start delay on until the local time has reached the action time, the
// update that crosses it included. An action time of 0 disables the
// controller.
class CGMovieFrameController : public CGMovieParamController {
public:
    explicit CGMovieFrameController(int32_t kind) : CGMovieParamController(kind) {}

    // False when the stamp was seen or the action time is 0.
    bool SetState(int32_t stamp, float dt) override;
    // Passes the restart on, rewinds to time 0 and runs one update there
    // (which writes only when the start delay is 0 or less).
    void NotifyDependents() override;
    float GetLocalTime() const { return m_fLocalTime; }

protected:
    // Computes the value for the new local time and writes it out.
    virtual void WriteFrameValue(float localTime) = 0;
    void WriteFloat(float value);
    void WriteVector(const CGVector3& value);
};

}  // namespace KV3
