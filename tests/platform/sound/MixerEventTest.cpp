/*
 * Checks how the mixer hands events to sync handlers. Mixing only queues an event, stamped by the
 * mixer clock; the handler runs later, inside DispatchEvents, which returns how many events it
 * delivered. So the tests that count events set their syncs, play, mix past the expected ends and
 * only then dispatch. EventLog records the channel of each call, and the order of that list is
 * what the ordering tests compare.
 */
#include <gtest/gtest.h>

#include "platform/sound/Mixer.h"
#include "SoundTestUtil.h"

using namespace plat::sound;
using namespace soundtest;

namespace {

// The sample has the output rate of 44100 Hz, so a playback ends after exactly `frames` mixed
// frames. The WAV bytes die on return while the channel is still to be mixed, so the tests rely on
// the mixer not needing them after LoadSample.
Handle ChannelOf(Mixer& mixer, size_t frames) {
    const auto wav = MakeWav(44100, 1, Constant(frames, 100));
    return mixer.SampleChannel(mixer.LoadSample(wav.data(), wav.size(), 1));
}

// A handler that acts on the mixer, as the game's handlers do.
struct Restarter {
    Mixer* mixer;
    int calls = 0;
    // `user` is the pointer given to SetSync, so the Restarter must outlive the last dispatch.
    static void Proc(Handle channel, void* user) {
        auto* self = static_cast<Restarter*>(user);
        ++self->calls;
        self->mixer->SetPosition(channel, 0);
        self->mixer->Play(channel);
    }
};

}  // namespace

TEST(MixerEvents, DispatchRunsHandlersInMixerClockOrderAcrossChannels) {
    Mixer mixer;
    const Handle slow = ChannelOf(mixer, 300);  // made first, ends last
    const Handle fast = ChannelOf(mixer, 100);
    EventLog log;
    mixer.SetSync(slow, SyncKind::End, &EventLog::Proc, &log);
    mixer.SetSync(fast, SyncKind::End, &EventLog::Proc, &log);
    mixer.SetSync(slow, SyncKind::SlideEnd, &EventLog::Proc, &log);
    mixer.SlideVolume(slow, 0.5f, 5);  // 221 frames: between the two ends
    mixer.Play(slow);
    mixer.Play(fast);
    // One mix runs past all three due times, 100 (fast ends), 221 (slide ends) and 300 (slow
    // ends), so the events wait together and their order comes from the clock, not from the order
    // of the SetSync calls.
    MixFrames(mixer, 1000);
    EXPECT_EQ(mixer.DispatchEvents(), 3u);
    EXPECT_EQ(log.channels, (std::vector<Handle>{fast, slow, slow}));
    EXPECT_EQ(mixer.DispatchEvents(), 0u);
}

TEST(MixerEvents, EventsOfOneFrameKeepTheOrderOfTheirChannels) {
    // Twenty long and twenty short playbacks made alternately, all started
    // together: the short ones end first, each group in the order made.
    Mixer mixer;
    const auto longWav = MakeWav(44100, 1, Constant(100, 100));
    const auto shortWav = MakeWav(44100, 1, Constant(50, 100));
    // The limit of 20 playbacks lets all twenty channels of the sample live at once; with a
    // smaller limit later SampleChannel calls would take over earlier ones.
    const Handle longSample = mixer.LoadSample(longWav.data(), longWav.size(), 20);
    const Handle shortSample = mixer.LoadSample(shortWav.data(), shortWav.size(), 20);
    EventLog log;
    std::vector<Handle> longs;
    std::vector<Handle> shorts;
    for (int i = 0; i < 20; ++i) {
        for (Handle sample : {longSample, shortSample}) {
            const Handle channel = mixer.SampleChannel(sample);
            mixer.SetSync(channel, SyncKind::End, &EventLog::Proc, &log);
            mixer.Play(channel);
            (sample == longSample ? longs : shorts).push_back(channel);
        }
    }
    MixFrames(mixer, 200);
    EXPECT_EQ(mixer.DispatchEvents(), 40u);
    // The short playbacks share clock 50 and the long ones clock 100. Within one clock value the
    // order the channels were made in decides.
    std::vector<Handle> expected = shorts;
    expected.insert(expected.end(), longs.begin(), longs.end());
    EXPECT_EQ(log.channels, expected);
}

TEST(MixerEvents, HandlersMayCallTheMixer) {
    Mixer mixer;
    const Handle channel = ChannelOf(mixer, 100);
    Restarter restarter{&mixer};
    mixer.SetSync(channel, SyncKind::End, &Restarter::Proc, &restarter);
    mixer.Play(channel);
    // The end falls at frame 100, but the handler runs only at the dispatch after frame 150. The
    // restarted pass therefore begins at clock 150, and the next 100 frames complete it exactly.
    MixFrames(mixer, 150);
    EXPECT_EQ(mixer.DispatchEvents(), 1u);
    EXPECT_EQ(mixer.State(channel), ChannelState::Playing);
    MixFrames(mixer, 100);
    EXPECT_EQ(mixer.DispatchEvents(), 1u);
    EXPECT_EQ(restarter.calls, 2);
}

TEST(MixerEvents, SyncsBelongToTheirChannel) {
    Mixer mixer;
    const Handle a = ChannelOf(mixer, 100);
    const Handle b = ChannelOf(mixer, 100);
    EventLog log;
    EXPECT_EQ(mixer.SetSync(a, SyncKind::End, nullptr, &log), 0u);
    EXPECT_EQ(mixer.SetSync(777, SyncKind::End, &EventLog::Proc, &log), 0u);
    const Handle sync = mixer.SetSync(a, SyncKind::End, &EventLog::Proc, &log);
    ASSERT_NE(sync, 0u);
    // The wrong channel must leave the sync in place, which the successful removal on the next
    // line proves.
    EXPECT_FALSE(mixer.RemoveSync(b, sync));
    EXPECT_TRUE(mixer.RemoveSync(a, sync));
}

TEST(MixerEvents, AFullQueueDropsAndCountsEventsWithoutBlocking) {
    Mixer mixer;
    // One frame looping: a pass ends with every output frame.
    const Handle channel = ChannelOf(mixer, 1);
    EventLog log;
    mixer.SetSync(channel, SyncKind::End, &EventLog::Proc, &log);
    mixer.SetLoop(channel, true);
    mixer.Play(channel);
    MixFrames(mixer, 5000);
    // No dispatch happened while the 5000 end events were posted, so the queue had to overflow.
    // Its capacity is not pinned, only that delivered and dropped events add up to 5000.
    const size_t delivered = mixer.DispatchEvents();
    EXPECT_EQ(delivered, log.channels.size());
    EXPECT_LT(delivered, 5000u);
    EXPECT_EQ(delivered + mixer.DroppedEvents(), 5000u);
    // Drained, the queue takes events again.
    MixFrames(mixer, 10);
    EXPECT_EQ(mixer.DispatchEvents(), 10u);
}
