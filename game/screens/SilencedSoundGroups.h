#pragma once

namespace KV3 {
class CGSndManager;
}

// The volumes of the sound groups 1-4 set to 0 while the object lives (or
// until Restore), so that a level loading meanwhile makes no sound; then the
// volumes read at the start again. Nothing without a sound manager.
class SilencedSoundGroups {
public:
    explicit SilencedSoundGroups(KV3::CGSndManager* sound);
    SilencedSoundGroups(const SilencedSoundGroups&) = delete;
    SilencedSoundGroups& operator=(const SilencedSoundGroups&) = delete;
    ~SilencedSoundGroups() { Restore(); }

    // Once; later calls change nothing.
    void Restore();

private:
    KV3::CGSndManager* m_pSound;
    float m_volumes[4] = {};
};
