/*
 * Saves and mutes the volumes of four sound groups, then writes them back once, with the manager
 * pointer doubling as the mark that a restore is still due.
 */
#include "game/screens/SilencedSoundGroups.h"

#include "audio/CGSndManager.h"

SilencedSoundGroups::SilencedSoundGroups(KV3::CGSndManager* sound) : m_pSound(sound) {
    if (!m_pSound) return;
    for (int group = 1; group <= 4; ++group) {
        m_volumes[group - 1] = m_pSound->GetGroupVolume(group);
        m_pSound->SetGroupVolume(group, 0.0f);
    }
}

void SilencedSoundGroups::Restore() {
    if (!m_pSound) return;
    for (int group = 1; group <= 4; ++group) m_pSound->SetGroupVolume(group, m_volumes[group - 1]);
    // Turns the destructor's call into a no-op after an explicit Restore.
    m_pSound = nullptr;
}
