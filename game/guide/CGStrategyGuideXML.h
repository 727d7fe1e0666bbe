#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/CStrLocTable.h"
#include "game/guide/CGSGPosition.h"

// A picture of a guide page: its tag's attributes ("src" the file,
// "position" the slot it goes to).
struct CGSGChapterPageImage {
    KV3::CStrLocTable m_attributes;
};

// The paragraphs of a guide page.
struct CGSGChapterPageTextList {
    KV3::CStrLocTable m_attributes;
    std::vector<std::u16string> m_arrTexts;
};

// A page: pictures, paragraphs (none until the page has a list) and its
// number over the whole guide, from 0.
struct CGSGChapterPage {
    std::unique_ptr<CGSGChapterPageTextList> m_pTextList;
    KV3::CStrLocTable m_attributes;
    std::vector<std::unique_ptr<CGSGChapterPageImage>> m_arrImages;
    int32_t m_nPageNumber = 0;
};

// A chapter: the title of its contents line and its pages.
struct CGSGChapter {
    std::u16string m_strTitle;
    std::vector<std::unique_ptr<CGSGChapterPage>> m_arrPages;
    KV3::CStrLocTable m_attributes;
};

// The strategy guide read from "guide.xml" (UTF-16) and the reader's place
// in it. The file is scanned by text search for case-sensitive tags: the
// "toc" element (an h2 heading and a ul list whose li lines are the
// chapters, in order) and the "guide" element whose "chapter" elements are
// matched to the contents by their h2 text and hold "page" elements with
// "img" tags and one ul list of paragraphs each. Attributes are name="value"
// pairs in double quotes. Every scan moves forward, so a damaged file ends
// the scan early; the scan is linear in the file's size.
class CGStrategyGuideXML {
public:
    static constexpr const char16_t* kFileName = u"guide.xml";

    // Reads "guide.xml" through the search folders (or its disguised name);
    // false, with an empty guide, when no file opens.
    bool Load();
    void Parse(const std::u16string& text);
    void Clear();

    // Takes the position clamped to the guide: a chapter past the end
    // becomes the last one (-1 for an empty guide); within a chapter the page
    // is clamped to its pages (-1 for a chapter without pages); a negative
    // chapter (the contents) keeps its page.
    void SetPosition(const CGSGPosition& position);
    const CGSGPosition& GetPosition() const { return m_position; }
    void NextPage();
    void PrevPage();
    bool HasPrevPage() const;
    bool HasNextPage() const;

    int32_t GetChapterCount() const { return static_cast<int32_t>(m_arrChapters.size()); }
    // -1 for an index outside the chapters.
    int32_t GetPageCount(int32_t chapter) const;
    const char16_t* GetChapterTitle(int32_t chapter) const;
    const char16_t* GetCurrentChapterTitle() const { return GetChapterTitle(m_position.m_nChapter); }
    const char16_t* GetContentsTitle() const { return m_strContentsTitle.c_str(); }
    // The current page's number over the guide (0 without a page).
    int32_t GetPageNumber() const;
    int32_t GetTextCount() const;
    // The paragraphs of the current chapter's pages before the current page
    // (0 without a page): the steps the current page's first paragraph
    // follows.
    int32_t GetTextCountBefore() const;
    const char16_t* GetText(int32_t index) const;
    int32_t GetImageCount() const;
    const char16_t* GetImageAttribute(int32_t image, const char16_t* name) const;
    // The first chapter whose title equals the text, or null.
    const CGSGChapter* FindChapter(const std::u16string& title) const;
    const KV3::CStrLocTable& GetAttributes() const { return m_attributes; }

private:
    const CGSGChapterPage* CurrentPage() const;
    bool InChapter() const;
    void ReadContents(const std::u16string& text);
    void ReadChapters(const std::u16string& text);
    void NumberPages();

    CGSGPosition m_position;
    std::vector<std::unique_ptr<CGSGChapter>> m_arrChapters;
    KV3::CStrLocTable m_attributes;
    std::u16string m_strContentsTitle;
};
