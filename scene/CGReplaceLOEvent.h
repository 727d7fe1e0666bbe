#pragma once
#include <cstdint>

#include "foundation/CGRefArray.h"
#include "scene/CGEvent.h"

namespace KV3 {

// What a flight event's own events of a phase do beside the template's.
enum EGEventExec : int32_t {
    EGEventExec_NotExecute = 0,  // only the template's run
    EGEventExec_AddEvents = 1,   // both run
    EGEventExec_ReplaceEvents = 2,  // only the event's own run
};

// How a flight event names its replace template.
enum EGSysReplaceAddr : int32_t {
    EGSysReplaceAddr_Default = 0,
    EGSysReplaceAddr_ByObjectID = 1,
};

// The part the replace and add-to-inventory events share: the switches of
// the flight, the template choice and three lists of own events for the
// start, the flight and the drop.
class CGFlightEvent : public CGEvent {
public:
    // The template's name: "replace_default" when the address is "Default"
    // and no name is given, else the given name (also under "Default").
    const char16_t* GetTemplateName() const;
    // The base of an object name: the name cut before its last "_" (the
    // whole name without any); with `cutPrefix`, of that only the text after
    // its own last "_".
    static void GetAutoBaseName(const char16_t* objectId, bool cutPrefix, CGString& out);

    // Each list is emptied and filled with clones of the source's events
    // (flight, drop, then start); the switches and template fields copied.
    void CopyFrom(CGEvent* source) override;

    // The three event lists; their elements are made by event kind.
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
    const char16_t* GetEditorKind(const char16_t* name) override;

    bool m_blDelFlyLO = true;
    bool m_blCloneFlyLO = false;
    bool m_blRotateFlyLO = true;
    bool m_blScaleFlyLO = true;
    int32_t m_nSysReplaceLOAddr = EGSysReplaceAddr_Default;
    CGString m_strSysReplaceLOID;
    int32_t m_nOnStartEventExec = EGEventExec_NotExecute;
    int32_t m_nOnFlyEventExec = EGEventExec_NotExecute;
    int32_t m_nOnDropEventExec = EGEventExec_NotExecute;
    CGRefArray<CGEvent> m_arrOnStartEventsExt{8};
    CGRefArray<CGEvent> m_arrOnFlyEventsExt{8};
    CGRefArray<CGEvent> m_arrOnDropEventsExt{8};

protected:
    CGFlightEvent(int32_t kind, const char16_t* name)
        : CGEvent(kind, name, EGFrameAddr_FramePath, EGEventHandler_System) {}

    // The four flight switches, a byte each.
    bool TransferFlySwitches(CRecordTransfer& t);
    // An event list: int32 count, then each event's record, kind first.
    static bool TransferEvents(CRecordTransfer& t, CGRefArray<CGEvent>& events);
    const SEditChoices* FindEnum(const char16_t* name) override;

private:
    CGRefArray<CGEvent>* FindEvents(const char16_t* name);
};

// Kind 10: flies an object onto a named object and replaces it by a third.
// Own record: int32 version 3, replaced, new and fly object names, five
// switch bytes (delete replaced, delete fly, clone, rotate, scale); from
// version 2 the flight and drop execution types and lists; from version 3
// the start execution type and list, the template address and name.
class CGReplaceLOEvent : public CGFlightEvent {
    KV3_PROPERTY_INTERFACE(CGEvent)
public:
    static constexpr int32_t kClassID = 1068;
    static constexpr int32_t kVersion = 3;

    CGReplaceLOEvent();
    int32_t GetClassID() override { return kClassID; }
    void CopyFrom(CGEvent* source) override;

    CGString m_strReplacedLOID{u"Silhouette Object"};
    CGString m_strNewLOID{u"Icon Object"};
    CGString m_strFlyLOID{u"Fly Object"};
    bool m_blDelReplacedLO = true;

protected:
    bool TransferOwn(CRecordTransfer& t) override;
};

// Kind 16: a replace event whose object names come from the name of the
// object it is addressed to and two suffixes.
// Own record: int32 version 3, the two suffixes, five switch bytes, the
// flight and drop execution types and lists, the start execution type and
// list, the template address and name; from version 2 one byte cut-prefix;
// from version 3 the container name.
class CGAutoReplaceLOEvent : public CGFlightEvent {
    KV3_PROPERTY_INTERFACE(CGEvent)
public:
    static constexpr int32_t kClassID = 1069;
    static constexpr int32_t kVersion = 3;

    CGAutoReplaceLOEvent();
    int32_t GetClassID() override { return kClassID; }
    void CopyFrom(CGEvent* source) override;

    CGString m_strReplacedLOIDSuff{u"Silhouette Suffix"};
    CGString m_strNewLOIDSuff{u"Icon Suffix"};
    bool m_blCutPrefix = true;
    bool m_blDelReplacedLO = true;
    CGString m_strISpyListContainerID;

protected:
    bool TransferOwn(CRecordTransfer& t) override;
};

// Where the inventory places a flown-in object.
enum EGInvPosType : int32_t { EGInvPosType_First = 0, EGInvPosType_Center = 1, EGInvPosType_Last = 2 };

// Kind 11: flies an object into the inventory.
// Own record: int32 version 3, new and fly object names, four switch bytes
// (delete fly, clone, rotate, scale), int32 position type; from version 2
// the flight and drop execution types and lists; from version 3 the start
// execution type and list, the template address and name.
class CGAddToInventoryEvent : public CGFlightEvent {
    KV3_PROPERTY_INTERFACE(CGEvent)
public:
    static constexpr int32_t kClassID = 1070;
    static constexpr int32_t kVersion = 3;

    CGAddToInventoryEvent();
    int32_t GetClassID() override { return kClassID; }
    void CopyFrom(CGEvent* source) override;

    CGString m_strNewLOID{u"Icon Object"};
    CGString m_strFlyLOID{u"Fly Object"};
    int32_t m_nInvPosType = EGInvPosType_First;

protected:
    bool TransferOwn(CRecordTransfer& t) override;
    const SEditChoices* FindEnum(const char16_t* name) override;
};

// Kind 17: flies the addressed object into the inventory; the inventory
// object is named by the object's base name (prefix always cut) and a
// suffix.
// Own record (version 1, every field present whatever the version): the
// suffix, four switch bytes, int32 position type, the flight and drop
// execution types and lists, the start execution type and list, the
// template address and name.
class CGAutoAddToInventoryEvent : public CGFlightEvent {
    KV3_PROPERTY_INTERFACE(CGEvent)
public:
    static constexpr int32_t kClassID = 1071;
    static constexpr int32_t kVersion = 1;

    CGAutoAddToInventoryEvent();
    int32_t GetClassID() override { return kClassID; }
    void CopyFrom(CGEvent* source) override;
    // The inventory object's name for the addressed object.
    void GetInventoryObjectName(CGString& out) const;

    CGString m_strNewLOIDSuff{u"Icon Obj Suffix"};
    int32_t m_nInvPosType = EGInvPosType_First;

protected:
    bool TransferOwn(CRecordTransfer& t) override;
    const SEditChoices* FindEnum(const char16_t* name) override;
};

}  // namespace KV3
