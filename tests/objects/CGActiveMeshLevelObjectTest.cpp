// The active mesh: its defaults, hit tests through its geometry, rects,
// shared geometry of duplicates, record, saved state and properties.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/CGRect.h"
#include "objects/CGActiveMeshLevelObject.h"
#include "render/CGExpGeometry.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/LevelObjectClassIds.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/render/MaterialTestSupport.h"
#include "tests/scene/LevelObjectTestSupport.h"
#include "tests/support/RendererTest.h"

namespace KV3 {
namespace {

using eventtest::Narrow;
using eventtest::RecordBuilder;
using objtest::FakeFrame;
using objtest::Held;
using objtest::ObjectFromBytes;
using objtest::SaveBytes;
using testing_support::ExpectEveryTruncationFails;
using testing_support::ExpectRecordRoundTrip;

// A drawable quad over (left, top)-(right, bottom) at depth z (count 1).
Held<CGExpSimpleGeometryR> Quad(CGERenderer* renderer, float left, float top, float right, float bottom, float z) {
    // Builds the quad in three steps: a vertex mesh, a geometry record made from it, and the
    // drawable made from the record for this renderer. The handles of the first two are released
    // on return, so the caller holds only the drawable.
    Held<TVFG> mesh(new TVFG());
    kv3test::AppendQuad(*mesh, left, top, right, bottom, 0xFFFFFFFFu, z);
    Held<CGExpSimpleGeometry> record(kv3test::GeometryOf(mesh.get()));
    return Held<CGExpSimpleGeometryR>(CGExpSimpleGeometryR::CreateFromGeometry(record.get(), renderer, false));
}

// A mesh at (100, 50, 2) over the quad (0, 0)-(10, 10) at depth 0.5.
Held<CGActiveMeshLevelObject> FilledMesh(CGERenderer* renderer) {
    // The numbers the tests below rely on: moved by its position the quad covers (100, 50) to
    // (110, 60), and its face lies at depth 2 + 0.5 = 2.5.
    Held<CGActiveMeshLevelObject> mesh(new CGActiveMeshLevelObject());
    mesh->SetName(u"well");
    mesh->SetPosition({100.0f, 50.0f, 2.0f});
    Held<CGExpSimpleGeometryR> quad = Quad(renderer, 0.0f, 0.0f, 10.0f, 10.0f, 0.5f);
    // The local handle ends with this function, so the mesh must hold the geometry by a reference
    // of its own.
    mesh->SetGeometry(quad.get());
    mesh->m_strMouseCur.Assign(u"hand");
    return mesh;
}

// Geometries need a renderer: the null backend's.
class ActiveMeshTest : public kv3test::RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        ASSERT_NE(Create(), nullptr);
    }
};

CGActiveMeshLevelObject* AsMesh(const Held<CGLevelObject>& object) {
    // Null for an empty handle as well as for an object of another class. The pointer is borrowed:
    // it is good only while the handle keeps the object.
    return dynamic_cast<CGActiveMeshLevelObject*>(object.get());
}

TEST_F(ActiveMeshTest, ANewMeshDrawsButHasNoAreaUntilItHasAGeometry) {
    Held<CGLevelObject> made(CGLevelObject::CreateByClassID(EGLevObjCLSID_ActiveMesh));
    CGActiveMeshLevelObject* mesh = AsMesh(made);
    ASSERT_NE(mesh, nullptr);
    // Two different ids: this one names the class, while 42 below is the factory id, the number
    // that also begins the object's level record.
    EXPECT_EQ(mesh->GetClassID(), 0x460);
    EXPECT_EQ(mesh->GetCLSID(), 42);
    EXPECT_EQ(Narrow(mesh->GetName()), "mesh_");
    EXPECT_EQ(mesh->m_nFlags, 0xC6u);
    EXPECT_EQ(mesh->m_nAvailableFlags, 0xC6u);
    EXPECT_TRUE(mesh->m_blEnableDrawing);
    EXPECT_EQ(mesh->PeekGeometry(), nullptr);
    // A depth that no hit here gives, so a miss that wrote to z would show.
    float z = -7.0f;
    EXPECT_FALSE(mesh->HitTest(0.0f, 0.0f, &z));
    EXPECT_FLOAT_EQ(z, -7.0f);
    CGRect rect;
    EXPECT_FALSE(mesh->GetRect(rect, false));
    // Refused for want of a renderer, not of a geometry: with a renderer and drawing on, a mesh
    // without geometry answers true (see the drawing test at the end).
    EXPECT_FALSE(mesh->Render(nullptr));
}

TEST_F(ActiveMeshTest, HitsTheGeometryMovedByThePositionWithOrWithoutDrawing) {
    struct SCase {
        float x, y;
        bool hit;
    };
    // The quad covers x 100 to 110 and y 50 to 60. The point (5, 5) would hit only if the position
    // were ignored; (99, 55) and (105, 61) miss the left and bottom edges by one unit.
    const SCase cases[] = {
        {105.0f, 55.0f, true}, {101.0f, 51.0f, true}, {109.0f, 59.0f, true},
        {5.0f, 5.0f, false},   {99.0f, 55.0f, false}, {105.0f, 61.0f, false},
    };
    // The drawing flag must not matter here: a mesh that isn't drawn still takes hits.
    for (bool drawing : {true, false}) {
        Held<CGActiveMeshLevelObject> mesh = FilledMesh(renderer.get());
        mesh->m_blEnableDrawing = drawing;
        for (const SCase& c : cases) {
            SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y) + (drawing ? " drawing" : ""));
            float z = -7.0f;
            EXPECT_EQ(mesh->HitTest(c.x, c.y, &z), c.hit);
            EXPECT_FLOAT_EQ(z, c.hit ? 2.5f : -7.0f) << "the face's depth under the position";
        }
    }
}

TEST_F(ActiveMeshTest, TheRectIsTheGeometryBoundsMovedByThePositionOrTheWorldPosition) {
    Held<FakeFrame> frame(new FakeFrame(u"Hall"));
    // Each axis has its own size of offset, so a mixed-up or missing one shows in the sums below.
    frame->m_vWorld = {1000.0f, 2000.0f, 30.0f};
    Held<CGActiveMeshLevelObject> mesh = FilledMesh(renderer.get());
    // The frame is declared before the mesh, so it is destroyed after it and outlives its use as
    // the mesh's frame.
    mesh->SetFrame(frame.get());
    CGRect local;
    ASSERT_TRUE(mesh->GetRect(local, false));
    EXPECT_FLOAT_EQ(local.left, 100.0f);
    EXPECT_FLOAT_EQ(local.top, 50.0f);
    EXPECT_FLOAT_EQ(local.right, 110.0f);
    EXPECT_FLOAT_EQ(local.bottom, 60.0f);
    CGRect world;
    ASSERT_TRUE(mesh->GetRect(world, true));
    // The frame's world position is added to the local rect: 1000 + 100 = 1100 on the left, 2000 +
    // 60 = 2060 at the bottom.
    EXPECT_FLOAT_EQ(world.left, 1100.0f);
    EXPECT_FLOAT_EQ(world.bottom, 2060.0f);
    // GetZ stays local: the position's own 2, without the frame's 30 or the geometry's 0.5.
    EXPECT_FLOAT_EQ(mesh->GetZ(), 2.0f);
}

TEST_F(ActiveMeshTest, ADuplicateSharesTheGeometryAndOutlivesItsSource) {
    Held<CGActiveMeshLevelObject> mesh = FilledMesh(renderer.get());
    // Switched from its default of true, so the copy's false can only come from the source.
    mesh->m_blEnableDrawing = false;
    Held<CGLevelObject> made(mesh->Duplicate());
    CGActiveMeshLevelObject* copy = AsMesh(made);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Narrow(copy->GetName()), "well_clone");
    EXPECT_EQ(copy->PeekGeometry(), mesh->PeekGeometry()) << "the geometry is shared, not copied";
    EXPECT_EQ(copy->m_vPos, mesh->m_vPos);
    EXPECT_FALSE(copy->m_blEnableDrawing);
    EXPECT_EQ(Narrow(copy->m_strMouseCur.GetText()), "hand");
    // Drops the source together with its reference to the geometry. The hit test that follows
    // works only if the copy holds a reference of its own.
    mesh.reset();
    EXPECT_TRUE(copy->HitTest(105.0f, 55.0f, nullptr));
}

TEST_F(ActiveMeshTest, RecordCarriesTheGeometryWhenPresent) {
    Held<CGActiveMeshLevelObject> mesh = FilledMesh(renderer.get());
    // The second function reads the object and saves it again into `out`, so the two sets of bytes
    // can be compared. It uses EXPECT for the hit test because ASSERT can't be used in a function
    // that returns a value.
    ExpectRecordRoundTrip([&](CGFile& f) { return mesh->Save(&f); },
                          [&](CGFile& in, CGFile& out) {
                              Held<CGLevelObject> o(CGLevelObject::CreateFromFile(&in, renderer.get(), nullptr, false));
                              if (!o) return false;
                              EXPECT_TRUE(o->HitTest(105.0f, 55.0f, nullptr)) << "the geometry came back";
                              return o->Save(&out);
                          });
    // The reader answers whether an object was made; a record cut short at any length must give
    // none.
    ExpectEveryTruncationFails(SaveBytes(*mesh), [&](CGFile& file) {
        return Held<CGLevelObject>(CGLevelObject::CreateFromFile(&file, renderer.get(), nullptr, false)) != nullptr;
    });

    // Reading without a renderer isn't a failure: the object loads, but it has no geometry and
    // therefore no area to hit.
    Held<CGLevelObject> unbuilt(ObjectFromBytes(SaveBytes(*mesh)));
    ASSERT_NE(unbuilt, nullptr) << "the record reads without a renderer";
    EXPECT_EQ(AsMesh(unbuilt)->PeekGeometry(), nullptr) << "but gives no geometry to build";
    EXPECT_FALSE(unbuilt->HitTest(105.0f, 55.0f, nullptr));

    // Without geometry: version, name, position, present 0, drawing flag.
    RecordBuilder b;
    b.Int(42);
    objtest::WriteCommonFields(b, 38);
    // The drawing flag is written as 0, the opposite of a new mesh's default, so the check below
    // proves that it is read even when no geometry stands before it.
    b.Int(1).Str(u"pond").Vec({1.0f, 2.0f, 3.0f}).Int(0).Int(0);
    Held<CGLevelObject> read(ObjectFromBytes(b.Bytes()));
    ASSERT_NE(read, nullptr);
    CGActiveMeshLevelObject* back = AsMesh(read);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Narrow(back->GetName()), "pond");
    EXPECT_EQ(back->m_vPos, (CGVector3{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(back->PeekGeometry(), nullptr);
    EXPECT_FALSE(back->m_blEnableDrawing);
}

TEST_F(ActiveMeshTest, StatePutsTheGeometryInTheSecondStream) {
    Held<CGActiveMeshLevelObject> mesh = FilledMesh(renderer.get());
    CGMemFile state(256, eventtest::kReadWrite);
    CGMemFile second(256, eventtest::kReadWrite);
    ASSERT_TRUE(mesh->SaveState(&state, &second));
    // The two int32 values take 8 bytes, so a longer stream means that geometry data follows them.
    EXPECT_GT(second.Tell(), 8u) << "int32 1, the present flag and the geometry";
    // Both streams stand at their end after the save and must be rewound before the load.
    state.Seek(0, FILE_BEGIN);
    second.Seek(0, FILE_BEGIN);
    Held<CGLevelObject> read(CGLevelObject::CreateFromStateFile(&state, &second, renderer.get(), nullptr, false));
    CGActiveMeshLevelObject* back = AsMesh(read);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Narrow(back->GetName()), "well");
    EXPECT_EQ(back->m_vPos, mesh->m_vPos);
    EXPECT_TRUE(back->HitTest(105.0f, 55.0f, nullptr));

    // Saved without a second stream, the state is the first stream alone. It has to load in full
    // without that stream or a renderer, and fail at every shorter length.
    const std::vector<uint8_t> bytes =
        testing_support::RecordBytes([&](CGFile& f) { return mesh->SaveState(&f, nullptr); });
    ExpectEveryTruncationFails(bytes, [](CGFile& file) {
        return Held<CGLevelObject>(CGLevelObject::CreateFromStateFile(&file, nullptr, nullptr, nullptr, false)) !=
               nullptr;
    });
}

TEST_F(ActiveMeshTest, PropertiesFollowTheCommonOnesAndTakeOnlyGeometries) {
    Held<CGActiveMeshLevelObject> mesh = FilledMesh(renderer.get());
    const char* names[] = {"ActiveRect Object", "m_vPos", "m_pGeom", "m_blEnableDrawing", "__ActiveRect Object"};
    // 42 common properties come first, so the mesh's own five take the indexes 42 to 46, in the
    // order of the names above.
    ASSERT_EQ(mesh->GetPropertyCount(), 47);
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(Narrow(mesh->GetPropertyName(42 + i)), names[i]);
    EXPECT_EQ(mesh->GetPropertyType(u"m_pGeom"), nEPT_Object);
    EXPECT_EQ(mesh->GetPropertyClassID(u"m_pGeom"), 0x300);
    // A property that isn't an object reference has no class id and answers 0.
    EXPECT_EQ(mesh->GetPropertyClassID(u"m_vPos"), 0);

    CGExpSimpleGeometryR* first = mesh->PeekGeometry();
    CEditParamValue value;
    // The call succeeds but changes nothing, so a geometry can't be removed through this property.
    value.SetObjectRef(nullptr);
    EXPECT_TRUE(mesh->SetProperty(u"m_pGeom", value));
    EXPECT_EQ(mesh->PeekGeometry(), first) << "an empty reference leaves the geometry";
    Held<CGActiveMeshLevelObject> other(new CGActiveMeshLevelObject());
    // A reference to an object of the wrong class is refused, and the geometry set before stays in
    // place.
    value.SetObjectRef(other.get());
    EXPECT_FALSE(mesh->SetProperty(u"m_pGeom", value));
    EXPECT_EQ(mesh->PeekGeometry(), first);
    Held<CGExpSimpleGeometryR> wide = Quad(renderer.get(), 0.0f, 0.0f, 100.0f, 100.0f, 0.0f);
    value.SetObjectRef(wide.get());
    EXPECT_TRUE(mesh->SetProperty(u"m_pGeom", value));
    EXPECT_EQ(mesh->PeekGeometry(), wide.get());
    // In the quad's own coordinates this is (90, 90): outside the first quad of 10 x 10 and inside
    // the new one of 100 x 100, so hit tests follow the replaced geometry.
    EXPECT_TRUE(mesh->HitTest(190.0f, 140.0f, nullptr));

    testing_support::EditParamsConformanceOptions options;
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*mesh, options);
}

TEST_F(ActiveMeshTest, DrawsOnlyTheOutlineOfAGeometryWhileDrawingIsOn) {
    // `answer` is what Render returns and `draws` whether it recorded anything. They differ for a
    // mesh without geometry, which succeeds with nothing drawn; with drawing off, Render returns
    // false.
    struct SCase {
        const char* what;
        bool geometry;
        bool drawing;
        bool answer;
        bool draws;
    };
    const SCase cases[] = {
        {"geometry, drawing", true, true, true, true},
        {"no geometry, drawing", false, true, true, false},
        {"geometry, drawing off", true, false, false, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        Held<CGActiveMeshLevelObject> mesh = c.geometry ? FilledMesh(renderer.get())
                                                        : Held<CGActiveMeshLevelObject>(new CGActiveMeshLevelObject());
        mesh->m_blEnableDrawing = c.drawing;
        ASSERT_TRUE(renderer->BeginScene());
        // Emptied for each case, or the draws of the first one would count for those after it.
        Device().ClearRecord();
        EXPECT_EQ(mesh->Render(renderer.get()), c.answer);
        // EXPECT rather than ASSERT, so the remaining checks still run after a failure here.
        EXPECT_TRUE(renderer->EndScene());
        EXPECT_EQ(!Draws().empty(), c.draws);
        // Checked in all three cases, since a matrix left behind by an early return would move
        // whatever is drawn next.
        EXPECT_EQ(renderer->GetWorldStack().GetDepth(), 0) << "the world matrix is popped";
    }
}

}  // namespace
}  // namespace KV3
