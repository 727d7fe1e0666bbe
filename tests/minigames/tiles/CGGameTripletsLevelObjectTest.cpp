// The token exchange: which tokens move, completion, the places under the
// mouse, slides, drawing, records and properties.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "minigames/tiles/CGGameTripletsLevelObject.h"
#include "render/CVertexCT1.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/minigames/tiles/TilesTestSupport.h"
#include "tests/render/TextureTestSupport.h"

namespace KV3::tilestest {
namespace {

using TripletsGame = CGGameTripletsLevelObject;

// Seven 10 x 10 places in a row at x = 0, 20, ... 120 around the origin.
Held<TripletsGame> Row() {
    Held<TripletsGame> game(new TripletsGame());
    // With the position at zero, mouse coordinates and tile rectangles coincide: place 2 spans x
    // 40 to 50, so a mouse at 45, 5 is on it.
    game->m_vPos = {};
    for (int32_t i = 0; i < TripletsGame::kPlaces; ++i) {
        game->m_rcTile[i] = {20.0f * static_cast<float>(i), 0.0f, 20.0f * static_cast<float>(i) + 10.0f, 10.0f,
                             0.25f};
    }
    return game;
}

std::vector<int32_t> Tokens(const TripletsGame& game) {
    std::vector<int32_t> tokens;
    // Slides are left out, so two games with equal tokens may still differ in them; tests that
    // care compare the slides separately.
    for (const TripletsGame::SPlace& p : game.m_arrPlaces) tokens.push_back(p.token);
    return tokens;
}

TEST(CGGameTripletsLevelObjectTest, FromTheStartOnlyTheTokensBesideTheGapMove) {
    const std::vector<int32_t> start = {1, 1, 1, 0, 2, 2, 2};
    for (int32_t place = 0; place < TripletsGame::kPlaces; ++place) {
        SCOPED_TRACE(place);
        // Each place gets a new game, since a click that moves a token also moves the gap and
        // would change what the next place can do.
        Held<TripletsGame> game = Row();
        ASSERT_EQ(Tokens(*game), start) << "a new game holds the starting layout";
        game->ClickPlace(place);
        // The gap starts at place 3, and a token moves from one or two places away on either side:
        // 1, 2, 4 and 5. Places 0 and 6 are three away and stay.
        const bool moves = place == 1 || place == 2 || place == 4 || place == 5;
        EXPECT_EQ(Tokens(*game) != start, moves);
        if (moves) {
            EXPECT_EQ(game->m_arrPlaces[3].token, start[place]);
            EXPECT_EQ(game->m_arrPlaces[place].token, TripletsGame::kEmpty);
        }
    }
}

TEST(CGGameTripletsLevelObjectTest, AJumpLandsOnlyOnAnEmptyPlaceAtMostTwoAway) {
    Held<TripletsGame> game = Row();
    game->ClickPlace(2);  // 1 1 0 1 2 2 2
    game->ClickPlace(4);  // 1 1 2 1 0 2 2: jumps over the first kind
    EXPECT_EQ(Tokens(*game), (std::vector<int32_t>{1, 1, 2, 1, 0, 2, 2}));
    game->ClickPlace(1);  // three away: nothing
    EXPECT_EQ(Tokens(*game), (std::vector<int32_t>{1, 1, 2, 1, 0, 2, 2}));
    game->ClickPlace(4);  // the empty place itself: nothing
    EXPECT_EQ(Tokens(*game), (std::vector<int32_t>{1, 1, 2, 1, 0, 2, 2}));
    game->ClickPlace(3);  // back towards its own side
    EXPECT_EQ(Tokens(*game), (std::vector<int32_t>{1, 1, 2, 0, 1, 2, 2}));
    // Places run from 0 to 6, so these two lie just outside at either end. The -1 is also what
    // PlaceAt returns when the mouse is on no place, so a click has to ignore it.
    game->ClickPlace(-1);
    game->ClickPlace(7);
    EXPECT_EQ(Tokens(*game), (std::vector<int32_t>{1, 1, 2, 0, 1, 2, 2}));
}

// The fifteen moves that swap the two groups.
constexpr int32_t kSolution[] = {2, 4, 5, 3, 1, 0, 2, 4, 6, 5, 3, 1, 2, 4, 3};

TEST(CGGameTripletsLevelObjectTest, ReachingTheSwappedLayoutCompletesEveryTime) {
    Held<TripletsGame> game = Row();
    // After each move the gap is the place just clicked, so neighbouring entries of the list
    // differ by at most two. The gap goes 3, 2, 4, 5, 3 and so on; if one click were ignored,
    // those after it would act on another layout.
    for (int32_t place : kSolution) game->ClickPlace(place);
    ASSERT_EQ(Tokens(*game), (std::vector<int32_t>{2, 2, 2, 0, 1, 1, 1}));
    EXPECT_EQ(game->m_nFlags, 0x400000C7u);
    // The flags are put back by hand so that a second completion can be seen at all.
    game->m_nFlags = TripletsGame::kFlags;
    // The 2 at place 2 steps into the gap at 3, and the click on 3 takes it back to 2. Tokens may
    // move in both directions, which is how the finished layout can be left and reached again.
    game->ClickPlace(2);
    EXPECT_EQ(game->m_nFlags, TripletsGame::kFlags) << "leaving the layout does not complete";
    game->ClickPlace(3);
    EXPECT_EQ(game->m_nFlags, 0x400000C7u) << "reaching it again does";
    EXPECT_TRUE(game->CapturesMouse()) << "the row always takes the mouse";
    Held<CGCmdEvent> skip = Command(13);
    game->ExecuteEvent(skip.get());
    EXPECT_FALSE(skip->IsProcessed()) << "commands go to the common object: there is no skip";
}

TEST(CGGameTripletsLevelObjectTest, TheLowerPlaceTakesTheMouseWhereRectsOverlap) {
    Held<TripletsGame> game = Row();
    game->m_vPos = {100.0f, 50.0f, 1.0f};
    game->m_rcTile[5] = {15.0f, 0.0f, 30.0f, 10.0f, 0.5f};  // over places 1 (20..30)
    struct SCase {
        float x, y;
        int32_t place;
    };
    // Less the position 100, 50, the first point is 25, 5, inside places 1 and 5, and the lower
    // index wins. Points 20, 0 and 30, 10 are corners of place 1 and count as inside, so all four
    // edges belong to a rectangle; 31, 5 and 5, 11 fall just outside.
    const SCase cases[] = {{125.0f, 55.0f, 1}, {117.0f, 55.0f, 5}, {120.0f, 50.0f, 1}, {130.0f, 60.0f, 1},
                           {131.0f, 55.0f, -1}, {105.0f, 61.0f, -1}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        EXPECT_EQ(game->PlaceAt(c.x, c.y), c.place);
        EXPECT_EQ(game->OnMouseMove(c.x, c.y, 0), c.place >= 0);
        EXPECT_EQ(game->m_nHoverPlace, c.place);
        float z = -1.0f;
        EXPECT_EQ(game->HitTest(c.x, c.y, &z), c.place >= 0);
        if (c.place >= 0) {
            // The depth is the tile's own z plus the object's: 0.25 + 1 for place 1 and 0.5 + 1
            // for place 5.
            EXPECT_FLOAT_EQ(z, game->m_rcTile[c.place].z + 1.0f);
        }
    }
    EXPECT_TRUE(game->OnMouseLBtnDown(500.0f, 500.0f, 0)) << "a press beside every place is still taken";
    CGRect box;
    ASSERT_TRUE(game->GetRect(box, false));
    // The box encloses all the tiles, x 0 to 130 and y 0 to 10, moved by the position. Its z is
    // 0.25 + 1, so the deeper 0.5 of place 5 does not show in it.
    EXPECT_EQ(box, (CGRect{100.0f, 50.0f, 230.0f, 60.0f, 1.25f}));
}

TEST(CGGameTripletsLevelObjectTest, SlidesRunBackToZeroAndStop) {
    Held<TripletsGame> game = Row();
    game->m_fSpeed = 10.0f;
    game->m_arrPlaces[0].slide = 3.0f;
    game->m_arrPlaces[1].slide = -2.0f;
    // One update takes off 10 x 0.25 = 2.5. The slide of 3 is left with 0.5, while -2 would pass
    // zero and is held there, so a slide never changes sign here.
    EXPECT_FALSE(game->Update(1, 0.25f));
    EXPECT_FLOAT_EQ(game->m_arrPlaces[0].slide, 0.5f);
    EXPECT_FLOAT_EQ(game->m_arrPlaces[1].slide, 0.0f);
    EXPECT_FALSE(game->Update(2, 0.25f));
    EXPECT_FLOAT_EQ(game->m_arrPlaces[0].slide, 0.0f);
    game->m_arrPlaces[2].slide = 1.0f;
    game->ClickPlace(2);
    EXPECT_EQ(game->m_arrPlaces[2].slide, 0.0f) << "a move sets both slides to 0";
}

class TripletsDrawTest : public kv3test::TextureTest {
protected:
    void SetUp() override {
        TextureTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // renderer.
        ASSERT_NE(Create(), nullptr);
        folder.WriteBytes("tokens.png", kv3test::PngBytes(32, 16, kv3test::Pattern));
    }

    // The top-left and far vertices' texture coordinates of every draw.
    std::vector<std::pair<CVertexCT1, CVertexCT1>> Render(TripletsGame& game) {
        EXPECT_TRUE(renderer->BeginScene());
        Device().ClearRecord();
        EXPECT_TRUE(game.Render(renderer.get()));
        EXPECT_TRUE(renderer->EndScene());
        std::vector<std::pair<CVertexCT1, CVertexCT1>> out;
        for (const auto& draw : Draws()) {
            // The recorded vertices are raw bytes, so vertices 1 and 2 are copied out from offsets
            // of one and two vertex sizes. This relies on the order in which the game writes a
            // tile's corners; a new order there needs new offsets here.
            CVertexCT1 corner, far;
            std::memcpy(&corner, draw.vertices.data() + sizeof(CVertexCT1), sizeof corner);
            std::memcpy(&far, draw.vertices.data() + 2 * sizeof(CVertexCT1), sizeof far);
            out.emplace_back(corner, far);
        }
        return out;
    }
};

TEST_F(TripletsDrawTest, TokensUseTheirLayoutsQuarterOrColumn) {
    Held<TripletsGame> game = Row();
    game->SetResourceContext(renderer.get(), nullptr);
    game->m_strTexFilename.Assign(u"tokens.png");
    ASSERT_TRUE(game->LoadTexture());
    // 32 x 16 in a 32 x 16 surface: the whole texture is used.
    ASSERT_EQ(game->m_vTexExtent, (CGVector2{1.0f, 1.0f}));
    game->OnMouseMove(45.0f, 5.0f, 0);  // place 2, first kind
    auto draws = Render(*game);
    // The gap at place 3 gives no draw, so the draws after it are shifted by one: draws[2] is
    // place 2, but draws[3] is place 4, the first token of the second kind.
    ASSERT_EQ(draws.size(), 6u) << "the empty place draws nothing";
    EXPECT_EQ(draws[0].first.u, 0.0f);
    EXPECT_EQ(draws[0].second.u, 0.5f);
    EXPECT_EQ(draws[0].second.v, 0.5f);
    EXPECT_EQ(draws[2].first.u, 0.5f) << "hovered: the right half";
    EXPECT_EQ(draws[3].first.v, 0.5f) << "the second kind: the lower half";
    // In this layout the texture is four columns of full height, two per kind with the hovered one
    // second. The hovered first kind takes column 1, from 0.25 to 0.5, and the plain second kind
    // takes column 2, from 0.5.
    game->m_nTexType = TripletsGame::kTexHorizontalLine;
    draws = Render(*game);
    EXPECT_EQ(draws[2].first.u, 0.25f);
    EXPECT_EQ(draws[2].second.u, 0.5f);
    EXPECT_EQ(draws[3].first.u, 0.5f);
    EXPECT_EQ(draws[3].second.v, 1.0f);
    EXPECT_EQ(renderer->GetWorldStack().GetDepth(), 0);
}

// ---- Records ----

Held<TripletsGame> FilledTriplets() {
    Held<TripletsGame> game = Row();
    game->SetName(u"swap_row");
    game->m_vPos = {1.0f, 2.0f, 3.0f};
    game->m_fSpeed = 12.0f;
    game->m_nTexType = TripletsGame::kTexHorizontalLine;
    game->m_strTexFilename.Assign(u"tokens.png");
    game->ClickPlace(2);
    // The slide is set after the click, on a place the move did not involve, so a value other than
    // 0 is there for the record to keep.
    game->m_arrPlaces[6].slide = 0.75f;
    return game;
}

void ExpectSameGame(TripletsGame& a, TripletsGame& b) {
    EXPECT_EQ(Narrow(a.GetName()), Narrow(b.GetName()));
    EXPECT_EQ(a.m_vPos, b.m_vPos);
    // Floats are compared exactly here and below, since a value that is only stored and read back
    // should not change at all.
    EXPECT_EQ(a.m_fSpeed, b.m_fSpeed);
    EXPECT_EQ(a.m_nTexType, b.m_nTexType);
    for (int32_t i = 0; i < TripletsGame::kPlaces; ++i) {
        EXPECT_EQ(a.m_rcTile[i], b.m_rcTile[i]);
        EXPECT_EQ(a.m_arrPlaces[i].slide, b.m_arrPlaces[i].slide);
    }
    EXPECT_EQ(Tokens(a), Tokens(b));
}

TEST(CGGameTripletsLevelObjectTest, LevelRecordAndSavedStateKeepThePlaces) {
    Held<TripletsGame> game = FilledTriplets();
    ExpectRecordAndStateKeepTheGame(*game, [](TripletsGame& read, TripletsGame& kept) { ExpectSameGame(read, kept); });
}

TEST(CGGameTripletsLevelObjectTest, OlderRecordsKeepTheDefaultLayoutType) {
    for (int32_t version : {1, 2, 3, 4}) {
        SCOPED_TRACE(version);
        const std::vector<uint8_t> bytes = LevelRecord(12, [&](RecordBuilder& b) {
            b.Int(version).Str(u"old").Vec({1.0f, 2.0f, 3.0f}).Float(7.0f);
            for (int32_t i = 0; i < TripletsGame::kPlaces; ++i)
                b.Float(0.0f).Float(0.0f).Float(5.0f).Float(5.0f).Float(0.0f);
            b.Str(u"t.png");
            if (version >= 2) b.Int(2);
            // The tokens 0, 1, 2, 0, 1, 2, 0 are no layout that play could reach, with three gaps
            // in place of one. The reader takes them as they stand, so it does not check that a
            // record is playable.
            for (int32_t i = 0; i < TripletsGame::kPlaces; ++i) b.Int(i % 3).Float(0.5f);
        });
        Held<TripletsGame> game = ReadBack<TripletsGame>(bytes);
        if (version == 4) {
            EXPECT_EQ(game, nullptr) << "a version above the newest is refused";
            continue;
        }
        ASSERT_NE(game, nullptr);
        // Version 1 has no word for the layout type and keeps the default 1; from version 2 on the
        // written 2 is read.
        EXPECT_EQ(game->m_nTexType, version >= 2 ? 2 : 1);
        EXPECT_EQ(Tokens(*game), (std::vector<int32_t>{0, 1, 2, 0, 1, 2, 0}));
        EXPECT_EQ(game->m_fSpeed, 7.0f);
    }
}

TEST(CGGameTripletsLevelObjectTest, PropertiesAndTheLayoutEnumeration) {
    Held<TripletsGame> game = Row();
    ASSERT_EQ(game->GetPropertyCount(), 42 + 14);
    EXPECT_EQ(Narrow(game->GetPropertyName(42 + 2)), "m_rcTile[0]");
    EXPECT_EQ(Narrow(game->GetPropertyCaption(u"m_rcTile[6]")), "Game Rect [6]");
    EXPECT_EQ(game->GetPropertyType(u"m_nTexType"), nEPT_Enum);
    ASSERT_EQ(game->GetEnumCount(u"m_nTexType"), 2);
    EXPECT_EQ(game->GetEnumValueType(u"m_nTexType"), nEPT_Int);
    EXPECT_EQ(Narrow(game->GetEnumNames(u"m_nTexType")[1]), "Horizontal Line");
    // An entry's index is not its value: "Horizontal Line" stands at index 1 and has the value 2,
    // the number that the records store.
    EXPECT_EQ(game->GetEnumValues(u"m_nTexType")[1], 2);
    CEditParamValue value;
    value.SetRect({1.0f, 2.0f, 3.0f, 4.0f, 5.0f});
    ASSERT_TRUE(game->SetProperty(u"m_rcTile[4]", value));
    EXPECT_EQ(game->m_rcTile[4], (CGRect{1.0f, 2.0f, 3.0f, 4.0f, 5.0f}));
    game->ClickPlace(2);
    // The value still holds the rectangle from above. The reset does not depend on it: setting the
    // property is what puts the starting tokens back, and the click before it gives the reset
    // something to undo.
    ASSERT_TRUE(game->SetProperty(u"m_btnReset", value));
    EXPECT_EQ(Tokens(*game), (std::vector<int32_t>{1, 1, 1, 0, 2, 2, 2}));
    testing_support::EditParamsConformanceOptions options;
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*game, options);
}

}  // namespace
}  // namespace KV3::tilestest
