/*
 * Keeps the reading position and the unlocked chapters, and moves them to and from a profile
 * record. In list mode the position is an index, so methods that change the list must also move
 * the index to keep it on the intended chapter. Write and Read go through the fields in the same
 * order, and a change to one needs the same change in the other.
 */
#include "game/story/CGBookProgress.h"

#include <algorithm>
#include <utility>

#include "foundation/RecordIO.h"

using namespace KV3;

namespace {

bool WriteChapters(CGFile& file, const std::vector<int32_t>& chapters) {
    // The count goes first, since ReadChapters needs it to know how many numbers follow.
    if (!Record_WriteInt32(file, static_cast<int32_t>(chapters.size()))) return false;
    for (const int32_t chapter : chapters) {
        if (!Record_WriteInt32(file, chapter)) return false;
    }
    return true;
}

bool ReadChapters(CGFile& file, std::vector<int32_t>& chapters) {
    return Record_ReadList(file, 4, [&chapters](CGFile& in, int32_t) {
        int32_t chapter = 0;
        if (!Record_ReadInt32(in, chapter)) return false;
        chapters.push_back(chapter);
        return true;
    });
}

}  // namespace

bool CGBookProgress::Unlock(int32_t chapter) {
    for (const int32_t listed : m_arrUnlocked) {
        if (listed == chapter) return false;
    }
    // With 0, 2 listed, unlocking 5 gives 0, 2, 5, a limit of 3 and the current index 2.
    m_arrUnlocked.push_back(chapter);
    m_nLimit = static_cast<int32_t>(m_arrUnlocked.size());
    m_nChapter = m_nLimit - 1;
    return true;
}

int32_t CGBookProgress::CurrentChapter() const {
    if (!m_bListMode) return m_nChapter;
    if (m_nChapter < 0 || m_nChapter >= static_cast<int32_t>(m_arrUnlocked.size())) return -1;
    return m_arrUnlocked[m_nChapter];
}

void CGBookProgress::ClampChapters(int32_t chapterCount) {
    for (int32_t& chapter : m_arrUnlocked) {
        if (chapter >= chapterCount) chapter = chapterCount - 1;
        // Comes second so that a chapter count of 0, which gives -1 above, still ends at 0.
        if (chapter < 0) chapter = 0;
    }
}

void CGBookProgress::DropRepeats() {
    // The chapter number must be taken before the list shrinks, as the index loses its meaning
    // then. For 1, 4, 4, 2 at index 3 this is chapter 2, found again at index 2 of 1, 4, 2.
    const int32_t current = CurrentChapter();
    std::vector<int32_t> kept;
    for (const int32_t chapter : m_arrUnlocked) {
        if (std::find(kept.begin(), kept.end(), chapter) == kept.end()) kept.push_back(chapter);
    }
    m_arrUnlocked = std::move(kept);
    const auto at = std::find(m_arrUnlocked.begin(), m_arrUnlocked.end(), current);
    if (at != m_arrUnlocked.end()) m_nChapter = static_cast<int32_t>(at - m_arrUnlocked.begin());
}

void CGBookProgress::ResetUnlocked(int32_t count) {
    m_bListMode = true;
    m_arrUnlocked.clear();
    for (int32_t chapter = 0; chapter < count; ++chapter) m_arrUnlocked.push_back(chapter);
    m_nLimit = count;
    m_nChapter = 0;
    m_nPage = 0;
}

bool CGBookProgress::Write(CGFile& file) const {
    return Record_WriteInt32(file, kVersion) && Record_WriteInt32(file, m_nLimit) &&
           Record_WriteInt32(file, m_nChapter) && Record_WriteInt32(file, m_nPage) &&
           Record_WriteBool(file, m_bListMode) && WriteChapters(file, m_arrUnlocked);
}

bool CGBookProgress::Read(CGFile& file) {
    int32_t version = 0;
    // Fields are read into a temporary, so a record that breaks off midway leaves this object as
    // it was.
    CGBookProgress read;
    if (!Record_ReadInt32(file, version) || !Record_ReadInt32(file, read.m_nLimit) ||
        !Record_ReadInt32(file, read.m_nChapter) || !Record_ReadInt32(file, read.m_nPage) ||
        !Record_ReadBool(file, read.m_bListMode) || !ReadChapters(file, read.m_arrUnlocked)) {
        return false;
    }
    *this = std::move(read);
    return true;
}
