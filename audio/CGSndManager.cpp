/*
 * Turns sound names into cached sounds and directs playback to the effects player or to one of two
 * music players. A name goes through the sound table, then to the cache, which can call back into
 * CreateSound for a file it lacks. Volume changes are stored per group and pushed to the cached
 * sounds as user volume times factor. Update drives the mixer events and the players each frame,
 * while CleanUp takes everything down in an order that leaves the device until last.
 */
#include "audio/CGSndManager.h"

#include <cmath>

#include "audio/CGBassSound.h"
#include "audio/CGFXSndPlayer.h"
#include "audio/CGMusicListPlayer.h"
#include "audio/CSndDevice.h"
#include "audio/CSoundCache.h"
#include "audio/SoundFlags.h"
#include "foundation/CGDiskFile.h"
#include "foundation/CStrLocTable.h"
#include "foundation/DataFileOpen.h"
#include "foundation/GLog.h"
#include "foundation/SearchFolders.h"

namespace KV3 {
namespace {

constexpr const char16_t* kSoundTableName = u"audio.loc";

bool IsGroup(int32_t group) { return group >= 1 && group <= kSndGroupCount; }

}  // namespace

CGSndManager::CGSndManager(CSndDevice* device)
    : m_pDevice(device ? device : &SndDevice_GetOutput()), m_pCache(std::make_unique<CSoundCache>()) {
    m_pFXPlayer = new CGFXSndPlayer();
    // From here the player and its palette hold counted references to this manager, so its count
    // cannot reach zero until the player is cleared.
    SndPlayer_SetManager(m_pFXPlayer, this);
}

CGSndManager::~CGSndManager() {
    GLog_Write(nullptr, u"CGSndManager::~CGSndManager() started");
    GLog_Indent();
    // Harmless after an earlier CleanUp by the owner: the table and music pointers are null by
    // then and their steps are skipped.
    CleanUp();
    // The cache goes after CleanUp, which still needs it to free the sounds. The FX player is
    // cleared later still, so methods it may reach have to test m_pCache.
    m_pCache.reset();
    if (m_pFXPlayer) {
        m_pFXPlayer->Clear();
        m_pFXPlayer->Release();
        m_pFXPlayer = nullptr;
    }
    GLog_Unindent();
    GLog_Write(nullptr, u"CGSndManager::~CGSndManager() ended");
}

plat::sound::Mixer& CGSndManager::GetMixer() const { return m_pDevice->GetMixer(); }

bool CGSndManager::IsDeviceReady() const { return m_pDevice->IsInitialized(); }

int32_t CGSndManager::GetCachedSoundCount() const { return m_pCache ? m_pCache->GetCount() : 0; }

bool CGSndManager::Initialize(const char16_t* audioFolder) {
    // Stored before the device is opened, so the folder is known even when Init fails.
    m_strAudioFolder.Assign(audioFolder ? audioFolder : u"");
    return m_pDevice->Init();
}

bool CGSndManager::ChangeToAudioFolder() { return Dir_SetCurrent(m_strAudioFolder.GetText(), true); }

bool CGSndManager::LoadSoundTable() {
    if (!m_pSoundTable) m_pSoundTable = new CStrLocTable();
    CGDiskFile file;
    // The folder is not changed here: ChangeToAudioFolder must have run for the table to come from
    // the audio folder. A file that does not open leaves the table as it was.
    if (DataFile_Open(file, u"CGSndManager::LoadSoundTable()", kSoundTableName, {.confine = false, .search = false})) {
        m_pSoundTable->Read(&file, false);
    }
    return true;
}

CStrLocTable* CGSndManager::GetSoundTable() {
    // The caller owns this reference and must release it.
    if (m_pSoundTable) m_pSoundTable->AddRef();
    return m_pSoundTable;
}

// Sounds ------------------------------------------------------------------------

CGBassSound* CGSndManager::GetSound(const char16_t* name, uint32_t flags, int32_t group) {
    if (!name) return nullptr;
    // Set before the cache is asked, because a relative file name is resolved against the current
    // folder.
    ChangeToAudioFolder();
    if (!m_pCache) return nullptr;
    const char16_t* file = name;
    if (m_pSoundTable) {
        // A name without an entry is used as the file name itself. The cache sees only the mapped
        // file, so two names for one file ask it for the same sound.
        if (const char16_t* mapped = m_pSoundTable->GetString(name)) file = mapped;
    }
    return m_pCache->FindOrCreate(*this, file, flags, group);
}

CGBassSound* CGSndManager::CreateSound(const char16_t* file, uint32_t flags, int32_t group) {
    ChangeToAudioFolder();
    auto* sound = new CGBassSound(this, group);
    sound->SetSoundFlags(flags);
    // A failed load skips the volume but still returns the sound, so callers get an object either
    // way.
    if (sound->Load(file)) sound->SetVolume(GetGroupVolume(group));
    return sound;
}

int32_t CGSndManager::ReloadSounds() {
    ChangeToAudioFolder();
    return m_pCache ? m_pCache->ReloadSound() : 0;
}

// Volumes -------------------------------------------------------------------------

float CGSndManager::GetGroupVolume(int32_t group) const {
    if (!IsGroup(group)) return 0.0f;
    // Groups count from 1 and the arrays from 0: group 4 reads index 3. A user volume of 0.5 with
    // a factor of 0.4 gives 0.2.
    return m_arrUserVolume[group - 1] * m_arrFactor[group - 1];
}

bool CGSndManager::SetGroupVolume(int32_t group, float volume) {
    if (!IsGroup(group)) return false;
    // NaN has to be stopped here: once stored it would turn each later product for the group into
    // NaN.
    if (std::isnan(volume)) {
        GLog_Write(nullptr, u"CGSndManager::SetGroupVolume() the volume of group %d is not a number", group);
        return false;
    }
    m_arrUserVolume[group - 1] = volume;
    // The product is passed on, not the bare user volume, so a factor in force survives: with a
    // factor of 0.5, a new volume of 0.8 reaches the sounds as 0.4.
    if (m_pCache) m_pCache->SetGroupVolume(group, GetGroupVolume(group));
    return true;
}

void CGSndManager::LoadVolumeSettings(const CStrLocTable& settings) {
    SetGroupVolume(nSndGroup_Music, settings.GetFloat(u"SoundMusic", 0.5f));
    SetGroupVolume(nSndGroup_FX, settings.GetFloat(u"SoundFX", 0.5f));
    SetGroupVolume(nSndGroup_Voice, settings.GetFloat(u"SoundVoice", 0.7f));
}

bool CGSndManager::SetMusicFactor(float factor) {
    if (std::isnan(factor)) {
        GLog_Write(nullptr, u"CGSndManager::SetMusicFactor() the factor is not a number");
        return false;
    }
    // The user volume is left alone, so the factor can be undone: 0.8 drops to 0.2 at a factor of
    // 0.25 and returns to 0.8 at 1.
    m_arrFactor[nSndGroup_Music - 1] = factor;
    if (m_pCache) m_pCache->SetGroupVolume(nSndGroup_Music, GetGroupVolume(nSndGroup_Music));
    return true;
}

void CGSndManager::SetOutputActive(bool active) {
    // Acts on the device alone; the players keep their active flags and palettes as they are.
    if (active) {
        m_pDevice->Resume();
    } else {
        m_pDevice->Pause();
    }
}

// Frame update and players ----------------------------------------------------------

void CGSndManager::Update(float dt) {
    // Events come first, so the players update after this frame's fade and pass ends have been
    // handled.
    GetMixer().DispatchEvents();
    if (m_pMusicPlayer) m_pMusicPlayer->Update(dt);
    if (m_pFXPlayer) m_pFXPlayer->Update(dt);
}

void CGSndManager::PausePlayers() {
    if (m_pFXPlayer) m_pFXPlayer->Pause();
    if (m_pMusicPlayer) m_pMusicPlayer->Pause();
    // The block fading out is dropped instead of paused, so ResumePlayers brings back only the
    // current one.
    if (m_pPrevMusicPlayer) {
        m_pPrevMusicPlayer->Pause();
        m_pPrevMusicPlayer->Clear();
        m_pPrevMusicPlayer->Release();
        m_pPrevMusicPlayer = nullptr;
    }
}

void CGSndManager::ResumePlayers() {
    if (m_pFXPlayer) m_pFXPlayer->Resume();
    if (m_pMusicPlayer) m_pMusicPlayer->Resume();
}

bool CGSndManager::PlayFX(const char16_t* name, int32_t group) {
    if (!name || !m_pFXPlayer) return false;
    return m_pFXPlayer->PlaySound(name, group);
}

bool CGSndManager::PlayFXDelayed(const char16_t* name, float seconds, int32_t group) {
    if (!m_pFXPlayer) return false;
    return m_pFXPlayer->PlaySoundDelayed(group, name, seconds);
}

bool CGSndManager::PlaySound(const char16_t* name) { return PlayFX(name, nSndGroup_FX); }

bool CGSndManager::PlayVoice(const char16_t* name) { return PlayFX(name, nSndGroup_Voice); }

bool CGSndManager::PlaySoundLooped(const char16_t* name) {
    if (!m_pFXPlayer) return false;
    return m_pFXPlayer->PlaySoundLooped(name, -1, nSndGroup_FX);
}

bool CGSndManager::PlaySoundDelayed(const char16_t* name, float seconds) {
    return PlayFXDelayed(name, seconds, nSndGroup_FX);
}

bool CGSndManager::PlayVoiceDelayed(const char16_t* name, float seconds) {
    return PlayFXDelayed(name, seconds, nSndGroup_Voice);
}

bool CGSndManager::StopSound(const char16_t* name) { return m_pFXPlayer && m_pFXPlayer->StopSound(name); }

bool CGSndManager::IsSoundPlaying(const char16_t* name) { return m_pFXPlayer && m_pFXPlayer->IsPlaying(name); }

// Music -------------------------------------------------------------------------------

void CGSndManager::DropMusicPlayer(CGMusicListPlayer*& player) {
    if (!player) return;
    // Clear empties the player before the reference goes, since Release alone gives up no more
    // than the manager's own count. The pointer is passed by reference so that the member itself
    // becomes null.
    player->Stop();
    player->Clear();
    player->Release();
    player = nullptr;
}

bool CGSndManager::PlayMusicList(const char16_t* name) {
    if (!name) return false;
    // The same list is not loaded again: it restarts from the loaded player when stopped, and the
    // result is false in both cases.
    if (m_pMusicPlayer && m_pMusicPlayer->IsSameList(name)) {
        if (!m_pMusicPlayer->IsActive()) m_pMusicPlayer->Start();
        return false;
    }
    // There is one slot for a fading block. Going from A to B to C, the call for C drops A at
    // once, moves B here to fade, and starts C.
    DropMusicPlayer(m_pPrevMusicPlayer);
    // The block playing so far fades out while the new one begins.
    m_pPrevMusicPlayer = m_pMusicPlayer;
    // The reference moved to the other slot without a new count, so this pointer must be cleared
    // or the player would be released twice.
    m_pMusicPlayer = nullptr;
    if (m_pPrevMusicPlayer) m_pPrevMusicPlayer->Stop();
    ChangeToAudioFolder();
    m_pMusicPlayer = CGMusicListPlayer::LoadMusicList(name, this);
    // The old block has been stopped by now, so a list that fails to load leaves no current music.
    if (!m_pMusicPlayer) return false;
    m_pMusicPlayer->Start();
    return true;
}

void CGSndManager::StopMusic() {
    // The current player stays loaded, so PlayMusicList with the same name can start it again; the
    // fading one is cut off.
    if (m_pMusicPlayer) m_pMusicPlayer->Stop();
    DropMusicPlayer(m_pPrevMusicPlayer);
}

bool CGSndManager::IsMusicPlaying() { return m_pMusicPlayer && m_pMusicPlayer->IsActive(); }

const char16_t* CGSndManager::GetMusicListName() {
    return m_pMusicPlayer ? m_pMusicPlayer->GetFileName() : nullptr;
}

// Clean-up ----------------------------------------------------------------------------

void CGSndManager::CleanUp() {
    // An owner calling this must hold its own reference throughout: the players give up theirs on
    // the way, and losing the last one would destroy the manager in mid-call.
    GLog_Write(nullptr, u"CGSndManager::CleanUp() started");
    GLog_Indent();
    if (m_pCache) m_pCache->CleanUp();
    if (m_pSoundTable) {
        m_pSoundTable->Clear();
        m_pSoundTable->Release();
        m_pSoundTable = nullptr;
    }
    // The FX player is emptied but not attached to the manager again: its
    // reference would keep the manager alive for ever.
    if (m_pFXPlayer) m_pFXPlayer->Clear();
    DropMusicPlayer(m_pMusicPlayer);
    DropMusicPlayer(m_pPrevMusicPlayer);
    // Last, after the sounds and players that use the device.
    m_pDevice->Free();
    GLog_Unindent();
    GLog_Write(nullptr, u"CGSndManager::CleanUp() ended");
}

}  // namespace KV3
