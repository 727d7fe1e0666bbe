// The portal: its target's discovery lock following its visibility, the
// tooltip's delay, the click that makes the target active, the area it is
// hit through, duplicates, records of old and new versions, state and
// properties.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/CGPortalLevelObject.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGEventArray.h"
#include "scene/CGLevel.h"
#include "scene/LevelObjectClassIds.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/foundation/LogCapture.h"
#include "tests/scene/LogicVMTestSupport.h"
#include "tests/support/RecordKit.h"

namespace KV3 {
namespace {

using eventtest::Narrow;
using eventtest::RecordBuilder;
using objtest::Held;
using objtest::NamedObject;
using objtest::SaveBytes;
using testing_support::ExpectEveryTruncationFails;
using testing_support::ExpectRecordRoundTrip;

// The machine rig with a level over its frames, and a portal in Hall that
// leads to Zoom.
struct PortalRig {
    // Name and target address are set while the portal has no parent yet, so the address is stored
    // as a path. PeekTargetFrame can turn it into a frame once the portal hangs in Hall.
    PortalRig() : level(new CGLevel()), portal(new CGPortalLevelObject()) {
        level->SetRootFrame(rig.root.get());
        rig.Activate(rig.hall.get());
        portal->SetName(u"door");
        portal->SetTargetFrameAddress(u"Root\\Hall\\Zoom");
        rig.hall->AddChild(portal.get());
    }
    // The frames hold the level: they let it go before the rig cleans them.
    ~PortalRig() {
        // The destructor body runs while all three members are still alive. The portal is cleaned
        // first, while the frames and the level it refers to still exist, and then the links
        // between level and frames are cut from both sides.
        portal->CleanUp();
        level->SetActiveFrame(nullptr);
        rig.root->SetLevel(nullptr);
        level->SetRootFrame(nullptr);
    }
    bool ZoomLocked() const { return (rig.zoom->m_nFlags & CGLevelFrame::kLockDiscoverFlag) != 0; }

    // Members are destroyed in reverse order, portal, then level, then rig, so the frames outlive
    // both the objects that point at them. Keep this order when adding members.
    vmtest::Rig rig;
    Held<CGLevel> level;
    Held<CGPortalLevelObject> portal;
};

TEST(CGPortalLevelObjectTest, HidingLocksTheTargetsDiscoveryShowingUnlocksAndResetFollowsVisibility) {
    PortalRig r;
    // The first argument of SetFlags holds the bits to set, the second the bits to clear, so this
    // call hides the portal and the one after it shows it again.
    r.portal->SetFlags(0, EGLevObjFlags_Visible);
    EXPECT_TRUE(r.ZoomLocked());
    EXPECT_EQ(r.portal->PeekTargetFrame(), r.rig.zoom.get());
    r.portal->SetFlags(EGLevObjFlags_Visible, 0);
    EXPECT_FALSE(r.ZoomLocked());
    // Writing the field directly goes around SetFlags, so Zoom's lock still has its old state
    // here. Only the Reset that follows can bring it in line, which is what the two direct writes
    // prove.
    r.portal->m_nFlags &= ~EGLevObjFlags_Visible;
    r.portal->Reset();
    EXPECT_TRUE(r.ZoomLocked());
    r.portal->m_nFlags |= EGLevObjFlags_Visible;
    r.portal->Reset();
    EXPECT_FALSE(r.ZoomLocked());

    // An address that names no frame: no target, no lock, no mouse.
    Held<CGPortalLevelObject> lost(new CGPortalLevelObject());
    lost->SetTargetFrameAddress(u"Root\\Nowhere");
    r.rig.hall->AddChild(lost.get());
    lost->SetFlags(0, EGLevObjFlags_Visible);
    EXPECT_EQ(lost->PeekTargetFrame(), nullptr);
    EXPECT_FALSE(lost->CapturesMouse());
    // The click returns true even with no target to activate, so the return value does not tell
    // whether a frame was reached. CapturesMouse is the call that differs.
    EXPECT_TRUE(lost->OnMouseLBtnDown(0.0f, 0.0f, 1));
    // The rig's destructor cleans only its own portal, so this second child of Hall must be
    // cleaned here, before the rig goes.
    lost->CleanUp();
}

TEST(CGPortalLevelObjectTest, TheTooltipShowsAfterTheDelayFromTheFirstMoveWhateverMovesFollow) {
    struct SCase {
        const char* what;
        bool leaveEarly;
        bool shown;
    };
    const SCase cases[] = {{"rest", false, true}, {"leave before the delay", true, false}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        Held<CGPortalLevelObject> portal(new CGPortalLevelObject());
        portal->m_vPos = {100.0f, 50.0f, 0.0f};
        Held<NamedObject> tip(new NamedObject(u"tip"));
        tip->m_nAvailableFlags = EGLevObjFlags_Visible | EGLevObjFlags_Enable;
        // The tooltip starts hidden with the visible bit available, so a visible bit at the end
        // can only have been set by the portal.
        tip->m_nFlags = 0;
        portal->SetTooltip(tip.get());
        EXPECT_TRUE(portal->OnMouseMove(110.0f, 60.0f, 0));
        // The mouse is at x 110 and the portal at x 100, which leaves 10 in the portal's space.
        EXPECT_FLOAT_EQ(tip->GetPosition().x, 10.0f) << "the tooltip follows in the portal's space";
        portal->Update(1, 0.3f);
        portal->OnMouseMove(120.0f, 60.0f, 0);
        // The default delay is 0.5: after an update of 0.3 there is 0.2 left. Had the second move
        // restarted the countdown, 0.5 would be read here.
        EXPECT_FLOAT_EQ(portal->GetCountdown(), 0.2f) << "later moves do not restart the delay";
        // Leaving comes with 0.2 still to run. The next update of 0.25 would use that up, so a
        // tooltip that stays hidden shows that leaving cancelled the countdown.
        if (c.leaveEarly) portal->OnMouseLeave(0.0f, 0.0f, 0);
        portal->Update(2, 0.25f);
        EXPECT_EQ((tip->m_nFlags & EGLevObjFlags_Visible) != 0, c.shown);
        portal->CleanUp();
    }
}

TEST(CGPortalLevelObjectTest, AClickMakesTheTargetActiveAndSoDoesTheDuplicates) {
    PortalRig r;
    r.portal->Reset();
    // The logic machine asks through the base: a click a portal takes is
    // handled, no missed click.
    CGLevelObject* object = r.portal.get();
    ASSERT_TRUE(object->CapturesMouse());
    // The rig's level has no machine of its own: the level's active frame
    // shows where the command led.
    EXPECT_TRUE(r.portal->OnMouseLBtnDown(0.0f, 0.0f, 1));
    EXPECT_EQ(r.level->PeekActiveFrame(), r.rig.zoom.get());

    // Hall is made active again, otherwise the last check would pass on the Zoom left over from
    // the first click.
    r.level->SetActiveFrame(r.rig.hall.get());
    Held<CGLevelObject> made(r.portal->Duplicate());
    auto* copy = dynamic_cast<CGPortalLevelObject*>(made.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Narrow(copy->GetName()), "door_clone");
    r.rig.hall->AddChild(copy);
    copy->OnLoadResources();
    EXPECT_TRUE(copy->OnMouseLBtnDown(0.0f, 0.0f, 1));
    EXPECT_EQ(r.level->PeekActiveFrame(), r.rig.zoom.get());
    copy->CleanUp();
}

TEST(CGPortalLevelObjectTest, WithoutAGeometryTheActiveRectIsTheAreaWhenAllowed) {
    Held<CGPortalLevelObject> portal(new CGPortalLevelObject());
    portal->m_vPos = {100.0f, 100.0f, 2.0f};
    float z = 0.0f;
    // The default rect reaches 16 to each side, so around (100, 100) it spans 84 to 116. The point
    // (116, 84) lies exactly on a corner and counts as a hit, while x 117 is outside.
    EXPECT_TRUE(portal->HitTest(116.0f, 84.0f, &z)) << "the default rect is 32 around the position";
    EXPECT_FALSE(portal->HitTest(117.0f, 100.0f, &z));
    CGRect rect;
    ASSERT_TRUE(portal->GetRect(rect, false));
    EXPECT_FLOAT_EQ(rect.left, 84.0f);
    EXPECT_FLOAT_EQ(rect.bottom, 116.0f);
    // The rect is relative to the position and the world position is its centre: (5, 10) added to
    // (100, 100) gives (105, 110).
    portal->m_rcActiveRect = {0.0f, 0.0f, 10.0f, 20.0f, 0.0f};
    EXPECT_FLOAT_EQ(portal->GetWorldPosition().x, 105.0f);
    EXPECT_FLOAT_EQ(portal->GetWorldPosition().y, 110.0f);
    portal->m_blActiveAreaEnable = false;
    // The point lies inside the rect, which spans 100 to 110 by 100 to 120, so the miss comes from
    // the switch alone.
    EXPECT_FALSE(portal->HitTest(105.0f, 105.0f, &z));
    // GetRect still succeeds with the area switched off, but the right edge falls back to the
    // position's x of 100 instead of 110. Callers cannot take its result as a sign that there is
    // an area.
    ASSERT_TRUE(portal->GetRect(rect, false));
    EXPECT_FLOAT_EQ(rect.right, 100.0f) << "no area at all";
}

// A version-2 portal record: the active rect's record of a new portal, then
// version 2, the path, template and delay only.
TEST(CGPortalLevelObjectTest, RecordsRoundTripCutsFailAndVersionTwoHasNoGeometries) {
    Held<CGPortalLevelObject> portal(new CGPortalLevelObject());
    portal->SetTargetFrameAddress(u"Root\\Hall");
    portal->m_dwOverGeomColor = 0x80FFFFFFu;
    ASSERT_TRUE(portal->EnableMoveEvents(true));
    // EnableMoveEvents returns true when it creates the array and false when there is one already.
    EXPECT_FALSE(portal->EnableMoveEvents(true)) << "an existing array is kept";
    portal->PeekMoveEvents()->Add(vmtest::Command(EGCEC_EnableUILogic).get());
    ExpectRecordRoundTrip([&](CGFile& f) { return portal->Save(&f); },
                          [&](CGFile& in, CGFile& out) {
                              Held<CGLevelObject> read(CGLevelObject::CreateFromFile(&in, nullptr, nullptr, false));
                              auto* back = dynamic_cast<CGPortalLevelObject*>(read.get());
                              if (!back) return false;
                              EXPECT_EQ(Narrow(back->PeekCommand()->m_strFrameID.GetText()), "Root\\Hall");
                              EXPECT_EQ(back->PeekMoveEvents()->GetCount(), 1);
                              // The leave events were never enabled, so the absent array must come
                              // back as null and not as an empty one.
                              EXPECT_EQ(back->PeekLeaveEvents(), nullptr);
                              return back->Save(&out);
                          });
    // A cut record has to yield no object at all, not a half-filled portal.
    ExpectEveryTruncationFails(SaveBytes(*portal), [&](CGFile& file) {
        return Held<CGLevelObject>(CGLevelObject::CreateFromFile(&file, nullptr, nullptr, false)) != nullptr;
    });

    Held<CGPortalLevelObject> plain(new CGPortalLevelObject());
    std::vector<uint8_t> bytes = SaveBytes(*plain);
    // The new portal's own part: version, two empty texts, delay, two absent
    // geometries, switch, tint, two absent arrays.
    bytes.resize(bytes.size() - (4 + 4 + 4 + 4 + 4 + 4 + 1 + 4 + 4 + 4));
    RecordBuilder own;
    own.Int(2).Str(u"Root\\Hall").Str(u"tip_tpl").Float(1.5f);
    const std::vector<uint8_t> tail = own.Bytes();
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    Held<CGLevelObject> read(objtest::ObjectFromBytes(bytes));
    auto* old = dynamic_cast<CGPortalLevelObject*>(read.get());
    ASSERT_NE(old, nullptr);
    EXPECT_FLOAT_EQ(old->m_fToolTipDelay, 1.5f);
    // Version 2 stores neither the switch nor the tint, so both must keep the values a new portal
    // starts with.
    EXPECT_TRUE(old->m_blActiveAreaEnable);
    EXPECT_EQ(old->m_dwOverGeomColor, 0xFFFFFFFFu);
    float z = 0.0f;
    EXPECT_TRUE(old->HitTest(0.0f, 0.0f, &z)) << "hit through the active rect";
}

TEST(CGPortalLevelObjectTest, StateKeepsTheAddressTheSwitchesAndTheArrays) {
    Held<CGPortalLevelObject> portal(new CGPortalLevelObject());
    portal->SetTargetFrameAddress(u"Root\\Hall");
    // The switch is on by default, so false can only come back if the state really carries it.
    portal->m_blActiveAreaEnable = false;
    portal->EnableLeaveEvents(true);
    CGMemFile state(256, eventtest::kReadWrite);
    CGMemFile second(256, eventtest::kReadWrite);
    ASSERT_TRUE(portal->SaveState(&state, &second));
    // Saving leaves both files at their ends, so both are rewound before reading.
    state.Seek(0, FILE_BEGIN);
    second.Seek(0, FILE_BEGIN);
    Held<CGLevelObject> read(CGLevelObject::CreateFromStateFile(&state, &second, nullptr, nullptr, false));
    auto* back = dynamic_cast<CGPortalLevelObject*>(read.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Narrow(back->PeekCommand()->m_strFrameID.GetText()), "Root\\Hall");
    EXPECT_FALSE(back->m_blActiveAreaEnable);
    EXPECT_NE(back->PeekLeaveEvents(), nullptr);
    // Both files must be read exactly to the end. A byte left over would shift whatever is read
    // after this object.
    EXPECT_EQ(state.Tell(), state.GetSize(false));
    EXPECT_EQ(second.Tell(), second.GetSize(false));
}

TEST(CGPortalLevelObjectTest, DefaultsAndProperties) {
    Held<CGLevelObject> made(CGLevelObject::CreateByClassID(EGLevObjCLSID_Portal));
    auto* portal = dynamic_cast<CGPortalLevelObject*>(made.get());
    ASSERT_NE(portal, nullptr);
    EXPECT_EQ(portal->GetClassID(), 0x401);
    EXPECT_EQ(Narrow(portal->GetName()), "port_");
    EXPECT_EQ(portal->PeekCommand()->m_nCmdID, EGCEC_SetActiveFrame);
    const uint32_t own = 0x2 | 0x4 | 0x40000 | 0x4000000 | 0x20000000 | 0x40000000;
    // Masking with the expected bits checks that these are set and lets other flags be present.
    EXPECT_EQ(portal->m_nFlags & own, own);
    CEditParamValue value;
    value.SetString(u"Root\\Hall");
    // The property name is a lookup key and must be spelled exactly like this. Its value ends up
    // in the command's frame ID, the same place SetTargetFrameAddress fills.
    EXPECT_TRUE(portal->SetProperty(u"m_strTargetFrameAdress", value));
    EXPECT_EQ(Narrow(portal->PeekCommand()->m_strFrameID.GetText()), "Root\\Hall");
    value.SetBool(true);
    // Setting this switch to true creates the array, just as EnableLeaveEvents does.
    EXPECT_TRUE(portal->SetProperty(u"bl_OnMouseLeaveEvents_enable", value));
    EXPECT_NE(portal->PeekLeaveEvents(), nullptr);
    value.SetInt(1);
    // An integer is refused for the float delay, not converted.
    EXPECT_FALSE(portal->SetProperty(u"m_fToolTipDelay", value)) << "a value of the wrong type";
    EXPECT_EQ(portal->GetPropertyClassID(u"m_pOver"), 0x300);
    EXPECT_EQ(Narrow(portal->GetEditorKind(u"m_strToolTipTemplate")), "CGString_TemplateObjectName");
    testing_support::EditParamsConformanceOptions options;
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*portal, options);
}

}  // namespace
}  // namespace KV3
