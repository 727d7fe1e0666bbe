// Frames of 1,000 animated sprite layers at 1366 x 768: 100 animations of
// four frames, each frame ten layers of textured quads sharing one geometry
// palette, updated by the frame step and drawn, on OpenGL (llvmpipe without
// a GPU) and on the null backend.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "bench/BenchRendererHost.h"
#include "bench/BenchRenderCallback.h"
#include "bench/BenchTempFolder.h"
#include "effects/sprites/CGSpriteAnimFrame.h"
#include "effects/EffectsKinds.h"
#include "effects/sprites/CGSpriteAnimFrameLayer.h"
#include "effects/sprites/CGSpriteAnimation.h"
#include "foundation/SearchFolders.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/ImageEncoder.h"
#include "platform/os/Window.h"
#include "render/CGERDeviceSettings.h"
#include "render/CGERenderer.h"
#include "render/CGExpGeometry.h"
#include "render/CGExpMaterial.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/IGERenderCallback.h"
#include "render/TVFG.h"

namespace {

using KV3::CGERenderer;

constexpr int kAnimations = 100;
constexpr int kFrames = 4;
constexpr int kLayersPerFrame = 10;
// A frame has ten layers, so with all eight geometries made its layers 8 and 9 use the same quads
// as its layers 0 and 1.
constexpr int kGeometries = 8;
constexpr float kFrameStep = 1.0f / 60.0f;
constexpr int32_t kWidth = 1366;
constexpr int32_t kHeight = 768;

// A 32 x 32 quad with a simple material over the benchmark's texture.
KV3::CGExpSimpleGeometry* QuadRecord(int index) {
    // The returned record carries one reference that the caller must release; the mesh and
    // material references taken here are given up once each has been handed on.
    auto* mesh = new KV3::TVFG();
    const float s = 32.0f;
    const KV3::CVertexCT1 a{0, 0, 0, 0xFFFFFFFFu, 0, 0}, b{s, 0, 0, 0xFFFFFFFFu, 1, 0};
    const KV3::CVertexCT1 c{s, s, 0, 0xFFFFFFFFu, 1, 1}, d{0, s, 0, 0xFFFFFFFFu, 0, 1};
    // The two triangles share the diagonal from a to c and run in the same winding order, so both
    // face the same way.
    mesh->GetFaces().AppendValue(KV3::CTVFGFace_{{a, b, c}});
    mesh->GetFaces().AppendValue(KV3::CTVFGFace_{{a, c, d}});
    auto* material =
        static_cast<KV3::CGSimpleExpMaterial*>(KV3::CGExpMaterial::Create(KV3::CGExpMaterial::kTypeSimple));
    material->m_pTexDiffuse.Assign(u"sprite.png");
    mesh->SetMaterial(material);
    material->Release();
    auto* record = new KV3::CGExpSimpleGeometry();
    // One letter per index keeps the names distinct: 0 gives quadA and 7 gives quadH.
    const std::u16string name = u"quad" + std::u16string(1, static_cast<char16_t>(u'A' + index));
    record->SetName(name.c_str());
    record->SetMesh(mesh);
    mesh->Release();
    return record;
}

struct Scene : BenchRendererHost {
    Scene() : BenchRendererHost("kv3sprites", kWidth, kHeight) {}
    std::vector<KV3::CGSpriteAnimation*> animations;

    // This body runs before the base class destructor, so the animations give up their references
    // before the host is torn down.
    ~Scene() {
        for (KV3::CGSpriteAnimation* animation : animations) animation->Release();
    }

    // Start has to succeed before any geometry is built, because the geometries are created from
    // the host's renderer. One prototype is filled and then cloned; a false return leaves the
    // animation list empty.
    bool Make(plat::gfx::Backend backend, std::string* error) {
        KV3::Effects_RegisterKinds();
        if (!Start(backend, "sprite.png", error)) return false;
        auto* prototype = new KV3::CGSpriteAnimation();
        for (int g = 0; g < kGeometries; ++g) {
            KV3::CGExpSimpleGeometry* record = QuadRecord(g);
            KV3::CGExpSimpleGeometryR* geometry = KV3::CGExpSimpleGeometryR::CreateFromGeometry(record, renderer, true);
            record->Release();
            // A geometry that could not be created is left out, so the palette may hold fewer than
            // kGeometries entries.
            if (geometry == nullptr) continue;
            prototype->InsertGeometry(geometry);
            geometry->Release();
        }
        for (int f = 0; f < kFrames; ++f) {
            auto* frame = new KV3::CGSpriteAnimFrame();
            // 0.05 is three steps of kFrameStep, so the animations change picture during the run
            // instead of repeating one.
            frame->m_fDelay = 0.05f;
            for (int l = 0; l < kLayersPerFrame; ++l) {
                auto* layer = new KV3::CGSpriteAnimFrameLayer();
                // Wrapping by the palette's real count keeps the index valid when some were left
                // out. With eight entries, frame 3 layer 7 takes entry 10 % 8 = 2.
                layer->SetGeometry(prototype->PeekGeometry((f + l) % prototype->GetGeometryCount()));
                layer->m_vPos = KV3::CGVector3{static_cast<float>(l * 12), static_cast<float>(f * 4), 0.0f};
                layer->m_fAngleZ = 0.1f * static_cast<float>(l);
                frame->AddLayer(layer);
                layer->Release();
            }
            prototype->AddFrame(frame);
            frame->Release();
        }
        // Cloning waits until the prototype has all its frames. Each clone's reference belongs to
        // the list and is released in the destructor.
        for (int i = 0; i < kAnimations; ++i) animations.push_back(prototype->Clone());
        prototype->Release();
        return true;
    }

    void Frame() {
        renderer->Update(kFrameStep);
        renderer->ClearBackBuffer(1.0f);
        renderer->BeginScene();
        for (int i = 0; i < kAnimations; ++i) {
            KV3::CGSpriteAnimation* animation = animations[static_cast<size_t>(i)];
            animation->Update(kFrameStep, nullptr, nullptr);
            KV3::CGMatrix place;
            // The remainders scatter the animations while keeping x below 1206 and y below 720:
            // number 10 lands at 104, 710. The margins of 160 and 48 leave room for the largest
            // layer offsets, 108 and 12, plus a 32-pixel quad before rotation.
            place.SetTranslation(static_cast<float>((i * 131) % (kWidth - 160)),
                                 static_cast<float>((i * 71) % (kHeight - 48)), 0.0f);
            renderer->SetWorldMatrix(place);
            animation->Render(renderer);
        }
        renderer->EndScene();
        renderer->Present(false, false);
    }
};

void Frames(benchmark::State& state, plat::gfx::Backend backend) {
    if (!BenchSceneFrames<Scene>(state, backend)) return;
    // Worked out from the constants, not counted while drawing: each of the 100 animations shows
    // one frame of ten layers at a time, giving 1,000.
    state.counters["layers_per_frame"] = kAnimations * kLayersPerFrame;
}

void SpriteLayersGl(benchmark::State& state) { Frames(state, plat::gfx::Backend::Gl); }
void SpriteLayersNull(benchmark::State& state) { Frames(state, plat::gfx::Backend::Null); }

}  // namespace

BENCHMARK(SpriteLayersGl)->Unit(benchmark::kMillisecond);
BENCHMARK(SpriteLayersNull)->Unit(benchmark::kMillisecond);
