// Effect events: factory, records and copies of the three kinds.
#include "effects/CGEffectEvent.h"

#include "foundation/CGFile.h"
#include "foundation/GLog.h"
#include "foundation/KindTable.h"
#include "foundation/RecordIO.h"

namespace KV3 {
namespace {

// The smallest address-id slot: its present word.
constexpr uint32_t kMinAddrIDBytes = 4;

// Returns false in every case, so a loader can log and fail in one return statement. The text
// names the part of the record that could not be read.
bool LogDamaged(const char16_t* what) {
    GLog_Write(nullptr, u"CGEffectEvent::Load() ->> damaged %s", what);
    return false;
}

}  // namespace

// ---- CGEffectEvent ----

CGEffectEvent::CGEffectEvent(int32_t kind) : m_nKind(kind) {}

CGEffectEvent::~CGEffectEvent() = default;

// The table is a local static, built on the first call, so it can be used even while other static
// objects are still being constructed.
TKindTable<CGEffectEvent>& CGEffectEvent::Kinds() {
    static TKindTable<CGEffectEvent> table(u"CGEffectEvent");
    return table;
}

const char16_t* CGEffectEvent::GetKindName(int32_t kind) { return Kinds().GetName(kind); }

CGEffectEvent* CGEffectEvent::CreateByKind(int32_t kind) { return Kinds().Create(kind); }

// Reads the kind, creates an event of that kind and lets it load the rest of the record. The
// caller receives the new event, or null when the file is not open, the kind is unknown or the
// record is damaged.
CGEffectEvent* CGEffectEvent::ReadFromFile(CGFile* file) {
    if (!file || !file->IsOpen()) return nullptr;
    int32_t kind = kKindNone;
    Record_ReadInt32(*file, kind);
    CGEffectEvent* event = CreateByKind(kind);
    if (!event) {
        GLog_Write(nullptr, u"CGEffectEvent::ReadFromFile() ->> unknown event kind %i", kind);
        return nullptr;
    }
    if (event->Load(file)) return event;
    // A failed Load may leave the event partly filled, so it is released here and not handed out.
    event->Release();
    return nullptr;
}

// Writes the kind, the version, the common fields, the address ids and last the part of the
// concrete kind.
bool CGEffectEvent::Save(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    CGFile& f = *file;
    // The kind must come first because ReadFromFile needs it before an object exists. The id count
    // closes the header and starts the list that LoadAddrIDs reads.
    if (!Record_WriteInt32(f, m_nKind) || !Record_WriteInt32(f, kRecordVersion) ||
        !Record_WriteString(f, m_strEventName) || !Record_WriteInt32(f, m_nAddrType) ||
        !Record_WriteInt32(f, m_nEventHandler) || !Record_WriteInt32(f, m_arrAddrID.GetCount())) {
        return false;
    }
    for (CGString* id : m_arrAddrID) {
        // Every slot gets a flag, even a null one, so the number of slots written matches the
        // count above.
        if (!Record_WritePresentFlag(f, id != nullptr)) return false;
        if (id && !Record_WriteString(f, *id)) return false;
    }
    return SaveOwn(f);
}

// Expects the file to stand just after the kind, which ReadFromFile has already consumed. Calling
// it at the start of a record would take the kind for the version.
bool CGEffectEvent::Load(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    CGFile& f = *file;
    int32_t version = 0;
    if (!Record_ReadInt32(f, version) || !Record_ReadString(f, m_strEventName) ||
        !Record_ReadInt32(f, m_nAddrType) || !Record_ReadInt32(f, m_nEventHandler)) {
        return LogDamaged(u"event header");
    }
    if (!LoadAddrIDs(f)) return LogDamaged(u"address list");
    // Has to come last, as the kind's own fields follow the address list. The log names the kind
    // whose part failed.
    if (!LoadOwn(f)) return LogDamaged(GetKindName(m_nKind));
    return true;
}

// Ids are appended one by one. A slot saved as absent is accepted but adds nothing, so three slots
// with one absent load as two ids and later indices move down.
bool CGEffectEvent::LoadAddrIDs(CGFile& file) {
    return Record_ReadList(file, kMinAddrIDBytes, [this](CGFile& f, int32_t) {
        bool present = false;
        if (!Record_ReadPresentFlag(f, present)) return false;
        if (!present) return true;
        CGString id;
        return Record_ReadString(f, id) && AddAddrID(id.GetText());
    });
}

bool CGEffectEvent::SetProcessed(bool processed) {
    m_blProcessed = processed ? 1 : 0;
    return true;
}

// Copies the common fields only; the kind and the processed flag keep their values. A null source
// changes nothing.
void CGEffectEvent::CopyFrom(CGEffectEvent* source) {
    if (!source) return;
    m_strEventName.Assign(source->m_strEventName);
    m_nAddrType = source->m_nAddrType;
    m_nEventHandler = source->m_nEventHandler;
    // Each id becomes a new string owned by this event, and null slots are skipped. The ids are
    // appended, so Clone gets an equal list because it starts from a fresh object.
    for (CGString* id : source->m_arrAddrID) {
        if (id) AddAddrID(id->GetText());
    }
}

const char16_t* CGEffectEvent::GetAddrID(int32_t index) const {
    CGString* id = m_arrAddrID.GetAt(index);
    return id ? id->GetText() : nullptr;
}

// A null id is stored as an empty string. The list takes the new string only if Push succeeds;
// otherwise it is deleted here and the caller gets false.
bool CGEffectEvent::AddAddrID(const char16_t* id) {
    auto* text = new CGString(id ? id : u"");
    if (m_arrAddrID.Push(text)) return true;
    delete text;
    return false;
}

// ---- CGCmdEffectEvent ----

CGCmdEffectEvent::CGCmdEffectEvent() : CGEffectEvent(kKindCmd) { m_strEventName.Assign(u"cmd_event_"); }

// The default name set by the constructor is replaced by the name of the source in CopyFrom.
CGCmdEffectEvent* CGCmdEffectEvent::Clone() {
    auto* copy = new CGCmdEffectEvent();
    copy->CopyFrom(this);
    return copy;
}

void CGCmdEffectEvent::CopyFrom(CGEffectEvent* source) {
    CGEffectEvent::CopyFrom(source);
    // Gives null for an event of another kind, and for a null source, so in those cases only the
    // common part has been copied.
    auto* same = dynamic_cast<CGCmdEffectEvent*>(source);
    if (!same) return;
    m_nCmdID = same->m_nCmdID;
    m_strArg1.Assign(same->m_strArg1);
}

bool CGCmdEffectEvent::SaveOwn(CGFile& file) {
    return Record_WriteInt32(file, kOwnVersion) && Record_WriteInt32(file, m_nCmdID) &&
           Record_WriteString(file, m_strArg1);
}

// The version decides whether an argument follows: a version 1 record ends after the command id,
// and m_strArg1 then keeps its value.
bool CGCmdEffectEvent::LoadOwn(CGFile& file) {
    int32_t version = 0;
    if (!Record_ReadInt32(file, version) || !Record_ReadInt32(file, m_nCmdID)) return false;
    // Version 1 had no argument.
    return version < 2 || Record_ReadString(file, m_strArg1);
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
    if (!same) return;
    m_nTemplateSrcAddrType = same->m_nTemplateSrcAddrType;
    m_strTemplateSrcID.Assign(same->m_strTemplateSrcID);
    m_strCreatedObjectID.Assign(same->m_strCreatedObjectID);
    m_nPosSrc = same->m_nPosSrc;
    m_blSortEffectsByZ = same->m_blSortEffectsByZ;
    m_vPos = same->m_vPos;
}

// The created object's id is written before the template id, unlike the order in CopyFrom. LoadOwn
// depends on this order.
bool CGCloneEffectEvent::SaveOwn(CGFile& file) {
    return Record_WriteInt32(file, kOwnVersion) && Record_WriteString(file, m_strCreatedObjectID) &&
           Record_WriteString(file, m_strTemplateSrcID) && Record_WriteInt32(file, m_nTemplateSrcAddrType) &&
           Record_WriteInt32(file, m_nPosSrc) && Record_WriteFloat(file, m_vPos.x) &&
           Record_WriteFloat(file, m_vPos.y) && Record_WriteFloat(file, m_vPos.z) &&
           Record_WriteBool(file, m_blSortEffectsByZ != 0);
}

bool CGCloneEffectEvent::LoadOwn(CGFile& file) {
    int32_t version = 0;
    // The file stores a bool while the member is an integer flag, so the value is read into a
    // local and converted once all reads have succeeded.
    bool sort = false;
    if (!Record_ReadInt32(file, version) || !Record_ReadString(file, m_strCreatedObjectID) ||
        !Record_ReadString(file, m_strTemplateSrcID) || !Record_ReadInt32(file, m_nTemplateSrcAddrType) ||
        !Record_ReadInt32(file, m_nPosSrc) || !Record_ReadFloat(file, m_vPos.x) ||
        !Record_ReadFloat(file, m_vPos.y) || !Record_ReadFloat(file, m_vPos.z) || !Record_ReadBool(file, sort)) {
        return false;
    }
    m_blSortEffectsByZ = sort ? 1 : 0;
    return true;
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
    // This is the sound kind's own command field, separate from the one in CGCmdEffectEvent.
    m_nCmdID = same->m_nCmdID;
    m_strSoundID.Assign(same->m_strSoundID);
}

bool CGSoundEffectEvent::SaveOwn(CGFile& file) {
    return Record_WriteInt32(file, kOwnVersion) && Record_WriteInt32(file, m_nCmdID) &&
           Record_WriteString(file, m_strSoundID);
}

// All versions are read alike: command first, then sound id, as SaveOwn writes them.
bool CGSoundEffectEvent::LoadOwn(CGFile& file) {
    int32_t version = 0;
    return Record_ReadInt32(file, version) && Record_ReadInt32(file, m_nCmdID) &&
           Record_ReadString(file, m_strSoundID);
}

}  // namespace KV3
