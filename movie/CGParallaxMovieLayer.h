#pragma once
#include <cstdint>

#include "movie/CGContainerMovieLayer.h"

namespace KV3 {

// A container whose first child is the reference picture the chunk's
// viewport travels over; every further child slides sideways in proportion
// to how far the viewport's left edge has come across the reference, so
// that wider and narrower pictures scroll at their own speeds. Drawn the
// same way into a rect, whatever the viewport-space switch says.
//
// Record: the container's, then an int32 written 1 and ignored on reading.
class CGParallaxMovieLayer : public CGContainerMovieLayer {
public:
    static constexpr int32_t kClassID = 0x20e;

    CGParallaxMovieLayer();

    int32_t GetClassID() override { return kClassID; }
    CEditParams* Clone() override;
    // Nothing without a renderer, chunk, viewport or first child, or when
    // nearly transparent.
    bool Render(CGERenderer* renderer) override;
    bool RenderInRect(CGERenderer* renderer, const CGRect& target) override;
    bool Write(CGFile* file) override;
    bool Read(CGFile* file, CGMovieChunk* chunk, CGERenderer* renderer, CGSndManager* soundManager) override;
    using CGMovieLayer::Read;

    // The scroll fraction: 0 with the viewport's left edge on the
    // reference's left edge, 1 once it has travelled the reference's width
    // less the viewport's. A reference as wide as the viewport gives 0.
    static float ScrollFraction(float viewportLeft, float viewportWidth, const CGRect& reference);
};

}  // namespace KV3
