// The scene-object factory: the kinds registered, the display names and
// class ids of every factory id, and the playback interface of video
// objects.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "scene/IGVideoPlayback.h"
#include "scene/LevelObjectClassIds.h"
#include "tests/scene/LevelObjectTestSupport.h"
#include "tests/support/KindTableKit.h"

namespace KV3 {
namespace {

using objtest::Held;
using eventtest::Narrow;

// ExpectKindTable gets the two expected kinds first, then ids that have none, among them ids like
// 9 that do have a table entry.
TEST(CGLevelObjectFactoryTest, TheBaseAndTheRegisteredVideoStandInAreTheOnlyKinds) {
    // Id 63 is the test program's stand-in for the video library's kind.
    ExpectKindTable(CGLevelObject::Kinds(), {{0, u"GLevelObject", 0x43C}, {63, u"Video 2 LO", 0x41E}},
                    {26, 35, 10024, 1, 9, 56, 66, 9999, 10042, -1}, kClassIdOf);
    for (int32_t id : {0, 63}) {
        Held<CGLevelObject> object(CGLevelObject::CreateByClassID(id));
        // Held takes over the reference the factory hands out without adding one, so a fresh
        // object still counts exactly 1.
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->GetCLSID(), id);
        EXPECT_EQ(object->GetRefCount(), 1);
    }
    EXPECT_EQ(CGLevelObject::CreateByClassID(26), nullptr);
}

// Strictly ascending ids rule out duplicates, and the set comparison rules out gaps and extras: 0
// to 65 and 10000 to 10041 make 108 entries.
TEST(CGLevelObjectFactoryTest, EveryFactoryIdHasOneEntryInOrder) {
    std::set<int32_t> expected;
    for (int32_t id = 0; id <= 65; ++id) expected.insert(id);
    for (int32_t id = 10000; id <= 10041; ++id) expected.insert(id);
    std::set<int32_t> ids;
    // Starting at -1 lets id 0 pass the first ascending check.
    int32_t last = -1;
    for (int32_t i = 0; i < kLevObjClassInfoCount; ++i) {
        const SLevObjClassInfo& info = kLevObjClassInfos[i];
        EXPECT_GT(info.id, last) << "ids ascend";
        last = info.id;
        ids.insert(info.id);
        EXPECT_EQ(LevObjClass_Find(info.id), &info);
        // Both sides are pointers, so this asks for the table's own string and also works for id
        // 35, whose name is null.
        EXPECT_EQ(CGLevelObject::GetClassDisplayName(info.id), info.displayName);
        // hasKind describes the table and not what is registered here: id 9 has it set, yet this
        // program creates nothing for it.
        EXPECT_EQ(info.hasKind, info.id != 26 && info.id != 35 && info.id != 10024) << info.id;
    }
    EXPECT_EQ(ids, expected);
    // These are the neighbours just outside the two id ranges.
    for (int32_t id : {-1, 66, 9999, 10042}) EXPECT_EQ(LevObjClass_Find(id), nullptr) << id;
}

// Names are compared letter by letter, so tidying a spelling such as Balon or Consellation in the
// table fails here.
TEST(CGLevelObjectFactoryTest, DisplayNamesKeepTheirSpellings) {
    struct SCase {
        int32_t id;
        const char* name;  // null: no name
    };
    const SCase cases[] = {
        {0, "GLevelObject"},
        {26, "Game Cleaning - DEPRECATED. Please use the vector version"},
        {29, "Balon Text Message"},
        {35, nullptr},
        {56, "Video LO"},
        {63, "Video 2 LO"},
        {65, "TabContainer LO"},
        {10023, "Game Rotate Matrix & Match"},
        {10024, "Game Color Muddle"},
        {10027, "Game CashMashine"},
        {10030, "Game Consellation"},
        {10041, "Game Electric Joints"},
        {66, nullptr},
        {-1, nullptr},
    };
    for (const SCase& c : cases) {
        const char16_t* name = CGLevelObject::GetClassDisplayName(c.id);
        // Id 35 has an entry without a name and 66 has no entry; both answer null, so a null name
        // does not prove an id unknown.
        if (!c.name) {
            EXPECT_EQ(name, nullptr) << c.id;
            continue;
        }
        EXPECT_EQ(Narrow(name), c.name) << c.id;
    }
}

TEST(CGLevelObjectFactoryTest, KindsShareOrLackEngineWideClassIdsAsListed) {
    // The result of LevObjClass_Find is used unchecked, so classOf may be called just with ids the
    // table holds.
    const auto classOf = [](int32_t id) { return LevObjClass_Find(id)->classId; };
    // Each pair shares one class id, so a class id cannot be turned back into a single factory id.
    const std::pair<int32_t, int32_t> shared[] = {{9, 24}, {1, 60}, {3, 53}, {6, 61}, {5, 65}, {41, 10036}};
    for (const auto& [a, b] : shared) EXPECT_EQ(classOf(a), classOf(b)) << a << " and " << b;
    EXPECT_EQ(classOf(9), 0x40A);
    EXPECT_EQ(classOf(41), 0x45F);
    // Zero marks an entry without an engine-wide class id.
    EXPECT_EQ(classOf(59), 0);
    for (int32_t id = 10000; id <= 10031; ++id) EXPECT_EQ(classOf(id), 0) << id;
    EXPECT_EQ(classOf(10034), 0);
    EXPECT_EQ(classOf(10032), 0x44F);
    EXPECT_EQ(classOf(10033), 0x471);
    EXPECT_EQ(classOf(56), 0x41C);
    EXPECT_EQ(classOf(63), 0x41E);
}

TEST(CGLevelObjectFactoryTest, VideoObjectsOfId63AnswerThePlaybackOperations) {
    Held<CGLevelObject> video(CGLevelObject::CreateByClassID(63));
    ASSERT_NE(video, nullptr);
    IGVideoPlayback* playback = VideoPlayback_Of(video.get());
    ASSERT_NE(playback, nullptr);
    playback->Rewind();
    playback->Play();
    EXPECT_TRUE(video->IsShown());
    playback->Stop();
    EXPECT_FALSE(video->IsShown());
    EXPECT_EQ(static_cast<objtest::FakeVideo2*>(video.get())->m_nRewinds, 1);

    Held<CGLevelObject> base(CGLevelObject::CreateByClassID(0));
    EXPECT_EQ(VideoPlayback_Of(base.get()), nullptr);
    // This object reports id 63 but lacks the interface, so the lookup cannot rest on the id
    // alone.
    Held<objtest::NamedObject> impostor(new objtest::NamedObject(u"v", 63));
    EXPECT_EQ(VideoPlayback_Of(impostor.get()), nullptr) << "id 63 without the operations";
    EXPECT_EQ(VideoPlayback_Of(nullptr), nullptr);
}

}  // namespace
}  // namespace KV3
