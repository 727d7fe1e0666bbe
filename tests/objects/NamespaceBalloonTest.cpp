// A speech balloon and its icon hold each other (the icon's parent is the
// balloon) until the balloon is cleaned up. Kept in a frame's namespace,
// both are let go with the level at a level change, whether the level was
// built in play or read from its file, and with a frame whose read fails
// after the namespace.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "foundation/CGMemFile.h"
#include "objects/CGBalonMsgLevelObject.h"
#include "scene/CGNamespace.h"
#include "tests/objects/TextKindTestSupport.h"
#include "tests/scene/LevelFixture.h"
#include "tests/support/RecordKit.h"

namespace KV3::nsballoontest {
namespace {

using leveltest::Held;
using leveltest::LevelRef;
using leveltest::TestLevel;

constexpr const char16_t* kRooms = u"rooms";

// Adds to the frame the namespace "rooms" holding a balloon with an icon;
// answers the namespace without a reference.
CGNamespace* AddBalloonNamespace(CGLevelFrame& frame) {
    Held<CGNamespace> ns(new CGNamespace());
    ns->m_strID.Assign(kRooms);
    Held<CGBalonMsgLevelObject> balloon(new CGBalonMsgLevelObject());
    balloon->SetName(u"blmsg_door");
    texttest::AddRectIcon(*balloon, u"rc_icon");
    ns->AddChild(balloon.get());
    frame.AddNamespace(ns.get());
    return ns.get();
}

// The balloon and its icon as the frame's namespace holds them, each with
// a reference of the test's.
struct SPair {
    Held<CGLevelObject> balloon;
    Held<CGLevelObject> icon;
};

SPair PairIn(CGLevelFrame& frame) {
    Held<CGNamespace> ns(frame.FindNamespace(kRooms));
    EXPECT_TRUE(ns);
    if (!ns) return {};
    SPair pair{Held<CGLevelObject>(ns->GetChild(0)), {}};
    auto* balloon = dynamic_cast<CGBalonMsgLevelObject*>(pair.balloon.get());
    EXPECT_NE(balloon, nullptr);
    if (balloon) pair.icon.reset(balloon->GetChild(0));
    EXPECT_TRUE(pair.icon) << "the balloon holds its icon";
    return pair;
}

// Only the test's references are left: the balloon let go of its icon and
// the icon of its parent, so both go with the test's references.
void ExpectLetGo(const SPair& pair) {
    ASSERT_TRUE(pair.balloon && pair.icon);
    EXPECT_EQ(pair.balloon->GetChildCount(), 0);
    EXPECT_EQ(pair.balloon->GetRefCount(), 1);
    EXPECT_EQ(pair.icon->GetRefCount(), 1);
}

// The game cleans the level up before it loads the next one.
TEST(NamespaceBalloon, ALevelChangeLetsGoOfTheBalloonAndItsIcon) {
    TestLevel t;
    AddBalloonNamespace(*t.hall);
    LevelRef read = leveltest::LoadLevel(leveltest::LevelBytes(*t.level.get()));
    ASSERT_TRUE(read);
    for (CGLevel* level : {t.level.get(), read.get()}) {
        SCOPED_TRACE(level == read.get() ? "read from its file" : "built in play");
        SPair pair;
        {
            Held<CGLevelFrame> hall(level->FindFrame(u"Root\\Hall\\"));
            ASSERT_TRUE(hall);
            pair = PairIn(*hall.get());
        }
        level->CleanUp(nullptr);
        ExpectLetGo(pair);
    }
}

// A frame record cut right after its namespace fails to read but keeps
// what it read; the clean-up of the failed frame lets go of both.
TEST(NamespaceBalloon, AFrameFailingAfterItsNamespaceLetsGoOfTheBalloonAndItsIcon) {
    Held<CGLevelFrame> frame(new CGLevelFrame());
    frame->SetName(u"Hall");
    CGNamespace* ns = AddBalloonNamespace(*frame);
    CGMemFile whole(256, testing_support::kRecordKitAccess);
    CGMemFile alone(256, testing_support::kRecordKitAccess);
    ASSERT_TRUE(frame->Write(&whole));
    ASSERT_TRUE(ns->Write(&alone));
    frame->CleanUp();
    const std::vector<uint8_t> bytes = testing_support::RecordKitBytes(whole);
    const std::vector<uint8_t> part = testing_support::RecordKitBytes(alone);
    const auto at = std::search(bytes.begin(), bytes.end(), part.begin(), part.end());
    ASSERT_NE(at, bytes.end());
    const auto cut = static_cast<size_t>(at - bytes.begin()) + part.size();
    ASSERT_LT(cut, bytes.size()) << "the frame's record goes on after the namespace";

    CGMemFile file(256, testing_support::kRecordKitAccess);
    testing_support::RecordKitFill(file, bytes, cut);
    Held<CGLevelFrame> back(new CGLevelFrame());
    EXPECT_FALSE(back->Read(&file, nullptr, nullptr));
    const SPair pair = PairIn(*back.get());
    back->CleanUp();
    ExpectLetGo(pair);
}

}  // namespace
}  // namespace KV3::nsballoontest
