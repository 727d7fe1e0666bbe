// The constellation drawn on the null backend: the example's edges and
// stars in order, the player's edges, the line being drawn and the looks of
// hovered and selected stars, and the background fading in and turning
// against the play stars.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "foundation/CGMatrix.h"
#include "render/CGERenderer.h"
#include "render/CGExpMaterial.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/TVFG.h"
#include "tests/minigames/freeform/ConstellationTestSupport.h"
#include "tests/support/MiniGameDrawKit.h"

namespace KV3::constellationtest {
namespace {

constexpr uint32_t kEdgeColour = 0xFFFF0000u;
constexpr uint32_t kMarkerColour = 0xFF00FF00u;
constexpr uint32_t kBackgroundWave = 0xFF0000FFu;
constexpr uint32_t kPlayWave = 0xFF00FFFFu;
// Textured bands and squares sit on pixel edges.
constexpr float kPixel = 1.5f;

struct SDrawn {
    uint32_t colour;     // the first vertex's colour
    // The mean of the vertices through the device projection: where a
    // textured band or square was drawn (geometries carry their own matrix).
    CGVector2 centre;
    uint32_t vertices;
};

class ConstellationDrawTest : public kv3test::MiniGameDrawTest {
protected:
    // A textured square of side 8 in its own colour.
    kv3test::Counted<CGExpSimpleGeometryR> Look(uint32_t color) { return MiniGameDrawTest::Look(color, 4.0f); }

    // The corner sky with textures and looks: edges in "top.png" and red,
    // the marker in "bottom.png" and green, play stars and background stars
    // with their own geometry colours.
    MiniGameDriver Furnished(float factor) {
        MiniGameDriver play = Designed(Corner(), 1.0f, factor);
        play->SetResourceContext(renderer.get(), nullptr);
        play.Set(u"m_strTexEdgeFilename", kv3test::FileValue(u"top.png"));
        play.Set(u"m_strTexMarkerFilename", kv3test::FileValue(u"bottom.png"));
        CEditParamValue red, green;
        red.SetColor({1.0f, 0.0f, 0.0f, 1.0f});
        green.SetColor({0.0f, 1.0f, 0.0f, 1.0f});
        play.Set(u"m_oEdgeColor", red);
        play.Set(u"m_oMarkerColor", green);
        Sky& sky = Of(play);
        EXPECT_TRUE(sky.ReloadTextures());
        EXPECT_TRUE(sky.m_pTexEdge && sky.m_pTexMarker);
        normal = Look(0xFF110000u);
        over = Look(0xFF120000u);
        press = Look(0xFF130000u);
        background = Look(0xFF140000u);
        sky.m_pMainStarExample->m_pGeomNorm.Assign(normal.get());
        sky.m_pMainStarExample->m_pGeomOver.Assign(over.get());
        sky.m_pMainStarExample->m_pGeomPress.Assign(press.get());
        sky.m_pSlaveStarExample->m_pGeomNorm.Assign(background.get());
        return play;
    }

    // The draws of one render, the device's view and projection identity so
    // that a draw's projection is the world matrix it was made with.
    std::vector<SDrawn> Drawn(MiniGameDriver& play) {
        EXPECT_TRUE(renderer->BeginScene());
        renderer->SetViewMatrix(CGMatrix::Identity());
        renderer->SetProjMatrix(CGMatrix::Identity());
        Device().ClearRecord();
        EXPECT_TRUE(play->Render(renderer.get()));
        EXPECT_TRUE(renderer->EndScene());
        std::vector<SDrawn> drawn;
        for (const auto& draw : Draws()) {
            const size_t count = draw.vertices.size() / sizeof(CVertexCT1);
            std::vector<CVertexCT1> v(count);
            std::memcpy(v.data(), draw.vertices.data(), count * sizeof(CVertexCT1));
            const auto& m = draw.state.Get(plat::gfx::TransformKind::Projection).m;
            // A batch of bands, squares or looks is taken apart into its
            // pieces of two triangles each.
            const size_t piece = count > 6 && count % 6 == 0 ? 6 : count;
            for (size_t first = 0; first < count; first += piece) {
                CGVector2 sum;
                for (size_t i = first; i < first + piece; ++i) {
                    const CVertexCT1& p = v[i];
                    sum.x += p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0];
                    sum.y += p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1];
                }
                const float n = static_cast<float>(piece);
                drawn.push_back({v[first].color, {sum.x / n, sum.y / n}, static_cast<uint32_t>(piece)});
            }
            if (count == 0) drawn.push_back({0u, {}, 0u});
        }
        return drawn;
    }

    // Wave textures for both looks: blue twinkles, cyan play-star waves.
    void WithWaves(MiniGameDriver& play) {
        Sky& sky = Of(play);
        for (Sky::CStarType* look : {sky.m_pMainStarExample.Peek(), sky.m_pSlaveStarExample.Peek()}) {
            look->SetResourceContext(renderer.get(), nullptr);
            look->m_strTexWaveFilename.Assign(u"noise.png");
            EXPECT_TRUE(look->ReloadWaveTexture());
        }
        sky.m_pSlaveStarExample->m_oWaveColor = {0.0f, 0.0f, 1.0f, 1.0f};
        sky.m_pMainStarExample->m_oWaveColor = {0.0f, 1.0f, 1.0f, 1.0f};
    }

    static const SDrawn* Find(const std::vector<SDrawn>& drawn, uint32_t colour) {
        for (const SDrawn& d : drawn) {
            if (d.colour == colour) return &d;
        }
        return nullptr;
    }

    static std::vector<uint32_t> Colours(const std::vector<SDrawn>& drawn) {
        std::vector<uint32_t> colours;
        for (const SDrawn& d : drawn) colours.push_back(d.colour);
        return colours;
    }

    kv3test::Counted<CGExpSimpleGeometryR> normal, over, press, background;
};

TEST_F(ConstellationDrawTest, TheExampleDrawsTheDesignedEdgesThenTheStars) {
    ASSERT_TRUE(Create());
    MiniGameDriver play = Furnished(0.0f);
    play.NewGame(1);
    const std::vector<SDrawn> drawn = Drawn(play);
    EXPECT_EQ(Colours(drawn),
              (std::vector<uint32_t>{kEdgeColour, kEdgeColour, 0xFF110000u, 0xFF110000u, 0xFF110000u}));
    ASSERT_EQ(drawn.size(), 5u);
    EXPECT_NEAR(drawn[0].centre.x, kOx + 50.0f, kPixel) << "the edge from (0, -100) to (100, 0)";
    EXPECT_NEAR(drawn[0].centre.y, kOy - 50.0f, kPixel);
}

TEST_F(ConstellationDrawTest, PlayDrawsThePlayersEdgesTheMarkerAndTheLooksOfHoverAndPress) {
    ASSERT_TRUE(Create());
    MiniGameDriver play = Furnished(0.0f);
    play.Set(u"m_nSlaveStarCount", kv3test::IntValue(0));
    play.NewGame(1);
    play.Step(0.5f, 2);
    EXPECT_EQ(Colours(Drawn(play)), (std::vector<uint32_t>{0xFF110000u, 0xFF110000u, 0xFF110000u}))
        << "no edges drawn yet, the designed ones hidden";
    ClickSky(play, {0.0f, -100.0f});
    ClickSky(play, {-100.0f, 0.0f});
    play.MoveTo(kOx - 50.0f, kOy - 50.0f);  // over the edge
    EXPECT_EQ(Colours(Drawn(play)), (std::vector<uint32_t>{kEdgeColour, 0xFF110000u, 0xFF110000u, 0xFF110000u}));
    play.PressAt(kOx + 100.0f, kOy);
    play.MoveTo(kOx + 30.0f, kOy + 80.0f, kv3test::kLeftButton);
    const std::vector<SDrawn> drawn = Drawn(play);
    // The stars apart, so their looks go one batch per look, in the order
    // each look first comes: both normal stars, then the pressed one.
    EXPECT_EQ(Colours(drawn),
              (std::vector<uint32_t>{kEdgeColour, kMarkerColour, 0xFF110000u, 0xFF110000u, 0xFF130000u}));
    ASSERT_EQ(drawn.size(), 5u);
    EXPECT_NEAR(drawn[1].centre.x, kOx + 65.0f, kPixel) << "from the selected star to the mouse";
    EXPECT_NEAR(drawn[1].centre.y, kOy + 40.0f, kPixel);
    play.MoveTo(kOx + 100.0f, kOy + 100.0f);
    play.MoveTo(kOx + 1.0f, kOy - 100.0f);
    const std::vector<uint32_t> looks = Colours(Drawn(play));
    ASSERT_EQ(looks.size(), 5u);
    EXPECT_EQ(looks[2], 0xFF120000u) << "the hovered star shows its over look";
    EXPECT_EQ(looks[3], 0xFF130000u) << "the selected star keeps its press look";
}

// With the default factors the background turns by -0.01 radian a second
// while the play stars turn by +0.01: after 100 s of play a background
// star's twinkle shows turned by -1 radian about the origin, and the wave of
// the play star at (100, 0) turned by +1.
TEST_F(ConstellationDrawTest, TheBackgroundTurnsAgainstThePlayStars) {
    ASSERT_TRUE(Create());
    MiniGameDriver play = Furnished(1.0f);
    play.Set(u"m_nSlaveStarCount", kv3test::IntValue(1));
    WithWaves(play);
    play.NewGame(4);
    play.Step(0.5f, 2);
    play.Step(1.0f, 100);
    Sky& sky = Of(play);
    ASSERT_EQ(sky.m_fSkyTime, 100.0f);
    const float c = std::cos(1.0f), s = std::sin(1.0f);
    play.MoveTo(kOx + 100.0f * c, kOy + 100.0f * s);  // the wave of the star starts
    ASSERT_EQ(sky.m_nHovered, 1);
    const Sky::SStar star = sky.m_arrSlaveStars[0];
    const std::vector<SDrawn> drawn = Drawn(play);
    const SDrawn* twinkle = Find(drawn, kBackgroundWave);
    const SDrawn* wave = Find(drawn, kPlayWave);
    ASSERT_TRUE(twinkle && wave);
    EXPECT_NEAR(twinkle->centre.x, kOx + star.x * c + star.y * s, kPixel);
    EXPECT_NEAR(twinkle->centre.y, kOy - star.x * s + star.y * c, kPixel);
    EXPECT_NEAR(wave->centre.x, kOx + 100.0f * c, kPixel);
    EXPECT_NEAR(wave->centre.y, kOy + 100.0f * s, kPixel);
}

// During the first second of play the background fades in: a wave square
// over the whole sky, and the stars spread out from the origin.
TEST_F(ConstellationDrawTest, TheBackgroundFadesInDuringTheFirstSecond) {
    ASSERT_TRUE(Create());
    MiniGameDriver play = Furnished(0.0f);
    play.Set(u"m_nSlaveStarCount", kv3test::IntValue(1));
    WithWaves(play);
    play.NewGame(4);
    play.Step(0.5f, 2);
    play.Step(0.25f);
    const Sky::SStar star = Of(play).m_arrSlaveStars[0];
    const std::vector<SDrawn> drawn = Drawn(play);
    ASSERT_GE(drawn.size(), 3u);
    EXPECT_EQ(drawn[0].colour, 0xBF0000FFu) << "the sky-wide square at alpha 1 - 0.25";
    EXPECT_NEAR(drawn[0].centre.x, kOx, kPixel);
    EXPECT_NEAR(drawn[0].centre.y, kOy, kPixel);
    EXPECT_EQ(drawn[1].colour, 0xFF140000u);
    EXPECT_EQ(drawn[2].colour, kBackgroundWave) << "the twinkle in the full wave colour";
    EXPECT_NEAR(drawn[2].centre.x, kOx + 0.25f * star.x, kPixel) << "spread by the sky time";
    EXPECT_NEAR(drawn[2].centre.y, kOy + 0.25f * star.y, kPixel);
}

}  // namespace
}  // namespace KV3::constellationtest
