#pragma once
#include <cstdint>

namespace KV3 {
class CGFile;
}

// A place in the strategy guide: the chapter (-1 for the table of contents)
// and the page within it. Stored in the player's profile as int32 version 1,
// chapter, page; the reader takes any version.
struct CGSGPosition {
    static constexpr int32_t kVersion = 1;

    int32_t m_nChapter = -1;
    int32_t m_nPage = 0;

    // The table of contents: (-1, 0).
    void Init() {
        m_nChapter = -1;
        m_nPage = 0;
    }
    // The first page of the first chapter: (0, 0).
    void Clear() {
        m_nChapter = 0;
        m_nPage = 0;
    }
    bool WriteToSaveBuffer(KV3::CGFile& file) const;
    // The position is changed only when all three words were read.
    bool ReadFromSaveBuffer(KV3::CGFile& file);

    bool operator==(const CGSGPosition&) const = default;
};
