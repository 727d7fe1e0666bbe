// The active rect: its defaults, hit tests, rects, copies, record, saved
// state and properties.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/CGRect.h"
#include "objects/CGActiveRectLevelObject.h"
#include "scene/LevelObjectClassIds.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/objects/ObjectRecordKit.h"
#include "tests/scene/LevelObjectTestSupport.h"
#include "tests/support/RendererTest.h"

namespace KV3 {
namespace {

using eventtest::Narrow;
using eventtest::RecordBuilder;
using objtest::FakeFrame;
using objtest::Held;
using objtest::ObjectFromBytes;
using testing_support::ExpectEveryTruncationFails;

// The holder takes the new object straight from the constructor, so a test that stops early at an
// ASSERT still releases it.
Held<CGActiveRectLevelObject> NewRect() { return Held<CGActiveRectLevelObject>(new CGActiveRectLevelObject()); }

// A rect with every own field away from its default.
Held<CGActiveRectLevelObject> FilledRect() {
    // The four sides and the two z values all differ, so a swapped or dropped field shows up in a
    // comparison. The position's z of 3 and the rect's z of 0.5 also make a sum, 3.5, that neither
    // gives alone.
    Held<CGActiveRectLevelObject> rect = NewRect();
    rect->SetName(u"door");
    rect->m_vPos = {10.0f, 20.0f, 3.0f};
    rect->m_rcActiveRect = {-5.0f, -6.0f, 7.0f, 8.0f, 0.5f};
    rect->m_blEnableDrawing = true;
    rect->m_strMouseCur.Assign(u"hand");
    return rect;
}

// Compares just the position, the rect and the drawing flag. The name is left to the callers
// because Duplicate changes it, while the record and state tests expect it back unchanged. EXPECT
// is used so that one differing field doesn't hide the others.
void ExpectSameOwnFields(CGActiveRectLevelObject& a, CGActiveRectLevelObject& b) {
    EXPECT_EQ(a.m_vPos, b.m_vPos);
    EXPECT_EQ(a.m_rcActiveRect, b.m_rcActiveRect);
    EXPECT_EQ(a.m_blEnableDrawing, b.m_blEnableDrawing);
}

TEST(CGActiveRectLevelObjectTest, ANewRectIsAVisibleEnabledClickableSquareNamedRc) {
    Held<CGLevelObject> made(CGLevelObject::CreateByClassID(EGLevObjCLSID_ActiveRect));
    ASSERT_NE(made, nullptr);
    auto* rect = dynamic_cast<CGActiveRectLevelObject*>(made.get());
    ASSERT_NE(rect, nullptr);
    // The two ids are different numbers: 0x401 is the class id, while 6 is the value that a stored
    // record begins with, as RecordHasItsOwnBlockAfterTheCommonOne writes it.
    EXPECT_EQ(rect->GetClassID(), 0x401);
    EXPECT_EQ(rect->GetCLSID(), 6);
    EXPECT_EQ(Narrow(rect->GetName()), "rc_");
    // 0xC6 is 0x80 + 0x40 + 0x04 + 0x02, one bit for each of the four names in the message. The
    // available flags hold the same four bits and no more.
    EXPECT_EQ(rect->m_nFlags, 0xC6u) << "Visible, Enable, UILogicClick, UILogicDrag";
    EXPECT_EQ(rect->m_nAvailableFlags, 0xC6u);
    EXPECT_EQ(rect->m_rcActiveRect, (CGRect{-16.0f, -16.0f, 16.0f, 16.0f, 0.0f}));
    EXPECT_FALSE(rect->m_blEnableDrawing);
}

// The default half size of 16 is applied around the position: 100 - 16 = 84 and 50 + 16 = 66. All
// four corners count as hits, and a point 0.01 outside any side is a miss. The last case, (-16,
// -16), is a corner of the unmoved rect, so it would hit if the position were ignored.
TEST(CGActiveRectLevelObjectTest, HitsTheSquareAroundItsPositionEdgesIncluded) {
    struct SCase {
        float x, y;
        bool hit;
    };
    // The rect sits at (100, 50): the square runs from (84, 34) to (116, 66).
    const SCase cases[] = {
        {100.0f, 50.0f, true},  {84.0f, 34.0f, true},    {116.0f, 66.0f, true},  {84.0f, 66.0f, true},
        {116.0f, 34.0f, true},  {83.99f, 50.0f, false},  {116.01f, 50.0f, false}, {100.0f, 33.99f, false},
        {100.0f, 66.01f, false}, {-16.0f, -16.0f, false},
    };
    // The whole table runs with drawing off and on, because the flag must affect rendering alone
    // and not what can be hit.
    for (bool drawing : {false, true}) {
        Held<CGActiveRectLevelObject> rect = NewRect();
        rect->SetPosition({100.0f, 50.0f, 2.0f});
        rect->m_rcActiveRect.z = 0.25f;
        rect->m_blEnableDrawing = drawing;
        for (const SCase& c : cases) {
            SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y) + (drawing ? " drawing" : ""));
            // -7 is a marker value that no hit can produce here, since a hit writes 0.25 + 2 =
            // 2.25. Finding -7 afterwards proves that a miss left the caller's variable alone.
            float z = -7.0f;
            EXPECT_EQ(rect->HitTest(c.x, c.y, &z), c.hit);
            EXPECT_FLOAT_EQ(z, c.hit ? 2.25f : -7.0f) << "z is rect z + position z, untouched on a miss";
            // The z output is optional: with null the answer must stay the same.
            EXPECT_EQ(rect->HitTest(c.x, c.y, nullptr), c.hit);
        }
        EXPECT_FLOAT_EQ(rect->GetZ(), 2.25f);
    }
}

// GetRect adds the position to each side, and the flag picks which position. Locally the left side
// is -5 + 10 = 5 and z is 0.5 + 3 = 3.5. In the world the frame's offset is added first, so the
// left side is -5 + 1010 = 1005 and z is 0.5 + 33 = 33.5.
TEST(CGActiveRectLevelObjectTest, TheRectMovesByThePositionOrByTheWorldPosition) {
    // Declared before the rect so that it is destroyed after it; the rect is given a plain pointer
    // to this frame.
    Held<FakeFrame> frame(new FakeFrame(u"Hall"));
    frame->m_vWorld = {1000.0f, 2000.0f, 30.0f};
    Held<CGActiveRectLevelObject> rect = FilledRect();
    rect->SetFrame(frame.get());
    EXPECT_EQ(rect->GetWorldPosition(), (CGVector3{1010.0f, 2020.0f, 33.0f}));
    CGRect local;
    ASSERT_TRUE(rect->GetRect(local, false));
    EXPECT_EQ(local, (CGRect{5.0f, 14.0f, 17.0f, 28.0f, 3.5f}));
    CGRect world;
    ASSERT_TRUE(rect->GetRect(world, true));
    EXPECT_EQ(world, (CGRect{1005.0f, 2014.0f, 1017.0f, 2028.0f, 33.5f}));
    // CleanUp puts the own fields back to their defaults, so anything needed from the object has
    // to be read before the call.
    rect->CleanUp();
    EXPECT_EQ(rect->m_vPos, CGVector3{});
    EXPECT_EQ(rect->m_rcActiveRect, CGActiveRectLevelObject::kDefaultRect);
}

// The copy gets the source's name plus "_clone" and the source keeps its own, which is why the
// names are checked apart from the shared field comparison.
TEST(CGActiveRectLevelObjectTest, DuplicateIsANamedCloneWithTheSameFields) {
    Held<CGActiveRectLevelObject> rect = FilledRect();
    Held<CGLevelObject> made(rect->Duplicate());
    auto* copy = dynamic_cast<CGActiveRectLevelObject*>(made.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Narrow(copy->GetName()), "door_clone");
    EXPECT_EQ(Narrow(rect->GetName()), "door");
    ExpectSameOwnFields(*copy, *rect);
    EXPECT_EQ(Narrow(copy->m_strMouseCur.GetText()), "hand") << "the common fields come along";
}

class ActiveRectDrawTest : public kv3test::RendererTest {
protected:
    void SetUp() override {
        // The base fixture is set up before the renderer is created. If creation fails, the ASSERT
        // makes gtest skip the test body, so the tests can use the renderer without checking it.
        RendererTest::SetUp();
        ASSERT_NE(Create(), nullptr);
    }
};

TEST_F(ActiveRectDrawTest, DrawsTheOutlineOnlyWhileDrawingIsOn) {
    Held<CGActiveRectLevelObject> rect = FilledRect();
    // FilledRect has drawing switched on, so the false result here comes from the null renderer
    // and not from the flag.
    EXPECT_FALSE(rect->Render(nullptr));
    for (bool drawing : {true, false}) {
        SCOPED_TRACE(drawing ? "drawing" : "drawing off");
        rect->m_blEnableDrawing = drawing;
        ASSERT_TRUE(renderer->BeginScene());
        // Cleared after BeginScene, so that calls recorded earlier don't count as draws of the
        // rect.
        Device().ClearRecord();
        EXPECT_EQ(rect->Render(renderer.get()), drawing);
        EXPECT_TRUE(renderer->EndScene());
        EXPECT_EQ(!Draws().empty(), drawing);
        EXPECT_EQ(renderer->GetWorldStack().GetDepth(), 0) << "the world matrix is popped";
        // The point is the rect's own position, inside its span of 5 to 17 by 14 to 28.
        EXPECT_TRUE(rect->HitTest(10.0f, 20.0f, nullptr)) << "drawing does not change hitting";
    }
}

TEST(CGActiveRectLevelObjectTest, RecordHasItsOwnBlockAfterTheCommonOne) {
    Held<CGActiveRectLevelObject> rect = FilledRect();
    // The bytes are written by hand instead of by Save, so a change made to writer and reader
    // alike would still be noticed. The order is class id, common fields at version 38, then the
    // own block with its own version number.
    RecordBuilder b;
    b.Int(6);
    objtest::WriteCommonFields(b, 38);
    // The own block: version, name, position, rect, drawing flag as int32.
    b.Int(1).Str(u"door").Vec({10.0f, 20.0f, 3.0f});
    b.Float(-5.0f).Float(-6.0f).Float(7.0f).Float(8.0f).Float(0.5f).Int(1);
    Held<CGLevelObject> read(ObjectFromBytes(b.Bytes()));
    ASSERT_NE(read, nullptr);
    auto* back = dynamic_cast<CGActiveRectLevelObject*>(read.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Narrow(back->GetName()), "door");
    ExpectSameOwnFields(*back, *rect);

    objtest::ExpectFactoryRecordChecks(*rect);
}

TEST(CGActiveRectLevelObjectTest, StateKeepsTheOwnFieldsAndWritesOneWordToTheSecondStream) {
    Held<CGActiveRectLevelObject> rect = FilledRect();
    CGMemFile state(256, eventtest::kReadWrite);
    CGMemFile second(256, eventtest::kReadWrite);
    ASSERT_TRUE(rect->SaveState(&state, &second));
    // One 32-bit 1 with the low byte first. The Tell check further down shows that reading takes
    // exactly these four bytes, which keeps the stream in step for whatever follows.
    EXPECT_EQ(testing_support::RecordKitBytes(second), (std::vector<uint8_t>{1, 0, 0, 0}));
    // Saving leaves both streams at their end, so they are rewound before the object is read back.
    state.Seek(0, FILE_BEGIN);
    second.Seek(0, FILE_BEGIN);
    Held<CGLevelObject> read(CGLevelObject::CreateFromStateFile(&state, &second, nullptr, nullptr, false));
    ASSERT_NE(read, nullptr);
    auto* back = dynamic_cast<CGActiveRectLevelObject*>(read.get());
    ASSERT_NE(back, nullptr);
    ExpectSameOwnFields(*back, *rect);
    EXPECT_EQ(Narrow(back->GetName()), "door");
    EXPECT_EQ(second.Tell(), 4u);

    const std::vector<uint8_t> bytes =
        testing_support::RecordBytes([&](CGFile& f) { return rect->SaveState(&f, nullptr); });
    // Here the state is saved and read without a second stream. The callback reports whether an
    // object came out, and the holder releases one if it did; each shortened copy has to give
    // null.
    ExpectEveryTruncationFails(bytes, [](CGFile& file) {
        return Held<CGLevelObject>(CGLevelObject::CreateFromStateFile(&file, nullptr, nullptr, nullptr, false)) !=
               nullptr;
    });
}

TEST(CGActiveRectLevelObjectTest, PropertiesFollowTheCommonOnes) {
    Held<CGActiveRectLevelObject> rect = FilledRect();
    const char* names[] = {"ActiveRect Object", "m_vPos", "m_rcActiveRect", "m_blEnableDrawing",
                           "__ActiveRect Object"};
    // 42 common properties come first, then five own ones at indexes 42 to 46, so 47 is the first
    // index without a name. The first and last of the five are the opening and closing entries of
    // the group, not fields.
    ASSERT_EQ(rect->GetPropertyCount(), 47);
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(Narrow(rect->GetPropertyName(42 + i)), names[i]);
    EXPECT_EQ(rect->GetPropertyName(47), nullptr);
    EXPECT_EQ(rect->GetPropertyType(u"m_rcActiveRect"), nEPT_Rect);
    EXPECT_EQ(Narrow(rect->GetPropertyCaption(u"m_blEnableDrawing")), "EnableDrawing");

    CEditParamValue value;
    value.SetRect({1.0f, 2.0f, 3.0f, 4.0f, 5.0f});
    EXPECT_TRUE(rect->SetProperty(u"m_rcActiveRect", value));
    EXPECT_EQ(rect->m_rcActiveRect, (CGRect{1.0f, 2.0f, 3.0f, 4.0f, 5.0f}));
    // The same value object now holds an int instead of a rect. The refused call must also leave
    // the position as it was, which the next check confirms.
    value.SetInt(12);
    EXPECT_FALSE(rect->SetProperty(u"m_vPos", value)) << "a value of another type is refused";
    EXPECT_EQ(rect->m_vPos, (CGVector3{10.0f, 20.0f, 3.0f}));

    testing_support::EditParamsConformanceOptions options;
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*rect, options);
}

}  // namespace
}  // namespace KV3
