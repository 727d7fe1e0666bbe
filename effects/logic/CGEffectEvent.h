#pragma once
#include <cstdint>

#include "foundation/CEditParams.h"
#include "foundation/CGString.h"
#include "foundation/CGStringArray.h"
#include "foundation/CGVector3.h"
#include "foundation/PropertyRows.h"

namespace KV3 {

template <class Base, class... Args>
class TKindTable;

class CGFile;
class CRecordTransfer;

// A small command addressed to effects of the same tree (or to the tree's
// host): the kinds below say what it does, the address says whom it reaches.
//
// Record: int32 kind, int32 version 1, event name, int32 address type,
// int32 handler mode, int32 id count, then per id an int32 present word and
// (when non-zero) the id; the kind's own part follows. Load reads from the
// version on; ReadFromFile reads the kind.
class CGEffectEvent : public CEditParams {
public:
    static constexpr int32_t kRecordVersion = 1;

    // Kinds.
    static constexpr int32_t kKindNone = -1;
    static constexpr int32_t kKindCmd = 0;
    static constexpr int32_t kKindClone = 1;
    static constexpr int32_t kKindSound = 2;
    static constexpr int32_t kKindCount = 3;

    // Address types (m_nAddrType, also the clone event's template address type).
    static constexpr int32_t kAddrByID = 0;
    static constexpr int32_t kAddrByPath = 1;
    static constexpr int32_t kAddrToSelf = 2;
    static constexpr int32_t kAddrToParent = 3;
    static constexpr int32_t kAddrToChilds = 4;
    static constexpr int32_t kAddrToChildsRecursive = 5;

    // Handler modes (m_nEventHandler).
    static constexpr int32_t kHandlerToObject = 0;
    static constexpr int32_t kHandlerToExternal = 1;

    ~CGEffectEvent() override;

    // "CmdEvent", "CloneEffectEvent", "SoundEvent"; null for other kinds.
    static const char16_t* GetKindName(int32_t kind);
    // The kinds, filled by Effects_RegisterKinds.
    static TKindTable<CGEffectEvent>& Kinds();
    // A new event of the kind (count 1), or null.
    static CGEffectEvent* CreateByKind(int32_t kind);
    // Reads the kind and the record; null (logged when the record is
    // damaged or the kind unknown) on failure, or when the file is not open.
    static CGEffectEvent* ReadFromFile(CGFile* file);

    // A new event of the same kind (count 1) filled by CopyFrom.
    CGEffectEvent* Clone() override = 0;
    virtual int32_t GetKind() { return m_nKind; }
    virtual bool Save(CGFile* file);
    // Reads the record after its kind; false when the file is not open or
    // the record is damaged.
    virtual bool Load(CGFile* file);
    virtual bool SetProcessed(bool processed);
    virtual bool IsProcessed() { return m_blProcessed != 0; }
    // Event name, address type and handler mode copied, the source's ids
    // appended; each kind copies its own fields from a source of its kind.
    virtual void CopyFrom(CGEffectEvent* source);

    const char16_t* GetEventName() const { return m_strEventName.GetText(); }
    void SetEventName(const char16_t* name) { m_strEventName.Assign(name ? name : u""); }
    int32_t GetAddrType() const { return m_nAddrType; }
    void SetAddrType(int32_t type) { m_nAddrType = type; }
    int32_t GetEventHandler() const { return m_nEventHandler; }
    void SetEventHandler(int32_t mode) { m_nEventHandler = mode; }
    int32_t GetAddrIDCount() const { return m_arrAddrID.GetCount(); }
    // The id's text, or null past the end.
    const char16_t* GetAddrID(int32_t index) const;
    bool AddAddrID(const char16_t* id);

    // The common block; the handler row's caption is the kind's.
    static const CPropertyRowTable& GetPropertyRows();
    int32_t GetPropertyCount() override;
    const char16_t* GetPropertyName(int32_t index) override;
    int32_t GetPropertyType(const char16_t* name) override;
    const char16_t* GetPropertyCaption(const char16_t* name) override;
    bool SetProperty(const char16_t* name, const CEditParamValue& value) override;
    bool GetProperty(const char16_t* name, CEditParamValue& value) override;
    const char16_t* GetEditorKind(const char16_t* name) override;
    int32_t GetEnumCount(const char16_t* name) override;
    int32_t GetEnumValueType(const char16_t* name) override;
    const char16_t* const* GetEnumNames(const char16_t* name) override;
    const int32_t* GetEnumValues(const char16_t* name) override;
    int32_t GetArrayElementType(const char16_t* name) override;
    int32_t GetArraySize(const char16_t* name) override;
    bool SetArrayElement(const char16_t* name, int32_t index, const CEditParamValue& value) override;
    bool GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) override;
    int32_t AddNewArrayElement(const char16_t* name) override;
    bool RemoveArrayElement(const char16_t* name, int32_t index) override;
    bool ClearArray(const char16_t* name) override;
    bool SwapArrayElements(const char16_t* name, int32_t i, int32_t j) override;

protected:
    explicit CGEffectEvent(int32_t kind);

    // The kind's own part of the record, with its own version word.
    virtual bool TransferOwn(CRecordTransfer& t) = 0;
    // The caption of "m_nEventHandler" (the sound event words it differently).
    virtual const char16_t* GetHandlerCaption() { return u"Handler"; }

    int32_t m_nKind;
    uint8_t m_blProcessed = 0;
    int32_t m_nAddrType = kAddrByID;
    int32_t m_nEventHandler = kHandlerToObject;
    CGStringArray m_arrAddrID{8};
    CGString m_strEventName;

private:
    struct Rows;
    bool TransferHeader(CRecordTransfer& t);
    bool TransferAddrIDs(CRecordTransfer& t);
};

// Kind 0: a command to the receiving effect.
// Own record: int32 version 2, int32 command id, the argument (version 1
// has no argument).
class CGCmdEffectEvent : public CGEffectEvent {
    KV3_PROPERTY_INTERFACE(CGEffectEvent)

public:
    static constexpr int32_t kClassID = 0x1009;
    static constexpr int32_t kOwnVersion = 2;

    // Command ids.
    static constexpr int32_t kCmdComplete = -1;
    static constexpr int32_t kCmdNone = 0;
    static constexpr int32_t kCmdShow = 1;
    static constexpr int32_t kCmdHide = 2;
    static constexpr int32_t kCmdReset = 3;
    static constexpr int32_t kCmdPlay = 4;
    static constexpr int32_t kCmdPause = 5;
    static constexpr int32_t kCmdResetAndPlay = 6;
    static constexpr int32_t kCmdKill = 7;
    static constexpr int32_t kCmdExecHandler = 8;
    static constexpr int32_t kCmdEnableBorn = 9;
    static constexpr int32_t kCmdDisableBorn = 10;
    static constexpr int32_t kCmdVisibleOn = 11;
    static constexpr int32_t kCmdVisibleOff = 12;

    CGCmdEffectEvent();

    CGCmdEffectEvent* Clone() override;
    void CopyFrom(CGEffectEvent* source) override;

    int32_t GetCmdID() const { return m_nCmdID; }
    void SetCmdID(int32_t id) { m_nCmdID = id; }
    const char16_t* GetArg1() const { return m_strArg1.GetText(); }
    void SetArg1(const char16_t* text) { m_strArg1.Assign(text ? text : u""); }

    int32_t GetClassID() override { return kClassID; }
    int32_t GetEnumCount(const char16_t* name) override;
    int32_t GetEnumValueType(const char16_t* name) override;
    const char16_t* const* GetEnumNames(const char16_t* name) override;
    const int32_t* GetEnumValues(const char16_t* name) override;

protected:
    bool TransferOwn(CRecordTransfer& t) override;

private:
    int32_t m_nCmdID = kCmdNone;
    CGString m_strArg1;
};

// Kind 1: a clone of a template effect added to the receiving container.
// Own record: int32 version 1, created object id, template id, int32
// template address type, int32 position source, float x, y, z, byte sort by z.
class CGCloneEffectEvent : public CGEffectEvent {
    KV3_PROPERTY_INTERFACE(CGEffectEvent)

public:
    static constexpr int32_t kClassID = 0x100A;
    static constexpr int32_t kOwnVersion = 1;

    // Position sources.
    static constexpr int32_t kPosFromContext = 1;
    static constexpr int32_t kPosCoords = 2;
    static constexpr int32_t kPosLastMousePos = 3;
    static constexpr int32_t kPosLastMouseClick = 4;
    static constexpr int32_t kPosDefault = 5;

    CGCloneEffectEvent();

    CGCloneEffectEvent* Clone() override;
    void CopyFrom(CGEffectEvent* source) override;

    int32_t GetTemplateSrcAddrType() const { return m_nTemplateSrcAddrType; }
    void SetTemplateSrcAddrType(int32_t type) { m_nTemplateSrcAddrType = type; }
    const char16_t* GetTemplateSrcID() const { return m_strTemplateSrcID.GetText(); }
    void SetTemplateSrcID(const char16_t* id) { m_strTemplateSrcID.Assign(id ? id : u""); }
    const char16_t* GetCreatedObjectID() const { return m_strCreatedObjectID.GetText(); }
    void SetCreatedObjectID(const char16_t* id) { m_strCreatedObjectID.Assign(id ? id : u""); }
    int32_t GetPosSrc() const { return m_nPosSrc; }
    void SetPosSrc(int32_t source) { m_nPosSrc = source; }
    const CGVector3& GetPos() const { return m_vPos; }
    void SetPos(const CGVector3& position) { m_vPos = position; }
    bool GetSortEffectsByZ() const { return m_blSortEffectsByZ != 0; }
    void SetSortEffectsByZ(bool sort) { m_blSortEffectsByZ = sort ? 1 : 0; }

    int32_t GetClassID() override { return kClassID; }
    const char16_t* GetEditorKind(const char16_t* name) override;
    int32_t GetEnumCount(const char16_t* name) override;
    int32_t GetEnumValueType(const char16_t* name) override;
    const char16_t* const* GetEnumNames(const char16_t* name) override;
    const int32_t* GetEnumValues(const char16_t* name) override;

protected:
    bool TransferOwn(CRecordTransfer& t) override;

private:
    int32_t m_nTemplateSrcAddrType = kAddrByID;
    CGString m_strTemplateSrcID;
    CGString m_strCreatedObjectID;
    int32_t m_nPosSrc = kPosCoords;
    uint8_t m_blSortEffectsByZ = 0;
    CGVector3 m_vPos{0.0f, 0.0f, 0.0f};
};

// Kind 2: plays or stops a sound of the receiving container's palette.
// Own record: int32 version 1, int32 sound command, sound id.
class CGSoundEffectEvent : public CGEffectEvent {
    KV3_PROPERTY_INTERFACE(CGEffectEvent)

public:
    static constexpr int32_t kClassID = 0x100B;
    static constexpr int32_t kOwnVersion = 1;

    // Sound commands.
    static constexpr int32_t kSndPlay = 1;
    static constexpr int32_t kSndStop = 2;

    CGSoundEffectEvent();

    CGSoundEffectEvent* Clone() override;
    void CopyFrom(CGEffectEvent* source) override;

    int32_t GetCmdID() const { return m_nCmdID; }
    void SetCmdID(int32_t id) { m_nCmdID = id; }
    const char16_t* GetSoundID() const { return m_strSoundID.GetText(); }
    void SetSoundID(const char16_t* id) { m_strSoundID.Assign(id ? id : u""); }

    int32_t GetClassID() override { return kClassID; }
    int32_t GetEnumCount(const char16_t* name) override;
    int32_t GetEnumValueType(const char16_t* name) override;
    const char16_t* const* GetEnumNames(const char16_t* name) override;
    const int32_t* GetEnumValues(const char16_t* name) override;

protected:
    bool TransferOwn(CRecordTransfer& t) override;
    const char16_t* GetHandlerCaption() override { return u"Event Handler"; }

private:
    CGString m_strSoundID;
    int32_t m_nCmdID = kSndPlay;
};

}  // namespace KV3
