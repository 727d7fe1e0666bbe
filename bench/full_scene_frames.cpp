// One frame of a full scene at 1366 x 768, updated and drawn on OpenGL
// (llvmpipe without a GPU) and on the null backend: 300 static pictures,
// 20 animated objects (looping four-frame animations of a textured quad),
// 5 particle-system objects (50 particles each), 3 speech balloons, 30 text
// lines (10 text strings with item counters, 10 numbers and 10 counters,
// one number and one counter changing every frame) and a fish layer of 20
// animated fish. The time is the CPU time of a frame; the counters give
// draw calls and heap allocations per frame. Run with KV3_TEST_DATA naming
// the sample data folder.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "bench/BenchRendererHost.h"
#include "bench/BenchTextFont.h"
#include "effects/particles/CGeneralParticleSystem.h"
#include "effects/sprites/CGSpriteAnimFrame.h"
#include "effects/sprites/CGSpriteAnimFrameLayer.h"
#include "effects/sprites/CGSpriteAnimation.h"
#include "foundation/CGMemFile.h"
#include "objects/CGAnimLevelObject.h"
#include "objects/CGBalonMsgLevelObject.h"
#include "objects/CGCounterLevelObject.h"
#include "objects/CGFishLayerLevelObject.h"
#include "objects/CGNumberLevelObject.h"
#include "objects/CGPSLevelObject.h"
#include "objects/CGStaticLevelObject.h"
#include "objects/CGTextStringLevelObject.h"
#include "objects/ObjectsKinds.h"
#include "platform/os/Random.h"
#include "render/CGERMaterial.h"
#include "render/CGERenderer.h"
#include "render/CGExpGeometry.h"
#include "render/CGExpMaterial.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/CGImgFont.h"
#include "render/TVFG.h"
#include "scene/CGLevel.h"
#include "scene/CGLevelFrame.h"

// Every allocation of the program is counted, so a loop can tell how many
// it made.
namespace {
size_t g_allocations = 0;

// Kept out of line so the compiler does not pair a visible malloc with the
// deletes below.
[[gnu::noinline]] void FreeBlock(void* p) noexcept { std::free(p); }
}  // namespace

void* operator new(size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { FreeBlock(p); }
void operator delete[](void* p) noexcept { FreeBlock(p); }
void operator delete(void* p, size_t) noexcept { FreeBlock(p); }
void operator delete[](void* p, size_t) noexcept { FreeBlock(p); }

namespace {

using KV3::CGLevelObject;

constexpr int kStatics = 300;
constexpr int kAnimated = 20;
constexpr int kParticleObjects = 5;
constexpr int kParticles = 50;
constexpr int kBalloons = 3;
constexpr int kTextKinds = 10;
constexpr int kFish = 20;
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

std::u16string Numbered(const char16_t* prefix, int index) { return prefix + std::u16string(1, u'A' + index); }

struct Scene : BenchRendererHost {
    Scene() : BenchRendererHost("kv3fullscene", kWidth, kHeight) {}
    KV3::CGExpSimpleGeometryR* geometry = nullptr;
    KV3::CGERMaterial* particleMaterial = nullptr;
    KV3::CGImgFont* loaded = nullptr;
    KV3::CGImgFontR* font = nullptr;
    bench_text::TextHolder* holder = nullptr;
    KV3::CGLevel* level = nullptr;
    KV3::CGLevelFrame* frame = nullptr;
    std::vector<CGLevelObject*> objects;
    std::vector<KV3::CGNumberLevelObject*> numbers;
    std::vector<KV3::CGCounterLevelObject*> counters;
    int32_t frameId = 0;

    ~Scene() {
        for (CGLevelObject* object : objects) {
            object->CleanUp();
            object->Release();
        }
        if (frame != nullptr) frame->Release();
        if (level != nullptr) level->Release();
        if (holder != nullptr) holder->Release();
        if (font != nullptr) font->Release();
        if (loaded != nullptr) loaded->Release();
        if (particleMaterial != nullptr) particleMaterial->Release();
        if (geometry != nullptr) geometry->Release();
    }

    bool Make(plat::gfx::Backend backend, std::string* error) {
        KV3::Objects_RegisterKinds();
        if (!Start(backend, "picture.png", error)) return false;
        if (!MakeResources(error)) return false;
        plat::Random::Seed(7);
        for (int i = 0; i < kStatics; ++i) objects.push_back(Static(i));
        for (int i = 0; i < kAnimated; ++i) objects.push_back(Animated(Spot(i)));
        for (int i = 0; i < kParticleObjects; ++i) objects.push_back(Particles(kAnimated + i));
        objects.push_back(FishLayer());
        for (int i = 0; i < kBalloons; ++i) objects.push_back(Balloon(i));
        for (int i = 0; i < kTextKinds; ++i) {
            objects.push_back(TextLine(i));
            objects.push_back(Number(i));
            objects.push_back(Counter(i));
        }
        return true;
    }

    bool MakeResources(std::string* error) {
        KV3::CGExpSimpleGeometry* record = QuadRecord();
        geometry = KV3::CGExpSimpleGeometryR::CreateFromGeometry(record, renderer, true);
        record->Release();
        auto* particle = new KV3::CGParticleExpMaterial();
        particle->m_pTexDiffuse.Assign(u"picture.png");
        particleMaterial = KV3::CGERMaterial::CreateFromExpMaterial(true, particle, renderer);
        particle->Release();
        KV3::CGMemFile file(4096, KV3::GENERIC_READ | KV3::GENERIC_WRITE);
        loaded = new KV3::CGImgFont;
        font = new KV3::CGImgFontR;
        const bool written = bench_text::WriteFont(file);
        file.Seek(0, KV3::FILE_BEGIN);
        if (geometry == nullptr || particleMaterial == nullptr || !written || !loaded->Read(&file) ||
            !font->Create(loaded, renderer) || font->GetEffect() == nullptr) {
            *error = "the geometry, the particle material or the font cannot be made";
            return false;
        }
        holder = new bench_text::TextHolder();
        holder->font = font;
        level = new KV3::CGLevel();
        level->SetResourceHolder(holder);
        frame = new KV3::CGLevelFrame();
        frame->SetLevel(level);
        return true;
    }

    CGLevelObject* Static(int index) {
        auto* picture = new KV3::CGStaticLevelObject();
        picture->SetGeometry(geometry);
        picture->m_vPos = Spot(index);
        return picture;
    }

    CGLevelObject* Animated(const KV3::CGVector3& at) {
        auto* animation = new KV3::CGSpriteAnimation();
        animation->InsertGeometry(geometry);
        for (int f = 0; f < kAnimFrames; ++f) {
            auto* animFrame = new KV3::CGSpriteAnimFrame();
            animFrame->m_fDelay = 0.05f;
            auto* layer = new KV3::CGSpriteAnimFrameLayer();
            layer->SetGeometry(geometry);
            layer->m_vPos = {static_cast<float>(f * 4), 0.0f, 0.0f};
            animFrame->AddLayer(layer);
            layer->Release();
            animation->AddFrame(animFrame);
            animFrame->Release();
        }
        animation->SetFlags(KV3::CGSpriteAnimation::kFlagPlayLooping);
        auto* object = new KV3::CGAnimLevelObject();
        object->SetAnimation(animation);
        animation->Release();
        object->m_vPos = at;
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

    // All 20 fish in the water at once, topped up every 2 s.
    CGLevelObject* FishLayer() {
        auto* layer = new KV3::CGFishLayerLevelObject();
        layer->m_rcGame = {0.0f, 100.0f, static_cast<float>(kWidth), 700.0f, 0.0f};
        layer->m_nMinFishCount = kFish;
        layer->m_nMaxFishCount = kFish + 1;
        for (int i = 0; i < kFish; ++i) {
            CGLevelObject* fish = Animated({});
            layer->AddChild(fish);
            fish->Release();
        }
        layer->Init();
        return layer;
    }

    CGLevelObject* Balloon(int index) {
        const std::u16string id = Numbered(u"msg_", index);
        holder->strings[id] = u"The door is locked. Perhaps a key lies somewhere in the hall.";
        auto* b = new KV3::CGBalonMsgLevelObject();
        b->SetFrame(frame);
        b->SetResourceContext(renderer, nullptr);
        b->m_strFontName.Assign(u"Font_main");
        b->m_strLocID.Assign(id.c_str());
        b->m_fTextWidth = 300.0f;
        b->m_fBorderMarginH = 10.0f;
        b->m_fBorderMarginV = 8.0f;
        b->m_nTileSize = 16;
        b->m_strTexName.Assign(u"picture.png");
        b->m_nAppendixType = KV3::CGBalonMsgLevelObject::kAppendixBottomLeft;
        b->m_vPos = {250.0f + 400.0f * static_cast<float>(index), 200.0f, 0.0f};
        b->LoadTileTexture();
        b->RefreshText();
        return b;
    }

    static KV3::CGVector3 LinePlace(int column, int row) {
        return {120.0f + 240.0f * static_cast<float>(column), 420.0f + 30.0f * static_cast<float>(row), 0.0f};
    }

    CGLevelObject* TextLine(int index) {
        const std::u16string id = Numbered(u"str_item_", index);
        holder->strings[id] = u"Golden candlestick";
        auto* line = new KV3::CGTextStringLevelObject();
        line->SetFrame(frame);
        line->SetName(id.c_str());
        line->m_strFontName.Assign(u"Font_main");
        line->m_fTextWidth = 220.0f;
        line->m_nCounter = 1 + index % 4;
        line->m_vPos = LinePlace(0, index);
        line->RefreshText();
        return line;
    }

    CGLevelObject* Number(int index) {
        auto* number = new KV3::CGNumberLevelObject();
        number->SetFrame(frame);
        number->m_strFontName.Assign(u"Font_main");
        number->m_vPos = LinePlace(2, index);
        number->SetValue(index);
        numbers.push_back(number);
        return number;
    }

    CGLevelObject* Counter(int index) {
        auto* counter = new KV3::CGCounterLevelObject();
        counter->SetFrame(frame);
        counter->m_strFontName.Assign(u"Font_main");
        counter->m_strPrefix.Assign(u"Found ");
        counter->m_strSeparator.Assign(u" of ");
        counter->m_nTotal = 12;
        counter->m_blShowTotal = 1;
        counter->SetPosition(LinePlace(3, index));
        counter->SetValue(1 + index);
        counters.push_back(counter);
        return counter;
    }

    void Frame() {
        ++frameId;
        const auto changing = static_cast<size_t>(frameId % kTextKinds);
        numbers[changing]->SetValue(frameId % 10);
        counters[changing]->SetValue(1 + frameId % 11);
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
    const size_t before = g_allocations;
    for (auto _ : state) scene.Frame();
    const double allocations = static_cast<double>(g_allocations - before);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draw_calls_per_frame"] = static_cast<double>(draws);
    state.counters["allocations_per_frame"] = allocations / static_cast<double>(state.iterations());
}

void FullSceneFramesGl(benchmark::State& state) { Frames(state, plat::gfx::Backend::Gl); }
void FullSceneFramesNull(benchmark::State& state) { Frames(state, plat::gfx::Backend::Null); }

}  // namespace

BENCHMARK(FullSceneFramesGl)->Unit(benchmark::kMillisecond);
BENCHMARK(FullSceneFramesNull)->Unit(benchmark::kMillisecond);
