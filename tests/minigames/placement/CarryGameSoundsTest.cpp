// The carry-and-drop puzzles' effect sound on an offline sound device: when
// each game takes it, which moves play it and which do not.
#include <gtest/gtest.h>

#include "audio/CGBassSound.h"
#include "minigames/placement/CGFourNumbersPuzzleLevelObject.h"
#include "minigames/placement/CGGameConstructLevelObject.h"
#include "minigames/placement/CGGamePaintingLevelObject.h"
#include "minigames/placement/CGLogicPuzzleLevelObject.h"
#include "tests/minigames/placement/CarryTestSupport.h"
#include "tests/support/OfflineSoundTest.h"

namespace KV3 {
namespace {

using carrytest::Box;
using kv3test::MiniGameDriver;

// Drives four puzzle games by simulated presses, moves, buttons and commands, and checks after
// each step whether the game's effect sound is playing. Every test writes its sound through the
// fixture, gives the game the shared sound manager and the file name, sets up pieces, and starts a
// new game before the first press. A carry takes one press to pick up and another to drop, with a
// move between them when the piece should land elsewhere. PlayedAndStopped silences the sound
// after reading it, so each expectation covers just the steps since the previous one.
class CarryGameSoundsTest : public kv3test::OfflineSoundTest {
protected:
    void SetUp() override {
        OfflineSoundTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so it has to be
        // checked here before the sound is written.
        if (HasFatalFailure()) return;
        WriteSound("drop.wav", {{kv3test::kRate, 0.25f}});
    }

    template <class Game>
    static CGBassSound* Sound(MiniGameDriver& game) {
        return game.As<Game>()->m_pEffectSound.Peek();
    }
    template <class Game>
    static bool PlayedAndStopped(MiniGameDriver& game) {
        CGBassSound* sound = Sound<Game>(game);
        // A game without a sound also gives false here, so a silence check means something only
        // once the test has asserted that the sound exists.
        const bool playing = sound && sound->IsPlaying();
        // Without the stop, a sound still running from one move would count as played by the next.
        if (playing) sound->Stop();
        return playing;
    }
};

TEST_F(CarryGameSoundsTest, TheLogicPuzzlePlaysOnASlotAndAtSkipButNotForADropBeside) {
    using Game = CGLogicPuzzleLevelObject;
    MiniGameDriver game(Game::kKind);
    game->SetResourceContext(nullptr, m_pManager);
    game.Set(u"m_strSndFilename", kv3test::FileValue(u"drop.wav"));
    ASSERT_NE(Sound<Game>(game), nullptr);
    for (int32_t i = 0; i < 2; ++i) {
        game.AddElement(u"m_arrPuzzle");
        auto piece = Box(40.0f + 60.0f * i, 40.0f, 20.0f, 20.0f);
        carrytest::SetElementObject(game, u"m_arrPuzzle", i, u"m_pGeometry", piece.get());
        // The offset adds to the box's own place: piece 0 is drawn at (40, 40) and starts at (40,
        // 140), piece 1 starts at (100, 140). With half sizes of 20 the two don't overlap, so a
        // press at (40, 140) can only mean piece 0.
        game.SetElement(u"m_arrPuzzle", i, u"m_vDefaultPos", kv3test::VectorValue({0.0f, 100.0f, 0.0f}));
    }
    game.NewGame(1);
    game.PressAt(40.0f, 140.0f);
    game.PressAt(40.0f, 140.0f);
    EXPECT_FALSE(PlayedAndStopped<Game>(game)) << "back to its start";
    game.PressAt(40.0f, 140.0f);
    // (40, 40) is piece 0's place without its start offset, which is where its slot lies.
    game.MoveTo(40.0f, 40.0f);
    game.PressAt(40.0f, 40.0f);
    EXPECT_TRUE(PlayedAndStopped<Game>(game)) << "put on a slot";
    game.Button(u"m_btnSkip");
    EXPECT_TRUE(PlayedAndStopped<Game>(game)) << "skip";
    game->CleanUp();
}

TEST_F(CarryGameSoundsTest, TheConstructPuzzleTakesItsSoundFromTheNameAndPlaysOnBuildsAndSkip) {
    using Game = CGGameConstructLevelObject;
    MiniGameDriver game(Game::kKind);
    game.Set(u"m_rcGame", kv3test::RectValue({0.0f, 0.0f, 300.0f, 300.0f, 0.0f}));
    // Writes the field directly, not through the property, so the name is present but nothing has
    // loaded yet.
    game.As<Game>()->m_strSndFilename.Assign(u"drop.wav");
    game->SetResourceContext(nullptr, m_pManager);
    EXPECT_EQ(Sound<Game>(game), nullptr) << "the manager alone does not load it";
    // Setting the same name as a property does load the sound, and the manager must already be
    // there for it.
    game.Set(u"m_strSndFilename", kv3test::FileValue(u"drop.wav"));
    ASSERT_NE(Sound<Game>(game), nullptr);
    game.AddElement(u"m_arrPuzzle");
    auto source = Box(40.0f, 200.0f, 20.0f, 20.0f);
    auto slot = Box(40.0f, 50.0f, 20.0f, 20.0f);
    carrytest::SetElementObject(game, u"m_arrPuzzle", 0, u"m_pCollisSourceGeometry", source.get());
    carrytest::SetElementObject(game, u"m_arrPuzzle", 0, u"m_pSourceGeometry", source.get());
    carrytest::SetElementObject(game, u"m_arrPuzzle", 0, u"m_pSlotGeometry", slot.get());
    carrytest::SetElementObject(game, u"m_arrPuzzle", 0, u"m_pDestGeometry", slot.get());
    game.NewGame(1);
    game.PressAt(40.0f, 200.0f);
    game.PressAt(40.0f, 200.0f);
    EXPECT_FALSE(PlayedAndStopped<Game>(game)) << "a drop outside the slot is silent";
    game.PressAt(40.0f, 200.0f);
    // The slot box covers y from 30 to 70, so a drop at y = 60 counts though it is 10 off the
    // centre; the earlier drop at y = 200 was far outside.
    game.MoveTo(40.0f, 60.0f);
    game.PressAt(40.0f, 60.0f);
    EXPECT_TRUE(PlayedAndStopped<Game>(game)) << "built";
    game.Command(13);
    EXPECT_TRUE(PlayedAndStopped<Game>(game)) << "skip";
    game->CleanUp();
}

TEST_F(CarryGameSoundsTest, ThePaintingPlaysOnPaintActionsOnlyAndLoadsItsSoundAfterARecord) {
    using Game = CGGamePaintingLevelObject;
    MiniGameDriver game(Game::kKind);
    game.As<Game>()->m_strSndFilename.Assign(u"drop.wav");
    game->SetResourceContext(nullptr, m_pManager);
    EXPECT_EQ(Sound<Game>(game), nullptr) << "the manager alone does not load it";
    // The copy gets its name from the record and the manager from this call, while the first game
    // still has no sound.
    MiniGameDriver back = game.Reloaded(nullptr, m_pManager);
    ASSERT_TRUE(back);
    EXPECT_NE(Sound<Game>(back), nullptr) << "a record read loads it";
    back->CleanUp();
    game.Set(u"m_strSndFilename", kv3test::FileValue(u"drop.wav"));
    ASSERT_NE(Sound<Game>(game), nullptr);
    game.AddElement(u"m_arrElements");
    game.AddElement(u"m_arrPaints");
    auto shape = Box(40.0f, 40.0f, 20.0f, 20.0f);
    carrytest::SetElementObject(game, u"m_arrElements", 0, u"m_pGeometry", shape.get());
    game.SetElement(u"m_arrElements", 0, u"m_nPaintIndex", kv3test::IntValue(3));
    // The shape starts with index 3 and the only paint has index 2, so the first press has
    // something to change and the second finds the paint already there.
    game.SetElement(u"m_arrPaints", 0, u"m_nPaintIndex", kv3test::IntValue(2));
    game.NewGame(1);
    game.PressAt(40.0f, 40.0f);
    EXPECT_TRUE(PlayedAndStopped<Game>(game)) << "a paint action";
    game.PressAt(40.0f, 40.0f);
    EXPECT_FALSE(PlayedAndStopped<Game>(game)) << "the same paint again";
    game.Button(u"m_btnSkip");
    EXPECT_FALSE(PlayedAndStopped<Game>(game)) << "skip is silent";
    game->CleanUp();
}

TEST_F(CarryGameSoundsTest, EdgeMatchingTilesPlayOnLegalDropsResetAndSkip) {
    using Game = CGFourNumbersPuzzleLevelObject;
    MiniGameDriver game(Game::kKind);
    game->SetResourceContext(nullptr, m_pManager);
    game.Set(u"m_strSndFilename", kv3test::FileValue(u"drop.wav"));
    ASSERT_NE(Sound<Game>(game), nullptr);
    // Three columns and two rows over 300 by 200 give cells of 100 by 100, so the later drop at
    // (50, 50) hits the middle of the first cell.
    game.Set(u"m_rcCellMatrix", kv3test::RectValue({0.0f, 0.0f, 300.0f, 200.0f, 0.0f}));
    game.Set(u"m_dwNumColumns", kv3test::IntValue(3));
    game.Set(u"m_dwNumRows", kv3test::IntValue(2));
    game.Set(u"m_chStartSymbol", kv3test::StringValue(u"A"));
    game.Set(u"m_chEndSymbol", kv3test::StringValue(u"A"));
    auto tile = Box(0.0f, 0.0f, 20.0f, 20.0f);
    game.Set(u"m_pTileGeometry", kv3test::ObjectValue(tile.get()));
    for (int32_t i = 0; i < 6; ++i) {
        game.AddElement(u"m_arrPuzzle");
        // The six tiles, one per cell, wait in a column at x = 400, right of the matrix edge at
        // 300. They stand 50 apart and are 40 high, so a press at (400, 0) touches tile 0 alone,
        // and dropping there is off the matrix.
        game.SetElement(u"m_arrPuzzle", i, u"m_vDefaultPos", kv3test::VectorValue({400.0f, 50.0f * i, 0.0f}));
    }
    game.NewGame(1);
    game.PressAt(400.0f, 0.0f);
    game.PressAt(400.0f, 0.0f);
    EXPECT_FALSE(PlayedAndStopped<Game>(game)) << "an illegal drop";
    game.PressAt(400.0f, 0.0f);
    game.MoveTo(50.0f, 50.0f);
    game.PressAt(50.0f, 50.0f);
    EXPECT_TRUE(PlayedAndStopped<Game>(game)) << "a legal drop";
    game.CommandText(u"reset");
    EXPECT_TRUE(PlayedAndStopped<Game>(game)) << "reset";
    game.CommandText(u"skip_btn");
    EXPECT_TRUE(PlayedAndStopped<Game>(game)) << "skip";
    game->CleanUp();
}

}  // namespace
}  // namespace KV3
