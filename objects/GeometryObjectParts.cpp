#include "objects/GeometryObjectParts.h"

#include <algorithm>

#include "foundation/CGColor.h"
#include "foundation/CGString.h"
#include "render/CGExpGeometry.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/CGLevelObject.h"

namespace KV3 {

void GeometryObject_SetAlpha(GeometryObjectList geometries, float alpha) {
    for (CGExpSimpleGeometryR* geometry : geometries) {
        if (geometry) geometry->SetAlpha(alpha);
    }
}

void GeometryObject_CreateVB(GeometryObjectList geometries, CGERenderer* renderer) {
    for (CGExpSimpleGeometryR* geometry : geometries) {
        if (geometry) geometry->CreateVB(renderer);
    }
}

void GeometryObject_CreateResources(GeometryObjectList geometries, CGERenderer* renderer, int32_t type) {
    for (CGExpSimpleGeometryR* geometry : geometries) {
        if (geometry) geometry->OnCreateResources(renderer, type);
    }
}

void GeometryObject_ReleaseResources(GeometryObjectList geometries, CGERenderer* renderer, int32_t type) {
    for (CGExpSimpleGeometryR* geometry : geometries) {
        if (geometry) geometry->OnReleaseResources(renderer, type);
    }
}

CGVector3 GeometryObject_PlacementOffset(const CGExpSimpleGeometryR* geometry) {
    if (!geometry) return {};
    const CGMatrix& m = geometry->m_mtrxWorld;
    return {m.m[3][0], m.m[3][1], m.m[3][2]};
}

bool GeometryObject_ReadGeometry(CGFile& file, CGCountedRef<CGExpSimpleGeometryR>& field, CGERenderer* renderer,
                                 CGString* name) {
    CGExpGeometry* record = CGExpGeometry::Read(&file);
    if (!record) return false;
    CGExpSimpleGeometryR* geometry = CGExpSimpleGeometryR::CreateFromGeometry(record, renderer, false);
    record->Release();
    const bool usable = geometry && geometry->PeekMesh();
    field.Assign(usable ? geometry : nullptr);
    if (usable && name) name->Assign(geometry->GetName());
    if (geometry) geometry->Release();
    return true;
}

float GeometryObject_Z(CGExpSimpleGeometryR* geometry, const CGMatrix& local) {
    return geometry ? geometry->GetMinDepthTransformed(local) : 1e38f;
}

bool GeometryObject_HitTest(CGExpSimpleGeometryR* geometry, bool rectEnabled, const CGRect& rect,
                            const CGMatrix& local, float x, float y, float* z) {
    if (rectEnabled) {
        CGRect r;
        CGRect::TransformBoundsTo(r, rect, local);
        return r.left <= x && x <= r.right && r.top <= y && y <= r.bottom;
    }
    return geometry && geometry->HitTestTransformed(x, y, z, local);
}

void GeometryObject_Bounds(CGExpSimpleGeometryR* geometry, bool rectEnabled, const CGRect& rect, const CGMatrix& m,
                           CGRect& out) {
    CGRect result = out;
    const bool bounded = geometry && geometry->GetBoundsTransformed(result, m);
    if (rectEnabled) {
        CGRect r;
        CGRect::TransformBoundsKeepZ(r, rect, m);
        if (bounded) {
            result.left = std::min(result.left, r.left);
            result.top = std::min(result.top, r.top);
            result.right = std::max(result.right, r.right);
            result.bottom = std::max(result.bottom, r.bottom);
        } else {
            result = r;
        }
    }
    out = result;
}

bool GeometryObject_Render(CGLevelObject& object, CGERenderer* renderer, CGExpSimpleGeometryR* geometry,
                           const CGVector3& pos, const CGMatrix& render, bool showRect, const CGRect& rect,
                           uint32_t rectColor, const GeometryObjectOverlay& overlay) {
    if (!renderer || !geometry) return false;
    CGMatrix move;
    const CGVector2 shake = object.DrawVibrationOffset();
    move.SetTranslation(pos.x + shake.x, pos.y + shake.y, pos.z);
    // The shared geometry's placement is rewritten for this drawing only.
    const CGMatrix placement = geometry->m_mtrxWorld;
    render.Multiply(geometry->m_mtrxWorld, placement);
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(move);
    const float alpha = object.GetEffectiveAlpha();
    geometry->SetAlpha(alpha);
    const bool drawn = geometry->Render(renderer);
    if (overlay) overlay(placement, alpha);
    if (showRect) {
        renderer->ApplyTransforms();
        renderer->DrawRectFrame(ColorARGB_ScaleAlpha(rectColor, alpha), rect);
    }
    geometry->m_mtrxWorld = placement;
    renderer->PopWorldMatrix();
    return drawn;
}

}  // namespace KV3
