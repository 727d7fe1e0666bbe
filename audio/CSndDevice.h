#pragma once
#include <cstddef>

#include "platform/sound/Mixer.h"

namespace KV3 {

// The output a sound manager plays through: a mixer and whatever plays it.
// The manager borrows it; the device must outlive the manager and every
// sound made through it.
class CSndDevice {
public:
    CSndDevice() = default;
    CSndDevice(const CSndDevice&) = delete;
    CSndDevice& operator=(const CSndDevice&) = delete;
    virtual ~CSndDevice() = default;

    // Opens the output; false leaves the game silent.
    virtual bool Init() = 0;
    virtual bool IsInitialized() const = 0;
    // Global pause and start of everything the mixer plays.
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    // Closes the output and frees every sample and stream of the mixer.
    virtual void Free() = 0;
    virtual plat::sound::Mixer& GetMixer() = 0;
};

// The process-wide sound card output of the platform layer.
CSndDevice& SndDevice_GetOutput();

// A device whose mixer no sound card plays: its owner mixes it by calling
// Mix (tools that must load sounds without an output, tests that check the
// samples and event timing). Init always succeeds.
class CSndOfflineDevice : public CSndDevice {
public:
    bool Init() override;
    bool IsInitialized() const override { return m_blInitialized; }
    void Pause() override;
    void Resume() override;
    void Free() override;
    plat::sound::Mixer& GetMixer() override { return m_Mixer; }

    // Mixes `frames` stereo frames into `out` (2 x frames floats).
    void Mix(float* out, size_t frames) { m_Mixer.Mix(out, frames); }

private:
    plat::sound::Mixer m_Mixer;
    bool m_blInitialized = false;
};

}  // namespace KV3
