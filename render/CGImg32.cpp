/*
 * Owns a malloc block of 32-bit pixels and fills it with one value, from a file record, or in the
 * alpha byte from an 8-bit mask. Create is the one place that allocates: it frees the old block
 * first and sets the size only once the new block exists, so size and pixels always agree. Load
 * checks the record's header against the file before it calls Create.
 */
#include "render/CGImg32.h"

#include <cstdlib>

#include "foundation/CGFile.h"
#include "foundation/GLog.h"
#include "render/CGImg8.h"

namespace KV3 {
namespace {

bool SizeAllowed(int32_t width, int32_t height) {
    // The product is taken in 64 bits: 65536 x 65536 would not fit in 32. A 32768 x 32768 image
    // hits the limit exactly and is refused.
    return width > 0 && height > 0 && int64_t{width} * height < CGImg32::kMaxPixels;
}

bool ReadInt(CGFile* file, int32_t* value) { return file->Read(value, sizeof *value) == sizeof *value; }

}  // namespace

CGImg32::~CGImg32() { std::free(m_pPixels); }

void CGImg32::FreePixels() {
    std::free(m_pPixels);
    m_pPixels = nullptr;
    m_nWidth = m_nHeight = 0;
    m_strName.Clear();
}

bool CGImg32::Create(int32_t width, int32_t height, uint32_t fill) {
    FreePixels();
    if (!SizeAllowed(width, height)) return false;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    m_pPixels = static_cast<uint32_t*>(std::malloc(count * sizeof(uint32_t)));
    if (!m_pPixels) return false;
    for (size_t i = 0; i < count; ++i) m_pPixels[i] = fill;
    m_nWidth = width;
    m_nHeight = height;
    return true;
}

bool CGImg32::Load(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    int32_t width = 0, height = 0, present = 0;
    if (!ReadInt(file, &width) || !ReadInt(file, &height) || !ReadInt(file, &present)) {
        GLog_Write(nullptr, u"CGImg32::Load: the image record is cut short");
        return false;
    }
    if (present == 0) {
        GLog_Write(nullptr, u"CGImg32::Load: the image record holds no pixels");
        return false;
    }
    const uint32_t size = file->GetSize(false);
    const uint32_t position = file->Tell();
    // Both values are unsigned, so a position past the end, say 120 of 100, must give 0 and not
    // wrap to a huge remainder.
    const uint64_t left = size > position ? size - position : 0;
    // The size test comes first so that no negative side reaches the unsigned casts. A 256 x 256
    // image needs 262144 bytes to be left.
    if (!SizeAllowed(width, height) ||
        uint64_t{4} * static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > left) {
        GLog_Write(nullptr, u"CGImg32::Load: an image of %d x %d pixels does not fit the file", width, height);
        return false;
    }
    if (!Create(width, height, 0)) return false;
    // Fits in 32 bits because SizeAllowed keeps the count below 2^30 pixels.
    const uint32_t bytes = static_cast<uint32_t>(width) * static_cast<uint32_t>(height) * 4u;
    if (file->Read(m_pPixels, bytes) != bytes) {
        GLog_Write(nullptr, u"CGImg32::Load: the pixels of the image are cut short");
        // A half-read image is dropped, not kept with zeros in the rest.
        FreePixels();
        return false;
    }
    return true;
}

bool CGImg32::SetAlphaFromMask(const CGImg8* mask) {
    if (!mask || mask->GetWidth() != m_nWidth || mask->GetHeight() != m_nHeight) return false;
    const uint8_t* alpha = mask->GetPixels();
    // An empty image and an empty mask have equal sizes, so this counts as success with nothing to
    // do.
    if (!m_pPixels || !alpha) return true;
    const size_t count = static_cast<size_t>(m_nWidth) * static_cast<size_t>(m_nHeight);
    // Pixel 0x11223344 with mask byte 0x80 becomes 0x80223344. The byte is widened to unsigned
    // before the shift so that it can't run into a sign bit.
    for (size_t i = 0; i < count; ++i) m_pPixels[i] = (m_pPixels[i] & 0x00FFFFFFu) | uint32_t{alpha[i]} << 24;
    return true;
}

uint32_t* CGImg32::GetPixelAddress(int32_t x, int32_t y) {
    if (!m_pPixels) return nullptr;
    // With a width of 10, x = -3 gives 0 and x = 12 gives 9. Existing pixels imply that both sides
    // are at least 1.
    x = x < 0 ? 0 : x >= m_nWidth ? m_nWidth - 1 : x;
    y = y < 0 ? 0 : y >= m_nHeight ? m_nHeight - 1 : y;
    return m_pPixels + static_cast<size_t>(y) * static_cast<size_t>(m_nWidth) + static_cast<size_t>(x);
}

}  // namespace KV3
