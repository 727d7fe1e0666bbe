#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/sound/SoundTypes.h"

namespace plat::sound {

// Interleaved 16-bit frames of one or two channels.
struct PcmData {
    std::vector<int16_t> samples;
    int channels = 0;
    int rate = 0;
    uint64_t frames = 0;
};

// Decodes WAV, Ogg Vorbis, FLAC or MP3 bytes held in memory through
// libsndfile into 16-bit frames. A source of more than two channels is read
// as its first two. The bytes must stay valid and unchanged while the decoder
// lives.
//
// Opening refuses: no bytes, an unrecognised or malformed header, a WAV file
// whose data chunk claims more bytes than the file holds or an Ogg file
// whose last page is cut (truncated), a
// sample rate outside kMinSourceRate..kMaxSourceRate, and a declared length
// of zero, unknown or above kMaxStreamFrames.
class PcmDecoder {
public:
    static std::unique_ptr<PcmDecoder> Open(const uint8_t* bytes, size_t size);
    ~PcmDecoder();
    PcmDecoder(const PcmDecoder&) = delete;
    PcmDecoder& operator=(const PcmDecoder&) = delete;

    int Rate() const;
    int Channels() const;  // 1 or 2
    uint64_t DeclaredFrames() const;
    // MP3 lengths come from the stream's headers or bit rate and may be off
    // a little; the other formats declare exact lengths.
    bool LengthIsEstimate() const;

    // Decodes up to `frames` frames into `out` (Channels() values a frame);
    // returns how many were decoded, fewer only at the end or on an error.
    size_t Read(int16_t* out, size_t frames);
    bool Seek(uint64_t frame);

private:
    struct Impl;
    explicit PcmDecoder(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Decodes a whole file. Fails (nullopt) when the decoder does not open, when
// nothing decodes, when more than `maxFrames` frames decode or are declared,
// and when the data ends before its declared length (truncated; MP3 may fall
// short of its estimate by at most 1%).
std::optional<PcmData> DecodeWhole(const uint8_t* bytes, size_t size,
                                   uint64_t maxFrames = kMaxSampleFrames);

}  // namespace plat::sound
