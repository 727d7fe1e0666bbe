#include <gtest/gtest.h>

#include <vector>

#include "platform/sound/Mixer.h"
#include "SoundTestUtil.h"

namespace KV3::mixerreusetest {

using namespace plat::sound;
using namespace soundtest;

constexpr size_t kFrames = 200;
constexpr int kScale = 10;  // frame i holds i x kScale

// How a sample's only channel is let go before the next playback asks for one.
enum class LetGo { Stopped, EndedByItself, TakenOverPlaying, TakenOverPaused };

struct ReuseCase {
    const char* name;
    LetGo how;
};

class MixerChannelReuse : public testing::TestWithParam<ReuseCase> {
protected:
    void SetUp() override {
        const auto wav = MakeWav(44100, 1, Ramp(kFrames, kScale));
        // One playback at a time: every new playback reuses the same channel.
        sample = mixer.LoadSample(wav.data(), wav.size(), 1);
        ASSERT_NE(sample, 0u);
    }

    // A playback carrying every attribute and sync a later one must not inherit.
    Handle DressedChannel(LetGo how) {
        const Handle channel = mixer.SampleChannel(sample);
        endSync = mixer.SetSync(channel, SyncKind::End, &EventLog::Proc, &oldLog);
        mixer.SetSync(channel, SyncKind::SlideEnd, &EventLog::Proc, &oldLog);
        mixer.SetPan(channel, -0.5f);
        mixer.SetVolume(channel, 0.5f);
        mixer.SlideVolume(channel, 0.1f, 1000);
        mixer.SetLoop(channel, how != LetGo::EndedByItself);
        mixer.Play(channel);
        MixFrames(mixer, how == LetGo::EndedByItself ? kFrames + 10 : 10);
        if (how == LetGo::Stopped) mixer.Stop(channel);
        if (how == LetGo::TakenOverPaused) mixer.Pause(channel);
        return channel;
    }

    Mixer mixer;
    Handle sample = 0;
    Handle endSync = 0;
    EventLog oldLog;
};

TEST_P(MixerChannelReuse, ANewPlaybackStartsCleanAndTheOldHandleIsDead) {
    const Handle old = DressedChannel(GetParam().how);
    // An ended playback has its end event waiting, posted for the old handle.
    const Handle fresh = mixer.SampleChannel(sample);
    ASSERT_NE(fresh, 0u);
    EXPECT_NE(fresh, old);

    // The old handle names nothing any more.
    EXPECT_FALSE(mixer.Play(old));
    EXPECT_FALSE(mixer.SetVolume(old, 1.0f));
    EXPECT_FALSE(mixer.Volume(old).has_value());
    EXPECT_EQ(mixer.State(old), ChannelState::Stopped);
    EXPECT_EQ(mixer.Length(old), 0u);
    EXPECT_EQ(mixer.SetSync(old, SyncKind::End, &EventLog::Proc, &oldLog), 0u);
    EXPECT_FALSE(mixer.RemoveSync(old, endSync));
    EXPECT_FALSE(mixer.RemoveSync(fresh, endSync));

    // The new playback inherits nothing.
    EXPECT_EQ(mixer.State(fresh), ChannelState::Stopped);
    EXPECT_EQ(mixer.Position(fresh), 0u);
    EXPECT_EQ(mixer.Volume(fresh), 1.0f);
    EXPECT_EQ(mixer.Pan(fresh), 0.0f);
    EXPECT_FALSE(mixer.IsLooped(fresh));
    EXPECT_FALSE(mixer.IsSliding(fresh));
    EXPECT_EQ(mixer.Length(fresh), kFrames * kBytesPerFrame);

    EventLog newLog;
    ASSERT_NE(mixer.SetSync(fresh, SyncKind::End, &EventLog::Proc, &newLog), 0u);
    ASSERT_TRUE(mixer.Play(fresh));
    const auto out = MixFrames(mixer, 6);
    // Frame 5 at full volume on both sides.
    EXPECT_FLOAT_EQ(out[10], 5 * kScale / 32768.0f);
    EXPECT_FLOAT_EQ(out[11], 5 * kScale / 32768.0f);
    MixFrames(mixer, 3 * kFrames);

    // Only the new sync runs, once, for the new handle; nothing of the old
    // playback, not even an event posted before the reuse.
    EXPECT_EQ(mixer.DispatchEvents(), 1u);
    EXPECT_EQ(newLog.channels, std::vector<Handle>{fresh});
    EXPECT_TRUE(oldLog.channels.empty());
    EXPECT_EQ(mixer.State(fresh), ChannelState::Stopped);
}

INSTANTIATE_TEST_SUITE_P(LifeCycle, MixerChannelReuse,
                         testing::Values(ReuseCase{"Stopped", LetGo::Stopped},
                                         ReuseCase{"EndedByItself", LetGo::EndedByItself},
                                         ReuseCase{"TakenOverPlaying", LetGo::TakenOverPlaying},
                                         ReuseCase{"TakenOverPaused", LetGo::TakenOverPaused}),
                         [](const testing::TestParamInfo<ReuseCase>& info) { return info.param.name; });

// Two samples of three playbacks each asked for eight playbacks apiece,
// interleaved with a stream: every take-over keeps each channel findable
// and mixed exactly once.
TEST(MixerChannelReuseMany, TakeOversAcrossSamplesAndAStreamKeepEveryChannelOnce) {
    Mixer mixer;
    const auto low = MakeWav(44100, 1, Constant(10000, 100));
    const auto high = MakeWav(44100, 1, Constant(10000, 1000));
    const Handle a = mixer.LoadSample(low.data(), low.size(), 3);
    const Handle b = mixer.LoadSample(high.data(), high.size(), 3);
    std::vector<Handle> fromA;
    std::vector<Handle> fromB;
    Handle stream = 0;
    for (int i = 0; i < 8; ++i) {
        fromA.push_back(mixer.SampleChannel(a));
        mixer.Play(fromA.back());
        if (i == 4) {
            const auto wav = MakeWav(44100, 1, Constant(10000, 10));
            stream = mixer.CreateStream(wav.data(), wav.size());
            mixer.Play(stream);
        }
        fromB.push_back(mixer.SampleChannel(b));
        mixer.Play(fromB.back());
        MixFrames(mixer, 10);
    }
    for (size_t i = 0; i < 8; ++i) {
        const ChannelState expected = i < 5 ? ChannelState::Stopped : ChannelState::Playing;
        EXPECT_EQ(mixer.State(fromA[i]), expected) << i;
        EXPECT_EQ(mixer.State(fromB[i]), expected) << i;
        EXPECT_EQ(mixer.Volume(fromA[i]).has_value(), i >= 5) << i;
    }
    EXPECT_EQ(mixer.State(stream), ChannelState::Playing);
    EXPECT_FLOAT_EQ(MixFrames(mixer, 1)[0], (3 * 100 + 3 * 1000 + 10) / 32768.0f);

    ASSERT_TRUE(mixer.FreeSample(a));
    EXPECT_FLOAT_EQ(MixFrames(mixer, 1)[0], (3 * 1000 + 10) / 32768.0f);
    EXPECT_EQ(mixer.State(fromB[7]), ChannelState::Playing);
    ASSERT_TRUE(mixer.FreeStream(stream));
    EXPECT_FLOAT_EQ(MixFrames(mixer, 1)[0], 3 * 1000 / 32768.0f);
}

}  // namespace KV3::mixerreusetest
