#pragma once
#include <cstdint>

#include "foundation/CEditParams.h"
#include "foundation/CGString.h"
#include "foundation/PropertyRows.h"

namespace KV3 {

class CRecordTransfer;

class CGBassSound;
class CGFile;
class CGSndManager;

// One entry of a sound palette: an id bound to a sound name (mapped through
// "audio.loc" by the manager), a volume group, play flags (kSndCPI_*), fade
// times and a volume factor, and the sound obtained from the manager. The
// sound is shared with every other holder of the same file and converted
// flags, so an entry writes its fades and volume factor into it whenever it
// loads it.
//
// Record: int32 version 3, uint32 flags, int32 group, string id, string
// file; from version 2 a byte "playing"; from version 3 float fade-in time,
// fade-out time and volume factor.
class CGSoundCPI : public CEditParams {
    KV3_PROPERTY_INTERFACE(CEditParams)

public:
    static constexpr int32_t kClassID = 0x900;
    static constexpr int32_t kVersion = 3;
    // Smallest record: version, flags, group and two empty strings.
    static constexpr uint32_t kMinRecordBytes = 20;

    CGSoundCPI();
    ~CGSoundCPI() override;

    // A new entry (count 1) with the manager, the id (the file when null),
    // the file, the group and the flags, its sound loaded; null when the
    // manager or the file is null.
    static CGSoundCPI* Create(CGSndManager* manager, const char16_t* id, const char16_t* file, int32_t group,
                              uint32_t flags);

    // Stops and releases the sound and the manager and sets the flags,
    // group, fades and volume factor back to their defaults; id and file stay.
    virtual void Clear();
    // Entry flags to sound flags: "Static Sound" becomes the sample bit,
    // the fade bits pass, "PlayLooping" becomes the loop bit.
    virtual uint32_t ConvertFlags(uint32_t entryFlags) const;
    virtual bool Save(CGFile* file);
    // Reads the record as its version allows and attaches the manager; an
    // entry saved playing, or with "AutoPlay", plays.
    virtual bool Load(CGFile* file, CGSndManager* manager);
    // The same, but an entry saved playing is not started again (one with
    // "AutoPlay" still plays).
    bool LoadWithoutResuming(CGFile* file, CGSndManager* manager);

    // Stops and releases the held sound, then takes the sound of the file
    // from the manager. False when there is none.
    bool LoadSound();
    // Loads the sound when missing; a sound fading out is stopped first; a
    // playing sound plays again only with "PlayMulti". False without a sound.
    bool Play();
    bool PlayLooped(int32_t loopLimit);
    void FadeOut();
    bool IsPlaying() const;
    // Remembers whether the sound plays (and is not fading out), then pauses it.
    void Pause();
    // Plays again when the sound was playing at the last Pause.
    void Resume();

    void SetID(const char16_t* id) { m_strID.Assign(id ? id : u""); }
    // Sets the fade bits in the entry's flags and in the sound's.
    void EnableFades();
    // These act on the held sound (nothing without one).
    void SetOwnVolume(float volume);
    void SetPan(float pan);
    void SetFadeTimes(float fadeIn, float fadeOut);

    void SetManager(CGSndManager* manager);
    CGSndManager* GetManager() const { return m_Manager.Peek(); }
    // The held sound without a reference of its own, or null.
    CGBassSound* GetSound() const { return m_pSound; }
    const char16_t* GetID() const { return m_strID.GetText(); }
    const char16_t* GetFilename() const { return m_strFilename.GetText(); }
    uint32_t GetSndFlags() const { return m_dwSndFlags; }
    void SetSndFlags(uint32_t flags) { m_dwSndFlags = flags; }
    int32_t GetSndType() const { return m_dwSndType; }
    float GetFadeInTime() const { return m_fFadeInTime; }
    float GetFadeOutTime() const { return m_fFadeOutTime; }
    float GetLocalVolumeFactor() const { return m_fLocalVolumeFactor; }
    bool WasPlaying() const { return m_blWasPlaying; }
    // The loaded sound's length in seconds; 0 without a sound.
    float GetDuration() const;

    int32_t GetClassID() override { return kClassID; }
    int32_t GetEnumCount(const char16_t* name) override;
    int32_t GetEnumValueType(const char16_t* name) override;
    const char16_t* const* GetEnumNames(const char16_t* name) override;
    const int32_t* GetEnumValues(const char16_t* name) override;
    int32_t GetFlagCount(const char16_t* name) override;
    const char16_t* const* GetFlagNames(const char16_t* name) override;
    const int32_t* GetFlagValues(const char16_t* name) override;

private:
    bool Start(bool looped, int32_t loopLimit);
    void ReleaseSound();
    struct Rows;
    // The record's fields apart from the entry, so that a reader takes them
    // over only once the whole record came through.
    struct SRecordFields {
        uint32_t flags;
        int32_t group;
        CGString id;
        CGString name;
        bool playing;
        float fadeIn;
        float fadeOut;
        float volume;
    };
    static bool TransferFields(CRecordTransfer& t, SRecordFields& fields);
    bool ReadRecord(CGFile* file, CGSndManager* manager, bool resume);

    CGCountedRef<CGSndManager> m_Manager;
    CGBassSound* m_pSound = nullptr;
    CGString m_strID;
    CGString m_strFilename;
    uint32_t m_dwSndFlags = 0;
    int32_t m_dwSndType = 2;
    bool m_blWasPlaying = false;
    float m_fFadeInTime = 5.0f;
    float m_fFadeOutTime = 5.0f;
    float m_fLocalVolumeFactor = 1.0f;
};

}  // namespace KV3
