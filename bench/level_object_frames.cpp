// Frames of a scene of objects at 1366 x 768: 300 static pictures and 20
// containers of 10 static children, every picture fading in or out (a
// finished fade starts the opposite one), updated and drawn on OpenGL
// (llvmpipe without a GPU) and on the null backend; and hit tests of 500
// static pictures. The counters give draw calls and allocations per frame,
// and allocations per hit-test pass (expected 0). Run with KV3_TEST_DATA
// naming the sample data folder.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/BenchAllocationCounter.h"
#include "bench/support/BenchMake.h"
#include "bench/support/BenchQuadScene.h"
#include "objects/CGContainerLevelObject.h"
#include "objects/CGStaticLevelObject.h"
#include "objects/ObjectsKinds.h"
#include "scene/LevelObjectFlags.h"

namespace {

using KV3::CGLevelObject;

constexpr int kStatics = 300;
constexpr int kContainers = 20;
constexpr int kChildren = 10;
constexpr int kHitObjects = 500;
constexpr int32_t kWidth = 1366;
constexpr int32_t kHeight = 768;
// Two whole fade cycles (a fade takes 36 frames at the default speed): by
// then every picture has been drawn in every state it goes through, and the
// device has built the programs those states need.
constexpr int kWarmUpFrames = 150;
constexpr uint32_t kFading = KV3::EGLevObjFlags_Visible | KV3::EGLevObjFlags_Enable |
                             KV3::EGLevObjFlags_AlphaFadeIn | KV3::EGLevObjFlags_AlphaFadeOut;

KV3::CGStaticLevelObject* Picture(KV3::CGExpSimpleGeometryR* geometry, int index) {
    auto* object = new KV3::CGStaticLevelObject();
    object->SetGeometry(geometry);
    object->m_vPos = {static_cast<float>((index * 131) % (kWidth - 32)),
                      static_cast<float>((index * 71) % (kHeight - 32)), 0.0f};
    object->m_nAvailableFlags = kFading;
    object->m_nFlags = KV3::EGLevObjFlags_Visible | KV3::EGLevObjFlags_Enable;
    // Staggered alphas so the fades end on different frames.
    object->m_fCurAlpha = static_cast<float>(index % 17) / 16.0f;
    return object;
}

// A finished fade starts the opposite one: hidden objects show, shown ones hide.
void KeepFading(CGLevelObject* object) {
    if (object->m_nFlags & CGLevelObject::kFadeFlags) return;
    if (object->m_nFlags & KV3::EGLevObjFlags_Visible) {
        object->SetFlags(0, KV3::EGLevObjFlags_Visible);
    } else {
        object->SetFlags(KV3::EGLevObjFlags_Visible, 0);
    }
}

struct Scene : BenchQuadScene {
    Scene() : BenchQuadScene("kv3objects", kWidth, kHeight) {}

    bool Make(plat::gfx::Backend backend, std::string* error) {
        KV3::Objects_RegisterKinds();
        if (!Start(backend, "picture.png", error)) return false;
        if (!MakeQuad(false)) {
            *error = "the geometry cannot be made";
            return false;
        }
        return true;
    }

    void MakeFrameScene() {
        for (int i = 0; i < kStatics; ++i) objects.push_back(Picture(geometry, i));
        for (int c = 0; c < kContainers; ++c) {
            auto* box = new KV3::CGContainerLevelObject();
            box->m_vPos = {static_cast<float>(c * 60), static_cast<float>(c * 30), 0.0f};
            box->m_nAvailableFlags = kFading;
            box->m_nFlags = KV3::EGLevObjFlags_Visible | KV3::EGLevObjFlags_Enable;
            for (int i = 0; i < kChildren; ++i) {
                KV3::CGStaticLevelObject* child = Picture(geometry, kStatics + c * kChildren + i);
                box->AddChild(child);
                child->Release();
            }
            objects.push_back(box);
        }
    }

    void Frame() {
        ++frameId;
        renderer->Update(kFrameStep);
        for (CGLevelObject* object : objects) {
            KeepFading(object);
            for (int32_t i = 0; i < object->GetChildCount(); ++i) KeepFading(object->GetChild(i));
            object->Update(frameId, kFrameStep);
        }
        DrawObjects();
    }
};

void Frames(benchmark::State& state, plat::gfx::Backend backend) {
    Scene scene;
    if (!BenchMake(state, scene, backend)) return;
    scene.MakeFrameScene();
    scene.RunFrames(state, [&] { scene.Frame(); }, kWarmUpFrames);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void LevelObjectFramesGl(benchmark::State& state) { Frames(state, plat::gfx::Backend::Gl); }
void LevelObjectFramesNull(benchmark::State& state) { Frames(state, plat::gfx::Backend::Null); }

// Every object asked about points on a 16-pixel grid across the screen row
// by row; the nearest hit is kept, as a scene's pick does.
void LevelObjectHitTests(benchmark::State& state) {
    Scene scene;
    if (!BenchMake(state, scene, plat::gfx::Backend::Null)) return;
    for (int i = 0; i < kHitObjects; ++i) scene.objects.push_back(Picture(scene.geometry, i));
    int64_t hits = 0;
    int point = 0;
    const double allocations = BenchLoopAllocations(state, [&] {
        const float x = static_cast<float>((point * 16) % kWidth);
        const float y = static_cast<float>((point * 16 / kWidth * 16) % kHeight);
        ++point;
        CGLevelObject* nearest = nullptr;
        float nearestZ = 1e38f;
        for (CGLevelObject* object : scene.objects) {
            float z = 1e38f;
            if (object->HitTest(x, y, &z) && z < nearestZ) {
                nearest = object;
                nearestZ = z;
            }
        }
        hits += nearest != nullptr;
        benchmark::DoNotOptimize(nearest);
    });
    state.counters["objects_per_pass"] = kHitObjects;
    state.counters["hits_per_pass"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
    state.counters["allocations_per_pass"] = allocations;
}

}  // namespace

BENCHMARK(LevelObjectFramesGl)->Unit(benchmark::kMillisecond);
BENCHMARK(LevelObjectFramesNull)->Unit(benchmark::kMillisecond);
BENCHMARK(LevelObjectHitTests)->Unit(benchmark::kMicrosecond);
