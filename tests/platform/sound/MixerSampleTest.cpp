/*
 * Checks how a sample hands out its playback channels and what becomes of the old ones.
 * SampleChannel gives a new handle each time; once the sample's limit is reached it first recycles
 * a stopped playback, and failing that takes over the one furthest along. A channel that is
 * recycled or freed loses its handle, its syncs and its waiting events. The fixture loads one ramp
 * sample of 1000 frames with a limit of 16, and most tests fill that limit before asking for one
 * more.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/sound/Mixer.h"
#include "SoundTestUtil.h"

using namespace plat::sound;
using namespace soundtest;

namespace {

class MixerSample : public testing::Test {
protected:
    void SetUp() override {
        // Source frame k holds k * 8, so an output value tells which frame was played.
        const auto wav = MakeWav(44100, 1, Ramp(1000, 8));
        sample = mixer.LoadSample(wav.data(), wav.size(), 16);
        ASSERT_NE(sample, 0u);
    }

    // Sixteen playbacks, started 10 frames apart: the first is furthest along.
    std::vector<Handle> StartSixteen() {
        std::vector<Handle> channels;
        for (int i = 0; i < 16; ++i) {
            channels.push_back(mixer.SampleChannel(sample));
            mixer.Play(channels.back());
            MixFrames(mixer, 10);
        }
        // By now channels[0] stands at frame 160, channels[1] at 150 and channels[15] at 10. None
        // has reached frame 1000, so all sixteen are still playing.
        return channels;
    }

    // Volume has no value for a dead handle. State cannot tell the difference, since it reports
    // Stopped for dead handles and for live stopped channels alike.
    bool Alive(Handle channel) const { return mixer.Volume(channel).has_value(); }

    Mixer mixer;
    Handle sample = 0;
};

}  // namespace

TEST_F(MixerSample, EachPlaybackIsItsOwnChannel) {
    const Handle a = mixer.SampleChannel(sample);
    mixer.Play(a);
    MixFrames(mixer, 100);
    const Handle b = mixer.SampleChannel(sample);
    EXPECT_NE(a, b);
    mixer.Play(b);
    const auto out = MixFrames(mixer, 1);
    // a at frame 100 plus b at frame 0.
    EXPECT_FLOAT_EQ(out[0], (100 * 8 + 0) / 32768.0f);
    // Frame 100 was reached before b began and one more was mixed, at four bytes a frame.
    EXPECT_EQ(mixer.Position(a), 101u * 4);
    EXPECT_EQ(mixer.Position(b), 1u * 4);
    EXPECT_EQ(mixer.SampleChannel(12345), 0u);
}

TEST_F(MixerSample, SeventeenthPlaybackTakesOverTheFurthestAlong) {
    auto channels = StartSixteen();
    EventLog log;
    mixer.SetSync(channels[0], SyncKind::End, &EventLog::Proc, &log);

    // All sixteen are playing, so there is no stopped one to recycle and channels[0] at frame 160
    // has to go.
    const Handle taker = mixer.SampleChannel(sample);
    EXPECT_EQ(std::count(channels.begin(), channels.end(), taker), 0);
    // The furthest-along playback is gone with its sync; the rest play on.
    EXPECT_FALSE(Alive(channels[0]));
    EXPECT_FALSE(mixer.Play(channels[0]));
    EXPECT_EQ(mixer.State(channels[0]), ChannelState::Stopped);
    for (int i = 1; i < 16; ++i) EXPECT_EQ(mixer.State(channels[i]), ChannelState::Playing) << i;
    EXPECT_EQ(mixer.State(taker), ChannelState::Stopped);
    EXPECT_EQ(mixer.Position(taker), 0u);

    // Paused playbacks are busy too; the next one takes over channels[1].
    mixer.Pause(channels[1]);
    // The taker has to play, or as a stopped playback it would be recycled before channels[1] was
    // considered.
    mixer.Play(taker);
    const Handle next = mixer.SampleChannel(sample);
    EXPECT_FALSE(Alive(channels[1]));
    EXPECT_TRUE(Alive(taker));
    EXPECT_TRUE(Alive(next));

    // Long enough for the playing channels to end. The only sync was set on channels[0], so an
    // event here would mean that it outlived its channel.
    MixFrames(mixer, 2000);
    EXPECT_EQ(mixer.DispatchEvents(), 0u);
    EXPECT_TRUE(log.channels.empty());
}

TEST_F(MixerSample, StoppedPlaybackIsRecycledBeforeAnyPlayingOne) {
    auto channels = StartSixteen();
    mixer.Stop(channels[7]);
    // channels[7] stands at frame 90, well behind channels[0] at 160, yet it is chosen because it
    // is stopped.
    const Handle fresh = mixer.SampleChannel(sample);
    EXPECT_FALSE(Alive(channels[7]));
    for (int i = 0; i < 16; ++i) {
        if (i == 7) continue;
        EXPECT_EQ(mixer.State(channels[i]), ChannelState::Playing) << i;
    }
    // Channels that ended by themselves are stopped as well; the first of
    // them in the sample's list is recycled, the others stay.
    MixFrames(mixer, 1000);
    EXPECT_EQ(mixer.State(channels[0]), ChannelState::Stopped);
    // `fresh` was never played and so is stopped too, but channels[0] comes before it in the list.
    const Handle again = mixer.SampleChannel(sample);
    EXPECT_TRUE(Alive(again));
    EXPECT_TRUE(Alive(fresh));
    EXPECT_FALSE(Alive(channels[0]));
    EXPECT_TRUE(Alive(channels[1]));
}

TEST_F(MixerSample, OnePlaybackSampleReplacesItsChannelEveryTime) {
    const auto wav = MakeWav(44100, 1, Ramp(100, 1));
    const Handle single = mixer.LoadSample(wav.data(), wav.size(), 1);
    const Handle first = mixer.SampleChannel(single);
    mixer.Play(first);
    const Handle second = mixer.SampleChannel(single);
    EXPECT_FALSE(Alive(first));
    EXPECT_TRUE(Alive(second));
    // The limit is checked on loading: neither zero playbacks nor 65536 are accepted.
    EXPECT_EQ(mixer.LoadSample(wav.data(), wav.size(), 0), 0u);
    EXPECT_EQ(mixer.LoadSample(wav.data(), wav.size(), 65536), 0u);
}

TEST_F(MixerSample, FreeingTheSampleFreesItsChannelsAndSyncs) {
    const Handle channel = mixer.SampleChannel(sample);
    EventLog log;
    mixer.SetSync(channel, SyncKind::End, &EventLog::Proc, &log);
    mixer.Play(channel);
    MixFrames(mixer, 1000);  // the end event is waiting
    // Freeing must also discard the event that mixing has already queued, otherwise the dispatch
    // below would call the handler for a dead channel.
    ASSERT_TRUE(mixer.FreeSample(sample));
    EXPECT_FALSE(mixer.FreeSample(sample));
    EXPECT_FALSE(Alive(channel));
    EXPECT_EQ(mixer.Length(sample), 0u);
    EXPECT_EQ(mixer.DispatchEvents(), 0u);
    EXPECT_TRUE(log.channels.empty());
}
