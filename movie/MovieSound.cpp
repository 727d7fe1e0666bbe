/*
 * Pairs sound type and flag names with their values for editing, translates movie flags into the
 * sound manager's bits, and starts a sound under the replay rule its flags set.
 */
#include "movie/MovieSound.h"

#include "audio/CGBassSound.h"

namespace KV3 {
namespace {

constexpr const char16_t* kTypeNames[] = {u"SndType_Music", u"SndType_FX", u"SndType_Ambient", u"SndType_Voice"};
constexpr int32_t kTypeValues[] = {1, 2, 3, 4};
constexpr const char16_t* kFlagNames[] = {u"Static Sound",  u"AutoPlay",      u"PlayLooping",
                                          u"OnPlayFadeIn", u"OnStopFadeOut", u"PlayMulti"};
// Matched to kFlagNames by position, so both lists must change together.
constexpr int32_t kFlagValues[] = {
    static_cast<int32_t>(kMovieSnd_Static),        static_cast<int32_t>(kMovieSnd_AutoPlay),
    static_cast<int32_t>(kMovieSnd_PlayLooping),   static_cast<int32_t>(kMovieSnd_OnPlayFadeIn),
    static_cast<int32_t>(kMovieSnd_OnStopFadeOut), static_cast<int32_t>(kMovieSnd_PlayMulti)};

}  // namespace

const SEditChoices kMovieSoundTypeChoices = EditChoices(u"m_dwSndType", kTypeNames, kTypeValues);
const SEditChoices kMovieSoundFlagChoices = EditChoices(u"m_dwSndFlags", kFlagNames, kFlagValues);

uint32_t MovieSound_ConvertFlags(uint32_t flags) {
    // Example: Static with PlayLooping is 0x3 and becomes 0x80000001; the left shift pushes out
    // all but bit 0.
    return ((flags >> 1) & 1u) | (flags & 0x60000000u) | (flags << 31);
}

void MovieSound_Start(CGBassSound* sound, uint32_t flags) {
    if (!sound) return;
    // Stopped before the playing test, which could otherwise leave the sound to fade away.
    if (sound->IsFadingOut()) sound->Stop();
    if (sound->IsPlaying() && !(flags & kMovieSnd_PlayMulti)) return;
    sound->Play(false);
}

}  // namespace KV3
