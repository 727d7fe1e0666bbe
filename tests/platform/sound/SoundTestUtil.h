#pragma once
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/sound/Mixer.h"

namespace soundtest {

inline void PutLe16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

inline void PutLe32(std::vector<uint8_t>& out, uint32_t v) {
    PutLe16(out, v & 0xFFFF);
    PutLe16(out, v >> 16);
}

// Byte by byte: GCC 12 at -O2 takes a range insert into a vector that may
// be empty for a write past its end (-Wstringop-overflow).
inline void PutTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

// A canonical 16-bit PCM WAV file: the 12-byte RIFF header ("RIFF", size of
// the rest, "WAVE"), a 16-byte "fmt " chunk (format 1 = PCM, channels, rate,
// bytes per second, bytes per frame, 16 bits) and a "data" chunk holding the
// interleaved little-endian samples. `declaredDataBytes` overrides the data
// chunk's size field to make damaged files.
inline std::vector<uint8_t> MakeWav(int rate, int channels, const std::vector<int16_t>& samples,
                                    int64_t declaredDataBytes = -1) {
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    const auto blockAlign = static_cast<uint32_t>(channels * 2);
    std::vector<uint8_t> out;
    PutTag(out, "RIFF");
    PutLe32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutLe32(out, 16);
    PutLe16(out, 1);
    PutLe16(out, static_cast<uint32_t>(channels));
    PutLe32(out, static_cast<uint32_t>(rate));
    PutLe32(out, static_cast<uint32_t>(rate) * blockAlign);
    PutLe16(out, blockAlign);
    PutLe16(out, 16);
    PutTag(out, "data");
    PutLe32(out, declaredDataBytes < 0 ? dataBytes : static_cast<uint32_t>(declaredDataBytes));
    for (int16_t s : samples) PutLe16(out, static_cast<uint16_t>(s));
    return out;
}

inline std::vector<int16_t> Constant(size_t values, int16_t value) { return std::vector<int16_t>(values, value); }

// Frame i holds i x scale (mono): a sample's value tells its position.
inline std::vector<int16_t> Ramp(size_t frames, int scale) {
    std::vector<int16_t> out(frames);
    for (size_t i = 0; i < frames; ++i) out[i] = static_cast<int16_t>(static_cast<int>(i) * scale);
    return out;
}

inline std::vector<float> SineFloats(size_t frames, int channels, double hz, double rate, float amplitude) {
    std::vector<float> out(frames * static_cast<size_t>(channels));
    for (size_t i = 0; i < frames; ++i) {
        const auto v = static_cast<float>(amplitude * std::sin(2 * M_PI * hz * static_cast<double>(i) / rate));
        for (int c = 0; c < channels; ++c) out[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] = v;
    }
    return out;
}

// Records the channels whose syncs ran, in order.
struct EventLog {
    std::vector<plat::sound::Handle> channels;
    static void Proc(plat::sound::Handle channel, void* user) {
        static_cast<EventLog*>(user)->channels.push_back(channel);
    }
};

// Mixes `frames` frames and returns the stereo floats.
inline std::vector<float> MixFrames(plat::sound::Mixer& mixer, size_t frames) {
    std::vector<float> out(frames * 2, 123.0f);
    mixer.Mix(out.data(), frames);
    return out;
}

}  // namespace soundtest
