// The achievements: names by bit, the queue's refusal, advance, drop and
// flush, the last achievement after the other 31, and the queue's growth.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/achievements/CAchievements.h"
#include "game/profiles/CUserProfile.h"
#include "platform/os/Text.h"

namespace {

// Plays the game side for CAchievements. The tests steer it through profile and canShow, and read
// back the number of writes and the bits shown, in order.
struct FakeDisplay : IAchievementDisplay {
    CUserProfile* PeekProfile() override { return profile; }
    bool WriteProfile() override {
        ++writes;
        return true;
    }
    bool CanShowAchievement() override { return canShow; }
    // Stored unsigned, so that the achievement in bit 31 compares equal to 0x80000000 and not to a
    // negative number.
    void ShowAchievement(int32_t bits) override { shown.push_back(static_cast<uint32_t>(bits)); }

    CUserProfile* profile = nullptr;
    bool canShow = true;
    int32_t writes = 0;
    std::vector<uint32_t> shown;
};

// The display is declared before the achievements because they are built on a reference to it;
// swapping the two members would hand over an object not yet constructed.
class Achievements : public testing::Test {
protected:
    void SetUp() override { display.profile = &profile; }
    // The pending entries live in the player's profile, so the tests look at them there and not in
    // CAchievements.
    std::vector<CAchievementQueueEntry>& Queue() { return profile.m_arrAchievementQueue; }

    CUserProfile profile;
    FakeDisplay display;
    CAchievements achievements{display};
};

TEST(AchievementNames, ThirtyTwoNamesInBitOrderAndTheLowestSetBitNamesASet) {
    const char* expected[] = {
        "var_HO_Quick",  "var_HO_Sniper",    "var_HO_NoHint_1", "var_HO_NoHint_5",   "var_HO_NoHint_10",
        "var_HO_NoHint_All", "var_MG_Quick", "var_MG_NoSkip_1", "var_MG_NoSkip_5",   "var_MG_NoSkip_10",
        "var_MG_NoSkip_All", "var_Video",    "var_Tutorial",    "var_AllNotes",      "var_NoHintGame",
        "var_5Hours",    "var_Casual",       "var_Advanced",    "var_Hardcore",      "var_Animals",
        "var_Dialogs",   "var_Martin",       "var_Oboroten",    "var_Gladriel",      "var_SimLife",
        "var_SimDead",   "var_Dragon",       "var_Kuznets",     "var_BomberMan",     "var_Malus",
        "var_Amulet_NoHint", "var_AllAchievements",
    };
    // The shift uses an unsigned 1 because i reaches 31, the sign bit of a 32-bit int.
    for (int32_t i = 0; i < CAchievements::kCount; ++i) {
        EXPECT_EQ(plat::Utf16ToUtf8(CAchievements::GetName(1u << i)), expected[i]) << i;
        EXPECT_EQ(plat::Utf16ToUtf8(CAchievements::GetNameAt(i)), expected[i]) << i;
    }
    // The lowest set bit decides: 0x800 | 0x1000 has bits 11 and 12, so entry 11, "var_Video", is
    // the answer. An empty set falls back to the first name and not to null.
    const struct {
        uint32_t bits;
        const char* name;
    } sets[] = {{0, "var_HO_Quick"}, {0x800 | 0x1000, "var_Video"}, {0x80000000u, "var_AllAchievements"},
                {0xFFFFFFFFu, "var_HO_Quick"}};
    for (const auto& set : sets) EXPECT_EQ(plat::Utf16ToUtf8(CAchievements::GetName(set.bits)), set.name) << set.bits;
    // Unlike the lookup by bits, the lookup by index has no fallback and gives null on both sides
    // of 0 to 31.
    EXPECT_EQ(CAchievements::GetNameAt(-1), nullptr);
    EXPECT_EQ(CAchievements::GetNameAt(32), nullptr);
}

TEST_F(Achievements, QueuingIsRefusedWithoutAPlayerOrForAnEarnedBitWithoutAWrite) {
    display.profile = nullptr;
    EXPECT_FALSE(achievements.Queue(0x1, 4.0f));
    display.profile = &profile;
    profile.m_nAchievements = 0x2;
    EXPECT_FALSE(achievements.Queue(0x2, 4.0f));
    EXPECT_FALSE(achievements.Queue(0x3, 4.0f)) << "one of the bits is earned";
    EXPECT_EQ(display.writes, 0);
    EXPECT_TRUE(Queue().empty());
    // A bit that is neither earned nor refused is stored with its delay, and the profile is
    // written once for it.
    EXPECT_TRUE(achievements.Queue(0x4, 4.0f));
    EXPECT_EQ(display.writes, 1);
    ASSERT_EQ(Queue().size(), 1u);
    EXPECT_EQ(Queue()[0].m_nBits, 0x4);
    EXPECT_FLOAT_EQ(Queue()[0].m_fDelay, 4.0f);
}

// Steps of 0.25 are exact in binary, so the sums stay exact: the first entry is due after 16
// frames at 4.0, the second after 32 at 8.0.
TEST_F(Achievements, TwoQueuedInOneFrameShowFourSecondsApart) {
    ASSERT_TRUE(achievements.Queue(0x1, 4.0f));
    ASSERT_TRUE(achievements.Queue(0x2, 4.0f));
    std::vector<float> shownAt;
    float time = 0.0f;
    // The limit of 200 frames, 50 seconds of game time, keeps the loop finite if an entry does not
    // come out.
    for (int frame = 0; frame < 200 && shownAt.size() < 2; ++frame) {
        const size_t before = display.shown.size();
        achievements.Update(false, 0.25f);
        time += 0.25f;
        if (display.shown.size() > before) shownAt.push_back(time);
    }
    ASSERT_EQ(shownAt.size(), 2u);
    EXPECT_FLOAT_EQ(shownAt[0], 4.0f);
    EXPECT_FLOAT_EQ(shownAt[1], 8.0f) << "the second counts down only once the first is out";
    EXPECT_EQ(display.shown, (std::vector<uint32_t>{0x1, 0x2}));
    EXPECT_EQ(profile.m_nAchievements, 0x3u);
}

TEST_F(Achievements, AnEntryEarnedMeanwhileIsDroppedAndNothingAdvancesWhileItCannotShow) {
    ASSERT_TRUE(achievements.Queue(0x10, 1.0f));
    // The bit is earned behind the queue's back, after the entry was accepted, which Queue itself
    // would have refused.
    profile.m_nAchievements |= 0x10;
    display.canShow = false;
    achievements.Update(false, 5.0f);
    EXPECT_FLOAT_EQ(Queue()[0].m_fDelay, 1.0f) << "held while it cannot show";
    display.canShow = true;
    // Taken after queuing, whose own write must not be counted against the update below.
    const int32_t writes = display.writes;
    achievements.Update(false, 5.0f);
    EXPECT_TRUE(Queue().empty());
    EXPECT_TRUE(display.shown.empty());
    EXPECT_EQ(display.writes, writes) << "nothing earned, nothing written";
}

TEST_F(Achievements, TheLastFollowsTheOther31AndNothingFollowsAll32) {
    // Bits 1 to 30 are earned. Showing bit 0 completes the lower 31, and the update then queues
    // bit 31 itself with a delay of 0.1.
    profile.m_nAchievements = 0x7FFFFFFEu;
    ASSERT_TRUE(achievements.Queue(0x1, 0.5f));
    achievements.Update(false, 0.5f);
    ASSERT_EQ(display.shown, std::vector<uint32_t>{0x1});
    ASSERT_EQ(Queue().size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(Queue()[0].m_nBits), CAchievements::kAllAchievements);
    EXPECT_FLOAT_EQ(Queue()[0].m_fDelay, 0.1f);
    achievements.Update(false, 0.1f);
    EXPECT_EQ(display.shown.back(), CAchievements::kAllAchievements);
    EXPECT_EQ(profile.m_nAchievements, 0xFFFFFFFFu);
    EXPECT_TRUE(Queue().empty());
    achievements.Update(false, 1.0f);
    EXPECT_TRUE(Queue().empty()) << "nothing more is queued";
    // With 32 bits earned, a further bit is by necessity an earned one and is refused.
    EXPECT_FALSE(achievements.Queue(0x8, 4.0f));
}

// A flush ignores both the delays and canShow. One entry is new and one is already earned, and the
// whole flush still costs a single write.
TEST_F(Achievements, AFlushEarnsEveryEntrySilently) {
    ASSERT_TRUE(achievements.Queue(0x1, 4.0f));
    ASSERT_TRUE(achievements.Queue(0x2, 4.0f));
    profile.m_nAchievements |= 0x2;
    display.canShow = false;
    const int32_t writes = display.writes;
    achievements.Update(true, 0.0f);
    EXPECT_EQ(profile.m_nAchievements, 0x3u);
    EXPECT_TRUE(Queue().empty());
    EXPECT_TRUE(display.shown.empty());
    EXPECT_EQ(display.writes, writes + 1);

    // With the lower 31 earned by the flush the last is added at once.
    profile.m_nAchievements = 0x7FFFFFF0u;
    // An entry may carry several bits as long as none is earned. 0x7FFFFFF0 | 0xF is 0x7FFFFFFF,
    // the lower 31, so the same flush also sets bit 31 without a second update.
    ASSERT_TRUE(achievements.Queue(0xF, 4.0f));
    achievements.Update(true, 0.0f);
    EXPECT_EQ(profile.m_nAchievements, 0xFFFFFFFFu);

    // With no player there is no queue to look into, so both the flush and HasQueued have to check
    // for the profile first.
    display.profile = nullptr;
    achievements.Update(true, 0.0f);
    EXPECT_FALSE(achievements.HasQueued());
}

TEST_F(Achievements, TheQueueGrowsByEightEntries) {
    // Room is reserved in steps of eight: the first entry gives 8, and the ninth, at i = 8, gives
    // 16. The default growth of std::vector would pass other sizes on the way.
    for (int32_t i = 0; i < 9; ++i) {
        ASSERT_TRUE(achievements.Queue(1u << i, 4.0f));
        EXPECT_EQ(Queue().capacity(), i < 8 ? 8u : 16u) << i;
    }
    EXPECT_TRUE(achievements.HasQueued());
}

}  // namespace
