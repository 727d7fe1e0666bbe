#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "audio/CGSndManager.h"
#include "audio/CSndDevice.h"
#include "foundation/DataFiles.h"
#include "foundation/SearchFolders.h"
#include "platform/sound/PcmEncoder.h"
#include "tests/foundation/LogCapture.h"
#include "tests/support/TempFolder.h"

// The sound manager without an audio device: an offline device mixes on
// demand, so tests hear exactly the frames they ask for.
namespace kv3test {

constexpr int kRate = 44100;

// A piece of a test sound: `frames` frames of one constant value.
struct Segment {
    size_t frames;
    float value;
};

inline std::vector<float> Samples(const std::vector<Segment>& segments) {
    std::vector<float> samples;
    for (const Segment& segment : segments) samples.insert(samples.end(), segment.frames, segment.value);
    return samples;
}

// Mono sound file bytes made of constant segments, at 44100 Hz so that one
// source frame is one mixed frame.
inline std::vector<uint8_t> EncodeSound(const std::vector<Segment>& segments,
                                        plat::sound::AudioFileFormat format = plat::sound::AudioFileFormat::Wav16) {
    const std::vector<float> samples = Samples(segments);
    return plat::sound::EncodeAudio(format, kRate, 1, samples.data(), samples.size());
}

inline std::u16string U16(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// UTF-16 little-endian bytes of an ASCII text.
inline std::vector<uint8_t> Utf16Bytes(const std::string& text) {
    std::vector<uint8_t> bytes;
    for (const char c : text) {
        bytes.push_back(static_cast<uint8_t>(c));
        bytes.push_back(0);
    }
    return bytes;
}

// A sound manager over an offline device, with its audio folder in a fresh
// temporary folder and the log captured. Tests write sound files into the
// folder, ask the manager for sounds, mix a known number of frames and run
// the per-frame update.
class OfflineSoundTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_Folder.Valid());
        KV3::FileScramble_SetVersion();
        ASSERT_TRUE(KV3::FileScramble_InitKey());
        ASSERT_TRUE(KV3::FileScramble_InitSignature());
        m_pManager = new KV3::CGSndManager(&m_Device);
        ASSERT_TRUE(m_pManager->Initialize(m_Folder.Path16().c_str()));
        ASSERT_TRUE(m_pManager->ChangeToAudioFolder());
    }

    void TearDown() override {
        KV3::SearchFolders_Clear();
        m_pManager->CleanUp();
        EXPECT_EQ(m_pManager->Release(), 0) << "something still holds the manager";
    }

    void WriteSound(const std::string& name, const std::vector<Segment>& segments,
                    plat::sound::AudioFileFormat format = plat::sound::AudioFileFormat::Wav16) {
        const std::vector<uint8_t> bytes = EncodeSound(segments, format);
        ASSERT_FALSE(bytes.empty());
        m_Folder.WriteBytes(name, bytes);
    }

    void WriteText(const std::string& name, const std::string& text) { m_Folder.WriteBytes(name, Utf16Bytes(text)); }

    // Mixes `frames` frames and returns the left channel.
    std::vector<float> Mix(size_t frames) {
        std::vector<float> stereo(frames * 2);
        m_Device.Mix(stereo.data(), frames);
        std::vector<float> left(frames);
        for (size_t i = 0; i < frames; ++i) left[i] = stereo[i * 2];
        return left;
    }

    // Mixes, then runs the manager's update for the time mixed.
    std::vector<float> MixAndUpdate(size_t frames) {
        std::vector<float> left = Mix(frames);
        m_pManager->Update(static_cast<float>(frames) / kRate);
        return left;
    }

    static float Peak(const std::vector<float>& samples) {
        float peak = 0.0f;
        for (const float s : samples) peak = std::max(peak, std::fabs(s));
        return peak;
    }

    LogCapture m_Log;
    kv3test::TempFolder m_Folder;
    KV3::CSndOfflineDevice m_Device;
    KV3::CGSndManager* m_pManager = nullptr;
};

}  // namespace kv3test
