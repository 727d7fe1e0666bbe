// The direction button: its properties, the mouse state table, hit area,
// bounds, clones, drawing and its record and state parts.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/CEditParamValue.h"
#include "foundation/CGMemFile.h"
#include "foundation/CGRect.h"
#include "minigames/boards/CGButton.h"
#include "render/CGERenderer.h"
#include "render/CGExpMaterial.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/TVFG.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/render/MaterialTestSupport.h"
#include "tests/render/RendererTestSupport.h"
#include "tests/scene/EventTestSupport.h"
#include "tests/support/Counted.h"
#include "tests/support/RecordKit.h"

namespace KV3 {
namespace {

// Takes over the reference that comes with a raw pointer: a new object stays at count 1, and the
// reference GetStateGeometry hands to its caller is released when the holder goes. Wrapping a
// borrowed pointer in it would release one reference too many.
template <class T>
using Held = kv3test::Counted<T>;
using eventtest::RecordBuilder;

// One renderer without a device serves all tests that never draw. It is made at the first call and
// held by a gtest environment, whose TearDown releases it at the end of the run and not during
// static destruction. The returned pointer is borrowed, so callers must not release it.
CGERenderer* DevicelessRenderer() {
    struct Holder : testing::Environment {
        void TearDown() override { renderer.reset(); }
        Held<CGERenderer> renderer{new CGERenderer()};
    };
    static Holder* holder = static_cast<Holder*>(testing::AddGlobalTestEnvironment(new Holder()));
    return holder->renderer.get();
}

// A rectangle (left, top, right, bottom) at depth z in its own colour.
Held<CGExpSimpleGeometryR> Quad(CGERenderer* renderer, CGRect r, uint32_t color = 0xFFFFFFFFu,
                                bool createNow = false) {
    // The quad goes from mesh to geometry record to renderer geometry, the only form a button's
    // slot takes. The fifth member of the rectangle, z, becomes the depth of the vertices.
    Held<TVFG> mesh(new TVFG());
    kv3test::AppendQuad(*mesh, r.left, r.top, r.right, r.bottom, color, r.z);
    // Only geometry that will really be drawn needs a material. The other tests look at bounds,
    // references and bytes.
    if (createNow) {
        Held<CGSimpleExpMaterial> material(new CGSimpleExpMaterial());
        material->m_pTexDiffuse.Assign(u"diffuse.png");
        mesh->SetMaterial(material.get());
    }
    Held<CGExpSimpleGeometry> record(kv3test::GeometryOf(mesh.get()));
    return Held<CGExpSimpleGeometryR>(CGExpSimpleGeometryR::CreateFromGeometry(record.get(), renderer, createNow));
}
Held<CGExpSimpleGeometryR> Quad(CGRect r) { return Quad(DevicelessRenderer(), r); }

// A button at (100, 50, 0.25): normal, over and click geometries on
// (-10, -10) .. (10, 10) about it, the disable geometry alone on (20, 0) ..
// (30, 10).
Held<CGButton> Fixture() {
    Held<CGButton> button(new CGButton());
    button->m_vPos = {100.0f, 50.0f, 0.25f};
    // One geometry fills three slots. Placed at the button's position it covers x 90 to 110 and y
    // 40 to 60.
    Held<CGExpSimpleGeometryR> face = Quad({-10.0f, -10.0f, 10.0f, 10.0f, 0.0f});
    for (int32_t state = 0; state < 3; ++state) EXPECT_TRUE(button->SetStateGeometry(state, face.get()));
    // Placed, this one covers x 120 to 130 and y 50 to 60. The gap from 110 to 120 lets a test
    // tell the two areas apart from their common bounding box.
    EXPECT_TRUE(button->SetStateGeometry(3, Quad({20.0f, 0.0f, 30.0f, 10.0f, 0.0f}).get()));
    return button;
}

// The bytes serve as a snapshot for comparing a button before and after a call. They hold the
// position and the slots but not m_nState, so a change of mouse state doesn't show in them.
std::vector<uint8_t> Saved(CGButton& button) {
    return testing_support::RecordBytes([&](CGFile& file) { return button.Save(&file); });
}

// Loads into a button that may already have content, so a caller can check what a refused or short
// record leaves behind.
bool LoadInto(CGButton& button, const std::vector<uint8_t>& bytes) {
    CGMemFile file(256, eventtest::kReadWrite);
    testing_support::RecordKitFill(file, bytes, bytes.size());
    return button.Load(&file, DevicelessRenderer(), nullptr, false);
}

// Compares the pointers, not the shapes: two equal quads made separately count as different, and
// two empty slots as the same.
bool SameSlots(CGButton& a, CGButton& b) {
    for (int32_t i = 0; i < 4; ++i) {
        Held<CGExpSimpleGeometryR> x(a.GetStateGeometry(i));
        Held<CGExpSimpleGeometryR> y(b.GetStateGeometry(i));
        if (x.get() != y.get()) return false;
    }
    return true;
}

TEST(CGButton, ListsPositionAndFourGeometries) {
    Held<CGButton> button(new CGButton());
    EXPECT_EQ(button->GetClassID(), 0);
    EXPECT_EQ(button->GetPropertyCount(), 7);
    struct Row {
        const char* name;
        const char* caption;
        int32_t type;
        int32_t classId;
    };
    // The rows stand in index order. The begin and end marks of the group count as properties too,
    // which makes 7 with the position and the four geometries.
    const Row rows[] = {
        {"GButton", "GButton", nEPT_GroupBegin, 0},
        {"m_vPos", "Position", nEPT_Vector3, 0},
        {"m_GeometryNormal", "Normal geometry", nEPT_Object, 0x300},
        {"m_GeometryOver", "Over geometry", nEPT_Object, 0x300},
        {"m_GeometryClick", "Click geometry", nEPT_Object, 0x300},
        {"m_GeometryDisable", "Disable geometry", nEPT_Object, 0x300},
        {"__GButton", "__GButton", nEPT_GroupEnd, 0},
    };
    for (int32_t i = 0; i < 7; ++i) {
        const char16_t* name = button->GetPropertyName(i);
        EXPECT_EQ(eventtest::Narrow(name), rows[i].name);
        EXPECT_EQ(eventtest::Narrow(button->GetPropertyCaption(name)), rows[i].caption);
        EXPECT_EQ(button->GetPropertyType(name), rows[i].type);
        EXPECT_EQ(button->GetPropertyClassID(name), rows[i].classId);
    }
    // Index 7 is one past the last property and gives null. The mouse state isn't a property, so
    // asking for its type gives 0, as for an unknown name.
    EXPECT_EQ(button->GetPropertyName(7), nullptr);
    EXPECT_EQ(button->GetPropertyType(u"m_nState"), 0);
    testing_support::ExpectEditParamsConformance(*button);
}

TEST(CGButton, PropertiesTakeOnlyTheirOwnTags) {
    Held<CGButton> button(new CGButton());
    CEditParamValue number;
    number.SetFloat(3.0f);
    EXPECT_FALSE(button->SetProperty(u"m_vPos", number));
    CEditParamValue position;
    position.SetVector3({1.0f, 2.0f, 3.0f});
    EXPECT_TRUE(button->SetProperty(u"m_vPos", position));
    EXPECT_FLOAT_EQ(button->GetZ(), 3.0f);

    Held<CGExpSimpleGeometryR> face = Quad({0.0f, 0.0f, 1.0f, 1.0f, 0.0f});
    CEditParamValue object;
    object.SetObjectRef(face.get());
    // The vector value from above now serves as the wrong tag: an object slot refuses it just as
    // the position refused a float.
    EXPECT_FALSE(button->SetProperty(u"m_GeometryClick", position));
    EXPECT_TRUE(button->SetProperty(u"m_GeometryClick", object));
    Held<CGExpSimpleGeometryR> held(button->GetStateGeometry(CGButton::kClick));
    EXPECT_EQ(held.get(), face.get());
    CEditParamValue read;
    EXPECT_TRUE(button->GetProperty(u"m_GeometryClick", read));
    Held<CEditParams> readObject(read.GetObjectRef());
    EXPECT_EQ(readObject.get(), face.get());

    // A null reference still carries the object tag, so it is accepted and empties the slot. This
    // is how a geometry is removed through the properties.
    CEditParamValue empty;
    empty.SetObjectRef(nullptr);
    EXPECT_TRUE(button->SetProperty(u"m_GeometryClick", empty));
    EXPECT_EQ(button->GetStateGeometry(CGButton::kClick), nullptr);
}

TEST(CGButton, SlotsHoldAReferenceAndRefuseIndexesAboveThree) {
    Held<CGButton> button(new CGButton());
    Held<CGExpSimpleGeometryR> face = Quad({0.0f, 0.0f, 1.0f, 1.0f, 0.0f});
    EXPECT_FALSE(button->SetStateGeometry(4, face.get()));
    EXPECT_FALSE(button->SetStateGeometry(-1, face.get()));
    EXPECT_EQ(button->GetStateGeometry(4), nullptr);
    // The count is still 1, so the two refused calls took no reference. From here the slot adds
    // one (2), the inner scope one more for a while (3), and Clear gives the slot's back (1).
    EXPECT_EQ(face->GetRefCount(), 1);
    EXPECT_TRUE(button->SetStateGeometry(1, face.get()));
    EXPECT_EQ(face->GetRefCount(), 2);
    {
        Held<CGExpSimpleGeometryR> got(button->GetStateGeometry(1));
        EXPECT_EQ(face->GetRefCount(), 3) << "the caller holds a reference of its own";
    }
    button->m_vPos = {1.0f, 2.0f, 3.0f};
    // The position and state are moved off their defaults first, or the checks after Clear would
    // pass even if it left them alone.
    button->m_nState = CGButton::kClick;
    button->Clear();
    EXPECT_EQ(face->GetRefCount(), 1);
    EXPECT_EQ(button->m_nState, CGButton::kNormal);
    EXPECT_FLOAT_EQ(button->m_vPos.x, 0.0f);
    EXPECT_FLOAT_EQ(button->GetZ(), 0.0f);
}

TEST(CGButton, MouseFollowsTheStateTable) {
    // Points in the owner's frame: (100, 50) lies on the button, (0, 0) not.
    enum Op { kDown, kUp, kMove, kMoveHeld, kLeave };
    struct Case {
        Op op;
        int32_t from;
        bool hit;
        bool result;
        int32_t to;
    };
    // Each row gives the call, the state before, whether the point hits, the expected result and
    // the state after, with 0 normal, 1 over, 2 click and 3 disabled. For example {kMove, 2,
    // false, true, 0}: moving off a pressed button returns true and makes it normal. A disabled
    // button refuses presses and releases, yet answers true to a move over it, and stays in state
    // 3 throughout.
    const Case cases[] = {
        {kDown, 0, true, true, 2},   {kDown, 1, false, false, 0}, {kDown, 3, true, false, 3},
        {kUp, 2, true, true, 1},     {kUp, 0, true, true, 1},     {kUp, 2, false, false, 0},
        {kUp, 3, true, false, 3},    {kMove, 0, true, true, 1},   {kMoveHeld, 0, true, true, 2},
        {kMove, 2, false, true, 0},  {kMoveHeld, 3, true, true, 3}, {kLeave, 2, true, true, 0},
        {kLeave, 1, false, true, 0}, {kLeave, 3, true, true, 3},
    };
    Held<CGButton> button = Fixture();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "op " << c.op << " from " << c.from << " hit " << c.hit);
        // The state is forced for each row, so the rows don't depend on each other although they
        // share one button.
        button->m_nState = c.from;
        const float x = c.hit ? 100.0f : 0.0f;
        const float y = c.hit ? 50.0f : 0.0f;
        bool result = false;
        switch (c.op) {
            // The last argument tells whether the mouse button is held: 1 for a press or a drag, 0
            // for the other calls. It alone separates kMove from kMoveHeld, which lead from normal
            // to over and to click.
            case kDown: result = button->OnMouseDown(x, y, 1); break;
            case kUp: result = button->OnMouseUp(x, y, 0); break;
            case kMove: result = button->OnMouseMove(x, y, 0); break;
            case kMoveHeld: result = button->OnMouseMove(x, y, 1); break;
            case kLeave: result = button->OnMouseLeave(x, y, 0); break;
        }
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(button->m_nState, c.to);
    }
}

// Only the place of the release decides. The button doesn't remember where the press began, so
// code that treats a true OnMouseUp as a click also gets one for a drag that started elsewhere.
TEST(CGButton, AReleaseOverTheButtonIsTheClick) {
    Held<CGButton> button = Fixture();
    // Pressed on it, dragged off, released elsewhere: no click.
    EXPECT_TRUE(button->OnMouseDown(100.0f, 50.0f, 1));
    button->OnMouseMove(0.0f, 0.0f, 1);
    EXPECT_FALSE(button->OnMouseUp(0.0f, 0.0f, 0));
    EXPECT_EQ(button->m_nState, CGButton::kNormal);
    // Pressed elsewhere, dragged onto it held: the click look, then a click.
    EXPECT_FALSE(button->OnMouseDown(0.0f, 0.0f, 1));
    // (95, 45) is (-5, -5) from the button's position, inside the face.
    button->OnMouseMove(95.0f, 45.0f, 1);
    EXPECT_EQ(button->m_nState, CGButton::kClick);
    EXPECT_TRUE(button->OnMouseUp(95.0f, 45.0f, 0));
    EXPECT_EQ(button->m_nState, CGButton::kOver);
}

// The hit area joins all four slots whatever the state, so it doesn't change under the mouse when
// the look does.
TEST(CGButton, HitAreaIsEveryGeometryInEveryState) {
    Held<CGButton> button = Fixture();
    for (int32_t state = 0; state < 4; ++state) {
        button->m_nState = state;
        float depth = -1.0f;
        // (125, 55) less the position (100, 50) is (25, 5), which lies in the disable quad only.
        // (115, 55) becomes (15, 5), right of the face, which ends at 10, and left of the disable
        // quad, which starts at 20.
        EXPECT_TRUE(button->HitTest(125.0f, 55.0f, &depth)) << "on the disable geometry alone, state " << state;
        EXPECT_FLOAT_EQ(depth, 0.25f);
        EXPECT_FALSE(button->HitTest(115.0f, 55.0f, nullptr)) << "between the geometries";
    }
    Held<CGButton> empty(new CGButton());
    // Without geometries there is nothing to hit, even at the button's own position.
    EXPECT_FALSE(empty->HitTest(0.0f, 0.0f, nullptr));
}

TEST(CGButton, BoundsJoinThePlacedGeometries) {
    Held<CGButton> button(new CGButton());
    CGRect bounds{1.0f, 2.0f, 3.0f, 4.0f, 5.0f};
    // The call succeeds without geometries but writes nothing, so a caller has to fill the
    // rectangle beforehand. False is kept for a null pointer.
    EXPECT_TRUE(button->GetBoundRect(&bounds));
    EXPECT_EQ(bounds, (CGRect{1.0f, 2.0f, 3.0f, 4.0f, 5.0f})) << "left unwritten without geometries";
    EXPECT_FALSE(button->GetBoundRect(nullptr));

    button->m_vPos = {10.0f, 20.0f, 0.0f};
    EXPECT_TRUE(button->SetStateGeometry(1, Quad({0.0f, 0.0f, 4.0f, 4.0f, 0.5f}).get()));
    EXPECT_TRUE(button->SetStateGeometry(3, Quad({-6.0f, 2.0f, 2.0f, 9.0f, 0.9f}).get()));
    EXPECT_TRUE(button->GetBoundRect(&bounds));
    // Slot 1 is placed at 10 to 14 by 20 to 24 and slot 3 at 4 to 12 by 22 to 29, so the union is
    // (4, 20, 14, 29). The depth is slot 1's 0.5 on the button's 0, and slot 3's 0.9 has no part
    // in it.
    EXPECT_EQ(bounds, (CGRect{4.0f, 20.0f, 14.0f, 29.0f, 0.5f})) << "z from the first geometry set";
}

TEST(CGButton, CloneSharesTheGeometriesInTheNormalState) {
    Held<CGButton> button = Fixture();
    // The original is put in the over state first, to show that the clone starts normal and
    // doesn't copy it.
    button->OnMouseMove(100.0f, 50.0f, 0);
    ASSERT_EQ(button->m_nState, CGButton::kOver);
    Held<CGButton> copy(button->Clone());
    EXPECT_EQ(copy->GetRefCount(), 1);
    EXPECT_EQ(copy->m_nState, CGButton::kNormal);
    EXPECT_FLOAT_EQ(copy->m_vPos.x, 100.0f);
    EXPECT_FLOAT_EQ(copy->GetZ(), 0.25f);
    EXPECT_TRUE(SameSlots(*button, *copy));
    Held<CGExpSimpleGeometryR> disable(button->GetStateGeometry(3));
    // With the original gone its references are released too. The clone's slots must hold their
    // own, or the geometry would be left with the test's reference alone.
    button.reset();
    EXPECT_EQ(disable->GetRefCount(), 2) << "the clone and this test hold it";
}

TEST(CGButton, RecordAlwaysHoldsFourEntries) {
    Held<CGButton> empty(new CGButton());
    empty->m_vPos = {1.0f, 2.0f, 3.0f};
    RecordBuilder expected;
    // The layout is version 1, the position, the count 4, then one present word a slot. An empty
    // slot is a lone 0, so this record is nine words, 36 bytes.
    expected.Int(1).Float(1.0f).Float(2.0f).Float(3.0f).Int(4).Int(0).Int(0).Int(0).Int(0);
    EXPECT_EQ(Saved(*empty), expected.Bytes());

    Held<CGButton> button = Fixture();
    testing_support::ExpectRecordRoundTrip([&](CGFile& file) { return button->Save(&file); },
                                           [](CGFile& in, CGFile& out) {
                                               Held<CGButton> back(new CGButton());
                                               // The state is set to over before loading to prove
                                               // that Load resets it and doesn't just find it
                                               // normal.
                                               back->m_nState = CGButton::kOver;
                                               if (!back->Load(&in, DevicelessRenderer(), nullptr, false)) return false;
                                               EXPECT_EQ(back->m_nState, CGButton::kNormal);
                                               EXPECT_TRUE(back->HitTest(125.0f, 55.0f, nullptr));
                                               return back->Save(&out);
                                           });
    testing_support::ExpectEveryTruncationFails(Saved(*button), [](CGFile& file) {
        Held<CGButton> back(new CGButton());
        return back->Load(&file, DevicelessRenderer(), nullptr, false);
    });
    CGMemFile closed(256, eventtest::kReadWrite);
    closed.Close();
    EXPECT_FALSE(button->Save(&closed));
    EXPECT_FALSE(button->Load(&closed, DevicelessRenderer(), nullptr, false));
}

TEST(CGButton, RefusedRecordsLeaveTheButtonAsItWas) {
    Held<CGExpSimpleGeometryR> face = Quad({0.0f, 0.0f, 4.0f, 4.0f, 0.0f});
    // Builds a record whose first slot is present, holding either the face or a bare kind word of
    // 2. The position (7, 8, 9) differs from the fixture's, so a load that applied part of a
    // refused record would show in the bytes.
    auto record = [&](int32_t count, bool kindTwo) {
        RecordBuilder b;
        b.Int(1).Float(7.0f).Float(8.0f).Float(9.0f).Int(count);
        b.Int(1);
        if (kindTwo) {
            b.Int(2);
        } else {
            EXPECT_TRUE(face->SaveAsExpGeometry(&b.File()));
        }
        // The zeros are the present words of the later slots, with some to spare. Even a count of
        // 5 finds enough bytes, so the refusal comes from the bad value and not from the end of
        // the file.
        for (int32_t i = 0; i < 8; ++i) b.Int(0);
        return b.Bytes();
    };
    struct Case {
        const char* what;
        int32_t count;
        bool kindTwo;
    };
    for (const Case& c : {Case{"count 5", 5, false}, Case{"count -1", -1, false}, Case{"kind 2", 2, true}}) {
        SCOPED_TRACE(c.what);
        Held<CGButton> button = Fixture();
        const std::vector<uint8_t> before = Saved(*button);
        EXPECT_FALSE(LoadInto(*button, record(c.count, c.kindTwo)));
        EXPECT_EQ(Saved(*button), before);
    }
    // A count of 2 fills the first two slots and leaves the others.
    Held<CGButton> button = Fixture();
    // Kept from before the load, to check that slot 3, which a count of 2 doesn't reach, still
    // holds the very same object.
    Held<CGExpSimpleGeometryR> disable(button->GetStateGeometry(3));
    ASSERT_TRUE(LoadInto(*button, record(2, false)));
    EXPECT_FLOAT_EQ(button->GetZ(), 9.0f);
    Held<CGExpSimpleGeometryR> normal(button->GetStateGeometry(0));
    Held<CGExpSimpleGeometryR> over(button->GetStateGeometry(1));
    Held<CGExpSimpleGeometryR> kept(button->GetStateGeometry(3));
    ASSERT_NE(normal.get(), nullptr);
    EXPECT_NE(normal.get(), face.get()) << "a new geometry read from the record";
    EXPECT_EQ(kept.get(), disable.get());
    EXPECT_NE(over.get(), nullptr) << "a zero present word leaves the slot";
}

TEST(CGButton, StatePartsGoToTheirStreams) {
    Held<CGButton> button = Fixture();
    CGMemFile state(256, eventtest::kReadWrite);
    CGMemFile resources(256, eventtest::kReadWrite);
    ASSERT_TRUE(button->SaveState(&state, &resources));
    RecordBuilder statePart;
    // The state part is the first 16 bytes of the level record: a version and the position.
    statePart.Int(1).Float(100.0f).Float(50.0f).Float(0.25f);
    EXPECT_EQ(testing_support::RecordKitBytes(state), statePart.Bytes());
    const std::vector<uint8_t> resourcePart = testing_support::RecordKitBytes(resources);
    std::vector<uint8_t> record = Saved(*button);
    // The resource part starts with a 4-byte version of its own. The record has 16 bytes of
    // version and position ahead of its slots. Past these both hold the count and the four slots.
    EXPECT_EQ(std::vector<uint8_t>(resourcePart.begin() + 4, resourcePart.end()),
              std::vector<uint8_t>(record.begin() + 16, record.end()))
        << "after its version, the resource part is the record's slot block";

    // The number is a mask: 1 gives the state stream, 2 the resources, 3 both.
    for (int32_t streams : {3, 1, 2}) {
        SCOPED_TRACE(streams);
        // Both files stand at their end after saving or after an earlier pass, so each pass
        // rewinds them.
        state.Seek(0, FILE_BEGIN);
        resources.Seek(0, FILE_BEGIN);
        Held<CGButton> back(new CGButton());
        ASSERT_TRUE(back->LoadState(streams & 1 ? &state : nullptr, streams & 2 ? &resources : nullptr,
                                    DevicelessRenderer(), nullptr, false));
        EXPECT_FLOAT_EQ(back->GetZ(), streams & 1 ? 0.25f : 0.0f);
        // A hit at (125, 55) needs both parts. The state alone brings the position but no
        // geometry, and the resources alone leave the button at the origin.
        EXPECT_EQ(back->HitTest(125.0f, 55.0f, nullptr), (streams & 3) == 3);
        if (streams == 2) {
            EXPECT_TRUE(back->HitTest(25.0f, 5.0f, nullptr)) << "the resources at the origin";
        }
    }
    Held<CGButton> none(new CGButton());
    // At least one stream is needed either way. The save below shows that the resources alone are
    // enough.
    EXPECT_FALSE(none->LoadState(nullptr, nullptr, DevicelessRenderer(), nullptr, false));
    EXPECT_FALSE(none->SaveState(nullptr, nullptr));
    CGMemFile only(256, eventtest::kReadWrite);
    EXPECT_TRUE(none->SaveState(nullptr, &only));
    testing_support::ExpectEveryTruncationFails(resourcePart, [](CGFile& file) {
        Held<CGButton> back(new CGButton());
        return back->LoadState(nullptr, &file, DevicelessRenderer(), nullptr, false);
    });
}

// Drawing on the null backend: which state's geometry is drawn, where.
class CGButtonDrawTest : public kv3test::MaterialTest {
protected:
    // The first vertex of each draw of one render of the button.
    std::vector<CVertexCT1> Drawn(CGButton& button, bool expected) {
        EXPECT_TRUE(renderer->BeginScene());
        // The record is cleared after the scene has begun, so only what the button draws is left
        // in it.
        Device().ClearRecord();
        EXPECT_TRUE(renderer->ApplyTransforms());
        // Render's result tells whether the current state had a geometry to draw, so it is checked
        // along with the recorded draws.
        EXPECT_EQ(button.Render(renderer.get(), 0.5f), expected);
        EXPECT_TRUE(renderer->EndScene());
        std::vector<CVertexCT1> out;
        for (const auto& draw : Draws()) {
            // The recorded vertices are raw bytes, so the first is copied out rather than read
            // through a cast pointer. One is enough, as all corners of a quad share a colour.
            CVertexCT1 first{};
            std::memcpy(&first, draw.vertices.data(), sizeof first);
            out.push_back(first);
        }
        return out;
    }
};

TEST_F(CGButtonDrawTest, DrawsTheCurrentStateWithoutFallback) {
    ASSERT_TRUE(Create());
    Held<CGButton> button(new CGButton());
    button->m_vPos = {10.0f, 20.0f, 0.0f};
    // The two looks differ only in colour, which is how the test knows the slot that was drawn.
    // They are created on the real test renderer at once, with a material, so that they can be
    // drawn.
    Held<CGExpSimpleGeometryR> normal = Quad(renderer.get(), {0.0f, 0.0f, 4.0f, 4.0f, 0.0f}, 0xFF112233u, true);
    Held<CGExpSimpleGeometryR> disable = Quad(renderer.get(), {0.0f, 0.0f, 4.0f, 4.0f, 0.0f}, 0xFF445566u, true);
    button->SetStateGeometry(CGButton::kNormal, normal.get());
    button->SetStateGeometry(CGButton::kDisable, disable.get());

    std::vector<CVertexCT1> drawn = Drawn(*button, true);
    ASSERT_EQ(drawn.size(), 1u);
    // The mask drops the alpha byte. Opacity is checked apart, through the forced colour below.
    EXPECT_EQ(drawn[0].color & 0xFFFFFFu, 0x112233u);
    // Drawn at the button's position with the alpha given; the world
    // matrix is restored.
    CGMatrix expected;
    // The matrix is built in the order world, view, projection, with the button's position as the
    // whole world part. The shader's combined matrix must match it in all 16 numbers.
    expected.SetTranslation(10.0f, 20.0f, 0.0f);
    expected.MultiplyInPlace(renderer->GetViewMatrix());
    expected.MultiplyInPlace(renderer->GetProjMatrix());
    const std::vector<plat::gfx::EffectValue> values = PassValues();
    const plat::gfx::EffectValue* wvp = kv3test::FindValue(values, "g_mtrxWVP");
    ASSERT_NE(wvp, nullptr);
    ASSERT_EQ(wvp->floats.size(), 16u);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(wvp->floats[i], expected.Data()[i]) << i;
    const plat::gfx::EffectValue* rgba = kv3test::FindValue(values, "g_vForcedRGBA");
    ASSERT_NE(rgba, nullptr);
    ASSERT_EQ(rgba->floats.size(), 4u);
    EXPECT_FLOAT_EQ(rgba->floats[3], 0.5f);
    // Anything drawn after the button would be shifted by (10, 20) if its translation stayed on
    // the renderer.
    EXPECT_TRUE(kv3test::SameMatrix(renderer->GetWorldMatrix(), CGMatrix::Identity()));
    // The normal slot is filled here, so a fallback to it would show up as a draw.
    button->m_nState = CGButton::kOver;
    EXPECT_TRUE(Drawn(*button, false).empty()) << "an empty over slot draws nothing";
    button->m_nState = CGButton::kDisable;
    drawn = Drawn(*button, true);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].color & 0xFFFFFFu, 0x445566u);
}

}  // namespace
}  // namespace KV3
