// The sample level's places once their work is done, played with the whole
// game's hooks and the border window: at the desk the solved box keeps no
// hint ring, the skip button goes, and a hint leads on to what is left (the
// open study door); the map's marks leave the hall once nothing is left
// there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/CGStringArray.h"
#include "game/CMainLogic.h"
#include "game/input/InputScriptRunner.h"
#include "gui/CGUIControl3.h"
#include "gui/CGUIManager3.h"
#include "scene/CGLevel.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLevelObject.h"
#include "scene/CGLogicVM.h"
#include "scene/LevelObjectFlags.h"
#include "tests/game/play/LevelPlayTestSupport.h"
#include "tests/support/Counted.h"
#include "tools/samplelevel/SampleBorderMessages.h"
#include "tools/samplelevel/SampleHiddenObjectScene.h"

namespace {

using playtest::LevelPlayTest;

constexpr const char16_t* kHall = u"Root\\Manor\\";

class SolvedPlaces : public LevelPlayTest {
protected:
    KV3::CGLevel& Level() { return *logic->g_pLevel.Peek(); }
    KV3::CGCountedRef<KV3::CGLevelObject> Object(const char16_t* framePath, const char16_t* name) {
        KV3::CGCountedRef<KV3::CGLevelFrame> frame;
        frame.Adopt(Level().FindFrame(framePath));
        KV3::CGCountedRef<KV3::CGLevelObject> object;
        if (frame) object.Adopt(frame->FindChildByName(name));
        EXPECT_TRUE(object) << plat::Utf16ToUtf8(name);
        return object;
    }
    // A click on the object's centre, then a few frames.
    void Click(const char16_t* framePath, const char16_t* name) {
        KV3::CGVector2 at;
        ASSERT_TRUE(FindObjectCentre(*logic, framePath, name, &at)) << plat::Utf16ToUtf8(name);
        Level().OnMouseLBtnDown(at.x, at.y);
        Level().OnMouseLBtnUp(at.x, at.y);
        Run(10);
    }
    void Run(int frames) {
        Frames(frames, [] { return false; });
    }
    bool Active(const char16_t* framePath) {
        KV3::CGCountedRef<KV3::CGLevelFrame> frame;
        frame.Adopt(Level().FindFrame(framePath));
        return frame && Level().PeekActiveFrame() == frame.Peek();
    }
    bool SkipShown() {
        kv3test::Counted<KV3::CGUIControl3> skip(
            logic->g_pGUIManager->FindControl(kv3tools::kSampleBorderSkipButton, nullptr));
        EXPECT_NE(skip.get(), nullptr);
        return skip && (skip->GetGUIFlags() & KV3::GUICtrl_Visible) != 0;
    }
    // The paths the map reads as places with something still to do.
    std::vector<std::string> MarkedPlaces() {
        KV3::CGStringArray paths;
        Level().CollectActiveFramePaths(paths, u'*');
        std::vector<std::string> places;
        for (int32_t i = 0; i < paths.GetCount(); ++i) places.push_back(plat::Utf16ToUtf8(paths.GetAt(i)->GetText()));
        return places;
    }
};

TEST_F(SolvedPlaces, TheSolvedDeskKeepsNoRingOffersNoSkipAndItsHintLeadsOnToTheStudy) {
    ASSERT_TRUE(PlaySampleLevel());
    // The key taken and used on the study door, which opens.
    Click(kHall, u"manor_key");
    Run(60);
    KV3::CGCountedRef<KV3::CGLevelObject> key;
    key.Adopt(Level().PeekRootFrame()->FindChildByName(kv3tools::kSampleKeyItem));
    ASSERT_TRUE(key && Level().PeekLogicVM()->AttachCursorObject(key.Peek(), Level().PeekRootFrame()));
    Click(kHall, kv3tools::kSampleStudyDoor);
    KV3::CGCountedRef<KV3::CGLevelObject> portal = Object(kHall, kv3tools::kSampleStudyPortal);
    ASSERT_TRUE(portal && portal->IsShown()) << "the unlocked door leads into the study";

    // The desk: its skip is offered while the box is unsolved; the letter
    // read; a hint then points inside the box.
    Click(kHall, u"desk_area");
    ASSERT_TRUE(Active(kv3tools::kSampleDeskFrame));
    EXPECT_TRUE(SkipShown());
    Click(kv3tools::kSampleDeskFrame, u"desk_letter");
    Click(kv3tools::kSampleLetterFrame, u"letter_close");
    ASSERT_TRUE(Active(kv3tools::kSampleDeskFrame));
    EXPECT_TRUE(SkipShown()) << "offered again on coming back";
    const std::vector<std::string> hallAndStudy = {"Root*Manor", "Root*Manor*Study"};
    EXPECT_EQ(MarkedPlaces(), hallAndStudy) << "the way to the desk and the study have work";
    KV3::CGCountedRef<KV3::CGLevelObject> box = Object(kv3tools::kSampleDeskFrame, kv3tools::kSampleDeskGame);
    ASSERT_TRUE(Level().ExecSysCommand(u"SysCmd_BtnHelp"));
    ASSERT_NE(box->PeekAttached(), nullptr) << "the hint rings the box";

    // Skipped: the box is solved, its ring and the skip button go.
    ASSERT_TRUE(Level().DoSkip());
    Run(10);
    EXPECT_EQ(box->PeekAttached(), nullptr);
    EXPECT_FALSE(SkipShown());
    EXPECT_EQ(box->m_nFlags & KV3::EGLevObjFlags_HintInsideLO, 0u) << "no hint points into the solved box";
    EXPECT_EQ(MarkedPlaces(), std::vector<std::string>{"Root*Manor*Study"}) << "nothing is left in the hall";

    // A hint at the solved desk goes on to the hall and rings the open door.
    ASSERT_TRUE(Level().ExecSysCommand(u"SysCmd_BtnHelp"));
    EXPECT_TRUE(Active(kHall));
    EXPECT_NE(portal->PeekAttached(), nullptr);
    EXPECT_EQ(box->PeekAttached(), nullptr);
    // Back at the desk the skip stays away.
    Click(kHall, u"desk_area");
    ASSERT_TRUE(Active(kv3tools::kSampleDeskFrame));
    EXPECT_FALSE(SkipShown());
}

// The key taken but not yet used: with the desk done, a hint asked at the
// desk leads on to the hall and rings the locked door and the key in the
// bar; the map marks the hall.
TEST_F(SolvedPlaces, WithTheKeyInTheBarAHintLeadsToTheLockedDoor) {
    ASSERT_TRUE(PlaySampleLevel());
    Click(kHall, u"manor_key");
    Run(60);
    Click(kHall, u"desk_area");
    ASSERT_TRUE(Active(kv3tools::kSampleDeskFrame));
    Click(kv3tools::kSampleDeskFrame, u"desk_letter");
    Click(kv3tools::kSampleLetterFrame, u"letter_close");
    ASSERT_TRUE(Level().DoSkip());
    Run(10);
    // The key's own home, the root, is no place on the map.
    const std::vector<std::string> keyAndHall = {"Root", "Root*Manor"};
    EXPECT_EQ(MarkedPlaces(), keyAndHall) << "the locked door is left in the hall";

    KV3::CGCountedRef<KV3::CGLevelObject> door = Object(kHall, kv3tools::kSampleStudyDoor);
    KV3::CGCountedRef<KV3::CGLevelObject> key;
    key.Adopt(Level().PeekRootFrame()->FindChildByName(kv3tools::kSampleKeyItem));
    ASSERT_TRUE(door && key);
    ASSERT_TRUE(Level().ExecSysCommand(u"SysCmd_BtnHelp"));
    Run(5);
    EXPECT_TRUE(Active(kHall)) << "from the solved desk the hint goes to the hall";
    EXPECT_NE(door->PeekAttached(), nullptr);
    EXPECT_NE(key->PeekAttached(), nullptr);
}

}  // namespace
