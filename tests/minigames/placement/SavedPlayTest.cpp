// Every placement game saved after any of its winning moves, or inside a
// move's animation, loads and is won by the moves left
// (tests/support/SavedPlayKit.h).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "minigames/common/CGMiniGameLevelObject.h"
#include "effects/particles/CExtParticleSystem.h"
#include "effects/particles/CGGeometryPSBornRegion.h"
#include "effects/particles/CGeneralParticleSystem.h"
#include "foundation/CEditParamValue.h"
#include "foundation/CGMemFile.h"
#include "foundation/RecordIO.h"
#include "minigames/placement/CGGameScannerLevelObject.h"
#include "objects/CGActiveRectLevelObject.h"
#include "scene/LevelObjectFlags.h"
#include "tests/minigames/placement/ConstructTestSupport.h"
#include "tests/minigames/placement/DependentRingsTestSupport.h"
#include "tests/minigames/placement/DirectTripletsTestSupport.h"
#include "tests/minigames/placement/FourNumbersTestSupport.h"
#include "tests/minigames/placement/LogicPuzzleTestSupport.h"
#include "tests/minigames/placement/MazeGamesTestSupport.h"
#include "tests/minigames/placement/NodeBoardTestSupport.h"
#include "tests/minigames/placement/PaintingTestSupport.h"
#include "tests/minigames/placement/PipeGameTestSupport.h"
#include "tests/minigames/placement/RotateRectExtTestSupport.h"
#include "tests/minigames/placement/RotateRectTestSupport.h"
#include "tests/minigames/placement/SudokuGameTestSupport.h"
#include "tests/minigames/placement/TokenRowTestSupport.h"
#include "tests/support/Counted.h"
#include "tests/support/ExtremeWaitKit.h"
#include "tests/support/ExtremeWordKit.h"
#include "tests/support/HiddenWinKit.h"
#include "tests/support/MemFileKit.h"
#include "tests/support/PuzzleGeometryKit.h"
#include "tests/support/SavedPlayKit.h"
#include "tests/support/LoadedPlayKit.h"
#include "tests/support/SolvedFlagKit.h"

namespace KV3 {
namespace {

using kv3test::MiniGameDriver;
using kv3test::PlayMove;
using kv3test::SavedPlay;

// A move that sends a command text.
PlayMove Say(const char16_t* text) {
    return [text](MiniGameDriver& game) { game.CommandText(text); };
}

// The token row: the designer start sorted by its searched moves.
SavedPlay TokenRow() {
    using namespace tokenrowtest;
    const std::vector<int32_t> start = {2, 0, 5, 1, 4};
    SavedPlay play;
    play.name = "token row";
    play.make = [start] { return tokenrowtest::TokenRow(start); };
    for (int32_t tile : Solve(start)) {
        play.moves.push_back([tile](MiniGameDriver& game) {
            const CGVector2 at = PlaceAt(game, PlaceOf(game, tile));
            game.Click(at.x, at.y);
        });
    }
    play.animation = 0.3f;
    play.renderer = placetest::GeometryRenderer();
    return play;
}

// The mouse hole: the cheese pushed two cells towards the mouse, which then
// chases it over the finish.
SavedPlay MouseHole() {
    using namespace mazegamestest;
    SavedPlay play;
    play.name = "mouse hole";
    play.make = [] { return Corridor(0, 9, 3, 7); };
    play.moves = {Say(u"left"), Say(u"left")};
    play.animation = 6.0f;
    return play;
}

// The labyrinth laid by editing clicks, walked along its searched way.
SavedPlay Labyrinth() {
    using namespace mazegamestest;
    const std::vector<std::string> maze = {"..#..", "#.#.#", "....#", ".##..", "...#."};
    SavedPlay play;
    play.name = "labyrinth";
    play.make = [maze] {
        MiniGameDriver game = Grid(Maze::kKind, maze);
        SetCell(game, u"m_nFinishRow", u"m_nFinishCol", 4, 4);
        return game;
    };
    for (const char16_t* step : Way(maze, 0, 0, 4, 4)) play.moves.push_back(Say(step));
    play.animation = 0.5f;
    return play;
}

// The small sudoku: every free cell given its solution digit.
SavedPlay SmallSudoku() {
    using namespace sudokutest;
    SavedPlay play;
    play.name = "small sudoku";
    play.make = [] {
        int32_t stored[16];
        StoredPuzzle(stored);
        return Board(stored);
    };
    for (int32_t cell = 0; cell < 16; ++cell) {
        if (kGiven[cell]) continue;
        play.moves.push_back([cell](MiniGameDriver& game) { game.Click(CellX(cell), CellY(cell)); });
        play.moves.push_back([cell](MiniGameDriver& game) { game.Click(DigitX(cell, kSolution[cell]), CellY(cell)); });
    }
    play.animation = 0.25f;
    return play;
}

// `count` copies of one move.
std::vector<PlayMove> Repeated(int32_t count, const PlayMove& move) { return std::vector<PlayMove>(count, move); }

// The pipe game of four pieces: each move turns the first piece still off
// its place (six turns undo seed 1).
SavedPlay Pipes() {
    SavedPlay play;
    play.name = "pipes";
    play.make = [] { return pipetest::PipeGame({0.0f, 0.0f, 0.0f, 0.0f}); };
    play.moves = Repeated(6, [](MiniGameDriver& game) {
        const auto& pieces = game.As<CGGamePipeLevelObject>()->m_arrPieces;
        for (size_t i = 0; i < pieces.size(); ++i) {
            if (pieces[i].m_nSector == 0) continue;
            game.Click(pipetest::SceneX(40.0f + 60.0f * static_cast<float>(i)), pipetest::SceneY(40.0f));
            return;
        }
    });
    play.renderer = placetest::GeometryRenderer();
    return play;
}

// The extended pipe game with a symmetric third piece: four turns.
SavedPlay PipesExtended() {
    SavedPlay play;
    play.name = "extended pipes";
    play.make = [] {
        MiniGameDriver game = pipetest::PipeExtGame({0.0f, 0.0f, 0.0f, 0.0f});
        game.SetElement(u"m_arrPuzzle", 2, u"m_blSymmetry", kv3test::BoolValue(true));
        return game;
    };
    play.moves = Repeated(4, [](MiniGameDriver& game) {
        auto& pieces = game.As<CGGamePipeExtLevelObject>()->m_arrPuzzle;
        for (int32_t i = 0; i < pieces.GetCount(); ++i) {
            if (pieces.GetItems()[i]->IsSolved()) continue;
            game.Click(pipetest::SceneX(40.0f + 60.0f * static_cast<float>(i)), pipetest::SceneY(40.0f));
            return;
        }
    });
    play.renderer = placetest::GeometryRenderer();
    return play;
}

// Direct triplets: the fifteen clicks of the shortest win; a token slides
// up to two places at the tile speed.
SavedPlay DirectTriplets() {
    SavedPlay play;
    play.name = "direct triplets";
    play.make = [] { return directtripletstest::Row(); };
    for (int32_t place : {2, 4, 5, 3, 1, 0, 2, 4, 6, 5, 3, 1, 2, 4, 3}) {
        play.moves.push_back([place](MiniGameDriver& game) {
            const CGVector2 at = directtripletstest::PlacePoint(game, place);
            game.Click(at.x, at.y);
        });
    }
    play.animation = 1.8f;
    play.renderer = placetest::GeometryRenderer();
    return play;
}

// The node board: the hole's seeded walk of six steps undone.
SavedPlay NodeBoard() {
    using namespace nodeboardtest;
    constexpr int32_t kSteps = 6;
    std::vector<int32_t> walk{6};
    for (int32_t k = 1; k <= kSteps; ++k) {
        MiniGameDriver prefix = Board(Forward(7), k);
        prefix.NewGame(1);
        walk.push_back(prefix.As<Graph>()->m_nEmptyNode);
    }
    SavedPlay play;
    play.name = "node board";
    play.make = [] { return Board(Forward(7), kSteps); };
    for (int32_t k = kSteps - 1; k >= 0; --k) {
        play.moves.push_back([node = walk[k]](MiniGameDriver& game) {
            const CGVector2 at = NodePoint(game, node);
            game.Click(at.x, at.y);
        });
    }
    play.animation = Graph::kSlideSeconds;
    play.renderer = placetest::GeometryRenderer();
    return play;
}

// The logic puzzle: each piece carried from its start offset home.
SavedPlay LogicPuzzle() {
    using namespace logicpuzzletest;
    static const PieceSpec kSpecs[] = {{40.0f, 40.0f, {0.0f, 100.0f, 0.0f}},
                                       {100.0f, 40.0f, {50.0f, 120.0f, 0.0f}},
                                       {160.0f, 40.0f, {-30.0f, 150.0f, 0.0f}}};
    SavedPlay play;
    play.name = "logic puzzle";
    play.make = [] { return Puzzle({kSpecs[0], kSpecs[1], kSpecs[2]}); };
    for (const PieceSpec& s : kSpecs) {
        play.moves.push_back(
            [s](MiniGameDriver& game) { game.PressAt(SceneX(s.x + s.start.x), SceneY(s.y + s.start.y)); });
        play.moves.push_back([s](MiniGameDriver& game) {
            game.MoveTo(SceneX(s.x), SceneY(s.y));
            game.PressAt(SceneX(s.x), SceneY(s.y));
        });
    }
    play.renderer = placetest::GeometryRenderer();
    return play;
}

// The construct puzzle: each part carried over its slot.
SavedPlay Construct() {
    using namespace constructtest;
    SavedPlay play;
    play.name = "construct";
    play.make = [] { return constructtest::Construct({0.0f, 0.0f, 0.0f}); };
    for (int32_t i = 0; i < 3; ++i) {
        const float x = SceneX(PartX(i));
        play.moves.push_back([x](MiniGameDriver& game) { game.PressAt(x, SceneY(kSourceY)); });
        play.moves.push_back([x](MiniGameDriver& game) {
            game.MoveTo(x, SceneY((kSourceY + kSlotY) / 2.0f));
            game.MoveTo(x, SceneY(kSlotY));
            game.PressAt(x, SceneY(kSlotY));
        });
    }
    play.renderer = placetest::GeometryRenderer();
    return play;
}

// The painting: two regions painted red, the blue paint picked, the last
// region painted blue; each paint fades in.
SavedPlay Painting() {
    using namespace paintingtest;
    SavedPlay play;
    play.name = "painting";
    play.make = [] { return paintingtest::Painting({1, 1, 2}, {{1, kRed}, {2, kBlue}}); };
    play.moves = {[](MiniGameDriver& game) { ClickElement(game, 0); },
                  [](MiniGameDriver& game) { ClickElement(game, 1); },
                  [](MiniGameDriver& game) { ClickPaint(game, 1); },
                  [](MiniGameDriver& game) { ClickElement(game, 2); }};
    play.animation = CGPaintingElement::kFadeSeconds;
    play.renderer = placetest::GeometryRenderer();
    return play;
}

// The edge-matching number tiles on 3 x 3: each move drops the first tray
// tile into its solution cell.
SavedPlay FourNumbers() {
    using namespace fournumberstest;
    SavedPlay play;
    play.name = "four numbers";
    play.make = [] { return Board(3, 3, 9, u'A', u'F', 20, TrayPlace); };
    play.seed = 4;
    const PlayMove pick = [](MiniGameDriver& game) {
        auto* board = game.As<Game>();
        if (board->m_arrPuzzle.GetCount() == 0) return;
        const CGVector3 at = board->m_arrPuzzle.GetItems()[0]->m_vPos;
        game.PressAt(SceneX(at.x), SceneY(at.y));
    };
    const PlayMove drop = [](MiniGameDriver& game) {
        auto* board = game.As<Game>();
        if (!board->Carried()) return;
        const CGVector2 centre = board->CellCentre(board->Carried()->m_nSolutionCell);
        game.MoveTo(SceneX(centre.x), SceneY(centre.y));
        game.PressAt(SceneX(centre.x), SceneY(centre.y));
    };
    for (int32_t i = 0; i < 8; ++i) {
        play.moves.push_back(pick);
        play.moves.push_back(drop);
    }
    play.renderer = placetest::GeometryRenderer();
    return play;
}

// Rotating tiles: seed 1's five turns each undone by three clicks.
SavedPlay RotatingTiles() {
    using namespace rotaterecttest;
    SavedPlay play;
    play.name = "rotating tiles";
    play.make = [] { return Board(kRotate); };
    for (int32_t block : {10, 0, 10, 5, 2}) {
        const auto [x, y] = BlockCentre(block);
        for (int32_t i = 0; i < 3; ++i)
            play.moves.push_back([x = x, y = y](MiniGameDriver& game) { game.Click(x, y); });
    }
    play.animation = CGGameRotateRectLevelObject::kSlideSeconds;
    play.renderer = placetest::GeometryRenderer();
    return play;
}

// The simple rotating tiles: the scramble's turns replayed backwards.
SavedPlay SimpleRotatingTiles() {
    using namespace rotaterecttest;
    MiniGameDriver::Seed(1);
    std::vector<int32_t> blocks;
    for (int32_t i = 0; i < 5; ++i) {
        const int32_t column = plat::Random::Next() % 3;
        const int32_t row = plat::Random::Next() % 3;
        blocks.push_back(row * 4 + column);
    }
    SavedPlay play;
    play.name = "simple rotating tiles";
    play.make = [] { return Board(kSimple); };
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) {
        const auto [x, y] = BlockCentre(*it);
        play.moves.push_back([x = x, y = y](MiniGameDriver& game) { game.Click(x, y); });
    }
    play.animation = CGGameRotateRectLevelObject::kSlideSeconds;
    play.renderer = placetest::GeometryRenderer();
    return play;
}

// The grouped rotating tiles: the scramble's turns undone, each by three
// clicks, up to the click that solves the table.
SavedPlay GroupedRotatingTiles() {
    using namespace rotaterectexttest;
    MiniGameDriver::Seed(1);
    std::vector<int32_t> turns{4};
    for (int32_t i = 0; i < 20; ++i) {
        const int32_t r = plat::Random::Next() % 6;
        turns.push_back(r < 4 ? r : 4);
    }
    std::vector<int32_t> clicks;
    MiniGameDriver solver = rotaterectexttest::Game();
    for (auto it = turns.rbegin(); it != turns.rend() && !solver.Completed(); ++it) {
        for (int32_t i = 0; i < 3 && !solver.Completed(); ++i) {
            ClickButton(solver, *it);
            clicks.push_back(*it);
            solver.Step(Grouped::kSlideSeconds);
        }
    }
    SavedPlay play;
    play.name = "grouped rotating tiles";
    play.make = [] { return rotaterectexttest::Game(); };
    for (int32_t button : clicks) play.moves.push_back([button](MiniGameDriver& game) { ClickButton(game, button); });
    play.animation = Grouped::kSlideSeconds;
    play.renderer = placetest::GeometryRenderer();
    return play;
}

// Dependent rings: seed 1's rings clicked back to zero, innermost first.
SavedPlay DependentRings() {
    using namespace ringstest;
    SavedPlay play;
    play.name = "dependent rings";
    play.make = [] { return ThreeRings({{1, 1.0f}}); };
    auto click = [](int32_t ring) {
        return [ring](MiniGameDriver& game) {
            game.MoveTo(kX + kOnly[ring], kY);
            game.Click(kX + kOnly[ring], kY);
        };
    };
    // Draws 41, 18467, 6334 turn the rings by 0, 11 and 3 steps of 20.
    for (const PlayMove& move : Repeated(17, click(2))) play.moves.push_back(move);
    for (const PlayMove& move : Repeated(9, click(1))) play.moves.push_back(move);
    play.renderer = placetest::GeometryRenderer();
    return play;
}

// The scanner: two shown targets (active rects) in the game at (512, 512),
// each found by a click at its place; the last find starts the wait, the
// flight and the finish that complete the game. Containers and their
// children hold each other, so every game is cleaned up.
SavedPlay TargetScanner() {
    using Game = CGGameScannerLevelObject;
    constexpr float kO = 512.0f;
    SavedPlay play;
    play.name = "scanner";
    play.make = [] {
        MiniGameDriver game(Game::kKind);
        for (const float x : {-60.0f, 60.0f}) {
            kv3test::Counted<CGActiveRectLevelObject> target(new CGActiveRectLevelObject());
            target->m_vPos = {x, 40.0f, 0.0f};
            target->m_nFlags |= EGLevObjFlags_Visible;
            target->m_nAvailableFlags |= EGLevObjFlags_Visible;
            game->AddChild(target.get());
        }
        return game;
    };
    for (const float x : {-60.0f, 60.0f}) {
        play.moves.push_back([x](MiniGameDriver& game) {
            game.MoveTo(kO + x, kO + 40.0f);
            game.Click(kO + x, kO + 40.0f);
        });
    }
    // The wait and the flight of a new game, and the finish after them.
    const kv3test::Counted<Game> defaults(new Game());
    play.animation = defaults->m_fPreCompleteDelay + defaults->m_fCompleteFlyingTime + 0.5f;
    play.cleanUp = true;
    return play;
}

// The scanner with general particle systems of the defaults for its finds,
// its finish, its activation and its target points.
SavedPlay TargetScannerWithParticles() {
    SavedPlay play = TargetScanner();
    play.name = "scanner with particles";
    play.make = [make = play.make] {
        MiniGameDriver game = make();
        auto* scanner = game.As<CGGameScannerLevelObject>();
        for (auto* held : {&scanner->m_pFoundPS, &scanner->m_pCompletePS, &scanner->m_pPreCompleteActivatePS,
                           &scanner->m_pTargetPointPS}) {
            held->Adopt(new CGeneralParticleSystem(nullptr));
        }
        return game;
    };
    return play;
}

// The target point system as its record reads with the version word one
// lower, written whole by the engine: a later field is read as its count,
// 8,192 particles that die at once and are born again (a design within the
// particle bound).
CParticleSystem* TargetPointReadOneVersionLower() {
    kv3test::Held<CGeneralParticleSystem> written(new CGeneralParticleSystem(nullptr));
    CGMemFile file(1024, testing_support::kReadWrite);
    if (!CParticleSystem::WriteToStream(written.get(), &file)) return nullptr;
    file.Seek(sizeof(int32_t), FILE_BEGIN);  // past the kind word
    Record_WriteInt32(file, CParticleSystem::kRecordVersion - 1);
    file.Seek(0, FILE_BEGIN);
    return CParticleSystem::ReadFromStream(&file, nullptr, false);
}

// The particle system the scanner plays at its target points.
CGCountedRef<CParticleSystem>& TargetPointSystem(MiniGameDriver& game) {
    return game.As<CGGameScannerLevelObject>()->m_pTargetPointPS;
}

// The particle system the scanner plays at each found target while its
// finish flies.
CGCountedRef<CParticleSystem>& ActivationSystem(MiniGameDriver& game) {
    return game.As<CGGameScannerLevelObject>()->m_pPreCompleteActivatePS;
}

// The scanner with particles whose activation system is of the extended
// kind and born in a square mesh region of 16 by 16: 16,384 particles that
// live up to 1.75 s.
SavedPlay TargetScannerWithABornRegion() {
    SavedPlay play = TargetScannerWithParticles();
    play.name = "scanner with an extended activation system born in a region";
    // Read geometries are made drawable for a renderer.
    play.renderer = kv3test::DevicelessRenderer();
    play.make = [make = play.make] {
        MiniGameDriver game = make();
        auto* system = new CExtParticleSystem(nullptr);
        system->m_Params.m_nParticlesCount = CParticleSystem::kMaxParticles;
        system->m_Params.m_fLifeTime = {0.0f, 1.75f};
        system->CreatePropertyObject(u"m_pBornRegion", CGPSBornRegion::kKindGeometry);
        static_cast<CGGeometryPSBornRegion*>(system->PeekBornRegion())
            ->SetGeometry(kv3test::QuadGeometry({-8.0f, -8.0f, 8.0f, 8.0f, 0.0f}).get());
        ActivationSystem(game).Adopt(system);
        return game;
    };
    return play;
}

// Where that activation system's longest life stands in the own record a
// third into the first move.
constexpr size_t kActivationLongestLifeAt = 1499;

// Every game of the family.
std::vector<SavedPlay> EveryGame() {
    return {TokenRow(),       MouseHole(),      Labyrinth(),     SmallSudoku(),         Pipes(),
            PipesExtended(),  DirectTriplets(), NodeBoard(),     LogicPuzzle(),         Construct(),
            Painting(),       FourNumbers(),    RotatingTiles(), SimpleRotatingTiles(), GroupedRotatingTiles(),
            DependentRings(), TargetScanner()};
}

TEST(PlacementSavedPlay, EveryGameSavedAnywhereGoesOnToTheWin) {
    for (const SavedPlay& play : EveryGame()) kv3test::ExpectSavedPlayWins(play);
}

// A won game that a rule hides, saved and loaded, is still won when a rule
// shows it again, and takes no more moves.
TEST(PlacementSavedPlay, AWonHiddenAndSavedGameStaysWonWhenShown) {
    for (const SavedPlay& play : EveryGame()) kv3test::ExpectHiddenWinStaysWon(play);
}

// The record of a game under way, damaged by a word anywhere in its own
// part, is refused or plays on and saves what loads again.
TEST(PlacementSavedPlay, ARecordUnderWayTakesOnlyWhatPlayCarries) {
    for (const SavedPlay& play : EveryGame()) kv3test::ExpectExtremeWordsCarried(play);
}

// A game read with a time of 1e20 s or a speed of next to nothing while
// under way ends every wait within the bounds of play: the mouse's stand
// and run, the scanner's wait and flight; after them the moves left win.
TEST(PlacementSavedPlay, ATimeOrSpeedAtItsExtremeEndsItsWait) {
    struct Case {
        SavedPlay play;
        kv3test::ExtremeWait wait;
    };
    const Case cases[] = {
        {MouseHole(), {"the mouse speed", u"m_fMouseSpeed", 1e-30f}},
        {MouseHole(), {"the stand delay", u"m_fMouseStandDelay", 1e20f}},
        {TargetScanner(), {"the delay before the flight", u"m_fPreCompleteDelay", 1e20f}},
        {TargetScanner(), {"the flight time", u"m_fCompleteFlyingTime", 1e20f}},
    };
    for (const Case& c : cases) kv3test::ExpectExtremeWaitEnds(c.play, c.wait);
}

// Words the sweep found the games could not carry: a pipe piece on the last
// sector a word holds (its turn wrapped to 0 with the piece still counted
// open, and the game never ended) now closes on that turn; a node whose
// home no tile has (the open count a move adjusts drifted from the board)
// and edge-tile margins at the float range's end (cells laid out at
// infinity, the next record refused) are refused. A scanner read idle, its
// completion not shown, took no click and no skip: skip now scans and
// ends it. A target read vibrating for hours, and a token's slide a billion
// units off, never came to rest: a vibration lasts at most the longest
// delay, and a slide is read as far as the speed settles within the longest
// motion. A word that reads as a particle design within the bound is held to
// the costliest ordinary design of its kind born in the region its record
// holds. The rotating tiles' board count read as 0 over the board of a game
// under way (its tiles then read as the misplaced and turn counts) read as
// tiles not yet scrambled, which the first press completed: refused now.
TEST(PlacementSavedPlay, WordsOnceFoundAreRefusedOrCarried) {
    struct Case {
        SavedPlay play;
        kv3test::FoundWord word;
    };
    using kv3test::extremewords::Point;
    const uint32_t fltMax = std::bit_cast<uint32_t>(std::numeric_limits<float>::max());
    kv3test::CostCeiling ceiling{TargetPointSystem};
    kv3test::CostCeiling activationCeiling{ActivationSystem};
    {
        kv3test::Held<CParticleSystem> design(TargetPointReadOneVersionLower());
        ASSERT_NE(design.get(), nullptr);
        CEditParamValue count;
        ASSERT_TRUE(design->GetProperty(u"m_nParticlesCount", count));
        EXPECT_EQ(count.m_nValue, 8192) << "the design the damaged word reads as";
    }
    const Case cases[] = {
        {Pipes(), {"a piece's sector", 1, 604, 3, 0xFFFFFFFFu, false}},
        {NodeBoard(), {"a node's home tile", 1, 328, 5, 0, true}},
        {FourNumbers(), {"the horizontal margin", 1, 148, 0, fltMax | 0x80000000u, true}},
        {FourNumbers(), {"the vertical margin", 1, 152, 0, fltMax, true}},
        {TargetScanner(), {"the scanner's state, idle", 1, 529, 1, 0, false}},
        {TargetScanner(), {"a target's word, over the scanner's state", 1, 282, 38, 0, false}},
        {TargetScanner(), {"a target's vibration time", 1, 99, 0, std::bit_cast<uint32_t>(16436.18f), false}},
        {DirectTriplets(), {"a token's slide, far off", 1, 100, 0, std::bit_cast<uint32_t>(1e9f), false}},
        {RotatingTiles(), {"the board's count, 0 over the board", 1, 98, 16, 0, true}},
        // The target point system's record version read as 3: a later field
        // is read as 8,192 particles that die at once and are born again,
        // which the finish runs in every update of its bursts. That is a
        // design within the bound: the play costs no more than the same play
        // with the costliest ordinary design of the kind.
        {TargetScannerWithParticles(),
         {"the fourth particle system's record version", 1, 1461, 4, 3, false, Point::kThird, 4, &ceiling}},
        // Its material's version word read as another: the fields after it
        // are read from later bytes, 16,384 particles whose lives, sizes,
        // speeds and born area are subnormal floats (about 2e-41), which
        // cost what the same design of zeros costs.
        {TargetScannerWithParticles(),
         {"the fourth particle system's material version, -2", 1, 1490, 2, 0xFFFFFFFEu, false, Point::kThird, 4,
          &ceiling}},
        {TargetScannerWithParticles(),
         {"the fourth particle system's material version, -256", 1, 1490, 2, 0xFFFFFF00u, false, Point::kThird, 4,
          &ceiling}},
        {TargetScannerWithParticles(),
         {"the fourth particle system's material version, -1e9", 1, 1490, 2, std::bit_cast<uint32_t>(-1e9f), false,
          Point::kThird, 4, &ceiling}},
        // The longest life of an extended activation system born in a square
        // region read as 0: its 16,384 particles are born in the region in
        // every update of the flight, a design within the bound that costs
        // what the costliest ordinary design of its kind born in that region
        // costs (some three times the general kind's without a region).
        {TargetScannerWithABornRegion(),
         {"the activation system's longest life, 0", 1, kActivationLongestLifeAt, std::bit_cast<uint32_t>(1.75f), 0,
          false, Point::kThird, 4, &activationCeiling}},
    };
    for (const Case& c : cases) kv3test::ExpectFoundWordCarried(c.play, c.word);
}

// A word that reads as a particle design is held to the costliest ordinary
// design of the system its record holds: the activation system of the
// extended kind born in a square, its longest life read as 0, to that kind
// born in that square at the particle bound, with lives that end in every
// update (not to the general kind without a region).
TEST(PlacementSavedPlay, AWordIsHeldToTheDesignOfItsOwnKindAndBornRegion) {
    const SavedPlay play = TargetScannerWithABornRegion();
    using namespace kv3test::extremewords;
    const Swept swept = PlayOnce(play, {1, Point::kThird}, false);
    std::vector<uint8_t> damaged = swept.record.bytes;
    const size_t at = swept.ownStart + kActivationLongestLifeAt;
    ASSERT_LE(at + 4, damaged.size());
    float life = 0.0f;
    std::memcpy(&life, damaged.data() + at, 4);
    ASSERT_EQ(life, 1.75f) << "the record holds another field there";
    std::memset(damaged.data() + at, 0, 4);
    const std::vector<uint8_t> design = kv3test::CostCeiling{ActivationSystem}.DesignFor(play, damaged);
    CGMemFile file(256, testing_support::kReadWrite);
    file.Write(design.data(), static_cast<uint32_t>(design.size()));
    file.Seek(0, FILE_BEGIN);
    kv3test::Held<CParticleSystem> ceiling(CParticleSystem::ReadFromStream(&file, play.renderer, false));
    const auto* kind = dynamic_cast<CExtParticleSystem*>(ceiling.get());
    ASSERT_NE(kind, nullptr) << "the kind of the system the record holds";
    EXPECT_EQ(kind->m_Params.m_nParticlesCount, CParticleSystem::kMaxParticles);
    EXPECT_EQ(kind->m_Params.m_fLifeTime.x, 0.001f);
    EXPECT_EQ(kind->m_Params.m_fLifeTime.y, 0.001f);
    const auto* region = dynamic_cast<const CGGeometryPSBornRegion*>(kind->PeekBornRegion());
    ASSERT_NE(region, nullptr) << "the born region the record holds";
    EXPECT_EQ(region->GetAreaTable().GetCount(), 2);
    EXPECT_EQ(region->GetTotalArea(), 256.0f);
}

// The scanner's target point system as the words at byte 1490 read it
// (its material's version word read as another, so the fields after it are
// read from later bytes): 16,384 particles whose lives, sizes, speeds and
// born area are subnormal floats (about 2e-41), which take the processor's
// slow path in every step. Played as the scanner plays it, the system works
// them as zeros: every particle holds a position, a speed, a size and a life
// of 0 or of a normal float, as the same design of zeros gives.
TEST(PlacementSavedPlay, AParticleDesignOfSubnormalFloatsPlaysAsZeros) {
    const SavedPlay play = TargetScannerWithParticles();
    using namespace kv3test::extremewords;
    const Swept swept = PlayOnce(play, {1, Point::kThird});
    const size_t at = swept.ownStart + 1490;
    ASSERT_LE(at + 4, swept.record.bytes.size());
    for (const uint32_t bits : {0xFFFFFFFEu, 0xFFFFFF00u, std::bit_cast<uint32_t>(-1e9f)}) {
        SCOPED_TRACE(testing::Message() << "the word " << bits);
        std::vector<uint8_t> damaged = swept.record.bytes;
        std::memcpy(damaged.data() + at, &bits, 4);
        MiniGameDriver game = MiniGameDriver::FromRecord(damaged, play.renderer);
        const kv3test::savedplay::CleanedAtEnd cleaned(play, game);
        ASSERT_TRUE(game);
        auto* scanner = game.As<CGGameScannerLevelObject>();
        auto* system = dynamic_cast<CGeneralParticleSystem*>(scanner->m_pTargetPointPS.Peek());
        ASSERT_NE(system, nullptr);
        ASSERT_EQ(std::fpclassify(system->m_Params.m_fLifeTime.x), FP_SUBNORMAL) << "the design the word reads as";
        ASSERT_EQ(std::fpclassify(system->m_Params.m_fStartSize.x), FP_SUBNORMAL);
        // The system as the scanner plays it at its targets.
        system->Reset();
        for (int32_t update = 0; update < 4; ++update) system->Update(0.05f, nullptr, nullptr);
        int32_t played = 0;
        int32_t subnormal = 0;
        for (int32_t i = 0; i < system->GetParticleCount(); ++i) {
            const SGeneralParticle& q = system->GetParticle(i);
            played += q.nLifeCycles > 0 ? 1 : 0;
            for (const float value : {q.vPos.x, q.vPos.y, q.vVelocity.x, q.vVelocity.y, q.fSize, q.fLife}) {
                subnormal += std::fpclassify(value) == FP_SUBNORMAL ? 1 : 0;
            }
        }
        EXPECT_EQ(played, CParticleSystem::kMaxParticles) << "particles the updates reached";
        EXPECT_EQ(subnormal, 0) << "subnormal values in the particles";
    }
}

// The rotating tiles not yet scrambled (as a designer's level holds them)
// read, and a new game scrambles them. Under way (a turn made) or won, with
// the board lost, they are refused: read as not yet dealt, the first press
// would complete them.
TEST(PlacementSavedPlay, NoBoardReadsOnlyAsAGameNotYetDealt) {
    kv3test::ExpectNoBoardReadOnlyBeforeTheDeal(
        RotatingTiles(), [](MiniGameDriver& game) { game.As<CGGameRotateRectLevelObject>()->m_arrBoard.Reset(); },
        {1, 15});
}

// A record under way whose solved flag is set (or whose open count is 0)
// while the completion bits are not, as a damaged save leaves it, loads into
// a game that the moves left and skip both complete: the flag is read as the
// bits back it, the count counted again.
TEST(PlacementSavedPlay, ASolvedFlagTheCompletionBitsDoNotBackLocksNothing) {
    struct Case {
        SavedPlay play;
        kv3test::SolvedFlag flag;
    };
    const Case cases[] = {
        {MouseHole(), {"the solved byte", 1, 122}},
        {Labyrinth(), {"the solved byte", 1, 96}},
        {SmallSudoku(), {"the completed word", 1, 396}},
        {GroupedRotatingTiles(), {"the solved byte", 1, 2746}},
        {DependentRings(), {"the solved byte", 1, 930}},
        {Construct(), {"the open count", 1, 73, 0u, 3}},
        {Painting(), {"the wrong count", 1, 72, 0u, 2}},
    };
    for (const Case& c : cases) kv3test::ExpectSolvedFlagUnbacked(c.play, c.flag);
}

// Every mini-game kind the program registers, as made, read with its level
// or from its saved state plays on as the unsaved game does.
TEST(PlacementSavedPlay, EveryKindReadWithItsLevelOrFromItsStatePlaysOnAsUnsaved) {
    kv3test::ExpectEveryKindLoadsAndPlaysOn({}, [](int32_t kind) {
        kv3test::Counted<CGLevelObject> made(CGLevelObject::Kinds().Create(kind));
        return dynamic_cast<CGMiniGameLevelObject*>(made.get()) != nullptr;
    });
}

}  // namespace
}  // namespace KV3
