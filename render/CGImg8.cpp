/*
 * Owns a zero-filled block of 8-bit pixels that can be filled by rectangle, painted with another
 * image as a brush, and counted. FillRect and AddBrush both clip to the image in 64-bit
 * coordinates and can report the rectangle they touched. As in the 32-bit image, Create frees the
 * old block first and sets the size last.
 */
#include "render/CGImg8.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace KV3 {
namespace {

bool Img8SizeAllowed(int32_t width, int32_t height) {
    return width > 0 && height > 0 && int64_t{width} * height < CGImg8::kMaxPixels;
}

// The part of the span [start, start + length) inside [0, limit), as
// [first, end); empty when first >= end. 64-bit so no sum overflows.
void ClipSpan(int64_t start, int64_t length, int64_t limit, int64_t& first, int64_t& end) {
    // With a limit of 10, start -3 and length 8 give [0, 5), while start 12 and length 4 give [12,
    // 10), which is empty. A negative length also comes out empty.
    first = std::max<int64_t>(start, 0);
    end = std::min<int64_t>(start + length, limit);
}

CGImgRect MakeRect(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    // The narrowing is harmless only for spans already clipped to the image.
    return CGImgRect{static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1 - x0),
                     static_cast<int32_t>(y1 - y0)};
}

}  // namespace

CGImg8::~CGImg8() { std::free(m_pPixels); }

void CGImg8::FreePixels() {
    std::free(m_pPixels);
    m_pPixels = nullptr;
    m_nWidth = m_nHeight = 0;
    m_strName.Clear();
}

bool CGImg8::Create(int32_t width, int32_t height) {
    FreePixels();
    if (!Img8SizeAllowed(width, height)) return false;
    m_pPixels = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(width) * static_cast<size_t>(height), 1));
    if (!m_pPixels) return false;
    m_nWidth = width;
    m_nHeight = height;
    return true;
}

uint8_t* CGImg8::GetPixelAddress(int32_t x, int32_t y) {
    // A position outside gives null here, whereas CGImg32 clamps it, so callers must test the
    // result.
    if (!m_pPixels || x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight) return nullptr;
    return m_pPixels + static_cast<size_t>(y) * static_cast<size_t>(m_nWidth) + static_cast<size_t>(x);
}

bool CGImg8::FillRect(const CGImgRect* rect, uint8_t value, CGImgRect* out) {
    if (!m_pPixels || m_nWidth <= 0 || m_nHeight <= 0) return false;
    // A null rectangle keeps these limits and fills the whole image.
    int64_t x0 = 0, x1 = m_nWidth, y0 = 0, y1 = m_nHeight;
    if (rect) {
        ClipSpan(rect->x, rect->width, m_nWidth, x0, x1);
        ClipSpan(rect->y, rect->height, m_nHeight, y0, y1);
    }
    // Nothing is written in this case, and out keeps its old content.
    if (x0 >= x1 || y0 >= y1) return false;
    for (int64_t y = y0; y < y1; ++y) {
        std::memset(m_pPixels + y * m_nWidth + x0, value, static_cast<size_t>(x1 - x0));
    }
    if (out) *out = MakeRect(x0, y0, x1, y1);
    return true;
}

float CGImg8::AddBrush(int32_t x, int32_t y, const CGImg8* brush, CGImgRect* out) {
    if (!brush || !m_pPixels || x >= m_nWidth || y >= m_nHeight) return 0.0f;
    int64_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    ClipSpan(x, brush->m_nWidth, m_nWidth, x0, x1);
    ClipSpan(y, brush->m_nHeight, m_nHeight, y0, y1);
    if (x0 >= x1 || y0 >= y1 || !brush->m_pPixels) return 0.0f;
    int64_t gained = 0;
    int64_t brushSum = 0;
    for (int64_t row = y0; row < y1; ++row) {
        uint8_t* target = m_pPixels + row * m_nWidth;
        // Subtracting y and x turns image positions into brush positions: with x = -2, image
        // column 0 reads brush column 2.
        const uint8_t* source = brush->m_pPixels + (row - y) * brush->m_nWidth;
        for (int64_t column = x0; column < x1; ++column) {
            const int t = target[column];
            const int r = source[column - x];
            target[column] = static_cast<uint8_t>(std::min(255, t + r));
            // Only pixels where the brush is stronger than the image count towards the result.
            // With t = 40 and r = 100 the pixel becomes 140, gained grows by 60 and brushSum by
            // 100, a ratio of 0.6. A second stroke finds 140 and counts nothing.
            if (r > t) {
                gained += r - t;
                brushSum += r;
            }
        }
    }
    if (out) *out = MakeRect(x0, y0, x1, y1);
    // Lies between 0 and 1, reaching 1 when every counted pixel was 0 before. The zero test avoids
    // a division by zero when no pixel counted, although the brush may still have brightened the
    // image.
    return brushSum == 0 ? 0.0f : static_cast<float>(gained) / static_cast<float>(brushSum);
}

int32_t CGImg8::CountNonZero() const {
    if (!m_pPixels) return 0;
    const size_t count = static_cast<size_t>(m_nWidth) * static_cast<size_t>(m_nHeight);
    int32_t nonZero = 0;
    for (size_t i = 0; i < count; ++i) nonZero += m_pPixels[i] != 0;
    return nonZero;
}

}  // namespace KV3
