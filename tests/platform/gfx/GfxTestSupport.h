#pragma once
#include "platform/gfx/Driver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kv3test {

// Drawing tests never open a window, even where a display exists.
inline const bool kGfxHeadless = (setenv("KV3_HEADLESS", "1", 1), true);

// The engine's drawing vertex.
struct Vertex {
    float x, y, z;
    uint32_t color;
    float u, v;
};
static_assert(sizeof(Vertex) == 24);

constexpr uint32_t kVertexFvf = plat::gfx::kFvfXyz | plat::gfx::kFvfDiffuse | plat::gfx::kFvfTex1;

// An off-centre orthographic projection for row vectors with depth 0..1:
// x from left to right and y from top to bottom map to the viewport.
inline plat::gfx::Matrix4 Ortho(float left, float right, float bottom, float top, float zn, float zf) {
    plat::gfx::Matrix4 m;
    m.m[0][0] = 2.0f / (right - left);
    m.m[1][1] = 2.0f / (top - bottom);
    m.m[2][2] = 1.0f / (zf - zn);
    m.m[3][0] = (left + right) / (left - right);
    m.m[3][1] = (top + bottom) / (bottom - top);
    m.m[3][2] = zn / (zn - zf);
    return m;
}

// Pixels of the target with the origin at the top left, y down.
inline plat::gfx::Matrix4 PixelProjection(float width, float height) {
    return Ortho(0.0f, width, height, 0.0f, 0.0f, 1.0f);
}

inline plat::gfx::Matrix4 Translation(float x, float y, float z) {
    plat::gfx::Matrix4 m;
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
}

// A windowless device of the given size with a D24S8 depth buffer.
inline plat::gfx::Result MakeDevice(plat::gfx::Driver& driver, uint32_t width, uint32_t height,
                                    std::unique_ptr<plat::gfx::Device>* device, bool depth = true) {
    plat::gfx::PresentParameters parameters;
    parameters.backBufferWidth = width;
    parameters.backBufferHeight = height;
    parameters.backBufferFormat = plat::gfx::Format::X8R8G8B8;
    parameters.enableAutoDepthStencil = depth;
    parameters.autoDepthStencilFormat = plat::gfx::Format::D24S8;
    return driver.CreateDevice(0, plat::gfx::DeviceType::Hardware, nullptr,
                               plat::gfx::kCreateHardwareVertexProcessing, &parameters, device);
}

// Writes the vertices into the buffer with one discarding lock.
inline void Fill(plat::gfx::VertexBuffer& buffer, const std::vector<Vertex>& vertices,
                 uint32_t flags = plat::gfx::kLockDiscard, uint32_t offset = 0) {
    void* data = nullptr;
    const uint32_t bytes = static_cast<uint32_t>(vertices.size() * sizeof(Vertex));
    ASSERT_EQ(buffer.Lock(offset, bytes, &data, flags), plat::gfx::Result::Ok);
    std::memcpy(data, vertices.data(), bytes);
    ASSERT_EQ(buffer.Unlock(), plat::gfx::Result::Ok);
}

// A strip of two triangles covering the pixel rectangle [x0, x1) x [y0, y1),
// with corners at whole-pixel coordinates minus 0.5, texture 0..1.
inline std::vector<Vertex> PixelQuad(float x0, float y0, float x1, float y1, uint32_t color, float z = 0.5f) {
    return {{x0 - 0.5f, y1 - 0.5f, z, color, 0.0f, 1.0f},
            {x0 - 0.5f, y0 - 0.5f, z, color, 0.0f, 0.0f},
            {x1 - 0.5f, y1 - 0.5f, z, color, 1.0f, 1.0f},
            {x1 - 0.5f, y0 - 0.5f, z, color, 1.0f, 0.0f}};
}

// Real pixels through OpenGL in a surfaceless EGL context: one driver per
// suite (OpenDriver from the suite's SetUpTestSuite), and per test a
// size x size device cleared to black inside a scene, in pixel coordinates,
// drawing Vertex from a dynamic buffer (StartDrawing from SetUp; the test is
// skipped where no OpenGL 3.3 context can be made).
class GlDrawTest : public testing::Test {
protected:
    static void OpenDriver(std::optional<bool> recording) {
        plat::gfx::DriverOptions options;
        options.backend = plat::gfx::Backend::Gl;
        options.recording = recording;
        s_driver = plat::gfx::Driver::Create(options, &s_reason);
    }
    static void TearDownTestSuite() { s_driver.reset(); }

    void StartDrawing(uint32_t size, uint32_t bufferBytes) {
        using plat::gfx::Result;
        if (s_driver == nullptr) GTEST_SKIP() << "no OpenGL 3.3 context: " << s_reason;
        ASSERT_EQ(MakeDevice(*s_driver, size, size, &device), Result::Ok);
        ASSERT_EQ(device->CreateVertexBuffer(bufferBytes, plat::gfx::kUsageDynamic | plat::gfx::kUsageWriteOnly, 0,
                                             plat::gfx::Pool::Default, &buffer),
                  Result::Ok);
        ASSERT_EQ(device->Clear(plat::gfx::kClearTarget | plat::gfx::kClearZBuffer, 0xFF000000u, 1.0f, 0),
                  Result::Ok);
        ASSERT_EQ(device->BeginScene(), Result::Ok);
        ASSERT_EQ(device->SetTransform(plat::gfx::TransformKind::Projection,
                                       PixelProjection(static_cast<float>(size), static_cast<float>(size))),
                  Result::Ok);
        ASSERT_EQ(device->SetFvf(kVertexFvf), Result::Ok);
        ASSERT_EQ(device->SetStreamSource(0, buffer.get(), 0, sizeof(Vertex)), Result::Ok);
    }
    void TearDown() override {
        buffer.reset();
        device.reset();
    }

    static inline std::unique_ptr<plat::gfx::Driver> s_driver;
    static inline std::string s_reason;
    std::unique_ptr<plat::gfx::Device> device;
    std::unique_ptr<plat::gfx::VertexBuffer> buffer;
};

}  // namespace kv3test
