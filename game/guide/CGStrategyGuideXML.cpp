/*
 * Builds the guide from its text and then serves it through a single current position. Parse reads
 * the contents first, since those lines create the chapters, then hangs pages on the chapters
 * whose titles match, and numbers the pages last. SetPosition, NextPage and PrevPage move the
 * position, and the getters for texts, pictures and the page number answer for the page it points
 * at. A position without a page, such as the contents or a chapter with no pages, gives zero
 * counts and null strings.
 */
#include "game/guide/CGStrategyGuideXML.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "foundation/CGByteBuffer.h"
#include "foundation/CGDiskFile.h"
#include "foundation/DataFileOpen.h"

using namespace KV3;

namespace {

using Pos = std::u16string::size_type;
constexpr Pos kNone = std::u16string::npos;

// Finds one tag text in a document, remembering the last answer: a search
// from a later start reuses it while it still lies ahead, so a scan that
// moves forward reads the document about once per tag whatever is missing.
class Finder {
public:
    // Both the text and the pattern are only referred to, so they must outlive the finder.
    Finder(const std::u16string& text, std::u16string_view pattern) : m_text(text), m_pattern(pattern) {}

    // The first occurrence starting in [start, end), or kNone.
    Pos Find(Pos start, Pos end) {
        // The search is repeated only when the start moved back or passed the remembered hit. With
        // a hit at 50 found from 10, a call from 30 reuses it and a call from 51 searches again. A
        // remembered kNone holds for every later start, which spares rescanning the rest of the
        // text.
        if (!m_bValid || start < m_nFrom || (m_nFound != kNone && m_nFound < start)) {
            m_nFound = m_text.find(m_pattern.data(), start, m_pattern.size());
            m_nFrom = start;
            m_bValid = true;
        }
        // The end limits where a match starts, not where it finishes. A hit past the end is
        // reported as kNone but stays remembered for a later call with a wider range.
        return m_nFound != kNone && m_nFound < end ? m_nFound : kNone;
    }
    size_t Size() const { return m_pattern.size(); }

private:
    const std::u16string& m_text;
    std::u16string_view m_pattern;
    Pos m_nFrom = 0;
    Pos m_nFound = kNone;
    bool m_bValid = false;
};

bool IsNameEnd(char16_t unit) {
    return unit == u' ' || unit == u'\t' || unit == u'\n' || unit == u'\r' || unit == u'=';
}

// The name="value" pairs from `i` up to the first ">" (or `end`).
void ParseAttributes(const std::u16string& text, Pos i, Pos end, CStrLocTable& table) {
    // The first ">" ends the tag even when it stands inside a quoted value. For an image the
    // caller passes the position of the "/" as the end, so the slash is not taken for a name.
    const Pos close = text.find(u'>', i);
    if (close != kNone && close < end) end = close;
    while (i < end) {
        while (i < end && IsNameEnd(text[i])) ++i;
        const Pos nameStart = i;
        while (i < end && !IsNameEnd(text[i])) ++i;
        // An empty name means only separators were left. This and the two returns below keep the
        // pairs already stored when the rest is incomplete.
        if (i == nameStart) return;
        const std::u16string name = text.substr(nameStart, i - nameStart);
        while (i < end && text[i] != u'=') ++i;
        Pos open = i;
        while (open < end && text[open] != u'"') ++open;
        if (open >= end) return;
        const Pos valueEnd = text.find(u'"', open + 1);
        if (valueEnd == kNone || valueEnd >= end) return;
        table.SetString(name.c_str(), text.substr(open + 1, valueEnd - open - 1).c_str());
        i = valueEnd + 1;
    }
}

// The text of a bracket-less tag such as "<h2>" (from its fifth unit) to
// its closing tag.
std::u16string TagText(const std::u16string& text, Pos open, Pos close) {
    // The 4 is the length of "<h2>" and equally of "<li>". With the tag at 10 and its closing tag
    // at 17 the text is the 3 units from 14; a closing tag at 14 or earlier gives an empty string.
    return close > open + 4 ? text.substr(open + 4, close - open - 4) : std::u16string();
}

}  // namespace

bool CGStrategyGuideXML::Load() {
    Clear();
    CGDiskFile file;
    DataFileOpenOptions options;
    options.confine = false;
    options.logFailure = true;
    if (!DataFile_Open(file, u"CGStrategyGuideXML::Load", kFileName, options)) return false;
    CGByteBuffer bytes;
    if (!file.ReadAll(bytes)) return false;
    // An odd last byte is dropped by the division. Units are put together low byte first, so the
    // bytes 0x41 0x00 become "A". A byte order mark would stay as the first unit, which does no
    // harm because the tags are searched for.
    std::u16string text(bytes.GetSize() / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i) {
        text[i] = static_cast<char16_t>(bytes.GetData()[2 * i] | bytes.GetData()[2 * i + 1] << 8);
    }
    Parse(text);
    return true;
}

void CGStrategyGuideXML::Clear() {
    m_position.Init();
    m_arrChapters.clear();
    m_attributes.Clear();
    m_strContentsTitle.clear();
}

void CGStrategyGuideXML::Parse(const std::u16string& text) {
    Clear();
    // The order matters: ReadChapters only fills chapters that ReadContents made, and NumberPages
    // needs the pages of both in their final order.
    ReadContents(text);
    ReadChapters(text);
    NumberPages();
}

void CGStrategyGuideXML::ReadContents(const std::u16string& text) {
    const Pos open = text.find(u"<toc");
    if (open == kNone) return;
    const Pos close = text.find(u"</toc>", open + 4);
    // Without a complete "toc" element no chapters exist, so the later pass has nothing to attach
    // pages to.
    if (close == kNone || close == open) return;
    ParseAttributes(text, open + 4, close, m_attributes);
    const Pos tagEnd = text.find(u'>', open + 4);
    const Pos from = tagEnd == kNone ? open + 4 : tagEnd + 1;
    const Pos h2 = text.find(u"<h2", from);
    if (h2 != kNone) {
        const Pos h2End = text.find(u"</h2>", h2);
        if (h2End != kNone) m_strContentsTitle = TagText(text, h2, h2End);
    }
    const Pos ul = text.find(u"<ul", from);
    if (ul == kNone) return;
    const Pos ulEnd = text.find(u"</ul>", ul);
    if (ulEnd == kNone) return;
    Finder li(text, u"<li");
    Finder liEnd(text, u"</li>");
    // The body moves the position to the closing tag, so the step of 3 continues behind the
    // finished line. A line without a closing tag ends the list but keeps the chapters before it.
    for (Pos at = li.Find(ul + 4, ulEnd); at != kNone; at = li.Find(at + 3, ulEnd)) {
        const Pos end = liEnd.Find(at, ulEnd);
        if (end == kNone) return;
        auto chapter = std::make_unique<CGSGChapter>();
        chapter->m_strTitle = TagText(text, at, end);
        m_arrChapters.push_back(std::move(chapter));
        at = end;
    }
}

void CGStrategyGuideXML::ReadChapters(const std::u16string& text) {
    const Pos open = text.find(u"<guide");
    if (open == kNone) return;
    const Pos guideEnd = text.find(u"</guide>", open + 6);
    if (guideEnd == kNone) return;
    ParseAttributes(text, open + 6, guideEnd, m_attributes);
    std::unordered_map<std::u16string, CGSGChapter*> byTitle;
    // emplace keeps the first entry of a repeated title, so pages under that title all go to the
    // first chapter, the same one FindChapter returns. The raw pointers stay valid because the
    // chapter list is not changed while the map is in use.
    for (auto& chapter : m_arrChapters) byTitle.emplace(chapter->m_strTitle, chapter.get());

    // Each tag has one finder for the whole scan, shared by the nested loops. Making them anew for
    // each chapter or page would lose the remembered answers and search the text again and again
    // for a tag that is absent.
    Finder chapterTag(text, u"<chapter"), chapterEnd(text, u"</chapter>"), h2(text, u"<h2"), h2End(text, u"</h2>");
    Finder pageTag(text, u"<page"), pageEnd(text, u"</page>"), img(text, u"<img"), imgEnd(text, u"</img>");
    Finder shortEnd(text, u"/>"), tagClose(text, u">");
    Finder ul(text, u"<ul"), ulEnd(text, u"</ul>"), li(text, u"<li"), liEnd(text, u"</li>");
    // Where the image element at `image` ends: a tag closed by "/>" is the
    // whole element; any other runs to its "</img>", or to the next "/>"
    // when none follows. kNone when neither is in the page.
    const auto imageEndOf = [&](Pos image, Pos pageClose) {
        const Pos tagEnd = tagClose.Find(image + 4, pageClose);
        // The position of the slash is returned, not that of the ">". In <img src="a"/> the slash
        // is at 12 and the ">" at 13, so the attributes are read from 4 up to 12.
        if (tagEnd != kNone && text[tagEnd - 1] == u'/') return tagEnd - 1;
        const Pos element = imgEnd.Find(image, pageClose);
        return element != kNone ? element : shortEnd.Find(image, pageClose);
    };
    for (Pos at = chapterTag.Find(open + 6, guideEnd); at != kNone;) {
        const Pos end = chapterEnd.Find(at, kNone);
        if (end == kNone) return;
        const Pos title = h2.Find(at + 8, kNone);
        const Pos titleEnd = title == kNone ? kNone : h2End.Find(title, kNone);
        const auto found = titleEnd == kNone ? byTitle.end() : byTitle.find(TagText(text, title, titleEnd));
        // A chapter whose heading is absent or matches no contents line is passed over with its
        // pages, and the scan goes on behind its closing tag.
        if (found != byTitle.end()) {
            CGSGChapter& chapter = *found->second;
            ParseAttributes(text, at + 8, end, chapter.m_attributes);
            for (Pos page = pageTag.Find(at + 8, end); page != kNone;) {
                const Pos close = pageEnd.Find(page, kNone);
                if (close == kNone) break;
                auto made = std::make_unique<CGSGChapterPage>();
                ParseAttributes(text, page + 5, close, made->m_attributes);
                // An image that has no end inside the page stops the picture scan only; the page
                // keeps the pictures found so far and still gets its texts.
                for (Pos image = img.Find(page + 5, close); image != kNone;) {
                    const Pos imageEnd = imageEndOf(image, close);
                    if (imageEnd == kNone) break;
                    auto picture = std::make_unique<CGSGChapterPageImage>();
                    ParseAttributes(text, image + 4, imageEnd, picture->m_attributes);
                    made->m_arrImages.push_back(std::move(picture));
                    image = img.Find(imageEnd, close);
                }
                // The next page is searched behind the 7 units of "</page>", or behind the 5 units
                // of "</ul>" once a complete list was read.
                Pos next = close + 7;
                const Pos list = ul.Find(page + 5, end);
                const Pos listEnd = list == kNone ? kNone : ulEnd.Find(list, kNone);
                if (listEnd != kNone) {
                    if (!made->m_pTextList) made->m_pTextList = std::make_unique<CGSGChapterPageTextList>();
                    for (Pos item = li.Find(list + 4, listEnd); item != kNone;) {
                        const Pos itemEnd = liEnd.Find(item, listEnd);
                        if (itemEnd == kNone) break;
                        made->m_pTextList->m_arrTexts.push_back(TagText(text, item, itemEnd));
                        item = li.Find(itemEnd, listEnd);
                    }
                    next = listEnd + 5;
                }
                chapter.m_arrPages.push_back(std::move(made));
                page = pageTag.Find(next, end);
            }
        }
        at = chapterTag.Find(end + 10, guideEnd);
    }
}

void CGStrategyGuideXML::NumberPages() {
    int32_t number = 0;
    for (auto& chapter : m_arrChapters) {
        // Chapters with 2, 0 and 3 pages get the numbers 0 and 1, none, and 2 to 4.
        for (auto& page : chapter->m_arrPages) page->m_nPageNumber = number++;
    }
}

int32_t CGStrategyGuideXML::GetPageCount(int32_t chapter) const {
    if (chapter < 0 || chapter >= GetChapterCount()) return -1;
    return static_cast<int32_t>(m_arrChapters[chapter]->m_arrPages.size());
}

const char16_t* CGStrategyGuideXML::GetChapterTitle(int32_t chapter) const {
    if (chapter < 0 || chapter >= GetChapterCount()) return nullptr;
    return m_arrChapters[chapter]->m_strTitle.c_str();
}

bool CGStrategyGuideXML::InChapter() const {
    return m_position.m_nChapter >= 0 && m_position.m_nChapter < GetChapterCount();
}

void CGStrategyGuideXML::SetPosition(const CGSGPosition& position) {
    m_position = position;
    // The chapter is settled before the page because the page limit depends on it. In a guide of 3
    // chapters whose last has 4 pages, (9, 10) becomes (2, 3).
    if (m_position.m_nChapter >= GetChapterCount()) m_position.m_nChapter = GetChapterCount() - 1;
    if (!InChapter()) return;
    const int32_t pages = GetPageCount(m_position.m_nChapter);
    if (m_position.m_nPage < 0) m_position.m_nPage = 0;
    // This must follow the lower limit: with no pages it turns 0 into -1, which CurrentPage treats
    // as no page.
    if (m_position.m_nPage >= pages) m_position.m_nPage = pages - 1;
}

void CGStrategyGuideXML::NextPage() {
    if (!InChapter()) return;
    if (m_position.m_nPage + 1 < GetPageCount(m_position.m_nChapter)) {
        ++m_position.m_nPage;
        return;
    }
    // Chapters without pages are stepped over, so the last page of chapter 0 can lead to (2, 0).
    // When no later page exists the position stays as it is, and from the contents nothing moves.
    for (int32_t chapter = m_position.m_nChapter + 1; chapter < GetChapterCount(); ++chapter) {
        if (GetPageCount(chapter) <= 0) continue;
        m_position = {chapter, 0};
        return;
    }
}

void CGStrategyGuideXML::PrevPage() {
    if (m_position.m_nPage - 1 >= 0) {
        --m_position.m_nPage;
        return;
    }
    // Going back lands on the last page of the nearest earlier chapter that has pages. From the
    // contents the loop does not run, as it would start at -2.
    for (int32_t chapter = std::min(m_position.m_nChapter, GetChapterCount()) - 1; chapter >= 0; --chapter) {
        if (GetPageCount(chapter) <= 0) continue;
        m_position = {chapter, GetPageCount(chapter) - 1};
        return;
    }
    // Nothing lies before this place: the chapter is kept and the page becomes 0, also when it was
    // -1.
    m_position.m_nPage = 0;
}

// Uses the same search as PrevPage without moving; the two must be changed together, or a caller
// would be told of a page that PrevPage does not reach.
bool CGStrategyGuideXML::HasPrevPage() const {
    if (m_position.m_nPage > 0) return true;
    for (int32_t chapter = std::min(m_position.m_nChapter, GetChapterCount()) - 1; chapter >= 0; --chapter) {
        if (GetPageCount(chapter) > 0) return true;
    }
    return false;
}

// The counterpart of NextPage, with the same conditions in the same order.
bool CGStrategyGuideXML::HasNextPage() const {
    if (!InChapter()) return false;
    if (m_position.m_nPage + 1 < GetPageCount(m_position.m_nChapter)) return true;
    for (int32_t chapter = m_position.m_nChapter + 1; chapter < GetChapterCount(); ++chapter) {
        if (GetPageCount(chapter) > 0) return true;
    }
    return false;
}

const CGSGChapterPage* CGStrategyGuideXML::CurrentPage() const {
    if (!InChapter()) return nullptr;
    const auto& pages = m_arrChapters[m_position.m_nChapter]->m_arrPages;
    // The getters for the current page rely on this check of both indexes, so they can use the
    // result after a null test alone.
    if (m_position.m_nPage < 0 || m_position.m_nPage >= static_cast<int32_t>(pages.size())) return nullptr;
    return pages[m_position.m_nPage].get();
}

int32_t CGStrategyGuideXML::GetPageNumber() const {
    const CGSGChapterPage* page = CurrentPage();
    // The first page is also number 0, so this value alone does not tell whether there is a page.
    return page ? page->m_nPageNumber : 0;
}

int32_t CGStrategyGuideXML::GetTextCount() const {
    const CGSGChapterPage* page = CurrentPage();
    return page && page->m_pTextList ? static_cast<int32_t>(page->m_pTextList->m_arrTexts.size()) : 0;
}

int32_t CGStrategyGuideXML::GetTextCountBefore() const {
    if (!CurrentPage()) return 0;
    const auto& pages = m_arrChapters[m_position.m_nChapter]->m_arrPages;
    size_t count = 0;
    // For pages with 3, 2 and 4 paragraphs the third page gives 5, so its first paragraph is the
    // sixth of the chapter. Pages without a list add nothing.
    for (int32_t i = 0; i < m_position.m_nPage; ++i) {
        if (pages[i]->m_pTextList) count += pages[i]->m_pTextList->m_arrTexts.size();
    }
    return static_cast<int32_t>(std::min<size_t>(count, INT32_MAX));
}

const char16_t* CGStrategyGuideXML::GetText(int32_t index) const {
    if (index < 0 || index >= GetTextCount()) return nullptr;
    // An index below the count proves that the page and its list exist, so neither is tested
    // again. The pointer belongs to the guide and is lost when the guide is cleared or parsed
    // again.
    return CurrentPage()->m_pTextList->m_arrTexts[index].c_str();
}

int32_t CGStrategyGuideXML::GetImageCount() const {
    const CGSGChapterPage* page = CurrentPage();
    return page ? static_cast<int32_t>(page->m_arrImages.size()) : 0;
}

const char16_t* CGStrategyGuideXML::GetImageAttribute(int32_t image, const char16_t* name) const {
    if (image < 0 || image >= GetImageCount()) return nullptr;
    return CurrentPage()->m_arrImages[image]->m_attributes.GetString(name);
}

const CGSGChapter* CGStrategyGuideXML::FindChapter(const std::u16string& title) const {
    for (const auto& chapter : m_arrChapters) {
        if (chapter->m_strTitle == title) return chapter.get();
    }
    return nullptr;
}
