/*
 * Checks the guide parser and its reading position on small UTF-16 documents held in the code. One
 * shared sample feeds most of the tests: it is parsed first, then a position is set, and the
 * getters for images, texts, page number and chapter title answer for that position without taking
 * a page themselves. Other tests feed damaged markup, every shortened copy of the sample, and both
 * ways of ending a picture tag. The last two cover clamping of the position and turning pages past
 * a chapter that has none.
 */
#include "game/guide/CGStrategyGuideXML.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/os/Text.h"

namespace {

// Contents: three chapters; "Second" has no chapter element, "First" two
// pages (the second with two pictures), "Third" one page; "Thirdx" matches
// no contents line.
const std::u16string kStrategyGuideXMLGuide =
    u"\xFEFF<toc name=\"contents\"><h2>Walkthrough</h2><ul><li>First</li><li>Second</li><li>Third</li></ul></toc>"
    u"<guide version=\"2\">"
    u"<chapter id=\"1\"><h2>First</h2>"
    u"<page kind=\"a\"><ul><li>one</li><li>two</li></ul></page>"
    u"<page><img src=\"p1.png\" position=\"0\"/><img position=\"1\" src='q.png'/><ul><li>three</li></ul></page>"
    u"</chapter>"
    u"<chapter><h2>Thirdx</h2><page><ul><li>lost</li></ul></page></chapter>"
    u"<chapter><h2>Third</h2><page><ul><li>last</li></ul></page></chapter>"
    u"</guide>";

// Returns the guide on the heap, so a caller gets a freshly parsed object with its position at the
// starting value and nothing left from an earlier case.
std::unique_ptr<CGStrategyGuideXML> Parsed(const std::u16string& text) {
    auto guide = std::make_unique<CGStrategyGuideXML>();
    guide->Parse(text);
    return guide;
}

// Turns a null result into visible text. Building a std::u16string from a null pointer is
// undefined, so without this a missing value would break the test instead of failing a comparison.
std::u16string Text(const char16_t* text) { return text ? text : u"(null)"; }

TEST(CGStrategyGuideXML, ReadsContentsChaptersPagesImagesAndTexts) {
    CGStrategyGuideXML guide;
    guide.Parse(kStrategyGuideXMLGuide);
    // Fatal on purpose: the lookups below dereference chapters and pages directly, which makes
    // sense only once the contents were read.
    ASSERT_EQ(guide.GetChapterCount(), 3);
    EXPECT_EQ(Text(guide.GetContentsTitle()), u"Walkthrough");
    EXPECT_EQ(Text(guide.GetAttributes().GetString(u"name")), u"contents");
    // "name" stands on the toc tag and "version" on the guide tag, yet both are read from one
    // attribute set.
    EXPECT_EQ(Text(guide.GetAttributes().GetString(u"version")), u"2");
    EXPECT_EQ(guide.GetPageCount(0), 2);
    EXPECT_EQ(guide.GetPageCount(1), 0);  // no chapter element
    EXPECT_EQ(guide.GetPageCount(2), 1);  // "Thirdx" differs by one character
    // An index past the contents gives -1, which keeps it apart from the 0 of a listed chapter
    // without pages.
    EXPECT_EQ(guide.GetPageCount(3), -1);
    EXPECT_EQ(Text(guide.FindChapter(u"Third")->m_arrPages[0]->m_pTextList->m_arrTexts[0].c_str()), u"last");
    // Titles are compared with case, so "third" does not find "Third".
    EXPECT_EQ(guide.FindChapter(u"third"), nullptr);

    // Selects the second page of "First"; the image and text getters below read from this page.
    guide.SetPosition({0, 1});
    ASSERT_EQ(guide.GetImageCount(), 2);
    EXPECT_EQ(Text(guide.GetImageAttribute(0, u"src")), u"p1.png");
    EXPECT_EQ(Text(guide.GetImageAttribute(1, u"position")), u"1");
    EXPECT_EQ(guide.GetImageAttribute(1, u"src"), nullptr);  // single quotes are not read
    ASSERT_EQ(guide.GetTextCount(), 1);
    EXPECT_EQ(Text(guide.GetText(0)), u"three");
    EXPECT_EQ(guide.GetText(1), nullptr);
    EXPECT_EQ(guide.GetPageNumber(), 1);
    // "First" holds pages 0 and 1 and "Second" adds none, so the first page of "Third" is number
    // 2.
    guide.SetPosition({2, 0});
    EXPECT_EQ(guide.GetPageNumber(), 2);  // numbers run across chapters
    EXPECT_EQ(Text(guide.GetCurrentChapterTitle()), u"Third");
}

// The counts tell how far parsing got: -1 pages means that chapter 0 itself is absent, 0 means it
// is listed in the contents but received no page.
TEST(CGStrategyGuideXML, DamagedOrEmptyDocuments) {
    struct Case {
        const char* what;
        std::u16string text;
        int32_t chapters;
        int32_t firstPages;
    };
    // An element without its end tag is dropped, while what was complete before it stays. In "li
    // not closed" A is kept and B is lost, hence one chapter. The unclosed img is the exception in
    // the page count, since its page is closed and still counts.
    const Case cases[] = {
        {"no toc", u"<guide><chapter><h2>A</h2><page><ul><li>x</li></ul></page></chapter></guide>", 0, -1},
        {"toc not closed", u"<toc><h2>T</h2><ul><li>A</li></ul>", 0, -1},
        {"li not closed", u"<toc><ul><li>A</li><li>B</ul></toc>", 1, 0},
        {"guide not closed", u"<toc><ul><li>A</li></ul></toc><guide><chapter><h2>A</h2><page></page></chapter>", 1, 0},
        {"chapter not closed", u"<toc><ul><li>A</li></ul></toc><guide><chapter><h2>A</h2><page></page></guide>", 1, 0},
        {"page not closed", u"<toc><ul><li>A</li></ul></toc><guide><chapter><h2>A</h2><page><ul>", 1, 0},
        {"img not closed",
         u"<toc><ul><li>A</li></ul></toc><guide><chapter><h2>A</h2><page><img src=\"a\"</page></chapter></guide>", 1,
         1},
        {"attribute quote open", u"<toc a=\"x><ul><li>A</li></ul></toc>", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGStrategyGuideXML guide;
        guide.Parse(c.text);
        EXPECT_EQ(guide.GetChapterCount(), c.chapters);
        EXPECT_EQ(guide.GetPageCount(0), c.firstPages);
    }
    // Every cut of the sample parses without a fault.
    for (size_t cut = 0; cut < kStrategyGuideXMLGuide.size(); ++cut) {
        // The cut counts UTF-16 units and starts at 0, so the empty text and a lone byte order
        // mark are among the inputs.
        CGStrategyGuideXML guide;
        guide.Parse(kStrategyGuideXMLGuide.substr(0, cut));
        // A shortened contents list may yield fewer than three chapters, but a cut must not make
        // up additional ones.
        ASSERT_LE(guide.GetChapterCount(), 3);
    }
}

// Two pictures in every order of the two tag endings: each picture is its
// own image with its own attributes, whichever ending comes next.
TEST(CGStrategyGuideXML, ImagesEndedEitherWayInAnyOrderAreAllKept) {
    for (const std::u16string first : {u"/>", u"></img>"}) {
        for (const std::u16string second : {u"/>", u"></img>"}) {
            SCOPED_TRACE(plat::Utf16ToUtf8(first + u" then " + second));
            CGStrategyGuideXML guide;
            // Adjacent literals join before the + operators run, so the chosen endings land
            // directly behind the position attributes. The differing src and position values
            // reveal a picture that took over its neighbour's attributes.
            guide.Parse(u"<toc><ul><li>A</li></ul></toc><guide><chapter><h2>A</h2><page>"
                        u"<img src=\"s.png\" position=\"4\"" + first + u"<img src=\"t.png\" position=\"5\"" +
                        second + u"<ul><li>t</li></ul></page></chapter></guide>");
            guide.SetPosition({0, 0});
            ASSERT_EQ(guide.GetImageCount(), 2);
            EXPECT_EQ(Text(guide.GetImageAttribute(0, u"src")), u"s.png");
            EXPECT_EQ(Text(guide.GetImageAttribute(0, u"position")), u"4");
            EXPECT_EQ(Text(guide.GetImageAttribute(1, u"src")), u"t.png");
            EXPECT_EQ(Text(guide.GetImageAttribute(1, u"position")), u"5");
            // The list behind the pictures must survive too, which shows that the second ending
            // did not swallow what follows it.
            EXPECT_EQ(Text(guide.GetText(0)), u"t");
        }
    }
}

// The chapter is limited first, then the page within that chapter. A negative chapter is left as
// it is and its page is not limited.
TEST(CGStrategyGuideXML, SetPositionClamps) {
    struct Case {
        CGSGPosition in, out;
    };
    // The highest page is the page count minus one: chapter 0 has two pages, so 7 becomes 1.
    // Chapter 1 has none, so 0 becomes -1. Chapter 9 becomes 2, the last of three.
    const Case cases[] = {
        {{9, 0}, {2, 0}},  {{0, -3}, {0, 0}}, {{0, 7}, {0, 1}},
        {{1, 0}, {1, -1}}, {{-1, 5}, {-1, 5}}, {{-4, -2}, {-4, -2}},
    };
    for (const Case& c : cases) {
        const auto guide = Parsed(kStrategyGuideXMLGuide);
        // After parsing no chapter is selected yet; callers have to set a position before they
        // read a page.
        EXPECT_EQ(guide->GetPosition(), (CGSGPosition{-1, 0}));
        guide->SetPosition(c.in);
        EXPECT_EQ(guide->GetPosition(), c.out) << c.in.m_nChapter << "," << c.in.m_nPage;
    }
    CGStrategyGuideXML empty;
    empty.SetPosition({3, 2});
    // With no chapters the upper limit is 0 - 1 = -1, so 3 becomes -1, and the page 2 stays
    // because there is no chapter to limit it.
    EXPECT_EQ(empty.GetPosition(), (CGSGPosition{-1, 2}));
}

TEST(CGStrategyGuideXML, TurnsPagesAcrossChaptersWithPages) {
    const auto parsed = Parsed(kStrategyGuideXMLGuide);
    CGStrategyGuideXML& guide = *parsed;
    guide.SetPosition({0, 0});
    EXPECT_FALSE(guide.HasPrevPage());
    EXPECT_TRUE(guide.HasNextPage());
    guide.NextPage();
    EXPECT_EQ(guide.GetPosition(), (CGSGPosition{0, 1}));
    guide.NextPage();  // chapter 1 has no pages
    EXPECT_EQ(guide.GetPosition(), (CGSGPosition{2, 0}));
    EXPECT_FALSE(guide.HasNextPage());
    EXPECT_TRUE(guide.HasPrevPage());
    guide.NextPage();  // last page of the last chapter with pages
    EXPECT_EQ(guide.GetPosition(), (CGSGPosition{2, 0}));
    guide.PrevPage();
    EXPECT_EQ(guide.GetPosition(), (CGSGPosition{0, 1}));
    // The first call goes from page 1 to page 0, the second finds nothing before it and leaves the
    // position alone.
    guide.PrevPage();
    guide.PrevPage();
    EXPECT_EQ(guide.GetPosition(), (CGSGPosition{0, 0}));

    // Without a selected chapter paging does not start by itself: NextPage keeps the position
    // although pages exist.
    guide.SetPosition({-1, 0});
    EXPECT_FALSE(guide.HasNextPage());
    guide.NextPage();
    EXPECT_EQ(guide.GetPosition(), (CGSGPosition{-1, 0}));
}

}  // namespace
