// Effect events: factory, records and copies of the three kinds.
#include "effects/logic/CGEffectEvent.h"

#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/KindTable.h"
#include "foundation/RecordIO.h"

namespace KV3 {
namespace {

// The smallest address-id slot: its present word.
constexpr uint32_t kMinAddrIDBytes = 4;

// Returns false so that a caller can log and fail in one statement.
bool LogDamaged(const char16_t* what) {
    GLog_Write(nullptr, u"CGEffectEvent::Load() ->> damaged %s", what);
    return false;
}

}  // namespace

// ---- CGEffectEvent ----

CGEffectEvent::CGEffectEvent(int32_t kind) : m_nKind(kind) {}

CGEffectEvent::~CGEffectEvent() = default;

// The table is built on the first call, so it is ready for registration whatever the order of
// static initialisation across source files.
TKindTable<CGEffectEvent>& CGEffectEvent::Kinds() {
    static TKindTable<CGEffectEvent> table(u"CGEffectEvent");
    return table;
}

const char16_t* CGEffectEvent::GetKindName(int32_t kind) { return Kinds().GetName(kind); }

CGEffectEvent* CGEffectEvent::CreateByKind(int32_t kind) { return Kinds().Create(kind); }

CGEffectEvent* CGEffectEvent::ReadFromFile(CGFile* file) {
    if (!file || !file->IsOpen()) return nullptr;
    // The result of the read is not checked. Starting from kKindNone sends a read that stores
    // nothing down the unknown-kind path below.
    int32_t kind = kKindNone;
    Record_ReadInt32(*file, kind);
    CGEffectEvent* event = CreateByKind(kind);
    if (!event) {
        GLog_Write(nullptr, u"CGEffectEvent::ReadFromFile() ->> unknown event kind %i", kind);
        return nullptr;
    }
    if (event->Load(file)) return event;
    // Gives up the reference the event was created with, since a partly loaded event is not handed
    // out.
    event->Release();
    return nullptr;
}

// Serves both Save and Load, so the order of the terms is the file layout in both directions.
bool CGEffectEvent::TransferHeader(CRecordTransfer& t) {
    return t.Version() && t.String(m_strEventName) && t.Int32(m_nAddrType) && t.Int32(m_nEventHandler);
}

// Each slot is a present word and, when set, the id; a reader appends the
// ids present.
bool CGEffectEvent::TransferAddrIDs(CRecordTransfer& t) {
    int32_t count = m_arrAddrID.GetCount();
    return t.List(count, kMinAddrIDBytes, [&](int32_t i) {
        // A null slot is written as absent and still counted. A list of a, null, b is saved with
        // count 3 and comes back as a, b, so later indices can shift.
        CGString* held = t.IsWriting() ? m_arrAddrID.GetAt(i) : nullptr;
        bool present = held != nullptr;
        CGString id;
        return t.Optional(present, [&] {
            // An id is held only while writing, so this line writes. The next one reads into the
            // local string, and AddAddrID makes a copy that outlives it.
            if (held) return t.String(*held);
            return t.String(id) && AddAddrID(id.GetText());
        });
    });
}

bool CGEffectEvent::Save(CGFile* file) {
    // The kind word is written outside the transfer because ReadFromFile must read it before an
    // object exists. Load therefore starts at the version word.
    if (!file || !file->IsOpen() || !Record_WriteInt32(*file, m_nKind)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kRecordVersion);
    return TransferHeader(t) && TransferAddrIDs(t) && TransferOwn(t);
}

bool CGEffectEvent::Load(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    // The parts run in the same order as in Save, but one by one, so the log can name the damaged
    // one. Parts already read stay in the event, and address ids are added to those it held
    // before.
    if (!TransferHeader(t)) return LogDamaged(u"event header");
    if (!TransferAddrIDs(t)) return LogDamaged(u"address list");
    if (!TransferOwn(t)) return LogDamaged(GetKindName(m_nKind));
    return true;
}

// The flag is run-time state: neither the record nor CopyFrom carries it, so a clone starts
// unprocessed.
bool CGEffectEvent::SetProcessed(bool processed) {
    m_blProcessed = processed ? 1 : 0;
    return true;
}

void CGEffectEvent::CopyFrom(CGEffectEvent* source) {
    if (!source) return;
    m_strEventName.Assign(source->m_strEventName);
    m_nAddrType = source->m_nAddrType;
    m_nEventHandler = source->m_nEventHandler;
    // Ids are added, not replaced: copying two ids into an event that has one leaves three. Clone
    // starts from an empty list, so its ids match the source's, less any null slots.
    for (CGString* id : source->m_arrAddrID) {
        if (id) AddAddrID(id->GetText());
    }
}

const char16_t* CGEffectEvent::GetAddrID(int32_t index) const {
    CGString* id = m_arrAddrID.GetAt(index);
    // A null slot inside the list also gives null, so null alone does not mark the end; use
    // GetAddrIDCount for that.
    return id ? id->GetText() : nullptr;
}

bool CGEffectEvent::AddAddrID(const char16_t* id) {
    // The array stores pointers, so each id gets a string of its own; a null id is stored as empty
    // text. If Push fails, the string still belongs to this method and is deleted.
    auto* text = new CGString(id ? id : u"");
    if (m_arrAddrID.Push(text)) return true;
    delete text;
    return false;
}

// ---- CGCmdEffectEvent ----

CGCmdEffectEvent::CGCmdEffectEvent() : CGEffectEvent(kKindCmd) { m_strEventName.Assign(u"cmd_event_"); }

CGCmdEffectEvent* CGCmdEffectEvent::Clone() {
    auto* copy = new CGCmdEffectEvent();
    copy->CopyFrom(this);
    return copy;
}

void CGCmdEffectEvent::CopyFrom(CGEffectEvent* source) {
    CGEffectEvent::CopyFrom(source);
    auto* same = dynamic_cast<CGCmdEffectEvent*>(source);
    // The cast gives null for a null source as well as for another kind, so both stop here. An
    // event of another kind has then passed on only the common fields.
    if (!same) return;
    m_nCmdID = same->m_nCmdID;
    m_strArg1.Assign(same->m_strArg1);
}

// Version 1 had no argument.
bool CGCmdEffectEvent::TransferOwn(CRecordTransfer& t) {
    CRecordTransfer own = t.Sub(kOwnVersion);
    // For a version 1 part the string is skipped and the argument keeps the value it had, which is
    // empty in a new event.
    return t.Check(own.Version() && own.Int32(m_nCmdID) && (!own.From(2) || own.String(m_strArg1)));
}

// ---- CGCloneEffectEvent ----

CGCloneEffectEvent::CGCloneEffectEvent() : CGEffectEvent(kKindClone) {
    m_strEventName.Assign(u"clone_obj_event_");
    m_strCreatedObjectID.Assign(u"Cloned Object");
}

CGCloneEffectEvent* CGCloneEffectEvent::Clone() {
    auto* copy = new CGCloneEffectEvent();
    copy->CopyFrom(this);
    return copy;
}

void CGCloneEffectEvent::CopyFrom(CGEffectEvent* source) {
    CGEffectEvent::CopyFrom(source);
    auto* same = dynamic_cast<CGCloneEffectEvent*>(source);
    // The created object's id and the other template settings stay as they were when the source is
    // of another kind.
    if (!same) return;
    m_nTemplateSrcAddrType = same->m_nTemplateSrcAddrType;
    m_strTemplateSrcID.Assign(same->m_strTemplateSrcID);
    m_strCreatedObjectID.Assign(same->m_strCreatedObjectID);
    m_nPosSrc = same->m_nPosSrc;
    m_blSortEffectsByZ = same->m_blSortEffectsByZ;
    m_vPos = same->m_vPos;
}

bool CGCloneEffectEvent::TransferOwn(CRecordTransfer& t) {
    CRecordTransfer own = t.Sub(kOwnVersion);
    // The coordinates are stored whatever the position source is, so the layout does not depend on
    // m_nPosSrc.
    return t.Check(own.Version() && own.String(m_strCreatedObjectID) && own.String(m_strTemplateSrcID) &&
                   own.Int32(m_nTemplateSrcAddrType) && own.Int32(m_nPosSrc) && own.Components(m_vPos) &&
                   own.Bool(m_blSortEffectsByZ));
}

// ---- CGSoundEffectEvent ----

CGSoundEffectEvent::CGSoundEffectEvent() : CGEffectEvent(kKindSound) { m_strEventName.Assign(u"snd_event_"); }

CGSoundEffectEvent* CGSoundEffectEvent::Clone() {
    auto* copy = new CGSoundEffectEvent();
    copy->CopyFrom(this);
    return copy;
}

void CGSoundEffectEvent::CopyFrom(CGEffectEvent* source) {
    CGEffectEvent::CopyFrom(source);
    auto* same = dynamic_cast<CGSoundEffectEvent*>(source);
    if (!same) return;
    // These ids are sound commands, not those of CGCmdEffectEvent: 1 means play here and show
    // there.
    m_nCmdID = same->m_nCmdID;
    m_strSoundID.Assign(same->m_strSoundID);
}

bool CGSoundEffectEvent::TransferOwn(CRecordTransfer& t) {
    // The kind part has its own version word, so it can change without raising the version of the
    // common header.
    CRecordTransfer own = t.Sub(kOwnVersion);
    return t.Check(own.Version() && own.Int32(m_nCmdID) && own.String(m_strSoundID));
}

}  // namespace KV3
