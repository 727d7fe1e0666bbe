#pragma once
// Shared pieces of the placement-game tests: square pieces drawn with a
// quad about their own origin and placed by their local matrix, and the
// hand-made level records of the pipe games.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "minigames/placement/CGGamePipeLevelObject.h"
#include "render/CGERenderer.h"
#include "render/CGExpGeometry.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/TVFG.h"
#include "scene/CGLevelObject.h"
#include "tests/render/MaterialTestSupport.h"
#include "tests/scene/EventTestSupport.h"
#include "tests/scene/LevelObjectTestSupport.h"
#include "tests/support/Counted.h"

namespace KV3 {
namespace placetest {

using kv3test::Held;
using eventtest::RecordBuilder;

// A renderer without a device that geometries are made for (they draw
// nothing, but keep their meshes for hit tests); one per program.
// It is let go when the program's tests end, before the engine's own
// statics.
inline CGERenderer* GeometryRenderer() {
    struct Holder : testing::Environment {
        void TearDown() override { renderer.reset(); }
        Held<CGERenderer> renderer{new CGERenderer()};
    };
    static Holder* holder = static_cast<Holder*>(testing::AddGlobalTestEnvironment(new Holder()));
    return holder->renderer.get();
}

// A square piece of half size `half` about its local origin at depth z,
// placed at (x, y) of the game by its local matrix.
inline Held<CGExpSimpleGeometryR> Piece(float x, float y, float half = 20.0f, float z = 0.0f) {
    Held<TVFG> mesh(new TVFG());
    kv3test::AppendQuad(*mesh, -half, -half, half, half, 0xFFFFFFFFu, z);
    Held<CGExpSimpleGeometry> record(kv3test::GeometryOf(mesh.get()));
    Held<CGExpSimpleGeometryR> piece(CGExpSimpleGeometryR::CreateFromGeometry(record.get(), GeometryRenderer(), false));
    piece->m_mtrxWorld.SetTranslation(x, y, 0.0f);
    return piece;
}

// A pipe piece over such a square at sector 0.
inline CGGamePipeLevelObject::CPipePiece PipePiece(float x, float y, float half = 20.0f, float z = 0.0f) {
    CGGamePipeLevelObject::CPipePiece piece;
    Held<CGExpSimpleGeometryR> geometry = Piece(x, y, half, z);
    piece.m_pGeometry.Assign(geometry.get());
    return piece;
}

// A level record of the kind: the common part, then what `own` writes.
template <class Own>
std::vector<uint8_t> LevelRecord(int32_t kind, Own&& own) {
    RecordBuilder b;
    b.Int(kind);
    objtest::WriteCommonFields(b, CGLevelObject::kRecordVersion);
    own(b);
    return b.Bytes();
}

inline void WriteGeometry(RecordBuilder& b, CGExpSimpleGeometryR& geometry) {
    b.Int(1);
    EXPECT_TRUE(geometry.SaveAsExpGeometry(&b.File()));
}

// The own fields of a pipe record up to the piece count: version 1, name
// "pipe_", position (10, 20, 0.5), game rect (0, 0, 200, 100, 0), the
// sector count, no sound, the open count.
inline void WritePipeHead(RecordBuilder& b, int32_t sectors, int32_t open, int32_t pieces) {
    b.Int(1).Str(u"pipe_").Vec({10.0f, 20.0f, 0.5f});
    b.Float(0.0f).Float(0.0f).Float(200.0f).Float(100.0f).Float(0.0f);
    b.Int(sectors).Int(0).Int(open).Int(pieces);
}

// The own fields of an extended pipe record up to the piece count.
inline void WritePipeExtHead(RecordBuilder& b, int32_t open, int32_t pieces) {
    b.Int(1).Str(u"pipe_ext_").Vec({10.0f, 20.0f, 0.5f});
    b.Float(0.0f).Float(0.0f).Float(200.0f).Float(100.0f).Float(0.0f);
    b.Int(0).Int(open).Int(pieces);
}

}  // namespace placetest
}  // namespace KV3
