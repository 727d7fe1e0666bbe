// The similar-tiles game: groups by name stem, selection and cancelling,
// removal with its variable, completion after the effects, skip, records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "minigames/tiles/CGGameSimilarityLevelObject.h"
#include "scene/CGBasicLogicVariable.h"
#include "scene/CGCmdEvent.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/minigames/tiles/GeometryGameTestSupport.h"

namespace KV3 {
namespace {

using geomgame::As;
using geomgame::Held;
using geomgame::TimedParticles;
using Game = CGGameSimilarityLevelObject;
using Tile = CGSimilarityTile;

// Exercises the similar-tiles game by pressing the mouse at tile centres and reading back its
// public state. Reset derives group ids from the tile names. A press then selects a tile, cancels
// the selection when the groups differ, or removes a group once all its tiles are selected. The
// tests follow that path through the open group count, which falls to zero when no group of two or
// more is left, and on to the completion flags, which wait for running removal effects. The last
// tests write a game mid-play to a level record and a saved state and play on from the copy.
class SimilarityTest : public geomgame::GeometryGameTest {
protected:
    // A game at (100, 50) with tile i over (20 i, 0)-(20 i + 10, 10),
    // started by Reset.
    Held<Game> Board(std::initializer_list<const char16_t*> names) {
        Held<Game> game(new Game());
        game->SetPosition({100.0f, 50.0f, 0.0f});
        float left = 0.0f;
        for (const char16_t* name : names) {
            const int32_t index = game->AddNewArrayElement(u"m_arrTiles");
            game->PeekTile(index)->m_pNormGeometry.Assign(Quad(name, left, 0.0f, left + 10.0f, 10.0f).get());
            left += 20.0f;
        }
        // Reset has to follow the loop, because the groups and the open count are worked out from
        // the tiles present at that moment.
        game->Reset();
        return game;
    }
    // The centre of a tile is the board's 100 plus half of the 10 unit width, and the tiles repeat
    // every 20 units: tile 2 gives 145.
    static float X(int32_t tile) { return 105.0f + 20.0f * static_cast<float>(tile); }
    static constexpr float kY = 55.0f;
    static std::vector<int32_t> States(const Game& game) {
        std::vector<int32_t> states;
        for (const Tile* tile : game.m_arrTiles) states.push_back(tile->m_nTileState);
        return states;
    }
    static std::vector<int32_t> Groups(const Game& game) {
        std::vector<int32_t> groups;
        for (const Tile* tile : game.m_arrTiles) groups.push_back(tile->m_nGroupId);
        return groups;
    }
};

// Ids are given out walking from the last tile to the first. For A_1, B_1, A_2, C_1, B_2 the walk
// meets B_2 (0), C_1 (1) and A_2 (2), then B_1 joins 0 and A_1 joins 2.
TEST_F(SimilarityTest, GroupsAreNumberedFromTheEndOfTheList) {
    struct Case {
        std::vector<const char16_t*> names;
        std::vector<int32_t> groups;
        std::vector<uint32_t> sizes;
        // Counts the groups of at least two tiles. Sizes {2, 1, 2} give 2, while a tile alone in
        // its group is a decoy that never has to be removed.
        int32_t open;
    };
    const Case cases[] = {
        {{u"star_1", u"star_2", u"moon_1", u"sun"}, {2, 2, 1, 0}, {1, 1, 2}, 1},
        {{u"A_1", u"B_1", u"A_2", u"C_1", u"B_2"}, {2, 0, 2, 1, 0}, {2, 1, 2}, 2},
        {{u"sun", u"moon"}, {1, 0}, {1, 1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(eventtest::Narrow(c.names.front()));
        Held<Game> game(new Game());
        for (const char16_t* name : c.names) {
            const int32_t index = game->AddNewArrayElement(u"m_arrTiles");
            // All tiles share one quad, since only the name decides the group and nothing is
            // pressed here.
            game->PeekTile(index)->m_pNormGeometry.Assign(Quad(name, 0.0f, 0.0f, 1.0f, 1.0f).get());
        }
        game->Reset();
        EXPECT_EQ(Groups(*game), c.groups);
        EXPECT_EQ(std::vector<uint32_t>(game->m_arrGroupSizes.begin(), game->m_arrGroupSizes.end()), c.sizes);
        EXPECT_EQ(game->m_nOpenGroups, c.open);
    }
}

TEST_F(SimilarityTest, ADecoyOrAnotherGroupCancelsTheSelectionWithTheWrongSelectEffect) {
    Held<Game> game = Board({u"A_1", u"B_1", u"A_2", u"C_1", u"B_2"});
    Held<TimedParticles> wrong(new TimedParticles(renderer.get(), 1.0f));
    game->m_pPSWrongSelect.Assign(wrong.get());
    struct Case {
        const char* what;
        std::vector<int32_t> clicks;
    };
    const Case cases[] = {
        {"the decoy, then another tile", {3, 0}},
        {"a tile of A, then one of B", {0, 1}},
        {"the second A, then the second B", {2, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game->Reset();
        game->OnMouseLBtnDown(X(c.clicks[0]), kY, 0);
        EXPECT_EQ(game->PeekTile(c.clicks[0])->m_nTileState, Tile::kSelected);
        EXPECT_EQ(game->m_nSelectedCount, 1);
        // Read after the first press and compared as a difference, so effects from an earlier case
        // cannot disturb the check.
        const int32_t effectsBefore = game->GetRemovalEffects().GetCount();
        EXPECT_TRUE(game->OnMouseLBtnDown(X(c.clicks[1]), kY, 0));
        EXPECT_EQ(States(*game), (std::vector<int32_t>{0, 0, 0, 0, 0})) << "the clicked tile is cancelled too";
        // One effect comes from the tile selected first and one from the tile just pressed. Both
        // go to the removal list, not to the selection list.
        EXPECT_EQ(game->GetRemovalEffects().GetCount(), effectsBefore + 2);
        EXPECT_EQ(game->GetSelectionEffects().GetCount(), 0);
        // With nothing selected the current group is -1, because 0 is a real group id.
        EXPECT_EQ(game->m_nCurGroup, -1);
        EXPECT_EQ(game->m_nSelectedCount, 0);
    }
}

TEST_F(SimilarityTest, TheLastTileOfAGroupRemovesItAndSetsItsVariable) {
    Held<Game> game = Board({u"A_1", u"B_1", u"A_2", u"C_1", u"B_2"});
    objtest::Held<objtest::FakeFrame> frame(new objtest::FakeFrame(u"hall"));
    Held<CGLogicVariable> variable(new CGLogicVariable());
    variable->m_strName.Assign(u"var_a_done");
    frame->AddVariable(variable.get());
    game->SetFrame(frame.get());
    // The array is indexed by group id. Numbering from the end makes B group 0, C group 1 and A
    // group 2, so the name for A must be the third entry.
    for (const char16_t* name : {u"", u"", u"var_a_done"}) {
        const int32_t index = game->AddNewArrayElement(u"m_arrOnCompleteGroupVars");
        CEditParamValue value;
        value.SetString(name);
        EXPECT_TRUE(game->SetArrayElement(u"m_arrOnCompleteGroupVars", index, value));
    }
    game->OnMouseLBtnDown(X(0), kY, 0);
    // One of two A tiles is selected, so the variable must stay false until the second press
    // closes the group.
    EXPECT_FALSE(variable->GetValue());
    game->OnMouseLBtnDown(X(2), kY, 0);
    EXPECT_EQ(States(*game), (std::vector<int32_t>{2, 0, 2, 0, 0}));
    EXPECT_TRUE(variable->GetValue()) << "group A is group 2";
    EXPECT_EQ(game->m_nOpenGroups, 1);
    EXPECT_EQ(game->FindTileAt(X(0), kY), -1) << "a removed tile is not found";
    EXPECT_TRUE(game->HitTest(X(0), kY, nullptr)) << "but still hit";
    // Tiles 1 and 4 are the two B tiles. Removing them closes the last open group, although the
    // decoy C_1 still lies on the board.
    game->OnMouseLBtnDown(X(1), kY, 0);
    game->OnMouseLBtnDown(X(4), kY, 0);
    EXPECT_EQ(game->m_nOpenGroups, 0);
    EXPECT_FALSE(game->CapturesMouse());
    EXPECT_FALSE(game->OnMouseLBtnDown(X(3), kY, 0)) << "no open group: the press is not taken";
    game->Update(1, 0.1f);
    // Comparing with the whole mask demands all three bits, where a plain non-zero test would pass
    // with one of them.
    EXPECT_EQ(game->m_nFlags & 0xC1u, 0xC1u);
    // Locals are released in reverse order, the frame's holder before the game's, so the frame is
    // detached while both are still held.
    game->SetFrame(nullptr);
}

TEST_F(SimilarityTest, CompletionWaitsForTheLastRemovalEffect) {
    Held<Game> game = Board({u"A_1", u"A_2", u"sun"});
    Held<TimedParticles> disappear(new TimedParticles(renderer.get(), 1.0f));
    game->m_pPSTileDisappear.Assign(disappear.get());
    EXPECT_TRUE(game->OnMouseLBtnDown(300.0f, 300.0f, 0)) << "an open game takes every press";
    game->OnMouseLBtnDown(X(0), kY, 0);
    game->OnMouseLBtnDown(X(1), kY, 0);
    EXPECT_EQ(game->GetRemovalEffects().GetCount(), 2);
    // The group is already closed here, but the effects last 1.0 and have run only 0.6, so
    // completion is held back. The next update brings them to 1.2 and lets it through.
    game->Update(1, 0.6f);
    EXPECT_EQ(game->m_nFlags & 0xC1u, 0u);
    EXPECT_FALSE(game->m_blCompleted);
    game->Update(2, 0.6f);
    EXPECT_EQ(game->m_nFlags & 0xC1u, 0xC1u);
    EXPECT_TRUE(game->m_blCompleted);

    Held<Game> decoys = Board({u"sun", u"moon"});
    // Zero elapsed time is enough, since both groups have one tile and no effect is running.
    decoys->Update(1, 0.0f);
    EXPECT_EQ(decoys->m_nFlags & 0xC1u, 0xC1u) << "no group of two completes on the first update";
}

TEST_F(SimilarityTest, SkipRemovesEveryTileSilently) {
    Held<Game> game = Board({u"A_1", u"A_2", u"B_1", u"B_2"});
    Held<TimedParticles> disappear(new TimedParticles(renderer.get(), 1.0f));
    game->m_pPSTileDisappear.Assign(disappear.get());
    Held<CGCmdStringEvent> skip(new CGCmdStringEvent());
    game->ExecuteEvent(skip.get());
    EXPECT_TRUE(skip->IsProcessed());
    EXPECT_EQ(States(*game), (std::vector<int32_t>{2, 2, 2, 2}));
    EXPECT_EQ(game->m_nOpenGroups, 0);
    // A disappear template is set, so zero effects shows that the skip bypasses the normal
    // removal. The flags are also set straight away, with no Update call.
    EXPECT_EQ(game->GetRemovalEffects().GetCount(), 0);
    EXPECT_EQ(game->m_nFlags & 0xC1u, 0xC1u);
}

TEST_F(SimilarityTest, RecordAndSavedStateKeepTilesGroupsAndNames) {
    Held<Game> game = Board({u"A_1", u"B_1", u"A_2"});
    game->PeekTile(1)->m_pSelectGeometry.Assign(Quad(u"sel", 0.0f, 0.0f, 5.0f, 5.0f).get());
    Held<TimedParticles> particles(new TimedParticles(renderer.get(), 1.0f));
    game->m_pPSSelectedTile.Assign(particles.get());
    game->AddNewArrayElement(u"m_arrOnCompleteGroupVars");
    game->m_strSndCloseTilesFilename.Assign(u"close.ogg");
    // Saving with one A tile selected makes the current group and selected count differ from a
    // fresh start, so losing them would show.
    game->OnMouseLBtnDown(X(0), kY, 0);
    ExpectRecordHolds(*game);

    for (bool state : {false, true}) {
        SCOPED_TRACE(state ? "saved state" : "level record");
        Held<CGLevelObject> read = state ? FromState(*game) : FromRecord(objtest::SaveBytes(*game));
        Game* back = As<Game>(read);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(States(*back), (std::vector<int32_t>{1, 0, 0}));
        EXPECT_EQ(Groups(*back), Groups(*game));
        EXPECT_EQ(back->m_nCurGroup, game->m_nCurGroup);
        EXPECT_EQ(back->m_nSelectedCount, 1);
        EXPECT_EQ(back->m_nOpenGroups, 1);
        EXPECT_EQ(back->m_arrGroupSizes.GetCount(), 2);
        EXPECT_EQ(back->m_arrOnCompleteGroupVars.GetCount(), 1);
        EXPECT_NE(back->PeekTile(1)->m_pSelectGeometry.Peek(), nullptr);
        EXPECT_NE(back->m_pPSSelectedTile.Peek(), nullptr);
        EXPECT_EQ(eventtest::Narrow(back->m_strSndCloseTilesFilename.GetText()), "close.ogg");
        // Play goes on: the second A removes the group.
        back->OnMouseLBtnDown(X(2), kY, 0);
        // Reaching zero needs the restored selection, group ids and group sizes together: the
        // selected count must go from 1 to the group's size of 2.
        EXPECT_EQ(back->m_nOpenGroups, 0);
    }
    // Keeps the bytes of a good state so that shortened copies of it can be tried, each of which
    // must be refused.
    const std::vector<uint8_t> bytes =
        testing_support::RecordBytes([&](CGFile& f) { return game->SaveState(&f, nullptr); });
    gamerecords::ExpectCutStatesRefused(bytes, renderer.get());
}

TEST_F(SimilarityTest, OlderRecordsLeaveTheRunStateToInitAndBadStatesAreRefused) {
    Held<CGExpSimpleGeometryR> a = Quad(u"A_1", 0.0f, 0.0f, 10.0f, 10.0f);
    // Version 3: name, position, colours, two tiles (normal only), no
    // templates, sound names, no selected template, select sound name.
    eventtest::RecordBuilder b;
    Head(b, 23, 3).Str(u"old").Vec({}).Int(-1).Int(-1).Int(2);
    WriteGeometry(b, a.get());
    WriteGeometry(b, a.get());
    b.Int(0).Int(0).Str(u"c").Str(u"o").Int(0).Str(u"s");
    Held<CGLevelObject> read = FromRecord(b.Bytes());
    Game* game = As<Game>(read);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->m_arrTiles.GetCount(), 2);
    EXPECT_EQ(game->m_nOpenGroups, 0) << "left to Init";
    game->Reset();
    // Both tiles were written from the same geometry named A_1, so Init finds one group of two.
    EXPECT_EQ(game->m_nOpenGroups, 1);

    // Tile states run from 0 to 2. The value just above is tried through the level record and the
    // one just below through the saved state, so both readers are checked.
    game->PeekTile(0)->m_nTileState = 3;
    EXPECT_EQ(FromRecord(objtest::SaveBytes(*game)), nullptr);
    game->PeekTile(0)->m_nTileState = -1;
    EXPECT_EQ(FromState(*game), nullptr);
}

TEST_F(SimilarityTest, PropertiesKeepTheRules) {
    Held<Game> game = Board({u"A_1", u"A_2"});
    game->AddNewArrayElement(u"m_arrOnCompleteGroupVars");
    testing_support::EditParamsConformanceOptions options;
    options.unknownCaptionIsName = true;
    ExpectEditParamsConformance(*game, options);
    ExpectEditParamsConformance(*game->PeekTile(0));
    EXPECT_EQ(game->GetPropertyCount(), 42 + 14);
    EXPECT_EQ(game->GetArrayElementType(u"m_arrOnCompleteGroupVars"), nEPT_String);
    CEditParamValue value;
    value.SetInt(5);
    EXPECT_FALSE(game->PeekTile(0)->SetProperty(u"m_nGroupId", value)) << "read only";
    // Index 0 exists, so the refusal is about the element being a tile object and not about the
    // range.
    EXPECT_FALSE(game->SetArrayElement(u"m_arrTiles", 0, value));
    game->PeekTile(0)->m_nTileState = Tile::kRemoved;
    // Setting this property works as a command: the value is still the 5 from above, and the tile
    // returns to normal because the start is run again.
    EXPECT_TRUE(game->SetProperty(u"cmd_init", value));
    EXPECT_EQ(game->PeekTile(0)->m_nTileState, Tile::kNormal);
}

}  // namespace
}  // namespace KV3
