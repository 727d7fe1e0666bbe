/*
 * Serves decoded frames of a sound file at requested positions while holding only one short window
 * of them. At answers from buffer_ when it can; otherwise Refill slides or restarts the window and
 * WindowAt looks again. knownEnd_ starts at the declared length and only shrinks, when a seek
 * fails or decoding comes up short.
 */
#include "platform/sound/StreamSource.h"

#include <algorithm>
#include <cstring>

#include "platform/sound/PcmDecoder.h"

namespace plat::sound {
namespace {

// About 93 ms at 44100 Hz: a few refills per output buffer at most.
constexpr uint64_t kWindowFrames = 4096;

}  // namespace

StreamSource::~StreamSource() = default;

std::unique_ptr<StreamSource> StreamSource::Open(const uint8_t* bytes, size_t size) {
    if (!bytes || size == 0) return nullptr;
    std::unique_ptr<StreamSource> source(new StreamSource());
    // The decoder reads from this copy for its whole life, so it is filled first and not changed
    // afterwards.
    source->bytes_.assign(bytes, bytes + size);
    source->decoder_ = PcmDecoder::Open(source->bytes_.data(), source->bytes_.size());
    if (!source->decoder_) return nullptr;
    source->knownEnd_ = source->decoder_->DeclaredFrames();
    source->buffer_.resize(kWindowFrames * static_cast<size_t>(source->decoder_->Channels()));
    if (source->At(0).count == 0) return nullptr;
    return source;
}

int StreamSource::Rate() const { return decoder_->Rate(); }

int StreamSource::Channels() const { return decoder_->Channels(); }

uint64_t StreamSource::DeclaredFrames() const { return decoder_->DeclaredFrames(); }

FrameWindow StreamSource::WindowAt(uint64_t frame) const {
    const uint64_t end = std::min(bufferStart_ + bufferFrames_, knownEnd_);
    if (frame < bufferStart_ || frame >= end) return {};
    const auto offset = static_cast<size_t>((frame - bufferStart_) * static_cast<uint64_t>(Channels()));
    return {buffer_.data() + offset, end - frame, end == knownEnd_};
}

FrameWindow StreamSource::At(uint64_t frame) {
    if (frame >= knownEnd_) return {};
    FrameWindow window = WindowAt(frame);
    // One frame is not enough unless it is the last: with frames 0 to 4095 buffered, asking for
    // 4095 causes a refill, after which the window can hold 4095 to 8190.
    if (window.count >= 2 || (window.count == 1 && window.last)) return window;
    Refill(frame);
    return WindowAt(frame);
}

void StreamSource::Refill(uint64_t frame) {
    const auto width = static_cast<size_t>(Channels());
    const uint64_t bufferEnd = bufferStart_ + bufferFrames_;
    // Sliding works only if the decoder stands exactly at the window's end; otherwise the new
    // frames would not follow the kept ones.
    if (frame >= bufferStart_ && frame <= bufferEnd && decoderFrame_ == bufferEnd) {
        // Keep the frames from `frame` on and decode after them.
        const uint64_t keep = bufferEnd - frame;
        std::memmove(buffer_.data(), buffer_.data() + (frame - bufferStart_) * width,
                     static_cast<size_t>(keep) * width * sizeof(int16_t));
        bufferStart_ = frame;
        bufferFrames_ = keep;
    } else {
        bufferStart_ = frame;
        bufferFrames_ = 0;
        if (!decoder_->Seek(frame)) {
            // At has checked that frame lies below knownEnd_, so this lowers it and the frame now
            // counts as past the end.
            knownEnd_ = frame;
            return;
        }
        decoderFrame_ = frame;
    }
    const uint64_t want = kWindowFrames - bufferFrames_;
    const size_t got = decoder_->Read(buffer_.data() + bufferFrames_ * width, static_cast<size_t>(want));
    bufferFrames_ += got;
    decoderFrame_ += got;
    if (got < want) knownEnd_ = std::min(knownEnd_, decoderFrame_);
}

}  // namespace plat::sound
