/*
 * Holds the data of four kinds of channel (an event list, a GUI button with an optional return
 * channel, a pair of command strings, a GUI message array) and gives each one copying, file
 * records and editor properties. The base class handles the method, handler and address fields,
 * then passes the rest of a record to the kind's WriteOwn or ReadOwn. New channels come from the
 * kind table, so a kind must be registered there before it can be read, cloned or created in the
 * editor. Objects are reference counted: whoever creates one releases its own reference once a
 * holder has taken another.
 */
#include "scene/CGChanelData.h"

#include "foundation/CEditParamValue.h"
#include "foundation/CGFile.h"
#include "foundation/GLog.h"
#include "foundation/KindTable.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/RecordIO.h"
#include "scene/EventEditTables.h"
#include "foundation/StrFunctions.h"

namespace KV3 {
namespace {

// Ordered by kind, starting at kind 1, so kind 3 finds its name at index 2. A new kind needs its
// name at the matching place and a higher kKindCount, which bounds both lookups below.
constexpr const char16_t* kKindNames[] = {u"LVM Events", u"GUI Button", u"Command String", u"GUI Message"};
constexpr int32_t kKindCount = 4;

// Names and values are paired by position, so both arrays must keep the same order and length.
constexpr const char16_t* kMethodNames[] = {u"Do Noting", u"Method Send", u"Method Post"};
constexpr int32_t kMethodValues[] = {CGChanelData::kDoNothing, CGChanelData::kSend, CGChanelData::kPost};
constexpr const char16_t* kHandlerNames[] = {u"To System", u"To Object"};
constexpr int32_t kHandlerValues[] = {CGChanelData::kToSystem, CGChanelData::kToObject};
// The keys must match the row names in CGChanelData::GetPropertyRows, because the enum getters
// look the choices up by property name.
constexpr SEditChoices kEnums[] = {
    EditChoices(u"m_nMethod", kMethodNames, kMethodValues),
    EditChoices(u"m_nHdl", kHandlerNames, kHandlerValues),
};

// Paired by position with the values below. The casts are there because the editor tables carry
// int32 values, while the channel keeps its flags as uint32.
constexpr const char16_t* kButtonFlagNames[] = {u"Set Visible", u"Set Chanel Data", u"Reset"};
constexpr int32_t kButtonFlagValues[] = {static_cast<int32_t>(CGGUIButtonChanelData::kSetVisible),
                                         static_cast<int32_t>(CGGUIButtonChanelData::kSetChanelData),
                                         static_cast<int32_t>(CGGUIButtonChanelData::kReset)};
constexpr SEditChoices kButtonFlags[] = {EditChoices(u"m_nCmdFlags", kButtonFlagNames, kButtonFlagValues)};

// Shared by the property row and by the array or object methods of the same property, so that the
// name the editor lists is the one those methods answer to.
constexpr const char16_t* kEventsName = u"m_arrEvents";
constexpr const char16_t* kReturnName = u"m_pReturnChanelData";

// Casts by the stored kind number instead of by run-time type, which holds as long as each class
// passes its own kind to the base constructor. Null for a null source or another kind.
template <class Kind>
Kind* SameKind(CGChanelData* source, int32_t kind) {
    return source && source->GetKind() == kind ? static_cast<Kind*>(source) : nullptr;
}

}  // namespace

// ---- Base ----

TKindTable<CGChanelData>& CGChanelData::Kinds() {
    // Built on the first call, so code that registers kinds during start-up doesn't depend on the
    // order in which static objects are initialised.
    static TKindTable<CGChanelData> table(u"CGChanelData");
    return table;
}

CGChanelData* CGChanelData::CreateByKind(int32_t kind) { return Kinds().Create(kind); }

const char16_t* CGChanelData::GetKindName(int32_t kind) {
    // Kinds count from 1 and the array from 0: kind 1 gives index 0, kind 4 gives index 3, and
    // kinds 0 and 5 give null.
    return kind >= 1 && kind <= kKindCount ? kKindNames[kind - 1] : nullptr;
}

// Turns an editor list position into a kind: index 0 gives kind 1, index 3 gives kind 4, and index
// 4 or a negative one gives -1.
int32_t CGChanelData::KindFromIndex(int32_t index) { return index >= 0 && index < kKindCount ? index + 1 : -1; }

// Expects the file to stand at the kind word. The caller owns the one reference of the channel it
// gets back.
CGChanelData* CGChanelData::ReadFromFile(CGFile* file) {
    if (!file || !file->IsOpen()) return nullptr;
    return ReadNested(*file, 0);
}

// Reads one channel, kind first, and is entered again from the button's ReadOwn for a return
// channel. A failure at any level makes the enclosing ReadOwn fail too, so each outer channel is
// released in turn and the whole chain comes back as null, with a log line per level.
CGChanelData* CGChanelData::ReadNested(CGFile& file, int32_t depth) {
    // The outermost channel has depth 0, so up to kMaxNesting return channels may hang below it.
    // The test comes before any reading, which bounds the recursion whatever the file contains.
    if (depth > kMaxNesting) {
        GLog_Write(nullptr, u"CGChanelData::ReadFromFile: return channels nest deeper than %d", kMaxNesting);
        return nullptr;
    }
    int32_t kind = 0;
    if (!Record_ReadInt32(file, kind)) {
        GLog_Write(nullptr, u"CGChanelData::ReadFromFile: the channel kind is missing");
        return nullptr;
    }
    CGChanelData* channel = CreateByKind(kind);
    if (!channel) {
        GLog_Write(nullptr, u"CGChanelData::ReadFromFile: unknown channel kind %d", kind);
        return nullptr;
    }
    if (!channel->ReadBody(file, depth)) {
        GLog_Write(nullptr, u"CGChanelData::ReadFromFile: damaged record of a %s channel", GetKindName(kind));
        // Drops the creation reference, and with it a channel that may be only partly filled.
        channel->Release();
        return nullptr;
    }
    return channel;
}

// Reads what follows the kind. The && chain fixes the field order, which must mirror Write, and
// stops at the first failed read. Fields read before that point stay changed, so callers run this
// on a fresh object and discard it on failure. Both version words are consumed to keep the
// position right, but their values are not examined.
bool CGChanelData::ReadBody(CGFile& file, int32_t depth) {
    int32_t version = 0;
    int32_t ownVersion = 0;
    return Record_ReadInt32(file, version) && Record_ReadInt32(file, m_nMethod) && Record_ReadInt32(file, m_nHdl) &&
           Record_ReadString(file, m_strAddrPath) && Record_ReadString(file, m_strAddrObj) &&
           Record_ReadInt32(file, ownVersion) && ReadOwn(file, depth);
}

// Starts after the kind word, although Write puts that word out first, so the caller has to
// consume it beforehand.
bool CGChanelData::Read(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    // The record goes into a temporary channel of the same kind, and this one is touched only
    // after the whole record was read. A record that breaks off halfway thus changes nothing here.
    CGChanelData* read = CreateByKind(m_nKind);
    if (!read) return false;
    const bool ok = read->ReadBody(*file, 0);
    if (ok) {
        m_nMethod = read->m_nMethod;
        m_nHdl = read->m_nHdl;
        m_strAddrPath.Assign(read->m_strAddrPath);
        m_strAddrObj.Assign(read->m_strAddrObj);
        TakeRead(*read);
    }
    // Must come after TakeRead, which still uses the temporary's strings and objects.
    read->Release();
    return ok;
}

// The first 1 is the version of the shared part, the second that of the kind's own block. A failed
// write ends the chain at once, and what was already written stays in the file.
bool CGChanelData::Write(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    return Record_WriteInt32(*file, m_nKind) && Record_WriteInt32(*file, 1) && Record_WriteInt32(*file, m_nMethod) &&
           Record_WriteInt32(*file, m_nHdl) && Record_WriteString(*file, m_strAddrPath) &&
           Record_WriteString(*file, m_strAddrObj) && Record_WriteInt32(*file, 1) && WriteOwn(*file);
}

// Copies the shared fields even when the kinds differ; the answer then tells the derived class
// whether it may cast the source. Copying a command string channel into a GUI button, for example,
// takes over method, handler and address, answers false and leaves the button's own fields alone.
bool CGChanelData::CopyFrom(CGChanelData* source) {
    if (!source) return false;
    m_nMethod = source->m_nMethod;
    m_nHdl = source->m_nHdl;
    m_strAddrPath.Assign(source->m_strAddrPath);
    m_strAddrObj.Assign(source->m_strAddrObj);
    return source->GetKind() == m_nKind;
}

// Empties the address only; the send method and the handler keep their values.
void CGChanelData::Clear() {
    m_strAddrPath.Assign(u"");
    m_strAddrObj.Assign(u"");
}

// The caller owns the copy's reference. Null when the kind is not registered.
CGChanelData* CGChanelData::Clone() {
    CGChanelData* copy = CreateByKind(m_nKind);
    if (copy) copy->CopyFrom(this);
    return copy;
}

const SEditChoices* CGChanelData::FindEnum(const char16_t* name) { return EditChoices_Find(kEnums, name); }

const CPropertyRowTable& CGChanelData::GetPropertyRows() {
    using R = TPropertyRows<CGChanelData>;
    using K = CGChanelData;
    // Method and handler are stored as plain integers but reported as enums, which leads the
    // editor to the choice lists in kEnums. In each table of this kind, the End row carries the
    // group's name with two leading underscores.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Chanel Data"),
        EditRow_ShownAs(R::Field<nEPT_Int, &K::m_nMethod>(u"m_nMethod", u"Send Method"), nEPT_Enum),
        EditRow_ShownAs(R::Field<nEPT_Int, &K::m_nHdl>(u"m_nHdl", u"Chanel Handler"), nEPT_Enum),
        R::Field<nEPT_String, &K::m_strAddrPath>(u"m_strAddrPath", u"Address Path"),
        R::Field<nEPT_String, &K::m_strAddrObj>(u"m_strAddrObj", u"Address Object"),
        R::End(u"__Chanel Data"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

int32_t CGChanelData::GetPropertyCount() { return GetPropertyRows().GetCount(); }

const char16_t* CGChanelData::GetPropertyName(int32_t index) {
    const SPropertyRow* row = GetPropertyRows().At(index);
    return row ? row->name : nullptr;
}

int32_t CGChanelData::GetPropertyType(const char16_t* name) {
    const int32_t type = GetPropertyRows().GetType(name);
    // A negative answer means that the table has no such row, and only then is CEditParams asked.
    // SetProperty and GetProperty use the same convention, where 0 means that the row exists but
    // refused.
    return type < 0 ? CEditParams::GetPropertyType(name) : type;
}

const char16_t* CGChanelData::GetPropertyCaption(const char16_t* name) {
    const char16_t* caption = GetPropertyRows().GetCaption(name);
    // A property without a caption is shown under its own name.
    return caption ? caption : name;
}

bool CGChanelData::SetProperty(const char16_t* name, const CEditParamValue& value) {
    const int32_t done = GetPropertyRows().Set(this, name, value);
    return done < 0 ? CEditParams::SetProperty(name, value) : done != 0;
}

bool CGChanelData::GetProperty(const char16_t* name, CEditParamValue& value) {
    const int32_t done = GetPropertyRows().Get(this, name, value);
    return done < 0 ? CEditParams::GetProperty(name, value) : done != 0;
}

int32_t CGChanelData::GetEnumCount(const char16_t* name) {
    const SEditChoices* choices = FindEnum(name);
    // Answers -1 for a property without choices, whereas the three enum getters below pass such a
    // name on to CEditParams.
    return choices ? choices->count : -1;
}

int32_t CGChanelData::GetEnumValueType(const char16_t* name) {
    return FindEnum(name) ? nEPT_Int : CEditParams::GetEnumValueType(name);
}

const char16_t* const* CGChanelData::GetEnumNames(const char16_t* name) {
    const SEditChoices* choices = FindEnum(name);
    return choices ? choices->names : CEditParams::GetEnumNames(name);
}

const int32_t* CGChanelData::GetEnumValues(const char16_t* name) {
    const SEditChoices* choices = FindEnum(name);
    return choices ? choices->values : CEditParams::GetEnumValues(name);
}

// ---- LVM events ----

bool CGLVMEventChanelData::CopyFrom(CGChanelData* source) {
    // The base answers true only for a non-null source of this kind, which is what makes the
    // static_cast below valid.
    if (!CGChanelData::CopyFrom(source)) return false;
    // Copying onto itself ends here, before the list would be both source and target of the same
    // copy.
    if (source == this) return true;
    m_arrEvents.CopyFrom(static_cast<CGLVMEventChanelData*>(source)->m_arrEvents);
    return true;
}

void CGLVMEventChanelData::Clear() {
    CGChanelData::Clear();
    m_arrEvents.RemoveAll();
}

bool CGLVMEventChanelData::WriteOwn(CGFile& file) {
    // The count goes first because ReadOwn needs it to know how many event records follow.
    if (!Record_WriteInt32(file, m_arrEvents.GetCount())) return false;
    for (CGEvent* event : m_arrEvents) {
        if (!event->Write(&file)) return false;
    }
    return true;
}

bool CGLVMEventChanelData::ReadOwn(CGFile& file, int32_t) {
    return Record_ReadList(file, CGEvent::kMinRecordBytes, [&](CGFile& f, int32_t) {
        CGEvent* event = CGEvent::ReadFromFile(&f);
        if (!event) return false;
        const bool added = m_arrEvents.Add(event);
        // Given back whether or not the list took the event: if it did, the list's reference keeps
        // the event alive; if not, this frees it. A refused event also fails the whole read.
        event->Release();
        return added;
    });
}

void CGLVMEventChanelData::TakeRead(CGChanelData& read) {
    m_arrEvents.CopyFrom(static_cast<CGLVMEventChanelData&>(read).m_arrEvents);
}

const CPropertyRowTable& CGLVMEventChanelData::GetPropertyRows() {
    using R = TPropertyRows<CGLVMEventChanelData>;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"EventChanelData properties"),
        R::Plain(kEventsName, nEPT_Array, u"Events"),
        R::End(u"__EventChanelData properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

int32_t CGLVMEventChanelData::GetArrayElementType(const char16_t* name) {
    return Str_IsName(name, kEventsName) ? nEPT_Object : CGChanelData::GetArrayElementType(name);
}

int32_t CGLVMEventChanelData::GetArraySize(const char16_t* name) {
    return Str_IsName(name, kEventsName) ? m_arrEvents.GetCount() : CGChanelData::GetArraySize(name);
}

bool CGLVMEventChanelData::GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) {
    if (!Str_IsName(name, kEventsName)) return CGChanelData::GetArrayElement(name, index, value);
    CGEvent* const* slot = m_arrEvents.GetItemAddress(index);
    if (!slot) return false;
    // Hands out the stored event itself, not a copy, so edits made through the value reach this
    // channel.
    value.SetObjectRef(*slot);
    return true;
}

bool CGLVMEventChanelData::RemoveArrayElement(const char16_t* name, int32_t index) {
    if (!Str_IsName(name, kEventsName)) return CGChanelData::RemoveArrayElement(name, index);
    return m_arrEvents.RemoveAt(index);
}

bool CGLVMEventChanelData::ClearArray(const char16_t* name) {
    if (!Str_IsName(name, kEventsName)) return CGChanelData::ClearArray(name);
    m_arrEvents.RemoveAll();
    return true;
}

bool CGLVMEventChanelData::SwapArrayElements(const char16_t* name, int32_t i, int32_t j) {
    if (!Str_IsName(name, kEventsName)) return CGChanelData::SwapArrayElements(name, i, j);
    return m_arrEvents.Swap(i, j);
}

int32_t CGLVMEventChanelData::GetArrayElementKindCount(const char16_t* name) {
    return Str_IsName(name, kEventsName) ? CGEvent::GetKindCount() : CGChanelData::GetArrayElementKindCount(name);
}

int32_t CGLVMEventChanelData::GetArrayElementKindByIndex(const char16_t* name, int32_t index) {
    // For events the list position is itself the kind, with no shift by one as in KindFromIndex.
    // The index is not checked here; an unknown kind is turned down later by
    // AddArrayElementOfKind.
    return Str_IsName(name, kEventsName) ? index : CGChanelData::GetArrayElementKindByIndex(name, index);
}

const char16_t* CGLVMEventChanelData::GetArrayElementKindName(const char16_t* name, int32_t kind) {
    return Str_IsName(name, kEventsName) ? CGEvent::GetKindName(kind)
                                         : CGChanelData::GetArrayElementKindName(name, kind);
}

bool CGLVMEventChanelData::AddArrayElementOfKind(const char16_t* name, int32_t kind) {
    if (!Str_IsName(name, kEventsName)) return CGChanelData::AddArrayElementOfKind(name, kind);
    CGEvent* event = CGEvent::CreateByKind(kind);
    if (!event) return false;
    const bool added = m_arrEvents.Add(event);
    event->Release();
    return added;
}

// ---- GUI button ----

bool CGGUIButtonChanelData::CopyFrom(CGChanelData* source) {
    if (!CGChanelData::CopyFrom(source)) return false;
    if (source == this) return true;
    // Cannot be null here, since the base has already confirmed the source's kind.
    CGGUIButtonChanelData* other = SameKind<CGGUIButtonChanelData>(source, kGUIButton);
    m_nCmdFlags = other->m_nCmdFlags;
    m_blVisible = other->m_blVisible;
    // The return channel is cloned rather than shared, so editing it in one button doesn't alter
    // the other. Clone comes back to this method when the return channel is a button too, and so
    // copies the chain level by level.
    CGChanelData* clone = other->m_pReturnChanelData ? other->m_pReturnChanelData->Clone() : nullptr;
    m_pReturnChanelData.Assign(clone);
    // Assign has taken its own reference by now, so the one from Clone must go or the object would
    // never be freed.
    if (clone) clone->Release();
    return true;
}

bool CGGUIButtonChanelData::WriteOwn(CGFile& file) {
    // The return channel is written as a complete record with its kind in front, because
    // ReadNested begins with the kind. It comes last and may itself hold a further return channel.
    return Record_WriteString(file, m_strChanelID) && Record_WriteUInt32(file, m_nCmdFlags) &&
           Record_WriteBool(file, m_blVisible) &&
           Record_WriteOptional(file, m_pReturnChanelData.Peek(),
                                [&](CGChanelData* channel, CGFile& f) { return channel->Write(&f); });
}

bool CGGUIButtonChanelData::ReadOwn(CGFile& file, int32_t depth) {
    bool present = false;
    return Record_ReadString(file, m_strChanelID) && Record_ReadUInt32(file, m_nCmdFlags) &&
           Record_ReadBool(file, m_blVisible) && Record_ReadOptional(file, present, [&](CGFile& f) {
               // Passing depth + 1 is what lets ReadNested stop an overlong chain: a button at
               // depth 0 reads its return channel at depth 1, and that one reads its own at depth
               // 2.
               CGChanelData* channel = ReadNested(f, depth + 1);
               if (!channel) return false;
               m_pReturnChanelData.Assign(channel);
               channel->Release();
               return true;
           });
}

void CGGUIButtonChanelData::TakeRead(CGChanelData& read) {
    CGGUIButtonChanelData& other = static_cast<CGGUIButtonChanelData&>(read);
    m_strChanelID.Assign(other.m_strChanelID);
    m_nCmdFlags = other.m_nCmdFlags;
    m_blVisible = other.m_blVisible;
    // Shares the object instead of cloning it, which is enough because Read releases the temporary
    // right afterwards. A record without a return channel leaves the present one in place.
    if (other.m_pReturnChanelData) m_pReturnChanelData.Assign(other.m_pReturnChanelData.Peek());
}

namespace {

bool GetCmdFlagsRow(CGGUIButtonChanelData& channel, CEditParamValue& value) {
    // Properties carry signed integers, so the flags are cast here and cast back in
    // SetCmdFlagsRow. The bits survive the round trip: 0x80000000 shows as -2147483648 and returns
    // as 0x80000000.
    value.SetInt(static_cast<int32_t>(channel.m_nCmdFlags));
    return true;
}

bool SetCmdFlagsRow(CGGUIButtonChanelData& channel, const CEditParamValue& value) {
    channel.m_nCmdFlags = static_cast<uint32_t>(value.m_nValue);
    return true;
}

bool GetReturnRow(CGGUIButtonChanelData& channel, CEditParamValue& value) {
    value.SetObjectRef(channel.m_pReturnChanelData.Peek());
    return true;
}

bool SetReturnRow(CGGUIButtonChanelData& channel, const CEditParamValue& value) {
    // Null both for an empty value and for an object that is no channel. The next line tells them
    // apart: a foreign object is refused, while an empty value goes through and clears the return
    // channel.
    CGChanelData* held = dynamic_cast<CGChanelData*>(value.m_Object.Peek());
    if (value.m_Object && !held) return false;
    // Keeps the very object the value refers to, unlike CopyFrom, which clones.
    channel.m_pReturnChanelData.Assign(held);
    return true;
}

// Releases the return channel; the write itself answers false.
bool DeleteReturnChannel(CGGUIButtonChanelData& channel) {
    channel.m_pReturnChanelData.Release();
    return false;
}

}  // namespace

const CPropertyRowTable& CGGUIButtonChanelData::GetPropertyRows() {
    using R = TPropertyRows<CGGUIButtonChanelData>;
    using K = CGGUIButtonChanelData;
    // The command row stores nothing; setting it runs DeleteReturnChannel. The flags go through
    // custom accessors because the field is unsigned while the property is an integer.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"GUIBtnChanelData properties"),
        R::Field<nEPT_String, &K::m_strChanelID>(u"m_strChanelID", u"Chanel ID"),
        EditRow_ShownAs(R::Custom<nEPT_Int, GetCmdFlagsRow, SetCmdFlagsRow>(u"m_nCmdFlags", u"Command Flags"),
                        nEPT_Flags),
        R::Field<nEPT_Bool, &K::m_blVisible>(u"m_blVisible", u"Visible"),
        R::Command<DeleteReturnChannel>(u"cmd_del_chanel", u"Del Return Canel Data"),
        R::Custom<nEPT_Object, GetReturnRow, SetReturnRow>(kReturnName, u"Return Chanel Data"),
        R::End(u"__GUIBtnChanelData properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

int32_t CGGUIButtonChanelData::GetFlagCount(const char16_t* name) {
    const SEditChoices* choices = EditChoices_Find(kButtonFlags, name);
    return choices ? choices->count : CGChanelData::GetFlagCount(name);
}

const char16_t* const* CGGUIButtonChanelData::GetFlagNames(const char16_t* name) {
    const SEditChoices* choices = EditChoices_Find(kButtonFlags, name);
    return choices ? choices->names : CGChanelData::GetFlagNames(name);
}

const int32_t* CGGUIButtonChanelData::GetFlagValues(const char16_t* name) {
    const SEditChoices* choices = EditChoices_Find(kButtonFlags, name);
    return choices ? choices->values : CGChanelData::GetFlagValues(name);
}

int32_t CGGUIButtonChanelData::GetObjectKindCount(const char16_t* name) {
    // Any of the four kinds may serve as a return channel, including another GUI button.
    return Str_IsName(name, kReturnName) ? kKindCount : CGChanelData::GetObjectKindCount(name);
}

int32_t CGGUIButtonChanelData::GetObjectKindByIndex(const char16_t* name, int32_t index) {
    return Str_IsName(name, kReturnName) ? KindFromIndex(index) : CGChanelData::GetObjectKindByIndex(name, index);
}

const char16_t* CGGUIButtonChanelData::GetObjectKindName(const char16_t* name, int32_t kind) {
    return Str_IsName(name, kReturnName) ? GetKindName(kind) : CGChanelData::GetObjectKindName(name, kind);
}

// Replaces the present return channel with a new one of the given kind. An unknown kind, such as
// the -1 from KindFromIndex, answers false and keeps the old one.
bool CGGUIButtonChanelData::CreatePropertyObject(const char16_t* name, int32_t kind) {
    if (!Str_IsName(name, kReturnName)) return CGChanelData::CreatePropertyObject(name, kind);
    CGChanelData* channel = CreateByKind(kind);
    if (!channel) return false;
    m_pReturnChanelData.Assign(channel);
    channel->Release();
    return true;
}

// ---- Command string ----

bool CGCmdStringChanelData::CopyFrom(CGChanelData* source) {
    if (!CGChanelData::CopyFrom(source)) return false;
    // TakeRead copies both strings in full, so it serves here as well. The base check before it
    // guarantees a non-null source of this kind, which its cast relies on.
    TakeRead(*source);
    return true;
}

void CGCmdStringChanelData::Clear() {
    CGChanelData::Clear();
    m_strCmd.Assign(u"");
    m_strCmd2.Assign(u"");
}

bool CGCmdStringChanelData::WriteOwn(CGFile& file) {
    return Record_WriteString(file, m_strCmd) && Record_WriteString(file, m_strCmd2);
}

bool CGCmdStringChanelData::ReadOwn(CGFile& file, int32_t) {
    return Record_ReadString(file, m_strCmd) && Record_ReadString(file, m_strCmd2);
}

void CGCmdStringChanelData::TakeRead(CGChanelData& read) {
    // CopyFrom can pass this channel itself, in which case there is nothing to copy.
    if (&read == this) return;
    CGCmdStringChanelData& other = static_cast<CGCmdStringChanelData&>(read);
    m_strCmd.Assign(other.m_strCmd);
    m_strCmd2.Assign(other.m_strCmd2);
}

const CPropertyRowTable& CGCmdStringChanelData::GetPropertyRows() {
    using R = TPropertyRows<CGCmdStringChanelData>;
    using K = CGCmdStringChanelData;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Command string properties"),
        R::Field<nEPT_String, &K::m_strCmd>(u"m_strCmd", u"Command String"),
        R::Field<nEPT_String, &K::m_strCmd2>(u"m_strCmd2", u"Command String 2"),
        R::End(u"__Command string properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// ---- GUI messages ----

CGGUIMsgChanelData::CGGUIMsgChanelData() : CGChanelData(kGUIMessage) { EnsureMessages(); }

// Gives the message array, creating it when there is none. The constructor makes one, but Clear
// drops it, so code that fills the array goes through here. The reference it returns lasts only as
// long as m_parrGUIMsg holds that array.
CGUIMessageArray& CGGUIMsgChanelData::EnsureMessages() {
    if (!m_parrGUIMsg) {
        CGUIMessageArray* messages = new CGUIMessageArray();
        m_parrGUIMsg.Assign(messages);
        messages->Release();
    }
    return *m_parrGUIMsg.Peek();
}

bool CGGUIMsgChanelData::CopyFrom(CGChanelData* source) {
    if (!CGChanelData::CopyFrom(source)) return false;
    if (source == this) return true;
    EnsureMessages().CopyFrom(static_cast<CGGUIMsgChanelData*>(source)->m_parrGUIMsg.Peek());
    return true;
}

void CGGUIMsgChanelData::Clear() {
    CGChanelData::Clear();
    // The array is emptied before it is let go, so anyone else still holding it sees it empty too.
    // Afterwards the pointer is null until EnsureMessages runs again.
    if (m_parrGUIMsg) m_parrGUIMsg->Clear();
    m_parrGUIMsg.Release();
}

bool CGGUIMsgChanelData::WriteOwn(CGFile& file) {
    // Peek gives null after Clear, which is why the array is written as an optional part.
    return Record_WriteOptional(file, m_parrGUIMsg.Peek(),
                                [](CGUIMessageArray* messages, CGFile& f) { return messages->Write(&f); });
}

bool CGGUIMsgChanelData::ReadOwn(CGFile& file, int32_t) {
    bool present = false;
    return Record_ReadOptional(file, present, [&](CGFile& f) { return EnsureMessages().Read(&f); });
}

void CGGUIMsgChanelData::TakeRead(CGChanelData& read) {
    CGUIMessageArray* messages = static_cast<CGGUIMsgChanelData&>(read).m_parrGUIMsg.Peek();
    if (!messages) return;
    // The read messages are added to those this channel already holds. They are fetched through
    // the array's property interface, one element at a time, and an index that gives no element is
    // skipped.
    CGUIMessageArray& own = EnsureMessages();
    for (int32_t i = 0; i < messages->GetCount(); ++i) {
        CEditParamValue value;
        if (!messages->GetArrayElement(u"m_arrMessages", i, value)) continue;
        own.Add(static_cast<CGUIMessage3CPI*>(value.m_Object.Peek()));
    }
}

namespace {
// The row has no setter, so the editor changes the messages inside the array handed out here and
// cannot put another array in its place. After Clear the value refers to no object.
bool GetMessagesRow(CGGUIMsgChanelData& channel, CEditParamValue& value) {
    value.SetObjectRef(channel.m_parrGUIMsg.Peek());
    return true;
}
}  // namespace

const CPropertyRowTable& CGGUIMsgChanelData::GetPropertyRows() {
    using R = TPropertyRows<CGGUIMsgChanelData>;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"GUIMsg properties"),
        R::Custom<nEPT_Object, GetMessagesRow>(u"m_parrGUIMsg", u"GUI Message Array"),
        R::End(u"__GUIMsg properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
