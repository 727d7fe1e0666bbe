#pragma once
#include <cstdint>

#include "foundation/CRefCounter.h"

namespace KV3 {

class CGERenderer;

// What the renderer needs of the drawable bitmap font it keeps for its
// frames-per-second counter. The drawable font derives from it.
class IGERSystemFont : public CRefCounter {
public:
    virtual int32_t GetLineHeight() const = 0;
    // Width plus the extras of the unit's glyph; 0 without one.
    virtual int32_t GetGlyphWidth(char16_t unit) const = 0;
    virtual bool OnCreateResources(int32_t resourceType, CGERenderer* renderer) = 0;
    virtual void OnReleaseResources(int32_t resourceType) = 0;
    // Draws n units of the text (n <= 0: up to the terminator) with the pen
    // at (x, y, z); returns the pen advance.
    virtual int32_t DrawText(CGERenderer* renderer, const char16_t* text, int32_t n, float x, float y, float z,
                             uint32_t color, uint32_t flags) = 0;
};

}  // namespace KV3
