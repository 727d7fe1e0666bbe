// The frame's conventions as free functions.
#include "minigames/common/MiniGameSupport.h"

#include "audio/CGBassSound.h"
#include "audio/CGSndManager.h"
#include "foundation/CGMatrix.h"
#include "render/CGERenderer.h"
#include "scene/CGLevelObject.h"

namespace KV3 {
namespace {

// Sounds of the games: flags and volume group the sound manager takes them with.
constexpr uint32_t kSoundFlags = 1;
constexpr int32_t kSoundGroup = 2;

}  // namespace

bool MiniGame_LoadSound(CGSndManager* manager, CGCountedRef<CGBassSound>& sound, const CGString& file) {
    // Dropping comes before the checks, so a failed load leaves the reference empty instead of
    // keeping the earlier sound.
    MiniGame_DropSound(sound);
    if (!manager || !file.IsNotEmpty()) return false;
    sound.Adopt(manager->GetSound(file.GetText(), kSoundFlags, kSoundGroup));
    return static_cast<bool>(sound);
}

void MiniGame_DropSound(CGCountedRef<CGBassSound>& sound) {
    // The stop has to come first: after Release the reference no longer reaches the sound.
    if (sound) sound->FadeOutAndStop();
    sound.Release();
}

void MiniGame_PlaySound(CGBassSound* sound) {
    if (sound) sound->Play(false);
}

void MiniGame_PushOrigin(CGLevelObject& object, CGERenderer* renderer, CGVector3 origin, bool tremble) {
    if (tremble) {
        // Only x and y shift, in the by-value copy: origin (100, 50, 3) with shake (2, -1) becomes
        // (102, 49, 3), keeping its depth.
        const CGVector2 shake = object.DrawVibrationOffset();
        origin.x += shake.x;
        origin.y += shake.y;
    }
    // Saves the caller's matrix before the move; each call needs a matching MiniGame_PopOrigin to
    // bring it back.
    renderer->PushWorldMatrix();
    CGMatrix move;
    move.SetTranslationV(origin);
    renderer->MultiplyWorldMatrix(move);
    renderer->ApplyTransforms();
}

void MiniGame_PopOrigin(CGERenderer* renderer) {
    renderer->PopWorldMatrix();
    // Applied again so that later draws use the restored matrix, not the moved one.
    renderer->ApplyTransforms();
}

}  // namespace KV3
