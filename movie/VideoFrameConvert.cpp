// Frame conversion: integer arithmetic over five tables, the chroma terms
// computed once per pair of columns and shared by the two rows of a pair.
#include "movie/VideoFrameConvert.h"

#include <cstddef>
#include <cstring>

#include "movie/EGVideoPixelFormat.h"

namespace KV3 {
namespace {

// All zero until VideoYUVTables_Build runs. With zero tables ColourOf returns black for any
// samples, while the grey and Y'CbCr layouts are unaffected because their output bytes come
// straight from the planes.
VideoYUVTables g_tables;

uint8_t Clamp(int32_t value) {
    if (value < 0) return 0;
    if (value > 255) return 255;
    return static_cast<uint8_t>(value);
}

// The chroma terms of one 2 x 2 block.
struct ChromaTerms {
    // Red, green and blue are offsets on the luma table's scale, 8192 per colour step. The raw cb
    // and cr ride along for PutYuv, which writes them unconverted.
    int32_t red;
    int32_t green;
    int32_t blue;
    uint8_t cb;
    uint8_t cr;
};

// Both green entries are positive for samples above 128, so ColourOf subtracts their sum. Cb = Cr
// = 128 makes all three terms 0 and leaves a pure grey.
ChromaTerms TermsOf(uint8_t cb, uint8_t cr) {
    return ChromaTerms{g_tables.crToRed[cr], g_tables.cbToGreen[cb] + g_tables.crToGreen[cr],
                       g_tables.cbToBlue[cb], cb, cr};
}

struct Rgb {
    uint8_t r, g, b;
};

// Adds before shifting so that the fractions of luma and chroma both count, and clamps last
// because sums leave 0..255 at both ends. With neutral chroma, y 126 has luma 1048958 and gives
// 128; y 0 has luma -152575, shifts to -19 and clamps to 0. With y 235 and cr 255, red is (2088381
// + 1660516) >> 13 = 457, clamped to 255.
Rgb ColourOf(uint8_t y, const ChromaTerms& terms) {
    const int32_t luma = g_tables.luma[y];
    return Rgb{Clamp((luma + terms.red) >> 13), Clamp((luma - terms.green) >> 13), Clamp((luma + terms.blue) >> 13)};
}

// Pixel writers of the pair walk: one pixel from its luma sample and its block's terms.
struct PutRgb {
    static void Put(uint8_t* out, uint8_t y, const ChromaTerms& terms) {
        const Rgb c = ColourOf(y, terms);
        out[0] = c.r;
        out[1] = c.g;
        out[2] = c.b;
    }
};

struct PutBgr {
    static void Put(uint8_t* out, uint8_t y, const ChromaTerms& terms) {
        const Rgb c = ColourOf(y, terms);
        out[0] = c.b;
        out[1] = c.g;
        out[2] = c.r;
    }
};

struct PutYuv {
    static void Put(uint8_t* out, uint8_t y, const ChromaTerms& terms) {
        out[0] = y;
        out[1] = terms.cb;
        out[2] = terms.cr;
    }
};

// Low byte first whatever the machine's byte order; writing single bytes also means out needs no
// 2-byte alignment.
void PutWord(uint8_t* out, uint32_t word) {
    out[0] = static_cast<uint8_t>(word);
    out[1] = static_cast<uint8_t>(word >> 8);
}

struct Put16A {
    static void Put(uint8_t* out, uint8_t y, const ChromaTerms& terms) {
        const Rgb c = ColourOf(y, terms);
        // Keeps the top 5, 6 and 5 bits, red highest: (255, 128, 0) becomes 31 << 11 | 32 << 5 | 0
        // = 0xFC00, stored as 00 FC.
        PutWord(out, uint32_t{c.r} >> 3 << 11 | uint32_t{c.g} >> 2 << 5 | uint32_t{c.b} >> 3);
    }
};

struct Put16B {
    static void Put(uint8_t* out, uint8_t y, const ChromaTerms& terms) {
        const Rgb c = ColourOf(y, terms);
        // Red and blue trade places: (255, 128, 0) becomes 0x041F, stored as 1F 04.
        PutWord(out, uint32_t{c.b} >> 3 << 11 | uint32_t{c.g} >> 2 << 5 | uint32_t{c.r} >> 3);
    }
};

// Rows in pairs: luma rows 2k and 2k + 1 with chroma row k; at each even
// column the chroma of column j / 2 is read and serves the odd column too.
template <class Writer, int Step, int Offset>
void ConvertPairs(const VideoYCbCrFrame& frame, uint8_t* destination, int32_t rowWidth) {
    // rowWidth counts pixels, not bytes: with rowWidth 10 and Step 4 the pitch is 40, and column 3
    // of row 1 starts at byte 52 plus Offset.
    const ptrdiff_t pitch = static_cast<ptrdiff_t>(rowWidth) * Step;
    const uint8_t* luma = frame.luma.data;
    const uint8_t* cb = frame.cb.data;
    const uint8_t* cr = frame.cr.data;
    uint8_t* out = destination + Offset;
    for (int32_t row = 0; row < frame.luma.height; row += 2) {
        // The last row of an odd height has no partner, so lumaBelow is not read then. A height of
        // 5 uses chroma rows 0, 1 and 2.
        const bool lower = row + 1 < frame.luma.height;
        const uint8_t* lumaBelow = luma + frame.luma.stride;
        ChromaTerms terms{};
        for (int32_t column = 0; column < frame.luma.width; ++column) {
            // Column 0 is even, so terms is filled before its first use in each pair. A width of 5
            // reads chroma columns 0, 1 and 2, so the chroma planes need (width + 1) / 2 samples
            // per row.
            if ((column & 1) == 0) terms = TermsOf(cb[column >> 1], cr[column >> 1]);
            uint8_t* pixel = out + static_cast<ptrdiff_t>(column) * Step;
            // With Step 4 the writers store three bytes, so the pad byte keeps whatever the
            // destination held.
            Writer::Put(pixel, luma[column], terms);
            if (lower) Writer::Put(pixel + pitch, lumaBelow[column], terms);
        }
        luma += 2 * static_cast<ptrdiff_t>(frame.luma.stride);
        cb += frame.cb.stride;
        cr += frame.cr.stride;
        out += 2 * pitch;
    }
}

}  // namespace

template <int Step, int Offset>
void VideoConvert_RGBFamily(const VideoYCbCrFrame& frame, uint8_t* destination, int32_t rowWidth) {
    ConvertPairs<PutRgb, Step, Offset>(frame, destination, rowWidth);
}

template <int Step, int Offset>
void VideoConvert_BGRFamily(const VideoYCbCrFrame& frame, uint8_t* destination, int32_t rowWidth) {
    ConvertPairs<PutBgr, Step, Offset>(frame, destination, rowWidth);
}

template <int Step, int Offset>
void VideoConvert_YUVFamily(const VideoYCbCrFrame& frame, uint8_t* destination, int32_t rowWidth) {
    ConvertPairs<PutYuv, Step, Offset>(frame, destination, rowWidth);
}

void VideoConvert_16A(const VideoYCbCrFrame& frame, uint8_t* destination, int32_t rowWidth) {
    ConvertPairs<Put16A, 2, 0>(frame, destination, rowWidth);
}

void VideoConvert_16B(const VideoYCbCrFrame& frame, uint8_t* destination, int32_t rowWidth) {
    ConvertPairs<Put16B, 2, 0>(frame, destination, rowWidth);
}

void VideoConvert_Grey(const VideoYCbCrFrame& frame, uint8_t* destination, int32_t rowWidth) {
    const uint8_t* luma = frame.luma.data;
    for (int32_t row = 0; row < frame.luma.height; ++row) {
        // Copies width bytes, not stride, so source padding stays behind. A pixel is one byte
        // here, which makes rowWidth the byte pitch as well.
        std::memcpy(destination, luma, static_cast<size_t>(frame.luma.width));
        luma += frame.luma.stride;
        destination += rowWidth;
    }
}

template <int Step, int Offset>
void VideoConvert_GreyFamily(const VideoYCbCrFrame& frame, uint8_t* destination, int32_t rowWidth) {
    const ptrdiff_t pitch = static_cast<ptrdiff_t>(rowWidth) * Step;
    const uint8_t* luma = frame.luma.data;
    uint8_t* out = destination + Offset;
    for (int32_t row = 0; row < frame.luma.height; ++row) {
        for (int32_t column = 0; column < frame.luma.width; ++column) {
            uint8_t* pixel = out + static_cast<ptrdiff_t>(column) * Step;
            // Luma goes out unscaled: a sample of 16 gives grey 16, where the RGB layouts turn it
            // into 0 under neutral chroma.
            pixel[0] = pixel[1] = pixel[2] = luma[column];
        }
        luma += frame.luma.stride;
        out += pitch;
    }
}

namespace {

// Indexed directly by the format value, so the order must follow EGVideoPixelFormat. Naming the
// templates here also instantiates them beside their bodies; a new Step and Offset pair needs such
// a use before another file can link to it.
constexpr VideoConverter kConverters[kVideoPixelFormatCount] = {
    nullptr,
    VideoConvert_RGBFamily<3, 0>,
    VideoConvert_RGBFamily<4, 0>,
    VideoConvert_RGBFamily<4, 1>,
    VideoConvert_BGRFamily<3, 0>,
    VideoConvert_BGRFamily<4, 0>,
    VideoConvert_BGRFamily<4, 1>,
    VideoConvert_Grey,
    VideoConvert_GreyFamily<3, 0>,
    VideoConvert_GreyFamily<4, 0>,
    VideoConvert_GreyFamily<4, 1>,
    VideoConvert_YUVFamily<3, 0>,
    VideoConvert_YUVFamily<4, 0>,
    VideoConvert_YUVFamily<4, 1>,
    VideoConvert_16A,
    VideoConvert_16B,
};

// The cast truncates toward zero. The multipliers already include the 8192 scale: 9535.988 is
// about 1.164 per luma step.
int32_t Entry(double multiplier, int32_t sample, int32_t centre) {
    return static_cast<int32_t>(multiplier * (sample - centre));
}

}  // namespace

VideoConverter VideoConverter_ForFormat(int32_t format) {
    if (format < 0 || format >= kVideoPixelFormatCount) return nullptr;
    return kConverters[format];
}

// Running it again writes the same values. The largest sum ColourOf can form, luma[255] +
// cbToBlue[255], is about 4.4 million, well inside int32_t.
void VideoYUVTables_Build() {
    for (int32_t s = 0; s < 256; ++s) {
        g_tables.luma[s] = Entry(9535.988, s, 16);
        g_tables.crToRed[s] = Entry(13074.932, s, 128);
        g_tables.crToGreen[s] = Entry(6660.596, s, 128);
        g_tables.cbToGreen[s] = Entry(3203.572, s, 128);
        g_tables.cbToBlue[s] = Entry(16531.956, s, 128);
    }
}

const VideoYUVTables& VideoYUVTables_Get() { return g_tables; }

// Takes the same path as the RGB converters, so a single pixel matches their output exactly.
void VideoYUV_ToRGB(uint8_t y, uint8_t cb, uint8_t cr, uint8_t rgb[3]) { PutRgb::Put(rgb, y, TermsOf(cb, cr)); }

}  // namespace KV3
