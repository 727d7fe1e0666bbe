#pragma once
#include <cstdint>

#include "audio/SoundFlags.h"
#include "foundation/CRefCounter.h"
#include "platform/sound/SoundTypes.h"

namespace plat::sound {
class Mixer;
}

namespace KV3 {

class CGByteBuffer;
class CGSndManager;

// One loaded sound: a sample decoded whole (flag kSndFlag_Sample, a new
// channel per playback) or a stream decoded while it plays, with its
// current channel, own volume, pan, loop and fade settings.
//
// The channel's volume is always own volume x the group volume of the
// owning manager. Fades are timed volume slides; a slide-end sync clears
// the fade state or, after a fade-out, stops the sound. An end sync counts
// the passes of the channel and starts the fade-out once a positive loop
// limit is reached. The syncs run on the window thread when the manager
// dispatches the mixer's events in its per-frame update.
//
// Every channel the sound takes gets its end sync: syncs die with their
// channel, and a sample takes a fresh channel after each stop.
class CGBassSound : public CRefCounter {
public:
    static constexpr float kDefaultFadeTime = 5.0f;

    // The sound plays through the manager's device (none without a manager).
    CGBassSound(CGSndManager* manager, int32_t group);
    ~CGBassSound() override;

    // Reads the file (search folders, then the plain name; then the
    // disguised name likewise) and decodes it by the sample flag. False when
    // the device is not initialised, the file cannot be read or its data do
    // not decode, or the name is absolute or leaves its folder (logged,
    // nothing opened); the sound then stays silent. A sound that was playing
    // plays again from its start.
    bool Load(const char16_t* file);
    // Frees the decoded data and puts every field back to its construction
    // value; the group becomes 0 and the owner is released.
    void Unload();
    // Takes a playback channel (a sample) or the stream itself; the end sync
    // is set on it. False when nothing is loaded.
    bool AcquireChannel();

    // A paused sound resumes; any other sound restarts from its beginning,
    // fading in when the fade-in flag is set and `noFade` is false.
    bool Play(bool noFade);
    // Sets the loop flag and the loop limit (-1: no limit), then plays.
    bool PlayLooped(int32_t loopLimit);
    // Fades out and then stops (or stops at once without the fade-out flag);
    // nothing unless the sound plays. Always false.
    bool FadeOutAndStop();
    // Position 0 and stopped; a sample takes a fresh channel. The fade state
    // and the pass count become 0 and the channel's loop flag is cleared.
    bool Stop();
    bool Pause();

    // Applies own volume x the group volume (clamped to 0..1) to the
    // channel. A running fade keeps its progress and its end time while its
    // level follows the new volume. False without a channel.
    bool SetVolume(float groupVolume);
    // The channel's current volume, also mid-slide; 0 without a channel.
    float GetChannelVolume() const;
    // Clamped to 0..1 (NaN gives 0); used from the next play or volume change.
    bool SetOwnVolume(float volume);
    // Clamped to -1..1 (NaN gives 0) and applied to the channel at once.
    bool SetPan(float pan);
    bool SetPosition(float seconds);
    bool IsPlaying() const;
    bool IsPaused() const;

    void SetLoop(bool loop);
    bool IsLooped() const { return (m_dwSndFlags & kSndFlag_Loop) != 0; }
    // Sets both fade flags.
    void EnableFades();

    float GetLength() const { return m_fLength; }
    float GetFadeInTime() const { return m_fFadeInTime; }
    float GetFadeOutTime() const { return m_fFadeOutTime; }
    void SetFadeInTime(float seconds) { m_fFadeInTime = seconds; }
    void SetFadeOutTime(float seconds) { m_fFadeOutTime = seconds; }
    int32_t GetPassCount() const { return m_nPassCount; }
    void SetPassCount(int32_t count) { m_nPassCount = count; }
    int32_t GetLoopLimit() const { return m_nLoopLimit; }
    float GetOwnVolume() const { return m_fOwnVolume; }
    float GetPan() const { return m_fPan; }
    int32_t GetGroup() const { return m_nGroup; }
    uint32_t GetSoundFlags() const { return m_dwSndFlags; }
    void SetSoundFlags(uint32_t flags) { m_dwSndFlags = flags; }
    bool IsFadingIn() const;
    bool IsFadingOut() const;
    bool IsFoundInSearchFolder() const { return m_blFoundInSearch; }
    bool IsSample() const { return (m_dwSndFlags & kSndFlag_Sample) != 0; }
    plat::sound::Handle GetChannel() const { return m_dwChannel; }

    // The sync handlers; `user` is the sound (null does nothing).
    static void OnFadeInEnd(plat::sound::Handle channel, void* user);
    static void OnFadeOutEnd(plat::sound::Handle channel, void* user);
    static void OnPlayEnd(plat::sound::Handle channel, void* user);

private:
    float GroupVolume() const;
    bool ReadFile(const char16_t* file, CGByteBuffer& bytes);
    bool Decode(const char16_t* file, CGByteBuffer& bytes);
    void FreeData();
    void RemoveSlideSync();
    void RemoveSyncs();
    // Starts a slide of the channel volume from `start` to `target` over
    // `seconds` with the sync that ends the fade of kind `fade`.
    void BeginFade(float start, float target, float seconds, uint32_t fade);
    // Ends any fade: no slide sync, no fade state.
    void DropFade();

    plat::sound::Handle m_dwSlideSync = 0;
    plat::sound::Handle m_dwEndSync = 0;
    plat::sound::Handle m_dwSample = 0;
    plat::sound::Handle m_dwStream = 0;
    plat::sound::Handle m_dwChannel = 0;
    uint32_t m_dwFadeState = 0;
    uint32_t m_dwSndFlags = 0;
    float m_fFadeInTime = kDefaultFadeTime;
    float m_fFadeOutTime = kDefaultFadeTime;
    float m_fOwnVolume = 1.0f;
    float m_fPan = 0.0f;
    int32_t m_nPassCount = 0;
    int32_t m_nLoopLimit = -1;
    float m_fLength = 0.0f;
    float m_fSlideStart = 0.0f;
    float m_fSlideTarget = 1.0f;
    float m_fSlideDuration = 0.0f;
    CGCountedRef<CGSndManager> m_Owner;
    plat::sound::Mixer* m_pMixer = nullptr;
    bool m_blFoundInSearch = false;
    int32_t m_nGroup;
};

}  // namespace KV3
