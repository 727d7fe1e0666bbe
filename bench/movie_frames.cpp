// Cut-scene movies: loading a movie of 8 chunks from memory, and playing
// frames of a chunk whose controllers drive a camera and sound layers (10
// or 100 controllers, an interval, a line path and a sound controller in
// turn). Playing runs the chunk's update with its frame stamps and the
// controllers' write-out; the counter gives the allocations per frame (none
// are expected once the chunk runs).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/support/BenchAllocationCounter.h"
#include "foundation/CGMemFile.h"
#include "movie/CGMovie.h"
#include "movie/CGMovieChunk.h"
#include "movie/CGMovieIntervalFloatParamController.h"
#include "movie/CGMovieLinePathController.h"
#include "movie/CGMovieSndController.h"
#include "movie/CGMovieViewport.h"
#include "movie/CGSndMovieLayer.h"
#include "movie/MovieKinds.h"
#include "render/CGERenderer.h"

namespace {

using namespace KV3;

// A chunk of `controllers` controllers over 8 sound layers and the camera,
// running 1e7 s.
CGMovieChunk* NewChunk(int32_t controllers) {
    auto* chunk = new CGMovieChunk();
    CGSndMovieLayer* layers[8];
    for (int32_t i = 0; i < 8; ++i) {
        layers[i] = new CGSndMovieLayer();
        layers[i]->m_strID.Assign(u"Sound");
        layers[i]->m_strID.AppendInt(i);
        chunk->AddChild(layers[i]);
    }
    for (int32_t i = 0; i < controllers; ++i) {
        CGMovieParamController* controller = nullptr;
        if (i % 3 == 0) {
            auto* interval = new CGMovieIntervalFloatParamController();
            interval->Link(chunk->PeekViewport(), u"m_fWidth");
            controller = interval;
        } else if (i % 3 == 1) {
            auto* path = new CGMovieLinePathController();
            path->Link(chunk->PeekViewport(), u"m_vCenterPoint");
            controller = path;
        } else {
            auto* sound = new CGMovieSndController();
            sound->Link(layers[i % 8], u"m_dwSndPlay");
            controller = sound;
        }
        controller->SetStartDelay(static_cast<float>(i % 5));
        controller->SetActionTime(1e7f);
        chunk->AddController(controller);
        controller->Release();
    }
    for (CGSndMovieLayer* layer : layers) layer->Release();
    return chunk;
}

CGMovie* NewMovie(int32_t chunks, int32_t controllers) {
    auto* movie = new CGMovie();
    for (int32_t i = 0; i < chunks; ++i) {
        CGMovieChunk* chunk = NewChunk(controllers);
        movie->AddChunk(chunk);
        chunk->Release();
    }
    return movie;
}

void BM_LoadMovie(benchmark::State& state) {
    Movie_RegisterKinds();
    CGMovie* source = NewMovie(8, static_cast<int32_t>(state.range(0)));
    CGMemFile file(4096, GENERIC_READ | GENERIC_WRITE);
    source->Save(&file);
    source->Clear();
    source->Release();
    auto* renderer = new CGERenderer();
    for (auto _ : state) {
        file.Seek(0, FILE_BEGIN);
        auto* movie = new CGMovie();
        benchmark::DoNotOptimize(movie->Load(&file, renderer, nullptr, nullptr, nullptr, 0, nullptr));
        movie->Clear();
        movie->Release();
    }
    renderer->Release();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * file.GetSize(false));
}
BENCHMARK(BM_LoadMovie)->Arg(10)->Arg(100);

void BM_PlayFrames(benchmark::State& state) {
    Movie_RegisterKinds();
    auto* renderer = new CGERenderer();
    CGMovie* movie = NewMovie(1, static_cast<int32_t>(state.range(0)));
    movie->SetRenderer(renderer);
    movie->SelectChunk(0);
    movie->Play();
    for (int i = 0; i < 8; ++i) movie->Update(0.01f);
    CGMovieChunk* chunk = movie->PeekChunk(0);
    state.counters["allocations_per_frame"] = BenchLoopAllocations(state, [&] {
        // A finished chunk is seeked back (rarely: it runs 1e7 s).
        if (movie->Update(0.01f) == CGMovie::kEnded) chunk->SetTime(0.0f);
    });
    movie->Clear();
    movie->Release();
    renderer->Release();
}
BENCHMARK(BM_PlayFrames)->Arg(10)->Arg(100);

}  // namespace
