// The frame of the games played on tiles with geometry faces.
#include "minigames/tiles/CGFaceTileGameLevelObject.h"

#include <algorithm>

#include "audio/CGBassSound.h"
#include "audio/CGSndManager.h"

namespace KV3 {

CGFaceTileGameLevelObject::~CGFaceTileGameLevelObject() = default;

void CGFaceTileGameLevelObject::SetResourceContext(CGERenderer*, CGSndManager* sound) { m_pSound.Assign(sound); }

bool CGFaceTileGameLevelObject::LoadSounds() {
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

void CGFaceTileGameLevelObject::Widen(CGRect& bounds, const CGRect& own) {
    bounds.left = std::min(bounds.left, own.left);
    bounds.top = std::min(bounds.top, own.top);
    bounds.right = std::max(bounds.right, own.right);
    bounds.bottom = std::max(bounds.bottom, own.bottom);
}

void CGFaceTileGameLevelObject::MoveBounds(CGRect& out, const CGRect& bounds, bool world) {
    const CGVector3 at = world ? GetWorldPosition() : m_vPos;
    out = {bounds.left + at.x, bounds.top + at.y, bounds.right + at.x, bounds.bottom + at.y, bounds.z + at.z};
}

}  // namespace KV3
