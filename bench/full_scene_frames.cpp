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

#include <string>
#include <vector>

#include "bench/BenchTextFont.h"
#include "bench/support/BenchBalloon.h"
#include "bench/support/BenchQuadScene.h"
#include "objects/CGBalonMsgLevelObject.h"
#include "objects/CGCounterLevelObject.h"
#include "objects/CGFishLayerLevelObject.h"
#include "objects/CGNumberLevelObject.h"
#include "objects/CGStaticLevelObject.h"
#include "objects/CGTextStringLevelObject.h"
#include "objects/ObjectsKinds.h"
#include "platform/os/Random.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"

namespace {

using KV3::CGLevelObject;

constexpr int kStatics = 300;
constexpr int kAnimated = 20;
constexpr int kParticleObjects = 5;
constexpr int kParticles = 50;
constexpr int kBalloons = 3;
constexpr int kTextKinds = 10;
constexpr int kFish = 20;
constexpr int32_t kWidth = 1366;
constexpr int32_t kHeight = 768;

std::u16string Numbered(const char16_t* prefix, int index) { return prefix + std::u16string(1, u'A' + index); }

struct Scene : BenchQuadScene {
    Scene() : BenchQuadScene("kv3fullscene", kWidth, kHeight) {}
    bench_text::FontFrame text;
    std::vector<KV3::CGNumberLevelObject*> numbers;
    std::vector<KV3::CGCounterLevelObject*> counters;

    // The objects go before the font and the level they use.
    ~Scene() { ReleaseObjects(); }

    bool Make(plat::gfx::Backend backend, std::string* error) {
        KV3::Objects_RegisterKinds();
        if (!Start(backend, "picture.png", error)) return false;
        if (!MakeQuad(true) || !text.Start(renderer) || text.font->GetEffect() == nullptr) {
            *error = "the geometry, the particle material or the font cannot be made";
            return false;
        }
        plat::Random::Seed(7);
        for (int i = 0; i < kStatics; ++i) objects.push_back(Static(i));
        for (int i = 0; i < kAnimated; ++i) objects.push_back(Animated(Spot(i)));
        for (int i = 0; i < kParticleObjects; ++i) objects.push_back(Particles(Spot(kAnimated + i), kParticles));
        objects.push_back(FishLayer());
        for (int i = 0; i < kBalloons; ++i) objects.push_back(Balloon(i));
        for (int i = 0; i < kTextKinds; ++i) {
            objects.push_back(TextLine(i));
            objects.push_back(Number(i));
            objects.push_back(Counter(i));
        }
        return true;
    }

    CGLevelObject* Static(int index) {
        auto* picture = new KV3::CGStaticLevelObject();
        picture->SetGeometry(geometry);
        picture->m_vPos = Spot(index);
        return picture;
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
        KV3::CGBalonMsgLevelObject* b = BenchBalloon(text, renderer, Numbered(u"msg_", index), u"picture.png", index);
        b->RefreshText();
        return b;
    }

    static KV3::CGVector3 LinePlace(int column, int row) {
        return {120.0f + 240.0f * static_cast<float>(column), 420.0f + 30.0f * static_cast<float>(row), 0.0f};
    }

    CGLevelObject* TextLine(int index) {
        const std::u16string id = Numbered(u"str_item_", index);
        text.holder->strings[id] = u"Golden candlestick";
        auto* line = new KV3::CGTextStringLevelObject();
        line->SetFrame(text.frame);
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
        number->SetFrame(text.frame);
        number->m_strFontName.Assign(u"Font_main");
        number->m_vPos = LinePlace(2, index);
        number->SetValue(index);
        numbers.push_back(number);
        return number;
    }

    CGLevelObject* Counter(int index) {
        auto* counter = new KV3::CGCounterLevelObject();
        counter->SetFrame(text.frame);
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
        DrawObjects();
    }
};

void Frames(benchmark::State& state, plat::gfx::Backend backend) { BenchSceneFrames<Scene>(state, backend); }

void FullSceneFramesGl(benchmark::State& state) { Frames(state, plat::gfx::Backend::Gl); }
void FullSceneFramesNull(benchmark::State& state) { Frames(state, plat::gfx::Backend::Null); }

}  // namespace

BENCHMARK(FullSceneFramesGl)->Unit(benchmark::kMillisecond);
BENCHMARK(FullSceneFramesNull)->Unit(benchmark::kMillisecond);
