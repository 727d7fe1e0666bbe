// The played level's messages to the game, as one table of events and what
// each leaves in the profile, the level and the achievement queue.
#include <gtest/gtest.h>

#include <functional>

#include "game/CMainLogic.h"
#include "game/input/InputScriptRunner.h"
#include "minigames/placement/CGGameScannerLevelObject.h"
#include "objects/CGStaticLevelObject.h"
#include "scene/CGBasicLogicVariable.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGLevel.h"
#include "scene/CGLevelFrame.h"
#include "tests/game/play/LevelPlayTestSupport.h"
#include "tools/samplelevel/SampleBonusScene.h"
#include "tools/samplelevel/SampleHiddenObjectScene.h"
#include "tools/samplelevel/SampleLevel.h"

namespace {

using playtest::LevelPlayTest;

struct Queued {
    int32_t bits;
    float delay;
    bool operator==(const Queued&) const = default;
};

class LevelMessages : public LevelPlayTest {
protected:
    std::vector<Queued> Queue() {
        std::vector<Queued> queue;
        for (const CAchievementQueueEntry& entry : Player().m_arrAchievementQueue) {
            queue.push_back({entry.m_nBits, entry.m_fDelay});
        }
        return queue;
    }
    // A root-frame variable of the played level, made false.
    void Variable(const char16_t* name) {
        if (logic->g_pLevel->SetVariableValue(name, false)) return;
        auto* variable = new KV3::CGLogicVariable();
        variable->m_strName.Assign(name);
        logic->g_pLevel->PeekRootFrame()->AddVariable(variable);
        variable->Release();
    }
    bool Value(const char16_t* name) { return logic->g_pLevel->GetVariableValue(name); }
    // The level says the message, as its command-string event does.
    void Send(const char16_t* text) {
        KV3::CGCmdStringEvent message;
        message.m_strCmdID.Assign(text);
        game->HandleLevelEvent(&message);
    }
    // A press and a release on the centre of the object `name` of the
    // level's frame `frame`, then ten frames.
    void ClickObject(const char16_t* frame, const char16_t* name) {
        KV3::CGVector2 at;
        ASSERT_TRUE(FindObjectCentre(*logic, frame, name, &at)) << plat::Utf16ToUtf8(name);
        logic->g_pLevel->OnMouseLBtnDown(at.x, at.y);
        logic->g_pLevel->OnMouseLBtnUp(at.x, at.y);
        Frames(10, [] { return false; });
    }
    // The bits of every award queued.
    uint32_t QueuedBits() {
        uint32_t bits = 0;
        for (const Queued& entry : Queue()) bits |= static_cast<uint32_t>(entry.bits);
        return bits;
    }
};

TEST_F(LevelMessages, EveryMessageActsAsItsRowSays) {
    ASSERT_TRUE(PlaySampleLevel());
    struct Case {
        const char* what;
        const char16_t* message;
        const char16_t* argument;
        const char16_t* variable;
        std::function<void(CUserProfile&)> before;
        bool processed;
        std::function<void(CUserProfile&)> after;
    };
    const Case cases[] = {
        {"quick clean search", u"ispy_complete", nullptr, nullptr,
         [](CUserProfile& p) {
             p.m_bSearchRunning = true;
             p.m_fTaskTime = 100.0f;
         },
         true,
         [&](CUserProfile& p) {
             EXPECT_EQ(Queue(), (std::vector<Queued>{{0x1, 4.0f}, {0x2, 4.0f}, {0x4, 4.0f}}));
             EXPECT_EQ(p.m_nSearchesMain, 1);
             EXPECT_EQ(p.m_nSearchesNoHintMain, 1);
             EXPECT_FALSE(p.m_bSearchRunning);
         }},
        {"slow search with a miss and a hint", u"ispy_complete", nullptr, nullptr,
         [](CUserProfile& p) {
             p.m_bSearchRunning = true;
             p.m_fTaskTime = 121.0f;
             p.m_nMisses = 1;
             p.m_bSearchHintUsed = true;
             p.m_bBonusChapter = true;
         },
         true,
         [&](CUserProfile& p) {
             EXPECT_TRUE(Queue().empty());
             EXPECT_EQ(p.m_nSearchesBonus, 1);
             EXPECT_EQ(p.m_nSearchesNoHintBonus, 0);
         }},
        // The marks are those a search solved before left: counted, but
        // judged on nothing.
        {"solved without a search under way", u"ispy_complete", nullptr, nullptr,
         [](CUserProfile& p) { p.m_fTaskTime = 10.0f; }, true,
         [&](CUserProfile& p) {
             EXPECT_TRUE(Queue().empty());
             EXPECT_EQ(p.m_nSearchesMain, 1);
             EXPECT_EQ(p.m_nSearchesNoHintMain, 0);
         }},
        {"fifth game without skip over both chapters", u"mg_complete", nullptr, nullptr,
         [](CUserProfile& p) {
             p.m_nGamesNoSkipMain = 3;
             p.m_nGamesNoSkipBonus = 1;
             p.m_fTaskTime = 61.0f;
         },
         true, [&](CUserProfile&) { EXPECT_EQ(Queue(), (std::vector<Queued>{{0x80, 4.0f}, {0x100, 4.0f}})); }},
        {"sixth game", u"mg_complete", nullptr, nullptr,
         [](CUserProfile& p) {
             p.m_nGamesNoSkipMain = 5;
             p.m_fTaskTime = 10.0f;
         },
         true, [&](CUserProfile&) { EXPECT_EQ(Queue(), (std::vector<Queued>{{0x40, 4.0f}, {0x80, 4.0f}})); }},
        {"skipped game", u"mg_complete", nullptr, nullptr, [](CUserProfile& p) { p.m_bGameSkipped = true; }, true,
         [&](CUserProfile& p) {
             EXPECT_TRUE(Queue().empty());
             EXPECT_EQ(p.m_nGamesMain, 1);
             EXPECT_EQ(p.m_nGamesNoSkipMain, 0);
         }},
        {"search starts", u"ispy_enable", nullptr, nullptr,
         [](CUserProfile& p) {
             p.m_nMisses = 4;
             p.m_bSearchHintUsed = true;
             p.m_fTaskTime = 9.0f;
         },
         true,
         [](CUserProfile& p) {
             EXPECT_TRUE(p.m_bSearchRunning);
             EXPECT_EQ(p.m_nMisses, 0);
             EXPECT_FALSE(p.m_bSearchHintUsed);
             EXPECT_EQ(p.m_fTaskTime, 0.0f);
         }},
        // Under way without a scene, as an older build's profile has it:
        // the search goes on in the scene entered.
        {"search entered again while under way", u"ispy_enable", nullptr, nullptr,
         [](CUserProfile& p) {
             p.m_bSearchRunning = true;
             p.m_nMisses = 2;
             p.m_bSearchHintUsed = true;
             p.m_fTaskTime = 30.0f;
         },
         true,
         [](CUserProfile& p) {
             EXPECT_TRUE(p.m_bSearchRunning);
             EXPECT_EQ(p.m_nMisses, 2);
             EXPECT_TRUE(p.m_bSearchHintUsed);
             EXPECT_EQ(p.m_fTaskTime, 30.0f);
             EXPECT_FALSE(std::u16string(p.m_strSearchScene.GetText()).empty()) << "it takes the scene";
         }},
        {"search left", u"ispy_disable", nullptr, nullptr,
         [](CUserProfile& p) {
             p.m_bSearchRunning = true;
             p.m_strSearchScene.Assign(u"Root\\Study\\");
             p.m_nMisses = 2;
         },
         true,
         [&](CUserProfile& p) {
             EXPECT_FALSE(p.m_bSearchRunning);
             ASSERT_EQ(p.m_arrSearchesLeft.size(), 1u) << "still under way, waiting";
             EXPECT_EQ(std::u16string(p.m_arrSearchesLeft[0].m_strScene.GetText()), u"Root\\Study\\");
             EXPECT_EQ(p.m_arrSearchesLeft[0].m_nMisses, 2);
             EXPECT_FALSE(game->IsSearchRunning()) << "misses and hints outside its scene do not count";
         }},
        {"note 0", u"note", u"0", nullptr, nullptr, true, [](CUserProfile& p) { EXPECT_EQ(p.m_nNotes, 1); }},
        {"note 1", u"note", u"1", nullptr, nullptr, true, [](CUserProfile& p) { EXPECT_EQ(p.m_nNotes, 1); }},
        {"note 32", u"note", u"32", nullptr, nullptr, true,
         [](CUserProfile& p) { EXPECT_EQ(static_cast<uint32_t>(p.m_nNotes), 0x80000000u); }},
        {"note 40", u"note", u"40", nullptr, nullptr, true, [](CUserProfile& p) { EXPECT_EQ(p.m_nNotes, 0); }},
        {"note x", u"note", u"x", nullptr, nullptr, true, [](CUserProfile& p) { EXPECT_EQ(p.m_nNotes, 0); }},
        {"book x", u"book", u"x", nullptr, nullptr, true,
         [](CUserProfile& p) { EXPECT_EQ(p.m_bookProgress.m_arrUnlocked.size(), 1u); }},
        {"book 40", u"book", u"40", nullptr, nullptr, true,
         [](CUserProfile& p) { EXPECT_EQ(p.m_bookProgress.m_arrUnlocked.back(), 40); }},
        {"tutorial", u"achive_tutorial", nullptr, nullptr, nullptr, true,
         [&](CUserProfile&) { EXPECT_EQ(Queue(), (std::vector<Queued>{{0x1000, 4.0f}})); }},
        {"skip dialog", u"achieve_btn_skip_dialog_pressed", nullptr, nullptr, nullptr, true,
         [](CUserProfile& p) { EXPECT_TRUE(p.m_bSkipDialogMain && !p.m_bSkipDialogBonus); }},
        {"box answered yes", u"msg_box", u"msg_key", u"var_answer", [&](CUserProfile&) { game->answer = 2; }, true,
         [&](CUserProfile&) {
             EXPECT_EQ(game->boxes, (std::vector<std::string>{"msg_key|caption_key|6"}));
             EXPECT_TRUE(Value(u"var_answer"));
         }},
        {"box answered no", u"msg_box", u"msg_key", u"var_answer", [&](CUserProfile&) { game->answer = 4; }, true,
         [&](CUserProfile&) { EXPECT_FALSE(Value(u"var_answer")); }},
        {"tutorial box in hard mode", u"msg_box", u"msg_key", u"var_tutorial_enable",
         [&](CUserProfile& p) {
             p.m_nMode = 2;
             logic->g_pLevel->SetVariableValue(u"var_tutorial_enable", true);
         },
         true,
         [&](CUserProfile&) {
             EXPECT_TRUE(game->boxes.empty());
             EXPECT_FALSE(Value(u"var_tutorial_enable"));
         }},
        {"unknown message answers done", u"no_such_message", nullptr, u"var_done", nullptr, true,
         [&](CUserProfile&) { EXPECT_TRUE(Value(u"var_done")); }},
        {"teleport question unanswered", u"SHOW_HINT_TELEPORT", u"Root\\Manor\\", nullptr, nullptr, false,
         [&](CUserProfile&) { EXPECT_EQ(game->teleports, (std::vector<std::string>{"Root\\Manor\\"})); }},
        {"teleport question answered", u"SHOW_HINT_TELEPORT", u"Root\\Manor\\", nullptr,
         [&](CUserProfile&) { game->teleportAnswer = 4; }, true, nullptr},
        {"evidence enabled", u"enable_evidence", kv3tools::kSampleEvidenceVariable, nullptr, nullptr, true,
         [&](CUserProfile& p) {
             EXPECT_TRUE(logic->g_pEvidenceLevel->GetVariableValue(kv3tools::kSampleEvidenceVariable));
             EXPECT_TRUE(p.m_arrSavesMain.at(0).m_strEvidenceFile.IsNotEmpty()) << "saved";
             CUserProfile saved;
             ASSERT_TRUE(game->GetProfiles().ReadProfile(p.m_strFileName.GetText(), saved));
             EXPECT_TRUE(saved.m_bEvidenceFlag2) << "the journal's marks saved with the evidence";
         }},
        {"unknown evidence", u"enable_evidence", u"no_such_evidence", nullptr, nullptr, false,
         [&](CUserProfile& p) { EXPECT_TRUE(p.m_arrSavesMain.empty()) << "not saved"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CUserProfile& profile = Player();
        const std::u16string file = profile.m_strFileName.GetText();
        profile = CUserProfile();
        profile.m_strFileName.Assign(file.c_str());
        profile.m_nMode = 1;
        game->boxes.clear();
        game->teleports.clear();
        game->answer = 1;
        game->teleportAnswer = 0;
        logic->g_pEvidenceLevel->SetVariableValue(kv3tools::kSampleEvidenceVariable, false);
        if (c.variable) Variable(c.variable);
        if (c.before) c.before(profile);
        KV3::CGCmdStringEvent event;
        event.m_strCmdID.Assign(c.message);
        event.m_strSecondCmdID.Assign(c.argument);
        event.m_strLOID.Assign(c.variable);
        event.m_strFrameID.Assign(u"caption_key");
        game->HandleLevelEvent(&event);
        EXPECT_EQ(event.IsProcessed(), c.processed);
        if (c.after) c.after(profile);
    }
}

// The sample's study as a player met it: a hint asked and a click that
// found nothing, the study left and entered again, then the three finds.
// The search started once, so it is quick but neither without a hint nor
// without a miss; a hint or a click outside the study counts for neither.
TEST_F(LevelMessages, ASearchLeftAndEnteredAgainKeepsItsHintAndMissMarks) {
    ASSERT_TRUE(PlaySampleLevel());
    KV3::CGLevel& level = *logic->g_pLevel.Peek();
    const auto click = [&](const char16_t* frame, const char16_t* name) { ClickObject(frame, name); };
    ASSERT_TRUE(level.SetActiveFrameByPath(kv3tools::kSampleStudyFrame));
    ASSERT_TRUE(Player().m_bSearchRunning);
    EXPECT_TRUE(level.ExecSysCommand(u"SysCmd_BtnHelp"));
    // The wall beside the clock: nothing to find there.
    click(kv3tools::kSampleStudyFrame, u"study_wall");
    EXPECT_TRUE(Player().m_bSearchHintUsed);
    EXPECT_EQ(Player().m_nMisses, 1);
    ASSERT_TRUE(level.SetActiveFrameByPath(u"Root\\Manor\\"));
    click(u"Root\\Manor\\", u"manor_wall");
    EXPECT_EQ(Player().m_nMisses, 1) << "a click in the hall is no miss of the search";
    ASSERT_TRUE(level.SetActiveFrameByPath(kv3tools::kSampleStudyFrame));
    EXPECT_TRUE(Player().m_bSearchHintUsed);
    EXPECT_EQ(Player().m_nMisses, 1);
    for (const char16_t* find : kv3tools::kSampleHiddenObjects) click(kv3tools::kSampleStudyFrame, find);
    EXPECT_EQ(Player().m_nSearchesMain, 1);
    EXPECT_EQ(Player().m_nSearchesNoHintMain, 0);
    uint32_t queued = Player().m_nAchievements;
    for (const Queued& entry : Queue()) queued |= static_cast<uint32_t>(entry.bits);
    EXPECT_EQ(queued, 0x1u) << "quick only";
}

// The sample's study solved, left and entered again at Advanced: its
// search does not start again, so five quick clicks on nothing there are
// no misses and start no click penalty, and a hint there marks nothing.
TEST_F(LevelMessages, ASolvedSearchEnteredAgainStartsNothing) {
    ASSERT_TRUE(PlaySampleLevel());
    KV3::CGLevel& level = *logic->g_pLevel.Peek();
    const auto click = [&](const char16_t* name) { ClickObject(kv3tools::kSampleStudyFrame, name); };
    ASSERT_TRUE(level.SetActiveFrameByPath(kv3tools::kSampleStudyFrame));
    for (const char16_t* find : kv3tools::kSampleHiddenObjects) click(find);
    ASSERT_EQ(Player().m_nSearchesMain, 1);
    ASSERT_TRUE(level.SetActiveFrameByPath(u"Root\\Manor\\"));
    ASSERT_TRUE(level.SetActiveFrameByPath(kv3tools::kSampleStudyFrame));
    EXPECT_FALSE(Player().m_bSearchRunning);
    EXPECT_FALSE(game->IsSearchRunning());
    for (int i = 0; i < 5; ++i) click(u"study_wall");
    logic->OnHint(1);
    EXPECT_EQ(Player().m_nMisses, 0);
    EXPECT_FALSE(logic->g_bClickPenalty);
    EXPECT_FALSE(Player().m_bSearchHintUsed);
    EXPECT_EQ(Player().m_nSearchesMain, 1);
}

// Two searches under way, each known by its scene: search A in the study
// gets a hint and a miss and is left; search B in the hall starts with
// marks of its own and is solved quick, clean and without a hint while A
// waits (A's clock going on); A entered again has its hint, its miss and
// its time back.
TEST_F(LevelMessages, TwoSearchesUnderWayAreEachJudgedByTheirOwnMarks) {
    ASSERT_TRUE(PlaySampleLevel());
    KV3::CGLevel& level = *logic->g_pLevel.Peek();
    ASSERT_TRUE(level.SetActiveFrameByPath(kv3tools::kSampleStudyFrame));
    ASSERT_TRUE(game->IsSearchRunning()) << "the study starts its search";
    logic->OnHint(1);
    logic->OnMouseClickProcessed(0, 600.0f, 300.0f, 0);
    game->AdvanceProfileClocks(50.0f, kStateLevel);
    ASSERT_TRUE(level.SetActiveFrameByPath(u"Root\\Manor\\"));
    EXPECT_FALSE(game->IsSearchRunning()) << "the study's search waits";

    Send(u"ispy_enable");
    EXPECT_FALSE(Player().m_bSearchHintUsed);
    EXPECT_EQ(Player().m_nMisses, 0);
    game->AdvanceProfileClocks(80.0f, kStateLevel);
    Send(u"ispy_complete");
    EXPECT_EQ(Player().m_nSearchesNoHintMain, 1) << "the hall's search had no hint";
    EXPECT_EQ(QueuedBits(), 0x7u) << "quick, without a miss, without a hint";

    Player().m_arrAchievementQueue.clear();
    ASSERT_TRUE(level.SetActiveFrameByPath(kv3tools::kSampleStudyFrame));
    EXPECT_TRUE(Player().m_bSearchHintUsed);
    EXPECT_EQ(Player().m_nMisses, 1);
    EXPECT_FLOAT_EQ(Player().m_fTaskTime, 130.0f) << "its time went on while it waited";
    const auto click = [&](const char16_t* name) { ClickObject(kv3tools::kSampleStudyFrame, name); };
    for (const char16_t* find : kv3tools::kSampleHiddenObjects) click(find);
    EXPECT_EQ(Player().m_nSearchesMain, 2);
    EXPECT_EQ(Player().m_nSearchesNoHintMain, 1) << "the study's search had a hint";
    EXPECT_EQ(QueuedBits(), 0u) << "slow, with a miss and a hint";
    EXPECT_TRUE(Player().m_arrSearchesLeft.empty());
}

// The sample's desk box as a player meets it: the hall's desk opened (the
// level says "mg_start" each time), closed after a while, the study's
// search started in between, the desk opened again and the box solved. The
// box is timed from its first opening, not from the last nor from the
// search's start; once solved it is over, and the next opening times a box
// started afresh.
TEST_F(LevelMessages, TheDeskBoxComeBackToIsTimedFromItsFirstOpening) {
    ASSERT_TRUE(PlaySampleLevel());
    KV3::CGLevel& level = *logic->g_pLevel.Peek();
    const auto click = [&](const char16_t* frame, const char16_t* name) { ClickObject(frame, name); };
    const struct {
        float atTheDesk;
        uint32_t awards;
    } rounds[] = {{50.0f, 0x80u}, {20.0f, 0xC0u}};
    for (const auto& round : rounds) {
        SCOPED_TRACE(round.atTheDesk);
        Player().m_arrAchievementQueue.clear();
        click(u"Root\\Manor\\", u"desk_area");
        ASSERT_EQ(std::u16string(Player().m_strGameScene.GetText()), kv3tools::kSampleDeskFrame);
        game->AdvanceProfileClocks(round.atTheDesk, kStateLevel);
        click(kv3tools::kSampleDeskFrame, u"desk_close");
        ASSERT_TRUE(level.SetActiveFrameByPath(kv3tools::kSampleStudyFrame));
        ASSERT_TRUE(Player().m_bSearchRunning);
        game->AdvanceProfileClocks(5.0f, kStateLevel);
        ASSERT_TRUE(level.SetActiveFrameByPath(u"Root\\Manor\\"));
        click(u"Root\\Manor\\", u"desk_area");
        // The clicks' own frames add a fraction of a second.
        EXPECT_NEAR(Player().m_fTaskTime, round.atTheDesk + 5.0f, 1.0f) << "from the first opening";
        game->AdvanceProfileClocks(10.0f, kStateLevel);
        Send(u"mg_complete");
        EXPECT_EQ(QueuedBits(), round.awards);
        EXPECT_FALSE(Player().m_strGameScene.IsNotEmpty()) << "solved, it is over";
        click(kv3tools::kSampleDeskFrame, u"desk_close");
    }
}

// A skip is the mini-game's own: one skipped, left and come back to is
// still skipped when solved, and one started in between is not.
TEST_F(LevelMessages, ASkipMarksOnlyItsOwnMiniGame) {
    ASSERT_TRUE(PlaySampleLevel());
    KV3::CGLevel& level = *logic->g_pLevel.Peek();
    ASSERT_TRUE(level.SetActiveFrameByPath(kv3tools::kSampleDeskFrame));
    Send(u"mg_start");
    Player().m_bGameSkipped = true;
    ASSERT_TRUE(level.SetActiveFrameByPath(kv3tools::kSampleBonusFrame));
    Send(u"mg_start");
    Send(u"mg_complete");
    EXPECT_EQ(QueuedBits(), 0xC0u) << "the bonus scene's game, quick and not skipped";
    Player().m_arrAchievementQueue.clear();
    ASSERT_TRUE(level.SetActiveFrameByPath(kv3tools::kSampleDeskFrame));
    Send(u"mg_start");
    Send(u"mg_complete");
    EXPECT_EQ(QueuedBits(), 0u) << "the desk's game was skipped";
    EXPECT_EQ(Player().m_nGamesMain, 2);
    EXPECT_EQ(Player().m_nGamesNoSkipMain, 1);
}

// Two searches of a story in one room, one after the other: the first has
// a hint and two misses and is solved slowly; the level starts the room's
// second search later, and it is judged on marks of its own: one miss,
// no hint, quick.
TEST_F(LevelMessages, TwoSearchesInOneRoomAreEachJudgedOnTheirOwnMarks) {
    ASSERT_TRUE(PlaySampleLevel());
    const auto miss = [&] { logic->OnMouseClickProcessed(0, 600.0f, 300.0f, 0); };
    ASSERT_TRUE(logic->g_pLevel->SetActiveFrameByPath(u"Root\\Manor\\"));
    Send(u"ispy_enable");
    logic->OnHint(1);
    miss();
    miss();
    game->AdvanceProfileClocks(150.0f, kStateLevel);
    Send(u"ispy_complete");
    ASSERT_EQ(Player().m_nSearchesMain, 1);
    ASSERT_EQ(QueuedBits(), 0u) << "slow, with misses and a hint";

    Send(u"ispy_enable");
    EXPECT_TRUE(game->IsSearchRunning());
    EXPECT_EQ(Player().m_nMisses, 0);
    EXPECT_FALSE(Player().m_bSearchHintUsed);
    EXPECT_EQ(Player().m_fTaskTime, 0.0f);
    miss();
    EXPECT_EQ(Player().m_nMisses, 1);
    game->AdvanceProfileClocks(60.0f, kStateLevel);
    Send(u"ispy_complete");
    EXPECT_EQ(Player().m_nSearchesMain, 2);
    EXPECT_EQ(Player().m_nSearchesNoHintMain, 1);
    EXPECT_EQ(QueuedBits(), 0x1u | 0x4u) << "quick and without a hint";
}

TEST_F(LevelMessages, EventsWithoutALevelAreLeftAlone) {
    KV3::CGCmdStringEvent message;
    message.m_strCmdID.Assign(u"note");
    message.m_strSecondCmdID.Assign(u"3");
    game->HandleLevelEvent(&message);
    EXPECT_FALSE(message.IsProcessed());
    EXPECT_EQ(Player().m_nNotes, 0);
    KV3::CGCmdEvent complete;
    complete.m_nCmdID = KV3::EGCEC_LevelComplete;
    game->HandleLevelEvent(&complete);
    EXPECT_TRUE(complete.IsProcessed()) << "command events are marked in any state";
    EXPECT_FALSE(game->OnLevelComplete(0.75f));
    KV3::CGPlayMovieEvent movie;
    movie.m_strMovieFileName.Assign(u"../outside.vs");
    game->HandleLevelEvent(&movie);
    EXPECT_TRUE(movie.IsProcessed());
    EXPECT_EQ(Count(Log(), "refused file name \"../outside.vs\""), 1u);
}

// A hint the player gets in the scene of a search counts against the
// search's no-hint achievement; outside a search, or outside its scene, it
// marks nothing.
TEST_F(LevelMessages, AHintDuringASearchMarksTheSearchHinted) {
    ASSERT_TRUE(PlaySampleLevel());
    const struct {
        const char* what;
        std::vector<const char16_t*> messages;
        bool hinted;
    } cases[] = {{"in the search's scene", {u"ispy_enable"}, true},
                 {"the scene left", {u"ispy_enable", u"ispy_disable"}, false},
                 {"no search", {}, false}};
    for (const auto& c : cases) {
        Player().m_bSearchRunning = false;
        Send(u"ispy_disable");
        for (const char16_t* message : c.messages) Send(message);
        Player().m_bSearchHintUsed = false;
        logic->OnHint(1);
        EXPECT_EQ(Player().m_bSearchHintUsed, c.hinted) << c.what;
    }
    Player().m_bSearchRunning = false;
    Send(u"ispy_enable");
    logic->OnHint(1);
    Send(u"ispy_complete");
    EXPECT_EQ(Player().m_nSearchesMain, 1);
    EXPECT_EQ(Player().m_nSearchesNoHintMain, 0);
}

TEST_F(LevelMessages, AHintInsideTheScannerIsRememberedWhenAskedFor) {
    const struct {
        bool scanner;
        int32_t automatic;
        bool marked;
    } cases[] = {{true, 0, true}, {true, 1, false}, {false, 0, false}};
    for (const auto& c : cases) {
        Player().m_bScannerHinted = false;
        KV3::CGCountedRef<KV3::CGLevelObject> object;
        object.Adopt(c.scanner ? static_cast<KV3::CGLevelObject*>(new KV3::CGGameScannerLevelObject())
                               : new KV3::CGStaticLevelObject());
        logic->OnHintInsideObject(object.Peek(), c.automatic);
        EXPECT_EQ(Player().m_bScannerHinted, c.marked);
    }
}

}  // namespace
