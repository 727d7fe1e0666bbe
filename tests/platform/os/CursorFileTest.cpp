/*
 * Feeds cursor, icon and animated cursor files, built byte by byte in memory, to the cursor reader
 * and checks the frames and steps, or the error, that come back. Files with a single frame go
 * through ReadSingle; the other tests look at the whole result or at the refusal. PNG images reach
 * one of three stub decoders through the read options, and g_decoderCalls counts the calls that
 * arrive in RampDecoder. Two of the refusal tests also preload the output, to see that a failed
 * read leaves it alone.
 */
#include "platform/os/CursorFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/os/CursorFileBuilder.h"

namespace {

using namespace cursortest;
using plat::CursorData;
using plat::CursorReadOptions;
using plat::CursorStep;

// The reader is given bytes and no file name, so it tells directories and RIFF forms apart by
// their content.
bool Read(const ByteVector& bytes, CursorData& out, std::string& error, const CursorReadOptions& options = {}) {
    return plat::ReadCursorFile(bytes.data(), bytes.size(), out, error, options);
}

// Reads a file that must parse, with one frame.
plat::CursorFrame ReadSingle(const ByteVector& bytes, const CursorReadOptions& options = {}) {
    CursorData data;
    std::string error;
    // EXPECT is used because a function with a result cannot hold an ASSERT; the reader's error
    // text is printed on failure.
    EXPECT_TRUE(Read(bytes, data, error, options)) << error;
    EXPECT_FALSE(data.animated);
    EXPECT_EQ(data.frames.size(), 1u);
    EXPECT_EQ(data.steps.size(), 1u);
    // After a failed read there is no frame 0, so an empty frame is returned instead of indexing
    // an empty vector.
    return data.frames.empty() ? plat::CursorFrame{} : data.frames[0];
}

// ---------------------------------------------------------------------------
// Bitmap images

struct BitmapCase {
    // One bitmap and the pixels it must turn into. The bitmap's rows run bottom first but the
    // expected ones top first, so each case of two rows also checks the flip.
    const char* name;
    Dib dib;
    std::vector<uint32_t> expected;  // 0xAARRGGBB, top row first
};

std::vector<BitmapCase> BitmapCases() {
    std::vector<BitmapCase> cases;
    {
        // 4 x 2, 1 bit, palette black and white. Top row: colour bits 0101,
        // mask bits 0011: opaque black, opaque white, transparent, and a
        // screen-inverting pixel, which shows as opaque black. Bottom row:
        // colour 1110, mask 0001: three white pixels and a transparent one.
        BitmapCase c{"1 bit with mask", {}, {}};
        c.dib.width = 4;
        c.dib.height = 2;
        c.dib.bitCount = 1;
        c.dib.palette = {0x000000, 0xFFFFFF};
        // The leftmost pixel is the highest bit: 0xE0 is 1110 and 0x50 is 0101. Four pixels need
        // half a byte, and the remaining bytes pad the row to 4.
        c.dib.colorRows = {0xE0, 0, 0, 0, /* top: */ 0x50, 0, 0, 0};
        c.dib.maskRows = {0x10, 0, 0, 0, /* top: */ 0x30, 0, 0, 0};
        c.expected = {0xFF000000, 0xFFFFFFFF, 0x00000000, 0xFF000000,
                      0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0x00000000};
        cases.push_back(c);
    }
    {
        // 3 x 1, 4 bits, a palette of two colours; the third pixel's index 5
        // lies beyond the palette and reads as black.
        BitmapCase c{"4 bits with a short palette", {}, {}};
        c.dib.width = 3;
        c.dib.height = 1;
        c.dib.bitCount = 4;
        // Without this count the palette would be taken as the full 16 colours that 4 bits allow,
        // and the colour rows would be read as part of it.
        c.dib.colorsUsed = 2;
        c.dib.palette = {0x112233, 0x445566};
        // The high half of a byte is the left pixel. The low half of 0x50 is a fourth index that a
        // width of 3 leaves unused.
        c.dib.colorRows = {0x10, 0x50, 0, 0};  // indices 1, 0, 5
        c.dib.maskRows = {0, 0, 0, 0};
        c.expected = {0xFF445566, 0xFF112233, 0xFF000000};
        cases.push_back(c);
    }
    {
        // 3 x 2, 8 bits: rows of 3 bytes padded to 4, bottom row first.
        BitmapCase c{"8 bits, padded rows", {}, {}};
        c.dib.width = 3;
        c.dib.height = 2;
        c.dib.bitCount = 8;
        c.dib.colorsUsed = 4;
        c.dib.palette = {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF};
        c.dib.colorRows = {2, 3, 0, 0, /* top: */ 1, 1, 2, 0};
        c.dib.maskRows = {0, 0, 0, 0, 0, 0, 0, 0};
        // Top row indices 1, 1, 2 are green, green, red; the bottom row's 2, 3, 0 are red, white,
        // blue. The zero ending each row is padding and yields no pixel.
        c.expected = {0xFF00FF00, 0xFF00FF00, 0xFFFF0000, 0xFFFF0000, 0xFFFFFFFF, 0xFF0000FF};
        cases.push_back(c);
    }
    {
        // 3 x 2, 24 bits: B, G, R per pixel, rows of 9 bytes padded to 12.
        BitmapCase c{"24 bits, padded rows", {}, {}};
        c.dib.width = 3;
        c.dib.height = 2;
        c.dib.bitCount = 24;
        c.dib.colorRows = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0, 0, 0,
                           /* top: */ 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80, 0x90, 0, 0, 0};
        c.dib.maskRows = {0x40, 0, 0, 0, 0, 0, 0, 0};  // bottom middle: over a colour, shows black
        // The first three bytes 10 20 30 are blue, green, red and give 0xFF302010. Mask byte 0x40
        // is 0100, which hits the middle pixel of the bottom row and turns its colour 0x060504
        // into opaque black.
        c.expected = {0xFF302010, 0xFF605040, 0xFF908070, 0xFF030201, 0xFF000000, 0xFF090807};
        cases.push_back(c);
    }
    {
        // 2 x 1, 32 bits with alpha: the alpha is kept, the mask ignored.
        BitmapCase c{"32 bits with alpha", {}, {}};
        c.dib.width = 2;
        c.dib.height = 1;
        c.dib.bitCount = 32;
        c.dib.colorRows = Words({0x80112233, 0x00445566});
        // 0xC0 marks both pixels, yet neither changes. One nonzero alpha byte is enough for the
        // whole image to count as having alpha, so the second pixel also keeps its alpha of 0
        // along with its colour.
        c.dib.maskRows = {0xC0, 0, 0, 0};
        c.expected = {0x80112233, 0x00445566};
        cases.push_back(c);
    }
    {
        // 2 x 1, 32 bits whose alpha bytes are all 0: the mask decides.
        BitmapCase c{"32 bits without alpha", {}, {}};
        c.dib.width = 2;
        c.dib.height = 1;
        c.dib.bitCount = 32;
        c.dib.colorRows = Words({0x00112233, 0x00000000});
        // 0x40 marks the second pixel alone. It is black under a set mask bit and so transparent,
        // while the first becomes opaque although its alpha byte is 0.
        c.dib.maskRows = {0x40, 0, 0, 0};
        c.expected = {0xFF112233, 0x00000000};
        cases.push_back(c);
    }
    {
        // With no alpha set and no mask rows stored, nothing can make a pixel transparent, so the
        // image is opaque and the absent mask is no error.
        BitmapCase c{"32 bits without mask bytes", {}, {}};
        c.dib.width = 1;
        c.dib.height = 1;
        c.dib.bitCount = 32;
        c.dib.colorRows = Words({0x00AABBCC});
        c.expected = {0xFFAABBCC};
        cases.push_back(c);
    }
    return cases;
}

TEST(CursorFile, BitmapImagesOfEveryDepthBecomeArgbPixels) {
    for (const BitmapCase& c : BitmapCases()) {
        SCOPED_TRACE(c.name);
        const auto width = static_cast<uint32_t>(c.dib.width);
        const auto height = static_cast<uint32_t>(c.dib.height);
        // Type 2 makes the two words after the size a hot spot. In the case that is 1 pixel wide,
        // x = 1 lies just outside the picture and still has to come back unchanged.
        const plat::CursorFrame frame = ReadSingle(IconFile(2, {{width, height, 1, 0, c.dib.Bytes()}}));
        EXPECT_EQ(frame.width, width);
        EXPECT_EQ(frame.height, height);
        EXPECT_EQ(frame.hotSpotX, 1);
        EXPECT_EQ(frame.hotSpotY, 0);
        EXPECT_EQ(frame.pixels, c.expected);
    }
}

TEST(CursorFile, CursorsTakeTheirHotSpotAndIconsTheirCentre) {
    const Dib dib = SolidOneBit(6, 0xFFFFFF);
    const plat::CursorFrame cursor = ReadSingle(IconFile(2, {{6, 6, 5, 2, dib.Bytes()}}));
    EXPECT_EQ(cursor.hotSpotX, 5);
    EXPECT_EQ(cursor.hotSpotY, 2);
    // In an icon the same two words, here 1 and 1, are planes and bit count. They must not be
    // taken for a hot spot, which is the centre instead: 6 / 2 = 3.
    const plat::CursorFrame icon = ReadSingle(IconFile(1, {{6, 6, 1, 1, dib.Bytes()}}));
    EXPECT_EQ(icon.hotSpotX, 3);
    EXPECT_EQ(icon.hotSpotY, 3);
    EXPECT_EQ(icon.pixels, std::vector<uint32_t>(36, 0xFFFFFFFF));
}

TEST(CursorFile, TheImageNearestTheWantedSizeIsTaken) {
    const std::vector<DirEntry> entries = {{16, 16, 0, 0, SolidOneBit(16, 0xFF0000).Bytes()},
                                           {32, 32, 0, 0, SolidOneBit(32, 0x00FF00).Bytes()},
                                           {48, 48, 0, 0, SolidOneBit(48, 0x0000FF).Bytes()}};
    // The distance decides: 44 is 12 from 32 but 4 from 48. For 40 both are 8 away, and the
    // earlier entry wins. 0 and 200 lie outside the range of sizes and get the smallest and the
    // largest image.
    const struct {
        uint32_t wanted;
        uint32_t side;
    } cases[] = {{32, 32}, {16, 16}, {0, 16}, {40, 32} /* a tie: the first */, {44, 48}, {200, 48}};
    for (const auto& c : cases) {
        CursorReadOptions options;
        options.preferredSize = c.wanted;
        // The three images differ in side, so the width of the frame tells which one was taken.
        EXPECT_EQ(ReadSingle(IconFile(2, entries), options).width, c.side) << "wanted " << c.wanted;
    }
}

TEST(CursorFile, OfTwoImagesOfOneSizeTheDeeperIsTaken) {
    Dib deep;
    deep.width = 16;
    deep.height = 16;
    deep.bitCount = 24;
    // 16 pixels of 3 bytes are 48 bytes, already a multiple of 4, so rows need no padding. The
    // mask needs 2 bytes a row, padded to 4.
    deep.colorRows.assign(48 * 16, 0x7F);  // grey 0x7F7F7F
    deep.maskRows.assign(4 * 16, 0);
    const DirEntry shallow{16, 16, 0, 0, SolidOneBit(16, 0xFFFFFF).Bytes()};
    const DirEntry rich{16, 16, 0, 0, deep.Bytes()};
    // Both orders are tried, so the choice cannot rest on the position in the file. A cursor's
    // directory has hot spots where an icon has the bit count, which leaves the image headers to
    // tell the depths apart.
    for (const auto& entries : {std::vector<DirEntry>{shallow, rich}, std::vector<DirEntry>{rich, shallow}}) {
        CursorReadOptions options;
        options.preferredSize = 16;
        EXPECT_EQ(ReadSingle(IconFile(2, entries), options).pixels[0], 0xFF7F7F7Fu);
    }
}

// ---------------------------------------------------------------------------
// PNG-compressed images

// The PNG signature and a header chunk for the size; the test decoders
// below read nothing more.
ByteVector PngStub(uint32_t width, uint32_t height) {
    // The signature takes 8 bytes, then come the chunk length 13 and its name. Width and height
    // follow at bytes 16 and 20.
    ByteVector out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (uint32_t value : {width, height}) {
        // PNG numbers are big-endian, unlike those of the cursor file around them: 300 is written
        // 00 00 01 2C.
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
    }
    out.insert(out.end(), {8, 6, 0, 0, 0});  // depth, colour type, methods
    return out;
}

// Shared by the stub decoders and the tests. It is not reset between tests, so whoever checks it
// has to zero it first.
int g_decoderCalls = 0;

// Decodes the stub into a ramp of pixels 1, 2, 3, ...
bool RampDecoder(const uint8_t* bytes, size_t, uint32_t& width, uint32_t& height, std::vector<uint32_t>& pixels,
                 std::string&) {
    ++g_decoderCalls;
    // Reads just the lowest byte of each big-endian size, so the stub works for sides up to 255. A
    // width of 300 would come out as 44, but that image must be refused before it gets here.
    width = uint32_t{bytes[19]};
    height = uint32_t{bytes[23]};
    pixels.resize(size_t{width} * height);
    // The ramp starts at 1, so every pixel differs from a cleared one and from its neighbours, and
    // a lost or reordered pixel shows.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint32_t>(i + 1);
    return true;
}

// Answers one pixel more than the header announces.
bool WrongSizeDecoder(const uint8_t* bytes, size_t size, uint32_t& width, uint32_t& height,
                      std::vector<uint32_t>& pixels, std::string& error) {
    RampDecoder(bytes, size, width, height, pixels, error);
    // The pixel vector keeps its old length: for 3 x 2 it holds 6 pixels beside an announced 4 x
    // 2. The decoder still reports success, so the reader itself has to compare the sizes.
    width += 1;
    return true;
}

// The text set here has to turn up in the reader's own error, where the test below looks for it.
bool RefusingDecoder(const uint8_t*, size_t, uint32_t&, uint32_t&, std::vector<uint32_t>&, std::string& error) {
    error = "image: corrupt";
    return false;
}

TEST(CursorFile, PngImagesGoThroughTheGivenDecoder) {
    // The hot spot (2, 1) stands in the directory, as the PNG stub has none.
    const ByteVector file = IconFile(2, {{3, 2, 2, 1, PngStub(3, 2)}});
    CursorReadOptions options;
    options.decodePng = RampDecoder;
    const plat::CursorFrame frame = ReadSingle(file, options);
    EXPECT_EQ(frame.width, 3u);
    EXPECT_EQ(frame.height, 2u);
    EXPECT_EQ(frame.hotSpotX, 2);
    EXPECT_EQ(frame.hotSpotY, 1);
    EXPECT_EQ(frame.pixels, (std::vector<uint32_t>{1, 2, 3, 4, 5, 6}));
}

TEST(CursorFile, PngImagesThatCannotBeDecodedAreRefused) {
    // The directory lists 3 x 2 in each case, so the width of 300 can be found only in the PNG
    // header. The first three cases fail before decoding; the last two need the decoder's answer.
    const struct {
        const char* name;
        ByteVector png;
        plat::CursorPngDecoder decoder;
        const char* error;
        bool decoderUnused;  // refused from the header, before any decoding
    } cases[] = {
        {"no decoder", PngStub(3, 2), nullptr, "need an image decoder", true},
        {"larger than the bound", PngStub(300, 2), RampDecoder, "out of range", true},
        {"no header chunk", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0}, RampDecoder, "header", true},
        {"decoder refuses", PngStub(3, 2), RefusingDecoder, "corrupt", false},
        {"decoder answers another size", PngStub(3, 2), WrongSizeDecoder, "another size", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Zeroed for each case, since a decoder that ran in an earlier one would otherwise be
        // counted here.
        g_decoderCalls = 0;
        CursorReadOptions options;
        options.decodePng = c.decoder;
        CursorData data;
        std::string error;
        EXPECT_FALSE(Read(IconFile(2, {{3, 2, 0, 0, c.png}}), data, error, options));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        if (c.decoderUnused) {
            EXPECT_EQ(g_decoderCalls, 0);
        }
    }
}

// ---------------------------------------------------------------------------
// Animated cursors

TEST(CursorFile, AnimatedCursorWithSequenceAndRates) {
    const ByteVector red = SolidCursor(2, 0xFF0000, 1, 1);
    const ByteVector green = SolidCursor(4, 0x00FF00, 3, 0);
    ByteVector info = {'I', 'N', 'F', 'O'};
    // The reader has to skip both this unneeded list and the pad byte. If it forgot the pad, it
    // would look for the next chunk one byte too early and lose the header that follows.
    Append(info, Chunk("INAM", {'a', 'b', 'c'}));  // odd length: a pad byte follows
    const ByteVector file = AniFile({Chunk("LIST", info),
                                     Chunk("anih", AniHeader(2, 3, 10, 3)),
                                     Chunk("rate", Words({5, 0, 7})),  // 0 jiffies last one
                                     Chunk("seq ", Words({1, 0, 1})),
                                     FrameList({red, green})});
    // The header announces 2 frames, 3 steps, a default of 10 jiffies and both flags. The "rate"
    // and "seq " chunks override the default rate and the plain order, so 10 must not appear in
    // any step.
    CursorData data;
    std::string error;
    ASSERT_TRUE(Read(file, data, error)) << error;
    EXPECT_TRUE(data.animated);
    ASSERT_EQ(data.frames.size(), 2u);
    EXPECT_EQ(data.frames[0].width, 2u);
    EXPECT_EQ(data.frames[0].hotSpotX, 1);
    EXPECT_EQ(data.frames[0].pixels, std::vector<uint32_t>(4, 0xFFFF0000));
    // Frames of one cursor may differ in size; each keeps its own width and hot spot.
    EXPECT_EQ(data.frames[1].width, 4u);
    EXPECT_EQ(data.frames[1].hotSpotX, 3);
    EXPECT_EQ(data.frames[1].hotSpotY, 0);
    EXPECT_EQ(data.frames[1].pixels, std::vector<uint32_t>(16, 0xFF00FF00));
    ASSERT_EQ(data.steps.size(), 3u);
    const uint32_t frames[] = {1, 0, 1};
    // The rate of 0 in the middle is raised to 1, so no step lasts no time at all.
    const uint32_t jiffies[] = {5, 1, 7};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(data.steps[i].frame, frames[i]) << "step " << i;
        EXPECT_EQ(data.steps[i].jiffies, jiffies[i]) << "step " << i;
    }
}

TEST(CursorFile, AnimatedCursorWithoutSequenceOrRatesShowsTheFramesInTurn) {
    const ByteVector a = SolidCursor(2, 0x000001);
    const ByteVector b = SolidCursor(2, 0x000002);
    // No "seq " or "rate" chunk is given. 0 steps means one per frame; 5 steps over 2 frames start
    // again from the first, giving 0, 1, 0, 1, 0. The default rate goes to each step, and a
    // default of 0 becomes 1.
    const struct {
        uint32_t steps;
        uint32_t jiffies;
        std::vector<uint32_t> frames;
        uint32_t expectedJiffies;
    } cases[] = {{0, 6, {0, 1}, 6}, {2, 0, {0, 1}, 1}, {5, 4, {0, 1, 0, 1, 0}, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.steps);
        CursorData data;
        std::string error;
        ASSERT_TRUE(Read(AniFile({Chunk("anih", AniHeader(2, c.steps, c.jiffies, 1)), FrameList({a, b})}), data,
                         error))
            << error;
        ASSERT_EQ(data.steps.size(), c.frames.size());
        for (size_t i = 0; i < c.frames.size(); ++i) {
            EXPECT_EQ(data.steps[i].frame, c.frames[i]);
            EXPECT_EQ(data.steps[i].jiffies, c.expectedJiffies);
        }
    }
}

TEST(CursorFile, DamagedAnimatedCursorsAreRefused) {
    const ByteVector icon = SolidCursor(2, 0xFFFFFF);
    const ByteVector frames = FrameList({icon, icon});
    ByteVector wave = AniFile({Chunk("anih", AniHeader(2, 0, 1, 1)), frames});
    // The form type follows "RIFF" and the 4-byte length, so it starts at byte 8.
    wave[8] = 'W';  // "WCON"
    ByteVector longForm = AniFile({Chunk("anih", AniHeader(2, 0, 1, 1)), frames});
    longForm[4] += 1;  // the form claims one byte more than there is
    ByteVector longChunk = AniFile({Chunk("anih", AniHeader(2, 0, 1, 1)), frames});
    // Byte 16 follows the 12-byte form header and the chunk's name. The length grows from 36 to
    // 240, while the file of 256 bytes has 236 left after byte 20.
    longChunk[16] = 0xF0;  // the anih chunk's length
    // Each case names a part of the error it expects, so a file refused for some other reason
    // still fails the test. Frames count from 0: with two of them, a sequence entry of 2 is out of
    // range, and the second icon is reported as frame 1. A "seq " or "rate" chunk needs a value
    // for every step, so two values for three steps are too few.
    const struct {
        const char* name;
        ByteVector file;
        const char* error;
    } cases[] = {
        {"not ACON", wave, "RIFF ACON"},
        {"form longer than the file", longForm, "runs past the end"},
        {"chunk longer than the form", longChunk, "runs past the end"},
        {"no header", AniFile({frames}), "no 'anih'"},
        {"two headers", AniFile({Chunk("anih", AniHeader(2, 0, 1, 1)), Chunk("anih", AniHeader(2, 0, 1, 1)), frames}),
         "two 'anih'"},
        {"header cut short", AniFile({Chunk("anih", Words({36, 2, 0})), frames}), "cut short"},
        {"raw bitmap frames", AniFile({Chunk("anih", AniHeader(2, 0, 1, 0)), frames}), "raw bitmaps"},
        {"no frames", AniFile({Chunk("anih", AniHeader(0, 0, 1, 1)), frames}), "out of range"},
        {"too many frames", AniFile({Chunk("anih", AniHeader(257, 0, 1, 1)), frames}), "out of range"},
        {"fewer icons than frames", AniFile({Chunk("anih", AniHeader(3, 0, 1, 1)), frames}), "3 frames announced"},
        {"too many steps", AniFile({Chunk("anih", AniHeader(2, 5000, 1, 1)), frames}), "too many"},
        {"sequence names a missing frame",
         AniFile({Chunk("anih", AniHeader(2, 2, 1, 3)), Chunk("seq ", Words({0, 2})), frames}), "shows frame 2"},
        {"sequence shorter than the steps",
         AniFile({Chunk("anih", AniHeader(2, 3, 1, 3)), Chunk("seq ", Words({0, 1})), frames}), "'seq '"},
        {"rates shorter than the steps",
         AniFile({Chunk("anih", AniHeader(2, 3, 1, 1)), Chunk("rate", Words({1, 1})), frames}), "'rate'"},
        {"two sequences",
         AniFile({Chunk("anih", AniHeader(2, 2, 1, 3)), Chunk("seq ", Words({0, 1})), Chunk("seq ", Words({0, 1})),
                  frames}),
         "two 'seq '"},
        {"damaged icon",
         AniFile({Chunk("anih", AniHeader(2, 0, 1, 1)), FrameList({icon, ByteVector{0, 0, 2, 0, 0, 0}})}),
         "frame 1: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CursorData data;
        data.frames.resize(3);  // left as it was on failure
        std::string error;
        EXPECT_FALSE(Read(c.file, data, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // A good read of two icons would leave 2 frames, so 3 shows that nothing was replaced,
        // even where one icon had already been readable.
        EXPECT_EQ(data.frames.size(), 3u);
    }
}

TEST(CursorFile, FramesLargerThanTheBoundTogetherAreRefused) {
    // 65 frames of 256 x 256 pixels: one more than the bound allows.
    const ByteVector big = IconFile(2, {{256, 256, 0, 0, SolidOneBit(256, 0xFFFFFF).Bytes()}});
    // Each frame has 65,536 pixels, so 64 frames reach 4,194,304 and the next one goes over.
    const std::vector<ByteVector> icons(65, big);
    CursorData data;
    std::string error;
    EXPECT_FALSE(Read(AniFile({Chunk("anih", AniHeader(65, 0, 1, 1)), FrameList(icons)}), data, error));
    // The frame is named by its index: 64 is the 65th. The count of 65 is itself accepted, so it
    // is the running total of pixels that stops the read.
    EXPECT_NE(error.find("frame 64: "), std::string::npos) << error;
    EXPECT_NE(error.find("bound"), std::string::npos) << error;
}

// ---------------------------------------------------------------------------
// Damaged and cut files

TEST(CursorFile, DamagedCursorFilesAreRefused) {
    // Overwrites one little-endian 4-byte field of an otherwise good bitmap header, leaving the
    // directory entry as it is. Offset 0 is the header size, 4 the width, 8 the doubled height, 12
    // the planes and bit count, 16 the compression and 32 the number of colours used.
    const auto withHeader = [](size_t offset, uint32_t value) {
        ByteVector image = SolidOneBit(2, 0xFFFFFF).Bytes();
        for (int i = 0; i < 4; ++i) image[offset + i] = static_cast<uint8_t>(value >> (8 * i));
        return IconFile(2, {{2, 2, 0, 0, image}});
    };
    ByteVector outside = SolidCursor(2, 0xFFFFFF);
    // The entry starts at byte 6 and its offset field 12 bytes later. The value goes from 22 to
    // 255, past the end of the 86-byte file.
    outside[18] = 0xFF;  // the image offset's low byte
    // In the patched headers, 0xFFFFFFFC is a height of -4, and 0x00100001 is one plane in the low
    // word with 16 bits in the high one. Three colours are too many for 1 bit, which allows two.
    // The directory of 0xFFFF images has no entries behind it.
    const struct {
        const char* name;
        ByteVector file;
    } cases[] = {
        {"empty", {}},
        {"shorter than the header", {0, 0, 2}},
        {"reserved word set", {1, 0, 2, 0, 1, 0}},
        {"unknown directory type", {0, 0, 3, 0, 1, 0}},
        {"no images", {0, 0, 2, 0, 0, 0}},
        {"directory past the end", {0, 0, 2, 0, 0xFF, 0xFF}},
        {"image outside the file", outside},
        {"header size below 40", withHeader(0, 39)},
        {"header size beyond the image", withHeader(0, 4000)},
        {"width 0", withHeader(4, 0)},
        {"width beyond the bound", withHeader(4, 257)},
        {"negative height", withHeader(8, 0xFFFFFFFC)},
        {"16 bits", withHeader(12, 0x00100001)},
        {"compressed", withHeader(16, 1)},
        {"palette larger than the bits allow", withHeader(32, 3)},
        {"all 0xFF", ByteVector(64, 0xFF)},
        {"RIFF alone", {'R', 'I', 'F', 'F'}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CursorData data;
        // Two steps put there beforehand; a good file of one image would leave 1.
        data.steps.resize(2);
        std::string error;
        EXPECT_FALSE(Read(c.file, data, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(data.steps.size(), 2u) << "the output is untouched";
    }
    CursorData data;
    std::string error;
    // A null pointer is refused even with a nonzero size, both through the common entry and by the
    // reader of animated files called directly.
    EXPECT_FALSE(plat::ReadCursorFile(nullptr, 10, data, error));
    EXPECT_FALSE(plat::ReadAniFile(nullptr, 10, data, error));
}

TEST(CursorFile, EveryCutOfAFileIsRefused) {
    const ByteVector cursor = SolidCursor(3, 0x123456, 1, 2);
    // Has a header, a sequence and two icons, so the cuts fall inside each kind of chunk as well
    // as between them.
    const ByteVector animated = AniFile({Chunk("anih", AniHeader(2, 2, 3, 3)), Chunk("seq ", Words({1, 0})),
                                         FrameList({cursor, cursor})});
    for (const ByteVector* file : {&cursor, &animated}) {
        CursorData whole;
        std::string error;
        // The uncut file has to be good, or the refusals below would say nothing about the
        // cutting.
        ASSERT_TRUE(Read(*file, whole, error)) << error;
        // Runs from no bytes to one byte short: 94 cuts of the cursor and 288 of the animated
        // file. Even the last byte counts, since it belongs to the mask rows and to the lengths
        // announced earlier in the file.
        for (size_t size = 0; size < file->size(); ++size) {
            CursorData data;
            EXPECT_FALSE(plat::ReadCursorFile(file->data(), size, data, error)) << "cut to " << size;
        }
    }
}

}  // namespace
