#pragma once

#include "foundation/CGString.h"
#include "foundation/CGVector3.h"
#include "foundation/CRefCounter.h"

namespace KV3 {

class CGBassSound;
class CGERenderer;
class CGLevelObject;
class CGSndManager;

// The frame's conventions as free functions, for the games that cannot
// derive from CGMiniGameLevelObject (the scanner game derives from the
// container kind); the frame's own members forward to them.

// Stops and drops the sound, then takes the file's sound from the manager
// (load flags 1, volume group 2); null without a manager or a name. True
// when a sound was taken.
bool MiniGame_LoadSound(CGSndManager* manager, CGCountedRef<CGBassSound>& sound, const CGString& file);
// Stops (fading out where the sound fades) and drops the sound.
void MiniGame_DropSound(CGCountedRef<CGBassSound>& sound);
// Plays the sound from its start; nothing without one.
void MiniGame_PlaySound(CGBassSound* sound);
// Pushes the world matrix and moves it to `origin`, plus the object's
// trembling offset (two draws of the engine generator, x then y) while it
// vibrates and `tremble` is set; the device takes the transforms.
void MiniGame_PushOrigin(CGLevelObject& object, CGERenderer* renderer, CGVector3 origin, bool tremble);
void MiniGame_PopOrigin(CGERenderer* renderer);

}  // namespace KV3
