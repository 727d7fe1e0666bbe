/*
 * Keeps sound entries sorted by id and plays, fades, pauses, stores and edits them. Every lookup
 * and insertion goes through one binary search, so the order of the array must hold at all times.
 * Calls by id borrow a counted reference from FindByName and give it back before returning, while
 * loops over the whole array use its plain pointers. Record loading and the editor both create an
 * entry, insert it and then drop their own reference, leaving the array as its holder.
 */
#include "audio/CGSoundPalette.h"

#include "audio/CGSndManager.h"
#include "audio/CGSoundCPI.h"
#include "foundation/CEditParamValue.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"

namespace KV3 {
namespace {

constexpr const char16_t* kArrayName = u"m_arraySounds";

bool IsArray(const char16_t* name) { return name && Str_Compare(name, kArrayName) == 0; }

}  // namespace

CGSoundPalette::CGSoundPalette() = default;

// A virtual call in a destructor runs this class's own Clear, so an override in a derived class is
// not reached from here.
CGSoundPalette::~CGSoundPalette() { Clear(); }

void CGSoundPalette::Clear() {
    // Entries keep their own counted reference to their manager, so letting go of the palette's
    // first does not take it from them.
    m_Manager.Release();
    m_arrSounds.Free();
}

void CGSoundPalette::SetManager(CGSndManager* manager) { m_Manager.Assign(manager); }

// The base array's GetAt hands out the plain pointer. The one of CGRefArray, used by FindByName,
// adds a reference that the caller must release.
CGSoundCPI* CGSoundPalette::GetAt(int32_t index) const { return m_arrSounds.CGArray<CGSoundCPI*>::GetAt(index); }

// Searches the half-open range from low to high, and relies on id order and a non-null id. With
// "a", "c", "e" and the id "d": middle 1 is "c", so low becomes 2; middle 2 is "e", so high
// becomes 2; the result is 2 with `found` false, the place between "c" and "e". An empty array
// gives 0.
int32_t CGSoundPalette::Locate(const char16_t* id, bool& found) const {
    int32_t low = 0;
    int32_t high = m_arrSounds.GetCount();
    while (low < high) {
        const int32_t middle = low + (high - low) / 2;
        const int32_t order = Str_Compare(GetAt(middle)->GetID(), id);
        if (order == 0) {
            found = true;
            return middle;
        }
        if (order < 0) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    found = false;
    return low;
}

CGSoundCPI* CGSoundPalette::FindByName(const char16_t* id) const {
    if (!id) return nullptr;
    bool found = false;
    const int32_t index = Locate(id, found);
    return found ? m_arrSounds.GetAt(index) : nullptr;
}

int32_t CGSoundPalette::Insert(CGSoundCPI* entry) {
    if (!entry) return -1;
    bool found = false;
    const int32_t index = Locate(entry->GetID(), found);
    // A duplicate is refused and the entry already present stays. The array takes a reference of
    // its own, so the caller still has to release the one it holds.
    if (found || !m_arrSounds.InsertAt(entry, index)) return -1;
    return index;
}

bool CGSoundPalette::Add(CGSoundCPI* entry) { return Insert(entry) >= 0; }

bool CGSoundPalette::Play(const char16_t* id) {
    CGSoundCPI* entry = FindByName(id);
    if (!entry) return false;
    const bool played = entry->Play();
    // Gives back the reference from FindByName; each path that found an entry needs this.
    entry->Release();
    return played;
}

bool CGSoundPalette::PlayExclusive(const char16_t* id) {
    CGSoundCPI* entry = FindByName(id);
    if (!entry) return false;
    for (CGSoundCPI* other : m_arrSounds) {
        // The named entry is left out, since a fade begun here would make its own Play stop it and
        // start it over. The others fade even if that Play then fails.
        if (other != entry && other->GetSndType() == entry->GetSndType()) other->FadeOut();
    }
    const bool played = entry->Play();
    entry->Release();
    return played;
}

bool CGSoundPalette::Stop(const char16_t* id) {
    // With a null id the result is true even when the palette is empty; an unknown id gives false.
    if (!id) {
        for (CGSoundCPI* entry : m_arrSounds) entry->FadeOut();
        return true;
    }
    CGSoundCPI* entry = FindByName(id);
    if (!entry) return false;
    entry->FadeOut();
    entry->Release();
    return true;
}

bool CGSoundPalette::IsPlaying(const char16_t* id) const {
    CGSoundCPI* entry = FindByName(id);
    if (!entry) return false;
    const bool playing = entry->IsPlaying();
    entry->Release();
    return playing;
}

void CGSoundPalette::PauseAll() {
    // Each entry notes for itself whether it was playing, so ResumeAll brings back just those and
    // leaves silent entries silent.
    for (CGSoundCPI* entry : m_arrSounds) entry->Pause();
}

void CGSoundPalette::ResumeAll() {
    for (CGSoundCPI* entry : m_arrSounds) entry->Resume();
}

// Records -----------------------------------------------------------------------

// A reader inserts the entries it loads.
bool CGSoundPalette::Transfer(CRecordTransfer& t, CGSndManager* manager, bool resume) {
    int32_t count = m_arrSounds.GetCount();
    return t.Version() && t.List(count, CGSoundCPI::kMinRecordBytes, [&](int32_t i) {
        // Writing uses the array's plain pointer, so there is no reference to release.
        if (t.IsWriting()) return m_arrSounds.GetItems()[i]->Save(&t.File());
        auto* entry = new CGSoundCPI();
        const bool loaded =
            resume ? entry->Load(&t.File(), manager) : entry->LoadWithoutResuming(&t.File(), manager);
        // An entry whose id is already present is dropped, yet the read goes on, because the
        // result tells only whether its record came through.
        if (loaded) Insert(entry);
        // Gives up the reference from creation: an inserted entry lives on through the array,
        // while a refused or damaged one is freed here.
        entry->Release();
        return loaded;
    });
}

bool CGSoundPalette::Save(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kVersion);
    // The manager and `resume` matter to a reader only, so a writer passes placeholders.
    return Transfer(t, nullptr, false);
}

bool CGSoundPalette::Load(CGFile* file, CGSndManager* manager) { return ReadRecord(file, manager, true); }

bool CGSoundPalette::LoadWithoutResuming(CGFile* file, CGSndManager* manager) {
    return ReadRecord(file, manager, false);
}

bool CGSoundPalette::ReadRecord(CGFile* file, CGSndManager* manager, bool resume) {
    if (!file || !file->IsOpen()) return false;
    // The present entries are not cleared, so a load adds to them. When a record breaks off, the
    // manager and the entries inserted so far stay.
    SetManager(manager);
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    return Transfer(t, manager, resume);
}

// Properties ----------------------------------------------------------------------

// The array itself takes no value: its elements are edited one by one.
const CPropertyRowTable& CGSoundPalette::GetPropertyRows() {
    using R = TPropertyRows<CGSoundPalette>;
    // Just the array is listed; the overrides below handle its elements.
    static constexpr SPropertyRow kRows[] = {R::Plain(kArrayName, nEPT_Array, u"Sound palette")};
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

int32_t CGSoundPalette::GetArrayElementType(const char16_t* name) {
    return IsArray(name) ? nEPT_Object : CEditParams::GetArrayElementType(name);
}

int32_t CGSoundPalette::GetArraySize(const char16_t* name) {
    return IsArray(name) ? m_arrSounds.GetCount() : CEditParams::GetArraySize(name);
}

bool CGSoundPalette::GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) {
    if (!IsArray(name)) return CEditParams::GetArrayElement(name, index, value);
    CGSoundCPI* entry = GetAt(index);
    // An index without an entry yields false and leaves `value` alone.
    if (!entry) return false;
    value.SetObjectRef(entry);
    return true;
}

int32_t CGSoundPalette::AddNewArrayElement(const char16_t* name) {
    if (!IsArray(name)) return CEditParams::AddNewArrayElement(name);
    auto* entry = new CGSoundCPI();
    entry->SetManager(m_Manager.Peek());
    // The new entry has the default id "snd_" and goes to its sorted place, not to the end:
    // between "a" and "z" it gets index 1. If an entry with that id is present, the result is -1
    // and the Release below frees the new one.
    const int32_t index = Insert(entry);
    entry->Release();
    return index;
}

bool CGSoundPalette::RemoveArrayElement(const char16_t* name, int32_t index) {
    return IsArray(name) ? m_arrSounds.RemoveAt(index) : CEditParams::RemoveArrayElement(name, index);
}

bool CGSoundPalette::ClearArray(const char16_t* name) {
    if (!IsArray(name)) return CEditParams::ClearArray(name);
    // Unlike Clear, this keeps the manager, so entries added later still receive it.
    m_arrSounds.Free();
    return true;
}

}  // namespace KV3
