// The played level's messages to the game, as one table of events and what
// each leaves in the profile, the level and the achievement queue.
#include <gtest/gtest.h>

#include <functional>

#include "game/CMainLogic.h"
#include "minigames/placement/CGGameScannerLevelObject.h"
#include "objects/CGStaticLevelObject.h"
#include "scene/CGBasicLogicVariable.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGLevel.h"
#include "scene/CGLevelFrame.h"
#include "tests/game/play/LevelPlayTestSupport.h"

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
         [](CUserProfile& p) { p.m_fTaskTime = 100.0f; },
         true,
         [&](CUserProfile& p) {
             EXPECT_EQ(Queue(), (std::vector<Queued>{{0x1, 4.0f}, {0x2, 4.0f}, {0x4, 4.0f}}));
             EXPECT_EQ(p.m_nSearchesMain, 1);
             EXPECT_EQ(p.m_nSearchesNoHintMain, 1);
             EXPECT_FALSE(p.m_bSearchRunning);
         }},
        {"slow search with a miss and a hint", u"ispy_complete", nullptr, nullptr,
         [](CUserProfile& p) {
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

// A hint the player gets while a search runs counts against the search's
// no-hint achievement; outside a search it marks nothing.
TEST_F(LevelMessages, AHintDuringASearchMarksTheSearchHinted) {
    ASSERT_TRUE(PlaySampleLevel());
    const struct {
        bool searching;
        bool hinted;
    } cases[] = {{true, true}, {false, false}};
    for (const auto& c : cases) {
        Player().m_bSearchRunning = c.searching;
        Player().m_bSearchHintUsed = false;
        logic->OnHint(1);
        EXPECT_EQ(Player().m_bSearchHintUsed, c.hinted) << c.searching;
    }
    Player().m_bSearchRunning = true;
    logic->OnHint(1);
    KV3::CGCmdStringEvent complete;
    complete.m_strCmdID.Assign(u"ispy_complete");
    game->HandleLevelEvent(&complete);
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
