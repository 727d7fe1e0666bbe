// Playing the rays and mirrors puzzle: aim directions, reflection, how each
// type of ball reacts, the field's border, ray speeds and the ray bound,
// turning and selecting, Init, and a play-through with its skip path.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "scene/CGEventArray.h"
#include "tests/minigames/tilegrids/RaysTestSupport.h"
#include "tests/support/PuzzleFrameKit.h"

namespace KV3::raystest {
namespace {

// Palette indices of the reaction cases.
enum : int32_t { kSource = 0, kSimple, kStone, kStonable, kDouble, kMirror, kXRay };

std::vector<TypeSpec> Palette(bool withStone = true) {
    return {{BallType::kMainSource},
            {BallType::kSimple},
            {withStone ? BallType::kStone : 0},
            {BallType::kStonable},
            {BallType::kDoubleTouch},
            {BallType::kMirror, 40.0f, 16.0f},
            {BallType::kXRayOut}};
}

// A puzzle held by a scene frame whose counter "wrong" counts the runs of
// the incorrect events.
struct Watched {
    explicit Watched(MiniGameDriver&& game) : play(std::move(game)) {
        frame.Hold(play.get());
        frame.AddCounter(u"wrong");
        Of(play).m_pOnIncorrectEvents->Add(kv3test::PuzzleFrame::CounterEvent(u"wrong", 1).get());
    }
    int32_t Wrong() { return frame.Counter(u"wrong"); }

    kv3test::PuzzleFrame frame;
    MiniGameDriver play;
};

void ExpectNear(const CGVector2& got, const CGVector2& expected) {
    EXPECT_NEAR(got.x, expected.x, 1e-5f);
    EXPECT_NEAR(got.y, expected.y, 1e-5f);
}

TEST(RaysPlay, AimDirectionsFollowTheFlagsAndTheTurn) {
    struct Case {
        int32_t sources;
        float angle;
        std::vector<CGVector2> directions;
    };
    const Case cases[] = {
        {1, 0.0f, {{0, -1}}},      {2, 0.0f, {{1, 0}}},      {4, 0.0f, {{0, 1}}},      {8, 0.0f, {{-1, 0}}},
        {1, kPi / 2, {{1, 0}}},    {2, kPi / 2, {{0, 1}}},   {4, kPi / 2, {{-1, 0}}},  {8, kPi / 2, {{0, -1}}},
        {15, 0.0f, {{0, -1}, {1, 0}, {0, 1}, {-1, 0}}},  // in flag order
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.sources << " angle " << c.angle);
        MiniGameDriver play = Puzzle({{BallType::kMainSource}}, {{{10, 20}, 0, c.sources, c.angle}});
        ClickAt(play, {10, 20});
        EXPECT_EQ(Of(play).GameState(), Rays::kRunning);
        const auto& rays = Of(play).Rays();
        ASSERT_EQ(rays.size(), c.directions.size());
        for (size_t i = 0; i < rays.size(); ++i) {
            ExpectNear(rays[i].direction, c.directions[i]);
            EXPECT_EQ(rays[i].start, (CGVector2{10, 20}));
            EXPECT_EQ(rays[i].length, 0.0f);
            EXPECT_EQ(rays[i].source, 0);
        }
    }
}

TEST(RaysPlay, MirrorsReflectAboutTheirNormal) {
    struct Case {
        CGVector2 in;
        float angle;
        CGVector2 out;
    };
    const float h = std::sqrt(0.5f);
    const Case cases[] = {
        {{0, 1}, 0.0f, {0, -1}},       // straight back
        {{1, 0}, 0.0f, {1, 0}},        // along the mirror: unchanged
        {{1, 0}, kPi / 4, {0, 1}},     // a quarter turn
        {{1, 0}, kPi / 2, {-1, 0}},    // straight back off an upright mirror
        {{h, h}, 0.0f, {h, -h}},       // d - 2(d . n)n with n = (0, -1)
    };
    for (const Case& c : cases) ExpectNear(Rays::Reflect(c.in, c.angle), c.out);
}

// Runs from the main source at the origin: how the balls react and how the
// run ends.
TEST(RaysPlay, BallsReactByTheirType) {
    struct Case {
        const char* what;
        bool withStone;
        std::vector<BallSpec> balls;  // the main source first
        std::vector<int32_t> preset;  // hit counts before the run, when given
        bool completed;
        std::vector<int32_t> hits;
        int32_t wrong;
    };
    const Case cases[] = {
        {"a simple ball lights up", true, {{{0, 0}, kSource, 2}, {{100, 0}, kSimple}}, {}, true, {0, 100}, 0},
        {"XRay Out lights like a simple ball", true, {{{0, 0}, kSource, 2}, {{100, 0}, kXRay}}, {}, true, {0, 100},
         0},
        {"a ray leaving the field fails", true, {{{0, 0}, kSource, 1}}, {}, false, {0}, 1},
        {"a stone fails", true, {{{0, 0}, kSource, 2}, {{100, 0}, kStone}}, {}, false, {0, 0}, 1},
        {"a Stonable ball turns to stone and is no target", true, {{{0, 0}, kSource, 2}, {{100, 0}, kStonable}}, {},
         true, {0, 1}, 0},
        {"without a Stone entry a Stonable ball stays a target", false,
         {{{0, 0}, kSource, 2}, {{100, 0}, kStonable}}, {}, false, {0, 1}, 1},
        {"one touch of a double-touch ball only counts", true, {{{0, 0}, kSource, 2}, {{100, 0}, kDouble}}, {}, false,
         {0, 1}, 1},
        {"the second touch lights it", true,
         {{{0, 0}, kSource, 2 | 4}, {{100, 0}, kDouble}, {{0, 100}, kSimple, 2, -kPi / 4}}, {}, true, {0, 100, 100},
         0},
        {"a mirror turns the ray onto a target", true,
         {{{0, 0}, kSource, 2}, {{100, 0}, kMirror, 0, kPi / 4}, {{100, 100}, kSimple}}, {}, true, {0, 0, 100}, 0},
        {"a lit ball lets rays pass", true, {{{0, 0}, kSource, 2}, {{100, 0}, kSimple}, {{200, 0}, kSimple}},
         {0, 100, 0}, true, {0, 100, 100}, 0},
        {"a ray back into the main source is swallowed", true, {{{0, 0}, kSource, 2}, {{100, 0}, kSimple, 8}}, {},
         true, {0, 100}, 0},
        {"a ball of no palette entry reacts to nothing", true,
         {{{0, 0}, kSource, 2}, {{100, 0}, 9}, {{200, 0}, kSimple}}, {}, true, {0, 0, 100}, 0},
        {"a main source without aim flags ends the run at once", true, {{{0, 0}, kSource}, {{100, 0}, kSimple}}, {},
         false, {0, 0}, 1},
        {"with no target left unlit that run succeeds", true, {{{0, 0}, kSource}}, {}, true, {0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Watched scene(Puzzle(Palette(c.withStone), c.balls));
        MiniGameDriver& play = scene.play;
        for (size_t i = 0; i < c.preset.size(); ++i) BallOf(play, static_cast<int32_t>(i)).m_nHitCount = c.preset[i];
        ClickAt(play, {0, 0});
        RunOut(play);
        EXPECT_EQ(Of(play).GameState(), Rays::kOver);
        EXPECT_EQ(play.Completed(), c.completed);
        EXPECT_EQ(HitCounts(play), c.hits);
        EXPECT_EQ(scene.Wrong(), c.wrong);
    }
}

TEST(RaysPlay, AStonableBallTurnsToTheLastStoneEntryAndInitGivesItsTypeBack) {
    std::vector<TypeSpec> palette = Palette();
    palette.push_back({BallType::kStone});
    MiniGameDriver play = Puzzle(palette, {{{0, 0}, kSource, 2}, {{100, 0}, kStonable, 0, 0.5f}});
    ClickAt(play, {0, 0});
    RunOut(play);
    EXPECT_TRUE(play.Completed());
    EXPECT_EQ(BallOf(play, 1).m_nBallType, 7);
    play.Button(u"m_btnInit");
    EXPECT_EQ(BallOf(play, 1).m_nBallType, kStonable);
    EXPECT_EQ(HitCounts(play), (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(Of(play).GameState(), Rays::kArranging);
    EXPECT_TRUE(Of(play).Rays().empty());
    EXPECT_FLOAT_EQ(BallOf(play, 1).m_fAngle, 0.5f) << "angles stay";
    EXPECT_TRUE(play.Completed()) << "the completion bits stay";
}

TEST(RaysPlay, ARayFromABallOverlappingAnotherHitsItInTheFirstFrame) {
    MiniGameDriver play = Puzzle(Palette(), {{{0, 0}, kSource, 2}, {{15, 0}, kSimple}}, 1.0f);
    ClickAt(play, {0, 0});
    play.Step(1.0f / 60.0f);
    EXPECT_EQ(HitCounts(play), (std::vector<int32_t>{0, 100}));
    EXPECT_FLOAT_EQ(Of(play).Rays()[0].length, 1.0f);
}

// The right edge of the field against a ray that stops 40 to the right
// while another still runs: on the edge is inside.
TEST(RaysPlay, ATipOnTheBorderIsInsideAndOneBeyondItFails) {
    struct Case {
        float right;
        bool completed;
    };
    for (const Case& c : {Case{40.0f, true}, Case{39.99f, false}}) {
        SCOPED_TRACE(c.right);
        MiniGameDriver play =
            Puzzle(Palette(), {{{0, 0}, kSource, 2 | 4}, {{60, 0}, kSimple}, {{0, 200}, kSimple}});
        Of(play).m_rcGame.right = c.right;
        ClickAt(play, {0, 0});
        play.Step(0.1f, 2);
        EXPECT_EQ(Of(play).Rays()[0].Tip(), (CGVector2{40, 0}));
        RunOut(play);
        EXPECT_EQ(play.Completed(), c.completed);
    }
}

// Frames of 1/60 s, in which a ray crossing the field within the longest
// delay grows less than these speeds.
TEST(RaysPlay, RaysGrowByTheSpeedEachFrame) {
    struct Case {
        float speed;
        int32_t frames;
        int32_t state;
        float length;
        int32_t wrong;
    };
    const Case cases[] = {
        {20.0f, 3, Rays::kRunning, 60.0f, 0},
        {0.5f, 4, Rays::kRunning, 2.0f, 0},  // below 1: once per frame
        {0.0f, 1, Rays::kOver, 0.0f, 1},     // a run that cannot grow fails
        {-1.0f, 1, Rays::kOver, 0.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        Watched scene(Puzzle(Palette(), {{{0, 0}, kSource, 2}}, c.speed));
        ClickAt(scene.play, {0, 0});
        scene.play.Step(1.0f / 60.0f, c.frames);
        EXPECT_EQ(Of(scene.play).GameState(), c.state);
        EXPECT_FLOAT_EQ(Of(scene.play).Rays()[0].length, c.length);
        EXPECT_EQ(scene.Wrong(), c.wrong);
    }
}

// Two upright mirrors and a tiny relay ball between them that a main source
// below lights: the relay's ray would bounce for ever; the run fails when
// the list holds the bound.
TEST(RaysPlay, AMirrorRingEndsAtTheRayBound) {
    std::vector<TypeSpec> palette = Palette();
    palette.push_back({BallType::kSimple, 0.5f});
    Watched scene(Puzzle(palette,
                       {{{-50, 100}, kSource, 1},
                        {{-50, 0}, 7, 2},
                        {{100, 0}, kMirror, 0, kPi / 2},
                        {{-100, 0}, kMirror, 0, kPi / 2}},
                       200.0f));
    ClickAt(scene.play, {-50, 100});
    RunOut(scene.play, 3 * Rays::kMaxRays);
    EXPECT_EQ(Of(scene.play).GameState(), Rays::kOver);
    EXPECT_EQ(Of(scene.play).Rays().size(), static_cast<size_t>(Rays::kMaxRays));
    EXPECT_EQ(HitCounts(scene.play), (std::vector<int32_t>{0, 100, 0, 0}));
    EXPECT_FALSE(scene.play.Completed());
    EXPECT_EQ(scene.Wrong(), 1);
}

// A press at (0, -10) on the ball at the origin, then one move: the ball
// turns by the angle between the two points, signed by their cross product.
TEST(RaysPlay, DraggingTurnsTheSelectedBall) {
    struct Case {
        const char* what;
        int32_t type;
        bool locked;
        bool moveMode;
        bool running;
        CGVector2 to;
        float angle;
        CGVector2 pos;
    };
    const Case cases[] = {
        {"a quarter turn clockwise", kSimple, false, false, false, {10, 0}, kPi / 2, {0, 0}},
        {"a quarter turn back", kSimple, false, false, false, {-10, 0}, -kPi / 2, {0, 0}},
        {"along the same line", kSimple, false, false, false, {0, -30}, 0.0f, {0, 0}},
        {"the move mode moves it", kSimple, false, true, false, {10, 0}, 0.0f, {10, 0}},
        {"a locked ball is not taken", kSimple, true, false, false, {10, 0}, 0.0f, {0, 0}},
        {"a stone is not taken", kStone, false, false, false, {10, 0}, 0.0f, {0, 0}},
        {"a mirror is not taken", kMirror, false, false, false, {10, 0}, 0.0f, {0, 0}},
        {"nothing turns while rays run", kSimple, false, false, true, {10, 0}, 0.0f, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MiniGameDriver play = Puzzle(Palette(), {{{0, 0}, c.type, 0, 0.0f, c.locked}});
        Of(play).m_blMoveMode = c.moveMode;
        if (c.running) Of(play).m_nGameState = Rays::kRunning;
        const CGVector2 from = ScenePoint({0, -10});
        const CGVector2 to = ScenePoint(c.to);
        play.MoveTo(from.x, from.y);
        play.PressAt(from.x, from.y);
        play.MoveTo(to.x, to.y, kv3test::kLeftButton);
        EXPECT_NEAR(BallOf(play, 0).m_fAngle, c.angle, 1e-5f);
        EXPECT_EQ(BallOf(play, 0).m_vPos, c.pos);
    }
}

TEST(RaysPlay, HoverSelectionAndTheEditMode) {
    MiniGameDriver play = Puzzle(Palette(), {{{0, 0}, kSimple}, {{100, 0}, kStone}});
    const CGVector2 first = ScenePoint({0, 0});
    const CGVector2 stone = ScenePoint({100, 0});
    play.MoveTo(first.x, first.y);
    EXPECT_EQ(BallOf(play, 0).m_nState, Ball::kHovered);
    play.MoveTo(stone.x, stone.y);
    EXPECT_EQ(BallOf(play, 0).m_nState, Ball::kNormal);
    EXPECT_EQ(BallOf(play, 1).m_nState, Ball::kHovered) << "stones hover too";
    EXPECT_TRUE(play.PressAt(first.x, first.y).captured);
    EXPECT_EQ(Of(play).m_nSelectedBallIndex, 0);
    EXPECT_EQ(play.Get(u"m_nSelectedBallIndex").m_nValue, 0);
    EXPECT_EQ(BallOf(play, 0).m_nState, Ball::kSelected);
    EXPECT_EQ(BallOf(play, 1).m_nState, Ball::kNormal);
    play.Leave(0, 0);
    EXPECT_EQ(Of(play).m_nSelectedBallIndex, -1);
    EXPECT_EQ(BallOf(play, 0).m_nState, Ball::kNormal);
    // The edit mode takes any ball, even while the game is over.
    play.Set(u"m_blEditMode", kv3test::BoolValue(true));
    play.Button(u"m_btnSkip");
    play.PressAt(stone.x, stone.y);
    EXPECT_EQ(Of(play).m_nSelectedBallIndex, 1);
    play.Button(u"m_btnInit");
    EXPECT_FALSE(Of(play).m_blEditMode) << "Init leaves the edit mode";
    EXPECT_EQ(Of(play).m_nSelectedBallIndex, 1) << "Init keeps the selection";
}

// A main source aiming right at a ball that aims up, with a second ball
// below it: half a turn of the first ball, then the source.
TEST(RaysPlay, PlayThroughAndSkip) {
    const std::vector<BallSpec> layout = {{{-150, 0}, kSource, 2}, {{0, 0}, kSimple, 1}, {{0, 150}, kSimple}};
    Watched scene(Puzzle(Palette(), layout));
    MiniGameDriver& play = scene.play;
    play.NewGame(1);
    CGVector2 at = ScenePoint({0, -10});
    play.MoveTo(at.x, at.y);
    play.PressAt(at.x, at.y);
    for (int32_t i = 1; i <= 8; ++i) {
        const float a = -kPi / 2 + kPi * static_cast<float>(i) / 8.0f;
        at = ScenePoint({10 * std::cos(a), 10 * std::sin(a)});
        play.MoveTo(at.x, at.y, kv3test::kLeftButton);
    }
    play.ReleaseAt(at.x, at.y);
    EXPECT_NEAR(BallOf(play, 1).m_fAngle, kPi, 1e-4f);
    ClickAt(play, {-150, 0});
    RunOut(play);
    EXPECT_TRUE(play.Completed());
    EXPECT_EQ(HitCounts(play), (std::vector<int32_t>{0, 100, 100}));
    EXPECT_EQ(scene.Wrong(), 0);

    // Unturned, the first ball's ray leaves the field.
    Watched unturned(Puzzle(Palette(), layout));
    unturned.play.NewGame(1);
    ClickAt(unturned.play, {-150, 0});
    RunOut(unturned.play);
    EXPECT_FALSE(unturned.play.Completed());
    EXPECT_EQ(unturned.Wrong(), 1);

    MiniGameDriver skip = Puzzle(Palette(), layout);
    skip.NewGame(1);
    EXPECT_TRUE(skip.CommandText(u"skip_btn"));
    EXPECT_TRUE(skip.Completed());
    EXPECT_EQ(Of(skip).GameState(), Rays::kOver);
    ClickAt(skip, {-150, 0});
    EXPECT_TRUE(Of(skip).Rays().empty()) << "no run after the skip";
}

}  // namespace
}  // namespace KV3::raystest
