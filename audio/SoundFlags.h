#pragma once
#include <cstdint>

namespace KV3 {

// Volume groups. A sound's group is fixed when it is created; a group's
// volume is its user volume times its factor.
constexpr int32_t nSndGroup_Music = 1;
constexpr int32_t nSndGroup_FX = 2;
constexpr int32_t nSndGroup_Ambient = 3;
constexpr int32_t nSndGroup_Voice = 4;
constexpr int32_t kSndGroupCount = 4;

// Flags of a loaded sound (CGBassSound).
constexpr uint32_t kSndFlag_Sample = 0x1;            // decoded whole; clear: a stream
constexpr uint32_t kSndFlag_FadeOutOnStop = 0x20000000;
constexpr uint32_t kSndFlag_FadeInOnPlay = 0x40000000;
constexpr uint32_t kSndFlag_Loop = 0x80000000;
constexpr uint32_t kSndFlag_Fades = kSndFlag_FadeInOnPlay | kSndFlag_FadeOutOnStop;

// Fade state of a sound: which volume slide runs.
constexpr uint32_t kSndFade_In = 0x40000000;
constexpr uint32_t kSndFade_Out = 0x20000000;

// Flags of a palette entry (CGSoundCPI), as the editor names them.
constexpr uint32_t kSndCPI_PlayLooping = 0x1;      // "PlayLooping"
constexpr uint32_t kSndCPI_Static = 0x2;           // "Static Sound": a sample
constexpr uint32_t kSndCPI_PlayMulti = 0x10000000; // "PlayMulti": play again while playing
constexpr uint32_t kSndCPI_OnStopFadeOut = 0x20000000;
constexpr uint32_t kSndCPI_OnPlayFadeIn = 0x40000000;
constexpr uint32_t kSndCPI_AutoPlay = 0x80000000;  // play once loaded from a record
constexpr uint32_t kSndCPI_Fades = kSndCPI_OnPlayFadeIn | kSndCPI_OnStopFadeOut;

// Samples allow this many playbacks at once.
constexpr int kSndMaxSamplePlaybacks = 16;

}  // namespace KV3
