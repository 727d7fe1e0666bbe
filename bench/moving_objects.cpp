// One frame of a scene of moving pictures at 1366 x 768: 20 animated
// objects (looping four-frame animations of a textured quad), 5
// particle-system objects (50 particles each, reborn without end), 5
// effect objects (a static effect drawing the quad) and a path moving 100
// static pictures round a circle, updated and drawn on OpenGL (llvmpipe
// without a GPU) and on the null backend. The counters give draw calls per
// frame; the time is the CPU time of a frame. Run with KV3_TEST_DATA naming
// the sample data folder.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/BenchQuadScene.h"
#include "effects/CGEffect.h"
#include "effects/CGStaticEffect.h"
#include "foundation/CGCircleVectorFinction.h"
#include "foundation/CGLinearScalarFinction.h"
#include "objects/CGEffectLevelObject.h"
#include "objects/CGPathLevelObject.h"
#include "objects/CGStaticLevelObject.h"
#include "objects/ObjectsKinds.h"
#include "platform/os/Random.h"

namespace {

using KV3::CGLevelObject;

constexpr int kAnimated = 20;
constexpr int kParticleObjects = 5;
constexpr int kParticles = 50;
constexpr int kEffects = 5;
constexpr int kRiders = 100;
constexpr int32_t kWidth = 1366;
constexpr int32_t kHeight = 768;

struct Scene : BenchQuadScene {
    Scene() : BenchQuadScene("kv3moving", kWidth, kHeight) {}

    bool Make(plat::gfx::Backend backend, std::string* error) {
        KV3::Objects_RegisterKinds();
        if (!Start(backend, "picture.png", error)) return false;
        if (!MakeQuad(true)) {
            *error = "the geometry or the particle material cannot be made";
            return false;
        }
        plat::Random::Seed(7);
        for (int i = 0; i < kAnimated; ++i) objects.push_back(Animated(Spot(i)));
        for (int i = 0; i < kParticleObjects; ++i) objects.push_back(Particles(Spot(kAnimated + i), kParticles));
        for (int i = 0; i < kEffects; ++i) objects.push_back(Effect(kAnimated + kParticleObjects + i));
        objects.push_back(Path());
        return true;
    }

    CGLevelObject* Effect(int index) {
        auto* effect = static_cast<KV3::CGStaticEffect*>(KV3::CGEffect::CreateByKind(KV3::CGEffect::kKindStatic));
        effect->AddGeometry(geometry);
        auto* object = new KV3::CGEffectLevelObject();
        object->SetEffect(effect);
        effect->Release();
        object->SetResourceContext(renderer, nullptr);
        object->m_vPos = Spot(index);
        return object;
    }

    // A circle of radius 300 round the screen's middle; a linear profile
    // that keeps the riders going, each starting further along.
    CGLevelObject* Path() {
        auto* path = new KV3::CGPathLevelObject();
        auto* circle = new KV3::CGCircleVectorFinction();
        circle->SetRadius(300.0f);
        auto* velocity = new KV3::CGLinearScalarFinction();
        velocity->SetRangeX(0.0f, 1000.0f);
        velocity->SetK(0.0f);
        velocity->SetB(100.0f);
        path->SetPath(circle);
        path->SetVelocity(velocity);
        circle->Release();
        velocity->Release();
        path->m_vPos = {kWidth / 2.0f, kHeight / 2.0f, 0.0f};
        for (int i = 0; i < kRiders; ++i) {
            auto* rider = new KV3::CGStaticLevelObject();
            rider->SetGeometry(geometry);
            path->AddChild(rider);
            rider->Release();
            path->PeekRecord(i)->m_fStartLength = static_cast<float>(i) * 18.0f;
        }
        path->Init();
        return path;
    }

    void Frame() {
        ++frameId;
        renderer->Update(kFrameStep);
        for (CGLevelObject* object : objects) object->Update(frameId, kFrameStep);
        DrawObjects();
    }
};

void Frames(benchmark::State& state, plat::gfx::Backend backend) { BenchSceneFrames<Scene>(state, backend); }

void MovingObjectFramesGl(benchmark::State& state) { Frames(state, plat::gfx::Backend::Gl); }
void MovingObjectFramesNull(benchmark::State& state) { Frames(state, plat::gfx::Backend::Null); }

}  // namespace

BENCHMARK(MovingObjectFramesGl)->Unit(benchmark::kMillisecond);
BENCHMARK(MovingObjectFramesNull)->Unit(benchmark::kMillisecond);
