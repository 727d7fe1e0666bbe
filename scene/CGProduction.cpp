/*
 * Keeps a rule's letters and events in three lists, answers searches by name over the letters, and
 * moves the whole rule to and from its record. Write and Read go through the same sequence of
 * version, name, flags, left letters, right letters and events, so a change to one needs the same
 * change in the other. Read collects into local lists first and touches the members only once the
 * record has been read in full. Letters belong to the production alone, while an event is held by
 * one counted reference.
 */
#include "scene/CGProduction.h"

#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/StrFunctions.h"
#include "scene/CGEvent.h"
#include "scene/CGLetter.h"

namespace KV3 {

// Lets a unique_ptr hold a counted event: dropping the pointer gives back one reference instead of
// deleting, so an event that someone else still holds lives on.
void CGProduction::SEventRelease::operator()(CGEvent* event) const { event->Release(); }

// Constructor and destructor are defined here because the header only forward-declares CGLetter,
// and deleting the owned letters needs the complete type.
CGProduction::CGProduction() = default;
CGProduction::~CGProduction() = default;

void CGProduction::UnbindLetters() {
    for (auto& letter : m_Left) letter->Unbind();
    for (auto& letter : m_Right) letter->Unbind();
}

CGLetter* CGProduction::FindLeftLetter(const char16_t* name) const {
    if (!name) return nullptr;
    for (const auto& letter : m_Left) {
        if (letter->Matches(name)) return letter.get();
    }
    return nullptr;
}

CGLetter* CGProduction::FindLeftLetterByName(const char16_t* name) const {
    if (!name) return nullptr;
    for (const auto& letter : m_Left) {
        const char16_t* own = letter->GetName();
        // The test of `own` comes first because a missing name compares equal to any, which would
        // make a nameless letter win this search.
        if (own && Str_Compare(own, name) == 0) return letter.get();
    }
    return nullptr;
}

CGLetter* CGProduction::FindRightLetterByName(const char16_t* name) const {
    if (!name) return nullptr;
    for (const auto& letter : m_Right) {
        if (Str_Compare(letter->GetName(), name) == 0) return letter.get();
    }
    return nullptr;
}

int32_t CGProduction::CountHintTargets() const {
    int32_t count = 0;
    for (const auto& letter : m_Left) {
        if (letter->m_blHintMark && letter->IsBoundToObject()) ++count;
    }
    return count;
}

int32_t CGProduction::SetFlags(int32_t set, int32_t clear) {
    // Clearing comes last, so a bit given in both arguments ends up off: flags 0x2 with set 0x5
    // and clear 0x1 become 0x7, then 0x6.
    m_nFlags = (m_nFlags | set) & ~clear;
    return m_nFlags;
}

bool CGProduction::OnEvent(CGLogicVM* vm, CGEvent* event) {
    if (!vm || !event) return false;
    for (auto& letter : m_Left) letter->OnEvent(vm, event);
    for (auto& letter : m_Right) letter->OnEvent(vm, event);
    return true;
}

bool CGProduction::WriteLetters(CGFile& file, const Letters& letters) {
    if (!Record_WriteInt32(file, static_cast<int32_t>(letters.size()))) return false;
    for (const auto& letter : letters) {
        if (!letter->Write(&file)) return false;
    }
    return true;
}

bool CGProduction::ReadLetters(CGFile& file, Letters& letters) {
    CRecordTransfer t = CRecordTransfer::Reader(file);
    int32_t count = 0;
    return t.List(count, CGLetter::kMinRecordBytes, [&](int32_t) {
        CGLetter* letter = CGLetter::ReadFromFile(&file);
        // Letters read before a failure stay in `letters`, which is why Read passes local lists
        // here and not the members.
        if (letter) letters.emplace_back(letter);
        return letter != nullptr;
    });
}

bool CGProduction::Write(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kVersion);
    if (!t.Version() || !t.String(m_strName) || !t.Int32(m_nFlags)) return false;
    if (!WriteLetters(*file, m_Left) || !WriteLetters(*file, m_Right)) return false;
    if (!Record_WriteInt32(*file, static_cast<int32_t>(m_Events.size()))) return false;
    for (const auto& event : m_Events) {
        if (!event->Write(file)) return false;
    }
    return true;
}

bool CGProduction::Read(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    CGString name;
    // Starts from the present flags because a version 1 record has none: a production holding 0x1
    // keeps it and ends at 0x3 once kEnable is added below. A version 3 record holding 0 stays
    // disabled.
    int32_t flags = m_nFlags;
    if (!t.Version() || !t.String(name) || (t.From(2) && !t.Int32(flags))) return false;
    // Records before version 3 load enabled, whatever flags they hold.
    if (!t.From(3)) flags |= kEnable;
    Letters left, right;
    Events events;
    if (!ReadLetters(*file, left) || !ReadLetters(*file, right)) {
        GLog_Write(nullptr, u"CGProduction::Read(%s): damaged letter list", name.GetText());
        return false;
    }
    int32_t count = 0;
    const bool eventsRead = t.List(count, CGEvent::kMinRecordBytes, [&](int32_t) {
        CGEvent* event = CGEvent::ReadFromFile(file);
        // Takes over the reference that came with the event, so there is no AddRef here, unlike in
        // AddEvent.
        if (event) events.emplace_back(event);
        return event != nullptr;
    });
    if (!eventsRead) {
        GLog_Write(nullptr, u"CGProduction::Read(%s): damaged event list", name.GetText());
        return false;
    }
    // No step below reports failure. Name and flags are replaced but the lists grow: a record with
    // three left letters read into a production that has two leaves five.
    m_strName = std::move(name);
    m_nFlags = flags;
    for (auto& letter : left) m_Left.push_back(std::move(letter));
    for (auto& letter : right) m_Right.push_back(std::move(letter));
    for (auto& event : events) m_Events.push_back(std::move(event));
    return true;
}

bool CGProduction::AddLeftLetter(CGLetter* letter) {
    if (!letter) return false;
    m_Left.emplace_back(letter);
    return true;
}

bool CGProduction::AddRightLetter(CGLetter* letter) {
    if (!letter) return false;
    m_Right.emplace_back(letter);
    return true;
}

bool CGProduction::AddEvent(CGEvent* event) {
    if (!event) return false;
    // Balances the Release that SEventRelease makes later; the caller keeps its own reference and
    // still has to release it.
    event->AddRef();
    m_Events.emplace_back(event);
    return true;
}

namespace {

template <class List>
auto At(const List& list, int32_t index) -> decltype(list[0].get()) {
    // The negative test must come before the cast to size_t, which would turn -1 into a huge
    // index.
    if (index < 0 || index >= static_cast<int32_t>(list.size())) return nullptr;
    return list[static_cast<size_t>(index)].get();
}

}  // namespace

CGLetter* CGProduction::GetLeftLetter(int32_t index) const { return At(m_Left, index); }
CGLetter* CGProduction::GetRightLetter(int32_t index) const { return At(m_Right, index); }
CGEvent* CGProduction::GetEvent(int32_t index) const { return At(m_Events, index); }

}  // namespace KV3
