// Drawing of the ball and dice games on the null backend with textures from
// a data folder: the trembling origin, white quads with the effective
// alpha, the halves of the ball picture and the dice game's turn marks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "foundation/CGColor.h"
#include "foundation/CGMatrix.h"
#include "minigames/tiles/CGGameDiceLevelObject.h"
#include "minigames/tiles/CGGameEightLevelObject.h"
#include "platform/os/Random.h"
#include "render/CGERTexture.h"
#include "render/CGERenderer.h"
#include "render/CVertexCT1.h"
#include "tests/minigames/tiles/MechanismTestSupport.h"
#include "tests/render/TextureTestSupport.h"

namespace KV3 {
namespace {

using mechtest::Held;

class MechanismDrawTest : public kv3test::TextureTest {
protected:
    void SetUp() override {
        TextureTest::SetUp();
        folder.WriteBytes("pictures.png", kv3test::PngBytes(64, 32, kv3test::Pattern));
    }

    // A solved ball game of ten balls at (20, 30) with the picture.
    Held<CGGameEightLevelObject> Balls() {
        Held<CGGameEightLevelObject> game(new CGGameEightLevelObject());
        game->SetResourceContext(renderer.get(), nullptr);
        game->m_vPos = {20.0f, 30.0f, 0.0f};
        game->m_fCircleRad = 50.0f;
        game->m_rcBall = {-5.0f, -5.0f, 5.0f, 5.0f, 0.0f};
        game->m_strTexFilename.Assign(u"pictures.png");
        EXPECT_TRUE(game->LoadTexture());
        game->Skip();
        return game;
    }

    // A dice game at (20, 30) with the marks picture and three turns: won,
    // lost, won.
    Held<CGGameDiceLevelObject> Dice() {
        Held<CGGameDiceLevelObject> dice(new CGGameDiceLevelObject());
        dice->SetResourceContext(renderer.get(), nullptr);
        dice->m_vPos = {20.0f, 30.0f, 0.0f};
        dice->m_strTexFilename.Assign(u"pictures.png");
        EXPECT_TRUE(dice->LoadTexture());
        for (int32_t i = 0; i < 10; ++i) {
            const float x = 20.0f * static_cast<float>(i);
            dice->m_arrCheckRects[i] = {x, 0.0f, x + 10.0f, 10.0f, 0.0f};
        }
        for (uint8_t won : {1, 0, 1}) dice->m_arrTurnResults.AppendValue(won);
        return dice;
    }

    std::vector<plat::gfx::cmd::Draw> DrawOnce(CGLevelObject& game) {
        EXPECT_TRUE(renderer->BeginScene());
        Device().ClearRecord();
        EXPECT_TRUE(game.Render(renderer.get()));
        EXPECT_TRUE(renderer->EndScene());
        EXPECT_EQ(renderer->GetWorldStack().GetDepth(), 0) << "the world matrix is popped";
        return Draws();
    }

    static CVertexCT1 FirstVertex(const plat::gfx::cmd::Draw& draw) {
        CVertexCT1 first{};
        EXPECT_GE(draw.vertices.size(), sizeof first);
        if (draw.vertices.size() >= sizeof first) std::memcpy(&first, draw.vertices.data(), sizeof first);
        return first;
    }

    // World x view x projection for a world moved to (x, y, z).
    plat::gfx::Matrix4 Expected(float x, float y, float z) {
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

    // Still, the first draw is moved to (20, 30) without a random draw;
    // vibrating, by x then y from [-1, 1), fresh on every drawing.
    void ExpectTrembling(CGLevelObject& game) {
        plat::Random::Seed(99);
        ExpectNear(FirstTransform(game), Expected(20.0f, 30.0f, 0.0f));
        EXPECT_EQ(plat::Random::State(), (plat::Random::Seed(99), plat::Random::State()));
        game.m_fVibroTime = 0.5f;
        for (uint32_t seed : {1u, 2u, 3u}) {
            plat::Random::Seed(seed);
            const float dx = plat::Random::NextSigned();
            const float dy = plat::Random::NextSigned();
            plat::Random::Seed(seed);
            ExpectNear(FirstTransform(game), Expected(20.0f + dx, 30.0f + dy, 0.0f));
        }
        game.m_fVibroTime = 0.0f;
    }

    plat::gfx::Matrix4 FirstTransform(CGLevelObject& game) {
        const auto draws = DrawOnce(game);
        EXPECT_FALSE(draws.empty());
        return draws.empty() ? plat::gfx::Matrix4{} : draws.front().state.Get(plat::gfx::TransformKind::Projection);
    }

    static void ExpectNear(const plat::gfx::Matrix4& a, const plat::gfx::Matrix4& b) {
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], 1e-6f) << r << "," << c;
        }
    }
};

TEST_F(MechanismDrawTest, BallsShowTheirColoursHalfOfThePictureInWhiteWithTheAlpha) {
    Held<CGGameEightLevelObject> game = Balls();
    const float halfU = game->m_vTexExtent.x * 0.5f;
    for (float alpha : {1.0f, 0.5f}) {
        game->m_fCurAlpha = alpha;
        const auto draws = DrawOnce(*game);
        ASSERT_EQ(draws.size(), 18u);
        for (size_t i = 0; i < draws.size(); ++i) {
            const CVertexCT1 first = FirstVertex(draws[i]);
            EXPECT_EQ(first.color, ColorARGB_ScaleAlpha(0xFFFFFFFFu, alpha));
            // Ring 1 holds the first colour; ring 2's own balls the second.
            EXPECT_FLOAT_EQ(first.u, i < 10 ? 0.0f : halfU) << "ball " << i;
            EXPECT_FLOAT_EQ(first.v, game->m_vTexExtent.y);
        }
    }
    ExpectTrembling(*game);
}

TEST_F(MechanismDrawTest, DiceMarksShowEveryTurnButTheNewestUntilTheComputersDice) {
    Held<CGGameDiceLevelObject> dice = Dice();
    EXPECT_TRUE(dice->Render(renderer.get())) << "idle: nothing drawn, still true";
    const float v = dice->m_vTexScale.y;
    struct SCase {
        int32_t step;
        size_t marks;
    };
    for (const SCase& c : {SCase{1, 4}, SCase{2, 6}}) {
        dice->m_nStep = c.step;
        const auto draws = DrawOnce(*dice);
        ASSERT_EQ(draws.size(), c.marks) << "no font: no numbers";
        // Per turn: the player's mark, then the computer's; a won turn
        // shows the lower half to the player and the upper to the computer.
        const bool won[] = {true, false, true};
        for (size_t i = 0; i < draws.size(); ++i) {
            const bool player = i % 2 == 0;
            const bool lower = player == won[i / 2];
            EXPECT_FLOAT_EQ(FirstVertex(draws[i]).v, lower ? v : 0.5f * v) << "mark " << i;
        }
    }
    ExpectTrembling(*dice);
}

}  // namespace
}  // namespace KV3
