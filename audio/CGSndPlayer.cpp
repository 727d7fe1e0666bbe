/*
 * Keeps a player's active flag, palette and manager reference in step. The palette lives as long
 * as the player; clearing empties it and lets SndPlayer_SetManager attach a manager again.
 */
#include "audio/CGSndPlayer.h"

#include "audio/CGSndManager.h"
#include "audio/CGSoundPalette.h"

namespace KV3 {

CGSndPlayer::CGSndPlayer() : m_pPalette(new CGSoundPalette()) {}

CGSndPlayer::~CGSndPlayer() { m_pPalette->Release(); }

void CGSndPlayer::Pause() {
    m_blActive = false;
    m_pPalette->PauseAll();
}

void CGSndPlayer::Resume() {
    m_blActive = true;
    m_pPalette->ResumeAll();
}

void CGSndPlayer::ClearPlayer() {
    m_blActive = true;
    m_pPalette->Clear();
    m_Manager.Release();
}

void SndPlayer_SetManager(CGSndPlayer* player, CGSndManager* manager) {
    if (!player) return;
    // Player and palette hold separate references, so both must be changed together.
    player->m_Manager.Assign(manager);
    player->m_pPalette->SetManager(manager);
}

}  // namespace KV3
