#pragma once
#include <cstdint>

#include "foundation/CGString.h"
#include "foundation/CRefCounter.h"

namespace KV3 {

class CGFile;
class CGImg8;

// A 32-bit image in system memory: width x height ARGB values (alpha in the
// most significant byte), row by row from the top without padding; no
// pixels while empty. Font atlases and puzzle pictures live in one before
// they become textures.
//
// Its record: int32 width, int32 height, int32 present flag (non-zero),
// then width x height 32-bit values, each field read in one call.
class CGImg32 : public CRefCounter {
public:
    // Pixel counts at or above this are refused.
    static constexpr int64_t kMaxPixels = int64_t{1} << 30;

    CGImg32() = default;
    ~CGImg32() override;

    // Frees the pixels and clears the name; then false for a size that is not
    // positive on both sides or too large, or a failed allocation; otherwise
    // w x h pixels of the fill value.
    bool Create(int32_t width, int32_t height, uint32_t fill);
    // Reads the record. False (and empty, with a log line) when the file is
    // not open, a field is missing, the present flag is 0, the size is not
    // positive or does not fit the bytes left in the file.
    bool Load(CGFile* file);
    // Alpha byte of every pixel := the mask's byte at the same place. False
    // for a null mask or one of another size.
    bool SetAlphaFromMask(const CGImg8* mask);
    // Frees the pixels, size 0 x 0, clears the name.
    void FreePixels();

    // Address of pixel (x, y) with x and y clamped into the image; null
    // without pixels.
    uint32_t* GetPixelAddress(int32_t x, int32_t y);

    int32_t GetWidth() const { return m_nWidth; }
    int32_t GetHeight() const { return m_nHeight; }
    uint32_t* GetPixels() { return m_pPixels; }
    const uint32_t* GetPixels() const { return m_pPixels; }
    CGString& GetName() { return m_strName; }
    const CGString& GetName() const { return m_strName; }

private:
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    uint32_t* m_pPixels = nullptr;
    CGString m_strName;
};

}  // namespace KV3
