// Loose pieces drawn for real on OpenGL into a 128 x 128 target: the pieces
// batch, and the boards that queue their looks in it (polygon twister,
// rotate keys, the lightning's joints and arcs, the constellation's play
// stars and edges), give the pixels of each piece drawn by itself in turn
// with far fewer draws. The looks are translucent and overlap their
// neighbours, so a wrong drawing order shows in the pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "minigames/common/CTurnedPiecesBatch.h"
#include "minigames/freeform/CGGameConsellationLevelObject.h"
#include "minigames/freeform/CGGameElectricJointLevelObject.h"
#include "minigames/freeform/CGGamePolygonTwisterLevelObject.h"
#include "minigames/freeform/CGGameRotateKeysLevelObject.h"
#include "platform/os/Random.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "tests/render/GlPixelTestSupport.h"

namespace KV3::turnedpiecestest {

using kv3test::Counted;

constexpr int32_t kSize = 128;

// Fixture for frame comparison. A test builds a board or batch, writes a `oneByOne` lambda that
// issues the expected draws one at a time in painter's order, and hands both to ExpectSameFrame.
// The looks belong to the fixture and are shared by many pieces, so state set on one shows in each
// piece that uses it.
class TurnedPiecesGlDrawTest : public kv3test::GlPixelTest<kSize> {
protected:
    void SetUp() override {
        GlPixelTest::SetUp();
        // A fatal failure or a skip in the base SetUp only returns from that function, so it has
        // to be tested here before the looks are built on top of it.
        if (HasFatalFailure() || IsSkipped()) return;
        // The two looks differ in texture, size and colour, so a piece drawn with the wrong look
        // or in the wrong order changes pixels.
        m_looks[0] = SquareLook(u"top.png", 6.0f, 0xA0FFFFFFu);
        m_looks[1] = SquareLook(u"noise.png", 5.0f, 0x90FF80FFu);
        ASSERT_TRUE(m_looks[0] && m_looks[1]);
        // An empty frame, kept as the reference for which pixels a later frame has touched.
        m_cleared = Frame([] {}, &m_noDraws);
    }

    // Wraps any index onto the two looks, so Look(i) alternates along a list and Look(i + 1) gives
    // the opposite look at the same index.
    CGExpSimpleGeometryR* Look(size_t i) { return m_looks[i % 2].get(); }

    // A geometry drawn by itself at `place`, as the boards drew each piece.
    void DrawAlone(CGExpSimpleGeometryR* geometry, const CGMatrix& place, float alpha) {
        if (geometry == nullptr) return;
        renderer->PushWorldMatrix();
        renderer->MultiplyWorldMatrix(place);
        // The geometry is shared between pieces, so its alpha is set again before each draw.
        geometry->SetAlpha(alpha);
        geometry->Render(renderer.get());
        renderer->PopWorldMatrix();
    }
    void DrawAloneAt(CGExpSimpleGeometryR* geometry, float x, float y, float alpha) {
        DrawAlone(geometry, Moved(x, y), alpha);
    }
    static CGMatrix Moved(float x, float y) {
        CGMatrix move;
        move.SetTranslation(x, y, 0.0f);
        return move;
    }
    // Pushes the world matrix moved to `origin` and applies it.
    void PushAt(const CGVector3& origin) {
        CGMatrix move;
        move.SetTranslationV(origin);
        renderer->PushWorldMatrix();
        renderer->MultiplyWorldMatrix(move);
        renderer->ApplyTransforms();
    }
    void Pop() {
        renderer->PopWorldMatrix();
        renderer->ApplyTransforms();
    }

    // The batched frame equals the one drawn piece by piece, which drew a
    // fair part of the target, with at most `batchDraws` draws.
    void ExpectSameFrame(const char* what, const std::function<void()>& batched,
                         const std::function<void()>& oneByOne, uint64_t batchDraws, uint64_t singleDraws) {
        uint64_t drawsBatched = 0, drawsSingle = 0;
        const std::vector<uint32_t> b = Frame(batched, &drawsBatched);
        // The single draws come second, each run through Frame again, so a lambda passed here must
        // give the same picture whenever it is called.
        const std::vector<uint32_t> s = Frame(oneByOne, &drawsSingle);
        ASSERT_EQ(b.size(), s.size()) << what;
        // The match is exact, with no tolerance for rounding: batched vertices have to land on the
        // same pixels with the same blending.
        EXPECT_EQ(b, s) << what;
        size_t drawn = 0;
        for (size_t i = 0; i < s.size(); ++i) drawn += s[i] != m_cleared[i];
        // Two blank frames would also be equal, so more than a sixteenth of the picture must
        // differ from the cleared one. For 128 x 128 pixels that is more than 1024.
        EXPECT_GT(drawn, s.size() / 16) << what << ": the pieces showed";
        // The single count is exact, which proves that the reference drew every expected piece;
        // the batched count is only an upper limit, so better batching still passes.
        EXPECT_EQ(drawsSingle, singleDraws) << what;
        EXPECT_LE(drawsBatched, batchDraws) << what;
    }

    Counted<CGExpSimpleGeometryR> m_looks[2];
    std::vector<uint32_t> m_cleared;
    uint64_t m_noDraws = 0;
};

// Forty crowded pieces of two looks and two square textures, placed with
// and without turns; one look drawn as a wireframe (which no batch carries)
// is drawn alone at its turn.
TEST_F(TurnedPiecesGlDrawTest, BatchDrawsThePixelsOfEachPieceByItself) {
    struct Case {
        const char* what;
        // Radians added per piece: with 0.7, piece 10 is turned by 7.0.
        float turn;
        bool wireframe;
    };
    const Case cases[] = {
        {"moved", 0.0f, false},
        {"turned", 0.7f, false},
        {"a wireframe look among them", 0.3f, true},
    };
    // The order is the reverse of the looks' textures, so kinds 0 to 3 use top, noise, noise, top
    // and neighbouring kinds differ in texture or in shape.
    CGERTexture* textures[2] = {Shared(u"noise.png"), Shared(u"top.png")};
    for (const Case& c : cases) {
        struct Piece {
            CGMatrix place;
            CGRect rect;
            // Kinds 0 and 1 are looks and use `place`; kinds 2 and 3 are textured rectangles and
            // use `rect`, which is never turned.
            size_t kind;
        };
        std::vector<Piece> pieces;
        // Seeded anew for each case, so all three cases have the same centres and sizes and differ
        // only in the turn and the wireframe flag.
        std::mt19937 random(5);
        // Centres from 12 to 116 with half sizes below 9 keep every rectangle between 3 and 125,
        // inside the target.
        std::uniform_real_distribution<float> at(12.0f, 116.0f), half(2.0f, 9.0f);
        for (size_t i = 0; i < 40; ++i) {
            const float x = at(random), y = at(random), h = half(random);
            CGMatrix turn, place;
            turn.SetRotationZ(c.turn * static_cast<float>(i));
            // Writes the turn followed by the move into `place`, so a piece spins about its own
            // centre. The other order would swing it round the target's corner.
            turn.Multiply(place, Moved(x, y));
            pieces.push_back({place, {x - h, y - h, x + h, y + h, 0.0f}, i % 4});
        }
        // Set on the shared look itself, so the batched and the single frames both see it.
        m_looks[1]->m_blForceDrawWireframe = c.wireframe;
        const uint32_t color = 0xB040C0F0u;
        CTurnedPiecesBatch batch;
        const auto batched = [&] {
            for (const Piece& p : pieces) {
                if (p.kind < 2) batch.AddGeometry(Look(p.kind), p.place, 0.8f);
                if (p.kind >= 2) batch.AddRect(textures[p.kind - 2], p.rect, color);
            }
            batch.Draw(renderer.get());
        };
        const auto oneByOne = [&] {
            for (const Piece& p : pieces) {
                if (p.kind < 2) DrawAlone(Look(p.kind), p.place, 0.8f);
                if (p.kind >= 2)
                    renderer->DrawTexturedRect(textures[p.kind - 2], p.rect, color, 0.0f, 0.0f, 1.0f, 1.0f);
            }
        };
        // Kind 1 falls on i = 1, 5, ... 37, which is ten pieces, and a wireframe look counts as
        // two draws. The single frame is then 50 draws, and the batched one may need as many;
        // without wireframes the batch must manage 40 pieces in at most 32.
        const uint64_t wires = c.wireframe ? 10 : 0;
        ExpectSameFrame(c.what, batched, oneByOne, c.wireframe ? 40 + wires : 32, 40 + wires);
        // The pieces overlap: drawn back to front the picture differs.
        uint64_t draws = 0;
        const std::vector<uint32_t> forward = Frame(oneByOne, &draws);
        // The lambda holds `pieces` by reference, so reversing the list makes the same lambda draw
        // in the opposite order. If the picture stayed equal, the comparison above could not
        // notice a wrong order.
        std::reverse(pieces.begin(), pieces.end());
        EXPECT_NE(Frame(oneByOne, &draws), forward) << c.what;
    }
    m_looks[1]->m_blForceDrawWireframe = false;
}

using Twister = CGGamePolygonTwisterLevelObject;

// Four groups of six pieces round a centre, every button with its
// surround, the pieces of the two looks alternating, mid-turn.
TEST_F(TurnedPiecesGlDrawTest, TwisterDrawsThePixelsOfEachButtonAndPieceByItself) {
    Counted<Twister> twister(new Twister());
    twister->m_vPos = {64.0f, 64.0f, 0.0f};
    twister->m_fCenterRadius = 30.0f;
    twister->m_fChildRadius = 14.0f;
    twister->m_fAngle = 20.0f;
    twister->SetGroupCount(4);
    twister->SetChildCount(6);
    twister->m_pGeomButtonNormal.Assign(Look(1));
    for (size_t i = 0; i < 24; ++i) twister->m_arrStaticTypes.emplace_back().Assign(Look(i));
    // One surround more than there are groups: the fifth belongs to the button in the middle of
    // the board.
    for (size_t i = 0; i <= 4; ++i) twister->m_arrCenterEnvs.emplace_back().Assign(Look(i + 1));
    twister->Init();
    // With nothing hovered each button shows its normal look, the only one the reference draws.
    twister->m_nHover = -1;
    const float alpha = twister->GetEffectiveAlpha();
    const auto oneByOne = [&] {
        CGMatrix move, turn, frame;
        move.SetTranslationV(twister->Origin());
        // The board's angle is in degrees and SetRotationZ takes radians: 20 becomes about 0.349.
        turn.SetRotationZ(twister->m_fAngle * 3.14159265358979f / 180.0f);
        turn.Multiply(frame, move);
        renderer->PushWorldMatrix();
        renderer->MultiplyWorldMatrix(frame);
        renderer->ApplyTransforms();
        // Runs one past the last group. Index 4 has no group and stands for the middle button at
        // the board's own centre. Each surround goes under its button, and all pieces come after
        // all buttons.
        for (int32_t i = 0; i <= twister->m_nGroupCount; ++i) {
            const CGVector2 at = i < twister->m_arrGroups.GetCount() ? twister->m_arrGroups.GetItems()[i]->m_vCentre
                                                                     : CGVector2{0.0f, 0.0f};
            DrawAloneAt(twister->m_arrCenterEnvs[static_cast<size_t>(i)].Peek(), at.x, at.y, alpha);
            DrawAloneAt(twister->m_pGeomButtonNormal.Peek(), at.x, at.y, alpha);
        }
        for (const Twister::SPiece& piece : twister->m_arrPieces) {
            DrawAloneAt(twister->m_arrStaticTypes[static_cast<size_t>(piece.type)].Peek(), piece.pos.x, piece.pos.y,
                        alpha);
        }
        Pop();
    };
    // Five buttons with their surrounds make 10 draws and the 24 pieces bring it to 34.
    ExpectSameFrame("twister", [&] { EXPECT_TRUE(twister->Render(renderer.get())); }, oneByOne, 16, 34);
    twister->CleanUp();
}

using Keys = CGGameRotateKeysLevelObject;

// Twenty holes turned each its own way, every third with its key in (a
// second look over the hole), and twelve keys lying over the holes.
TEST_F(TurnedPiecesGlDrawTest, RotateKeysDrawThePixelsOfEachHoleAndKeyByItself) {
    Counted<Keys> keys(new Keys());
    keys->m_vPos = {64.0f, 64.0f, 0.0f};
    std::mt19937 random(9);
    std::uniform_real_distribution<float> at(-52.0f, 52.0f);
    for (int32_t i = 0; i < 20; ++i) {
        keys->AddNewArrayElement(u"m_arrHoles");
        // Relies on the new element being appended, so that it is found at index i.
        Keys::CKeyHole& hole = *keys->m_arrHoles.GetItems()[i];
        // A braced list is evaluated left to right, so x always takes the earlier random number
        // and the layout is repeatable.
        hole.m_vPos = {at(random), at(random)};
        hole.m_fShown = 0.4f * static_cast<float>(i);
        hole.m_blInserted = i % 3 == 0;
        for (int32_t g = 0; g < 3; ++g) hole.m_Geometry[g].Assign(Look(static_cast<size_t>(g)));
    }
    for (int32_t i = 0; i < 12; ++i) {
        keys->AddNewArrayElement(u"m_arrKeys");
        Keys::CKeys& key = *keys->m_arrKeys.GetItems()[i];
        key.m_vPos = {at(random), at(random)};
        key.m_blVisible = i != 5;
        // Shifted by one against the holes, so a key and a hole have different looks in the same
        // slot.
        for (int32_t g = 0; g < 3; ++g) key.m_Geometry[g].Assign(Look(static_cast<size_t>(g + 1)));
    }
    // No hole or key is hovered or carried, so each is drawn in its resting look and in list
    // order, as the reference assumes.
    keys->m_nHoverHole = keys->m_nHoverKey = keys->m_nCarriedKey = -1;
    const float alpha = keys->GetEffectiveAlpha();
    const auto oneByOne = [&] {
        PushAt(keys->m_vPos);
        // All holes, each with its inserted key directly on top, come before the first loose key.
        for (const Keys::CKeyHole* hole : keys->m_arrHoles) {
            CGMatrix turn, place;
            turn.SetRotationZ(hole->m_fShown);
            turn.Multiply(place, Moved(hole->m_vPos.x, hole->m_vPos.y));
            DrawAlone(hole->m_Geometry[Keys::kNormal].Peek(), place, alpha);
            if (hole->m_blInserted) DrawAlone(hole->m_Geometry[Keys::kThird].Peek(), place, alpha);
        }
        for (const Keys::CKeys* key : keys->m_arrKeys) {
            if (key->m_blVisible)
                DrawAloneAt(key->m_Geometry[Keys::kNormal].Peek(), key->m_vPos.x, key->m_vPos.y, alpha);
        }
        Pop();
    };
    // Twenty holes, 7 inserted keys (i = 0, 3, ... 18) and 11 visible loose keys make 38.
    ExpectSameFrame("rotate keys", [&] { EXPECT_TRUE(keys->Render(renderer.get())); }, oneByOne, 18, 38);
    keys->CleanUp();
}

using Joints = CGGameElectricJointLevelObject;

// Sixteen joints of both types and six kinked arcs crossing them and one
// another over a translucent band texture.
TEST_F(TurnedPiecesGlDrawTest, LightningDrawsThePixelsOfEachJointAndBandByItself) {
    Counted<Joints> joints(new Joints());
    joints->m_vPos = {64.0f, 64.0f, 0.0f};
    joints->m_pEdgeTexture.Assign(Shared(u"noise.png"));
    joints->m_clrEdge = {0.9f, 0.8f, 0.2f, 0.7f};
    joints->m_fEdgeWidth = 5.0f;
    joints->m_fArcClock = 7.0f;
    joints->m_nEdgePointsPer100px = 8;
    joints->m_blUseSeparation = true;
    joints->m_pStatic[Joints::kPositron]->SetGeometry(Joints::kNormal, Look(0));
    joints->m_pStatic[Joints::kElectron]->SetGeometry(Joints::kNormal, Look(1));
    std::mt19937 random(3);
    std::uniform_real_distribution<float> at(-54.0f, 54.0f);
    for (int32_t i = 0; i < 16; ++i) {
        joints->AddNewArrayElement(u"m_arrElements");
        Joints::CElectricJointElement& e = *joints->m_arrElements.GetItems()[i];
        e.m_v2Pos = {at(random), at(random)};
        e.m_nStaticType = i % 2;
    }
    for (int32_t i = 0; i < 6; ++i) joints->m_arrPath.push_back({{at(random), at(random)}, {at(random), at(random)}});
    const float alpha = joints->GetEffectiveAlpha();
    size_t bands = 0;
    const auto oneByOne = [&] {
        PushAt(joints->Origin());
        for (const Joints::CElectricJointElement* e : joints->m_arrElements) {
            CGExpSimpleGeometryR* look = joints->m_pStatic[e->m_nStaticType]->PeekGeometry(Joints::kNormal);
            DrawAloneAt(look, e->m_v2Pos.x, e->m_v2Pos.y, alpha);
        }
        renderer->ApplyTransforms();
        // The kinks are random, so the generator is reseeded on each run, once before the first
        // arc. The seed equals m_fArcClock above; both frames need the same kinks, so change the
        // two together.
        plat::Random::Seed(7);
        // The lambda runs more than once, so the count starts again each time.
        bands = 0;
        for (const Joints::SSegment& segment : joints->m_arrPath) {
            const std::vector<CGVector2>& points = joints->ArcPoints(segment.start, segment.end);
            // An arc of n points gives n - 1 bands, and a straight one would give a single band.
            for (size_t i = 1; i < points.size(); ++i, ++bands) {
                renderer->DrawTexturedLine(joints->m_pEdgeTexture.Peek(), points[i - 1], points[i],
                                           joints->m_clrEdge.ToARGB(), joints->m_fEdgeWidth, 1.0f);
            }
        }
        Pop();
    };
    uint64_t draws = 0;
    // A trial run that fills `bands`: the expected total below is passed by value, before
    // ExpectSameFrame runs the lambda itself.
    Frame(oneByOne, &draws);
    // Six arcs must give more than two bands each on average; otherwise there would be little to
    // batch.
    ASSERT_GT(bands, 12u) << "the arcs kink";
    ExpectSameFrame("lightning", [&] { EXPECT_TRUE(joints->Render(renderer.get())); }, oneByOne, 8, 16 + bands);
    joints->CleanUp();
}

using Sky = CGGameConsellationLevelObject;

// Thirty play stars with their growing wave squares (which reach over
// neighbouring stars), one hovered and one selected, and the player's edges
// between them with one edge marked.
TEST_F(TurnedPiecesGlDrawTest, ConstellationDrawsThePixelsOfEachPlayStarAndEdgeByItself) {
    Counted<Sky> sky(new Sky());
    sky->m_vPos = {64.0f, 64.0f, 0.0f};
    sky->m_rcGame = {-60.0f, -60.0f, 60.0f, 60.0f, 0.0f};
    sky->m_nPhase = Sky::kIdle;
    sky->m_blEdgeMode = true;  // the designed stars and edges are drawn, unturned
    sky->m_pTexEdge.Assign(Shared(u"top.png"));
    sky->m_pTexMarker.Assign(Shared(u"noise.png"));
    sky->m_fEdgeWidth = 3.0f;
    Sky::CStarType& type = *sky->m_pMainStarExample.Peek();
    type.m_pGeomNorm.Assign(Look(0));
    type.m_pGeomOver.Assign(Look(1));
    type.m_pGeomPress.Assign(Look(1));
    type.m_pTexWave.Assign(Shared(u"noise.png"));
    type.m_fWaveDistance = 9.0f;
    type.m_fWaveSpeed = 1.0f;
    type.m_oWaveColor = {0.2f, 0.9f, 0.4f, 0.6f};
    std::mt19937 random(17);
    std::uniform_real_distribution<float> at(-54.0f, 54.0f), timer(0.0f, 8.0f);
    // Timers stay below 8 and the speed is 1, so each wave is still short of its distance of 9 and
    // has some opacity left.
    for (int32_t i = 0; i < 30; ++i) sky->m_arrStars.push_back({at(random), at(random), Sky::kPlayStar, timer(random)});
    // Eleven edges chain stars 0 to 11; the remaining stars have none.
    for (int32_t i = 0; i + 1 < 12; ++i) sky->m_arrEdges.push_back({i, i + 1});
    // Stars 3 and 4 take the over and press looks, both Look(1) here, and edge 5 takes the marker
    // texture. The reference repeats these three indices by hand, so they must change together.
    sky->m_nHovered = 3;
    sky->m_nSelected = 4;
    sky->m_nHoveredEdge = 5;
    const float alpha = sky->GetEffectiveAlpha();
    const auto oneByOne = [&] {
        PushAt(sky->Origin());
        // Edges lie under all the stars.
        for (size_t i = 0; i < sky->m_arrEdges.size(); ++i) {
            const Sky::SStar& a = sky->m_arrStars[static_cast<size_t>(sky->m_arrEdges[i].a)];
            const Sky::SStar& b = sky->m_arrStars[static_cast<size_t>(sky->m_arrEdges[i].b)];
            renderer->DrawTexturedLine(i == 5 ? sky->m_pTexMarker.Peek() : sky->m_pTexEdge.Peek(), {a.x, a.y},
                                       {b.x, b.y}, sky->m_oEdgeColor.ToARGB(), sky->m_fEdgeWidth, 1.0f);
        }
        for (size_t i = 0; i < sky->m_arrStars.size(); ++i) {
            const Sky::SStar& star = sky->m_arrStars[i];
            const float r = type.m_fWaveSpeed * star.timer;
            // Fades linearly with the radius and replaces the colour's own alpha: at r = 4.5 of 9
            // the wave is half opaque, and from 9 on it would be invisible.
            const float fade = r < type.m_fWaveDistance ? 1.0f - r / type.m_fWaveDistance : 0.0f;
            CGColor wave = type.m_oWaveColor;
            wave.a = fade;
            // Each wave goes directly under its own star but over the stars before it, so waves
            // and looks must stay interleaved and cannot be gathered into two passes.
            renderer->DrawTexturedRect(type.m_pTexWave.Peek(), {star.x - r, star.y - r, star.x + r, star.y + r, 0.0f},
                                       wave.ToARGB(), 0.0f, 0.0f, 1.0f, 1.0f);
            DrawAloneAt(i == 4 || i == 3 ? Look(1) : Look(0), star.x, star.y, alpha);
        }
        Pop();
    };
    // Eleven edges plus a wave and a look for each of 30 stars make 71.
    ExpectSameFrame("constellation", [&] { EXPECT_TRUE(sky->Render(renderer.get())); }, oneByOne, 24, 71);
    sky->CleanUp();
}

}  // namespace KV3::turnedpiecestest
