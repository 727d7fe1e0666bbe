#pragma once
#include <cstdint>
#include <memory>

#include "foundation/CGString.h"
#include "foundation/CRefCounter.h"

namespace plat::sound {
class Mixer;
}

namespace KV3 {

class CGBassSound;
class CGFXSndPlayer;
class CGMusicListPlayer;
class CSndDevice;
class CSoundCache;
class CStrLocTable;

// The one object through which the game makes sound: the output device,
// the cache of loaded sounds, the sound name table "audio.loc", four volume
// groups (1 music, 2 effects, 3 ambient, 4 voice; a group's volume is its
// user volume times its factor), the effects-and-voice player and two music
// block players (the current one and the one fading out).
//
// The FX player, the palettes, the music players and every loaded sound hold
// counted references to the manager, and the manager holds them: CleanUp
// breaks these cycles and must run before the owner's last Release.
class CGSndManager : public CRefCounter {
public:
    // The manager plays through `device` (borrowed; the platform's output
    // when null).
    explicit CGSndManager(CSndDevice* device = nullptr);
    ~CGSndManager() override;

    // Stores the audio folder and opens the device; false leaves the game
    // silent (every sound then fails to load).
    bool Initialize(const char16_t* audioFolder);
    // Makes the audio folder the file layer's current (and remembered) folder.
    bool ChangeToAudioFolder();
    // Makes the table when missing and reads "audio.loc" from the current
    // folder (plain name, then disguised name). True whenever a table exists.
    bool LoadSoundTable();
    // The name table with its count raised, or null.
    CStrLocTable* GetSoundTable();

    // The sound of that name (mapped through "audio.loc") and flags, with a
    // reference for the caller. A sound whose file does not load is returned
    // and cached all the same, silent. Null for a null name.
    CGBassSound* GetSound(const char16_t* name, uint32_t flags, int32_t group);
    // A new sound in the group, loaded from the file (used by the cache).
    CGBassSound* CreateSound(const char16_t* file, uint32_t flags, int32_t group);
    // Loads again the sounds found through a search folder (after a change
    // of language); returns how many.
    int32_t ReloadSounds();

    // User volume x factor; 0 for a group other than 1-4.
    float GetGroupVolume(int32_t group) const;
    // Stores the user volume and applies it to the group's sounds. False
    // (nothing changed) for a group other than 1-4 or a volume that is not
    // a number.
    bool SetGroupVolume(int32_t group, float volume);
    // Sets the user volumes of music, effects and voice from the settings
    // "SoundMusic" (0.5), "SoundFX" (0.5) and "SoundVoice" (0.7); the
    // ambient group keeps its volume.
    void LoadVolumeSettings(const CStrLocTable& settings);
    // The factor of the music group; false (nothing changed) for NaN.
    bool SetMusicFactor(float factor);
    // Window activation: false pauses all output, true starts it again.
    void SetOutputActive(bool active);

    // Per frame: runs the sound events the mixer posted (fade ends, pass
    // ends), the current music player's update and the delayed FX requests.
    void Update(float dt);
    void PausePlayers();
    void ResumePlayers();

    bool PlaySound(const char16_t* name);
    bool PlaySoundLooped(const char16_t* name);
    bool PlayVoice(const char16_t* name);
    bool PlaySoundDelayed(const char16_t* name, float seconds);
    bool PlayVoiceDelayed(const char16_t* name, float seconds);
    // Null: every sound of the FX player.
    bool StopSound(const char16_t* name);
    bool IsSoundPlaying(const char16_t* name);

    // Starts the music block list of that file; the block playing so far
    // fades out. False for the list that plays already (started again when
    // it was stopped) and for a list that does not load.
    bool PlayMusicList(const char16_t* name);
    void StopMusic();
    bool IsMusicPlaying();
    const char16_t* GetMusicListName();

    // Frees every sound, the name table, the players' contents and the
    // device. The FX player stays, without its manager.
    void CleanUp();

    CSndDevice& GetDevice() const { return *m_pDevice; }
    plat::sound::Mixer& GetMixer() const;
    bool IsDeviceReady() const;
    const char16_t* GetAudioFolder() const { return m_strAudioFolder.GetText(); }
    // The players without a reference of their own (null when missing).
    CGFXSndPlayer* GetFXPlayer() const { return m_pFXPlayer; }
    CGMusicListPlayer* GetMusicPlayer() const { return m_pMusicPlayer; }
    CGMusicListPlayer* GetPreviousMusicPlayer() const { return m_pPrevMusicPlayer; }
    int32_t GetCachedSoundCount() const;

private:
    bool PlayFX(const char16_t* name, int32_t group);
    bool PlayFXDelayed(const char16_t* name, float seconds, int32_t group);
    // Stops, clears and releases a music player.
    static void DropMusicPlayer(CGMusicListPlayer*& player);

    CSndDevice* m_pDevice;
    // Indexed by group - 1.
    float m_arrUserVolume[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_arrFactor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    std::unique_ptr<CSoundCache> m_pCache;
    CStrLocTable* m_pSoundTable = nullptr;
    CGString m_strAudioFolder;
    CGFXSndPlayer* m_pFXPlayer = nullptr;
    CGMusicListPlayer* m_pMusicPlayer = nullptr;
    CGMusicListPlayer* m_pPrevMusicPlayer = nullptr;
};

}  // namespace KV3
