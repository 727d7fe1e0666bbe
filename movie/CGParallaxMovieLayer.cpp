/*
 * Draws a set of pictures that slide sideways at different rates as the chunk's viewport moves.
 * Render measures child 0, has ScrollFraction turn the viewport's left edge into a fraction of the
 * travel, and shifts the later children by that fraction of their own travel. Nothing is kept
 * between frames: the shift is worked out anew from the viewport and the bounds. Write and Read
 * add one int32 after the container's record.
 */
#include "movie/CGParallaxMovieLayer.h"

#include <cmath>

#include "foundation/CGMatrix.h"
#include "foundation/CGRect.h"
#include "foundation/CRecordTransfer.h"
#include "movie/CGMovieChunk.h"
#include "movie/CGMovieViewport.h"
#include "render/CGERenderer.h"

namespace KV3 {

CGParallaxMovieLayer::CGParallaxMovieLayer() : CGContainerMovieLayer(MovieLayer_Parallax) {}

CEditParams* CGParallaxMovieLayer::Clone() {
    auto* copy = new CGParallaxMovieLayer();
    copy->CopyContainerFrom(*this);
    return copy;
}

// With a reference from 0 to 1000 and a viewport 400 wide, the range is 600: a left edge at 150
// gives 0.25, one at -50 is held at 0, and one at 700 is held at 600 and gives 1.
float CGParallaxMovieLayer::ScrollFraction(float viewportLeft, float viewportWidth, const CGRect& reference) {
    const float range = reference.right - reference.left - viewportWidth;
    float s = viewportLeft - reference.left;
    if (s < 0.0f) {
        s = 0.0f;
    } else if (s > range) {
        s = range;
    }
    // Nothing to travel: the children stay on the reference's left edge.
    if (range == 0.0f) return 0.0f;
    return s / range;
}

bool CGParallaxMovieLayer::Render(CGERenderer* renderer) {
    CGMovieChunk* chunk = GetChunk();
    if (!renderer || !chunk || GetEffectiveAlpha() < kMinAlpha) return false;
    // Viewport and reference are checked before the first push, so these early returns leave the
    // matrix stack as it was.
    CGMovieViewport* viewport = chunk->PeekViewport();
    CGMovieLayer* reference = PeekChild(0);
    if (!viewport || !reference) return false;
    CGMatrix local;
    GetLocalMatrix(local);
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(local);
    CGRect b{};
    reference->GetBoundRect(b);
    reference->Render(renderer);
    const float w0 = b.right - b.left;
    const float left = viewport->m_vCenterPoint.x - viewport->m_fWidth / 2.0f;
    const float t = ScrollFraction(left, viewport->m_fWidth, b);
    // Starts at 1 because child 0 has been drawn above, unshifted. Each child gets its own push
    // and pop, so one shift does not add to the next.
    for (int32_t i = 1; i < GetChildCount(); ++i) {
        CGMovieLayer* child = PeekChild(i);
        renderer->PushWorldMatrix();
        CGRect c{};
        child->GetBoundRect(c);
        // At t = 0 the child's left edge lands on the reference's. With a reference of 0 to 1000,
        // a child of 0 to 1600 and t = 0.25, dx is 600 * 0.25 = 150, so the child moves 150 to the
        // left. A child as wide as the reference stays aligned with it at any t.
        const float dx = c.left + std::fabs(w0 - (c.right - c.left)) * t - b.left;
        CGMatrix shift;
        shift.SetTranslation(-dx, 0.0f, 0.0f);
        renderer->MultiplyWorldMatrix(shift);
        child->Render(renderer);
        renderer->PopWorldMatrix();
    }
    renderer->PopWorldMatrix();
    return true;
}

bool CGParallaxMovieLayer::RenderInRect(CGERenderer* renderer, const CGRect&) { return Render(renderer); }

bool CGParallaxMovieLayer::Write(CGFile* file) {
    if (!CGContainerMovieLayer::Write(file)) return false;
    int32_t one = 1;
    CRecordTransfer t = CRecordTransfer::Writer(*file);
    return t.Int32(one);
}

bool CGParallaxMovieLayer::Read(CGFile* file, CGMovieChunk* chunk, CGERenderer* renderer, CGSndManager* soundManager) {
    if (!CGContainerMovieLayer::Read(file, chunk, renderer, soundManager)) return false;
    // The value is dropped, but it has to be consumed so that the file stands at the end of this
    // record for whoever reads next.
    int32_t ignored = 0;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    return t.Int32(ignored);
}

}  // namespace KV3
