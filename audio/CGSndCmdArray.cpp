/*
 * Keeps sound commands in a counted array and runs them in index order, against either a palette
 * or the sound manager. Copying, loading and adding through the property system follow one
 * pattern: make a command, let Add take the array's reference, then release the creator's. Save
 * and Load share Transfer, which nests the commands' own records inside the list's record. The
 * array operations act on m_arrCmd and pass other names to CEditParams.
 */
#include "audio/CGSndCmdArray.h"

#include "audio/CGSndCmd.h"
#include "audio/CGSndManager.h"
#include "audio/CGSoundPalette.h"
#include "foundation/CEditParamValue.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"

namespace KV3 {
namespace {

constexpr const char16_t* kArrayName = u"m_arrCmd";

bool IsArray(const char16_t* name) { return name && Str_Compare(name, kArrayName) == 0; }

}  // namespace

CGSndCmdArray::CGSndCmdArray() = default;

CGSndCmdArray::~CGSndCmdArray() = default;

// The qualified call picks the base array's GetAt, which takes no reference. The array's own
// GetAt, used by the two Run methods, must be paired with a Release.
CGSndCmd* CGSndCmdArray::GetAt(int32_t index) const { return m_arrCmd.CGArray<CGSndCmd*>::GetAt(index); }

bool CGSndCmdArray::Add(CGSndCmd* command) { return m_arrCmd.Add(command); }

void CGSndCmdArray::Clear() { m_arrCmd.Free(); }

CGSndCmdArray* CGSndCmdArray::CreateCopy(const CGSndCmdArray* other) {
    if (!other) return nullptr;
    auto* copy = new CGSndCmdArray();
    copy->CopyFrom(other);
    return copy;
}

bool CGSndCmdArray::CopyFrom(const CGSndCmdArray* other) {
    // Clearing comes before reading, so the other list must be a different object: a list copied
    // onto itself would end up empty.
    Clear();
    if (!other) return false;
    for (int32_t i = 0; i < other->GetCount(); ++i) {
        auto* command = new CGSndCmd(*other->GetAt(i));
        const bool added = Add(command);
        // After a successful Add the array is the sole owner; after a failed one this Release
        // frees the copy.
        command->Release();
        // The copies appended before the failure stay in the list.
        if (!added) return false;
    }
    return true;
}

bool CGSndCmdArray::RunOnPalette(CGSoundPalette* palette, CGSndCmdArray* list) {
    if (!palette || !list) return false;
    for (int32_t i = 0; i < list->GetCount(); ++i) {
        // This reference keeps the command, and the id text handed to the palette, alive until the
        // Release at the end of the pass, even if the list changes meanwhile.
        CGSndCmd* command = list->m_arrCmd.GetAt(i);
        switch (command->GetCmd()) {
            case CGSndCmd::nSC_PlayFX:
                palette->Play(command->GetSndID());
                break;
            case CGSndCmd::nSC_PlayMusic:
                palette->PlayExclusive(command->GetSndID());
                break;
            case CGSndCmd::nSC_Stop:
                palette->Stop(command->GetSndID());
                break;
            // NOP and values outside the enum are skipped, and the run goes on with the next
            // command.
            default:
                break;
        }
        command->Release();
    }
    return false;
}

bool CGSndCmdArray::RunOnSoundManager(CGSndCmdArray* list, CGSndManager* manager) {
    if (!list || !manager) return false;
    for (int32_t i = 0; i < list->GetCount(); ++i) {
        CGSndCmd* command = list->m_arrCmd.GetAt(i);
        switch (command->GetCmd()) {
            case CGSndCmd::nSC_PlayFX:
            // Music commands take the same path as effects here; the manager's music block players
            // are not involved.
            case CGSndCmd::nSC_PlayMusic:
                manager->PlaySound(command->GetSndID());
                break;
            case CGSndCmd::nSC_Stop:
                manager->StopSound(command->GetSndID());
                break;
            default:
                break;
        }
        command->Release();
    }
    return false;
}

// A reader appends the commands.
bool CGSndCmdArray::Transfer(CRecordTransfer& t) {
    // The number to write when saving. With the 12-byte minimum per command, a list of three takes
    // at least 4 + 4 + 3 * 12 = 44 bytes.
    int32_t count = GetCount();
    return t.Version() && t.List(count, CGSndCmd::kMinRecordBytes, [&](int32_t i) {
        // Each command writes its own version word through Save, so its record can be read back by
        // CGSndCmd::Load alone.
        if (t.IsWriting()) return m_arrCmd.GetItems()[i]->Save(&t.File());
        auto* command = new CGSndCmd();
        // Add runs only after a complete load, so a half-read command does not enter the list; the
        // Release below then frees it.
        const bool loaded = command->Load(&t.File()) && Add(command);
        command->Release();
        return loaded;
    });
}

bool CGSndCmdArray::Save(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kVersion);
    return Transfer(t);
}

bool CGSndCmdArray::Load(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    return Transfer(t);
}

// Properties ----------------------------------------------------------------------------

// The commands are edited through the array operations only.
const CPropertyRowTable& CGSndCmdArray::GetPropertyRows() {
    using R = TPropertyRows<CGSndCmdArray>;
    static constexpr SPropertyRow kRows[] = {R::Plain(kArrayName, nEPT_Array, u"Sound Commands")};
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

int32_t CGSndCmdArray::GetArrayElementType(const char16_t* name) {
    return IsArray(name) ? nEPT_Object : CEditParams::GetArrayElementType(name);
}

int32_t CGSndCmdArray::GetArraySize(const char16_t* name) {
    return IsArray(name) ? GetCount() : CEditParams::GetArraySize(name);
}

bool CGSndCmdArray::GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) {
    if (!IsArray(name)) return CEditParams::GetArrayElement(name, index, value);
    CGSndCmd* command = GetAt(index);
    // An index without a command reports false and leaves the value untouched.
    if (!command) return false;
    value.SetObjectRef(command);
    return true;
}

int32_t CGSndCmdArray::AddNewArrayElement(const char16_t* name) {
    if (!IsArray(name)) return CEditParams::AddNewArrayElement(name);
    // A new element starts as NOP with an empty id, so it does nothing when run until it is
    // edited.
    auto* command = new CGSndCmd();
    const bool added = Add(command);
    command->Release();
    // Add appends, so the new index is the last one: a list of three grows to four and returns 3.
    return added ? GetCount() - 1 : -1;
}

bool CGSndCmdArray::RemoveArrayElement(const char16_t* name, int32_t index) {
    return IsArray(name) ? m_arrCmd.RemoveAt(index) : CEditParams::RemoveArrayElement(name, index);
}

bool CGSndCmdArray::ClearArray(const char16_t* name) {
    if (!IsArray(name)) return CEditParams::ClearArray(name);
    Clear();
    return true;
}

bool CGSndCmdArray::SwapArrayElements(const char16_t* name, int32_t i, int32_t j) {
    // Swapping also changes the order in which the two commands run.
    return IsArray(name) ? m_arrCmd.Swap(i, j) : CEditParams::SwapArrayElements(name, i, j);
}

}  // namespace KV3
