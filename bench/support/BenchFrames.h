#pragma once
// The per-frame figures of a frame benchmark: the draw calls the device
// counts and the heap allocations the frames make.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/support/BenchAllocationCounter.h"
#include "platform/gfx/Device.h"

// The draw calls that frame() makes.
template <class Frame>
int64_t BenchCountDraws(const plat::gfx::Device& device, Frame&& frame) {
    const uint64_t before = device.DrawCount();
    frame();
    return static_cast<int64_t>(device.DrawCount() - before);
}

// Runs `frames` frames unmeasured, for a scene whose kept buffers or built
// programs reach their size only once it has gone through every state it
// shows. The device's record is switched off: it would grow every frame.
template <class Frame>
void BenchWarmUpFrames(plat::gfx::Device& device, Frame&& frame, int frames) {
    device.SetRecording(false);
    for (int i = 0; i < frames; ++i) frame();
}

// Runs the benchmark's loop over frame() after `warmUpFrames` frames (see
// BenchWarmUpFrames) and one frame whose draw calls are counted, and reports
// "draw_calls_per_frame" and, over the loop, "allocations_per_frame".
template <class Frame>
void BenchRunFrames(benchmark::State& state, plat::gfx::Device& device, Frame&& frame, int warmUpFrames = 0) {
    BenchWarmUpFrames(device, frame, warmUpFrames);
    const int64_t draws = BenchCountDraws(device, frame);
    state.counters["allocations_per_frame"] = BenchLoopAllocations(state, frame);
    state.counters["draw_calls_per_frame"] = static_cast<double>(draws);
}
