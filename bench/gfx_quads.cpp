// Frames of 2,000 textured quads, each written into the next of four dynamic
// vertex buffers with a discarding lock and drawn as a two-triangle strip,
// at 1366 x 768: through OpenGL (offscreen, llvmpipe where there is no GPU)
// and through the null device, with the draw calls and allocations per frame.
#include "platform/gfx/Driver.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "bench/support/BenchFrames.h"

namespace {

using namespace plat::gfx;

constexpr uint32_t kWidth = 1366;
constexpr uint32_t kHeight = 768;
constexpr int kQuadsPerFrame = 2000;

// The member order is the vertex format that MakeScene sets: position, diffuse colour, one texture
// coordinate pair. Change both together; the stride is sizeof(Vertex), 24 bytes.
struct Vertex {
    float x, y, z;
    uint32_t color;
    float u, v;
};

// Takes pixels with y pointing down to clip space, the translation sitting in the last row: x
// becomes 2x/1366 - 1 and y becomes 1 - 2y/768, so (0, 0) goes to (-1, 1) and (683, 384) to (0,
// 0).
Matrix4 PixelProjection() {
    Matrix4 m;
    m.m[0][0] = 2.0f / kWidth;
    m.m[1][1] = -2.0f / kHeight;
    m.m[3][0] = -1.0f;
    m.m[3][1] = 1.0f;
    return m;
}

// Members are destroyed in reverse order, so the texture and buffers go before the device and the
// device before its driver. Keep this order.
struct Scene {
    std::unique_ptr<Driver> driver;
    std::unique_ptr<Device> device;
    std::unique_ptr<VertexBuffer> buffers[4];
    std::unique_ptr<Texture> texture;
};

// Sets all the state that stays the same between frames, since DrawFrame binds only the vertex
// stream. On false, the scene may hold a driver without a device.
bool MakeScene(Backend backend, Scene* scene, std::string* error) {
    // The last argument 0 keeps a value already set in the environment.
    setenv("KV3_HEADLESS", "1", 0);
    DriverOptions options;
    options.backend = backend;
    options.recording = false;
    scene->driver = Driver::Create(options, error);
    if (!scene->driver) return false;
    PresentParameters parameters;
    parameters.backBufferWidth = kWidth;
    parameters.backBufferHeight = kHeight;
    parameters.backBufferFormat = Format::X8R8G8B8;
    parameters.enableAutoDepthStencil = true;
    parameters.autoDepthStencilFormat = Format::D24S8;
    if (Failed(scene->driver->CreateDevice(0, DeviceType::Hardware, nullptr, kCreateHardwareVertexProcessing,
                                           &parameters, &scene->device))) {
        *error = "device creation failed";
        return false;
    }
    Device& device = *scene->device;
    for (auto& buffer : scene->buffers) {
        device.CreateVertexBuffer(0x20000, kUsageDynamic | kUsageWriteOnly, 0, Pool::Default, &buffer);
    }
    device.CreateTexture(64, 64, 1, 0, Format::A8R8G8B8, Pool::Managed, &scene->texture);
    LockedRect locked;
    scene->texture->LockRect(0, &locked, nullptr, 0);
    // The product wraps at 32 bits and the shift clears its top byte, so the alpha is 0x80 in
    // every texel while the colour varies: i = 1 gives 0x809E3779.
    for (int i = 0; i < 64 * 64; ++i) static_cast<uint32_t*>(locked.bits)[i] = 0x80000000u | (i * 2654435761u >> 8);
    scene->texture->UnlockRect(0);
    device.SetTransform(TransformKind::Projection, PixelProjection());
    device.SetRenderState(RenderState::ZEnable, ZBufferOff);
    device.SetRenderState(RenderState::AlphaBlendEnable, 1);
    device.SetRenderState(RenderState::SrcBlend, BlendSrcAlpha);
    device.SetRenderState(RenderState::DestBlend, BlendInvSrcAlpha);
    device.SetTextureStageState(0, StageState::AlphaOp, TextureOpModulate);
    device.SetTextureStageState(0, StageState::AlphaArg2, TextureArgDiffuse);
    device.SetSamplerState(0, SamplerState::MinFilter, FilterLinear);
    device.SetSamplerState(0, SamplerState::MagFilter, FilterLinear);
    device.SetTexture(0, scene->texture.get());
    device.SetFvf(kFvfXyz | kFvfDiffuse | kFvfTex1);
    return true;
}

void DrawFrame(Scene& scene, uint32_t frame) {
    Device& device = *scene.device;
    device.Clear(kClearTarget, 0xFF000000, 1.0f, 0);
    device.BeginScene();
    for (int i = 0; i < kQuadsPerFrame; ++i) {
        VertexBuffer& buffer = *scene.buffers[i % 4];
        // The quads move one pixel right per frame and wrap, staying within the width: i = 100 in
        // frame 10 gives 3710 % 1318 = 1074, so x is 1073.5.
        const float x = static_cast<float>((i * 37 + frame) % (kWidth - 48)) - 0.5f;
        const float y = static_cast<float>((i * 53) % (kHeight - 48)) - 0.5f;
        // Bottom left, top left, bottom right, top right: the strip's two triangles share the
        // diagonal between the second and third corners.
        const Vertex quad[4] = {{x, y + 48, 0, 0xFFFFFFFF, 0, 1},
                                {x, y, 0, 0xFFFFFFFF, 0, 0},
                                {x + 48, y + 48, 0, 0xFFFFFFFF, 1, 1},
                                {x + 48, y, 0, 0xFFFFFFFF, 1, 0}};
        void* data = nullptr;
        // Each buffer comes round again after four quads in the same frame; discarding its old
        // contents spares a wait for the earlier draw.
        if (Failed(buffer.Lock(0, sizeof quad, &data, kLockDiscard))) continue;
        std::memcpy(data, quad, sizeof quad);
        buffer.Unlock();
        device.SetStreamSource(0, &buffer, 0, sizeof(Vertex));
        device.DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2);
    }
    device.EndScene();
    device.Present();
}

void RunFrames(benchmark::State& state, Backend backend) {
    Scene scene;
    std::string error;
    if (!MakeScene(backend, &scene, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    uint32_t frame = 0;
    BenchRunFrames(state, *scene.device, [&] { DrawFrame(scene, frame++); });
    // The rate divides by wall time for OpenGL, which uses UseRealTime, and by CPU time for the
    // null device.
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draws_per_frame"] = kQuadsPerFrame;
}

void BM_QuadsGl(benchmark::State& state) { RunFrames(state, Backend::Gl); }
void BM_QuadsNull(benchmark::State& state) { RunFrames(state, Backend::Null); }

// Wall time also covers rendering done outside the calling thread, as llvmpipe's workers do.
BENCHMARK(BM_QuadsGl)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QuadsNull)->Unit(benchmark::kMillisecond);

}  // namespace
