// The scene-object base: flags and their notification, the fades started by
// showing and hiding, visibility, effective alpha, links, clean-up, the
// local matrix, depth orders and the name searches.
#include "scene/CGLevelObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "foundation/CGStringArray.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGEventArray.h"
#include "tests/scene/LevelObjectTestSupport.h"

namespace KV3 {
namespace {

using objtest::Held;
using eventtest::Narrow;
using objtest::FakeFrame;
using objtest::NamedObject;

// The aliases are uint32_t so that ORed combinations in the tables stay unsigned, like m_nFlags
// and the two arguments of SetFlags.
constexpr uint32_t kLevelObjectVisible = EGLevObjFlags_Visible;
constexpr uint32_t kLevelObjectEnable = EGLevObjFlags_Enable;
constexpr uint32_t kLevelObjectAlphaIn = EGLevObjFlags_AlphaFadeIn;
constexpr uint32_t kLevelObjectAlphaOut = EGLevObjFlags_AlphaFadeOut;
constexpr uint32_t kLevelObjectScaleIn = EGLevObjFlags_ScaleFadeIn;
constexpr uint32_t kLevelObjectScaleOut = EGLevObjFlags_ScaleFadeOut;

// Records what OnFlagsChanged is told.
class Recorder : public CGLevelObject {
public:
    // Keeps the masks of the latest call and counts the calls, so a notification with two empty
    // masks can be told from no notification.
    void OnFlagsChanged(uint32_t newlySet, uint32_t newlyCleared) override {
        ++m_nCalls;
        m_nSet = newlySet;
        m_nCleared = newlyCleared;
        // Passing the call on keeps the base reaction to a Visible change, so a recorded object
        // behaves like a plain one.
        CGLevelObject::OnFlagsChanged(newlySet, newlyCleared);
    }
    int32_t m_nCalls = 0;
    uint32_t m_nSet = 0;
    uint32_t m_nCleared = 0;
};

TEST(CGLevelObjectTest, NewObjectHasTheBaseDefaults) {
    Held<CGLevelObject> object(new CGLevelObject());
    // The reference made by new is the one Held takes over; a constructor that added another would
    // leave the object alive after the test.
    EXPECT_EQ(object->GetRefCount(), 1);
    EXPECT_EQ(object->m_nFlags, 0u);
    EXPECT_EQ(object->m_nAvailableFlags, kLevelObjectVisible | kLevelObjectEnable);
    EXPECT_EQ(object->GetCLSID(), 0);
    EXPECT_EQ(object->GetClassID(), 0x43C);
    EXPECT_EQ(object->GetName(), nullptr);
    // The base class has no place of its own and reports 1e38 instead, which puts it behind placed
    // objects in the ascending depth order.
    EXPECT_EQ(object->GetZ(), 1e38f);
    EXPECT_EQ(object->GetDepth(), 1e38f);
    EXPECT_EQ(object->GetScale(), (CGVector3{1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(object->m_vInitialPos, (CGVector3{-10000.0f, -10000.0f, 0.0f}));
    // The largest signed value is the default because a level's game mode is compared against it
    // as an upper limit, so no mode hides a new object.
    EXPECT_EQ(object->m_nVisibilityMode, 0x7FFFFFFF);
    EXPECT_FLOAT_EQ(object->m_fFadeAlphaSpeedIn, 1.7f);
    EXPECT_FLOAT_EQ(object->m_fFadeScaleSpeedOut, 1.025f);
    EXPECT_EQ(object->m_pArrOnClickEvents.Peek(), nullptr);
    EXPECT_EQ(object->Duplicate(), nullptr);
}

// One call of SetFlags. The available and before masks are written straight into the object, set
// and clear are the arguments, and after is expected both as return value and in m_nFlags. The
// notified masks hold only bits that really changed.
struct SFlagCase {
    const char* label;
    uint32_t available;
    uint32_t before;
    uint32_t set;
    uint32_t clear;
    uint32_t after;
    uint32_t notifiedSet;
    uint32_t notifiedCleared;
};

TEST(CGLevelObjectTest, SetFlagsSwitchesOnlyAvailableBitsAndNotifiesTheChanges) {
    // Both arguments are masked with the available bits, and clearing wins over setting. In the
    // fourth row Click and Visible are on and both are to be cleared, but only Visible is
    // available: Click stays on and only Visible is reported. In the last row Enable is set and
    // cleared in one call, so it ends at 0 and is reported as cleared, not as set.
    const SFlagCase cases[] = {
        {"Click is not available", kLevelObjectVisible | kLevelObjectEnable, 0, EGLevObjFlags_Click, 0, 0, 0, 0},
        {"showing without fades", kLevelObjectVisible | kLevelObjectEnable, 0, kLevelObjectVisible | kLevelObjectEnable,
         0, kLevelObjectVisible | kLevelObjectEnable, kLevelObjectVisible | kLevelObjectEnable, 0},
        {"a bit already set is not newly set", kLevelObjectVisible | kLevelObjectEnable, kLevelObjectEnable,
         kLevelObjectEnable | kLevelObjectVisible, 0, kLevelObjectEnable | kLevelObjectVisible, kLevelObjectVisible, 0},
        {"clearing an unavailable bit keeps it", kLevelObjectVisible, EGLevObjFlags_Click | kLevelObjectVisible, 0,
         EGLevObjFlags_Click | kLevelObjectVisible, EGLevObjFlags_Click, 0, kLevelObjectVisible},
        {"clearing a clear bit notifies nothing", kLevelObjectVisible | kLevelObjectEnable, kLevelObjectVisible, 0,
         kLevelObjectEnable, kLevelObjectVisible, 0, 0},
        {"set and clear of one bit clears it", kLevelObjectEnable, kLevelObjectEnable, kLevelObjectEnable,
         kLevelObjectEnable, 0, 0, kLevelObjectEnable},
    };
    for (const SFlagCase& c : cases) {
        SCOPED_TRACE(c.label);
        Held<Recorder> object(new Recorder());
        // Direct writes to the fields notify nobody, so the count checked below belongs to
        // SetFlags alone.
        object->m_nAvailableFlags = c.available;
        object->m_nFlags = c.before;
        EXPECT_EQ(object->SetFlags(c.set, c.clear), c.after);
        EXPECT_EQ(object->m_nFlags, c.after);
        // The notification comes once per call even when nothing changed: the Click row expects
        // one call with both masks 0.
        EXPECT_EQ(object->m_nCalls, 1);
        EXPECT_EQ(object->m_nSet, c.notifiedSet);
        EXPECT_EQ(object->m_nCleared, c.notifiedCleared);
    }
}

// The state before a show or hide and what must be found right after it, including the fade values
// which the change of Visible sets up.
struct SFadeCase {
    const char* label;
    uint32_t available;
    // Chooses between the two kinds of scale fade: with false a starting fade sets the scale to 1
    // and the pulse count to 6, with true showing grows from 0 without pulses.
    bool standardScale;
    uint32_t before;
    bool show;  // else hide
    uint32_t after;
    float alpha;
    float fadeScale;
    int32_t pulses;
    // A running fade-out still counts as shown although Visible is already off, so this is not
    // simply the Visible bit of after.
    bool shown;
};

// Alpha 0.5 between the bounds 0.2 and 0.9, fade scale 0.7, no pulse.
TEST(CGLevelObjectTest, ShowingAndHidingStartTheAvailableFades) {
    // With just these two bits available no fade can start; the rows add the fade they want to
    // see.
    const uint32_t base = kLevelObjectVisible | kLevelObjectEnable;
    // Starting a fade needs its available bit, but ending the opposite one does not: the first row
    // drops AlphaFadeOut though base lacks it. Alpha shows which way was taken: from 0.5 it goes
    // to 0.2 when AlphaFadeIn starts and to 0.9 when the object appears at once.
    const SFadeCase cases[] = {
        {"show without fades takes the top alpha and ends a fade-out", base, false, kLevelObjectAlphaOut, true,
         kLevelObjectVisible, 0.9f, 0.7f, 0, true},
        {"show with AlphaFadeIn starts at the bottom alpha", base | kLevelObjectAlphaIn, false, 0, true,
         kLevelObjectVisible | kLevelObjectAlphaIn, 0.2f, 0.7f, 0, true},
        {"show with ScaleFadeIn ends a scale fade-out and starts the pulse", base | kLevelObjectScaleIn, false,
         kLevelObjectScaleOut, true, kLevelObjectVisible | kLevelObjectScaleIn, 0.9f, 1.0f, 6, true},
        // The forced update finds a scale fade-out with no pulse left: it ends
        // the pulse at scale 1; the bits are not available, so they stay.
        {"show without ScaleFadeIn leaves a scale fade-out", base, false, kLevelObjectScaleOut, true,
         kLevelObjectVisible | kLevelObjectScaleOut, 0.9f, 1.0f, 0, true},
        {"show with a standard scale fade grows from 0", base | kLevelObjectScaleIn, true, 0, true,
         kLevelObjectVisible | kLevelObjectScaleIn, 0.9f, 0.0f, 0, true},
        {"hide without fades ends a fade-in", base, false, kLevelObjectVisible | kLevelObjectAlphaIn, false, 0, 0.9f,
         0.7f, 0, false},
        {"hide with AlphaFadeOut stays shown", base | kLevelObjectAlphaOut, false, kLevelObjectVisible, false,
         kLevelObjectAlphaOut, 0.9f, 0.7f, 0, true},
        {"hide with ScaleFadeOut ends a scale fade-in and pulses", base | kLevelObjectScaleOut, false,
         kLevelObjectVisible | kLevelObjectScaleIn, false, kLevelObjectScaleOut, 0.9f, 1.0f, 6, true},
        {"hide with a standard scale fade keeps the scale", base | kLevelObjectScaleOut, true, kLevelObjectVisible,
         false, kLevelObjectScaleOut, 0.9f, 0.7f, 0, true},
        {"Enable alone starts nothing", base | kLevelObjectAlphaIn, false, 0, true, kLevelObjectEnable, 0.5f, 0.7f, 0,
         false},
    };
    for (const SFadeCase& c : cases) {
        SCOPED_TRACE(c.label);
        Held<CGLevelObject> object(new CGLevelObject());
        object->m_nAvailableFlags = c.available;
        // The scale kind and the bounds have to be in place before SetFlags, because the fade
        // takes its start values inside that call.
        object->m_blStandardScaleInOut = c.standardScale;
        object->m_fMinAlphaValue = 0.2f;
        object->m_fMaxAlphaValue = 0.9f;
        object->m_fCurAlpha = 0.5f;
        object->m_fFadeScale = 0.7f;
        // Planting the old flags directly lets a row begin in the middle of a fade without the
        // start values that SetFlags would write.
        object->m_nFlags = c.before;
        // Only the last row expects exactly Enable, so the expected result doubles as the sign to
        // set Enable in place of Visible.
        const bool enableOnly = c.after == kLevelObjectEnable;
        if (c.show) {
            object->SetFlags(enableOnly ? kLevelObjectEnable : kLevelObjectVisible, 0);
        } else {
            object->SetFlags(0, kLevelObjectVisible);
        }
        EXPECT_EQ(object->m_nFlags, c.after);
        // These values are read after the update that a Visible change forces, so finding the
        // plain start values also shows that this update does not move a new fade on.
        EXPECT_FLOAT_EQ(object->m_fCurAlpha, c.alpha);
        EXPECT_FLOAT_EQ(object->m_fFadeScale, c.fadeScale);
        EXPECT_EQ(object->m_nScalePulseCount, c.pulses);
        // Hiding with AlphaFadeOut leaves only the fade bit, and the object must still count as
        // shown until the fade is over.
        EXPECT_EQ(object->IsShown(), c.shown);
    }
}

TEST(CGLevelObjectTest, OnFlagsChangedForcesOneUpdateWithAnotherFrameId) {
    Held<CGLevelObject> object(new CGLevelObject());
    // The first update with id 7 has to be accepted, since the later checks start from 7 as the
    // remembered id; the repeat with the same id answers true instead.
    ASSERT_FALSE(object->Update(7, 0.1f));
    EXPECT_TRUE(object->Update(7, 0.1f));
    object->SetFlags(kLevelObjectEnable, 0);
    EXPECT_EQ(object->m_nLastUpdateID, 7) << "no Visible change, no update";
    object->SetFlags(kLevelObjectVisible, 0);
    // The forced update leaves an id other than 7, so a regular update with 7 is not taken for a
    // repeat.
    EXPECT_EQ(object->m_nLastUpdateID, 5);
}

TEST(CGLevelObjectTest, SetCompletedSetsTheAvailableCompletionBits) {
    struct SCase {
        uint32_t available;
        uint32_t before;
        uint32_t after;
        uint32_t notified;
    };
    // The completion bits are 0xC1 together, cut down to what is available. In the second row all
    // three are available and 0x40 is already on, so the flags become 0xC1 while only 0x81 is
    // reported as new. In the last row none is available and 0x2 stays as it was.
    const SCase cases[] = {
        {0x6 | 0x41, 0, 0x41, 0x41},    // UILogicDrag not available
        {0x6 | 0xC1, 0x40, 0xC1, 0x81}, // UILogicClick was set already
        {0x6, 0x2, 0x2, 0},
    };
    for (const SCase& c : cases) {
        Held<Recorder> object(new Recorder());
        object->m_nAvailableFlags = c.available;
        object->m_nFlags = c.before;
        object->SetCompleted();
        EXPECT_EQ(object->m_nFlags, c.after);
        // The recorder starts with 0 in both masks, so the last row holds whether an empty
        // notification is sent or none at all.
        EXPECT_EQ(object->m_nSet, c.notified);
        EXPECT_EQ(object->m_nCleared, 0u);
    }
}

TEST(CGLevelObjectTest, ShownDependsOnFlagsReplacedAndTheLevelsGameMode) {
    struct SCase {
        const char* label;
        uint32_t flags;
        int32_t visibilityMode;
        int32_t gameMode;  // -1: the frame has no level; -2: no frame
        bool shown;
    };
    // An object with a level is shown while the game mode is not above its visibility mode: 2
    // against 2 passes, 3 against 2 does not. The last row has the mode -2147483648, which lies
    // below any limit as a signed number but would exceed 0x7FFFFFFF as an unsigned one and hide
    // the object.
    const SCase cases[] = {
        {"hidden", kLevelObjectEnable, 0x7FFFFFFF, -2, false},
        {"visible without frame in any mode", kLevelObjectVisible, 1, -2, true},
        {"a fade bit alone counts", kLevelObjectScaleIn, 0x7FFFFFFF, -2, true},
        {"Replaced hides a visible object", kLevelObjectVisible | EGLevObjFlags_Replaced, 0x7FFFFFFF, -2, false},
        {"frame without level", kLevelObjectVisible, 1, -1, true},
        {"Adv Norm in mode 2", kLevelObjectVisible, 2, 2, true},
        {"Adv Norm in mode 1", kLevelObjectVisible, 2, 1, true},
        {"Adv Norm not in mode 3", kLevelObjectVisible, 2, 3, false},
        {"All in mode 3", kLevelObjectVisible, 0x7FFFFFFF, 3, true},
        {"modes compare signed", kLevelObjectVisible, 0x7FFFFFFF, static_cast<int32_t>(0x80000000u), true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.label);
        // The frame is declared before the object, so the object goes first and lets go of a frame
        // that still exists.
        Held<FakeFrame> frame(new FakeFrame(u"Hall"));
        frame->m_nGameMode = c.gameMode;
        Held<CGLevelObject> object(new CGLevelObject());
        // Without a frame there is no game mode to ask for, and the visibility mode then has no
        // say.
        if (c.gameMode != -2) object->SetFrame(frame.get());
        object->m_nFlags = c.flags;
        object->m_nVisibilityMode = c.visibilityMode;
        EXPECT_EQ(object->IsShown(), c.shown);
    }
}

TEST(CGLevelObjectTest, EffectiveAlphaFollowsTheParentUnlessReplaced) {
    Held<FakeFrame> frame(new FakeFrame(u"Hall"));
    frame->m_fAlpha = 0.5f;
    Held<CGLevelObject> object(new CGLevelObject());
    object->m_fCurAlpha = 0.8f;
    object->m_fAlphaMul = 0.5f;
    // Own alpha times multiplier: 0.8 * 0.5 = 0.4. With the frame as parent its 0.5 comes on top,
    // giving 0.2.
    EXPECT_FLOAT_EQ(object->GetEffectiveAlpha(), 0.4f) << "no parent";
    object->SetFrame(frame.get());
    EXPECT_FLOAT_EQ(object->GetEffectiveAlpha(), 0.2f);
    object->m_nFlags = EGLevObjFlags_Replaced;
    // A replaced object leaves the parent's factor out, so the result is back at 0.4 although the
    // frame is still set.
    EXPECT_FLOAT_EQ(object->GetEffectiveAlpha(), 0.4f);

    // A parent container comes before the frame.
    Held<CGLevelObject> container(new CGLevelObject());
    container->m_fCurAlpha = 0.25f;
    // Replaced has to go first, or the container's alpha would be ignored as well.
    object->m_nFlags = 0;
    ASSERT_TRUE(object->SetParentContainer(container.get()));
    // 0.4 * 0.25 = 0.1. Only the container's factor counts; multiplying by the frame's 0.5 too
    // would give 0.05.
    EXPECT_FLOAT_EQ(object->GetEffectiveAlpha(), 0.1f);
    object->CleanUp();
}

TEST(CGLevelObjectTest, ParentIsTheContainerElseTheFrameAndGivesWorldPlace) {
    Held<FakeFrame> frame(new FakeFrame(u"Hall"));
    // Position and matrix are set separately because the object passes on two different answers of
    // its parent.
    frame->m_vWorld = {3.0f, 4.0f, 5.0f};
    frame->m_mWorld.SetTranslation(3.0f, 4.0f, 5.0f);
    Held<CGLevelObject> object(new CGLevelObject());

    CGMatrix matrix;
    // A scaling differs from both the zero and the identity matrix, so the comparison below
    // notices if a failed call resets its argument.
    matrix.SetScaling(2.0f, 2.0f, 2.0f);
    const CGMatrix before = matrix;
    EXPECT_EQ(object->GetParent(), nullptr);
    EXPECT_EQ(object->GetWorldPosition(), CGVector3{});
    // Null is the sign that there is no parent; a caller must then not expect a world matrix in
    // the argument.
    EXPECT_EQ(object->GetWorldMatrix(matrix), nullptr);
    EXPECT_EQ(0, std::memcmp(&matrix, &before, sizeof matrix)) << "the matrix is left as it was";

    // The return value tells whether there is a frame now, so passing null is answered with false.
    EXPECT_FALSE(object->SetFrame(nullptr));
    EXPECT_TRUE(object->SetFrame(frame.get()));
    // One reference belongs to the test's holder and one to the object.
    EXPECT_EQ(frame->GetRefCount(), 2);
    EXPECT_EQ(object->GetWorldPosition(), (CGVector3{3.0f, 4.0f, 5.0f}));
    EXPECT_EQ(object->GetWorldMatrix(matrix), &matrix);
    // The translation sits in the fourth row, so this is the frame's y.
    EXPECT_EQ(matrix.m[3][1], 4.0f);

    // GetParent hands out a reference which the caller must release; Held takes it over here, and
    // forgetting it would keep the frame alive.
    Held<IGLVCAPI> parent(object->GetParent());
    EXPECT_EQ(parent.get(), frame.get());
    EXPECT_EQ(frame->GetRefCount(), 3) << "the parent comes with a reference";
    parent.reset();

    Held<CGLevelFrame> frameRef(object->GetFrameRef());
    EXPECT_EQ(frameRef.get(), frame.get());
    frameRef.reset();
    EXPECT_EQ(object->GetLogicVMRef(), nullptr);

    Held<NamedObject> container(new NamedObject(u"box"));
    EXPECT_TRUE(object->SetParentContainer(container.get()));
    // The temporary holder lives to the end of the statement, so the reference is given back
    // before the counts are checked below.
    EXPECT_EQ(Held<IGLVCAPI>(object->GetParent()).get(), container.get());
    EXPECT_EQ(object->GetWorldPosition(), CGVector3{}) << "a container without parent is at the origin";
    // Null is answered with false but still takes effect: the container link is gone and the frame
    // becomes the parent again.
    EXPECT_FALSE(object->SetParentContainer(nullptr));
    EXPECT_EQ(Held<IGLVCAPI>(object->GetParent()).get(), frame.get());
    // The object's reference to the container was dropped with the link, leaving the test's own.
    EXPECT_EQ(container->GetRefCount(), 1);
}

TEST(CGLevelObjectTest, AttachingJoinsTheHoldersFrameAndNullOnlyDetaches) {
    Held<FakeFrame> frame(new FakeFrame(u"Hall"));
    Held<CGLevelObject> holder(new CGLevelObject());
    // The holder needs its frame before the attachment, because the marker takes over the frame
    // the holder has at that moment.
    holder->SetFrame(frame.get());
    Held<CGLevelObject> marker(new CGLevelObject());
    holder->AttachObject(marker.get());
    EXPECT_EQ(holder->PeekAttached(), marker.get());
    // The holder keeps a counted reference to what is attached, beside the one of the test.
    EXPECT_EQ(marker->GetRefCount(), 2);
    EXPECT_EQ(Held<CGLevelFrame>(marker->GetFrameRef()).get(), frame.get());
    // The marker now has both a frame and a container, and the container goes first as parent.
    EXPECT_EQ(Held<IGLVCAPI>(marker->GetParent()).get(), holder.get());

    // Null replaces nothing; it only releases the attached object, whose count falls from 2 to 1.
    holder->AttachObject(nullptr);
    EXPECT_EQ(holder->PeekAttached(), nullptr);
    EXPECT_EQ(marker->GetRefCount(), 1);
    // A marker keeps its own link to its holder, so both directions have to be undone before the
    // holder is back at one reference.
    marker->CleanUp();
    EXPECT_EQ(holder->GetRefCount(), 1) << "the marker let go of its holder";
}

TEST(CGLevelObjectTest, CleanUpDropsLinksAndArraysAndResetsTheCleanFields) {
    Held<FakeFrame> frame(new FakeFrame(u"Hall"));
    Held<CGLevelObject> object(new CGLevelObject());
    Held<CGLevelObject> attached(new CGLevelObject());
    Held<CGEventArray> events(new CGEventArray());
    Held<CGEvent> event(CGEvent::CreateByKind(EGLEID_CmdEvent));
    // The array takes a second reference to the event, which later shows whether the array was
    // really emptied.
    events->Add(event.get());
    object->SetFrame(frame.get());
    object->AttachObject(attached.get());
    // Assign adds a reference and leaves the test's own in place, while Adopt below takes over the
    // one that new made. Swapping them would free the array too early or never.
    object->m_pArrOnClickEvents.Assign(events.get());
    object->m_pArrOnWrongDragEvents.Adopt(new CGEventArray());
    // The fields get values unlike their defaults, so a field that clean-up forgets cannot pass by
    // accident.
    object->m_nFlags = 0x2A;
    object->m_nAvailableFlags = 0xFF;
    object->m_strInitialPosFramePath.Assign(u"Root\\");
    object->m_vInitialPos = {1.0f, 2.0f, 3.0f};
    object->m_vDragPosDelta = {1.0f, 1.0f, 1.0f};
    object->m_vHintPos = {4.0f, 4.0f, 4.0f};
    object->m_blHintPosEnable = true;
    object->m_nInventoryCategory = 3;
    object->m_fMinAlphaValue = 0.3f;
    object->m_fMaxAlphaValue = 0.6f;
    object->m_fVibroTime = 2.0f;
    object->m_fCurAlpha = 0.45f;
    object->m_fFadeAlphaSpeedIn = 9.0f;
    object->m_strMouseCur.Assign(u"hand");

    object->CleanUp();
    // This is a fixed mask with four bits, more than the two flags a new object offers, so
    // clean-up is not the same as going back to the constructor's state.
    EXPECT_EQ(object->m_nAvailableFlags, 0x18000006u);
    EXPECT_EQ(object->m_nFlags, 0u);
    EXPECT_EQ(object->m_pArrOnClickEvents.Peek(), nullptr);
    EXPECT_EQ(object->m_pArrOnWrongDragEvents.Peek(), nullptr);
    // The test still holds the array, so dropping the object's reference alone would leave the
    // event in it.
    EXPECT_EQ(events->GetCount(), 0) << "the array was emptied before it was let go";
    EXPECT_EQ(event->GetRefCount(), 1);
    EXPECT_EQ(frame->GetRefCount(), 2) << "only the attached object still holds the frame";
    EXPECT_EQ(object->PeekAttached(), nullptr);
    EXPECT_EQ(object->m_strInitialPosFramePath.GetLength(), 0);
    EXPECT_EQ(object->m_vInitialPos, (CGVector3{-10000.0f, -10000.0f, 0.0f}));
    EXPECT_EQ(object->m_vDragPosDelta, CGVector3{});
    EXPECT_EQ(object->m_vHintPos, CGVector3{});
    EXPECT_FALSE(object->m_blHintPosEnable);
    EXPECT_EQ(object->m_nInventoryCategory, 0);
    EXPECT_EQ(object->m_fMinAlphaValue, 0.0f);
    // The alpha bounds return to the full range from 0 to 1, while the current alpha keeps its
    // 0.45.
    EXPECT_EQ(object->m_fMaxAlphaValue, 1.0f);
    EXPECT_EQ(object->m_fVibroTime, 0.0f);
    // What clean-up leaves alone.
    EXPECT_EQ(object->m_fCurAlpha, 0.45f);
    EXPECT_EQ(object->m_fFadeAlphaSpeedIn, 9.0f);
    EXPECT_EQ(Narrow(object->m_strMouseCur.GetText()), "hand");
    // The attached object had joined the frame and the holder's children side; its own clean-up
    // gives back the last foreign references to both.
    attached->CleanUp();
    EXPECT_EQ(frame->GetRefCount(), 1);
    EXPECT_EQ(object->GetRefCount(), 1);
}

TEST(CGLevelObjectTest, BuildWorldMatrixScalesTurnsAndMoves) {
    Held<NamedObject> object(new NamedObject(u"o"));
    object->m_vPos = {10.0f, 20.0f, 30.0f};
    object->m_vScale = {2.0f, 3.0f, 4.0f};
    object->m_fAngle = 0.5f;
    CGMatrix m;
    // Starting from a known matrix keeps leftover values from hiding an entry that is not written.
    m.SetIdentity();
    EXPECT_EQ(&object->BuildWorldMatrix(m), &m);
    const float c = std::cos(0.5f);
    const float s = std::sin(0.5f);
    // Vectors are rows here: the scale comes first, then the turn about z, then the move in the
    // last row. That is why the x scale 2 multiplies the whole first row and the y scale 3 the
    // whole second; turning first would mix 2 and 3 within each row.
    const float expected[4][4] = {
        {2.0f * c, 2.0f * s, 0, 0}, {-3.0f * s, 3.0f * c, 0, 0}, {0, 0, 4.0f, 0}, {10.0f, 20.0f, 30.0f, 1.0f}};
    for (int r = 0; r < 4; ++r) {
        for (int col = 0; col < 4; ++col) EXPECT_FLOAT_EQ(m.m[r][col], expected[r][col]) << r << "," << col;
    }
}

TEST(CGLevelObjectTest, DepthOrdersKeepABandAndSurviveHugeDepths) {
    struct SCase {
        float a;
        float b;
        // The ascending result; the descending one must be its exact negative, with 0 for equal
        // depths in both.
        int32_t asc;
    };
    // Depths 0.000004 apart count as equal, while 0.5 apart do not. The span from -1e38 to 1e38 is
    // 2e38, which still fits a float, so even the extreme pair has a usable difference.
    const SCase cases[] = {
        {5.0f, 5.0f, 0},       {5.0f, 5.000004f, 0}, {5.0f, 5.5f, -1}, {7.0f, 5.0f, 1},
        {1e38f, 5.0f, 1},      {-1e38f, 1e38f, -1},  {1e38f, 1e38f, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " vs " + std::to_string(c.b));
        Held<NamedObject> a(new NamedObject(u"a"));
        Held<NamedObject> b(new NamedObject(u"b"));
        a->m_vPos.z = c.a;
        b->m_vPos.z = c.b;
        EXPECT_EQ(LevelObj_CompareByDepthAsc(a.get(), b.get()), c.asc);
        EXPECT_EQ(LevelObj_CompareByDepthDesc(a.get(), b.get()), -c.asc);
    }
    Held<CGLevelObject> base(new CGLevelObject());
    Held<NamedObject> near(new NamedObject(u"n"));
    near->m_vPos.z = 5.0f;
    EXPECT_EQ(LevelObj_CompareByDepthAsc(base.get(), near.get()), 1) << "a base object lies at 1e38";
    EXPECT_EQ(LevelObj_CompareByDepthDesc(base.get(), near.get()), -1);
    // Missing objects compare as equal on either side, so the comparison itself never has to read
    // them.
    EXPECT_EQ(LevelObj_CompareByDepthAsc(nullptr, near.get()), 0);
    EXPECT_EQ(LevelObj_CompareByDepthDesc(near.get(), nullptr), 0);
}

TEST(CGLevelObjectTest, NameSearchesSkipNamelessObjects) {
    Held<CGLevelObject> base(new CGLevelObject());
    // An object without a name does not match even the empty path, so an empty search cannot hit
    // it by chance.
    EXPECT_EQ(base->FindByPath(u""), nullptr);
    EXPECT_EQ(base->FindByPath(nullptr), nullptr);
    // The base class has nowhere to keep a name and drops it silently; classes with a name
    // override this.
    base->SetName(u"ignored");
    EXPECT_EQ(base->GetName(), nullptr);

    Held<NamedObject> key(new NamedObject(u"key"));
    EXPECT_EQ(key->FindByPath(u"lamp"), nullptr);
    EXPECT_EQ(key->FindByPath(nullptr), nullptr);
    Held<CGLevelObject> found(key->FindByPath(u"key"));
    EXPECT_EQ(found.get(), key.get());
    // A hit comes with its own reference, held by found; the misses above return null and leave
    // nothing to release.
    EXPECT_EQ(key->GetRefCount(), 2);

    CGStringArray names;
    EXPECT_TRUE(base->CollectEventNames(names));
    EXPECT_TRUE(key->CollectEventNames(names));
    // Each call appends to the list instead of replacing it, and the count is asserted because the
    // next lines index into it.
    ASSERT_EQ(names.GetCount(), 2);
    // Having no name does not stop the entry: what remains is the bare prefix.
    EXPECT_EQ(Narrow(names.GetAt(0)->GetText()), "OnSetObjToCursor_");
    EXPECT_EQ(Narrow(names.GetAt(1)->GetText()), "OnSetObjToCursor_key");
}

TEST(CGLevelObjectTest, InitialPlaceCategoriesRememberTheFramePathAndPosition) {
    struct SCase {
        int32_t category;
        bool remembers;
    };
    // The neighbours 4 and 7 pin both ends of the range that remembers a place.
    const SCase cases[] = {{5, true}, {6, true}, {4, false}, {7, false}};
    for (const SCase& c : cases) {
        SCOPED_TRACE("category " + std::to_string(c.category));
        Held<FakeFrame> frame(new FakeFrame(u"Hall"));
        Held<NamedObject> object(new NamedObject(u"coin"));
        object->SetFrame(frame.get());
        // A visible old value tells a path left alone from one that was overwritten or emptied.
        object->m_strInitialPosFramePath.Assign(u"old");
        object->m_vPos = {11.0f, 12.0f, 13.0f};
        object->SetInventoryCategory(c.category);
        EXPECT_EQ(object->m_nInventoryCategory, c.category);
        // The path names the frame and its ancestors with a closing backslash, and leaves out the
        // object itself.
        EXPECT_EQ(Narrow(object->m_strInitialPosFramePath.GetText()), c.remembers ? "Root\\Hall\\" : "old");
        // Categories that remember nothing leave the constructor's far-off position in place,
        // although the object stands at 11, 12, 13.
        const CGVector3 place = c.remembers ? CGVector3{11.0f, 12.0f, 13.0f} : CGVector3{-10000.0f, -10000.0f, 0.0f};
        EXPECT_EQ(object->m_vInitialPos, place);
    }
    Held<NamedObject> loose(new NamedObject(u"coin"));
    loose->m_strInitialPosFramePath.Assign(u"old");
    loose->m_vPos = {1.0f, 2.0f, 3.0f};
    // The position is remembered even without a frame; only the path has nothing to name.
    loose->SetInventoryCategory(5);
    EXPECT_EQ(loose->m_strInitialPosFramePath.GetLength(), 0) << "no frame: the path is emptied";
    // Moving the object to the origin first makes the return to 1, 2, 3 visible.
    loose->m_vPos = {};
    loose->MoveToInitialPos();
    EXPECT_EQ(loose->m_vPos, (CGVector3{1.0f, 2.0f, 3.0f}));
}

}  // namespace
}  // namespace KV3
