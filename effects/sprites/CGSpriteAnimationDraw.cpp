// The animation's geometry palette and what it does with the geometries:
// drawing, hit tests, depths, bounds and device resources.
#include <algorithm>

#include "effects/sprites/CGSpriteAnimFrame.h"
#include "effects/sprites/CGSpriteAnimFrameLayer.h"
#include "effects/sprites/CGSpriteAnimation.h"
#include "effects/sprites/SpriteDrawnLayers.h"
#include "foundation/StrFunctions.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {
namespace {

// Widens `rect` by `part`; the first part sets it, z included.
void Unite(CGRect& rect, const CGRect& part, bool& any) {
    if (!any) {
        // Copying the first part keeps the origin out of the result: parts spanning 10 to 20 and
        // 15 to 30 give 10 to 30, where widening a rect at zero would give 0 to 30.
        rect = part;
        any = true;
        return;
    }
    rect.left = std::min(rect.left, part.left);
    rect.top = std::min(rect.top, part.top);
    rect.right = std::max(rect.right, part.right);
    rect.bottom = std::max(rect.bottom, part.bottom);
}

}  // namespace

// ---- Geometry palette ----

const char16_t* CGSpriteAnimation::GeometryName(const CGExpSimpleGeometryR* geometry) {
    // Gives Str_Compare a text even for a null geometry, so comparing never passes it a null
    // pointer.
    return geometry ? geometry->GetName().GetText() : u"";
}

int32_t CGSpriteAnimation::CompareGeometries(const CGExpSimpleGeometryR* a, const CGExpSimpleGeometryR* b) {
    return Str_Compare(GeometryName(a), GeometryName(b));
}

CGExpSimpleGeometryR* CGSpriteAnimation::PeekGeometry(int32_t index) const {
    CGExpSimpleGeometryR* const* slot = m_arrGeometry.GetItemAddress(index);
    return slot ? *slot : nullptr;
}

// Scans from the front without using the sort order. It compares names just as InsertGeometry()
// does, so a name found here is one that an insertion would refuse.
CGExpSimpleGeometryR* CGSpriteAnimation::FindGeometry(const char16_t* name) const {
    if (!name) return nullptr;
    for (CGExpSimpleGeometryR* geometry : m_arrGeometry) {
        if (Str_Compare(GeometryName(geometry), name) == 0) return geometry;
    }
    return nullptr;
}

// Walks to the first held name that sorts after the new one. Inserting "d" into "a", "c", "e"
// stops at "e" and yields index 2; a name after all others ends at the count and is appended.
int32_t CGSpriteAnimation::InsertGeometry(CGExpSimpleGeometryR* geometry) {
    if (!geometry) return -1;
    int32_t index = 0;
    for (CGExpSimpleGeometryR* held : m_arrGeometry) {
        const int32_t order = CompareGeometries(geometry, held);
        // Names stay unique, so FindGeometry() has at most one match to return.
        if (order == 0) return -1;
        if (order < 0) break;
        ++index;
    }
    return m_arrGeometry.InsertAt(geometry, index) ? index : -1;
}

void CGSpriteAnimation::ReleaseGeometries() {
    // Gives up the references without clearing the geometries, because clones share the same
    // objects.
    m_arrGeometry.Init();
}

void CGSpriteAnimation::CopyGeometryPalette(const CGSpriteAnimation* other) {
    // Copying from itself must stop here: the release below would empty the source before it is
    // read. A null source leaves the palette as it was.
    if (!other || other == this) return;
    ReleaseGeometries();
    for (CGExpSimpleGeometryR* geometry : other->m_arrGeometry) InsertGeometry(geometry);
}

// ---- Device resources ----

void CGSpriteAnimation::CreateVBs(CGERenderer* renderer) {
    // Geometries are shared with clones, so buffers created here serve those animations as well,
    // though only this one's m_blReady is raised.
    for (CGExpSimpleGeometryR* geometry : m_arrGeometry) geometry->CreateVB(renderer);
    m_blReady = 1;
}

void CGSpriteAnimation::OnCreateResources(CGERenderer* renderer, int32_t resourceType) {
    for (CGExpSimpleGeometryR* geometry : m_arrGeometry) geometry->OnCreateResources(renderer, resourceType);
    m_blReady = 1;
}

void CGSpriteAnimation::OnReleaseResources(CGERenderer* renderer, int32_t resourceType) {
    // Lowered before the geometries let go of their resources, so IsReady() does not report true
    // while they are being released. Creation works the other way round and raises it last.
    m_blReady = 0;
    for (CGExpSimpleGeometryR* geometry : m_arrGeometry) geometry->OnReleaseResources(renderer, resourceType);
}

void CGSpriteAnimation::SetDrawFiltered(bool filtered) {
    // The setting lands on the shared geometry objects, so clones holding them are drawn with it
    // too.
    for (int32_t i = m_arrGeometry.GetCount() - 1; i >= 0; --i) PeekGeometry(i)->SetMaterialFiltered(filtered);
}

// ---- Drawing ----

bool CGSpriteAnimation::RenderLayers(CGERenderer* renderer, bool outline) {
    if (!renderer) return false;
    // A copy, since the callback overwrites the renderer's world matrix for each layer while every
    // layer must be placed from the original one.
    const CGMatrix world = renderer->GetWorldMatrix();
    const bool drawn = SpriteAnim_ForEachDrawnLayer(
        *this, world, [renderer, outline](CGExpSimpleGeometryR* geometry, const CGMatrix& layerWorld) {
            renderer->SetWorldMatrix(layerWorld);
            if (!outline) {
                geometry->Render(renderer);
                return;
            }
            // Has to follow SetWorldMatrix(), so that the wireframe is drawn with this layer's
            // placement and not the previous one's.
            renderer->ApplyTransforms();
            geometry->RenderWireframe(renderer, kOutlineColor);
        });
    // The world matrix the layers were placed under, back.
    if (drawn) renderer->SetWorldMatrix(world);
    return drawn;
}

bool CGSpriteAnimation::Render(CGERenderer* renderer) { return RenderLayers(renderer, false); }

void CGSpriteAnimation::RenderOutline(CGERenderer* renderer) { RenderLayers(renderer, true); }

// ---- Hit tests and depths (the current frame's drawn layers) ----

bool CGSpriteAnimation::HitTest(float x, float y, float* z, const CGMatrix& matrix) {
    // The index can be -1 after rewinding a reversed animation without frames, or whatever
    // SetCurrentFrameIndex() was given.
    CGSpriteAnimFrame* frame = m_nCurrentFrame >= 0 ? PeekFrame(m_nCurrentFrame) : nullptr;
    if (!frame) return false;
    for (int32_t i = 0; i < frame->GetLayerCount(); ++i) {
        CGSpriteAnimFrameLayer* layer = frame->PeekLayer(i);
        // The first hit in layer order wins, even if a later layer is nearer, and `z` comes from
        // that call. IsDrawn() is tested first because a layer may have no geometry to ask.
        if (layer->IsDrawn() && layer->PeekGeometry()->HitTestTransformed(x, y, z, matrix)) return true;
    }
    return false;
}

bool CGSpriteAnimation::HitTestPlain(float x, float y, float* z) {
    CGSpriteAnimFrame* frame = m_nCurrentFrame >= 0 ? PeekFrame(m_nCurrentFrame) : nullptr;
    if (!frame) return false;
    for (int32_t i = 0; i < frame->GetLayerCount(); ++i) {
        CGSpriteAnimFrameLayer* layer = frame->PeekLayer(i);
        if (layer->IsDrawn() && layer->PeekGeometry()->HitTest(x, y, z)) return true;
    }
    return false;
}

float CGSpriteAnimation::GetMinDepth() {
    CGSpriteAnimFrame* frame = m_nCurrentFrame >= 0 ? PeekFrame(m_nCurrentFrame) : nullptr;
    float depth = kNoDepth;
    if (!frame) return depth;
    for (int32_t i = 0; i < frame->GetLayerCount(); ++i) {
        CGSpriteAnimFrameLayer* layer = frame->PeekLayer(i);
        // Layers at depths 5, 3 and 8 give 3; if the one at 3 is not drawn the answer is 5. With
        // none drawn, kNoDepth stays.
        if (layer->IsDrawn()) depth = std::min(depth, layer->PeekGeometry()->GetMinDepth());
    }
    return depth;
}

float CGSpriteAnimation::GetMinDepthTransformed(const CGMatrix& matrix) {
    CGSpriteAnimFrame* frame = m_nCurrentFrame >= 0 ? PeekFrame(m_nCurrentFrame) : nullptr;
    float depth = kNoDepth;
    if (!frame) return depth;
    for (int32_t i = 0; i < frame->GetLayerCount(); ++i) {
        CGSpriteAnimFrameLayer* layer = frame->PeekLayer(i);
        if (layer->IsDrawn()) depth = std::min(depth, layer->PeekGeometry()->GetMinDepthTransformed(matrix));
    }
    return depth;
}

// ---- Bounds (every layer with a geometry, drawn or not) ----

bool CGSpriteAnimation::UniteFrameBounds(int32_t index, const CGMatrix* matrix, CGRect& rect, bool& any) const {
    CGSpriteAnimFrame* frame = index >= 0 ? PeekFrame(index) : nullptr;
    if (!frame) return false;
    for (int32_t i = 0; i < frame->GetLayerCount(); ++i) {
        CGSpriteAnimFrameLayer* layer = frame->PeekLayer(i);
        CGExpSimpleGeometryR* geometry = layer->PeekGeometry();
        if (!geometry) continue;
        CGMatrix placed = layer->BuildMatrix();
        // Adds the caller's transform to the layer's own placement; with a null matrix the bounds
        // stay in the animation's own space.
        if (matrix) placed.MultiplyInPlace(*matrix);
        CGRect part;
        if (geometry->GetBoundsTransformed(part, placed)) Unite(rect, part, any);
    }
    return true;
}

bool CGSpriteAnimation::GetFrameBoundRectPlain(int32_t index, CGRect* out) {
    CGRect rect;
    bool any = false;
    UniteFrameBounds(index, nullptr, rect, any);
    // `out` is left untouched when the frame is missing or no layer has bounds.
    if (any && out) *out = rect;
    return any;
}

bool CGSpriteAnimation::GetFrameBoundRect(int32_t index, CGRect* out, const CGMatrix& matrix) {
    CGRect rect;
    bool any = false;
    UniteFrameBounds(index, &matrix, rect, any);
    if (any && out) *out = rect;
    return any;
}

bool CGSpriteAnimation::ComputeBoundRect(CGRect* out) {
    CGRect rect;
    bool any = false;
    // Covers every frame, not just the current one, so the rect does not change as the animation
    // plays.
    for (int32_t i = 0; i < m_arrFrames.GetCount(); ++i) UniteFrameBounds(i, nullptr, rect, any);
    if (any && out) *out = rect;
    return any;
}

// Load() and LoadState() call this once the frames are read. When nothing has bounds the flag
// stays 0, and GetBoundRect() computes again on each call.
void CGSpriteAnimation::UpdateBoundCache() { m_blBoundValid = ComputeBoundRect(&m_rcBound) ? 1 : 0; }

bool CGSpriteAnimation::GetBoundRect(CGRect* out) {
    if (!m_blBoundValid) UpdateBoundCache();
    if (m_blBoundValid && out) *out = m_rcBound;
    return m_blBoundValid != 0;
}

bool CGSpriteAnimation::GetBoundRectTransformed(const CGMatrix& matrix, CGRect* out) {
    if (m_blBoundValid) {
        // Transforms the cached rect as a whole, which avoids visiting the layers but can give a
        // wider result under rotation than uniting layers transformed one by one.
        if (out) CGRect::TransformBoundsKeepZ(*out, m_rcBound, matrix);
        return true;
    }
    CGRect rect;
    bool any = false;
    // The result is not cached, since it holds only for this matrix while m_rcBound is kept
    // untransformed.
    for (int32_t i = 0; i < m_arrFrames.GetCount(); ++i) UniteFrameBounds(i, &matrix, rect, any);
    if (any && out) *out = rect;
    return any;
}

}  // namespace KV3
