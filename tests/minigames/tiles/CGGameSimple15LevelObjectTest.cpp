// The tile-swap puzzle: selection, swaps and the misplaced count, the
// slide, Init, skip, records, saved state and properties.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "minigames/tiles/CGGameSimple15LevelObject.h"
#include "platform/os/Random.h"
#include "render/CVertexCT1.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/minigames/tiles/TilesTestSupport.h"
#include "tests/render/TextureTestSupport.h"

namespace KV3::tilestest {
namespace {

// A 3 x 3 board at the origin, cells of 30 units, with the given tiles.
Held<CGGameSimple15LevelObject> Board(const std::vector<uint32_t>& tiles) {
    Held<CGGameSimple15LevelObject> game(new CGGameSimple15LevelObject());
    game->m_vPos = {};
    game->m_rcGame = {0.0f, 0.0f, 90.0f, 90.0f, 0.0f};
    // The loop below writes straight into the board array, so Skip comes first to give it its nine
    // cells.
    game->Skip();
    // Skip also marks the game as completed, and a completed board takes no press, so the starting
    // flags are put back.
    game->m_nFlags = CGGameSimple15LevelObject::kFlags;
    for (size_t i = 0; i < tiles.size(); ++i) game->m_arrBoard.GetItems()[i] = tiles[i];
    // Play only adjusts this count by the tiles that move, so a board written by hand needs it
    // counted afresh. Tile i is at home in cell i: {1, 0, 2, ...} gives 2.
    game->m_nMisplaced = 0;
    for (size_t i = 0; i < tiles.size(); ++i) game->m_nMisplaced += tiles[i] != i ? 1 : 0;
    return game;
}

// The centre of a cell of the 3 x 3 board.
float X(int32_t cell) { return 15.0f + 30.0f * static_cast<float>(cell % 3); }
// Integer division gives the row and the remainder the column: cell 5 is row 1, column 2, with its
// centre at (75, 45).
float Y(int32_t cell) { return 15.0f + 30.0f * static_cast<float>(cell / 3); }

bool Press(CGGameSimple15LevelObject& game, int32_t cell) { return game.OnMouseLBtnDown(X(cell), Y(cell), 0); }

TEST(CGGameSimple15LevelObjectTest, APressOnTheSelectedCellKeepsIt) {
    // Tiles 0 and 1 are exchanged because a solved board would refuse the presses.
    Held<CGGameSimple15LevelObject> game = Board({1, 0, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_TRUE(Press(*game, 4));
    EXPECT_EQ(game->m_nSelectedCell, 4);
    // A second press does not toggle the selection off; it reports false and changes nothing.
    EXPECT_FALSE(Press(*game, 4));
    EXPECT_EQ(game->m_nSelectedCell, 4);
    game->OnMouseMove(X(4), Y(4), 0);
    EXPECT_EQ(game->m_nHoverCell, -1) << "the selected cell does not become the hover cell";
    game->OnMouseMove(X(2), Y(2), 0);
    EXPECT_EQ(game->m_nHoverCell, 2);
    EXPECT_FALSE(game->OnMouseLBtnDown(95.0f, 10.0f, 0)) << "a press beside the board";
}

// Each row covers one way the count can move. In the third, {2, 0, 1, ...} has three tiles away
// from home; exchanging cells 0 and 2 puts tile 2 home and tile 1 in cell 0, leaving two.
TEST(CGGameSimple15LevelObjectTest, SwapsChangeTheMisplacedCountByTheTilesThatMove) {
    struct SCase {
        const char* what;
        std::vector<uint32_t> tiles;
        int32_t first, second;
        uint32_t before, after;
    };
    const SCase cases[] = {
        {"both come home", {1, 0, 2, 3, 4, 5, 6, 8, 7}, 0, 1, 4, 2},
        {"two home tiles leave", {1, 0, 2, 3, 4, 5, 6, 7, 8}, 3, 4, 2, 4},
        {"one comes home", {2, 0, 1, 3, 4, 5, 6, 7, 8}, 0, 2, 3, 2},
        {"neither was or becomes home", {1, 2, 3, 0, 4, 5, 6, 7, 8}, 0, 2, 4, 4},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        Held<CGGameSimple15LevelObject> game = Board(c.tiles);
        // Checks the table's own starting number first, so a wrong row is not taken for a wrong
        // swap.
        ASSERT_EQ(game->m_nMisplaced, c.before);
        ASSERT_TRUE(Press(*game, c.first));
        ASSERT_TRUE(Press(*game, c.second));
        EXPECT_EQ(game->m_nMisplaced, c.after);
        EXPECT_EQ(game->m_arrBoard.GetItems()[c.first], c.tiles[c.second]);
        EXPECT_EQ(game->m_arrBoard.GetItems()[c.second], c.tiles[c.first]);
        EXPECT_EQ(game->m_nSelectedCell, -1);
        EXPECT_EQ(game->m_nSlideCellA, c.first);
        EXPECT_EQ(game->m_nSlideCellB, c.second);
        // No update has run yet, so the full half second of the slide is still left.
        EXPECT_FLOAT_EQ(game->m_fSlideTime, 0.5f);
        // The offset points from the first pressed cell to the second: cells 0 and 2 give (60, 0),
        // cells 3 and 4 give (30, 0).
        EXPECT_EQ(game->m_vSlideOffset, (CGVector2{X(c.second) - X(c.first), Y(c.second) - Y(c.first)}));
    }
}

TEST(CGGameSimple15LevelObjectTest, TheLastRightSwapCompletesAndTheSlideRunsOut) {
    Held<CGGameSimple15LevelObject> game = Board({1, 0, 2, 3, 4, 5, 6, 7, 8});
    ASSERT_TRUE(Press(*game, 1));
    ASSERT_TRUE(Press(*game, 0));
    EXPECT_EQ(game->m_nMisplaced, 0u);
    // The completion flags are set by the swap itself, while the slide still has its whole time to
    // run.
    EXPECT_EQ(game->m_nFlags, 0x600000C7u);
    EXPECT_FALSE(game->CapturesMouse());
    EXPECT_FALSE(Press(*game, 3)) << "a solved board takes no press";
    EXPECT_FALSE(game->Update(1, 0.3f));
    EXPECT_FLOAT_EQ(game->m_fSlideTime, 0.2f);
    EXPECT_EQ(game->m_nSlideCellA, 1);
    // Repeating id 1 must not take time off again: 0.2 would otherwise already be used up here and
    // the slide cells cleared.
    EXPECT_TRUE(game->Update(1, 0.3f)) << "one update per frame id";
    EXPECT_FALSE(game->Update(2, 0.3f));
    // Only 0.2 was left when 0.3 passed, so the time is held at exactly zero instead of going
    // negative. The cells and the offset are cleared in the same update.
    EXPECT_EQ(game->m_fSlideTime, 0.0f);
    EXPECT_EQ(game->m_nSlideCellA, -1);
    EXPECT_EQ(game->m_nSlideCellB, -1);
    EXPECT_EQ(game->m_vSlideOffset, CGVector2{});
}

// A 1 x 2 board has only the orders {0, 1} and {1, 0}. An unguarded shuffle would often give the
// solved one, so over thirty seeds the result must be {1, 0} each time.
TEST(CGGameSimple15LevelObjectTest, InitNeverStartsSolved) {
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE(seed);
        Held<CGGameSimple15LevelObject> game(new CGGameSimple15LevelObject());
        game->m_nRows = 1;
        game->m_nCols = 2;
        plat::Random::Seed(seed);
        game->Reset();
        EXPECT_EQ(game->m_nMisplaced, 2u);
        EXPECT_EQ(game->m_arrBoard.GetItems()[0], 1u);
    }
    // One tile has no unsolved order, so Init has to finish with a count of 0 rather than keep
    // looking for a better deal.
    Held<CGGameSimple15LevelObject> one(new CGGameSimple15LevelObject());
    one->m_nRows = 1;
    one->m_nCols = 1;
    one->Reset();
    EXPECT_EQ(one->m_nMisplaced, 0u) << "a single tile is always home";
    Held<CGGameSimple15LevelObject> none(new CGGameSimple15LevelObject());
    none->m_nRows = 0;
    // With no rows there are no cells, and both Reset and Skip must cope with the empty array.
    none->Reset();
    none->Skip();
    EXPECT_EQ(none->m_arrBoard.GetCount(), 0);
    EXPECT_EQ(none->m_nFlags, CGGameSimple15LevelObject::kFlags) << "no board: the skip does nothing";
}

TEST(CGGameSimple15LevelObjectTest, InitDrawsAPermutationInTheDocumentedOrder) {
    Held<CGGameSimple15LevelObject> game(new CGGameSimple15LevelObject());
    // Init and the loop below must start from the same seed, since both draw from the one shared
    // generator.
    plat::Random::Seed(21);
    game->Reset();
    // j = i + rand() mod (n - i) for each i, from the same seed.
    plat::Random::Seed(21);
    std::vector<uint32_t> expected = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    // There is one draw per cell, even for the last, where the remainder by 1 is always 0. Only a
    // single pass is worked out, so a seed whose first pass came out solved would not fit: Init
    // never starts solved.
    for (int32_t i = 0; i < 9; ++i) std::swap(expected[i], expected[i + plat::Random::Next() % (9 - i)]);
    EXPECT_EQ(std::vector<uint32_t>(game->m_arrBoard.begin(), game->m_arrBoard.end()), expected);
}

// Draws the board through a recording device and turns the recorded vertices back into one entry
// per tile, so the tests can compare order, texture and corners without looking at pixels.
class Simple15DrawTest : public kv3test::TextureTest {
protected:
    void SetUp() override {
        TextureTest::SetUp();
        ASSERT_NE(Create(), nullptr);
        // The 64 texel size matters: the texture piece test divides 16 texel tiles by it to get
        // steps of 0.25.
        folder.WriteBytes("state.png", kv3test::PngBytes(64, 64, kv3test::Pattern));
        folder.WriteBytes("over.png", kv3test::PngBytes(32, 32, kv3test::Pattern));
        folder.WriteBytes("select.png", kv3test::PngBytes(16, 16, kv3test::Pattern));
    }

    // The texture bound and the top-left and bottom-right vertices of every
    // tile drawn, in drawing order: a tile drawn by itself is a strip of
    // four vertices, a batch a list of six per tile (the same corners at 1
    // and 2).
    struct SDraw {
        uint32_t texture;
        CVertexCT1 corner;
        CVertexCT1 far;
    };
    std::vector<SDraw> Render(CGGameSimple15LevelObject& game) {
        EXPECT_TRUE(renderer->BeginScene());
        // Drops what was recorded before, so the result holds the draws of this one call.
        Device().ClearRecord();
        EXPECT_TRUE(game.Render(renderer.get()));
        EXPECT_TRUE(renderer->EndScene());
        std::vector<SDraw> out;
        for (const auto& draw : Draws()) {
            // The stride depends on how the tile was sent: a batch of seven tiles is a list of 42
            // vertices, and dividing by 6 gives the seven back.
            const size_t stride = draw.primitive == plat::gfx::PrimitiveType::TriangleList ? 6 : 4;
            const size_t tiles = draw.vertices.size() / (stride * sizeof(CVertexCT1));
            for (size_t t = 0; t < tiles; ++t) {
                SDraw d{draw.state.textures[0], {}, {}};
                const uint8_t* first = draw.vertices.data() + t * stride * sizeof(CVertexCT1);
                // The record is raw bytes, so each vertex is copied out instead of being read
                // through a cast pointer.
                std::memcpy(&d.corner, first + sizeof(CVertexCT1), sizeof(CVertexCT1));
                std::memcpy(&d.far, first + 2 * sizeof(CVertexCT1), sizeof(CVertexCT1));
                out.push_back(d);
            }
        }
        return out;
    }

    Held<CGGameSimple15LevelObject> Loaded(const std::vector<uint32_t>& tiles) {
        Held<CGGameSimple15LevelObject> game = Board(tiles);
        // The renderer and the three file names have to be in place before LoadTextures, which
        // works from them.
        game->SetResourceContext(renderer.get(), nullptr);
        game->m_strStateTexFilename.Assign(u"state.png");
        game->m_strOverTexFilename.Assign(u"over.png");
        game->m_strSelectTexFilename.Assign(u"select.png");
        EXPECT_TRUE(game->LoadTextures());
        return game;
    }
};

TEST_F(Simple15DrawTest, SlidingTilesAreDrawnLastWithTheStateTextureFromWhereTheyCame) {
    // Four tiles start away from home, so the swap of cells 0 and 4 cannot solve the board.
    Held<CGGameSimple15LevelObject> game = Loaded({1, 0, 2, 3, 4, 5, 6, 8, 7});
    // Nothing is hovered or selected yet, so the first tile drawn tells which texture is the state
    // one.
    const uint32_t state = Render(*game).front().texture;
    ASSERT_TRUE(Press(*game, 0));
    ASSERT_TRUE(Press(*game, 4));
    game->OnMouseMove(X(4), Y(4), 0);
    ASSERT_EQ(game->m_nHoverCell, 4) << "one sliding tile is under the mouse";
    const std::vector<SDraw> draws = Render(*game);
    // Seven resting tiles and two sliding ones: the sliding cells are left out of the first pass,
    // or there would be eleven.
    ASSERT_EQ(draws.size(), 9u);
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(draws[i].texture, state);
    EXPECT_EQ(draws[7].texture, state) << "cell A with the state texture";
    EXPECT_EQ(draws[8].texture, state) << "cell B with the state texture, although hovered";
    // At the start of the slide each tile is where it came from: A (cell 0)
    // shows at cell 4 and B (cell 4) at cell 0 (minus the half-pixel shift).
    EXPECT_FLOAT_EQ(draws[7].corner.x, 29.5f);
    EXPECT_FLOAT_EQ(draws[7].corner.y, 29.5f);
    // The offset between the cells is (30, 30). A is moved by plus that, 0 + 30 - 0.5 = 29.5, and
    // B by minus that, 30 - 30 - 0.5 = -0.5.
    EXPECT_FLOAT_EQ(draws[8].corner.x, -0.5f);
    EXPECT_FLOAT_EQ(draws[8].corner.y, -0.5f);
}

TEST_F(Simple15DrawTest, TexturePiecesFollowTheTextureGrid) {
    // Tile 5 in cell 0; textures hold 4 tiles a row, each 16 texels.
    Held<CGGameSimple15LevelObject> game = Loaded({5, 1, 2, 3, 4, 0, 6, 7, 8});
    // Four columns differ from the board's three on purpose. Tile 5 is at column 5 % 4 = 1, so u
    // runs from 16 / 64 = 0.25 to 32 / 64 = 0.5; using the board's columns would give column 2 and
    // start at 0.5.
    game->m_nTexCols = 4;
    game->m_fTileWidth = 16.0f;
    game->m_fTileHeight = 16.0f;
    const std::vector<SDraw> draws = Render(*game);
    ASSERT_EQ(draws.size(), 9u);
    // Tile 5: texture column 1, row 1 of a 64 x 64 texture.
    EXPECT_FLOAT_EQ(draws[0].corner.u, 0.25f);
    EXPECT_FLOAT_EQ(draws[0].corner.v, 0.25f);
    EXPECT_FLOAT_EQ(draws[0].far.u, 0.5f);
    game->OnMouseMove(X(1), Y(1), 0);
    ASSERT_TRUE(Press(*game, 0));
    // Tile 5 moves to cell 5, the second cell pressed, and is therefore the last one drawn. The
    // swap also solves the board, and all nine tiles must still be drawn.
    ASSERT_TRUE(Press(*game, 5));
    const std::vector<SDraw> sliding = Render(*game);
    ASSERT_EQ(sliding.size(), 9u);
    EXPECT_FLOAT_EQ(sliding[8].corner.u, 0.25f) << "the sliding tile 5 keeps its texture piece";
    EXPECT_FLOAT_EQ(sliding[8].corner.v, 0.25f);
    // Drawing must leave the world matrix stack as empty as it found it, also after sliding tiles.
    EXPECT_EQ(renderer->GetWorldStack().GetDepth(), 0);
}

// ---- Records ----

Held<CGGameSimple15LevelObject> FilledSimple15() {
    Held<CGGameSimple15LevelObject> game = Board({1, 0, 2, 3, 4, 5, 6, 8, 7});
    game->SetName(u"swap");
    game->m_vPos = {1.0f, 2.0f, 3.0f};
    game->m_strStateTexFilename.Assign(u"s.png");
    game->m_strSelectTexFilename.Assign(u"sel.png");
    // Differs from the default of 3, so a reader that dropped the field would be noticed.
    game->m_nTexCols = 4;
    game->m_strSelectSndFilename.Assign(u"pick.ogg");
    game->m_strMoveSndFilename.Assign(u"move.ogg");
    // The first two presses swap cells 0 and 1 and start a slide; the third selects cell 7, which
    // works because tiles 7 and 8 are still exchanged. The small shift of the position does not
    // matter, as the centres lie 15 units from the cell edges.
    Press(*game, 0);
    Press(*game, 1);
    Press(*game, 7);
    return game;
}

void ExpectSameGame(CGGameSimple15LevelObject& a, CGGameSimple15LevelObject& b) {
    EXPECT_EQ(Narrow(a.GetName()), Narrow(b.GetName()));
    EXPECT_EQ(a.m_vPos, b.m_vPos);
    EXPECT_EQ(a.m_rcGame, b.m_rcGame);
    EXPECT_EQ(Narrow(a.m_strSelectTexFilename.GetText()), Narrow(b.m_strSelectTexFilename.GetText()));
    EXPECT_EQ(a.m_nTexCols, b.m_nTexCols);
    // Copying both boards into vectors compares the lengths as well as the tiles.
    EXPECT_EQ(std::vector<uint32_t>(a.m_arrBoard.begin(), a.m_arrBoard.end()),
              std::vector<uint32_t>(b.m_arrBoard.begin(), b.m_arrBoard.end()));
    EXPECT_EQ(a.m_nSelectedCell, b.m_nSelectedCell);
    EXPECT_EQ(a.m_nMisplaced, b.m_nMisplaced);
    EXPECT_EQ(a.m_fSlideTime, b.m_fSlideTime);
    EXPECT_EQ(a.m_vSlideOffset, b.m_vSlideOffset);
    EXPECT_EQ(a.m_nSlideCellA, b.m_nSlideCellA);
    EXPECT_EQ(Narrow(a.m_strMoveSndFilename.GetText()), Narrow(b.m_strMoveSndFilename.GetText()));
}

TEST(CGGameSimple15LevelObjectTest, LevelRecordAndSavedStateKeepThePlay) {
    Held<CGGameSimple15LevelObject> game = FilledSimple15();
    // Makes sure the presses had their effect, since an idle game would make the comparison below
    // prove little.
    ASSERT_EQ(game->m_nSelectedCell, 7);
    ExpectRecordAndStateKeepTheGame(
        *game, [](CGGameSimple15LevelObject& read, CGGameSimple15LevelObject& kept) { ExpectSameGame(read, kept); });
}

// The own block of a version with a 2 x 2 board.
std::vector<uint8_t> OwnRecord(int32_t version, const std::vector<uint32_t>& board, int32_t selected,
                               int32_t slideA = -1, int32_t slideB = -1) {
    // Writes the fields in the order the reader takes them, leaving out those a version did not
    // have yet. The board of version 4 goes in the middle, ahead of the run state of version 3, so
    // the order cannot be changed freely.
    return LevelRecord(24, [&](RecordBuilder& b) {
        b.Int(version).Str(u"old").Vec({1.0f, 2.0f, 3.0f});
        b.Float(0.0f).Float(0.0f).Float(60.0f).Float(60.0f).Float(0.0f);
        b.Str(u"s.png").Str(u"o.png").Str(u"sel.png").Int(2).Int(2);
        if (version >= 2) b.Int(5).Int(6);
        b.Float(16.0f).Float(16.0f);
        if (version >= 3) {
            if (version >= 4) {
                b.Int(static_cast<int32_t>(board.size()));
                for (uint32_t t : board) b.Int(static_cast<int32_t>(t));
            }
            // After the selected cell come the misplaced count of 2, which fits the board {1, 0,
            // 2, 3}, the time left, the slide offset (30, 0) and the two slide cells.
            b.Int(selected).Int(2).Float(0.25f).Float(30.0f).Float(0.0f).Int(slideA).Int(slideB);
        }
        if (version >= 5) b.Str(u"pick.ogg").Str(u"move.ogg");
    });
}

TEST(CGGameSimple15LevelObjectTest, OlderRecordsKeepTheLaterDefaults) {
    for (int32_t version = 1; version <= 5; ++version) {
        SCOPED_TRACE(version);
        Held<CGGameSimple15LevelObject> game = ReadBack<CGGameSimple15LevelObject>(OwnRecord(version, {1, 0, 2, 3}, 1));
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->m_nTexRows, version >= 2 ? 5u : 3u);
        EXPECT_EQ(game->m_nTexCols, version >= 2 ? 6u : 3u);
        // Version 3 has a selected cell but no board, and is still accepted with an empty array.
        EXPECT_EQ(game->m_arrBoard.GetCount(), version >= 4 ? 4 : 0);
        EXPECT_EQ(game->m_nSelectedCell, version >= 3 ? 1 : -1);
        EXPECT_EQ(game->m_fSlideTime, version >= 3 ? 0.25f : 0.0f);
        EXPECT_EQ(Narrow(game->m_strMoveSndFilename.GetText()), version >= 5 ? "move.ogg" : "");
    }
}

TEST(CGGameSimple15LevelObjectTest, RecordsWithCellsOffTheBoardAreRefused) {
    struct SCase {
        const char* what;
        int32_t version;
        std::vector<uint32_t> board;
        int32_t selected, slideA, slideB;
        bool accepted;
    };
    // On a 2 x 2 board tiles run from 0 to 3 and cells from -1, for none, to 3. The first row must
    // be accepted, which shows that the refusals come from the one value changed and not from the
    // builder.
    const SCase cases[] = {
        {"cells on the board", 5, {1, 0, 2, 3}, 3, 0, 1, true},
        {"a short board", 5, {1, 0, 2}, 1, -1, -1, false},
        {"a tile past the board", 5, {1, 0, 2, 9}, 1, -1, -1, false},
        {"the selected cell past the board", 5, {1, 0, 2, 3}, 4, -1, -1, false},
        {"the selected cell below -1", 5, {1, 0, 2, 3}, -2, -1, -1, false},
        {"slide cell A past the board", 5, {1, 0, 2, 3}, -1, 4, -1, false},
        {"slide cell B below -1", 5, {1, 0, 2, 3}, -1, -1, -5, false},
        {"a version above the newest", 6, {1, 0, 2, 3}, 1, -1, -1, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        const bool read =
            ReadBack<CGGameSimple15LevelObject>(OwnRecord(c.version, c.board, c.selected, c.slideA, c.slideB)) !=
            nullptr;
        EXPECT_EQ(read, c.accepted);
    }
}

TEST(CGGameSimple15LevelObjectTest, PropertiesFollowTheCommonOnes) {
    Held<CGGameSimple15LevelObject> game = Board({0, 1, 2, 3, 4, 5, 6, 7, 8});
    ASSERT_EQ(game->GetPropertyCount(), 42 + 17);
    // The game's own properties start at index 42, after the common ones, so this is the sixteenth
    // of its seventeen.
    EXPECT_EQ(Narrow(game->GetPropertyName(42 + 15)), "m_btnSkip");
    CEditParamValue value;
    value.SetInt(2);
    plat::Random::Seed(2);
    ASSERT_TRUE(game->SetProperty(u"m_nRows", value));
    // Two rows by the default three columns give six cells.
    EXPECT_EQ(game->m_arrBoard.GetCount(), 6) << "setting the rows runs Init";
    ASSERT_TRUE(game->SetProperty(u"m_btnSkip", value));
    // The new deal cannot be solved, so a count of 0 shows that setting the button property ran
    // the skip.
    EXPECT_EQ(game->m_nMisplaced, 0u);
    EXPECT_EQ(game->m_nFlags & 0xC1u, 0xC1u);
    testing_support::EditParamsConformanceOptions options;
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*game, options);
}

}  // namespace
}  // namespace KV3::tilestest
