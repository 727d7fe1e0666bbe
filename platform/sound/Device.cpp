#include "platform/sound/Device.h"

#include "platform/sound/Output.h"

namespace plat::sound {
namespace {

// The output is destroyed (and its callback stopped) before the mixer.
struct Device {
    Mixer mixer;
    Output output{mixer};
};

Device& TheDevice() {
    static Device device;
    return device;
}

}  // namespace

Mixer& GetMixer() { return TheDevice().mixer; }

bool Init() { return TheDevice().output.Open(); }

bool IsInitialized() { return TheDevice().output.IsOpen(); }

const char* InitError() { return TheDevice().output.LastError().c_str(); }

void Free() {
    TheDevice().output.Close();
    TheDevice().mixer.FreeAll();
}

void Pause() { TheDevice().mixer.PauseOutput(); }

void Start() { TheDevice().mixer.ResumeOutput(); }

}  // namespace plat::sound
