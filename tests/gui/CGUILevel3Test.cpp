// The level control: the pre-run steps, loading and reloading a level file
// through the window's manager, refused names, mouse forwarding, hiding,
// records and properties.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "foundation/CEditParamValue.h"
#include "foundation/SearchFolders.h"
#include "gui/CGUILevel3.h"
#include "scene/CGLevel.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/foundation/LogCapture.h"
#include "tests/gui/GuiButtonSupport.h"
#include "tests/support/TempFolder.h"

namespace KV3 {
namespace {

using kv3test::Counted;

// Records the events handed to the level instead of passing them on.
class CProbeLevelControl : public CGUILevel3 {
public:
    // Holds the event values in the order of their arrival.
    std::vector<int> forwarded;

protected:
    // The base is not called, so the level itself sees no mouse input. Position and flags are
    // dropped, since the tests only count events.
    void ForwardMouse(EMouseEvent event, float, float, uint32_t) override { forwarded.push_back(event); }
};

class GuiLevelControl : public guitest::ButtonWindowTest {
protected:
    void SetUp() override {
        ButtonWindowTest::SetUp();
        // The current folder belongs to the whole process, so it is remembered here and put back
        // in TearDown for the tests that follow.
        previous = Dir_GetCurrent();
        Dir_SetCurrent(folder.Path16().c_str(), false);
        Counted<CGLevel> empty(new CGLevel());
        // An empty level is enough: the tests look at its frame counter and at which object is
        // loaded, not at its content.
        ASSERT_TRUE(empty->SaveToFile(folder.Sub16("room.lvl").c_str(), nullptr, 0));
        control = guitest::Adopt(window.get(), new CProbeLevelControl());
        control->m_rcArea = {0.0f, 0.0f, 100.0f, 50.0f, 0.0f};
        control->m_nGUICtrlFlags |= GUICtrl_WantUI;
    }
    void TearDown() override {
        // The folder is left before the temporary one goes away, since members are destroyed only
        // after TearDown.
        Dir_SetCurrent(previous.c_str(), false);
        ButtonWindowTest::TearDown();
    }
    // LoadLevel takes the name and the forced time from the control's fields, so both are set
    // before each call.
    bool Load(const char16_t* name, float forced) {
        control->m_strFileName.Assign(name);
        control->m_fForcedTime = forced;
        return control->LoadLevel();
    }

    kv3test::TempFolder folder{"kv3guilevel"};
    std::u16string previous;
    CProbeLevelControl* control = nullptr;
};

TEST(GuiLevelPreRun, StepsFollowTheFloatSumAndStopAtTheBound) {
    struct Case {
        float forced;
        int32_t steps;
    };
    // Steps of 0.04 are summed until the forced time is reached: 0.05 needs 2 steps and 0.1 needs
    // 3. For 2.0 the rounded sum falls just short after 50 steps, which makes 51. NaN compares
    // false and gives 0. For 1e9 the float sum would stop growing long before the goal, so only
    // the bound ends the count.
    const Case cases[] = {{0.0f, 0},
                          {-1.0f, 0},
                          {std::numeric_limits<float>::quiet_NaN(), 0},
                          {0.04f, 1},
                          {0.05f, 2},
                          {0.1f, 3},
                          {1.0f, 25},
                          {2.0f, 51},
                          {1e9f, CGUILevel3::kMaxPreRunSteps},
                          {std::numeric_limits<float>::infinity(), CGUILevel3::kMaxPreRunSteps}};
    for (const Case& c : cases) {
        EXPECT_EQ(CGUILevel3::CountPreRunSteps(c.forced), c.steps) << c.forced;
    }
}

TEST_F(GuiLevelControl, LoadingPreRunsTheLevelAndAFailedReloadKeepsIt) {
    ASSERT_TRUE(Load(u"room.lvl", 1.0f));
    CGLevel* first = control->PeekLevel();
    ASSERT_NE(first, nullptr);
    // The frame counter shows the pre-run: a forced time of 1.0 means 25 steps.
    EXPECT_EQ(first->GetFrameCounter(), 25);
    {
        // The capture lives only in this block, so the texts it is searched for come from the two
        // failing loads.
        LogCapture log;
        EXPECT_FALSE(Load(u"missing.lvl", 0.0f));
        // The file exists by its bare name, but a name that leads out of the folder is refused
        // before that matters.
        EXPECT_FALSE(Load(u"../room.lvl", 0.0f));
        EXPECT_NE(log.Text().find("cannot be loaded"), std::string::npos);
        EXPECT_NE(log.Text().find("refused file name"), std::string::npos);
    }
    EXPECT_EQ(control->PeekLevel(), first);
    ASSERT_TRUE(Load(u"room.lvl", 0.05f));
    // first is only compared here and must not be used any more, because the reload may have
    // released that level.
    EXPECT_NE(control->PeekLevel(), first);
    EXPECT_EQ(control->PeekLevel()->GetFrameCounter(), 2);
}

TEST_F(GuiLevelControl, AHiddenControlDoesNotAdvanceItsLevel) {
    // A forced time of 0 skips the pre-run, so the counter starts at 0 and shows the updates
    // alone.
    ASSERT_TRUE(Load(u"room.lvl", 0.0f));
    control->Update(0.1f);
    // A normal update is one frame whatever its length; 0.1 is not split into steps as in the
    // pre-run.
    EXPECT_EQ(control->PeekLevel()->GetFrameCounter(), 1);
    control->SetVisibleFlag(false);
    control->Update(0.1f);
    EXPECT_EQ(control->PeekLevel()->GetFrameCounter(), 1);
}

TEST_F(GuiLevelControl, MouseEventsReachTheLevelOnlyWhenAskedAndAreCaught) {
    ASSERT_TRUE(Load(u"room.lvl", 0.0f));
    struct Case {
        const char* name;
        bool need;
        float x;
        int32_t result;
        size_t forwarded;
    };
    // A control that does not ask for the mouse still takes the event, but neither catches nor
    // forwards it. The area ends at 100, so an x of 500 misses it and gives 0.
    const Case cases[] = {
        {"not asked", false, 10.0f, GUIMouse_Took, 0},
        {"asked, on the area", true, 10.0f, GUIMouse_Took | GUIMouse_Caught, 5},
        {"asked, off the area", true, 500.0f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        control->forwarded.clear();
        control->m_blNeedMouseInput = c.need;
        // The mask of 3 covers both Took and Caught, so a bit too many fails the check as well as
        // one too few.
        EXPECT_EQ(control->OnMouseMove(c.x, 10.0f, 0) & 3, c.result);
        EXPECT_EQ(control->OnLButtonDown(c.x, 10.0f, 0) & 3, c.result);
        EXPECT_EQ(control->OnLButtonUp(c.x, 10.0f, 0) & 3, c.result);
        EXPECT_EQ(control->OnRButtonDown(c.x, 10.0f, 0) & 3, c.result);
        EXPECT_EQ(control->OnRButtonUp(c.x, 10.0f, 0) & 3, c.result);
        // Each of the five calls above must forward exactly one event.
        EXPECT_EQ(control->forwarded.size(), c.forwarded);
    }
}

TEST_F(GuiLevelControl, CommandFlagPostsOnEveryForwardedEvent) {
    ASSERT_TRUE(Load(u"room.lvl", 0.0f));
    control->m_blNeedMouseInput = true;
    control->m_nGUICtrlFlags |= GUICtrl_LBtnDownPostCmd;
    control->OnMouseMove(10.0f, 10.0f, 0);
    control->OnLButtonUp(10.0f, 10.0f, 0);
    // The count is taken only after the gui has run an update.
    gui->Update(0.0f);
    int commands = 0;
    for (const guitest::SSeen& s : handler.seen) commands += s.msgID == GUIMsg_Command && s.ctrlID == u"level_";
    // One move and one release give two commands, although neither of them is the button press
    // that the flag is named after.
    EXPECT_EQ(commands, 2);
}

TEST_F(GuiLevelControl, RecordRoundTripsAndLoadsItsLevel) {
    control->m_strFileName.Assign(u"room.lvl");
    control->m_fForcedTime = 0.1f;
    control->m_blNeedMouseInput = true;
    const std::vector<uint8_t> bytes = guitest::RecordOf(control, true);
    // Nothing calls LoadLevel on the copy: reading the record with a window at hand loads the
    // level and runs its 3 steps for 0.1.
    Counted<CGUIControl3> read(guitest::ReadRecord(bytes, window.get()));
    auto* copy = dynamic_cast<CGUILevel3*>(read.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_rcArea, control->m_rcArea);
    EXPECT_TRUE(copy->m_blNeedMouseInput);
    ASSERT_NE(copy->PeekLevel(), nullptr);
    EXPECT_EQ(copy->PeekLevel()->GetFrameCounter(), 3);
    copy->Clear();
    EXPECT_EQ(copy->PeekLevel(), nullptr);
    // Seven cuts, from 20 bytes short to 2 bytes short, each have to give no control at all. The
    // record must be at least 20 bytes long, or the unsigned subtraction would wrap.
    for (size_t cut = bytes.size() - 20; cut < bytes.size(); cut += 3) {
        Counted<CGUIControl3> shortRead(guitest::ReadRecord({bytes.begin(), bytes.begin() + static_cast<long>(cut)}));
        EXPECT_EQ(shortRead.get(), nullptr) << cut;
    }
}

TEST_F(GuiLevelControl, PropertiesConform) {
    testing_support::ExpectEditParamsConformance(*control);
    CEditParamValue value;
    value.SetFloat(1.0f);
    // The value's type has to fit the property; a float is not turned into text.
    EXPECT_FALSE(control->SetProperty(u"m_strFileName", value)) << "a float is no file name";
}

}  // namespace
}  // namespace KV3
