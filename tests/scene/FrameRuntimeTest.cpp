// A frame while its level plays: fades, the update and its timers, the
// drawing passes, on-demand resources, frame commands and events, locks,
// closing, discovery, and the level services frames hand on.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "foundation/WaitBounds.h"
#include "scene/CGLogicEvent.h"
#include "scene/CGNamespace.h"
#include "scene/CGSysCommand.h"
#include "scene/FrameFlags.h"
#include "scene/IGBalloonClose.h"
#include "scene/LevelObjectClassIds.h"
#include "tests/scene/LevelFixture.h"

namespace KV3 {
namespace {

using leveltest::AddFrame;
using leveltest::AddTraced;
using leveltest::Held;
using leveltest::TestLevel;
using leveltest::Text;
using leveltest::TracedObject;
using vmtest::Joined;

// Passed to AddTraced in place of its default flags when an object is to be drawn. An object made
// with just these two bits gets no time update from its frame unless it is shaking, which the
// update test relies on for "still" and "shaking".
constexpr uint32_t kShown = EGLevObjFlags_Visible | EGLevObjFlags_Enable;

// Builds a command event with the text in m_strArg1 and the number in m_fFloatArg. Close Frame
// reads them as path and delay; the namespace commands look at m_strLOID instead, so their tests
// set that field themselves. The caller keeps the Held past ExecuteEvent in order to ask
// IsProcessed afterwards.
Held<CGCmdEvent> FrameCommand(int32_t id, const char16_t* arg = u"", float number = 0.0f) {
    Held<CGCmdEvent> event = vmtest::Command(id);
    event->m_strArg1.Assign(arg);
    event->m_fFloatArg = number;
    return event;
}

// Both fade flags have to be set before StartFadeIn or StartFadeOut, since the start call decides
// between a gradual fade and an immediate jump. Hall, left without the flags, shows the jump in
// the second half.
TEST(FrameRuntimeTest, FadesStepWithTheirSpeeds) {
    TestLevel t;
    t.zoom->m_nFlags |= EGFrameFlags_AlphaFadeIn | EGFrameFlags_AlphaFadeOut;
    t.zoom->StartFadeIn(0.8f);
    EXPECT_EQ(t.zoom->GetEffectiveAlpha(), 0.0f);
    // Speed is alpha per second: 0.8 * 0.5 s adds 0.4, so alpha goes 0.4, 0.8 and then 1.2, held
    // at 1. The update id stays 1 in all three turns, so a repeated id doesn't hold the fade back.
    for (const float expected : {0.4f, 0.8f, 1.0f}) {
        t.zoom->OnTimeUpdate(1, 0.5f, false, true);
        EXPECT_FLOAT_EQ(t.zoom->m_fAlpha, expected);
    }
    // Reaching the end also resets the state to 0, which is how the other tests tell that no fade
    // is running.
    EXPECT_EQ(t.zoom->m_nFadeState, 0);
    EXPECT_EQ(t.zoom->GetEffectiveAlpha(), 1.0f);
    // Downwards the step is 2.5 * 0.2 s = 0.5, so two updates take alpha from 1 through 0.5 to 0
    // and end the fade.
    t.zoom->StartFadeOut(2.5f);
    t.zoom->OnTimeUpdate(2, 0.2f, false, true);
    EXPECT_FLOAT_EQ(t.zoom->GetEffectiveAlpha(), 0.5f);
    t.zoom->OnTimeUpdate(3, 0.2f, false, true);
    EXPECT_EQ(t.zoom->m_nFadeState, 0);
    EXPECT_EQ(t.zoom->m_fAlpha, 0.0f);

    // Without the flags the frame shows or hides at once.
    t.hall->StartFadeIn(0.8f);
    EXPECT_EQ(t.hall->m_fAlpha, 1.0f);
    EXPECT_EQ(t.hall->m_nFadeState, 0);
    t.hall->StartFadeOut(2.5f);
    EXPECT_EQ(t.hall->m_fAlpha, 0.0f);
    EXPECT_EQ(t.hall->m_nFadeState, 0);
    // SetAlpha clamps to the range 0 to 1: 3 becomes 1 and -1 becomes 0.
    t.hall->SetAlpha(3.0f);
    EXPECT_EQ(t.hall->m_fAlpha, 1.0f);
    t.hall->SetAlpha(-1.0f);
    EXPECT_EQ(t.hall->m_fAlpha, 0.0f);
}

// A fade whose speed is 0, below 0 or too slow to end still ends: the
// frame fades at once (at its next update) or within the longest motion,
// so the new frame appears and the old one stops being drawn over it.
TEST(FrameRuntimeTest, FadesOfNoSpeedOrATinyOneEnd) {
    struct Case {
        float speed;
        float seconds;  // of updates of 0.5 s until the fade ends
    };
    // Speeds 0 and -2.5 finish in the first update that carries time. At 1e-30 the alpha would
    // hardly move, so the longest motion bounds the fade. The ordinary 0.8 needs 1 / 0.8 = 1.25 s,
    // which updates of 0.5 s round up to 1.5 s.
    const Case cases[] = {{0.0f, 0.5f}, {-2.5f, 0.5f}, {1e-30f, kWaitLongestMotion}, {0.8f, 1.5f}};
    for (const Case& c : cases) {
        for (const bool in : {true, false}) {
            SCOPED_TRACE(testing::Message() << (in ? "fade-in" : "fade-out") << " at " << c.speed);
            TestLevel t;
            t.zoom->m_nFlags |= EGFrameFlags_AlphaFadeIn | EGFrameFlags_AlphaFadeOut;
            if (in) {
                t.zoom->StartFadeIn(c.speed);
            } else {
                t.zoom->StartFadeOut(c.speed);
            }
            // An update of zero seconds must leave even a fade of speed 0 running; the fade ends
            // with time passing, not with the mere call.
            t.zoom->OnTimeUpdate(1, 0.0f, false, true);
            EXPECT_NE(t.zoom->m_nFadeState, 0) << "no time, no change";
            float elapsed = 0.0f;
            // The bound of three longest motions turns a fade that never ends into a failed
            // comparison below instead of a test that hangs.
            for (int32_t id = 2; t.zoom->m_nFadeState != 0 && elapsed < 3.0f * kWaitLongestMotion; ++id) {
                t.zoom->OnTimeUpdate(id, 0.5f, false, true);
                elapsed += 0.5f;
            }
            // The elapsed time grows in steps of 0.5, so the 1e-30 row can match just while
            // kWaitLongestMotion is a multiple of half a second. A change of that constant may
            // call for another step here.
            EXPECT_FLOAT_EQ(elapsed, c.seconds);
            EXPECT_EQ(t.zoom->m_fAlpha, in ? 1.0f : 0.0f);
        }
    }
}

// The third argument of OnTimeUpdate carries the update on into child frames, and the fourth
// allows dead objects to be dropped. Three calls vary these two and the level's active state, with
// the journal giving the order of the updates.
TEST(FrameRuntimeTest, UpdateRunsTimedObjectsLastToFirstAndDropsTheDead) {
    TestLevel t;
    AddTraced(*t.zoom, u"first", t.journal);
    AddTraced(*t.zoom, u"still", t.journal, kShown);
    // A vibro time above 0 is enough to have an object updated that would otherwise be passed over
    // like "still".
    AddTraced(*t.zoom, u"shaking", t.journal, kShown)->m_fVibroTime = 1.0f;
    TracedObject* dead = AddTraced(*t.zoom, u"dead", t.journal);
    dead->m_blAlive = false;
    CGLevelFrame* child = AddFrame(*t.zoom, u"Drawer");
    AddTraced(*child, u"inner", t.journal);

    t.zoom->OnTimeUpdate(1, 0.1f, false, false);
    // Order is last added to first, and the dead object still gets its update. "inner" is missing
    // because the third argument is false.
    EXPECT_EQ(Joined(t.journal), "update:dead update:shaking update:first");
    // Four objects remain, the dead one among them, as the fourth argument is false. The child
    // frame Drawer isn't part of this count.
    EXPECT_EQ(t.zoom->GetChildCount(), 4);
    t.journal.clear();
    // This call does allow dropping, so the inactive level alone is what keeps the dead object.
    // Whatever it writes to the journal is cleared before the last call.
    t->SetActive(false);
    t.zoom->OnTimeUpdate(2, 0.1f, false, true);
    EXPECT_EQ(t.zoom->GetChildCount(), 4);  // only an active level drops them
    t->SetActive(true);
    t.journal.clear();
    t.zoom->OnTimeUpdate(3, 0.1f, true, true);
    // The child frame's object comes after all of the frame's own. The dead object is updated one
    // last time in the very call that drops it, leaving three.
    EXPECT_EQ(Joined(t.journal), "update:dead update:shaking update:first update:inner");
    EXPECT_EQ(t.zoom->GetChildCount(), 3);
}

// A running fade and two armed timers are set up so that an update slipping through would show. In
// 0.5 s alpha would rise from 0 to 0.4 and both timers would fall from 1 to 0.5; for the hidden
// frame all three stay put.
TEST(FrameRuntimeTest, HiddenOrLevellessFrameRunsNothing) {
    TestLevel t;
    AddTraced(*t.zoom, u"clock", t.journal);
    t.zoom->m_nFlags |= EGFrameFlags_AlphaFadeIn;
    t.zoom->StartFadeIn(0.8f);
    t.zoom->m_fCloseTimer = 1.0f;
    t.zoom->m_fLockBalloonTimer = 1.0f;
    t.zoom->m_blVisible = 0;
    t.zoom->OnTimeUpdate(1, 0.5f, true, true);
    t.zoom->Render(nullptr);
    EXPECT_EQ(Joined(t.journal), "");
    EXPECT_EQ(t.zoom->m_fAlpha, 0.0f);
    EXPECT_EQ(t.zoom->m_fCloseTimer, 1.0f);
    EXPECT_EQ(t.zoom->m_fLockBalloonTimer, 1.0f);

    // A frame outside a level has nowhere to take services from, so each call needs its own
    // fallback: the string id comes back untranslated, the hint is empty, the mouse press isn't
    // taken and timed objects aren't updated.
    Held<CGLevelFrame> loose(new CGLevelFrame());
    AddTraced(*loose, u"loose", t.journal);
    loose->OnTimeUpdate(1, 0.5f, false, true);
    EXPECT_EQ(Joined(t.journal), "");
    EXPECT_EQ(Text(loose->TranslateString(u"id")), "id");
    EXPECT_EQ(Text(loose->GetTextHint()), "");
    EXPECT_FALSE(loose->OnMouseLBtnDown(1.0f, 1.0f, 0));
    loose->CleanUp();
}

// Shown objects, then their attached objects, then enabled namespaces; the
// over-GUI pass draws only "Draw Over GUI" objects.
TEST(FrameRuntimeTest, RenderPassesAndNamespaces) {
    TestLevel t;
    AddTraced(*t.zoom, u"lens", t.journal, kShown);
    TracedObject* box = AddTraced(*t.zoom, u"box", t.journal, kShown | EGLevObjFlags_DrawOverGUI);
    Held<TracedObject> lid(new TracedObject(u"lid", t.journal, kShown));
    // The lid hangs on the box and isn't a child of the frame, so it is drawn through its holder
    // and has no load entry of its own in the journal below.
    box->AttachObject(lid.get());
    // The Held holders end with each turn, so the namespace and its object live on through the
    // references that the frame and the namespace keep.
    for (const bool enabled : {true, false}) {
        Held<CGNamespace> ns(new CGNamespace());
        ns->m_blEnable = enabled ? 1 : 0;
        t.zoom->AddNamespace(ns.get());
        Held<TracedObject> object(new TracedObject(enabled ? u"on" : u"off", t.journal, kShown));
        ns->AddChild(object.get());
    }
    t.journal.clear();
    leveltest::BareRenderer renderer;
    t.zoom->Render(renderer.get());
    // Loading also covers the disabled namespace, while drawing leaves it out: "load:off" appears
    // but "render:off" doesn't. All loading comes before the first drawing.
    EXPECT_EQ(Joined(t.journal), "load:lens load:box load:on load:off render:lens render:box render:lid render:on");
    t.journal.clear();
    t.zoom->RenderOverGUI(renderer.get());
    // The box is drawn in this pass as well as in the normal one. The lid lacks the over-GUI flag
    // itself and follows its holder. Nothing is loaded again.
    EXPECT_EQ(Joined(t.journal), "render:box render:lid");
}

// The pending mark drives the loading: adding an object sets it, the first draw loads and clears
// it, and a device loss sets it again.
TEST(FrameRuntimeTest, OnDemandResourcesLoadOnFirstDrawAndAfterDeviceLoss) {
    TestLevel t;
    AddTraced(*t.zoom, u"lens", t.journal, kShown);
    EXPECT_EQ(t.zoom->m_blResourcesPending, 1);
    t.zoom->Render(nullptr);
    t.zoom->Render(nullptr);
    // Two draws but one load, since the second finds the mark cleared.
    EXPECT_EQ(Joined(t.journal), "load:lens render:lens render:lens");
    EXPECT_EQ(t.zoom->m_blResourcesPending, 0);
    t.journal.clear();
    // The calls go to Hall, the parent, and reach Zoom below it. Creating must not load at once in
    // an on-demand frame, so just "free" is written and the frame is pending again.
    t.hall->OnReleaseResources(nullptr, 17);
    t.hall->OnCreateResources(nullptr, 17);
    EXPECT_EQ(Joined(t.journal), "free:lens");  // an on-demand frame waits
    EXPECT_EQ(t.zoom->m_blResourcesPending, 1);
    t.journal.clear();
    t->SetActiveFrame(t.zoom);
    // Activation loads before it does anything else the journal records, so the check looks at the
    // first entry and leaves open what follows.
    EXPECT_EQ(t.journal.front(), "load:lens");
}

TEST(FrameRuntimeTest, ActivationDiscoversAndPassesDiscoveryDown) {
    TestLevel t;
    // Clearing at the root passes down the tree, so Hall and Zoom start undiscovered and what is
    // found set later comes from the activation.
    t.root->SetDiscovered(false);
    CGLevelFrame* drawer = AddFrame(*t.zoom, u"Drawer", EGFrameType_FullScreenZoom);
    CGLevelFrame* locked = AddFrame(*t.zoom, u"Safe", EGFrameType_MG);
    locked->LockDiscover();
    CGLevelFrame* hub = AddFrame(*t.zoom, u"Garden", EGFrameType_Hub);
    CGLevelFrame* behindHub = AddFrame(*hub, u"Shed", EGFrameType_MiniZoom);
    // Discovery runs down from the activated frame and stops at a locked frame and at a hub. Shed
    // could be discovered itself but lies behind the hub Garden, so it isn't reached. Nothing
    // passes upwards either: Hall stays undiscovered.
    t->SetActiveFrame(t.zoom);
    const auto discovered = [](CGLevelFrame* frame) { return (frame->m_nFlags & EGFrameFlags_Discovered) != 0; };
    EXPECT_TRUE(discovered(t.zoom));
    EXPECT_TRUE(discovered(drawer));
    EXPECT_FALSE(discovered(locked));
    EXPECT_FALSE(discovered(hub));
    EXPECT_FALSE(discovered(behindHub));
    EXPECT_FALSE(discovered(t.hall));
}

// Unlocking removes the lock in both cases, but discovers the frame and those below it just when
// the hub above, Hall, is discovered itself.
TEST(FrameRuntimeTest, UnlockDiscoverDependsOnTheNearestHub) {
    struct Case {
        bool hubDiscovered;
        bool expectDiscovered;
    };
    for (const Case& c : {Case{true, true}, Case{false, false}}) {
        TestLevel t;
        t.root->SetDiscovered(false);
        t.hall->SetDiscovered(c.hubDiscovered);
        CGLevelFrame* inner = AddFrame(*t.zoom, u"Drawer", EGFrameType_FullScreenZoom);
        t.zoom->LockDiscover();
        // The bit is cleared by hand so that UnlockDiscover is the one call that can have set it
        // when it is checked.
        t.zoom->m_nFlags &= ~static_cast<uint32_t>(EGFrameFlags_Discovered);
        t.zoom->UnlockDiscover();
        EXPECT_EQ(t.zoom->m_nFlags & EGFrameFlags_LockDiscover, 0u);
        EXPECT_EQ((t.zoom->m_nFlags & EGFrameFlags_Discovered) != 0, c.expectDiscovered);
        EXPECT_EQ((inner->m_nFlags & EGFrameFlags_Discovered) != 0, c.expectDiscovered);
        EXPECT_EQ(t.zoom->IsUnderDiscoveredHub(), c.hubDiscovered);
    }
    // With no hub anywhere above, the search up the parents runs out and the answer is false.
    Held<CGLevelFrame> noHub(new CGLevelFrame());
    noHub->m_nFrameType = EGFrameType_HO;
    EXPECT_FALSE(noHub->IsUnderDiscoveredHub());
}

// With true the search doesn't look behind frames locked against discovery; with false it ignores
// the locks. Locking Hall therefore hides the objective of Zoom, one level further down, from the
// first kind of search alone.
TEST(FrameRuntimeTest, ObjectiveSearchRespectsLocks) {
    TestLevel t;
    EXPECT_FALSE(t.root->HasObjective(false));
    t.zoom->m_nFlags |= EGFrameFlags_Objective;
    EXPECT_TRUE(t.root->HasObjective(true));
    t.hall->LockDiscover();
    EXPECT_FALSE(t.root->HasObjective(true));
    EXPECT_TRUE(t.root->HasObjective(false));
}

// Each frame command: what it changes, and that it is marked processed.
TEST(FrameRuntimeTest, FrameCommandsChangeTheFrame) {
    struct Case {
        int32_t command;
        const char16_t* arg;
        uint32_t flagsBefore;
        uint32_t flagsAfter;
        const char* pathAfter;
    };
    // The rows start from the default flags plus at most the bit under test, and the whole word is
    // compared afterwards, so a command that touches a bit beyond its own fails too.
    const uint32_t keep = CGLevelFrame::kDefaultFlags;
    const Case cases[] = {
        {EGCEC_LockFrame, u"Root\\Hall\\", keep, keep | EGFrameFlags_Locked, "Root\\Hall\\"},
        {EGCEC_LockFrame, u"", keep, keep | EGFrameFlags_Locked, "old"},
        {EGCEC_UnlockFrame, u"", keep | EGFrameFlags_Locked, keep, "old"},
        {EGCEC_LockDiskoverFrame, u"", keep, keep | EGFrameFlags_LockDiscover, "old"},
        // Hall, the hub above, is discovered: unlocking discovers the frame.
        {EGCEC_UnlockDiskoverFrame, u"", keep | EGFrameFlags_LockDiscover, keep | EGFrameFlags_Discovered, "old"},
    };
    for (const Case& c : cases) {
        TestLevel t;
        t.zoom->m_nFlags = c.flagsBefore;
        // A known path shows whether a command writes it: Lock Frame with a path replaces "old",
        // while an empty argument leaves it standing.
        t.zoom->m_strOnCloseSetActiveFramePath.Assign(u"old");
        Held<CGCmdEvent> event = FrameCommand(c.command, c.arg);
        t.zoom->ExecuteEvent(event.get());
        EXPECT_EQ(t.zoom->m_nFlags, c.flagsAfter) << c.command;
        EXPECT_EQ(Text(t.zoom->m_strOnCloseSetActiveFramePath.GetText()), c.pathAfter) << c.command;
        EXPECT_TRUE(event->IsProcessed()) << c.command;
    }
}

// The namespace is looked up by the name in the event's m_strLOID. A name that matches nothing
// changes no namespace, yet the command still counts as processed.
TEST(FrameRuntimeTest, NamespaceCommandsSwitchTheNamedNamespace) {
    TestLevel t;
    Held<CGNamespace> ns(new CGNamespace());
    ns->m_strID.Assign(u"night");
    t.zoom->AddNamespace(ns.get());
    Held<CGCmdEvent> off = FrameCommand(EGCEC_DisableNamespace);
    off->m_strLOID.Assign(u"night");
    t.zoom->ExecuteEvent(off.get());
    EXPECT_FALSE(ns->IsEnabled());
    Held<CGCmdEvent> on = FrameCommand(EGCEC_EnableNamespace);
    on->m_strLOID.Assign(u"night");
    t.zoom->ExecuteEvent(on.get());
    EXPECT_TRUE(ns->IsEnabled());
    Held<CGCmdEvent> missing = FrameCommand(EGCEC_DisableNamespace);
    missing->m_strLOID.Assign(u"day");
    t.zoom->ExecuteEvent(missing.get());
    EXPECT_TRUE(ns->IsEnabled());
    EXPECT_TRUE(missing->IsProcessed());
}

// Showing the lock finds the lock object by its name and arms a timer that lasts as long as the
// frame's fade-in, so the balloon waits until the frame is fully visible: 1 / 0.8 = 1.25 s.
TEST(FrameRuntimeTest, LockShowsTheLockObjectAndArmsTheBalloon) {
    TestLevel t;
    TracedObject* lock = AddTraced(*t.zoom, CGLevelFrame::kLockObjectName, t.journal, 0);
    // Both flag words start at 0, so the bits found after ShowLock are exactly those it sets, the
    // same in both.
    lock->m_nAvailableFlags = 0;
    t.zoom->m_fFadeInAlphaSpeed = 0.8f;
    t.zoom->ShowLock();
    EXPECT_EQ(lock->m_nFlags, 0x206u);
    EXPECT_EQ(lock->m_nAvailableFlags, 0x206u);
    EXPECT_FLOAT_EQ(t.zoom->m_fLockBalloonTimer, 1.25f);
    Held<CGCmdEvent> unlock = FrameCommand(EGCEC_UnlockFrame);
    // Unlocking hides the lock object again but doesn't stop the balloon timer: the next update
    // still counts down from 1.25.
    t.zoom->ExecuteEvent(unlock.get());
    EXPECT_EQ(lock->m_nFlags, 0u);
    // The balloon timer runs out once.
    t.zoom->m_nFlags |= EGFrameFlags_Locked;
    t.zoom->OnTimeUpdate(1, 1.0f, false, true);
    EXPECT_FLOAT_EQ(t.zoom->m_fLockBalloonTimer, 0.25f);
    // 0.25 - 1 falls below 0, and the timer is then stored as -1, the value for "off", so it can't
    // run out a second time.
    t.zoom->OnTimeUpdate(2, 1.0f, false, true);
    EXPECT_EQ(t.zoom->m_fLockBalloonTimer, -1.0f);
    // A frame that fades in at once (no speed) shows it at the next update,
    // one too slow to end when its bounded fade has run.
    t.zoom->m_fFadeInAlphaSpeed = 0.0f;
    t.zoom->ShowLock();
    // Even with no fade to wait for, the timer gets a value above 0; 0 or less couldn't be told
    // from a timer that has run out. An update of 0.01 s is enough to end it.
    EXPECT_GT(t.zoom->m_fLockBalloonTimer, 0.0f);
    t.zoom->OnTimeUpdate(3, 0.01f, false, true);
    EXPECT_EQ(t.zoom->m_fLockBalloonTimer, -1.0f) << "run out";
    t.zoom->m_fFadeInAlphaSpeed = 1e-30f;
    t.zoom->ShowLock();
    EXPECT_FLOAT_EQ(t.zoom->m_fLockBalloonTimer, kWaitLongestMotion);
}

// Close Frame: 0 closes at once unless the timer runs; another value only
// arms the timer (and sets the path) when it is off.
TEST(FrameRuntimeTest, CloseFrameArmsOrFiresTheCloseTimer) {
    struct Case {
        float timerBefore;
        float argument;
        const char16_t* path;
        float timerAfter;
        const char* pathAfter;
        bool switched;
    };
    // A timer of -1 is off. With the timer at 1, an argument of 0 changes nothing, not even the
    // path, whereas 2 takes the new path but leaves the timer at 1. An argument as small as
    // 0.000001 counts as 0 and closes at once. -3 becomes a timer of 0, which hasn't fired yet
    // when the command returns.
    const Case cases[] = {
        {-1.0f, 0.0f, u"", -1.0f, "Root\\Hall\\", true},
        {1.0f, 0.0f, u"Root\\", 1.0f, "Root\\Hall\\", false},
        {1.0f, 2.0f, u"Root\\", 1.0f, "Root\\", false},
        {-1.0f, 2.0f, u"Root\\", 2.0f, "Root\\", false},
        {-1.0f, 0.000001f, u"", -1.0f, "Root\\Hall\\", true},
        // A delay below 0 closes at the next update, a huge one within the
        // longest delay.
        {-1.0f, -3.0f, u"", 0.0f, "Root\\Hall\\", false},
        {-1.0f, 3e38f, u"", kWaitLongestDelay, "Root\\Hall\\", false},
    };
    for (const Case& c : cases) {
        TestLevel t;
        // Zoom has to be the active frame first, or a switch to Hall couldn't be seen.
        t->SetActiveFrame(t.zoom);
        t.zoom->m_strOnCloseSetActiveFramePath.Assign(u"Root\\Hall\\");
        t.zoom->m_fCloseTimer = c.timerBefore;
        Held<CGCmdEvent> close = FrameCommand(EGCEC_CloseFrame, c.path, c.argument);
        t.zoom->ExecuteEvent(close.get());
        EXPECT_EQ(t.zoom->m_fCloseTimer, c.timerAfter) << c.argument;
        EXPECT_EQ(Text(t.zoom->m_strOnCloseSetActiveFramePath.GetText()), c.pathAfter) << c.argument;
        EXPECT_EQ(t->PeekActiveFrame() == t.hall, c.switched) << c.argument;
        EXPECT_TRUE(close->IsProcessed());
    }
}

// The time goes in through the level, which updates its active frame. 1 - 0.6 leaves 0.4 and Zoom
// stays; the second step goes below 0, switches to the path and puts the timer back to -1.
TEST(FrameRuntimeTest, CloseTimerFiresWhenItRunsOut) {
    TestLevel t;
    t->SetActiveFrame(t.zoom);
    t.zoom->m_strOnCloseSetActiveFramePath.Assign(u"Root\\Hall\\");
    t.zoom->m_fCloseTimer = 1.0f;
    t->OnTimeUpdate(0.6f);
    EXPECT_EQ(t->PeekActiveFrame(), t.zoom);
    t->OnTimeUpdate(0.6f);
    EXPECT_EQ(t->PeekActiveFrame(), t.hall);
    EXPECT_EQ(t.zoom->m_fCloseTimer, -1.0f);
}

// A dead locked-message balloon closes its frame in the same update, unless
// the close timer runs.
TEST(FrameRuntimeTest, ClosedLockBalloonSendsTheFrameAway) {
    for (const bool timerRuns : {false, true}) {
        TestLevel t;
        t->SetActiveFrame(t.zoom);
        t.zoom->m_strOnCloseSetActiveFramePath.Assign(u"Root\\Hall\\");
        if (timerRuns) t.zoom->m_fCloseTimer = 5.0f;
        TracedObject* balloon = AddTraced(*t.zoom, CGLevelFrame::kLockBalloonName, t.journal);
        balloon->m_nCLSID = EGLevObjCLSID_BalonTextMessage;
        balloon->m_blAlive = false;
        t->OnTimeUpdate(0.1f);
        EXPECT_EQ(t.zoom->GetChildCount(), 0);
        EXPECT_EQ(t->PeekActiveFrame() == t.hall, !timerRuns);
    }
}

// Events are matched to variables by name, and an event that finds nothing it can change stays
// unprocessed.
TEST(FrameRuntimeTest, CounterVariableAndParameterEvents) {
    TestLevel t;
    Held<CGRefCounterLogicVariable> counter(new CGRefCounterLogicVariable());
    counter->m_strName.Assign(u"coins");
    t.zoom->AddVariable(counter.get());
    vmtest::AddVariable(*t.zoom, u"door", false);
    vmtest::AddVariable(*t.zoom, u"lamp", false);

    Held<CGCounterEvent> add = vmtest::NamedEvent<CGCounterEvent>(EGLEID_CounterEvent, u"c", 0, 0, u"coins");
    add->m_nValue = 3;
    t.zoom->ExecuteEvent(add.get());
    t.zoom->ExecuteEvent(add.get());
    // A new counter event adds by default, so running it twice gives 3 + 3 = 6.
    EXPECT_EQ(counter->m_nCounter, 6);
    EXPECT_TRUE(add->IsProcessed());
    add->m_nOpCode = CGCounterEvent::kOpSet;
    add->m_nValue = 1;
    t.zoom->ExecuteEvent(add.get());
    EXPECT_EQ(counter->m_nCounter, 1);
    add->m_nOpCode = CGCounterEvent::kOpAdd;
    // 1 + 0x7FFFFFFF is one more than an int32_t can hold and must come out as the lowest value,
    // so the sum can't be a plain signed addition, which would be undefined in C++.
    add->m_nValue = 0x7FFFFFFF;
    t.zoom->ExecuteEvent(add.get());
    EXPECT_EQ(counter->m_nCounter, std::numeric_limits<int32_t>::min()) << "a sum past the top wraps";
    // "door" exists but is a plain variable without a counter, so the event doesn't count as
    // processed.
    Held<CGCounterEvent> plain = vmtest::NamedEvent<CGCounterEvent>(EGLEID_CounterEvent, u"c", 0, 0, u"door");
    t.zoom->ExecuteEvent(plain.get());
    EXPECT_FALSE(plain->IsProcessed());

    // One event sets its own name and those in its list. The unknown "nothing" neither stops the
    // others nor keeps the event from being processed; an event with no match at all, as with "x"
    // below, stays unprocessed.
    Held<CGLogicVarEvent> set = vmtest::NamedEvent<CGLogicVarEvent>(EGLEID_LogicVarEvent, u"v", 0, 0, u"door");
    set->m_arrStrLOIDS.Push(new CGString(u"lamp"));
    set->m_arrStrLOIDS.Push(new CGString(u"nothing"));
    t.zoom->ExecuteEvent(set.get());
    EXPECT_TRUE(vmtest::VariableValue(*t.zoom, u"door"));
    EXPECT_TRUE(vmtest::VariableValue(*t.zoom, u"lamp"));
    EXPECT_TRUE(set->IsProcessed());
    Held<CGLogicVarEvent> none = vmtest::NamedEvent<CGLogicVarEvent>(EGLEID_LogicVarEvent, u"v", 0, 0, u"x");
    t.zoom->ExecuteEvent(none.get());
    EXPECT_FALSE(none->IsProcessed());

    Held<CGFrameParamsEvent> params = vmtest::NamedEvent<CGFrameParamsEvent>(EGLEID_FrameParamsEvent, u"p", 0, 0);
    // The numbers show that bits are switched on first and off second: 0x28 | 0x11 = 0x39, and
    // without 0x21 that is 0x18. The other order would give 0x19, so a bit named in both masks
    // ends up off.
    t.zoom->m_nFlags = 0x28;
    params->m_nFlags = 0x11;
    params->m_nFlagsOff = 0x21;
    t.zoom->ExecuteEvent(params.get());
    EXPECT_EQ(t.zoom->m_nFlags, 0x18u);
    EXPECT_TRUE(params->IsProcessed());

    Held<CGEvent> sound = vmtest::NamedEvent(EGLEID_SoundEvent, u"s", 0, 0);
    t.zoom->ExecuteEvent(sound.get());
    EXPECT_FALSE(sound->IsProcessed());
}

// Other command ids go on to the logic machine's rules and are processed.
TEST(FrameRuntimeTest, OtherCommandsReachTheRules) {
    TestLevel t;
    Held<CGCmdEvent> other = FrameCommand(EGCEC_NextState);
    t.zoom->ExecuteEvent(other.get());
    EXPECT_TRUE(other->IsProcessed());
    // A frame without a logic machine has no rules to pass the command to, so it stays
    // unprocessed.
    Held<CGLevelFrame> loose(new CGLevelFrame());
    Held<CGCmdEvent> unheard = FrameCommand(EGCEC_NextState);
    loose->ExecuteEvent(unheard.get());
    EXPECT_FALSE(unheard->IsProcessed());
}

// A balloon kind that closes when it is open.
class Balloon final : public objtest::NamedObject, public IGBalloonClose {
public:
    explicit Balloon(bool open) : NamedObject(u"b", EGLevObjCLSID_BalonTextMessage), m_blOpen(open) {}
    // Returns whether this call closed the balloon, not whether it is closed now. The frame's
    // count relies on that: a second call on the same balloon gives false.
    bool CloseBalloon() override {
        const bool was = m_blOpen;
        m_blOpen = false;
        return was;
    }
    bool m_blOpen;
};

TEST(FrameRuntimeTest, CloseOpenBalloonsCountsThoseThatClosed) {
    TestLevel t;
    for (const bool open : {true, false, true}) {
        Held<Balloon> balloon(new Balloon(open));
        t.zoom->AddChild(balloon.get());
    }
    AddTraced(*t.zoom, u"other", t.journal);
    // Two of the three are open, so the first call counts 2 and the second 0. The traced object is
    // no balloon and is passed over.
    EXPECT_EQ(t.zoom->CloseOpenBalloons(), 2);
    EXPECT_EQ(t.zoom->CloseOpenBalloons(), 0);
}

TEST(FrameRuntimeTest, CursorWalksUpToTheRoot) {
    TestLevel t;
    CGCountedRef<CGLevelFrame> cursor(t.zoom);
    std::string walked;
    while (cursor) {
        // PopToParent hands out the frame the cursor stood on and moves the cursor to its parent.
        // After Root the cursor is null, which ends the loop, and a further call returns null.
        Held<CGLevelFrame> frame(CGLevelFrame::PopToParent(cursor));
        walked += Text(frame->GetName()) + " ";
    }
    EXPECT_EQ(walked, "Zoom Hall Root ");
    EXPECT_EQ(CGLevelFrame::PopToParent(cursor), nullptr);
}

TEST(FrameRuntimeTest, FramesLendTheLevelsServices) {
    // The GUI is declared before the level that uses it, so it is destroyed after it.
    leveltest::RecordingGUI gui;
    gui.strings[u"hello"] = u"Hello";
    TestLevel t(&gui);
    EXPECT_EQ(t.zoom->PeekLevel(), t.level.get());
    EXPECT_EQ(Held<CGLevel>(t.zoom->GetLevel()).get(), t.level.get());
    EXPECT_EQ(Held<IGUIManagerServices>(t.zoom->GetGUIManager()).get(), &gui);
    EXPECT_EQ(Text(t.zoom->TranslateString(u"hello")), "Hello");
    t.zoom->SetTextHint(u"hello");
    // SetTextHint stores the id; the translation happens on reading, through the string table of
    // the GUI.
    EXPECT_EQ(Text(t.zoom->GetTextHint()), "Hello");
    int32_t mode = 0;
    t->SetGameMode(3);
    EXPECT_TRUE(t.zoom->GetLevelGameMode(mode));
    EXPECT_EQ(mode, 3);
    EXPECT_EQ(Held<CGLogicVM>(t.zoom->GetLogicVMRef()).get(), t->PeekLogicVM());
    EXPECT_FALSE(t.zoom->HasCursorObject());
    Held<CGSysCommand> command(new CGSysCommand());
    command->m_strCmdID.Assign(u"SysCmd_BtnBack");
    EXPECT_TRUE(t.zoom->AddSysCommand(command.get()));
    // The button's state in the GUI follows the command: 1 once it is added through the frame, 0
    // after it is removed by its id.
    EXPECT_EQ(gui.ButtonState(u"SysCmd_BtnBack"), 1);
    EXPECT_TRUE(t.zoom->RemoveSysCommand(u"SysCmd_BtnBack"));
    EXPECT_EQ(gui.ButtonState(u"SysCmd_BtnBack"), 0);
}

}  // namespace
}  // namespace KV3
