/*
 * Hit tests, bounds, alpha painting and coordinate swaps over a mesh's faces and the three
 * vertices of each. Every test of place works on a position transformed by the caller's matrix,
 * and that position is not stored back. The edits go straight into the mesh's own vertices, so a
 * static buffer filled earlier from these faces keeps the old data until TVFGR::CopyFacesToVB
 * runs. PaintAlpha and SwapAll hold the loops that the public raise, lower and swap functions
 * share.
 */
#include "render/TVFGVertexOps.h"

#include <limits>
#include <utility>

#include "foundation/CGColor.h"
#include "foundation/CGMatrix.h"
#include "foundation/CGRect.h"
#include "foundation/CGVector2.h"
#include "foundation/CGVector3.h"
#include "foundation/MathConvert.h"

namespace KV3 {
namespace {

CGVector3 Transformed(const CVertexCT1& vertex, const CGMatrix& matrix) {
    CGVector3 out;
    CGVector3{vertex.x, vertex.y, vertex.z}.TransformCoordTo(out, matrix);
    return out;
}

// Adds `delta` to the alpha of every vertex within the circle, clipped to
// 0..1; returns the change made.
float PaintAlpha(TVFG& mesh, float x, float y, const CGMatrix& matrix, float radius, float strength, bool raise) {
    // Distances are compared as squares, which needs no square root and makes a radius of -4 act
    // like 4.
    const float r2 = radius * radius;
    // No circle at all: guards the division below.
    if (!(r2 > 0.0f)) return 0.0f;
    float total = 0.0f;
    for (CTVFGFace_& face : mesh.GetFaces()) {
        for (CVertexCT1& vertex : face.v) {
            const CGVector3 p = Transformed(vertex, matrix);
            const float dx = p.x - x;
            const float dy = p.y - y;
            const float d2 = dx * dx + dy * dy;
            // Written as a negation so that a vertex whose distance is NaN is skipped too.
            if (!(r2 >= d2)) continue;
            CGColor color;
            CGColor::FromARGB(color, vertex.color);
            const float before = color.a;
            // Full strength at the centre, falling to 0 on the rim: with radius 10, distance 5 and
            // strength 0.2 this is (100 - 25) / 100 x 0.2 = 0.15.
            const float f = (r2 - d2) / r2 * strength;
            if (raise && color.a < 1.0f) {
                color.a += f;
                if (color.a > 1.0f) color.a = 1.0f;
            } else if (!raise && color.a > 0.0f) {
                color.a -= f;
                if (color.a < 0.0f) color.a = 0.0f;
            }
            // Counts the change after clipping: raising 0.95 by 0.15 stops at 1 and adds only
            // 0.05.
            total += raise ? color.a - before : before - color.a;
            vertex.color = color.ToARGB();
        }
    }
    return total;
}

// Vertex order within a face stays as it is, so swapping two axes mirrors the mesh and reverses
// the winding of its triangles; the same swap done again restores both.
template <class Swap>
void SwapAll(TVFG& mesh, Swap swap) {
    for (CTVFGFace_& face : mesh.GetFaces()) {
        for (CVertexCT1& vertex : face.v) swap(vertex);
    }
}

}  // namespace

const CTVFGFace_* TVFG_FindFaceAt(const TVFG& mesh, float x, float y, const CGMatrix& matrix) {
    const CGVector2 point{x, y};
    for (const CTVFGFace_& face : mesh.GetFaces()) {
        CGVector2 corners[3];
        for (int i = 0; i < 3; ++i) {
            const CGVector3 p = Transformed(face.v[i], matrix);
            corners[i] = CGVector2{p.x, p.y};
        }
        // Depth plays no part: where transformed faces overlap, the one earlier in the list wins.
        if (Vec2_PointInTriangle(point, corners[0], corners[1], corners[2])) return &face;
    }
    return nullptr;
}

float TVFG_FaceDepth(const CTVFGFace_& face, const CGMatrix& matrix) {
    float sum = 0.0f;
    for (const CVertexCT1& vertex : face.v) sum += Transformed(vertex, matrix).z;
    return sum / 3.0f;
}

bool TVFG_GetBounds(const TVFG& mesh, const CGMatrix& matrix, CGRect& out) {
    const int32_t faces = mesh.GetFaceCount();
    if (faces < 1) return false;
    constexpr float kHuge = std::numeric_limits<float>::max();
    // Starting from the opposite extremes lets the first vertex replace both corners.
    CGVector2 low{kHuge, kHuge};
    CGVector2 high{-kHuge, -kHuge};
    float depth = 0.0f;
    for (const CTVFGFace_& face : mesh.GetFaces()) {
        for (const CVertexCT1& vertex : face.v) {
            const CGVector3 p = Transformed(vertex, matrix);
            low.MinimizeV3(p);
            high.MaximizeV3(p);
            depth += vertex.z;
        }
    }
    out.left = low.x;
    out.top = low.y;
    out.right = high.x;
    out.bottom = high.y;
    // Three vertices per face: two faces divide by 6, and a corner they share counts twice.
    out.z = depth / (static_cast<float>(faces) * 3.0f);
    return true;
}

void TVFG_SetVertexAlpha(TVFG& mesh, float alpha) {
    // Truncation makes 0.5 (127.5) the byte 127. The mask wraps and does not clamp: 1.5 gives 382,
    // stored as 126.
    const uint32_t byte = static_cast<uint32_t>(Math_TruncToInt(alpha * 255.0f)) & 0xFFu;
    for (CTVFGFace_& face : mesh.GetFaces()) {
        for (CVertexCT1& vertex : face.v) vertex.color = (vertex.color & 0x00FFFFFFu) | (byte << 24);
    }
}

void TVFG_SetVertexColor(TVFG& mesh, uint32_t color) {
    for (CTVFGFace_& face : mesh.GetFaces()) {
        for (CVertexCT1& vertex : face.v) vertex.color = color;
    }
}

float TVFG_GetMeanVertexAlpha(const TVFG& mesh) {
    const int32_t faces = mesh.GetFaceCount();
    if (faces < 1) return 0.0f;
    float sum = 0.0f;
    for (const CTVFGFace_& face : mesh.GetFaces()) {
        for (const CVertexCT1& vertex : face.v) sum += static_cast<float>(vertex.color >> 24) / 255.0f;
    }
    return sum / (static_cast<float>(faces) * 3.0f);
}

float TVFG_RaiseAlphaInCircle(TVFG& mesh, float x, float y, const CGMatrix& matrix, float radius, float strength) {
    return PaintAlpha(mesh, x, y, matrix, radius, strength, true);
}

float TVFG_LowerAlphaInCircle(TVFG& mesh, float x, float y, const CGMatrix& matrix, float radius, float strength) {
    return PaintAlpha(mesh, x, y, matrix, radius, strength, false);
}

void TVFG_SwapXY(TVFG& mesh) {
    SwapAll(mesh, [](CVertexCT1& v) { std::swap(v.x, v.y); });
}

void TVFG_SwapXZ(TVFG& mesh) {
    SwapAll(mesh, [](CVertexCT1& v) { std::swap(v.x, v.z); });
}

void TVFG_SwapYZ(TVFG& mesh) {
    SwapAll(mesh, [](CVertexCT1& v) { std::swap(v.y, v.z); });
}

}  // namespace KV3
