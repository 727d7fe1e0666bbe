// Every tile game saved after any of its winning moves, or inside a move's
// animation, loads and is won by the moves left
// (tests/support/SavedPlayKit.h). The games shuffle when they start, so
// each move is the next step of a solution computed from the board the
// playing object holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <utility>
#include <deque>
#include <map>
#include <vector>

#include "minigames/common/CGMiniGameLevelObject.h"
#include "minigames/tiles/CGCatalogLevelObject.h"
#include "minigames/tiles/CGGame15LevelObject.h"
#include "minigames/tiles/CGGameClockLevelObject.h"
#include "minigames/tiles/CGGameDiceLevelObject.h"
#include "minigames/tiles/CGGameEightLevelObject.h"
#include "minigames/tiles/CGGameGearWheelLevelObject.h"
#include "minigames/tiles/CGGameMemorizerLevelObject.h"
#include "minigames/tiles/CGGameRingsLevelObject.h"
#include "minigames/tiles/CGGameSimilarityLevelObject.h"
#include "minigames/tiles/CGGameSoundLevelObject.h"
#include "minigames/tiles/CGLightsTriggerLevelObject.h"
#include "minigames/tiles/CGPuzzleLevelObject.h"
#include "minigames/tiles/CGGameSimple15LevelObject.h"
#include "minigames/tiles/CGGameTripletsLevelObject.h"
#include "minigames/tiles/CGLeverLevelObject.h"
#include "scene/LevelObjectFlags.h"
#include "tests/minigames/tiles/GeometryGameTestSupport.h"
#include "tests/support/PuzzleGeometryKit.h"
#include "tests/support/ExtremeWaitKit.h"
#include "tests/support/ExtremeWordKit.h"
#include "tests/support/HiddenWinKit.h"
#include "tests/support/SavedPlayKit.h"
#include "tests/support/LoadedPlayKit.h"
#include "tests/support/SolvedFlagKit.h"

namespace KV3 {
namespace {

using kv3test::MiniGameDriver;
using kv3test::PlayMove;
using kv3test::SavedPlay;

constexpr float kCell = 30.0f;

// The centre of a cell of a board of `columns` at the origin.
CGVector2 CellCentre(int32_t cell, uint32_t columns) {
    const auto c = static_cast<int32_t>(columns);
    return {kCell * (static_cast<float>(cell % c) + 0.5f), kCell * (static_cast<float>(cell / c) + 0.5f)};
}

void PressCell(MiniGameDriver& game, int32_t cell, uint32_t columns) {
    const CGVector2 at = CellCentre(cell, columns);
    game.MoveTo(at.x, at.y);
    game.Click(at.x, at.y);
}

// The cell whose tile slides first on a shortest way from `board` (tile i
// home in cell i, the empty tile the last) to the solved board, found
// breadth first from the solved board; -1 when solved or unreachable.
int32_t FirstSlide(const std::vector<uint32_t>& board, int32_t columns) {
    const auto cells = static_cast<int32_t>(board.size());
    std::vector<uint32_t> solved(board.size());
    for (int32_t i = 0; i < cells; ++i) solved[static_cast<size_t>(i)] = static_cast<uint32_t>(i);
    if (board == solved) return -1;
    // For each board reached: the cell the empty tile left to reach it,
    // which is the cell to slide from that board towards the solution.
    std::map<std::vector<uint32_t>, int32_t> toward{{solved, -1}};
    std::deque<std::vector<uint32_t>> queue{solved};
    while (!queue.empty()) {
        const std::vector<uint32_t> now = queue.front();
        queue.pop_front();
        int32_t empty = 0;
        while (now[static_cast<size_t>(empty)] != static_cast<uint32_t>(cells - 1)) ++empty;
        for (const int32_t step : {-columns, columns, -1, 1}) {
            const int32_t next = empty + step;
            const bool sameRow = step == -columns || step == columns || next / columns == empty / columns;
            if (next < 0 || next >= cells || !sameRow) continue;
            std::vector<uint32_t> moved = now;
            std::swap(moved[static_cast<size_t>(empty)], moved[static_cast<size_t>(next)]);
            if (toward.count(moved)) continue;
            toward[moved] = empty;
            if (moved == board) return empty;
            queue.push_back(moved);
        }
    }
    return -1;
}

// The sliding puzzle on a 2 x 3 board: the next slide of a shortest
// solution, as many times as the longest solution needs.
SavedPlay SlidingPuzzle() {
    SavedPlay play;
    play.name = "sliding puzzle";
    play.make = [] {
        MiniGameDriver game(9);
        auto* board = game.As<CGGame15LevelObject>();
        board->m_vPos = {};
        board->m_rcGame = {0.0f, 0.0f, 3.0f * kCell, 2.0f * kCell, 0.0f};
        board->m_nRows = 2;
        board->m_nCols = 3;
        board->m_nEmptyRow = 1;
        board->m_nEmptyCol = 2;
        // The designer lets the puzzle report its solution.
        game->m_nAvailableFlags |= kLevObjCompletionFlags;
        return game;
    };
    const PlayMove slide = [](MiniGameDriver& game) {
        auto* board = game.As<CGGame15LevelObject>();
        if (board->m_nMisplaced == 0) return;
        const int32_t cell = FirstSlide({board->m_arrBoard.begin(), board->m_arrBoard.end()}, 3);
        if (cell >= 0) PressCell(game, cell, 3);
    };
    play.moves.assign(21, slide);
    play.animation = 0.5f;
    return play;
}

// The tile swap on a 3 x 3 board: the first misplaced cell swapped with the
// cell holding its tile, at most eight times.
SavedPlay TileSwap() {
    SavedPlay play;
    play.name = "tile swap";
    play.make = [] {
        MiniGameDriver game(24);
        game.As<CGGameSimple15LevelObject>()->m_vPos = {};
        game.As<CGGameSimple15LevelObject>()->m_rcGame = {0.0f, 0.0f, 3.0f * kCell, 3.0f * kCell, 0.0f};
        return game;
    };
    const PlayMove swap = [](MiniGameDriver& game) {
        const auto* board = game.As<CGGameSimple15LevelObject>();
        const std::vector<uint32_t> tiles(board->m_arrBoard.begin(), board->m_arrBoard.end());
        for (size_t cell = 0; cell < tiles.size(); ++cell) {
            if (tiles[cell] == cell) continue;
            size_t holder = 0;
            while (tiles[holder] != cell) ++holder;
            PressCell(game, static_cast<int32_t>(cell), board->m_nCols);
            PressCell(game, static_cast<int32_t>(holder), board->m_nCols);
            return;
        }
    };
    play.moves.assign(8, swap);
    play.animation = 0.5f;
    return play;
}

// The token exchange: the fifteen clicks that swap the two groups, each at
// the centre of its place; a token slides at 50 a second, a jump over one
// place (40) in 0.8 s.
SavedPlay TokenExchange() {
    using Game = CGGameTripletsLevelObject;
    SavedPlay play;
    play.name = "token exchange";
    // The token exchange has no skip.
    play.skips = false;
    play.make = [] {
        MiniGameDriver game(12);
        game.As<Game>()->m_vPos = {};
        for (int32_t i = 0; i < Game::kPlaces; ++i) {
            const float left = 20.0f * static_cast<float>(i);
            game.As<Game>()->m_rcTile[i] = {left, 0.0f, left + 10.0f, 10.0f, 0.25f};
        }
        return game;
    };
    for (int32_t place : {2, 4, 5, 3, 1, 0, 2, 4, 6, 5, 3, 1, 2, 4, 3}) {
        play.moves.push_back([place](MiniGameDriver& game) {
            const CGRect& at = game.As<Game>()->m_rcTile[place];
            game.Click((at.left + at.right) / 2.0f, (at.top + at.bottom) / 2.0f);
        });
    }
    play.animation = 0.8f;
    return play;
}

// The lever: three states, the last the true one, stepped to by the
// scene's commands.
SavedPlay Lever() {
    SavedPlay play;
    play.name = "lever";
    // The lever has no skip: the scene's commands step it.
    play.skips = false;
    play.make = [] {
        MiniGameDriver game(15);
        for (int32_t i = 0; i < 3; ++i) EXPECT_GE(game.AddElement(u"m_arrLeverStates"), 0);
        EXPECT_TRUE(game.Set(u"m_nTrueStateID", kv3test::IntValue(2)));
        // The designer lets the lever report its true state.
        game->m_nAvailableFlags |= kLevObjCompletionFlags;
        return game;
    };
    const PlayMove next = [](MiniGameDriver& game) { game.CommandText(u"next_state_with_events"); };
    play.moves = {next, next};
    return play;
}

// The clock at (100, 100) set to 6:30: the hour hand dragged from where it
// points to six, then the minute hand (beyond the hour hand's reach) to
// half past.
SavedPlay Clock() {
    using Game = CGGameClockLevelObject;
    SavedPlay play;
    play.name = "clock";
    play.renderer = kv3test::DevicelessRenderer();
    play.make = [] {
        MiniGameDriver game(17);
        auto* clock = game.As<Game>();
        clock->m_vPos = {100.0f, 100.0f, 0.0f};
        clock->m_pGeomArrowHour.Assign(kv3test::QuadGeometry({-4.0f, -50.0f, 4.0f, 0.0f, 0.0f}).get());
        clock->m_pGeomArrowMin.Assign(kv3test::QuadGeometry({-1.0f, -80.0f, 1.0f, 0.0f, 0.0f}).get());
        clock->m_nTrueHour = 6;
        clock->m_nTrueMin = 30;
        clock->m_rcActiveRect = {-90.0f, -90.0f, 90.0f, 90.0f, 0.0f};
        return game;
    };
    // Drags the hand from `reach` along its present angle to `degrees`
    // (clockwise from three o'clock on screen).
    auto drag = [](float reach, bool hour, float degrees) {
        return [=](MiniGameDriver& game) {
            const auto* clock = game.As<Game>();
            const float now = hour ? static_cast<float>(clock->m_nCurHour) * Game::kHourAngle
                                   : static_cast<float>(clock->m_nCurMin) * Game::kMinuteAngle;
            const float to = degrees * 0.017453292f;
            game.Drag({100.0f + reach * std::sin(now), 100.0f - reach * std::cos(now)},
                      {100.0f + reach * std::cos(to), 100.0f + reach * std::sin(to)});
        };
    };
    play.moves = {drag(25.0f, true, 95.0f), drag(70.0f, false, 93.0f)};
    return play;
}

// The lights trigger: input 0 turns lights 0 and 1 on, but light 1 must be
// off; input 1 turns light 1 off again and light 2 on.
SavedPlay LightsTrigger() {
    SavedPlay play;
    play.name = "lights trigger";
    play.make = [] {
        MiniGameDriver game(19);
        auto* trigger = game.As<CGLightsTriggerLevelObject>();
        for (const bool truth : {true, false, true}) {
            auto* light = new CGLightStateObject();
            light->m_blTrueLightValue = truth;
            trigger->m_arrLightStates.Add(light);
            light->Release();
        }
        for (const std::vector<int32_t>& lights : {std::vector<int32_t>{0, 1}, std::vector<int32_t>{1, 2}}) {
            auto* input = new CGLeverInput();
            for (const int32_t light : lights) input->m_arrIndexes.AppendValue(light);
            trigger->m_arrLeverInput.Add(input);
            input->Release();
        }
        game->m_nAvailableFlags |= CGLightsTriggerLevelObject::kCompletionFlag;
        return game;
    };
    play.moves = {[](MiniGameDriver& game) { game.CommandText(u"0"); },
                  [](MiniGameDriver& game) { game.CommandText(u"1"); }};
    return play;
}

// The sound sequence 2, 0, 1 over three sounds without files: each move
// enters the next number of the sequence.
SavedPlay SoundSequence() {
    SavedPlay play;
    play.name = "sound sequence";
    play.make = [] {
        MiniGameDriver game(20);
        auto* sequence = game.As<CGGameSoundLevelObject>();
        for (int32_t i = 0; i < 3; ++i) {
            auto* descriptor = new CGSndDescriptor();
            sequence->m_arrSndStates.Add(descriptor);
            descriptor->Release();
        }
        for (const int32_t n : {2, 0, 1}) sequence->m_strSndIndexes.AppendValue(n);
        return game;
    };
    for (const char16_t* number : {u"2", u"0", u"1"}) {
        play.moves.push_back([number](MiniGameDriver& game) { game.CommandText(number); });
    }
    return play;
}

// A row of tiles of the pairs memory or the similar-tiles game at the
// origin, tile i over (20 i, 0)-(20 i + 10, 10) with a face of the name.
template <class Game, class Tile>
MiniGameDriver TileRow(int32_t kind, std::initializer_list<const char16_t*> names,
                       CGCountedRef<CGExpSimpleGeometryR> Tile::*face) {
    MiniGameDriver game(kind);
    auto* row = game.As<Game>();
    float left = 0.0f;
    for (const char16_t* name : names) {
        const int32_t index = row->AddNewArrayElement(u"m_arrTiles");
        (row->PeekTile(index)->*face)
            .Assign(geomgame::Quad(kv3test::DevicelessRenderer(), name, left, 0.0f, left + 10.0f, 10.0f).get());
        left += 20.0f;
    }
    return game;
}

// Clicks tile `tile` of a row.
std::vector<PlayMove> TileClicks(std::initializer_list<int32_t> tiles) {
    std::vector<PlayMove> moves;
    for (const int32_t tile : tiles) {
        const float x = 20.0f * static_cast<float>(tile) + 5.0f;
        moves.push_back([x](MiniGameDriver& game) {
            game.MoveTo(x, 5.0f);
            game.Click(x, 5.0f);
        });
    }
    return moves;
}

// The pairs memory: a wrong pair turned back, then both pairs found.
SavedPlay PairsMemory() {
    SavedPlay play;
    play.name = "pairs memory";
    play.make = [] {
        return TileRow<CGGameMemorizerLevelObject>(22, {u"cat_1", u"dog_1", u"cat_2", u"dog_2"},
                                                   &CGMemorizerTile::m_pGeom);
    };
    play.moves = TileClicks({0, 1, 0, 2, 3, 1});
    play.animation = 1.0f;
    play.renderer = kv3test::DevicelessRenderer();
    return play;
}

// The pairs memory whose opened faces fade in and whose judgement waits
// for the fades.
SavedPlay FadingPairs() {
    SavedPlay play = PairsMemory();
    play.name = "pairs memory waiting for fades";
    const auto make = play.make;
    play.make = [make] {
        MiniGameDriver game = make();
        const uint32_t flags = CGGameMemorizerLevelObject::kAlphaFadeIn | CGGameMemorizerLevelObject::kWaitFade;
        game.Set(u"m_nGameFlags", kv3test::IntValue(static_cast<int32_t>(flags)));
        return game;
    };
    return play;
}

// The similar tiles: a wrong pick cancels the first selection, then the
// two groups of two are taken away; the lone tile is a decoy.
SavedPlay SimilarTiles() {
    SavedPlay play;
    play.name = "similar tiles";
    play.make = [] {
        return TileRow<CGGameSimilarityLevelObject>(23, {u"a_1", u"b_1", u"lone", u"a_2", u"b_2"},
                                                    &CGSimilarityTile::m_pNormGeometry);
    };
    play.moves = TileClicks({0, 1, 0, 3, 1, 4});
    play.animation = 1.0f;
    play.renderer = kv3test::DevicelessRenderer();
    return play;
}

// The rings: a wide ring and a small one on top of it, each clicked a
// step on until it stands at 0 (the wide one hit outside the small one).
SavedPlay Rings() {
    using Game = CGGameRingsLevelObject;
    SavedPlay play;
    play.name = "rings";
    play.make = [] {
        MiniGameDriver game(25);
        auto* rings = game.As<Game>();
        for (const float half : {100.0f, 40.0f}) {
            Game::CRingEntry ring;
            ring.m_pGeometry.Assign(
                geomgame::Quad(kv3test::DevicelessRenderer(), u"ring", -half, -half, half, half).get());
            rings->m_arrRings.push_back(ring);
        }
        rings->UpdateGameRect();
        return game;
    };
    const PlayMove step = [](MiniGameDriver& game) {
        const auto* rings = game.As<Game>();
        for (size_t i = 0; i < rings->m_arrRings.size(); ++i) {
            const float angle = rings->m_arrRings[i].m_fRingAngle;
            if (angle <= rings->m_fRingAngleEpsilon || angle >= Game::kTwoPi - rings->m_fRingAngleEpsilon) continue;
            const float x = i == 0 ? 80.0f : 0.0f;
            game.MoveTo(x, 0.0f);
            game.Click(x, 0.0f);
            return;
        }
    };
    // At most 19 steps for each ring.
    play.moves.assign(38, step);
    play.renderer = kv3test::DevicelessRenderer();
    return play;
}

// The gear train: a fixed driver of 12 teeth at (0, 0); wheels of 24 and
// 12 teeth that belong at (180, 0) and (360, 0) lie aside. Each wheel is
// picked up where it lies and put down on its axis, two moves.
SavedPlay GearTrain() {
    using Game = CGGameGearWheelLevelObject;
    SavedPlay play;
    play.name = "gear train";
    play.make = [] {
        MiniGameDriver game(27);
        auto* train = game.As<Game>();
        train->m_rcGame = {0.0f, 0.0f, 500.0f, 500.0f, 0.0f};
        train->m_fModule = 10.0f;
        const struct {
            int32_t teeth;
            CGVector3 axis, aside;
        } wheels[] = {{12, {}, {}}, {24, {180.0f, 0.0f, 0.0f}, {0.0f, 300.0f, 0.0f}},
                      {12, {360.0f, 0.0f, 0.0f}, {100.0f, 300.0f, 0.0f}}};
        for (const auto& w : wheels) {
            kv3test::Counted<CGGearWheel> wheel(new CGGearWheel());
            wheel->m_pGeometry.Assign(
                geomgame::Quad(kv3test::DevicelessRenderer(), u"wheel", -10.0f, -10.0f, 10.0f, 10.0f).get());
            wheel->m_nTooth = w.teeth;
            wheel->m_vAxisPos = w.axis;
            wheel->m_blDrag = w.teeth != 12 || w.axis.x != 0.0f;
            wheel->m_vDefPos = wheel->m_blDrag ? w.aside : w.axis;
            wheel->m_vCurPos = wheel->m_vDefPos;
            train->m_arrWheels.Add(wheel.get());
        }
        return game;
    };
    auto pick = [](int32_t index) {
        return [index](MiniGameDriver& game) {
            const CGVector3 at = game.As<Game>()->WheelAt(index)->m_vCurPos;
            game.MoveTo(at.x, at.y);
            game.Click(at.x, at.y);
        };
    };
    auto drop = [](int32_t index) {
        return [index](MiniGameDriver& game) {
            const CGVector3 to = game.As<Game>()->WheelAt(index)->m_vAxisPos;
            game.MoveTo(to.x, to.y);
            game.Click(to.x, to.y);
        };
    };
    play.moves = {pick(1), drop(1), pick(2), drop(2)};
    play.renderer = kv3test::DevicelessRenderer();
    return play;
}

// The turn (a turn kind) that starts a shortest way from the two-circle
// board to one whose first ring holds only the first colour; kNoTurn when
// solved. The boards the turns reach from the first board asked about are
// found once, with a scratch game turning the rings, and their distances
// to the solved ones counted back (every turn has its opposite).
int32_t FirstTurn(const CGGameEightLevelObject& game) {
    using Game = CGGameEightLevelObject;
    using Board = std::pair<std::vector<int32_t>, std::vector<int32_t>>;
    constexpr int32_t kKinds[] = {Game::kRing1Left, Game::kRing1Right, Game::kRing2Left, Game::kRing2Right};
    kv3test::Counted<Game> scratch(new Game());
    scratch->m_nBallsCount = game.m_nBallsCount;
    scratch->m_nIntersectID1 = game.m_nIntersectID1;
    scratch->m_nIntersectID2 = game.m_nIntersectID2;
    auto turned = [&](const Board& board, int32_t kind) {
        scratch->m_arrRing1.Reset();
        scratch->m_arrRing2.Reset();
        for (const int32_t ball : board.first) scratch->m_arrRing1.AppendValue(ball);
        for (const int32_t ball : board.second) scratch->m_arrRing2.AppendValue(ball);
        scratch->m_nTurn = Game::kNoTurn;
        scratch->Turn(kind);
        return Board{{scratch->m_arrRing1.begin(), scratch->m_arrRing1.end()},
                     {scratch->m_arrRing2.begin(), scratch->m_arrRing2.end()}};
    };
    const Board now{{game.m_arrRing1.begin(), game.m_arrRing1.end()}, {game.m_arrRing2.begin(), game.m_arrRing2.end()}};
    static std::map<Board, int32_t> distance;
    if (!distance.count(now)) {
        std::vector<Board> boards{now};
        std::map<Board, int32_t> seen{{now, -1}};
        for (size_t i = 0; i < boards.size(); ++i) {
            for (const int32_t kind : kKinds) {
                const Board next = turned(boards[i], kind);
                if (seen.emplace(next, -1).second) boards.push_back(next);
            }
        }
        std::deque<Board> queue;
        for (const Board& board : boards) {
            if (std::count(board.first.begin(), board.first.end(), 0) != std::ssize(board.first)) continue;
            seen[board] = 0;
            queue.push_back(board);
        }
        while (!queue.empty()) {
            const Board board = queue.front();
            queue.pop_front();
            for (const int32_t kind : kKinds) {
                int32_t& d = seen[turned(board, kind)];
                if (d >= 0) continue;
                d = seen[board] + 1;
                queue.push_back(turned(board, kind));
            }
        }
        distance.insert(seen.begin(), seen.end());
    }
    if (distance[now] <= 0) return Game::kNoTurn;
    for (const int32_t kind : kKinds) {
        if (distance[turned(now, kind)] == distance[now] - 1) return kind;
    }
    return Game::kNoTurn;
}

// The two-circle game with rings of four balls crossing at balls 0 and 2
// (the crossings set before the count, which they must lie below): the
// next turn of a shortest solution, six times, enough from the seeded
// board.
SavedPlay TwoCircles() {
    using Game = CGGameEightLevelObject;
    SavedPlay play;
    play.name = "two circles";
    play.make = [] {
        MiniGameDriver game(18);
        game.As<Game>()->SetIntersect1(0);
        game.As<Game>()->SetIntersect2(2);
        game.As<Game>()->SetBallsCount(4);
        return game;
    };
    const PlayMove turn = [](MiniGameDriver& game) {
        static const char16_t* const kCommands[] = {nullptr, u"circle1_left", u"circle1_right", u"circle2_left",
                                                    u"circle2_right"};
        const int32_t kind = FirstTurn(*game.As<Game>());
        if (kind != Game::kNoTurn) game.CommandText(kCommands[kind]);
    };
    play.moves.assign(6, turn);
    play.animation = 0.5f;
    return play;
}

// The catalogue: two rows of three tiles, all right ones, seen through a
// window of two columns. The four tiles in view are clicked, the window
// scrolls on, and the last column is clicked.
SavedPlay Catalogue() {
    using Game = CGCatalogLevelObject;
    SavedPlay play;
    play.name = "catalogue";
    // The catalogue has no skip: its clicks find the tiles left.
    play.skips = false;
    play.make = [] {
        MiniGameDriver game(11);
        auto* catalogue = game.As<Game>();
        catalogue->m_vPos = {};
        catalogue->m_rcGame = {0.0f, 0.0f, 2.0f * kCell, 2.0f * kCell, 0.0f};
        catalogue->m_fRealTileWidth = kCell;
        catalogue->m_fRealTileHeight = kCell;
        catalogue->m_nRealRows = 2;
        catalogue->m_nShowRows = 2;
        catalogue->m_nShowCols = 2;
        for (int32_t cell = 0; cell < 6; ++cell) {
            const int32_t index = game.AddElement(u"m_arrRightTiles");
            catalogue->m_arrRightTiles.GetItems()[index]->m_nRow = cell / 3;
            catalogue->m_arrRightTiles.GetItems()[index]->m_nCol = cell % 3;
        }
        // The designer lets the page report that every tile was found.
        game->m_nAvailableFlags |= kLevObjCompletionFlags;
        return game;
    };
    auto click = [](int32_t row, int32_t column) {
        return [row, column](MiniGameDriver& game) {
            const int32_t shown = column - game.As<Game>()->m_nColScroll;
            const float x = kCell * (static_cast<float>(shown) + 0.5f);
            const float y = kCell * (static_cast<float>(row) + 0.5f);
            game.MoveTo(x, y);
            game.Click(x, y);
        };
    };
    play.moves = {click(0, 0), click(0, 1), click(1, 0), click(1, 1),
                  [](MiniGameDriver& game) { game.CommandText(u"left"); }, click(0, 2), click(1, 2)};
    return play;
}

// The jigsaw: two square pieces of a 200 x 100 picture laid out at their
// stored offsets below their homes, each dragged home (the press beside
// the diagonal its two faces share).
SavedPlay Jigsaw() {
    using Game = CGPuzzleLevelObject;
    SavedPlay play;
    play.name = "jigsaw";
    play.make = [] {
        MiniGameDriver game(14);
        auto* jigsaw = game.As<Game>();
        jigsaw->m_vPos = {};
        jigsaw->m_rcGame = {0.0f, 0.0f, 200.0f, 100.0f, 0.0f};
        jigsaw->m_blRandomPos = false;
        const CGVector3 homes[] = {{30.0f, 30.0f, 0.5f}, {170.0f, 30.0f, 0.5f}};
        const CGVector3 starts[] = {{0.0f, 40.0f, 0.0f}, {-40.0f, 40.0f, 0.0f}};
        for (int32_t i = 0; i < 2; ++i) {
            const int32_t index = game.AddElement(u"m_arrPuzzle");
            Game::CGPuzzleElement* piece = jigsaw->m_arrPuzzle.GetItems()[index];
            piece->m_pGeometry.Assign(kv3test::QuadGeometry({-5.0f, -5.0f, 5.0f, 5.0f, 0.0f}).get());
            piece->m_pGeometry->m_mtrxWorld.SetTranslation(homes[i].x, homes[i].y, homes[i].z);
            piece->m_vDefaultPos = starts[i];
        }
        return game;
    };
    auto home = [](int32_t index) {
        return [index](MiniGameDriver& game) {
            const Game::CGPuzzleElement* piece = game.As<Game>()->m_arrPuzzle.GetItems()[index];
            const CGVector3 from = piece->Anchor();
            const CGVector3 to = piece->Home();
            game.Drag({from.x + 1.0f, from.y + 2.0f}, {to.x + 1.0f, to.y + 2.0f});
        };
    };
    play.moves = {home(0), home(1)};
    play.renderer = kv3test::DevicelessRenderer();
    return play;
}

// The dice: five turns started by "start", each showing the computer's dice
// half a second after the player's; the third turn the player wins ends the
// match (after two lost turns every turn is the player's). The game sets no
// completion bits: it is won with three turns won.
SavedPlay Dice() {
    using Game = CGGameDiceLevelObject;
    SavedPlay play;
    play.name = "dice";
    play.make = [] {
        MiniGameDriver game(21);
        game.As<Game>()->m_fDelayAfterFirstStep = 0.5f;
        return game;
    };
    play.moves.assign(5, [](MiniGameDriver& game) { game.CommandText(u"start"); });
    play.animation = 0.5f;
    play.won = [](MiniGameDriver& game) { return game.As<Game>()->m_nUserWins >= 3; };
    return play;
}

// Every game of the family.
std::vector<SavedPlay> EveryGame() {
    return {SlidingPuzzle(), TileSwap(),      TokenExchange(), Lever(),        Clock(),
            LightsTrigger(), SoundSequence(), PairsMemory(),   SimilarTiles(), Rings(),
            GearTrain(),     TwoCircles(),    Catalogue(),     Jigsaw(),       Dice()};
}

TEST(TilesSavedPlay, EveryGameSavedAnywhereGoesOnToTheWin) {
    for (const SavedPlay& play : EveryGame()) kv3test::ExpectSavedPlayWins(play);
}

// A won game that a rule hides, saved and loaded, is still won when a rule
// shows it again, and takes no more moves.
TEST(TilesSavedPlay, AWonHiddenAndSavedGameStaysWonWhenShown) {
    for (const SavedPlay& play : EveryGame()) kv3test::ExpectHiddenWinStaysWon(play);
}

// The record of a game under way, damaged by a word anywhere in its own
// part, is refused or plays on and saves what loads again.
TEST(TilesSavedPlay, ARecordUnderWayTakesOnlyWhatPlayCarries) {
    for (const SavedPlay& play : EveryGame()) kv3test::ExpectExtremeWordsCarried(play);
}

// A pairs memory read with a delay of 1e20 s while under way, or with the
// timer before its next judgement or a tile's fade at 1e20 s, judges its
// next pair within the longest delay; the moves left win.
TEST(TilesSavedPlay, ADelayAtItsExtremeEndsItsWait) {
    kv3test::ExpectExtremeWaitEnds(PairsMemory(), {"the delay after the second tile", u"m_fDelayAfterSecondSelect",
                                                   1e20f});
    const uint32_t far = std::bit_cast<uint32_t>(1e20f);
    kv3test::ExpectExtremeWaitEnds(PairsMemory(), {"the timer before the next judgement", 3, 1276, 0x3F000000u, far});
    kv3test::ExpectExtremeWaitEnds(FadingPairs(), {"a tile's fade", 2, 1192, 0x3E2AAA9Eu, far});
}

// Words the sweep found the games could not carry: a selection or a count
// play keeps in step with the tiles, set apart from them, left a game that
// could never end (refused now) or whose open groups play counted down past
// the tiles (counted again from the tiles now), and a ring geometry out of
// reach gave the rings a game rect of infinities their next record could
// not hold (refused now). A clock's minute tolerance below 0 left no minute
// that won, so not even skip completed it: it is read as its property
// keeps it. A token's slide a billion units off slid home at the token
// speed for months; a slide is read as far as the speed settles within the
// longest motion. A count read as 0 over the cell states of a catalogue that
// found a tile (the first state then read as the open count), or over the
// board of a tile swap, read as a game not yet dealt, which no press could
// finish: refused now.
TEST(TilesSavedPlay, WordsOnceFoundAreRefusedOrCarried) {
    struct Case {
        SavedPlay play;
        kv3test::FoundWord word;
    };
    const uint32_t fltMax = std::bit_cast<uint32_t>(std::numeric_limits<float>::max());
    const uint32_t inf = std::bit_cast<uint32_t>(std::numeric_limits<float>::infinity());
    const Case cases[] = {
        {PairsMemory(), {"the first tile of a turn, not the open one", 6, 1268, 3, 0, true}},
        {SimilarTiles(), {"a tile's group, off its group's size", 1, 1399, 1, 0, false}},
        {Dice(), {"the user's wins, fewer than the turns won", 5, 336, 3, 2, true}},
        {Rings(), {"a ring geometry's scale", 1, 93, 0x3F800000u, fltMax, true}},
        {Rings(), {"a ring geometry's last 1", 1, 153, 0x3F800000u, 0u, true}},
        {Rings(), {"a ring vertex's x", 1, 169, std::bit_cast<uint32_t>(-100.0f), inf, true}},
        {Clock(), {"the minute tolerance, below 0", 1, 58, 2, 0xFFFFFFFFu, false}},
        {TokenExchange(), {"a token's slide, far off", 1, 194, 0, std::bit_cast<uint32_t>(1e9f), false}},
        {Catalogue(), {"the cell states' count, 0 over the states", 1, 224, 6, 0, true}},
        {TileSwap(), {"the board's count, 0 over the board", 1, 94, 9, 0, true}},
    };
    for (const Case& c : cases) kv3test::ExpectFoundWordCarried(c.play, c.word);
}

// A game not yet dealt (as a designer's level holds it) reads, and a new
// game deals it. Under way or won, with what the deal made lost, it is
// refused: read as not yet dealt, a catalogue that found a tile (open count
// 5) or a tile swap would find no cell under a press (and the catalogue has
// no skip), a pairs memory that tried a pair would find no pair, and the
// similar tiles, with no group open, would read as won. A catalogue set out
// that found nothing (its open count all its cells) reads with the states
// its setting out makes, every cell open, and its clicks find the tiles.
TEST(TilesSavedPlay, NoBoardReadsOnlyAsAGameNotYetDealt) {
    kv3test::ExpectNoBoardReadOnlyBeforeTheDeal(
        Catalogue(), [](MiniGameDriver& game) { game.As<CGCatalogLevelObject>()->m_arrCellStates.Reset(); }, {1, 7},
        {0});
    kv3test::ExpectNoBoardReadOnlyBeforeTheDeal(
        TileSwap(), [](MiniGameDriver& game) { game.As<CGGameSimple15LevelObject>()->m_arrBoard.Reset(); }, {1, 8});
    kv3test::ExpectNoBoardReadOnlyBeforeTheDeal(
        PairsMemory(), [](MiniGameDriver& game) { game.As<CGGameMemorizerLevelObject>()->m_arrPartners.Reset(); },
        {2, 6});
    kv3test::ExpectNoBoardReadOnlyBeforeTheDeal(
        SimilarTiles(),
        [](MiniGameDriver& game) { game.As<CGGameSimilarityLevelObject>()->m_arrGroupSizes.Reset(); }, {2, 6});
}

// A record under way whose solved (completed) word is set, or whose open
// count is 0, while the completion bits are not (as a damaged save leaves
// it) loads into a game that the moves left and skip both complete: the word
// is read as the bits back it, the count counted again.
TEST(TilesSavedPlay, ASolvedFlagTheCompletionBitsDoNotBackLocksNothing) {
    struct Case {
        SavedPlay play;
        kv3test::SolvedFlag flag;
    };
    const Case cases[] = {
        {SimilarTiles(), {"the completed word", 1, 1451}},
        {Rings(), {"the solved word", 1, 615}},
        {GearTrain(), {"the solved word", 1, 1157}},
        // The catalogue has no skip: its clicks still find the tiles left.
        {Catalogue(), {"the open count", 1, 252, 0u, 5, -1.0f, false}},
    };
    for (const Case& c : cases) kv3test::ExpectSolvedFlagUnbacked(c.play, c.flag);
}

// Every mini-game kind the program registers, as made, read with its level
// or from its saved state plays on as the unsaved game does.
TEST(TilesSavedPlay, EveryKindReadWithItsLevelOrFromItsStatePlaysOnAsUnsaved) {
    kv3test::ExpectEveryKindLoadsAndPlaysOn({}, [](int32_t kind) {
        kv3test::Counted<CGLevelObject> made(CGLevelObject::Kinds().Create(kind));
        return dynamic_cast<CGMiniGameLevelObject*>(made.get()) != nullptr;
    });
}

}  // namespace
}  // namespace KV3
