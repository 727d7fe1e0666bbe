#pragma once
#include <cstdint>

#include "foundation/CEditParams.h"
#include "foundation/CGRefArray.h"
#include "foundation/PropertyRows.h"

namespace KV3 {

class CRecordTransfer;

class CGFile;
class CGSndCmd;
class CGSndManager;
class CGSoundPalette;

// An ordered list of sound commands that runs as one, in index order.
//
// Record: int32 version 1, int32 count, that many command records.
class CGSndCmdArray : public CEditParams {
    KV3_PROPERTY_INTERFACE(CEditParams)

public:
    static constexpr int32_t kClassID = 0x903;
    static constexpr int32_t kVersion = 1;

    CGSndCmdArray();
    ~CGSndCmdArray() override;

    // A new list (count 1) holding copies of the other list's commands;
    // null for a null list.
    static CGSndCmdArray* CreateCopy(const CGSndCmdArray* other);
    // Empties the list, then appends copies of the other list's commands;
    // false (the list left empty) for a null list.
    bool CopyFrom(const CGSndCmdArray* other);

    // "PlayFX" plays the entry, "PlayMusic" plays it exclusively, "Stop"
    // fades it out. The result carries no news: false always.
    static bool RunOnPalette(CGSoundPalette* palette, CGSndCmdArray* list);
    // "PlayFX" and "PlayMusic" play the named sound in the effects group,
    // "Stop" stops it. False always.
    static bool RunOnSoundManager(CGSndCmdArray* list, CGSndManager* manager);

    bool Save(CGFile* file);
    // Appends the record's commands to the list.
    bool Load(CGFile* file);
    void Clear();

    int32_t GetCount() const { return m_arrCmd.GetCount(); }
    // The command at that index, without a reference of its own, or null.
    CGSndCmd* GetAt(int32_t index) const;
    // Appends a command with a reference of its own.
    bool Add(CGSndCmd* command);

    int32_t GetClassID() override { return kClassID; }
    int32_t GetArrayElementType(const char16_t* name) override;
    int32_t GetArraySize(const char16_t* name) override;
    bool GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) override;
    int32_t AddNewArrayElement(const char16_t* name) override;
    bool RemoveArrayElement(const char16_t* name, int32_t index) override;
    bool ClearArray(const char16_t* name) override;
    bool SwapArrayElements(const char16_t* name, int32_t i, int32_t j) override;

private:
    // The version word and the counted commands.
    bool Transfer(CRecordTransfer& t);
    CGRefArray<CGSndCmd> m_arrCmd{8};
};

}  // namespace KV3
