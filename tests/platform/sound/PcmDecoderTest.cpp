/*
 * Decodes WAV, FLAC, Ogg Vorbis and MP3 bytes built in memory, so no sound files are needed. Good
 * input is either a hand-made WAV, whose exact samples are expected back, or an encoded sine,
 * compared within an error limit. Damaged input is mostly made from such good bytes by cutting or
 * inverting them, and goes through DecodeWhole and the mixer alike. The remaining tests cover the
 * size cap, seeking and extra WAV chunks.
 */
#include "platform/sound/PcmDecoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/sound/Mixer.h"
#include "platform/sound/PcmEncoder.h"
#include "SoundTestUtil.h"

using namespace plat::sound;
using namespace soundtest;

namespace {

// The size must not exceed bytes.size(), as the iterator range is not checked.
std::vector<uint8_t> Cut(const std::vector<uint8_t>& bytes, size_t size) {
    return std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
}

std::vector<uint8_t> Encoded(AudioFileFormat format, size_t frames, int channels = 1) {
    // 441 Hz at 44100 frames per second repeats every 100 frames. Amplitude 0.5 leaves lossy
    // codecs room to overshoot without clipping.
    const auto sine = SineFloats(frames, channels, 441, 44100, 0.5f);
    return EncodeAudio(format, 44100, channels, sine.data(), frames);
}

// The byte just after the first `pages` Ogg pages (27-byte header whose
// byte 26 counts the segments, the segment sizes, then the segments).
size_t OggPagesEnd(const std::vector<uint8_t>& ogg, int pages) {
    size_t offset = 0;
    for (int i = 0; i < pages; ++i) {
        // A page with one 30-byte segment ends at 27 + 1 + 30 = 58, where the next header starts.
        // If fewer pages exist than asked for, at() throws instead of reading past the end.
        const size_t segments = ogg.at(offset + 26);
        size_t body = 0;
        for (size_t k = 0; k < segments; ++k) body += ogg.at(offset + 27 + k);
        offset += 27 + segments + body;
    }
    return offset;
}

}  // namespace

TEST(PcmDecoder, HandMadeWavDecodesToItsExactSamples) {
    const std::vector<int16_t> samples = {0, 1000, -1000, 32767, -32768, 7};
    const auto wav = MakeWav(22050, 2, samples);
    const auto pcm = DecodeWhole(wav.data(), wav.size());
    ASSERT_TRUE(pcm);
    EXPECT_EQ(pcm->rate, 22050);
    EXPECT_EQ(pcm->channels, 2);
    // Six interleaved values over two channels make three frames.
    EXPECT_EQ(pcm->frames, 3u);
    EXPECT_EQ(pcm->samples, samples);
}

TEST(PcmDecoder, MoreThanTwoChannelsKeepTheFirstTwo) {
    // Two frames of four channels: 1 2 3 4 | 5 6 7 8.
    const auto wav = MakeWav(44100, 4, {1, 2, 3, 4, 5, 6, 7, 8});
    const auto pcm = DecodeWhole(wav.data(), wav.size());
    ASSERT_TRUE(pcm);
    EXPECT_EQ(pcm->channels, 2);
    EXPECT_EQ(pcm->samples, (std::vector<int16_t>{1, 2, 5, 6}));
}

struct FormatCase {
    const char* name;
    AudioFileFormat format;
    int channels;
    double maxRmsError;  // against the encoded sine, full scale = 1
};

class PcmDecoderFormats : public testing::TestWithParam<FormatCase> {};

TEST_P(PcmDecoderFormats, EncodedSineDecodesWithItsLengthAndShape) {
    const FormatCase& c = GetParam();
    constexpr size_t kFrames = 44100;
    const auto sine = SineFloats(kFrames, c.channels, 441, 44100, 0.5f);
    const auto bytes = EncodeAudio(c.format, 44100, c.channels, sine.data(), kFrames);
    ASSERT_FALSE(bytes.empty());
    const auto pcm = DecodeWhole(bytes.data(), bytes.size());
    ASSERT_TRUE(pcm);
    EXPECT_EQ(pcm->rate, 44100);
    EXPECT_EQ(pcm->channels, c.channels);
    // Fatal on a mismatch, because the loop below indexes the decoded samples by the sine's size
    // and would run past a shorter result.
    ASSERT_EQ(pcm->frames, kFrames);
    double error = 0;
    for (size_t i = 0; i < sine.size(); ++i) {
        // Dividing by 32768 brings a 16-bit sample to the sine's scale: 16384 becomes 0.5.
        const double d = pcm->samples[i] / 32768.0 - sine[i];
        error += d * d;
    }
    // The lossless formats may be off by one 16-bit step, 1 / 32768. The lossy limit of 0.02 also
    // catches lost alignment: a shift of a single frame in this sine already gives an RMS error of
    // about 0.022.
    EXPECT_LT(std::sqrt(error / static_cast<double>(sine.size())), c.maxRmsError);
}

// The name of each case becomes part of the test's name, so it must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Formats, PcmDecoderFormats,
    testing::Values(FormatCase{"Wav", AudioFileFormat::Wav16, 2, 1.0 / 32768},
                    FormatCase{"Flac", AudioFileFormat::Flac16, 1, 1.0 / 32768},
                    FormatCase{"OggVorbis", AudioFileFormat::OggVorbis, 1, 0.02},
                    FormatCase{"Mp3", AudioFileFormat::Mp3, 2, 0.02}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadCase {
    const char* name;
    std::vector<uint8_t> bytes;
    bool streamOpens;  // a stream only finds damage past its header while it plays
};

class PcmDecoderBadData : public testing::TestWithParam<BadCase> {};

TEST_P(PcmDecoderBadData, FailsCleanlyAsSampleAndStream) {
    const BadCase& c = GetParam();
    EXPECT_FALSE(DecodeWhole(c.bytes.data(), c.bytes.size()));
    Mixer mixer;
    // A handle of 0 means failure, for samples and for streams.
    EXPECT_EQ(mixer.LoadSample(c.bytes.data(), c.bytes.size(), 16), 0u);
    const Handle stream = mixer.CreateStream(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(stream != 0, c.streamOpens);
}

// The bytes with one byte inverted.
std::vector<uint8_t> Flipped(std::vector<uint8_t> bytes, size_t at) {
    bytes.at(at) ^= 0xFF;
    return bytes;
}

std::vector<BadCase> BadCases() {
    // The file is 44 header bytes plus 2000 data bytes. Cutting it at 12 leaves no chunk at all,
    // at 30 ends ten bytes into the 16-byte "fmt " body, and at 44 + 500 keeps 250 of the 1000
    // frames the header declares.
    const auto wav = MakeWav(44100, 1, Ramp(1000, 3));
    const auto ogg = Encoded(AudioFileFormat::OggVorbis, 44100);
    const auto flac = Encoded(AudioFileFormat::Flac16, 44100);
    const auto mp3 = Encoded(AudioFileFormat::Mp3, 44100);
    const std::string text = "this is not a sound file at all";
    std::vector<uint8_t> noise(4096);
    // Computed from the index alone, so the noise is the same on every run.
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
    return {
        {"Empty", {}, false},
        {"Text", std::vector<uint8_t>(text.begin(), text.end()), false},
        {"Noise", noise, false},
        {"RiffHeaderOnly", Cut(wav, 12), false},
        {"WavCutInFmt", Cut(wav, 30), false},
        {"WavCutInData", Cut(wav, 44 + 500), false},
        // The data chunk claims 2 GB while 8 bytes follow.
        {"WavHugeDataLength", MakeWav(44100, 1, Ramp(4, 1), 0x7FFFFFF0), false},
        {"WavNoFrames", MakeWav(44100, 1, {}), false},
        {"WavZeroRate", MakeWav(0, 1, Ramp(100, 1)), false},
        {"OggCutInHalf", Cut(ogg, ogg.size() / 2), false},
        {"OggIdentificationPageOnly", Cut(ogg, OggPagesEnd(ogg, 1)), false},
        {"OggHeaderPagesOnly", Cut(ogg, OggPagesEnd(ogg, 2)), false},
        // Damaged header packets (the vendor's name in the identification
        // packet; a byte of the setup packet, which the page carries last).
        {"OggDamagedIdentification", Flipped(ogg, 28 + 7), false},
        {"OggDamagedSetup", Flipped(ogg, OggPagesEnd(ogg, 2) - 2), false},
        {"FlacCutInHalf", Cut(flac, flac.size() / 2), true},
        {"Mp3CutInHalf", Cut(mp3, mp3.size() / 2), true},
    };
}

INSTANTIATE_TEST_SUITE_P(Cases, PcmDecoderBadData, testing::ValuesIn(BadCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PcmDecoder, DecodedSizeIsCapped) {
    const auto wav = MakeWav(44100, 1, Ramp(1000, 1));
    // The cap is inclusive: 1000 frames pass a cap of 1000 and fail one of 999.
    EXPECT_TRUE(DecodeWhole(wav.data(), wav.size(), 1000));
    EXPECT_FALSE(DecodeWhole(wav.data(), wav.size(), 999));
    // The cap also holds where the length is known only by decoding.
    const auto mp3 = Encoded(AudioFileFormat::Mp3, 20000);
    EXPECT_TRUE(DecodeWhole(mp3.data(), mp3.size(), 20000));
    EXPECT_FALSE(DecodeWhole(mp3.data(), mp3.size(), 10000));
}

TEST(PcmDecoder, SeekAndReadInPieces) {
    const auto wav = MakeWav(44100, 1, Ramp(5000, 2));
    auto decoder = PcmDecoder::Open(wav.data(), wav.size());
    ASSERT_TRUE(decoder);
    EXPECT_EQ(decoder->DeclaredFrames(), 5000u);
    EXPECT_FALSE(decoder->LengthIsEstimate());
    ASSERT_TRUE(decoder->Seek(4990));
    std::vector<int16_t> out(100);
    ASSERT_EQ(decoder->Read(out.data(), 100), 10u);  // only ten frames are left
    // The ramp's scale is 2, so frame 4990 holds 9980; the value proves that the seek landed on
    // the exact frame.
    EXPECT_EQ(out[0], 4990 * 2);
    EXPECT_EQ(out[9], 4999 * 2);
    EXPECT_EQ(decoder->Read(out.data(), 100), 0u);
    EXPECT_FALSE(decoder->Seek(5001));
}

TEST(PcmDecoder, WavChunksBeforeTheDataAreSkipped) {
    auto wav = MakeWav(44100, 1, Ramp(100, 5));
    // A 3-byte "junk" chunk (padded to 4) between "fmt " and "data".
    const std::vector<uint8_t> junk = {'j', 'u', 'n', 'k', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    // Offset 36 is where "data" starts: 12 bytes of RIFF header, 8 of chunk header and 16 of "fmt
    // " body.
    wav.insert(wav.begin() + 36, junk.begin(), junk.end());
    // Changing the lowest byte is enough only while nothing carries: 36 + 200 data bytes is 236,
    // and the 12 inserted bytes make it 248. A longer ramp would need the other size bytes updated
    // too.
    wav[4] = static_cast<uint8_t>(wav[4] + junk.size());  // RIFF size
    const auto pcm = DecodeWhole(wav.data(), wav.size());
    ASSERT_TRUE(pcm);
    EXPECT_EQ(pcm->samples, Ramp(100, 5));
    // Cut inside the data, the same file is refused.
    EXPECT_FALSE(DecodeWhole(wav.data(), wav.size() - 2));
}
