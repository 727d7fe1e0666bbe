// A player's double click on a found object: the rule on its own (which
// presses are dropped), then played on the sample's study through the
// application's mouse input, where the dropped press takes nothing that
// lies under it and counts as no miss. The like rule for a double click
// whose first press opened a window, on its own.
#include <gtest/gtest.h>

#include "game/CFindDoubleClick.h"
#include "game/CMainLogic.h"
#include "game/CWindowDoubleClick.h"
#include "game/VirtualClock.h"
#include "game/input/InputScriptRunner.h"
#include "scene/CGBasicLogicVariable.h"
#include "scene/CGLevel.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLevelObject.h"
#include "tests/game/play/LevelPlayTestSupport.h"
#include "tools/samplelevel/SampleHiddenObjectScene.h"

namespace KV3::finddoubleclicktest {
namespace {

// A first press at (400, 300) at second 10, begun in a search or not, that
// fires a click rule or not and leaves a search running or not; then a
// second press moved by (dx, dy), `gap` seconds later, is dropped (its
// release too) or taken.
TEST(FindDoubleClick, OnlyAQuickPressNearAFindOrARoomEnteredIsDropped) {
    const struct {
        const char* what;
        bool searching;
        bool fired;
        bool searchingAfter;
        float dx, dy;
        double gap;
        bool dropped;
    } cases[] = {
        {"the second press of a double click on a find", true, true, true, 3.0f, -2.0f, 0.2, true},
        {"at the double-click time", true, true, true, 0.0f, 0.0f, CFindDoubleClick::kSeconds, true},
        {"after the double-click time", true, true, true, 0.0f, 0.0f, CFindDoubleClick::kSeconds + 0.01, false},
        {"at the radius", true, true, true, 0.0f, CFindDoubleClick::kRadius, 0.2, true},
        {"beyond the radius", true, true, true, 23.0f, 23.0f, 0.2, false},
        {"after a miss", true, false, true, 0.0f, 0.0f, 0.2, false},
        {"after the last find, which ended the search", true, true, false, 0.0f, 0.0f, 0.2, true},
        {"after a rule fired outside a search", false, true, false, 0.0f, 0.0f, 0.2, false},
        {"after a press that entered a search room", false, true, true, 3.0f, -2.0f, 0.2, true},
        {"after entering a room, past the double-click time", false, false, true, 0.0f, 0.0f,
         CFindDoubleClick::kSeconds + 0.1, false},
        {"after entering a room, beyond the radius", false, false, true, 23.0f, 23.0f, 0.2, false},
        {"after a press that left the search running", true, false, true, 0.0f, 0.0f, 0.2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CFindDoubleClick rule;
        const CGVector2 first{400.0f, 300.0f};
        ASSERT_TRUE(rule.BeginPress(first, 10.0, c.searching));
        if (c.fired) rule.OnPressFiredRule();
        rule.EndPress(c.searchingAfter);
        EXPECT_TRUE(rule.TakesRelease());
        EXPECT_EQ(rule.BeginPress({first.x + c.dx, first.y + c.dy}, 10.0 + c.gap, true), !c.dropped);
        rule.EndPress(true);
        EXPECT_EQ(rule.TakesRelease(), !c.dropped);
        EXPECT_TRUE(rule.TakesRelease()) << "one release for each press";
    }
}

// The level reports clicks it was handed by others too: a rule fired with
// no press of the application under way is no find.
TEST(FindDoubleClick, ARuleFiredAfterThePressIsNoFind) {
    CFindDoubleClick rule;
    ASSERT_TRUE(rule.BeginPress({400.0f, 300.0f}, 10.0, true));
    rule.EndPress(true);
    rule.OnPressFiredRule();
    EXPECT_TRUE(rule.BeginPress({400.0f, 300.0f}, 10.1, true));
}

// A first press at (400, 300) at second 10, routed as the input act
// `firstAct` (0: it reached no window); then a second press moved by
// (dx, dy), `gap` seconds later, going to a window that the act
// `openingAct` opened, is dropped (its release too) or taken.
TEST(WindowDoubleClick, OnlyAQuickPressNearAPressOnTheWindowItOpenedIsDropped) {
    const struct {
        const char* what;
        uint32_t firstAct;
        uint32_t openingAct;
        float dx, dy;
        double gap;
        bool dropped;
    } cases[] = {
        {"the second press, on the window the first opened", 7, 7, 3.0f, -2.0f, 0.12, true},
        {"at the double-click time", 7, 7, 0.0f, 0.0f, CFindDoubleClick::kSeconds, true},
        {"at the radius", 7, 7, 0.0f, CFindDoubleClick::kRadius, 0.12, true},
        {"after the double-click time", 7, 7, 0.0f, 0.0f, CFindDoubleClick::kSeconds + 0.01, false},
        {"beyond the radius", 7, 7, 23.0f, 23.0f, 0.12, false},
        {"on a window an earlier press opened", 7, 6, 0.0f, 0.0f, 0.12, false},
        {"on a window that came up by itself", 7, 0, 0.0f, 0.0f, 0.12, false},
        {"after a first press that reached no window", 0, 0, 0.0f, 0.0f, 0.12, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CWindowDoubleClick rule;
        const CGVector2 first{400.0f, 300.0f};
        ASSERT_TRUE(rule.BeginPress(first, 10.0, 0));
        rule.EndPress(c.firstAct);
        EXPECT_TRUE(rule.TakesRelease());
        EXPECT_EQ(rule.BeginPress({first.x + c.dx, first.y + c.dy}, 10.0 + c.gap, c.openingAct), !c.dropped);
        EXPECT_EQ(rule.TakesRelease(), !c.dropped);
        EXPECT_TRUE(rule.TakesRelease()) << "one release for each press";
    }
}

class FindDoubleClickPlay : public playtest::LevelPlayTest {
protected:
    // A left press and release at the design point, as the window hands
    // them to the application.
    void Click(const CGVector2& design) {
        const CGVector2 pixel = logic->DesignToWindow(design.x, design.y);
        logic->OnMouseLBtnDown(static_cast<int32_t>(pixel.x), static_cast<int32_t>(pixel.y), 1);
        logic->OnMouseLBtnUp(static_cast<int32_t>(pixel.x), static_cast<int32_t>(pixel.y), 0);
        Frames(3, [] { return false; });
    }
    int32_t Found() {
        CGCountedRef<CGLevelFrame> study;
        study.Adopt(logic->g_pLevel->FindFrame(kv3tools::kSampleStudyFrame));
        CGCountedRef<CGBasicLogicVariable> found;
        if (study) found.Adopt(study->FindVariable(kv3tools::kSampleStudyFound));
        auto* counter = dynamic_cast<CGRefCounterLogicVariable*>(found.Peek());
        return counter ? counter->m_nCounter : -1;
    }
};

// The coin is double-clicked: its second press is no miss. The lens is
// double-clicked with the quill put where the lens was: the second press
// does not take the quill, while a quick press far from that find is a
// miss. A press there after the double-click time takes the quill.
TEST_F(FindDoubleClickPlay, TheSecondPressTakesNothingAndCountsNoMiss) {
    ASSERT_TRUE(PlaySampleLevel());
    ASSERT_TRUE(logic->g_pLevel->SetActiveFrameByPath(kv3tools::kSampleStudyFrame));
    ASSERT_TRUE(Player().m_bSearchRunning);
    CGVector2 coin, quill, lens;
    ASSERT_TRUE(FindObjectCentre(*logic, kv3tools::kSampleStudyFrame, u"coin_1", &coin));
    ASSERT_TRUE(FindObjectCentre(*logic, kv3tools::kSampleStudyFrame, u"quill_1", &quill));
    ASSERT_TRUE(FindObjectCentre(*logic, kv3tools::kSampleStudyFrame, u"lens_1", &lens));
    Click(coin);
    ASSERT_EQ(Found(), 1);
    VirtualClock_Advance(0.2);
    Click(coin);
    EXPECT_EQ(Player().m_nMisses, 0);

    Click(lens);
    ASSERT_EQ(Found(), 2);
    CGCountedRef<CGLevelFrame> study;
    study.Adopt(logic->g_pLevel->FindFrame(kv3tools::kSampleStudyFrame));
    CGCountedRef<CGLevelObject> moved;
    moved.Adopt(study->FindChildByName(u"quill_1"));
    ASSERT_TRUE(moved);
    const CGVector3 at = moved->GetPosition();
    moved->SetPosition({at.x + lens.x - quill.x, at.y + lens.y - quill.y, at.z});
    VirtualClock_Advance(0.2);
    Click(lens);
    EXPECT_EQ(Found(), 2) << "the quill is still there";
    EXPECT_EQ(Player().m_nMisses, 0);
    Click({lens.x - 200.0f, lens.y});
    EXPECT_EQ(Player().m_nMisses, 1) << "a quick press far from the find";

    VirtualClock_Advance(CFindDoubleClick::kSeconds);
    Click(lens);
    EXPECT_EQ(Found(), 3) << "a later press takes the quill";
}

}  // namespace
}  // namespace KV3::finddoubleclicktest
