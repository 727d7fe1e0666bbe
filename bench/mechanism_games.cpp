// The ball and sound games per frame: one update and drawing on the null
// backend of a ball game of 40 balls that keeps turning (the time of an
// iteration is the time of a frame, with its draw calls), and one frame of
// a sound game playing back a sequence of 20 steps of short sounds on an
// offline sound device (the frame mixes its 1/60 s of output, runs the
// sound manager's update and the game's update). Both report allocations
// per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "audio/CGSndManager.h"
#include "audio/CSndDevice.h"
#include "bench/MiniGameBenchHost.h"
#include "bench/BenchTempFolder.h"
#include "foundation/DataFiles.h"
#include "minigames/tiles/CGGameEightLevelObject.h"
#include "minigames/tiles/CGGameSoundLevelObject.h"
#include "minigames/tiles/TilesKinds.h"
#include "platform/os/Random.h"
#include "platform/sound/PcmEncoder.h"
#include "scene/CGCmdEvent.h"

namespace {

constexpr float kFrameStep = 1.0f / 60.0f;
constexpr int kRate = 44100;
constexpr size_t kFrameSamples = kRate / 60;
constexpr int kSteps = 20;

// A command the player's clicks would send, made once: the frames counted
// make no events of their own.
struct Command {
    KV3::CGCmdStringEvent* event = new KV3::CGCmdStringEvent();

    explicit Command(const char16_t* text) { event->m_strCmdID.Assign(text); }
    ~Command() { event->Release(); }
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    void SendTo(KV3::CGLevelObject& game) {
        event->SetProcessed(false);
        game.ExecuteEvent(event);
    }
};

struct Host : MiniGameBenchHost {
    Host() : MiniGameBenchHost("kv3mech", 1366, 768) {}
};

void BallGameTurningFrame(benchmark::State& state) {
    Host host;
    if (!host.StartGames(state)) return;
    auto* game = new KV3::CGGameEightLevelObject();
    host.game = game;
    game->SetResourceContext(host.renderer, nullptr);
    game->m_vPos = {300.0f, 300.0f, 0.0f};
    game->m_fCircleRad = 150.0f;
    game->m_rcBall = {-10.0f, -10.0f, 10.0f, 10.0f, 0.0f};
    game->m_nBallsCount = 40;
    game->m_nIntersectID1 = 3;
    game->m_nIntersectID2 = 17;
    game->m_strTexFilename.Assign(u"picture.png");
    game->LoadTexture();
    plat::Random::Seed(1);
    game->Reset();
    int32_t frameId = 0;
    bool ringOne = true;
    Command turnOne(u"circle1_left");
    Command turnTwo(u"circle2_left");
    auto frame = [&] {
        // A new turn whenever the last one has been shown, ring by ring.
        if (game->m_nTurn == KV3::CGGameEightLevelObject::kNoTurn) {
            (ringOne ? turnOne : turnTwo).SendTo(*game);
            ringOne = !ringOne;
        }
        game->Update(++frameId, kFrameStep);
        host.renderer->BeginScene();
        game->Render(host.renderer);
        host.renderer->EndScene();
    };
    host.RunFrames(state, frame);
}

// A 0.1 s tone for each of the four sounds.
bool WriteSounds(const std::string& folder) {
    for (int n = 0; n < 4; ++n) {
        std::vector<float> samples(kRate / 10);
        for (size_t i = 0; i < samples.size(); ++i) {
            samples[i] = 0.2f * static_cast<float>(std::sin(0.05 * static_cast<double>((n + 1) * i)));
        }
        const std::vector<uint8_t> bytes =
            plat::sound::EncodeAudio(plat::sound::AudioFileFormat::Wav16, kRate, 1, samples.data(), samples.size());
        std::ofstream out(folder + "/step" + std::to_string(n) + ".wav", std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) return false;
    }
    return true;
}

void SoundGamePlaybackFrame(benchmark::State& state) {
    KV3::Tiles_RegisterKinds();
    KV3::FileScramble_SetVersion();
    KV3::FileScramble_InitKey();
    KV3::FileScramble_InitSignature();
    BenchTempFolder folder("kv3mechsnd");
    if (folder.path().empty() || !WriteSounds(folder.path())) {
        state.SkipWithError("no sound folder");
        return;
    }
    KV3::CSndOfflineDevice device;
    auto* manager = new KV3::CGSndManager(&device);
    const std::u16string path(folder.path().begin(), folder.path().end());
    if (!manager->Initialize(path.c_str()) || !manager->ChangeToAudioFolder()) {
        state.SkipWithError("the sound manager did not start");
        manager->Release();
        return;
    }
    auto* game = new KV3::CGGameSoundLevelObject();
    for (int n = 0; n < 4; ++n) {
        auto* descriptor = new KV3::CGSndDescriptor();
        const std::string name = "step" + std::to_string(n) + ".wav";
        descriptor->m_strSndFilename.Assign(std::u16string(name.begin(), name.end()).c_str());
        game->m_arrSndStates.Add(descriptor);
        descriptor->Release();
    }
    for (int step = 0; step < kSteps; ++step) game->m_strSndIndexes.AppendValue(step % 4);
    game->SetResourceContext(nullptr, manager);
    game->Reset();
    std::vector<float> out(kFrameSamples * 2);
    int32_t frameId = 0;
    int64_t frames = 0;
    int64_t playbacks = 0;
    Command replay(u"replay");
    state.counters["allocations_per_frame"] = BenchLoopAllocations(state, [&] {
        if (game->m_nPlayState == KV3::CGGameSoundLevelObject::kListening) {
            replay.SendTo(*game);
            ++playbacks;
        }
        device.Mix(out.data(), kFrameSamples);
        manager->Update(kFrameStep);
        game->Update(++frameId, kFrameStep);
        ++frames;
    });
    state.counters["frames_per_playback"] =
        playbacks > 0 ? static_cast<double>(frames) / static_cast<double>(playbacks) : 0.0;
    game->CleanUp();
    game->Release();
    manager->CleanUp();
    manager->Release();
}

}  // namespace

BENCHMARK(BallGameTurningFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(SoundGamePlaybackFrame)->Unit(benchmark::kMicrosecond);
