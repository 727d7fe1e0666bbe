#pragma once
#include <cstdint>

#include "foundation/CEditParams.h"
#include "foundation/CGString.h"
#include "foundation/PropertyRows.h"

namespace KV3 {

class CRecordTransfer;

class CGFile;

// One sound command: a palette entry id or sound name and what to do with it.
//
// Record: int32 version 1, int32 command, string id (the command first).
class CGSndCmd : public CEditParams {
    KV3_PROPERTY_INTERFACE(CEditParams)

public:
    static constexpr int32_t kClassID = 0x902;
    static constexpr int32_t kVersion = 1;
    // Smallest record: version, command and an empty id.
    static constexpr uint32_t kMinRecordBytes = 12;

    enum ECommand : int32_t {
        nSC_NOP = 0,
        nSC_PlayFX = 1,
        nSC_PlayMusic = 2,
        nSC_Stop = 3,
    };

    CGSndCmd() = default;
    // A copy of the other command's id and command.
    explicit CGSndCmd(const CGSndCmd& other);

    bool Save(CGFile* file);
    bool Load(CGFile* file);

    const char16_t* GetSndID() const { return m_strSndID.GetText(); }
    void SetSndID(const char16_t* id) { m_strSndID.Assign(id ? id : u""); }
    int32_t GetCmd() const { return m_nCmd; }
    void SetCmd(int32_t command) { m_nCmd = command; }

    int32_t GetClassID() override { return kClassID; }
    int32_t GetEnumCount(const char16_t* name) override;
    int32_t GetEnumValueType(const char16_t* name) override;
    const char16_t* const* GetEnumNames(const char16_t* name) override;
    const int32_t* GetEnumValues(const char16_t* name) override;

private:
    bool Transfer(CRecordTransfer& t);

    CGString m_strSndID;
    int32_t m_nCmd = nSC_NOP;
};

}  // namespace KV3
