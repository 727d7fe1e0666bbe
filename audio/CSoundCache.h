#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace KV3 {

class CGBassSound;
class CGSndManager;

// The manager's loaded sounds, one per (flags, file name): the same file
// asked for with other flags is another sound. Entries are ordered by flags
// (as unsigned numbers), then by file name (ordinal, case-sensitive), and
// found by binary search. The cache holds one reference on each sound.
class CSoundCache {
public:
    CSoundCache() = default;
    CSoundCache(const CSoundCache&) = delete;
    CSoundCache& operator=(const CSoundCache&) = delete;
    ~CSoundCache();

    // The cached sound with a reference for the caller, which also takes a
    // channel (a sample gets a fresh one on every hit); on a miss the
    // manager creates the sound, which is cached whether or not it loaded.
    // Null only when no sound could be made.
    CGBassSound* FindOrCreate(CGSndManager& manager, const char16_t* file, uint32_t flags, int32_t group);
    // Applies the effective volume to every sound of the group, from the
    // last entry to the first.
    void SetGroupVolume(int32_t group, float volume);
    // Stops and releases every sound from the last entry to the first,
    // logging the sounds that others still hold.
    void CleanUp();
    // Loads again, from the last entry to the first, every sound that was
    // found through a search folder; returns how many were reloaded.
    int32_t ReloadSound();

    int32_t GetCount() const { return static_cast<int32_t>(m_arrEntries.size()); }

private:
    struct Entry {
        std::u16string file;
        uint32_t flags = 0;
        CGBassSound* sound = nullptr;
    };
    // The first entry not ordered before (flags, file).
    std::vector<Entry>::iterator LowerBound(uint32_t flags, const std::u16string& file);

    std::vector<Entry> m_arrEntries;
};

}  // namespace KV3
