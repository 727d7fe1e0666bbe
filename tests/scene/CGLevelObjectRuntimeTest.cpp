// The scene object at run time: the per-frame update with its fades, scale
// pulse, vibration, mouse attachment and attached object; the hover pulse;
// the events the base applies; cursors, click texts and drawing the
// attached object.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "foundation/WaitBounds.h"
#include "platform/os/Random.h"
#include "render/CGERenderer.h"
#include "scene/CGAppearLOEvent.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGCreatePSLOEvent.h"
#include "scene/CGLevelObject.h"
#include "scene/CGLogicEvent.h"
#include "tests/scene/LevelObjectTestSupport.h"

namespace KV3 {
namespace {

using eventtest::MakeAs;
using eventtest::Narrow;
using objtest::FakeFrame;
using objtest::Held;
using objtest::NamedObject;

// The fade bits have two roles. In m_nAvailableFlags they say which fades an object may run, and
// in m_nFlags they say which fades are running now. SetFlags raises them when Visible changes, and
// Update clears each one when its fade ends.
constexpr uint32_t kVisible = EGLevObjFlags_Visible;
constexpr uint32_t kEnable = EGLevObjFlags_Enable;
constexpr uint32_t kAlphaIn = EGLevObjFlags_AlphaFadeIn;
constexpr uint32_t kAlphaOut = EGLevObjFlags_AlphaFadeOut;
constexpr uint32_t kScaleIn = EGLevObjFlags_ScaleFadeIn;
constexpr uint32_t kScaleOut = EGLevObjFlags_ScaleFadeOut;
constexpr uint32_t kCursor = EGLevObjFlags_ChangeMouseCursor;
constexpr float kFrame = 1.0f / 60.0f;

// A shown object with the given fades available.
Held<CGLevelObject> ShownObject(uint32_t fades, bool standardScale = false) {
    Held<CGLevelObject> object(new CGLevelObject());
    object->m_nAvailableFlags = kVisible | kEnable | fades;
    object->m_blStandardScaleInOut = standardScale;
    object->m_nFlags = kVisible | kEnable;
    return object;
}

// What a run of updates saw of the scale pulse and the alpha.
struct SPulseLog {
    int32_t peaks = 0;         // times the scale reached 1.2
    int32_t frames = 0;        // updates until every fade bit was clear
    // Set when the alpha changed in an update that both began and ended with pulse swings still to
    // run.
    bool alphaMovedDuringPulse = false;
    bool pulsedDuringAlphaFadeIn = false;  // scale off 1 while the alpha still fades in
};

// Steps the object one frame at a time until no fade bit is left or frameLimit is reached, so a
// fade that hangs fails the caller's checks rather than looping forever. The frame ids start at 1
// and rise because Update ignores a repeated id, so the object must not have been updated with id
// 1 before.
SPulseLog RunFades(CGLevelObject& object, int32_t frameLimit) {
    SPulseLog log;
    bool atPeak = false;
    for (int32_t frame = 1; frame <= frameLimit && (object.m_nFlags & CGLevelObject::kFadeFlags); ++frame) {
        // The pulse count and the alpha are read before the update so that they can be compared
        // with the values after it.
        const bool pulsing = object.m_nScalePulseCount > 0;
        const float alpha = object.m_fCurAlpha;
        object.Update(frame, kFrame);
        const bool alphaFadingIn = object.m_nFlags & kAlphaIn;
        ++log.frames;
        // The count must be above 0 on both sides of the update. The update that finishes the
        // pulse is left out, because the alpha fade may take over from there.
        if (pulsing && object.m_nScalePulseCount > 0 && object.m_fCurAlpha != alpha) log.alphaMovedDuringPulse = true;
        if (alphaFadingIn && object.m_fFadeScale != 1.0f) log.pulsedDuringAlphaFadeIn = true;
        // The exact comparison works because the scale is clamped to 1.2f at the top of a swing. A
        // step that merely passed near 1.2 would not count as a peak.
        const bool peak = object.m_fFadeScale == 1.2f;
        // Only the step onto the peak counts, so a scale that stays at 1.2 for several updates is
        // still one peak.
        if (peak && !atPeak) ++log.peaks;
        atPeak = peak;
    }
    return log;
}

// Update answers false when it did its work and true when this frame id was already handled. At
// the alpha speed of 1.7 per second, 0.1 s takes off 0.17, so 0.83 must survive the repeated id 1,
// and id 2 brings the alpha to 0.66.
TEST(CGLevelObjectRuntimeTest, UpdateRunsOncePerFrameId) {
    Held<CGLevelObject> object = ShownObject(kAlphaOut);
    object->SetFlags(0, kVisible);
    ASSERT_EQ(object->m_fCurAlpha, 1.0f);
    EXPECT_FALSE(object->Update(1, 0.1f));
    EXPECT_TRUE(object->Update(1, 0.1f));
    EXPECT_NEAR(object->m_fCurAlpha, 1.0f - 0.17f, 1e-6f) << "the second update changed nothing";
    EXPECT_FALSE(object->Update(2, 0.1f));
    EXPECT_NEAR(object->m_fCurAlpha, 1.0f - 0.34f, 1e-6f);
}

TEST(CGLevelObjectRuntimeTest, AlphaFadeOutEndsWithTheFirstUpdateBelowTheBottom) {
    Held<CGLevelObject> object = ShownObject(kAlphaOut);
    object->SetFlags(0, kVisible);
    int32_t frame = 0;
    // The limit of 100 frames ends the loop if the fade bit is never cleared. The frame count
    // check below then fails.
    while ((object->m_nFlags & kAlphaOut) && frame < 100) {
        // SetFlags has already cleared Visible here, so IsShown has to count a running fade-out as
        // shown. Otherwise the object would vanish on the first frame of its fade.
        EXPECT_TRUE(object->IsShown()) << "shown while fading, frame " << frame;
        EXPECT_GT(object->m_fCurAlpha, 0.0f);
        object->Update(++frame, kFrame);
    }
    // 1 / 1.7 = 0.588 s: 35 frames leave a little alpha, the 36th goes below 0.
    EXPECT_EQ(frame, 36);
    // The last step would land at about -0.02, since 36 steps of 1.7 / 60 make 1.02. The alpha is
    // clamped to exactly 0, and the fade bit goes in the same update.
    EXPECT_EQ(object->m_fCurAlpha, 0.0f);
    EXPECT_EQ(object->m_nFlags, kEnable);
    EXPECT_FALSE(object->IsShown());
}

TEST(CGLevelObjectRuntimeTest, AlphaFadeInStopsAtTheTopAlpha) {
    Held<CGLevelObject> object = ShownObject(kAlphaIn);
    object->m_nFlags = kEnable;
    object->m_fMaxAlphaValue = 0.5f;
    object->SetFlags(kVisible, 0);
    // SetFlags itself drops the alpha to the bottom value, so the first drawn frame of the fade
    // does not flash at full strength.
    ASSERT_EQ(object->m_fCurAlpha, 0.0f);
    object->Update(1, 0.25f);
    // 0.25 s at 1.7 per second gives 0.425, still below the top of 0.5. The next step would reach
    // 0.85, so it is clamped to 0.5 and ends the fade.
    EXPECT_NEAR(object->m_fCurAlpha, 0.425f, 1e-6f);
    EXPECT_TRUE(object->m_nFlags & kAlphaIn);
    object->Update(2, 0.25f);
    EXPECT_EQ(object->m_fCurAlpha, 0.5f);
    EXPECT_EQ(object->m_nFlags, kVisible | kEnable);
}

// With both fades available, SetFlags raises both bits at once, and Update runs them in turn: the
// pulse first, then the alpha. The object therefore stays fully opaque while it pulses.
TEST(CGLevelObjectRuntimeTest, HidingWithAScalePulsePulsesThreeTimesThenFadesOut) {
    Held<CGLevelObject> object = ShownObject(kScaleOut | kAlphaOut);
    object->SetFlags(0, kVisible);
    ASSERT_EQ(object->m_nFlags, kEnable | kScaleOut | kAlphaOut);
    const SPulseLog log = RunFades(*object, 1000);
    EXPECT_EQ(log.peaks, 3);
    EXPECT_FALSE(log.alphaMovedDuringPulse) << "the alpha fade-out waits for the pulse";
    EXPECT_EQ(object->m_nFlags, kEnable) << "all fades ended";
    EXPECT_EQ(object->m_fCurAlpha, 0.0f) << "the alpha faded out after the pulse";
    EXPECT_EQ(object->m_fFadeScale, 1.0f);
    EXPECT_EQ(object->m_nScalePulseCount, 0);
    // Six swings of 0.2 at 1.025 per second, then 0.59 s of alpha fade.
    EXPECT_NEAR(log.frames * kFrame, 6 * 0.2f / 1.025f + 1.0f / 1.7f, 0.15f);
}

// The order is the reverse of hiding: the alpha fades in while the scale rests at 1, and the three
// pulses follow. Both bits are set from the start, so the order comes from Update and not from
// SetFlags.
TEST(CGLevelObjectRuntimeTest, ShowingWithBothFadesFadesInFirstAndPulsesAfter) {
    Held<CGLevelObject> object = ShownObject(kScaleIn | kAlphaIn);
    object->m_nFlags = kEnable;
    object->SetFlags(kVisible, 0);
    ASSERT_EQ(object->m_nFlags, kVisible | kEnable | kScaleIn | kAlphaIn);
    const SPulseLog log = RunFades(*object, 1000);
    EXPECT_FALSE(log.pulsedDuringAlphaFadeIn);
    EXPECT_EQ(log.peaks, 3);
    EXPECT_EQ(object->m_nFlags, kVisible | kEnable);
    EXPECT_EQ(object->m_fCurAlpha, 1.0f);
    EXPECT_EQ(object->m_fFadeScale, 1.0f);
}

// With m_blStandardScaleInOut the scale runs once between 0 and 1 instead of pulsing. At 1.025 per
// second, half a second grows it from 0 to 0.5125, and the second half would pass 1, so it is
// clamped there. Shrinking mirrors this: 1 - 0.5125 = 0.4875, then clamped at 0.
TEST(CGLevelObjectRuntimeTest, StandardScaleGrowsAndShrinksAtTheFadeSpeeds) {
    Held<CGLevelObject> shown = ShownObject(kScaleIn, true);
    shown->m_nFlags = kEnable;
    shown->SetFlags(kVisible, 0);
    ASSERT_EQ(shown->m_fFadeScale, 0.0f);
    shown->Update(1, 0.5f);
    EXPECT_NEAR(shown->m_fFadeScale, 0.5125f, 1e-6f);
    EXPECT_TRUE(shown->m_nFlags & kScaleIn);
    shown->Update(2, 0.5f);
    EXPECT_EQ(shown->m_fFadeScale, 1.0f);
    EXPECT_EQ(shown->m_nFlags, kVisible | kEnable);

    Held<CGLevelObject> hidden = ShownObject(kScaleOut, true);
    hidden->SetFlags(0, kVisible);
    hidden->Update(1, 0.5f);
    EXPECT_NEAR(hidden->m_fFadeScale, 0.4875f, 1e-6f);
    hidden->Update(2, 0.5f);
    EXPECT_EQ(hidden->m_fFadeScale, 0.0f);
    EXPECT_EQ(hidden->m_nFlags, kEnable);
}

// Fades and pulses whose speeds are 0, below 0 or too slow to end still
// end, so whatever waits for an object to hide or show (a flight waiting
// for its shrink) goes on: at once (an update for each swing of a pulse)
// or within the longest motion for each swing.
TEST(CGLevelObjectRuntimeTest, FadesOfNoSpeedOrATinyOneEnd) {
    struct Fade {
        const char* what;
        uint32_t fades;
        bool standardScale;
        bool show;
        int32_t swings;  // changes the fades go through one after another
    };
    // A pulse counts as 7 swings: three times up and three times down, plus the alpha fade that
    // runs before it when showing or after it when hiding.
    const Fade fades[] = {
        {"alpha fade-in", kAlphaIn, false, true, 1},
        {"alpha fade-out", kAlphaOut, false, false, 1},
        {"standard scale in", kScaleIn, true, true, 1},
        {"standard scale out", kScaleOut, true, false, 1},
        {"pulse shown", kScaleIn | kAlphaIn, false, true, 7},
        {"pulse hidden", kScaleOut | kAlphaOut, false, false, 7},
    };
    struct Speed {
        float speed;
        float longest;  // for each swing
    };
    // For the first two speeds each swing may take one update. For the tiny speed each swing may
    // take up to kWaitLongestMotion.
    const Speed speeds[] = {{0.0f, kFrame}, {-1.0f, kFrame}, {1e-30f, kWaitLongestMotion}};
    for (const Fade& f : fades) {
        for (const Speed& v : speeds) {
            SCOPED_TRACE(testing::Message() << f.what << " at " << v.speed);
            Held<CGLevelObject> object = ShownObject(f.fades, f.standardScale);
            // Both directions get the speed, so one loop body serves the fades that show and the
            // fades that hide.
            object->m_fFadeAlphaSpeedIn = object->m_fFadeAlphaSpeedOut = v.speed;
            object->m_fFadeScaleSpeedIn = object->m_fFadeScaleSpeedOut = v.speed;
            if (f.show) {
                object->m_nFlags = kEnable;
                object->SetFlags(kVisible, 0);
            } else {
                object->SetFlags(0, kVisible);
            }
            // Without a running fade the loop below would not run at all, and the checks after it
            // would pass without testing anything.
            ASSERT_NE(object->m_nFlags & CGLevelObject::kFadeFlags, 0u);
            // The extra one per cent and one frame leave room for rounding in the summed time. For
            // a pulse at speed 0 the limit is 7 x 1.01 + 1 = 8.07 frames, so eight updates pass
            // and nine fail.
            const float limit = static_cast<float>(f.swings) * v.longest * 1.01f + kFrame;
            float elapsed = 0.0f;
            // The loop may run to twice the limit, so a fade that is too slow or does not end is
            // reported by the checks below instead of hanging the test.
            for (int32_t id = 1; (object->m_nFlags & CGLevelObject::kFadeFlags) && elapsed < 2.0f * limit; ++id) {
                object->Update(id, kFrame);
                elapsed += kFrame;
            }
            EXPECT_EQ(object->m_nFlags & CGLevelObject::kFadeFlags, 0u);
            EXPECT_LE(elapsed, limit);
            EXPECT_EQ(object->IsShown(), f.show);
        }
    }
}

// An alpha fade between bounds that are equal, or one float step apart,
// ends at a tiny speed too: over no span at its next update, over the
// smallest span within the longest motion, at the bound it runs to.
TEST(CGLevelObjectRuntimeTest, AlphaFadesOverNoSpanOrTheSmallestOneEnd) {
    const float low = 0.5f;
    struct Case {
        const char* what;
        float high;
        float seconds;  // the longest the fade may take
    };
    const Case cases[] = {
        {"equal bounds", low, kFrame},
        {"bounds one float step apart", std::nextafter(low, 1.0f), kWaitLongestMotion},
    };
    for (const Case& c : cases) {
        for (const float speed : {1e-6f, 1e-30f}) {
            for (const bool show : {true, false}) {
                SCOPED_TRACE(testing::Message() << c.what << " at " << speed << (show ? " showing" : " hiding"));
                Held<CGLevelObject> object = ShownObject(kAlphaIn | kAlphaOut);
                object->m_fMinAlphaValue = low;
                object->m_fMaxAlphaValue = c.high;
                object->m_fFadeAlphaSpeedIn = object->m_fFadeAlphaSpeedOut = speed;
                if (show) {
                    object->m_nFlags = kEnable;
                    object->SetFlags(kVisible, 0);
                } else {
                    object->SetFlags(0, kVisible);
                }
                ASSERT_NE(object->m_nFlags & CGLevelObject::kFadeFlags, 0u);
                float elapsed = 0.0f;
                for (int32_t id = 1; (object->m_nFlags & CGLevelObject::kFadeFlags) && elapsed < 2.0f * c.seconds;
                     ++id) {
                    object->Update(id, kFrame);
                    elapsed += kFrame;
                }
                EXPECT_EQ(object->m_nFlags & CGLevelObject::kFadeFlags, 0u);
                EXPECT_LE(elapsed, c.seconds);
                // The comparison is exact: the fade must land on its own bound, even when the
                // other bound is only one float step away.
                EXPECT_EQ(object->m_fCurAlpha, show ? c.high : low);
                EXPECT_EQ(object->IsShown(), show);
            }
        }
    }
}

// The time counts down only while it is above 0 and is not clamped. From 0.05 it goes to 0.02 and
// then to -0.01, where it stays. Code that asks whether an object vibrates must therefore test for
// above 0, not for different from 0.
TEST(CGLevelObjectRuntimeTest, VibrationRunsDownAndMayEndBelowZero) {
    Held<CGLevelObject> object(new CGLevelObject());
    object->m_fVibroTime = 0.05f;
    object->Update(1, 0.03f);
    EXPECT_NEAR(object->m_fVibroTime, 0.02f, 1e-6f);
    object->Update(2, 0.03f);
    EXPECT_NEAR(object->m_fVibroTime, -0.01f, 1e-6f);
    object->Update(3, 0.03f);
    EXPECT_NEAR(object->m_fVibroTime, -0.01f, 1e-6f) << "no longer vibrating, no longer counted";
}

TEST(CGLevelObjectRuntimeTest, VibrationOffsetDrawsXThenYOnlyWhileVibrating) {
    // The generator seeded with 1 yields 41, 18467, 6334.
    auto signedOf = [](int value) { return value / 32768.0f * 2.0f - 1.0f; };
    Held<CGLevelObject> object(new CGLevelObject());
    // The seed is set before the calls on the still object. If those calls spent a draw, the first
    // vibrating offset would no longer start with 41.
    plat::Random::Seed(1);
    object->m_fVibroTime = 0.0f;
    EXPECT_EQ(object->DrawVibrationOffset(), CGVector2{}) << "not vibrating";
    object->m_fVibroTime = -0.01f;
    EXPECT_EQ(object->DrawVibrationOffset(), CGVector2{}) << "run out below zero";
    object->m_fVibroTime = 0.5f;
    EXPECT_EQ(object->DrawVibrationOffset(), (CGVector2{signedOf(41), signedOf(18467)}))
        << "no draws were spent while still";
    // The first offset used two draws, x and then y, so the third number of the sequence is the x
    // of the second offset.
    EXPECT_EQ(object->DrawVibrationOffset().x, signedOf(6334)) << "drawn anew each time";
}

// Following the mouse needs a frame, a renderer in that frame and the MouseAttach flag. The steps
// add or remove one of these at a time, each under a new frame id, because Update would skip a
// repeated one. Without a frame or renderer the object keeps its place.
TEST(CGLevelObjectRuntimeTest, MouseAttachFollowsTheMouseKeepingZ) {
    CGERenderer renderer;
    renderer.SetMousePos(30, 40);
    Held<FakeFrame> frame(new FakeFrame(u"Hall"));
    Held<NamedObject> object(new NamedObject(u"lamp"));
    object->m_vPos = {1.0f, 2.0f, 7.0f};
    object->m_nFlags = EGLevObjFlags_MouseAttach;
    object->Update(1, kFrame);
    EXPECT_EQ(object->m_vPos, (CGVector3{1.0f, 2.0f, 7.0f})) << "no frame";
    object->SetFrame(frame.get());
    object->Update(2, kFrame);
    EXPECT_EQ(object->m_vPos, (CGVector3{1.0f, 2.0f, 7.0f})) << "a level without renderer";
    frame->m_pRenderer = &renderer;
    object->Update(3, kFrame);
    // Only x and y come from the mouse. The z of 7 is kept, so the object's depth does not change
    // while it is carried.
    EXPECT_EQ(object->m_vPos, (CGVector3{30.0f, 40.0f, 7.0f}));
    object->m_nFlags = 0;
    renderer.SetMousePos(5, 6);
    object->Update(4, kFrame);
    EXPECT_EQ(object->m_vPos, (CGVector3{30.0f, 40.0f, 7.0f})) << "not attached to the mouse";
}

// An attached object that counts its updates and dies on request.
class Mortal : public CGLevelObject {
public:
    bool Update(int32_t frameId, float seconds) override {
        // The base answers false only for the first update of a frame id, so the counter rises by
        // real updates and not by calls.
        if (!CGLevelObject::Update(frameId, seconds)) ++m_nUpdates;
        return false;
    }
    bool IsAlive() override { return m_blAlive; }
    bool Render(CGERenderer* renderer) override {
        // Keeps the world matrix that was in force while drawing, since RenderAttached puts the
        // old one back before the test can look at it.
        m_mSeen = renderer->GetWorldMatrix();
        return true;
    }
    int32_t m_nUpdates = 0;
    bool m_blAlive = true;
    CGMatrix m_mSeen;
};

TEST(CGLevelObjectRuntimeTest, AttachedObjectIsUpdatedOncePerFrameAndDroppedWhenDead) {
    Held<CGLevelObject> holder(new CGLevelObject());
    Held<Mortal> marker(new Mortal());
    holder->AttachObject(marker.get());
    holder->Update(1, kFrame);
    // The holder already passed id 1 on to the marker, so this direct call is the repeat that must
    // not count.
    marker->Update(1, kFrame);
    EXPECT_EQ(marker->m_nUpdates, 1) << "reached twice in one frame, updated once";
    marker->m_blAlive = false;
    // The holder updates the marker once more and lets go of it in the same call, which is why the
    // count still rises to 2.
    holder->Update(2, kFrame);
    EXPECT_EQ(marker->m_nUpdates, 2);
    EXPECT_EQ(holder->PeekAttached(), nullptr);
    // The one reference left is the test's own, so the holder has released the reference it took
    // in AttachObject.
    EXPECT_EQ(marker->GetRefCount(), 1);
}

TEST(CGLevelObjectRuntimeTest, RenderAttachedDrawsAtTheWorldPositionAndRestoresTheMatrix) {
    CGERenderer renderer;
    CGMatrix scale;
    scale.SetScaling(2.0f, 2.0f, 2.0f);
    // A scaling matrix that is already set shows whether RenderAttached combines its translation
    // with the current world matrix or replaces it.
    renderer.SetWorldMatrix(scale);
    Held<FakeFrame> frame(new FakeFrame(u"Hall"));
    frame->m_vWorld = {3.0f, 4.0f, 5.0f};
    Held<CGLevelObject> holder(new CGLevelObject());
    holder->SetFrame(frame.get());
    Held<Mortal> marker(new Mortal());
    holder->RenderAttached(&renderer);  // nothing attached: nothing drawn
    holder->AttachObject(marker.get());
    holder->RenderAttached(nullptr);
    EXPECT_EQ(marker->m_mSeen.m[3][0], 0.0f) << "no renderer, no drawing";
    holder->RenderAttached(&renderer);
    // The translation applied in the scaled frame: (3, 4, 5) x 2.
    EXPECT_EQ(marker->m_mSeen.m[3][0], 6.0f);
    EXPECT_EQ(marker->m_mSeen.m[3][1], 8.0f);
    EXPECT_EQ(marker->m_mSeen.m[3][2], 10.0f);
    // The marker still sees the scale of 2, so the translation was multiplied into the old matrix
    // and did not overwrite it.
    EXPECT_EQ(marker->m_mSeen.m[0][0], 2.0f);
    EXPECT_EQ(renderer.GetWorldMatrix().m[3][0], 0.0f) << "the world matrix is restored";
    EXPECT_EQ(renderer.GetWorldMatrix().m[0][0], 2.0f);
    holder->DetachObject();
}

// The states are 0 idle, 1 growing, 2 held and 3 shrinking, and the scale moves between 1 and 1.2.
// In 0.05 s it moves 0.1: from 1.15 it would reach 1.25, so it is clamped to 1.2 and held, and
// from 1.05 it would reach 0.95, so it is clamped to 1 and idles. Any fade bit stops both the
// scale and the state.
TEST(CGLevelObjectRuntimeTest, HoverPulseGrowsHoldsShrinksAndFreezesDuringFades) {
    struct SCase {
        const char* label;
        int32_t state;
        float scale;
        uint32_t flags;
        float seconds;
        int32_t stateAfter;
        float scaleAfter;
    };
    const SCase cases[] = {
        {"growing at 2 per second", 1, 1.0f, 0, 0.05f, 1, 1.1f},
        {"growing clamps at 1.2 and holds", 1, 1.15f, 0, 0.05f, 2, 1.2f},
        {"held does nothing", 2, 1.2f, 0, 0.5f, 2, 1.2f},
        {"shrinking at 2 per second", 3, 1.2f, 0, 0.05f, 3, 1.1f},
        {"shrinking clamps at 1 and idles", 3, 1.05f, 0, 0.05f, 0, 1.0f},
        {"idle does nothing", 0, 1.0f, 0, 0.5f, 0, 1.0f},
        {"an alpha fade-in freezes it", 1, 1.0f, kAlphaIn, 0.05f, 1, 1.0f},
        {"an alpha fade-out freezes it", 3, 1.2f, kAlphaOut, 0.05f, 3, 1.2f},
        {"a scale fade-in freezes it", 1, 1.0f, kScaleIn, 0.05f, 1, 1.0f},
        {"a scale fade-out freezes it", 1, 1.0f, kScaleOut, 0.05f, 1, 1.0f},
        {"other flags do not", 1, 1.0f, kVisible | kEnable, 0.05f, 1, 1.1f},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.label);
        Held<CGLevelObject> object(new CGLevelObject());
        object->m_nHoverState = c.state;
        object->m_fHoverScale = c.scale;
        object->m_nFlags = c.flags;
        object->UpdateHoverPulse(c.seconds);
        EXPECT_EQ(object->m_nHoverState, c.stateAfter);
        EXPECT_NEAR(object->m_fHoverScale, c.scaleAfter, 1e-6f);
    }
    Held<CGLevelObject> object(new CGLevelObject());
    object->StartHoverPulse();
    EXPECT_EQ(object->m_nHoverState, 1);
    // Stopping goes to shrinking rather than idle, so a pulse that is partly grown runs back to 1
    // instead of jumping.
    object->StopHoverPulse();
    EXPECT_EQ(object->m_nHoverState, 3);
    object->m_nHoverState = 1;
    // A full second would carry the scale to 1.2 if Update advanced the pulse. The caller has to
    // run UpdateHoverPulse itself.
    object->Update(1, 1.0f);
    EXPECT_EQ(object->m_fHoverScale, 1.0f) << "Update leaves the hover pulse alone";
}

// A named object whose children sort is counted.
class SortingParent : public NamedObject {
public:
    SortingParent() : NamedObject(u"box") {}
    void SortChildren(bool ascending) override {
        ++m_nSorts;
        m_blAscending = ascending;
    }
    int32_t m_nSorts = 0;
    // Starts as true, so the false that the test later finds can only come from a SortChildren
    // call.
    bool m_blAscending = true;
};

// Operation 0 sets and 1 adds. The mask bits are 1 for position, 2 for scale, 4 for angle and 8
// for vibration time. In the first case 1 | 4 with add gives (1, 2, 3) + (10, 20, 30) = (11, 22,
// 33) and 0.5 + 0.25 = 0.75, while scale and vibration stay as they were.
TEST(CGLevelObjectRuntimeTest, MoveEventSetsOrAddsTheMaskedFields) {
    struct SCase {
        const char* label;
        int32_t op;
        int32_t mask;
        CGVector3 pos;
        CGVector3 scale;
        float angle;
        float vibro;
    };
    // The object starts at (1, 2, 3), scale (2, 2, 2), angle 0.5, vibration
    // 1; the event carries (10, 20, 30), scale (3, 3, 3), angle 0.25 and 2.
    const SCase cases[] = {
        {"add Pos and AngleZ moves and turns, leaves the scale", 1, 1 | 4, {11, 22, 33}, {2, 2, 2}, 0.75f, 1.0f},
        {"set every field", 0, 15, {10, 20, 30}, {3, 3, 3}, 0.25f, 2.0f},
        {"add Scale and Vibro Time", 1, 2 | 8, {1, 2, 3}, {5, 5, 5}, 0.5f, 3.0f},
        {"mask 0 changes nothing", 0, 0, {1, 2, 3}, {2, 2, 2}, 0.5f, 1.0f},
        {"an unknown operation changes nothing", 2, 15, {1, 2, 3}, {2, 2, 2}, 0.5f, 1.0f},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.label);
        Held<NamedObject> object(new NamedObject(u"lamp"));
        object->m_vPos = {1, 2, 3};
        object->m_vScale = {2, 2, 2};
        object->m_fAngle = 0.5f;
        object->m_fVibroTime = 1.0f;
        Held<CGMoveEvent> event = MakeAs<CGMoveEvent>(EGLEID_MoveEvent);
        event->m_nCmdID = c.op;
        event->m_nFieldMask = c.mask;
        event->m_vPos = {10, 20, 30};
        event->m_vScale = {3, 3, 3};
        event->m_fAngleZ = 0.25f;
        event->m_fVibroTime = 2.0f;
        object->ExecuteEvent(event.get());
        EXPECT_EQ(object->m_vPos, c.pos);
        EXPECT_EQ(object->m_vScale, c.scale);
        EXPECT_FLOAT_EQ(object->m_fAngle, c.angle);
        EXPECT_FLOAT_EQ(object->m_fVibroTime, c.vibro);
        // The event is marked as processed in every case, even when the mask or the operation made
        // it change nothing.
        EXPECT_TRUE(event->IsProcessed());
    }
}

TEST(CGLevelObjectRuntimeTest, MoveEventSortsTheParentWhenAskedWhateverTheMask) {
    Held<SortingParent> parent(new SortingParent());
    Held<NamedObject> object(new NamedObject(u"lamp"));
    object->SetParentContainer(parent.get());
    Held<CGMoveEvent> event = MakeAs<CGMoveEvent>(EGLEID_MoveEvent);
    // With an empty mask nothing moves, so a sort can only be caused by m_blSortByZ.
    event->m_nFieldMask = 0;
    object->ExecuteEvent(event.get());
    EXPECT_EQ(parent->m_nSorts, 0);
    event->m_blSortByZ = true;
    object->ExecuteEvent(event.get());
    EXPECT_EQ(parent->m_nSorts, 1);
    EXPECT_FALSE(parent->m_blAscending);
    EXPECT_TRUE(event->IsProcessed());
    // One reference is the test's own and the other belongs to the link made by
    // SetParentContainer. A third would mean that the sort kept the one it took.
    EXPECT_EQ(parent->GetRefCount(), 2) << "the parent's reference is given back";
}

// Records what OnFlagsChanged is told.
class FlagWatcher : public CGLevelObject {
public:
    void OnFlagsChanged(uint32_t newlySet, uint32_t newlyCleared) override {
        m_nSet = newlySet;
        m_nCleared = newlyCleared;
        m_nFlagsSeen = m_nFlags;
        // The call is passed on, so the base still reacts to the change as it would without the
        // watcher.
        CGLevelObject::OnFlagsChanged(newlySet, newlyCleared);
    }
    uint32_t m_nSet = 0;
    uint32_t m_nCleared = 0;
    uint32_t m_nFlagsSeen = 0;
};

// The available flags change first: Drag is added and Click removed. The current flags are then
// cut down to the available ones, which drops Click. Only then do On and Off apply: Drag comes on,
// Click is refused as no longer available, and Enable goes off. That leaves Visible and Drag, and
// OnFlagsChanged hears only of the last step.
TEST(CGLevelObjectRuntimeTest, LogicAndAppearEventsNarrowTheFlagsBeforeSwitching) {
    constexpr uint32_t kClick = EGLevObjFlags_Click;
    constexpr uint32_t kDrag = EGLevObjFlags_DragAndDrop;
    for (int32_t kind : {EGLEID_LogicEvent, EGLEID_AppearLOEvent}) {
        SCOPED_TRACE(kind);
        Held<FlagWatcher> object(new FlagWatcher());
        object->m_nAvailableFlags = kVisible | kEnable | kClick;
        object->m_nFlags = kVisible | kEnable | kClick;
        Held<CGLogicEvent> event = MakeAs<CGLogicEvent>(kind);
        event->m_nAvailableOn = static_cast<int32_t>(kDrag);
        event->m_nAvailableOff = static_cast<int32_t>(kClick);
        event->m_nOn = static_cast<int32_t>(kDrag | kClick);
        event->m_nOff = static_cast<int32_t>(kEnable);
        object->ExecuteEvent(event.get());
        EXPECT_EQ(object->m_nAvailableFlags, kVisible | kEnable | kDrag);
        EXPECT_EQ(object->m_nFlags, kVisible | kDrag);
        EXPECT_EQ(object->m_nSet, kDrag);
        EXPECT_EQ(object->m_nCleared, kEnable) << "Click was dropped without notice";
        EXPECT_TRUE(event->IsProcessed());
    }
}

// Operation 0 overwrites a string, 1 fills it only when it is empty, and any other value leaves it
// alone. The inventory category follows its mask bit alone and ignores the operation.
TEST(CGLevelObjectRuntimeTest, ChangePropertyEventFillsTheMaskedStrings) {
    struct SCase {
        const char* label;
        int32_t op;
        const char16_t* before;
        const char16_t* after;
    };
    const SCase cases[] = {
        {"set replaces", 0, u"old", u"new"},
        {"set fills", 0, u"", u"new"},
        {"set if empty keeps a set string", 1, u"old", u"old"},
        {"set if empty fills an empty one", 1, u"", u"new"},
        {"an unknown operation changes nothing", 2, u"", u""},
    };
    // Each string field of the object with its mask bit and the event's.
    struct SField {
        int32_t bit;
        CGString CGLevelObject::*object;
        CGString CGChangePropertyEvent::*event;
    };
    const SField fields[] = {
        {0x1, &CGLevelObject::m_strMouseCur, &CGChangePropertyEvent::m_strMouseCur},
        {0x2, &CGLevelObject::m_strMouseCurDisable, &CGChangePropertyEvent::m_strMouseCurDisable},
        {0x4, &CGLevelObject::m_strDisableModalDialog, &CGChangePropertyEvent::m_strDisableModalDialog},
        {0x8, &CGLevelObject::m_strEnableModalDialog, &CGChangePropertyEvent::m_strEnableModalDialog},
        {0x10, &CGLevelObject::m_strEnableModalDlgOnCloseVarName,
         &CGChangePropertyEvent::m_strEnableModalDlgOnCloseVarName},
        {0x20, &CGLevelObject::m_strDisableModalDlgOnCloseVarName,
         &CGChangePropertyEvent::m_strDisableModalDlgOnCloseVarName},
        {0x80, &CGLevelObject::m_strDisableSound, &CGChangePropertyEvent::m_strDisableSound},
        {0x100, &CGLevelObject::m_strEnableSound, &CGChangePropertyEvent::m_strEnableSound},
    };
    for (const SCase& c : cases) {
        for (const SField& f : fields) {
            SCOPED_TRACE(std::string(c.label) + ", bit " + std::to_string(f.bit));
            Held<CGLevelObject> object(new CGLevelObject());
            for (const SField& g : fields) (object.get()->*g.object).Assign(c.before);
            object->m_nInventoryCategory = 3;
            Held<CGChangePropertyEvent> event = MakeAs<CGChangePropertyEvent>(EGLEID_ChangePropertyEvent);
            event->m_nCmdID = c.op;
            event->m_nFieldMask = f.bit | CGChangePropertyEvent::kFieldInventoryCategory;
            // Every string of the event is filled, although the mask names only one. A handler
            // that mixed up two bits would then show up as a change in the wrong field.
            for (const SField& g : fields) (event.get()->*g.event).Assign(u"new");
            event->m_nInventoryCategory = 6;
            object->ExecuteEvent(event.get());
            for (const SField& g : fields) {
                const char16_t* expected = g.bit == f.bit ? c.after : c.before;
                EXPECT_EQ(Narrow((object.get()->*g.object).GetText()), Narrow(expected)) << "bit " << g.bit;
            }
            EXPECT_EQ(object->m_nInventoryCategory, 6) << "the category applies whatever the operation";
            // The initial position still holds the value that means none was recorded, so this
            // event does not touch it.
            EXPECT_EQ(object->m_vInitialPos.x, CGLevelObject::kNoInitialPos) << "no initial-place bookkeeping";
            EXPECT_TRUE(event->IsProcessed());
        }
    }
}

// The object asks its frame for the target's position by path, name and GUI flag, then adds the
// offset: (10, 20, 30) + (0.5, 0.5, 0). If there is no frame, or the frame does not find the
// target, the old position stays. The same event is executed three times, with one condition more
// met each time.
TEST(CGLevelObjectRuntimeTest, RelocateEventMovesOntoTheTargetPlusTheOffset) {
    Held<FakeFrame> frame(new FakeFrame(u"Hall"));
    Held<NamedObject> object(new NamedObject(u"lamp"));
    object->m_vPos = {1, 2, 3};
    Held<CGRelocateToObjectEvent> event = MakeAs<CGRelocateToObjectEvent>(EGLEID_RelocateToObjectEvent);
    event->m_strPath.Assign(u"Root\\Hall\\");
    event->m_strTargetLOID.Assign(u"table");
    event->m_blGUICtrl = true;
    event->m_vDeltaPos = {0.5f, 0.5f, 0};

    object->ExecuteEvent(event.get());
    EXPECT_EQ(object->m_vPos, (CGVector3{1, 2, 3})) << "no frame";
    object->SetFrame(frame.get());
    object->ExecuteEvent(event.get());
    EXPECT_EQ(object->m_vPos, (CGVector3{1, 2, 3})) << "target not found";
    // The fake frame keeps what it was asked, which shows that the path and name arrive unchanged,
    // with the trailing separator.
    EXPECT_EQ(Narrow(frame->m_strAskedPath.GetText()), "Root\\Hall\\");
    EXPECT_EQ(Narrow(frame->m_strAskedName.GetText()), "table");
    EXPECT_TRUE(frame->m_blAskedGUI);
    frame->m_blHasTarget = true;
    frame->m_vTarget = {10, 20, 30};
    object->ExecuteEvent(event.get());
    EXPECT_EQ(object->m_vPos, (CGVector3{10.5f, 20.5f, 30}));
    EXPECT_TRUE(event->IsProcessed());
}

// An event that claims a kind its class is not.
class Impostor : public CGEvent {
public:
    explicit Impostor(int32_t kind) : CGEvent(kind, u"impostor", 0, EGEventHandler_LOID) {}
    int32_t GetClassID() override { return 1; }

protected:
    bool TransferOwn(CRecordTransfer&) override { return true; }
};

// A null event, a kind the base does not apply and a kind with the wrong class all leave the
// object alone. The event also stays unprocessed, so being marked means that a handler really
// accepted it.
TEST(CGLevelObjectRuntimeTest, OtherEventKindsAndMismatchedClassesAreIgnoredAndNotMarked) {
    Held<CGLevelObject> object(new CGLevelObject());
    object->m_nAvailableFlags = kVisible;
    Held<CGEvent> event = eventtest::Make(EGLEID_CmdEvent);
    object->ExecuteEvent(event.get());
    object->ExecuteEvent(nullptr);
    EXPECT_FALSE(event->IsProcessed());
    for (int32_t kind : {EGLEID_LogicEvent, EGLEID_MoveEvent, EGLEID_AppearLOEvent, EGLEID_ChangePropertyEvent,
                         EGLEID_RelocateToObjectEvent}) {
        SCOPED_TRACE(kind);
        Held<Impostor> impostor(new Impostor(kind));
        object->ExecuteEvent(impostor.get());
        EXPECT_FALSE(impostor->IsProcessed());
    }
    EXPECT_EQ(object->m_nAvailableFlags, kVisible);
}

// The two states treat an empty cursor differently. An enabled object hands it to the frame and
// answers true, while a disabled one hands over nothing and answers false.
TEST(CGLevelObjectRuntimeTest, UpdateMouseCursorPicksTheCursorByEnable) {
    struct SCase {
        const char* label;
        bool frame;
        uint32_t flags;
        const char16_t* cursor;
        const char16_t* disabled;
        bool result;
        const char16_t* set;  // null: no cursor handed to the frame
    };
    const SCase cases[] = {
        {"enabled takes the cursor", true, kCursor | kEnable, u"hand", u"no", true, u"hand"},
        {"enabled with an empty cursor still sets it", true, kCursor | kEnable, u"", u"no", true, u""},
        {"disabled takes the disabled cursor", true, kCursor, u"hand", u"no", true, u"no"},
        {"disabled without a disabled cursor sets none", true, kCursor, u"hand", u"", false, nullptr},
        {"without ChangeMouseCursor nothing", true, kEnable, u"hand", u"no", false, nullptr},
        {"without a frame nothing", false, kCursor | kEnable, u"hand", u"no", false, nullptr},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.label);
        Held<FakeFrame> frame(new FakeFrame(u"Hall"));
        Held<CGLevelObject> object(new CGLevelObject());
        if (c.frame) object->SetFrame(frame.get());
        object->m_nFlags = c.flags;
        object->m_strMouseCur.Assign(c.cursor);
        object->m_strMouseCurDisable.Assign(c.disabled);
        EXPECT_EQ(object->UpdateMouseCursor(5.0f, 6.0f, 0), c.result);
        // The call count separates an empty cursor that was set from no cursor set at all, which
        // the stored text alone could not show.
        EXPECT_EQ(frame->m_nCursorCalls, c.set ? 1 : 0);
        if (c.set) {
            EXPECT_EQ(Narrow(frame->m_strCursor.GetText()), Narrow(c.set));
        }
    }
}

// The Enable flag chooses between the enabled and the disabled set of texts, and an empty choice
// is answered with null. The disabled sound and close variable are left empty here, so both answer
// null once the flag is cleared.
TEST(CGLevelObjectRuntimeTest, ClickTextsFollowEnableAndAnswerNullWhenEmpty) {
    Held<NamedObject> object(new NamedObject(u"lamp"));
    object->m_strEnableModalDialog.Assign(u"dlgE");
    object->m_strEnableSound.Assign(u"sndE");
    object->m_strEnableModalDlgOnCloseVarName.Assign(u"varE");
    object->m_strDisableModalDialog.Assign(u"dlgD");
    object->m_strOnIncorrectDropMsg.Assign(u"wrong");

    object->m_nFlags = kEnable;
    EXPECT_EQ(Narrow(object->GetClickDialogName()), "dlgE");
    EXPECT_EQ(Narrow(object->GetClickSoundName()), "sndE");
    EXPECT_EQ(Narrow(object->GetClickDialogCloseVar()), "varE");
    // The state id is the object's name with _e appended when enabled and _d when disabled.
    EXPECT_EQ(Narrow(object->MakeStateStrID()), "lamp_e");

    object->m_nFlags = 0;
    EXPECT_EQ(Narrow(object->GetClickDialogName()), "dlgD");
    EXPECT_EQ(object->GetClickSoundName(), nullptr);
    EXPECT_EQ(object->GetClickDialogCloseVar(), nullptr);
    // The pointer is kept on purpose: the next call for another object overwrites the text behind
    // it. A caller that needs the id for longer must copy it first.
    const char16_t* first = object->MakeStateStrID();
    EXPECT_EQ(Narrow(first), "lamp_d");

    Held<NamedObject> other(new NamedObject(u"cup"));
    other->m_nFlags = kEnable;
    EXPECT_EQ(Narrow(other->MakeStateStrID()), "cup_e");
    EXPECT_EQ(Narrow(first), "cup_e") << "one buffer shared by all objects";

    EXPECT_EQ(Narrow(object->GetIncorrectDropMsg()), "wrong");
    // Unlike the click texts, this getter hands out the stored string as it is, so callers have to
    // test for an empty text and not for null.
    ASSERT_NE(object->GetSetToCursorSound(), nullptr);
    EXPECT_EQ(Narrow(object->GetSetToCursorSound()), "") << "stored texts answer even when empty";
}

}  // namespace
}  // namespace KV3
