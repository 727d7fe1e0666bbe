// The logic machine's hint search over the real kinds: a hint template of
// the "Templates" frame, portals found by their target address and
// construct buttons by their frame path.
#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/StrFunctions.h"
#include "objects/CGBalonMsgLevelObject.h"
#include "objects/CGConstructButtonLevelObject.h"
#include "objects/CGHintLevelObject.h"
#include "objects/CGPortalLevelObject.h"
#include "scene/CGLevel.h"
#include "scene/FrameFlags.h"
#include "scene/LevelObjectClassIds.h"
#include "tests/scene/LogicVMTestSupport.h"

namespace KV3 {
namespace {

using objtest::Held;

struct HintObjectsRig {
    HintObjectsRig() {
        Held<CGHintLevelObject> hint(new CGHintLevelObject());
        rig.templates->AddChild(hint.get());
    }
    // The marker attached to the object: a hint object copied from the template.
    static bool Marked(CGLevelObject& object) {
        CGLevelObject* marker = object.PeekAttached();
        return marker && marker->GetCLSID() == EGLevObjCLSID_Hint &&
               Str_Compare(marker->GetName(), u"hint__clone") == 0;
    }

    vmtest::Rig rig;
};

TEST(HintSearchObjectsTest, PortalTowardsAFrameWithWorkCarriesTheMarker) {
    HintObjectsRig r;
    r.rig.zoom->m_nFrameType = EGFrameType_MiniZoom;
    r.rig.zoom->m_nFlags |= EGFrameFlags_Discovered | EGFrameFlags_Objective;
    Held<CGPortalLevelObject> portal(new CGPortalLevelObject());
    portal->SetTargetFrameAddress(u"Root\\Hall\\Zoom");
    portal->m_nFlags |= EGLevObjFlags_Visible | EGLevObjFlags_Enable;
    r.rig.hall->AddChild(portal.get());
    r.rig.Activate(r.rig.hall.get());
    EXPECT_TRUE(r.rig.vm->DoHint());
    EXPECT_EQ(r.rig.journal.back(), "hint:8");
    EXPECT_TRUE(HintObjectsRig::Marked(*portal));
    portal->CleanUp();
}

TEST(HintSearchObjectsTest, ConstructButtonOfTheConstructFrameWithWorkCarriesTheMarker) {
    HintObjectsRig r;
    Held<vmtest::JournalFrame> construct(new vmtest::JournalFrame(u"c", r.rig.journal));
    construct->m_nFrameType = EGFrameType_Construct;
    Held<vmtest::JournalFrame> part(new vmtest::JournalFrame(u"Part", r.rig.journal));
    part->m_nFlags |= EGFrameFlags_Objective;
    construct->AddChildFrame(part.get());
    r.rig.root->AddChildFrame(construct.get());
    Held<CGConstructButtonLevelObject> button(new CGConstructButtonLevelObject());
    button->SetFramePath(u"Root\\c\\Part");
    button->m_nFlags |= EGLevObjFlags_Visible | EGLevObjFlags_Enable;
    r.rig.root->AddChild(button.get());
    r.rig.Activate(r.rig.hall.get());
    EXPECT_EQ(r.rig.vm->FindHint(false), CGLogicVM::kHintConstructButton);
    EXPECT_TRUE(HintObjectsRig::Marked(*button));
    // The marker holds the button as its holder: detached as the machine
    // does before a frame change, so the pair is freed.
    button->DetachObject();
}

// Without any hint to show, the level's text hint opens in a copy of the
// "blmsg_DefTextHint" balloon at (512, 300) unless the template is fixed in
// place; the application hears of no hint.
TEST(HintSearchObjectsTest, TextHintOpensTheBalloonCopyAtItsPlace) {
    for (const bool fixed : {false, true}) {
        HintObjectsRig r;
        Held<CGLevel> level(new CGLevel());
        level->SetRootFrame(r.rig.root.get());
        level->SetTextHint(u"Look behind the clock");
        Held<CGBalonMsgLevelObject> balloon(new CGBalonMsgLevelObject());
        balloon->SetName(u"blmsg_DefTextHint");
        balloon->SetPosition(CGVector3{10.0f, 20.0f, 0.0f});
        balloon->m_blModalDialogPosByTemplate = fixed;
        r.rig.templates->AddChild(balloon.get());
        r.rig.Activate(r.rig.hall.get());

        EXPECT_FALSE(r.rig.vm->DoHint());
        CGCountedRef<CGLevelObject> shown;
        shown.Adopt(r.rig.hall->FindChildByName(u"blmsg_DefTextHintDialog"));
        ASSERT_TRUE(shown) << fixed;
        const CGVector3 at = shown->GetPosition();
        EXPECT_FLOAT_EQ(at.x, fixed ? 10.0f : 512.0f);
        EXPECT_FLOAT_EQ(at.y, fixed ? 20.0f : 300.0f);
        EXPECT_NE(shown->m_nFlags & EGLevObjFlags_Visible, 0u);
        EXPECT_EQ(std::count(r.rig.journal.begin(), r.rig.journal.end(), "hint:7"), 0);

        r.rig.hall->RemoveChild(shown.Peek());
        r.rig.root->SetLevel(nullptr);
        level->SetRootFrame(nullptr);
    }
}

}  // namespace
}  // namespace KV3
