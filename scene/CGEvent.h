#pragma once
#include <cstdint>

#include "foundation/CEditParams.h"
#include "foundation/CGString.h"
#include "foundation/CGStringArray.h"
#include "foundation/PropertyRows.h"
#include "scene/CGEventAddress.h"

namespace KV3 {

class CGFile;
class CRecordTransfer;
struct SEditChoices;

template <class Base, class... Args>
class TKindTable;

// Event kinds: the number stored before every event record.
enum EGLEID : int32_t {
    EGLEID_CmdEvent = 0,
    EGLEID_LogicEvent = 1,
    EGLEID_SoundEvent = 2,
    EGLEID_AnimationEvent = 3,
    EGLEID_CmdStringEvent = 4,
    EGLEID_CreatePSLOEvent = 5,
    EGLEID_CounterEvent = 6,
    EGLEID_LogicVarEvent = 7,
    EGLEID_MoveEvent = 8,
    EGLEID_CloneTemplateLOEvent = 9,
    EGLEID_ReplaceLOEvent = 10,
    EGLEID_AddToInventoryEvent = 11,
    EGLEID_AppearLOEvent = 12,
    EGLEID_ChangePropertyEvent = 13,
    EGLEID_ShowDialogEvent = 14,
    EGLEID_SetHintRuleEvent = 15,
    EGLEID_AutoReplaceLOEvent = 16,
    EGLEID_AutoAddToInventoryEvent = 17,
    EGLEID_RuleParamsEvent = 18,
    EGLEID_ChanelDataEvent = 19,
    EGLEID_TargetListEvent = 20,
    EGLEID_ISpyEvent = 21,
    EGLEID_ColorEvent = 22,
    EGLEID_SysCommandEvent = 23,
    EGLEID_FrameParamsEvent = 24,
    EGLEID_PlayMovieEvent = 25,
    EGLEID_RelocateToObjectEvent = 26,
};

// Which frame, or which receiver outside the frames, an event goes to.
enum EGFrameAddr : int32_t {
    EGFrameAddr_AllTree = 0,
    EGFrameAddr_Active = 1,
    EGFrameAddr_ActiveParent = 2,
    EGFrameAddr_FramePath = 3,
    EGFrameAddr_UserHandler = 4,
    EGFrameAddr_System = 5,
    EGFrameAddr_Inventory = 6,
    EGFrameAddr_LVMHandler = 7,
};

// Which receivers inside the addressed frame get the event.
enum EGEventHandler : int32_t {
    EGEventHandler_All = 0,
    EGEventHandler_LOID = 1,
    EGEventHandler_FirstHandler = 2,
    EGEventHandler_System = 3,
    EGEventHandler_Frame = 4,
    EGEventHandler_CurrentObject = 5,
};

// One command of the scene logic: a kind, a name, the address of its
// receivers and the kind's own fields. Whoever acts on an event marks it
// processed; the mark is never cleared by the system, so an event held by an
// array keeps it for later runs.
//
// Record: int32 kind, then the common part (int32 version 3, int32
// id-is-variable, int32 frame address, int32 handler, frame path, object id,
// event name; from version 2 the int32 disabled-object flag; from version 3
// the id list: int32 count, then per entry an int32 present word and, when
// it is non-zero, the id), then the kind's own part with its own version.
class CGEvent : public CEditParams {
public:
    static constexpr int32_t kKindCount = 27;
    static constexpr int32_t kCommonVersion = 3;
    // The shortest event record: the kind and a version-1 common part with
    // empty texts.
    static constexpr uint32_t kMinRecordBytes = 32;

    static int32_t GetKindCount() { return kKindCount; }
    // The kind's display name; null outside 0..26.
    static const char16_t* GetKindName(int32_t kind);
    // The kinds with a class, filled by Scene_RegisterKinds.
    static TKindTable<CGEvent>& Kinds();
    // A new event of the kind (count 1) with its defaults; null for a kind
    // without a class.
    static CGEvent* CreateByKind(int32_t kind);
    // Reads the kind and the event's record. Null when the file is not open,
    // and null with a log line for a kind without a class or a damaged
    // record.
    static CGEvent* ReadFromFile(CGFile* file);
    // A new logic event that took the common part (and the flag masks of a
    // logic or appear event) from `event`; null for null.
    static CGEvent* CreateLogicEventCopy(CGEvent* event);

    // Stores both modes and the object id (empty for null), empties the
    // frame path and clears the id-is-variable mark.
    void SetAddress(int32_t frameAddr, int32_t eventHandler, const char16_t* objectId);
    void GetAddress(CGEventAddress& out) const;

    // A new event of the same kind filled by CopyFrom (so unprocessed).
    CGEvent* Clone() override;
    virtual int32_t GetKind() { return m_nEventID; }
    // The whole record, kind first. False when the file is not open or a
    // field cannot be written.
    virtual bool Write(CGFile* file);
    // The record after its kind. False when the file is not open or the
    // record is damaged.
    virtual bool Read(CGFile* file);
    virtual bool SetProcessed(bool processed);
    virtual bool IsProcessed() { return m_blProcessed; }
    virtual bool ClearProcessed();
    // The common part (the id list appended); each kind then copies its own
    // fields from a source of its kind. Nothing for null.
    virtual void CopyFrom(CGEvent* source);

    // Property interface of the common part; kinds add theirs through
    // KV3_PROPERTY_INTERFACE(CGEvent).
    static const CPropertyRowTable& GetPropertyRows();
    int32_t GetPropertyCount() override;
    const char16_t* GetPropertyName(int32_t index) override;
    int32_t GetPropertyType(const char16_t* name) override;
    // The name itself for a name the event does not have.
    const char16_t* GetPropertyCaption(const char16_t* name) override;
    bool SetProperty(const char16_t* name, const CEditParamValue& value) override;
    bool GetProperty(const char16_t* name, CEditParamValue& value) override;
    const char16_t* GetEditorKind(const char16_t* name) override;
    int32_t GetEnumCount(const char16_t* name) override;
    int32_t GetEnumValueType(const char16_t* name) override;
    const char16_t* const* GetEnumNames(const char16_t* name) override;
    const int32_t* GetEnumValues(const char16_t* name) override;
    int32_t GetFlagCount(const char16_t* name) override;
    const char16_t* const* GetFlagNames(const char16_t* name) override;
    const int32_t* GetFlagValues(const char16_t* name) override;
    // The id list "m_arrStrLOIDS".
    int32_t GetArrayElementType(const char16_t* name) override;
    int32_t GetArraySize(const char16_t* name) override;
    bool SetArrayElement(const char16_t* name, int32_t index, const CEditParamValue& value) override;
    bool GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) override;
    int32_t AddNewArrayElement(const char16_t* name) override;
    bool RemoveArrayElement(const char16_t* name, int32_t index) override;
    bool ClearArray(const char16_t* name) override;
    bool SwapArrayElements(const char16_t* name, int32_t i, int32_t j) override;

    // Appends a copy of the id.
    bool AddObjectId(const char16_t* id);
    const char16_t* GetObjectId(int32_t index) const;

    int32_t m_nFrameAddr = EGFrameAddr_FramePath;
    int32_t m_nEventHandler = EGEventHandler_LOID;
    CGString m_strEventName;
    bool m_blLOIDVariable = false;
    CGString m_strFrameID;
    CGString m_strLOID;
    CGStringArray m_arrStrLOIDS{8};
    bool m_blAvailableForDisabledLO = true;
    // Run time only: the logic machine's animated handler for "LVM Handler".
    int32_t m_nHandlerIndex = -1;

protected:
    CGEvent(int32_t kind, const char16_t* name, int32_t frameAddr, int32_t eventHandler);

    // The kind's own part of the record, its version word first.
    virtual bool TransferOwn(CRecordTransfer& t) = 0;
    // `source` as a Kind when it is another event of that kind; else null.
    template <class Kind>
    Kind* SourceOfKind(CGEvent* source, int32_t kind) const {
        return source && source != this && source->GetKind() == kind ? static_cast<Kind*>(source) : nullptr;
    }
    // The version word of an own part: `newest` written, the file's read.
    static bool TransferVersion(CRecordTransfer& t, int32_t newest);

    // The enumerations and flag sets a kind adds; null for other names.
    virtual const SEditChoices* FindEnum(const char16_t* name);
    virtual const SEditChoices* FindFlags(const char16_t* name);

    int32_t m_nEventID;

private:
    bool TransferCommon(CRecordTransfer& t);
    bool TransferObjectIds(CRecordTransfer& t);
    CGString* ObjectIdAt(int32_t index) const;
    // Takes the string into the id list (deleted when it cannot be added).
    bool PushObjectId(CGString* id);

    bool m_blProcessed = false;
};

}  // namespace KV3
