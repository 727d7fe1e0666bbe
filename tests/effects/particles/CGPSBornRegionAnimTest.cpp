/*
 * Checks that a particle birth region fed by a sprite animation picks points in proportion to the
 * drawn area of the current frame. The fixture builds a palette and a frame with known areas, and
 * the tests replay the random generator from a fixed seed to work out by hand the point the region
 * must return. The rest covers what setting, updating and resetting do to the shared animation,
 * the object property, cloning, and the debug outline. Setting an animation builds the area tables
 * that later point picking relies on.
 */
#include <vector>

#include "effects/particles/CGAnimPSBornRegion.h"
#include "foundation/CEditParamValue.h"
#include "platform/os/Random.h"
#include "tests/effects/particles/BornRegionTestSupport.h"
#include "tests/effects/sprites/SpriteTestSupport.h"
#include "tests/render/MaterialTestSupport.h"

namespace KV3 {
namespace {

using namespace regiontest;

constexpr Triangle kUnit{0, 0, 2, 0, 0, 1};        // area 1
constexpr Triangle kSmall{20, 0, 22, 0, 20, 1};    // area 1
constexpr Triangle kLarge{30, 0, 33, 0, 30, 2};    // area 3

// An animation whose palette holds "a" (one triangle of area 1) and "b"
// (triangles of areas 1 and 3), and one frame placed at (10, 0) with scale
// (2, 1) that draws "a" as it is and "b" stretched (1, 2) and moved down 100.
class AnimRegionTest : public ::testing::Test {
protected:
    // "b" is inserted before "a", while the tests expect "a" at index 0, so the palette index must
    // not be read as insertion order. The second frame is empty and gives the tests an index 1 to
    // move to and rewind from.
    void SetUp() override {
        renderer.p = new CGERenderer();
        a.p = MakeTriangles(renderer.get(), u"a", {kUnit});
        b.p = MakeTriangles(renderer.get(), u"b", {kSmall, kLarge});
        animation.p = new CGSpriteAnimation();
        animation->InsertGeometry(b.get());
        animation->InsertGeometry(a.get());
        CGSpriteAnimFrame* frame = spritetest::AddFrame(*animation.get(), 0.1f);
        frame->m_vPos = {10.0f, 0.0f, 0.0f};
        frame->m_vScale = {2.0f, 1.0f, 1.0f};
        spritetest::AddLayer(*frame, a.get());
        spritetest::AddLayer(*frame, b.get(), {0.0f, 100.0f, 0.0f})->m_vScale = {1.0f, 2.0f, 1.0f};
        spritetest::AddFrame(*animation.get(), 0.1f);
    }
    // Members are destroyed in reverse order, so the animation and the geometries go before the
    // renderer they were made with.
    Held<CGERenderer> renderer;
    Held<CGExpSimpleGeometryR> a;
    Held<CGExpSimpleGeometryR> b;
    Held<CGSpriteAnimation> animation;
};

TEST_F(AnimRegionTest, OneAreaTablePerPaletteGeometry) {
    CGAnimPSBornRegion region;
    // Starts away from frame 0 so that the rewind done by SetAnimation shows.
    animation->SetCurrentFrameIndex(1);
    region.SetAnimation(animation.get());
    EXPECT_EQ(animation->GetCurrentFrameIndex(), 0) << "setting the animation resets the region";
    ASSERT_EQ(region.GetAreaTableCount(), 2);
    EXPECT_EQ(region.FindGeometryIndex(a.get()), 0);
    EXPECT_EQ(region.FindGeometryIndex(b.get()), 1);
    EXPECT_EQ(region.FindGeometryIndex(nullptr), -1);
    EXPECT_FLOAT_EQ(region.FindAreaTable(0)->fTotalArea, 1.0f);
    const CGAnimPSBornRegion::SAreaTable* tableB = region.FindAreaTable(1);
    ASSERT_EQ(tableB->arrAreas.GetCount(), 2);
    // The entries are running sums: 1 after the first triangle, then 1 + 3 = 4, which is also the
    // total.
    EXPECT_FLOAT_EQ(tableB->arrAreas.GetItems()[0], 1.0f);
    EXPECT_FLOAT_EQ(tableB->fTotalArea, 4.0f);
    EXPECT_EQ(region.FindAreaTable(2), nullptr);

    region.SetAnimation(nullptr);
    EXPECT_EQ(region.PeekAnimation(), nullptr);
    EXPECT_EQ(region.GetAreaTableCount(), 0);
    // Clearing the animation must also give back the region's reference, leaving the fixture's
    // one.
    EXPECT_EQ(animation->GetRefCount(), 1);
}

// Weights: "a" 1 x (1 x 1) x (2 x 1) = 2, "b" 4 x (1 x 2) x (2 x 1) = 16.
// r < 2 falls on "a"; in "b" the triangles end at 2 + 1 x 4 and 2 + 4 x 4.
TEST_F(AnimRegionTest, SeededPointPicksLayerThenTriangleAndFollowsTheMatrices) {
    CGAnimPSBornRegion region;
    region.SetAnimation(animation.get());
    region.SetPos({0.0f, 0.0f, 5.0f});
    int seen[3] = {};
    for (uint32_t i = 1; i <= 40; ++i) {
        const uint32_t seed = i * 0x9E3779B9u;  // spread: neighbouring seeds start alike
        const std::vector<int> d = Draws(seed, 3);
        // Scales the first draw to the summed weights, 2 + 16 = 18, so one number selects both
        // layer and triangle.
        const float r = static_cast<float>(U(d[0])) * 18.0f;
        CGVector3 expected;
        if (r <= 2.0f) {
            const CGVector3 p = PointOf(kUnit, d[1], d[2]);
            expected = {p.x * 2.0f + 10.0f, p.y, 5.0f};
            ++seen[0];
        } else {
            // Inside "b" a unit of area weighs 4, so the small triangle covers 2 to 6 and the
            // large one 6 to 18.
            const bool small = r <= 6.0f;
            const CGVector3 p = PointOf(small ? kSmall : kLarge, d[1], d[2]);
            // The layer transform applies before the frame transform. A point (20, 0.5) of the
            // small triangle becomes (20, 101) in the layer, then (50, 101) in the frame, and the
            // region adds z = 5.
            expected = {p.x * 2.0f + 10.0f, p.y * 2.0f + 100.0f, 5.0f};
            ++seen[small ? 1 : 2];
        }
        // Seeding directly before the call makes the region consume the same numbers as the replay
        // above.
        plat::Random::Seed(seed);
        CGVector3 point;
        region.GetRandomPoint(point);
        EXPECT_FLOAT_EQ(point.x, expected.x) << seed;
        EXPECT_FLOAT_EQ(point.y, expected.y) << seed;
        EXPECT_FLOAT_EQ(point.z, expected.z) << seed;
        // One draw chooses the triangle and two place the point; an extra or missing draw would
        // shift every later seeded result.
        EXPECT_EQ(plat::Random::State(), StateAfter(seed, 3)) << seed;
    }
    // Guards the loop itself: without these counts it could pass while leaving a triangle
    // untested.
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[2], 0);
}

// The frame lists a geometry missing from the palette and a null layer ahead of the valid one. The
// stranger's triangle starts at 500, so a single birth on it would break the bounds of 2 and 1,
// which are the extents of the unit triangle.
TEST_F(AnimRegionTest, LayersOutsideThePaletteWeighNothing) {
    Held<CGExpSimpleGeometryR> stranger(MakeTriangles(renderer.get(), u"z", {{500, 500, 900, 500, 500, 900}}));
    Held<CGSpriteAnimation> own(new CGSpriteAnimation());
    own->InsertGeometry(a.get());
    CGSpriteAnimFrame* frame = spritetest::AddFrame(*own.get(), 1.0f);
    spritetest::AddLayer(*frame, stranger.get());
    spritetest::AddLayer(*frame, nullptr);
    spritetest::AddLayer(*frame, a.get());
    CGAnimPSBornRegion region;
    region.SetAnimation(own.get());
    plat::Random::Seed(9);
    for (int i = 0; i < 50; ++i) {
        CGVector3 point;
        region.GetRandomPoint(point);
        EXPECT_LE(point.x, 2.0f);
        EXPECT_LE(point.y, 1.0f);
    }
}

TEST_F(AnimRegionTest, WithoutAnimationOrFrameTheRegionGivesItsPosition) {
    CGAnimPSBornRegion region;
    region.SetPos({1.0f, 2.0f, 3.0f});
    plat::Random::Seed(3);
    CGVector3 point;
    EXPECT_EQ(region.GetRandomPoint(point), (CGVector3{1.0f, 2.0f, 3.0f}));
    Held<CGSpriteAnimation> empty(new CGSpriteAnimation());
    region.SetAnimation(empty.get());
    // An animation without frames must behave like no animation at all: the region position comes
    // back, even though SetAnimation has succeeded.
    EXPECT_EQ(region.GetRandomPoint(point), (CGVector3{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(plat::Random::State(), 3u) << "nothing drawn";
}

TEST_F(AnimRegionTest, UpdateAdvancesUnlessPausedAndResetRewinds) {
    CGAnimPSBornRegion region;
    EXPECT_FALSE(region.Update(0.15f)) << "no animation";
    region.SetAnimation(animation.get());
    // Frames last 0.1 each, so 0.15 from the start lands in the second one.
    EXPECT_TRUE(region.Update(0.15f));
    EXPECT_EQ(animation->GetCurrentFrameIndex(), 1);
    animation->SetFlags(animation->GetFlags() | CGSpriteAnimation::kFlagPaused);
    // While paused, Update reports false and the frame stays put.
    EXPECT_FALSE(region.Update(0.1f));
    EXPECT_EQ(animation->GetCurrentFrameIndex(), 1);
    // Reset does two things to the animation: it goes back to frame 0 and clears the paused flag.
    region.Reset();
    EXPECT_EQ(animation->GetCurrentFrameIndex(), 0);
    EXPECT_EQ(animation->GetFlags() & CGSpriteAnimation::kFlagPaused, 0);
}

TEST_F(AnimRegionTest, AnimationPropertyTakesAnimationsOnly) {
    CGAnimPSBornRegion region;
    CEditParamValue value;
    value.SetObjectRef(animation.get());
    ASSERT_TRUE(region.SetProperty(u"m_pAnim", value));
    EXPECT_EQ(region.PeekAnimation(), animation.get());
    EXPECT_EQ(region.GetAreaTableCount(), 2);
    // A null reference counts as handled, so the call returns true but keeps the old animation.
    // Clearing takes SetAnimation(nullptr), as the first test does.
    value.SetObjectRef(nullptr);
    EXPECT_TRUE(region.SetProperty(u"m_pAnim", value));
    EXPECT_EQ(region.PeekAnimation(), animation.get()) << "null is ignored";
    value.SetObjectRef(a.get());
    EXPECT_FALSE(region.SetProperty(u"m_pAnim", value)) << "not an animation";
    CEditParamValue read;
    ASSERT_TRUE(region.GetProperty(u"m_pAnim", read));
    // Reading back after the refused geometry shows that a failed set leaves the animation in
    // place.
    EXPECT_EQ(read.m_Object.Peek(), animation.get());

    // The clone points at the same animation object, so advancing or resetting through one region
    // also moves the frame of the other.
    Held<CGPSBornRegion> copy(region.Clone());
    EXPECT_EQ(static_cast<CGAnimPSBornRegion*>(copy.get())->PeekAnimation(), animation.get()) << "shared";
}

class AnimRegionDrawTest : public kv3test::MaterialTest {};

TEST_F(AnimRegionDrawTest, RenderDebugDrawsTheCurrentFrameOutline) {
    Held<CGExpSimpleGeometryR> a(MakeTriangles(renderer.get(), u"a", {kUnit}));
    Held<CGSpriteAnimation> animation(new CGSpriteAnimation());
    animation->InsertGeometry(a.get());
    spritetest::AddLayer(*spritetest::AddFrame(*animation.get(), 1.0f), a.get());
    CGAnimPSBornRegion region;
    region.EnableDrawing(true);
    EXPECT_FALSE(region.RenderDebug(renderer.get())) << "no animation";
    region.SetAnimation(animation.get());
    // With an animation now set, switching drawing off shows that the flag alone is enough to
    // refuse.
    region.EnableDrawing(false);
    EXPECT_FALSE(region.RenderDebug(renderer.get()));
    region.EnableDrawing(true);
    ASSERT_TRUE(renderer->BeginScene());
    // Drops what was recorded before, so the draw count below belongs to RenderDebug.
    Device().ClearRecord();
    const int32_t depth = renderer->GetWorldStack().GetDepth();
    ASSERT_TRUE(region.RenderDebug(renderer.get()));
    // An unchanged depth means each push on the world stack was matched by a pop.
    EXPECT_EQ(renderer->GetWorldStack().GetDepth(), depth);
    const std::vector<plat::gfx::cmd::Draw> draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].state.Get(plat::gfx::RenderState::FillMode), plat::gfx::FillWireframe);
    EXPECT_EQ(draws[0].state.Get(0, plat::gfx::StageState::Constant), 0xFF00FF00u);
}

}  // namespace
}  // namespace KV3
