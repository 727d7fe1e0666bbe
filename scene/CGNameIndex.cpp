/*
 * Builds a name lookup over a list and hands out the number of the query pass that decides when
 * the lookup is checked again. Append records the names in list order, then Finish sorts the
 * positions and maps each name to its range, which Named returns as a span.
 */
#include "scene/CGNameIndex.h"

#include <algorithm>
#include <atomic>

namespace KV3 {

namespace {

// Pass numbers are unique over all threads, so an index used by two
// threads in turn never takes another thread's pass for its own.
std::atomic<uint64_t> g_nextPass{1};

}  // namespace

// Zero means that no pass runs on this thread; g_nextPass therefore starts at 1.
uint64_t& CGNameIndex::CurrentPass() {
    thread_local uint64_t pass = 0;
    return pass;
}

std::span<const int32_t> CGNameIndex::Named(const char16_t* name) const {
    const auto found = m_Ranges.find(std::u16string_view(name));
    if (found == m_Ranges.end()) return {};
    return std::span<const int32_t>(m_Sorted).subspan(static_cast<size_t>(found->second.begin),
                                                      static_cast<size_t>(found->second.end - found->second.begin));
}

bool CGNameIndex::SameName(int32_t position, const char16_t* name) const {
    const char16_t* held = m_Text.data() + m_Offsets[static_cast<size_t>(position)];
    const char16_t* end = m_Text.data() + m_Offsets[static_cast<size_t>(position) + 1];
    if (!name) return held == end;
    for (; held != end; ++held, ++name) {
        // A shorter `name` fails here at its terminator, as held names contain no zero unit, so
        // nothing past its end is read.
        if (*name != *held) return false;
    }
    return *name == 0;
}

void CGNameIndex::Clear() {
    m_Text.clear();
    // The leading 0 gives position 0 its start and keeps one offset more than there are names,
    // which Append and Holds count on.
    m_Offsets.assign(1, 0);
    m_Sorted.clear();
    m_Ranges.clear();
    m_Nameless.clear();
}

void CGNameIndex::Append(const char16_t* name) {
    const int32_t position = static_cast<int32_t>(m_Offsets.size()) - 1;
    if (name && *name) {
        m_Text.insert(m_Text.end(), name, name + std::char_traits<char16_t>::length(name));
        m_Sorted.push_back(position);
    } else {
        m_Nameless.push_back(position);
    }
    m_Offsets.push_back(static_cast<uint32_t>(m_Text.size()));
}

void CGNameIndex::Finish() {
    const auto nameOf = [this](int32_t position) {
        const uint32_t begin = m_Offsets[static_cast<size_t>(position)];
        return std::u16string_view(m_Text.data() + begin, m_Offsets[static_cast<size_t>(position) + 1] - begin);
    };
    // The stable sort keeps equal names in ascending position. Names b, a, b give m_Sorted 1, 0, 2
    // with ranges a [0, 1) and b [1, 3).
    std::stable_sort(m_Sorted.begin(), m_Sorted.end(),
                     [&nameOf](int32_t a, int32_t b) { return nameOf(a) < nameOf(b); });
    for (size_t i = 0; i < m_Sorted.size();) {
        size_t end = i + 1;
        while (end < m_Sorted.size() && nameOf(m_Sorted[end]) == nameOf(m_Sorted[i])) ++end;
        // The keys are views into m_Text, so they are made only now that it has stopped growing.
        m_Ranges.emplace(nameOf(m_Sorted[i]), Range{static_cast<int32_t>(i), static_cast<int32_t>(end)});
        i = end;
    }
}

CGNameQueryPass::CGNameQueryPass() {
    uint64_t& pass = CGNameIndex::CurrentPass();
    if (pass != 0) return;
    pass = g_nextPass.fetch_add(1, std::memory_order_relaxed);
    m_blOpened = true;
}

CGNameQueryPass::~CGNameQueryPass() {
    // A joined pass leaves the number alone; clearing it would end the outer pass early.
    if (m_blOpened) CGNameIndex::CurrentPass() = 0;
}

}  // namespace KV3
