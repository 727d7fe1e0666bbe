#pragma once
#include <cstdint>

#include "foundation/CEditParams.h"
#include "foundation/CGRefArray.h"
#include "foundation/CGString.h"
#include "foundation/PropertyRows.h"

namespace KV3 {

class CGFile;
class CRecordTransfer;

// One GUI message: an id, a system command, a free flags word, the control
// it is meant for (an ID or a backslash path) and a user-command text.
struct CGUIMessage3 {
    int32_t m_nMsgID = 0;
    int32_t m_nSysCmdID = 0;
    int32_t m_nFlags = 0;
    CGString m_strCtrlID;
    CGString m_strUserCmdID;

    void Assign(const CGUIMessage3& other);
};

// A GUI message as a counted, editable and storable object.
// Record: int32 message id, int32 system command, int32 flags, the control
// id, the user command (no kind, no version).
class CGUIMessage3CPI : public CEditParams {
    KV3_PROPERTY_INTERFACE(CEditParams)
public:
    static constexpr int32_t kClassID = 0x718;
    static constexpr uint32_t kMinRecordBytes = 20;

    int32_t GetClassID() override { return kClassID; }
    // A new message (count 1) holding a copy of this one.
    CGUIMessage3CPI* Clone() override;
    bool Write(CGFile* file);
    // False for a closed file or a short record, which leaves the message
    // as it was.
    bool Read(CGFile* file);

    // The message ids "m_nMsgID" (20) and system commands "m_nSysCmdID"
    // (36); -1 for other names.
    int32_t GetEnumCount(const char16_t* name) override;
    int32_t GetEnumValueType(const char16_t* name) override;
    const char16_t* const* GetEnumNames(const char16_t* name) override;
    const int32_t* GetEnumValues(const char16_t* name) override;

    CGUIMessage3 m_Msg;

private:
    bool Transfer(CRecordTransfer& t);
};

// An ordered list of GUI messages, each held by one reference.
// Record: int32 version 1 (not looked at by the reader), int32 count, then
// each message's record.
class CGUIMessageArray : public CEditParams {
    KV3_PROPERTY_INTERFACE(CEditParams)
public:
    static constexpr int32_t kClassID = 0x719;

    int32_t GetClassID() override { return kClassID; }
    // Releases every message held, then appends a clone of each of the
    // source's; false (and empty) for null.
    bool CopyFrom(CGUIMessageArray* source);
    void Clear() { m_arrMessages.RemoveAll(); }
    bool Write(CGFile* file);
    // Appends the messages of the record; a closed file, a count the file
    // cannot hold or a short message fails, leaves the list as it was and
    // logs a line.
    bool Read(CGFile* file);

    int32_t GetCount() const { return m_arrMessages.GetCount(); }
    // The message at the index (valid while the array holds it), or null.
    const CGUIMessage3* GetMessage(int32_t index) const;
    // Appends the message with a reference of the array's; false for null.
    bool Add(CGUIMessage3CPI* message) { return m_arrMessages.Add(message); }

    // The list "m_arrMessages".
    int32_t GetArrayElementType(const char16_t* name) override;
    int32_t GetArraySize(const char16_t* name) override;
    bool GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) override;
    int32_t AddNewArrayElement(const char16_t* name) override;
    bool RemoveArrayElement(const char16_t* name, int32_t index) override;
    bool ClearArray(const char16_t* name) override;
    bool SwapArrayElements(const char16_t* name, int32_t i, int32_t j) override;

private:
    CGRefArray<CGUIMessage3CPI> m_arrMessages{8};
};

}  // namespace KV3
