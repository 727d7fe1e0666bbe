#pragma once
#include <cstdint>

namespace plat::sound {

// Handles of samples, channels (a stream is its own channel) and syncs share
// one counter, so a handle never names two things; 0 is never a handle.
using Handle = uint32_t;

// The mixer's output: stereo float frames at this rate.
constexpr int kOutputRate = 44100;

// Byte positions and lengths count this many bytes per frame at the source's
// own sample rate, as if the decoded data were 16-bit stereo.
constexpr uint64_t kBytesPerFrame = 4;

// Samples decode whole into memory: at most one hour at 48000 Hz (about
// 660 MB of 16-bit stereo) is accepted; longer data fails to load.
constexpr uint64_t kMaxSampleFrames = uint64_t{48000} * 3600;

// Streams keep only a small decoded window, but positions are 32.32 fixed
// point, so a stream may declare at most this many frames (13.5 hours at
// 44100 Hz).
constexpr uint64_t kMaxStreamFrames = (uint64_t{1} << 31) - 1;

// Source sample rates accepted by the decoders.
constexpr int kMinSourceRate = 1000;
constexpr int kMaxSourceRate = 384000;

enum class ChannelState { Stopped = 0, Playing = 1, Paused = 3 };

enum class SyncKind {
    End,       // the channel reached the end of a pass (every pass when looping)
    SlideEnd,  // a volume slide reached its target
};

// Called on the thread that drains the events (never on the mixing thread).
using SyncProc = void (*)(Handle channel, void* user);

}  // namespace plat::sound
