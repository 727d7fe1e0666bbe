#pragma once
// PuzzleGeometryKit: the geometries the puzzle tests place, hit-test and
// save, made as the level files bring them: a mesh written by the engine's
// geometry writer and read back by its reader, then made drawable for a
// renderer without a device (it draws nothing but keeps the mesh for CPU
// hit tests and bounds).
//
//   Counted<CGExpSimpleGeometryR> tile = kv3test::QuadGeometry({-10, -10, 10, 10, 0});
//   Counted<CGExpSimpleGeometryR> ball = kv3test::HexagonGeometry(0, 0, 16);
//   tile->HitTestTransformed(x, y, nullptr, matrix);
//
// Header only: it pays for the render library the program links anyway.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "foundation/CGMemFile.h"
#include "foundation/CGRect.h"
#include "render/CGERenderer.h"
#include "render/CGExpGeometry.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/TVFG.h"
#include "tests/support/Counted.h"

namespace kv3test {

// One renderer without a device per program, let go when its tests end
// (before the engine's own statics).
inline KV3::CGERenderer* DevicelessRenderer() {
    struct Holder : testing::Environment {
        void TearDown() override { renderer.reset(); }
        Counted<KV3::CGERenderer> renderer{new KV3::CGERenderer()};
    };
    static Holder* holder = static_cast<Holder*>(testing::AddGlobalTestEnvironment(new Holder()));
    return holder->renderer.get();
}

// The mesh as a geometry record written by the engine and read back, made
// drawable for the renderer (null when any step fails, which fails the test).
inline Counted<KV3::CGExpSimpleGeometryR> GeometryThroughRecord(KV3::TVFG* mesh, KV3::CGERenderer* renderer) {
    Counted<KV3::CGExpSimpleGeometry> record(new KV3::CGExpSimpleGeometry());
    record->SetName(u"geometry");
    record->SetMesh(mesh);
    KV3::CGMemFile file(256, KV3::GENERIC_READ | KV3::GENERIC_WRITE);
    EXPECT_TRUE(record->Save(&file));
    file.Seek(0, KV3::FILE_BEGIN);
    Counted<KV3::CGExpGeometry> read(KV3::CGExpGeometry::Read(&file));
    EXPECT_TRUE(read) << "the geometry record did not read back";
    if (!read) return Counted<KV3::CGExpSimpleGeometryR>();
    Counted<KV3::CGExpSimpleGeometryR> drawable(
        KV3::CGExpSimpleGeometryR::CreateFromGeometry(read.get(), renderer, false));
    EXPECT_TRUE(drawable) << "the geometry did not convert";
    return drawable;
}

// A rectangle {left, top, right, bottom} at depth r.z, two faces.
inline Counted<KV3::CGExpSimpleGeometryR> QuadGeometry(const KV3::CGRect& r, uint32_t color = 0xFFFFFFFFu,
                                                       KV3::CGERenderer* renderer = DevicelessRenderer()) {
    Counted<KV3::TVFG> mesh(new KV3::TVFG());
    const KV3::CVertexCT1 tl{r.left, r.top, r.z, color, 0.0f, 0.0f};
    const KV3::CVertexCT1 tr{r.right, r.top, r.z, color, 1.0f, 0.0f};
    const KV3::CVertexCT1 bl{r.left, r.bottom, r.z, color, 0.0f, 1.0f};
    const KV3::CVertexCT1 br{r.right, r.bottom, r.z, color, 1.0f, 1.0f};
    mesh->GetFaces().AppendValue(KV3::CTVFGFace_{{tl, tr, bl}});
    mesh->GetFaces().AppendValue(KV3::CTVFGFace_{{tr, br, bl}});
    return GeometryThroughRecord(mesh.get(), renderer);
}

// A regular hexagon about (x, y) with corners `radius` away, the first at
// the top (0, -radius), at depth z: six faces around the centre.
inline Counted<KV3::CGExpSimpleGeometryR> HexagonGeometry(float x, float y, float radius, float z = 0.0f,
                                                          uint32_t color = 0xFFFFFFFFu,
                                                          KV3::CGERenderer* renderer = DevicelessRenderer()) {
    Counted<KV3::TVFG> mesh(new KV3::TVFG());
    auto corner = [&](int32_t k) {
        const double a = 3.14159265358979323846 / 3.0 * k;
        return KV3::CVertexCT1{x + radius * static_cast<float>(std::sin(a)),
                               y - radius * static_cast<float>(std::cos(a)), z, color, 0.5f, 0.0f};
    };
    const KV3::CVertexCT1 centre{x, y, z, color, 0.5f, 0.5f};
    for (int32_t k = 0; k < 6; ++k) {
        mesh->GetFaces().AppendValue(KV3::CTVFGFace_{{centre, corner(k), corner((k + 1) % 6)}});
    }
    return GeometryThroughRecord(mesh.get(), renderer);
}

}  // namespace kv3test
