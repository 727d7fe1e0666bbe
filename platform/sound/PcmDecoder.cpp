#include "platform/sound/PcmDecoder.h"

#include <algorithm>
#include <cstring>

#include "platform/sound/MemoryFile.h"

namespace plat::sound {
namespace {

uint32_t ReadLe32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// libsndfile quietly shortens a WAV file whose data chunk runs past the end
// of the file; such a file was cut short, so it is refused here. Files that
// are not RIFF/WAVE, or whose chunk list ends before a data chunk, are left
// to libsndfile.
bool WavDataTruncated(const uint8_t* bytes, size_t size) {
    constexpr size_t kHeader = 12;
    if (size < kHeader || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) {
        return false;
    }
    size_t offset = kHeader;
    while (size - offset >= 8) {
        const uint8_t* chunk = bytes + offset;
        const uint64_t length = ReadLe32(chunk + 4);
        const uint64_t left = size - offset - 8;
        if (std::memcmp(chunk, "data", 4) == 0) return length > left;
        const uint64_t padded = length + (length & 1);
        if (padded >= left) return false;
        offset += 8 + static_cast<size_t>(padded);
    }
    return false;
}

// Ogg's page checksum: CRC-32 of polynomial 0x04C11DB7, most significant
// bit first, starting at 0 without a final inversion, over the page with its
// checksum field (bytes 22 to 25) taken as zeros.
uint32_t OggPageChecksum(const uint8_t* page, size_t size) {
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i) {
        const uint32_t byte = i >= 22 && i < 26 ? 0 : page[i];
        crc ^= byte << 24;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

// Header pages carry granule position 0 (bytes 6 to 13).
bool IsOggHeaderPage(const uint8_t* page) {
    for (size_t i = 6; i < 14; ++i) {
        if (page[i] != 0) return false;
    }
    return true;
}

// An Ogg file is a chain of pages: a 27-byte header ("OggS", ..., segment
// count at byte 26), the segment table, then the segments. A page that runs
// past the end of the bytes means the file was cut short, and so do fewer
// than three pages (identification, setup, audio: no codec packs all three
// into fewer). A header page whose checksum is wrong is damaged. libsndfile
// refuses such files too, but leaks its Vorbis state doing so, so they never
// reach it. (A damaged audio page is left to it: it skips the page.)
bool OggRefused(const uint8_t* bytes, size_t size) {
    constexpr size_t kPageHeader = 27;
    if (size < 4 || std::memcmp(bytes, "OggS", 4) != 0) return false;
    constexpr size_t kMinPages = 3;
    size_t offset = 0;
    size_t pages = 0;
    while (offset < size) {
        const size_t left = size - offset;
        if (left < kPageHeader) return true;
        const uint8_t* page = bytes + offset;
        if (std::memcmp(page, "OggS", 4) != 0) return pages < kMinPages;
        const size_t segments = page[26];
        if (left < kPageHeader + segments) return true;
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) body += page[kPageHeader + i];
        const size_t pageSize = kPageHeader + segments + body;
        if (pageSize > left) return true;
        if (IsOggHeaderPage(page) && OggPageChecksum(page, pageSize) != ReadLe32(page + 22)) return true;
        offset += pageSize;
        ++pages;
    }
    return pages < kMinPages;
}

constexpr size_t kScratchFrames = 4096;

}  // namespace

struct PcmDecoder::Impl {
    MemoryFile file;
    SF_INFO info{};
    SNDFILE* handle = nullptr;
    std::vector<int16_t> scratch;  // used only for sources of more than two channels

    ~Impl() {
        if (handle) sf_close(handle);
    }
};

PcmDecoder::PcmDecoder(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

PcmDecoder::~PcmDecoder() = default;

std::unique_ptr<PcmDecoder> PcmDecoder::Open(const uint8_t* bytes, size_t size) {
    if (!bytes || size == 0 || size > static_cast<size_t>(INT64_MAX)) return nullptr;
    if (WavDataTruncated(bytes, size) || OggRefused(bytes, size)) return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->file.data = bytes;
    impl->file.size = static_cast<sf_count_t>(size);
    impl->handle = sf_open_virtual(&MemoryFileIo(), SFM_READ, &impl->info, &impl->file);
    if (!impl->handle) return nullptr;
    const SF_INFO& info = impl->info;
    if (info.channels < 1 || info.samplerate < kMinSourceRate || info.samplerate > kMaxSourceRate) return nullptr;
    if (info.frames <= 0 || static_cast<uint64_t>(info.frames) > kMaxStreamFrames) return nullptr;
    // Floating-point sources (Vorbis, MP3) may overshoot full scale; clip
    // instead of letting the conversion to 16 bits wrap around.
    sf_command(impl->handle, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    if (info.channels > 2) impl->scratch.resize(kScratchFrames * static_cast<size_t>(info.channels));
    return std::unique_ptr<PcmDecoder>(new PcmDecoder(std::move(impl)));
}

int PcmDecoder::Rate() const { return impl_->info.samplerate; }

int PcmDecoder::Channels() const { return impl_->info.channels == 1 ? 1 : 2; }

uint64_t PcmDecoder::DeclaredFrames() const { return static_cast<uint64_t>(impl_->info.frames); }

bool PcmDecoder::LengthIsEstimate() const { return (impl_->info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG; }

size_t PcmDecoder::Read(int16_t* out, size_t frames) {
    const int sourceChannels = impl_->info.channels;
    if (sourceChannels <= 2) {
        const sf_count_t n = sf_readf_short(impl_->handle, out, static_cast<sf_count_t>(frames));
        return n > 0 ? static_cast<size_t>(n) : 0;
    }
    size_t done = 0;
    while (done < frames) {
        const size_t want = std::min(frames - done, kScratchFrames);
        const sf_count_t n = sf_readf_short(impl_->handle, impl_->scratch.data(), static_cast<sf_count_t>(want));
        if (n <= 0) break;
        for (sf_count_t i = 0; i < n; ++i) {
            const int16_t* frame = impl_->scratch.data() + i * sourceChannels;
            out[(done + i) * 2] = frame[0];
            out[(done + i) * 2 + 1] = frame[1];
        }
        done += static_cast<size_t>(n);
        if (static_cast<size_t>(n) < want) break;
    }
    return done;
}

bool PcmDecoder::Seek(uint64_t frame) {
    if (frame > DeclaredFrames()) return false;
    return sf_seek(impl_->handle, static_cast<sf_count_t>(frame), SEEK_SET) == static_cast<sf_count_t>(frame);
}

std::optional<PcmData> DecodeWhole(const uint8_t* bytes, size_t size, uint64_t maxFrames) {
    auto decoder = PcmDecoder::Open(bytes, size);
    if (!decoder) return std::nullopt;
    const uint64_t declared = decoder->DeclaredFrames();
    if (declared > maxFrames) return std::nullopt;

    PcmData pcm;
    pcm.channels = decoder->Channels();
    pcm.rate = decoder->Rate();
    const auto width = static_cast<size_t>(pcm.channels);
    // A header may lie about its length: reserve little up front and let the
    // buffer grow only with frames that really decode.
    constexpr size_t kChunkFrames = 16384;
    pcm.samples.reserve(static_cast<size_t>(std::min<uint64_t>(declared, uint64_t{1} << 20)) * width);
    while (true) {
        const size_t used = static_cast<size_t>(pcm.frames) * width;
        pcm.samples.resize(used + kChunkFrames * width);
        const size_t n = decoder->Read(pcm.samples.data() + used, kChunkFrames);
        pcm.frames += n;
        if (pcm.frames > maxFrames) return std::nullopt;
        if (n < kChunkFrames) break;
    }
    pcm.samples.resize(static_cast<size_t>(pcm.frames) * width);
    pcm.samples.shrink_to_fit();

    if (pcm.frames == 0) return std::nullopt;
    const uint64_t tolerance = decoder->LengthIsEstimate() ? declared / 100 : 0;
    if (pcm.frames + tolerance < declared) return std::nullopt;
    return pcm;
}

}  // namespace plat::sound
