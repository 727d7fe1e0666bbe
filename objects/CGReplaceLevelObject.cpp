// The flight template and the base of handler templates.
#include "objects/CGReplaceLevelObject.h"

#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "scene/CGEvent.h"
#include "scene/EventEditTables.h"
#include "scene/LevelObjectClassIds.h"

namespace KV3 {
namespace {

constexpr const char16_t* kStartName = u"m_arrOnStartEvents";
constexpr const char16_t* kFlyName = u"m_arrOnFlyEvents";
constexpr const char16_t* kDropName = u"m_arrOnDropEvents";
// An element of an event list: its present word.
constexpr uint32_t kMinElementBytes = 4;

// Ties each mask's property name to the shared flag names and values. FindFlags searches here
// first, so a name must match its row in GetPropertyRows exactly.
constexpr SEditChoices kMaskFlags[] = {
    EditChoices(u"m_nFlyLOFlagsOn", kLevObjFlagNames, kLevObjFlagValues),
    EditChoices(u"m_nFlyLOFlagsOff", kLevObjFlagNames, kLevObjFlagValues),
    EditChoices(u"m_nFlyLOAvailableFlagsOn", kLevObjFlagNames, kLevObjFlagValues),
    EditChoices(u"m_nFlyLOAvailableFlagsOff", kLevObjFlagNames, kLevObjFlagValues),
};

// A null name matches nothing, which lets the array methods pass on whatever name they are given.
bool Named(const char16_t* name, const char16_t* expected) { return name && Str_Compare(name, expected) == 0; }

// An event list: the count, then per element a present word and, when it
// is set, the event's record; absent elements are skipped on reading. A
// failed read leaves the list as it was.
bool TransferEventList(CRecordTransfer& t, CGRefArray<CGEvent>& events) {
    int32_t count = events.GetCount();
    if (t.IsWriting()) {
        return t.List(count, kMinElementBytes, [&](int32_t index) {
            // Each element is written as present and then dereferenced, so the list must hold no
            // null entry.
            bool present = true;
            return t.Optional(present, [&] { return events.GetItems()[index]->Write(&t.File()); });
        });
    }
    // Events gather in a temporary list first. If the second of three records is broken, the one
    // already read is released with this list and the target never sees it.
    CGRefArray<CGEvent> read(8);
    const bool ok = t.List(count, kMinElementBytes, [&](int32_t) {
        bool present = false;
        return t.Optional(present, [&] {
            CGEvent* event = CGEvent::ReadFromFile(&t.File());
            if (!event) return false;
            const bool added = read.Add(event);
            // Add holds its own reference, so the one that came from ReadFromFile is dropped on
            // success and failure alike; after a failed Add this is what frees the event.
            event->Release();
            return added;
        });
    });
    if (!ok) return false;
    // The events are appended, not exchanged: a list of 2 that reads a record of 3 ends with 5.
    // Loading therefore expects an empty list if the result is to equal the record.
    for (CGEvent* event : read) events.Add(event);
    return true;
}

// Copies the events themselves, so the two templates share none and a change to one does not show
// in the other. An event whose Clone gives null is left out, which can make the result shorter
// than the source. The two lists must be different objects, because adding to the list being
// walked would disturb the loop.
void AppendClones(CGRefArray<CGEvent>& into, const CGRefArray<CGEvent>& from) {
    for (CGEvent* event : from) {
        CGEvent* clone = event->Clone();
        if (!clone) continue;
        into.Add(clone);
        clone->Release();
    }
}

}  // namespace

// ---- Sys-handler base ----

void CGSysHandlerLevelObject::CopyFrom(CGLevelObject* source) {
    CGLevelObject::CopyFrom(source);
    // A source that is no sys-handler still gives its common part through the base call; only the
    // switch is left alone.
    auto* other = dynamic_cast<CGSysHandlerLevelObject*>(source);
    if (other && other != this) m_blEnable = other->m_blEnable;
}

bool CGSysHandlerLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    // The chain stops at the first failure, and its order is the file layout, so Load has to name
    // the same fields in the same order.
    return t.Version() && t.String(m_strName) && t.Bool32(m_blEnable);
}

bool CGSysHandlerLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    // No field here depends on the version; the derived class does that for its later fields with
    // From.
    return t.Version() && t.String(m_strName) && t.Bool32(m_blEnable);
}

const CPropertyRowTable& CGSysHandlerLevelObject::GetPropertyRows() {
    using R = TPropertyRows<CGSysHandlerLevelObject>;
    // The rows are constants bound to member pointers, so one table serves all instances and the
    // object is supplied on access.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"SysHandler Level Object"),
        R::Field<nEPT_Bool, &CGSysHandlerLevelObject::m_blEnable>(u"m_blEnable", u"Enable"),
        R::End(u"__SysHandler Level Object"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// ---- Replace template ----

CGReplaceLevelObject::CGReplaceLevelObject() : CGSysHandlerLevelObject(EGLevObjCLSID_Replace) {
    // Replaces the "sys_" that the base gives the name.
    m_strName.Assign(u"replace_");
}

// CleanUp may already have run before destruction, so it has to stand being called twice.
CGReplaceLevelObject::~CGReplaceLevelObject() { CGReplaceLevelObject::CleanUp(); }

// Empties the event lists only; the name, speeds, masks and switches keep their values. It goes
// straight to CGLevelObject because the sys-handler base declares no CleanUp of its own.
void CGReplaceLevelObject::CleanUp() {
    m_arrOnStartEvents.RemoveAll();
    m_arrOnFlyEvents.RemoveAll();
    m_arrOnDropEvents.RemoveAll();
    CGLevelObject::CleanUp();
}

void CGReplaceLevelObject::CopyFrom(CGLevelObject* source) {
    CGSysHandlerLevelObject::CopyFrom(source);
    auto* other = dynamic_cast<CGReplaceLevelObject*>(source);
    // Copying from itself has to stop here, since AppendClones would otherwise add to the very
    // list it is walking.
    if (!other || other == this) return;
    // Lists grow while the plain fields below are overwritten, so a second CopyFrom into the same
    // template doubles its events but not its settings.
    AppendClones(m_arrOnStartEvents, other->m_arrOnStartEvents);
    AppendClones(m_arrOnFlyEvents, other->m_arrOnFlyEvents);
    AppendClones(m_arrOnDropEvents, other->m_arrOnDropEvents);
    m_blFlySin = other->m_blFlySin;
    m_fFlyingSpeed = other->m_fFlyingSpeed;
    m_fAngleSpeed = other->m_fAngleSpeed;
    m_nFlyLOFlagsOn = other->m_nFlyLOFlagsOn;
    m_nFlyLOFlagsOff = other->m_nFlyLOFlagsOff;
    m_nFlyLOAvailableFlagsOn = other->m_nFlyLOAvailableFlagsOn;
    m_nFlyLOAvailableFlagsOff = other->m_nFlyLOAvailableFlagsOff;
    m_blScale = other->m_blScale;
    m_blFly = other->m_blFly;
}

CGLevelObject* CGReplaceLevelObject::Duplicate() {
    // A new template starts with empty lists, so the appending CopyFrom gives exactly the source's
    // clonable events. The caller receives the reference that new created.
    auto* copy = new CGReplaceLevelObject();
    copy->CopyFrom(this);
    return copy;
}

bool CGReplaceLevelObject::Save(CGFile* file) {
    if (!CGSysHandlerLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    // This order is the file format. A new field belongs at the end, with kOwnVersion raised and a
    // matching From test in Load, or older records would be read out of step.
    return t.Version() && TransferEventList(t, m_arrOnStartEvents) && TransferEventList(t, m_arrOnFlyEvents) &&
           TransferEventList(t, m_arrOnDropEvents) && t.Bool(m_blFlySin) && t.Float(m_fFlyingSpeed) &&
           t.Float(m_fAngleSpeed) && t.Int32(m_nFlyLOFlagsOn) && t.Int32(m_nFlyLOFlagsOff) &&
           t.Int32(m_nFlyLOAvailableFlagsOn) && t.Int32(m_nFlyLOAvailableFlagsOff) && t.Bool(m_blScale) &&
           t.Bool(m_blFly);
}

// A record cut anywhere fails the read (with the factory's log line).
bool CGReplaceLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    if (!CGSysHandlerLevelObject::Load(file, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    // Each From test skips a field that the record is too old to hold, leaving the member as it
    // is. A version 1 record ends after the masks, so a new template keeps m_blScale and m_blFly
    // at true; version 2 supplies the first and version 3 both. Without the tests an old record
    // would be read past its end.
    return t.Version() && TransferEventList(t, m_arrOnStartEvents) && TransferEventList(t, m_arrOnFlyEvents) &&
           TransferEventList(t, m_arrOnDropEvents) && t.Bool(m_blFlySin) && t.Float(m_fFlyingSpeed) &&
           t.Float(m_fAngleSpeed) && t.Int32(m_nFlyLOFlagsOn) && t.Int32(m_nFlyLOFlagsOff) &&
           t.Int32(m_nFlyLOAvailableFlagsOn) && t.Int32(m_nFlyLOAvailableFlagsOff) &&
           (!t.From(2) || t.Bool(m_blScale)) && (!t.From(3) || t.Bool(m_blFly));
}

// The one place where an array name becomes a list. Null means the name is none of the three, and
// the array methods below then hand the call to CGLevelObject, so a further list needs only a line
// here and a row in the table.
CGRefArray<CGEvent>* CGReplaceLevelObject::FindEvents(const char16_t* name) {
    if (Named(name, kStartName)) return &m_arrOnStartEvents;
    if (Named(name, kFlyName)) return &m_arrOnFlyEvents;
    if (Named(name, kDropName)) return &m_arrOnDropEvents;
    return nullptr;
}

int32_t CGReplaceLevelObject::GetArrayElementType(const char16_t* name) {
    return FindEvents(name) ? nEPT_Object : CGLevelObject::GetArrayElementType(name);
}

int32_t CGReplaceLevelObject::GetArraySize(const char16_t* name) {
    CGRefArray<CGEvent>* events = FindEvents(name);
    return events ? events->GetCount() : CGLevelObject::GetArraySize(name);
}

bool CGReplaceLevelObject::GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) {
    CGRefArray<CGEvent>* events = FindEvents(name);
    if (!events) return CGLevelObject::GetArrayElement(name, index, value);
    // The address is null for an index outside the list, and value is then left untouched.
    CGEvent* const* slot = events->GetItemAddress(index);
    if (!slot) return false;
    value.SetObjectRef(*slot);
    return true;
}

bool CGReplaceLevelObject::RemoveArrayElement(const char16_t* name, int32_t index) {
    CGRefArray<CGEvent>* events = FindEvents(name);
    // The result is the list's own, so the index is judged there and not here.
    return events ? events->RemoveAt(index) : CGLevelObject::RemoveArrayElement(name, index);
}

bool CGReplaceLevelObject::ClearArray(const char16_t* name) {
    CGRefArray<CGEvent>* events = FindEvents(name);
    if (!events) return CGLevelObject::ClearArray(name);
    // Clearing a list that is already empty also counts as success.
    events->RemoveAll();
    return true;
}

bool CGReplaceLevelObject::SwapArrayElements(const char16_t* name, int32_t i, int32_t j) {
    CGRefArray<CGEvent>* events = FindEvents(name);
    return events ? events->Swap(i, j) : CGLevelObject::SwapArrayElements(name, i, j);
}

int32_t CGReplaceLevelObject::GetArrayElementKindCount(const char16_t* name) {
    return FindEvents(name) ? CGEvent::GetKindCount() : CGLevelObject::GetArrayElementKindCount(name);
}

int32_t CGReplaceLevelObject::GetArrayElementKindByIndex(const char16_t* name, int32_t index) {
    // Index and kind are the same number for event lists. This relies on CGEvent numbering its
    // kinds from 0 without gaps: with a count of 5, the indexes 0 to 4 stand for kinds 0 to 4.
    return FindEvents(name) ? index : CGLevelObject::GetArrayElementKindByIndex(name, index);
}

const char16_t* CGReplaceLevelObject::GetArrayElementKindName(const char16_t* name, int32_t kind) {
    return FindEvents(name) ? CGEvent::GetKindName(kind) : CGLevelObject::GetArrayElementKindName(name, kind);
}

bool CGReplaceLevelObject::AddArrayElementOfKind(const char16_t* name, int32_t kind) {
    CGRefArray<CGEvent>* events = FindEvents(name);
    if (!events) return CGLevelObject::AddArrayElementOfKind(name, kind);
    // A kind that CGEvent cannot make gives null, and the list stays unchanged.
    CGEvent* event = CGEvent::CreateByKind(kind);
    if (!event) return false;
    const bool added = events->Add(event);
    // As in TransferEventList, the list keeps its own reference and the creating one is given up
    // here.
    event->Release();
    return added;
}

const SEditChoices* CGReplaceLevelObject::FindFlags(const char16_t* name) {
    // The masks of this class come first; other names fall through to the base, so inherited flag
    // fields keep their choices.
    const SEditChoices* own = EditChoices_Find(kMaskFlags, name);
    return own ? own : CGLevelObject::FindFlags(name);
}

namespace {

bool GetHelp(CGReplaceLevelObject&, CEditParamValue& value) {
    value.SetText(u"Default name is: replace_default");
    return true;
}

// The masks: read as an int, written as an int or a flag set.
template <int32_t CGReplaceLevelObject::*Field>
bool GetMask(CGReplaceLevelObject& o, CEditParamValue& value) {
    // The mask goes out as a plain int although its row is of the flags type, which is why SetMask
    // has to accept both types for a value to make the round trip.
    value.SetInt(o.*Field);
    return true;
}

template <int32_t CGReplaceLevelObject::*Field>
bool SetMask(CGReplaceLevelObject& o, const CEditParamValue& value) {
    // A value of another type is refused before the field is touched.
    if (value.m_nType != nEPT_Int && value.m_nType != nEPT_Flags) return false;
    o.*Field = value.m_nValue;
    return true;
}

template <int32_t CGReplaceLevelObject::*Field>
constexpr SPropertyRow MaskRow(const char16_t* name, const char16_t* caption) {
    using R = TPropertyRows<CGReplaceLevelObject>;
    // The field is a template argument, so each mask gets its own plain function pair and the row
    // can stay a compile-time constant. SetMask does its own type test.
    return EditRow_AnyTag(R::Custom<nEPT_Flags, GetMask<Field>, SetMask<Field>>(name, caption));
}

}  // namespace

const CPropertyRowTable& CGReplaceLevelObject::GetPropertyRows() {
    using R = TPropertyRows<CGReplaceLevelObject>;
    using O = CGReplaceLevelObject;
    // The three array rows carry only a name and a type; their contents are reached through the
    // array methods, which look the same name constants up in FindEvents. The mask captions tell
    // when the masks act: at the drop, on the fly object.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Replace Level Object"),
        R::Plain(kStartName, nEPT_Array, u"Array of start events"),
        R::Plain(kFlyName, nEPT_Array, u"Array of flight events"),
        R::Plain(kDropName, nEPT_Array, u"Array of drop events"),
        R::Field<nEPT_Bool, &O::m_blFlySin>(u"m_blFlySin", u"Sin change speed"),
        R::Field<nEPT_Float, &O::m_fFlyingSpeed>(u"m_fFlyingSpeed", u"Flying Speed"),
        R::Field<nEPT_Float, &O::m_fAngleSpeed>(u"m_fAngleSpeed", u"Angle Speed"),
        R::Field<nEPT_Bool, &O::m_blScale>(u"m_blScale", u"Enable Scale State"),
        R::Field<nEPT_Bool, &O::m_blFly>(u"m_blFly", u"Enable Fly State"),
        MaskRow<&O::m_nFlyLOFlagsOn>(u"m_nFlyLOFlagsOn", u"On Drop FlyLO flags ON"),
        MaskRow<&O::m_nFlyLOFlagsOff>(u"m_nFlyLOFlagsOff", u"On Drop FlyLO flags OFF"),
        MaskRow<&O::m_nFlyLOAvailableFlagsOn>(u"m_nFlyLOAvailableFlagsOn", u"On Drop FlyLO available flags ON"),
        MaskRow<&O::m_nFlyLOAvailableFlagsOff>(u"m_nFlyLOAvailableFlagsOff", u"On Drop FlyLO available flags OFF"),
        R::Custom<nEPT_HelpText, GetHelp>(u"str_help", u"Help"),
        R::End(u"__Replace Level Object"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
