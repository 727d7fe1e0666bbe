// The sample level's places once their work is done, played with the whole
// game's hooks and the border window: at the desk the solved box keeps no
// hint ring, the skip button goes, and a hint leads on to what is left (the
// open study door); the map's marks leave the hall once nothing is left
// there. In every order a player can take the story's first steps a hint
// leads on to what is left.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <sstream>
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

namespace KV3::solvedplacestest {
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


// The story's first steps in every order a player can take them: the letter
// read, the box solved, the key taken, the door opened with it and the
// study entered (the last three only in that order). After each step a
// hint asked at the desk, in the hall and, once entered, in the study marks
// only something still to do there or on the way to it, and marks
// something: the box once it is solved, or the letter once it is read, is
// never marked again, whichever came first.
enum class Step { kLetter, kBox, kKey, kDoor, kStudy };
using Order = std::vector<Step>;

std::ostream& operator<<(std::ostream& out, Step step) {
    static constexpr const char* kNames[] = {"Letter", "Box", "Key", "Door", "Study"};
    return out << kNames[static_cast<int>(step)];
}

std::vector<Order> EveryOrder() {
    Order order = {Step::kLetter, Step::kBox, Step::kKey, Step::kDoor, Step::kStudy};
    std::vector<Order> orders;
    do {
        const auto at = [&order](Step step) { return std::find(order.begin(), order.end(), step); };
        if (at(Step::kKey) < at(Step::kDoor) && at(Step::kDoor) < at(Step::kStudy)) orders.push_back(order);
    } while (std::next_permutation(order.begin(), order.end()));
    return orders;
}

class HintInEveryOrder : public SolvedPlaces, public ::testing::WithParamInterface<Order> {
protected:
    // A scene object where a hint may put its marker: the frame (empty for
    // the inventory) and the name.
    struct Place {
        const char16_t* frame;
        const char16_t* name;
    };
    static constexpr Place kPlaces[] = {
        {kHall, u"manor_key"},
        {kHall, u"desk_area"},
        {kHall, kv3tools::kSampleStudyDoor},
        {kHall, kv3tools::kSampleStudyPortal},
        {nullptr, kv3tools::kSampleKeyItem},
        {kv3tools::kSampleDeskFrame, u"desk_letter"},
        {kv3tools::kSampleDeskFrame, kv3tools::kSampleDeskGame},
        {kv3tools::kSampleStudyFrame, kv3tools::kSampleHiddenObjects[0]},
        {kv3tools::kSampleStudyFrame, kv3tools::kSampleHiddenObjects[1]},
        {kv3tools::kSampleStudyFrame, kv3tools::kSampleHiddenObjects[2]},
    };

    // The object, when it is still in its frame (a key taken from the floor
    // is not).
    KV3::CGCountedRef<KV3::CGLevelObject> At(const Place& place) {
        KV3::CGCountedRef<KV3::CGLevelFrame> frame;
        if (place.frame) {
            frame.Adopt(Level().FindFrame(place.frame));
        } else {
            frame.Assign(Level().PeekRootFrame());
        }
        KV3::CGCountedRef<KV3::CGLevelObject> object;
        if (frame) object.Adopt(frame->FindChildByName(place.name));
        return object;
    }
    // Whether the step is done (in the order so far).
    bool Done(Step step) const { return std::find(done.begin(), done.end(), step) != done.end(); }

    // What a hint asked in the hall may mark: the objects of the hall's rules
    // that still wait (the key on the floor, the desk while one of its goals
    // is left, the locked door and the key in the bar), else the open door
    // into the study.
    std::set<std::string> HallWork() const {
        std::set<std::string> work;
        if (!Done(Step::kKey)) work.insert("manor_key");
        if (!Done(Step::kLetter) || !Done(Step::kBox)) work.insert("desk_area");
        if (Done(Step::kKey) && !Done(Step::kDoor)) work.insert({"study_door", "key_inv"});
        if (work.empty()) work.insert("study_portal");
        return work;
    }
    // At the desk: the letter until it is read, then the box until it is
    // solved; with both done the hint leads on into the hall.
    std::set<std::string> DeskWork() const {
        if (!Done(Step::kLetter)) return {"desk_letter"};
        if (!Done(Step::kBox)) return {"desk_game"};
        return HallWork();
    }
    static std::set<std::string> StudyWork() { return {"coin_1", "quill_1", "lens_1"}; }

    void GoToHall() {
        if (Active(kv3tools::kSampleDeskFrame)) Click(kv3tools::kSampleDeskFrame, u"desk_close");
        if (Active(kv3tools::kSampleStudyFrame)) Click(kv3tools::kSampleStudyFrame, u"study_close");
        Run(20);
        ASSERT_TRUE(Active(kHall));
    }
    void GoToDesk() {
        ASSERT_NO_FATAL_FAILURE(GoToHall());
        Click(kHall, u"desk_area");
        ASSERT_TRUE(Active(kv3tools::kSampleDeskFrame));
    }
    void GoToStudy() {
        ASSERT_NO_FATAL_FAILURE(GoToHall());
        Click(kHall, kv3tools::kSampleStudyPortal);
        Run(20);
        ASSERT_TRUE(Active(kv3tools::kSampleStudyFrame));
    }
    void Take(Step step) {
        switch (step) {
            case Step::kLetter:
                ASSERT_NO_FATAL_FAILURE(GoToDesk());
                Click(kv3tools::kSampleDeskFrame, u"desk_letter");
                Click(kv3tools::kSampleLetterFrame, u"letter_close");
                break;
            case Step::kBox:
                ASSERT_NO_FATAL_FAILURE(GoToDesk());
                ASSERT_TRUE(Level().DoSkip());
                Run(10);
                break;
            case Step::kKey:
                ASSERT_NO_FATAL_FAILURE(GoToHall());
                Click(kHall, u"manor_key");
                Run(60);
                break;
            case Step::kDoor: {
                ASSERT_NO_FATAL_FAILURE(GoToHall());
                KV3::CGCountedRef<KV3::CGLevelObject> key = At({nullptr, kv3tools::kSampleKeyItem});
                ASSERT_TRUE(key && Level().PeekLogicVM()->AttachCursorObject(key.Peek(), Level().PeekRootFrame()));
                Click(kHall, kv3tools::kSampleStudyDoor);
                break;
            }
            case Step::kStudy: ASSERT_NO_FATAL_FAILURE(GoToStudy()); break;
        }
        done.push_back(step);
    }
    // The objects a hint asked now marks (markers left by earlier hints
    // taken off first).
    std::set<std::string> Hint() {
        for (const Place& place : kPlaces) {
            if (KV3::CGCountedRef<KV3::CGLevelObject> object = At(place)) object->DetachObject();
        }
        EXPECT_TRUE(Level().ExecSysCommand(u"SysCmd_BtnHelp"));
        Run(5);
        std::set<std::string> marked;
        for (const Place& place : kPlaces) {
            KV3::CGCountedRef<KV3::CGLevelObject> object = At(place);
            if (object && object->PeekAttached()) marked.insert(plat::Utf16ToUtf8(place.name));
        }
        return marked;
    }
    void ExpectHintLeadsOn(const char* where, const std::set<std::string>& work) {
        const std::set<std::string> marked = Hint();
        EXPECT_FALSE(marked.empty()) << "a hint " << where << " marks nothing";
        for (const std::string& name : marked) {
            EXPECT_TRUE(work.count(name)) << "a hint " << where << " marks " << name << ", which has nothing to do";
        }
    }

    Order done;
};

TEST_P(HintInEveryOrder, LeadsOnToWhatIsLeft) {
    ASSERT_TRUE(PlaySampleLevel());
    for (size_t i = 0; i <= GetParam().size(); ++i) {
        SCOPED_TRACE("after " + std::to_string(i) + " steps");
        if (i > 0) {
            ASSERT_NO_FATAL_FAILURE(Take(GetParam()[i - 1]));
        }
        ASSERT_NO_FATAL_FAILURE(GoToDesk());
        ExpectHintLeadsOn("at the desk", DeskWork());
        ASSERT_NO_FATAL_FAILURE(GoToHall());
        ExpectHintLeadsOn("in the hall", HallWork());
        if (!Done(Step::kStudy)) continue;
        ASSERT_NO_FATAL_FAILURE(GoToStudy());
        ExpectHintLeadsOn("in the study", StudyWork());
    }
}

INSTANTIATE_TEST_SUITE_P(Orders, HintInEveryOrder, ::testing::ValuesIn(EveryOrder()),
                         [](const ::testing::TestParamInfo<Order>& info) {
                             std::ostringstream name;
                             for (Step step : info.param) name << step;
                             return name.str();
                         });

}  // namespace
}  // namespace KV3::solvedplacestest
