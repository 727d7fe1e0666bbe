// Mixer cost per second of output with many voices, and the time to open a
// long Ogg Vorbis stream up to its first mixed buffer.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/sound/Mixer.h"
#include "platform/sound/PcmEncoder.h"

using namespace plat::sound;

namespace {

constexpr size_t kBlock = 1024;

std::vector<float> Sine(size_t frames, int channels, double hz, int rate) {
    std::vector<float> out(frames * static_cast<size_t>(channels));
    for (size_t i = 0; i < frames; ++i) {
        const auto v = static_cast<float>(0.3 * std::sin(2 * M_PI * hz * static_cast<double>(i) / rate));
        for (int c = 0; c < channels; ++c) out[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] = v;
    }
    return out;
}

std::vector<uint8_t> Wav(int rate, int channels, double seconds) {
    const auto frames = static_cast<size_t>(rate * seconds);
    const auto pcm = Sine(frames, channels, 330, rate);
    return EncodeAudio(AudioFileFormat::Wav16, rate, channels, pcm.data(), frames);
}

// Voices alternate between a 22050 Hz mono and a 48000 Hz stereo sample, so
// every one is resampled; all loop, pan and slide their volume throughout.
void MixVoices(benchmark::State& state) {
    const auto voices = static_cast<int>(state.range(0));
    Mixer mixer;
    const auto mono = Wav(22050, 1, 1.3);
    const auto stereo = Wav(48000, 2, 0.7);
    const Handle samples[2] = {mixer.LoadSample(mono.data(), mono.size(), voices),
                               mixer.LoadSample(stereo.data(), stereo.size(), voices)};
    for (int v = 0; v < voices; ++v) {
        const Handle channel = mixer.SampleChannel(samples[v % 2]);
        mixer.SetLoop(channel, true);
        mixer.SetPan(channel, static_cast<float>(v % 5) * 0.5f - 1);
        mixer.Play(channel);
    }
    std::vector<float> out(kBlock * 2);
    for (auto _ : state) {
        state.PauseTiming();
        // Fresh hour-long slides, so every voice slides for the whole second.
        for (Handle channel = 1; channel < 1000; ++channel) mixer.SlideVolume(channel, 0.1f, 3600000);
        state.ResumeTiming();
        for (size_t mixed = 0; mixed < kOutputRate; mixed += kBlock) {
            mixer.Mix(out.data(), std::min<size_t>(kBlock, kOutputRate - mixed));
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel("time per second of output");
}
BENCHMARK(MixVoices)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond);

// A three-minute stereo Ogg Vorbis file, made once.
const std::vector<uint8_t>& LongOgg() {
    static const std::vector<uint8_t> bytes = [] {
        constexpr size_t kFrames = size_t{44100} * 180;
        const auto pcm = Sine(kFrames, 2, 440, 44100);
        return EncodeAudio(AudioFileFormat::OggVorbis, 44100, 2, pcm.data(), kFrames);
    }();
    return bytes;
}

void OpenOggStreamToFirstBuffer(benchmark::State& state) {
    const auto& ogg = LongOgg();
    Mixer mixer;
    std::vector<float> out(kBlock * 2);
    for (auto _ : state) {
        const Handle stream = mixer.CreateStream(ogg.data(), ogg.size());
        mixer.Play(stream);
        mixer.Mix(out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
        mixer.FreeStream(stream);
    }
    state.counters["file_MB"] = static_cast<double>(ogg.size()) / 1e6;
}
BENCHMARK(OpenOggStreamToFirstBuffer)->Unit(benchmark::kMillisecond);

}  // namespace
