/*
 * Tests reading image fonts, measuring text with them and the flag arithmetic shared by text
 * drawing. Most reading tests take a sample font description, change a field or two, write it to a
 * file in memory and read it back with CGImgFont; a refused file has to leave the font empty. The
 * tests on disk do the same through Load, which looks names up in the search folders, a list
 * shared by the whole process that the fixture clears before and after. The FontDraw tests need no
 * font file and compare plain functions with tables of values.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "foundation/CGDiskFile.h"
#include "foundation/CGMemFile.h"
#include "foundation/DataFiles.h"
#include "foundation/SearchFolders.h"
#include "render/CGImgFont.h"
#include "render/FontDraw.h"
#include "tests/foundation/LogCapture.h"
#include "tests/render/FontFileWriter.h"
#include "tests/render/RenderTestFiles.h"
#include "tests/support/Counted.h"
#include "tests/support/TempFolder.h"

using namespace KV3;

namespace {

using kv3test::Counted;

// Glyph with distinct values so a wrong pick shows.
CGFontGlyph Glyph(int32_t width, int32_t left, int32_t right, int32_t tag = 0) {
    // The tag is the glyph's number: it becomes atlasX, by which the tests recognise the glyph
    // that was picked. Atlas y (tag + 1) and y offset (tag % 3) are derived from it, so
    // neighbouring glyphs differ in those as well.
    return CGFontGlyph{tag, tag + 1, width, 12, tag % 3, left, right};
}

// Header 18/3/5/2; one group 0x20..0x7E of glyphs numbered by atlas x, a
// second group 0x41..0x42 that the first shadows, a third group 0x400..0x401,
// and a 2 x 1 atlas.
TestFontFile SampleFont() {
    TestFontFile font;
    font.header = CGFontHeader{18, 3, 5, 2};
    TestGlyphGroup ascii;
    ascii.first = 0x20;
    ascii.last = 0x7E;
    // Both ends count, which makes 0x7E - 0x20 + 1 = 95 glyphs, and the number has to fit the
    // range or the file is refused. Widths run from 4 to 10; 'A' (65) gets 65 % 7 + 4 = 6 and tag
    // 33.
    for (int32_t code = 0x20; code <= 0x7E; ++code) ascii.glyphs.push_back(Glyph(code % 7 + 4, 1, 2, code - 0x20));
    TestGlyphGroup shadowed;
    shadowed.first = 0x41;
    shadowed.last = 0x42;
    // Tags 900 and 901 lie outside the first group's 0 to 94, so a glyph taken from here by
    // mistake is recognised.
    shadowed.glyphs = {Glyph(99, 0, 0, 900), Glyph(98, 0, 0, 901)};
    TestGlyphGroup cyrillic;
    cyrillic.first = 0x400;
    cyrillic.last = 0x401;
    // One extra in each glyph is negative, which pulls the neighbouring letter closer.
    cyrillic.glyphs = {Glyph(10, -1, 3, 500), Glyph(11, 2, -2, 501)};
    font.groups = {ascii, shadowed, cyrillic};
    font.hasAtlas = true;
    font.atlas = TestImageRecord{2, 1, 1, {0xFF112233u, 0x00FFFFFFu}};
    return font;
}

// Writes the description to memory and reads it into the font, replacing what the font held. The
// result is also false when the file could not be written.
bool ReadFont(CGImgFont& font, const TestFontFile& file, bool scrambled = false) {
    auto mem = MakeReadBack(scrambled, [&](CGFile& f) { return WriteFontFile(f, file); });
    return mem && font.Read(mem.get());
}

// The state a refused read has to leave: default header, no markup, no atlas and no name, with
// nothing kept from the font before.
void ExpectCleared(const CGImgFont& font) {
    EXPECT_EQ(font.GetHeader(), CGFontHeader{});
    EXPECT_EQ(font.GetMarkup(), nullptr);
    EXPECT_EQ(font.GetAtlas(), nullptr);
    EXPECT_EQ(font.GetFileName().GetLength(), 0);
}

class ImgFont : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_setup.Ok()); }
    DataFilesSetup m_setup;
};

}  // namespace

TEST_F(ImgFont, FileRoundTripsThroughPlainAndScrambledFiles) {
    for (bool scrambled : {false, true}) {
        SCOPED_TRACE(scrambled ? "scrambled" : "plain");
        Counted<CGImgFont> font(new CGImgFont());
        ASSERT_TRUE(ReadFont(*font, SampleFont(), scrambled));
        EXPECT_EQ(font->GetHeader(), (CGFontHeader{18, 3, 5, 2}));
        EXPECT_EQ(font->GetLineHeight(), 18);
        EXPECT_EQ(font->GetLetterSpacing(), 2);
        const CFontSymbolsMarkup* markup = font->GetMarkup();
        ASSERT_NE(markup, nullptr);
        // The shadowed group is kept as well; which group answers for a code is settled when a
        // glyph is looked up.
        ASSERT_EQ(markup->GetGroupCount(), 3);
        EXPECT_EQ(markup->GetGroup(2)->firstCode, 0x400);
        EXPECT_EQ(markup->GetGroup(2)->lastCode, 0x401);
        EXPECT_EQ(markup->GetGroup(2)->glyphs[1].atlasX, 501);
        const CGImg32* atlas = font->GetAtlas();
        ASSERT_NE(atlas, nullptr);
        EXPECT_EQ(atlas->GetWidth(), 2);
        EXPECT_EQ(atlas->GetHeight(), 1);
        EXPECT_EQ(atlas->GetPixels()[0], 0xFF112233u);
        EXPECT_EQ(atlas->GetPixels()[1], 0x00FFFFFFu);
    }
}

TEST_F(ImgFont, GlyphsComeFromTheFirstGroupThatCoversTheCode) {
    Counted<CGImgFont> font(new CGImgFont());
    ASSERT_TRUE(ReadFont(*font, SampleFont()));
    const CFontSymbolsMarkup* markup = font->GetMarkup();
    const CGFontGlyph* a = markup->FindGlyph(u'A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->atlasX, 0x41 - 0x20) << "glyph 33 of the first group, not the shadowing group's";
    // Space and '~' are the first and last codes of their group, so both ends belong to the range.
    EXPECT_EQ(markup->FindGlyph(u' ')->atlasX, 0);
    EXPECT_EQ(markup->FindGlyph(u'~')->atlasX, 0x7E - 0x20);
    EXPECT_EQ(markup->FindGlyph(u'\u0401')->atlasX, 501);
    // Codes just outside a group's ends (0x7F, 0x3FF, 0x402), one below the first group and the
    // highest 16-bit code. A missing glyph is null, has width 0 and is no error.
    for (char16_t missing : {u'\t', u'\x7F', u'\u03FF', u'\u0402', u'\xFFFF'}) {
        EXPECT_EQ(markup->FindGlyph(missing), nullptr) << int(missing);
        EXPECT_FALSE(font->HasGlyph(missing));
        EXPECT_EQ(font->GetGlyphWidth(missing), 0);
    }
    EXPECT_TRUE(font->HasGlyph(u'A'));
    EXPECT_EQ(font->GetGlyphWidth(u'\u0400'), 10 - 1 + 3);
    // 6 + 1 + 2 = 9; the header's letter spacing of 2 is left out, as it belongs to the text and
    // not to the glyph.
    EXPECT_EQ(font->GetGlyphWidth(u'A'), (0x41 % 7 + 4) + 1 + 2);
}

TEST_F(ImgFont, TextWidthCountsExtrasByPositionInTheText) {
    TestFontFile file;
    file.header.letterSpacing = 1;
    TestGlyphGroup group;
    group.first = u'a';
    group.last = u'c';
    // Left extras are hundreds and right extras thousands, so a wrong sum tells which extra was
    // counted: "ab" is 11 + 1000 + 200 + 21 = 1232.
    group.glyphs = {Glyph(10, 100, 1000), Glyph(20, 200, 2000), Glyph(30, 300, 3000)};
    file.groups = {group};
    Counted<CGImgFont> font(new CGImgFont());
    ASSERT_TRUE(ReadFont(*font, file));
    struct Case {
        const char16_t* text;
        // Units to measure; 0 or a negative number means up to the terminator.
        int32_t n;
        int32_t width;
    };
    const Case cases[] = {
        {u"a", 0, 11},                               // neither extra of a lone character
        {u"ab", 0, 11 + 1000 + 200 + 21},            // first's right, second's left
        {u"abc", 0, 11 + 1000 + 200 + 21 + 2000 + 300 + 31},
        {u"a?b", 0, 11 + 1000 + 200 + 21},           // '?' has no glyph but is a position
        {u"?a?", 0, 100 + 11 + 1000},                // a is neither first nor last
        {u"abc", 2, 11 + 1000 + 200 + 21},           // two units: b is last
        {u"abc", -3, 11 + 1000 + 200 + 21 + 2000 + 300 + 31},
        {u"", 0, 0},
        {u"???", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(font->GetTextWidth(c.text, c.n), c.width) << std::u16string(c.text).size() << " units, n " << c.n;
    }
    EXPECT_EQ(font->GetTextWidth(nullptr, 0), 0);
    // A font that has read nothing measures 0 for a real text.
    Counted<CGImgFont> bare(new CGImgFont());
    EXPECT_EQ(bare->GetTextWidth(u"abc", 0), 0) << "no markup";
}

TEST_F(ImgFont, WalkingATextPlacesEachGlyphWhereDrawingPutsIt) {
    TestFontFile file;
    file.header.letterSpacing = 1;
    TestGlyphGroup group;
    group.first = u'a';
    group.last = u'b';
    group.glyphs = {Glyph(10, 3, 4, 0), Glyph(20, 5, 6, 1)};
    file.groups = {group};
    Counted<CGImgFont> font(new CGImgFont());
    ASSERT_TRUE(ReadFont(*font, file));
    std::vector<std::pair<int32_t, int32_t>> placed;  // (position, pen)
    // The letter spacing is handed in, as the markup is asked directly here. The callback gets the
    // position in the text, counting units without a glyph, and the pen with the glyph's left
    // extra already added.
    const int32_t advance = font->GetMarkup()->WalkText(u"ab-a", 0, 1, [&](const CGFontGlyph&, int32_t i, int32_t pen) {
        placed.emplace_back(i, pen);
    });
    // a at 0 (no left extra); pen 0 + 11 + 4 = 15; b: +5 -> 20, +21 +6 -> 47;
    // '-' nothing; a: +3 -> 50, +11 and no right extra (last) -> 61.
    EXPECT_EQ(placed, (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {1, 20}, {3, 50}}));
    EXPECT_EQ(advance, 61);
    // Walking and measuring have to agree, or centred and right-aligned text would be drawn off
    // its place.
    EXPECT_EQ(advance, font->GetTextWidth(u"ab-a", 0));
}

TEST_F(ImgFont, MarkupAndAtlasAreOptional) {
    TestFontFile file;
    file.header = CGFontHeader{7, 0, 0, 0};
    // Without markup the file still loads; there are just no glyphs to find.
    file.hasMarkup = false;
    Counted<CGImgFont> font(new CGImgFont());
    ASSERT_TRUE(ReadFont(*font, file));
    EXPECT_EQ(font->GetLineHeight(), 7);
    EXPECT_EQ(font->GetMarkup(), nullptr);
    EXPECT_EQ(font->GetAtlas(), nullptr);
    EXPECT_FALSE(font->HasGlyph(u'a'));

    file.hasMarkup = true;  // an empty glyph table
    // Reading again into the same font replaces its content. A table without groups gives a markup
    // object with zero groups, which is not the same as the null of a file without markup.
    ASSERT_TRUE(ReadFont(*font, file));
    ASSERT_NE(font->GetMarkup(), nullptr);
    EXPECT_EQ(font->GetMarkup()->GetGroupCount(), 0);
}

// A glyph count has to equal last - first + 1, counts have to fit what the file holds, and an
// atlas record has to bring its pixels. One wrong record empties the whole font, even when the
// groups before it were read well.
TEST_F(ImgFont, MalformedFilesAreRefusedWholeWithALogLine) {
    struct Case {
        const char* name;
        TestFontFile file;
    };
    std::vector<Case> cases;
    {
        TestFontFile f = SampleFont();
        f.groups[2].declaredCount = 3;  // codes 0x400..0x401 are two glyphs
        cases.push_back({"glyph count above the code range", f});
    }
    {
        TestFontFile f = SampleFont();
        f.groups[1].declaredCount = 1;
        // The glyph is dropped along with the count, so the file's length agrees with the count
        // and only the range 0x41 to 0x42 contradicts it.
        f.groups[1].glyphs.resize(1);
        cases.push_back({"glyph count below the code range", f});
    }
    {
        TestFontFile f = SampleFont();
        f.groups[1].declaredCount = 0;
        // Count and content agree here too; a range of two codes cannot go without glyphs.
        f.groups[1].glyphs.clear();
        cases.push_back({"no glyphs for a code range", f});
    }
    {
        TestFontFile f = SampleFont();
        // With first 0x41 the range holds 0x40 - 0x41 + 1 = 0 codes, while two glyphs follow.
        f.groups[1].last = 0x40;  // a range of no codes
        cases.push_back({"glyphs for no codes", f});
    }
    {
        TestFontFile f = SampleFont();
        f.declaredGroupCount = 100000;
        cases.push_back({"group count past the end of the file", f});
    }
    {
        TestFontFile f = SampleFont();
        // The lowest 32-bit value, which has no positive counterpart and turns huge when taken as
        // unsigned.
        f.declaredGroupCount = INT32_MIN;
        cases.push_back({"negative group count", f});
    }
    {
        TestFontFile f = SampleFont();
        f.groups[0].first = 0;
        f.groups[0].last = 0x7FFFFFFE;
        // The count matches its range of 0 to 0x7FFFFFFE, so only the file's size can refuse it.
        // It is the highest signed 32-bit count, and the bytes for so many glyphs no longer fit in
        // 32 bits.
        f.groups[0].declaredCount = 0x7FFFFFFF;
        cases.push_back({"glyph count past the end of the file", f});
    }
    {
        TestFontFile f = SampleFont();
        f.atlas.present = 0;
        cases.push_back({"atlas record without pixels", f});
    }
    {
        TestFontFile f = SampleFont();
        // The record now claims 2 x 1000 pixels and brings two.
        f.atlas.height = 1000;
        cases.push_back({"atlas larger than the file", f});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Opened anew for each case, so the lines of an earlier case do not count for this one.
        LogCapture log;
        Counted<CGImgFont> font(new CGImgFont());
        ASSERT_TRUE(ReadFont(*font, SampleFont())) << "a good font first, to see it cleared";
        EXPECT_FALSE(ReadFont(*font, c.file));
        ExpectCleared(*font);
        EXPECT_FALSE(log.Text().empty());
    }
}

// Cuts the file at each length from 0 up to one byte short, so the end falls inside each record in
// turn. Wherever it falls, the read has to fail, leave the font empty and log something.
TEST_F(ImgFont, EveryCutOfAFontFileFails) {
    TestFontFile small = SampleFont();
    // Three glyphs instead of 95 keep the file, and with it the number of cuts, small.
    small.groups[0] = UniformGroup(u'a', u'c', 5);
    auto whole = MakeReadBack(false, [&](CGFile& f) { return WriteFontFile(f, small); });
    ASSERT_TRUE(whole);
    const uint32_t size = whole->GetSize(false);
    for (uint32_t cut = 0; cut < size; ++cut) {
        LogCapture log;
        auto file = CutCopy(*whole, cut);
        ASSERT_TRUE(file);
        Counted<CGImgFont> font(new CGImgFont());
        EXPECT_FALSE(font->Read(file.get())) << "cut at " << cut;
        ExpectCleared(*font);
        EXPECT_FALSE(log.Text().empty()) << "cut at " << cut;
    }
    Counted<CGImgFont> font(new CGImgFont());
    // No file at all is refused like a damaged one.
    EXPECT_FALSE(font->Read(nullptr));
    auto full = CutCopy(*whole, size);
    // The uncut copy loads, so the failures above come from the cuts and not from the copying.
    EXPECT_TRUE(font->Read(full.get()));
}

namespace {

class ImgFontFiles : public ImgFont {
protected:
    void SetUp() override {
        // The base fixture's check comes first; the folders below are added to what it has set up.
        ImgFont::SetUp();
        ASSERT_TRUE(m_folder.Valid());
        m_folder.MakeFolder("fonts");
        ASSERT_TRUE(Dir_SetCurrent(m_folder.Path16().c_str(), true));
        // Folders left in the shared list could answer for a name, so it is emptied before the
        // test's own folder goes in.
        SearchFolders_Clear();
        ASSERT_TRUE(SearchFolders_Add(m_folder.Sub16("fonts").c_str()));
    }
    // Keeps later tests from searching this test's folder.
    void TearDown() override { SearchFolders_Clear(); }

    void WriteDiskFont(const std::string& relative, const TestFontFile& font, bool scrambled) {
        const std::u16string path = m_folder.Sub16(relative);
        CGDiskFile file;
        // Set before Create, so the file is scrambled from its first byte.
        file.SetScrambled(scrambled);
        ASSERT_TRUE(file.Create(path.c_str(), GENERIC_WRITE));
        ASSERT_TRUE(WriteFontFile(file, font));
    }

    kv3test::TempFolder m_folder;
};

}  // namespace

TEST_F(ImgFontFiles, LoadFindsThePlainNameInTheSearchFoldersAndKeepsTheName) {
    // Written as Main.dat and asked for as main.dat, so finding it takes a match that ignores
    // case.
    WriteDiskFont("fonts/Main.dat", SampleFont(), false);
    Counted<CGImgFont> font(new CGImgFont());
    ASSERT_TRUE(font->Load(u"main.dat"));
    EXPECT_EQ(font->GetFileName().CompareText(u"main.dat"), 0);
    EXPECT_EQ(font->GetLineHeight(), 18);
    ASSERT_NE(font->GetAtlas(), nullptr);
}

TEST_F(ImgFontFiles, LoadFallsBackToTheScrambledDisguisedName) {
    const std::u16string disguised = FileNameMap_GetDisguisedName(u"title.dat");
    // If the table left the name as it is, the file would be found under its plain name and the
    // fallback would go untested.
    ASSERT_NE(disguised, u"title.dat") << "the test needs an extension the table disguises";
    // Copying unit by unit into a narrow string works because the disguised name is plain ASCII.
    // No file named title.dat exists, so only the fallback can find this one.
    WriteDiskFont("fonts/" + std::string(disguised.begin(), disguised.end()), SampleFont(), true);
    Counted<CGImgFont> font(new CGImgFont());
    ASSERT_TRUE(font->Load(u"title.dat"));
    // The font keeps the name it was asked for, not the one found on disk.
    EXPECT_EQ(font->GetFileName().CompareText(u"title.dat"), 0);
    EXPECT_EQ(font->GetMarkup()->GetGroupCount(), 3);
}

TEST_F(ImgFontFiles, LoadFailsForMissingOrDamagedFiles) {
    Counted<CGImgFont> font(new CGImgFont());
    EXPECT_FALSE(font->Load(u"absent.dat"));
    EXPECT_FALSE(font->Load(nullptr));
    TestFontFile broken = SampleFont();
    // One glyph declared for a range of 95 codes, so the file is found and opened but its content
    // is refused.
    broken.groups[0].declaredCount = 1;
    WriteDiskFont("fonts/broken.dat", broken, false);
    LogCapture log;
    EXPECT_FALSE(font->Load(u"broken.dat"));
    ExpectCleared(*font);
}

TEST(FontDraw, AlignmentFlagsMoveTheOriginAndTruncateIt) {
    // Line height 21, first offset 3, second offset 7. Middle moves up by 21 >> 1 = 10 and bottom
    // by 21; the two offsets together also make 10. Centre and right add up rather than exclude
    // each other: 100 - 15 - 31 = 54.
    const CGFontHeader header{21, 3, 7, 0};
    struct Case {
        uint32_t flags;
        float x, y;
        float wantX, wantY;
    };
    // Text width 31: half of it is 15.
    const Case cases[] = {
        {0, 100.0f, 50.0f, 100.0f, 50.0f},
        {kFontDrawCenterX, 100.0f, 50.0f, 85.0f, 50.0f},
        {kFontDrawRightX, 100.0f, 50.0f, 69.0f, 50.0f},
        {kFontDrawCenterX | kFontDrawRightX, 100.0f, 50.0f, 54.0f, 50.0f},
        {kFontDrawMiddleY, 100.0f, 50.0f, 100.0f, 40.0f},
        {kFontDrawBottomY, 100.0f, 50.0f, 100.0f, 29.0f},
        {kFontDrawOffset1 | kFontDrawOffset2, 100.0f, 50.0f, 100.0f, 40.0f},
        {0, 10.9f, -3.7f, 10.0f, -3.0f},  // toward zero
        {kFontDrawCenterX, 100.6f, 0.0f, 85.0f, 0.0f},
    };
    for (const Case& c : cases) {
        // The function moves x and y in place, so it gets copies of the table's values.
        float x = c.x, y = c.y;
        FontDraw_AlignOrigin(header, 31, c.flags, x, y);
        EXPECT_EQ(x, c.wantX) << "flags " << c.flags;
        EXPECT_EQ(y, c.wantY) << "flags " << c.flags;
    }
}

TEST(FontDraw, ShadowAndStateValuesFollowTheFlags) {
    EXPECT_EQ(FontDraw_ShadowColour(0xFFFFFFFFu), 0x4C000000u);  // 255 x 3 / 10 = 76
    EXPECT_EQ(FontDraw_ShadowColour(0x0A123456u), 0x03000000u);  // 10 -> 3
    // Text without alpha has a shadow without alpha.
    EXPECT_EQ(FontDraw_ShadowColour(0x00FFFFFFu), 0u);
    EXPECT_EQ(FontDraw_TextureFilter(kFontDrawLinear, true), 2);
    // The second argument says whether texels land exactly on pixels. Filter 1 needs that and no
    // kFontDrawLinear; the other three combinations give 2.
    EXPECT_EQ(FontDraw_TextureFilter(0, true), 1);
    EXPECT_EQ(FontDraw_TextureFilter(0, false), 2);
    EXPECT_EQ(FontDraw_TextureFilter(kFontDrawLinear, false), 2);
    EXPECT_EQ(FontDraw_ZEnable(kFontDrawZEnable), 1);
    // Depth testing follows its own flag only, as the colour operation below does.
    EXPECT_EQ(FontDraw_ZEnable(kFontDrawLinear), 0);
    EXPECT_EQ(FontDraw_ColourOp(kFontDrawModulate2x), 5);
    EXPECT_EQ(FontDraw_ColourOp(kFontDrawShadow), 4);
}

// The design's projection (1366 x 768) times a world matrix, as the GUI
// draws text; the viewport is the part of the screen the design fills.
TEST(FontDraw, TextIsPixelExactOnlyWhereOneTexelLandsOnOnePixel) {
    CGMatrix projection;
    projection.SetOrthoOffCenter(0.0f, 0.0f, 1366.0f, 768.0f, -1000.0f, 1000.0f);
    CGMatrix shifted;
    shifted.SetTranslation(-171.0f, 12.5f, 0.0f);
    CGMatrix half;
    half.SetScaling(0.5f, 0.5f, 1.0f);
    CGMatrix wide;
    wide.SetScaling(1.0f, 0.75f, 1.0f);
    CGMatrix turned;
    turned.SetRotationZ(1.5707964f);
    CGMatrix leaning = CGMatrix::Identity();
    // Makes x depend on y, so a straight column of texels runs across several columns of pixels
    // although the diagonal still shows a scale of 1.
    leaning.m[1][0] = 0.25f;
    CGMatrix projected = CGMatrix::Identity();
    // Makes w depend on x, so the scale changes along the text.
    projected.m[0][3] = 0.01f;
    struct Case {
        const char* what;
        const CGMatrix& world;
        float viewportWidth, viewportHeight;
        bool exact;
    };
    // The scale is viewport over design size: 576 / 768 = 0.75, 1080 / 768 = 1.40625. A width of
    // 1365 against 1366 already counts as scaled, as it is a whole pixel off by the far edge.
    // Without a viewport there is nothing to measure against and the answer is true, even with the
    // halving matrix.
    const Case cases[] = {
        {"the design's size", CGMatrix::Identity(), 1366.0f, 768.0f, true},
        {"moved by a fraction", shifted, 1366.0f, 768.0f, true},
        {"no viewport yet", half, 0.0f, 0.0f, true},
        {"1024 x 768: scaled by 0.75", CGMatrix::Identity(), 1024.0f, 576.0f, false},
        {"1920 x 1080: scaled by 1.40625", CGMatrix::Identity(), 1920.0f, 1080.0f, false},
        {"1365 wide", CGMatrix::Identity(), 1365.0f, 768.0f, false},
        {"a world scale", half, 1366.0f, 768.0f, false},
        {"one axis scaled", wide, 1366.0f, 768.0f, false},
        {"turned a quarter", turned, 1366.0f, 768.0f, false},
        {"slanted", leaning, 1366.0f, 768.0f, false},
        {"in perspective", projected, 1366.0f, 768.0f, false},
    };
    for (const Case& c : cases) {
        CGMatrix wvp;
        // World first, then projection, with the product written to wvp; the other order would let
        // the projection's scale act on the world's translation.
        c.world.Multiply(wvp, projection);
        EXPECT_EQ(FontDraw_IsPixelExact(wvp, c.viewportWidth, c.viewportHeight), c.exact) << c.what;
    }
}
