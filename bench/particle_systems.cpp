// Frames of particle systems on the CPU: the update (births, motion, sizes,
// colours, deaths) and, measured apart, the building of the quads that
// drawing writes into the dynamic vertex buffer, for 1 and 16 systems of
// 32, 512 and 4,096 particles of the three-state and extended kinds; then a
// composite system whose particles each carry a nested three-state system
// that follows them. Times are per frame of 1/60 s; the updates also report
// allocations per frame. Then one system of 4,096 and of 16,384 particles
// (the particle bound) of each kind whose lives end in every update, so that
// every particle dies or is born in each (the costliest design within the
// bound), beside the same system of lives of one to two seconds, and the
// general kind's 16,384 such particles born in a mesh region of 2 to 8,192
// triangles and in a sprite-animation region of 1 to 256 layers; and the
// update and the reset with a pre-run of 60 s of 16,384 particles whose
// floats are all subnormal, or whose lives are near the float maximum,
// beside the ordinary design (values: 0 ordinary, 1 subnormal, 2 endless
// lives, 3 the subnormal design's floats all 0). Last, the
// reset and the clone of one system of 4,096 and of 16,384 particles, plain
// and with a pre-run of 60 s asked (paid once at a scene's start: at the
// bound a pre-run runs 256 steps); each reports its allocations.
#include <benchmark/benchmark.h>

#include <functional>
#include <initializer_list>
#include <vector>

#include "bench/support/BenchAllocationCounter.h"
#include "bench/support/BenchPictureSquare.h"
#include "effects/EffectsKinds.h"
#include "effects/particles/C3StateParticleSystem.h"
#include "effects/particles/CExtParticleSystem.h"
#include "effects/particles/CGAnimPSBornRegion.h"
#include "effects/particles/CGCompositeParticleSystem.h"
#include "effects/particles/CGGeometryPSBornRegion.h"
#include "effects/particles/CGPSParticleSource.h"
#include "effects/particles/CGeneralParticleSystem.h"
#include "effects/sprites/CGSpriteAnimFrame.h"
#include "effects/sprites/CGSpriteAnimFrameLayer.h"
#include "foundation/CGVector2.h"
#include "platform/os/Random.h"
#include "render/CGERenderer.h"
#include "render/CGExpGeometry.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/TVFG.h"

namespace {

constexpr float kFrameStep = 1.0f / 60.0f;
// Frames run before measuring, so most particles are alive.
constexpr int kWarmUpFrames = 120;

// Runs update() as the benchmark's loop and reports "allocations_per_frame".
template <class Update>
void CountedFrames(benchmark::State& state, Update&& update) {
    state.counters["allocations_per_frame"] = BenchLoopAllocations(state, update);
}

// Systems of one kind on a renderer without a device; particles are born at
// once and live one to two seconds (or as long as asked), so births and
// deaths go on all the time. `design` may change each system before its
// first reset.
template <class Kind>
struct Systems {
    KV3::CGERenderer* renderer = new KV3::CGERenderer();
    std::vector<Kind*> systems;

    Systems(int count, int particles, KV3::CGVector2 lives = {1.0f, 2.0f},
            const std::function<void(Kind&)>& design = {}) {
        plat::Random::Seed(1);
        for (int i = 0; i < count; ++i) {
            auto* system = new Kind(renderer);
            system->m_Params.m_nParticlesCount = particles;
            system->m_Params.m_fLifeTime = lives;
            if (design) design(*system);
            system->Reset();
            systems.push_back(system);
        }
        for (int frame = 0; frame < kWarmUpFrames; ++frame) Update();
    }
    ~Systems() {
        for (Kind* system : systems) system->Release();
        renderer->Release();
    }
    void Update() {
        for (Kind* system : systems) system->Update(kFrameStep, nullptr, nullptr);
    }
};

template <class Kind>
void BM_Update(benchmark::State& state) {
    Systems<Kind> scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    CountedFrames(state, [&] { scene.Update(); });
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}

// The quads of every living particle, as drawing writes them.
template <class Kind>
void BM_BuildQuads(benchmark::State& state) {
    Systems<Kind> scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::vector<KV3::SParticleVertex> vertices(static_cast<size_t>(state.range(1)) * 6);
    for (auto _ : state) {
        for (Kind* system : scene.systems) {
            KV3::SParticleVertex* out = vertices.data();
            for (int32_t i = 0; i < system->GetParticleCount(); ++i) {
                const auto& particle = system->GetParticle(i);
                if (particle.nState != particle.kAlive) continue;
                system->BuildQuad(particle, out, out + 3);
                out += 6;
            }
            benchmark::DoNotOptimize(vertices.data());
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}

void SystemSizes(benchmark::internal::Benchmark* b) {
    for (int64_t systems : {1, 16}) {
        for (int64_t particles : {32, 512, 4096}) b->Args({systems, particles});
    }
    b->ArgNames({"systems", "particles"})->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_Update<KV3::C3StateParticleSystem>)->Apply(SystemSizes);
BENCHMARK(BM_Update<KV3::CExtParticleSystem>)->Apply(SystemSizes);
BENCHMARK(BM_BuildQuads<KV3::C3StateParticleSystem>)->Apply(SystemSizes);
BENCHMARK(BM_BuildQuads<KV3::CExtParticleSystem>)->Apply(SystemSizes);

// One system of range(0) particles whose lives last range(1) milliseconds,
// or one to two seconds for 0: a life of 10 ms ends in every update of a
// frame, so each particle dies in one update and is born in the next.
template <class Kind>
void BM_UpdateLives(benchmark::State& state) {
    const float life = static_cast<float>(state.range(1)) / 1000.0f;
    const KV3::CGVector2 lives = life > 0.0f ? KV3::CGVector2{life, life} : KV3::CGVector2{1.0f, 2.0f};
    Systems<Kind> scene(1, static_cast<int>(state.range(0)), lives);
    CountedFrames(state, [&] { scene.Update(); });
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// One system of 4,096 and of 16,384 particles (the bound) for each of
// `values` of the argument `name`.
void BoundSizes(benchmark::internal::Benchmark* b, const char* name, std::initializer_list<int64_t> values) {
    for (int64_t value : values) {
        for (int64_t particles : {int64_t{4096}, int64_t{KV3::CParticleSystem::kMaxParticles}}) {
            b->Args({particles, value});
        }
    }
    b->ArgNames({"particles", name})->Unit(benchmark::kMicrosecond);
}

void LifeSizes(benchmark::internal::Benchmark* b) { BoundSizes(b, "life_ms", {10, 0}); }

BENCHMARK(BM_UpdateLives<KV3::CGeneralParticleSystem>)->Apply(LifeSizes);
BENCHMARK(BM_UpdateLives<KV3::C3StateParticleSystem>)->Apply(LifeSizes);
BENCHMARK(BM_UpdateLives<KV3::CExtParticleSystem>)->Apply(LifeSizes);

// A drawable geometry (count 1) of `triangles` triangles of equal area, the
// halves of unit squares in a row.
KV3::CGExpSimpleGeometryR* Triangles(KV3::CGERenderer* renderer, int triangles) {
    auto* mesh = new KV3::TVFG();
    auto corner = [](float x, float y) { return KV3::CVertexCT1{x, y, 0.0f, 0xFFFFFFFFu, 0.0f, 0.0f}; };
    for (int i = 0; i < triangles; ++i) {
        const float left = static_cast<float>(i / 2);
        const KV3::CVertexCT1 shared[2] = {corner(left + 1.0f, 0.0f), corner(left, 1.0f)};
        const KV3::CVertexCT1 own = i % 2 == 0 ? corner(left, 0.0f) : corner(left + 1.0f, 1.0f);
        mesh->GetFaces().AppendValue(KV3::CTVFGFace_{{own, shared[0], shared[1]}});
    }
    auto* record = new KV3::CGExpSimpleGeometry();
    record->SetMesh(mesh);
    mesh->Release();
    return MadeFor(record, renderer, false);
}

// The general kind's 16,384 particles whose lives end in every update (as
// BM_UpdateLives), born in a born region of range(0) triangles or layers.
template <class Region>
void BM_UpdateLivesInRegion(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    Systems<KV3::CGeneralParticleSystem> scene(
        1, KV3::CParticleSystem::kMaxParticles, {0.01f, 0.01f}, [size](KV3::CGeneralParticleSystem& system) {
            KV3::Effects_RegisterKinds();
            system.CreatePropertyObject(u"m_pBornRegion", Region::kKind);
            Region::Fill(*system.PeekBornRegion(), system.PeekRenderer(), size);
        });
    CountedFrames(state, [&] { scene.Update(); });
    state.SetItemsProcessed(state.iterations() * KV3::CParticleSystem::kMaxParticles);
}

// A mesh of that many triangles.
struct MeshRegion {
    static constexpr int32_t kKind = KV3::CGPSBornRegion::kKindGeometry;
    static void Fill(KV3::CGPSBornRegion& region, KV3::CGERenderer* renderer, int triangles) {
        KV3::CGExpSimpleGeometryR* mesh = Triangles(renderer, triangles);
        static_cast<KV3::CGGeometryPSBornRegion&>(region).SetGeometry(mesh);
        mesh->Release();
    }
};

// An animation of one frame whose layers each place the palette's one
// geometry (two triangles), side by side.
struct AnimationRegion {
    static constexpr int32_t kKind = KV3::CGPSBornRegion::kKindSpriteAnim;
    static void Fill(KV3::CGPSBornRegion& region, KV3::CGERenderer* renderer, int layers) {
        KV3::CGExpSimpleGeometryR* square = Triangles(renderer, 2);
        auto* animation = new KV3::CGSpriteAnimation();
        animation->InsertGeometry(square);
        auto* frame = new KV3::CGSpriteAnimFrame();
        frame->m_fDelay = 1.0f;
        for (int i = 0; i < layers; ++i) {
            auto* layer = new KV3::CGSpriteAnimFrameLayer();
            layer->SetGeometry(square);
            layer->m_vPos = {2.0f * static_cast<float>(i), 0.0f, 0.0f};
            frame->AddLayer(layer);
            layer->Release();
        }
        animation->AddFrame(frame);
        frame->Release();
        static_cast<KV3::CGAnimPSBornRegion&>(region).SetAnimation(animation);
        animation->Release();
        square->Release();
    }
};

BENCHMARK(BM_UpdateLivesInRegion<MeshRegion>)
    ->ArgName("triangles")
    ->Arg(2)
    ->Arg(64)
    ->Arg(1024)
    ->Arg(8192)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateLivesInRegion<AnimationRegion>)
    ->ArgName("layers")
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->Arg(64)
    ->Arg(256)
    ->Unit(benchmark::kMicrosecond);

// The floats of a design as a damaged record or a designer may set them:
// ordinary (the kind's defaults, lives of two seconds), every float
// subnormal (about 2e-41: lives, sizes, speeds, forces, the born area), or
// lives near the float maximum (a designer's "never dies", which makes every
// life fraction subnormal); and the same floats all 0, the ordinary design
// the subnormal one plays as (lives of 0: every particle dies and is born
// again in each update). Each costs what its ordinary design costs.
enum Values : int64_t { kOrdinary = 0, kSubnormal = 1, kEndless = 2, kZeros = 3 };

template <class Params>
void SetValues(Params& p, Values values) {
    if (values == kOrdinary) p.m_fLifeTime = {2.0f, 2.0f};
    if (values == kEndless) p.m_fLifeTime = {3.4e38f, 3.4e38f};
    if (values != kSubnormal && values != kZeros) return;
    const float t = values == kSubnormal ? 2e-41f : 0.0f;
    p.m_fLifeTime = {t, t};
    p.m_vInitVelocity = p.m_vInitVelocityDisp = p.m_vInitAccel = p.m_vInitAccelDisp = {t, t, t};
    p.m_rcBornArea = {-t, -t, t, t, 0.0f};
    p.m_vGlobalForce = {t, t, t};
    p.m_fInitAngelVelocity = t;
    p.m_fStartSize = {t, t};
    if constexpr (requires { p.m_fMaxSize; }) {
        p.m_fMaxSize = {t, t};
        p.m_fInitSizeVelocity = p.m_fInitSizeVelocityDisp = p.m_fInitSizeAccel = p.m_fInitSizeAccelDisp = t;
    } else {
        p.m_fMass = p.m_fViscosity = p.m_fMidSize = p.m_fEndSize = {t, t};
    }
}

// One system of range(0) particles of the values range(1), warmed up.
template <class Kind>
struct ValuesSystem {
    KV3::CGERenderer* renderer = new KV3::CGERenderer();
    Kind* system = new Kind(renderer);

    ValuesSystem(const benchmark::State& state, float preRun) {
        plat::Random::Seed(1);
        system->m_Params.m_nParticlesCount = static_cast<int32_t>(state.range(0));
        SetValues(system->m_Params, static_cast<Values>(state.range(1)));
        system->m_fOnResetForceTimeUpdateTime = preRun;
        system->Reset();
        for (int frame = 0; frame < kWarmUpFrames; ++frame) system->Update(kFrameStep, nullptr, nullptr);
    }
    ~ValuesSystem() {
        system->Release();
        renderer->Release();
    }
};

template <class Kind>
void BM_UpdateValues(benchmark::State& state) {
    ValuesSystem<Kind> scene(state, 0.0f);
    CountedFrames(state, [&] { scene.system->Update(kFrameStep, nullptr, nullptr); });
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The reset with a pre-run of 60 s asked, as a scene's start pays it (the
// general kind: the pre-run is the same loop in every kind).
template <class Kind>
void BM_ResetValues(benchmark::State& state) {
    ValuesSystem<Kind> scene(state, 60.0f);
    state.counters["allocations_per_reset"] = BenchLoopAllocations(state, [&] { scene.system->Reset(); });
}

void ValueSizes(benchmark::internal::Benchmark* b) {
    for (int64_t values : {kOrdinary, kSubnormal, kEndless, kZeros}) {
        b->Args({KV3::CParticleSystem::kMaxParticles, values});
    }
    b->ArgNames({"particles", "values"})->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_UpdateValues<KV3::CGeneralParticleSystem>)->Apply(ValueSizes);
BENCHMARK(BM_UpdateValues<KV3::C3StateParticleSystem>)->Apply(ValueSizes);
BENCHMARK(BM_UpdateValues<KV3::CExtParticleSystem>)->Apply(ValueSizes);
BENCHMARK(BM_ResetValues<KV3::CGeneralParticleSystem>)->Apply(ValueSizes);

// A composite system whose palette holds one nested three-state system that
// moves with its particle: every particle updates a clone of it.
struct Composite {
    KV3::CGERenderer* renderer = new KV3::CGERenderer();
    KV3::CGCompositeParticleSystem* system = new KV3::CGCompositeParticleSystem(renderer);

    Composite(int particles, int nested) {
        plat::Random::Seed(1);
        auto* inner = new KV3::C3StateParticleSystem(renderer);
        inner->m_Params.m_nParticlesCount = nested;
        inner->m_Params.m_fLifeTime = {0.5f, 1.0f};
        auto* source = new KV3::CGPSParticleSource();
        source->SetSystem(inner);
        source->SetMoveEmitter(true);
        inner->Release();
        system->AddPaletteSource(source);
        source->Release();
        system->m_Params.m_nParticlesCount = particles;
        system->m_Params.m_fLifeTime = {1.0f, 2.0f};
        system->Reset();
        for (int frame = 0; frame < kWarmUpFrames; ++frame) system->Update(kFrameStep, nullptr, nullptr);
    }
    ~Composite() {
        system->Release();
        renderer->Release();
    }
};

void BM_CompositeUpdate(benchmark::State& state) {
    Composite scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    CountedFrames(state, [&] { scene.system->Update(kFrameStep, nullptr, nullptr); });
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}

// The quads of the nested systems' living particles.
void BM_CompositeNestedQuads(benchmark::State& state) {
    Composite scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::vector<KV3::SParticleVertex> vertices(static_cast<size_t>(state.range(1)) * 6);
    for (auto _ : state) {
        for (int32_t p = 0; p < scene.system->GetParticleCount(); ++p) {
            auto* source = static_cast<KV3::CGPSParticleSource*>(scene.system->GetParticle(p).pSource);
            if (source == nullptr) continue;
            auto* nested = static_cast<KV3::C3StateParticleSystem*>(source->PeekSystem());
            KV3::SParticleVertex* out = vertices.data();
            for (int32_t i = 0; i < nested->GetParticleCount(); ++i) {
                const KV3::S3StateParticle& particle = nested->GetParticle(i);
                if (particle.nState != KV3::S3StateParticle::kAlive) continue;
                KV3::C3StateParticleSystem::BuildQuad(particle, out, out + 3);
                out += 6;
            }
            benchmark::DoNotOptimize(vertices.data());
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}

void CompositeSizes(benchmark::internal::Benchmark* b) {
    for (int64_t particles : {8, 128}) {
        for (int64_t nested : {32, 256}) b->Args({particles, nested});
    }
    b->ArgNames({"particles", "nested"})->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_CompositeUpdate)->Apply(CompositeSizes);
BENCHMARK(BM_CompositeNestedQuads)->Apply(CompositeSizes);

// One system of range(0) particles that live one to two seconds, with a
// pre-run of range(1) seconds asked at each reset.
template <class Kind>
struct ResetSystem {
    KV3::CGERenderer* renderer = new KV3::CGERenderer();
    Kind* system = new Kind(renderer);

    explicit ResetSystem(const benchmark::State& state) {
        plat::Random::Seed(1);
        system->m_Params.m_nParticlesCount = static_cast<int32_t>(state.range(0));
        system->m_Params.m_fLifeTime = {1.0f, 2.0f};
        system->m_fOnResetForceTimeUpdateTime = static_cast<float>(state.range(1));
        system->Reset();
    }
    ~ResetSystem() {
        system->Release();
        renderer->Release();
    }
};

template <class Kind>
void BM_Reset(benchmark::State& state) {
    ResetSystem<Kind> scene(state);
    state.counters["allocations_per_reset"] = BenchLoopAllocations(state, [&] { scene.system->Reset(); });
}

// A clone made and let go, as a game's effect starts a copy of its template.
template <class Kind>
void BM_Clone(benchmark::State& state) {
    ResetSystem<Kind> scene(state);
    state.counters["allocations_per_clone"] = BenchLoopAllocations(state, [&] { scene.system->Clone()->Release(); });
}

void ResetSizes(benchmark::internal::Benchmark* b) { BoundSizes(b, "prerun_s", {0, 60}); }

BENCHMARK(BM_Reset<KV3::CGeneralParticleSystem>)->Apply(ResetSizes);
BENCHMARK(BM_Reset<KV3::C3StateParticleSystem>)->Apply(ResetSizes);
BENCHMARK(BM_Reset<KV3::CExtParticleSystem>)->Apply(ResetSizes);
BENCHMARK(BM_Clone<KV3::CGeneralParticleSystem>)->Apply(ResetSizes);
BENCHMARK(BM_Clone<KV3::C3StateParticleSystem>)->Apply(ResetSizes);
BENCHMARK(BM_Clone<KV3::CExtParticleSystem>)->Apply(ResetSizes);

}  // namespace
