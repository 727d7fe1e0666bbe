// Theora playback of a generated clip with a 1366 x 768 picture (coded
// 1376 x 768) at 30 frames a second: decoding plus conversion frame by frame
// in the 24-bit and 32-bit blue-first layouts (frames per second and the
// multiple of real time), the conversion alone (megapixels per second), and
// catching up from 30 frames behind.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/BenchTempFolder.h"
#include "foundation/SearchFolders.h"
#include "movie/CGVideo2Clip.h"
#include "movie/CGVideo2Timer.h"
#include "movie/EGVideoPixelFormat.h"
#include "movie/VideoFrameConvert.h"
#include "platform/os/Text.h"
#include "tools/testclip/TestClip.h"

namespace {

using KV3::CGVideo2Clip;

constexpr int32_t kFps = 30;
// Ninety frames at 30 a second make a three-second clip, long enough for the catch-up run to
// finish without reaching the end.
constexpr int32_t kFrames = 90;
constexpr float kFrameTime = 1.0f / kFps;

// The clip, written once into a folder that is made current.
class ClipFile {
public:
    // Each early return leaves m_ok false, which the benchmarks test before they open the clip.
    ClipFile() {
        kv3tools::TestClipSettings settings;
        settings.width = 1366;
        settings.height = 768;
        settings.fps = kFps;
        settings.frames = kFrames;
        settings.keyFrameInterval = 32;
        settings.content = kv3tools::ClipContent::kTextured;
        kv3tools::TestClip clip;
        if (!kv3tools::TestClip_Make(settings, &clip) || m_folder.path().empty()) return;
        std::FILE* file = std::fopen((m_folder.path() + "/bench.ogv").c_str(), "wb");
        if (file == nullptr) return;
        m_ok = std::fwrite(clip.bytes.data(), 1, clip.bytes.size(), file) == clip.bytes.size();
        // fclose comes first in the expression so that it runs even when the write was short; a
        // failed flush also clears the flag.
        m_ok = std::fclose(file) == 0 && m_ok;
        // The folder becomes current only after a complete write, and the benchmarks rely on it to
        // open bench.ogv by bare name.
        m_ok = m_ok && KV3::Dir_SetCurrent(plat::Utf8ToUtf16(m_folder.path()).c_str(), true);
    }
    bool Ok() const { return m_ok; }

private:
    BenchTempFolder m_folder{"kv3video"};
    bool m_ok = false;
};

// The clip is generated on the first call and shared from then on, so its cost falls outside the
// timed loops.
const ClipFile& Clip() {
    static const ClipFile file;
    return file;
}

void DecodeAndConvert(benchmark::State& state) {
    if (!Clip().Ok()) {
        state.SkipWithError("the clip could not be made");
        return;
    }
    CGVideo2Clip* clip = new CGVideo2Clip();
    clip->Open(u"bench.ogv", static_cast<int32_t>(state.range(0)), true);
    // The library picks the iteration count, which can exceed the 90 frames of the clip, so
    // playback has to wrap around.
    clip->SetLoop(true);
    int64_t frames = 0;
    for (auto _ : state) {
        // Each iteration advances the clip by one frame period, however long the decoding really
        // took.
        clip->Update(kFrameTime);
        KV3::CGVideo2FrameView view;
        // Only updates after which GetFrame succeeds are counted, so the rate is based on frames
        // delivered rather than on iterations.
        if (clip->GetFrame(&view)) {
            benchmark::DoNotOptimize(view.pixels[view.rowWidth * 100]);
            clip->ClearNewFrame();
            ++frames;
        }
    }
    // This is still a plain total; kIsRate divides it by the elapsed time. For example, 300 frames
    // in 2 seconds report 150 fps and 300 / 30 / 2 = 5 times real time.
    const double perSecond = static_cast<double>(frames);
    state.counters["fps"] = benchmark::Counter(perSecond, benchmark::Counter::kIsRate);
    state.counters["x_real_time"] = benchmark::Counter(perSecond / kFps, benchmark::Counter::kIsRate);
    clip->Release();
}

void ConvertOnly(benchmark::State& state) {
    KV3::VideoYUVTables_Build();
    constexpr int32_t kWidth = 1376;
    constexpr int32_t kHeight = 768;
    std::vector<uint8_t> luma(size_t{kWidth} * kHeight);
    // Each chroma plane is halved both ways: 688 * 384 = 264,192 samples, a quarter of the
    // 1,056,768 luma samples.
    std::vector<uint8_t> cb(luma.size() / 4);
    std::vector<uint8_t> cr(luma.size() / 4);
    for (size_t i = 0; i < luma.size(); ++i) luma[i] = static_cast<uint8_t>(i * 7 + (i >> 9));
    for (size_t i = 0; i < cb.size(); ++i) {
        // Cb runs from 96 to 159 and changes with each sample. Cr runs from 160 down to 97 and
        // changes every 16 samples, because the shift binds tighter than the mask.
        cb[i] = static_cast<uint8_t>(96 + (i & 63));
        cr[i] = static_cast<uint8_t>(160 - (i >> 4 & 63));
    }
    const KV3::VideoYCbCrFrame frame{{kWidth, kHeight, kWidth, luma.data()},
                                     {kWidth / 2, kHeight / 2, kWidth / 2, cb.data()},
                                     {kWidth / 2, kHeight / 2, kWidth / 2, cr.data()}};
    const auto format = static_cast<int32_t>(state.range(0));
    std::vector<uint8_t> out(size_t{kWidth} * kHeight * KV3::VideoPixelFormat_BytesReserved(format));
    const KV3::VideoConverter convert = KV3::VideoConverter_ForFormat(format);
    for (auto _ : state) {
        convert(frame, out.data(), kWidth);
        // Makes the compiler treat the output buffer as read, so the conversion cannot be dropped
        // as unused work.
        benchmark::ClobberMemory();
    }
    state.counters["megapixels_per_s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kWidth * kHeight / 1e6, benchmark::Counter::kIsRate);
}

// Thirty frames behind: the timer jumps a second ahead of the frame shown.
void CatchUpThirtyFrames(benchmark::State& state) {
    if (!Clip().Ok()) {
        state.SkipWithError("the clip could not be made");
        return;
    }
    CGVideo2Clip* clip = new CGVideo2Clip();
    clip->Open(u"bench.ogv", KV3::VPF_BGRX, true);
    for (auto _ : state) {
        // Rewinding and moving to the starting point are kept out of the measurement.
        state.PauseTiming();
        clip->Rewind();
        // Stopping half a period past frame 10 keeps float rounding from tipping the position over
        // a frame boundary. The timed step then moves it from 10.5 to 40.5 periods, well inside
        // the 90 frames.
        clip->Update(kFrameTime * 10.5f);
        clip->ClearNewFrame();
        state.ResumeTiming();
        clip->Update(kFrameTime * 30.0f);
        benchmark::DoNotOptimize(clip->GetCurrentFrame());
    }
    state.counters["frame_reached"] = clip->GetCurrentFrame();
    clip->Release();
}

}  // namespace

BENCHMARK(DecodeAndConvert)->Arg(KV3::VPF_BGR)->Arg(KV3::VPF_BGRX)->Unit(benchmark::kMillisecond);
BENCHMARK(ConvertOnly)->Arg(KV3::VPF_BGR)->Arg(KV3::VPF_BGRX)->Unit(benchmark::kMillisecond);
BENCHMARK(CatchUpThirtyFrames)->Unit(benchmark::kMillisecond);
