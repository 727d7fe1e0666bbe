// The silhouette object: the state switch, the picture each view mode and
// state shows, the hover, duplicates, records, saved state and properties.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/CGSilhouetteLevelObject.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/CGLogicEvent.h"
#include "scene/LevelObjectClassIds.h"
#include "tests/effects/sprites/SpriteTestSupport.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/objects/MovingTestSupport.h"
#include "tests/support/RecordKit.h"
#include "tests/render/RendererTestSupport.h"
#include "tests/support/RendererTest.h"

namespace KV3 {
namespace {

using eventtest::Narrow;
using objtest::Held;
using objtest::SaveBytes;
using testing_support::ExpectEveryTruncationFails;
using testing_support::ExpectRecordRoundTrip;

constexpr int32_t kSilhouette = CGSilhouetteLevelObject::kStateSilhouette;
constexpr int32_t kNormal = CGSilhouetteLevelObject::kStateNormal;

class SilhouetteObjectTest : public kv3test::RendererTest {
protected:
    // The base sets up first, then a renderer is created. When the ASSERT fails, the test
    // framework skips the test body, so the tests can use the renderer unchecked.
    void SetUp() override {
        RendererTest::SetUp();
        ASSERT_NE(Create(), nullptr);
    }

    Held<CGExpSimpleGeometryR> Quad(const char16_t* name, float size) {
        return Held<CGExpSimpleGeometryR>(spritetest::MakeGeometry(renderer.get(), name, 0.0f, 0.0f, size, size));
    }

    // "vase": real picture of 10, silhouette of 8, cursor picture of 4.
    Held<CGSilhouetteLevelObject> Vase() {
        // The three pictures differ in size so that a bound or a hit tells which of them is in
        // use. Each temporary from Quad gives up its reference at the end of its line, so the
        // setters must keep their own.
        Held<CGSilhouetteLevelObject> vase(new CGSilhouetteLevelObject());
        vase->SetName(u"vase");
        vase->SetGeometry(Quad(u"real", 10.0f).get());
        vase->SetSilGeometry(Quad(u"sil", 8.0f).get());
        vase->SetMouseGeometry(Quad(u"cur", 4.0f).get());
        vase->m_vPos = {20.0f, 30.0f, 1.0f};
        return vase;
    }

    // The raw pointer carries a reference that the caller must release, so each caller puts it
    // into a Held. The renderer is passed along because the record contains pictures.
    CGLevelObject* Read(CGFile& file) { return CGLevelObject::CreateFromFile(&file, renderer.get(), nullptr, false); }
};

// A new event is made for each switch because the processed mark stays on an event once it has
// been handled.
Held<CGCmdEvent> NextState() {
    Held<CGCmdEvent> event(new CGCmdEvent());
    event->m_nCmdID = EGCEC_NextState;
    return event;
}

TEST_F(SilhouetteObjectTest, ANewObjectIsASilhouetteThatWantsTheMouse) {
    Held<CGLevelObject> made(CGLevelObject::CreateByClassID(EGLevObjCLSID_Silhouette));
    auto* object = dynamic_cast<CGSilhouetteLevelObject*>(made.get());
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetClassID(), 0x418);
    EXPECT_EQ(Narrow(object->GetName()), "silobj_");
    EXPECT_EQ(object->m_nFlags, 0x40000006u);
    EXPECT_EQ(object->m_nAvailableFlags & 0x40000006u, 0x40000006u);
    EXPECT_EQ(object->m_nInventoryCategory, 3);
    EXPECT_EQ(object->m_nState, kSilhouette);
    EXPECT_FLOAT_EQ(object->m_fSilAlpha, 0.075f);
    // A new object has no picture yet. Drawing and hit testing both answer false instead of
    // following a null pointer, and the place for the depth may be null.
    EXPECT_FALSE(object->Render(renderer.get()));
    EXPECT_FALSE(object->HitTest(0.0f, 0.0f, nullptr));
}

TEST_F(SilhouetteObjectTest, NextStateSwitchesBothWaysAndEveryEventReachesTheBase) {
    Held<CGSilhouetteLevelObject> vase = Vase();
    // The object starts as a silhouette, so the first event gives Normal and the second brings the
    // silhouette back. The same command serves both directions.
    for (int32_t expected : {kNormal, kSilhouette}) {
        Held<CGCmdEvent> next = NextState();
        vase->ExecuteEvent(next.get());
        EXPECT_EQ(vase->m_nState, expected);
        EXPECT_TRUE(next->IsProcessed());
    }
    Held<CGCmdEvent> other(new CGCmdEvent());
    // The neighbouring command must leave the state alone and also stay unmarked, so that the
    // sender can tell it was not used here.
    other->m_nCmdID = EGCEC_NextState + 1;
    vase->ExecuteEvent(other.get());
    EXPECT_EQ(vase->m_nState, kSilhouette);
    EXPECT_FALSE(other->IsProcessed());
    // The base handles the flag events.
    Held<CGLogicEvent> hide(new CGLogicEvent());
    // m_nOff holds the flags to be cleared. The silhouette object does not stop this event, so its
    // Visible bit goes away.
    hide->m_nOff = EGLevObjFlags_Visible;
    vase->ExecuteEvent(hide.get());
    EXPECT_EQ(vase->m_nFlags & EGLevObjFlags_Visible, 0u);
}

TEST_F(SilhouetteObjectTest, TheViewModeAndTheStateChooseThePictureWithFallbacks) {
    Held<CGSilhouetteLevelObject> vase = Vase();
    CGExpSimpleGeometryR* real = vase->PeekGeometry();
    const Held<CGExpSimpleGeometryR> held(vase->PeekSilGeometry());
    // Held releases a reference at the end that PeekSilGeometry did not give, and this AddRef
    // makes up for it. The extra reference also keeps the picture alive when a case below sets the
    // silhouette to null and a later one puts it back.
    held->AddRef();
    CGExpSimpleGeometryR* sil = held.get();
    CGExpSimpleGeometryR* cur = vase->PeekMouseGeometry();
    struct SCase {
        int32_t mode;
        int32_t state;
        bool withSil;
        CGExpSimpleGeometryR* expected;
    };
    // Modes 0 and 2 follow the state, and mode 1 shows the cursor picture in both states. The real
    // picture is the fallback: for a silhouette that is missing, and for a mode such as 5 that is
    // not known, even in the silhouette state.
    const SCase cases[] = {
        {0, kSilhouette, true, sil},  {0, kNormal, true, real}, {2, kSilhouette, true, sil},
        {2, kNormal, true, real},     {1, kSilhouette, true, cur}, {1, kNormal, true, cur},
        {0, kSilhouette, false, real}, {5, kSilhouette, true, real},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " state " + std::to_string(c.state));
        // Each case sets the picture, the mode and the state anew, so the rows do not depend on
        // their order.
        vase->SetSilGeometry(c.withSil ? sil : nullptr);
        vase->m_nViewMode = c.mode;
        vase->m_nState = c.state;
        EXPECT_EQ(vase->GetCurrentGeometry(), c.expected);
    }
}

// The mouse reaches the object through the scene-object base, as the
// logic machine hands it on.
TEST_F(SilhouetteObjectTest, TheHoverFollowsTheMouseOnlyOverTheSilhouette) {
    Held<CGSilhouetteLevelObject> vase = Vase();
    CGLevelObject& object = *vase;
    vase->m_nState = kNormal;
    // The answer and the hover are separate things. The mouse message is accepted with true in the
    // Normal state as well, but it does not turn the hover on.
    EXPECT_TRUE(object.OnMouseMove(0.0f, 0.0f, 0));
    EXPECT_FALSE(vase->IsHovered()) << "not in state Normal";
    vase->m_nState = kSilhouette;
    // A press alone is enough to begin the hover; no move has to come before it.
    EXPECT_TRUE(object.OnMouseLBtnDown(0.0f, 0.0f, 0));
    EXPECT_TRUE(vase->IsHovered());
    Held<CGCmdEvent> next = NextState();
    vase->ExecuteEvent(next.get());
    EXPECT_TRUE(vase->IsHovered()) << "kept across the switch";
    // The object is in the Normal state by now. Leaving must clear the hover there too, or it
    // would reappear with the next switch back to the silhouette.
    EXPECT_TRUE(object.OnMouseLeave(0.0f, 0.0f, 0));
    EXPECT_FALSE(vase->IsHovered());
    vase->m_nState = kSilhouette;
    EXPECT_TRUE(object.OnMouseMove(0.0f, 0.0f, 0));
    EXPECT_TRUE(vase->IsHovered()) << "a move over the silhouette hovers again";
}

TEST_F(SilhouetteObjectTest, ADuplicateIsAlwaysASilhouetteSharingThePictures) {
    Held<CGSilhouetteLevelObject> vase = Vase();
    vase->m_nState = kNormal;
    vase->OnMouseMove(0.0f, 0.0f, 0);
    // These values differ from a new object's or are checked on the copy below. The opacity and
    // the enabled rect go over to the duplicate, while showing the rect does not.
    vase->m_fSilAlpha = 0.5f;
    vase->m_blEnableActiveRect = true;
    vase->m_blShowActiveRect = true;
    Held<CGLevelObject> made(vase->Duplicate());
    auto* copy = dynamic_cast<CGSilhouetteLevelObject*>(made.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Narrow(copy->GetName()), "vase_clone");
    EXPECT_EQ(copy->m_nState, kSilhouette);
    EXPECT_FALSE(copy->IsHovered());
    EXPECT_FALSE(copy->m_blShowActiveRect);
    EXPECT_TRUE(copy->m_blEnableActiveRect);
    EXPECT_FLOAT_EQ(copy->m_fSilAlpha, 0.5f);
    // The pointers are equal, so the pictures are shared and not copied. A change made inside a
    // geometry would be seen in both objects.
    EXPECT_EQ(copy->PeekGeometry(), vase->PeekGeometry());
    EXPECT_EQ(copy->PeekSilGeometry(), vase->PeekSilGeometry());
    EXPECT_EQ(copy->m_vPos, vase->m_vPos);
}

TEST_F(SilhouetteObjectTest, HitTestsUseTheCurrentPictureOrTheActiveRect) {
    Held<CGSilhouetteLevelObject> vase = Vase();
    // The object stands at (20, 30), so the silhouette of 8 reaches to (28, 38) and the real
    // picture of 10 to (30, 40). The point (27, 37) lies in both, and (29, 39) only in the real
    // one.
    EXPECT_TRUE(vase->HitTest(27.0f, 37.0f, nullptr));
    EXPECT_FALSE(vase->HitTest(29.0f, 39.0f, nullptr)) << "the silhouette is 8 wide";
    vase->m_nState = kNormal;
    EXPECT_TRUE(vase->HitTest(29.0f, 39.0f, nullptr));
    vase->m_blEnableActiveRect = true;
    // The active rect is relative to the position: -5 to 0 becomes 15 to 20 across and 25 to 30
    // down. It replaces the picture for hits, so (16, 26) now counts and (29, 39), still inside
    // the picture, no longer does.
    vase->m_rcActiveRect = {-5.0f, -5.0f, 0.0f, 0.0f, 0.0f};
    EXPECT_TRUE(vase->HitTest(16.0f, 26.0f, nullptr));
    EXPECT_FALSE(vase->HitTest(29.0f, 39.0f, nullptr));
}

TEST_F(SilhouetteObjectTest, DrawingRestoresThePlacementAndTheWorldStackAndShowsTheHintOnlyInTheSilhouette) {
    Held<CGSilhouetteLevelObject> vase = Vase();
    // The matrix is copied before drawing. With the scale of 2 set below, a drawing that wrote its
    // own placement into the shared geometry and left it there would show as a difference.
    const CGMatrix placement = vase->PeekSilGeometry()->m_mtrxWorld;
    vase->OnMouseMove(0.0f, 0.0f, 0);
    vase->m_vScale = {2.0f, 2.0f, 1.0f};
    ASSERT_TRUE(renderer->BeginScene());
    vase->Render(renderer.get());
    EXPECT_TRUE(renderer->EndScene());
    EXPECT_TRUE(kv3test::SameMatrix(vase->PeekSilGeometry()->m_mtrxWorld, placement));
    // A depth of 0 means that each matrix pushed while drawing was also popped. One left over
    // would shift whatever is drawn next.
    EXPECT_EQ(renderer->GetWorldStack().GetDepth(), 0);
}

TEST_F(SilhouetteObjectTest, RecordRoundTripsRejectsEveryCutAndStateKeepsTheState) {
    Held<CGSilhouetteLevelObject> vase = Vase();
    vase->m_nState = kNormal;
    vase->m_fSilAlpha = 0.25f;
    vase->m_vScale = {2.0f, 3.0f, 1.0f};
    vase->m_rcActiveRect = {1.0f, 2.0f, 3.0f, 4.0f, 0.0f};
    vase->m_blEnableActiveRect = true;
    // This is set so that the false expected after reading shows the flag being left out of the
    // record.
    vase->m_blShowActiveRect = true;
    ExpectRecordRoundTrip([&](CGFile& f) { return vase->Save(&f); },
                          [&](CGFile& in, CGFile& out) {
                              Held<CGLevelObject> read(Read(in));
                              auto* back = dynamic_cast<CGSilhouetteLevelObject*>(read.get());
                              // Returning false reports the failed read to the round-trip check
                              // before the null pointer can be used.
                              if (!back) return false;
                              EXPECT_EQ(back->m_nState, kNormal);
                              EXPECT_NE(back->PeekMouseGeometry(), nullptr);
                              EXPECT_FALSE(back->m_blShowActiveRect) << "not saved";
                              return back->Save(&out);
                          });
    ExpectEveryTruncationFails(SaveBytes(*vase),
                               [&](CGFile& file) { return Held<CGLevelObject>(Read(file)) != nullptr; });

    CGMemFile state(256, eventtest::kReadWrite);
    CGMemFile second(256, eventtest::kReadWrite);
    ASSERT_TRUE(vase->SaveState(&state, &second));
    state.Seek(0, FILE_BEGIN);
    second.Seek(0, FILE_BEGIN);
    // The saved state restores the Normal state as well, unlike Duplicate, which starts again as a
    // silhouette.
    Held<CGLevelObject> read(CGLevelObject::CreateFromStateFile(&state, &second, renderer.get(), nullptr, false));
    auto* back = dynamic_cast<CGSilhouetteLevelObject*>(read.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Narrow(back->GetName()), "vase");
    EXPECT_EQ(back->m_nState, kNormal);
    EXPECT_FLOAT_EQ(back->m_fSilAlpha, 0.25f);
    EXPECT_NE(back->PeekSilGeometry(), nullptr);
}

TEST_F(SilhouetteObjectTest, PropertiesOfferTheTwoStatesAndDropTheSilhouetteOnTheHiddenName) {
    Held<CGSilhouetteLevelObject> vase = Vase();
    // The 42 common properties come first, so 14 belong to this object, beginning with its heading
    // at index 42.
    ASSERT_EQ(vase->GetPropertyCount(), 56);
    EXPECT_EQ(Narrow(vase->GetPropertyName(42)), "Silhouette Level Object");
    EXPECT_EQ(vase->GetEnumCount(u"m_nState"), 2);
    EXPECT_EQ(Narrow(vase->GetEnumNames(u"m_nState")[1]), "Normal");
    EXPECT_EQ(vase->GetPropertyClassID(u"m_pSilGeometry"), 0x300);
    CEditParamValue value;
    value.SetBool(true);
    // This property is a command that copies the bounds of the current picture into the active
    // rect. The object is in its silhouette state, so the right edge is 8; the real picture would
    // give 10.
    ASSERT_TRUE(vase->SetProperty(u"cmd_set_active_by_bound_rect", value));
    EXPECT_FLOAT_EQ(vase->m_rcActiveRect.right, 8.0f) << "the silhouette's bounds";
    value.SetInt(7);
    EXPECT_TRUE(vase->SetProperty(u"m_pGeometry", value)) << "another type is taken without effect";
    EXPECT_NE(vase->PeekGeometry(), nullptr);
    value.SetInt(0);
    // Setting this name drops the silhouette picture, whatever the "small" in it suggests, and a
    // plain 0 is enough as the value. The real picture stays.
    ASSERT_TRUE(vase->SetProperty(u"m_pSmallGeometryDelete", value));
    EXPECT_EQ(vase->PeekSilGeometry(), nullptr);
    EXPECT_NE(vase->PeekGeometry(), nullptr);

    testing_support::EditParamsConformanceOptions options;
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*vase, options);
}

}  // namespace
}  // namespace KV3
