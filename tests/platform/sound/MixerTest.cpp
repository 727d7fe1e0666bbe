/*
 * Checks the mixer's basic behaviour through the samples it puts out: summing and clipping, volume
 * and pan, positions, resampling, looping, stopping and pausing. The tests build small WAV files
 * with known values, mix a counted number of frames and compare the interleaved stereo floats, so
 * out[i * 2] is the left and out[i * 2 + 1] the right side of frame i. A 16-bit value v is
 * expected as v / 32768. Lengths and positions are in bytes, four for each source frame at the
 * file's own rate.
 */
#include "platform/sound/Mixer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "SoundTestUtil.h"

using namespace plat::sound;
using namespace soundtest;

namespace {

class MixerTest : public testing::Test {
protected:
    // A sample from a hand-made WAV file, and one channel of it.
    Handle LoadWav(int rate, int channels, const std::vector<int16_t>& samples, int maxPlaybacks = 16) {
        const auto wav = MakeWav(rate, channels, samples);
        const Handle sample = mixer.LoadSample(wav.data(), wav.size(), maxPlaybacks);
        // EXPECT and not ASSERT, because gtest's fatal checks return without a value and cannot be
        // used in a function that returns one.
        EXPECT_NE(sample, 0u);
        return sample;
    }

    // The sample's handle is dropped here. The sample stays in the fixture's mixer, so the channel
    // remains usable for the whole test.
    Handle Channel(int rate, int channels, const std::vector<int16_t>& samples) {
        return mixer.SampleChannel(LoadWav(rate, channels, samples));
    }

    Mixer mixer;
};

}  // namespace

TEST_F(MixerTest, MixesASineExactlyAtTheOutputRate) {
    // 441 Hz at 44100 Hz: 100 frames a period.
    std::vector<int16_t> sine(1000);
    for (size_t i = 0; i < sine.size(); ++i) {
        sine[i] = static_cast<int16_t>(std::lround(16000 * std::sin(2 * M_PI * static_cast<double>(i) / 100)));
    }
    const Handle channel = Channel(44100, 1, sine);
    ASSERT_TRUE(mixer.Play(channel));
    // 1000 frames of sound and 200 beyond them. The mono source must appear unchanged on both
    // sides.
    const auto out = MixFrames(mixer, 1200);
    for (size_t i = 0; i < 1000; ++i) {
        ASSERT_FLOAT_EQ(out[i * 2], sine[i] / 32768.0f) << i;
        ASSERT_FLOAT_EQ(out[i * 2 + 1], sine[i] / 32768.0f) << i;
    }
    // Index 2000 is the left side of frame 1000, the first one after the sound.
    for (size_t i = 2000; i < out.size(); ++i) ASSERT_EQ(out[i], 0.0f) << i;  // silence after the end
    EXPECT_EQ(mixer.State(channel), ChannelState::Stopped);
}

TEST_F(MixerTest, ChannelsAddUpAndTheSumIsClipped) {
    const Handle a = Channel(44100, 1, Constant(10, 16384));  // 0.5
    const Handle b = Channel(44100, 1, Constant(10, 8192));   // 0.25
    // The count is in values, not frames: 20 values on two channels make 10 frames, as long as the
    // other two.
    const Handle c = Channel(44100, 2, Constant(20, 24576));  // 0.75
    mixer.Play(a);
    mixer.Play(b);
    // a and b give 0.5 + 0.25 = 0.75. The two mixes take 8 of the 10 frames, so neither has ended
    // when c joins.
    auto out = MixFrames(mixer, 4);
    EXPECT_FLOAT_EQ(out[0], 0.75f);
    EXPECT_FLOAT_EQ(out[1], 0.75f);
    mixer.Play(c);
    out = MixFrames(mixer, 4);
    EXPECT_FLOAT_EQ(out[0], 1.0f);  // 1.5 clipped
}

struct VolumePanCase {
    float volume;
    float pan;
    float left;   // output for a stereo source of 0.5 left, -0.25 right
    float right;
};

class MixerVolumePan : public testing::TestWithParam<VolumePanCase> {};

// Pan is a balance: moving to one side lowers only the other. With volume 0.5 and pan -0.25 the
// left is 0.5 * 0.5 = 0.25, and the right is -0.25 * 0.5 * 0.75 = -0.09375.
TEST_P(MixerVolumePan, GainsFollowVolumeAndBalance) {
    const VolumePanCase& c = GetParam();
    Mixer mixer;
    const auto wav = MakeWav(44100, 2, {16384, -8192, 16384, -8192});
    const Handle channel = mixer.SampleChannel(mixer.LoadSample(wav.data(), wav.size(), 1));
    ASSERT_TRUE(mixer.SetVolume(channel, c.volume));
    ASSERT_TRUE(mixer.SetPan(channel, c.pan));
    mixer.Play(channel);
    const auto out = MixFrames(mixer, 2);
    // These are the two sides of the second frame.
    EXPECT_FLOAT_EQ(out[2], c.left);
    EXPECT_FLOAT_EQ(out[3], c.right);
}

// A NaN volume counts as 0 and gives silence, while a NaN pan counts as the centre.
INSTANTIATE_TEST_SUITE_P(Cases, MixerVolumePan,
                         testing::Values(VolumePanCase{1, 0, 0.5f, -0.25f}, VolumePanCase{0.5f, 0, 0.25f, -0.125f},
                                         VolumePanCase{1, -1, 0.5f, 0}, VolumePanCase{1, 1, 0, -0.25f},
                                         VolumePanCase{1, 0.5f, 0.25f, -0.25f},
                                         VolumePanCase{0.5f, -0.25f, 0.25f, -0.09375f},
                                         // Out of range and NaN values are clamped.
                                         VolumePanCase{2, 0, 0.5f, -0.25f}, VolumePanCase{-1, 0, 0, 0},
                                         VolumePanCase{NAN, 0, 0, 0}, VolumePanCase{1, 5, 0, -0.25f},
                                         VolumePanCase{1, NAN, 0.5f, -0.25f}));

TEST_F(MixerTest, AttributesAreReadBackClamped) {
    const Handle channel = Channel(44100, 1, Constant(10, 1));
    EXPECT_EQ(mixer.Volume(channel), 1.0f);
    EXPECT_EQ(mixer.Pan(channel), 0.0f);
    mixer.SetVolume(channel, 1.5f);
    mixer.SetPan(channel, -3);
    EXPECT_EQ(mixer.Volume(channel), 1.0f);
    EXPECT_EQ(mixer.Pan(channel), -1.0f);
    // An unknown handle gives no value at all, since 0 would be a valid volume.
    EXPECT_FALSE(mixer.Volume(999));
    EXPECT_FALSE(mixer.SetVolume(999, 1));
    EXPECT_FALSE(mixer.SetLoop(999, true));
    // Zero is what the creating calls return on failure, so using such a result unchecked is
    // refused here.
    EXPECT_FALSE(mixer.Play(0));
}

TEST_F(MixerTest, LengthsAndPositionsCountFourBytesPerSourceFrame) {
    const Handle sample = LoadWav(22050, 1, Ramp(22050, 1));
    const Handle channel = mixer.SampleChannel(sample);
    // 22050 frames * 4 = 88200, although the mono file stores only two bytes a frame.
    EXPECT_EQ(mixer.Length(sample), 88200u);
    EXPECT_EQ(mixer.Length(channel), 88200u);
    EXPECT_DOUBLE_EQ(mixer.LengthSeconds(channel), 1.0);
    EXPECT_DOUBLE_EQ(mixer.BytesToSeconds(channel, 44100), 0.5);
    EXPECT_EQ(mixer.SecondsToBytes(channel, 0.5), 44100u);
    // 0.00007 * 22050 = 1.54, cut to one frame of four bytes.
    EXPECT_EQ(mixer.SecondsToBytes(channel, 0.00007), 4u);  // cut to whole frames (1.54 frames)
    EXPECT_EQ(mixer.SecondsToBytes(channel, -1), 0u);
    EXPECT_EQ(mixer.SecondsToBytes(channel, NAN), 0u);
    EXPECT_EQ(mixer.Length(12345), 0u);

    EXPECT_TRUE(mixer.SetPosition(channel, 4003));  // cut to frame 1000
    EXPECT_EQ(mixer.Position(channel), 4000u);
    // 88200 is the length itself. The refused call must leave the old position alone, which the
    // next line checks.
    EXPECT_FALSE(mixer.SetPosition(channel, 88200));  // past the last frame
    EXPECT_EQ(mixer.Position(channel), 4000u);
    mixer.Play(channel);
    MixFrames(mixer, 100);  // 50 source frames at half the rate
    // 4000 + 50 * 4 = 4200.
    EXPECT_EQ(mixer.Position(channel), 4200u);
}

TEST_F(MixerTest, ResamplesMono22050ToStereo44100ByLinearInterpolation) {
    const auto ramp = Ramp(50, 100);
    const Handle channel = Channel(22050, 1, ramp);
    EventLog log;
    mixer.SetSync(channel, SyncKind::End, &EventLog::Proc, &log);
    mixer.Play(channel);
    const auto out = MixFrames(mixer, 99);
    // Each source frame covers two output frames: the first is the frame itself, the second lies
    // halfway to the next. For i = 3 these are 300 and (300 + 400) / 2 = 350. The loop stops at 48
    // because the halfway value needs a following frame, which source frame 49 does not have.
    for (size_t i = 0; i < 49; ++i) {
        const float even = ramp[i] / 32768.0f;
        const float odd = (ramp[i] + ramp[i + 1]) / 2 / 32768.0f;
        ASSERT_FLOAT_EQ(out[i * 4], even) << i;
        ASSERT_FLOAT_EQ(out[i * 4 + 1], even) << i;
        ASSERT_FLOAT_EQ(out[i * 4 + 2], odd) << i;
        ASSERT_FLOAT_EQ(out[i * 4 + 3], odd) << i;
    }
    // Output frame 98 is source frame 49, the last. One more output frame belongs to it, so no end
    // event may be waiting yet.
    EXPECT_FLOAT_EQ(out[98 * 2], ramp[49] / 32768.0f);
    mixer.DispatchEvents();
    EXPECT_TRUE(log.channels.empty());
    // The last frame is held for its second output frame, then the pass ends.
    const auto last = MixFrames(mixer, 2);
    EXPECT_FLOAT_EQ(last[0], ramp[49] / 32768.0f);
    EXPECT_EQ(last[2], 0.0f);
    EXPECT_EQ(mixer.DispatchEvents(), 1u);
}

TEST_F(MixerTest, OtherRatesEndAfterTheirLengthInOutputFrames) {
    // 480 frames at 48000 Hz last 10 ms: 441 output frames (one more for
    // the rounding of the step).
    const Handle channel = Channel(48000, 2, Constant(960, 1000));
    EXPECT_DOUBLE_EQ(mixer.LengthSeconds(channel), 0.01);
    EventLog log;
    mixer.SetSync(channel, SyncKind::End, &EventLog::Proc, &log);
    mixer.Play(channel);
    // 440 frames fall short of the end, and the two mixed below reach 442, which is enough with or
    // without the extra rounding frame.
    MixFrames(mixer, 440);
    mixer.DispatchEvents();
    EXPECT_TRUE(log.channels.empty());
    MixFrames(mixer, 2);
    mixer.DispatchEvents();
    EXPECT_EQ(log.channels.size(), 1u);
}

class MixerLoopBlocks : public testing::TestWithParam<size_t> {};

// 1050 frames over a 100-frame loop are ten full passes and half of another. The events, the final
// position and each sample must come out the same for all block sizes.
TEST_P(MixerLoopBlocks, LoopingChannelPostsOneEndEventPerPassAndWraps) {
    const size_t block = GetParam();
    Mixer mixer;
    const auto wav = MakeWav(44100, 1, Ramp(100, 10));
    const Handle channel = mixer.SampleChannel(mixer.LoadSample(wav.data(), wav.size(), 1));
    EventLog log;
    mixer.SetSync(channel, SyncKind::End, &EventLog::Proc, &log);
    mixer.SetLoop(channel, true);
    mixer.Play(channel);
    std::vector<float> out(block * 2);
    std::vector<float> all;
    for (size_t mixed = 0; mixed < 1050; mixed += block) {
        // The last block is cut to what is left: with blocks of 37, 28 of them make 1036 and the
        // last takes 14.
        const size_t n = std::min(block, 1050 - mixed);
        mixer.Mix(out.data(), n);
        all.insert(all.end(), out.begin(), out.begin() + static_cast<std::ptrdiff_t>(n * 2));
    }
    EXPECT_EQ(mixer.DispatchEvents(), 10u);
    EXPECT_EQ(log.channels, std::vector<Handle>(10, channel));
    EXPECT_EQ(mixer.Position(channel), 50u * 4);
    EXPECT_EQ(mixer.State(channel), ChannelState::Playing);
    // The wrap is seamless: frame k plays source frame k mod 100.
    for (size_t k = 0; k < 1050; ++k) ASSERT_FLOAT_EQ(all[k * 2], (k % 100) * 10 / 32768.0f) << k;
}

// Size 1 wraps between calls, 37 mostly in the middle of a block, 100 exactly on a block's edge,
// and 1050 puts all ten wraps into a single Mix call.
INSTANTIATE_TEST_SUITE_P(BlockSizes, MixerLoopBlocks, testing::Values(1, 37, 100, 1050));

TEST_F(MixerTest, UnloopedChannelStopsAtItsEndAndPlaysAgainFromTheStart) {
    const Handle channel = Channel(44100, 1, Ramp(100, 10));
    EventLog log;
    mixer.SetSync(channel, SyncKind::End, &EventLog::Proc, &log);
    mixer.Play(channel);
    MixFrames(mixer, 250);
    EXPECT_EQ(mixer.DispatchEvents(), 1u);
    EXPECT_EQ(mixer.State(channel), ChannelState::Stopped);
    // A finished channel reports its full length as position, a value that SetPosition would
    // refuse.
    EXPECT_EQ(mixer.Position(channel), mixer.Length(channel));
    mixer.Play(channel);
    const auto out = MixFrames(mixer, 2);
    // Frame 1 is compared because frame 0 of the ramp is zero and would look the same as silence.
    EXPECT_FLOAT_EQ(out[2], 10 / 32768.0f);
}

TEST_F(MixerTest, PauseKeepsThePositionAndPlayResumesThere) {
    const Handle channel = Channel(44100, 1, Ramp(1000, 16));
    EXPECT_FALSE(mixer.Pause(channel));  // not playing
    mixer.Play(channel);
    MixFrames(mixer, 300);
    ASSERT_TRUE(mixer.Pause(channel));
    EXPECT_EQ(mixer.State(channel), ChannelState::Paused);
    // 300 frames * 4 bytes.
    EXPECT_EQ(mixer.Position(channel), 1200u);
    const auto silent = MixFrames(mixer, 200);
    for (float v : silent) ASSERT_EQ(v, 0.0f);
    EXPECT_EQ(mixer.Position(channel), 1200u);
    ASSERT_TRUE(mixer.Play(channel));
    const auto out = MixFrames(mixer, 1);
    // The first frame after the pause is source frame 300, the one that was due when Pause came.
    EXPECT_FLOAT_EQ(out[0], 300 * 16 / 32768.0f);
    // Stop keeps the position too; Play on a playing channel changes nothing.
    ASSERT_TRUE(mixer.Stop(channel));
    EXPECT_EQ(mixer.State(channel), ChannelState::Stopped);
    EXPECT_EQ(mixer.Position(channel), 1204u);
    mixer.Play(channel);
    mixer.Play(channel);
    // The second Play neither rewinds nor skips: frame 301 follows the 300 heard before Stop.
    EXPECT_FLOAT_EQ(MixFrames(mixer, 1)[0], 301 * 16 / 32768.0f);
}

TEST_F(MixerTest, GlobalPauseOutputsSilenceAndHoldsEverything) {
    const Handle channel = Channel(44100, 1, Ramp(1000, 16));
    mixer.Play(channel);
    mixer.SlideVolume(channel, 0, 10);
    // 100 of the slide's 441 frames, so the pause comes in the middle of it with the volume at
    // about 0.77.
    MixFrames(mixer, 100);
    const uint64_t clock = mixer.Clock();
    const float volume = *mixer.Volume(channel);
    mixer.PauseOutput();
    EXPECT_TRUE(mixer.IsOutputPaused());
    // More than the 341 frames the slide has left. If the clock ran on during the pause, the slide
    // would be over and the volume check below would fail.
    const auto silent = MixFrames(mixer, 500);
    for (float v : silent) ASSERT_EQ(v, 0.0f);
    EXPECT_EQ(mixer.Clock(), clock);
    EXPECT_EQ(mixer.Position(channel), 400u);
    EXPECT_EQ(*mixer.Volume(channel), volume);
    // The global pause is separate from the channels' own states, so the channel is not reported
    // as Paused.
    EXPECT_EQ(mixer.State(channel), ChannelState::Playing);
    mixer.ResumeOutput();
    const auto out = MixFrames(mixer, 1);
    // Source frame 100 at exactly the held volume: both playback and slide go on from where they
    // stood.
    EXPECT_FLOAT_EQ(out[0], 100 * 16 / 32768.0f * volume);
    EXPECT_EQ(mixer.Clock(), clock + 1);
}
