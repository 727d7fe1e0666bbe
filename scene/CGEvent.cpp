/*
 * Holds what all event kinds share: creation by kind number, the common fields, and the frame of
 * the record. ReadFromFile takes the kind from the file, creates the matching object and lets Read
 * fill it, first the common part and then the kind's own through TransferOwn. Write puts out the
 * same sequence, kind included, whereas Read expects the kind to be consumed already. Clone uses
 * the same creation step, followed by the virtual CopyFrom.
 */
#include "scene/CGEvent.h"

#include <utility>

#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/KindTable.h"
#include "scene/CGLogicEvent.h"

namespace KV3 {
namespace {

// Indexed by kind number, so the order must follow EGLEID: entry 8 is MoveEvent. Too many names
// won't compile, but a missing one leaves a null at the end.
constexpr const char16_t* kEventKindNames[CGEvent::kKindCount] = {
    u"CmdEvent",
    u"LogicEvent",
    u"SoundEvent",
    u"AnimationEvent",
    u"CmdStringEvent",
    u"CreatePSLOEvent",
    u"CounterEvent",
    u"LogicVarEvent",
    u"MoveEvent",
    u"CloneTemplateLOEvent",
    u"ReplaceLOEvent",
    u"AddToInventoryEvent",
    u"AppearLO Event",
    u"ChangePropertyEvent",
    u"ShowDialogEvent",
    u"SetHintRuleEvent",
    u"AutoReplaceLOEvent",
    u"AutoAddToInventoryEvent",
    u"RuleParamsEvent",
    u"ChanelDataEvent",
    u"TargetList Event",
    u"ISpy Event",
    u"Color Event",
    u"SysCommand Event",
    u"FrameParams Event",
    u"PlayMovie Event",
    u"RelocateToObject Event",
};

// Every id entry is written present.
constexpr uint32_t kMinObjectIdBytes = 4;

}  // namespace

CGEvent::CGEvent(int32_t kind, const char16_t* name, int32_t frameAddr, int32_t eventHandler)
    : m_nFrameAddr(frameAddr), m_nEventHandler(eventHandler), m_strEventName(name), m_nEventID(kind) {}

const char16_t* CGEvent::GetKindName(int32_t kind) {
    if (kind < 0 || kind >= kKindCount) return nullptr;
    return kEventKindNames[kind];
}

TKindTable<CGEvent>& CGEvent::Kinds() {
    // Built on the first call, so kinds can be registered at any time without depending on the
    // order of static initialisation.
    static TKindTable<CGEvent> table(u"CGEvent");
    return table;
}

CGEvent* CGEvent::CreateByKind(int32_t kind) { return Kinds().Create(kind); }

CGEvent* CGEvent::ReadFromFile(CGFile* file) {
    if (!file || !file->IsOpen()) return nullptr;
    int32_t kind = -1;
    // The kind comes first because it decides which class reads the rest.
    if (!Record_ReadInt32(*file, kind)) {
        GLog_Write(nullptr, u"CGEvent::ReadFromFile: the event kind is missing");
        return nullptr;
    }
    CGEvent* event = CreateByKind(kind);
    // The rest of the record stays unread, and the record holds no length by which a caller could
    // skip it.
    if (!event) {
        GLog_Write(nullptr, u"CGEvent::ReadFromFile: unknown event kind %d", kind);
        return nullptr;
    }
    if (!event->Read(file)) {
        GLog_Write(nullptr, u"CGEvent::ReadFromFile: damaged record of a %s", GetKindName(kind));
        // Gives up the single reference from CreateByKind, so the half-filled event doesn't leak.
        event->Release();
        return nullptr;
    }
    return event;
}

CGEvent* CGEvent::CreateLogicEventCopy(CGEvent* event) {
    if (!event) return nullptr;
    CGLogicEvent* copy = new CGLogicEvent();
    copy->CopyFrom(event);
    return copy;
}

// The id list is not part of this address and stays as it was.
void CGEvent::SetAddress(int32_t frameAddr, int32_t eventHandler, const char16_t* objectId) {
    m_nFrameAddr = frameAddr;
    m_nEventHandler = eventHandler;
    m_strFrameID.Assign(u"");
    m_strLOID.Assign(objectId ? objectId : u"");
    m_blLOIDVariable = false;
}

void CGEvent::GetAddress(CGEventAddress& out) const {
    out.m_nFrameAddr = m_nFrameAddr;
    out.m_nEventHandler = m_nEventHandler;
    out.m_blLOIDVariable = m_blLOIDVariable;
    out.m_strFrameID.Assign(m_strFrameID);
    out.m_strLOID.Assign(m_strLOID);
}

// CopyFrom is virtual, so the kind's own fields follow the common part. Null when the kind has no
// registered class.
CGEvent* CGEvent::Clone() {
    CGEvent* copy = CreateByKind(GetKind());
    if (copy) copy->CopyFrom(this);
    return copy;
}

bool CGEvent::SetProcessed(bool processed) {
    m_blProcessed = processed;
    return true;
}

bool CGEvent::ClearProcessed() {
    m_blProcessed = false;
    return true;
}

void CGEvent::CopyFrom(CGEvent* source) {
    // The self test also keeps the loop below finite: it reads the count on every pass, and
    // appending to its own list would raise that count each time.
    if (!source || source == this) return;
    m_nFrameAddr = source->m_nFrameAddr;
    m_nEventHandler = source->m_nEventHandler;
    m_blLOIDVariable = source->m_blLOIDVariable;
    m_strEventName.Assign(source->m_strEventName);
    m_strFrameID.Assign(source->m_strFrameID);
    m_strLOID.Assign(source->m_strLOID);
    m_blAvailableForDisabledLO = source->m_blAvailableForDisabledLO;
    m_nHandlerIndex = source->m_nHandlerIndex;
    // Ids are added to those already here: copying two into a list of three gives five. Each is a
    // new string, because PushObjectId takes ownership.
    for (int32_t i = 0; i < source->m_arrStrLOIDS.GetCount(); ++i) PushObjectId(new CGString(*source->ObjectIdAt(i)));
}

bool CGEvent::AddObjectId(const char16_t* id) { return PushObjectId(new CGString(id ? id : u"")); }

bool CGEvent::PushObjectId(CGString* id) {
    if (m_arrStrLOIDS.Push(id)) return true;
    delete id;
    return false;
}

CGString* CGEvent::ObjectIdAt(int32_t index) const { return m_arrStrLOIDS.GetAt(index); }

const char16_t* CGEvent::GetObjectId(int32_t index) const {
    const CGString* id = ObjectIdAt(index);
    return id ? id->GetText() : nullptr;
}

bool CGEvent::Write(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    // Starting at the newest version makes the From tests in TransferCommon hold, so all common
    // fields are written.
    CRecordTransfer t = CRecordTransfer::Writer(*file, kCommonVersion);
    int32_t kind = m_nEventID;
    if (!t.Int32(kind) || !TransferCommon(t)) return false;
    // The own part has a separate version, so it gets its own transfer: a clone event writes 3 for
    // the common part and 2 here.
    CRecordTransfer own = CRecordTransfer::Writer(*file);
    return TransferOwn(own);
}

// Must start just after the kind. Called at the start of a move event's record, it would take the
// kind, 8, for the version.
bool CGEvent::Read(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    if (!TransferCommon(t)) return false;
    CRecordTransfer own = CRecordTransfer::Reader(*file);
    return TransferOwn(own);
}

bool CGEvent::TransferVersion(CRecordTransfer& t, int32_t newest) {
    // Set before Version() so that the number written and the later From tests agree. When
    // reading, the file's number decides instead.
    if (t.IsWriting()) t.SetVersion(newest);
    return t.Version();
}

// Any version is read; the disabled-object flag came with version 2, the id
// list with version 3.
bool CGEvent::TransferCommon(CRecordTransfer& t) {
    // In a version 1 record the common part ends with the event name, and the disabled-object flag
    // and id list keep their values.
    return t.Version() && t.Bool32(m_blLOIDVariable) && t.Int32(m_nFrameAddr) && t.Int32(m_nEventHandler) &&
           t.String(m_strFrameID) && t.String(m_strLOID) && t.String(m_strEventName) &&
           (!t.From(2) || t.Bool32(m_blAvailableForDisabledLO)) && (!t.From(3) || TransferObjectIds(t));
}

// Entries whose present word is 0 hold no id and add nothing.
bool CGEvent::TransferObjectIds(CRecordTransfer& t) {
    int32_t count = m_arrStrLOIDS.GetCount();
    return t.List(count, kMinObjectIdBytes, [&](int32_t index) {
        bool present = true;
        if (t.IsWriting()) return t.Optional(present, [&] { return t.String(*ObjectIdAt(index)); });
        // Read into a local first, so a failed read leaves no heap string behind and no partial
        // entry in the list.
        CGString id;
        return t.Optional(present, [&] { return t.String(id) && PushObjectId(new CGString(std::move(id))); });
    });
}

}  // namespace KV3
