/*
 * Checks a particle birth region that spreads births over the triangles of one mesh, weighted by
 * area. Setting the geometry takes a reference, strips the mesh's material and builds a table of
 * running area sums; picking a point then searches those sums with one random number and places
 * the point with two more. The tests confirm this by statistics and by replaying seeded draws,
 * then cover the empty region, the object property and the debug wireframe. The region's own
 * matrix applies after the geometry's world matrix, both for points and for drawing.
 */
#include <vector>

#include "effects/particles/CGGeometryPSBornRegion.h"
#include "foundation/CEditParamValue.h"
#include "platform/os/Random.h"
#include "tests/effects/particles/BornRegionTestSupport.h"
#include "tests/render/MaterialTestSupport.h"

namespace KV3 {
namespace {

using namespace regiontest;

// Areas 1 and 3, far apart so a point tells its triangle.
constexpr Triangle kPSBornRegionGeometrySmall{0, 0, 2, 0, 0, 1};
constexpr Triangle kPSBornRegionGeometryLarge{10, 0, 13, 0, 10, 2};

// The region is declared last and so destroyed first, while the mesh and renderer it refers to
// still exist.
class GeometryRegionTest : public ::testing::Test {
protected:
    void SetUp() override {
        renderer.p = new CGERenderer();
        mesh.p = MakeTriangles(renderer.get(), u"two", {kPSBornRegionGeometrySmall, kPSBornRegionGeometryLarge});
        region.SetGeometry(mesh.get());
    }
    Held<CGERenderer> renderer;
    Held<CGExpSimpleGeometryR> mesh;
    CGGeometryPSBornRegion region;
};

TEST_F(GeometryRegionTest, AreaTableHoldsRunningSums) {
    ASSERT_EQ(region.GetAreaTable().GetCount(), 2);
    EXPECT_FLOAT_EQ(region.GetAreaTable().GetItems()[0], 1.0f);
    // The second entry is 1 + 3, not the large triangle's own area of 3, so the last entry equals
    // the total.
    EXPECT_FLOAT_EQ(region.GetAreaTable().GetItems()[1], 4.0f);
    EXPECT_FLOAT_EQ(region.GetTotalArea(), 4.0f);
    EXPECT_EQ(region.PeekGeometry(), mesh.get());
    EXPECT_EQ(mesh->GetRefCount(), 2) << "the region holds a reference";

    region.SetGeometry(nullptr);
    EXPECT_EQ(region.PeekGeometry(), nullptr);
    // Clearing the geometry must also reset the total, or the region would go on weighting by a
    // mesh it has released.
    EXPECT_EQ(region.GetTotalArea(), 0.0f);
    EXPECT_EQ(mesh->GetRefCount(), 1);
}

TEST_F(GeometryRegionTest, SettingTheGeometryTakesOffItsMaterial) {
    // Declared before the material, which keeps a pointer to the log, so that the log outlives it.
    kv3test::EventLog events;
    auto* material = new kv3test::FakeMaterial(1, &events);
    mesh->PeekMesh()->SetMaterial(material);
    material->Release();
    // Confirms the mesh still has the material after the local reference was released; otherwise
    // the check after SetGeometry would prove nothing.
    ASSERT_NE(mesh->PeekMesh()->PeekMaterial(), nullptr);
    // The material is removed from the caller's mesh itself, so anyone else using that mesh loses
    // it too.
    region.SetGeometry(mesh.get());
    EXPECT_EQ(mesh->PeekMesh()->PeekMaterial(), nullptr);
    EXPECT_EQ(region.GetAreaTable().GetCount(), 2) << "setting the same geometry again keeps it";
}

TEST_F(GeometryRegionTest, BirthsAreWeightedByTriangleArea) {
    plat::Random::Seed(12345);
    constexpr int kBirths = 4000;
    int small = 0;
    for (int i = 0; i < kBirths; ++i) {
        CGVector3 point;
        region.GetRandomPoint(point);
        ASSERT_EQ(point.z, 0.0f);
        // The small triangle spans x from 0 to 2 and the large one 10 to 13, so 5 separates them.
        if (point.x < 5.0f) ++small;
    }
    // The small triangle holds 1 of 4 units of area, so about 1000 of 4000 births are due. The
    // standard deviation is near 27, which makes 120 a wide margin, and the fixed seed keeps the
    // result repeatable.
    EXPECT_NEAR(small, kBirths / 4, 120);
}

// r, then a and b: the point of the chosen triangle, moved by the
// geometry's world matrix and then by the region matrix.
TEST_F(GeometryRegionTest, SeededPointFollowsTheDocumentedDraws) {
    CGMatrix world;
    world.SetTranslation(5.0f, 6.0f, 0.0f);
    Held<CGExpSimpleGeometryR> moved(
        MakeTriangles(renderer.get(), u"moved", {kPSBornRegionGeometrySmall, kPSBornRegionGeometryLarge}, world));
    region.SetGeometry(moved.get());
    region.SetScale({2.0f, 2.0f, 1.0f});
    region.SetPos({100.0f, 0.0f, 3.0f});
    bool sawSmall = false, sawLarge = false;
    for (uint32_t i = 1; i <= 12; ++i) {
        const uint32_t seed = i * 0x9E3779B9u;  // spread: neighbouring seeds start alike
        const std::vector<int> d = Draws(seed, 3);
        // The first draw is scaled to the total area 4: up to 1 it selects the small triangle,
        // beyond that the large one.
        const float r = static_cast<float>(U(d[0])) * 4.0f;
        const Triangle& chosen = r <= 1.0f ? kPSBornRegionGeometrySmall : kPSBornRegionGeometryLarge;
        (r <= 1.0f ? sawSmall : sawLarge) = true;
        const CGVector3 p = PointOf(chosen, d[1], d[2]);
        plat::Random::Seed(seed);
        CGVector3 point;
        region.GetRandomPoint(point);
        // Order matters here. A local point (1, 0.25) moves to (6, 6.25) through the mesh's world
        // matrix, then the region scales it to (12, 12.5) and shifts it to (112, 12.5, 3).
        // Shifting before scaling would give x = 212.
        EXPECT_FLOAT_EQ(point.x, (p.x + 5.0f) * 2.0f + 100.0f) << seed;
        EXPECT_FLOAT_EQ(point.y, (p.y + 6.0f) * 2.0f) << seed;
        EXPECT_FLOAT_EQ(point.z, 3.0f) << seed;
        EXPECT_EQ(plat::Random::State(), StateAfter(seed, 3)) << "three draws";
    }
    EXPECT_TRUE(sawSmall && sawLarge) << "the seeds reach both triangles";
}

// Uses no fixture because the fixture's region already has a mesh. The point starts at (1, 1, 1)
// so that an untouched output would be noticed, and the unchanged generator state shows that no
// random number was spent.
TEST(GeometryRegionEmpty, WithoutGeometryTheRegionGivesItsPositionAndDrawsNothing) {
    CGGeometryPSBornRegion region;
    region.SetPos({4.0f, 5.0f, 6.0f});
    plat::Random::Seed(77);
    CGVector3 point{1.0f, 1.0f, 1.0f};
    region.GetRandomPoint(point);
    EXPECT_EQ(point, (CGVector3{4.0f, 5.0f, 6.0f}));
    EXPECT_EQ(plat::Random::State(), 77u);
}

TEST_F(GeometryRegionTest, GeometryPropertyTakesGeometriesOnly) {
    CGGeometryPSBornRegion other;
    CEditParamValue value;
    value.SetObjectRef(mesh.get());
    ASSERT_TRUE(other.SetProperty(u"m_pGeom", value));
    EXPECT_EQ(other.PeekGeometry(), mesh.get());
    // The property must do the same work as SetGeometry, area table included, not just store the
    // pointer.
    EXPECT_FLOAT_EQ(other.GetTotalArea(), 4.0f);
    value.SetObjectRef(nullptr);
    EXPECT_TRUE(other.SetProperty(u"m_pGeom", value)) << "null is ignored";
    EXPECT_EQ(other.PeekGeometry(), mesh.get());
    // The region itself serves as an object of the wrong type. The value is declared after it and
    // is destroyed first, so its pointer does not outlive the region.
    value.SetObjectRef(&other);
    EXPECT_FALSE(other.SetProperty(u"m_pGeom", value)) << "not a drawable geometry";
    CEditParamValue read;
    ASSERT_TRUE(other.GetProperty(u"m_pGeom", read));
    EXPECT_EQ(read.m_Object.Peek(), mesh.get());
}

// Drawing for inspection on the null backend.
class GeometryRegionDrawTest : public kv3test::MaterialTest {};

TEST_F(GeometryRegionDrawTest, RenderDebugDrawsAGreenWireframeInsideTheRegionMatrix) {
    Held<CGExpSimpleGeometryR> mesh(
        MakeTriangles(renderer.get(), u"two", {kPSBornRegionGeometrySmall, kPSBornRegionGeometryLarge}));
    CGGeometryPSBornRegion region;
    EXPECT_FALSE(region.RenderDebug(renderer.get())) << "no geometry";
    region.SetGeometry(mesh.get());
    EXPECT_FALSE(region.RenderDebug(renderer.get())) << "drawing is off";
    region.EnableDrawing(true);
    // A null renderer is refused with false even though geometry and drawing are both in place.
    EXPECT_FALSE(region.RenderDebug(nullptr));
    region.SetPos({50.0f, 60.0f, 0.0f});

    ASSERT_TRUE(renderer->BeginScene());
    Device().ClearRecord();
    const int32_t depth = renderer->GetWorldStack().GetDepth();
    // Fixes the starting world matrix as identity, so the later comparison shows that the region's
    // matrix was taken off again.
    ASSERT_TRUE(kv3test::SameMatrix(renderer->GetWorldMatrix(), CGMatrix::Identity()));
    ASSERT_TRUE(region.RenderDebug(renderer.get()));
    EXPECT_EQ(renderer->GetWorldStack().GetDepth(), depth);
    EXPECT_TRUE(kv3test::SameMatrix(renderer->GetWorldMatrix(), CGMatrix::Identity())) << "given back";
    const std::vector<plat::gfx::cmd::Draw> draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    // Both triangles go out in a single draw call.
    EXPECT_EQ(draws[0].primitiveCount, 2u);
    EXPECT_EQ(draws[0].state.Get(plat::gfx::RenderState::FillMode), plat::gfx::FillWireframe);
    EXPECT_EQ(draws[0].state.Get(0, plat::gfx::StageState::Constant), 0xFF00FF00u);
    // The transforms carried the region's translation: (region x view) x projection.
    CGMatrix expected;
    region.GetMatrix().Multiply(expected, renderer->GetViewMatrix());
    expected.MultiplyInPlace(renderer->GetProjMatrix());
    // The full region, view and projection product is expected in the projection transform alone,
    // so a change in how the matrices are split among the transforms would fail here even if the
    // picture stayed the same.
    const plat::gfx::Matrix4& projection = draws[0].state.Get(plat::gfx::TransformKind::Projection);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(projection.m[r][c], expected.m[r][c]) << r << "," << c;
    }
}

}  // namespace
}  // namespace KV3
