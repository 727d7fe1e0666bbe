// What every tile game shares: the kind table, names, the property block
// frame, the skip command, completion, hit tests, rects and the trembling
// drawing origin.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/CEditParamValue.h"
#include "foundation/CGMatrix.h"
#include "foundation/KindTable.h"
#include "minigames/tiles/CGCatalogLevelObject.h"
#include "minigames/tiles/CGGame15LevelObject.h"
#include "minigames/tiles/CGGameDiceLevelObject.h"
#include "minigames/tiles/CGGameEightLevelObject.h"
#include "minigames/tiles/CGGameSimple15LevelObject.h"
#include "minigames/tiles/CGGameSoundLevelObject.h"
#include "minigames/tiles/CGGameTripletsLevelObject.h"
#include "minigames/tiles/CGPuzzleLevelObject.h"
#include "platform/os/Random.h"
#include "render/CGERTexture.h"
#include "render/CGERenderer.h"
#include "tests/minigames/tiles/TilesTestSupport.h"
#include "tests/render/TextureTestSupport.h"

namespace KV3::tilestest {
namespace {

// Pins down what a freshly made mini-game must report about itself, one row per kind. The kind id
// is what the factory takes and what GetCLSID gives back, while the class code can be shared:
// kinds 9 and 24 both carry 0x40A, so only the kind tells games apart. Table-driven tests make a
// new object for each row, so no state passes between rows; later tests turn to a spied tile-swap
// game for commands and completion, and to a sliding board on a recording device for drawing.
struct SKind {
    int32_t kind;
    int32_t classCode;
    const char* name;
    const char* group;
    const char* displayName;
    uint32_t flags;
    uint32_t available;
};

// Three tests walk this table, so a new row must also hold for the property block and for the
// null-argument calls. In each row the available mask contains all the starting flags. Where it
// adds 0xC1, as for kind 12 (0x40000006 against 0x400000C7), those are the bits that completing a
// game can turn on.
constexpr SKind kKinds[] = {
    {9, 0x40A, "game15_", "Game15 Level Object", "Game 15", 0x40000006, 0x5B000006},
    {11, 0x415, "catalog_", "Catalog Level Object", "Game Catalog", 0x40000006, 0x5B000006},
    {12, 0x412, "triplets_", "GameTriplets Level Object", "Game Triplets", 0x40000006, 0x400000C7},
    {14, 0x40C, "puzzle_", "Puzzle Level Object", "Game Puzzle", 0x60000006, 0x60000007},
    {24, 0x40A, "simple15_", "GameSimple15 Level Object", "Game Simple 15", 0x60000006, 0x7B0000C7},
    {15, 0x440, "lever_", "Lever Level Object", "Lever", 0x60000206, 0x60000206},
    {17, 0x442, "game_clock_", "GameClock Level Object", "Game Clock", 0x40000006, 0x400000C7},
    {18, 0x411, "game8_", "Game Eight Level Object", "Game Eight", 0x20000006, 0x200000C7},
    {19, 0x445, "lights_trigger_", "LightsTrigger Level Object", "Game Lights Trigger", 0x60000006, 0x60000006},
    {20, 0x44D, "game_snd_", "GameSound Level Object", "Game Sound", 0x60000006, 0x600000C7},
    {21, 0x446, "game_dice_", "GameDice Level Object", "Game Dice", 0x200000D6, 0x200000D6},
};

// The kind table's entry and the object made from it are checked separately, since each gives its
// own answer for the class code: the entry through classId, the object through GetClassID.
TEST(MiniGameFrameTest, EachKindIsMadeByTheFactoryWithItsCodeNameAndFlags) {
    for (const SKind& k : kKinds) {
        SCOPED_TRACE(k.name);
        const auto* entry = CGLevelObject::Kinds().Find(k.kind);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->classId, k.classCode);
        EXPECT_EQ(Narrow(entry->name), k.displayName);
        Held<CGLevelObject> game(CGLevelObject::CreateByClassID(k.kind));
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->GetClassID(), k.classCode);
        EXPECT_EQ(game->GetCLSID(), k.kind) << "the kind id is what the record stores first";
        EXPECT_EQ(Narrow(game->GetName()), k.name);
        EXPECT_EQ(game->m_nFlags, k.flags);
        EXPECT_EQ(game->m_nAvailableFlags, k.available);
        CEditParamValue id;
        // Read before the rename below, so it must give the default name; the key looks like a
        // number's but its value is text.
        ASSERT_TRUE(game->GetProperty(u"m_nOBJID", id));
        EXPECT_EQ(Narrow(id.m_strValue.GetText()), k.name) << "the common name property reads the game's name";
        game->SetName(u"renamed");
        EXPECT_EQ(Narrow(game->GetName()), "renamed");
    }
    EXPECT_EQ(CGLevelObject::Kinds().Find(26), nullptr) << "the deprecated cleaning game has no class";
}

TEST(MiniGameFrameTest, TheOwnBlockFollowsTheCommonOneAndIsClosedByItsGroup) {
    for (const SKind& k : kKinds) {
        SCOPED_TRACE(k.name);
        Held<CGLevelObject> game(CGLevelObject::CreateByClassID(k.kind));
        const int32_t count = game->GetPropertyCount();
        // The common block fills indices 0 to 41, so a game's own group opens at 42. The last
        // property closes it under the same name with two underscores in front: "Game 15" is
        // closed by "__Game 15". A property added to or taken from the common block moves this
        // index for every kind.
        EXPECT_EQ(Narrow(game->GetPropertyName(42)), k.group);
        EXPECT_EQ(game->GetPropertyType(game->GetPropertyName(42)), nEPT_GroupBegin);
        EXPECT_EQ(Narrow(game->GetPropertyName(count - 1)), std::string("__") + k.group);
        EXPECT_EQ(game->GetPropertyType(game->GetPropertyName(count - 1)), nEPT_GroupEnd);
    }
}

TEST(MiniGameFrameTest, FileNamesCarryTheImageOrSoundFilter) {
    struct SCase {
        int32_t kind;
        const char16_t* name;
        // Size of the whole filter list in bytes, at two bytes a character: 116 bytes are 58
        // characters. The description read from its start has only 26, so the list goes on behind
        // the first terminator, and the length must count past it.
        int32_t filterBytes;
        const char* firstText;
    };
    const SCase cases[] = {
        {9, u"m_strStateTexFilename", 116, "Image files (*.jpg, *.png)"},
        {9, u"m_strSndFilename", 142, "Sound files (*.ogg, *.mp3, *.wav)"},
        {11, u"m_strCheckTexFilename", 116, "Image files (*.jpg, *.png)"},
        {11, u"m_strWrongSndFilename", 142, "Sound files (*.ogg, *.mp3, *.wav)"},
        {12, u"m_strTexFilename", 116, "Image files (*.jpg, *.png)"},
        {14, u"m_strSndFilename", 142, "Sound files (*.ogg, *.mp3, *.wav)"},
        {24, u"m_strSelectTexFilename", 116, "Image files (*.jpg, *.png)"},
        {24, u"m_strMoveSndFilename", 142, "Sound files (*.ogg, *.mp3, *.wav)"},
        {18, u"m_strTexFilename", 116, "Image files (*.jpg, *.png)"},
        {20, u"m_strWrongSndFilename", 142, "Sound files (*.ogg, *.mp3, *.wav)"},
        {21, u"m_strTexFilename", 116, "Image files (*.jpg, *.png)"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(Narrow(c.name));
        Held<CGLevelObject> game(CGLevelObject::CreateByClassID(c.kind));
        EXPECT_EQ(game->GetPropertyType(c.name), nEPT_FileName);
        CEditParamValue value;
        // The value is set with no filter, so the one read back below must be supplied by the game
        // and not by whoever set the name.
        value.SetFileName(u"tile.png", nullptr, 0);
        ASSERT_TRUE(game->SetProperty(c.name, value));
        CEditParamValue read;
        ASSERT_TRUE(game->GetProperty(c.name, read));
        EXPECT_EQ(read.m_nType, nEPT_FileName);
        EXPECT_EQ(Narrow(read.m_strValue.GetText()), "tile.png");
        EXPECT_EQ(read.m_strFilter.GetLength() * 2, c.filterBytes);
        EXPECT_EQ(Narrow(read.m_strFilter.GetText()), c.firstText) << "the list starts with its description";
        // Reuses the same value object with an integer tag, so the refusal rests on the tag alone;
        // the property key is still a good one.
        value.SetInt(3);
        EXPECT_FALSE(game->SetProperty(c.name, value)) << "a value of another tag is refused";
    }
}

// The value is a lookup key built from the class name, not the help text itself. The write is
// tried with the very value just read, which shows that the property refuses any write and not
// merely a wrong value.
TEST(MiniGameFrameTest, TheHelpKeyIsTheClassNameAndReadOnly) {
    Held<CGLevelObject> puzzle(CGLevelObject::CreateByClassID(14));
    EXPECT_EQ(puzzle->GetPropertyType(u"str_object_help"), nEPT_HelpText);
    EXPECT_EQ(Narrow(puzzle->GetPropertyCaption(u"str_object_help")), "Minigame Help");
    CEditParamValue value;
    ASSERT_TRUE(puzzle->GetProperty(u"str_object_help", value));
    EXPECT_EQ(Narrow(value.m_strValue.GetText()), "CGPuzzleLevelObject::str_object_help");
    EXPECT_FALSE(puzzle->SetProperty(u"str_object_help", value));
}

// A tile-swap game that records what OnFlagsChanged is told.
class FlagSpy : public CGGameSimple15LevelObject {
public:
    // Gathers the bits with OR, so changes spread over several calls add up, then passes the call
    // on so that the game behaves as it would without the spy.
    void OnFlagsChanged(uint32_t set, uint32_t cleared) override {
        m_nSet |= set;
        m_nCleared |= cleared;
        ++m_nCalls;
        CGGameSimple15LevelObject::OnFlagsChanged(set, cleared);
    }
    // Holds every bit reported since construction and is not cleared between commands, which is
    // why the tests open a new game for each case.
    uint32_t m_nSet = 0;
    uint32_t m_nCleared = 0;
    int32_t m_nCalls = 0;
};

// Gives the tests an unsolved game: Reset deals the board, and a nonzero misplaced count is what
// lets a later drop to 0 prove that a skip happened. The check is an EXPECT because the fatal
// ASSERT form cannot be used in a function that returns a value.
Held<FlagSpy> OpenSwapGame() {
    Held<FlagSpy> game(new FlagSpy());
    game->m_rcGame = {0.0f, 0.0f, 90.0f, 90.0f, 0.0f};
    game->Reset();
    EXPECT_NE(game->m_nMisplaced, 0u);
    return game;
}

// Three forms skip the game: command 13, the text "skip_btn" and an empty text. The others leave
// the board and flags alone but are still marked processed, so a sender cannot tell from that mark
// whether the game was skipped.
TEST(MiniGameFrameTest, SkipCommandsSkipAndEveryCommandIsMarkedProcessed) {
    struct SCase {
        const char* what;
        bool text;
        int32_t id;
        const char16_t* command;
        bool skips;
    };
    const SCase cases[] = {
        {"command 13", false, 13, nullptr, true},
        {"command 12", false, 12, nullptr, false},
        {"command 0", false, 0, nullptr, false},
        {"skip_btn", true, 0, u"skip_btn", true},
        {"an empty text", true, 0, u"", true},
        {"another text", true, 0, u"skip", false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        Held<FlagSpy> game = OpenSwapGame();
        // Written straight to the field, so the spy hears nothing of it and m_nSet holds only what
        // the command causes. A skip then adds 0xC1: 0x60000006 becomes 0x600000C7.
        game->m_nFlags = 0x60000006;
        // Both arms are cast to the base event so that the conditional has one type; release hands
        // the reference over to this holder, which lets it go at the end of the case.
        Held<CGEvent> event(c.text ? static_cast<CGEvent*>(CommandText(c.command).release())
                                   : static_cast<CGEvent*>(Command(c.id).release()));
        game->ExecuteEvent(event.get());
        EXPECT_TRUE(event->IsProcessed());
        EXPECT_EQ(game->m_nMisplaced == 0, c.skips);
        EXPECT_EQ(game->m_nFlags, c.skips ? 0x600000C7u : 0x60000006u);
        EXPECT_EQ(game->m_nSet, c.skips ? 0xC1u : 0u) << "OnFlagsChanged hears the bits turned on";
    }
    // A null event is ignored: the board stays shuffled.
    Held<FlagSpy> game = OpenSwapGame();
    game->ExecuteEvent(nullptr);
    EXPECT_NE(game->m_nMisplaced, 0u);
}

TEST(MiniGameFrameTest, OtherEventKindsGoToTheCommonObject) {
    Held<FlagSpy> game = OpenSwapGame();
    Held<CGLogicEvent> hide(static_cast<CGLogicEvent*>(CGEvent::CreateByKind(EGLEID_LogicEvent)));
    ASSERT_NE(hide, nullptr);
    // The event asks for the visible bit to be turned off. The game must let the common object
    // apply it and must not take it for a skip, so the board stays unsolved.
    hide->m_nOff = EGLevObjFlags_Visible;
    game->ExecuteEvent(hide.get());
    EXPECT_FALSE(game->m_nFlags & EGLevObjFlags_Visible) << "the common object applies flag events";
    EXPECT_NE(game->m_nMisplaced, 0u);
}

// Completion masks its bits with the available flags. With 0x60000046 only 0x40 of 0xC1 is left,
// so the flags go from 0x60000006 to 0x60000046 and the spy hears 0x40. With 0x60000006 nothing is
// left: the board is solved, but neither the flags nor OnFlagsChanged tell of it.
TEST(MiniGameFrameTest, CompletionSetsOnlyAvailableBitsAndIsSilentWithoutThem) {
    Held<FlagSpy> game = OpenSwapGame();
    game->m_nAvailableFlags = 0x60000046;  // UILogicClick only
    game->Skip();
    EXPECT_EQ(game->m_nFlags, 0x60000046u);
    EXPECT_EQ(game->m_nSet, 0x40u);
    Held<FlagSpy> silent = OpenSwapGame();
    silent->m_nAvailableFlags = 0x60000006;
    silent->Skip();
    EXPECT_EQ(silent->m_nMisplaced, 0u) << "solved";
    EXPECT_EQ(silent->m_nFlags, 0x60000006u) << "without the bits nothing shows the completion";
    EXPECT_EQ(silent->m_nSet, 0u);
}

TEST(MiniGameFrameTest, NullFilesEventsAndOutPointersAreRefusedQuietly) {
    for (const SKind& k : kKinds) {
        SCOPED_TRACE(k.name);
        Held<CGLevelObject> made(CGLevelObject::CreateByClassID(k.kind));
        // The cast also proves that every kind in the table derives from the shared mini-game
        // class; the pointer is borrowed, and the holder above keeps the object alive.
        auto* game = dynamic_cast<CGMiniGameLevelObject*>(made.get());
        ASSERT_NE(game, nullptr);
        game->m_rcGame = {0.0f, 0.0f, 50.0f, 50.0f, 0.0f};
        EXPECT_FALSE(game->Save(nullptr));
        EXPECT_FALSE(game->Load(nullptr, nullptr, nullptr, false));
        EXPECT_FALSE(game->SaveState(nullptr, nullptr));
        EXPECT_FALSE(game->LoadState(nullptr, nullptr, nullptr, nullptr, false));
        // The clock answers true: without a renderer it has nothing to draw.
        EXPECT_EQ(game->Render(nullptr), k.kind == 17);
        game->ExecuteEvent(nullptr);
        // With no renderer set, the resource calls that follow have nothing to load from and must
        // return without touching a device.
        game->SetResourceContext(nullptr, nullptr);
        game->OnLoadResources();
        game->OnRecreateResources(nullptr, CGMiniGameLevelObject::kManagedResources);
        game->OnFreeResources(nullptr, CGMiniGameLevelObject::kManagedResources);
        const CGVector3 at = game->GetPosition();
        float z = 0.0f;
        // Only agreement is asked for: leaving out the depth pointer must not change the answer.
        // The point is taken relative to the game's position because m_rcGame is too.
        EXPECT_EQ(game->HitTest(at.x + 5.0f, at.y + 5.0f, nullptr), game->HitTest(at.x + 5.0f, at.y + 5.0f, &z));
        EXPECT_EQ(Narrow(game->GetName()), k.name) << "nothing of the above changed the game";
    }
}

// The games whose saved state is their version word and fields, with the
// word alone in the second stream: a state read back whole is taken, one
// with another word in the first stream or a cut word in the second is not.
TEST(MiniGameFrameTest, WordedStatesRepeatTheirWordInTheSecondStreamAndRefuseAnother) {
    struct SWorded {
        int32_t kind;
        int32_t version;
    };
    constexpr SWorded kWorded[] = {
        {9, CGGame15LevelObject::kStateVersion},        {11, CGCatalogLevelObject::kStateVersion},
        {12, CGGameTripletsLevelObject::kStateVersion}, {18, CGGameEightLevelObject::kStateVersion},
        {20, CGGameSoundLevelObject::kStateVersion},    {21, CGGameDiceLevelObject::kStateVersion},
        {24, CGGameSimple15LevelObject::kStateVersion},
    };
    for (const SWorded& w : kWorded) {
        SCOPED_TRACE(w.kind);
        Held<CGLevelObject> game(CGLevelObject::CreateByClassID(w.kind));
        ASSERT_NE(game.get(), nullptr);
        game->Reset();
        CGMemFile common(256, eventtest::kReadWrite);
        CGMemFile commonSecond(256, eventtest::kReadWrite);
        // The qualified call bypasses the game's override and writes the common part alone. Its
        // length is then the offset at which the game's own part begins in the full state saved
        // below.
        ASSERT_TRUE(game->CGLevelObject::SaveState(&common, &commonSecond));
        const size_t at = testing_support::RecordKitBytes(common).size();
        const SState saved = SaveStateOf(*game);
        // Asks for more than the four bytes of the word, so at least one byte of fields must
        // follow it.
        ASSERT_GT(saved.state.size(), at + 4);
        int32_t word = 0;
        // Copied out bytewise because the offset need not be aligned for an integer.
        std::memcpy(&word, saved.state.data() + at, sizeof(word));
        EXPECT_EQ(word, w.version) << "the own part opens with the state version";
        // The whole second stream must equal these four bytes, so the common part may add nothing
        // to it.
        EXPECT_EQ(saved.second, std::vector<uint8_t>(saved.state.begin() + at, saved.state.begin() + at + 4));
        // The untouched state must be accepted first; otherwise the two refusals below could have
        // some other cause.
        EXPECT_NE(FromState<CGLevelObject>(saved).get(), nullptr);
        SState other = saved;
        // Changing one byte of the word is enough, since the new value always differs from the old
        // low byte; the rest of the state stays as saved.
        other.state[at] = static_cast<uint8_t>(w.version + 1);
        EXPECT_EQ(FromState<CGLevelObject>(other).get(), nullptr) << "another word in the state";
        SState cut = saved;
        // Leaves two of the word's four bytes, with the first stream whole, so the refusal must
        // come from reading the second stream.
        cut.second.resize(2);
        EXPECT_EQ(FromState<CGLevelObject>(cut).get(), nullptr) << "a cut word in the second stream";
    }
}

// Position and rect add up to x 110 to 140 and y 70 to 110, with both ends counted as inside: 140
// hits and 140.01 misses.
TEST(MiniGameFrameTest, HitTestsIncludeTheEdgesAndRectsMoveByPosition) {
    struct SCase {
        float x, y;
        bool hit;
    };
    // The game sits at (100, 50, 2) with its rect 10..40 by 20..60 (z 0.5).
    const SCase cases[] = {
        {110.0f, 70.0f, true},  {140.0f, 110.0f, true},  {125.0f, 90.0f, true},  {109.99f, 70.0f, false},
        {140.01f, 90.0f, false}, {125.0f, 69.99f, false}, {125.0f, 110.01f, false},
    };
    for (int32_t kind : {9, 11, 14, 24}) {
        Held<CGLevelObject> made(CGLevelObject::CreateByClassID(kind));
        auto* game = dynamic_cast<CGMiniGameLevelObject*>(made.get());
        ASSERT_NE(game, nullptr);
        game->SetPosition({100.0f, 50.0f, 2.0f});
        game->m_rcGame = {10.0f, 20.0f, 40.0f, 60.0f, 0.5f};
        // A hit reports position z plus rect z, 2 + 0.5 = 2.5, except for the puzzle (kind 14),
        // which reports its position's 2 alone. GetRect below gives 2.5 for all four kinds, the
        // puzzle included.
        const float depth = kind == 14 ? 2.0f : 2.5f;
        for (const SCase& c : cases) {
            SCOPED_TRACE("kind " + std::to_string(kind) + " at " + std::to_string(c.x) + ", " + std::to_string(c.y));
            // A value no hit here can produce, so a miss that writes to the depth shows up.
            float z = -7.0f;
            EXPECT_EQ(game->HitTest(c.x, c.y, &z), c.hit);
            EXPECT_FLOAT_EQ(z, c.hit ? depth : -7.0f);
            EXPECT_EQ(game->HitTest(c.x, c.y, nullptr), c.hit);
        }
        CGRect rect;
        ASSERT_TRUE(game->GetRect(rect, false));
        EXPECT_EQ(rect, (CGRect{110.0f, 70.0f, 140.0f, 110.0f, 2.5f}));
        Held<objtest::FakeFrame> frame(new objtest::FakeFrame(u"Zoom"));
        // With the second argument true, GetRect adds the frame's world position: 110 + 1000 =
        // 1110 on the left, with y and z unchanged by the zeros.
        frame->m_vWorld = {1000.0f, 0.0f, 0.0f};
        game->SetFrame(frame.get());
        ASSERT_TRUE(game->GetRect(rect, true));
        EXPECT_EQ(rect, (CGRect{1110.0f, 70.0f, 1140.0f, 110.0f, 2.5f})) << "with the world position";
        // Done while the frame is still alive: the frame's holder is declared after the game's, so
        // it is destroyed first.
        game->CleanUp();
    }
}

// ---- Drawing ----

class MiniGameDrawTest : public kv3test::TextureTest {
protected:
    // The base set-up comes first, then the renderer, then the one picture that the boards use for
    // both of their textures. A failed ASSERT here keeps the test body from running without a
    // renderer.
    void SetUp() override {
        TextureTest::SetUp();
        ASSERT_NE(Create(), nullptr);
        folder.WriteBytes("tiles.png", kv3test::PngBytes(64, 64, kv3test::Pattern));
    }

    // A solved-then-shuffled 3 x 3 sliding board at (20, 30, 0) over 90 x 90.
    Held<CGGame15LevelObject> Board() {
        Held<CGGame15LevelObject> game(new CGGame15LevelObject());
        // The renderer must be in place before LoadTextures, which creates the textures through
        // it.
        game->SetResourceContext(renderer.get(), nullptr);
        game->m_vPos = {20.0f, 30.0f, 0.0f};
        game->m_rcGame = {5.0f, 6.0f, 95.0f, 96.0f, 0.0f};
        game->m_strStateTexFilename.Assign(u"tiles.png");
        game->m_strOverTexFilename.Assign(u"tiles.png");
        EXPECT_TRUE(game->LoadTextures());
        game->m_nRows = 3;
        game->m_nCols = 3;
        // Seeded right before Reset, and after the rows and columns are set, so each test gets the
        // same shuffle of a 3 x 3 board.
        plat::Random::Seed(7);
        game->Reset();
        return game;
    }

    // The device's projection (world x view x projection) of the first draw.
    plat::gfx::Matrix4 DrawTransform(CGGame15LevelObject& game) {
        EXPECT_TRUE(renderer->BeginScene());
        // Cleared once the scene has begun, so the draws read afterwards come from this drawing
        // and not from an earlier one.
        Device().ClearRecord();
        EXPECT_TRUE(game.Render(renderer.get()));
        EXPECT_TRUE(renderer->EndScene());
        EXPECT_EQ(renderer->GetWorldStack().GetDepth(), 0) << "the world matrix is popped";
        const auto draws = Draws();
        EXPECT_FALSE(draws.empty());
        // A failed EXPECT does not leave the function, so the empty list is handled here as well;
        // calling front on it would be undefined. The whole product is read from the projection
        // slot.
        return draws.empty() ? plat::gfx::Matrix4{} : draws.front().state.Get(plat::gfx::TransformKind::Projection);
    }

    // World x view x projection for a world moved to (x, y, z).
    plat::gfx::Matrix4 Expected(float x, float y, float z) {
        // Multiply writes its result to the first argument and takes the right-hand factor second,
        // so the chain is world, then view, then projection. Swapping the factors would give
        // another matrix, as the product depends on their order.
        CGMatrix world;
        world.SetTranslation(x, y, z);
        CGMatrix wv;
        world.Multiply(wv, renderer->GetViewMatrix());
        CGMatrix wvp;
        wv.Multiply(wvp, renderer->GetProjMatrix());
        plat::gfx::Matrix4 out;
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) out.m[r][c] = wvp.m[r][c];
        }
        return out;
    }

    static void ExpectNear(const plat::gfx::Matrix4& a, const plat::gfx::Matrix4& b) {
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], 1e-6f) << r << "," << c;
        }
    }
};

TEST_F(MiniGameDrawTest, TheBoardTremblesByLessThanOneUnitOnlyWhileVibrating) {
    Held<CGGame15LevelObject> game = Board();
    // Still: drawn at the board's corner (25, 36), no random draw taken.
    plat::Random::Seed(99);
    ExpectNear(DrawTransform(*game), Expected(25.0f, 36.0f, 0.0f));
    EXPECT_EQ(plat::Random::State(), (plat::Random::Seed(99), plat::Random::State()));
    // Vibrating: x then y from [-1, 1), fresh on every drawing.
    game->m_fVibroTime = 0.5f;
    for (uint32_t seed : {1u, 2u, 3u}) {
        // Draws the two numbers in advance and seeds again below, so the board takes the same
        // pair, x before y. Offsets of 0.25 and -0.5, for instance, would put the corner at
        // (25.25, 35.5). The three rounds share one vibration time, so drawing alone does not use
        // it up.
        plat::Random::Seed(seed);
        const float dx = plat::Random::NextSigned();
        const float dy = plat::Random::NextSigned();
        ASSERT_LT(std::abs(dx), 1.0f);
        ASSERT_LT(std::abs(dy), 1.0f);
        plat::Random::Seed(seed);
        ExpectNear(DrawTransform(*game), Expected(25.0f + dx, 36.0f + dy, 0.0f));
    }
}

TEST_F(MiniGameDrawTest, TextureNamesThatLeaveTheDataFolderGiveNoTexture) {
    Held<CGGame15LevelObject> game = Board();
    for (const char16_t* bad : {u"loc\\..\\tiles.png", u"../tiles.png", u"/tmp/tiles.png"}) {
        SCOPED_TRACE(Narrow(bad));
        CEditParamValue name;
        name.SetFileName(bad, nullptr, 0);
        // The name itself is accepted and the property reports success; setting it also reloads
        // the textures, so the picture loaded by Board is already gone at the next check.
        ASSERT_TRUE(game->SetProperty(u"m_strStateTexFilename", name));
        EXPECT_EQ(game->m_pStateTex.Peek(), nullptr);
        EXPECT_NE(game->m_pOverTex.Peek(), nullptr) << "the other name still loads";
        // One texture that fails is enough for a false result, even though the other one loads.
        EXPECT_FALSE(game->LoadTextures());
    }
    // Assigning the field directly bypasses the property's reload, so LoadTextures is called by
    // hand. It must succeed again, which shows that a refused name has no lasting effect.
    game->m_strStateTexFilename.Assign(u"tiles.png");
    EXPECT_TRUE(game->LoadTextures());
}

TEST_F(MiniGameDrawTest, QuadsAreWhiteWithTheEffectiveAlpha) {
    Held<CGGame15LevelObject> game = Board();
    for (float alpha : {1.0f, 0.5f}) {
        game->m_fCurAlpha = alpha;
        // Called for the drawing only; the matrix is dropped and the recorded draws are read again
        // below.
        DrawTransform(*game);
        const auto draws = Draws();
        ASSERT_EQ(draws.size(), 1u) << "the tiles in one batch";
        // A 3 x 3 board has 9 cells, one of them empty, and each of the 8 tiles is a quad of two
        // triangles: 16 primitives.
        EXPECT_EQ(draws[0].primitiveCount, 2u * 8u) << "eight tiles; the empty cell draws nothing";
        // The device records raw bytes, so the vertex count is the byte size divided by the size
        // of one vertex, and the bytes are copied into typed storage before the colours are read.
        std::vector<CVertexCT1> vertices(draws[0].vertices.size() / sizeof(CVertexCT1));
        std::memcpy(vertices.data(), draws[0].vertices.data(), vertices.size() * sizeof(CVertexCT1));
        // The expected colour comes from the engine's own scaling function, so the check does not
        // depend on how half of 0xFF is rounded.
        for (const CVertexCT1& vertex : vertices) EXPECT_EQ(vertex.color, ColorARGB_ScaleAlpha(0xFFFFFFFFu, alpha));
    }
}

}  // namespace
}  // namespace KV3::tilestest
