/*
 * Keeps compiled effects in an array sorted by name, so that one load serves later requests for
 * the same name. A request goes through Find and, on a miss, through Load, which reads the file
 * and has the renderer's device build the effect. An entry owns one reference to its effect and
 * its own copy of the name, and the code that removes entries must give back both. Device loss is
 * passed to the effects before the cache lets go of them.
 */
#include "render/CFxManager.h"

#include <string>

#include "foundation/CGByteBuffer.h"
#include "foundation/CGDiskFile.h"
#include "foundation/DataFileOpen.h"
#include "foundation/GLog.h"
#include "foundation/StrFunctions.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/Effect.h"
#include "render/CGERenderer.h"
#include "render/GERTypes.h"

namespace KV3 {
namespace {

constexpr int32_t kEntryGrowStep = 16;

// The whole file under its plain name (current folder, then the search
// folders), else under its disguised name; false when nothing was read.
bool ReadEffectFile(const char16_t* name, CGByteBuffer* bytes) {
    CGDiskFile file;
    if (!DataFile_Open(file, u"CFxManager::GetMaterialFx()", name, {.confine = false})) return false;
    const bool read = file.ReadAll(*bytes);
    file.Close();
    // An empty file counts as not read, so the device is not handed zero bytes.
    return read && bytes->GetSize() > 0;
}

}  // namespace

CFxManager::CFxManager() : m_arrEntries(&CFxManager::CompareEntries, kEntryGrowStep) {}

CFxManager::~CFxManager() {
    Clear();
    m_arrEntries.Free();
}

int32_t CFxManager::CompareEntries(const void* key, const void* element) {
    return Str_Compare(static_cast<const Entry*>(key)->name, static_cast<const Entry*>(element)->name);
}

plat::gfx::Effect* CFxManager::Find(const char16_t* name) {
    if (name == nullptr) return nullptr;
    // The cast is harmless because CompareEntries reads the name and nothing writes through the
    // key.
    const Entry key{nullptr, const_cast<char16_t*>(name)};
    const Entry* entry = m_arrEntries.Find(&key);
    return entry != nullptr ? entry->effect : nullptr;
}

plat::gfx::Effect* CFxManager::GetMaterialFx(const char16_t* name, CGERenderer* renderer) {
    if (name == nullptr) return nullptr;
    if (plat::gfx::Effect* cached = Find(name)) {
        // Find lends the cache's own reference, so the caller needs one more.
        cached->AddRef();
        return cached;
    }
    plat::gfx::Effect* effect = Load(name, renderer);
    if (effect == nullptr) return nullptr;
    char16_t* copy = Str_Duplicate(name);
    const Entry entry{effect, copy};
    // The copy is tested first, so an entry without a name does not get into the array.
    if (copy == nullptr || m_arrEntries.InsertIndex(&entry) < 0) {
        // No room to keep it: the caller still gets the effect.
        Str_Free(copy);
        return effect;
    }
    // The reference from Load stays with the cache and this one goes to the caller.
    effect->AddRef();
    return effect;
}

plat::gfx::Effect* CFxManager::Load(const char16_t* name, CGERenderer* renderer) {
    CGByteBuffer bytes;
    if (!ReadEffectFile(name, &bytes)) {
        GLog_Write(nullptr, u"CFxManager::GetMaterialFx() ->> FAILED: [%s]", name);
        return nullptr;
    }
    plat::gfx::Device* device = renderer != nullptr ? renderer->GetDevice() : nullptr;
    plat::gfx::Effect* effect = nullptr;
    std::string errors;
    const plat::gfx::Result result = device != nullptr
                                         ? device->CreateEffect(bytes.GetData(), bytes.GetSize(), &effect, &errors)
                                         : plat::gfx::Result::InvalidCall;
    while (!errors.empty() && (errors.back() == '\n' || errors.back() == '\r')) errors.pop_back();
    // Messages are logged before the result is looked at, so those of a successful build show up
    // too.
    if (!errors.empty()) {
        GLog_Write(nullptr, u"CFxManager::GetMaterialFx() ->> failed: %s", plat::Utf8ToUtf16(errors));
    }
    if (plat::gfx::Succeeded(result) && effect != nullptr) return effect;
    GLog_Write(nullptr, u"CFxManager::GetMaterialFx() ->> failed: hr = %s", plat::gfx::ResultName(result));
    GLog_Write(nullptr, u"CFxManager::GetMaterialFx() ->> hr = %s", plat::gfx::ResultDescription(result));
    return nullptr;
}

void CFxManager::DropUnreferenced() {
    // Runs from the end so that RemoveAt does not shift entries still to be visited.
    for (int32_t i = m_arrEntries.GetCount() - 1; i >= 0; --i) {
        Entry* entry = m_arrEntries.GetItemAddress(i);
        entry->effect->AddRef();
        // The pair of calls reads the count. Held by the cache alone it goes 1, 2, 1 and the entry
        // is dropped; with one material it goes 2, 3, 2 and stays.
        if (entry->effect->Release() >= 2) continue;
        entry->effect->Release();
        Str_Free(entry->name);
        m_arrEntries.RemoveAt(i);
    }
}

void CFxManager::OnCreateResources(int32_t resourceType) {
    if (resourceType != nEDXRT_Pure) return;
    for (int32_t i = m_arrEntries.GetCount() - 1; i >= 0; --i) m_arrEntries.GetItemAddress(i)->effect->OnResetDevice();
}

void CFxManager::OnReleaseResources(int32_t resourceType) {
    if (resourceType != nEDXRT_Pure) return;
    // Each effect hears of the loss and loses the cache's one reference;
    // Clear then frees the names.
    for (int32_t i = m_arrEntries.GetCount() - 1; i >= 0; --i) {
        Entry* entry = m_arrEntries.GetItemAddress(i);
        entry->effect->OnLostDevice();
        entry->effect->Release();
        // Clear releases effects that are not null, so this keeps it from giving back the same
        // reference twice.
        entry->effect = nullptr;
    }
    Clear();
}

void CFxManager::Clear() {
    for (Entry& entry : m_arrEntries) {
        if (entry.effect != nullptr) entry.effect->Release();
        Str_Free(entry.name);
    }
    // Entries hold plain pointers, so this must come after the loop has released what they point
    // to.
    m_arrEntries.Reset();
}

}  // namespace KV3
