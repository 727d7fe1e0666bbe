/*
 * Checks how CGTextBlock cuts text into lines and where it places them in a box, using a small
 * font that is written out and read back before each test. Each glyph advances the pen by 10 and
 * each line is 20 high, so a width of 50 holds five units, a height of 50 holds two lines, and
 * every expected table can be worked out by hand. Lines are cut while wrapping, so a test that
 * depends on the width sets it first. The layout tests take separate flags for the block within
 * the box and for the lines within the block.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/CGImgFont.h"
#include "render/CGTextBlock.h"
#include "render/FontDraw.h"
#include "tests/render/FontFileWriter.h"
#include "tests/render/RenderTestFiles.h"

using namespace KV3;

namespace {

using Lines = std::vector<std::u16string>;

// Printable ASCII glyphs 9 pixels wide with letter spacing 1: every unit
// with a glyph advances the pen by 10. TAB, CR and LF have no glyph. Lines
// are 20 pixels high.
class TextBlock : public testing::Test {
protected:
    // A failed ASSERT here skips the test body, but googletest still runs TearDown, so m_font has
    // to exist by then and is created with the fixture.
    void SetUp() override {
        ASSERT_TRUE(m_setup.Ok());
        TestFontFile file;
        file.header = CGFontHeader{20, 0, 0, 1};
        file.groups = {UniformGroup(0x20, 0x7E, 9)};
        auto mem = MakeReadBack(false, [&](CGFile& f) { return WriteFontFile(f, file); });
        ASSERT_TRUE(mem);
        ASSERT_TRUE(m_font->Read(mem.get()));
    }
    void TearDown() override { m_font->Release(); }

    // Builds its own string from each line, so the result can be compared after the block has
    // changed.
    static Lines LinesOf(const CGTextBlock& block) {
        Lines lines;
        for (int32_t i = 0; i < block.GetLineCount(); ++i) lines.emplace_back(block.GetLine(i));
        return lines;
    }

    DataFilesSetup m_setup;
    CGImgFont* m_font = new CGImgFont;
};

// Narrows a text for failure messages and spells out the control characters that would break up
// the output. The cast keeps one byte per unit, which is enough because the texts here are ASCII.
std::string Show(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) {
        if (c == u'\n') out += "\\LF";
        else if (c == u'\r') out += "\\CR";
        else if (c == u'\t') out += "\\TAB";
        else out += static_cast<char>(c);
    }
    return out;
}

}  // namespace

// A line may fill the width exactly: at 50, "aaaaa" takes 5 x 10 and stays whole, and the space
// after it, which would end at 60, is the unit that overflows.
TEST_F(TextBlock, WrappingRules) {
    struct Case {
        float width;
        const char16_t* text;
        Lines lines;
    };
    // In "ab  cdefg" at 60, "ab  cd" fills the line and e overflows. The cut falls at the second
    // space, which is dropped, while the first stays in "ab ". With no space to cut at,
    // "abcdefghijkl" at 55 breaks before f, whose end at 60 passes the width.
    const Case cases[] = {
        {100, u"a\n\nb", {u"a", u"", u"b"}},
        {100, u"\n", {u""}},
        {100, u"", {}},
        {100, u"abc", {u"abc"}},
        {100, u"a\\nb", {u"a", u"b"}},                         // backslash and n break the line
        {100, u"a\tb", {u"a   b"}},                            // a TAB becomes three spaces
        {100, u"ab\r\ncd", {u"ab", u"cd"}},
        {100, u"ab  \ncd", {u"ab  ", u"cd"}},                  // LF keeps trailing spaces
        {100, u"aaaa bbbb cccc", {u"aaaa bbbb", u"cccc"}},     // cut at the space after the second word
        {40, u"aa bb cc dd", {u"aa", u"bb", u"cc", u"dd"}},
        {55, u"abcdefghijkl", {u"abcde", u"fghij", u"kl"}},    // an overlong word breaks where it overflows
        {50, u"ab cdefghijkl", {u"ab", u"cdefg", u"hijkl"}},   // moved down first, then broken
        {50, u"aaaaa bb", {u"aaaaa", u"bb"}},                  // the space at the overflow is dropped
        {60, u"ab  cdefg", {u"ab ", u"cdefg"}},                // only the last space goes at a cut
        {80, u"ab\tcdefghij", {u"ab  ", u"cdefghij"}},         // cut inside a TAB: reading goes on after it
        {100, u"aaaa bbbbb\r\nc", {u"aaaa bbbbb", u"c"}},      // CR takes no room on a full line
        {100, u"aaaa bbbbb\\nc", {u"aaaa bbbbb", u"c"}},       // nor does the backslash-n break
        {100, u"a\x01" u"b", {u"a\x01" u"b"}},                  // a unit without glyph stays in the line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Show(c.text) + " at " + std::to_string(int(c.width)));
        // Wrap appends to what is there, so each case needs a block of its own.
        CGTextBlock block;
        block.SetWidth(c.width);
        ASSERT_TRUE(block.Wrap(m_font, c.text));
        EXPECT_EQ(LinesOf(block), c.lines);
    }
}

// The page height limits the lines to the whole number that fits: 50 / 20 gives two, 40 / 20 still
// gives two, and 39.5 / 20 gives one. Text beyond that is left out of the block.
TEST_F(TextBlock, PagingRules) {
    struct Case {
        float width;
        float height;
        const char16_t* text;
        Lines lines;
    };
    const Case cases[] = {
        {100, 50, u"aaaa bbbb cccc dddd eeee", {u"aaaa bbbb", u"cccc dddd"}},  // 2.5 line heights
        {50, 50, u"abcdefghijklmnop", {u"abcde", u"fghij"}},  // the third line would begin inside a word
        {100, 50, u"a\nb\nc", {u"a", u"b"}},
        {100, 50, u"a\nb", {u"a", u"b"}},
        {100, 40, u"a\nb", {u"a", u"b"}},  // exactly two line heights
        {100, 39.5f, u"a\nb", {u"a"}},
        {100, 15, u"abc", {}},             // below one line height
        {100, 100, u"a\\nb", {u"a\\nb"}},  // backslash and n are plain characters here
        {100, 100, u"a\tb\r\nc", {u"a   b", u"c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Show(c.text) + " in " + std::to_string(c.height));
        CGTextBlock block;
        block.SetWidth(c.width);
        // The return value counts the lines added, which on an empty block is the same as the line
        // count.
        EXPECT_EQ(block.WrapPage(m_font, c.text, c.height), static_cast<int32_t>(c.lines.size()));
        EXPECT_EQ(LinesOf(block), c.lines);
    }
}

// WrapPage takes the height of the lines already in the block off the page first, whereas
// SetTextPage drops those lines and has the whole height to fill.
TEST_F(TextBlock, PagingCountsTheLinesAlreadyThere) {
    CGTextBlock block;
    block.SetWidth(100);
    ASSERT_TRUE(block.Wrap(m_font, u"x"));
    EXPECT_EQ(block.WrapPage(m_font, u"a\nb\nc", 50), 1) << "50 less one line of 20 leaves room for one";
    EXPECT_EQ(LinesOf(block), (Lines{u"x", u"a"}));
    EXPECT_EQ(block.SetTextPage(m_font, u"a\nb\nc", 50), 2) << "SetTextPage starts empty";
    EXPECT_EQ(LinesOf(block), (Lines{u"a", u"b"}));
}

// Rejected calls must return before they touch the block. A successful wrap would set the first
// line back to 0, so finding it still at 3 shows that none of them got that far.
TEST_F(TextBlock, NullsAndZeroSizesChangeNothing) {
    CGTextBlock block;
    block.SetWidth(100);
    ASSERT_TRUE(block.Wrap(m_font, u"keep"));
    // The block holds a single line, yet 3 is kept as given: SetFirstLine does not limit the value
    // to the lines present.
    block.SetFirstLine(3);
    EXPECT_FALSE(block.Wrap(nullptr, u"x"));
    EXPECT_FALSE(block.Wrap(m_font, nullptr));
    EXPECT_EQ(block.WrapPage(nullptr, u"x", 100), 0);
    EXPECT_EQ(block.WrapPage(m_font, nullptr, 100), 0);
    EXPECT_EQ(block.WrapTextPage(m_font, u"x", 0, 100), 0);
    EXPECT_EQ(block.WrapTextPage(m_font, u"x", 100, 0), 0);
    EXPECT_EQ(block.WrapTextPage(m_font, u"x", -5, 100), 0);
    EXPECT_EQ(block.GetFirstLine(), 3);
    // Set only now, because the checks above need a usable width for their null or zero argument
    // to be the sole reason for refusal.
    block.SetWidth(0);
    EXPECT_FALSE(block.Wrap(m_font, u"x"));
    EXPECT_EQ(LinesOf(block), (Lines{u"keep"}));
}

// Both calls make the block start again from its top line. They differ in whether the old lines
// survive, and the widest line has to follow the lines that are left.
TEST_F(TextBlock, WrapAppendsSetTextReplacesAndBothResetTheFirstLine) {
    CGTextBlock block;
    block.SetWidth(100);
    ASSERT_TRUE(block.Wrap(m_font, u"one"));
    block.SetFirstLine(2);
    ASSERT_TRUE(block.Wrap(m_font, u"two\nthree"));
    EXPECT_EQ(block.GetFirstLine(), 0);
    EXPECT_EQ(LinesOf(block), (Lines{u"one", u"two", u"three"}));
    // "three" is the widest at 5 x 10, so the spacing after the last glyph is part of a line's
    // width.
    EXPECT_EQ(block.GetWidestLine(), 50);
    block.SetFirstLine(1);
    ASSERT_TRUE(block.SetText(m_font, u"four  \nab"));
    EXPECT_EQ(block.GetFirstLine(), 0);
    EXPECT_EQ(LinesOf(block), (Lines{u"four  ", u"ab"}));
    EXPECT_EQ(block.GetWidestLine(), 60) << "trailing spaces count";
    EXPECT_EQ(block.GetHeight(m_font), 40);
    // Without a font the height is the bare number of lines, as if each were 1 high.
    EXPECT_EQ(block.GetHeight(nullptr), 2);
}

// A block wrapped again reuses the strings of its old lines and its room for
// the line being read: every text comes out as from a new block, whether
// its lines are shorter, longer, fewer or more than those before.
TEST_F(TextBlock, WrappingAgainGivesTheLinesOfANewBlock) {
    // The order alternates long, short and empty texts, so that leftovers of a longer line or of a
    // larger line count would show up in the next result.
    const char16_t* const texts[] = {
        u"abcdefghijkl mnop", u"ab", u"a\n\nbcdefghijklmnopqrstuvwxyz", u"", u"xy z", u"abcde abcde abcde abcde",
    };
    // Lives through both passes, so the first paged text also meets the lines left by the last
    // unpaged one. The fresh block beside it gives the expected result each time.
    CGTextBlock reused;
    reused.SetWidth(50);
    for (const bool paging : {false, true}) {
        for (const char16_t* text : texts) {
            SCOPED_TRACE(Show(text) + (paging ? " paged" : ""));
            CGTextBlock fresh;
            fresh.SetWidth(50);
            if (paging) {
                // A height of 70 leaves room for three lines, so the longer texts are cut off by
                // the page and not by their end.
                EXPECT_EQ(reused.SetTextPage(m_font, text, 70), fresh.SetTextPage(m_font, text, 70));
            } else {
                ASSERT_TRUE(reused.SetText(m_font, text));
                ASSERT_TRUE(fresh.SetText(m_font, text));
            }
            EXPECT_EQ(LinesOf(reused), LinesOf(fresh));
            EXPECT_EQ(reused.GetWidestLine(), fresh.GetWidestLine());
        }
    }
    // Copying into a block that has been used must also replace its old lines completely: four
    // lines of two units each arrive here.
    CGTextBlock source;
    source.SetWidth(30);
    ASSERT_TRUE(source.Wrap(m_font, u"ab cd ef gh"));
    reused.CopyFrom(source);
    EXPECT_EQ(LinesOf(reused), (Lines{u"ab", u"cd", u"ef", u"gh"}));
}

// CopyFrom takes over width, widest line and lines. ClearLines and Reset both empty the block, but
// only Reset also returns the first line to 0.
TEST_F(TextBlock, CopyResetAndClear) {
    CGTextBlock source;
    source.SetWidth(70);
    ASSERT_TRUE(source.Wrap(m_font, u"abc def ghi"));
    CGTextBlock copy;
    // Another width and another line, so that the copy has something to overwrite in both.
    copy.SetWidth(5);
    ASSERT_TRUE(copy.Wrap(m_font, u"x"));
    copy.CopyFrom(source);
    EXPECT_EQ(copy.GetWidth(), 70);
    EXPECT_EQ(copy.GetWidestLine(), source.GetWidestLine());
    EXPECT_EQ(LinesOf(copy), LinesOf(source));
    EXPECT_EQ(LinesOf(copy), (Lines{u"abc def", u"ghi"}));

    copy.SetFirstLine(1);
    copy.ClearLines();
    EXPECT_TRUE(copy.IsEmpty());
    EXPECT_EQ(copy.GetFirstLine(), 1) << "ClearLines keeps the first line";
    ASSERT_TRUE(copy.Wrap(m_font, u"x"));
    // The Wrap above has already put the first line at 0, so it is raised again to give Reset
    // something to undo.
    copy.SetFirstLine(1);
    copy.Reset();
    EXPECT_TRUE(copy.IsEmpty());
    EXPECT_EQ(copy.GetFirstLine(), 0);
    EXPECT_EQ(copy.UpdateWidestLine(m_font), 0);
    EXPECT_FALSE(source.IsEmpty());
}

TEST_F(TextBlock, LayoutPlacesTheBlockAndAnchorsTheLines) {
    // Box 10..210 by 20..220; block width 100; three lines of 20 (H = 60).
    const CGRect box{10, 20, 210, 220, 0.5f};
    struct Case {
        const char* name;
        uint32_t blockFlags, textFlags;
        float x, y;
        int32_t step, fitting;
    };
    // Block flags move the block's left or top edge: centred across gives 10 + (200 - 100) / 2 =
    // 60, centred down 20 + (200 - 60) / 2 = 90. Text flags then move the anchor inside the block,
    // so right-aligned lines start from 10 + 100 = 110. With centre and right both set, centre
    // wins: 60 + 50 = 110. The fitting count divides the room below y by the line height even when
    // the step is halved: (220 - 30) / 20 gives 9.
    const Case cases[] = {
        {"top left", 0, 0, 10, 20, 20, 10},
        {"block centred across", kTextBlockCenterX, 0, 60, 20, 20, 10},
        {"block right", kTextBlockRight, 0, 110, 20, 20, 10},
        {"block centred down", kTextBlockCenterY, 0, 10, 90, 20, 6},
        {"block bottom", kTextBlockBottom, 0, 10, 160, 20, 3},
        {"lines right", 0, kFontDrawRightX, 110, 20, 20, 10},
        {"lines centred", 0, kFontDrawCenterX, 60, 20, 20, 10},
        {"lines centred both ways", kTextBlockCenterX, kFontDrawCenterX | kFontDrawRightX, 110, 20, 20, 10},
        // (20 + 60 / 2) - (60 - 20) x 0.5 = 30, with half steps.
        {"lines middle", 0, kFontDrawMiddleY, 10, 30, 10, 9},
        // (20 + 30) - (60 - 20) = 10
        {"lines bottom", 0, kFontDrawBottomY, 10, 10, 20, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGTextBlock block;
        block.SetWidth(100);
        ASSERT_TRUE(block.Wrap(m_font, u"a\nb\nc"));
        // No case expects -1, so an output that Layout failed to write is noticed.
        float x = -1, y = -1;
        int32_t step = -1, fitting = -1;
        ASSERT_TRUE(block.Layout(m_font, box, c.blockFlags, c.textFlags, &x, &y, &step, &fitting));
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(step, c.step);
        EXPECT_EQ(fitting, c.fitting);
    }
}

// The anchor is cut to whole pixels before the fitting lines are counted: y 3.9 becomes 3, and the
// count starts from there.
TEST_F(TextBlock, LayoutTruncatesTheAnchorTowardZero) {
    CGTextBlock block;
    block.SetWidth(11);
    ASSERT_TRUE(block.Wrap(m_font, u"a"));
    float x = 0, y = 0;
    int32_t step = 0, fitting = 0;
    ASSERT_TRUE(block.Layout(m_font, CGRect{-7.5f, 3.9f, 100, 100, 0}, 0, kFontDrawCenterX, &x, &y, &step, &fitting));
    EXPECT_EQ(x, -2.0f);  // -7.5 + 5.5
    EXPECT_EQ(y, 3.0f);
    EXPECT_EQ(fitting, 4);  // (100 - 3) / 20
}

// The first line is lowered to at most the line count less the fitting lines: 10 - 4 = 6 for a
// start at 8. When 25 lines would fit it goes to 0, and when none fits the limit is 10, so 2
// stays.
TEST_F(TextBlock, LayoutLowersTheFirstLineWhenTheLinesBelowWouldLeaveRoom) {
    struct Case {
        int32_t firstLine;
        float bottom;
        int32_t lowered;
    };
    // Ten lines; a box 80 high fits four.
    for (const Case& c : {Case{8, 80, 6}, Case{6, 80, 6}, Case{3, 80, 3}, Case{9, 500, 0}, Case{2, 10, 2}}) {
        CGTextBlock block;
        block.SetWidth(100);
        ASSERT_TRUE(block.Wrap(m_font, u"0\n1\n2\n3\n4\n5\n6\n7\n8\n9"));
        block.SetFirstLine(c.firstLine);
        int32_t fitting = 0;
        // Each output pointer may be null when the caller does not want that value; the first line
        // is adjusted all the same.
        ASSERT_TRUE(block.Layout(m_font, CGRect{0, 0, 100, c.bottom, 0}, 0, 0, nullptr, nullptr, nullptr, &fitting));
        EXPECT_EQ(block.GetFirstLine(), c.lowered) << c.firstLine << " in " << c.bottom;
    }
}

TEST_F(TextBlock, LayoutNeedsAFontAndLines) {
    CGTextBlock block;
    float x = 0, y = 0;
    int32_t step = 0, fitting = 0;
    EXPECT_FALSE(block.Layout(m_font, CGRect{0, 0, 10, 10, 0}, 0, 0, &x, &y, &step, &fitting));
    // No width was set, so this also shows that a new block starts with one that can be wrapped
    // to.
    ASSERT_TRUE(block.Wrap(m_font, u"a"));
    EXPECT_FALSE(block.Layout(nullptr, CGRect{0, 0, 10, 10, 0}, 0, 0, &x, &y, &step, &fitting));
}
