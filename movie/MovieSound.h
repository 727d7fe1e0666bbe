#pragma once
#include <cstdint>

#include "scene/EventEditTables.h"

namespace KV3 {

class CGBassSound;

// The sound flags of a movie's soundtrack and of a sound layer.
enum EMovieSoundFlags : uint32_t {
    kMovieSnd_PlayLooping = 0x1u,
    kMovieSnd_Static = 0x2u,
    kMovieSnd_PlayMulti = 0x10000000u,
    kMovieSnd_OnStopFadeOut = 0x20000000u,
    kMovieSnd_OnPlayFadeIn = 0x40000000u,
    kMovieSnd_AutoPlay = 0x80000000u,
};

// The sound type a new soundtrack or sound layer has ("SndType_FX").
constexpr int32_t kMovieSndType_Default = 2;

// The flags the sound manager takes: "Static Sound" moves to bit 0x1,
// "PlayLooping" to bit 0x80000000, the two fade bits pass, "AutoPlay" and
// "PlayMulti" are dropped: ((f >> 1) & 1) | (f & 0x60000000) | (f << 31).
uint32_t MovieSound_ConvertFlags(uint32_t flags);

// Plays the sound from its start: a sound fading out is stopped first; a
// sound still playing is left alone unless the flags hold "PlayMulti".
void MovieSound_Start(CGBassSound* sound, uint32_t flags);

// The editing choices of the sound type, the flags and the play command.
extern const SEditChoices kMovieSoundTypeChoices;
extern const SEditChoices kMovieSoundFlagChoices;

}  // namespace KV3
