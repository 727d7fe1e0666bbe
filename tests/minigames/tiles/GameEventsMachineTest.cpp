// The mechanism games' event lists reach the logic machine of the game's
// frame when no router is installed.
#include <gtest/gtest.h>

#include "minigames/common/MechanismGameFields.h"
#include "scene/CGLogicEvent.h"
#include "scene/CGLogicVM.h"
#include "scene/LevelObjectFlags.h"
#include "tests/scene/LogicVMTestSupport.h"

namespace KV3 {
namespace {

// A flag event switching Visible off, addressed by object id through the
// frame it is sent with.
CGLogicEvent* HideEvent(const char16_t* id) {
    auto* event = new CGLogicEvent();
    event->SetAddress(EGFrameAddr_Active, EGEventHandler_LOID, id);
    event->m_nOff = EGLevObjFlags_Visible;
    return event;
}

// A shown object that may be hidden, held by the frame.
CGLevelObject* Shown(CGLevelFrame& frame, const char16_t* name) {
    auto* object = new objtest::NamedObject(name);
    object->m_nAvailableFlags = object->m_nFlags = EGLevObjFlags_Visible | EGLevObjFlags_Enable;
    frame.AddChild(object);
    object->Release();
    return object;
}

TEST(GameEventsMachineTest, ListsGoToTheMachineOfTheGamesFrame) {
    vmtest::Rig rig;
    rig.Activate(rig.zoom.get());
    CGLevelObject* game = rig.AddObject(*rig.zoom, u"lever_");
    CGLevelObject* gate = Shown(*rig.zoom, u"gate");
    CGRefArray<CGEvent> events;
    CGLogicEvent* hide = HideEvent(u"gate");
    events.Add(hide);
    hide->Release();

    ASSERT_EQ(GameEvents_GetRouter(), nullptr);
    EXPECT_TRUE(GameEvents_Run(*game, events));
    EXPECT_EQ(gate->m_nFlags & EGLevObjFlags_Visible, 0u);
}

TEST(GameEventsMachineTest, NothingRunsWithoutAMachine) {
    vmtest::Rig rig;
    CGLevelFrame* loose = new CGLevelFrame();
    CGLevelObject* game = rig.AddObject(*loose, u"lever_");
    CGLevelObject* gate = Shown(*loose, u"gate");
    CGRefArray<CGEvent> events;
    CGLogicEvent* hide = HideEvent(u"gate");
    events.Add(hide);
    hide->Release();

    EXPECT_FALSE(GameEvents_Run(*game, events));
    EXPECT_NE(gate->m_nFlags & EGLevObjFlags_Visible, 0u);
    loose->CleanUp();
    loose->Release();
}

}  // namespace
}  // namespace KV3
