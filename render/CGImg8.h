#pragma once
#include <cstdint>

#include "foundation/CGString.h"
#include "foundation/CRefCounter.h"
#include "render/CGImgRect.h"

namespace KV3 {

// An 8-bit mask in system memory: width x height bytes, row by row from the
// top without padding; no pixels while empty. Paint-to-reveal puzzles paint
// brushes into one and count what they covered.
class CGImg8 : public CRefCounter {
public:
    // Pixel counts at or above this are refused.
    static constexpr int64_t kMaxPixels = int64_t{1} << 30;

    CGImg8() = default;
    ~CGImg8() override;

    // Frees the pixels; then false for a size that is not positive on both
    // sides or too large, or a failed allocation; otherwise w x h zeros.
    bool Create(int32_t width, int32_t height);
    // Frees the pixels, size 0 x 0, clears the name.
    void FreePixels();

    // Address of pixel (x, y); null without pixels or outside the image.
    uint8_t* GetPixelAddress(int32_t x, int32_t y);
    // Sets every byte of the rect's part inside the image (the whole image
    // for a null rect) to the value and reports that part in `out`. False
    // without pixels or when the part is empty (out unchanged).
    bool FillRect(const CGImgRect* rect, uint8_t value, CGImgRect* out);
    // Adds the brush with its top-left pixel at (x, y), saturating at 255;
    // reports the covered part in `out`. Returns the share of the brush that
    // added new coverage: the sum of (brush - image) over the pixels where
    // the brush exceeds the image, divided by the sum of the brush there
    // (0 when nothing was covered or the brush nowhere exceeded the image).
    float AddBrush(int32_t x, int32_t y, const CGImg8* brush, CGImgRect* out);
    int32_t CountNonZero() const;

    int32_t GetWidth() const { return m_nWidth; }
    int32_t GetHeight() const { return m_nHeight; }
    uint8_t* GetPixels() { return m_pPixels; }
    const uint8_t* GetPixels() const { return m_pPixels; }
    CGString& GetName() { return m_strName; }
    const CGString& GetName() const { return m_strName; }

private:
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    uint8_t* m_pPixels = nullptr;
    CGString m_strName;
};

}  // namespace KV3
