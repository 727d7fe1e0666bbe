// The pipe and extended pipe games as the factory makes them: class ids,
// names, flags, property blocks, the commands they take and the seeded
// starts of the engine generator.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "foundation/CEditParamValue.h"
#include "foundation/KindTable.h"
#include "minigames/common/CGMiniGameLevelObject.h"
#include "minigames/placement/CGGamePipeExtLevelObject.h"
#include "minigames/placement/CGGamePipeLevelObject.h"
#include "platform/os/Random.h"
#include "scene/CGLogicEvent.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/minigames/placement/PlacementTestSupport.h"
#include "tests/support/MiniGameDriver.h"

namespace KV3 {
namespace {

using kv3test::MiniGameDriver;
using placetest::Held;
using placetest::Piece;

constexpr int32_t kPipe = CGGamePipeLevelObject::kKind;
constexpr int32_t kPipeExt = CGGamePipeExtLevelObject::kKind;

std::string Narrow(const char16_t* text) { return eventtest::Narrow(text); }

// The two games share flags, property count and most of their block; they differ in ids, names and
// one property, which is the piece array in the extended game and the sector count in the plain
// one. A null array name in the table selects the plain game's checks.
TEST(PipeGameKinds, EachKindMakesItsGameWithItsDefaultsAndPropertyBlock) {
    struct Case {
        int32_t kind;
        int32_t classId;
        const char* name;
        const char16_t* group;
        const char16_t* array;
    };
    for (const Case& c : {Case{kPipe, 1037, "pipe_", u"Pipe Level Object", nullptr},
                          Case{kPipeExt, 1038, "pipe_ext_", u"PipeExt Level Object", u"m_arrPuzzle"}}) {
        SCOPED_TRACE(c.kind);
        ASSERT_NE(CGLevelObject::Kinds().Find(c.kind), nullptr);
        EXPECT_EQ(CGLevelObject::Kinds().Find(c.kind)->classId, c.classId);
        MiniGameDriver game(c.kind);
        ASSERT_TRUE(game);
        EXPECT_EQ(game->GetClassID(), c.classId);
        EXPECT_EQ(game->GetCLSID(), c.kind);
        EXPECT_EQ(Narrow(game->GetName()), c.name);
        // The flags differ from the available ones in bit 0 alone, the bit that completion sets
        // later.
        EXPECT_EQ(game->m_nFlags, 0x40000006u);
        EXPECT_EQ(game->m_nAvailableFlags, 0x40000007u);
        // Indexes 0 to 41 come before this block. The group opens at 42 and closes at 49 under the
        // same name with two underscores in front, and index 50 is past the end and gives null. A
        // property added to either game or to its base shifts these numbers.
        EXPECT_EQ(game->GetPropertyCount(), 50);
        EXPECT_EQ(Narrow(game->GetPropertyName(42)), Narrow(c.group));
        EXPECT_EQ(Narrow(game->GetPropertyName(49)), "__" + Narrow(c.group));
        EXPECT_EQ(game->GetPropertyName(50), nullptr);
        EXPECT_EQ(game->GetPropertyType(c.group), nEPT_GroupBegin);
        struct Row {
            const char16_t* name;
            int32_t type;
            const char* caption;
        };
        for (const Row& row : {Row{u"m_vPos", nEPT_Vector3, "Position"}, Row{u"m_rcGame", nEPT_Rect, "Game Rect"},
                               Row{u"m_strSndFilename", nEPT_FileName, "Effect sound"},
                               Row{u"m_btnInit", nEPT_Command, "Init Game"},
                               Row{u"m_btnSkip", nEPT_Command, "Skip Game"}}) {
            EXPECT_EQ(game->GetPropertyType(row.name), row.type) << Narrow(row.name);
            EXPECT_EQ(Narrow(game->GetPropertyCaption(row.name)), row.caption);
        }
        // Reading a button gives a true boolean although its type is a command.
        for (const char16_t* button : {u"m_btnInit", u"m_btnSkip"}) {
            const CEditParamValue value = game.Get(button);
            EXPECT_EQ(value.m_nType, nEPT_Bool);
            EXPECT_TRUE(value.m_blValue);
        }
        const CEditParamValue sound = game.Get(u"m_strSndFilename");
        EXPECT_EQ(sound.m_nType, nEPT_FileName);
        // The expected number is a size in bytes: 71 units of two bytes each.
        EXPECT_EQ(sound.m_strFilter.GetLength() * 2, 142);
        if (c.array) {
            EXPECT_EQ(game->GetPropertyType(c.array), nEPT_Array);
            EXPECT_EQ(Narrow(game->GetPropertyCaption(c.array)), "Puzzle Array");
            EXPECT_EQ(game->GetArrayElementType(c.array), nEPT_Object);
        } else {
            EXPECT_EQ(game->GetPropertyType(u"m_nSectorsCount"), nEPT_Int);
            EXPECT_EQ(Narrow(game->GetPropertyCaption(u"m_nSectorsCount")), "Sectors Count");
        }
        testing_support::EditParamsConformanceOptions options;
        // Writing a button starts or skips the game instead of storing a value, so writing it and
        // reading it back would prove nothing and disturb the object under test.
        options.skipRoundTrip = {u"m_btnInit", u"m_btnSkip"};
        options.unknownCaptionIsName = true;
        testing_support::ExpectEditParamsConformance(*game.get(), options);
    }
}

// The piece is fetched through the game's array property and examined as a plain property object,
// the way an editor would meet it. Only afterwards is it cast to its own type, to see what the
// setters really stored.
TEST(PipeGameKinds, PiecesOfTheExtendedGameListTheirSymmetryAndGeometry) {
    MiniGameDriver game(kPipeExt);
    ASSERT_EQ(game.AddElement(u"m_arrPuzzle"), 0);
    CEditParamValue element;
    ASSERT_TRUE(game->GetArrayElement(u"m_arrPuzzle", 0, element));
    Held<CEditParams> piece(element.GetObjectRef());
    ASSERT_TRUE(piece);
    EXPECT_EQ(piece->GetClassID(), 0);
    EXPECT_EQ(piece->GetPropertyCount(), 2);
    EXPECT_EQ(Narrow(piece->GetPropertyName(0)), "m_blSymmetry");
    EXPECT_EQ(Narrow(piece->GetPropertyName(1)), "m_pGeometry");
    EXPECT_EQ(piece->GetPropertyType(u"m_blSymmetry"), nEPT_Bool);
    EXPECT_EQ(Narrow(piece->GetPropertyCaption(u"m_blSymmetry")), "Symmetry");
    EXPECT_EQ(piece->GetPropertyType(u"m_pGeometry"), nEPT_Object);
    EXPECT_EQ(Narrow(piece->GetPropertyCaption(u"m_pGeometry")), "Geometry");
    EXPECT_EQ(piece->GetPropertyClassID(u"m_blSymmetry"), 0);
    // Only a geometry is taken; another object is ignored, the call answered.
    Held<CGExpSimpleGeometryR> geometry = Piece(0.0f, 0.0f);
    EXPECT_TRUE(piece->SetProperty(u"m_pGeometry", kv3test::ObjectValue(geometry.get())));
    Held<CGCmdEvent> notGeometry(new CGCmdEvent());
    // The answer is true for the wrong object as well, so the return value does not tell whether
    // the geometry was taken; the check on the stored pointer below does.
    EXPECT_TRUE(piece->SetProperty(u"m_pGeometry", kv3test::ObjectValue(notGeometry.get())));
    auto* typed = dynamic_cast<CGGamePipeExtLevelObject::CGPipeElement*>(piece.get());
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->m_pGeometry.Peek(), geometry.get());
    // A mismatch of the value's type is refused with false, unlike an object of the wrong class,
    // and leaves the old value.
    EXPECT_FALSE(piece->SetProperty(u"m_blSymmetry", kv3test::IntValue(1))) << "a value of another type";
    EXPECT_FALSE(typed->m_blSymmetry);
    EXPECT_TRUE(piece->SetProperty(u"m_blSymmetry", kv3test::BoolValue(true)));
    EXPECT_TRUE(typed->m_blSymmetry);
    testing_support::ExpectEditParamsConformance(*piece.get());
}

// Failed calls are mixed in with good ones, and the sizes checked between them show that a refused
// index leaves the array as it was.
TEST(PipeGameKinds, TheArrayOperationsAddRemoveClearAndSwapPieces) {
    MiniGameDriver game(kPipeExt);
    auto* ext = game.As<CGGamePipeExtLevelObject>();
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(game.AddElement(u"m_arrPuzzle"), i);
    EXPECT_EQ(game->GetArraySize(u"m_arrPuzzle"), 3);
    // Plain pointers that do not own the pieces. They show that a swap exchanges the pieces
    // themselves and not their contents, and they are not used again once a piece has been
    // removed.
    CGGamePipeExtLevelObject::CGPipeElement* first = ext->m_arrPuzzle.GetItems()[0];
    CGGamePipeExtLevelObject::CGPipeElement* last = ext->m_arrPuzzle.GetItems()[2];
    EXPECT_TRUE(game->SwapArrayElements(u"m_arrPuzzle", 0, 2));
    EXPECT_EQ(ext->m_arrPuzzle.GetItems()[0], last);
    EXPECT_EQ(ext->m_arrPuzzle.GetItems()[2], first);
    // Index 3 equals the size and is the first one out of range; -1 covers the other end.
    EXPECT_FALSE(game->SwapArrayElements(u"m_arrPuzzle", 0, 3));
    EXPECT_FALSE(game->SwapArrayElements(u"m_arrPuzzle", -1, 0));
    EXPECT_FALSE(game->RemoveArrayElement(u"m_arrPuzzle", 3));
    EXPECT_TRUE(game->RemoveArrayElement(u"m_arrPuzzle", 0));
    EXPECT_EQ(game->GetArraySize(u"m_arrPuzzle"), 2);
    CEditParamValue value;
    EXPECT_FALSE(game->GetArrayElement(u"m_arrPuzzle", 2, value));
    EXPECT_FALSE(game->InsertNewArrayElement(u"m_arrPuzzle", 0)) << "inserting is not offered";
    EXPECT_TRUE(game->ClearArray(u"m_arrPuzzle"));
    EXPECT_EQ(game->GetArraySize(u"m_arrPuzzle"), 0);
    // An unknown array name counts as empty, and adding to it gives -1 instead of an index.
    EXPECT_EQ(game->GetArraySize(u"m_arrOther"), 0);
    EXPECT_EQ(game->AddNewArrayElement(u"m_arrOther"), -1);
}

// A game whose flag notices are recorded.
class NoticedPipe : public CGGamePipeLevelObject {
public:
    // The bits are gathered over all calls, so a single wrong notice stays visible to the end of
    // the test. The call is passed on so that the game behaves as usual.
    void OnFlagsChanged(uint32_t set, uint32_t cleared) override {
        heardSet |= set;
        heardCleared |= cleared;
        CGGamePipeLevelObject::OnFlagsChanged(set, cleared);
    }
    uint32_t heardSet = 0;
    uint32_t heardCleared = 0;
};

// Being processed and having an effect are separate: the table's commands all come back as
// processed, but only some of them complete the game.
TEST(PipeGameKinds, CommandsSkipOnIdThirteenAndTheSkipTextOnlyAndAreAlwaysMarkedProcessed) {
    struct Case {
        int32_t id;            // -1: a command-string event instead
        const char16_t* text;  // null: a text without characters
        bool skips;
    };
    // The neighbours 12 and 14 show that id 13 is matched exactly. The text is compared whole and
    // with its case, so "SKIP_BTN" and "btn_skip" do nothing, while a command without characters
    // skips just like "skip_btn".
    const Case cases[] = {
        {13, nullptr, true},           {12, nullptr, false},         {14, nullptr, false},
        {0, nullptr, false},           {-1, u"skip_btn", true},      {-1, nullptr, true},
        {-1, u"btn_skip", false},      {-1, u"SKIP_BTN", false},     {-1, u"reset", false},
        {-1, u"left", false},
    };
    for (int32_t kind : {kPipe, kPipeExt}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " id " << c.id << " text "
                                            << (c.text ? Narrow(c.text) : "(none)"));
            // Every row gets a new game, because a completion bit set by one command would hide
            // the result of the next.
            MiniGameDriver game(kind);
            const bool processed = c.id >= 0 ? game.Command(c.id) : game.CommandText(c.text);
            EXPECT_TRUE(processed);
            EXPECT_EQ(game.CompletionBits(), c.skips ? 0x1u : 0u);
        }
        // Other kinds reach the base: a logic event clears Visible.
        MiniGameDriver game(kind);
        Held<CGLogicEvent> logic(new CGLogicEvent());
        logic->m_nOff = EGLevObjFlags_Visible;
        game->ExecuteEvent(logic.get());
        EXPECT_EQ(game->m_nFlags & EGLevObjFlags_Visible, 0u) << "kind " << kind;
    }
}

// Completion takes the flags from 0x40000006 to 0x40000007. The notice must name bit 0 alone: bits
// that were already set are not reported again, and none is reported as cleared.
TEST(PipeGameKinds, CompletionSetsOnlyTheAvailableAutoLogicBitAndNoticesIt) {
    // The game is handed over with release, so the driver owns it from here and the holder is left
    // empty.
    Held<NoticedPipe> pipe(new NoticedPipe());
    MiniGameDriver game(pipe.release());
    game.Button(u"m_btnSkip");
    EXPECT_EQ(game->m_nFlags, 0x40000007u);
    auto* noticed = game.As<NoticedPipe>();
    EXPECT_EQ(noticed->heardSet, 0x1u);
    EXPECT_EQ(noticed->heardCleared, 0u);
}

TEST(PipeGameKinds, SectorCountsBelowTwoAreRefusedAndTheOldCountKept) {
    MiniGameDriver game(kPipe);
    auto* pipe = game.As<CGGamePipeLevelObject>();
    // A valid count is stored first, so that a refused value can be told from one that was
    // accepted or reset.
    EXPECT_TRUE(game.Set(u"m_nSectorsCount", kv3test::IntValue(6)));
    for (int32_t count : {0, 1, -5}) {
        EXPECT_FALSE(game.Set(u"m_nSectorsCount", kv3test::IntValue(count))) << count;
        EXPECT_EQ(pipe->GetSectorsCount(), 6);
    }
    EXPECT_EQ(game.Get(u"m_nSectorsCount").m_nValue, 6);
    // Two is the lowest count taken.
    EXPECT_TRUE(game.Set(u"m_nSectorsCount", kv3test::IntValue(2)));
}

// The first four values are pinned before the games are checked, so a failure tells whether the
// generator or a game's use of it changed. The expected starts below follow from these values by
// simple remainders.
TEST(PipeGameKinds, SeedOneStartsThePiecesAtTheDocumentedSectorsAndTurns) {
    plat::Random::Seed(1);
    EXPECT_EQ(plat::Random::Next(), 41);
    EXPECT_EQ(plat::Random::Next(), 18467);
    EXPECT_EQ(plat::Random::Next(), 6334);
    EXPECT_EQ(plat::Random::Next(), 26500);

    MiniGameDriver pipeGame(kPipe);
    auto* pipe = pipeGame.As<CGGamePipeLevelObject>();
    for (int32_t i = 0; i < 4; ++i) pipe->m_arrPieces.push_back(placetest::PipePiece(30.0f + 50.0f * i, 30.0f));
    // NewGame seeds the generator again, so the four values read above do not shift the pieces.
    pipeGame.NewGame(1);
    // These fit 1 + value % 3 for four sectors: 41 % 3 is 2 and gives 3, 6334 % 3 is 1 and gives
    // 2. Sector 0 cannot come out this way, so all four pieces start open.
    const uint32_t sectors[] = {3, 3, 2, 2};
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(pipe->m_arrPieces[i].m_nSector, sectors[i]) << i;
        // A quarter turn, the full circle divided by four sectors.
        EXPECT_EQ(pipe->m_arrPieces[i].m_fSectorStep, 1.5707964f);
    }
    EXPECT_EQ(pipe->m_nOpenCount, 4);

    MiniGameDriver game(kPipeExt);
    auto* ext = game.As<CGGamePipeExtLevelObject>();
    for (int32_t i = 0; i < 4; ++i) {
        ASSERT_EQ(game.AddElement(u"m_arrPuzzle"), i);
        Held<CGExpSimpleGeometryR> geometry = Piece(30.0f + 50.0f * i, 30.0f);
        game.SetElement(u"m_arrPuzzle", i, u"m_pGeometry", kv3test::ObjectValue(geometry.get()));
    }
    game.SetElement(u"m_arrPuzzle", 2, u"m_blSymmetry", kv3test::BoolValue(true));
    game.NewGame(1);
    // These are the values modulo 4: 41 gives 1, 18467 gives 3, 6334 gives 2 and 26500 gives 0.
    // Unlike the plain game, a piece may start at 0 here.
    const int32_t turns[] = {1, 3, 2, 0};
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(ext->m_arrPuzzle.GetItems()[i]->m_nTurn, turns[i]) << i;
    // Turns 1 and 3 are open. The piece at turn 0 is in place, and the symmetrical one at turn 2
    // counts as in place too, because a half turn looks the same.
    EXPECT_EQ(ext->m_nOpenCount, 2);
}

// Forty seeds are tried because a plain remainder would sometimes solve a small board at once:
// seed 3 draws 48 first, which is 0 modulo 4 and would leave a single piece in place. The start
// has to avoid that for symmetrical pieces too, where turn 2 also counts as solved.
TEST(PipeGameKinds, ExtendedStartsNeverComeOutSolvedAndLeavePiecesWithoutGeometryAtZero) {
    struct Case {
        int32_t pieces;      // pieces with a geometry, first
        int32_t bare;        // pieces without a geometry after them
        bool symmetric;
    };
    // The last row has no piece with a geometry, so nothing can be open and its count stays 0.
    for (const Case& c : {Case{1, 0, false}, Case{1, 0, true}, Case{2, 3, true}, Case{0, 2, false}}) {
        for (uint32_t seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE(testing::Message() << c.pieces << " + " << c.bare << " seed " << seed);
            MiniGameDriver game(kPipeExt);
            auto* ext = game.As<CGGamePipeExtLevelObject>();
            for (int32_t i = 0; i < c.pieces + c.bare; ++i) {
                game.AddElement(u"m_arrPuzzle");
                game.SetElement(u"m_arrPuzzle", i, u"m_blSymmetry", kv3test::BoolValue(c.symmetric));
                // Pieces after the first c.pieces get the symmetry flag but no geometry.
                if (i >= c.pieces) continue;
                Held<CGExpSimpleGeometryR> geometry = Piece(30.0f + 50.0f * i, 30.0f);
                game.SetElement(u"m_arrPuzzle", i, u"m_pGeometry", kv3test::ObjectValue(geometry.get()));
            }
            game.NewGame(seed);
            // The stored count is compared with a fresh count over the pieces, so the two cannot
            // drift apart at the start.
            EXPECT_EQ(ext->m_nOpenCount, ext->CountOpen());
            // Both sides are booleans: some piece is open exactly when at least one has a
            // geometry.
            EXPECT_EQ(ext->m_nOpenCount > 0, c.pieces > 0);
            for (int32_t i = c.pieces; i < c.pieces + c.bare; ++i)
                EXPECT_EQ(ext->m_arrPuzzle.GetItems()[i]->m_nTurn, 0);
        }
    }
}

}  // namespace
}  // namespace KV3
