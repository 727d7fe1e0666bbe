#pragma once
#include <cstdint>

#include "foundation/CGString.h"
#include "foundation/CGVector3.h"
#include "foundation/PropertyRows.h"
#include "scene/CGLevelObject.h"

namespace KV3 {

class CGBassSound;

// Factory id 4: an invisible object standing for one sound file, created
// through the sound manager. It may start with the scene ("AutoPlay") or on
// sound events, loops or fades as its flags say, pauses with the game and
// remembers through a saved game that its music was playing.
//
// Own record after the common one: int32 version 2, position, flags, type,
// name, file name, then (version 2 on) int32 0xFFFF0000 for playing music.
// The saved state holds int32 1 and the items from the position on, and
// int32 1 in the second stream.
class CGSndLevelObject : public CGLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)

public:
    static constexpr int32_t kClassID = 0x417;
    static constexpr int32_t kOwnVersion = 2;
    static constexpr int32_t kStateVersion = 1;
    static constexpr int32_t kTypeMusic = 1;
    static constexpr int32_t kTypeFX = 2;
    static constexpr uint32_t kStatic = 0x2;
    static constexpr uint32_t kAutoPlay = 0x80000000u;
    static constexpr uint32_t kLooping = 0x1;
    static constexpr uint32_t kPlayMulti = 0x10000000;
    static constexpr uint32_t kPlayingMark = 0xFFFF0000u;

    CGSndLevelObject();
    ~CGSndLevelObject() override;

    int32_t GetClassID() override { return kClassID; }
    const char16_t* GetName() override { return m_strID.GetText(); }
    void SetName(const char16_t* name) override { m_strID.Assign(name); }
    void ExecuteEvent(CGEvent* event) override;
    void CleanUp() override;
    void SetPosition(const CGVector3& position) override { m_vPos = position; }
    CGVector3 GetPosition() override { return m_vPos; }
    void SetResourceContext(CGERenderer* renderer, CGSndManager* sound) override;
    void Pause() override;
    void Resume() override;
    bool Save(CGFile* file) override;
    bool Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) override;
    bool SaveState(CGFile* state, CGFile* second) override;
    bool LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                   bool loadResources) override;

    // The flags handed to the sound manager: "Static Sound" becomes the
    // sample bit, "PlayLooping" the loop bit, the fade bits stay.
    uint32_t GetSoundFlags() const;
    void CreateSound();
    void Play();
    void Stop();
    CGBassSound* PeekSound() const { return m_pSound.Peek(); }

    CGCountedRef<CGSndManager> m_pManager;
    CGVector3 m_vPos{};
    bool m_blWasPlaying = false;
    CGCountedRef<CGBassSound> m_pSound;
    CGString m_strID;
    CGString m_strFilename;
    uint32_t m_dwSndFlags = 0;
    int32_t m_dwSndType = kTypeFX;

protected:
    const SEditChoices* FindEnum(const char16_t* name) override;
    const SEditChoices* FindFlags(const char16_t* name) override;

private:
    struct Rows;
    void ReleaseSound();
    bool Transfer(CRecordTransfer& t, bool state);
    // Keeps the load's manager and plays when "AutoPlay" is set or the
    // record said the music was playing.
    void AfterLoad(CGSndManager* sound, bool playing);
};

}  // namespace KV3
