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

#include "bench/BenchRendererHost.h"
#include "effects/CGEffect.h"
#include "effects/CGStaticEffect.h"
#include "effects/particles/CGeneralParticleSystem.h"
#include "effects/sprites/CGSpriteAnimFrame.h"
#include "effects/sprites/CGSpriteAnimFrameLayer.h"
#include "effects/sprites/CGSpriteAnimation.h"
#include "foundation/CGCircleVectorFinction.h"
#include "foundation/CGLinearScalarFinction.h"
#include "objects/CGAnimLevelObject.h"
#include "objects/CGEffectLevelObject.h"
#include "objects/CGPSLevelObject.h"
#include "objects/CGPathLevelObject.h"
#include "objects/CGStaticLevelObject.h"
#include "objects/ObjectsKinds.h"
#include "platform/os/Random.h"
#include "render/CGERMaterial.h"
#include "render/CGERenderer.h"
#include "render/CGExpGeometry.h"
#include "render/CGExpMaterial.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/TVFG.h"

namespace {

using KV3::CGLevelObject;

constexpr int kAnimated = 20;
constexpr int kParticleObjects = 5;
constexpr int kParticles = 50;
constexpr int kEffects = 5;
constexpr int kRiders = 100;
constexpr int kAnimFrames = 4;
constexpr float kFrameStep = 1.0f / 60.0f;
constexpr int32_t kWidth = 1366;
constexpr int32_t kHeight = 768;

// A 32 x 32 quad with a simple material over the benchmark's texture.
KV3::CGExpSimpleGeometry* QuadRecord() {
    auto* mesh = new KV3::TVFG();
    const float s = 32.0f;
    const KV3::CVertexCT1 a{0, 0, 0, 0xFFFFFFFFu, 0, 0}, b{s, 0, 0, 0xFFFFFFFFu, 1, 0};
    const KV3::CVertexCT1 c{s, s, 0, 0xFFFFFFFFu, 1, 1}, d{0, s, 0, 0xFFFFFFFFu, 0, 1};
    mesh->GetFaces().AppendValue(KV3::CTVFGFace_{{a, b, c}});
    mesh->GetFaces().AppendValue(KV3::CTVFGFace_{{a, c, d}});
    auto* material =
        static_cast<KV3::CGSimpleExpMaterial*>(KV3::CGExpMaterial::Create(KV3::CGExpMaterial::kTypeSimple));
    material->m_pTexDiffuse.Assign(u"picture.png");
    mesh->SetMaterial(material);
    material->Release();
    auto* record = new KV3::CGExpSimpleGeometry();
    record->SetName(u"picture");
    record->SetMesh(mesh);
    mesh->Release();
    return record;
}

KV3::CGVector3 Spot(int index) {
    return {static_cast<float>((index * 131) % (kWidth - 32)), static_cast<float>((index * 71) % (kHeight - 32)), 0.0f};
}

struct Scene : BenchRendererHost {
    Scene() : BenchRendererHost("kv3moving", kWidth, kHeight) {}
    KV3::CGExpSimpleGeometryR* geometry = nullptr;
    KV3::CGERMaterial* particleMaterial = nullptr;
    std::vector<CGLevelObject*> objects;
    int32_t frameId = 0;

    ~Scene() {
        for (CGLevelObject* object : objects) {
            object->CleanUp();
            object->Release();
        }
        if (particleMaterial != nullptr) particleMaterial->Release();
        if (geometry != nullptr) geometry->Release();
    }

    bool Make(plat::gfx::Backend backend, std::string* error) {
        KV3::Objects_RegisterKinds();
        if (!Start(backend, "picture.png", error)) return false;
        KV3::CGExpSimpleGeometry* record = QuadRecord();
        geometry = KV3::CGExpSimpleGeometryR::CreateFromGeometry(record, renderer, true);
        record->Release();
        auto* particle = new KV3::CGParticleExpMaterial();
        particle->m_pTexDiffuse.Assign(u"picture.png");
        particleMaterial = KV3::CGERMaterial::CreateFromExpMaterial(true, particle, renderer);
        particle->Release();
        if (geometry == nullptr || particleMaterial == nullptr) {
            *error = "the geometry or the particle material cannot be made";
            return false;
        }
        plat::Random::Seed(7);
        for (int i = 0; i < kAnimated; ++i) objects.push_back(Animated(i));
        for (int i = 0; i < kParticleObjects; ++i) objects.push_back(Particles(kAnimated + i));
        for (int i = 0; i < kEffects; ++i) objects.push_back(Effect(kAnimated + kParticleObjects + i));
        objects.push_back(Path());
        return true;
    }

    CGLevelObject* Animated(int index) {
        auto* animation = new KV3::CGSpriteAnimation();
        animation->InsertGeometry(geometry);
        for (int f = 0; f < kAnimFrames; ++f) {
            auto* frame = new KV3::CGSpriteAnimFrame();
            frame->m_fDelay = 0.05f;
            auto* layer = new KV3::CGSpriteAnimFrameLayer();
            layer->SetGeometry(geometry);
            layer->m_vPos = {static_cast<float>(f * 4), 0.0f, 0.0f};
            frame->AddLayer(layer);
            layer->Release();
            animation->AddFrame(frame);
            frame->Release();
        }
        animation->SetFlags(KV3::CGSpriteAnimation::kFlagPlayLooping);
        auto* object = new KV3::CGAnimLevelObject();
        object->SetAnimation(animation);
        animation->Release();
        object->m_vPos = Spot(index);
        return object;
    }

    CGLevelObject* Particles(int index) {
        auto* system = new KV3::CGeneralParticleSystem(renderer);
        system->SetMaterial(particleMaterial);
        system->m_Params.m_nParticlesCount = kParticles;
        system->m_Params.m_fLifeTime = {0.5f, 1.5f};
        system->m_Params.m_fStartSize = {4.0f, 8.0f};
        system->m_Params.m_fMaxSize = {8.0f, 12.0f};
        KV3::CGPSLevelObject* object = KV3::CGPSLevelObject::CreateForSystem(system);
        system->Release();
        object->m_vPos = Spot(index);
        return object;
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
        renderer->ClearBackBuffer(1.0f);
        renderer->BeginScene();
        for (CGLevelObject* object : objects) {
            if (object->IsShown()) object->Render(renderer);
        }
        renderer->EndScene();
        renderer->Present(false, false);
    }
};

void Frames(benchmark::State& state, plat::gfx::Backend backend) {
    Scene scene;
    std::string error;
    if (!scene.Make(backend, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const int64_t draws = scene.CountDraws([&] { scene.Frame(); });
    for (auto _ : state) scene.Frame();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draw_calls_per_frame"] = static_cast<double>(draws);
}

void MovingObjectFramesGl(benchmark::State& state) { Frames(state, plat::gfx::Backend::Gl); }
void MovingObjectFramesNull(benchmark::State& state) { Frames(state, plat::gfx::Backend::Null); }

}  // namespace

BENCHMARK(MovingObjectFramesGl)->Unit(benchmark::kMillisecond);
BENCHMARK(MovingObjectFramesNull)->Unit(benchmark::kMillisecond);
