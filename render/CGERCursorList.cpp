/*
 * Loads named cursors from a table into a list sorted by name and shows the chosen one as the
 * mouse pointer. A record holds either an image or a system cursor and an animation, of which one
 * or both may be present. SetCursor stores the index of the chosen entry and UpdateCursor applies
 * it to the system pointer. An animation is not a system pointer: Advance moves it on and Draw
 * renders it at the position OnMouseMove stored. The stored index is valid for the present list
 * alone, so reloading resets it.
 */
#include "render/CGERCursorList.h"

#include <algorithm>
#include <string>

#include "foundation/CGByteBuffer.h"
#include "foundation/CGDiskFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CGRect.h"
#include "foundation/CStrLocTable.h"
#include "foundation/DataFileName.h"
#include "foundation/DataFileOpen.h"
#include "foundation/StrFunctions.h"
#include "platform/gfx/CursorPng.h"
#include "platform/os/Cursor.h"
#include "platform/os/CursorFile.h"
#include "render/CGERMouseCursor.h"
#include "render/CGERenderer.h"
#include "render/IGERenderCallback.h"

namespace KV3 {
namespace {

constexpr const char16_t* kCursorTable = u"MCT.loc";

// The resource ids of the system's own cursors that the application may
// name for a cursor whose file cannot be loaded.
std::unique_ptr<plat::Cursor> SystemCursorById(const char16_t* id, bool& known) {
    // Lets the caller tell an id not listed here from a listed one whose cursor could not be made,
    // since both give null.
    known = true;
    if (Str_Compare(id, u"IDC_ARROW") == 0) return plat::Cursor::CreateSystem(plat::SystemCursor::Arrow);
    if (Str_Compare(id, u"IDC_HAND") == 0) return plat::Cursor::CreateSystem(plat::SystemCursor::Hand);
    known = false;
    return nullptr;
}

// The picture of a cursor file in the current folder (no search folders, as
// cursor files are loaded from the data folder itself).
bool ReadCursorPicture(const char16_t* fileName, plat::CursorFrame& out) {
    CGDiskFile file;
    CGByteBuffer bytes;
    const DataFileOpenOptions here{.confine = false, .search = false, .disguised = false};
    if (!DataFile_Open(file, u"CGERCursorList::LoadCursors()", fileName, here) || !file.ReadAll(bytes)) return false;
    plat::CursorData data;
    std::string error;
    plat::CursorReadOptions options;
    options.decodePng = plat::gfx::DecodeCursorPng;
    if (!plat::ReadCursorFile(bytes.GetData(), bytes.GetSize(), data, error, options)) return false;
    // The frame number comes from the file, so it is checked before it is used as an index. The
    // first step alone is used, so a cursor with several steps gives a still picture.
    if (data.steps.empty() || data.steps.front().frame >= data.frames.size()) return false;
    out = std::move(data.frames[data.steps.front().frame]);
    return true;
}

}  // namespace

CGERCursorList::CGERCursorList(CGERenderer* renderer) : m_pRenderer(renderer) {
    // Read once here; later changes come through SetCustomCursor.
    if (renderer) m_blCustomCursor = renderer->GetSettings().blCustomCursor;
}

CGERCursorList::~CGERCursorList() { ClearEntries(); }

void CGERCursorList::ClearEntries() {
    // The index would otherwise point into a list that is gone or filled anew.
    m_nCurrent = -1;
    m_arrEntries.clear();
}

bool CGERCursorList::LoadCursorTable() {
    auto* table = new CStrLocTable();
    // The table is named without a path, so the folder must be set before loading it.
    if (m_pRenderer) m_pRenderer->ChangeToDataFolder();
    CStrLocTable::Load(kCursorTable, table, false);
    LoadCursors(table);
    table->Release();
    return true;
}

void CGERCursorList::LoadCursors(const CStrLocTable* table) {
    ClearEntries();
    if (!table) return;
    for (int32_t i = 0; i < table->GetCount(); ++i) {
        const char16_t* name = table->GetKeyAt(i);
        const char16_t* fileName = table->GetValueAt(i);
        if (!name || !fileName || !*name || !*fileName) continue;
        // Every file of the entry (picture, cursor image, animations) is
        // named by this table value.
        if (!DataFileName_IsConfined(fileName, u"CGERCursorList::LoadCursors()")) continue;
        // Loaded before the search for its name, so a repeated name costs a load even though its
        // record is then dropped.
        Record record = LoadRecord(name, fileName);
        // A name whose files gave nothing is not entered, so a later row with the same name can
        // still supply it.
        if (record.IsEmpty()) continue;
        // Finds the first entry not below the name, which is where it belongs. With "arrow" and
        // "hand" in the list, "busy" gets the place of "hand" and goes in between them.
        auto place = std::lower_bound(
            m_arrEntries.begin(), m_arrEntries.end(), name,
            [](const Entry& e, const char16_t* key) { return Str_Compare(e.name.GetText(), key) < 0; });
        // For a repeated name the first row that loaded wins.
        if (place != m_arrEntries.end() && Str_Compare(place->name.GetText(), name) == 0) continue;
        Entry entry;
        entry.name.Assign(name);
        entry.record = std::move(record);
        m_arrEntries.insert(place, std::move(entry));
    }
}

CGERCursorList::Record CGERCursorList::LoadRecord(const char16_t* name, const char16_t* fileName) {
    Record record;
    // The text may stand anywhere in the name. Such a file gets neither a system cursor nor an
    // animation.
    if (CGString(fileName).Find(u".png") >= 0) {
        if (m_pRenderer) m_pRenderer->ChangeToDataFolder();
        CGERMouseCursor* image = CGERMouseCursor::Create(fileName, m_pRenderer);
        record.image.Adopt(image);
        return record;
    }
    // Both are tried whatever the other gives, because the custom cursor switch can choose between
    // them later.
    record.system = LoadSystemCursor(name, fileName);
    IGERCursorAnimation* animation = LoadAnimation(fileName);
    if (animation) {
        animation->SetDrawFiltered(true);
        record.animation.Adopt(animation);
    }
    return record;
}

std::unique_ptr<CGERCursorList::SystemCursor> CGERCursorList::LoadSystemCursor(const char16_t* name,
                                                                               const char16_t* fileName) {
    // ReadCursorPicture looks in the current folder alone, so the folder has to be set first.
    if (m_pRenderer) m_pRenderer->ChangeToDataFolder();
    plat::CursorFrame picture;
    if (ReadCursorPicture(fileName, picture)) {
        auto system = std::make_unique<SystemCursor>();
        // Kept for GetCursorSize. The fallback by id below has no picture to take a size from and
        // leaves these fields at their initial values.
        system->width = picture.width;
        system->height = picture.height;
        system->cursor = plat::Cursor::CreateFromFrame(picture);
        return system;
    }
    IGERenderCallback* callback = m_pRenderer ? m_pRenderer->GetCallback() : nullptr;
    // The application is asked for an id once the file itself has failed.
    const char16_t* id = callback ? callback->CursorNameToId(name, fileName) : nullptr;
    if (!id) return nullptr;
    bool known = false;
    std::unique_ptr<plat::Cursor> cursor = SystemCursorById(id, known);
    // A listed id goes on to make a record even if its cursor is null.
    if (!known) return nullptr;
    auto system = std::make_unique<SystemCursor>();
    system->cursor = std::move(cursor);
    return system;
}

IGERCursorAnimation* CGERCursorList::LoadAnimation(const char16_t* fileName) {
    if (!m_pAnimationLoader) return nullptr;
    for (const char16_t* extension : {u".sat", u".fa"}) {
        // The extension is added to the full name and does not replace the old one: "hand.cur" is
        // tried as "hand.cur.sat", then as "hand.cur.fa", and the first that loads is used.
        const std::u16string name = std::u16string(fileName) + extension;
        // Set again for each try, so that the second does not depend on the folder the first left
        // behind.
        if (m_pRenderer) m_pRenderer->ChangeToDataFolder();
        IGERCursorAnimation* animation = m_pAnimationLoader(name.c_str(), m_pRenderer);
        if (animation) return animation;
    }
    return nullptr;
}

const CGERCursorList::Entry* CGERCursorList::GetEntry(int32_t index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    // Points into the vector, so it must not be kept across a reload.
    return &m_arrEntries[static_cast<size_t>(index)];
}

const CGERCursorList::Entry* CGERCursorList::FindEntry(const char16_t* name) const {
    if (!name) return nullptr;
    // The search must use the same comparison as the insertion in LoadCursors, or it would miss
    // entries.
    auto place =
        std::lower_bound(m_arrEntries.begin(), m_arrEntries.end(), name,
                         [](const Entry& e, const char16_t* key) { return Str_Compare(e.name.GetText(), key) < 0; });
    if (place == m_arrEntries.end() || Str_Compare(place->name.GetText(), name) != 0) return nullptr;
    return &*place;
}

const CGERCursorList::Record* CGERCursorList::GetCurrent() const {
    // Covers both -1 for no cursor and an index beyond the list.
    if (m_nCurrent < 0 || m_nCurrent >= GetCount()) return nullptr;
    return &m_arrEntries[static_cast<size_t>(m_nCurrent)].record;
}

bool CGERCursorList::IsAnimationShown() const {
    const Record* record = GetCurrent();
    // The animation is used when custom cursors are on, or when there is no system cursor to show
    // in its place. A true answer also means GetCurrent is not null, which Advance and Draw rely
    // on.
    return record && record->animation && (m_blCustomCursor || !record->system);
}

void CGERCursorList::SetCursor(const char16_t* name) {
    // While switching is off, even the request for no cursor is ignored.
    if (m_pRenderer && !m_pRenderer->IsCursorSwitchEnabled()) return;
    if (!name) {
        m_nCurrent = -1;
        plat::Cursor::SetCurrent(nullptr);
        return;
    }
    const Entry* entry = FindEntry(name);
    // An unknown name leaves the present cursor in place.
    if (!entry) return;
    // The entry lies inside the vector, so its distance from the start is its index: the third
    // entry gives 2.
    m_nCurrent = static_cast<int32_t>(entry - m_arrEntries.data());
    UpdateCursor();
}

void CGERCursorList::SetCursorByString(const CGString& name) {
    // An empty name counts as null and so takes the cursor away.
    SetCursor(name.IsNotEmpty() ? name.GetText() : nullptr);
}

void CGERCursorList::UpdateCursor() {
    // Hidden once however often it is asked while hidden: the single raise
    // below brings the pointer back when it may show again.
    if (m_pRenderer && !m_pRenderer->IsCursorShown()) {
        plat::Cursor::SetCurrent(nullptr);
        if (plat::Cursor::IsShowing()) plat::Cursor::Show(false);
        return;
    }
    const Record* record = GetCurrent();
    // With no cursor chosen the system pointer is left as it is.
    if (!record) return;
    // An image is tested first and so goes before the other kinds.
    if (record->image) {
        plat::Cursor::SetCurrent(nullptr);
        record->image->Apply(m_pRenderer);
        // The picture's cursor shows, as a device cursor does when applied.
        if (!plat::Cursor::IsShowing()) plat::Cursor::Show(true);
        return;
    }
    // The same condition as in IsAnimationShown, and the two must stay in step. Otherwise the
    // system pointer and the drawn animation could show together, or neither of them.
    if (record->animation && (m_blCustomCursor || !record->system)) {
        plat::Cursor::SetCurrent(nullptr);
        return;
    }
    if (!record->system) return;
    const plat::Cursor* cursor = record->system->cursor.get();
    // Skips the call when this cursor is already set, as UpdateCursor may run many times for one
    // choice.
    if (plat::Cursor::GetCurrent() != cursor) plat::Cursor::SetCurrent(cursor);
    if (!plat::Cursor::IsShowing()) plat::Cursor::Show(true);
}

void CGERCursorList::SetCustomCursor(uint8_t on) {
    m_blCustomCursor = on;
    // Applied at once, since the switch can change which half of the current record shows.
    UpdateCursor();
}

// Moves a window position to the viewport's corner and scales it to the client size. With a
// viewport at X 100 that is 800 wide and a client width of 1600, x = 500 becomes 400 and then 800.
CGVector2 CGERCursorList::MapToGame(float x, float y) const {
    if (!m_pRenderer) return CGVector2{x, y};
    const CGERViewport& viewport = m_pRenderer->GetViewport();
    const CGERSize& client = m_pRenderer->GetClientSize();
    CGVector2 out{x - static_cast<float>(viewport.X), y - static_cast<float>(viewport.Y)};
    // A viewport of no size (no device yet) leaves the position unscaled.
    if (viewport.Width > 0) out.x = out.x * static_cast<float>(client.cx) / static_cast<float>(viewport.Width);
    if (viewport.Height > 0) out.y = out.y * static_cast<float>(client.cy) / static_cast<float>(viewport.Height);
    return out;
}

void CGERCursorList::OnMouseMove(int32_t x, int32_t y) {
    // Stored unmapped and converted on use, so a change of viewport counts even if the mouse stays
    // still.
    m_vMouseClient = CGVector2{static_cast<float>(x), static_cast<float>(y)};
    if (!m_pRenderer) return;
    // Undoes what OnMouseLeave set, so the first move after a leave lets the cursor be drawn
    // again.
    m_pRenderer->SetCursorDrawSuppressed(false);
    m_pRenderer->SetMousePos(x, y);
}

void CGERCursorList::OnMouseLeave() {
    if (m_pRenderer) m_pRenderer->SetCursorDrawSuppressed(true);
}

bool CGERCursorList::GetMousePos(CGVector2* out) const {
    // A null pointer is allowed and changes nothing in the answer.
    if (out) *out = MapToGame(m_vMouseClient.x, m_vMouseClient.y);
    return true;
}

void CGERCursorList::GetCursorSize(CGVector2* out) const {
    if (!out) return;
    *out = CGVector2{};
    const Record* record = GetCurrent();
    if (!record) return;
    if (record->image) {
        *out = CGVector2{static_cast<float>(record->image->GetWidth()), static_cast<float>(record->image->GetHeight())};
        return;
    }
    CGRect bounds;
    if (record->animation && m_blCustomCursor) {
        // The size is the distance between the edges, so left -4 and right 28 give a width of 32.
        // Without bounds it stays (0, 0).
        if (record->animation->GetBoundRect(&bounds))
            *out = CGVector2{bounds.right - bounds.left, bounds.bottom - bounds.top};
        return;
    }
    if (record->system) {
        *out = CGVector2{static_cast<float>(record->system->width), static_cast<float>(record->system->height)};
    }
}

void CGERCursorList::Advance(float frameStep) {
    // An animation that is not showing stands still and goes on from there when it shows again.
    if (!IsAnimationShown()) return;
    GetCurrent()->animation->Update(frameStep);
}

void CGERCursorList::Draw(CGERenderer* renderer) {
    if (!renderer || renderer->IsCursorDrawSuppressed() || !IsAnimationShown()) return;
    const CGVector2 position = MapToGame(m_vMouseClient.x, m_vMouseClient.y);
    CGMatrix translation;
    translation.SetTranslation(position.x, position.y, 0.0f);
    // The animation is placed through the world matrix, so this has to be set before Render.
    renderer->SetWorldMatrix(translation);
    renderer->BeginScene();
    GetCurrent()->animation->Render(renderer);
    renderer->EndScene();
}

void CGERCursorList::OnCreateResources(int32_t resourceType) {
    // Goes through the whole list and not just the current entry, since SetCursor can choose
    // another one at any time without loading anything.
    for (Entry& entry : m_arrEntries) {
        if (entry.record.animation) entry.record.animation->OnCreateResources(m_pRenderer, resourceType);
    }
}

void CGERCursorList::OnReleaseResources(int32_t resourceType) {
    // Entries not on show may hold device resources too, so they are told of the release as well.
    for (Entry& entry : m_arrEntries) {
        if (entry.record.animation) entry.record.animation->OnReleaseResources(m_pRenderer, resourceType);
    }
}

}  // namespace KV3
