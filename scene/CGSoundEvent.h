#pragma once
#include <cstdint>

#include "scene/CGEvent.h"

namespace KV3 {

// Kind 2: plays, stops or delays a sound by name, starts or stops a music
// list, or sets the music volume.
// Own record: int32 version 3, int32 command, the sound's name; from version
// 2 the float volume, from 3 the float delay.
class CGSoundEvent : public CGEvent {
    KV3_PROPERTY_INTERFACE(CGEvent)
public:
    static constexpr int32_t kClassID = 1057;
    static constexpr int32_t kVersion = 3;

    // Commands (6 names none).
    static constexpr int32_t kCmdPlay = 1;
    static constexpr int32_t kCmdStop = 2;
    static constexpr int32_t kCmdPause = 3;
    static constexpr int32_t kCmdMusicListPlay = 4;
    static constexpr int32_t kCmdMusicListStop = 5;
    static constexpr int32_t kCmdSetMusicVolume = 7;
    static constexpr int32_t kCmdPlayVoice = 8;
    static constexpr int32_t kCmdDelayedPlayFX = 9;
    static constexpr int32_t kCmdDelayedPlayVoice = 10;
    static constexpr int32_t kCmdPlayFXLooped = 11;

    CGSoundEvent();

    int32_t GetClassID() override { return kClassID; }
    void CopyFrom(CGEvent* source) override;

    CGString m_strSoundID;
    int32_t m_nCmdID = kCmdDelayedPlayFX;
    float m_fVolume = 1.0f;
    float m_fDelay = 0.0f;

protected:
    bool TransferOwn(CRecordTransfer& t) override;
    const SEditChoices* FindEnum(const char16_t* name) override;
};

// Kind 3: a command to the animation or particle system of the objects it
// reaches.
// Own record: int32 version 1, int32 command, the animation id.
class CGAnimationEvent : public CGEvent {
    KV3_PROPERTY_INTERFACE(CGEvent)
public:
    static constexpr int32_t kClassID = 1058;
    static constexpr int32_t kVersion = 1;

    static constexpr int32_t kCmdPlay = 1;
    static constexpr int32_t kCmdStop = 2;
    static constexpr int32_t kCmdPause = 3;
    static constexpr int32_t kCmdReverse = 4;
    static constexpr int32_t kCmdForward = 5;
    static constexpr int32_t kCmdReset = 6;
    static constexpr int32_t kCmdDisableParticleBorn = 7;
    static constexpr int32_t kCmdEnableParticleBorn = 8;
    static constexpr int32_t kCmdResetAndPlay = 9;
    static constexpr int32_t kCmdPlayAndSetVisible = 10;
    static constexpr int32_t kCmdStopAndSetInvisible = 11;
    static constexpr int32_t kCmdResetAndPlayAndVisible = 12;

    CGAnimationEvent();

    int32_t GetClassID() override { return kClassID; }
    void CopyFrom(CGEvent* source) override;

    // Stored and saved; the objects that carry out the event do not read it.
    CGString m_strAnimID;
    int32_t m_nCmdID = kCmdPlayAndSetVisible;

protected:
    bool TransferOwn(CRecordTransfer& t) override;
    const SEditChoices* FindEnum(const char16_t* name) override;
};

}  // namespace KV3
