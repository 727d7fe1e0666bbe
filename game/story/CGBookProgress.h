#pragma once
#include <cstdint>

#include <vector>

namespace KV3 {
class CGFile;
}

// The player's way through the story book: which chapters may be read, in
// the order they were unlocked, and where the book was left open. In list
// mode the current chapter is an index into the unlocked list; by number it
// is a chapter number below the limit.
//
// Block inside the profile: int32 version 1, limit, chapter, page, the
// list-mode byte, int32 count and the chapter numbers.
class CGBookProgress {
public:
    static constexpr int32_t kVersion = 1;

    // False when the chapter is listed already; otherwise appends it, the
    // limit becomes the list's length and the current chapter the newest.
    bool Unlock(int32_t chapter);
    // List mode: the chapter number at the current index (-1 outside the
    // list); by number: the current chapter.
    int32_t CurrentChapter() const;
    // Listed numbers at or above the count become count - 1, negative ones 0.
    void ClampChapters(int32_t chapterCount);
    // Keeps the first listing of every chapter number (clamping can list a
    // chapter twice, and a repeat would turn to a spread already shown);
    // the current index moves with its chapter.
    void DropRepeats();
    // List mode with the chapters 0 .. count - 1 unlocked, at the first page
    // of the first of them; the limit is the count.
    void ResetUnlocked(int32_t count);

    bool Write(KV3::CGFile& file) const;
    // Total: the count is checked against the bytes left; the progress is
    // changed only when the whole block was read.
    bool Read(KV3::CGFile& file);

    bool m_bListMode = true;
    std::vector<int32_t> m_arrUnlocked;
    int32_t m_nLimit = 0;
    int32_t m_nChapter = 0;
    int32_t m_nPage = 0;
};
