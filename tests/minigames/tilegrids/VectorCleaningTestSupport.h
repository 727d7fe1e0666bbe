#pragma once
// Shared pieces of the picture cleaning puzzle's tests: a picture grid, the
// puzzle over it, its dirt, and a rubbing stroke along one row.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "minigames/tilegrids/CGGameVectorCleaningLevelObject.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/TVFG.h"
#include "render/TVFGR.h"
#include "tests/support/MiniGameDriver.h"
#include "tests/support/PuzzleGeometryKit.h"

namespace KV3 {
namespace cleaningtest {

using Cleaning = CGGameVectorCleaningLevelObject;
using kv3test::MiniGameDriver;
inline constexpr int32_t kKind = Cleaning::kKind;

// A picture of n x n vertices 10 apart from (0, 0), two faces per cell.
inline kv3test::Counted<CGExpSimpleGeometryR> Grid(int32_t n) {
    kv3test::Counted<TVFG> mesh(new TVFG());
    auto v = [](int32_t i, int32_t j) {
        return CVertexCT1{10.0f * static_cast<float>(i), 10.0f * static_cast<float>(j), 0.0f, 0xFFFFFFFFu, 0.0f, 0.0f};
    };
    for (int32_t i = 0; i + 1 < n; ++i) {
        for (int32_t j = 0; j + 1 < n; ++j) {
            mesh->GetFaces().AppendValue(CTVFGFace_{{v(i, j), v(i + 1, j), v(i, j + 1)}});
            mesh->GetFaces().AppendValue(CTVFGFace_{{v(i + 1, j), v(i + 1, j + 1), v(i, j + 1)}});
        }
    }
    return kv3test::GeometryThroughRecord(mesh.get(), kv3test::DevicelessRenderer());
}

// The puzzle at (100, 100, 100) over a 9 x 9 picture (80 x 80).
inline MiniGameDriver Puzzle(float penRadius = 12.0f, float penAlpha = 1.0f) {
    MiniGameDriver play(kKind);
    kv3test::Counted<CGExpSimpleGeometryR> picture = Grid(9);
    EXPECT_TRUE(play.Set(u"m_pGeom", kv3test::ObjectValue(picture.get())));
    play.Set(u"m_fPenRadius", kv3test::FloatValue(penRadius));
    play.Set(u"m_fPenAlphaValue", kv3test::FloatValue(penAlpha));
    play.Button(u"m_btnInit");
    return play;
}

inline Cleaning& Of(MiniGameDriver& play) { return *play.As<Cleaning>(); }
inline float Dirt(MiniGameDriver& play) { return Of(play).m_pGeom->GetMeanVertexAlpha(); }
// Every vertex's alpha byte of the picture, face by face.
inline std::vector<uint8_t> VertexAlphas(MiniGameDriver& play) {
    std::vector<uint8_t> alphas;
    for (const CTVFGFace_& face : Of(play).m_pGeom->PeekMesh()->PeekMesh()->GetFaces()) {
        for (const CVertexCT1& vertex : face.v) alphas.push_back(static_cast<uint8_t>(vertex.color >> 24));
    }
    return alphas;
}

// Rubs along the picture's row at `y` (its own frame), left to right, and
// lets go at the end.
inline void Stroke(MiniGameDriver& play, float y) {
    play.Drag({100.0f, 100.0f + y}, {180.0f, 100.0f + y}, 20);
}

}  // namespace cleaningtest
}  // namespace KV3
