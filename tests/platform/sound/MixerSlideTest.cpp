/*
 * Checks volume slides, which move a channel's volume linearly over a time counted in mixed
 * frames. A slide advances with the mixer clock whether its channel plays or not, and posts one
 * SlideEnd event at its last frame. A new slide, SetVolume or Stop ends it early without an event.
 * The tests mix to one frame before the expected end, check that nothing was posted, then mix the
 * last frame.
 */
#include <gtest/gtest.h>

#include "platform/sound/Mixer.h"
#include "SoundTestUtil.h"

using namespace plat::sound;
using namespace soundtest;

namespace {

// A looping channel of constant 0.5 and a log of its slide-end events.
class MixerSlide : public testing::Test {
protected:
    void SetUp() override {
        // The output is 0.5 times the volume, so samples show the slide frame by frame. Looping
        // matters because a 1000-frame sample would otherwise fall silent long before a 4410-frame
        // slide is over.
        const auto wav = MakeWav(44100, 1, Constant(1000, 16384));
        channel = mixer.SampleChannel(mixer.LoadSample(wav.data(), wav.size(), 1));
        mixer.SetLoop(channel, true);
        mixer.SetSync(channel, SyncKind::SlideEnd, &EventLog::Proc, &log);
    }

    // Returns the total logged since the fixture was set up, not the number from this dispatch. A
    // repeated result of 1 therefore means that nothing new arrived.
    size_t Events() {
        mixer.DispatchEvents();
        return log.channels.size();
    }

    Mixer mixer;
    Handle channel = 0;
    EventLog log;
};

}  // namespace

TEST_F(MixerSlide, RampsLinearlyAndEndsAtTheRightFrameWithOneEvent) {
    mixer.Play(channel);
    ASSERT_TRUE(mixer.SlideVolume(channel, 0, 100));  // 4410 frames
    EXPECT_TRUE(mixer.IsSliding(channel));
    const auto out = MixFrames(mixer, 4409);
    for (size_t k = 0; k < 4409; ++k) {
        ASSERT_NEAR(out[k * 2], 0.5 * (1 - k / 4410.0), 1e-6) << k;
        ASSERT_NEAR(out[k * 2 + 1], 0.5 * (1 - k / 4410.0), 1e-6) << k;
    }
    // After 4409 of 4410 steps one step remains, so the volume is 1/4410 and not yet zero.
    EXPECT_NEAR(*mixer.Volume(channel), 1 / 4410.0, 1e-6);
    EXPECT_EQ(Events(), 0u);
    MixFrames(mixer, 1);
    EXPECT_EQ(Events(), 1u);
    EXPECT_EQ(log.channels[0], channel);
    // Compared exactly: the slide must land on its target with no rounding left over from the
    // steps.
    EXPECT_EQ(*mixer.Volume(channel), 0.0f);
    EXPECT_FALSE(mixer.IsSliding(channel));
    MixFrames(mixer, 10000);
    EXPECT_EQ(Events(), 1u);
}

class MixerSlideBlocks : public MixerSlide, public testing::WithParamInterface<size_t> {};

TEST_P(MixerSlideBlocks, EndFrameDoesNotDependOnTheBlockSize) {
    const size_t block = GetParam();
    mixer.Play(channel);
    // The volume is already 1, so this slide changes nothing audible, yet it must run its full
    // 4410 frames and post its event.
    mixer.SlideVolume(channel, 1, 100);
    std::vector<float> out(block * 2);
    // The last block is cut so that the sum is 4409 for each size, for example nine blocks of 441
    // and then one of 440.
    for (size_t mixed = 0; mixed < 4409; mixed += block) mixer.Mix(out.data(), std::min(block, 4409 - mixed));
    EXPECT_EQ(Events(), 0u);
    EXPECT_TRUE(mixer.IsSliding(channel));
    mixer.Mix(out.data(), 1);
    EXPECT_EQ(Events(), 1u);
}

INSTANTIATE_TEST_SUITE_P(BlockSizes, MixerSlideBlocks, testing::Values(1, 441, 1000, 4409));

TEST_F(MixerSlide, VolumeIsReadableMidSlideAndANewSlideReplacesTheOld) {
    mixer.Play(channel);
    mixer.SlideVolume(channel, 0, 100);
    MixFrames(mixer, 2205);
    EXPECT_NEAR(*mixer.Volume(channel), 0.5f, 1e-6);
    // From 0.5 up to 1 over 50 ms; the first slide never reports an end.
    mixer.SlideVolume(channel, 1, 50);
    // 50 ms are 2205 frames, so this stops one frame short of the end.
    const auto out = MixFrames(mixer, 2204);
    EXPECT_NEAR(out[0], 0.25, 1e-6);
    EXPECT_NEAR(out[1102 * 2], 0.5 * (0.5 + 0.5 * 1102 / 2205.0), 1e-6);
    EXPECT_EQ(Events(), 0u);
    MixFrames(mixer, 1);
    // The replaced slide was due at this same frame, 2205 + 2205 = 4410, so a count of one shows
    // that it was dropped.
    EXPECT_EQ(Events(), 1u);
    EXPECT_EQ(*mixer.Volume(channel), 1.0f);
    MixFrames(mixer, 5000);
    EXPECT_EQ(Events(), 1u);
}

TEST_F(MixerSlide, SlidesRunOnTheMixerClockAlsoForStoppedChannels) {
    // A fade-in is set up on the stopped channel, before it plays.
    mixer.SetVolume(channel, 0);
    mixer.SlideVolume(channel, 1, 10);  // 441 frames
    MixFrames(mixer, 400);
    EXPECT_NEAR(*mixer.Volume(channel), 400 / 441.0, 1e-6);
    mixer.Play(channel);
    // 400 + 41 = 441 frames: the part mixed while stopped counts towards the slide.
    MixFrames(mixer, 41);
    EXPECT_EQ(Events(), 1u);
}

TEST_F(MixerSlide, SetVolumeAndStopEndASlideWithoutAnEvent) {
    mixer.Play(channel);
    mixer.SlideVolume(channel, 0, 10);
    MixFrames(mixer, 100);
    mixer.SetVolume(channel, 0.75f);
    EXPECT_FALSE(mixer.IsSliding(channel));
    // 0.75 * 0.5 = 0.375. The 1000 frames also run past the 441 of the cancelled slide, giving it
    // the chance to post an event that the check at the end of the test would find.
    EXPECT_FLOAT_EQ(MixFrames(mixer, 1000)[0], 0.375f);

    mixer.SlideVolume(channel, 0, 10);
    // A third of the slide, which takes the volume from 0.75 to about 0.5.
    MixFrames(mixer, 441 / 3);
    const float reached = *mixer.Volume(channel);
    mixer.Stop(channel);
    EXPECT_FALSE(mixer.IsSliding(channel));
    EXPECT_EQ(*mixer.Volume(channel), reached);  // stays where the slide was
    MixFrames(mixer, 1000);
    EXPECT_EQ(Events(), 0u);
}

TEST_F(MixerSlide, ZeroTimeSlideSetsAtOnceAndEndsWithTheNextMix) {
    mixer.Play(channel);
    mixer.SlideVolume(channel, 0.25f, 0);
    EXPECT_EQ(*mixer.Volume(channel), 0.25f);
    // The volume changes inside SlideVolume, but the event is posted only by mixing, so a dispatch
    // before the next mix finds nothing.
    EXPECT_EQ(Events(), 0u);
    EXPECT_FLOAT_EQ(MixFrames(mixer, 1)[0], 0.125f);
    EXPECT_EQ(Events(), 1u);
}

TEST_F(MixerSlide, RemovedSyncIsNotCalledForAnEventAlreadyPosted) {
    // A second sync of the same kind, besides the one from SetUp. Both call the same handler with
    // the same log, so only the handle tells them apart.
    const auto syncs = mixer.SetSync(channel, SyncKind::SlideEnd, &EventLog::Proc, &log);
    mixer.Play(channel);
    mixer.SlideVolume(channel, 0, 1);
    MixFrames(mixer, 100);  // both syncs have an event waiting now
    EXPECT_TRUE(mixer.RemoveSync(channel, syncs));
    EXPECT_FALSE(mixer.RemoveSync(channel, syncs));
    // Two events were posted, and only the one for the sync from SetUp is delivered and counted.
    EXPECT_EQ(mixer.DispatchEvents(), 1u);
}
