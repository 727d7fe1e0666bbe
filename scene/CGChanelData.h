#pragma once
#include <cstdint>

#include "foundation/CEditParams.h"
#include "foundation/CGRefArray.h"
#include "foundation/CGString.h"
#include "foundation/CRefCounter.h"
#include "foundation/PropertyRows.h"
#include "scene/CGEvent.h"
#include "scene/CGUIMessageArray.h"

namespace KV3 {

class CGFile;
class CRecordTransfer;
struct SEditChoices;

template <class Base, class... Args>
class TKindTable;

// An addressed message the scene logic hands to the logic machine or to the
// GUI: how it is delivered, to whom, and the kind's payload.
//
// Record: int32 kind, int32 version 1 (not looked at by the reader), int32
// method, int32 handler, address path, address object, then the kind's
// block, its own version word first (not looked at either).
class CGChanelData : public CEditParams {
public:
    static constexpr int32_t kClassID = 0x800;

    enum EKind : int32_t { kLVMEvents = 1, kGUIButton = 2, kCmdString = 3, kGUIMessage = 4 };
    enum EMethod : int32_t { kDoNothing = 0, kSend = 1, kPost = 2 };
    enum EHandler : int32_t { kToSystem = 0, kToObject = 1 };

    // How deep "GUI Button" channels may nest their return channels in a
    // record; a deeper one is refused.
    static constexpr int32_t kMaxNesting = 16;
    // The shortest record: kind, version, method, handler, two empty texts
    // and the block's version word.
    static constexpr uint32_t kMinRecordBytes = 32;

    static TKindTable<CGChanelData>& Kinds();
    // A new channel (count 1) of kind 1 to 4; null otherwise.
    static CGChanelData* CreateByKind(int32_t kind);
    // Reads the kind and the channel's record. Null for a closed file, and
    // null with a log line for an unknown kind or a damaged record.
    static CGChanelData* ReadFromFile(CGFile* file);
    // "LVM Events", "GUI Button", "Command String", "GUI Message"; null for
    // other kinds.
    static const char16_t* GetKindName(int32_t kind);
    // The kind an editor lists at `index`: 1 to 4 for 0 to 3, else -1.
    static int32_t KindFromIndex(int32_t index);

    int32_t GetKind() const { return m_nKind; }
    // The address part, then the kind's fields when the source has the same
    // kind; false for null or another kind.
    virtual bool CopyFrom(CGChanelData* source);
    // Empties the address texts and the kind's payload.
    virtual void Clear();
    // A new channel of the same kind filled by CopyFrom.
    CGChanelData* Clone() override;
    bool Write(CGFile* file);
    // The record after its kind. A closed file or a damaged record answers
    // false and leaves the channel as it was.
    bool Read(CGFile* file);

    int32_t GetPropertyCount() override;
    const char16_t* GetPropertyName(int32_t index) override;
    int32_t GetPropertyType(const char16_t* name) override;
    const char16_t* GetPropertyCaption(const char16_t* name) override;
    bool SetProperty(const char16_t* name, const CEditParamValue& value) override;
    bool GetProperty(const char16_t* name, CEditParamValue& value) override;
    int32_t GetEnumCount(const char16_t* name) override;
    int32_t GetEnumValueType(const char16_t* name) override;
    const char16_t* const* GetEnumNames(const char16_t* name) override;
    const int32_t* GetEnumValues(const char16_t* name) override;
    static const CPropertyRowTable& GetPropertyRows();
    // The method enumeration "m_nMethod", also offered by the channel event.
    static const SEditChoices* FindEnum(const char16_t* name);

    int32_t m_nMethod = kSend;
    int32_t m_nHdl = kToSystem;
    CGString m_strAddrPath;
    CGString m_strAddrObj;

protected:
    explicit CGChanelData(int32_t kind) : m_nKind(kind) {}

    // Reads from `file` at nesting `depth` into this (fresh) channel.
    bool ReadBody(CGFile& file, int32_t depth);
    static CGChanelData* ReadNested(CGFile& file, int32_t depth);
    // The kind's block after the version word.
    virtual bool WriteOwn(CGFile& file) = 0;
    virtual bool ReadOwn(CGFile& file, int32_t depth) = 0;
    // Takes what a fresh channel read (the same kind) into this one.
    virtual void TakeRead(CGChanelData& read) = 0;

    int32_t m_nKind;
};

// Kind 1: logic events for the logic machine.
class CGLVMEventChanelData : public CGChanelData {
    KV3_PROPERTY_INTERFACE(CGChanelData)
public:
    static constexpr int32_t kClassID = 0x801;
    CGLVMEventChanelData() : CGChanelData(kLVMEvents) {}
    int32_t GetClassID() override { return kClassID; }
    // Appends the source's events as shared references.
    bool CopyFrom(CGChanelData* source) override;
    void Clear() override;

    int32_t GetArrayElementType(const char16_t* name) override;
    int32_t GetArraySize(const char16_t* name) override;
    bool GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) override;
    bool RemoveArrayElement(const char16_t* name, int32_t index) override;
    bool ClearArray(const char16_t* name) override;
    bool SwapArrayElements(const char16_t* name, int32_t i, int32_t j) override;
    int32_t GetArrayElementKindCount(const char16_t* name) override;
    int32_t GetArrayElementKindByIndex(const char16_t* name, int32_t index) override;
    const char16_t* GetArrayElementKindName(const char16_t* name, int32_t kind) override;
    bool AddArrayElementOfKind(const char16_t* name, int32_t kind) override;

    CGRefArray<CGEvent> m_arrEvents{8};

protected:
    bool WriteOwn(CGFile& file) override;
    bool ReadOwn(CGFile& file, int32_t depth) override;
    void TakeRead(CGChanelData& read) override;
};

// Kind 2: shows or hides a GUI button and gives it the channel it sends
// back when clicked.
class CGGUIButtonChanelData : public CGChanelData {
    KV3_PROPERTY_INTERFACE(CGChanelData)
public:
    static constexpr int32_t kClassID = 0x802;
    static constexpr uint32_t kSetVisible = 0x1u;
    static constexpr uint32_t kSetChanelData = 0x2u;
    static constexpr uint32_t kReset = 0x4u;

    CGGUIButtonChanelData() : CGChanelData(kGUIButton) {}
    int32_t GetClassID() override { return kClassID; }
    // The flags, the visibility and a clone of the return channel; the
    // channel id is not copied.
    bool CopyFrom(CGChanelData* source) override;
    void Clear() override { m_pReturnChanelData.Release(); }

    int32_t GetFlagCount(const char16_t* name) override;
    const char16_t* const* GetFlagNames(const char16_t* name) override;
    const int32_t* GetFlagValues(const char16_t* name) override;
    // The return channel is made by channel kind.
    int32_t GetObjectKindCount(const char16_t* name) override;
    int32_t GetObjectKindByIndex(const char16_t* name, int32_t index) override;
    const char16_t* GetObjectKindName(const char16_t* name, int32_t kind) override;
    bool CreatePropertyObject(const char16_t* name, int32_t kind) override;

    CGCountedRef<CGChanelData> m_pReturnChanelData;
    CGString m_strChanelID;
    uint32_t m_nCmdFlags = 0;
    bool m_blVisible = false;

protected:
    bool WriteOwn(CGFile& file) override;
    bool ReadOwn(CGFile& file, int32_t depth) override;
    void TakeRead(CGChanelData& read) override;
};

// Kind 3: two command texts for the control it addresses.
class CGCmdStringChanelData : public CGChanelData {
    KV3_PROPERTY_INTERFACE(CGChanelData)
public:
    static constexpr int32_t kClassID = 0x803;
    CGCmdStringChanelData() : CGChanelData(kCmdString) {}
    int32_t GetClassID() override { return kClassID; }
    bool CopyFrom(CGChanelData* source) override;
    void Clear() override;

    CGString m_strCmd;
    CGString m_strCmd2;

protected:
    bool WriteOwn(CGFile& file) override;
    bool ReadOwn(CGFile& file, int32_t depth) override;
    void TakeRead(CGChanelData& read) override;
};

// Kind 4: GUI messages sent to the controls they name.
class CGGUIMsgChanelData : public CGChanelData {
    KV3_PROPERTY_INTERFACE(CGChanelData)
public:
    static constexpr int32_t kClassID = 0x804;
    CGGUIMsgChanelData();
    int32_t GetClassID() override { return kClassID; }
    // Clones of the source's messages in place of the held ones.
    bool CopyFrom(CGChanelData* source) override;
    // Also releases the message array.
    void Clear() override;

    CGCountedRef<CGUIMessageArray> m_parrGUIMsg;

protected:
    bool WriteOwn(CGFile& file) override;
    bool ReadOwn(CGFile& file, int32_t depth) override;
    void TakeRead(CGChanelData& read) override;

private:
    CGUIMessageArray& EnsureMessages();
};

}  // namespace KV3
