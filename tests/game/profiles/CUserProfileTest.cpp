// The profile record: defaults, the 29-item layout and the searches' part
// after it read back field by field with a reader of its own, the CRC word,
// the chapter resets, and the reader against damaged payloads and against
// the shorter payloads of older builds.
#include <gtest/gtest.h>

#include "foundation/CGMemFile.h"
#include "foundation/Crc32.h"
#include "foundation/WaitBounds.h"
#include "game/profiles/CProfileStore.h"
#include "game/profiles/CUserProfile.h"
#include "tests/game/profiles/ProfileTestSupport.h"
#include "tests/support/RecordKit.h"

namespace {

using gametest::LayoutReader;
using KV3::CGString;

CSavedLevelEntry Entry(const char16_t* level, const char16_t* state, const char16_t* border, const char16_t* evidence) {
    CSavedLevelEntry entry;
    entry.m_strLevel.Assign(level);
    entry.m_strStateFile.Assign(state);
    entry.m_strBorderFile.Assign(border);
    entry.m_strEvidenceFile.Assign(evidence);
    return entry;
}

// The profile written with its own writer and read into `copy`.
bool ProfileReadBack(CUserProfile& p, CUserProfile& copy) {
    const std::vector<uint8_t> bytes =
        KV3::testing_support::RecordBytes([&p](KV3::CGFile& out) { return p.WriteFields(out); });
    KV3::CGMemFile in(256, KV3::GENERIC_READ | KV3::GENERIC_WRITE);
    in.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    in.Seek(0, KV3::FILE_BEGIN);
    return copy.ReadFields(in);
}

// Every stored field with a value of its own.
void FillDistinct(CUserProfile& p) {
    p.m_strName.Assign(u"Ann");
    p.m_nMainStep = 11;
    p.m_nBonusStep = 112;
    p.m_bGameSkipped = true;
    p.m_bSearchHintUsed = false;
    p.m_nMisses = 3;
    p.m_nSearchesNoHintMain = 4;
    p.m_nGamesNoSkipMain = 5;
    p.m_nChapterValue = 6;
    p.m_nProfileValue = 7;
    p.m_nNotes = 0x55;
    p.m_bSkipDialogMain = true;
    p.m_bChapterMark = false;
    p.m_bScannerHinted = true;
    p.m_nAchievements = 0x80000001u;
    p.m_fTaskTime = 2.5f;
    p.m_arrAchievementQueue = {{4, 0.25f}, {8, 1.5f}};
    p.m_fPlayTime = 100.0f;
    p.m_fMovieTime = 20.0f;
    p.m_fLevelTime = 70.0f;
    p.m_bMainFinished = true;
    p.m_nMode = 2;
    p.m_bAskMode = false;
    p.m_bSearchRunning = true;
    p.m_strSearchScene.Assign(u"Root\\Study\\");
    p.m_arrSearchesLeft = {{CGString(u"Root\\Attic\\"), true, 2, 40.0f}, {CGString(u"Root\\Cellar\\"), false, 0, 8.5f}};
    p.m_arrSearchesSolved = {CGString(u"Root\\Hall\\"), CGString(u"Root\\Vault\\")};
    p.m_strGameScene.Assign(u"Root\\Desk\\");
    p.m_fGameTime = 70.5f;
    p.m_arrGamesLeft = {{CGString(u"Root\\Safe\\"), true, 12.0f}};
    p.m_bookProgress.m_bListMode = false;
    p.m_bookProgress.m_arrUnlocked = {3, 1};
    p.m_bookProgress.m_nLimit = 9;
    p.m_bookProgress.m_nChapter = 1;
    p.m_bookProgress.m_nPage = 4;
    p.m_guidePos = {2, 6};
    p.m_bBonusChapter = true;
    p.m_bBonusFinished = false;
    p.m_bBonusUnlocked = true;
    p.m_arrSavesBonus.push_back(Entry(u"b", u"profile_game_1_b", u"", u"profile_game_evid_1_b"));
    p.m_arrSavesMain.push_back(Entry(u"m1", u"s1", u"d1", u"e1"));
    p.m_arrSavesMain.push_back(Entry(u"m2", u"s2", u"d2", u"e2"));
    p.m_strPendingState.Assign(u"ps");
    p.m_strPendingBorder.Assign(u"pb");
    p.m_strPendingEvidence.Assign(u"pe");
    p.m_nSearchesNoHintBonus = 21;
    p.m_nGamesNoSkipBonus = 22;
    p.m_nGamesMain = 23;
    p.m_nGamesBonus = 24;
    p.m_nSearchesMain = 25;
    p.m_nSearchesBonus = 26;
    p.m_bSkipDialogBonus = true;
    p.m_bMainFlag = false;
    p.m_bBonusFlag = true;
    p.m_bReservedMark = true;
    p.m_bMapAvailable = false;
    p.m_bMenuFlag = true;
    p.m_bPetNamed = true;
    p.m_strPetName.Assign(u"Rex Jr");
    p.m_nHouseAction = 2;
    p.m_nHouseValue1 = 31;
    p.m_nHouseValue2 = 32;
    p.m_fHappiness = 0.75f;
    p.m_fHouseClock = 12.0f;
    p.m_bEvidenceFlag1 = false;
    p.m_bEvidenceFlag2 = true;
    p.m_fActionTime = 3.0f;
    p.m_bActionRunning = true;
    p.m_bEvidenceFlag3 = true;
    p.m_strHouseFile.Assign(u"profile_game_spec_house_1_.dat");
    // Not stored.
    p.m_strFileName.Assign(u"Profile_x.udt");
    p.m_nExtrasA = 9;
}

TEST(UserProfile, NewProfileDefaults) {
    const CUserProfile p;
    EXPECT_EQ(p.m_nMainStep, 0);
    EXPECT_EQ(p.m_nBonusStep, 100);
    EXPECT_TRUE(p.m_bAskMode);
    EXPECT_TRUE(p.m_bEvidenceFlag1);
    EXPECT_FALSE(p.m_bEvidenceFlag2);
    EXPECT_EQ(p.m_nHouseAction, -1);
    EXPECT_EQ(p.m_nExtrasA, 1);
    EXPECT_EQ(p.m_nExtrasB, 1);
    EXPECT_TRUE(p.m_bookProgress.m_bListMode);
    EXPECT_EQ(p.m_bookProgress.m_arrUnlocked, (std::vector<int32_t>{0})) << "later chapters unlock in play";
    EXPECT_EQ(p.m_bookProgress.m_nChapter, 0);
    EXPECT_EQ(p.m_guidePos, (CGSGPosition{-1, 0}));
}

TEST(UserProfile, PayloadMatchesTheLayoutFieldByField) {
    CUserProfile p;
    FillDistinct(p);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(CProfileStore::BuildPayload(p, bytes));
    LayoutReader r(bytes);
    const uint32_t crc = r.U32();
    EXPECT_EQ(crc, KV3::Crc32_Compute(bytes.data() + 4, static_cast<int32_t>(bytes.size() - 4)));
    EXPECT_EQ(r.I32(), 1) << "version";
    EXPECT_EQ(r.Str(), u"Ann");
    EXPECT_EQ(r.I32(), 11);
    EXPECT_EQ(r.I32(), 112);
    EXPECT_EQ(r.Byte(), 1);
    EXPECT_EQ(r.Byte(), 0);
    for (int32_t expected : {3, 4, 5, 6, 7, 0x55}) EXPECT_EQ(r.I32(), expected);
    for (int expected : {1, 0, 1}) EXPECT_EQ(r.Byte(), expected);
    EXPECT_EQ(r.U32(), 0x80000001u);
    EXPECT_EQ(r.F32(), 2.5f);
    EXPECT_EQ(r.I32(), 2) << "queue count";
    EXPECT_EQ(r.I32(), 4);
    EXPECT_EQ(r.F32(), 0.25f);
    EXPECT_EQ(r.I32(), 8);
    EXPECT_EQ(r.F32(), 1.5f);
    for (float expected : {100.0f, 20.0f, 70.0f}) EXPECT_EQ(r.F32(), expected);
    EXPECT_EQ(r.Byte(), 1) << "main finished";
    EXPECT_EQ(r.I32(), 2) << "mode";
    EXPECT_EQ(r.Byte(), 0);
    EXPECT_EQ(r.Byte(), 1);
    // Story book block: version, limit, chapter, page, list byte, count, numbers.
    for (int32_t expected : {1, 9, 1, 4}) EXPECT_EQ(r.I32(), expected);
    EXPECT_EQ(r.Byte(), 0);
    for (int32_t expected : {2, 3, 1}) EXPECT_EQ(r.I32(), expected);
    for (int32_t expected : {1, 2, 6}) EXPECT_EQ(r.I32(), expected) << "guide position";
    for (int expected : {1, 0, 1}) EXPECT_EQ(r.Byte(), expected);
    EXPECT_EQ(r.I32(), 1) << "bonus entries";
    for (const char16_t* text : {u"b", u"profile_game_1_b", u"", u"profile_game_evid_1_b"}) EXPECT_EQ(r.Str(), text);
    EXPECT_EQ(r.I32(), 2) << "main entries";
    for (const char16_t* text : {u"m1", u"s1", u"d1", u"e1", u"m2", u"s2", u"d2", u"e2"}) EXPECT_EQ(r.Str(), text);
    for (const char16_t* text : {u"ps", u"pb", u"pe"}) EXPECT_EQ(r.Str(), text);
    for (int32_t expected : {21, 22, 23, 24, 25, 26}) EXPECT_EQ(r.I32(), expected);
    for (int expected : {1, 0, 1, 1, 0, 1, 1}) EXPECT_EQ(r.Byte(), expected);
    EXPECT_EQ(r.Str(), u"Rex Jr");
    for (int32_t expected : {2, 31, 32}) EXPECT_EQ(r.I32(), expected);
    EXPECT_EQ(r.F32(), 0.75f);
    EXPECT_EQ(r.F32(), 12.0f);
    EXPECT_EQ(r.Byte(), 0);
    EXPECT_EQ(r.Byte(), 1);
    EXPECT_EQ(r.F32(), 3.0f);
    EXPECT_EQ(r.Byte(), 1);
    EXPECT_EQ(r.Byte(), 1);
    EXPECT_EQ(r.Str(), u"profile_game_spec_house_1_.dat");
    // The searches: version, the scene under way, the searches left.
    EXPECT_EQ(r.I32(), 1);
    EXPECT_EQ(r.Str(), u"Root\\Study\\");
    EXPECT_EQ(r.I32(), 2);
    EXPECT_EQ(r.Str(), u"Root\\Attic\\");
    EXPECT_EQ(r.Byte(), 1);
    EXPECT_EQ(r.I32(), 2);
    EXPECT_EQ(r.F32(), 40.0f);
    EXPECT_EQ(r.Str(), u"Root\\Cellar\\");
    EXPECT_EQ(r.Byte(), 0);
    EXPECT_EQ(r.I32(), 0);
    EXPECT_EQ(r.F32(), 8.5f);
    // The solved searches: version, count, scenes.
    EXPECT_EQ(r.I32(), 1);
    EXPECT_EQ(r.I32(), 2);
    EXPECT_EQ(r.Str(), u"Root\\Hall\\");
    EXPECT_EQ(r.Str(), u"Root\\Vault\\");
    // The mini-games: version, the scene under way and its seconds, the
    // mini-games left.
    EXPECT_EQ(r.I32(), 1);
    EXPECT_EQ(r.Str(), u"Root\\Desk\\");
    EXPECT_EQ(r.F32(), 70.5f);
    EXPECT_EQ(r.I32(), 1);
    EXPECT_EQ(r.Str(), u"Root\\Safe\\");
    EXPECT_EQ(r.Byte(), 1);
    EXPECT_EQ(r.F32(), 12.0f);
    EXPECT_FALSE(r.Overran());
    EXPECT_EQ(r.Offset(), bytes.size()) << "nothing after the mini-games";
}

// Profiles of older builds end after item 29, after the searches' part
// (before the solved searches' part) or after the solved searches' part
// (before the mini-games' part), and one of a later build may carry any
// part in another version: all load, without what they lack or what they
// hold of another version; a search under way names no scene when the
// searches' part is missing, and no mini-game is under way or waiting
// when the mini-games' part is.
TEST(UserProfile, PayloadsWithoutThePartsOfThisVersionLoad) {
    CUserProfile p;
    FillDistinct(p);
    p.m_strSearchScene.Assign(u"");
    p.m_arrSearchesLeft = {{CGString(u"A"), true, 2, 40.0f}};
    p.m_strGameScene.Assign(u"G");
    p.m_arrGamesLeft = {{CGString(u"H"), true, 3.0f}};
    const std::vector<uint8_t> bytes =
        KV3::testing_support::RecordBytes([&p](KV3::CGFile& out) { return p.WriteFields(out); });
    // The searches' part: version, an empty scene, a count of 1 and the
    // search left (the scene "A", hint byte, misses, seconds: 15 bytes);
    // the solved searches' part: version, a count of 2 and two scenes
    // ("Root\\Hall\\" and "Root\\Vault\\": 4 + 20 and 4 + 22 bytes); the
    // mini-games' part: version, the scene "G", seconds, a count of 1 and
    // the mini-game left (the scene "H", skipped byte, seconds: 11 bytes).
    const size_t gamesPart = 4 + 6 + 4 + 4 + 11;
    const size_t solvedPart = 4 + 4 + 24 + 26;
    const size_t searchesPart = 4 + 4 + 4 + 15;
    const auto solvedEnd = bytes.end() - static_cast<std::ptrdiff_t>(gamesPart);
    const auto searchesEnd = solvedEnd - static_cast<std::ptrdiff_t>(solvedPart);
    const auto houseEnd = searchesEnd - static_cast<std::ptrdiff_t>(searchesPart);
    const std::vector<uint8_t> afterHouse(bytes.begin(), houseEnd);
    const std::vector<uint8_t> afterSearches(bytes.begin(), searchesEnd);
    const std::vector<uint8_t> afterSolved(bytes.begin(), solvedEnd);
    const auto later = [](std::vector<uint8_t> payload) {
        for (uint8_t byte : {2, 0, 0, 0, 0xFF, 0xFF}) payload.push_back(byte);
        return payload;
    };
    const struct {
        const char* what;
        std::vector<uint8_t> payload;
        bool searchLeft;
        size_t solved;
    } cases[] = {
        {"ends after item 29", afterHouse, false, 0},
        {"later searches", later(afterHouse), false, 0},
        {"ends after the searches", afterSearches, true, 0},
        {"later solved searches", later(afterSearches), true, 0},
        {"ends after the solved searches", afterSolved, true, 2},
        {"later mini-games", later(afterSolved), true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KV3::CGMemFile in(256, KV3::GENERIC_READ | KV3::GENERIC_WRITE);
        in.Write(c.payload.data(), static_cast<uint32_t>(c.payload.size()));
        in.Seek(0, KV3::FILE_BEGIN);
        CUserProfile copy;
        copy.m_arrSearchesLeft.push_back({});
        copy.m_arrSearchesSolved.push_back(CGString(u"B"));
        copy.StartGame(u"B");
        copy.StartGame(u"C");
        ASSERT_TRUE(copy.ReadFields(in));
        EXPECT_TRUE(copy.m_bSearchRunning);
        EXPECT_EQ(std::u16string(copy.m_strSearchScene.GetText()), u"");
        ASSERT_EQ(copy.m_arrSearchesLeft.size(), c.searchLeft ? 1u : 0u);
        if (c.searchLeft) {
            EXPECT_EQ(std::u16string(copy.m_arrSearchesLeft[0].m_strScene.GetText()), u"A");
        }
        EXPECT_EQ(copy.m_arrSearchesSolved.size(), c.solved);
        EXPECT_FALSE(copy.m_strGameScene.IsNotEmpty());
        EXPECT_TRUE(copy.m_arrGamesLeft.empty());
        EXPECT_EQ(std::u16string(copy.m_strHouseFile.GetText()), u"profile_game_spec_house_1_.dat");
    }
}

// A solved search is over: a search started again in its scene is a new
// one with fresh marks, while a search left unsolved comes back with its
// own. Solving takes the search under way, or without one the scene given,
// and lists no scene.
TEST(UserProfile, ASearchStartedAgainInASolvedSceneHasFreshMarks) {
    CUserProfile p;
    EXPECT_TRUE(p.EnterSearch(u"Study"));
    p.m_nMisses = 2;
    p.m_bSearchHintUsed = true;
    p.m_fTaskTime = 130.0f;
    p.SolveSearch(u"Hall");
    EXPECT_FALSE(p.m_bSearchRunning);
    EXPECT_TRUE(p.m_arrSearchesSolved.empty());

    EXPECT_TRUE(p.EnterSearch(u"Study"));
    EXPECT_TRUE(p.m_bSearchRunning);
    EXPECT_EQ(std::u16string(p.m_strSearchScene.GetText()), u"Study");
    EXPECT_EQ(p.m_nMisses, 0);
    EXPECT_FALSE(p.m_bSearchHintUsed);
    EXPECT_EQ(p.m_fTaskTime, 0.0f);

    p.m_nMisses = 1;
    p.EnterSearch(u"Attic");
    p.m_nMisses = 4;
    p.EnterSearch(u"Study");
    EXPECT_EQ(p.m_nMisses, 1) << "the second study search left unsolved comes back with its own marks";
    p.SolveSearch(u"Hall");
    ASSERT_EQ(p.m_arrSearchesLeft.size(), 1u) << "the attic's search waits";
    EXPECT_EQ(std::u16string(p.m_arrSearchesLeft[0].m_strScene.GetText()), u"Attic");
    EXPECT_TRUE(p.m_arrSearchesSolved.empty());
}

// A mini-game is timed from its start. Come back to (its "mg_start" said
// again), it goes on with its own skipped mark and seconds whatever the
// task time was meanwhile; one started in between waits with its own.
// Solved, it is over: started again it starts afresh, as it does after a
// level started afresh. What is under way and waiting reads back.
TEST(UserProfile, AMiniGameComeBackToGoesOnFromItsStart) {
    CUserProfile p;
    p.m_fTaskTime = 30.0f;
    p.m_bGameSkipped = true;
    p.StartGame(u"Desk");
    EXPECT_EQ(p.m_fTaskTime, 0.0f);
    EXPECT_FALSE(p.m_bGameSkipped);
    p.AdvanceGameClocks(40.0f);
    p.m_bGameSkipped = true;
    // A search takes the task time, then another mini-game starts.
    EXPECT_TRUE(p.EnterSearch(u"Study"));
    p.m_fTaskTime = 5.0f;
    p.StartGame(u"Safe");
    EXPECT_EQ(p.m_fTaskTime, 0.0f);
    EXPECT_FALSE(p.m_bGameSkipped) << "the desk's skip is its own";
    p.AdvanceGameClocks(10.0f);

    CUserProfile read;
    ASSERT_TRUE(ProfileReadBack(p, read));
    read.StartGame(u"Desk");
    EXPECT_EQ(read.m_fTaskTime, 50.0f) << "from the desk's start, the search's time lent to it";
    EXPECT_TRUE(read.m_bGameSkipped);
    read.AdvanceGameClocks(2.0f);
    read.StartGame(u"Desk");
    EXPECT_EQ(read.m_fTaskTime, 52.0f) << "said again while under way, it goes on";
    read.m_fTaskTime = 1.0f;
    read.SolveGame();
    EXPECT_EQ(read.m_fTaskTime, 52.0f) << "judged on its own seconds";
    EXPECT_TRUE(read.m_bGameSkipped);
    read.SolveGame();
    EXPECT_EQ(read.m_fTaskTime, 52.0f) << "none under way: the task time stays";

    read.StartGame(u"Desk");
    EXPECT_EQ(read.m_fTaskTime, 0.0f) << "the solved desk's game started again starts afresh";
    EXPECT_FALSE(read.m_bGameSkipped);
    read.StartGame(u"Safe");
    EXPECT_EQ(read.m_fTaskTime, 12.0f);
    EXPECT_TRUE(read.ForgetGames());
    EXPECT_FALSE(read.ForgetGames());
    read.StartGame(u"Safe");
    EXPECT_EQ(read.m_fTaskTime, 0.0f) << "a level started afresh starts its mini-games afresh";
}

// A profile file of an earlier build lists the scenes of solved searches:
// the levels saved with it start a solved scene's search on every entry,
// so a listed scene starts none (a search under way there stops) while
// other scenes start theirs. The list is carried through the file as read
// and emptied when a level starts afresh.
TEST(UserProfile, ScenesAnEarlierBuildListsAsSolvedStartNoSearch) {
    CUserProfile p;
    p.m_arrSearchesSolved = {CGString(u"Study")};
    p.m_bSearchRunning = true;
    p.m_strSearchScene.Assign(u"Study");
    p.m_nMisses = 3;
    CUserProfile read;
    ASSERT_TRUE(ProfileReadBack(p, read));
    ASSERT_TRUE(read.IsSearchSolved(u"Study"));

    EXPECT_FALSE(read.EnterSearch(u"Study"));
    EXPECT_FALSE(read.m_bSearchRunning) << "the search under way in the listed scene stops";
    EXPECT_TRUE(read.m_arrSearchesLeft.empty());
    EXPECT_TRUE(read.EnterSearch(u"Hall"));
    EXPECT_FALSE(read.EnterSearch(u"Study"));
    ASSERT_EQ(read.m_arrSearchesLeft.size(), 1u) << "the hall's search waits";
    EXPECT_TRUE(read.ForgetSearches());
    EXPECT_TRUE(read.EnterSearch(u"Study")) << "a level started afresh starts the study's search";
}

// An award waiting in the queue shows within the longest delay, whatever
// delay the file holds: a later award waits behind it.
TEST(UserProfile, AQueuedAwardWaitsNoLongerThanTheLongestDelay) {
    const struct {
        float stored;
        float read;
    } cases[] = {{3e38f, KV3::kWaitLongestDelay}, {61.0f, KV3::kWaitLongestDelay}, {4.0f, 4.0f}, {-2.0f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        CUserProfile p;
        FillDistinct(p);
        p.m_arrAchievementQueue = {{4, c.stored}, {8, 1.5f}};
        CUserProfile copy;
        ASSERT_TRUE(ProfileReadBack(p, copy));
        ASSERT_EQ(copy.m_arrAchievementQueue.size(), 2u);
        EXPECT_EQ(copy.m_arrAchievementQueue[0].m_fDelay, c.read);
        EXPECT_EQ(copy.m_arrAchievementQueue[1].m_fDelay, 1.5f);
    }
}

TEST(UserProfile, FieldsRoundTripAndEveryCutFails) {
    CUserProfile p;
    FillDistinct(p);
    KV3::testing_support::ExpectRecordRoundTrip(
        [&p](KV3::CGFile& out) { return p.WriteFields(out); },
        [](KV3::CGFile& in, KV3::CGFile& out) {
            CUserProfile copy;
            return copy.ReadFields(in) && copy.WriteFields(out);
        });
    KV3::testing_support::ExpectEveryTruncationFails(
        KV3::testing_support::RecordBytes([&p](KV3::CGFile& out) { return p.WriteFields(out); }),
        // A cut right after item 29, the searches' part or the solved
        // searches' part reads as an older build's profile: without the
        // searches left or solved, or the mini-games under way and waiting.
        [](KV3::CGFile& in) {
            CUserProfile copy;
            return copy.ReadFields(in) && !copy.m_arrSearchesLeft.empty() && !copy.m_arrSearchesSolved.empty() &&
                   copy.m_strGameScene.IsNotEmpty() && !copy.m_arrGamesLeft.empty();
        });
}

TEST(UserProfile, CountsPastTheBytesLeftFailWithoutAllocating) {
    CUserProfile p;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(CProfileStore::BuildPayload(p, bytes));
    // Offsets of the three counts in a default profile (empty name): after
    // the CRC, version, name count 0, 2 ints, 2 bytes, 6 ints, 3 bytes,
    // achievements and task time.
    const size_t queueAt = 4 + 4 + 4 + 8 + 2 + 24 + 3 + 8;
    struct Case {
        const char* name;
        size_t offset;
    };
    // The unlocked count: after the queue count, 3 floats, 1 byte, 1 int,
    // 2 bytes, then the block's 4 ints and its byte.
    const size_t unlockedAt = queueAt + 4 + 12 + 1 + 4 + 2 + 16 + 1;
    // The bonus entry count: after the new profile's chapters, the guide's 12
    // bytes and 3 bytes.
    const size_t bonusAt = unlockedAt + 4 + CUserProfile::kNewProfileChapters * 4 + 12 + 3;
    // The count of the searches left comes before the solved searches'
    // version and count, which end the payload.
    for (const Case& c : {Case{"queue", queueAt}, Case{"unlocked", unlockedAt}, Case{"bonus entries", bonusAt},
                          Case{"main entries", bonusAt + 4}, Case{"searches left", bytes.size() - 12},
                          Case{"searches solved", bytes.size() - 4}}) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> damaged = bytes;
        for (int i = 0; i < 4; ++i) damaged[c.offset + i] = i == 3 ? 0x10 : 0x00;  // 0x10000000 items
        KV3::CGMemFile in(256, KV3::GENERIC_READ | KV3::GENERIC_WRITE);
        in.Write(damaged.data() + 4, static_cast<uint32_t>(damaged.size() - 4));
        in.Seek(0, KV3::FILE_BEGIN);
        CUserProfile copy;
        EXPECT_FALSE(copy.ReadFields(in));
    }
}

class ProfileResets : public gametest::ProfileFolder {};

TEST_F(ProfileResets, ResetsClearTheirFieldsAndDeleteTheirFiles) {
    for (const char* name : {"profile_game_1_m", "profile_game_evid_1_m", "profile_game_1_b", "profile_game_evid_1_b",
                             "keep.txt"}) {
        folder.WriteText(name, "x");
    }
    CUserProfile p;
    FillDistinct(p);
    p.m_strFileName.Assign(u"Profile_r.udt");
    p.m_arrSavesMain = {};
    p.m_arrSavesMain.push_back(Entry(u"m", u"profile_game_1_m", u"", u"profile_game_evid_1_m"));
    p.m_arrSavesBonus = {};
    p.m_arrSavesBonus.push_back(Entry(u"b", u"profile_game_1_b", u"keep.txt", u"profile_game_evid_1_b"));
    ASSERT_TRUE(store.ResetMainStory(p));
    EXPECT_EQ(p.m_nMainStep, 0);
    EXPECT_EQ(p.m_nMode, 0);
    EXPECT_TRUE(p.m_bAskMode);
    EXPECT_FALSE(p.m_bMainFinished);
    EXPECT_FALSE(p.m_bReservedMark);
    EXPECT_FALSE(p.m_bSearchRunning);
    EXPECT_TRUE(p.m_arrSearchesLeft.empty()) << "no search waits";
    EXPECT_TRUE(p.m_arrSearchesSolved.empty()) << "the level starts unsolved";
    EXPECT_FALSE(p.m_strGameScene.IsNotEmpty()) << "no mini-game under way";
    EXPECT_TRUE(p.m_arrGamesLeft.empty()) << "no mini-game waits";
    EXPECT_EQ(p.m_nGamesMain, 0);
    EXPECT_EQ(p.m_nChapterValue, 0);
    EXPECT_FALSE(p.m_bScannerHinted);
    EXPECT_EQ(p.m_bookProgress.m_arrUnlocked, (std::vector<int32_t>{0}));
    EXPECT_TRUE(p.m_bookProgress.m_bListMode);
    EXPECT_EQ(p.m_guidePos, (CGSGPosition{-1, 0}));
    EXPECT_TRUE(p.m_arrSavesMain.empty());
    EXPECT_EQ(p.m_nGamesBonus, 24) << "bonus statistics stay";
    EXPECT_EQ(p.m_nProfileValue, 7) << "never reset";
    EXPECT_FALSE(Has("profile_game_1_m"));
    EXPECT_FALSE(Has("profile_game_evid_1_m"));
    EXPECT_TRUE(Has("profile_game_1_b"));
    EXPECT_TRUE(Has("Profile_r.udt")) << "written";

    ASSERT_TRUE(store.ResetBonusChapter(p));
    EXPECT_EQ(p.m_nBonusStep, 100);
    EXPECT_EQ(p.m_nGamesBonus, 0);
    EXPECT_EQ(p.m_nSearchesBonus, 0);
    EXPECT_FALSE(p.m_bBonusFlag);
    EXPECT_FALSE(p.m_bActionRunning);
    EXPECT_TRUE(p.m_arrSavesBonus.empty());
    EXPECT_FALSE(Has("profile_game_1_b"));
    EXPECT_FALSE(Has("profile_game_evid_1_b"));
    EXPECT_TRUE(Has("keep.txt")) << "not a saved-game name";
}

}  // namespace
