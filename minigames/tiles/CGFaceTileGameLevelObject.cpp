// The frame of the games played on tiles with geometry faces.
#include "minigames/tiles/CGFaceTileGameLevelObject.h"

#include "audio/CGBassSound.h"
#include "audio/CGSndManager.h"
#include "minigames/common/GameArea.h"

namespace KV3 {

// Keeps the close, open and select sounds of a tile game and places its bounds. TakeSounds stores
// the sound context and then has LoadSounds fill the three references, which DropTileSounds gives
// up again.
CGFaceTileGameLevelObject::~CGFaceTileGameLevelObject() = default;

void CGFaceTileGameLevelObject::SetResourceContext(CGERenderer*, CGSndManager* sound) { m_pSound.Assign(sound); }

bool CGFaceTileGameLevelObject::LoadSounds() {
    // Each result gets its own variable before they are combined, so one sound that fails does not
    // keep the next from being tried.
    const bool close = LoadSound(m_pSndClose, m_strSndCloseTilesFilename);
    const bool open = LoadSound(m_pSndOpen, m_strSndOpenTilesFilename);
    const bool select = LoadSound(m_pSndSelect, m_strSndSelectTileFilename);
    return close && open && select;
}

void CGFaceTileGameLevelObject::DropTileSounds() {
    DropSound(m_pSndClose);
    DropSound(m_pSndOpen);
    DropSound(m_pSndSelect);
}

void CGFaceTileGameLevelObject::TakeSounds(bool read, CGSndManager* sound) {
    if (!read) return;
    SetResourceContext(nullptr, sound);
    LoadSounds();
}

void CGFaceTileGameLevelObject::MoveBounds(CGRect& out, const CGRect& bounds, bool world) {
    out = GameArea_Rect(bounds, world ? GetWorldPosition() : m_vPos);
}

}  // namespace KV3
