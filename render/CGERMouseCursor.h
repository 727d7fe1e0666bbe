#pragma once
#include <cstdint>
#include <memory>

#include "foundation/CRefCounter.h"

namespace plat {
class Cursor;
}

namespace KV3 {

class CGERenderer;

// A cursor made from an image file (PNG): the picture becomes a colour
// cursor of the system whose click point is the image's top left corner.
// Without a display the cursor keeps only the image size.
class CGERMouseCursor : public CRefCounter {
public:
    // The image through the search folders, then under its disguised name;
    // null when it cannot be read or decoded.
    static CGERMouseCursor* Create(const char16_t* fileName, CGERenderer* renderer);

    ~CGERMouseCursor() override;

    // Makes the picture the window's cursor; false without a picture (no
    // display, or an image too large for a cursor) or without a device.
    bool Apply(CGERenderer* renderer);

    uint32_t GetWidth() const { return m_nWidth; }
    uint32_t GetHeight() const { return m_nHeight; }
    int32_t GetHotSpotX() const { return m_nHotSpotX; }
    int32_t GetHotSpotY() const { return m_nHotSpotY; }
    const plat::Cursor* GetCursor() const { return m_pCursor.get(); }

private:
    CGERMouseCursor() = default;

    std::unique_ptr<plat::Cursor> m_pCursor;
    uint32_t m_nWidth = 0;
    uint32_t m_nHeight = 0;
    int32_t m_nHotSpotX = 0;
    int32_t m_nHotSpotY = 0;
};

}  // namespace KV3
