// A press through the logic machine on the kinds that keep the mouse: the
// machine asks the object it handed the press to (through the scene-object
// base) whether it captured the mouse, and a captured press goes no further
// to the object's click production.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "objects/CGButtonLevelObject.h"
#include "objects/CGPortalLevelObject.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/CGLevel.h"
#include "scene/LevelObjectFlags.h"
#include "tests/scene/LogicVMTestSupport.h"
#include "tests/support/PuzzleGeometryKit.h"

namespace KV3::machinepresstest {
namespace {

using kv3test::Held;
using vmtest::Joined;

enum class Kind { Button, PortalWithTarget, PortalWithoutTarget };

// The rig's frames under a level (a portal finds its target through it),
// Zoom active, with a click production "p" on the object named "obj".
struct PressRig {
    PressRig() : level(new CGLevel()) {
        level->SetRootFrame(rig.root.get());
        rig.Activate(rig.zoom.get());
        vmtest::AddProduction(*rig.zoom, u"p", {u"obj"}, {u"done"});
    }
    ~PressRig() {
        if (object) object->CleanUp();
        level->SetActiveFrame(nullptr);
        rig.root->SetLevel(nullptr);
        level->SetRootFrame(nullptr);
    }

    // The object of the kind, named "obj", hit over (0, 0)-(20, 20), taking
    // presses (WantUI) and clicks (Click) as a scene's controls do.
    void Add(Kind kind) {
        if (kind == Kind::Button) {
            auto* button = new CGButtonLevelObject();
            button->m_vPos = {0.0f, 0.0f, 1.0f};
            button->SetStateGeometry(CGButtonLevelObject::kNormal,
                                     kv3test::QuadGeometry({0.0f, 0.0f, 20.0f, 20.0f, 0.0f}).get());
            object.reset(button);
        } else {
            auto* portal = new CGPortalLevelObject();
            portal->m_vPos = {10.0f, 10.0f, 1.0f};
            portal->SetTargetFrameAddress(kind == Kind::PortalWithTarget ? u"Root\\Hall\\Zoom" : u"Root\\Nowhere");
            object.reset(portal);
        }
        object->SetName(u"obj");
        const uint32_t flags = EGLevObjFlags_Visible | EGLevObjFlags_Enable | EGLevObjFlags_WantUI |
                               EGLevObjFlags_Click | EGLevObjFlags_UILogicClick;
        object->m_nAvailableFlags |= flags;
        object->m_nFlags = flags;
        rig.zoom->AddChild(object.get());
        object->Reset();
        rig.journal.clear();
    }

    bool Journalled(const std::string& entry) const {
        return std::find(rig.journal.begin(), rig.journal.end(), entry) != rig.journal.end();
    }

    vmtest::Rig rig;
    Held<CGLevel> level;
    Held<CGLevelObject> object;
};

TEST(MachinePressCaptureTest, AButtonAndAPortalWithItsTargetKeepThePressFromTheClickProduction) {
    struct SCase {
        const char* what;
        Kind kind;
        uint32_t result;  // the click result the application hears
        bool fired;       // the click production "p" ran
    };
    const SCase cases[] = {
        {"button", Kind::Button, EGLogicClickResult_HandlerTook | EGLogicClickResult_Captured, false},
        {"portal with its target", Kind::PortalWithTarget,
         EGLogicClickResult_HandlerTook | EGLogicClickResult_Captured, false},
        {"portal without target", Kind::PortalWithoutTarget,
         EGLogicClickResult_HandlerTook | EGLogicClickResult_Production, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        PressRig r;
        r.Add(c.kind);
        r.rig.vm->OnMouseLBtnDown(5.0f, 6.0f, 0);
        EXPECT_TRUE(r.Journalled("click:" + std::to_string(c.result) + "@5,6/0")) << Joined(r.rig.journal);
        EXPECT_EQ(r.Journalled("fired:p"), c.fired) << Joined(r.rig.journal);
    }
}

}  // namespace
}  // namespace KV3::machinepresstest
