/*
 * Drives a 64 x 48 null-backend device through its call rules and checks the result codes, the
 * tracked pipeline state and the recorded commands. The fixture makes a new driver and device for
 * each test. Resource tests cover pools, locks and their bounds; device tests cover loss and
 * Reset, scene order and arguments. Draws follow one path: fill a buffer, set the vertex format
 * and stream, draw inside a scene, then inspect the record. Default-pool resources must be
 * released before a Reset can succeed.
 */
#include "platform/gfx/Device.h"

#include "tests/platform/gfx/GfxTestSupport.h"

#include <gtest/gtest.h>

namespace plat::gfx {
namespace {

using kv3test::Fill;
using kv3test::kVertexFvf;
using kv3test::PixelQuad;
using kv3test::Vertex;

// The device's own rules, checked on the null backend.
class DeviceTest : public testing::Test {
protected:
    void SetUp() override {
        DriverOptions options;
        options.backend = Backend::Null;
        driver = Driver::Create(options);
        ASSERT_TRUE(driver);
        // The 64 x 48 size matters later: the viewport and projection tests use these numbers
        // directly.
        ASSERT_EQ(kv3test::MakeDevice(*driver, 64, 48, &device), Result::Ok);
    }

    // Uses EXPECT because ASSERT returns without a value and so cannot stand in a function that
    // returns one. The buffer is in the default pool, so it blocks Reset until the caller releases
    // it.
    std::unique_ptr<VertexBuffer> DynamicBuffer(uint32_t bytes = 1024) {
        std::unique_ptr<VertexBuffer> buffer;
        EXPECT_EQ(device->CreateVertexBuffer(bytes, kUsageDynamic | kUsageWriteOnly, 0, Pool::Default, &buffer),
                  Result::Ok);
        return buffer;
    }

    // Returns a copy, since Reset takes a pointer to parameters that the caller owns and may
    // change first.
    PresentParameters SameParameters() const {
        PresentParameters parameters = device->GetPresentParameters();
        return parameters;
    }

    // The pointers lead into the device's own record, so collect them after the last recorded call
    // and before the record is cleared.
    std::vector<const cmd::Draw*> Draws() const {
        std::vector<const cmd::Draw*> draws;
        for (const Command& command : device->Record()) {
            if (const auto* draw = std::get_if<cmd::Draw>(&command)) draws.push_back(draw);
        }
        return draws;
    }

    // Declared before the device so that it is destroyed after it, as members are destroyed in
    // reverse order.
    std::unique_ptr<Driver> driver;
    std::unique_ptr<Device> device;
};

// The dynamic buffer is what blocks the reset. The managed one stays alive throughout and does not
// count against it.
TEST_F(DeviceTest, ResetFailsWhileADefaultPoolResourceLivesAndSucceedsAfterRelease) {
    auto buffer = DynamicBuffer();
    std::unique_ptr<VertexBuffer> managed;
    ASSERT_EQ(device->CreateVertexBuffer(256, kUsageWriteOnly, 0, Pool::Managed, &managed), Result::Ok);
    PresentParameters parameters = SameParameters();
    EXPECT_EQ(device->Reset(&parameters), Result::InvalidCall);
    // A failed reset leaves the device waiting for another one.
    EXPECT_EQ(device->TestCooperativeLevel(), Result::DeviceNotReset);
    // Present reports the same pending state as the level test, so a frame cannot be shown until a
    // reset succeeds.
    EXPECT_EQ(device->Present(), Result::DeviceNotReset);
    buffer.reset();
    EXPECT_EQ(device->Reset(&parameters), Result::Ok);
    EXPECT_EQ(device->TestCooperativeLevel(), Result::Ok);
    // Managed resources survive and stay usable.
    void* data = nullptr;
    EXPECT_EQ(managed->Lock(0, 0, &data, 0), Result::Ok);
    EXPECT_EQ(managed->Unlock(), Result::Ok);
}

TEST_F(DeviceTest, DefaultPoolTexturesBlockResetToo) {
    std::unique_ptr<Texture> texture;
    ASSERT_EQ(device->CreateTexture(16, 16, 1, kUsageDynamic, Format::A8R8G8B8, Pool::Default, &texture),
              Result::Ok);
    PresentParameters parameters = SameParameters();
    EXPECT_EQ(device->Reset(&parameters), Result::InvalidCall);
    // Releasing the texture is the sole change between the refused and the accepted reset.
    texture.reset();
    EXPECT_EQ(device->Reset(&parameters), Result::Ok);
}

// Walks through three states: a lost device refuses Reset, a device that is ready for reset
// recovers by it, and a removed device stays removed whatever is called.
TEST_F(DeviceTest, LossHookDrivesCooperativeLevelPresentAndReset) {
    PresentParameters parameters = SameParameters();
    device->SimulateStatus(Result::DeviceLost);
    EXPECT_EQ(device->TestCooperativeLevel(), Result::DeviceLost);
    EXPECT_EQ(device->Present(), Result::DeviceLost);
    EXPECT_EQ(device->Reset(&parameters), Result::DeviceLost);

    device->SimulateStatus(Result::DeviceNotReset);
    EXPECT_EQ(device->TestCooperativeLevel(), Result::DeviceNotReset);
    EXPECT_EQ(device->Reset(&parameters), Result::Ok);
    EXPECT_EQ(device->TestCooperativeLevel(), Result::Ok);
    EXPECT_EQ(device->Present(), Result::Ok);

    device->SimulateStatus(Result::DeviceRemoved);
    EXPECT_EQ(device->TestCooperativeLevel(), Result::DeviceRemoved);
    EXPECT_EQ(device->Present(), Result::DeviceRemoved);
    EXPECT_EQ(device->Reset(&parameters), Result::DeviceRemoved);
    EXPECT_EQ(device->TestCooperativeLevel(), Result::DeviceRemoved);
}

TEST_F(DeviceTest, ScheduledStatusesAreReportedOnePerTest) {
    device->SimulateStatus(Result::DeviceLost);
    // The schedule takes the place of the status set above. If that status were reported first,
    // the third test would still answer DeviceLost instead of DeviceNotReset.
    device->ScheduleStatus({Result::DeviceLost, Result::DeviceLost, Result::DeviceNotReset});
    EXPECT_EQ(device->TestCooperativeLevel(), Result::DeviceLost);
    EXPECT_EQ(device->TestCooperativeLevel(), Result::DeviceLost);
    EXPECT_EQ(device->TestCooperativeLevel(), Result::DeviceNotReset);
    // The last one stays.
    EXPECT_EQ(device->TestCooperativeLevel(), Result::DeviceNotReset);
}

// Drawing code need not check for loss at each call: a whole frame runs with Ok results, and the
// loss shows up at Present, which leaves no Present command at the end of the record.
TEST_F(DeviceTest, CallsWhileLostSucceedWithoutPresenting) {
    auto buffer = DynamicBuffer();
    Fill(*buffer, PixelQuad(0, 0, 4, 4, 0xFFFFFFFF));
    device->SimulateStatus(Result::DeviceLost);
    EXPECT_EQ(device->Clear(kClearTarget, 0, 1.0f, 0), Result::Ok);
    EXPECT_EQ(device->BeginScene(), Result::Ok);
    EXPECT_EQ(device->SetFvf(kVertexFvf), Result::Ok);
    EXPECT_EQ(device->SetStreamSource(0, buffer.get(), 0, sizeof(Vertex)), Result::Ok);
    EXPECT_EQ(device->DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2), Result::Ok);
    EXPECT_EQ(device->EndScene(), Result::Ok);
    EXPECT_EQ(device->Present(), Result::DeviceLost);
    EXPECT_FALSE(std::holds_alternative<cmd::Present>(device->Record().back()));
}

TEST_F(DeviceTest, LockSizesAndMisuse) {
    // 240 bytes hold ten vertices of 24 bytes.
    auto buffer = DynamicBuffer(240);
    void* data = nullptr;
    ASSERT_EQ(buffer->Lock(48, 0, &data, kLockDiscard), Result::Ok);
    // The returned pointer already includes the offset, so callers write from its start.
    EXPECT_EQ(static_cast<uint8_t*>(data), buffer->Bytes() + 48);
    // A buffer takes one lock at a time, even for a range that does not overlap. The refused call
    // also clears the caller's pointer, so the earlier address is lost from data.
    EXPECT_EQ(buffer->Lock(0, 24, &data, 0), Result::InvalidCall);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(buffer->Unlock(), Result::Ok);
    // Locks and unlocks must pair up; a second unlock has nothing to end.
    EXPECT_EQ(buffer->Unlock(), Result::InvalidCall);
    // 200 + 48 is 248, past the end at 240, although the offset itself is inside.
    EXPECT_EQ(buffer->Lock(200, 48, &data, 0), Result::InvalidCall);
    // A size of zero does not excuse an offset beyond the end.
    EXPECT_EQ(buffer->Lock(241, 0, &data, 0), Result::InvalidCall);
    EXPECT_EQ(buffer->Lock(0, 240, &data, kLockNoOverwrite), Result::Ok);
    EXPECT_EQ(buffer->Unlock(), Result::Ok);
}

TEST_F(DeviceTest, NoOverwriteKeepsTheContents) {
    auto buffer = DynamicBuffer(96);
    Fill(*buffer, PixelQuad(1, 2, 3, 4, 0xFF112233));
    const std::vector<uint8_t> before(buffer->Bytes(), buffer->Bytes() + 96);
    void* data = nullptr;
    ASSERT_EQ(buffer->Lock(48, 24, &data, kLockNoOverwrite), Result::Ok);
    // Stepping back 48 bytes from the locked address reaches the buffer's start, so this compares
    // all 96 bytes, not just the locked 24.
    EXPECT_EQ(std::memcmp(static_cast<uint8_t*>(data) - 48, before.data(), 96), 0);
    ASSERT_EQ(buffer->Unlock(), Result::Ok);
}

// The same buffer is refilled between two draws. The first draw must still show the first quad, so
// the record has to hold a copy of the vertices and not a reference to the buffer.
TEST_F(DeviceTest, DrawsKeepTheVerticesTheyReadAcrossADiscard) {
    auto buffer = DynamicBuffer(96);
    ASSERT_EQ(device->BeginScene(), Result::Ok);
    ASSERT_EQ(device->SetFvf(kVertexFvf), Result::Ok);
    ASSERT_EQ(device->SetStreamSource(0, buffer.get(), 0, sizeof(Vertex)), Result::Ok);
    const auto first = PixelQuad(0, 0, 8, 8, 0xFFFF0000);
    const auto second = PixelQuad(8, 8, 16, 16, 0xFF00FF00);
    Fill(*buffer, first);
    ASSERT_EQ(device->DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2), Result::Ok);
    Fill(*buffer, second);
    ASSERT_EQ(device->DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2), Result::Ok);
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 2u);
    // A strip of two triangles reads four vertices, and 4 x 24 is 96 bytes.
    ASSERT_EQ(draws[0]->vertices.size(), 96u);
    EXPECT_EQ(std::memcmp(draws[0]->vertices.data(), first.data(), 96), 0);
    EXPECT_EQ(std::memcmp(draws[1]->vertices.data(), second.data(), 96), 0);
}

TEST_F(DeviceTest, DrawIsRefusedWhenItCannotRead) {
    auto buffer = DynamicBuffer(96);
    // Recording is off here so that the draw count at the end is shown not to depend on the
    // record.
    device->SetRecording(false);
    ASSERT_EQ(device->SetFvf(kVertexFvf), Result::Ok);
    ASSERT_EQ(device->SetStreamSource(0, buffer.get(), 0, sizeof(Vertex)), Result::Ok);
    // Outside a scene.
    EXPECT_EQ(device->DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2), Result::InvalidCall);
    ASSERT_EQ(device->BeginScene(), Result::Ok);
    // Scenes do not nest; the refused call leaves the open scene usable, as the next draw shows.
    EXPECT_EQ(device->BeginScene(), Result::InvalidCall);
    // Beyond the buffer's end: 4 vertices fit, 5 do not.
    EXPECT_EQ(device->DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2), Result::Ok);
    // Starting at vertex 1, the strip needs vertices 1 to 4, which end at byte 120 of a 96-byte
    // buffer.
    EXPECT_EQ(device->DrawPrimitive(PrimitiveType::TriangleStrip, 1, 2), Result::InvalidCall);
    // A list shares no vertices, so two triangles need six of them where the strip needed four.
    EXPECT_EQ(device->DrawPrimitive(PrimitiveType::TriangleList, 0, 2), Result::InvalidCall);
    // A count of zero is an error, not an empty draw.
    EXPECT_EQ(device->DrawPrimitive(PrimitiveType::TriangleStrip, 0, 0), Result::InvalidCall);
    // While locked.
    void* data = nullptr;
    ASSERT_EQ(buffer->Lock(0, 0, &data, kLockDiscard), Result::Ok);
    EXPECT_EQ(device->DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2), Result::InvalidCall);
    ASSERT_EQ(buffer->Unlock(), Result::Ok);
    // Pre-transformed positions are not drawn by this layer.
    std::unique_ptr<VertexDeclaration> transformed;
    ASSERT_EQ(device->CreateVertexDeclaration({{0, DeclType::Float4, DeclUsage::PositionTransformed, 0},
                                               {16, DeclType::Color, DeclUsage::Color, 0}},
                                              &transformed),
              Result::Ok);
    // The declaration replaces the vertex format set earlier, so the format has to be set again
    // before the next check.
    ASSERT_EQ(device->SetVertexDeclaration(transformed.get()), Result::Ok);
    EXPECT_EQ(device->DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2), Result::InvalidCall);
    // A released stream buffer is no longer bound.
    ASSERT_EQ(device->SetFvf(kVertexFvf), Result::Ok);
    // With a valid format back in place, the refusal below can come from the missing buffer alone.
    buffer.reset();
    // Id 0 stands for no buffer. Destroying the buffer clears the binding, so the state does not
    // keep a stale id.
    EXPECT_EQ(device->State().streamBuffer, 0u);
    EXPECT_EQ(device->DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2), Result::InvalidCall);
    // The scene is still open, and Present is accepted only after EndScene.
    EXPECT_EQ(device->Present(), Result::InvalidCall);
    EXPECT_EQ(device->EndScene(), Result::Ok);
    EXPECT_EQ(device->EndScene(), Result::InvalidCall);
    // Only the one accepted draw is counted, with the record off.
    EXPECT_EQ(device->DrawCount(), 1u);
}

TEST_F(DeviceTest, DiscardAndNoOverwriteOnlyMeanSomethingForDynamicBuffers) {
    std::unique_ptr<VertexBuffer> buffer;
    // Dynamic usage and the managed pool exclude each other.
    ASSERT_EQ(device->CreateVertexBuffer(96, kUsageDynamic, 0, Pool::Managed, &buffer), Result::InvalidCall);
    ASSERT_EQ(device->CreateVertexBuffer(96, kUsageWriteOnly, 0, Pool::Managed, &buffer), Result::Ok);
    EXPECT_FALSE(buffer->IsDynamic());
    Fill(*buffer, PixelQuad(0, 0, 2, 2, 0xFFFFFFFF));
    void* data = nullptr;
    // On a buffer that is not dynamic the discard flag is accepted and causes no error.
    ASSERT_EQ(buffer->Lock(0, 0, &data, kLockDiscard), Result::Ok);
    ASSERT_EQ(buffer->Unlock(), Result::Ok);
    EXPECT_EQ(device->CreateVertexBuffer(0, 0, 0, Pool::Default, &buffer), Result::InvalidCall);
}

TEST_F(DeviceTest, RecordKeepsEveryCallInOrderWithTheStateOfEachDraw) {
    auto buffer = DynamicBuffer(96);
    Fill(*buffer, PixelQuad(0, 0, 4, 4, 0x80FFFFFF));
    // Starts the record afresh, so that index 0 below is the Clear call and each index follows the
    // order of the calls.
    device->ClearRecord();
    const Matrix4 projection = kv3test::PixelProjection(64, 48);
    ASSERT_EQ(device->Clear(kClearTarget | kClearZBuffer, 0xFF000000, 1.0f, 0), Result::Ok);
    ASSERT_EQ(device->BeginScene(), Result::Ok);
    ASSERT_EQ(device->SetTransform(TransformKind::Projection, projection), Result::Ok);
    ASSERT_EQ(device->SetRenderState(RenderState::AlphaBlendEnable, 1), Result::Ok);
    ASSERT_EQ(device->SetTextureStageState(0, StageState::ColorOp, TextureOpSelectArg2), Result::Ok);
    ASSERT_EQ(device->SetFvf(kVertexFvf), Result::Ok);
    ASSERT_EQ(device->SetStreamSource(0, buffer.get(), 0, sizeof(Vertex)), Result::Ok);
    ASSERT_EQ(device->DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2), Result::Ok);
    ASSERT_EQ(device->EndScene(), Result::Ok);
    ASSERT_EQ(device->Present(), Result::Ok);

    const auto& record = device->Record();
    // Ten calls give ten entries: state changes are recorded as entries of their own, besides
    // being captured in the draw.
    ASSERT_EQ(record.size(), 10u);
    EXPECT_EQ(std::get<cmd::Clear>(record[0]), (cmd::Clear{kClearTarget | kClearZBuffer, 0xFF000000, 1.0f, 0}));
    EXPECT_TRUE(std::holds_alternative<cmd::BeginScene>(record[1]));
    EXPECT_EQ(std::get<cmd::SetTransform>(record[2]).matrix, projection);
    EXPECT_EQ(std::get<cmd::SetRenderState>(record[3]), (cmd::SetRenderState{RenderState::AlphaBlendEnable, 1}));
    EXPECT_EQ(std::get<cmd::SetStageState>(record[4]),
              (cmd::SetStageState{0, StageState::ColorOp, TextureOpSelectArg2}));
    EXPECT_EQ(std::get<cmd::SetFvf>(record[5]).fvf, kVertexFvf);
    // 24 is the stride, the size of one Vertex; the buffer is recorded by id, not by address.
    EXPECT_EQ(std::get<cmd::SetStreamSource>(record[6]), (cmd::SetStreamSource{buffer->Id(), 0, 24}));
    const auto& draw = std::get<cmd::Draw>(record[7]);
    EXPECT_EQ(draw.primitive, PrimitiveType::TriangleStrip);
    EXPECT_EQ(draw.primitiveCount, 2u);
    // The draw carries its own snapshot of the state, so it can be checked without replaying the
    // entries before it.
    EXPECT_EQ(draw.state.Get(RenderState::AlphaBlendEnable), 1u);
    EXPECT_EQ(draw.state.Get(0, StageState::ColorOp), uint32_t{TextureOpSelectArg2});
    EXPECT_EQ(draw.state.Get(TransformKind::Projection), projection);
    EXPECT_TRUE(std::holds_alternative<cmd::EndScene>(record[8]));
    EXPECT_TRUE(std::holds_alternative<cmd::Present>(record[9]));
}

TEST_F(DeviceTest, ResetRestoresDefaultStatesAndUnbindsEverything) {
    auto buffer = DynamicBuffer(96);
    std::unique_ptr<Texture> texture;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, Format::A8R8G8B8, Pool::Managed, &texture), Result::Ok);
    ASSERT_EQ(device->SetRenderState(RenderState::CullMode, CullNone), Result::Ok);
    ASSERT_EQ(device->SetTexture(0, texture.get()), Result::Ok);
    ASSERT_EQ(device->SetStreamSource(0, buffer.get(), 0, 24), Result::Ok);
    // The buffer is in the default pool and would make Reset fail; the managed texture may stay.
    buffer.reset();
    PresentParameters parameters = SameParameters();
    // A size different from the first one shows that the viewport follows the new back buffer, not
    // the old 64 x 48.
    parameters.backBufferWidth = 32;
    parameters.backBufferHeight = 16;
    ASSERT_EQ(device->Reset(&parameters), Result::Ok);
    const PipelineState& state = device->State();
    EXPECT_EQ(state, PipelineState::Defaults(true, Viewport{0, 0, 32, 16, 0.0f, 1.0f}));
    EXPECT_EQ(state.Get(RenderState::CullMode), uint32_t{CullCounterClockwise});
    // The texture is still alive here, so the empty slot comes from the reset and not from a
    // release.
    EXPECT_EQ(state.textures[0], 0u);
}

TEST_F(DeviceTest, ArgumentChecks) {
    EXPECT_EQ(device->Clear(kClearStencil, 0, 1.0f, 0), Result::Ok);  // D24S8 has a stencil
    // Clear depth must lie between 0 and 1.
    EXPECT_EQ(device->Clear(kClearZBuffer, 0, 1.5f, 0), Result::InvalidCall);
    // One pixel wider than the 64-pixel target is already too much.
    EXPECT_EQ(device->SetViewport({0, 0, 65, 48, 0.0f, 1.0f}), Result::InvalidCall);
    // Offset plus size may touch the edge exactly: 10 + 54 is 64 and 8 + 40 is 48.
    EXPECT_EQ(device->SetViewport({10, 8, 54, 40, 0.0f, 1.0f}), Result::Ok);
    // The near depth of 0.6 lies above the far depth of 0.5.
    EXPECT_EQ(device->SetViewport({0, 0, 64, 48, 0.6f, 0.5f}), Result::InvalidCall);
    // Stages count from zero, so kStageCount is one past the last.
    EXPECT_EQ(device->SetTextureStageState(kStageCount, StageState::ColorOp, 1), Result::InvalidCall);
    const float plane[4] = {0, 1, 0, 0};
    EXPECT_EQ(device->SetClipPlane(1, plane), Result::InvalidCall);
    EXPECT_EQ(device->SetFvf(0x004), Result::InvalidCall);
    EXPECT_EQ(device->SetStreamSource(1, nullptr, 0, 24), Result::InvalidCall);
    std::unique_ptr<Texture> texture;
    EXPECT_EQ(device->CreateTexture(4, 4, 1, 0, Format::R5G6B5, Pool::Managed, &texture), Result::InvalidCall);
    // A 4 x 4 texture has sizes 4, 2 and 1, three levels, so four are too many.
    EXPECT_EQ(device->CreateTexture(4, 4, 4, 0, Format::A8R8G8B8, Pool::Managed, &texture), Result::InvalidCall);
    // Asking for 0 levels gives the full chain, which the next check counts as three.
    ASSERT_EQ(device->CreateTexture(4, 4, 0, 0, Format::A8R8G8B8, Pool::SystemMemory, &texture), Result::Ok);
    EXPECT_EQ(texture->Levels(), 3u);
    // A system-memory texture can be created but not bound for drawing.
    EXPECT_EQ(device->SetTexture(0, texture.get()), Result::InvalidCall);

    std::unique_ptr<Device> depthless;
    // The last argument leaves out the depth buffer, so a depth clear has no target and depth
    // testing starts switched off.
    ASSERT_EQ(kv3test::MakeDevice(*driver, 8, 8, &depthless, false), Result::Ok);
    EXPECT_EQ(depthless->Clear(kClearZBuffer, 0, 1.0f, 0), Result::InvalidCall);
    EXPECT_EQ(depthless->State().Get(RenderState::ZEnable), uint32_t{ZBufferOff});
}

TEST_F(DeviceTest, TextureLocksAddressTheRectangle) {
    std::unique_ptr<Texture> texture;
    ASSERT_EQ(device->CreateTexture(8, 4, 2, 0, Format::A8R8G8B8, Pool::Managed, &texture), Result::Ok);
    SurfaceDesc desc;
    ASSERT_EQ(texture->GetLevelDesc(1, &desc), Result::Ok);
    // Each level halves the one above: 8 x 4 becomes 4 x 2.
    EXPECT_EQ(desc.width, 4u);
    EXPECT_EQ(desc.height, 2u);
    LockedRect locked;
    const PixelRect rect{2, 1, 5, 3};
    ASSERT_EQ(texture->LockRect(0, &locked, &rect, 0), Result::Ok);
    // The pitch is that of the whole level, 8 texels of 4 bytes, whatever the width of the locked
    // rectangle. Step by it to reach the next row.
    EXPECT_EQ(locked.pitch, 32);
    static_cast<uint32_t*>(locked.bits)[0] = 0xAABBCCDD;
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), Result::InvalidCall);
    ASSERT_EQ(texture->UnlockRect(0), Result::Ok);
    uint32_t texel = 0;
    // The rectangle starts at x 2, y 1, so its first texel is number 1 * 8 + 2 = 10 of the level,
    // at byte 40.
    std::memcpy(&texel, texture->LevelBits(0) + (1 * 8 + 2) * 4, 4);
    EXPECT_EQ(texel, 0xAABBCCDDu);
    // A right edge of 9 passes the level's width of 8.
    const PixelRect outside{0, 0, 9, 1};
    EXPECT_EQ(texture->LockRect(0, &locked, &outside, 0), Result::InvalidCall);
    // Level 1 was not locked, so there is nothing to unlock, even though level 0 was locked
    // earlier.
    EXPECT_EQ(texture->UnlockRect(1), Result::InvalidCall);
}

}  // namespace
}  // namespace plat::gfx
