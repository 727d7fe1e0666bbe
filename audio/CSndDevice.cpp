/*
 * Provides the two outputs for sounds: one forwards to the platform's sound layer, the other works
 * on a mixer of its own.
 */
#include "audio/CSndDevice.h"

#include "platform/sound/Device.h"

namespace KV3 {
namespace {

// The platform layer's one output device.
class CSndOutputDevice : public CSndDevice {
public:
    bool Init() override { return plat::sound::Init(); }
    bool IsInitialized() const override { return plat::sound::IsInitialized(); }
    void Pause() override { plat::sound::Pause(); }
    void Resume() override { plat::sound::Start(); }
    void Free() override { plat::sound::Free(); }
    plat::sound::Mixer& GetMixer() override { return plat::sound::GetMixer(); }
};

}  // namespace

CSndDevice& SndDevice_GetOutput() {
    // Built at the first call and shared by all callers, who must not delete it.
    static CSndOutputDevice device;
    return device;
}

bool CSndOfflineDevice::Init() {
    m_blInitialized = true;
    return true;
}

void CSndOfflineDevice::Pause() { m_Mixer.PauseOutput(); }

void CSndOfflineDevice::Resume() { m_Mixer.ResumeOutput(); }

void CSndOfflineDevice::Free() {
    m_Mixer.FreeAll();
    // After this IsInitialized reports false until Init is called again.
    m_blInitialized = false;
}

}  // namespace KV3
