#pragma once
#include <cstdint>

#include "foundation/CEditParams.h"
#include "foundation/CGRefArray.h"
#include "foundation/PropertyRows.h"

namespace KV3 {

class CRecordTransfer;

class CGFile;
class CGSndManager;
class CGSoundCPI;

// A named set of sound entries, kept in id order (ordinal, case-sensitive)
// without two entries of the same id, addressed by id.
//
// Record: int32 version 1, int32 entry count, then each entry's record.
class CGSoundPalette : public CEditParams {
    KV3_PROPERTY_INTERFACE(CEditParams)

public:
    static constexpr int32_t kClassID = 0x901;
    static constexpr int32_t kVersion = 1;

    CGSoundPalette();
    ~CGSoundPalette() override;

    // Releases the manager and every entry.
    virtual void Clear();
    virtual bool Save(CGFile* file);
    // Attaches the manager and adds the entries of the record, each loaded
    // with the manager. False when the record is damaged.
    virtual bool Load(CGFile* file, CGSndManager* manager);
    // The same, but entries saved playing are not started again (those with
    // "AutoPlay" still play).
    bool LoadWithoutResuming(CGFile* file, CGSndManager* manager);

    void SetManager(CGSndManager* manager);
    CGSndManager* GetManager() const { return m_Manager.Peek(); }

    // The entry with that id with a reference for the caller, or null.
    CGSoundCPI* FindByName(const char16_t* id) const;
    // Inserts the entry (with a reference of its own) at its place; false
    // when an entry of its id is present or the entry is null.
    bool Add(CGSoundCPI* entry);
    bool Play(const char16_t* id);
    // Fades out every other entry of the named entry's group, then plays it.
    bool PlayExclusive(const char16_t* id);
    // Fades out the named entry; a null id fades out every entry.
    bool Stop(const char16_t* id);
    bool IsPlaying(const char16_t* id) const;
    void PauseAll();
    void ResumeAll();

    int32_t GetCount() const { return m_arrSounds.GetCount(); }
    // The entry at that place in id order, without a reference of its own.
    CGSoundCPI* GetAt(int32_t index) const;

    int32_t GetClassID() override { return kClassID; }
    int32_t GetArrayElementType(const char16_t* name) override;
    int32_t GetArraySize(const char16_t* name) override;
    bool GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) override;
    int32_t AddNewArrayElement(const char16_t* name) override;
    bool RemoveArrayElement(const char16_t* name, int32_t index) override;
    bool ClearArray(const char16_t* name) override;

private:
    // The version word and the counted entries.
    bool Transfer(CRecordTransfer& t, CGSndManager* manager, bool resume);
    bool ReadRecord(CGFile* file, CGSndManager* manager, bool resume);
    // Where an entry of that id is or would go; `found` tells which.
    int32_t Locate(const char16_t* id, bool& found) const;
    // Inserts at its place and returns the index, or -1.
    int32_t Insert(CGSoundCPI* entry);

    CGCountedRef<CGSndManager> m_Manager;
    CGRefArray<CGSoundCPI> m_arrSounds{8};
};

}  // namespace KV3
