// The cursor-following eye: kind and property block, the pupil's place for
// cursors inside and beyond the radius, the renderer's mouse position in any
// window size, inert clicks and commands, records and the two-stream state.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "foundation/CGMemFile.h"
#include "foundation/KindTable.h"
#include "minigames/freeform/CGGameSpectratorLevelObject.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/scene/EventTestSupport.h"
#include "tests/scene/LevelObjectTestSupport.h"
#include "tests/support/MiniGameDriver.h"
#include "tests/support/MiniGameStateKit.h"
#include "tests/support/PuzzleGeometryKit.h"
#include "tests/support/RecordKit.h"
#include "tests/support/RendererTest.h"
#include "tests/support/StateKit.h"

namespace KV3 {
namespace {

using Eye = CGGameSpectratorLevelObject;
using eventtest::Narrow;
using kv3test::MiniGameDriver;

constexpr int32_t kKind = Eye::kKind;

Eye& Of(MiniGameDriver& play) { return *play.As<Eye>(); }

// An eye at (100, 50) over a 200 x 100 rectangle, centre offset (10, -5):
// its centre is (210, 95); radius 20, a small pupil.
MiniGameDriver Sample() {
    MiniGameDriver play(kKind);
    play.Set(u"m_vPos", kv3test::VectorValue({100.0f, 50.0f, 0.25f}));
    play.Set(u"m_rcGame", kv3test::RectValue({0.0f, 0.0f, 200.0f, 100.0f, 0.5f}));
    CEditParamValue offset;
    // The eye's centre is the position plus the rectangle's centre plus this offset: x is 100 +
    // 100 + 10 = 210 and y is 50 + 50 - 5 = 95. The cursor cases below are measured from that
    // point.
    offset.SetVector2({10.0f, -5.0f});
    EXPECT_TRUE(play.Set(u"m_v2EyeCenterPos", offset));
    play.Set(u"m_fEyeRadius", kv3test::FloatValue(20.0f));
    kv3test::Counted<CGExpSimpleGeometryR> pupil = kv3test::QuadGeometry({-4.0f, -4.0f, 4.0f, 4.0f, 0.0f});
    EXPECT_TRUE(play.Set(u"m_pGeomEye", kv3test::ObjectValue(pupil.get())));
    return play;
}

TEST(Spectrator, TheFactoryMakesTheEyeWithItsDefaults) {
    const auto* entry = CGLevelObject::Kinds().Find(kKind);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(Narrow(entry->name), "Game Spectrator");
    MiniGameDriver play(kKind);
    ASSERT_TRUE(play);
    Eye& eye = Of(play);
    EXPECT_EQ(Narrow(play->GetName()), "mg_spectrator_");
    EXPECT_EQ(play->GetClassID(), 0);
    EXPECT_EQ(play->m_nFlags, 0x60000006u);
    EXPECT_EQ(play->m_nAvailableFlags, 0x60000007u);
    EXPECT_EQ(eye.m_rcGame, (CGRect{0.0f, 0.0f, 1366.0f, 768.0f, 0.0f}));
    EXPECT_EQ(eye.m_fEyeRadius, 30.0f);
    EXPECT_EQ(eye.EyeCentre(), (CGVector2{683.0f, 384.0f})) << "the centre of the design screen";
    EXPECT_EQ(eye.PupilOffset(), (CGVector2{0.0f, 0.0f}));
    EXPECT_TRUE(play->CapturesMouse());
}

TEST(Spectrator, PropertyBlockAndConformance) {
    MiniGameDriver play(kKind);
    // The eye's own block adds 7 entries, markers included, to the 42 ahead of it, so its first
    // name is at index 42 and its last at 48.
    EXPECT_EQ(play->GetPropertyCount(), 49);
    const char* names[] = {"Spectrator Level Object", "m_vPos", "m_rcGame", "m_pGeomEye", "m_v2EyeCenterPos",
                           "m_fEyeRadius", "__Spectrator Level Object"};
    for (int32_t i = 0; i < 7; ++i) EXPECT_EQ(Narrow(play->GetPropertyName(42 + i)), names[i]) << i;
    EXPECT_EQ(play->GetPropertyType(u"m_v2EyeCenterPos"), nEPT_Vector2);
    EXPECT_EQ(play->GetPropertyClassID(u"m_pGeomEye"), 0x300);
    EXPECT_EQ(play->GetPropertyClassID(u"m_fEyeRadius"), 0);
    EXPECT_FALSE(play.Set(u"m_fEyeRadius", kv3test::IntValue(3))) << "another type is refused";
    testing_support::EditParamsConformanceOptions options;
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*play.get(), options);
}

TEST(Spectrator, ThePupilSitsUnderTheCursorInsideTheRadiusAndOnTheCircleBeyond) {
    MiniGameDriver play = Sample();
    Eye& eye = Of(play);
    ASSERT_EQ(eye.EyeCentre(), (CGVector2{210.0f, 95.0f}));
    struct SCase {
        float x, y;
        CGVector2 pupil;
    };
    // The offset from the centre to the cursor is kept while its length is at most the radius of
    // 20 and scaled down to 20 beyond it. The fourth cursor is (60, 80) from the centre, a length
    // of 100, so the offset is multiplied by 20 / 100 and becomes (12, 16). The first case has no
    // direction at all and must give zero, not a division by zero.
    const SCase cases[] = {
        {210.0f, 95.0f, {0.0f, 0.0f}},     // at the centre
        {222.0f, 79.0f, {12.0f, -16.0f}},  // 20 away: on the circle, still under the cursor
        {215.0f, 98.0f, {5.0f, 3.0f}},     // inside
        {270.0f, 175.0f, {12.0f, 16.0f}},  // 100 away along (3, 4)
        {110.0f, 95.0f, {-20.0f, 0.0f}},   // far left
    };
    for (const SCase& c : cases) {
        EXPECT_TRUE(play.MoveTo(c.x, c.y));
        EXPECT_NEAR(eye.PupilOffset().x, c.pupil.x, 1e-4f) << c.x << "," << c.y;
        EXPECT_NEAR(eye.PupilOffset().y, c.pupil.y, 1e-4f) << c.x << "," << c.y;
    }
}

TEST(Spectrator, ClicksLeavingAndCommandsChangeNothing) {
    MiniGameDriver play = Sample();
    // Puts the pupil at (5, 3), away from its resting place. A click, a leave or a reset that
    // recentred the eye would then show up in the offset, which would stay hidden if the pupil
    // began at (0, 0).
    play.MoveTo(215.0f, 98.0f);
    const std::vector<uint8_t> before = play.Record();
    EXPECT_FALSE(play->OnMouseLBtnDown(210.0f, 95.0f, 1));
    EXPECT_FALSE(play->OnMouseLBtnUp(210.0f, 95.0f, 0));
    EXPECT_FALSE(play.Leave(0.0f, 0.0f));
    play.Command(13);
    play.CommandText(u"skip_btn");
    play.CommandText(u"reset");
    play->Reset();
    EXPECT_EQ(Of(play).PupilOffset(), (CGVector2{5.0f, 3.0f}));
    EXPECT_EQ(play.CompletionBits(), 0u);
    EXPECT_EQ(play.Record(), before);
}

TEST(Spectrator, HitsAndRectsFollowTheMovedRectangle) {
    MiniGameDriver play = Sample();
    float z = 0.0f;
    // The rectangle (0, 0, 200, 100) moved by the position (100, 50) covers 100 to 300 by 50 to
    // 150, so this point is its lower left corner. The two depths come from different places: the
    // hit reports the position's 0.25 and GetRect keeps the rectangle's 0.5.
    EXPECT_TRUE(play->HitTest(100.0f, 150.0f, &z)) << "edges included";
    EXPECT_EQ(z, 0.25f) << "the position's depth";
    EXPECT_FALSE(play->HitTest(99.0f, 60.0f, &z));
    CGRect rect;
    ASSERT_TRUE(play->GetRect(rect, false));
    EXPECT_EQ(rect, (CGRect{100.0f, 50.0f, 300.0f, 150.0f, 0.5f})) << "z stays the rectangle's";
}

TEST(Spectrator, RecordsAndStateRoundTripAndEveryCutFails) {
    MiniGameDriver play = Sample();
    play->m_nStatePos = 0;
    const std::vector<uint8_t> record = play.Record();
    MiniGameDriver back = MiniGameDriver::FromRecord(record, kv3test::DevicelessRenderer());
    ASSERT_TRUE(back);
    // Writing the loaded eye out again and comparing the bytes covers the stored fields together,
    // including those that have no check of their own below.
    EXPECT_EQ(back.Record(), record);
    EXPECT_EQ(Of(back).EyeCentre(), (CGVector2{210.0f, 95.0f}));
    EXPECT_EQ(Of(back).m_fEyeRadius, 20.0f);
    EXPECT_TRUE(Of(back).m_pGeomEye);
    // A record cut short must give no object instead of an eye with some fields left unread. The
    // callback reports whether loading produced one.
    testing_support::ExpectEveryTruncationFails(record, [](CGFile& file) {
        kv3test::Counted<CGLevelObject> object(CGLevelObject::CreateFromFile(&file, nullptr, nullptr, false));
        return static_cast<bool>(object);
    });

    kv3test::ExpectGameStateChecks(play, kKind, kv3test::DevicelessRenderer());
}

TEST(Spectrator, TheGeometryOperationsCountTheirReferences) {
    MiniGameDriver play(kKind);
    Eye& eye = Of(play);
    EXPECT_EQ(eye.GetEyeGeometry(), nullptr);
    kv3test::Counted<CGExpSimpleGeometryR> pupil = kv3test::QuadGeometry({-1.0f, -1.0f, 1.0f, 1.0f, 0.0f});
    EXPECT_EQ(eye.SetEyeGeometry(pupil.get()), pupil.get());
    CGExpSimpleGeometryR* got = eye.GetEyeGeometry();
    ASSERT_EQ(got, pupil.get());
    // The getter hands out a reference of its own, which the caller has to give back. Without this
    // call the geometry would outlive both the eye and the local holder.
    got->Release();
    EXPECT_EQ(eye.SetEyeGeometry(nullptr), nullptr);
    EXPECT_EQ(eye.GetEyeGeometry(), nullptr);
}

class SpectratorRender : public kv3test::RendererTest {};

// A 1024 x 576 viewport: the renderer's mouse position is mapped to design
// coordinates, so the eye still looks at the cursor.
TEST_F(SpectratorRender, RenderFollowsTheCursorInAnyWindowSize) {
    ASSERT_TRUE(Create());
    ASSERT_TRUE(renderer->SetViewport(CGERViewport{0, 0, 1024, 576, 0.0f, 1.0f}));
    MiniGameDriver play(kKind);
    // The target lies (117, 16) from the centre, about 118 away. The default radius of 30 would
    // pull the pupil back to the circle and hide an error in the mapping, so the radius is made
    // large enough to leave the offset alone.
    play.Set(u"m_fEyeRadius", kv3test::FloatValue(300.0f));
    const CGVector2 screen = renderer->DesignToScreen({800.0f, 400.0f});
    renderer->SetMousePos(static_cast<int32_t>(std::lround(screen.x)), static_cast<int32_t>(std::lround(screen.y)));
    EXPECT_TRUE(play->Render(renderer.get())) << "no pupil: nothing drawn, still true";
    // The mouse position is stored in whole pixels, so rounding can move it by half a pixel. At a
    // scale of about 0.75 that is some 0.67 design units, which the tolerance of 1 allows for.
    EXPECT_NEAR(Of(play).PupilOffset().x, 800.0f - 683.0f, 1.0f);
    EXPECT_NEAR(Of(play).PupilOffset().y, 400.0f - 384.0f, 1.0f);
    EXPECT_FALSE(play->Render(nullptr));
}

}  // namespace
}  // namespace KV3
