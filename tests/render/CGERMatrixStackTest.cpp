/*
 * Tests for the matrix stack on its own, for the renderer's world, view and projection matrices
 * with their combined product, and for what the renderer then sends to the device. The stack and
 * matrix tests need no device and use bare objects, while the device tests take the renderer from
 * a fixture and must call Create() first. Expected matrices are built with small helpers and
 * compared with what the renderer holds, so multiplication order is what most of the transform
 * checks pin down.
 */
#include <gtest/gtest.h>

#include "render/CGERMatrixStack.h"
#include "render/CGERenderer.h"
#include "tests/render/RendererTestSupport.h"

namespace KV3 {
namespace {

CGMatrix Translation(float x, float y, float z = 0.0f) {
    CGMatrix m;
    m.SetTranslation(x, y, z);
    return m;
}

// Z keeps a factor of 1, so depth is not scaled.
CGMatrix Scaling(float s) {
    CGMatrix m;
    m.SetScaling(s, s, 1.0f);
    return m;
}

// The order of the arguments matters: a is the left factor, so Product(world, view) means world
// first, then view.
CGMatrix Product(const CGMatrix& a, const CGMatrix& b) {
    CGMatrix out;
    a.Multiply(out, b);
    return out;
}

TEST(CGERMatrixStackTest, PopOnAnEmptyStackChangesNothing) {
    CGERMatrixStack stack;
    CGMatrix target = Translation(1, 2);
    EXPECT_FALSE(stack.Pop(&target));
    EXPECT_TRUE(kv3test::SameMatrix(target, Translation(1, 2)));
    EXPECT_EQ(stack.GetDepth(), 0);
    // A failed pop allocates nothing; the stack owns no block until something is pushed.
    EXPECT_EQ(stack.GetBlockCount(), 0);
}

TEST(CGERMatrixStackTest, ThirtyThreePushesTakeTwoBlocksAndPopInReverse) {
    CGERMatrixStack stack;
    for (int i = 0; i < 33; ++i) ASSERT_NE(stack.Push(Translation(static_cast<float>(i), 0)), nullptr);
    EXPECT_EQ(stack.GetDepth(), 33);
    // Two blocks for 33 nodes means one block holds fewer than 33 but at least 17.
    EXPECT_EQ(stack.GetBlockCount(), 2);
    for (int i = 32; i >= 0; --i) {
        CGMatrix popped;
        ASSERT_TRUE(stack.Pop(&popped));
        EXPECT_TRUE(kv3test::SameMatrix(popped, Translation(static_cast<float>(i), 0)));
    }
    EXPECT_EQ(stack.GetDepth(), 0);
    // With the stack empty again, even a pop without a target reports false.
    EXPECT_FALSE(stack.Pop(nullptr));
    // Popped nodes are used again: no new block.
    for (int i = 0; i < 33; ++i) stack.Push(CGMatrix::Identity());
    EXPECT_EQ(stack.GetBlockCount(), 2);
    // Called with 33 matrices still pushed, so it must drop the contents along with the memory:
    // depth goes from 33 to 0 and the top becomes null.
    stack.FreeBlocks();
    EXPECT_EQ(stack.GetBlockCount(), 0);
    EXPECT_EQ(stack.GetDepth(), 0);
    EXPECT_EQ(stack.GetTop(), nullptr);
}

TEST(CGERMatrixStackTest, PopWithoutTargetStillPops) {
    CGERMatrixStack stack;
    stack.Push(Translation(1, 0));
    stack.Push(Translation(2, 0));
    EXPECT_TRUE(stack.Pop(nullptr));
    EXPECT_TRUE(kv3test::SameMatrix(stack.GetTop()->value, Translation(1, 0)));
}

TEST(RendererTransformTest, ProductIsAlwaysWorldViewProjection) {
    CGERenderer renderer;
    // Translations and a scale do not commute, so a product taken in the wrong order gives a
    // different matrix and fails.
    const CGMatrix world = Translation(3, 4), view = Scaling(2), projection = Translation(-1, 1, 0.5f);
    renderer.SetWorldMatrix(world);
    renderer.SetViewMatrix(view);
    renderer.SetProjMatrix(projection);
    EXPECT_TRUE(kv3test::SameMatrix(renderer.GetWVPMatrix(), Product(Product(world, view), projection)));

    // Multiply applies the matrix in the current local frame, post-multiply after it.
    const CGMatrix local = Scaling(3);
    renderer.PushWorldMatrix();
    // With a scale of 3 and a world translation of (3, 4), the point (1, 0) goes to (3, 0) and
    // then to (6, 4). Post-multiplying below translates first, to (4, 4), and then scales to (12,
    // 12).
    renderer.MultiplyWorldMatrix(local);
    EXPECT_TRUE(kv3test::SameMatrix(renderer.GetWorldMatrix(), Product(local, world)));
    EXPECT_TRUE(
        kv3test::SameMatrix(renderer.GetWVPMatrix(), Product(Product(Product(local, world), view), projection)));
    ASSERT_TRUE(renderer.PopWorldMatrix());
    EXPECT_TRUE(kv3test::SameMatrix(renderer.GetWorldMatrix(), world));
    // A pop has to bring the combined product back as well, not just the world matrix.
    EXPECT_TRUE(kv3test::SameMatrix(renderer.GetWVPMatrix(), Product(Product(world, view), projection)));

    renderer.PostMultiplyWorldMatrix(local);
    EXPECT_TRUE(kv3test::SameMatrix(renderer.GetWorldMatrix(), Product(world, local)));
    EXPECT_TRUE(
        kv3test::SameMatrix(renderer.GetWVPMatrix(), Product(Product(Product(world, local), view), projection)));
}

// Pushes and pops both run view, projection, world. On one shared stack the first pop would hand
// the world's identity to the view, so this order passes only with separate stacks.
TEST(RendererTransformTest, EachStackRestoresItsOwnMatrix) {
    CGERenderer renderer;
    EXPECT_FALSE(renderer.PopWorldMatrix());
    EXPECT_FALSE(renderer.PopViewMatrix());
    EXPECT_FALSE(renderer.PopProjMatrix());
    EXPECT_TRUE(kv3test::SameMatrix(renderer.GetWorldMatrix(), CGMatrix::Identity()));

    renderer.SetViewMatrix(Translation(7, 0));
    renderer.SetProjMatrix(Scaling(0.5f));
    renderer.PushViewMatrix();
    renderer.PushProjMatrix();
    renderer.PushWorldMatrix();
    renderer.SetWorldMatrix(Translation(1, 1));
    renderer.SetViewMatrix(CGMatrix::Identity());
    renderer.SetProjMatrix(CGMatrix::Identity());
    EXPECT_TRUE(renderer.PopViewMatrix());
    EXPECT_TRUE(renderer.PopProjMatrix());
    EXPECT_TRUE(renderer.PopWorldMatrix());
    EXPECT_TRUE(kv3test::SameMatrix(renderer.GetViewMatrix(), Translation(7, 0)));
    EXPECT_TRUE(kv3test::SameMatrix(renderer.GetProjMatrix(), Scaling(0.5f)));
    EXPECT_TRUE(kv3test::SameMatrix(renderer.GetWorldMatrix(), CGMatrix::Identity()));
    // The restored world is identity, so the product is just view times projection.
    EXPECT_TRUE(kv3test::SameMatrix(renderer.GetWVPMatrix(), Product(Translation(7, 0), Scaling(0.5f))));
}

class RendererDeviceTransformTest : public kv3test::RendererTest {};

// The device gets the whole product in its projection slot. World and view must then be identity
// there, or they would be applied twice.
TEST_F(RendererDeviceTransformTest, ApplyTransformsHandsTheProductToTheDevice) {
    ASSERT_TRUE(Create());
    renderer->SetWorldMatrix(Translation(10, 20));
    ASSERT_TRUE(renderer->ApplyTransforms());
    const plat::gfx::PipelineState& state = Device().State();
    EXPECT_EQ(state.Get(plat::gfx::TransformKind::World), plat::gfx::Matrix4::Identity());
    EXPECT_EQ(state.Get(plat::gfx::TransformKind::View), plat::gfx::Matrix4::Identity());
    const CGMatrix& product = renderer->GetWVPMatrix();
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) EXPECT_EQ(state.Get(plat::gfx::TransformKind::Projection).m[r][c], product.m[r][c]);
    }
}

// A point is kept where the plane equation is not negative. For the first rect, -30 * y + 2400
// gives 1800 at y = 20, 0 at y = 80 and -300 at y = 90. The flat rect gives 0 everywhere, so every
// point passes, yet the call still succeeds and leaves clipping enabled.
TEST_F(RendererDeviceTransformTest, ClipPlaneKeepsWhatLiesAboveTheRectsBottom) {
    ASSERT_TRUE(Create());
    const struct {
        CGRect rect;
        float plane[4];
    } cases[] = {
        // Normal (0, -30): keeps y <= 80.
        {{10, 20, 110, 80, 0}, {0.0f, -30.0f, 0.0f, 2400.0f}},
        // A flat rect has no normal: the plane clips nothing.
        {{10, 50, 110, 50, 0}, {0.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(renderer->SetClipPlaneFromRect(&c.rect));
        const plat::gfx::PipelineState& state = Device().State();
        for (int i = 0; i < 4; ++i) EXPECT_EQ(state.clipPlanes[0][i], c.plane[i]) << i;
        EXPECT_EQ(state.Get(plat::gfx::RenderState::ClipPlaneEnable), 1u);
    }
    // A null rect is a valid request that turns clipping off.
    EXPECT_TRUE(renderer->SetClipPlaneFromRect(nullptr));
    EXPECT_EQ(Device().State().Get(plat::gfx::RenderState::ClipPlaneEnable), 0u);
}

TEST_F(RendererDeviceTransformTest, FrameOperationsReachTheDevice) {
    ASSERT_TRUE(Create());
    // Empties the record so that the count and indexes below cover just this test's calls.
    Device().ClearRecord();
    EXPECT_TRUE(renderer->ClearBackBuffer(0.75f));
    EXPECT_TRUE(renderer->BeginScene());
    // A second begin inside an open scene fails and records nothing, which is why seven calls
    // leave six commands.
    EXPECT_FALSE(renderer->BeginScene());
    EXPECT_TRUE(renderer->SetZEnable(false));
    EXPECT_TRUE(renderer->SetZWriteEnable(false));
    EXPECT_TRUE(renderer->SetZWriteEnable(true));
    EXPECT_TRUE(renderer->EndScene());
    const auto& record = Device().Record();
    // Must stop the test on a mismatch, since the lines below index into the record.
    ASSERT_EQ(record.size(), 6u);
    EXPECT_EQ(std::get<plat::gfx::cmd::Clear>(record[0]),
              (plat::gfx::cmd::Clear{plat::gfx::kClearTarget | plat::gfx::kClearZBuffer, 0, 0.75f, 0}));
    EXPECT_EQ(std::get<plat::gfx::cmd::SetRenderState>(record[2]),
              (plat::gfx::cmd::SetRenderState{plat::gfx::RenderState::ZEnable, 0}));
    EXPECT_EQ(std::get<plat::gfx::cmd::SetRenderState>(record[3]),
              (plat::gfx::cmd::SetRenderState{plat::gfx::RenderState::ZWriteEnable, 0}));
    EXPECT_EQ(std::get<plat::gfx::cmd::SetRenderState>(record[4]),
              (plat::gfx::cmd::SetRenderState{plat::gfx::RenderState::ZWriteEnable, 1}));
    EXPECT_EQ(Device().State().Get(plat::gfx::RenderState::ZWriteEnable), 1u);
}

}  // namespace
}  // namespace KV3
