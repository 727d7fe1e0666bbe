/*
 * Turns playing channels into clipped stereo frames and keeps their positions, volumes and slides
 * in step with one clock. Control calls find a channel by handle under the mutex and change its
 * fields. Mix() takes the same mutex, and for each playing channel MixChannel cuts the request
 * into spans that RenderSpan adds to the output, with EndPass and FinishSlideIfDue acting between
 * spans. Those two post events to pending_, which FlushEvents sorts and pushes to the queue at the
 * end of the mix. DispatchEvents later pops them and calls the handlers with the mutex released.
 */
#include "platform/sound/Mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/sound/PcmDecoder.h"
#include "platform/sound/StreamSource.h"

namespace plat::sound {
namespace {

// Channel positions are 32.32 fixed point in source frames.
constexpr int kFracBits = 32;
constexpr uint64_t kFracMask = (uint64_t{1} << kFracBits) - 1;
constexpr float kFracScale = 1.0f / 4294967296.0f;
// Maps 16-bit samples to -1..1: -32768 becomes exactly -1, 32767 just under 1.
constexpr float kSampleScale = 1.0f / 32768.0f;

constexpr size_t kEventCapacity = 4096;
constexpr int kMaxPlaybacksLimit = 65535;

float Clamp(float value, float low, float high) {
    // std::clamp would hand a NaN back, since its comparisons are all false, and the NaN would
    // then spread into the mix.
    if (std::isnan(value)) return std::clamp(0.0f, low, high);
    return std::clamp(value, low, high);
}

// Source frames per output frame in 32.32: a source at half the output rate gives 2^31, so each
// source frame spans two output frames.
uint64_t StepFor(int rate) { return (static_cast<uint64_t>(rate) << kFracBits) / kOutputRate; }

// Where a channel with this handle is or would go.
template <typename Channels>
auto ChannelSlot(Channels& channels, Handle handle) {
    // Binary search, so channels_ must stay sorted and free of null entries. Among handles 3, 5
    // and 9, a search for 5 gives index 1 and one for 6 gives index 2.
    return std::lower_bound(channels.begin(), channels.end(), handle,
                            [](const auto& channel, Handle h) { return channel->handle < h; });
}

// The channel with this handle, or the end.
template <typename Channels>
auto ChannelAt(Channels& channels, Handle handle) {
    const auto it = ChannelSlot(channels, handle);
    return it != channels.end() && (*it)->handle == handle ? it : channels.end();
}

}  // namespace

struct Mixer::Sample {
    std::shared_ptr<const PcmData> pcm;
    size_t maxPlaybacks = 0;
    // Holds only handles of live channels: SampleChannel replaces a handle when it renews the
    // channel, and FreeSample and FreeAll drop channels and sample together. SampleChannel relies
    // on this when it dereferences Find() unchecked.
    std::vector<Handle> playbacks;
};

// One voice of the mix. Either `pcm` is set (a sample's playback, sharing the decoded data) or
// `stream` is (the channel owns its decoder), never both.
struct Mixer::Channel {
    struct Slide {
        bool active = false;
        float from = 0;
        float to = 0;
        uint64_t total = 0;  // frames of the mixer clock
        uint64_t done = 0;

        // Linear from `from` at frame 0 to `to` at frame `total`: 1 to 0 over 4 frames gives 1,
        // 0.75, 0.5, 0.25, then 0. The zero check avoids 0/0 for an instant slide.
        float ValueAt(uint64_t frame) const {
            if (total == 0) return to;
            return static_cast<float>(from + (static_cast<double>(to) - from) *
                                                 (static_cast<double>(frame) / static_cast<double>(total)));
        }
    };

    Handle handle = 0;
    Handle sample = 0;  // the owning sample; 0 for a stream
    std::shared_ptr<const PcmData> pcm;
    std::unique_ptr<StreamSource> stream;
    int rate = kOutputRate;
    int width = 1;        // interleaved values per source frame
    uint64_t frames = 0;  // length in source frames
    uint64_t step = 0;    // source frames per output frame, 32.32
    uint64_t position = 0;
    ChannelState state = ChannelState::Stopped;
    float volume = 1;
    float pan = 0;
    bool loop = false;
    Slide slide;
    std::vector<Sync> syncs;  // in the order they were set

    // `volume` is not updated while a slide runs, so readers have to come through here.
    float CurrentVolume() const { return slide.active ? slide.ValueAt(slide.done) : volume; }

    // Starts over as a new playback of the same data under a fresh handle;
    // the syncs go, their room stays.
    void Renew(Handle fresh) {
        handle = fresh;
        position = 0;
        state = ChannelState::Stopped;
        volume = 1;
        pan = 0;
        loop = false;
        slide = {};
        syncs.clear();
    }

    // The pointer leads into `syncs` and holds only until that vector changes; copy the sync
    // before releasing the mutex.
    const Sync* FindSync(Handle sync) const {
        const auto it = std::find_if(syncs.begin(), syncs.end(), [&](const Sync& s) { return s.handle == sync; });
        return it == syncs.end() ? nullptr : &*it;
    }

    // The data from `frame` on; a count of 0 means that the pass is over. A sample hands out all
    // that remains, so its window is marked as the last. The offset counts interleaved values:
    // frame 10 of a stereo source starts at value 20.
    FrameWindow At(uint64_t frame) {
        if (frame >= frames) return {};
        if (stream) return stream->At(frame);
        const auto offset = static_cast<size_t>(frame * static_cast<uint64_t>(width));
        return {pcm->samples.data() + offset, frames - frame, true};
    }
};

// The reserved room lets typical mixes post events without allocating on the mixing thread; more
// than 256 in one mix make the vector grow.
Mixer::Mixer() : events_(kEventCapacity) { pending_.reserve(256); }

// Defined here because destroying the unique_ptrs needs the full Channel and Sample types, which
// the header only declares.
Mixer::~Mixer() = default;

// One counter serves samples, channels and syncs, so RateOf and Length can look a handle up among
// the channels first and the samples second. 0 is skipped because it stands for failure. The
// caller must hold the mutex.
Handle Mixer::NewHandle() {
    ++lastHandle_;
    if (lastHandle_ == 0) ++lastHandle_;
    return lastHandle_;
}

// Like the other private helpers, takes no lock itself: the caller holds the mutex, and the
// pointer is good only until the channel is removed or the mutex is released.
Mixer::Channel* Mixer::Find(Handle channel) const {
    const auto it = ChannelAt(channels_, channel);
    return it == channels_.end() ? nullptr : it->get();
}

// Handles only grow, so a channel normally goes to the end.
Mixer::Channel* Mixer::Insert(std::unique_ptr<Channel> channel) {
    // Taken before the move empties `channel`. It stays valid when the vector shifts or
    // reallocates, as only the unique_ptrs move.
    Channel* result = channel.get();
    channels_.insert(ChannelSlot(channels_, result->handle), std::move(channel));
    return result;
}

Mixer::Channel* Mixer::AddChannel(Handle sample, std::shared_ptr<const PcmData> pcm) {
    auto channel = std::make_unique<Channel>();
    channel->handle = NewHandle();
    channel->sample = sample;
    channel->rate = pcm->rate;
    channel->width = pcm->channels;
    channel->frames = pcm->frames;
    channel->step = StepFor(pcm->rate);
    channel->pcm = std::move(pcm);
    return Insert(std::move(channel));
}

// The channel moves to its fresh handle's place, which keeps the mixing
// order that of the handles.
Mixer::Channel* Mixer::RenewChannel(Handle handle) {
    // The handle must name a live channel, since the result is dereferenced unchecked. The emptied
    // entry is erased before Insert, whose binary search would otherwise dereference a null
    // pointer.
    const auto it = ChannelAt(channels_, handle);
    std::unique_ptr<Channel> channel = std::move(*it);
    channels_.erase(it);
    channel->Renew(NewHandle());
    return Insert(std::move(channel));
}

void Mixer::RemoveChannel(Handle handle) {
    const auto it = ChannelAt(channels_, handle);
    if (it != channels_.end()) channels_.erase(it);
}

int Mixer::RateOf(Handle handle) const {
    if (const Channel* channel = Find(handle)) return channel->rate;
    const auto it = samples_.find(handle);
    return it == samples_.end() ? 0 : it->second->pcm->rate;
}

// Samples ------------------------------------------------------------------

Handle Mixer::LoadSample(const void* bytes, size_t size, int maxPlaybacks) {
    if (maxPlaybacks < 1 || maxPlaybacks > kMaxPlaybacksLimit) return 0;
    // Decoding runs before the lock is taken, so a long load does not hold up Mix().
    auto pcm = DecodeWhole(static_cast<const uint8_t*>(bytes), size);
    if (!pcm) return 0;
    auto sample = std::make_unique<Sample>();
    sample->pcm = std::make_shared<const PcmData>(std::move(*pcm));
    sample->maxPlaybacks = static_cast<size_t>(maxPlaybacks);
    std::lock_guard lock(mutex_);
    const Handle handle = NewHandle();
    samples_.emplace(handle, std::move(sample));
    return handle;
}

bool Mixer::FreeSample(Handle handle) {
    std::lock_guard lock(mutex_);
    const auto it = samples_.find(handle);
    if (it == samples_.end()) return false;
    // The channels go first, while the sample's list of them still exists.
    for (Handle playback : it->second->playbacks) RemoveChannel(playback);
    samples_.erase(it);
    return true;
}

// Picks a channel in three steps: a stopped one, a new one while there is room, else the one with
// the highest position. With a limit of 2 and playbacks at frames 500 and 900, the one at 900 is
// taken over.
Handle Mixer::SampleChannel(Handle handle) {
    std::lock_guard lock(mutex_);
    const auto it = samples_.find(handle);
    if (it == samples_.end()) return 0;
    Sample& sample = *it->second;
    auto reuse = std::find_if(sample.playbacks.begin(), sample.playbacks.end(),
                              [&](Handle playback) { return Find(playback)->state == ChannelState::Stopped; });
    if (reuse == sample.playbacks.end() && sample.playbacks.size() < sample.maxPlaybacks) {
        const Handle created = AddChannel(handle, sample.pcm)->handle;
        sample.playbacks.push_back(created);
        return created;
    }
    // The list cannot be empty here: maxPlaybacks is at least 1, so an empty list would have led
    // to a new channel above.
    if (reuse == sample.playbacks.end()) {
        reuse = std::max_element(sample.playbacks.begin(), sample.playbacks.end(), [&](Handle a, Handle b) {
            return Find(a)->position < Find(b)->position;
        });
    }
    *reuse = RenewChannel(*reuse)->handle;
    return *reuse;
}

// Streams ------------------------------------------------------------------

Handle Mixer::CreateStream(const void* bytes, size_t size) {
    auto source = StreamSource::Open(static_cast<const uint8_t*>(bytes), size);
    if (!source) return 0;
    auto channel = std::make_unique<Channel>();
    channel->rate = source->Rate();
    channel->width = source->Channels();
    // The declared length is only an upper bound; EndPass lowers it again if decoding finds an
    // earlier end.
    channel->frames = std::min(source->DeclaredFrames(), source->KnownEnd());
    channel->step = StepFor(source->Rate());
    channel->stream = std::move(source);
    std::lock_guard lock(mutex_);
    channel->handle = NewHandle();
    return Insert(std::move(channel))->handle;
}

bool Mixer::FreeStream(Handle handle) {
    std::lock_guard lock(mutex_);
    const Channel* channel = Find(handle);
    // Refuses a sample's playback, whose handle would otherwise stay behind in Sample::playbacks.
    if (!channel || !channel->stream) return false;
    RemoveChannel(handle);
    return true;
}

// lastHandle_ is not reset, so handles from before the call are not given out again right away.
void Mixer::FreeAll() {
    std::lock_guard lock(mutex_);
    channels_.clear();
    samples_.clear();
}

// Channel control ----------------------------------------------------------

bool Mixer::Play(Handle handle) {
    std::lock_guard lock(mutex_);
    Channel* channel = Find(handle);
    if (!channel) return false;
    if (channel->state == ChannelState::Playing) return true;
    // A channel that ran out rests at its end, where the next mix would end it again without a
    // sound.
    if ((channel->position >> kFracBits) >= channel->frames) channel->position = 0;
    channel->state = ChannelState::Playing;
    return true;
}

bool Mixer::Pause(Handle handle) {
    std::lock_guard lock(mutex_);
    Channel* channel = Find(handle);
    if (!channel || channel->state != ChannelState::Playing) return false;
    channel->state = ChannelState::Paused;
    return true;
}

bool Mixer::Stop(Handle handle) {
    std::lock_guard lock(mutex_);
    Channel* channel = Find(handle);
    if (!channel) return false;
    channel->state = ChannelState::Stopped;
    // Freezes the slide at its present value. This has to come before `active` is cleared, or
    // CurrentVolume() would return the volume from before the slide.
    if (channel->slide.active) channel->volume = channel->CurrentVolume();
    channel->slide.active = false;
    return true;
}

ChannelState Mixer::State(Handle handle) const {
    std::lock_guard lock(mutex_);
    const Channel* channel = Find(handle);
    return channel ? channel->state : ChannelState::Stopped;
}

// Lengths and positions ----------------------------------------------------

uint64_t Mixer::Length(Handle handle) const {
    std::lock_guard lock(mutex_);
    // Each frame counts kBytesPerFrame bytes whatever the source's width, so mono and stereo
    // sources with equal frame counts have equal lengths.
    if (const Channel* channel = Find(handle)) return channel->frames * kBytesPerFrame;
    const auto it = samples_.find(handle);
    return it == samples_.end() ? 0 : it->second->pcm->frames * kBytesPerFrame;
}

// Length() and BytesToSeconds() each take and release the mutex in turn; holding it here as well
// would deadlock, as it is not recursive.
double Mixer::LengthSeconds(Handle handle) const { return BytesToSeconds(handle, Length(handle)); }

double Mixer::BytesToSeconds(Handle handle, uint64_t bytes) const {
    std::lock_guard lock(mutex_);
    const int rate = RateOf(handle);
    if (rate == 0) return 0;
    return static_cast<double>(bytes / kBytesPerFrame) / rate;
}

uint64_t Mixer::SecondsToBytes(Handle handle, double seconds) const {
    std::lock_guard lock(mutex_);
    const int rate = RateOf(handle);
    // Written as a negation so that NaN gives 0 too, along with zero and negative times.
    if (rate == 0 || !(seconds > 0)) return 0;
    // The cap comes before the cast, as converting a double too large for the integer type is
    // undefined.
    const double frames = std::floor(std::min(seconds * rate, static_cast<double>(kMaxStreamFrames)));
    return static_cast<uint64_t>(frames) * kBytesPerFrame;
}

uint64_t Mixer::Position(Handle handle) const {
    std::lock_guard lock(mutex_);
    const Channel* channel = Find(handle);
    return channel ? (channel->position >> kFracBits) * kBytesPerFrame : 0;
}

bool Mixer::SetPosition(Handle handle, uint64_t bytes) {
    std::lock_guard lock(mutex_);
    Channel* channel = Find(handle);
    if (!channel) return false;
    const uint64_t frame = bytes / kBytesPerFrame;
    // The end itself is refused as well: with 1000 frames, 999 is the last valid target.
    if (frame >= channel->frames) return false;
    // Clears the fraction, so playback goes on exactly at the start of that frame.
    channel->position = frame << kFracBits;
    return true;
}

// Attributes -----------------------------------------------------------------

bool Mixer::SetVolume(Handle handle, float volume) {
    std::lock_guard lock(mutex_);
    Channel* channel = Find(handle);
    if (!channel) return false;
    channel->slide.active = false;
    channel->volume = Clamp(volume, 0, 1);
    return true;
}

std::optional<float> Mixer::Volume(Handle handle) const {
    std::lock_guard lock(mutex_);
    const Channel* channel = Find(handle);
    if (!channel) return std::nullopt;
    return channel->CurrentVolume();
}

bool Mixer::SetPan(Handle handle, float pan) {
    std::lock_guard lock(mutex_);
    Channel* channel = Find(handle);
    if (!channel) return false;
    channel->pan = Clamp(pan, -1, 1);
    return true;
}

std::optional<float> Mixer::Pan(Handle handle) const {
    std::lock_guard lock(mutex_);
    const Channel* channel = Find(handle);
    if (!channel) return std::nullopt;
    return channel->pan;
}

bool Mixer::SlideVolume(Handle handle, float target, uint32_t milliseconds) {
    std::lock_guard lock(mutex_);
    Channel* channel = Find(handle);
    if (!channel) return false;
    Channel::Slide& slide = channel->slide;
    // Read before the slide's fields are overwritten, so a slide that replaces a running one
    // starts at the level now heard.
    slide.from = channel->CurrentVolume();
    slide.to = Clamp(target, 0, 1);
    // Adding 500 rounds to the nearest frame: at a rate of 44100, 1 ms is 44.1 frames and gives
    // 44600 / 1000 = 44. The product is 64-bit, as 32 bits would overflow for long slides.
    slide.total = (uint64_t{milliseconds} * kOutputRate + 500) / 1000;
    slide.done = 0;
    slide.active = true;
    // The slide stays active even so, and the next unpaused mix finishes it and posts its
    // SlideEnd.
    if (slide.total == 0) channel->volume = slide.to;
    return true;
}

bool Mixer::IsSliding(Handle handle) const {
    std::lock_guard lock(mutex_);
    const Channel* channel = Find(handle);
    return channel && channel->slide.active;
}

bool Mixer::SetLoop(Handle handle, bool loop) {
    std::lock_guard lock(mutex_);
    Channel* channel = Find(handle);
    if (!channel) return false;
    channel->loop = loop;
    return true;
}

bool Mixer::IsLooped(Handle handle) const {
    std::lock_guard lock(mutex_);
    const Channel* channel = Find(handle);
    return channel && channel->loop;
}

// Syncs and events -----------------------------------------------------------

Handle Mixer::SetSync(Handle handle, SyncKind kind, SyncProc proc, void* user) {
    std::lock_guard lock(mutex_);
    Channel* channel = Find(handle);
    if (!channel || !proc) return 0;
    const Handle sync = NewHandle();
    channel->syncs.push_back(Sync{sync, kind, proc, user});
    return sync;
}

bool Mixer::RemoveSync(Handle handle, Handle sync) {
    std::lock_guard lock(mutex_);
    Channel* channel = Find(handle);
    return channel && std::erase_if(channel->syncs, [&](const Sync& s) { return s.handle == sync; }) > 0;
}

// Queues one event per matching sync, `offset` frames into the current mix. The size of pending_
// before the push serves as the posting order.
void Mixer::Post(const Channel& channel, SyncKind kind, uint64_t offset) {
    for (const Sync& sync : channel.syncs) {
        if (sync.kind == kind) pending_.push_back({offset, pending_.size(), {sync.handle, channel.handle}});
    }
}

// Events of one frame keep the order they were posted in. A plain sort with
// the posting order as tie-break does what a stable sort would without the
// stable sort's scratch buffer: nothing is allocated on the mixing thread.
void Mixer::FlushEvents() {
    // Channels are mixed one after another, so events arrive out of time order: one at offset 300
    // from the first channel is posted before one at offset 10 from the second.
    std::sort(pending_.begin(), pending_.end(), [](const PendingEvent& a, const PendingEvent& b) {
        return a.offset != b.offset ? a.offset < b.offset : a.order < b.order;
    });
    for (const PendingEvent& pending : pending_) {
        if (!events_.Push(pending.event)) dropped_.fetch_add(1, std::memory_order_relaxed);
    }
    pending_.clear();
}

size_t Mixer::DispatchEvents() {
    size_t called = 0;
    // Only events waiting now are handled; what Mix() adds while handlers run is left for the next
    // call, so the loop is bounded.
    const size_t waiting = events_.Size();
    for (size_t i = 0; i < waiting; ++i) {
        Event event;
        if (!events_.Pop(event)) break;
        Sync sync{};
        {
            std::lock_guard lock(mutex_);
            // Looked up afresh for each event, because an earlier handler may have removed the
            // sync or its channel. A renewed channel has a new handle, so events of its former
            // playback are dropped here.
            const Channel* channel = Find(event.channel);
            const Sync* found = channel ? channel->FindSync(event.sync) : nullptr;
            if (!found) continue;
            sync = *found;
        }
        // Called without the mutex, so that a handler can call the mixer; with the lock held it
        // would deadlock.
        sync.proc(event.channel, sync.user);
        ++called;
    }
    return called;
}

// Global pause -------------------------------------------------------------

void Mixer::PauseOutput() {
    std::lock_guard lock(mutex_);
    paused_ = true;
}

void Mixer::ResumeOutput() {
    std::lock_guard lock(mutex_);
    paused_ = false;
}

bool Mixer::IsOutputPaused() const {
    std::lock_guard lock(mutex_);
    return paused_;
}

uint64_t Mixer::Clock() const {
    std::lock_guard lock(mutex_);
    return clock_;
}

// Mixing -------------------------------------------------------------------

void Mixer::Mix(float* out, size_t frames) {
    std::lock_guard lock(mutex_);
    std::fill(out, out + frames * 2, 0.0f);
    // The output is already silent at this point; returning here leaves the clock, positions and
    // slides untouched.
    if (paused_ || frames == 0) return;
    for (const auto& entry : channels_) {
        Channel& channel = *entry;
        if (channel.state == ChannelState::Playing) {
            MixChannel(channel, out, frames);
        } else {
            AdvanceSlide(channel, 0, frames);
        }
    }
    // Clipped only after all channels are summed, so a loud channel and an opposing one can still
    // cancel out.
    for (size_t i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
    clock_ += frames;
    FlushEvents();
}

// Works span by span. Within a span the data window, the pass and the slide do not change, so
// RenderSpan needs no checks for them; whatever ends a span is handled at the top of the next
// round.
void Mixer::MixChannel(Channel& channel, float* out, size_t frames) {
    uint64_t done = 0;
    while (done < frames && channel.state == ChannelState::Playing) {
        FinishSlideIfDue(channel, done);
        const uint64_t frame = channel.position >> kFracBits;
        const FrameWindow window = channel.At(frame);
        if (window.count == 0) {
            EndPass(channel, done);
            // EndPass has either stopped the channel, which ends the loop, or wrapped its
            // position, so the window is fetched again.
            continue;
        }
        // Interpolation reads the frame after the current one, so a window
        // that does not reach the end of the data is used up to its
        // next-to-last frame.
        const uint64_t limit = frame + window.count - (window.last ? 0 : 1);
        // Output frames until the position reaches `limit`, rounded up. From position 0 with a
        // step of 1.5 and a limit of 4 this gives 3: frames 0, 1.5 and 3 are read, and the next
        // position, 4.5, lies past the limit.
        uint64_t span = ((limit << kFracBits) - channel.position + channel.step - 1) / channel.step;
        span = std::min<uint64_t>(span, frames - done);
        // Ends the span where the slide ends, so that its event gets the exact offset. The result
        // is not 0, as a slide already due was finished at the top of the loop.
        if (channel.slide.active) span = std::min(span, channel.slide.total - channel.slide.done);
        // Gets the whole window count, not the limit, so that interpolation can read the frame
        // held back.
        RenderSpan(channel, window.data, frame, window.count, out + done * 2, static_cast<size_t>(span));
        if (channel.slide.active) channel.slide.done += span;
        done += span;
    }
    // A pass that ends with the last frame of this mix ends in this mix.
    if (channel.state == ChannelState::Playing && (channel.position >> kFracBits) >= channel.frames) {
        EndPass(channel, done);
    }
    FinishSlideIfDue(channel, done);
    // If the channel stopped partway, its slide still runs through the rest of this mix, as it
    // does for channels that are not playing.
    if (done < frames) AdvanceSlide(channel, done, frames - done);
}

// Adds `count` frames to `out` and moves the channel's position on. `first` is the source frame
// that data[0] belongs to, and `available` the number of frames in the window.
void Mixer::RenderSpan(Channel& channel, const int16_t* data, uint64_t first, uint64_t available, float* out,
                       size_t count) {
    const float left = channel.pan > 0 ? 1 - channel.pan : 1.0f;
    const float right = channel.pan < 0 ? 1 + channel.pan : 1.0f;
    const Channel::Slide& slide = channel.slide;
    const size_t width = static_cast<size_t>(channel.width);
    uint64_t position = channel.position;
    for (size_t i = 0; i < count; ++i) {
        const uint64_t index = (position >> kFracBits) - first;
        // The last frame of a window is interpolated with itself, which avoids reading past the
        // data.
        const uint64_t next = index + 1 < available ? index + 1 : index;
        const float frac = static_cast<float>(position & kFracMask) * kFracScale;
        const int16_t* a = data + index * width;
        const int16_t* b = data + next * width;
        const float l = (a[0] + (b[0] - a[0]) * frac) * kSampleScale;
        const float r = width == 1 ? l : (a[1] + (b[1] - a[1]) * frac) * kSampleScale;
        // `slide.done` stays fixed during the span, so `i` supplies the progress; MixChannel adds
        // the span afterwards.
        const float volume = slide.active ? slide.ValueAt(slide.done + i) : channel.volume;
        out[i * 2] += l * volume * left;
        out[i * 2 + 1] += r * volume * right;
        position += channel.step;
    }
    channel.position = position;
}

void Mixer::EndPass(Channel& channel, uint64_t offset) {
    // A damaged stream may end before its declared length; from now on its
    // length is where the data really ends.
    if (channel.stream) channel.frames = std::min(channel.frames, channel.stream->KnownEnd());
    // Without any data there is no pass to report, and the modulo below would divide by zero for a
    // looping channel.
    if (channel.frames == 0) {
        channel.state = ChannelState::Stopped;
        channel.position = 0;
        return;
    }
    Post(channel, SyncKind::End, offset);
    const uint64_t end = channel.frames << kFracBits;
    if (!channel.loop) {
        channel.state = ChannelState::Stopped;
        // Rests exactly at the end, so Position() reports the full length and Play() knows to
        // start over.
        channel.position = end;
        return;
    }
    // Carry the fraction into the next pass; a jump far past the end (or a
    // source shorter than one output frame's step) counts as one pass.
    channel.position -= end;
    // With an end of 10 frames, 10.5 wraps to 0.5 by the subtraction alone, while 25 leaves 15 and
    // then 5, with a single End event.
    if (channel.position >= end) channel.position %= end;
}

// Moves the slide on by `frames` without rendering; `offset` says where in the current mix those
// frames begin. With 10 frames of the slide left, offset 0 and 64 frames to go, the slide ends at
// offset 10.
void Mixer::AdvanceSlide(Channel& channel, uint64_t offset, uint64_t frames) {
    Channel::Slide& slide = channel.slide;
    if (!slide.active) return;
    const uint64_t remaining = slide.total - slide.done;
    if (remaining > frames) {
        slide.done += frames;
        return;
    }
    slide.done = slide.total;
    FinishSlideIfDue(channel, offset + remaining);
}

// Does nothing until the slide has run its full length, so callers may try it at any point.
// Clearing `active` makes sure that each slide posts its end only once.
void Mixer::FinishSlideIfDue(Channel& channel, uint64_t offset) {
    Channel::Slide& slide = channel.slide;
    if (!slide.active || slide.done < slide.total) return;
    slide.active = false;
    channel.volume = slide.to;
    Post(channel, SyncKind::SlideEnd, offset);
}

}  // namespace plat::sound
