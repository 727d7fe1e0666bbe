#pragma once
#include "foundation/CEditParams.h"

namespace KV3 {

class CGSndManager;
class CGSoundPalette;

// What the effects, music block and ambient players share: the manager,
// an owned palette of the sounds they play, and the active flag.
class CGSndPlayer : public CEditParams {
public:
    ~CGSndPlayer() override;

    CGSndManager* GetManager() const { return m_Manager.Peek(); }
    // The player's palette, without a reference of its own; never null.
    CGSoundPalette* GetPalette() const { return m_pPalette; }
    bool IsActive() const { return m_blActive; }

    // Inactive, and every palette sound paused (remembering which played).
    void Pause();
    // Active, and the sounds that played at the pause play again.
    void Resume();

protected:
    CGSndPlayer();
    // Active again, the palette emptied and the manager released.
    void ClearPlayer();

    CGCountedRef<CGSndManager> m_Manager;
    CGSoundPalette* m_pPalette;
    bool m_blActive = true;

    friend void SndPlayer_SetManager(CGSndPlayer* player, CGSndManager* manager);
};

// Stores a counted manager reference in the player and in its palette,
// releasing the old ones.
void SndPlayer_SetManager(CGSndPlayer* player, CGSndManager* manager);

}  // namespace KV3
