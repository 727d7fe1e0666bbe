/*
 * Hash marks the object's entry as used and rehashes only on a changed text; Prune erases unmarked
 * entries and unmarks the rest.
 */
#include "gamegui/CGNameHashCache.h"

#include <iterator>

#include "foundation/StrFunctions.h"

namespace KV3 {

uint32_t CGNameHashCache::Hash(const void* object, const char16_t* text) {
    if (!text) text = u"";
    SEntry& entry = m_Entries[object];
    entry.used = true;
    // Equal text is not enough: without a valid hash it is assigned again.
    if (!entry.text.IsHashValid() || Str_Compare(entry.text.GetText(), text) != 0) entry.text.Assign(text);
    return entry.text.GetHash();
}

void CGNameHashCache::Prune() {
    for (auto it = m_Entries.begin(); it != m_Entries.end();) {
        if (!it->second.used) {
            it = m_Entries.erase(it);
            continue;
        }
        it->second.used = false;
        ++it;
    }
}

}  // namespace KV3
