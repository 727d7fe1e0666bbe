#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat::sound {

enum class AudioFileFormat {
    Wav16,      // RIFF/WAVE, 16-bit PCM
    OggVorbis,  // Ogg Vorbis at libsndfile's default quality
    Flac16,     // FLAC, 16-bit
    Mp3,        // MPEG-1/2 layer III
};

// Writes `frames` interleaved float frames of `channels` channels (values
// -1..1) at `rate` Hz as an audio file in memory. Empty when the format
// cannot be written with these parameters.
std::vector<uint8_t> EncodeAudio(AudioFileFormat format, int rate, int channels, const float* samples,
                                 size_t frames);

}  // namespace plat::sound
