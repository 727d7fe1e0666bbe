// The static object: geometry choice by view mode, positions, hit tests,
// duplicates and names, drawing, record by version, saved state and
// properties.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/CGRect.h"
#include "objects/CGStaticLevelObject.h"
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
using objtest::Held;
using objtest::SaveBytes;
using testing_support::ExpectEveryTruncationFails;
using testing_support::ExpectRecordRoundTrip;

class StaticObjectTest : public kv3test::RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // renderer without checking it again.
        ASSERT_NE(Create(), nullptr);
    }

    // A named quad (0, 0)-(size, size) at depth z, placed at `offset` by its
    // own matrix.
    Held<CGExpSimpleGeometryR> Quad(const char16_t* name, float size, float z = 0.0f, CGVector3 offset = {}) {
        Held<TVFG> mesh(new TVFG());
        kv3test::AppendQuad(*mesh, 0.0f, 0.0f, size, size, 0xFFFFFFFFu, z);
        Held<CGExpSimpleGeometry> record(kv3test::GeometryOf(mesh.get()));
        // The name is set on the plain record before the renderer's geometry is made from it. The
        // object later reports this name as its own, as with vase.
        record->SetName(name);
        Held<CGExpSimpleGeometryR> geometry(
            CGExpSimpleGeometryR::CreateFromGeometry(record.get(), renderer.get(), false));
        // The offset goes into the geometry's own matrix and not into its vertices, which lets a
        // test tell the picture's placement from the object's position.
        geometry->m_mtrxWorld.SetTranslationV(offset);
        return geometry;
    }

    // "vase": frame quad of 10 at depth 0.5, inventory quad of 4 placed at
    // (100, 0, 0), position (50, 60, 1).
    Held<CGStaticLevelObject> Vase() {
        // The handles returned by Quad end with their statements, so the object has to hold its
        // own references to both pictures. No mouse picture is set, and tests that need one add
        // it.
        Held<CGStaticLevelObject> object(new CGStaticLevelObject());
        object->SetGeometry(Quad(u"vase", 10.0f, 0.5f).get());
        object->SetSmallGeometry(Quad(u"vase_inv", 4.0f, 0.0f, {100.0f, 0.0f, 0.0f}).get());
        object->m_vPos = {50.0f, 60.0f, 1.0f};
        return object;
    }

    // Copies the bytes into a memory file and loads them through the factory with the test's
    // renderer. The result is null when loading fails.
    Held<CGLevelObject> Read(const std::vector<uint8_t>& bytes) {
        CGMemFile file(256, eventtest::kReadWrite);
        testing_support::RecordKitFill(file, bytes, bytes.size());
        return Held<CGLevelObject>(CGLevelObject::CreateFromFile(&file, renderer.get(), nullptr, false));
    }
};

// Gives a borrowed pointer that is valid only while the handle lives, and null for an empty handle
// or an object of another class.
CGStaticLevelObject* AsStatic(const Held<CGLevelObject>& object) {
    return dynamic_cast<CGStaticLevelObject*>(object.get());
}

TEST_F(StaticObjectTest, WithoutGeometryItNeitherDrawsNorHitsAndHasNoName) {
    Held<CGLevelObject> made(CGLevelObject::CreateByClassID(EGLevObjCLSID_Static));
    CGStaticLevelObject* object = AsStatic(made);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetClassID(), 0x418);
    EXPECT_EQ(object->m_nFlags, 0x2u);
    EXPECT_EQ(object->m_nAvailableFlags, 0x6u);
    EXPECT_EQ(Narrow(object->GetName()), "NULL geometry pointer");
    // Setting a name has no effect here, because without a frame geometry there is nowhere to keep
    // it and the fixed text is still returned.
    object->SetName(u"stobj_");
    EXPECT_EQ(Narrow(object->GetName()), "NULL geometry pointer");
    EXPECT_FALSE(object->Render(renderer.get()));
    EXPECT_FALSE(object->HitTest(0.0f, 0.0f, nullptr));
    // With no picture to take a depth from, the object reports a huge value instead of zero.
    EXPECT_FLOAT_EQ(object->GetZ(), 1e38f);
    object->m_blEnableActiveRect = true;
    object->m_rcActiveRect = {-1.0f, -1.0f, 1.0f, 1.0f, 0.0f};
    EXPECT_TRUE(object->HitTest(0.0f, 0.0f, nullptr)) << "the active rect hits without a picture";
}

TEST_F(StaticObjectTest, TheViewModeChoosesTheGeometryWithFallbacks) {
    Held<CGStaticLevelObject> object = Vase();
    Held<CGExpSimpleGeometryR> mouse = Quad(u"vase_cur", 2.0f);
    CGExpSimpleGeometryR* frame = object->PeekGeometry();
    CGExpSimpleGeometryR* small = object->PeekSmallGeometry();
    struct SCase {
        int32_t mode;
        bool withMouse;
        CGExpSimpleGeometryR* expected;
    };
    // Mode 0 takes the frame picture, 1 the mouse picture and 2 the inventory picture. Mode 1
    // falls back to the frame when there is no mouse picture, and modes outside the range, such as
    // 7 and -1, also take the frame.
    const SCase cases[] = {
        {0, true, frame},  {1, true, mouse.get()}, {2, true, small},
        {1, false, frame}, {7, true, frame},      {-1, false, frame},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + (c.withMouse ? " with mouse" : ""));
        // One object serves all rows, so the mouse picture is set or cleared each time. The test's
        // own handle keeps it alive while the object has let it go.
        object->SetMouseGeometry(c.withMouse ? mouse.get() : nullptr);
        // The field is written directly because SetViewMode would also adjust the position, which
        // is not under test here.
        object->m_nViewMode = c.mode;
        EXPECT_EQ(object->GetCurrentGeometry(), c.expected);
    }
    object->SetGeometry(nullptr);
    object->m_nViewMode = 1;
    EXPECT_EQ(object->GetCurrentGeometry(), small) << "the inventory picture before the mouse picture";
}

// The reported position is m_vPos plus the translation of the current picture. Switching modes
// changes m_vPos by the difference between the two pictures: from the frame at 0 to the inventory
// picture at 100, x goes from 50 to -50, and -50 + 100 is still 50.
TEST_F(StaticObjectTest, SwitchingTheViewModeKeepsTheApparentPosition) {
    Held<CGStaticLevelObject> object = Vase();
    EXPECT_EQ(object->GetPosition(), (CGVector3{50.0f, 60.0f, 1.0f}));
    object->SetViewMode(2);
    EXPECT_EQ(object->GetPosition(), (CGVector3{50.0f, 60.0f, 1.0f}));
    EXPECT_EQ(object->m_vPos, (CGVector3{-50.0f, 60.0f, 1.0f})) << "the inventory picture is placed at +100";
    // SetPosition takes the apparent position too, so it must subtract the inventory picture's
    // offset. The switch back to mode 0 would otherwise not give 10, 20, 3.
    object->SetPosition({10.0f, 20.0f, 3.0f});
    EXPECT_EQ(object->GetPosition(), (CGVector3{10.0f, 20.0f, 3.0f}));
    object->SetViewMode(0);
    EXPECT_EQ(object->GetPosition(), (CGVector3{10.0f, 20.0f, 3.0f}));
}

TEST_F(StaticObjectTest, TheActiveRectHitsOverTransparentPixelsAndLeavesTheDepth) {
    Held<CGStaticLevelObject> object = Vase();
    // The scale applies to the picture and to the active rect alike: the quad of 10 becomes 20
    // wide, and the rect's edge at -5 moves to 50 - 10 = 40.
    object->m_vScale = {2.0f, 2.0f, 1.0f};
    struct SCase {
        bool activeRect;
        float x, y;
        bool hit;
        // The depth after the test. A picture hit writes 1 + 0.5 = 1.5, while a miss or an active
        // rect hit leaves the caller's -7.
        float z;
    };
    // The picture covers (50, 60)-(70, 80) after the scale; the active rect
    // (-5, -5)-(0, 0) covers (40, 50)-(50, 60).
    const SCase cases[] = {
        {false, 60.0f, 70.0f, true, 1.5f}, {false, 45.0f, 55.0f, false, -7.0f},
        {true, 45.0f, 55.0f, true, -7.0f}, {true, 40.0f, 50.0f, true, -7.0f},
        {true, 60.0f, 70.0f, false, -7.0f},
    };
    object->m_rcActiveRect = {-5.0f, -5.0f, 0.0f, 0.0f, 0.0f};
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y) + (c.activeRect ? " active rect" : ""));
        object->m_blEnableActiveRect = c.activeRect;
        // Reset for each row to a depth the object cannot produce, so an untouched value is
        // recognisable.
        float z = -7.0f;
        EXPECT_EQ(object->HitTest(c.x, c.y, &z), c.hit);
        EXPECT_FLOAT_EQ(z, c.z);
    }
    // The last row leaves the active rect enabled, and GetZ still reports the picture's depth.
    EXPECT_FLOAT_EQ(object->GetZ(), 1.5f);
}

// The copy points to the same geometries as its source, so its name must be kept apart from the
// shared frame geometry. Renaming that geometry instead would rename the source and every other
// copy.
TEST_F(StaticObjectTest, ADuplicateSharesGeometriesButRenamingItLeavesTheSource) {
    Held<CGStaticLevelObject> object = Vase();
    object->m_blEnableActiveRect = true;
    object->m_blShowActiveRect = true;
    object->m_vScale = {2.0f, 3.0f, 1.0f};
    Held<CGLevelObject> made(object->Duplicate());
    CGStaticLevelObject* copy = AsStatic(made);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->PeekGeometry(), object->PeekGeometry());
    EXPECT_EQ(copy->PeekSmallGeometry(), object->PeekSmallGeometry());
    EXPECT_EQ(Narrow(copy->GetName()), "vase_clone");
    EXPECT_EQ(Narrow(object->GetName()), "vase");
    copy->SetName(u"vase_2");
    EXPECT_EQ(Narrow(copy->GetName()), "vase_2");
    EXPECT_EQ(Narrow(object->GetName()), "vase") << "the template keeps its name";
    EXPECT_EQ(copy->m_vScale, object->m_vScale);
    EXPECT_TRUE(copy->m_blEnableActiveRect);
    // Enabling the active rect is copied, but showing its outline is not, although the source has
    // both switched on.
    EXPECT_FALSE(copy->m_blShowActiveRect);

    // The record stores each object's own name in the frame geometry.
    Held<CGLevelObject> read(Read(SaveBytes(*copy)));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(Narrow(read->GetName()), "vase_2");
    EXPECT_EQ(Narrow(object->PeekGeometry()->GetName().GetText()), "vase") << "saving leaves the shared name";
}

TEST_F(StaticObjectTest, DrawsTheCurrentGeometryAndRestoresItsPlacement) {
    Held<CGStaticLevelObject> object = Vase();
    object->m_vScale = {2.0f, 2.0f, 1.0f};
    // A copy of the matrix, taken before drawing. Render may alter the geometry's matrix while it
    // draws, but must put it back, since duplicates share the geometry and position and hit tests
    // read it.
    const CGMatrix placement = object->PeekGeometry()->m_mtrxWorld;
    // The test quad has no material: the outline is the draw to count.
    size_t pictureDraws = 0;
    // The pass without the outline has to come first, because it supplies the count that the
    // second pass is compared with.
    for (bool outline : {false, true}) {
        SCOPED_TRACE(outline ? "with the active rect" : "picture only");
        object->m_blShowActiveRect = outline;
        ASSERT_TRUE(renderer->BeginScene());
        // Cleared after the scene has begun, so that draws recorded earlier, including those of
        // the previous pass, are not counted.
        Device().ClearRecord();
        EXPECT_TRUE(object->Render(renderer.get()));
        EXPECT_TRUE(renderer->EndScene());
        if (!outline) pictureDraws = Draws().size();
        // The first pass sets the baseline. In the second, the outline must add exactly one draw
        // to it.
        EXPECT_EQ(Draws().size(), pictureDraws + (outline ? 1u : 0u));
        EXPECT_TRUE(kv3test::SameMatrix(object->PeekGeometry()->m_mtrxWorld, placement));
        // Every matrix pushed on the world stack while drawing must be popped again, or it would
        // shift whatever is drawn next.
        EXPECT_EQ(renderer->GetWorldStack().GetDepth(), 0);
    }
}

// Fills all three pictures and gives the fields distinct values, so that a field skipped or read
// in the wrong order shows up.
TEST_F(StaticObjectTest, RecordRoundTripsAndRejectsEveryCut) {
    Held<CGStaticLevelObject> object = Vase();
    object->SetMouseGeometry(Quad(u"vase_cur", 2.0f).get());
    object->m_vScale = {2.0f, 3.0f, 1.0f};
    object->m_fAngleZ = 0.5f;
    object->m_rcActiveRect = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f};
    object->m_blEnableActiveRect = true;
    object->m_blShowActiveRect = true;
    // The first function writes the record. The second loads it, checks what the bytes alone would
    // not explain, and saves the loaded object again for the comparison.
    ExpectRecordRoundTrip([&](CGFile& f) { return object->Save(&f); },
                          [&](CGFile& in, CGFile& out) {
                              Held<CGLevelObject> o(CGLevelObject::CreateFromFile(&in, renderer.get(), nullptr, false));
                              CGStaticLevelObject* back = AsStatic(o);
                              if (!back) return false;
                              EXPECT_NE(back->PeekMouseGeometry(), nullptr);
                              EXPECT_EQ(back->m_rcActiveRect, (CGRect{1.0f, 2.0f, 3.0f, 4.0f, 5.0f}));
                              EXPECT_FALSE(back->m_blShowActiveRect) << "not saved";
                              return back->Save(&out);
                          });
    // A cut may fall inside the common fields, the object's own fields or any of the three
    // geometries, and in each case the factory has to return null.
    ExpectEveryTruncationFails(SaveBytes(*object), [&](CGFile& file) {
        return Held<CGLevelObject>(CGLevelObject::CreateFromFile(&file, renderer.get(), nullptr, false)) != nullptr;
    });
}

TEST_F(StaticObjectTest, AVersionOneRecordHasAReservedWordAndNoMouseGeometry) {
    Held<CGExpSimpleGeometryR> quad = Quad(u"old", 10.0f);
    RecordBuilder b;
    b.Int(1);
    objtest::WriteCommonFields(b, 38);
    // The reserved word is not zero, so a reader that fails to skip it would take it for the
    // presence mark of the frame geometry that follows.
    b.Int(1).Vec({5.0f, 6.0f, 7.0f}).Int(0x77);  // version, position, reserved
    // Presence mark: 1 means that a geometry follows, 0 that there is none.
    b.Int(1);
    ASSERT_TRUE(quad->SaveAsExpGeometry(&b.File()));
    b.Int(0);  // no inventory geometry; nothing follows
    const std::vector<uint8_t> bytes = b.Bytes();
    CGMemFile file(256, eventtest::kReadWrite);
    testing_support::RecordKitFill(file, bytes, bytes.size());
    Held<CGLevelObject> read(CGLevelObject::CreateFromFile(&file, renderer.get(), nullptr, false));
    CGStaticLevelObject* object = AsStatic(read);
    ASSERT_NE(object, nullptr);
    // The reader must stop exactly at the end. This shows that it passed over the reserved word
    // and did not look for a mouse geometry, which this version does not have.
    EXPECT_EQ(file.Tell(), bytes.size());
    EXPECT_EQ(Narrow(object->GetName()), "old");
    EXPECT_EQ(object->m_vPos, (CGVector3{5.0f, 6.0f, 7.0f}));
    // After the common fields this version stores only a position and the geometries, so the
    // object shows a scale of 1 and an active rect that is off.
    EXPECT_EQ(object->m_vScale, (CGVector3{1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(object->PeekSmallGeometry(), nullptr);
    EXPECT_EQ(object->PeekMouseGeometry(), nullptr);
    EXPECT_FALSE(object->m_blEnableActiveRect);
}

// The object's fields go to the first stream and its geometries to the second, so both are needed
// to restore it with its pictures.
TEST_F(StaticObjectTest, StateKeepsTheFieldsAndTheGeometriesInTheSecondStream) {
    Held<CGStaticLevelObject> object = Vase();
    object->m_fAngleZ = 0.25f;
    object->m_blEnableActiveRect = true;
    CGMemFile state(256, eventtest::kReadWrite);
    CGMemFile second(256, eventtest::kReadWrite);
    ASSERT_TRUE(object->SaveState(&state, &second));
    // Writing leaves both streams at their ends, and each has to be rewound before loading.
    state.Seek(0, FILE_BEGIN);
    second.Seek(0, FILE_BEGIN);
    Held<CGLevelObject> read(CGLevelObject::CreateFromStateFile(&state, &second, renderer.get(), nullptr, false));
    CGStaticLevelObject* back = AsStatic(read);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Narrow(back->GetName()), "vase");
    EXPECT_EQ(back->m_vPos, object->m_vPos);
    EXPECT_FLOAT_EQ(back->m_fAngleZ, 0.25f);
    EXPECT_TRUE(back->m_blEnableActiveRect);
    EXPECT_NE(back->PeekSmallGeometry(), nullptr);
    // Vase sets no mouse picture, and its absence has to survive the trip as well.
    EXPECT_EQ(back->PeekMouseGeometry(), nullptr);
}

TEST_F(StaticObjectTest, ControllersMayDrivePositionScaleAndAngleOnly) {
    Held<CGStaticLevelObject> object = Vase();
    struct SCase {
        const char16_t* name;
        void* address;
    };
    // For the three drivable fields the address is that of the live member, so a controller can
    // write to it directly. Other members and a null name give a null address.
    const SCase cases[] = {
        {u"m_vPos", &object->m_vPos},     {u"m_vScale", &object->m_vScale}, {u"m_fAngleZ", &object->m_fAngleZ},
        {u"m_rcActiveRect", nullptr},     {u"m_nFlags", nullptr},          {nullptr, nullptr},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name ? Narrow(c.name) : "(null)");
        EXPECT_EQ(object->GetParamAddress(c.name), c.address);
        // The two methods must agree: a field counts as controllable exactly when it has an
        // address.
        EXPECT_EQ(object->IsControllableParam(c.name), c.address != nullptr);
    }
}

TEST_F(StaticObjectTest, PropertiesShowTheAngleInDegreesAndTakeGeometries) {
    Held<CGStaticLevelObject> object = Vase();
    // Indices run from 0 to 53. This class's own group opens at 42 and closes at 53 with the same
    // title behind two underscores, so adding a property moves the indices checked below.
    ASSERT_EQ(object->GetPropertyCount(), 54);
    EXPECT_EQ(Narrow(object->GetPropertyName(42)), "Static Level Object");
    EXPECT_EQ(Narrow(object->GetPropertyName(52)), "cmd_set_active_by_bound_rect");
    EXPECT_EQ(Narrow(object->GetPropertyName(53)), "__Static Level Object");
    EXPECT_EQ(object->GetPropertyClassID(u"m_pSmallGeometry"), 0x300);

    CEditParamValue value;
    // The property is in degrees but the field is in radians: 90 is stored as about 1.5708, half
    // of pi, and reading converts it back to 90.
    value.SetFloat(90.0f);
    EXPECT_TRUE(object->SetProperty(u"m_fAngleZ", value));
    EXPECT_NEAR(object->m_fAngleZ, 1.5707963f, 1e-6f);
    ASSERT_TRUE(object->GetProperty(u"m_fAngleZ", value));
    EXPECT_NEAR(value.m_fValue, 90.0f, 1e-4f);

    value.SetBool(true);
    // The command copies the bounds of the picture into the active rect in the picture's own
    // units: the quad of 10 gives right and bottom 10, without the object's position of 50, 60.
    EXPECT_TRUE(object->SetProperty(u"cmd_set_active_by_bound_rect", value));
    EXPECT_EQ(object->m_rcActiveRect.right, 10.0f);
    EXPECT_EQ(object->m_rcActiveRect.bottom, 10.0f);

    Held<CGExpSimpleGeometryR> cursor = Quad(u"cur", 2.0f);
    // The object keeps the geometry it is given and makes no copy, as the pointer comparison
    // shows.
    value.SetObjectRef(cursor.get());
    EXPECT_TRUE(object->SetProperty(u"m_pMouseGeometry", value));
    EXPECT_EQ(object->PeekMouseGeometry(), cursor.get());

    // An unlisted name whose write of any value drops the inventory picture.
    value.SetInt(0);
    EXPECT_TRUE(object->SetProperty(u"m_pSmallGeometryDelete", value));
    EXPECT_EQ(object->PeekSmallGeometry(), nullptr);
    EXPECT_NE(object->PeekGeometry(), nullptr);
    EXPECT_EQ(object->PeekMouseGeometry(), cursor.get());
    // Goes through every listed name to show that the delete command works by name but does not
    // appear in the list.
    for (int32_t i = 0; i < object->GetPropertyCount(); ++i) {
        EXPECT_NE(Narrow(object->GetPropertyName(i)), "m_pSmallGeometryDelete");
    }

    testing_support::EditParamsConformanceOptions options;
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*object, options);
}

// A geometry that notes the resource calls it gets, by its name.
class NotingGeometry : public CGExpSimpleGeometryR {
public:
    // The list is borrowed, not owned, and must outlive the geometry. The test declares it before
    // the object that holds the geometries, so it is destroyed after them.
    NotingGeometry(const char* name, std::vector<std::string>* notes) : m_name(name), m_notes(notes) {}
    // Creates nothing and ignores the renderer. It only records the resource type it was passed
    // and reports success, and releasing does the same.
    bool OnCreateResources(CGERenderer*, int32_t type) override {
        m_notes->push_back(m_name + " make " + std::to_string(type));
        return true;
    }
    bool OnReleaseResources(CGERenderer*, int32_t type) override {
        m_notes->push_back(m_name + " free " + std::to_string(type));
        return true;
    }

private:
    std::string m_name;
    // Shared by all three geometries, so the notes also show the order of calls between them.
    std::vector<std::string>* m_notes;
};

TEST_F(StaticObjectTest, ResourceNoticesReachTheGeometriesInOrder) {
    std::vector<std::string> notes;
    Held<CGStaticLevelObject> object(new CGStaticLevelObject());
    object->OnRecreateResources(renderer.get(), 16);
    // With no geometries set, a notice is accepted and reaches nothing.
    EXPECT_TRUE(notes.empty());
    // The pictures are set in the order mouse, small, frame, the reverse of the expected calls, so
    // the order of the notes comes from the object and not from the order of setting.
    object->SetMouseGeometry(Held<NotingGeometry>(new NotingGeometry("mouse", &notes)).get());
    object->SetSmallGeometry(Held<NotingGeometry>(new NotingGeometry("small", &notes)).get());
    // Sent before there is a frame picture: the missing one is skipped and the others are still
    // told, small before mouse.
    object->OnFreeResources(renderer.get(), 16);
    object->SetGeometry(Held<NotingGeometry>(new NotingGeometry("frame", &notes)).get());
    object->OnRecreateResources(renderer.get(), 32);
    // The first notice gives two notes and the second three, each with its type, 16 or 32, passed
    // on unchanged. Setting a geometry leaves no note.
    const std::vector<std::string> expected = {"small free 16", "mouse free 16", "frame make 32", "small make 32",
                                               "mouse make 32"};
    EXPECT_EQ(notes, expected);
}

TEST_F(StaticObjectTest, AnswersTheCommonAndTheControllableInterfaceOnly) {
    Held<CGStaticLevelObject> object = Vase();
    for (int32_t id : {0, 1, 2, 3, -1}) {
        SCOPED_TRACE(id);
        CEditParams* answer = object->QueryInterface(id);
        if (id == 0 || id == 1) {
            EXPECT_EQ(answer, object.get());
            // QueryInterface adds a reference for the caller, so the count is 2 until this
            // release. The 1 left belongs to the test's handle, and skipping the release would
            // leak the object.
            EXPECT_EQ(object->Release(), 1) << "the answer holds a reference";
        } else {
            EXPECT_EQ(answer, nullptr);
        }
    }
}

}  // namespace
}  // namespace KV3
