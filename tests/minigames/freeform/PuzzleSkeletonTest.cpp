// The puzzles' toolkit on a small puzzle of its own: the command road over
// a table (exact or folded, guarded while solved), completion and its
// reverse, origins, hit tests and rects, the trembling origin, and events a
// solved puzzle sends through the logic machine of its frame.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "foundation/CGMatrix.h"
#include "minigames/common/CGPuzzleGameLevelObject.h"
#include "minigames/common/MechanismGameFields.h"
#include "objects/CGContainerLevelObject.h"
#include "platform/os/Random.h"
#include "render/CGERenderer.h"
#include "scene/CGLogicEvent.h"
#include "tests/support/MiniGameDriver.h"
#include "tests/support/PuzzleFrameKit.h"
#include "tests/support/PuzzleGeometryKit.h"

namespace KV3 {
namespace {

using kv3test::Counted;
using kv3test::MiniGameDriver;

// A puzzle whose actions write into a journal: skip "S", init "I", its own
// action "F". Solving it sends its win events.
class ToyPuzzle final : public CGPuzzleGameLevelObject {
public:
    // Taken from the first id the base leaves to its subclasses. RunAction below consumes this id
    // and hands every other one to the base, so it must not equal kActionSkip or kActionInit.
    static constexpr int32_t kFlip = kFirstOwnAction;

    // The count 4 is written by hand and must match the entries of kTexts: a larger one would read
    // past the table, a smaller one would hide the last texts. The two booleans go straight into
    // the command table, so each test picks its own comparison and guard.
    ToyPuzzle(uint32_t available, EOrigin origin, bool ignoreCase, bool whileUnsolved)
        : CGPuzzleGameLevelObject(10000, u"toy_", 0x60000006, available, origin),
          m_Commands{kTexts, 4, ignoreCase, whileUnsolved} {}

    int32_t GetClassID() override { return 0; }
    // Solve comes before the events, so whatever they reach finds the puzzle already solved. The
    // puzzle passes itself as the sender, which is how the events find the frame that holds it.
    void Skip() override {
        m_strJournal += "S";
        Solve();
        GameEvents_Run(*this, m_arrOnWin);
    }
    // Both halves of "solved" are undone here: the puzzle's own flag and the completion bits that
    // the level reads. Clearing just one would leave the stale state that CommandsRunByTheTable
    // builds by hand.
    void Init() override {
        m_strJournal += "I";
        m_blSolved = false;
        ClearCompletion();
    }
    // Changes are gathered with OR, so the masks hold everything heard since construction, however
    // many calls it took. They are not reset between steps of a test. The base still gets the
    // call.
    void OnFlagsChanged(uint32_t set, uint32_t cleared) override {
        m_nHeardSet |= set;
        m_nHeardCleared |= cleared;
        CGPuzzleGameLevelObject::OnFlagsChanged(set, cleared);
    }
    bool Render(CGERenderer* renderer) override {
        PushOrigin(renderer, Origin(), true);
        // The matrix has to be copied between push and pop, since the pop puts the previous world
        // back. Tests read the drawn origin from the copy's translation, m[3][0] and m[3][1].
        m_mtrxDrawn = renderer->GetWorldMatrix();
        PopOrigin(renderer);
        return true;
    }
    using CGPuzzleGameLevelObject::ClearCompletion;

    std::string m_strJournal;
    uint32_t m_nHeardSet = 0;
    uint32_t m_nHeardCleared = 0;
    CGMatrix m_mtrxDrawn;
    // Empty unless a test fills it, and then Skip sends nothing.
    CGRefArray<CGEvent> m_arrOnWin;

protected:
    const SPuzzleCommands& Commands() const override { return m_Commands; }
    // The toy's own action ends here. Skip and init go on to the base, which calls back into the
    // Skip and Init overrides above; that is how "S" and "I" get into the journal.
    void RunAction(int32_t action) override {
        if (action == kFlip) {
            m_strJournal += "F";
            return;
        }
        CGPuzzleGameLevelObject::RunAction(action);
    }

private:
    // The order matters: a command with an empty text runs the first entry, here the skip. The
    // fourth entry's extra true folds its case even when the table as a whole compares exactly, so
    // "START" still runs Init.
    static constexpr SPuzzleCommand kTexts[] = {
        {u"skip_btn", kActionSkip}, {u"Reset", kActionInit}, {u"flip", kFlip}, {u"start", kActionInit, true}};
    SPuzzleCommands m_Commands;
};

// The default mask 0x600000C7 is the starting flags 0x60000006 plus the completion bits 0xC1, so
// by default a solved toy can raise all of its completion bits.
MiniGameDriver Toy(bool ignoreCase, bool whileUnsolved, uint32_t available = 0x600000C7,
                   CGPuzzleGameLevelObject::EOrigin origin = CGPuzzleGameLevelObject::kOriginPosition) {
    return MiniGameDriver(new ToyPuzzle(available, origin, ignoreCase, whileUnsolved));
}

TEST(PuzzleSkeleton, CommandsRunByTheTable) {
    // Open; solved (the flag and the completion bits); or a solved flag the
    // completion bits do not back, as a damaged record once left it.
    enum class EState { kOpen, kSolved, kStaleFlag };
    using enum EState;
    struct Case {
        const char16_t* text;  // null: a command event of `id`
        int32_t id;
        bool ignoreCase;
        bool whileUnsolved;
        // How the puzzle is prepared before the command is sent.
        EState state;
        // The whole journal expected afterwards; an empty string means that no action ran.
        const char* ran;
    };
    const Case cases[] = {
        {u"skip_btn", 0, false, false, kOpen, "S"},
        {u"Reset", 0, false, false, kOpen, "I"},
        {u"reset", 0, false, false, kOpen, ""},  // exact: case counts
        {u"reset", 0, true, false, kOpen, "I"},  // folded
        {u"FLIP", 0, true, false, kOpen, "F"},
        {u"Flip", 0, false, false, kOpen, ""},
        {u"START", 0, false, false, kOpen, "I"},  // an entry folded in an exact table
        {u"SKIP_BTN", 0, false, false, kOpen, ""},
        {u"", 0, false, false, kOpen, "S"},  // no text names the first entry
        {u"", 0, true, true, kOpen, "S"},
        {u"other", 0, true, false, kOpen, ""},
        {nullptr, 13, false, false, kOpen, "S"},
        {nullptr, 12, false, false, kOpen, ""},
        {nullptr, 13, false, true, kSolved, ""},  // guarded while solved
        {u"flip", 0, false, true, kSolved, ""},
        {u"flip", 0, false, false, kSolved, "F"},  // unguarded
        {nullptr, 13, false, false, kSolved, "S"},
        // A game the level does not see completed is not guarded.
        {nullptr, 13, false, true, kStaleFlag, "S"},
        {u"skip_btn", 0, false, true, kStaleFlag, "S"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        MiniGameDriver toy = Toy(c.ignoreCase, c.whileUnsolved);
        auto* puzzle = toy.As<ToyPuzzle>();
        // The flag is raised for both kSolved and kStaleFlag, but the completion bits for kSolved
        // alone. The two states then differ just in those bits, which shows that the guard goes by
        // them and not by m_blSolved.
        puzzle->m_blSolved = c.state != kOpen;
        if (c.state == kSolved) puzzle->SetCompleted();
        const bool processed = c.text ? toy.CommandText(c.text) : toy.Command(c.id);
        // An event counts as processed even when its text is unknown or the guard holds it back,
        // so the journal is the sole sign of whether an action ran.
        EXPECT_TRUE(processed);
        EXPECT_EQ(puzzle->m_strJournal, c.ran);
    }
}

TEST(PuzzleSkeleton, OtherEventKindsReachTheBase) {
    MiniGameDriver toy = Toy(false, false);
    Counted<CGLogicEvent> hide(new CGLogicEvent());
    hide->m_nOff = EGLevObjFlags_Visible;
    // The bit is made available and raised first; otherwise finding it down after the event would
    // prove nothing.
    toy->m_nAvailableFlags |= EGLevObjFlags_Visible;
    toy->m_nFlags |= EGLevObjFlags_Visible;
    toy->ExecuteEvent(hide.get());
    EXPECT_EQ(toy->m_nFlags & EGLevObjFlags_Visible, 0u);
    EXPECT_EQ(toy.As<ToyPuzzle>()->m_strJournal, "");
    // A null event has nothing to check afterwards: the test passes by getting through the call.
    toy->ExecuteEvent(nullptr);
}

// The bits that completion raises are the available mask cut down to 0xC1: 0xC7 gives 0xC1, 0x07
// gives 0x01 and 0x06 gives none.
TEST(PuzzleSkeleton, CompletionSetsOnlyTheAvailableBitsAndInitClearsThem) {
    struct Case {
        uint32_t available;
        uint32_t completion;
    };
    for (const Case& c : {Case{0x600000C7u, 0xC1u}, Case{0x60000007u, 0x1u}, Case{0x60000006u, 0u}}) {
        SCOPED_TRACE(c.available);
        MiniGameDriver toy = Toy(false, false, c.available);
        auto* puzzle = toy.As<ToyPuzzle>();
        toy.Command(13);
        // The puzzle's own flag rises in every case, even the last one, where no completion bit is
        // available.
        EXPECT_TRUE(puzzle->m_blSolved);
        EXPECT_EQ(toy.CompletionBits(), c.completion);
        EXPECT_EQ(puzzle->m_nHeardSet, c.completion);
        EXPECT_EQ(toy->m_nFlags & ~c.completion, 0x60000006u) << "no other flag changes";
        toy.NewGame(1);
        EXPECT_FALSE(puzzle->m_blSolved);
        EXPECT_EQ(puzzle->m_strJournal, "SI") << "Reset runs Init";
        EXPECT_EQ(toy.CompletionBits(), 0u);
        // OnFlagsChanged hears exactly the bits that had been raised, so a puzzle without
        // available completion bits hears of no clearing.
        EXPECT_EQ(puzzle->m_nHeardCleared, c.completion);
    }
}

// The rectangle is relative to the position. Its centre is ((-20 + 40) / 2, (-10 + 50) / 2) = (10,
// 20), so the second origin is (110, 70). The depth is the position's 0.5 in both modes; the
// rectangle's 0.25 is not added to it.
TEST(PuzzleSkeleton, OriginsHitTestsAndRects) {
    struct Case {
        CGPuzzleGameLevelObject::EOrigin origin;
        CGVector3 expected;
    };
    for (const Case& c : {Case{CGPuzzleGameLevelObject::kOriginPosition, {100.0f, 50.0f, 0.5f}},
                          Case{CGPuzzleGameLevelObject::kOriginRectCentre, {110.0f, 70.0f, 0.5f}}}) {
        MiniGameDriver toy = Toy(false, false, 0x600000C7, c.origin);
        auto* puzzle = toy.As<ToyPuzzle>();
        puzzle->m_vPos = {100.0f, 50.0f, 0.5f};
        puzzle->m_rcGame = {-20.0f, -10.0f, 40.0f, 50.0f, 0.25f};
        EXPECT_EQ(puzzle->Origin(), c.expected);
        // A local point is the board point less the origin: (120, 80) becomes (20, 30) from the
        // position and (10, 10) from the centre.
        const CGVector2 local = puzzle->LocalPoint(120.0f, 80.0f);
        EXPECT_FLOAT_EQ(local.x, 120.0f - c.expected.x);
        EXPECT_FLOAT_EQ(local.y, 80.0f - c.expected.y);

        // Hit tests over the rectangle moved by the position, edges in, at the position's depth.
        const struct {
            float x, y;
            bool hit;
        } points[] = {{80.0f, 40.0f, true},    {140.0f, 100.0f, true}, {79.9f, 60.0f, false},
                      {140.1f, 60.0f, false}, {100.0f, 39.9f, false}, {100.0f, 100.1f, false}};
        for (const auto& p : points) {
            // A depth that no hit gives, so the check below cannot pass on a value left untouched.
            float z = -1.0f;
            EXPECT_EQ(toy->HitTest(p.x, p.y, &z), p.hit) << p.x << "," << p.y;
            if (p.hit) {
                EXPECT_FLOAT_EQ(z, 0.5f);
            }
        }
        CGRect rect;
        ASSERT_TRUE(toy->GetRect(rect, false));
        // The origin mode does not move the rectangle: both cases expect the same edges, such as
        // 100 - 20 = 80 on the left. Unlike the hit test, the rect adds its own depth, 0.5 + 0.25
        // = 0.75.
        EXPECT_EQ(rect, (CGRect{80.0f, 40.0f, 140.0f, 100.0f, 0.75f}));
        Counted<CGContainerLevelObject> parent(new CGContainerLevelObject());
        parent->SetPosition({1000.0f, 2000.0f, 1.0f});
        ASSERT_TRUE(toy->SetParentContainer(parent.get()));
        ASSERT_TRUE(toy->GetRect(rect, true));
        // The expected rect is built from the world position read back, so this check does not
        // depend on how a parent's position is combined with the child's.
        const CGVector3 world = toy->GetWorldPosition();
        EXPECT_EQ(rect, (CGRect{world.x - 20.0f, world.y - 10.0f, world.x + 40.0f, world.y + 50.0f,
                                world.z + 0.25f}));
        EXPECT_NE(world.x, 100.0f) << "the parent moves the world rect";
        // The parent is declared after the toy and is therefore released first, so the puzzle is
        // detached while both still exist.
        toy->SetParentContainer(nullptr);
    }
    // The index is first * 5 + second, here 2 * 5 + 3 = 13. The first must lie in 0..3 and the
    // second in 0..4; outside that the answer is -1, not a wrapped index.
    EXPECT_EQ(CGPuzzleGameLevelObject::CellIndex(2, 3, 4, 5), 13);
    EXPECT_EQ(CGPuzzleGameLevelObject::CellIndex(4, 0, 4, 5), -1);
    EXPECT_EQ(CGPuzzleGameLevelObject::CellIndex(0, -1, 4, 5), -1);
}

TEST(PuzzleSkeleton, TheOriginTremblesWithinOnePixelOnlyWhileVibrating) {
    CGERenderer* renderer = kv3test::DevicelessRenderer();
    MiniGameDriver toy = Toy(false, false, 0x600000C7, CGPuzzleGameLevelObject::kOriginRectCentre);
    auto* puzzle = toy.As<ToyPuzzle>();
    puzzle->m_vPos = {100.0f, 50.0f, 0.0f};
    const CGMatrix before = renderer->GetWorldMatrix();

    plat::Random::Seed(7);
    ASSERT_TRUE(toy->Render(renderer));
    EXPECT_FLOAT_EQ(puzzle->m_mtrxDrawn.m[3][0] - before.m[3][0], 100.0f);
    EXPECT_FLOAT_EQ(puzzle->m_mtrxDrawn.m[3][1] - before.m[3][1], 50.0f);
    // The generator is compared with a freshly seeded one: had the still render taken a number,
    // the next value would be the second of the sequence and not the first.
    const int first = plat::Random::Next();
    plat::Random::Seed(7);
    EXPECT_EQ(plat::Random::Next(), first) << "no draw while still";

    toy->m_fVibroTime = 0.5f;
    for (uint32_t seed : {1u, 2u, 3u, 99u}) {
        plat::Random::Seed(seed);
        // A draw of 0 maps to -1 and one of 16384 to 0. Two separate statements fix the order of
        // the draws, which one expression would not.
        const float x = static_cast<float>(plat::Random::Next()) / 32768.0f * 2.0f - 1.0f;
        const float y = static_cast<float>(plat::Random::Next()) / 32768.0f * 2.0f - 1.0f;
        // Seeded again so that the render takes the same two numbers just used for the
        // expectation.
        plat::Random::Seed(seed);
        ASSERT_TRUE(toy->Render(renderer));
        // What is left after taking off the world before the push and the puzzle's position is the
        // tremble alone.
        const float dx = puzzle->m_mtrxDrawn.m[3][0] - before.m[3][0] - 100.0f;
        const float dy = puzzle->m_mtrxDrawn.m[3][1] - before.m[3][1] - 50.0f;
        EXPECT_NEAR(dx, x, 1e-4f) << "x drawn first";
        EXPECT_NEAR(dy, y, 1e-4f);
        EXPECT_LE(std::fabs(dx), 1.0f);
        EXPECT_LE(std::fabs(dy), 1.0f);
    }
    const CGMatrix after = renderer->GetWorldMatrix();
    for (int i = 0; i < 16; ++i) EXPECT_EQ(after.Data()[i], before.Data()[i]) << "the world is restored";
}

TEST(PuzzleSkeleton, EventsOfASolvedPuzzleReachItsFrame) {
    kv3test::PuzzleFrame scene;
    scene.AddCounter(u"wins", 2);
    scene.AddVariable(u"open", true);
    auto* puzzle = new ToyPuzzle(0x600000C7, CGPuzzleGameLevelObject::kOriginPosition, false, false);
    MiniGameDriver toy(puzzle);
    // The puzzle has to be in the frame before it is solved, since its events look up the counter
    // and the variable there.
    scene.Hold(puzzle);
    // The event comes from a temporary that is gone at the end of this statement, so the array has
    // to keep a reference of its own until the puzzle is solved.
    puzzle->m_arrOnWin.Add(kv3test::PuzzleFrame::CounterEvent(u"wins", 3).get());
    puzzle->m_arrOnWin.Add(kv3test::PuzzleFrame::VariableEvent(u"open", false).get());
    toy.CommandText(u"skip_btn");
    // The counter event adds to the value and does not replace it: 2 + 3 = 5.
    EXPECT_EQ(scene.Counter(u"wins"), 5);
    EXPECT_FALSE(scene.Variable(u"open"));
}

}  // namespace
}  // namespace KV3
