#pragma once
#include <cstdint>

#include "movie/CGMovieParamController.h"

namespace KV3 {

// Starts a sound layer when the running time passes the start delay and
// stops it at start delay + action time, each once per run, by writing the
// play commands 2 ("Play") and 4 ("Stop") to the layers' "m_dwSndPlay".
// Own record: int32 version 1 (any version reads).
class CGMovieSndController : public CGMovieParamController {
public:
    static constexpr int32_t kClassID = 0x205;
    static constexpr int32_t kCmdPlay = 2;
    static constexpr int32_t kCmdStop = 4;

    CGMovieSndController();

    int32_t GetClassID() override { return kClassID; }
    bool AcceptsType(int32_t type) override;
    // Passes the restart on, clears started and stopped, writes "Stop".
    void NotifyDependents() override;
    bool SetState(int32_t stamp, float dt) override;
    // The base seek, then every link gets the chunk time t as a float
    // through SetProperty: the sound layer moves its sound there.
    void SetTime(float t) override;
    bool IsStarted() const { return m_blStarted; }
    bool IsStopped() const { return m_blStopped; }

protected:
    bool TransferOwn(CRecordTransfer& t) override;

private:
    void WriteCommand(int32_t command);

    bool m_blStarted = false;
    bool m_blStopped = false;
};

}  // namespace KV3
