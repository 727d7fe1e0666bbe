#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "effects/particles/CGPSBornRegion.h"
#include "foundation/CGMemFile.h"
#include "render/CGERenderer.h"
#include "render/CGExpGeometry.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/TVFG.h"
#include "tests/effects/particles/ParticleSystemTestSupport.h"
#include "tests/support/MemFileKit.h"

namespace KV3::regiontest {

using particletest::Draws;
using particletest::Held;
using particletest::kReadWrite;
using particletest::Rewind;
using particletest::U;

// The generator's state after `count` draws from the seed.
inline uint32_t StateAfter(uint32_t seed, int count) {
    uint32_t state = seed;
    for (int i = 0; i < count; ++i) state = state * 214013u + 2531011u;
    return state;
}

// One triangle by its corners (x0, y0, x1, y1, x2, y2), at depth 0.
using Triangle = std::array<float, 6>;

// A drawable geometry (count 1) of these triangles, placed by the matrix.
inline CGExpSimpleGeometryR* MakeTriangles(CGERenderer* renderer, const char16_t* name,
                                           const std::vector<Triangle>& triangles,
                                           const CGMatrix& world = CGMatrix::Identity()) {
    auto* mesh = new TVFG();
    for (const Triangle& t : triangles) {
        const CVertexCT1 a{t[0], t[1], 0.0f, 0xFFFFFFFFu, 0.0f, 0.0f};
        const CVertexCT1 b{t[2], t[3], 0.0f, 0xFFFFFFFFu, 1.0f, 0.0f};
        const CVertexCT1 c{t[4], t[5], 0.0f, 0xFFFFFFFFu, 0.0f, 1.0f};
        mesh->GetFaces().AppendValue(CTVFGFace_{{a, b, c}});
    }
    auto* record = new CGExpSimpleGeometry();
    record->SetName(name);
    record->SetMesh(mesh);
    record->m_mtrxWorld = world;
    mesh->Release();
    CGExpSimpleGeometryR* geometry = CGExpSimpleGeometryR::CreateFromGeometry(record, renderer, false);
    record->Release();
    return geometry;
}

// The point of a triangle that the draws a and b pick (folded back into the
// triangle when a + b > 1), as the engine computes it in float.
inline CGVector3 PointOf(const Triangle& t, int drawA, int drawB) {
    float a = static_cast<float>(U(drawA));
    float b = static_cast<float>(U(drawB));
    if (a + b > 1.0f) {
        const float folded = 1.0f - b;
        b = 1.0f - a;
        a = folded;
    }
    return {t[0] + a * (t[2] - t[0]) + b * (t[4] - t[0]), t[1] + a * (t[3] - t[1]) + b * (t[5] - t[1]), 0.0f};
}

using testing_support::Bytes;

// A memory file holding the first `count` bytes, at its start.
inline void FillPrefix(CGMemFile& file, const std::vector<uint8_t>& bytes, size_t count) {
    if (count > 0) file.Write(bytes.data(), static_cast<uint32_t>(count));
    Rewind(file);
}

// The region written alone, then read back through the kind reader.
inline CGPSBornRegion* RoundTrip(CGPSBornRegion& region, CGERenderer* renderer, uint32_t* bytes = nullptr) {
    CGMemFile file(256, kReadWrite);
    EXPECT_TRUE(region.Save(&file));
    if (bytes) *bytes = file.GetSize(false);
    Rewind(file);
    CGPSBornRegion* read = CGPSBornRegion::ReadFromFile(&file, renderer);
    EXPECT_EQ(file.Tell(), file.GetSize(false)) << "the whole record is read";
    return read;
}

}  // namespace KV3::regiontest
