#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace plat::sound {

class PcmDecoder;

// A run of decoded frames starting at a requested frame. `count` is at least
// 2 unless `last` is set (the run reaches the end of the data); 0 means the
// requested frame is at or past the end.
struct FrameWindow {
    const int16_t* data = nullptr;
    uint64_t count = 0;
    bool last = true;
};

// A file decoded on the fly from its own copy of the bytes. It keeps a small
// window of decoded frames and decodes further, or seeks, when the mixer asks
// for frames outside it. The mixer calls it under its lock only.
class StreamSource {
public:
    // Copies the bytes; fails (null) when they do not decode or the first
    // window comes out empty.
    static std::unique_ptr<StreamSource> Open(const uint8_t* bytes, size_t size);
    ~StreamSource();
    StreamSource(const StreamSource&) = delete;
    StreamSource& operator=(const StreamSource&) = delete;

    int Rate() const;
    int Channels() const;
    uint64_t DeclaredFrames() const;

    FrameWindow At(uint64_t frame);
    // Where the data really ended, once decoding has run into it (a damaged
    // file may end before its declared length); DeclaredFrames() before that.
    uint64_t KnownEnd() const { return knownEnd_; }

private:
    StreamSource() = default;
    FrameWindow WindowAt(uint64_t frame) const;
    void Refill(uint64_t frame);

    std::vector<uint8_t> bytes_;
    std::unique_ptr<PcmDecoder> decoder_;
    std::vector<int16_t> buffer_;
    uint64_t bufferStart_ = 0;   // frame number of the window's first frame
    uint64_t bufferFrames_ = 0;  // frames decoded in the window
    uint64_t decoderFrame_ = 0;  // the frame the decoder returns next
    uint64_t knownEnd_ = 0;
};

}  // namespace plat::sound
