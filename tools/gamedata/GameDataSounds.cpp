/*
 * Synthesizes the sound effects as short sine glides and stores them as mono 16-bit WAV files. A
 * table gives each file its length and its start and end pitch; Tone makes the samples, which are
 * encoded and written in turn. The first failure stops the run, leaving the files already written.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/sound/PcmEncoder.h"
#include "tools/gamedata/GameData.h"

namespace kv3tools {
namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

// A tone gliding from one pitch to another with a short attack and a
// falling tail, in mono.
std::vector<float> Tone(double seconds, double fromHz, double toHz, float volume) {
    // The fraction is dropped: 0.05 seconds make 1102 samples, not 1102.5.
    const size_t frames = static_cast<size_t>(seconds * kRate);
    std::vector<float> samples(frames);
    double phase = 0.0;
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(frames);
        // Summing the phase step by step keeps the wave continuous while the pitch moves.
        phase += 2.0 * kPi * (fromHz + (toHz - fromHz) * t) / kRate;
        // The rise ends at t = 1/40, 30 ms into a 1.2 second tone, where the envelope peaks at
        // 0.975; it then falls in a line towards zero, so neither end clicks.
        const double envelope = std::min(1.0, t * 40.0) * (1.0 - t);
        samples[i] = static_cast<float>(volume * envelope * std::sin(phase));
    }
    return samples;
}

}  // namespace

bool GameData_WriteSounds(const std::string& exeFolder, std::string& error) {
    struct Sound {
        const char* file;
        double seconds;
        double fromHz;
        double toHz;
    };
    const Sound sounds[] = {
        {"logo_bear.wav", 1.2, 110.0, 80.0},      {"cat_logo.wav", 0.8, 700.0, 1100.0},
        {"ho_wrong.wav", 0.3, 300.0, 150.0},      {"penalty_begin.wav", 0.4, 400.0, 200.0},
        {"penalty_end.wav", 0.4, 200.0, 400.0},   {"button_click.wav", 0.05, 1500.0, 1200.0},
        {"volume.wav", 0.15, 880.0, 880.0},
    };
    for (const Sound& sound : sounds) {
        const std::vector<float> samples = Tone(sound.seconds, sound.fromHz, sound.toHz, 0.5f);
        const std::vector<uint8_t> bytes =
            plat::sound::EncodeAudio(plat::sound::AudioFileFormat::Wav16, kRate, 1, samples.data(), samples.size());
        const std::string path = exeFolder + "/Common/audio/" + sound.file;
        if (bytes.empty() || !GameData_WriteFile(path, bytes)) {
            error = "cannot write " + path;
            return false;
        }
    }
    return true;
}

}  // namespace kv3tools
