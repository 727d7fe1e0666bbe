/*
 * Encodes float samples into an audio file held in a byte vector. The format is mapped to
 * libsndfile's flags, checked, and written through virtual file callbacks in chunks; a failure at
 * any step gives an empty vector.
 */
#include "platform/sound/PcmEncoder.h"

#include <algorithm>

#include "platform/sound/MemoryFile.h"

namespace plat::sound {
namespace {

int SndfileFormat(AudioFileFormat format) {
    switch (format) {
        case AudioFileFormat::Wav16: return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        case AudioFileFormat::OggVorbis: return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
        case AudioFileFormat::Flac16: return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
        case AudioFileFormat::Mp3: return SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    }
    return 0;
}

}  // namespace

std::vector<uint8_t> EncodeAudio(AudioFileFormat format, int rate, int channels, const float* samples,
                                 size_t frames) {
    std::vector<uint8_t> bytes;
    if (!samples || channels < 1 || rate <= 0) return bytes;
    MemoryFile file;
    file.sink = &bytes;
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SndfileFormat(format);
    if (!sf_format_check(&info)) return bytes;
    SNDFILE* handle = sf_open_virtual(&MemoryFileIo(), SFM_WRITE, &info, &file);
    if (!handle) return bytes;
    // The Vorbis encoder analyses each write in one piece on the stack, so
    // long inputs go in modest chunks.
    constexpr size_t kChunkFrames = 4096;
    bool complete = true;
    // 10000 frames go out as 4096, 4096 and 1808; a short write ends the loop.
    for (size_t done = 0; done < frames && complete; done += kChunkFrames) {
        const auto n = static_cast<sf_count_t>(std::min(kChunkFrames, frames - done));
        complete = sf_writef_float(handle, samples + done * static_cast<size_t>(channels), n) == n;
    }
    // Closing flushes the encoder and completes the headers, so its result counts too; it runs
    // even after a failed write, to release the handle.
    const bool closed = sf_close(handle) == 0;
    if (!closed || !complete) bytes.clear();
    return bytes;
}

}  // namespace plat::sound
