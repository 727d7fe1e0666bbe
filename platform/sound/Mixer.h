#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/sound/EventQueue.h"
#include "platform/sound/SoundTypes.h"

namespace plat::sound {

struct PcmData;

// Samples, streams and their channels, mixed into stereo float frames at
// kOutputRate by Mix(). Every operation takes one lock, which Mix() takes too,
// so the output device may call Mix() on its own thread while the game calls
// the rest on the window thread.
//
// Samples decode whole when loaded; each playback is a channel of its own
// (see SampleChannel). Streams decode on the fly, inside Mix(), from their
// own copy of the file bytes; a stream's handle is its channel.
//
// Positions and lengths are in bytes: kBytesPerFrame bytes per frame at the
// source's own rate (a 22050 Hz mono file of one second is 88200 bytes long).
//
// The mixer clock is the count of frames mixed. Volume slides run on it for
// every channel that has one, playing or not; it stands still while the
// output is paused. Events (the end of a pass, the end of a slide) are posted
// by Mix() to a lock-free queue and run by DispatchEvents() on the caller's
// thread, never on the mixing thread.
class Mixer {
public:
    Mixer();
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Samples. LoadSample decodes the bytes whole (they need not outlive the
    // call) and allows `maxPlaybacks` (1..65535) channels at once; 0 when the
    // bytes do not decode (see PcmDecoder and DecodeWhole).
    Handle LoadSample(const void* bytes, size_t size, int maxPlaybacks);
    // Frees the sample with all of its channels and their syncs.
    bool FreeSample(Handle sample);
    // A new channel for one playback, stopped at position 0 with volume 1,
    // pan 0, no loop and no syncs. A stopped channel of the sample is
    // recycled first; else a new one is made while fewer than maxPlaybacks
    // exist; else the playing or paused channel furthest along is taken
    // over. A recycled or taken-over channel gets a fresh handle and its old
    // handle stops working (its syncs are removed). Recycling keeps the
    // channel's storage, so a sample played over and over allocates nothing
    // once it has as many channels as it plays at once. 0 for an unknown
    // sample.
    Handle SampleChannel(Handle sample);

    // Streams: the bytes are copied; 0 when they do not decode.
    Handle CreateStream(const void* bytes, size_t size);
    bool FreeStream(Handle stream);

    // Frees every sample and stream.
    void FreeAll();

    // Play resumes a paused channel, starts a stopped one from its position
    // (from the beginning when it stopped at its end) and leaves a playing
    // one alone. Pause works on a playing channel only. Stop keeps the
    // position and ends a running slide (no slide-end event).
    bool Play(Handle channel);
    bool Pause(Handle channel);
    bool Stop(Handle channel);
    // Stopped for an unknown handle.
    ChannelState State(Handle channel) const;

    // Lengths and conversions accept a sample, a stream or a channel;
    // 0 for an unknown handle. Seconds are cut to whole frames.
    uint64_t Length(Handle handle) const;
    double LengthSeconds(Handle handle) const;
    double BytesToSeconds(Handle handle, uint64_t bytes) const;
    uint64_t SecondsToBytes(Handle handle, double seconds) const;

    uint64_t Position(Handle channel) const;
    // The byte position is cut to a whole frame; false past the end.
    bool SetPosition(Handle channel, uint64_t bytes);

    // Volume 0..1 and pan -1 (left) .. 1 (right), clamped; NaN counts as 0.
    // A frame is mixed as left x volume x min(1, 1 - pan) and right x volume
    // x min(1, 1 + pan); a mono source feeds both sides. Setting the volume
    // ends a running slide without a slide-end event.
    bool SetVolume(Handle channel, float volume);
    std::optional<float> Volume(Handle channel) const;  // the current value, also mid-slide
    bool SetPan(Handle channel, float pan);
    std::optional<float> Pan(Handle channel) const;

    // Slides the volume linearly from its current value to `target` over
    // `milliseconds` (rounded to whole frames of the mixer clock). A new slide
    // replaces a running one, which then posts no event. A slide of 0 ms
    // sets the volume at once and ends with the next mix.
    bool SlideVolume(Handle channel, float target, uint32_t milliseconds);
    bool IsSliding(Handle channel) const;

    // With the loop flag a channel wraps to its beginning at the end of each
    // pass; without it, it stops at its end.
    bool SetLoop(Handle channel, bool loop);
    bool IsLooped(Handle channel) const;

    // Registers `proc` (with `user`) for events of `kind` on the channel;
    // returns the sync's handle, 0 for an unknown channel or a null proc.
    // A sync lives until removed or until its channel goes away.
    Handle SetSync(Handle channel, SyncKind kind, SyncProc proc, void* user);
    bool RemoveSync(Handle channel, Handle sync);

    // Runs the handlers of the events posted so far, in the order they
    // happened on the mixer clock, on the calling thread (one thread only,
    // the window thread in the game). An event whose sync was removed after
    // it was posted is skipped. Returns the number of handlers called.
    size_t DispatchEvents();
    // Events lost because the queue was full (the window thread did not
    // drain it for a long time).
    uint64_t DroppedEvents() const { return dropped_.load(std::memory_order_relaxed); }

    // Global pause: Mix() writes silence and nothing advances until
    // ResumeOutput().
    void PauseOutput();
    void ResumeOutput();
    bool IsOutputPaused() const;

    // Mixes `frames` stereo frames (2 x frames floats, clipped to -1..1) into
    // `out`, replacing what was there.
    void Mix(float* out, size_t frames);
    // Frames mixed so far.
    uint64_t Clock() const;

private:
    struct Channel;
    struct Sample;
    struct Sync {
        Handle handle;
        SyncKind kind;
        SyncProc proc;
        void* user;
    };
    struct Event {
        Handle sync = 0;
        Handle channel = 0;
    };
    struct PendingEvent {
        uint64_t offset;  // frames into the current mix
        size_t order;     // posted as the order-th of this mix
        Event event;
    };

    Handle NewHandle();
    Channel* Find(Handle channel) const;
    Channel* Insert(std::unique_ptr<Channel> channel);
    Channel* AddChannel(Handle sample, std::shared_ptr<const PcmData> pcm);
    Channel* RenewChannel(Handle channel);
    void RemoveChannel(Handle channel);
    int RateOf(Handle handle) const;

    void MixChannel(Channel& channel, float* out, size_t frames);
    void RenderSpan(Channel& channel, const int16_t* data, uint64_t first, uint64_t available, float* out,
                    size_t count);
    void EndPass(Channel& channel, uint64_t offset);
    void AdvanceSlide(Channel& channel, uint64_t offset, uint64_t frames);
    void FinishSlideIfDue(Channel& channel, uint64_t offset);
    void Post(const Channel& channel, SyncKind kind, uint64_t offset);
    void FlushEvents();

    mutable std::mutex mutex_;
    Handle lastHandle_ = 0;
    std::map<Handle, std::unique_ptr<Sample>> samples_;
    // Sorted by handle, which is also the order channels are mixed in; a
    // vector keeps its room when channels come and go. Each channel holds
    // its own syncs.
    std::vector<std::unique_ptr<Channel>> channels_;
    bool paused_ = false;
    uint64_t clock_ = 0;
    std::vector<PendingEvent> pending_;
    EventQueue<Event> events_;
    std::atomic<uint64_t> dropped_{0};
};

}  // namespace plat::sound
