/*
 * Plays one sound file through the mixer, as a sample or as a stream. Load reads and decodes the
 * file and picks a channel, and playing, volume, pan and position then act on that channel. The
 * channel's volume is the sound's own volume times its group's volume. Fades are volume slides run
 * by the mixer, with a sync callback at the end that clears the fade state or stops the sound.
 * Callbacks receive a plain pointer to the sound, so syncs are removed before the channel is given
 * up or the sound is destroyed.
 */
#include "audio/CGBassSound.h"

#include <cmath>

#include "audio/CGSndManager.h"
#include "audio/CSndDevice.h"
#include "audio/SoundFlags.h"
#include "foundation/CGByteBuffer.h"
#include "foundation/CGDiskFile.h"
#include "foundation/DataFileOpen.h"
#include "foundation/GLog.h"
#include "foundation/MathConvert.h"
#include "platform/sound/Mixer.h"

namespace KV3 {
namespace {

using plat::sound::ChannelState;
using plat::sound::SyncKind;

// NaN counts as 0.
float Clamp(float value, float low, float high) {
    // NaN fails both comparisons below and would otherwise be returned unchanged.
    if (std::isnan(value)) value = 0.0f;
    if (value < low) return low;
    if (value > high) return high;
    return value;
}

// Slide times are whole milliseconds, cut toward zero; negative times and
// NaN give an immediate slide.
uint32_t SlideMilliseconds(float seconds) {
    // For example 1.2345 seconds gives 1234 milliseconds.
    const int32_t ms = Math_TruncToInt(seconds * 1000.0f);
    return ms > 0 ? static_cast<uint32_t>(ms) : 0u;
}

// The user pointer is the sound that BeginFade or AcquireChannel passed to SetSync.
CGBassSound* SoundOf(void* user) { return static_cast<CGBassSound*>(user); }

}  // namespace

CGBassSound::CGBassSound(CGSndManager* manager, int32_t group) : m_nGroup(group) {
    m_Owner.Init(manager);
    if (manager) m_pMixer = &manager->GetMixer();
}

// Removes the syncs too, so no callback can reach the destroyed sound.
CGBassSound::~CGBassSound() { Unload(); }

float CGBassSound::GroupVolume() const {
    const CGSndManager* manager = m_Owner.Peek();
    // A sound without a manager plays at its own volume unscaled.
    return manager ? manager->GetGroupVolume(m_nGroup) : 1.0f;
}

bool CGBassSound::IsFadingIn() const { return (m_dwFadeState & kSndFade_In) != 0; }

bool CGBassSound::IsFadingOut() const { return (m_dwFadeState & kSndFade_Out) != 0; }

void CGBassSound::RemoveSlideSync() {
    if (m_pMixer && m_dwSlideSync) m_pMixer->RemoveSync(m_dwChannel, m_dwSlideSync);
    // Zero means no sync is set, so calling this again does nothing.
    m_dwSlideSync = 0;
}

// Must run while m_dwChannel still names the channel the syncs were set on, that is before
// FreeData or a change of channel.
void CGBassSound::RemoveSyncs() {
    RemoveSlideSync();
    if (m_pMixer && m_dwEndSync) m_pMixer->RemoveSync(m_dwChannel, m_dwEndSync);
    m_dwEndSync = 0;
}

void CGBassSound::FreeData() {
    if (m_pMixer && m_dwSample) m_pMixer->FreeSample(m_dwSample);
    if (m_pMixer && m_dwStream) m_pMixer->FreeStream(m_dwStream);
    m_dwSample = 0;
    m_dwStream = 0;
    m_dwChannel = 0;
}

// Loading ---------------------------------------------------------------------

bool CGBassSound::ReadFile(const char16_t* file, CGByteBuffer& bytes) {
    // Sound file names come from palettes, the name table and music lists.
    CGDiskFile disk;
    if (!DataFile_Open(disk, u"CGBassSound::Load()", file)) return false;
    // Has to be taken while the file object is still open in this scope; the bytes alone do not
    // tell where they came from.
    m_blFoundInSearch = disk.IsFoundInSearchFolder();
    return disk.ReadAll(bytes);
}

bool CGBassSound::Decode(const char16_t* file, CGByteBuffer& bytes) {
    // The mixer keeps its own copy of a stream's bytes, so the file's bytes
    // are freed in both cases.
    if (IsSample()) {
        m_dwSample = m_pMixer->LoadSample(bytes.GetData(), bytes.GetSize(), kSndMaxSamplePlaybacks);
    } else {
        m_dwStream = m_pMixer->CreateStream(bytes.GetData(), bytes.GetSize());
    }
    bytes.Free();
    // Only one of the two handles is ever requested, so both being 0 means decoding failed.
    if (!m_dwSample && !m_dwStream) {
        GLog_Write(nullptr, u"CGBassSound::Load() can't decode sound file %s", file);
        return false;
    }
    m_fLength = static_cast<float>(m_pMixer->LengthSeconds(m_dwSample ? m_dwSample : m_dwStream));
    return true;
}

bool CGBassSound::Load(const char16_t* file) {
    // Asked first, because FreeData clears the channel and the answer would then be no.
    const bool wasPlaying = IsPlaying();
    RemoveSyncs();
    FreeData();
    m_nPassCount = 0;
    if (!m_pMixer || !file) return false;
    // Without an initialised output every sound stays silent.
    if (!m_Owner.Peek()->IsDeviceReady()) return false;
    CGByteBuffer bytes;
    // Each step needs the one before it, and the chain stops at the first failure.
    if (!ReadFile(file, bytes) || !Decode(file, bytes) || !AcquireChannel()) return false;
    m_fLength = static_cast<float>(m_pMixer->LengthSeconds(m_dwChannel));
    // A sound that was playing goes on with the new file from its start, with a fade-in if that is
    // enabled.
    if (wasPlaying) Play(false);
    return true;
}

void CGBassSound::Unload() {
    // Syncs, then data, then the mixer pointer: each of the first two steps still needs what a
    // later one clears.
    RemoveSyncs();
    FreeData();
    m_dwFadeState = 0;
    m_dwSndFlags = 0;
    m_fFadeInTime = kDefaultFadeTime;
    m_fFadeOutTime = kDefaultFadeTime;
    m_fOwnVolume = 1.0f;
    m_fPan = 0.0f;
    m_nPassCount = 0;
    // A limit of 0 or less lets a loop run without end, as OnPlayEnd tests it.
    m_nLoopLimit = -1;
    m_fLength = 0.0f;
    m_fSlideStart = 0.0f;
    m_fSlideTarget = 1.0f;
    m_fSlideDuration = 0.0f;
    m_blFoundInSearch = false;
    m_nGroup = 0;
    // Without a mixer, Load, Play and Stop return false from here on.
    m_pMixer = nullptr;
    m_Owner.Release();
}

bool CGBassSound::AcquireChannel() {
    if (!m_pMixer) return false;
    // A stream is its own channel, while a sample asks the mixer for one and may get a different
    // one each time.
    const plat::sound::Handle channel = m_dwSample ? m_pMixer->SampleChannel(m_dwSample) : m_dwStream;
    if (!channel) return false;
    if (channel != m_dwChannel) {
        // A looping playback left behind could never be stopped again: the
        // sound only controls its current channel.
        if (m_dwChannel && m_pMixer->IsLooped(m_dwChannel)) m_pMixer->Stop(m_dwChannel);
        // The old channel's syncs go with it: none is left pointing at this
        // sound, and the new channel runs no fade.
        RemoveSyncs();
        m_dwFadeState = 0;
        m_dwChannel = channel;
    }
    // RemoveSyncs has zeroed the handle if the channel changed, so each channel gets one end sync
    // and passes are not counted twice.
    if (!m_dwEndSync) m_dwEndSync = m_pMixer->SetSync(channel, SyncKind::End, &OnPlayEnd, this);
    return true;
}

// Playing ---------------------------------------------------------------------

void CGBassSound::BeginFade(float start, float target, float seconds, uint32_t fade) {
    // Otherwise the end callback of the previous fade could fire for the new one.
    RemoveSlideSync();
    m_fSlideStart = start;
    m_fSlideTarget = target;
    m_fSlideDuration = seconds;
    // The slide runs from the channel's present volume, so the start must be in place first.
    m_pMixer->SetVolume(m_dwChannel, start);
    m_pMixer->SlideVolume(m_dwChannel, target, SlideMilliseconds(seconds));
    m_dwSlideSync = m_pMixer->SetSync(m_dwChannel, SyncKind::SlideEnd,
                                      fade == kSndFade_In ? &OnFadeInEnd : &OnFadeOutEnd, this);
    // The new slide replaced whatever slide ran, so only this fade is left.
    m_dwFadeState = fade;
}

// Forgets the fade but leaves the channel's volume alone; callers stop the channel before this or
// set its volume afterwards.
void CGBassSound::DropFade() {
    RemoveSlideSync();
    m_dwFadeState = 0;
}

bool CGBassSound::Play(bool noFade) {
    if (!m_pMixer) return false;
    // A paused channel resumes where it was. In any other state the sound is rewound and restarts.
    if (m_pMixer->State(m_dwChannel) != ChannelState::Paused) Stop();
    if (!m_dwChannel && !AcquireChannel()) return false;
    // With an own volume of 0.5 and a group volume of 0.8 the channel plays at 0.4.
    const float volume = m_fOwnVolume * GroupVolume();
    // A fade-in to silence is no fade.
    if ((m_dwSndFlags & kSndFlag_FadeInOnPlay) && !noFade && volume > 0.0f) {
        BeginFade(0.0f, volume, m_fFadeInTime, kSndFade_In);
    } else {
        DropFade();
        m_pMixer->SetVolume(m_dwChannel, volume);
    }
    // Stop switches looping off on the channel, so the sound's flag has to be applied again at
    // each play.
    if (m_dwSndFlags & kSndFlag_Loop) m_pMixer->SetLoop(m_dwChannel, true);
    m_pMixer->SetPan(m_dwChannel, m_fPan);
    return m_pMixer->Play(m_dwChannel);
}

bool CGBassSound::PlayLooped(int32_t loopLimit) {
    // Set before Play, which is where the flag reaches the channel.
    SetLoop(true);
    m_nLoopLimit = loopLimit;
    return Play(false);
}

// Returns false on every path, so the result does not tell whether a fade began.
bool CGBassSound::FadeOutAndStop() {
    if (!m_pMixer || !m_dwChannel || !IsPlaying()) return false;
    // Starts from what is heard now, so a fade-out during a fade-in continues from that level
    // without a jump.
    const float start = GetChannelVolume();
    // A fade-out from silence is no fade: the sound stops at once.
    if (!(m_dwSndFlags & kSndFlag_FadeOutOnStop) || !(start > 0.0f)) {
        Stop();
        return false;
    }
    // The sound keeps playing until OnFadeOutEnd stops it.
    BeginFade(start, 0.0f, m_fFadeOutTime, kSndFade_Out);
    return false;
}

bool CGBassSound::Stop() {
    if (!m_pMixer) return false;
    m_pMixer->SetPosition(m_dwChannel, 0);
    const bool stopped = m_pMixer->Stop(m_dwChannel);
    // A stopped sample may be given another channel, so the one for the next play is chosen now.
    // The lines below then act on that channel.
    if (IsSample()) AcquireChannel();
    DropFade();
    m_nPassCount = 0;
    m_pMixer->SetLoop(m_dwChannel, false);
    return stopped;
}

bool CGBassSound::Pause() {
    if (!m_pMixer || !m_dwChannel) return false;
    return m_pMixer->Pause(m_dwChannel);
}

bool CGBassSound::IsPlaying() const {
    // A paused channel does not count as playing.
    return m_pMixer && m_dwChannel && m_pMixer->State(m_dwChannel) == ChannelState::Playing;
}

bool CGBassSound::IsPaused() const {
    return m_pMixer && m_dwChannel && m_pMixer->State(m_dwChannel) == ChannelState::Paused;
}

// Volume, pan, position ----------------------------------------------------------

bool CGBassSound::SetVolume(float groupVolume) {
    const float group = Clamp(groupVolume, 0.0f, 1.0f);
    if (!m_pMixer || !m_dwChannel) return false;
    // The old end callback must not fire while the fade is being worked out anew.
    RemoveSlideSync();
    const float current = GetChannelVolume();
    const float target = m_fOwnVolume * group;
    if (IsFadingIn()) {
        const float span = m_fSlideTarget - m_fSlideStart;
        // A fade whose start and end are equal is no fade.
        if (span != 0.0f && m_fSlideTarget != 0.0f) {
            // Elapsed time is derived from the volume reached. A fade from 0 to 0.8 over 2 seconds
            // that stands at 0.4 has run for 1 second.
            const float elapsed = (current - m_fSlideStart) / span * m_fSlideDuration;
            // Keeps the same share of the new target. If that becomes 0.4, the fade goes on from
            // 0.2 and reaches 0.4 in the second that is left.
            const float start = current * target / m_fSlideTarget;
            const float left = m_fSlideDuration - elapsed;
            BeginFade(start, target, left > 0.0f ? left : 0.0f, kSndFade_In);
            return true;
        }
        // Nothing to rescale, so the plain volume is set at the end of the method.
        DropFade();
    } else if (IsFadingOut()) {
        // A fade-out from silence is no fade: the sound stops now.
        if (m_fSlideStart == 0.0f) {
            Stop();
            return true;
        }
        // The same reckoning downwards: a fade-out from 0.8 over 2 seconds that stands at 0.2 has
        // run for 1.5 seconds and has 0.5 left.
        const float elapsed = (m_fSlideStart - current) / m_fSlideStart * m_fSlideDuration;
        const float start = current * target / m_fSlideStart;
        const float left = m_fSlideDuration - elapsed;
        BeginFade(start, 0.0f, left > 0.0f ? left : 0.0f, kSndFade_Out);
        return true;
    }
    return m_pMixer->SetVolume(m_dwChannel, target);
}

float CGBassSound::GetChannelVolume() const {
    if (!m_pMixer || !m_dwChannel) return 0.0f;
    // A volume the mixer cannot give reads as silence.
    return m_pMixer->Volume(m_dwChannel).value_or(0.0f);
}

bool CGBassSound::SetOwnVolume(float volume) {
    // Only stored. The channel changes at the next Play or SetVolume.
    m_fOwnVolume = Clamp(volume, 0.0f, 1.0f);
    return true;
}

bool CGBassSound::SetPan(float pan) {
    m_fPan = Clamp(pan, -1.0f, 1.0f);
    // The pan is kept even when this returns false, and Play applies it later.
    return m_pMixer && m_dwChannel && m_pMixer->SetPan(m_dwChannel, m_fPan);
}

bool CGBassSound::SetPosition(float seconds) {
    if (!m_pMixer || !m_dwChannel) return false;
    // The mixer counts positions in bytes, so the seconds are converted for this channel's format.
    return m_pMixer->SetPosition(m_dwChannel, m_pMixer->SecondsToBytes(m_dwChannel, seconds));
}

void CGBassSound::SetLoop(bool loop) {
    // Changes the flag only; a channel already playing is not touched.
    if (loop) {
        m_dwSndFlags |= kSndFlag_Loop;
    } else {
        m_dwSndFlags &= ~kSndFlag_Loop;
    }
}

void CGBassSound::EnableFades() { m_dwSndFlags |= kSndFlag_Fades; }

// Syncs -------------------------------------------------------------------------

void CGBassSound::OnFadeInEnd(plat::sound::Handle, void* user) {
    CGBassSound* sound = SoundOf(user);
    if (!sound) return;
    // The slide has already reached its target, so only the state is left to clear.
    sound->m_dwFadeState &= ~kSndFade_In;
}

void CGBassSound::OnFadeOutEnd(plat::sound::Handle, void* user) {
    CGBassSound* sound = SoundOf(user);
    if (!sound) return;
    // Acts only if the fade-out is still the current one; Stop also rewinds and clears the pass
    // count.
    if (sound->IsFadingOut()) sound->Stop();
    sound->m_dwFadeState &= ~kSndFade_Out;
}

void CGBassSound::OnPlayEnd(plat::sound::Handle, void* user) {
    CGBassSound* sound = SoundOf(user);
    if (!sound) return;
    ++sound->m_nPassCount;
    // With a limit of 3 the first two passes return here and the third begins the fade-out, which
    // is heard over the start of a further pass.
    if (sound->m_nLoopLimit <= 0 || sound->m_nPassCount < sound->m_nLoopLimit) return;
    // A fade-out that already runs is left to finish: restarting it at every
    // further pass would never let a long fade reach silence.
    if (!sound->IsFadingOut()) sound->FadeOutAndStop();
}

}  // namespace KV3
