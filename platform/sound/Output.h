#pragma once
#include <cstdint>
#include <string>

namespace plat::sound {

class Mixer;

// The audio device: SDL2 audio at kOutputRate, stereo float frames, whose
// callback (on SDL's audio thread) fills each buffer with Mixer::Mix.
class Output {
public:
    explicit Output(Mixer& mixer);
    ~Output();
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    // Starts SDL audio and opens the default device, playing at once. False
    // (and nothing left open) when SDL audio does not start, when the only
    // driver is SDL's "dummy" or "disk" one (no sound would be heard), or
    // when no device opens; LastError() then says why.
    bool Open();
    // Stops the callback (waiting for a running one to return) and closes
    // the device.
    void Close();
    bool IsOpen() const { return device_ != 0; }
    const std::string& LastError() const { return error_; }

private:
    static void Feed(void* user, uint8_t* stream, int bytes);

    Mixer& mixer_;
    uint32_t device_ = 0;
    std::string error_;
};

}  // namespace plat::sound
