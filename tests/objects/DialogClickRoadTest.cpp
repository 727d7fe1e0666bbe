// A dialog player played by its level: a string that nothing times waits
// for a click where the level's clicks reach the player (among the frame's
// objects or an enabled namespace's), also once it is taken out of a
// container and after the level is saved and read back mid-wait; grouped
// into a container, which hands no click on, the string ends after the
// longest delay as a click would end it.
#include <gtest/gtest.h>

#include <cstdint>

#include "foundation/WaitBounds.h"
#include "objects/CGContainerLevelObject.h"
#include "objects/CGDialogPlayerLevelObject.h"
#include "scene/CGNamespace.h"
#include "tests/scene/LevelFixture.h"

namespace KV3::dialogroadtest {
namespace {

using leveltest::Held;
using leveltest::LevelRef;
using leveltest::TestLevel;

constexpr const char16_t* kHall = u"Root\\Hall\\";
constexpr float kStep = 0.25f;
constexpr int32_t kStepsPerDelay = static_cast<int32_t>(kWaitLongestDelay / kStep);
// The middle of the design screen, inside the player's default click area.
constexpr float kClickX = 683.0f;
constexpr float kClickY = 384.0f;

enum class EPlace { kFrame, kNamespace, kContainer, kMovedOut };

// "talk": a first string nothing times whose click leads to the third, and
// two strings of 5 s; no prologue.
Held<CGDialogPlayerLevelObject> Talk() {
    Held<CGDialogPlayerLevelObject> player(new CGDialogPlayerLevelObject());
    player->SetName(u"talk");
    for (float delay : {0.0f, 5.0f, 5.0f}) {
        CGCountedRef<CGDlgString> line;
        line.Adopt(player->m_arrStrings.GetAt(player->AddNewArrayElement(u"m_arrStrings")));
        line->m_fShowDelay = delay;
        line->m_strMsg.Assign(u"line");
    }
    CGCountedRef<CGDlgString> first;
    first.Adopt(player->m_arrStrings.GetAt(0));
    first->m_nNextStringOnClick = 2;
    player->m_fPrologueDelay = 0.0f;
    return player;
}

// Puts the player into Hall: among its objects, into its namespace "talks",
// or into its container "box" (also for kMovedOut, which takes it out later).
void Place(CGLevelFrame& hall, CGDialogPlayerLevelObject* player, EPlace place) {
    if (place == EPlace::kFrame) {
        hall.AddChild(player);
        return;
    }
    if (place == EPlace::kNamespace) {
        Held<CGNamespace> ns(new CGNamespace());
        ns->m_strID.Assign(u"talks");
        hall.AddNamespace(ns.get());
        ns->AddChild(player);
        return;
    }
    Held<CGContainerLevelObject> box(new CGContainerLevelObject());
    box->SetName(u"box");
    box->AddChild(player);
    hall.AddChild(box.get());
}

// Takes the player out of its container into Hall's own objects.
void MoveOut(CGLevelFrame& hall) {
    Held<CGLevelObject> box(hall.FindByPath(u"box"));
    Held<CGLevelObject> player(hall.FindByPath(u"box\\talk"));
    ASSERT_TRUE(box && player);
    ASSERT_TRUE(box->RemoveChild(player.get()));
    hall.AddChild(player.get());
}

// The player as Hall holds it, with a reference.
Held<CGDialogPlayerLevelObject> PlayerIn(CGLevel& level) {
    Held<CGLevelFrame> hall(level.FindFrame(kHall));
    if (!hall) return Held<CGDialogPlayerLevelObject>();
    for (const char16_t* path : {u"talk", u"box\\talk"}) {
        Held<CGLevelObject> found(hall->FindByPath(path));
        if (auto* player = dynamic_cast<CGDialogPlayerLevelObject*>(found.get())) {
            player->AddRef();
            return Held<CGDialogPlayerLevelObject>(player);
        }
    }
    return Held<CGDialogPlayerLevelObject>();
}

void Play(CGLevel& level, int32_t steps) {
    for (int32_t i = 0; i < steps; ++i) level.OnTimeUpdate(kStep);
}

TEST(DialogClickRoad, AStringNothingTimesWaitsForAClickOnlyWhereTheLevelsClicksReachThePlayer) {
    struct SCase {
        const char* what;
        EPlace place;
        bool saved;  // the level saved and read back half-way through the wait
        bool onRoad;
    };
    const SCase cases[] = {
        {"among the frame's objects", EPlace::kFrame, false, true},
        {"in an enabled namespace", EPlace::kNamespace, false, true},
        {"in a container", EPlace::kContainer, false, false},
        {"taken out of its container", EPlace::kMovedOut, false, true},
        {"among the frame's objects, saved", EPlace::kFrame, true, true},
        {"in an enabled namespace, saved", EPlace::kNamespace, true, true},
        {"in a container, saved", EPlace::kContainer, true, false},
        {"taken out of its container, saved", EPlace::kMovedOut, true, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        TestLevel t;
        Held<CGDialogPlayerLevelObject> talk = Talk();
        Place(*t.hall, talk.get(), c.place);
        talk->Start();
        Play(*t.level.get(), 1);
        ASSERT_EQ(talk->m_nState, CGDialogPlayerLevelObject::kShowing);
        ASSERT_EQ(talk->m_nCurString, 0);
        if (!c.onRoad) {
            EXPECT_FALSE(t->OnMouseLBtnDown(kClickX, kClickY)) << "a click through the level reaches nothing";
        }
        if (c.place == EPlace::kMovedOut) MoveOut(*t.hall);
        const int32_t half = kStepsPerDelay / 2;
        Play(*t.level.get(), half);
        LevelRef read = c.saved ? leveltest::LoadLevel(leveltest::LevelBytes(*t.level.get())) : LevelRef();
        ASSERT_EQ(static_cast<bool>(read), c.saved);
        CGLevel* level = c.saved ? read.get() : t.level.get();
        Held<CGDialogPlayerLevelObject> player = PlayerIn(*level);
        ASSERT_TRUE(player);
        Play(*level, kStepsPerDelay - half - 1);
        EXPECT_EQ(player->m_nCurString, 0) << "just before the longest delay";
        Play(*level, 1);
        if (!c.onRoad) {
            EXPECT_EQ(player->m_nCurString, 2) << "ended at the longest delay, as a click ends it";
            EXPECT_EQ(player->m_nState, CGDialogPlayerLevelObject::kShowing);
            continue;
        }
        Play(*level, kStepsPerDelay);
        EXPECT_EQ(player->m_nCurString, 0) << "still waits past the longest delay";
        EXPECT_TRUE(level->OnMouseLBtnDown(kClickX, kClickY));
        EXPECT_EQ(player->m_nCurString, 2) << "the click moves on";
    }
}

}  // namespace
}  // namespace KV3::dialogroadtest
