#pragma once
// Shared pieces of the tests of the games drawn with geometries (pairs
// memory, similar tiles, rings, gear train): named quads on the test
// renderer, a particle effect that runs for a set time, and readers of
// level records and saved states through the factory.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "effects/particles/CGeneralParticleSystem.h"
#include "foundation/CGMemFile.h"
#include "render/CGExpGeometry.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/TVFG.h"
#include "scene/CGLevelObject.h"
#include "tests/minigames/tiles/GameRecordChecks.h"
#include "tests/render/MaterialTestSupport.h"
#include "tests/scene/LevelObjectTestSupport.h"
#include "tests/support/RecordKit.h"
#include "tests/support/RendererTest.h"
#include "tests/support/MemFileKit.h"

namespace KV3 {
namespace geomgame {

using kv3test::Held;

// A drawable quad named `name` over (left, top)-(right, bottom) at depth z.
inline Held<CGExpSimpleGeometryR> Quad(CGERenderer* renderer, const char16_t* name, float left, float top,
                                       float right, float bottom, float z = 0.0f) {
    Held<TVFG> mesh(new TVFG());
    kv3test::AppendQuad(*mesh, left, top, right, bottom, 0xFFFFFFFFu, z);
    Held<CGExpSimpleGeometry> record(kv3test::GeometryOf(mesh.get()));
    record->SetName(name);
    return Held<CGExpSimpleGeometryR>(CGExpSimpleGeometryR::CreateFromGeometry(record.get(), renderer, false));
}

// A particle effect that runs for `life` seconds of updates and then stops;
// its copies keep the time left.
class TimedParticles : public CGeneralParticleSystem {
public:
    TimedParticles(CGERenderer* renderer, float life) : CGeneralParticleSystem(renderer), m_fLife(life) {}

    bool Update(float dt, ParticleEventCallback, void*) override {
        m_fLife -= dt;
        m_blRunning = m_fLife > 0.0f;
        return !m_blRunning;
    }
    CEditParams* Clone() override { return new TimedParticles(PeekRenderer(), m_fLife); }

    float m_fLife;
};

using testing_support::kReadWrite;

// Geometries and effects need a renderer: the null backend's.
class GeometryGameTest : public kv3test::RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        ASSERT_NE(Create(), nullptr);
    }

    Held<CGExpSimpleGeometryR> Quad(const char16_t* name, float left, float top, float right, float bottom,
                                    float z = 0.0f) {
        return geomgame::Quad(renderer.get(), name, left, top, right, bottom, z);
    }

    // An object read through the factory from level-record bytes; null when
    // the record is refused.
    Held<CGLevelObject> FromRecord(const std::vector<uint8_t>& bytes) {
        CGMemFile file(256, kReadWrite);
        testing_support::RecordKitFill(file, bytes, bytes.size());
        return Held<CGLevelObject>(CGLevelObject::CreateFromFile(&file, renderer.get(), nullptr, false));
    }

    // An object re-created from the two streams of a saved state.
    Held<CGLevelObject> FromState(CGLevelObject& object) {
        CGMemFile state(256, kReadWrite);
        CGMemFile second(256, kReadWrite);
        EXPECT_TRUE(object.SaveState(&state, &second));
        state.Seek(0, FILE_BEGIN);
        second.Seek(0, FILE_BEGIN);
        return Held<CGLevelObject>(
            CGLevelObject::CreateFromStateFile(&state, &second, renderer.get(), nullptr, false));
    }

    // Checks the level record: it round-trips through the factory and every
    // cut of it is refused.
    void ExpectRecordHolds(CGLevelObject& object) {
        gamerecords::ExpectRoundTrip(object, renderer.get());
        gamerecords::ExpectCutRecordsRefused(objtest::SaveBytes(object), renderer.get());
    }

    // The common part of a hand-made level record of the kind.
    static eventtest::RecordBuilder& Head(eventtest::RecordBuilder& b, int32_t kind, int32_t version) {
        b.Int(kind);
        objtest::WriteCommonFields(b, 38);
        b.Int(version);
        return b;
    }
    static void WriteGeometry(eventtest::RecordBuilder& b, CGExpSimpleGeometryR* geometry) {
        b.Int(1);
        EXPECT_TRUE(geometry->SaveAsExpGeometry(&b.File()));
    }
};

template <class T>
T* As(const Held<CGLevelObject>& object) {
    return dynamic_cast<T*>(object.get());
}

}  // namespace geomgame
}  // namespace KV3
