#pragma once
#include <cstdint>
#include <cstddef>
#include <unordered_map>

#include "foundation/CGString.h"

namespace KV3 {

// The CRC-32 hashes of texts that belong to objects (their names, or a name
// with a counter), kept per object so that a layout run every frame over
// unchanged objects does not hash the same text again. An object whose text
// changed is hashed anew; Prune drops objects not asked about since the
// last Prune. The keys are only compared, never followed.
class CGNameHashCache {
public:
    // The hash of the text (null counts as empty) for the object.
    uint32_t Hash(const void* object, const char16_t* text);
    // Forgets every object not asked about since the last call.
    void Prune();
    void Clear() { m_Entries.clear(); }
    size_t GetCount() const { return m_Entries.size(); }

private:
    struct SEntry {
        CGString text;
        bool used = false;
    };
    std::unordered_map<const void*, SEntry> m_Entries;
};

}  // namespace KV3
