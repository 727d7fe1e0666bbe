// The rays and mirrors puzzle drawn on the null backend (each ball's looks
// by its state, aims and lock, the mirror outline, the aim markers and the
// rays) and its three sounds, played by name on an offline device.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "audio/CGSndManager.h"
#include "foundation/CStrLocTable.h"
#include "render/CGERenderer.h"
#include "render/CGExpMaterial.h"
#include "render/TVFG.h"
#include "tests/minigames/tilegrids/RaysTestSupport.h"
#include "tests/support/MiniGameDrawKit.h"
#include "tests/support/OfflineSoundTest.h"

namespace KV3::raystest {
namespace {

// Puzzles of one or two balls are built, put into a known state and drawn, and the colours that
// come back are compared in draw order, so a missing, extra or misplaced draw fails a case. The
// draw tests need Create() first, as the renderer it makes is handed to the puzzle for its
// textures. The sound test uses a fixture of its own, which enters three sound names in the
// manager's table. It then plays the puzzle by mouse and asks after each input which of these
// names is playing.
class RaysDrawTest : public kv3test::MiniGameDrawTest {};

// Palette entry 0 has every look; entry 1, a mirror, only a normal one.
TEST_F(RaysDrawTest, EachBallInTheLooksOfItsState) {
    ASSERT_TRUE(Create());
    // The first five values after the text set up the single ball and the mode; colours lists
    // every expected draw from first to last, so an empty list means that nothing may be drawn.
    struct Case {
        const char* what;
        int32_t type;
        int32_t state;
        int32_t sources;
        bool locked;
        bool editMode;
        std::vector<uint32_t> colours;
    };
    // The third case shows the whole order: sources 3 has two bits set, so the aim look 0x160000
    // comes twice, then the pressed body 0x130000, the lightmap 0x150000 and the lock 0x140000 on
    // top.
    const Case cases[] = {
        {"normal: the body, then the lightmap", 0, Ball::kNormal, 0, false, false, {0x110000, 0x150000}},
        {"hovered", 0, Ball::kHovered, 0, false, false, {0x120000, 0x150000}},
        {"selected, two aims, locked", 0, Ball::kSelected, 3, true, false,
         {0x160000, 0x160000, 0x130000, 0x150000, 0x140000}},
        {"no hover look: the normal one", 1, Ball::kHovered, 0, false, false, {0x220000}},
        {"a mirror's outline in the edit mode", 1, Ball::kNormal, 0, false, true, {0x220000, 0x00FF00}},
        {"a ball of no palette entry is not drawn", 5, Ball::kNormal, 3, true, false, {}},
    };
    // The position in this list fixes the colour: look i gets 0x110000 + i * 0x10000, so the
    // normal look is 0x110000 and the aim look, at index 5, is 0x160000. Reordering the names
    // breaks the expected colours above.
    const char16_t* names[] = {u"m_pGeomNorm",   u"m_pGeomOver",     u"m_pGeomPress",
                               u"m_pGeomLocked", u"m_pGeomLightmap", u"m_pGeomRaySource"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MiniGameDriver play = Puzzle({{BallType::kSimple}, {BallType::kMirror, 40.0f}}, {{{0, 0}, c.type, c.sources}});
        for (int32_t i = 0; i < 6; ++i) {
            kv3test::Counted<CGExpSimpleGeometryR> look = Look(0x110000u + 0x10000u * static_cast<uint32_t>(i));
            play.SetElement(u"m_arrBallPalette", 0, names[i], kv3test::ObjectValue(look.get()));
        }
        kv3test::Counted<CGExpSimpleGeometryR> mirror = Look(0x220000u);
        play.SetElement(u"m_arrBallPalette", 1, u"m_pGeomNorm", kv3test::ObjectValue(mirror.get()));
        // State, lock and edit mode are written straight into the fields, so no mouse input takes
        // part in what is drawn.
        BallOf(play, 0).m_nState = c.state;
        BallOf(play, 0).m_blLocked = c.locked;
        Of(play).m_blEditMode = c.editMode;
        EXPECT_EQ(Drawn(play), c.colours);
    }
}

// Balls without looks: only the marker bands of the selected ball (in the
// marker colour with the pulse as alpha) and the rays (white) are drawn.
TEST_F(RaysDrawTest, MarkersAndRays) {
    ASSERT_TRUE(Create());
    // Both balls have sources 3, that is two aims each: the first ball gives two marker bands when
    // selected, the second two rays when clicked.
    MiniGameDriver play = Puzzle({{BallType::kSimple}, {BallType::kMainSource}},
                                 {{{0, 0}, 0, 3}, {{0, 100}, 1, 1 | 2}});
    EXPECT_TRUE(DrawnArgb(play).empty());
    // The renderer has to be in place before the file names are set, because setting a name is
    // what loads its texture; the asserts below check that both arrived.
    play->SetResourceContext(renderer.get(), nullptr);
    play.Set(u"m_strTexRayFilename", kv3test::FileValue(u"diffuse.png"));
    play.Set(u"m_strTexMarkerFilename", kv3test::FileValue(u"diffuse.png"));
    ASSERT_TRUE(Of(play).m_pTexRay);
    ASSERT_TRUE(Of(play).m_pTexMarker);
    Of(play).m_oMarkerColor = {1.0f, 0.0f, 0.0f, 1.0f};
    const CGVector2 ball = ScenePoint({0, 0});
    play.PressAt(ball.x, ball.y);
    // The pulse is a function of time: after 0.5 s the expected alpha is |sin(0.5)| * 255, about
    // 122, with one step of tolerance for rounding.
    play.Step(0.5f);
    const std::vector<uint32_t> markers = DrawnArgb(play);
    ASSERT_EQ(Rgb(markers), (std::vector<uint32_t>{0xFF0000, 0xFF0000}));
    EXPECT_NEAR(static_cast<float>(markers[0] >> 24), std::fabs(std::sin(0.5f)) * 255.0f, 1.0f);
    play.ReleaseAt(ball.x, ball.y);
    EXPECT_TRUE(DrawnArgb(play).empty());
    // The click only starts the rays with length 0; the step lets them grow before they are drawn.
    ClickAt(play, {0, 100});
    play.Step(0.1f);
    EXPECT_EQ(DrawnArgb(play), (std::vector<uint32_t>{0xFFFFFFFF, 0xFFFFFFFF}));
    // Freeing the managed resources takes the ray texture away, and without it the rays are no
    // longer drawn.
    play->OnFreeResources(renderer.get(), CGMiniGameLevelObject::kManagedResources);
    EXPECT_TRUE(DrawnArgb(play).empty());
}

class RaysSoundTest : public kv3test::OfflineSoundTest {
protected:
    // A fatal failure in the base SetUp only returns from that function, so it is checked here
    // before m_pManager is used. The sound table must be loaded before names can be entered in it.
    void SetUp() override {
        OfflineSoundTest::SetUp();
        if (HasFatalFailure()) return;
        WriteSound("a.wav", {{kv3test::kRate, 0.25f}});
        ASSERT_TRUE(m_pManager->LoadSoundTable());
        CGCountedRef<CStrLocTable> table;
        table.Adopt(m_pManager->GetSoundTable());
        ASSERT_TRUE(table);
        // All three names share one file, so the checks below tell the sounds apart by name and
        // not by what is heard.
        for (const char16_t* name : {u"send", u"ray", u"turn"}) table->SetString(name, u"a.wav");
    }

    bool Playing(const char16_t* name) { return m_pManager->IsSoundPlaying(name); }
};

TEST_F(RaysSoundTest, TurningSendingAndRunningPlayTheirSounds) {
    MiniGameDriver play = Puzzle({{BallType::kMainSource}, {BallType::kSimple}}, {{{0, 0}, 0, 2}, {{100, 0}, 1}});
    play->SetResourceContext(nullptr, m_pManager);
    play.Set(u"m_strSndEmmitter", kv3test::StringValue(u"send"));
    play.Set(u"m_strSndRay", kv3test::StringValue(u"ray"));
    play.Set(u"m_strSndRotate", kv3test::StringValue(u"turn"));
    // Seen from the ball's centre, the drag goes from 10 above it to 10 right of it, a quarter
    // turn.
    const CGVector2 from = ScenePoint({100, -10});
    const CGVector2 to = ScenePoint({110, 0});
    play.MoveTo(from.x, from.y);
    play.PressAt(from.x, from.y);
    // This move ends where the press was made, so the angle between the two points is zero and the
    // rotate sound must stay silent.
    play.MoveTo(from.x, from.y, kv3test::kLeftButton);
    EXPECT_FALSE(Playing(u"turn")) << "no turn, no sound";
    play.MoveTo(to.x, to.y, kv3test::kLeftButton);
    EXPECT_TRUE(Playing(u"turn"));
    play.ReleaseAt(to.x, to.y);
    EXPECT_FALSE(Playing(u"send"));
    // The click on the main source starts the emitter sound at once, while the ray sound waits for
    // the first step of the run.
    ClickAt(play, {0, 0});
    EXPECT_TRUE(Playing(u"send"));
    EXPECT_FALSE(Playing(u"ray"));
    play.Step(0.1f);
    EXPECT_TRUE(Playing(u"ray"));
    // The puzzle is detached from the manager before either of them is destroyed.
    play->SetResourceContext(nullptr, nullptr);
}

}  // namespace
}  // namespace KV3::raystest
