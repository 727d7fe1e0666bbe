// A zoom opened from its hub by clicking an active rect, closed again, and
// opened once more, in the same session and after the level is saved and
// read back with the engine's level writer and reader.
#include <gtest/gtest.h>

#include <vector>

#include "objects/CGActiveRectLevelObject.h"
#include "scene/CGCmdEvent.h"
#include "scene/LevelObjectFlags.h"
#include "scene/CGProduction.h"
#include "tests/scene/LevelFixture.h"

namespace KV3 {
namespace {

using leveltest::Held;
using leveltest::LevelRef;
using leveltest::TestLevel;
using leveltest::Text;

constexpr uint32_t kClickable =
    EGLevObjFlags_Visible | EGLevObjFlags_Enable | EGLevObjFlags_Click | EGLevObjFlags_UILogicClick;
constexpr const char16_t* kHall = u"Root\\Hall\\";
constexpr const char16_t* kZoom = u"Root\\Hall\\Zoom\\";

std::string ActivePath(CGLevel& level) {
    CGString path;
    if (CGLevelFrame* active = level.PeekActiveFrame()) active->GetPath(path, u"\\");
    return Text(path.GetText());
}

// Clicks the middle of the area with the mouse, as play does, and goes back
// to Hall; answers whether the zoom became active.
bool OpenAndClose(CGLevel& level) {
    Held<CGLevelFrame> hall(level.FindFrame(kHall));
    level.OnMouseMove(100.0f, 100.0f, 0);
    level.OnMouseLBtnDown(100.0f, 100.0f);
    level.OnMouseLBtnUp(100.0f, 100.0f);
    const bool opened = ActivePath(level) == Text(kZoom);
    level.SetActiveFrame(hall.get());
    return opened;
}

// Firing a rule takes its left-side objects out of play (not visible, not
// clickable). The rule that names its area on the right side gives the area
// back, so the zoom opens again; the rule that does not spends the area,
// and the read level keeps it spent.
TEST(ZoomOpenerSaveTest, TheOpenerKeepsOrSpendsItsAreaAcrossASave) {
    struct Case {
        bool areaOnRight;
        bool opensAgain;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.areaOnRight);
        TestLevel t;
        Held<CGActiveRectLevelObject> area(new CGActiveRectLevelObject());
        area->SetName(u"zoom_area");
        area->m_rcActiveRect = {10, 10, 200, 200, 1};
        area->m_nAvailableFlags = area->m_nFlags = kClickable;
        t.hall->AddChild(area.get());
        vmtest::AddVariable(*t.hall, u"zoom_seen", false);
        std::vector<const char16_t*> right{u"zoom_seen"};
        if (c.areaOnRight) right.push_back(u"zoom_area");
        CGProduction* opener = vmtest::AddProduction(*t.hall, u"open_zoom", {u"zoom_area"}, right);
        Held<CGCmdEvent> open(CGCmdEvent::InitAsSetActiveFrame());
        open->SetAddress(EGFrameAddr_System, EGEventHandler_System, u"");
        open->m_strFrameID.Assign(kZoom);
        opener->AddEvent(open.get());

        ASSERT_TRUE(OpenAndClose(*t.level.get()));
        EXPECT_EQ(OpenAndClose(*t.level.get()), c.opensAgain) << "in the same session";
        LevelRef copy = leveltest::LoadLevel(leveltest::LevelBytes(*t.level.get()));
        ASSERT_TRUE(copy);
        EXPECT_EQ(ActivePath(*copy.get()), Text(kHall));
        EXPECT_EQ(OpenAndClose(*copy.get()), c.opensAgain) << "after the read";
        Held<CGLevelFrame> hall(copy->FindFrame(kHall));
        EXPECT_TRUE(vmtest::VariableValue(*hall.get(), u"zoom_seen"));
    }
}

}  // namespace
}  // namespace KV3
