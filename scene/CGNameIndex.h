#pragma once
#include <cstdint>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace KV3 {

// The positions of a list's elements by name (a frame's or a namespace's
// objects or variables), so a search by name costs its matches and not the
// whole list. Names compare exactly, unit by unit, as Str_Compare does.
//
// The index serves only inside a query pass (CGNameQueryPass). Its first use
// in a pass compares the list's names, position by position, with the names
// it was built from and rebuilds it when an element was added, removed,
// moved or renamed by any path; the rest of the pass it answers from what
// it holds. A pass spans a production search, which binds letters and
// changes no list and no name. Outside a pass the callers walk their lists.
class CGNameIndex {
public:
    // Whether a query pass runs on this thread.
    static bool InPass() { return CurrentPass() != 0; }

    // Brings the index in line with the `count` names `nameAt` (position)
    // gives, null or empty for a nameless element; after the first call in
    // a pass it costs nothing.
    template <class NameAt>
    void Sync(int32_t count, NameAt nameAt) {
        if (m_nPass == CurrentPass()) return;
        m_nPass = CurrentPass();
        if (Holds(count, nameAt)) return;
        Clear();
        for (int32_t i = 0; i < count; ++i) Append(nameAt(i));
        Finish();
    }

    // The positions of the elements named `name` (never null), ascending.
    std::span<const int32_t> Named(const char16_t* name) const;
    // The positions of the nameless elements, ascending.
    std::span<const int32_t> Nameless() const { return m_Nameless; }

private:
    friend class CGNameQueryPass;
    static uint64_t& CurrentPass();

    template <class NameAt>
    bool Holds(int32_t count, NameAt nameAt) const {
        if (static_cast<size_t>(count) + 1 != m_Offsets.size()) return false;
        for (int32_t i = 0; i < count; ++i) {
            if (!SameName(i, nameAt(i))) return false;
        }
        return true;
    }
    bool SameName(int32_t position, const char16_t* name) const;
    void Clear();
    void Append(const char16_t* name);
    void Finish();

    struct Range {
        int32_t begin;
        int32_t end;
    };

    uint64_t m_nPass = 0;
    // The names the index was built from, end to end; position i's name is
    // m_Text[m_Offsets[i] .. m_Offsets[i + 1]).
    std::vector<char16_t> m_Text;
    std::vector<uint32_t> m_Offsets;
    // Named positions ordered by name, then position; each name's range.
    std::vector<int32_t> m_Sorted;
    std::unordered_map<std::u16string_view, Range> m_Ranges;
    std::vector<int32_t> m_Nameless;
};

// A query pass on this thread for its lifetime (see CGNameIndex); a pass
// opened inside another one joins it.
class CGNameQueryPass {
public:
    CGNameQueryPass();
    ~CGNameQueryPass();
    CGNameQueryPass(const CGNameQueryPass&) = delete;
    CGNameQueryPass& operator=(const CGNameQueryPass&) = delete;

private:
    bool m_blOpened = false;
};

}  // namespace KV3
