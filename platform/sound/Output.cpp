/*
 * Connects a Mixer to the default SDL audio device. Open starts the audio subsystem, rejects
 * drivers nobody can hear, opens the device and unpauses it; SDL then calls Feed, which has the
 * mixer fill the buffer. A nonzero device_ stands for both an open device and one subsystem
 * reference, which Close gives back.
 */
#include "platform/sound/Output.h"

#include <SDL.h>

#include <cstring>

#include "platform/sound/Mixer.h"
#include "platform/sound/SoundTypes.h"

namespace plat::sound {
namespace {

constexpr Uint16 kBufferFrames = 1024;  // about 23 ms at 44100 Hz

bool IsSilentDriver(const char* driver) {
    return !driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "disk") == 0;
}

}  // namespace

Output::Output(Mixer& mixer) : mixer_(mixer) {}

Output::~Output() { Close(); }

bool Output::Open() {
    if (device_ != 0) return true;
    error_.clear();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error_ = SDL_GetError();
        return false;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    if (IsSilentDriver(driver)) {
        error_ = std::string("no audible audio driver (") + (driver ? driver : "none") + ")";
        // Balances the successful SDL_InitSubSystem, since SDL counts these calls; device_ is
        // still 0, so Close would not do it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = kOutputRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = kBufferFrames;
    wanted.callback = &Output::Feed;
    wanted.userdata = &mixer_;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the device really takes.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device_ == 0) {
        error_ = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // SDL opens devices paused, so no callback runs until this call.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void Output::Close() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void Output::Feed(void* user, uint8_t* stream, int bytes) {
    auto* mixer = static_cast<Mixer*>(user);
    // A stereo float frame takes 8 bytes, so 8192 bytes ask for 1024 frames.
    const size_t frames = static_cast<size_t>(bytes) / (2 * sizeof(float));
    mixer->Mix(reinterpret_cast<float*>(stream), frames);
}

}  // namespace plat::sound
