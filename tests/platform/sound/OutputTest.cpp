/*
 * Covers the case where SDL offers no usable output: opening is refused with a reason, while the
 * mixer goes on working without a device. Each test forces SDL's driver choice through the
 * process-wide environment before Open() or Init() runs. The override is declared first, so it is
 * destroyed last and restores the variable after the local objects are gone.
 */
#include "platform/sound/Output.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/sound/Device.h"
#include "platform/sound/Mixer.h"
#include "SoundTestUtil.h"

using namespace plat::sound;
using namespace soundtest;

namespace {

// Sets SDL_AUDIODRIVER for one test and puts the old value back.
class AudioDriverOverride {
public:
    explicit AudioDriverOverride(const char* driver) {
        // Copied into a string because setenv may invalidate the pointer getenv returned. An empty
        // old_ means the variable was unset.
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) old_ = old;
        setenv("SDL_AUDIODRIVER", driver, 1);
    }
    ~AudioDriverOverride() {
        if (old_) {
            setenv("SDL_AUDIODRIVER", old_->c_str(), 1);
        } else {
            unsetenv("SDL_AUDIODRIVER");
        }
    }

private:
    std::optional<std::string> old_;
};

}  // namespace

TEST(Output, SdlDummyDriverCountsAsNoDevice) {
    AudioDriverOverride driver("dummy");
    Mixer mixer;
    Output output(mixer);
    EXPECT_FALSE(output.Open());
    EXPECT_FALSE(output.IsOpen());
    EXPECT_NE(output.LastError().find("dummy"), std::string::npos);
    output.Close();  // closing what never opened is harmless
}

TEST(Output, UnavailableDriverFailsWithItsReason) {
    AudioDriverOverride driver("no_such_driver");
    Mixer mixer;
    Output output(mixer);
    EXPECT_FALSE(output.Open());
    EXPECT_FALSE(output.LastError().empty());
}

TEST(Device, WithoutAnOutputTheMixerStillWorksAndFreeEmptiesIt) {
    AudioDriverOverride driver("dummy");
    EXPECT_FALSE(Init());
    EXPECT_FALSE(IsInitialized());
    EXPECT_NE(std::string(InitError()), "");
    Mixer& mixer = GetMixer();
    const auto wav = MakeWav(44100, 1, Constant(100, 16384));
    const Handle sample = mixer.LoadSample(wav.data(), wav.size(), 16);
    const Handle channel = mixer.SampleChannel(sample);
    mixer.Play(channel);
    Pause();
    EXPECT_TRUE(mixer.IsOutputPaused());
    Start();
    // The test pulls the frame itself, so no device is needed: 16384 / 32768 = 0.5.
    EXPECT_FLOAT_EQ(MixFrames(mixer, 1)[0], 0.5f);
    Free();
    EXPECT_EQ(mixer.Length(sample), 0u);
    EXPECT_FALSE(mixer.Play(channel));
}
