// The story book: the document scan (attributes with ">" inside quotes,
// closing tags missing, an empty story), page numbers across chapters, the
// progress record, unlocking, and turning pages in list and number modes.
#include <gtest/gtest.h>

#include "foundation/CGMemFile.h"
#include "game/story/CGBook.h"
#include "tests/support/RecordKit.h"

namespace {

// Chapters of 2, 1 and 3 pages; page texts name chapter and page.
const std::u16string kThreeChapters =
    u"\uFEFF<STORY title=\"Tale\">"
    u"<CHAPTER n=\"0\"><PAGE pic=\"a\"><TEXT ctrl_id=\"t1\">c0p0</TEXT></PAGE><PAGE><TEXT>c0p1</TEXT></PAGE></CHAPTER>"
    u"<CHAPTER n=\"1\"><PAGE><TEXT>c1p0</TEXT></PAGE></CHAPTER>"
    u"<CHAPTER n=\"2\"><PAGE><TEXT>c2p0</TEXT></PAGE><PAGE><TEXT>c2p1</TEXT></PAGE><PAGE><TEXT>c2p2</TEXT></PAGE>"
    u"</CHAPTER></STORY>";

// "-" stands for no text at all, while a text that is there but empty gives an empty string; the
// cases below rely on the difference.
std::u16string Shown(const CGBook& book) { return book.GetText(0) ? book.GetText(0) : u"-"; }

// The text starts with a byte order mark, which the scan has to pass over before it finds STORY.
TEST(Book, ScanReadsElementsAttributesAndNumbersPages) {
    CGBook book;
    book.Parse(kThreeChapters);
    ASSERT_EQ(book.GetChapterCount(), 3);
    EXPECT_EQ(std::u16string(book.GetAttributes().GetString(u"title")), u"Tale");
    EXPECT_EQ(std::u16string(book.GetChapter(1).m_attributes.GetString(u"n")), u"1");
    // The count is not reset between chapters: the pages are numbered 0 and 1, then 2, then 3 to
    // 5, which leaves it at 6.
    int32_t expected = 0;
    for (int32_t c = 0; c < 3; ++c) {
        for (const auto& page : book.GetChapter(c).m_arrPages) EXPECT_EQ(page->m_nNumber, expected++);
    }
    EXPECT_EQ(expected, 6);
    CGBookProgress progress;
    // Opens the book at the first page of chapter 0, the only one in the sample with a picture and
    // a named text control.
    progress.ResetUnlocked(3);
    book.ApplyProgress(progress);
    EXPECT_EQ(std::u16string(book.GetPageAttribute(u"pic")), u"a");
    EXPECT_EQ(book.GetTextCount(), 1);
    EXPECT_EQ(std::u16string(book.GetTextControl(0)), u"t1");
    // An attribute that is not there gives null, not an empty string.
    EXPECT_EQ(book.GetPageAttribute(u"none"), nullptr);
}

TEST(Book, AttributeAndClosingTagCases) {
    struct Case {
        const char* name;
        std::u16string text;
        int32_t chapters;
        std::u16string firstText;
        std::u16string ctrl;
    };
    // What a missing end costs depends on the element. Without its closing tag the story or the
    // chapter is dropped whole, which leaves 0 chapters, whereas an unclosed text is lost alone
    // and its chapter stays. A value without a closing quote yields no attribute, and the element
    // remains with an empty text.
    const Case cases[] = {
        {"quoted >", u"<STORY><CHAPTER><PAGE><TEXT ctrl_id=\"a>b\" x = \"1\">hi</TEXT></PAGE></CHAPTER></STORY>", 1,
         u"hi", u"a>b"},
        {"later name replaces",
         u"<STORY><CHAPTER><PAGE><TEXT ctrl_id=\"a\" ctrl_id=\"b\">t</TEXT></PAGE></CHAPTER></STORY>", 1, u"t", u"b"},
        {"stray characters skipped",
         u"<STORY><CHAPTER><PAGE><TEXT \"junk ctrl_id=\"c\" =>t</TEXT></PAGE></CHAPTER></STORY>", 1, u"t", u"c"},
        {"no </STORY>", u"<STORY><CHAPTER><PAGE><TEXT>t</TEXT></PAGE></CHAPTER>", 0, u"-", u"-"},
        {"empty STORY", u"<STORY></STORY>", 0, u"-", u"-"},
        {"no STORY", u"<CHAPTER></CHAPTER>", 0, u"-", u"-"},
        {"chapter without end", u"<STORY><CHAPTER><PAGE><TEXT>t</TEXT></PAGE></STORY>", 0, u"-", u"-"},
        {"text without end", u"<STORY><CHAPTER><PAGE><TEXT>t</PAGE></CHAPTER></STORY>", 1, u"-", u"-"},
        {"unterminated value", u"<STORY><CHAPTER><PAGE><TEXT ctrl_id=\"abc</TEXT></PAGE></CHAPTER></STORY>", 1, u"",
         u"-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGBook book;
        book.Parse(c.text);
        ASSERT_EQ(book.GetChapterCount(), c.chapters);
        CGBookProgress progress;
        // One unlocked chapter is enough, as no case has more; with 0 chapters there is nothing to
        // show and both results are "-".
        progress.ResetUnlocked(1);
        book.ApplyProgress(progress);
        EXPECT_EQ(Shown(book), c.firstText);
        const char16_t* ctrl = book.GetTextControl(0);
        EXPECT_EQ(ctrl ? std::u16string(ctrl) : u"-", c.ctrl);
    }
}

TEST(BookProgress, UnlockRecordAndClamp) {
    CGBookProgress p;
    // Empties the list so that the result depends only on the calls that follow.
    p.m_arrUnlocked.clear();
    EXPECT_TRUE(p.Unlock(3));
    EXPECT_TRUE(p.Unlock(1));
    EXPECT_FALSE(p.Unlock(3)) << "listed already";
    // The list keeps the order of unlocking and is not sorted. The refused second Unlock(3) has
    // neither added an entry nor moved one.
    EXPECT_EQ(p.m_arrUnlocked, (std::vector<int32_t>{3, 1}));
    EXPECT_EQ(p.m_nLimit, 2);
    EXPECT_EQ(p.m_nChapter, 1);
    // In list mode m_nChapter is a position in the list: entry 1 of {3, 1} is chapter 1.
    EXPECT_EQ(p.CurrentChapter(), 1);
    p.m_nChapter = 5;
    // Position 5 is past the two entries, which gives -1 and no chapter.
    EXPECT_EQ(p.CurrentChapter(), -1);
    p.m_arrUnlocked = {-2, 0, 7};
    // With three chapters the range is 0 to 2, so -2 becomes 0 and 7 becomes 2. The entries keep
    // their number and order, and the record may then hold a chapter twice; the book itself
    // removes such repeats when it applies a record.
    p.ClampChapters(3);
    EXPECT_EQ(p.m_arrUnlocked, (std::vector<int32_t>{0, 0, 2}));
    p.m_bListMode = false;
    // Outside list mode m_nChapter is the chapter itself, so 5 comes back as it is, without a look
    // at the list of three.
    EXPECT_EQ(p.CurrentChapter(), 5);
    // The record written here has list mode off and a repeated entry, so neither may be lost or
    // tidied up on the way through Read and Write.
    KV3::testing_support::ExpectRecordRoundTrip([&p](KV3::CGFile& out) { return p.Write(out); },
                                                [](KV3::CGFile& in, KV3::CGFile& out) {
                                                    CGBookProgress copy;
                                                    return copy.Read(in) && copy.Write(out);
                                                });
    // Read has to report failure for a record cut off at any length, rather than accept the part
    // that is there.
    KV3::testing_support::ExpectEveryTruncationFails(
        KV3::testing_support::RecordBytes([&p](KV3::CGFile& out) { return p.Write(out); }),
        [](KV3::CGFile& in) {
            CGBookProgress copy;
            return copy.Read(in);
        });
}

TEST(Book, ListModeUnlocked3Then1) {
    CGBook book;
    // A fourth chapter so that chapter 3 exists.
    book.Parse(kThreeChapters.substr(0, kThreeChapters.size() - 8) +
               u"<CHAPTER><PAGE><TEXT>c3p0</TEXT></PAGE><PAGE><TEXT>c3p1</TEXT></PAGE></CHAPTER></STORY>");
    ASSERT_EQ(book.GetChapterCount(), 4);
    CGBookProgress p;
    p.m_arrUnlocked.clear();
    // The reading order is the order of unlocking, so the pages run c3p0, c3p1, c1p0 and chapter 1
    // comes after chapter 3.
    p.Unlock(3);
    p.Unlock(1);
    book.ApplyProgress(p);
    EXPECT_EQ(Shown(book), u"c1p0") << "opens at the newest";
    EXPECT_FALSE(book.CanGoForward()) << "the list ends at chapter 1";
    // Turning past the end is allowed and leaves the page as it is.
    book.NextPage();
    EXPECT_EQ(Shown(book), u"c1p0");
    ASSERT_TRUE(book.CanGoBack());
    book.PrevPage();
    EXPECT_EQ(Shown(book), u"c3p1") << "back reaches chapter 3 at its last page";
    book.PrevPage();
    EXPECT_EQ(Shown(book), u"c3p0");
    EXPECT_FALSE(book.CanGoBack());
    book.PrevPage();
    EXPECT_EQ(Shown(book), u"c3p0") << "nothing before the first page";
    EXPECT_TRUE(book.CanGoForward());
    // From c3p0 the first turn goes to c3p1 and the second crosses into chapter 1.
    book.NextPage();
    book.NextPage();
    EXPECT_EQ(Shown(book), u"c1p0");
}

// Ten listed chapters in a book of three clamp to 0, 1, 2, 2, ...: each
// chapter is read once, Next stops at the last spread instead of turning
// to it again, and what the book keeps lists no chapter twice.
TEST(Book, ChaptersClampedOntoOneAreReadOnce) {
    CGBook book;
    book.Parse(kThreeChapters);
    CGBookProgress p;
    p.ResetUnlocked(10);
    // Position 7 of the ten holds chapter 7, which clamps to 2. Once the repeats are gone, chapter
    // 2 is at position 2, and the current position has to move along with it.
    p.m_nChapter = 7;
    book.ApplyProgress(p);
    EXPECT_EQ(Shown(book), u"c2p0") << "the current chapter is kept";
    EXPECT_EQ(book.GetProgress().m_arrUnlocked, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(book.GetProgress().m_nChapter, 2);
    book.NextPage();
    book.NextPage();
    EXPECT_EQ(Shown(book), u"c2p2");
    EXPECT_FALSE(book.CanGoForward()) << "the last spread";
    book.NextPage();
    EXPECT_EQ(Shown(book), u"c2p2");
    std::u16string walk;
    // Walks back to the very first page, so a chapter kept twice would show up as repeated pages
    // in the text.
    while (book.CanGoBack()) {
        book.PrevPage();
        walk += Shown(book) + u" ";
    }
    EXPECT_EQ(walk, u"c2p1 c2p0 c1p0 c0p1 c0p0 ");
}

TEST(Book, ByNumberAndClampingCases) {
    CGBook book;
    book.Parse(kThreeChapters);
    struct Case {
        const char* name;
        bool listMode;
        std::vector<int32_t> unlocked;
        int32_t limit, chapter, page;
        std::u16string shown;
    };
    // By number, chapter 9 comes down to the limit: to 2, which exists, or to 5, which the book of
    // three chapters does not have, so nothing is shown. Page 8 of chapter 2 becomes its last
    // page, 2, and page -3 becomes 0. In list mode the listed chapter 7 becomes 2, but a position
    // outside the list is not brought back into it.
    const Case cases[] = {
        {"chapter above the limit lowered", false, {}, 2, 9, 0, u"c2p0"},
        {"limit past the book shows nothing", false, {}, 5, 9, 0, u"-"},
        {"page past the end to the last", false, {}, 3, 2, 8, u"c2p2"},
        {"negative page to 0", false, {}, 3, 0, -3, u"c0p0"},
        {"listed chapter past the book clamped", true, {7}, 1, 0, 0, u"c2p0"},
        {"index outside the list shows nothing", true, {0}, 1, 4, 0, u"-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGBookProgress p;
        // The fields are set directly, since Unlock would not produce these combinations.
        p.m_bListMode = c.listMode;
        p.m_arrUnlocked = c.unlocked;
        p.m_nLimit = c.limit;
        p.m_nChapter = c.chapter;
        p.m_nPage = c.page;
        book.ApplyProgress(p);
        EXPECT_EQ(Shown(book), c.shown);
    }
    // By number the limit bounds turning forward.
    CGBookProgress p;
    p.m_bListMode = false;
    // Chapters 0 and 1 can be reached by turning. The first case above opens at chapter 2 under
    // the same limit, so the bound for turning is one chapter tighter than the one for opening.
    p.m_nLimit = 2;
    p.m_nChapter = 0;
    book.ApplyProgress(p);
    std::u16string walk;
    for (int i = 0; i < 5; ++i) {
        // The page is noted before each turn. Five turns over three reachable pages leave c1p0
        // standing for the last two, which shows that the limit holds on repeated calls.
        walk += Shown(book) + u" ";
        book.NextPage();
    }
    EXPECT_EQ(walk, u"c0p0 c0p1 c1p0 c1p0 c1p0 ");
}

}  // namespace
