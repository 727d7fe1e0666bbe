#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/CStrLocTable.h"
#include "game/story/CGBookProgress.h"

// A text of a story-book page; the attribute "ctrl_id" names the control
// that shows it.
struct CGBookChapterPageText {
    KV3::CStrLocTable m_attributes;
    std::u16string m_strText;
};

// A page with its texts, numbered over the whole book from 0.
struct CGBookChapterPage {
    KV3::CStrLocTable m_attributes;
    std::vector<std::unique_ptr<CGBookChapterPageText>> m_arrTexts;
    int32_t m_nNumber = 0;
};

struct CGBookChapter {
    KV3::CStrLocTable m_attributes;
    std::vector<std::unique_ptr<CGBookChapterPage>> m_arrPages;
};

// The story book read from "story.xml" (UTF-16): a "STORY" element holding
// "CHAPTER" elements of "PAGE" elements of "TEXT" elements, each with
// name="value" attributes. Elements are found by plain text search, so a
// closing tag closes the nearest open element of its kind; like elements do
// not nest. The book keeps a copy of the player's progress and turns pages
// through it.
class CGBook {
public:
    static constexpr const char16_t* kFileName = u"story.xml";

    // Reads "story.xml" through the search folders (or its disguised name);
    // false, with an empty book, when no file opens.
    bool Load();
    // Parses a whole document; an absent or empty "STORY" gives no chapters.
    void Parse(const std::u16string& text);
    void Clear();

    // Takes the progress, clamps it to the book and its current chapter.
    void ApplyProgress(const CGBookProgress& progress);
    const CGBookProgress& GetProgress() const { return m_progress; }
    bool CanGoBack() const;
    bool CanGoForward() const;
    void NextPage();
    void PrevPage();
    void NextChapter();

    int32_t GetChapterCount() const { return static_cast<int32_t>(m_arrChapters.size()); }
    const CGBookChapter& GetChapter(int32_t index) const { return *m_arrChapters[index]; }
    const KV3::CStrLocTable& GetAttributes() const { return m_attributes; }
    // The current page, or null when the progress points at none.
    const CGBookChapterPage* GetCurrentPage() const;
    // An attribute of the current page, or null.
    const char16_t* GetPageAttribute(const char16_t* key) const;
    int32_t GetTextCount() const;
    const char16_t* GetText(int32_t index) const;
    const char16_t* GetTextControl(int32_t index) const;

private:
    // The chapter the progress names, or null.
    const CGBookChapter* CurrentChapter() const;
    // Chapters reachable: the list's length in list mode, else the smaller
    // of the chapter count and the limit.
    int32_t ChapterLimit() const;
    int32_t PageCountOf(int32_t chapterIndex) const;
    const CGBookChapterPageText* TextAt(int32_t index) const;
    void NumberPages();

    KV3::CStrLocTable m_attributes;
    std::vector<std::unique_ptr<CGBookChapter>> m_arrChapters;
    CGBookProgress m_progress;
};
