/*
 * Turns the story file into a tree of chapters, pages and texts, and walks it with the player's
 * progress. Load decodes the bytes and hands them to Parse, which narrows a text span at each
 * level: the story, then a chapter, a page and a text, so a search never picks up an element that
 * starts beyond its parent. ApplyProgress then fits the saved position to the tree, and the
 * page-turning methods move that position. The getters look the current page up afresh from the
 * progress on each call, so nothing else has to be updated after a turn.
 */
#include "game/story/CGBook.h"

#include <algorithm>

#include "foundation/CGByteBuffer.h"
#include "foundation/CGDiskFile.h"
#include "foundation/DataFileOpen.h"
#include "foundation/GLog.h"

using namespace KV3;

namespace {

using Pos = std::u16string::size_type;
constexpr Pos kNone = std::u16string::npos;

bool IsBlank(char16_t unit) { return unit == u'\t' || unit == u'\n' || unit == u'\r' || unit == u' '; }

Pos SkipBlanks(const std::u16string& text, Pos i, Pos end) {
    while (i < end && IsBlank(text[i])) ++i;
    return i;
}

// The first occurrence of the pattern starting in [from, end), or kNone.
Pos FindIn(const std::u16string& text, const char16_t* pattern, Pos from, Pos end) {
    // The search may run past end; a match counts only if it starts before end.
    const Pos at = text.find(pattern, from);
    return at == kNone || at >= end ? kNone : at;
}

// The attributes from `i` to the first ">" outside a quoted value (or the
// end of the span) into the table; the position after the ">".
Pos ReadAttributes(const std::u16string& text, Pos i, Pos end, CStrLocTable& table) {
    // For id="3" x> the loop stores id = 3, drops x because no "=" follows, and returns the
    // position after ">". A ">" inside quotes does not end the tag, because a quoted value is
    // jumped over whole.
    while (i < end) {
        const char16_t unit = text[i];
        if (unit == u'>') return i + 1;
        if (IsBlank(unit) || unit == u'=' || unit == u'"') {
            ++i;
            continue;
        }
        // The tests above leave at least one character for the name, so every round moves i
        // forward and the loop ends.
        const Pos nameStart = i;
        while (i < end && !IsBlank(text[i]) && text[i] != u'=' && text[i] != u'>') ++i;
        const std::u16string name = text.substr(nameStart, i - nameStart);
        Pos j = SkipBlanks(text, i, end);
        if (j >= end || text[j] != u'=') {
            i = j;
            continue;
        }
        j = SkipBlanks(text, j + 1, end);
        if (j >= end || text[j] != u'"') {
            // An unquoted value is not stored: for a=b the name a is dropped and the scan resumes
            // at b, which is then read as a name of its own.
            i = j;
            continue;
        }
        const Pos close = FindIn(text, u"\"", j + 1, end);
        // An unclosed quote uses up the whole span, so the element keeps its earlier attributes
        // but has an empty body.
        if (close == kNone) return end;
        table.SetString(name.c_str(), text.substr(j + 1, close - j - 1).c_str());
        i = close + 1;
    }
    return end;
}

void ReadTexts(const std::u16string& text, Pos from, Pos pageEnd, CGBookChapterPage& page) {
    // The view covers a whole literal, so data() is zero-terminated and can be passed to FindIn as
    // a plain string.
    static constexpr std::u16string_view kOpen = u"<TEXT";
    for (Pos open = FindIn(text, kOpen.data(), from, pageEnd); open != kNone;
         open = FindIn(text, kOpen.data(), from, pageEnd)) {
        const Pos close = FindIn(text, u"</TEXT>", open, pageEnd);
        // An element without its closing tag ends the reading of this page; the texts already
        // added stay.
        if (close == kNone) return;
        auto item = std::make_unique<CGBookChapterPageText>();
        const Pos body = ReadAttributes(text, open + kOpen.size(), close, item->m_attributes);
        item->m_strText = text.substr(body, close - body);
        page.m_arrTexts.push_back(std::move(item));
        // 7 is the length of "</TEXT>", so the next search starts right behind it.
        from = close + 7;
    }
}

void ReadPages(const std::u16string& text, Pos from, Pos chapterEnd, CGBookChapter& chapter) {
    static constexpr std::u16string_view kOpen = u"<PAGE";
    for (Pos open = FindIn(text, kOpen.data(), from, chapterEnd); open != kNone;
         open = FindIn(text, kOpen.data(), from, chapterEnd)) {
        const Pos close = FindIn(text, u"</PAGE>", open, chapterEnd);
        if (close == kNone) return;
        auto page = std::make_unique<CGBookChapterPage>();
        const Pos body = ReadAttributes(text, open + kOpen.size(), close, page->m_attributes);
        // The page's closing tag is the limit here, which keeps texts of the following page out of
        // this one.
        ReadTexts(text, body, close, *page);
        chapter.m_arrPages.push_back(std::move(page));
        from = close + 7;
    }
}

}  // namespace

bool CGBook::Load() {
    // Clearing before the open means a failed load leaves an empty book and not the previous one.
    Clear();
    CGDiskFile file;
    DataFileOpenOptions options;
    options.confine = false;
    options.logFailure = true;
    if (!DataFile_Open(file, u"CGBook::Load", kFileName, options)) return false;
    CGByteBuffer bytes;
    if (!file.ReadAll(bytes)) return false;
    // Two bytes make one unit; an odd last byte is dropped.
    std::u16string text(bytes.GetSize() / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i) {
        // Low byte first: the bytes 3C 00 give "<". A byte order mark needs no special step, since
        // Parse skips whatever precedes "<STORY".
        text[i] = static_cast<char16_t>(bytes.GetData()[2 * i] | bytes.GetData()[2 * i + 1] << 8);
    }
    Parse(text);
    return true;
}

void CGBook::Parse(const std::u16string& text) {
    Clear();
    static constexpr std::u16string_view kStory = u"<STORY";
    static constexpr std::u16string_view kChapter = u"<CHAPTER";
    const Pos storyOpen = text.find(kStory.data());
    if (storyOpen == kNone) return;
    const Pos storyEnd = text.find(u"</STORY>", storyOpen);
    // The second test catches "<STORY</STORY>", where nothing stands between the two tags.
    if (storyEnd == kNone || storyEnd == storyOpen + kStory.size()) return;
    Pos from = ReadAttributes(text, storyOpen + kStory.size(), storyEnd, m_attributes);
    for (Pos open = FindIn(text, kChapter.data(), from, storyEnd); open != kNone;
         open = FindIn(text, kChapter.data(), from, storyEnd)) {
        const Pos close = FindIn(text, u"</CHAPTER>", open, storyEnd);
        // Leaves the loop but not the method, so the chapters read so far still get their page
        // numbers.
        if (close == kNone) break;
        auto chapter = std::make_unique<CGBookChapter>();
        const Pos body = ReadAttributes(text, open + kChapter.size(), close, chapter->m_attributes);
        ReadPages(text, body, close, *chapter);
        m_arrChapters.push_back(std::move(chapter));
        from = close + 10;
    }
    NumberPages();
}

void CGBook::NumberPages() {
    // The counter runs on across chapters: with chapters of 3 and 2 pages, the pages get 0 to 2
    // and 3 to 4.
    int32_t number = 0;
    for (const auto& chapter : m_arrChapters) {
        for (const auto& page : chapter->m_arrPages) page->m_nNumber = number++;
    }
}

void CGBook::Clear() {
    // The progress is not reset here; it keeps its old position until ApplyProgress fits a new one
    // to the book.
    m_attributes.Clear();
    m_arrChapters.clear();
}

void CGBook::ApplyProgress(const CGBookProgress& progress) {
    m_progress = progress;
    if (m_progress.m_bListMode) {
        // Clamping must come before dropping repeats, because it can create them: in a book of 5
        // chapters the list 3, 6, 4 becomes 3, 4, 4 and then 3, 4.
        m_progress.ClampChapters(GetChapterCount());
        m_progress.DropRepeats();
    } else if (m_progress.m_nChapter > m_progress.m_nLimit) {
        m_progress.m_nChapter = m_progress.m_nLimit;
    }
    const CGBookChapter* chapter = CurrentChapter();
    if (!chapter) return;
    const auto pages = static_cast<int32_t>(chapter->m_arrPages.size());
    // The upper bound goes first: a chapter without pages gives -1 here, which the next line
    // raises to 0. GetCurrentPage still answers null for such a chapter.
    if (m_progress.m_nPage >= pages) m_progress.m_nPage = pages - 1;
    if (m_progress.m_nPage < 0) m_progress.m_nPage = 0;
}

const CGBookChapter* CGBook::CurrentChapter() const {
    const int32_t number = m_progress.CurrentChapter();
    // Also catches the -1 that the progress gives for an index outside its list.
    if (number < 0 || number >= GetChapterCount()) return nullptr;
    return m_arrChapters[number].get();
}

int32_t CGBook::ChapterLimit() const {
    if (m_progress.m_bListMode) return static_cast<int32_t>(m_progress.m_arrUnlocked.size());
    return std::min(GetChapterCount(), m_progress.m_nLimit);
}

int32_t CGBook::PageCountOf(int32_t chapterIndex) const {
    int32_t number = chapterIndex;
    // In list mode the argument is a place in the unlocked list: with 2, 0 unlocked, index 0 asks
    // for the pages of chapter 2. An index outside the list becomes -1 and so counts 0 pages.
    if (m_progress.m_bListMode) {
        const auto& unlocked = m_progress.m_arrUnlocked;
        number =
            chapterIndex >= 0 && chapterIndex < static_cast<int32_t>(unlocked.size()) ? unlocked[chapterIndex] : -1;
    }
    if (number < 0 || number >= GetChapterCount()) return 0;
    return static_cast<int32_t>(m_arrChapters[number]->m_arrPages.size());
}

bool CGBook::CanGoBack() const { return m_progress.m_nPage - 1 >= 0 || m_progress.m_nChapter > 0; }

bool CGBook::CanGoForward() const {
    if (m_progress.m_nPage + 1 < PageCountOf(m_progress.m_nChapter)) return true;
    return m_progress.m_nChapter + 1 < ChapterLimit();
}

void CGBook::NextPage() {
    ++m_progress.m_nPage;
    if (m_progress.m_nPage >= PageCountOf(m_progress.m_nChapter)) {
        // Takes the step back first, because NextChapter leaves the page alone when there is no
        // further chapter; the book then stays on its last page.
        --m_progress.m_nPage;
        NextChapter();
    }
}

void CGBook::NextChapter() {
    const int32_t limit = ChapterLimit();
    if (m_progress.m_nChapter + 1 < limit) {
        ++m_progress.m_nChapter;
        m_progress.m_nPage = 0;
        return;
    }
    // At the end the position rests on the last reachable chapter. With none reachable it becomes
    // -1, for which CurrentChapter gives null.
    m_progress.m_nChapter = limit - 1;
}

void CGBook::PrevPage() {
    if (m_progress.m_nPage - 1 >= 0) {
        --m_progress.m_nPage;
        return;
    }
    if (m_progress.m_nChapter <= 0) return;
    --m_progress.m_nChapter;
    // Turning back lands on the last page of the previous chapter, page 3 of a chapter with 4; the
    // max keeps 0 for a chapter without pages.
    m_progress.m_nPage = std::max(0, PageCountOf(m_progress.m_nChapter) - 1);
}

const CGBookChapterPage* CGBook::GetCurrentPage() const {
    const CGBookChapter* chapter = CurrentChapter();
    if (!chapter || m_progress.m_nPage < 0 || m_progress.m_nPage >= static_cast<int32_t>(chapter->m_arrPages.size())) {
        return nullptr;
    }
    return chapter->m_arrPages[m_progress.m_nPage].get();
}

const char16_t* CGBook::GetPageAttribute(const char16_t* key) const {
    const CGBookChapterPage* page = GetCurrentPage();
    return page ? page->m_attributes.GetString(key) : nullptr;
}

int32_t CGBook::GetTextCount() const {
    const CGBookChapterPage* page = GetCurrentPage();
    return page ? static_cast<int32_t>(page->m_arrTexts.size()) : 0;
}

const CGBookChapterPageText* CGBook::TextAt(int32_t index) const {
    const CGBookChapterPage* page = GetCurrentPage();
    if (!page || index < 0 || index >= static_cast<int32_t>(page->m_arrTexts.size())) return nullptr;
    return page->m_arrTexts[index].get();
}

const char16_t* CGBook::GetText(int32_t index) const {
    const CGBookChapterPageText* text = TextAt(index);
    // The text belongs to the book, so the pointer holds only until the next Clear, Parse or Load.
    return text ? text->m_strText.c_str() : nullptr;
}

const char16_t* CGBook::GetTextControl(int32_t index) const {
    const CGBookChapterPageText* text = TextAt(index);
    return text ? text->m_attributes.GetString(u"ctrl_id") : nullptr;
}
