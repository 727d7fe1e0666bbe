// The carry-and-drop puzzles' level records and saved states: copies byte
// for byte, records of every version gate written by hand, entries dropped
// or kept, stored indexes kept as read, and records refused whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "effects/particles/CGeneralParticleSystem.h"
#include "minigames/placement/CGFourNumbersPuzzleLevelObject.h"
#include "minigames/placement/CGGameConstructLevelObject.h"
#include "minigames/placement/CGGamePaintingLevelObject.h"
#include "minigames/placement/CGLogicPuzzleLevelObject.h"
#include "tests/minigames/placement/CarryTestSupport.h"
#include "tests/minigames/placement/ConstructTestSupport.h"
#include "tests/minigames/placement/FourNumbersTestSupport.h"
#include "tests/minigames/placement/LogicPuzzleTestSupport.h"
#include "tests/support/MiniGameStateKit.h"
#include "tests/support/OwnRecordKit.h"
#include "tests/support/StateKit.h"

namespace KV3 {
namespace {

using carrytest::Box;
using kv3test::MiniGameDriver;
using placetest::Held;
using placetest::RecordBuilder;

constexpr int32_t kCarryGameRecordsLogic = CGLogicPuzzleLevelObject::kKind;
constexpr int32_t kCarryGameRecordsConstruct = CGGameConstructLevelObject::kKind;
constexpr int32_t kCarryGameRecordsPainting = CGGamePaintingLevelObject::kKind;
constexpr int32_t kCarryGameRecordsNumbers = CGFourNumbersPuzzleLevelObject::kKind;

// Gives an empty driver when the record is refused, which the tests check as false. The renderer
// is the shared one without a device, enough to rebuild stored geometry.
MiniGameDriver Read(const std::vector<uint8_t>& bytes) {
    return MiniGameDriver::FromRecord(bytes, placetest::GeometryRenderer());
}

// A template effect for the games that take one.
void GiveEffect(MiniGameDriver& game) {
    Held<CGeneralParticleSystem> effect(new CGeneralParticleSystem(nullptr));
    EXPECT_TRUE(game.Set(u"m_pPSEffect", kv3test::ObjectValue(effect.get())));
}

// Each game with a template, a sound name, elements in several states and
// one without a picture, as the editor and play leave it.
MiniGameDriver PlayedLogicPuzzle() {
    MiniGameDriver game = carrytest::PlacedGame(kCarryGameRecordsLogic);
    GiveEffect(game);
    game.Set(u"m_strSndFilename", kv3test::FileValue(u"drop.ogg"));
    for (int32_t i = 0; i < 3; ++i) {
        game.AddElement(u"m_arrPuzzle");
        // The value is an offset from the piece's home: piece 0 has its picture at (40, 40) and
        // starts at (40, 140). The three starts differ, so a mixed-up piece shows in the copied
        // bytes.
        game.SetElement(u"m_arrPuzzle", i, u"m_vDefaultPos", kv3test::VectorValue({0.0f, 100.0f + i, 0.0f}));
        auto piece = Box(40.0f + 60.0f * i, 40.0f, 20.0f, 20.0f);
        carrytest::SetElementObject(game, u"m_arrPuzzle", i, u"m_pGeometry", piece.get());
    }
    // Set after the start place because turning drag off zeroes it; piece 2 thus stays at home and
    // cannot be carried.
    game.SetElement(u"m_arrPuzzle", 2, u"m_blDrag", kv3test::BoolValue(false));
    game.NewGame(1);
    // Takes piece 0 at its start and brings it home. Points are in the game's coordinates and
    // SceneX and SceneY turn them into the scene's, as the game has a position of its own.
    game.Click(carrytest::SceneX(40.0f), carrytest::SceneY(140.0f));
    game.MoveTo(carrytest::SceneX(40.0f), carrytest::SceneY(40.0f));
    game.PressAt(carrytest::SceneX(40.0f), carrytest::SceneY(40.0f));
    return game;
}

MiniGameDriver PlayedConstruct() {
    MiniGameDriver game = carrytest::PlacedGame(kCarryGameRecordsConstruct);
    GiveEffect(game);
    game.Set(u"m_strDragTileCursor", kv3test::StringValue(u"hand"));
    game.Set(u"m_blShowSlot", kv3test::BoolValue(true));
    for (int32_t i = 0; i < 2; ++i) {
        game.AddElement(u"m_arrPuzzle");
        // Sources lie in a row at y 200 and slots at y 50, with 60 between neighbours. Source and
        // collision share one object, as do slot and destination; the over and cursor pictures
        // stay empty.
        auto source = Box(40.0f + 60.0f * i, 200.0f, 20.0f, 20.0f);
        auto slot = Box(40.0f + 60.0f * i, 50.0f, 20.0f, 20.0f);
        carrytest::SetElementObject(game, u"m_arrPuzzle", i, u"m_pSourceGeometry", source.get());
        carrytest::SetElementObject(game, u"m_arrPuzzle", i, u"m_pCollisSourceGeometry", source.get());
        carrytest::SetElementObject(game, u"m_arrPuzzle", i, u"m_pSlotGeometry", slot.get());
        carrytest::SetElementObject(game, u"m_arrPuzzle", i, u"m_pDestGeometry", slot.get());
    }
    game.NewGame(1);
    // Written by hand, so the record holds one part built and one still open without a carry being
    // played.
    game.As<CGGameConstructLevelObject>()->m_arrPuzzle.GetItems()[1]->m_nState = 1;
    return game;
}

MiniGameDriver PlayedPainting() {
    MiniGameDriver game = carrytest::PlacedGame(kCarryGameRecordsPainting);
    GiveEffect(game);
    for (int32_t i = 0; i < 2; ++i) {
        game.AddElement(u"m_arrElements");
        game.SetElement(u"m_arrElements", i, u"m_nPaintIndex", kv3test::IntValue(i));
        game.AddElement(u"m_arrPaints");
        game.SetElement(u"m_arrPaints", i, u"m_nPaintIndex", kv3test::IntValue(i));
        game.SetElement(u"m_arrPaints", i, u"m_strCursorFilename", kv3test::FileValue(u"brush.png"));
        game.SetElement(u"m_arrPaints", i, u"m_vCursorHotPoint", kv3test::VectorValue({1.0f, 2.0f, 3.0f}));
    }
    // Only region 0 and paint 1 get pictures. The others are saved without any, and the one shape
    // is shared by three slots.
    auto shape = Box(40.0f, 40.0f, 20.0f, 20.0f);
    carrytest::SetElementObject(game, u"m_arrElements", 0, u"m_pGeometry", shape.get());
    carrytest::SetElementObject(game, u"m_arrPaints", 1, u"m_pPaintNormalGeometry", shape.get());
    carrytest::SetElementObject(game, u"m_arrPaints", 1, u"m_pCursorGeometry", shape.get());
    game.NewGame(1);
    game.Click(carrytest::SceneX(40.0f), carrytest::SceneY(40.0f));
    return game;
}

MiniGameDriver PlayedNumbers() {
    MiniGameDriver game = carrytest::PlacedGame(kCarryGameRecordsNumbers);
    GiveEffect(game);
    game.Set(u"m_rcCellMatrix", kv3test::RectValue({0.0f, 0.0f, 300.0f, 200.0f, 0.0f}));
    // 300 by 200 over 3 columns and 2 rows makes cells of 100 by 100. The seven tiles added below
    // are one more than the six cells.
    game.Set(u"m_dwNumColumns", kv3test::IntValue(3));
    game.Set(u"m_dwNumRows", kv3test::IntValue(2));
    game.Set(u"m_chStartSymbol", kv3test::StringValue(u"1"));
    game.Set(u"m_chEndSymbol", kv3test::StringValue(u"9"));
    game.Set(u"m_strFontName", kv3test::StringValue(u"digits"));
    game.Set(u"m_blDrawRect", kv3test::BoolValue(true));
    auto tile = Box(0.0f, 0.0f, 20.0f, 20.0f);
    game.Set(u"m_pTileGeometry", kv3test::ObjectValue(tile.get()));
    for (int32_t i = 0; i < 7; ++i) {
        game.AddElement(u"m_arrPuzzle");
        game.SetElement(u"m_arrPuzzle", i, u"m_vDefaultPos", kv3test::VectorValue({400.0f, 30.0f * i, 0.0f}));
    }
    for (int32_t i = 0; i < 2; ++i) {
        game.AddElement(u"m_arrEnvGeometry");
        if (i == 0) carrytest::SetElementObject(game, u"m_arrEnvGeometry", 0, u"m_pGeometry", tile.get());
    }
    game.Set(u"m_dwNumShuffleIterations", kv3test::IntValue(4));
    game.NewGame(1);
    return game;
}

TEST(CarryGameRecords, RecordsAndSavedStatesCopyByteForByteAndEveryCutFails) {
    const std::function<MiniGameDriver()> makers[] = {PlayedLogicPuzzle, PlayedConstruct, PlayedPainting,
                                                      PlayedNumbers};
    for (const auto& make : makers) {
        MiniGameDriver game = make();
        SCOPED_TRACE(game->GetCLSID());
        carrytest::ExpectRecordCopies(game);
        carrytest::ExpectStatesCopy(*game.get());
        // The copies above compare bytes; this compares what the reloaded game makes of them:
        // whether it captures the mouse and which flags it has.
        MiniGameDriver back = game.Reloaded(placetest::GeometryRenderer());
        ASSERT_TRUE(back);
        EXPECT_EQ(back->CapturesMouse(), game->CapturesMouse());
        EXPECT_EQ(back->m_nFlags, game->m_nFlags);
    }
}

// ---- A carry saved ----

// A carry-and-drop game started, its pick-up and put-down, and what tells
// that a piece is carried and that the put-down placed it.
struct CarryPlay {
    const char* name = "";
    // The class's default name, which stands right after the version in its part of the record.
    // The helpers find the version by it.
    const char16_t* own = u"";
    int32_t kind = 0;
    // The version written when nothing is carried; carryVersion has the same layout with
    // carryBytes more at the end.
    int32_t startVersion = 0;
    int32_t carryVersion = 0;
    // The bytes the carry version appends.
    size_t carryBytes = 0;
    std::function<MiniGameDriver()> make;
    // The pick leaves the piece in hand; the drop moves it to where it belongs and presses once
    // more, so it needs a carry already begun.
    std::function<void(MiniGameDriver&)> pick;
    std::function<void(MiniGameDriver&)> drop;
    std::function<bool(MiniGameDriver&)> carrying;
    std::function<bool(MiniGameDriver&)> placed;
};

// The play's names, versions and carry test for a game class whose carry
// version appends `carryBytes`.
template <class Game>
CarryPlay PlayOf(const char* name, const char16_t* own, int32_t kind, size_t carryBytes) {
    CarryPlay play;
    play.name = name;
    play.own = own;
    play.kind = kind;
    play.startVersion = Game::kRecordVersion;
    play.carryVersion = Game::kCarryRecordVersion;
    play.carryBytes = carryBytes;
    play.carrying = [](MiniGameDriver& game) { return game.As<Game>()->Carried() != nullptr; };
    return play;
}

std::vector<CarryPlay> CarryPlays() {
    using constructtest::kSlotY;
    using constructtest::kSourceY;
    using constructtest::PartX;
    using carrytest::SceneX;
    using carrytest::SceneY;
    using Numbers = CGFourNumbersPuzzleLevelObject;
    // Index and mouse point.
    CarryPlay logic = PlayOf<CGLogicPuzzleLevelObject>("logic puzzle", u"logicpuzzle_", kCarryGameRecordsLogic, 16);
    // The 16 bytes are a four-byte index and a point of three floats, 4 + 12.
    logic.make = [] {
        MiniGameDriver game = logicpuzzletest::Puzzle({{40.0f, 40.0f, {0.0f, 100.0f, 0.0f}},
                                                       {100.0f, 40.0f, {50.0f, 120.0f, 0.0f}}});
        game.NewGame(1);
        return game;
    };
    // Piece 0 is at home at (40, 40) and starts 100 further in y, so it is taken at (40, 140).
    logic.pick = [](MiniGameDriver& game) { game.PressAt(SceneX(40.0f), SceneY(140.0f)); };
    logic.drop = [](MiniGameDriver& game) {
        game.MoveTo(SceneX(40.0f), SceneY(40.0f));
        game.PressAt(SceneX(40.0f), SceneY(40.0f));
    };
    logic.placed = [](MiniGameDriver& game) { return logicpuzzletest::PieceOf(game, 0).m_blOnOwnPlace; };

    // Index, mouse point, offset and flags.
    CarryPlay construct =
        PlayOf<CGGameConstructLevelObject>("construct", u"construct_", kCarryGameRecordsConstruct, 32);
    // 4 for the index, 12 for the mouse point, 12 for the offset and 4 for the flags make 32.
    construct.make = [] {
        MiniGameDriver game = constructtest::Construct({0.0f, 0.0f});
        game.NewGame(1);
        return game;
    };
    construct.pick = [](MiniGameDriver& game) { game.PressAt(SceneX(PartX(0)), SceneY(kSourceY)); };
    construct.drop = [](MiniGameDriver& game) {
        game.MoveTo(SceneX(PartX(0)), SceneY((kSourceY + kSlotY) / 2.0f));
        game.MoveTo(SceneX(PartX(0)), SceneY(kSlotY));
        game.PressAt(SceneX(PartX(0)), SceneY(kSlotY));
    };
    construct.placed = [](MiniGameDriver& game) { return constructtest::PartOf(game, 0).m_nState == 1; };

    // Index and mouse point.
    CarryPlay numbers = PlayOf<Numbers>("edge-matching tiles", u"fournumbers_", kCarryGameRecordsNumbers, 16);
    numbers.make = [] {
        // Nine tiles for nine cells: the new game fixes one on the board, so eight are left in the
        // tray and seven once one is placed, which is what the placed test looks for.
        MiniGameDriver game = fournumberstest::Board(3, 3, 9, u'A', u'F', 20, fournumberstest::TrayPlace);
        game.NewGame(4);
        return game;
    };
    numbers.pick = [](MiniGameDriver& game) {
        const CGVector3 at = game.As<Numbers>()->m_arrPuzzle.GetItems()[0]->m_vPos;
        game.PressAt(SceneX(at.x), SceneY(at.y));
    };
    numbers.drop = [](MiniGameDriver& game) {
        auto* board = game.As<Numbers>();
        // The carried tile names its own solution cell, so the drop fits whatever the shuffle did.
        // The centre is taken before the press, as nothing is carried after it.
        const CGVector2 centre = board->CellCentre(board->Carried()->m_nSolutionCell);
        game.MoveTo(SceneX(centre.x), SceneY(centre.y));
        game.PressAt(SceneX(centre.x), SceneY(centre.y));
    };
    numbers.placed = [](MiniGameDriver& game) { return game.As<Numbers>()->m_arrPuzzle.GetCount() == 7; };
    return {logic, construct, numbers};
}

// A game saved with a piece carried writes the carry version, and its
// record and its saved state load with the piece carried, following the
// mouse, so that the next press puts it down; a game without a carry
// writes the earlier version, and the earlier version of a record written
// with a carry reads as before, with nothing carried.
TEST(CarryGameRecords, ARecordOrStateWrittenWithAPieceCarriedCarriesItAgain) {
    for (const CarryPlay& play : CarryPlays()) {
        SCOPED_TRACE(play.name);
        MiniGameDriver game = play.make();
        EXPECT_EQ(kv3test::OwnRecordVersion(game.Record(), play.own), play.startVersion);
        play.pick(game);
        ASSERT_TRUE(play.carrying(game));
        const std::vector<uint8_t> record = game.Record();
        EXPECT_EQ(kv3test::OwnRecordVersion(record, play.own), play.carryVersion);
        EXPECT_TRUE(play.carrying(game)) << "saving leaves the carry as it is";
        const testing_support::StateBytes state = testing_support::StateRecordBytes(
            [&](CGFile& first, CGFile& second) { return game->SaveState(&first, &second); });
        MiniGameDriver fromRecord = Read(record);
        MiniGameDriver fromState = kv3test::GameFromState(state, play.kind, placetest::GeometryRenderer());
        for (MiniGameDriver* back : {&fromRecord, &fromState}) {
            ASSERT_TRUE(*back);
            EXPECT_TRUE(play.carrying(*back));
            // No new pick: the reloaded game itself must know which piece it holds.
            play.drop(*back);
            EXPECT_TRUE(play.placed(*back));
        }
        EXPECT_EQ(Read(record).Record(), record);
        for (int32_t index : {-2, 1000}) {
            std::vector<uint8_t> bad = record;
            // The carry's bytes are the last of the record and start with the index, so it lies
            // carryBytes before the end: for the construct, at size minus 32.
            std::memcpy(bad.data() + bad.size() - play.carryBytes, &index, 4);
            EXPECT_FALSE(Read(bad)) << "a carried index " << index << " outside the list is refused";
        }
        MiniGameDriver older = Read(kv3test::OlderOwnRecord(record, play.own, play.startVersion, play.carryBytes));
        ASSERT_TRUE(older);
        EXPECT_FALSE(play.carrying(older));
        // The first game was saved and copied meanwhile and is still carrying; after its drop the
        // earlier version is written again.
        play.drop(game);
        EXPECT_TRUE(play.placed(game));
        EXPECT_EQ(kv3test::OwnRecordVersion(game.Record(), play.own), play.startVersion);
    }
}

// The counts a step of play counts down or up (the construct's parts still
// open, the painting's regions wrongly painted) are bounded: a record
// holding one beyond the bound either way is refused.
TEST(CarryGameRecords, CountsThatPlayStepsAreBoundedOnRead) {
    constexpr int32_t kBound = CGMiniGameLevelObject::kMaxStoredNumber;
    // The bound belongs to the range on both sides. kBound + 1 is the first value outside it, and
    // INT32_MIN is the one whose sign cannot be turned.
    for (const int32_t count : {kBound, -kBound, kBound + 1, INT32_MIN}) {
        SCOPED_TRACE(count);
        const bool read = count >= -kBound && count <= kBound;
        MiniGameDriver construct = PlayedConstruct();
        // The field is set directly instead of being played to, and Record writes it out whatever
        // it is; the bound is applied on reading.
        construct.As<CGGameConstructLevelObject>()->m_nOpenCount = count;
        EXPECT_EQ(static_cast<bool>(Read(construct.Record())), read);
        MiniGameDriver painting = PlayedPainting();
        painting.As<CGGamePaintingLevelObject>()->m_nWrongElementsCount = count;
        EXPECT_EQ(static_cast<bool>(Read(painting.Record())), read);
    }
}

// ---- Logic puzzle ----

// The own fields of a logic-puzzle record before the piece count.
void LogicHead(RecordBuilder& b) {
    b.Int(1).Str(u"logicpuzzle_").Vec({10.0f, 20.0f, 0.5f});
    b.Float(0.0f).Float(0.0f).Float(400.0f).Float(300.0f).Float(0.0f);
    b.Int(static_cast<int32_t>(0xFF00FF00u)).Int(static_cast<int32_t>(0xFFFF0000u)).Float(8.0f).Int(3);
    // The zero word says that no template follows; a 1 here would be followed by the effect's
    // kind.
    b.Int(0).Str(u"");
}

TEST(CarryGameRecords, ALogicPieceWithoutGeometryIsDroppedWithItsProgressAndStoredIndexesAreKept) {
    auto piece = Box(40.0f, 40.0f, 20.0f, 20.0f);
    // `open` is the stored open count.
    auto record = [&](bool withBare, int32_t open) {
        return placetest::LevelRecord(kCarryGameRecordsLogic, [&](RecordBuilder& b) {
            LogicHead(b);
            b.Int(withBare ? 2 : 1);
            // A piece's data comes in two passes: first geometry, start place and movable word for
            // each piece, then position, on-own-place word and place for each. The bare piece is a
            // lone zero in the first pass but has a full entry in the second.
            placetest::WriteGeometry(b, *piece);
            b.Vec({0.0f, 100.0f, 0.0f}).Int(1);
            if (withBare) b.Int(0);
            b.Vec({5.0f, 6.0f, 0.0f}).Int(1).Int(999);
            // This entry belongs to the dropped piece and must still be read past, or the place
            // count after it would be taken from the wrong bytes.
            if (withBare) b.Vec({7.0f, 8.0f, 0.0f}).Int(0).Int(-2);
            // Two places, each a point and an occupant; -2 and 999 name no piece of the list.
            b.Int(2).Float(40.0f).Float(40.0f).Float(0.0f).Int(-2).Float(90.0f).Float(40.0f).Float(0.0f).Int(999);
            b.Int(open);
        });
    };
    MiniGameDriver game = Read(record(true, 1));
    ASSERT_TRUE(game);
    auto* puzzle = game.As<CGLogicPuzzleLevelObject>();
    ASSERT_EQ(puzzle->m_arrPuzzle.GetCount(), 1);
    CGLogicPuzzleElement& kept = *puzzle->m_arrPuzzle.GetItems()[0];
    EXPECT_EQ(kept.m_vPos, (CGVector3{5.0f, 6.0f, 0.0f}));
    EXPECT_TRUE(kept.m_blOnOwnPlace);
    EXPECT_EQ(kept.m_nPlace, 999);
    EXPECT_EQ(kept.m_vDefaultPos, (CGVector3{0.0f, 100.0f, 0.0f}));
    ASSERT_EQ(puzzle->m_arrPlaces.size(), 2u);
    EXPECT_EQ(puzzle->m_arrPlaces[0].occupant, -2);
    EXPECT_EQ(puzzle->m_arrPlaces[1].occupant, 999);
    EXPECT_EQ(puzzle->m_arrPlaces[1].x, 90.0f);
    // Counted again: the only movable piece is on its own place.
    EXPECT_EQ(puzzle->m_nOpenCount, 0);
    EXPECT_EQ(puzzle->m_dwOnOwnPlaceElementColor, 0xFF00FF00u);
    EXPECT_EQ(puzzle->m_dwWrongElementColor, 0xFFFF0000u);
    EXPECT_EQ(puzzle->m_fPosEpsilon, 8.0f);
    EXPECT_EQ(puzzle->m_nAnchorType, 3);
    // Saving gives the record as if the bare piece had never been there, with the open count 0
    // that was counted on load instead of the stored 1.
    EXPECT_EQ(game.Record(), record(false, 0));
}

// ---- Construct ----

// A construct record of the version: one part with a source picture only,
// built; the cursor name and show-slot byte as the version holds them.
std::vector<uint8_t> ConstructRecord(int32_t version, CGExpSimpleGeometryR& source, const char16_t* cursor,
                                     bool showSlot) {
    return placetest::LevelRecord(kCarryGameRecordsConstruct, [&](RecordBuilder& b) {
        b.Int(version).Str(u"construct_").Vec({1.0f, 2.0f, 0.0f});
        b.Float(0.0f).Float(0.0f).Float(300.0f).Float(200.0f).Float(0.0f);
        b.Str(u"build.ogg");
        // Version 1 has neither field, version 2 the cursor name and version 3 also the show-slot
        // byte. As they sit in the middle, a wrong gate would shift the fields after them.
        if (version >= 2) b.Str(cursor);
        if (version >= 3) b.Byte(showSlot);
        b.Float(12.0f).Int(0).Int(0).Int(1);
        b.Int(1);
        placetest::WriteGeometry(b, source);
        // The other five of the part's six pictures are absent, a zero word each; the last word is
        // the state, 1 for built.
        for (int32_t i = 0; i < 5; ++i) b.Int(0);
        b.Int(1);
    });
}

TEST(CarryGameRecords, ConstructRecordsOfEveryVersionReadWithTheirGatedFields) {
    auto source = Box(40.0f, 40.0f, 20.0f, 20.0f);
    struct Case {
        int32_t version;
        const char16_t* cursor;
        bool showSlot;
    };
    for (const Case& c : {Case{1, u"", false}, Case{2, u"hand", false}, Case{3, u"hand", true}}) {
        SCOPED_TRACE(c.version);
        // Both values are passed for each version and the builder leaves out what the version
        // lacks, so version 1 is expected to give an empty name and false.
        MiniGameDriver game = Read(ConstructRecord(c.version, *source, u"hand", true));
        ASSERT_TRUE(game);
        auto* construct = game.As<CGGameConstructLevelObject>();
        EXPECT_EQ(eventtest::Narrow(construct->m_strDragTileCursor.GetText()), eventtest::Narrow(c.cursor));
        EXPECT_EQ(construct->m_blShowSlot, c.showSlot);
        EXPECT_EQ(construct->m_fPlaceEpsilon, 12.0f);
        ASSERT_EQ(construct->m_arrPuzzle.GetCount(), 1);
        EXPECT_EQ(construct->m_arrPuzzle.GetItems()[0]->m_nState, 1);
        EXPECT_EQ(game.Record(), ConstructRecord(3, *source, c.cursor, c.showSlot)) << "written as version 3";
    }
    // 0 is below the first version. The bytes for 4 have the version 3 layout under another
    // number. Neither loads.
    for (int32_t version : {0, 4}) EXPECT_FALSE(Read(ConstructRecord(version, *source, u"", false))) << version;
}

// ---- Painting ----

// A painting record of one region and one paint whose record has the
// version given (2 adds the cursor geometry's present word).
std::vector<uint8_t> PaintingRecord(int32_t paintVersion, CGExpSimpleGeometryR& shape, int32_t regions = 1,
                                    int32_t paints = 1) {
    return placetest::LevelRecord(kCarryGameRecordsPainting, [&](RecordBuilder& b) {
        b.Int(1).Str(u"game_painting_").Vec({1.0f, 2.0f, 0.0f});
        b.Float(0.0f).Float(0.0f).Float(300.0f).Float(200.0f).Float(0.0f);
        b.Int(static_cast<int32_t>(0xFF808080u)).Int(1).Int(0).Str(u"");
        b.Int(regions);
        b.Int(1);
        placetest::WriteGeometry(b, shape);
        // Wanted paint 4, present paint 3, then the displayed colour: a region wrongly painted,
        // which agrees with the stored count of 1.
        b.Int(4).Int(3).Int(static_cast<int32_t>(0xFF112233u));
        b.Int(paints);
        b.Int(paintVersion);
        placetest::WriteGeometry(b, shape);
        // Two absent pictures, the cursor's file name, the colour, the hot point and the paint's
        // index 4. Version 2 puts its word after these, so version 1 is the same layout cut short.
        b.Int(0).Int(0).Str(u"brush.png").Int(static_cast<int32_t>(0xFF445566u)).Vec({1.0f, 2.0f, 3.0f}).Int(4);
        if (paintVersion >= 2) b.Int(0);
    });
}

TEST(CarryGameRecords, PaintRecordsOfBothVersionsReadAndTheStoredStateIsKept) {
    auto shape = Box(40.0f, 40.0f, 20.0f, 20.0f);
    for (int32_t version : {1, 2}) {
        SCOPED_TRACE(version);
        MiniGameDriver game = Read(PaintingRecord(version, *shape));
        ASSERT_TRUE(game);
        auto* painting = game.As<CGGamePaintingLevelObject>();
        EXPECT_EQ(painting->m_dwDefaultColor, 0xFF808080u);
        EXPECT_EQ(painting->m_nWrongElementsCount, 1);
        ASSERT_EQ(painting->m_arrElements.GetCount(), 1);
        const CGPaintingElement& region = *painting->m_arrElements.GetItems()[0];
        EXPECT_EQ(region.m_nPaintIndex, 4);
        EXPECT_EQ(region.m_nCurrentPaint, 3);
        EXPECT_EQ(region.m_dwDisplayedColor, 0xFF112233u);
        // The record has no fade time, so -1 comes from the load and not from a stored value.
        EXPECT_EQ(region.m_fFadeTime, -1.0f);
        ASSERT_EQ(painting->m_arrPaints.GetCount(), 1);
        EXPECT_EQ(painting->m_arrPaints.GetItems()[0]->m_dwColor, 0xFF445566u);
        EXPECT_EQ(painting->SelectedSlot(), 0) << "the first paint is selected after a load";
        // The slot is the place in the list, 0; the selected paint is that entry's own index, 4.
        // The two need not agree.
        EXPECT_EQ(painting->SelectedPaint(), 4);
        EXPECT_EQ(game.Record(), PaintingRecord(2, *shape));
    }
    // Region or paint counts past the bytes left.
    for (int32_t count : {-1, 1000, 65537}) {
        EXPECT_FALSE(Read(PaintingRecord(2, *shape, count))) << count << " regions";
        EXPECT_FALSE(Read(PaintingRecord(2, *shape, 1, count))) << count << " paints";
    }
}

// ---- Edge-matching tiles ----

// An edge-matching record: the grid counts as given, `cells` cell entries
// (one tile in cell 0), one tray tile, no geometry, template or scenery.
std::vector<uint8_t> NumbersRecord(int32_t cellCount, uint32_t columns, uint32_t rows, int32_t cells) {
    auto tile = [](RecordBuilder& b, int32_t solution) {
        b.Int(solution).Vec({1.0f, 2.0f, 0.0f}).Int(1);
        // Each word holds two symbols, the low half first in a little-endian file: 0x00320031
        // gives 0x31 and then 0x32, '1' and '2'.
        b.Int(0x00320031).Int(0x00340033);  // numbers '1', '2', '3', '4' as uint16s
        b.Vec({5.0f, 6.0f, 0.0f}).Int(0);
    };
    return placetest::LevelRecord(kCarryGameRecordsNumbers, [&](RecordBuilder& b) {
        b.Int(1).Str(u"fournumbers_").Vec({}).Float(0.0f).Float(0.0f).Float(300.0f).Float(300.0f).Float(0.0f);
        b.Float(10.0f).Int(1);
        for (int32_t i = 0; i < 4; ++i) b.Vec({static_cast<float>(i), 0.0f, 0.0f});
        b.Float(0.0f).Float(0.0f).Float(300.0f).Float(300.0f).Float(0.0f);
        b.Int(static_cast<int32_t>(columns)).Int(static_cast<int32_t>(rows)).Float(0.0f).Float(0.0f).Int(0);
        b.Int(0).Str(u"digits").Int(-1).Int(3).Int(0x00390031);  // symbols '1' and '9'
        b.Int(0).Str(u"");
        b.Int(1);
        tile(b, 4);
        // The grid repeats its sides here after the board's own columns and rows, and the cell
        // count must equal their product.
        b.Int(cellCount).Int(static_cast<int32_t>(columns)).Int(static_cast<int32_t>(rows));
        // The entries are counted by cells and not by cellCount, so a record can claim -1 cells
        // and still hold nine entries.
        for (int32_t i = 0; i < cells; ++i) {
            b.Int(i == 0 ? 1 : 0);
            if (i == 0) tile(b, 0);
        }
        b.Int(0);
    });
}

TEST(CarryGameRecords, EdgeMatchingRecordsKeepTheirTileRecordsAndRefuseGridsThatDoNotFit) {
    const std::vector<uint8_t> bytes = NumbersRecord(9, 3, 3, 9);
    MiniGameDriver game = Read(bytes);
    ASSERT_TRUE(game);
    auto* board = game.As<CGFourNumbersPuzzleLevelObject>();
    ASSERT_EQ(board->m_arrPuzzle.GetCount(), 1);
    const CGFourNumbersPuzzleElement& tray = *board->m_arrPuzzle.GetItems()[0];
    EXPECT_EQ(tray.m_nSolutionCell, 4);
    EXPECT_TRUE(tray.m_blPlacedByGame);
    EXPECT_FALSE(tray.m_blDrag);
    const uint16_t numbers[] = {u'1', u'2', u'3', u'4'};
    for (int32_t edge = 0; edge < 4; ++edge) EXPECT_EQ(tray.m_arrNumbers[edge], numbers[edge]);
    ASSERT_NE(board->GridTile(0), nullptr);
    EXPECT_EQ(board->GridTile(1), nullptr);
    EXPECT_EQ(board->m_chStartSymbol, u'1');
    EXPECT_EQ(board->m_chEndSymbol, u'9');
    EXPECT_FLOAT_EQ(board->m_fCellSizeX, 100.0f);
    EXPECT_EQ(game.Record(), bytes);
    // A tile record holds its fields in 44 bytes (cell, position, placed
    // word, four uint16 symbols, start place, drag word); an empty cell is
    // its present word.
    game.AddElement(u"m_arrPuzzle");
    EXPECT_EQ(game.Record().size(), bytes.size() + 44);
    // A grid of 2 x 2 has five cells fewer than 3 x 3. Both have their tile in cell 0, so the
    // difference is five empty cells of 4 bytes, 20 in total.
    EXPECT_EQ(NumbersRecord(4, 2, 2, 4).size() + 5 * 4, bytes.size());
    struct Bad {
        int32_t count;
        uint32_t columns;
        uint32_t rows;
    };
    // 8 and 10 miss the product 9 on either side. 90000 is the right product of 300 x 300, so
    // there it is the sides, above the bound of 256, that are refused. -1 cannot be a count.
    for (const Bad& bad : {Bad{8, 3, 3}, Bad{10, 3, 3}, Bad{90000, 300, 300}, Bad{-1, 3, 3}}) {
        SCOPED_TRACE(testing::Message() << bad.count << " cells of " << bad.columns << " x " << bad.rows);
        EXPECT_FALSE(Read(NumbersRecord(bad.count, bad.columns, bad.rows, bad.count > 0 ? bad.count : 9)));
    }
}

TEST(CarryGameRecords, GridSidesAboveTheBoundAreRefusedBySetters) {
    MiniGameDriver game(kCarryGameRecordsNumbers);
    // 256 is the largest side taken and 257 the first refused. The field is unsigned, so -1 would
    // turn into 4294967295 if it were stored.
    EXPECT_TRUE(game.Set(u"m_dwNumColumns", kv3test::IntValue(256)));
    for (int32_t side : {257, 300, -1}) {
        EXPECT_FALSE(game.Set(u"m_dwNumColumns", kv3test::IntValue(side))) << side;
        EXPECT_FALSE(game.Set(u"m_dwNumRows", kv3test::IntValue(side))) << side;
    }
    // The refused writes left the value of the accepted one.
    EXPECT_EQ(game.As<CGFourNumbersPuzzleLevelObject>()->m_dwNumColumns, 256u);
}

// ---- Refused sub-records ----

TEST(CarryGameRecords, AParticleRecordOfAnUnknownKindOrAGeometryOfAnotherKindFailsTheRecord) {
    auto piece = Box(40.0f, 40.0f, 20.0f, 20.0f);
    const std::vector<uint8_t> unknownEffect = placetest::LevelRecord(kCarryGameRecordsLogic, [&](RecordBuilder& b) {
        b.Int(1).Str(u"logicpuzzle_").Vec({});
        b.Float(0.0f).Float(0.0f).Float(400.0f).Float(300.0f).Float(0.0f);
        b.Int(-1).Int(-1).Float(10.0f).Int(2);
        // A template is announced, of the unknown kind 999. The zeros after it give the reader
        // bytes to go on with, so the failure is not simply that of a record ending early.
        b.Int(1).Int(999);
        for (int32_t i = 0; i < 32; ++i) b.Int(0);
    });
    EXPECT_FALSE(Read(unknownEffect));
    const std::vector<uint8_t> otherGeometry = placetest::LevelRecord(kCarryGameRecordsLogic, [&](RecordBuilder& b) {
        LogicHead(b);
        b.Int(1).Int(1).Int(2);
        for (int32_t i = 0; i < 32; ++i) b.Int(0);
    });
    EXPECT_FALSE(Read(otherGeometry));
    for (int32_t count : {-1, 65537, 2147483647}) {
        const std::vector<uint8_t> bytes = placetest::LevelRecord(kCarryGameRecordsLogic, [&](RecordBuilder& b) {
            LogicHead(b);
            b.Int(count);
            // A piece without geometry takes six words: the zero word, then position, on-own-place
            // and place. Seven for each of 65537 pieces is more than enough, so that record is
            // refused for its count and not for running short.
            for (int32_t i = 0; i < (count == 65537 ? 65537 * 7 : 16); ++i) b.Int(0);
        });
        EXPECT_FALSE(Read(bytes)) << count;
    }
}

TEST(CarryGameRecords, AFailedLoadLeavesTheGameCleanedUpAndUsable) {
    // The game starts full of tiles and scenery, so the empty lists after the failure show that
    // the load cleared them and did not leave half-read ones.
    MiniGameDriver game = PlayedNumbers();
    // Ten cells for a 3 x 3 grid; the failure comes late, after the tray tile has been read.
    std::vector<uint8_t> bytes = NumbersRecord(10, 3, 3, 9);
    CGMemFile file(256, eventtest::kReadWrite);
    testing_support::RecordKitFill(file, bytes, bytes.size());
    int32_t kind = 0;
    // The record begins with the kind, which picks the class to make; the game exists already, so
    // its own Load starts after it.
    ASSERT_EQ(file.Read(&kind, 4), 4u);
    EXPECT_FALSE(game->Load(&file, nullptr, nullptr, false));
    auto* board = game.As<CGFourNumbersPuzzleLevelObject>();
    EXPECT_EQ(board->m_arrPuzzle.GetCount(), 0);
    EXPECT_EQ(board->GridCells(), 0);
    // The cleaned game must still take a command and write a record that reads.
    game.Button(u"m_btnSkip");
    EXPECT_TRUE(Read(game.Record()));
}

}  // namespace
}  // namespace KV3
