// The pairs memory game: pairing by name stem, turns and judgement, waits
// for busy tiles, skip, records and saved states.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/sprites/CGSpriteAnimation.h"
#include "minigames/tiles/CGGameMemorizerLevelObject.h"
#include "scene/CGCmdEvent.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/minigames/tiles/GeometryGameTestSupport.h"
#include "tests/minigames/tiles/MechanismTestSupport.h"

namespace KV3 {
namespace {

using geomgame::As;
using geomgame::Held;
using geomgame::TimedParticles;
using MemorizerGame = CGGameMemorizerLevelObject;
using Tile = CGMemorizerTile;

// The tiles stand in one row, so a test names a tile by its index, gets a click point from X and
// kY, and reads the outcome from the game's public fields. States and Partners flatten the game's
// arrays into vectors, so one comparison covers the whole row.
class MemorizerTest : public geomgame::GeometryGameTest {
protected:
    // A game at (100, 50) with one tile per face name, tile i over
    // (20 i, 0)-(20 i + 10, 10), started by Reset.
    Held<MemorizerGame> Board(std::initializer_list<const char16_t*> faces) {
        Held<MemorizerGame> game(new MemorizerGame());
        game->SetPosition({100.0f, 50.0f, 0.0f});
        float left = 0.0f;
        for (const char16_t* face : faces) {
            const int32_t index = game->AddNewArrayElement(u"m_arrTiles");
            Held<CGExpSimpleGeometryR> quad = Quad(face, left, 0.0f, left + 10.0f, 10.0f);
            game->PeekTile(index)->m_pGeom.Assign(quad.get());
            left += 20.0f;
        }
        // Reset pairs the tiles by the names of their faces and counts the pairs, so it has to
        // follow the loop that hands the faces out. Run earlier, it would find no names to pair.
        game->Reset();
        return game;
    }
    // The middle of a tile in world coordinates: the game stands at 100, each tile starts 20
    // further right, and 5 is half a tile's width. Tile 2 covers 140 to 150 and is clicked at 145.
    static float X(int32_t tile) { return 105.0f + 20.0f * static_cast<float>(tile); }
    // The row starts at 50 and is 10 high, so 55 runs through the middle of the tiles.
    static constexpr float kY = 55.0f;

    // Opens two tiles and runs updates until the pair is judged.
    static void PlayPair(MemorizerGame& game, int32_t a, int32_t b) {
        game.OnMouseLBtnDown(X(a), kY, 0);
        game.OnMouseLBtnDown(X(b), kY, 0);
        // Ten updates of 0.3 s make 3 s, well past the 0.5 s a new game waits before judging. The
        // bound keeps a pair that is never judged from hanging the test; the caller's checks then
        // fail instead. The loop stops as soon as the state leaves kTwoOpen, so no extra time
        // passes after the judgement.
        for (int32_t i = 0; i < 10 && game.m_nGameState == MemorizerGame::kTwoOpen; ++i) game.Update(i + 1000, 0.3f);
    }
    // In the expected lists 0 is a closed tile, 1 an open one and 2 a matched one.
    static std::vector<int32_t> States(const MemorizerGame& game) {
        std::vector<int32_t> states;
        for (const Tile* tile : game.m_arrTiles) states.push_back(tile->m_nTileState);
        return states;
    }
    // Entry i is the index of the tile that matches tile i. A tile with no match holds its own
    // index, so the list has one entry per tile and no special value for "none".
    static std::vector<int32_t> Partners(const MemorizerGame& game) {
        return {game.m_arrPartners.begin(), game.m_arrPartners.end()};
    }
};

TEST_F(MemorizerTest, TilesPairByTheStemBeforeTheLastUnderscore) {
    struct Case {
        std::vector<const char16_t*> faces;
        int32_t pairs;
        std::vector<int32_t> partners;
    };
    // The two fox cases differ in which underscore counts: fox_left_1 and fox_left_2 share the
    // stem fox_left, while fox_right_1 has another stem although the first word is the same. The
    // bird has no underscore and stays its own partner, 4. Cat and cat do not pair, so the
    // comparison minds upper and lower case.
    const Case cases[] = {
        {{u"cat_1", u"cat_2", u"dog_a", u"dog_b", u"bird"}, 2, {1, 0, 3, 2, 4}},
        {{u"fox_left_1", u"fox_left_2"}, 1, {1, 0}},
        {{u"fox_left_1", u"fox_right_1"}, 0, {0, 1}},
        // Three of a stem: the last pairs with the first, the middle one is alone.
        {{u"a_1", u"a_2", u"a_3"}, 1, {2, 1, 0}},
        {{u"Cat_1", u"cat_2"}, 0, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(eventtest::Narrow(c.faces.front()));
        Held<MemorizerGame> game(new MemorizerGame());
        for (const char16_t* face : c.faces) {
            const int32_t index = game->AddNewArrayElement(u"m_arrTiles");
            // The faces may lie on top of each other here because nothing is clicked; pairing
            // looks at the names and not at the places.
            game->PeekTile(index)->m_pGeom.Assign(Quad(face, 0.0f, 0.0f, 1.0f, 1.0f).get());
        }
        game->Reset();
        // Pairs are counted once and not per tile: four tiles with partners in the first case give
        // 2, and a tile that is its own partner adds nothing.
        EXPECT_EQ(game->m_nPairsLeft, c.pairs);
        EXPECT_EQ(Partners(*game), c.partners);
    }
}

TEST_F(MemorizerTest, TwoPairsSolveTheGameAndTheUnpairedTileStaysOut) {
    Held<MemorizerGame> game = Board({u"cat_1", u"cat_2", u"dog_a", u"dog_b", u"bird"});
    EXPECT_TRUE(game->CapturesMouse());
    PlayPair(*game, 0, 1);
    // The matched tiles go to 2 and stay there, while the three not yet played keep 0. One of the
    // two pairs counted by Reset is left, so the game returns to kNoneOpen and takes the next
    // turn.
    EXPECT_EQ(States(*game), (std::vector<int32_t>{2, 2, 0, 0, 0}));
    EXPECT_EQ(game->m_nPairsLeft, 1);
    EXPECT_EQ(game->m_nGameState, MemorizerGame::kNoneOpen);
    // The mask picks three bits that must still be clear after the first pair; the same mask is
    // checked again after the last pair, when all three must be set.
    EXPECT_EQ(game->m_nFlags & 0xC1u, 0u);
    // This pair is opened from right to left, which shows that either tile of a pair may come
    // first.
    PlayPair(*game, 3, 2);
    EXPECT_EQ(States(*game), (std::vector<int32_t>{2, 2, 2, 2, 0}));
    // The game ends when the count of pairs reaches 0, not when the row is fully open, so the bird
    // at index 4 may remain closed.
    EXPECT_EQ(game->m_nGameState, MemorizerGame::kSolved);
    EXPECT_EQ(game->m_nFlags & 0xC1u, 0xC1u) << "the last pair completes the game";
    EXPECT_FALSE(game->CapturesMouse());
    EXPECT_FALSE(game->OnMouseMove(X(4), kY, 0));
    EXPECT_FALSE(game->OnMouseLBtnDown(X(4), kY, 0));
    EXPECT_EQ(game->PeekTile(4)->m_nTileState, Tile::kClosed) << "a solved game takes no click";
}

TEST_F(MemorizerTest, AWrongPairClosesBothAndClicksAreTakenAtOnce) {
    Held<MemorizerGame> game = Board({u"cat_1", u"cat_2", u"dog_a", u"dog_b"});
    game->OnMouseLBtnDown(X(0), kY, 0);
    // Without a guard this second click would count as the second tile of the turn and the tile
    // would be compared with itself.
    game->OnMouseLBtnDown(X(0), kY, 0);
    EXPECT_EQ(game->m_nGameState, MemorizerGame::kOneOpen) << "a click on the open tile does nothing";
    game->OnMouseLBtnDown(X(2), kY, 0);
    EXPECT_EQ(game->m_nGameState, MemorizerGame::kTwoOpen);
    EXPECT_FALSE(game->OnMouseMove(X(1), kY, 0)) << "the mouse is refused while two tiles wait";
    // A third tile cannot join a turn that is waiting to be judged: tile 1 stays closed, even
    // though it is the partner of the open tile 0, and the pair count does not move.
    game->OnMouseLBtnDown(X(1), kY, 0);
    EXPECT_EQ(game->PeekTile(1)->m_nTileState, Tile::kClosed);
    EXPECT_EQ(game->m_nPairsLeft, 2);

    // The first update brings the time to 0.3 s, short of the 0.5 s delay, so both tiles still
    // have to lie open.
    game->Update(1, 0.3f);
    EXPECT_EQ(game->m_nGameState, MemorizerGame::kTwoOpen) << "the first judgement waits the constructor's 0.5 s";
    game->Update(2, 0.3f);
    // By now 0.6 s have passed. The update of no length lets the judgement fall either on the
    // update that uses up the delay or on the one after it, and the test accepts both.
    game->Update(3, 0.0f);
    EXPECT_EQ(States(*game), (std::vector<int32_t>{0, 0, 0, 0}));
    EXPECT_EQ(game->m_nGameState, MemorizerGame::kNoneOpen);
    // An index of -1 stands for no tile. If the old index stayed behind, the next click would be
    // compared with a tile that is already closed again.
    EXPECT_EQ(game->m_nFirstTile, -1);
    EXPECT_TRUE(game->OnMouseMove(X(1), kY, 0));
    // Moves are accepted again once the turn is over, and the hovered tile is kept twice, as an
    // index in the game and as a flag on the tile itself.
    EXPECT_EQ(game->m_nOverTile, 1);
    EXPECT_TRUE(game->PeekTile(1)->m_dwTileFlags & Tile::kMouseOver);
    game->OnMouseLBtnDown(X(1), kY, 0);
    EXPECT_EQ(game->PeekTile(1)->m_nTileState, Tile::kOpen);
    // Leaving clears the hovered index but takes nothing back from the turn: it comes after tile 1
    // was opened by the click.
    EXPECT_TRUE(game->OnMouseLeave(0.0f, 0.0f, 0));
    EXPECT_EQ(game->m_nOverTile, -1);
}

TEST_F(MemorizerTest, BusyTilesHoldTheJudgementUnlessTheDelayIsZero) {
    Held<MemorizerGame> game = Board({u"cat_1", u"cat_2", u"dog_a", u"dog_b"});
    Held<TimedParticles> appear(new TimedParticles(renderer.get(), 1.0f));
    game->m_pPSTileAppear.Assign(appear.get());
    // The particles hold the judgement back only because this flag asks for it; the flags are
    // replaced as a whole, so no fade or animation wait mixes in.
    game->m_nGameFlags = MemorizerGame::kWaitParticles;
    game->OnMouseLBtnDown(X(0), kY, 0);
    game->Update(1, 0.1f);
    EXPECT_TRUE(game->IsBusy(*game->PeekTile(0))) << "the opening tile is hidden while its particles run";
    game->OnMouseLBtnDown(X(1), kY, 0);
    // Six updates of 0.1 s make 0.6 s, more than the 0.5 s delay. A countdown that ran beside the
    // particles would have ended here, yet the timer must still show its full 0.5.
    for (int32_t frame = 2; frame < 8; ++frame) game->Update(frame, 0.1f);
    EXPECT_FLOAT_EQ(game->m_fResolveTimer, 0.5f) << "the countdown stands still while a tile is busy";
    // Frames 8 to 29 add up to 2.2 s, room for the particles to finish and for the whole 0.5 s
    // countdown that starts after them. The loop ends early once the pair has been judged.
    for (int32_t frame = 8; frame < 30 && game->m_nGameState == MemorizerGame::kTwoOpen; ++frame)
        game->Update(frame, 0.1f);
    EXPECT_EQ(game->PeekTile(0)->m_nTileState, Tile::kMatched);

    // With no delay the next pair is judged at the next update, busy or not.
    game->m_fDelayAfterSecondSelect = 0.0f;
    // The countdown is a field of its own beside the delay it is loaded from, so both are set to 0
    // and no earlier value can hold the next pair back.
    game->m_fResolveTimer = 0.0f;
    game->OnMouseLBtnDown(X(2), kY, 0);
    game->OnMouseLBtnDown(X(3), kY, 0);
    game->Update(100, 0.01f);
    // Tile 3 is still busy after 0.01 s and the game is solved all the same, so a delay of 0
    // overrides kWaitParticles.
    EXPECT_TRUE(game->IsBusy(*game->PeekTile(3)));
    EXPECT_EQ(game->m_nGameState, MemorizerGame::kSolved);
}

TEST_F(MemorizerTest, FadesRunOverTheTileFadeTimeAndWaitWhenAsked) {
    Held<MemorizerGame> game = Board({u"cat_1", u"cat_2"});
    // The fade flags make a tile fade when it opens or closes, and kWaitFade makes a running fade
    // count as busy. Only one tile is opened below, so no judgement comes between the checks.
    game->m_nGameFlags = MemorizerGame::kAlphaFadeIn | MemorizerGame::kAlphaFadeOut | MemorizerGame::kWaitFade;
    game->OnMouseLBtnDown(X(0), kY, 0);
    // The reference reads the live tile, so the checks after each update see its new values
    // without fetching it again.
    const Tile& tile = *game->PeekTile(0);
    EXPECT_FLOAT_EQ(tile.m_fFadeTime, 0.5f);
    EXPECT_TRUE(tile.m_dwTileFlags & Tile::kFadingIn);
    game->Update(1, 0.2f);
    EXPECT_TRUE(tile.m_dwTileFlags & Tile::kFading);
    EXPECT_TRUE(game->IsBusy(tile));
    // The fade time counts down from its length, and the share is what is left over the whole: 0.5
    // less 0.2 leaves 0.3, a share of 0.6. It falls towards 0 as the fade runs.
    EXPECT_FLOAT_EQ(tile.FadeShare(), 0.3f / 0.5f);
    // The step of 0.4 s is longer than the 0.3 s left, so the fade must end cleanly when an update
    // overshoots it. Both flags have to go, or the tile would stay busy and hold up a later
    // judgement.
    game->Update(2, 0.4f);
    game->Update(3, 0.0f);
    EXPECT_EQ(tile.m_dwTileFlags & (Tile::kFading | Tile::kFadingIn), 0u);
    EXPECT_FALSE(game->IsBusy(tile));
}

TEST_F(MemorizerTest, SkipOpensEveryTileAndCompletes) {
    Held<MemorizerGame> game = Board({u"cat_1", u"cat_2", u"dog_a"});
    Held<CGCmdEvent> skip(new CGCmdEvent());
    // The event is recognised by its command number. It reaches the same end as playing does, with
    // the same three flag bits set.
    skip->m_nCmdID = 13;
    game->ExecuteEvent(skip.get());
    // Skipped tiles are open and not matched, 1 instead of 2, and dog_a opens too although it has
    // no partner. The pair count is set to 0 without any pair being played.
    EXPECT_EQ(States(*game), (std::vector<int32_t>{1, 1, 1}));
    EXPECT_EQ(game->m_nGameState, MemorizerGame::kSolved);
    EXPECT_EQ(game->m_nPairsLeft, 0);
    EXPECT_EQ(game->m_nFlags & 0xC1u, 0xC1u);
}

TEST_F(MemorizerTest, HitsAndRectFollowTheFacesWhateverTheirState) {
    Held<MemorizerGame> game = Board({u"cat_1", u"cat_2"});
    // The game is moved again after Reset to give it a depth of 4, which the hit test must hand
    // back through its pointer.
    game->SetPosition({100.0f, 50.0f, 4.0f});
    game->Skip();
    float z = 0.0f;
    EXPECT_TRUE(game->HitTest(X(1), kY, &z));
    EXPECT_EQ(z, 4.0f);
    // X(0) + 10 is 115, between tile 0, which ends at 110, and tile 1, which starts at 120. A test
    // against the bounds of the whole row would wrongly report a hit.
    EXPECT_FALSE(game->HitTest(X(0) + 10.0f, kY, &z)) << "between the tiles";
    CGRect rect;
    // The bounds join the faces and add the game's position: left is 100 + 0, right is 100 + 30
    // from the second tile, and bottom is 50 + 10.
    ASSERT_TRUE(game->GetRect(rect, false));
    EXPECT_EQ(rect.left, 100.0f);
    EXPECT_EQ(rect.right, 130.0f);
    EXPECT_EQ(rect.bottom, 60.0f);
}

TEST_F(MemorizerTest, LevelRecordRoundTripsWithTheRunState) {
    Held<MemorizerGame> game = Board({u"cat_1", u"cat_2", u"dog_a", u"dog_b"});
    game->SetName(u"memo");
    game->m_pShirtGeometry.Assign(Quad(u"shirt", 0.0f, 0.0f, 10.0f, 10.0f).get());
    // Just one tile gets its own hover back, so the record has to carry both a present and an
    // absent piece among its tiles.
    game->PeekTile(2)->m_pOverShirtGeom.Assign(Quad(u"over", 0.0f, 0.0f, 10.0f, 10.0f).get());
    Held<TimedParticles> particles(new TimedParticles(renderer.get(), 1.0f));
    game->m_pPSOpenPair.Assign(particles.get());
    Held<CGSpriteAnimation> animation(new CGSpriteAnimation());
    game->m_pAnimTileDisappear.Assign(animation.get());
    game->m_nGameFlags = MemorizerGame::kAlphaFadeIn | MemorizerGame::kWaitAnims;
    game->m_strSndSelectTileFilename.Assign(u"select.ogg");
    // The record is taken in the middle of a turn, with tile 0 open and fading in, so the run
    // state differs from that of a fresh game.
    game->OnMouseLBtnDown(X(0), kY, 0);
    ExpectRecordHolds(*game);

    Held<CGLevelObject> read = FromRecord(objtest::SaveBytes(*game));
    MemorizerGame* back = As<MemorizerGame>(read);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_nGameState, MemorizerGame::kOneOpen);
    EXPECT_EQ(back->m_nFirstTile, 0);
    EXPECT_EQ(Partners(*back), (std::vector<int32_t>{1, 0, 3, 2}));
    EXPECT_EQ(back->m_nPairsLeft, 2);
    EXPECT_EQ(back->m_nGameFlags, game->m_nGameFlags);
    EXPECT_TRUE(back->PeekTile(0)->m_dwTileFlags & Tile::kFadingIn);
    EXPECT_NE(back->PeekTile(2)->m_pOverShirtGeom.Peek(), nullptr);
    EXPECT_NE(back->m_pPSOpenPair.Peek(), nullptr);
    EXPECT_NE(back->m_pAnimTileDisappear.Peek(), nullptr);
    EXPECT_EQ(eventtest::Narrow(back->m_strSndSelectTileFilename.GetText()), "select.ogg");
    // Playing on from the read record finds the pair.
    back->OnMouseLBtnDown(X(1), kY, 0);
    // The count drops on the second click itself: no update has run, so the pair is already
    // counted while its tiles still wait to be judged.
    EXPECT_EQ(back->m_nPairsLeft, 1);
}

TEST_F(MemorizerTest, LoadClearsShowTilesAndOlderRecordsKeepTheirGates) {
    Held<CGExpSimpleGeometryR> face = Quad(u"cat_1", 0.0f, 0.0f, 10.0f, 10.0f);
    // Version v with game flags: name, position, no backs, flags, delay,
    // colours, cycles, sound names (select from 2), one tile, no effects,
    // and from 3 the run state of a game with one tile open.
    auto record = [&](int32_t version, uint32_t flags) {
        eventtest::RecordBuilder b;
        Head(b, 22, version).Str(u"old").Vec({1.0f, 2.0f, 3.0f}).Int(0).Int(0);
        // The three cycle counts differ so that a mix-up shows: the last one, 4, must arrive in
        // m_nAnimOpenPairCycles. The colour -1 reads back as 0xFFFFFFFF.
        b.Int(static_cast<int32_t>(flags)).Float(0.25f).Int(-1).Int(-2).Int(2).Int(3).Int(4);
        b.Str(u"close.ogg").Str(u"open.ogg");
        if (version >= 2) b.Str(u"select.ogg");
        b.Int(1);
        WriteGeometry(b, face.get());
        for (int32_t i = 0; i < 6; ++i) b.Int(0);
        if (version >= 3) {
            b.Int(0).Int(0).Int(1).Int(0).Float(0.0f).Float(0.0f);
            // In order: one partner, which is tile 0 itself, first tile 0, second tile -1 for
            // none, 0.1 s on the countdown, no pairs left, and game state 1, which is kOneOpen.
            b.Int(1).Int(0).Int(0).Int(-1).Float(0.1f).Int(0).Int(1);
        }
        return b.Bytes();
    };
    struct Case {
        int32_t version;
        uint32_t stored;
        uint32_t loaded;
    };
    // Bit 0x01 is dropped in any version, so 0x3F becomes 0x3E. Before version 4 the bits 0x10 and
    // 0x20 follow 0x08: 0x08 becomes 0x38, while 0x30 without it becomes 0. Version 2 shows both
    // rules at once: 0x09 loses 0x01 and then grows to 0x38.
    const Case cases[] = {
        {4, 0x3F, 0x3E}, {4, 0x08, 0x08}, {3, 0x08, 0x38}, {3, 0x30, 0x00}, {2, 0x09, 0x38}, {1, 0x26, 0x06},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("version " + std::to_string(c.version) + " flags " + std::to_string(c.stored));
        Held<CGLevelObject> read = FromRecord(record(c.version, c.stored));
        MemorizerGame* game = As<MemorizerGame>(read);
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->m_nGameFlags, c.loaded);
        EXPECT_EQ(game->m_dwSelectedTileColor, 0xFFFFFFFFu);
        EXPECT_EQ(game->m_nAnimOpenPairCycles, 4);
        EXPECT_EQ(eventtest::Narrow(game->m_strSndSelectTileFilename.GetText()), c.version >= 2 ? "select.ogg" : "");
        EXPECT_EQ(game->m_arrTiles.GetCount(), 1);
        EXPECT_EQ(game->m_nGameState, c.version >= 3 ? MemorizerGame::kOneOpen : MemorizerGame::kNoneOpen);
        EXPECT_EQ(game->m_arrPartners.GetCount(), c.version >= 3 ? 1 : 0) << "the constructor's empty partner list";
        // Without a stored run state the countdown keeps the constructor's 0.5; the delay of 0.25
        // in the record does not reach it.
        EXPECT_FLOAT_EQ(game->m_fResolveTimer, c.version >= 3 ? 0.1f : 0.5f);
    }
}

TEST_F(MemorizerTest, RecordsWithStoredIndexesOutsideTheTilesAreRefused) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*spoil)(MemorizerGame&);
    };
    // Most values lie just outside their range: -1 means no first tile, so -2 is the first bad
    // one, and with two tiles index 2 is one too far. A partner may not be -1, since a tile
    // without a match names itself. The appended partner 0 is a valid index, so there the count
    // alone is wrong.
    const Case cases[] = {
        {"first tile -2", [](MemorizerGame& g) { g.m_nFirstTile = -2; }},
        {"second tile past the tiles", [](MemorizerGame& g) { g.m_nSecondTile = 2; }},
        {"game state 4", [](MemorizerGame& g) { g.m_nGameState = 4; }},
        {"partner -1", [](MemorizerGame& g) { g.m_arrPartners.GetItems()[0] = -1; }},
        {"partner past the tiles", [](MemorizerGame& g) { g.m_arrPartners.GetItems()[1] = 5; }},
        {"more partners than tiles", [](MemorizerGame& g) { g.m_arrPartners.AppendValue(0); }},
        {"tile state 3", [](MemorizerGame& g) { g.PeekTile(0)->m_nTileState = 3; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Held<MemorizerGame> game = Board({u"cat_1", u"cat_2"});
        // The damage is done after Board, because its Reset would set these fields afresh. Saving
        // writes the bad values as they are, and the reader has to refuse them by returning null.
        c.spoil(*game);
        EXPECT_EQ(FromRecord(objtest::SaveBytes(*game)), nullptr);
    }
}

TEST_F(MemorizerTest, UnreadableGeometriesEffectsAndAnimationsFailTheRecord) {
    // A present word followed by: a geometry of kind 0, a particle system of
    // kind 9, an animation record of an unknown version.
    struct Case {
        const char* what;
        int32_t presentAt;  // 0 shirt back, 1 particles, 2 animation
        std::vector<int32_t> body;
    };
    const Case cases[] = {
        {"geometry kind 0", 0, {0, 1, 0}},
        {"particle kind 9", 1, {9, 4}},
        {"animation of version 99", 2, {99}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eventtest::RecordBuilder b;
        // Version 1 is the shortest form, with neither a select sound nor a run state, so the
        // record can be written out by hand.
        Head(b, 22, 1).Str(u"bad").Vec({});
        // Writes one optional piece: the word 0 when it is absent, or 1 and the unreadable body
        // when this case puts its damage here. Each record thus carries a single bad piece.
        auto piece = [&](int32_t at) {
            // The cast to void drops the builder that Int returns, so both ways out of the lambda
            // have the same return type.
            if (c.presentAt != at) return void(b.Int(0));
            b.Int(1);
            for (int32_t word : c.body) b.Int(word);
        };
        piece(0);
        // The first 0 is the absent second back. Then come flags, delay, two colours, three cycle
        // counts, two empty sound names and a tile count of 0, so the effects follow directly.
        b.Int(0).Int(0).Float(0.5f).Int(-1).Int(-1).Int(1).Int(1).Int(1).Str(u"").Str(u"").Int(0);
        piece(1);
        b.Int(0).Int(0);
        piece(2);
        b.Int(0).Int(0);
        EXPECT_EQ(FromRecord(b.Bytes()), nullptr);
    }
}

TEST_F(MemorizerTest, SavedStateCarriesTilesStatesFadesAndGeometries) {
    Held<MemorizerGame> game = Board({u"cat_1", u"cat_2", u"dog_a"});
    game->m_pShirtGeometry.Assign(Quad(u"shirt", 0.0f, 0.0f, 10.0f, 10.0f).get());
    // Board ran its Reset before there was a shared back. This second one hands the back to the
    // tiles, which the check on m_pShirtGeom below relies on.
    game->Reset();
    game->m_nGameFlags = MemorizerGame::kAlphaFadeIn;
    game->OnMouseLBtnDown(X(2), kY, 0);
    // After 0.1 s the fade has 0.4 s left of its 0.5, so the two fields differ and a state that
    // swapped them would be noticed.
    game->Update(1, 0.1f);
    Held<CGLevelObject> read = FromState(*game);
    MemorizerGame* back = As<MemorizerGame>(read);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->m_arrTiles.GetCount(), 3);
    for (int32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Tile& a = *game->PeekTile(i);
        const Tile& b = *back->PeekTile(i);
        EXPECT_EQ(b.m_nTileState, a.m_nTileState);
        EXPECT_EQ(b.m_dwTileFlags, a.m_dwTileFlags);
        EXPECT_EQ(b.m_fFadeTime, a.m_fFadeTime);
        EXPECT_EQ(b.m_fFadeLength, a.m_fFadeLength);
        ASSERT_NE(b.m_pGeom.Peek(), nullptr);
        EXPECT_EQ(eventtest::Narrow(b.m_pGeom->GetName().GetText()), eventtest::Narrow(a.m_pGeom->GetName().GetText()));
        ASSERT_NE(b.m_pShirtGeom.Peek(), nullptr) << "Init gave every tile the shared back";
        EXPECT_EQ(eventtest::Narrow(b.m_pShirtGeom->GetName().GetText()), "shirt");
    }
    EXPECT_NE(back->m_pShirtGeometry.Peek(), nullptr);
    EXPECT_EQ(Partners(*back), Partners(*game));
    EXPECT_EQ(back->m_nFirstTile, 2);
    EXPECT_EQ(back->m_nPairsLeft, 1);
    EXPECT_EQ(back->m_nGameState, MemorizerGame::kOneOpen);

    const std::vector<uint8_t> bytes =
        testing_support::RecordBytes([&](CGFile& f) { return game->SaveState(&f, nullptr); });
    gamerecords::ExpectCutStatesRefused(bytes, renderer.get());
}

// A state of version 1 ends after the tiles: its partners are found again,
// matched pairs count off, a tile left open closes, and the game is won by
// the pair still to find.
TEST_F(MemorizerTest, AVersionOneStateFindsItsPartnersAgainAndPlaysOn) {
    Held<MemorizerGame> game = Board({u"cat_1", u"cat_2", u"dog_a", u"dog_b"});
    PlayPair(*game, 0, 1);
    game->OnMouseLBtnDown(X(3), kY, 0);
    const gamerecords::SavedState saved = gamerecords::SaveStateOf(*game);
    // The qualified call writes the base class's part alone. Its length tells where the game's own
    // part begins in the full state, which is where the version is stored.
    const std::vector<uint8_t> base =
        testing_support::RecordBytes([&](CGFile& f) { return game->CGLevelObject::SaveState(&f, nullptr); });
    // The play at the end: partner count and four partners, then two tiles,
    // the timer, the pairs left and the game state.
    constexpr size_t kPlayBytes = 4 + 4 * 4 + 5 * 4;
    ASSERT_GT(saved.state.size(), base.size() + kPlayBytes);
    std::vector<uint8_t> old(saved.state.begin(), saved.state.end() - kPlayBytes);
    // Checks that the offset really hits the version before the byte is overwritten. If the layout
    // moves, the test stops here instead of damaging some other field.
    ASSERT_EQ(old[base.size()], MemorizerGame::kStateVersion);
    old[base.size()] = 1;
    Held<MemorizerGame> back = mechtest::StateBack<MemorizerGame>({old, saved.second}, renderer.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Partners(*back), (std::vector<int32_t>{1, 0, 3, 2}));
    EXPECT_EQ(States(*back), (std::vector<int32_t>{2, 2, 0, 0}));
    // Two pairs are found from the names and one is already matched, so one is left. Tile 3 was
    // open when the state was saved and is closed now, since this version does not say which tile
    // began the turn.
    EXPECT_EQ(back->m_nPairsLeft, 1);
    EXPECT_EQ(back->m_nGameState, MemorizerGame::kNoneOpen);
    PlayPair(*back, 3, 2);
    EXPECT_EQ(back->m_nGameState, MemorizerGame::kSolved);
    EXPECT_NE(back->m_nFlags & 0x1u, 0u);
}

TEST_F(MemorizerTest, PropertiesKeepTheRulesAndNameTheFlagsAndAnimations) {
    Held<MemorizerGame> game = Board({u"cat_1", u"cat_2"});
    testing_support::EditParamsConformanceOptions options;
    options.unknownCaptionIsName = true;
    ExpectEditParamsConformance(*game, options);
    ExpectEditParamsConformance(*game->PeekTile(0));
    EXPECT_EQ(game->GetPropertyCount(), 42 + 23);
    EXPECT_EQ(eventtest::Narrow(game->GetPropertyName(42)), "Memorizer Level Object");
    // The game's 23 properties follow the 42 before them, so they run from 42 to 64. The first and
    // the last are the opening and closing entries of the group, the closing one marked by two
    // underscores.
    EXPECT_EQ(eventtest::Narrow(game->GetPropertyName(64)), "__Memorizer Level Object");
    EXPECT_EQ(game->GetFlagCount(u"m_nGameFlags"), 6);
    EXPECT_EQ(eventtest::Narrow(game->GetFlagNames(u"m_nGameFlags")[4]), "Wait PS Effect End");
    // The sixth flag, at index 5, has the value 1 shifted left by 5, which is 0x20.
    EXPECT_EQ(game->GetFlagValues(u"m_nGameFlags")[5], 0x20);
    CEditParamValue value;
    value.SetInt(0x6);
    EXPECT_TRUE(game->SetProperty(u"m_nGameFlags", value));
    EXPECT_EQ(game->m_nGameFlags, 0x6u);
    ASSERT_TRUE(game->GetProperty(u"m_pAnimTileAppear", value));
    EXPECT_EQ(eventtest::Narrow(value.m_strValue.GetText()), "NULL");
    ASSERT_TRUE(game->GetProperty(u"str_object_help", value));
    EXPECT_EQ(eventtest::Narrow(value.m_strValue.GetText()), "CGGameMemorizerLevelObject::str_object_help");
    Held<CGSpriteAnimation> animation(new CGSpriteAnimation());
    value.SetObjectRef(animation.get());
    EXPECT_TRUE(game->SetProperty(u"m_pAnimTileAppear", value));
    EXPECT_EQ(game->m_pAnimTileAppear.Peek(), animation.get());
    // The reference is valid but of the wrong type. The setter must refuse it and leave the
    // earlier animation in place, not clear it first.
    value.SetObjectRef(game->PeekTile(0));
    EXPECT_FALSE(game->SetProperty(u"m_pAnimTileAppear", value)) << "a tile is no animation";
    EXPECT_EQ(game->m_pAnimTileAppear.Peek(), animation.get());
    value.SetFileName(u"../x.ogg", MemorizerGame::kSoundFilter, sizeof(MemorizerGame::kSoundFilter));
    ASSERT_TRUE(game->SetProperty(u"m_strSndOpenTilesFilename", value));
    ASSERT_TRUE(game->GetProperty(u"m_strSndOpenTilesFilename", value));
    // The filter is 71 characters long, and at two bytes each that makes 142 bytes.
    EXPECT_EQ(value.m_strFilter.GetLength() * 2, 142);
}

}  // namespace
}  // namespace KV3
