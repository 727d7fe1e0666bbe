// The pipe games' level records and saved states: exact bytes, copies,
// cuts, dropped and kept entries, refused counts and geometries.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "foundation/CGMemFile.h"
#include "minigames/placement/CGGamePipeExtLevelObject.h"
#include "minigames/placement/CGGamePipeLevelObject.h"
#include "tests/minigames/placement/PlacementTestSupport.h"
#include "tests/support/MiniGameDriver.h"
#include "tests/support/RecordKit.h"

namespace KV3 {
namespace {

using kv3test::MiniGameDriver;
using placetest::Held;
using placetest::Piece;
using placetest::RecordBuilder;

constexpr int32_t kPipeGameRecordsPipe = CGGamePipeLevelObject::kKind;
constexpr int32_t kPipeGameRecordsPipeExt = CGGamePipeExtLevelObject::kKind;

// The two streams of a saved state; the second left out when `second` is
// false.
struct SavedState {
    // Enough by itself to restore the pieces with their sectors or turns, though without their
    // geometries.
    std::vector<uint8_t> state;
    std::vector<uint8_t> second;
};

// The check on SaveState does not stop the helper, so after a failed save the caller still gets
// whatever bytes were written, and the test is marked as failed.
SavedState SaveState(CGLevelObject& game, bool second) {
    CGMemFile a(256, eventtest::kReadWrite);
    CGMemFile b(256, eventtest::kReadWrite);
    EXPECT_TRUE(game.SaveState(&a, second ? &b : nullptr));
    return {testing_support::RecordKitBytes(a), second ? testing_support::RecordKitBytes(b) : std::vector<uint8_t>{}};
}

// Both files are local and gone when this returns, so the restored game must have read all it
// needs by then. A state that cannot be restored gives a driver that tests false, which callers
// check before using it.
MiniGameDriver FromState(const SavedState& saved, bool second) {
    CGMemFile a(256, eventtest::kReadWrite);
    CGMemFile b(256, eventtest::kReadWrite);
    testing_support::RecordKitFill(a, saved.state, saved.state.size());
    testing_support::RecordKitFill(b, saved.second, saved.second.size());
    return MiniGameDriver(
        CGLevelObject::CreateFromStateFile(&a, second ? &b : nullptr, placetest::GeometryRenderer(), nullptr, false));
}

// A two-piece pipe record: one piece at sector 3, one at sector 0.
std::vector<uint8_t> TwoPiecePipe(CGExpSimpleGeometryR& a, CGExpSimpleGeometryR& b, int32_t open = 1) {
    return placetest::LevelRecord(kPipeGameRecordsPipe, [&](RecordBuilder& r) {
        placetest::WritePipeHead(r, 4, open, 2);
        placetest::WriteGeometry(r, a);
        r.Int(3).Float(1.5707964f);
        placetest::WriteGeometry(r, b);
        r.Int(0).Float(1.5707964f);
    });
}

TEST(PipeGameRecords, ATwoPiecePipeRecordReadsAndWritesTheSameBytes) {
    Held<CGExpSimpleGeometryR> a = Piece(40.0f, 40.0f);
    Held<CGExpSimpleGeometryR> b = Piece(100.0f, 40.0f);
    const std::vector<uint8_t> bytes = TwoPiecePipe(*a, *b);
    MiniGameDriver game = MiniGameDriver::FromRecord(bytes, placetest::GeometryRenderer());
    ASSERT_TRUE(game);
    auto* pipe = game.As<CGGamePipeLevelObject>();
    ASSERT_EQ(pipe->m_arrPieces.size(), 2u);
    EXPECT_EQ(pipe->m_arrPieces[0].m_nSector, 3u);
    EXPECT_EQ(pipe->m_arrPieces[1].m_nSector, 0u);
    EXPECT_EQ(pipe->GetSectorsCount(), 4);
    EXPECT_EQ(pipe->m_vPos, (CGVector3{10.0f, 20.0f, 0.5f}));
    EXPECT_EQ(pipe->m_nOpenCount, 1);
    // The bytes can match because the stored open count of 1 is also what loading counts from the
    // two pieces; a head with a wrong count would not come back the same.
    EXPECT_EQ(game.Record(), bytes);
}

// Sectors 3 and 0 mean one open piece, whatever the head says. If a stored 0 were believed, the
// game would load as solved and not capture the mouse with a piece still open; a stored 7 could
// not be brought down to 0 by closing the one open piece.
TEST(PipeGameRecords, TheOpenCountIsCountedAgainFromThePiecesKept) {
    Held<CGExpSimpleGeometryR> a = Piece(40.0f, 40.0f);
    Held<CGExpSimpleGeometryR> b = Piece(100.0f, 40.0f);
    for (int32_t stored : {0, 2, 7}) {
        MiniGameDriver game = MiniGameDriver::FromRecord(TwoPiecePipe(*a, *b, stored), placetest::GeometryRenderer());
        ASSERT_TRUE(game);
        EXPECT_EQ(game.As<CGGamePipeLevelObject>()->m_nOpenCount, 1) << stored;
        EXPECT_TRUE(game->CapturesMouse());
    }
}

TEST(PipeGameRecords, APipeEntryWithoutGeometryIsDroppedAnExtendedOneKept) {
    Held<CGExpSimpleGeometryR> a = Piece(40.0f, 40.0f);
    const std::vector<uint8_t> pipeBytes = placetest::LevelRecord(kPipeGameRecordsPipe, [&](RecordBuilder& r) {
        placetest::WritePipeHead(r, 4, 2, 2);
        // An entry without geometry is this single 0 in a pipe record, with no sector or step
        // after it. Reading those anyway would shift the next entry, whose sector 2 is checked
        // below.
        r.Int(0);
        placetest::WriteGeometry(r, *a);
        r.Int(2).Float(1.5707964f);
    });
    MiniGameDriver pipe = MiniGameDriver::FromRecord(pipeBytes, placetest::GeometryRenderer());
    ASSERT_TRUE(pipe);
    ASSERT_EQ(pipe.As<CGGamePipeLevelObject>()->m_arrPieces.size(), 1u);
    EXPECT_EQ(pipe.As<CGGamePipeLevelObject>()->m_arrPieces[0].m_nSector, 2u);
    // The head claimed two open pieces, but one entry was dropped, so the count follows the piece
    // that is left.
    EXPECT_EQ(pipe.As<CGGamePipeLevelObject>()->m_nOpenCount, 1);

    const std::vector<uint8_t> extBytes = placetest::LevelRecord(kPipeGameRecordsPipeExt, [&](RecordBuilder& r) {
        placetest::WritePipeExtHead(r, 1, 2);
        // Unlike a pipe entry, an extended one goes on with its turn and symmetry byte when the
        // geometry is missing, which is why it can be kept and written back.
        r.Int(0).Int(1).Byte(false);
        placetest::WriteGeometry(r, *a);
        r.Int(2).Byte(true);
    });
    MiniGameDriver ext = MiniGameDriver::FromRecord(extBytes, placetest::GeometryRenderer());
    ASSERT_TRUE(ext);
    auto* game = ext.As<CGGamePipeExtLevelObject>();
    ASSERT_EQ(game->m_arrPuzzle.GetCount(), 2);
    EXPECT_FALSE(game->m_arrPuzzle.GetItems()[0]->m_pGeometry);
    EXPECT_EQ(game->m_arrPuzzle.GetItems()[0]->m_nTurn, 1);
    EXPECT_TRUE(game->m_arrPuzzle.GetItems()[1]->m_blSymmetry);
    EXPECT_EQ(game->m_nOpenCount, 1) << "the bare piece at turn 1 is open, the symmetric one at 2 is not";
    // Both entries are kept and the stored open count of 1 agrees with the pieces, so nothing in
    // the record changes on the way through.
    EXPECT_EQ(ext.Record(), extBytes);
}

// Both games with pieces in several states, as the editor and play leave them.
MiniGameDriver PlayedGame(int32_t kind) {
    // No sound manager is given, so the sound is just a name in the record. The pieces are added
    // before NewGame, which then gives them their seeded starts; callers compare a restored game
    // with this one and do not rely on particular sectors.
    MiniGameDriver game(kind);
    game.Set(u"m_vPos", kv3test::VectorValue({3.0f, 4.0f, 0.25f}));
    game.Set(u"m_rcGame", kv3test::RectValue({1.0f, 2.0f, 300.0f, 200.0f, 0.5f}));
    game.Set(u"m_strSndFilename", kv3test::FileValue(u"turn.ogg"));
    if (auto* pipe = game.As<CGGamePipeLevelObject>()) {
        game.Set(u"m_nSectorsCount", kv3test::IntValue(6));
        for (int32_t i = 0; i < 3; ++i) pipe->m_arrPieces.push_back(placetest::PipePiece(40.0f * i, 40.0f));
    } else {
        for (int32_t i = 0; i < 3; ++i) {
            game.AddElement(u"m_arrPuzzle");
            game.SetElement(u"m_arrPuzzle", i, u"m_blSymmetry", kv3test::BoolValue(i == 1));
            // The third extended piece stays without geometry, so the records and states made from
            // this game also cover a bare entry.
            if (i == 2) continue;
            Held<CGExpSimpleGeometryR> geometry = Piece(40.0f * i, 40.0f);
            game.SetElement(u"m_arrPuzzle", i, u"m_pGeometry", kv3test::ObjectValue(geometry.get()));
        }
    }
    game.NewGame(11);
    return game;
}

TEST(PipeGameRecords, RecordsCopyByteForByteAndEveryCutFails) {
    for (int32_t kind : {kPipeGameRecordsPipe, kPipeGameRecordsPipeExt}) {
        SCOPED_TRACE(kind);
        MiniGameDriver game = PlayedGame(kind);
        const std::vector<uint8_t> bytes = game.Record();
        MiniGameDriver back = MiniGameDriver::FromRecord(bytes, placetest::GeometryRenderer());
        ASSERT_TRUE(back);
        EXPECT_EQ(back.Record(), bytes);
        // Whether the mouse is captured depends on open pieces, so this compares the open state
        // that loading worked out with that of the played game.
        EXPECT_EQ(back->CapturesMouse(), game->CapturesMouse());
        // The callback reports whether a cut record still made an object, which must not happen at
        // any length; the holder releases an object that was made after all. A new field at the
        // end of the record must therefore be required when reading, or the cut just before it
        // would load.
        testing_support::ExpectEveryTruncationFails(bytes, [](CGFile& file) {
            return Held<CGLevelObject>(CGLevelObject::CreateFromFile(&file, nullptr, nullptr, false)) != nullptr;
        });
    }
}

// The game goes through three generations: the played one, `back` restored from its state, and
// `third` restored from the state of `back`. Byte equality of the state stream is asked between
// the last two, while the resource stream must already match after the first restore.
TEST(PipeGameRecords, SavedStatesKeepTheGameWithAndWithoutTheResourceStream) {
    for (int32_t kind : {kPipeGameRecordsPipe, kPipeGameRecordsPipeExt}) {
        for (bool second : {true, false}) {
            SCOPED_TRACE(testing::Message() << kind << (second ? " with" : " without") << " resources");
            MiniGameDriver game = PlayedGame(kind);
            const SavedState saved = SaveState(*game.get(), second);
            MiniGameDriver back = FromState(saved, second);
            ASSERT_TRUE(back);
            // A restored object keeps where its resources start; from then on
            // the state copies byte for byte.
            const SavedState again = SaveState(*back.get(), second);
            MiniGameDriver third = FromState(again, second);
            ASSERT_TRUE(third);
            const SavedState last = SaveState(*third.get(), second);
            EXPECT_EQ(last.state, again.state);
            EXPECT_EQ(last.second, again.second);
            EXPECT_EQ(again.second, saved.second);
            EXPECT_EQ(back->CapturesMouse(), game->CapturesMouse());
            if (auto* pipe = back.As<CGGamePipeLevelObject>()) {
                // All three pieces survive even without the resource stream, when their geometries
                // are null. This differs from a level record, where a pipe entry without geometry
                // is dropped.
                ASSERT_EQ(pipe->m_arrPieces.size(), 3u);
                EXPECT_EQ(static_cast<bool>(pipe->m_arrPieces[0].m_pGeometry), second);
                // The sector is part of the state stream, so it must come back in both rounds,
                // with or without resources.
                EXPECT_EQ(pipe->m_arrPieces[2].m_nSector, game.As<CGGamePipeLevelObject>()->m_arrPieces[2].m_nSector);
            } else {
                auto* ext = back.As<CGGamePipeExtLevelObject>();
                ASSERT_EQ(ext->m_arrPuzzle.GetCount(), 3);
                EXPECT_EQ(static_cast<bool>(ext->m_arrPuzzle.GetItems()[0]->m_pGeometry), second);
                EXPECT_TRUE(ext->m_arrPuzzle.GetItems()[1]->m_blSymmetry);
            }
            // Just the state stream is cut; the resource stream is left out here in both rounds.
            testing_support::ExpectEveryTruncationFails(saved.state, [](CGFile& file) {
                return Held<CGLevelObject>(CGLevelObject::CreateFromStateFile(&file, nullptr, nullptr, nullptr,
                                                                             false)) != nullptr;
            });
        }
    }
}

TEST(PipeGameRecords, CountsOutsideTheBoundsAndGeometriesOfAnotherKindFailTheRecord) {
    Held<CGExpSimpleGeometryR> a = Piece(40.0f, 40.0f);
    for (int32_t kind : {kPipeGameRecordsPipe, kPipeGameRecordsPipeExt}) {
        // Hides the difference between the two heads, as the plain game has a sector count that
        // the extended one lacks. The open count is written as 0, which does not matter because
        // these records must not load.
        auto head = [&](RecordBuilder& r, int32_t count) {
            if (kind == kPipeGameRecordsPipe) {
                placetest::WritePipeHead(r, 4, 0, count);
            } else {
                placetest::WritePipeExtHead(r, 0, count);
            }
        };
        for (int32_t count : {-1, 65537, 2147483647}) {
            SCOPED_TRACE(testing::Message() << kind << " count " << count);
            // Enough bytes after the count that only the bound refuses it.
            const std::vector<uint8_t> bytes = placetest::LevelRecord(kind, [&](RecordBuilder& r) {
                head(r, count);
                // An entry without geometry takes 4 bytes in a pipe record and 9 in an extended
                // one, so 65537 of them need at most 589833 bytes. Three ints for each give
                // 786444, and the record cannot fail by running out of data.
                for (int32_t i = 0; i < (count == 65537 ? 65537 * 3 : 16); ++i) r.Int(0);
            });
            EXPECT_FALSE(MiniGameDriver::FromRecord(bytes, placetest::GeometryRenderer()));
        }
        // A geometry record of kind 2 inside an entry.
        const std::vector<uint8_t> bytes = placetest::LevelRecord(kind, [&](RecordBuilder& r) {
            // The first of the two entries is valid, so the refusal has to come while reading the
            // second, after one piece has already been read.
            head(r, 2);
            placetest::WriteGeometry(r, *a);
            if (kind == kPipeGameRecordsPipe) {
                r.Int(1).Float(1.0f);
            } else {
                r.Int(1).Byte(false);
            }
            // The 1 says that a geometry follows, where a 0 would say there is none, and the 2 is
            // its kind.
            r.Int(1).Int(2);
            for (int32_t i = 0; i < 16; ++i) r.Int(0);
        });
        EXPECT_FALSE(MiniGameDriver::FromRecord(bytes, placetest::GeometryRenderer())) << kind;
    }
}

// Loading goes into a game that already has three pieces. After the failure neither those nor the
// piece read before the cut may remain, and the empty game must still take a skip and write a
// record that loads.
TEST(PipeGameRecords, AFailedLoadLeavesTheGameCleanedUpAndUsable) {
    MiniGameDriver game = PlayedGame(kPipeGameRecordsPipe);
    Held<CGExpSimpleGeometryR> a = Piece(40.0f, 40.0f);
    std::vector<uint8_t> bytes = TwoPiecePipe(*a, *a);
    // Two bytes less cut into the step of the second piece, the last value of the record, so the
    // first piece is complete when the load fails.
    bytes.resize(bytes.size() - 2);
    CGMemFile file(256, eventtest::kReadWrite);
    testing_support::RecordKitFill(file, bytes, bytes.size());
    int32_t kind = 0;
    // Load starts after the kind, which stands first in the record, so the test has to read those
    // 4 bytes itself.
    ASSERT_EQ(file.Read(&kind, 4), 4u);
    EXPECT_FALSE(game->Load(&file, nullptr, nullptr, false));
    auto* pipe = game.As<CGGamePipeLevelObject>();
    EXPECT_TRUE(pipe->m_arrPieces.empty());
    EXPECT_FALSE(game->CapturesMouse());
    game.Button(u"m_btnSkip");
    EXPECT_TRUE(MiniGameDriver::FromRecord(game.Record(), placetest::GeometryRenderer()));
}

}  // namespace
}  // namespace KV3
