/*
 * Shares loaded sounds between callers that ask for the same file with the same flags. One sorted
 * array serves both lookup and insertion, and each entry owns a reference besides those given to
 * callers. Walks over the whole array run backwards.
 */
#include "audio/CSoundCache.h"

#include <algorithm>

#include "audio/CGBassSound.h"
#include "audio/CGSndManager.h"
#include "foundation/GLog.h"

namespace KV3 {

CSoundCache::~CSoundCache() { CleanUp(); }

std::vector<CSoundCache::Entry>::iterator CSoundCache::LowerBound(uint32_t flags, const std::u16string& file) {
    // Flags compare as unsigned numbers: a difference of two flag words
    // taken as a signed number would not order them consistently.
    return std::lower_bound(m_arrEntries.begin(), m_arrEntries.end(), flags, [&](const Entry& entry, uint32_t) {
        if (entry.flags != flags) return entry.flags < flags;
        return entry.file < file;
    });
}

CGBassSound* CSoundCache::FindOrCreate(CGSndManager& manager, const char16_t* file, uint32_t flags, int32_t group) {
    if (!file) return nullptr;
    const std::u16string name(file);
    const auto at = LowerBound(flags, name);
    // The search yields the first entry not ordered before the key, which may be a different one
    // or the end.
    if (at != m_arrEntries.end() && at->flags == flags && at->file == name) {
        CGBassSound* sound = at->sound;
        sound->AddRef();
        sound->AcquireChannel();
        return sound;
    }
    CGBassSound* sound = manager.CreateSound(file, flags, group);
    if (!sound) return nullptr;
    sound->AddRef();  // the cache's own reference
    // `at` is still the sorted place only if CreateSound has not changed m_arrEntries.
    m_arrEntries.insert(at, Entry{name, flags, sound});
    return sound;
}

void CSoundCache::SetGroupVolume(int32_t group, float volume) {
    for (auto it = m_arrEntries.rbegin(); it != m_arrEntries.rend(); ++it) {
        if (it->sound->GetGroup() == group) it->sound->SetVolume(volume);
    }
}

void CSoundCache::CleanUp() {
    while (!m_arrEntries.empty()) {
        // Taken out of the array before Stop and Release, so a call back into the cache cannot
        // meet a sound being given up.
        Entry entry = std::move(m_arrEntries.back());
        m_arrEntries.pop_back();
        entry.sound->Stop();
        const int32_t left = entry.sound->Release();
        if (left > 0) {
            GLog_Write(nullptr, u"CSoundCache::CleanUp() FREE sound = %S, n_refs = %d", entry.file.c_str(), left);
        }
    }
}

int32_t CSoundCache::ReloadSound() {
    int32_t reloaded = 0;
    for (auto it = m_arrEntries.rbegin(); it != m_arrEntries.rend(); ++it) {
        if (!it->sound->IsFoundInSearchFolder() || it->file.empty()) continue;
        GLog_Write(nullptr, u"CSoundCache::ReloadSound() =>> %S", it->file.c_str());
        // Loads into the same object, so the pointers others hold remain valid.
        it->sound->Load(it->file.c_str());
        ++reloaded;
    }
    return reloaded;
}

}  // namespace KV3
