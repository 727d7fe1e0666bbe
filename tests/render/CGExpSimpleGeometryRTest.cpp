/*
 * Checks how a render-side simple geometry is built from a record, drawn, queried, painted, saved
 * and edited by property path. A test builds a mesh record of faces, turns it into a
 * CGExpSimpleGeometryR through the fixture's renderer, and then compares three views of the same
 * data: the faces in the mesh record, the bytes in the static vertex buffer and the draws that the
 * device recorded. The mesh record is the reference; the buffer and the draws have to agree with
 * it after every change tested here. Draws are looked at only after a full BeginScene, Render,
 * EndScene round on a cleared device record.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "foundation/CEditParamValue.h"
#include "foundation/CGMemFile.h"
#include "foundation/CGRect.h"
#include "platform/gfx/VertexBuffer.h"
#include "render/CGERBaseVB.h"
#include "render/CGERMaterial.h"
#include "render/CGERSimpleMaterial.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/TVFGR.h"
#include "render/TVFGVertexOps.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/render/MaterialTestSupport.h"

namespace KV3 {
namespace {

using kv3test::Counted;

// Build gives a geometry that can draw, and BuildFaces gives one with chosen vertices for the
// geometric queries, which need no material. The remaining helpers read faces back from the device
// record, the buffer or the mesh, so that a test can compare them.
class SimpleGeometryTest : public kv3test::MaterialTest {
protected:
    // A drawable geometry of `faces` faces with a simple material on "diffuse.png".
    Counted<CGExpSimpleGeometryR> Build(int32_t faces, bool dynamic = false, bool createNow = true) {
        // The three handles end with this function, so the returned geometry has to hold on to
        // whatever it needs from the record, the mesh and the material.
        Counted<CGSimpleExpMaterial> material(new CGSimpleExpMaterial());
        material->m_pTexDiffuse.Assign(u"diffuse.png");
        Counted<TVFG> mesh(kv3test::MeshOfFaces(faces, material.get()));
        Counted<CGExpSimpleGeometry> record(kv3test::GeometryOf(mesh.get()));
        record->m_blDynamicVB = dynamic ? 1 : 0;
        return Counted<CGExpSimpleGeometryR>(
            CGExpSimpleGeometryR::CreateFromGeometry(record.get(), renderer.get(), createNow));
    }
    // A geometry of the given faces without material.
    Counted<CGExpSimpleGeometryR> BuildFaces(const std::vector<CTVFGFace_>& faces) {
        // No material is attached, so a geometry from here renders without issuing a draw. An
        // empty list is allowed and gives a mesh with no faces, which the bounds test uses.
        Counted<TVFG> mesh(new TVFG());
        for (const CTVFGFace_& face : faces) mesh->GetFaces().AppendValue(face);
        Counted<CGExpSimpleGeometry> record(kv3test::GeometryOf(mesh.get()));
        return Counted<CGExpSimpleGeometryR>(
            CGExpSimpleGeometryR::CreateFromGeometry(record.get(), renderer.get(), true));
    }
    // Renders inside a scene and returns the draws it recorded.
    std::vector<plat::gfx::cmd::Draw> RenderDraws(CGExpSimpleGeometryR& geometry) {
        // Clearing first limits the result to this one render. Render is expected to return true
        // even when the list comes back empty, so callers must check the number of draws
        // themselves.
        Device().ClearRecord();
        EXPECT_TRUE(renderer->BeginScene());
        EXPECT_TRUE(geometry.Render(renderer.get()));
        EXPECT_TRUE(renderer->EndScene());
        return Draws();
    }
    // Whether the last stream bound before the draw was the static buffer.
    bool DrawsFromStaticBuffer(const CGExpSimpleGeometryR& geometry) {
        // PeekStaticVB is null for a streamed mesh. The null test in the return statement comes
        // first, so the buffer id is read only when there is a buffer.
        const CGERStaticVB* buffer = geometry.PeekMesh()->PeekStaticVB();
        uint32_t bound = 0;
        // Each bind overwrites the one before, so the last in the whole record wins. That answers
        // for the draw only while the record holds a single draw, so call this straight after
        // RenderDraws on a geometry with one pass.
        for (const plat::gfx::Command& command : Device().Record()) {
            if (const auto* stream = std::get_if<plat::gfx::cmd::SetStreamSource>(&command)) bound = stream->buffer;
        }
        return buffer != nullptr && bound == buffer->GetD3DBuffer()->Id();
    }
    // The faces the static buffer holds.
    static std::vector<CTVFGFace_> BufferFaces(CGERStaticVB& buffer, int32_t count) {
        // The faces start zeroed and stay so if the lock fails, so a failed lock shows up as a
        // mismatch in the caller's comparison. The count must not exceed what the buffer holds,
        // because the copy takes count times the face size without asking the buffer.
        std::vector<CTVFGFace_> faces(static_cast<size_t>(count));
        const void* data = buffer.LockAll();
        if (data != nullptr) std::memcpy(faces.data(), data, faces.size() * sizeof(CTVFGFace_));
        buffer.Unlock();
        return faces;
    }
    // Returns a copy, so a list taken before an edit can be compared with one taken after it. The
    // geometry must have a mesh, as neither pointer is checked.
    static std::vector<CTVFGFace_> MeshFaces(const CGExpSimpleGeometryR& geometry) {
        const CGArray<CTVFGFace_>& faces = geometry.PeekMesh()->PeekMesh()->GetFaces();
        return std::vector<CTVFGFace_>(faces.begin(), faces.end());
    }
};

// Large meshes go into a static buffer, small and dynamic ones are streamed
// from memory; every face reaches the device either way.
TEST_F(SimpleGeometryTest, FaceCountAndDynamicFlagChooseStaticBufferOrMemory) {
    struct Case {
        int32_t faces;
        bool dynamic;
        bool staticBuffer;
    };
    // 224 and 225 sit on the two sides of the limit: the first is streamed, the second gets a
    // buffer. The 300 face case is above the limit, so only its dynamic flag can keep it in
    // memory.
    for (const Case& c : {Case{224, false, false}, Case{225, false, true}, Case{300, true, false},
                          Case{1000, false, true}}) {
        SCOPED_TRACE(testing::Message() << c.faces << " faces, dynamic " << c.dynamic);
        Counted<CGExpSimpleGeometryR> geometry = Build(c.faces, c.dynamic);
        ASSERT_TRUE(geometry);
        const TVFGR* mesh = geometry->PeekMesh();
        ASSERT_NE(mesh, nullptr);
        ASSERT_NE(mesh->PeekMaterial(), nullptr);
        EXPECT_EQ(mesh->PeekStaticVB() != nullptr, c.staticBuffer);
        if (c.staticBuffer) {
            // One face takes 72 bytes: three vertices of six 4-byte values each, namely x, y, z,
            // colour and two texture coordinates. For 225 faces the buffer is therefore 225 x 72 =
            // 16200 bytes.
            EXPECT_EQ(mesh->PeekStaticVB()->GetSize(), static_cast<uint32_t>(c.faces) * 72u);
            EXPECT_EQ(mesh->GetVBFaceCount(), c.faces);
            EXPECT_EQ(mesh->PeekStaticVB()->GetD3DBuffer()->GetPool(), plat::gfx::Pool::Default);
        }
        const std::vector<plat::gfx::cmd::Draw> draws = RenderDraws(*geometry);
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].primitiveCount, static_cast<uint32_t>(c.faces));
        EXPECT_EQ(DrawsFromStaticBuffer(*geometry), c.staticBuffer);
        const std::vector<CTVFGFace_> faces = MeshFaces(*geometry);
        // The sizes must be equal before the bytes are compared, because memcmp takes its length
        // from the draw and would otherwise read past the end of the face list.
        ASSERT_EQ(draws[0].vertices.size(), faces.size() * sizeof(CTVFGFace_));
        EXPECT_EQ(std::memcmp(draws[0].vertices.data(), faces.data(), draws[0].vertices.size()), 0);
    }
}

TEST_F(SimpleGeometryTest, PureReleaseFallsBackToMemoryUntilTheMatchingCreate) {
    // 225 is the smallest face count that gets a static buffer, so there is something to release.
    Counted<CGExpSimpleGeometryR> geometry = Build(225);
    ASSERT_NE(geometry->PeekMesh()->PeekStaticVB(), nullptr);
    // Managed notifications do not concern a default-pool buffer.
    geometry->OnReleaseResources(renderer.get(), nEDXRT_Managed);
    EXPECT_NE(geometry->PeekMesh()->PeekStaticVB(), nullptr);

    geometry->OnReleaseResources(renderer.get(), nEDXRT_Pure);
    EXPECT_EQ(geometry->PeekMesh()->PeekStaticVB(), nullptr);
    EXPECT_EQ(geometry->PeekMesh()->GetVBFaceCount(), 0);
    // The material lost its effect too: nothing is drawn until the create.
    EXPECT_TRUE(RenderDraws(*geometry).empty());

    geometry->OnCreateResources(renderer.get(), nEDXRT_Pure);
    ASSERT_NE(geometry->PeekMesh()->PeekStaticVB(), nullptr);
    const std::vector<plat::gfx::cmd::Draw> draws = RenderDraws(*geometry);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_TRUE(DrawsFromStaticBuffer(*geometry));
    // Comparing contents as well as existence shows that the create refilled the new buffer from
    // the mesh record, which kept its faces while the buffer was gone.
    EXPECT_EQ(BufferFaces(*geometry->PeekMesh()->PeekStaticVB(), 225), MeshFaces(*geometry));
}

TEST_F(SimpleGeometryTest, BuildingWithoutCreateNowAttachesTheMeshOnly) {
    // With createNow false the mesh is reachable at once, but the render material and the static
    // buffer stay null until CreateVB makes both. 300 faces are enough for a buffer, so its
    // absence comes from the flag and not from the size.
    Counted<CGExpSimpleGeometryR> geometry = Build(300, false, false);
    ASSERT_TRUE(geometry);
    EXPECT_EQ(geometry->PeekMesh()->PeekMaterial(), nullptr);
    EXPECT_EQ(geometry->PeekMesh()->PeekStaticVB(), nullptr);
    EXPECT_TRUE(geometry->CreateVB(renderer.get()));
    EXPECT_NE(geometry->PeekMesh()->PeekMaterial(), nullptr);
    EXPECT_NE(geometry->PeekMesh()->PeekStaticVB(), nullptr);
}

TEST_F(SimpleGeometryTest, MeshWithoutMaterialDrawsNothingYetRenders) {
    Counted<CGExpSimpleGeometryR> geometry = BuildFaces({kv3test::Triangle(0, 0, 4, 4, 0, 0xFFFFFFFFu)});
    ASSERT_TRUE(geometry);
    EXPECT_TRUE(RenderDraws(*geometry).empty());
    // Having no mesh at all is a failure, unlike a mesh without a material, which renders
    // successfully and draws nothing. A null renderer is refused as well.
    Counted<CGExpSimpleGeometryR> empty(new CGExpSimpleGeometryR());
    EXPECT_FALSE(empty->Render(renderer.get()));
    EXPECT_FALSE(geometry->Render(nullptr));
}

TEST_F(SimpleGeometryTest, RenderDrawsInsideTheWorldMatrixAndRestoresIt) {
    Counted<CGExpSimpleGeometryR> geometry = Build(2);
    geometry->m_mtrxWorld.SetTranslation(10.0f, 20.0f, 0.0f);
    CGMatrix outer;
    outer.SetScaling(2.0f, 2.0f, 1.0f);
    // Setting a world matrix other than identity beforehand shows that Render combines its own
    // matrix with the current one instead of replacing it. The stack depth is noted too, since an
    // unbalanced push could leave the right matrix on top.
    renderer->SetWorldMatrix(outer);
    const int32_t depth = renderer->GetWorldStack().GetDepth();
    ASSERT_EQ(RenderDraws(*geometry).size(), 1u);
    EXPECT_TRUE(kv3test::SameMatrix(renderer->GetWorldMatrix(), outer));
    EXPECT_EQ(renderer->GetWorldStack().GetDepth(), depth);

    // The pass drew with (local x outer) x view x projection.
    CGMatrix expected;
    // The order matters: the local matrix is applied first, then the outer one. A vertex at x = 1
    // moves to 11 and is then scaled to 22; the other way round it would end at 12.
    geometry->m_mtrxWorld.Multiply(expected, outer);
    expected.MultiplyInPlace(renderer->GetViewMatrix());
    expected.MultiplyInPlace(renderer->GetProjMatrix());
    const std::vector<plat::gfx::EffectValue> values = PassValues();
    const plat::gfx::EffectValue* wvp = kv3test::FindValue(values, "g_mtrxWVP");
    ASSERT_NE(wvp, nullptr);
    ASSERT_EQ(wvp->floats.size(), 16u);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(wvp->floats[i], expected.Data()[i]) << i;
}

TEST_F(SimpleGeometryTest, WireframeSwitchDrawsTheFacesAgainInItsColour) {
    Counted<CGExpSimpleGeometryR> geometry = Build(2);
    geometry->m_blForceDrawWireframe = 1;
    const std::vector<plat::gfx::cmd::Draw> draws = RenderDraws(*geometry);
    // The normal pass comes first and the wireframe pass second. Both cover the same two faces,
    // and the second takes its colour from the constant of texture stage 0.
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[1].primitiveCount, 2u);
    EXPECT_EQ(draws[1].state.Get(plat::gfx::RenderState::FillMode), plat::gfx::FillWireframe);
    EXPECT_EQ(draws[1].state.Get(0, plat::gfx::StageState::Constant),
              CGExpSimpleGeometryR::kWireframeColor);
}

TEST_F(SimpleGeometryTest, HitTestFindsTheFirstFaceUnderThePoint) {
    // Two faces overlap at (1, 1); the earlier one is nearer the start of the list.
    Counted<CGExpSimpleGeometryR> geometry = BuildFaces(
        {kv3test::Triangle(0, 0, 4, 4, 5.0f, 0xFFFFFFFFu), kv3test::Triangle(0, 0, 8, 8, 9.0f, 0xFFFFFFFFu)});
    float z = -1.0f;
    EXPECT_TRUE(geometry->HitTest(1.0f, 1.0f, &z));
    EXPECT_FLOAT_EQ(z, 5.0f);
    // x = 5 lies beyond the first face, which is 4 wide, so the search goes on to the second and
    // reports its depth of 9.
    EXPECT_TRUE(geometry->HitTest(5.0f, 1.0f, &z));
    EXPECT_FLOAT_EQ(z, 9.0f);
    // (7, 7) is inside the 8 x 8 bounding box of the second face but outside the triangle, so a
    // test against bounds alone would wrongly report a hit. The depth pointer may be null when
    // only the answer matters.
    EXPECT_FALSE(geometry->HitTest(7.0f, 7.0f, nullptr));

    // The world matrix moves the faces; the transformed form adds a matrix.
    geometry->m_mtrxWorld.SetTranslation(100.0f, 0.0f, 1.0f);
    EXPECT_FALSE(geometry->HitTest(1.0f, 1.0f, nullptr));
    // The reported depth is in world space: the stored 5 plus the translation of 1 gives 6.
    EXPECT_TRUE(geometry->HitTest(101.0f, 1.0f, &z));
    EXPECT_FLOAT_EQ(z, 6.0f);
    CGMatrix down;
    down.SetTranslation(0.0f, 50.0f, 0.0f);
    // The extra matrix is applied after the world matrix, so the face corner at (0, 0) ends up at
    // (100, 50).
    EXPECT_TRUE(geometry->HitTestTransformed(101.0f, 51.0f, &z, down));
    EXPECT_FALSE(geometry->HitTestTransformed(101.0f, 1.0f, &z, down));
}

TEST_F(SimpleGeometryTest, BoundsSpanTransformedVerticesWithTheMeanStoredDepth) {
    CTVFGFace_ face = kv3test::Triangle(2, 3, 4, 5, 0, 0xFFFFFFFFu);
    // The z values 1, 2 and 6 have the mean 3, which differs from the minimum, the maximum and the
    // middle value, so the fifth member of the rectangle can only match if it is the mean.
    face.v[0].z = 1.0f;
    face.v[1].z = 2.0f;
    face.v[2].z = 6.0f;
    Counted<CGExpSimpleGeometryR> geometry = BuildFaces({face});
    CGRect bounds;
    ASSERT_TRUE(geometry->GetBounds(bounds));
    EXPECT_EQ(bounds, (CGRect{2, 3, 6, 8, 3}));
    geometry->m_mtrxWorld.SetTranslation(10.0f, 20.0f, 30.0f);
    ASSERT_TRUE(geometry->GetBounds(bounds));
    // The depth stays the mean of the stored z values.
    EXPECT_EQ(bounds, (CGRect{12, 23, 16, 28, 3}));
    CGMatrix scale;
    scale.SetScaling(2.0f, 2.0f, 1.0f);
    // The scale acts on positions already moved by the world matrix: left goes from 2 to 12 and
    // then to 24. Scaling first would give 14.
    ASSERT_TRUE(geometry->GetBoundsTransformed(bounds, scale));
    EXPECT_EQ(bounds, (CGRect{24, 46, 32, 56, 3}));

    Counted<CGExpSimpleGeometryR> none = BuildFaces({});
    // Without faces there are no vertices to span, so the call reports failure even though the
    // mesh exists.
    EXPECT_FALSE(none->GetBounds(bounds));
}

TEST_F(SimpleGeometryTest, IntersectionOfWorldBoundsCountsTouchingEdges) {
    // The bounds of a run from 0 to 10 and those of b from 10 to 15 on both axes, so they share
    // just the corner (10, 10), and that counts as an intersection. Moving b right by 0.5 leaves a
    // gap.
    Counted<CGExpSimpleGeometryR> a = BuildFaces({kv3test::Triangle(0, 0, 10, 10, 0, 0xFFFFFFFFu)});
    Counted<CGExpSimpleGeometryR> b = BuildFaces({kv3test::Triangle(10, 10, 5, 5, 0, 0xFFFFFFFFu)});
    EXPECT_TRUE(a->IntersectsRect(b.get()));
    b->m_mtrxWorld.SetTranslation(0.5f, 0.0f, 0.0f);
    EXPECT_FALSE(a->IntersectsRect(b.get()));
    CGMatrix back;
    back.SetTranslation(-0.5f, 0.0f, 0.0f);
    // Each geometry has its own extra matrix. Shifting b back by 0.5 cancels its world
    // translation, so the corners touch again.
    EXPECT_TRUE(a->IntersectsRectTransformed(CGMatrix::Identity(), b.get(), back));
    EXPECT_FALSE(a->IntersectsRect(nullptr));
}

TEST_F(SimpleGeometryTest, DepthQueriesUseTheWorldMatrix) {
    Counted<CGExpSimpleGeometryR> geometry = BuildFaces({kv3test::Triangle(0, 0, 1, 1, 4.0f, 0xFFFFFFFFu)});
    EXPECT_FLOAT_EQ(geometry->GetMinDepth(), 4.0f);
    geometry->m_mtrxWorld.SetTranslation(0.0f, 0.0f, -3.0f);
    EXPECT_FLOAT_EQ(geometry->GetMinDepth(), 1.0f);
    CGMatrix deeper;
    deeper.SetTranslation(0.0f, 0.0f, 10.0f);
    EXPECT_FLOAT_EQ(geometry->GetMinDepthTransformed(deeper), 11.0f);
    Counted<CGExpSimpleGeometryR> empty(new CGExpSimpleGeometryR());
    // With no mesh the result is a very large depth instead of an error, so in a search for the
    // nearest geometry an empty one loses to any ordinary depth.
    EXPECT_EQ(empty->GetMinDepth(), 1.0e38f);
}

TEST_F(SimpleGeometryTest, AxisSwapsKeepThePictureAndTwiceRestoreEverything) {
    // The first corner has x = 1, y = 2 and z = 7, all different, so swapping any two axes changes
    // the stored vertices. Equal coordinates would let a swap that did nothing go unnoticed.
    CTVFGFace_ face = kv3test::Triangle(1, 2, 3, 4, 7.0f, 0xFFFFFFFFu);
    Counted<CGExpSimpleGeometryR> geometry = BuildFaces({face});
    geometry->m_mtrxWorld.SetTranslation(5.0f, 6.0f, 0.0f);
    const CGMatrix world = geometry->m_mtrxWorld;
    const std::vector<CTVFGFace_> before = MeshFaces(*geometry);
    CGRect boundsBefore;
    ASSERT_TRUE(geometry->GetBounds(boundsBefore));
    const float depthBefore = geometry->GetMinDepth();

    using Swap = bool (CGExpSimpleGeometryR::*)();
    // A swap exchanges the stored coordinates and changes the world matrix to make up for it. The
    // second call undoes both, so each round of the loop starts from the original mesh and matrix.
    for (Swap swap : {&CGExpSimpleGeometryR::SwapAxesXY, &CGExpSimpleGeometryR::SwapAxesXZ,
                      &CGExpSimpleGeometryR::SwapAxesYZ}) {
        ASSERT_TRUE(((*geometry).*swap)());
        EXPECT_NE(MeshFaces(*geometry), before);
        // Transformed by the new matrix, the vertices land where they were.
        CGRect bounds;
        // Only the four edges are compared below. The depth in the rectangle is a mean of stored z
        // values, which a swap involving z does change, so GetMinDepth, which applies the world
        // matrix, is compared instead.
        ASSERT_TRUE(geometry->GetBoundsTransformed(bounds, CGMatrix::Identity()));
        EXPECT_FLOAT_EQ(bounds.left, boundsBefore.left);
        EXPECT_FLOAT_EQ(bounds.top, boundsBefore.top);
        EXPECT_FLOAT_EQ(bounds.right, boundsBefore.right);
        EXPECT_FLOAT_EQ(bounds.bottom, boundsBefore.bottom);
        EXPECT_FLOAT_EQ(geometry->GetMinDepth(), depthBefore);
        ASSERT_TRUE(((*geometry).*swap)());
        EXPECT_EQ(MeshFaces(*geometry), before);
        EXPECT_TRUE(kv3test::SameMatrix(geometry->m_mtrxWorld, world));
    }
    Counted<CGExpSimpleGeometryR> empty(new CGExpSimpleGeometryR());
    EXPECT_FALSE(empty->SwapAxesXY());
}

TEST_F(SimpleGeometryTest, VertexAlphaAndColourReachTheStaticBuffer) {
    Counted<CGExpSimpleGeometryR> geometry = Build(225);
    // The pointer is taken before the edits and read after them, so the changes have to reach this
    // same buffer.
    CGERStaticVB* buffer = geometry->PeekMesh()->PeekStaticVB();
    ASSERT_NE(buffer, nullptr);
    ASSERT_TRUE(geometry->SetVertexAlpha(0.5f));
    const std::vector<CTVFGFace_> faces = MeshFaces(*geometry);
    for (size_t i = 0; i < faces.size(); ++i) {
        // 0.5 x 255 = 127.5 is truncated to 0x7F. The low bits still hold the face index, so a
        // face that was skipped, or whose red, green or blue was touched, would show.
        for (const CVertexCT1& vertex : faces[i].v) ASSERT_EQ(vertex.color, 0x7F000000u | static_cast<uint32_t>(i));
    }
    EXPECT_EQ(BufferFaces(*buffer, 225), faces);
    EXPECT_NEAR(geometry->GetMeanVertexAlpha(), 127.0f / 255.0f, 1e-5f);

    ASSERT_TRUE(geometry->SetVertexColor(0x20406080u));
    // This is the last vertex of the last face, so the rewrite has to run to the end of the
    // buffer. The new top byte 0x20 is 32, hence a mean alpha of 32/255.
    EXPECT_EQ(BufferFaces(*buffer, 225)[224].v[2].color, 0x20406080u);
    EXPECT_NEAR(geometry->GetMeanVertexAlpha(), 32.0f / 255.0f, 1e-5f);
}

TEST_F(SimpleGeometryTest, AlphaPaintingFallsOffWithDistanceAndStaysInRange) {
    // Vertices at distances 0, 5 and 10 from (0, 0).
    CTVFGFace_ face;
    face.v[0] = {0, 0, 0, 0x40112233u, 0, 0};
    face.v[1] = {5, 0, 0, 0x40112233u, 0, 0};
    face.v[2] = {0, 10, 0, 0x40112233u, 0, 0};
    Counted<CGExpSimpleGeometryR> geometry = BuildFaces({face});
    // The result is 1 although the alpha added here comes to about 0.5 + 0.375, so it is not the
    // amount of change. A geometry without a mesh returns 0.
    EXPECT_EQ(geometry->RaiseAlphaAt(0.0f, 0.0f, 10.0f, 0.5f), 1.0f);
    std::vector<CTVFGFace_> faces = MeshFaces(*geometry);
    // 0x40 = 64/255: + 0.5 at the centre, + 0.5 x 0.75 at half the radius
    // (truncated to 0x9F), nothing on the rim; red, green and blue untouched.
    EXPECT_EQ(faces[0].v[0].color, 0xBF112233u);
    // The weights at distances 0, 5 and 10 fit 1 - (distance / radius) squared, so halfway out it
    // is 1 - 0.25 = 0.75. The added 0.375 x 255 is 95.6, and 64 + 95.6 = 159.6 is cut to 159, or
    // 0x9F.
    EXPECT_EQ(faces[0].v[1].color, 0x9F112233u);
    EXPECT_EQ(faces[0].v[2].color, 0x40112233u);
    geometry->RaiseAlphaAt(0.0f, 0.0f, 10.0f, 0.5f);
    // The centre would go to 0.75 + 0.5 and is held at 1. Without the clamp the sum would not fit
    // in the 8-bit alpha.
    EXPECT_EQ(MeshFaces(*geometry)[0].v[0].color, 0xFF112233u);

    // A strength of 3 takes 3 from the centre and 2.25 from the middle vertex, and both stop at 0.
    // The rim vertex has weight 0, so it keeps 0x40 however large the strength.
    geometry->LowerAlphaAt(0.0f, 0.0f, 10.0f, 3.0f);
    faces = MeshFaces(*geometry);
    EXPECT_EQ(faces[0].v[0].color, 0x00112233u);
    EXPECT_EQ(faces[0].v[1].color, 0x00112233u);
    EXPECT_EQ(faces[0].v[2].color, 0x40112233u);

    // The transformed form paints in the same space as the hit test.
    CGMatrix shift;
    shift.SetTranslation(100.0f, 0.0f, 0.0f);
    // The shift puts the third vertex at (100, 10), right under the brush. With a radius of 1 the
    // other two vertices are out of reach.
    geometry->RaiseAlphaAtTransformed(100.0f, 10.0f, shift, 1.0f, 1.0f);
    EXPECT_EQ(MeshFaces(*geometry)[0].v[2].color, 0xFF112233u);
    // A circle of radius 0 changes nothing, even at its centre.
    geometry->LowerAlphaAt(0.0f, 10.0f, 0.0f, 1.0f);
    EXPECT_EQ(MeshFaces(*geometry)[0].v[2].color, 0xFF112233u);

    Counted<CGExpSimpleGeometryR> empty(new CGExpSimpleGeometryR());
    EXPECT_EQ(empty->RaiseAlphaAt(0, 0, 1, 1), 0.0f);
}

// The mesh tool reports the change it made, less what was clipped at 0 and 1.
TEST_F(SimpleGeometryTest, AlphaPaintingReportsTheChangeMade) {
    TVFG mesh;
    CTVFGFace_ face;
    face.v[0] = {0, 0, 0, 0xCC000000u, 0, 0};  // 0.8: raised by 0.2 only
    face.v[1] = {5, 0, 0, 0x00000000u, 0, 0};  // 0: raised by 0.75 x 0.5
    face.v[2] = {20, 0, 0, 0x00000000u, 0, 0};  // outside the circle
    mesh.GetFaces().AppendValue(face);
    EXPECT_NEAR(TVFG_RaiseAlphaInCircle(mesh, 0, 0, CGMatrix::Identity(), 10.0f, 0.5f), 0.2f + 0.375f, 1e-5f);
    // The tolerance is wider here because the second vertex was stored in 8 bits: 0.375 x 255 is
    // cut to 95, so only about 0.3725 is left to take away.
    EXPECT_NEAR(TVFG_LowerAlphaInCircle(mesh, 0, 0, CGMatrix::Identity(), 10.0f, 2.0f), 1.0f + 0.375f, 1e-2f);
    EXPECT_EQ(TVFG_RaiseAlphaInCircle(mesh, 0, 0, CGMatrix::Identity(), 0.0f, 1.0f), 0.0f);
}

TEST_F(SimpleGeometryTest, TintAndAlphaGoToTheMaterialAndTheRecordKeepsItsOwn) {
    Counted<CGSimpleExpMaterial> material(new CGSimpleExpMaterial());
    Counted<TVFG> mesh(kv3test::MeshOfFaces(2, material.get()));
    Counted<CGExpSimpleGeometry> record(kv3test::GeometryOf(mesh.get()));
    // The tint and alpha differ from the material's white, so the checks can tell a value kept on
    // the geometry from one passed on to the material.
    record->m_dwColor = 0x80A0B0C0u;
    record->m_fAlpha = 0.25f;
    Counted<CGExpSimpleGeometryR> geometry(
        CGExpSimpleGeometryR::CreateFromGeometry(record.get(), renderer.get(), true));
    CGERMaterial* renderMaterial = geometry->PeekMesh()->PeekMaterial();
    ASSERT_NE(renderMaterial, nullptr);
    // Carried, not applied.
    EXPECT_EQ(renderMaterial->m_vColor, (CGColor{1, 1, 1, 1}));

    const auto saved = [&]() {
        CGMemFile file(256, GENERIC_READ | GENERIC_WRITE);
        EXPECT_TRUE(geometry->SaveAsExpGeometry(&file));
        // Saving leaves the position at the end of the data, so the file is rewound before it is
        // read back.
        file.Seek(0, FILE_BEGIN);
        return Counted<CGExpGeometry>(CGExpGeometry::Read(&file));
    };
    Counted<CGExpGeometry> again = saved();
    ASSERT_TRUE(again);
    auto* simple = static_cast<CGExpSimpleGeometry*>(again.get());
    EXPECT_EQ(simple->m_dwColor, 0x80A0B0C0u);
    EXPECT_EQ(simple->m_fAlpha, 0.25f);
    EXPECT_EQ(simple->GetName().CompareText(u"geometry"), 0);
    ASSERT_NE(simple->PeekMesh(), nullptr);
    EXPECT_EQ(simple->PeekMesh()->GetFaceCount(), 2);

    geometry->SetColor(0xFF336699u);
    // SetAlpha comes second and replaces the alpha of 1 that the top byte 0xFF of the colour
    // stands for. The saved record keeps the two apart: its colour still has 0xFF on top and its
    // alpha is 0.5.
    geometry->SetAlpha(0.5f);
    EXPECT_FLOAT_EQ(renderMaterial->m_vColor.r, 0x33 / 255.0f);
    EXPECT_FLOAT_EQ(renderMaterial->m_vColor.g, 0x66 / 255.0f);
    EXPECT_FLOAT_EQ(renderMaterial->m_vColor.b, 0x99 / 255.0f);
    EXPECT_FLOAT_EQ(renderMaterial->m_vColor.a, 0.5f);
    again = saved();
    // Assigning to the handle replaces the record that simple pointed into, so the pointer must be
    // taken again before use.
    simple = static_cast<CGExpSimpleGeometry*>(again.get());
    EXPECT_EQ(simple->m_dwColor, 0xFF336699u);
    EXPECT_EQ(simple->m_fAlpha, 0.5f);
}

TEST_F(SimpleGeometryTest, ReadFromStreamBuildsFromARecordAndRefusesOtherKinds) {
    Counted<CGSimpleExpMaterial> material(new CGSimpleExpMaterial());
    Counted<TVFG> mesh(kv3test::MeshOfFaces(3, material.get()));
    Counted<CGExpSimpleGeometry> record(kv3test::GeometryOf(mesh.get()));
    // The dynamic flag and the matrix are given values that a fresh record would not be expected
    // to have, so finding them later shows that they travelled through the stream.
    record->m_blDynamicVB = 1;
    record->m_mtrxWorld.SetTranslation(1, 2, 3);
    CGMemFile file(256, GENERIC_READ | GENERIC_WRITE);
    ASSERT_TRUE(record->Save(&file));
    file.Seek(0, FILE_BEGIN);
    Counted<CGExpSimpleGeometryR> geometry(CGExpSimpleGeometryR::ReadFromStream(&file, renderer.get(), true));
    ASSERT_TRUE(geometry);
    EXPECT_EQ(geometry->m_blDynamicVB, 1);
    EXPECT_TRUE(geometry->PeekMesh()->IsDynamic());
    EXPECT_TRUE(kv3test::SameMatrix(geometry->m_mtrxWorld, record->m_mtrxWorld));
    EXPECT_EQ(geometry->GetName().CompareText(u"geometry"), 0);
    EXPECT_EQ(geometry->PeekMesh()->PeekMaterial()->GetKind(), EGEM_GERSimpleMaterial);

    CGMemFile other(256, GENERIC_READ | GENERIC_WRITE);
    // The stream starts with a 4-byte kind. One that is not a simple geometry gives null, and so
    // does a closed file.
    const int32_t kind = 0;
    other.Write(&kind, 4);
    other.Seek(0, FILE_BEGIN);
    EXPECT_EQ(CGExpSimpleGeometryR::ReadFromStream(&other, renderer.get(), true), nullptr);
    CGMemFile closed(16, GENERIC_READ);
    closed.Close();
    EXPECT_EQ(CGExpSimpleGeometryR::ReadFromStream(&closed, renderer.get(), true), nullptr);
}

TEST_F(SimpleGeometryTest, PropertiesFollowTheReflectionRules) {
    Counted<CGExpSimpleGeometryR> geometry = Build(3);
    EditParamsConformanceOptions options;
    // Commands act whatever the value: deleting the material or swapping
    // axes in the middle of the walk would change what later rows read.
    options.skipRoundTrip = {u"cmd_delete_material", u"cmd_swap_XY", u"cmd_swap_XZ", u"cmd_swap_YZ"};
    ExpectEditParamsConformance(*geometry, options);
    EXPECT_EQ(geometry->GetPropertyCount(), 15);
    EXPECT_EQ(geometry->GetClassID(), 0x300);

    CEditParamValue value;
    ASSERT_TRUE(geometry->GetProperty(u"m_nCLSID", value));
    EXPECT_EQ(value.m_strValue.CompareText(u"GExpSimpleGeometry"), 0);
    ASSERT_TRUE(geometry->GetProperty(u"cmd_swap_XY", value));
    EXPECT_EQ(value.m_nType, nEPT_Bool);
    EXPECT_TRUE(value.m_blValue);
    // The value now has the float type, and neither a bool nor a matrix property converts it: a
    // type that does not match is refused.
    value.SetFloat(1.0f);
    EXPECT_FALSE(geometry->SetProperty(u"m_blForceDrawWireframe", value));
    EXPECT_FALSE(geometry->SetProperty(u"m_mtrxWorld", value));

    // The material is offered as the seven record types and can only be replaced by kind.
    ASSERT_TRUE(geometry->GetProperty(u"m_pVFGR->m_pMaterial", value));
    EXPECT_EQ(value.m_Object.Peek(), geometry->PeekMesh()->PeekMaterial());
    EXPECT_EQ(geometry->GetPropertyClassID(u"m_pVFGR->m_pMaterial"), CGERSimpleMaterial::kClassID);
    // Even the material that is already in place is refused here. A replacement goes through
    // CreatePropertyObject, which takes one of the offered kinds and builds the object itself.
    EXPECT_FALSE(geometry->SetProperty(u"m_pVFGR->m_pMaterial", value));
    EXPECT_EQ(Str_Compare(geometry->GetEditorKind(u"m_pVFGR->m_pMaterial"), u"Material_Convert"), 0);
    EXPECT_EQ(geometry->GetObjectKindCount(u"m_pVFGR->m_pMaterial"), 7);
    EXPECT_EQ(geometry->GetObjectKindByIndex(u"m_pVFGR->m_pMaterial", 1), CGExpMaterial::kTypeParticle);
    EXPECT_EQ(Str_Compare(geometry->GetObjectKindName(u"m_pVFGR->m_pMaterial", 1), u"GSimpleExpMaterial"), 0);
    ASSERT_TRUE(geometry->CreatePropertyObject(u"m_pVFGR->m_pMaterial", CGExpMaterial::kTypeParticle));
    CGERMaterial* particle = geometry->PeekMesh()->PeekMaterial();
    ASSERT_NE(particle, nullptr);
    EXPECT_EQ(particle->GetKind(), EGEM_GERParticleMaterial);
    // The mesh record now holds the new material's record.
    Counted<CGExpMaterial> record(particle->GetExpMaterial());
    // The render mesh and the mesh record each refer to a material, and a replacement has to
    // update both. Otherwise saving would write the old material while the new one is drawn.
    EXPECT_EQ(geometry->PeekMesh()->PeekMesh()->PeekMaterial(), record.get());
    EXPECT_FALSE(geometry->CreatePropertyObject(u"m_pVFGR->m_pMaterial", 0));

    // The value passed still holds a material object from the earlier read; a command ignores it
    // and just runs. Deleting clears both the render material and the one in the record, after
    // which the class id reads 0.
    EXPECT_TRUE(geometry->SetProperty(u"cmd_delete_material", value));
    EXPECT_EQ(geometry->PeekMesh()->PeekMaterial(), nullptr);
    EXPECT_EQ(geometry->PeekMesh()->PeekMesh()->PeekMaterial(), nullptr);
    EXPECT_EQ(geometry->GetPropertyClassID(u"m_pVFGR->m_pMaterial"), 0);
}

TEST_F(SimpleGeometryTest, FacesAreReadAndWrittenWholeByIndex) {
    Counted<CGExpSimpleGeometryR> geometry = Build(3);
    const char16_t* faces = u"m_pVFGR->m_pVFG->m_arrayFaces";
    EXPECT_EQ(geometry->GetArrayElementType(faces), nEPT_Face);
    EXPECT_EQ(geometry->GetArraySize(faces), 3);
    CEditParamValue value;
    ASSERT_TRUE(geometry->GetArrayElement(faces, 2, value));
    EXPECT_EQ(value.m_nType, nEPT_Face);
    CTVFGFace_ face;
    // The value carries a face as raw bytes, so it is copied in and out with memcpy, and all three
    // vertices travel together.
    std::memcpy(&face, value.m_arrFace, sizeof face);
    EXPECT_EQ(face, MeshFaces(*geometry)[2]);
    // Valid indices run from 0 to 2 for three faces, so the count itself and negative numbers are
    // refused.
    EXPECT_FALSE(geometry->GetArrayElement(faces, 3, value));
    EXPECT_FALSE(geometry->GetArrayElement(faces, -1, value));

    // One colour is changed so that the face written to index 0 differs from the one read at index
    // 2. The value still has its face type from the read, so only its bytes need replacing.
    face.v[1].color = 0x12345678u;
    std::memcpy(value.m_arrFace, &face, sizeof face);
    ASSERT_TRUE(geometry->SetArrayElement(faces, 0, value));
    EXPECT_EQ(MeshFaces(*geometry)[0], face);
    EXPECT_FALSE(geometry->SetArrayElement(faces, 3, value));
    // The number and order of the faces are fixed through this interface: adding returns -1, and
    // removing or swapping fails even with valid indices.
    EXPECT_EQ(geometry->AddNewArrayElement(faces), -1);
    EXPECT_FALSE(geometry->RemoveArrayElement(faces, 0));
    EXPECT_FALSE(geometry->SwapArrayElements(faces, 0, 1));
}

}  // namespace
}  // namespace KV3
