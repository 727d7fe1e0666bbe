// One movie frame of a busy chunk: 200 drawing layers (190 pictures, 10
// containers of two of them) driven by 400 interval controllers, each
// moving a picture's alpha. The frame is the movie's Update and Render on
// the null backend with its record off. The same chunk runs three times,
// its pictures taking the written alpha through the field's address,
// through a setter function, or through SetProperty. A chunk switch
// (SelectChunk of that chunk again: seek, texts and buffers) is measured
// apart.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/BenchRendererHost.h"
#include "bench/support/BenchMake.h"
#include "foundation/CGRect.h"
#include "foundation/StrFunctions.h"
#include "movie/CGContainerMovieLayer.h"
#include "movie/CGMovie.h"
#include "movie/CGMovieChunk.h"
#include "movie/CGMovieIntervalFloatParamController.h"
#include "movie/CGSimpleMovieLayer.h"
#include "movie/MovieKinds.h"
#include "render/CGExpGeometry.h"
#include "render/CGExpMaterial.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/TVFG.h"

namespace {

using namespace KV3;

constexpr int32_t kContainers = 10;
constexpr int32_t kPictures = 190;
// There are more controllers than pictures, and they are dealt out by index modulo 190, so
// pictures 0 to 19 get three controllers each and the others two.
constexpr int32_t kControllers = 400;

// The values go through the benchmark's integer argument and are cast back in BM_MovieFrame, so
// they also appear in the reported run names.
enum EWritePath : int64_t { kAddress = 0, kSetter = 1, kProperty = 2 };

// A picture whose alpha controllers reach by the chosen path.
class CBenchPicture : public CGSimpleMovieLayer {
public:
    explicit CBenchPicture(EWritePath path) : m_path(path) {}
    // Null for every name, not just the alpha, unless the address path is chosen; this is what
    // pushes a controller on to the next way of writing.
    void* GetParamAddress(const char16_t* name) override {
        return m_path == kAddress ? CGSimpleMovieLayer::GetParamAddress(name) : nullptr;
    }
    // Only the setter path gets a function, and only for the alpha. On the property path this and
    // GetParamAddress both return null, which leaves SetProperty. The null test on the name has to
    // stay ahead of the compare.
    ParamSetter GetParamSetter(const char16_t* name) override {
        if (m_path != kSetter || !name || Str_Compare(name, u"m_fAlpha") != 0) return nullptr;
        // The lambda captures nothing, so it can serve as a plain function. The downcast holds
        // because only a CBenchPicture hands this function out, and the value must point to a
        // float.
        return [](CEditParams* target, const void* value) {
            static_cast<CBenchPicture*>(target)->m_fAlpha = *static_cast<const float*>(value);
        };
    }

private:
    EWritePath m_path;
};

struct Scene : BenchRendererHost {
    Scene() : BenchRendererHost("kv3movie", 1366, 768) {}
    CGMovie* movie = nullptr;

    // The movie is still null when Make failed before creating it. This body runs before the base
    // destructor, so the movie lets go of its layers while the host still exists.
    ~Scene() {
        if (movie == nullptr) return;
        movie->Clear();
        movie->Release();
    }

    // Builds a 32 x 32 quad from two triangles wound the same way, with the texture spread once
    // over it. The caller owns the returned reference, and must check for null.
    CGExpSimpleGeometryR* NewQuad() {
        auto* material = new CGSimpleExpMaterial();
        material->m_pTexDiffuse.Assign(u"picture.png");
        auto* mesh = new TVFG();
        const CVertexCT1 tl{0, 0, 0, 0xFFFFFFFFu, 0, 0};
        const CVertexCT1 tr{32, 0, 0, 0xFFFFFFFFu, 1, 0};
        const CVertexCT1 bl{0, 32, 0, 0xFFFFFFFFu, 0, 1};
        const CVertexCT1 br{32, 32, 0, 0xFFFFFFFFu, 1, 1};
        mesh->GetFaces().AppendValue(CTVFGFace_{{tl, tr, bl}});
        mesh->GetFaces().AppendValue(CTVFGFace_{{tr, br, bl}});
        mesh->SetMaterial(material);
        auto* record = new CGExpSimpleGeometry();
        record->SetName(u"quad");
        record->SetMesh(mesh);
        CGExpSimpleGeometryR* quad = CGExpSimpleGeometryR::CreateFromGeometry(record, renderer, true);
        record->Release();
        mesh->Release();
        material->Release();
        return quad;
    }

    // The host has to start first, because NewQuad and the movie use its renderer. On failure the
    // error text is set and the movie stays null.
    bool Make(EWritePath path, std::string* error) {
        Movie_RegisterKinds();
        if (!Start(plat::gfx::Backend::Null, "picture.png", error)) return false;
        CGExpSimpleGeometryR* quad = NewQuad();
        if (quad == nullptr) {
            *error = "the picture cannot be made";
            return false;
        }
        movie = new CGMovie();
        movie->SetRenderer(renderer);
        auto* chunk = new CGMovieChunk();
        CGSimpleMovieLayer* pictures[kPictures];
        CGContainerMovieLayer* boxes[kContainers];
        for (int32_t i = 0; i < kContainers; ++i) {
            boxes[i] = new CGContainerMovieLayer();
            boxes[i]->m_strID.Assign(u"Box");
            boxes[i]->m_strID.AppendInt(i);
            chunk->AddChild(boxes[i]);
        }
        for (int32_t i = 0; i < kPictures; ++i) {
            pictures[i] = new CBenchPicture(path);
            pictures[i]->m_strID.Assign(u"Picture");
            pictures[i]->m_strID.AppendInt(i);
            pictures[i]->SetGeometry(quad);
            // A grid of 40 columns, 30 units apart: picture 45 lands in column 5 of row 1, at
            // (150, 30). The 190 pictures fill five rows, the last one partly.
            pictures[i]->m_vPos = CGVector3{static_cast<float>(i % 40) * 30.0f, static_cast<float>(i / 40) * 30.0f, 0};
            // The first 20 pictures go into the boxes two by two, so picture 5 goes into box 2.
            // The other 170 hang directly on the chunk.
            if (i < 2 * kContainers) {
                boxes[i / 2]->AddChild(pictures[i]);
            } else {
                chunk->AddChild(pictures[i]);
            }
        }
        for (int32_t i = 0; i < kControllers; ++i) {
            auto* fade = new CGMovieIntervalFloatParamController();
            fade->m_fStartValue = 0.2f;
            fade->m_fEndValue = 1.0f;
            // At 0.01 s a frame this lasts a thousand million frames, so the controllers stay
            // active throughout a normal run.
            fade->SetActionTime(1e7f);
            fade->Link(pictures[i % kPictures], u"m_fAlpha");
            chunk->AddController(fade);
            fade->Release();
        }
        movie->AddChunk(chunk);
        chunk->Release();
        // These drop the creating references, and must come after the controllers are linked,
        // since the linking still goes through the array.
        for (CGSimpleMovieLayer* picture : pictures) picture->Release();
        for (CGContainerMovieLayer* box : boxes) box->Release();
        quad->Release();
        movie->SelectChunk(0);
        movie->Play();
        // Eight updates before any timing, so that work done only in the first frames stays out of
        // the measurement.
        for (int i = 0; i < 8; ++i) movie->Update(0.01f);
        return true;
    }

    void Frame() {
        if (movie->Update(0.01f) == CGMovie::kEnded) movie->PeekChunk(0)->SetTime(0.0f);
        renderer->BeginScene();
        movie->Render(renderer, CGRect{0, 0, 1366, 768, 0});
        renderer->EndScene();
    }
};

void BM_MovieFrame(benchmark::State& state) {
    Scene scene;
    if (!BenchMake(state, scene, static_cast<EWritePath>(state.range(0)))) return;
    scene.RunFrames(state, [&] { scene.Frame(); });
    state.counters["layers"] = kContainers + kPictures;
    state.counters["controllers"] = kControllers;
}
BENCHMARK(BM_MovieFrame)->ArgName("write_path")->Arg(kAddress)->Arg(kSetter)->Arg(kProperty);

// Make has already selected chunk 0 and started it, so each iteration selects the chunk that is
// already current. The write path is fixed to the address one.
void BM_SelectSameChunk(benchmark::State& state) {
    Scene scene;
    if (!BenchMake(state, scene, kAddress)) return;
    for (auto _ : state) benchmark::DoNotOptimize(scene.movie->SelectChunk(0));
}
BENCHMARK(BM_SelectSameChunk);

}  // namespace
