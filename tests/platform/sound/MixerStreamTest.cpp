/*
 * Checks channels that decode their file while mixing instead of up front. CreateStream returns a
 * handle that is itself the channel, so playing, seeking, looping and syncs work on it directly
 * and FreeStream ends it. The fixture streams a ramp longer than the decoded window, where each
 * frame has its own value, so a wrong refill or seek shows as a wrong sample. Further tests
 * compare a stream with a sample made from the same bytes, and follow a stream whose data is cut
 * short.
 */
#include <gtest/gtest.h>

#include "platform/sound/Mixer.h"
#include "platform/sound/PcmEncoder.h"
#include "SoundTestUtil.h"

using namespace plat::sound;
using namespace soundtest;

namespace {

// Frames longer than the stream's decoded window, so mixing crosses refills.
constexpr size_t kFrames = 10000;

// What source frame `frame` should sound like at full volume. The last one, 9999, gives 29997,
// which still fits 16 bits, so no two frames of the ramp share a value.
float RampValue(size_t frame) { return static_cast<float>(frame * 3) / 32768.0f; }

// Mixes `frames` frames in calls of at most `block` and joins the results into 2 * frames
// interleaved floats. The last call may be shorter, and only its n * 2 fresh floats are copied,
// not the leftovers of the call before.
std::vector<float> MixAll(Mixer& mixer, size_t frames, size_t block) {
    std::vector<float> all;
    std::vector<float> out(block * 2);
    for (size_t mixed = 0; mixed < frames; mixed += block) {
        const size_t n = std::min(block, frames - mixed);
        mixer.Mix(out.data(), n);
        all.insert(all.end(), out.begin(), out.begin() + static_cast<std::ptrdiff_t>(n * 2));
    }
    return all;
}

class MixerStream : public testing::Test {
protected:
    void SetUp() override {
        wav = MakeWav(44100, 1, Ramp(kFrames, 3));
        stream = mixer.CreateStream(wav.data(), wav.size());
        ASSERT_NE(stream, 0u);
        // The log collects one entry for each finished pass of the stream.
        mixer.SetSync(stream, SyncKind::End, &EventLog::Proc, &log);
    }

    std::vector<uint8_t> wav;
    Mixer mixer;
    Handle stream = 0;
    EventLog log;
};

}  // namespace

TEST_F(MixerStream, DecodesOnTheFlyAcrossItsWindowAndLoops) {
    // The stream keeps its own copy of the bytes.
    std::fill(wav.begin(), wav.end(), 0);
    EXPECT_EQ(mixer.Length(stream), kFrames * 4);
    mixer.SetLoop(stream, true);
    mixer.Play(stream);
    // Two and a half passes of 10000 frames: two end events, and a position of 5000 frames at the
    // finish.
    const auto out = MixAll(mixer, 25000, 1000);
    for (size_t k = 0; k < 25000; ++k) {
        ASSERT_FLOAT_EQ(out[k * 2], RampValue(k % kFrames)) << k;
        ASSERT_FLOAT_EQ(out[k * 2 + 1], RampValue(k % kFrames)) << k;
    }
    EXPECT_EQ(mixer.DispatchEvents(), 2u);
    EXPECT_EQ(mixer.Position(stream), 5000u * 4);
}

TEST_F(MixerStream, SetPositionSeeksBothWays) {
    mixer.Play(stream);
    MixAll(mixer, 100, 100);
    // First a jump forward from frame 100 to 8000, then one back from 8001 to 50. Positions are in
    // bytes, four to a frame.
    ASSERT_TRUE(mixer.SetPosition(stream, 8000 * 4));
    EXPECT_FLOAT_EQ(MixFrames(mixer, 1)[0], RampValue(8000));
    ASSERT_TRUE(mixer.SetPosition(stream, 50 * 4));
    const auto out = MixFrames(mixer, 5000);
    for (size_t k = 0; k < 5000; ++k) ASSERT_FLOAT_EQ(out[k * 2], RampValue(50 + k)) << k;
    // The length itself is not a valid position; the last one is frame 9999. The refused call
    // leaves the stream at frame 5050, so the 6000 frames mixed next run past the end.
    EXPECT_FALSE(mixer.SetPosition(stream, kFrames * 4));
    // Unlooped, the stream stops at its end with one event.
    MixFrames(mixer, 6000);
    EXPECT_EQ(mixer.State(stream), ChannelState::Stopped);
    EXPECT_EQ(mixer.DispatchEvents(), 1u);
}

TEST_F(MixerStream, FreeStreamEndsTheChannelAndItsSyncs) {
    mixer.Play(stream);
    MixFrames(mixer, kFrames + 10);  // the end event is waiting
    EXPECT_TRUE(mixer.FreeStream(stream));
    EXPECT_FALSE(mixer.FreeStream(stream));
    EXPECT_FALSE(mixer.Play(stream));
    EXPECT_EQ(mixer.DispatchEvents(), 0u);
    // A sample's channel is not a stream.
    const Handle channel = mixer.SampleChannel(mixer.LoadSample(wav.data(), wav.size(), 1));
    EXPECT_FALSE(mixer.FreeStream(channel));
}

// One encoded form to compare; `name` becomes the suffix of the test's name.
struct SameOutputCase {
    const char* name;
    AudioFileFormat format;
    int rate;
    int channels;
};

class MixerStreamMatchesSample : public testing::TestWithParam<SameOutputCase> {};

TEST_P(MixerStreamMatchesSample, StreamAndSampleMixTheSameFrames) {
    const SameOutputCase& c = GetParam();
    // As many frames as the rate, so the sound fills 44100 output frames whatever the rate of the
    // file.
    const size_t frames = static_cast<size_t>(c.rate);  // one second
    const auto sine = SineFloats(frames, c.channels, 440, c.rate, 0.5f);
    const auto bytes = EncodeAudio(c.format, c.rate, c.channels, sine.data(), frames);
    ASSERT_FALSE(bytes.empty());
    // Two mixers, because channels of one mixer would be added together and could not be compared.
    Mixer sampleMixer;
    Mixer streamMixer;
    const Handle sample = sampleMixer.SampleChannel(sampleMixer.LoadSample(bytes.data(), bytes.size(), 1));
    const Handle stream = streamMixer.CreateStream(bytes.data(), bytes.size());
    ASSERT_NE(sample, 0u);
    ASSERT_NE(stream, 0u);
    EXPECT_EQ(sampleMixer.Length(sample), streamMixer.Length(stream));
    sampleMixer.Play(sample);
    streamMixer.Play(stream);
    const auto expected = MixAll(sampleMixer, 44100, 1024);
    const auto actual = MixAll(streamMixer, 44100, 1024);
    ASSERT_EQ(expected.size(), actual.size());
    // Counting the differences gives one failure with a number instead of one for each sample. The
    // floats must be equal bit for bit in value, even for lossy formats, since both sides decode
    // the same bytes.
    size_t different = 0;
    for (size_t i = 0; i < expected.size(); ++i) different += expected[i] != actual[i];
    EXPECT_EQ(different, 0u);
    // Two silent outputs would match as well, so the peak must be near the sine's 0.5. The
    // tolerance leaves room for lossy coding and resampling.
    float peak = 0;
    for (float v : actual) peak = std::max(peak, v);
    EXPECT_NEAR(peak, 0.5f, 0.05f);
}

// The 22050 and 48000 Hz cases go through resampling, the 44100 Hz ones do not. The names may hold
// only letters, digits and underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Formats, MixerStreamMatchesSample,
                         testing::Values(SameOutputCase{"Wav22050Stereo", AudioFileFormat::Wav16, 22050, 2},
                                         SameOutputCase{"OggVorbis", AudioFileFormat::OggVorbis, 44100, 1},
                                         SameOutputCase{"Flac48000", AudioFileFormat::Flac16, 48000, 2},
                                         SameOutputCase{"Mp3", AudioFileFormat::Mp3, 44100, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MixerStreamDamaged, ACutStreamEndsWhereItsDataEnds) {
    const auto sine = SineFloats(44100, 1, 440, 44100, 0.5f);
    auto flac = EncodeAudio(AudioFileFormat::Flac16, 44100, 1, sine.data(), 44100);
    // The front of the file survives with its header, so the stream still opens and reports the
    // full length.
    flac.resize(flac.size() / 2);
    Mixer mixer;
    const Handle stream = mixer.CreateStream(flac.data(), flac.size());
    ASSERT_NE(stream, 0u);
    EXPECT_EQ(mixer.Length(stream), 44100u * 4);  // as declared
    EventLog log;
    mixer.SetSync(stream, SyncKind::End, &EventLog::Proc, &log);
    // With looping the cut shows as an early wrap, and each pass posts its own end event.
    mixer.SetLoop(stream, true);
    mixer.Play(stream);
    MixFrames(mixer, 44100);
    mixer.DispatchEvents();
    // The first pass ended early; the length is now what really decodes.
    ASSERT_GE(log.channels.size(), 1u);
    const uint64_t real = mixer.Length(stream);
    EXPECT_GT(real, 0u);
    EXPECT_LT(real, 44100u * 4);
    const size_t passes = log.channels.size();
    // `real` is in bytes, hence the division by four. Two full lengths of a looping channel cross
    // its end exactly twice, wherever in the pass the mixing starts.
    MixFrames(mixer, static_cast<size_t>(real / 4) * 2);
    mixer.DispatchEvents();
    EXPECT_EQ(log.channels.size(), passes + 2);
}
