// The one-stroke graph: its kind and properties, the stroke rules, the
// house won by a path the test's search finds, skip and reset, commands,
// and its records.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "minigames/cellgrids/CGGameEulerGraphLevelObject.h"
#include "render/CGExpMaterial.h"
#include "scene/CGLogicEvent.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/minigames/cellgrids/CellGridsTestSupport.h"
#include "tests/minigames/cellgrids/EulerGraphTestSupport.h"
#include "tests/render/MaterialTestSupport.h"

namespace KV3::eulertest {
namespace {

using Edges = std::vector<std::pair<int32_t, int32_t>>;

// Keeps the graph's own edge order and each pair's stored direction, and drops the drawn marks, so
// the result can be compared with a literal list and fed to EulerPath.
Edges EdgesOf(const Game& graph) {
    Edges edges;
    for (const Game::SEdge& e : graph.m_arrEdges) edges.emplace_back(e.a, e.b);
    return edges;
}

// A walk using every edge once, found by an explicit-stack search over
// (node, edges used); empty when there is none.
std::vector<int32_t> EulerPath(int32_t nodes, const Edges& edges) {
    // Each frame owns its walk and its used marks, so leaving a branch needs no undoing. The price
    // is a copy of both vectors per step and a search over every trail, which suits only graphs as
    // small as these.
    struct Frame {
        std::vector<int32_t> walk;
        std::vector<bool> used;
    };
    std::vector<Frame> stack;
    // Every node is tried as a start, because a graph with two odd corners has such a walk only
    // from those. The stack takes the last start pushed first, so the highest node is searched to
    // its end before the next one.
    for (int32_t start = 0; start < nodes; ++start) stack.push_back({{start}, std::vector<bool>(edges.size())});
    while (!stack.empty()) {
        Frame frame = std::move(stack.back());
        stack.pop_back();
        // A walk over n edges names n + 1 nodes: the 8 edges of the house make a walk of 9. Edges
        // are counted here, not nodes visited, since a walk may pass a node several times.
        if (frame.walk.size() == edges.size() + 1) return frame.walk;
        const int32_t at = frame.walk.back();
        for (size_t e = 0; e < edges.size(); ++e) {
            // Edges have no direction, so one can be left from either end; the push below then
            // adds the opposite end.
            if (frame.used[e] || (edges[e].first != at && edges[e].second != at)) continue;
            Frame next = frame;
            next.used[e] = true;
            next.walk.push_back(edges[e].first == at ? edges[e].second : edges[e].first);
            stack.push_back(std::move(next));
        }
    }
    return {};
}

TEST(EulerGraph, KindDefaultsAndPropertyBlock) {
    MiniGameDriver game(Game::kKind);
    ASSERT_TRUE(game);
    EXPECT_EQ(game->GetClassID(), 0);
    EXPECT_EQ(eventtest::Narrow(game->GetName()), "euler_graph_");
    EXPECT_EQ(game->m_nFlags, 0x60000006u);
    EXPECT_EQ(game->m_nAvailableFlags, 0x600000C7u);
    // Indices run from 0 to 62: the marker at 42 opens the game's own block, the one at 62 closes
    // the list, and 63 answers null.
    EXPECT_EQ(game->GetPropertyCount(), 63);
    EXPECT_EQ(eventtest::Narrow(game->GetPropertyName(42)), "GameEulerGraph LevelObject");
    EXPECT_EQ(eventtest::Narrow(game->GetPropertyName(62)), "__GameEulerGraph LevelObject");
    EXPECT_EQ(game->GetPropertyName(63), nullptr);
    auto* graph = game.As<Game>();
    EXPECT_EQ(graph->m_rcGame, (CGRect{-128.0f, -128.0f, 128.0f, 128.0f, 0.0f}));
    EXPECT_FLOAT_EQ(graph->m_fNodeRadius, 16.0f);

    EXPECT_EQ(eventtest::Narrow(game->GetPropertyCaption(u"m_fAngleZ")), "Angel");
    EXPECT_TRUE(game.Set(u"m_fAngleZ", kv3test::FloatValue(90.0f)));
    // The angle is set in degrees and held in radians, so 90 is stored as about 1.5708. The read
    // below multiplies back, and its expected value repeats both factors so that it carries the
    // same rounding as the property.
    EXPECT_FLOAT_EQ(graph->m_fAngleZ, 90.0f * 0.017453292f);
    EXPECT_FLOAT_EQ(game.Get(u"m_fAngleZ").m_fValue, 90.0f * 0.017453292f * 57.29578f);
    for (const char16_t* name : {u"m_pGeomVertNormal", u"m_pGeomVertSelected", u"m_pGeomMouse"}) {
        EXPECT_EQ(game->GetPropertyClassID(name), 0x300) << eventtest::Narrow(name);
    }
    EXPECT_EQ(game->GetPropertyType(u"m_pGeomMouse"), nEPT_Object) << "answered by name though not listed";
    // The lengths are compared doubled, as the size of two-byte characters: 116 means 58 of them
    // and 142 means 71.
    EXPECT_EQ(game.Get(u"m_strTexTrueFilename").m_strFilter.GetLength() * 2, 116);
    EXPECT_EQ(game.Get(u"m_strSndEffectFilename").m_strFilter.GetLength() * 2, 142);
    // Both buttons read as a true Bool on a fresh game, and the conformance run below leaves them
    // out of its round trip.
    for (const char16_t* button : {u"m_btnInit", u"m_btnSkip"}) {
        EXPECT_EQ(game.Get(button).m_nType, nEPT_Bool);
        EXPECT_TRUE(game.Get(button).m_blValue);
    }
    testing_support::EditParamsConformanceOptions options;
    options.skipRoundTrip = {u"m_btnInit", u"m_btnSkip"};
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*game.get(), options);
}

TEST(EulerGraph, NodeArraysFollowTheirOwnAnswers) {
    MiniGameDriver game(Game::kKind);
    EXPECT_EQ(game->GetArrayElementType(u"m_arrNodes"), nEPT_Object);
    EXPECT_EQ(game.AddElement(u"m_arrNodes"), 1);
    // The add made one element and this insert makes two. Index 3 then lies past the end and is
    // refused, so the size stays 2.
    EXPECT_TRUE(game->InsertNewArrayElement(u"m_arrNodes", 0));
    EXPECT_FALSE(game->InsertNewArrayElement(u"m_arrNodes", 3));
    EXPECT_EQ(game->GetArraySize(u"m_arrNodes"), 2);
    // The elements are objects, so a plain number is refused even at a valid index.
    EXPECT_FALSE(game->SetArrayElement(u"m_arrNodes", 0, kv3test::IntValue(1)));
    EXPECT_TRUE(game->SwapArrayElements(u"m_arrNodes", 0, 1));
    EXPECT_FALSE(game->SwapArrayElements(u"m_arrNodes", 0, 2));

    CEditParamValue element;
    ASSERT_TRUE(game->GetArrayElement(u"m_arrNodes", 0, element));
    Held<CEditParams> node(element.GetObjectRef());
    EXPECT_EQ(node->GetPropertyCount(), 3);
    EXPECT_EQ(node->GetPropertyType(u"m_vPos"), nEPT_Vector2);
    EXPECT_EQ(eventtest::Narrow(node->GetPropertyCaption(u"m_arrNeighbours")), "Neighbours");
    EXPECT_EQ(node->GetArrayElementType(u"m_arrNeighbours"), nEPT_Int);
    // -1 says the property is no array at all, which differs from the 0 that a cleared array
    // answers below.
    EXPECT_EQ(node->GetArraySize(u"m_nID"), -1);
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(node->AddNewArrayElement(u"m_arrNeighbours"), 1);
    EXPECT_TRUE(node->SetArrayElement(u"m_arrNeighbours", 0, kv3test::IntValue(12)));
    EXPECT_TRUE(node->SetArrayElement(u"m_arrNeighbours", 2, kv3test::IntValue(3)));
    EXPECT_FALSE(node->SetArrayElement(u"m_arrNeighbours", 3, kv3test::IntValue(3)));
    // Adding a value directly is refused with -1 and leaves the array alone: the suffix below
    // still lists three numbers, with the middle one at the 0 it was created with.
    EXPECT_EQ(node->AddArrayValue(u"m_arrNeighbours", kv3test::IntValue(1)), -1);
    EXPECT_EQ(eventtest::Narrow(node->GetDisplaySuffix()), " -> 12 0 3 ");
    // Swapping the ends turns 12 0 3 into 3 0 12, and removing index 1 then drops the 0, leaving 3
    // 12.
    EXPECT_TRUE(node->SwapArrayElements(u"m_arrNeighbours", 0, 2));
    EXPECT_TRUE(node->RemoveArrayElement(u"m_arrNeighbours", 1));
    EXPECT_EQ(eventtest::Narrow(node->GetDisplaySuffix()), " -> 3 12 ") << "built again per call";
    EXPECT_TRUE(node->ClearArray(u"m_arrNeighbours"));
    EXPECT_EQ(node->GetArraySize(u"m_arrNeighbours"), 0);
    testing_support::ExpectEditParamsConformance(*node.get());
}

// One game runs through the whole test, so each block depends on the stroke and current node left
// by the block before it; adding or moving a click shifts every size checked after it.
TEST(EulerGraph, StrokeStartsExtendsTakesBackAndGivesUp) {
    MiniGameDriver game = House();
    auto* graph = game.As<Game>();
    ASSERT_EQ(graph->m_arrEdges.size(), 8u);
    // The order matters as well as the set, since later checks address edges by index:
    // m_arrEdges[0] is the edge 0-1.
    EXPECT_EQ(EdgesOf(*graph), (Edges{{0, 1}, {0, 2}, {1, 2}, {1, 3}, {1, 4}, {2, 4}, {2, 3}, {3, 4}}));

    // A start given up by clicking it again.
    EXPECT_TRUE(ClickNode(game, 1).captured);
    EXPECT_EQ(graph->m_nCurrentNode, 1);
    ClickNode(game, 1);
    EXPECT_EQ(graph->m_nCurrentNode, -1);

    ClickNode(game, 3);
    ClickNode(game, 1);
    ClickNode(game, 0);
    // The first click only picks the start, so three clicks 3, 1, 0 draw two edges, 1-3 and 0-1.
    EXPECT_EQ(graph->m_arrStroke.size(), 2u);
    EXPECT_TRUE(graph->m_arrEdges[0].drawn);
    // Stepping back is legal in the hover and takes the last edge back.
    game.MoveTo(kX - 100.0f, kY);
    EXPECT_EQ(graph->m_nHoverNode, 1);
    EXPECT_TRUE(graph->m_blLegalMove);
    ClickNode(game, 1);
    EXPECT_EQ(graph->m_arrStroke.size(), 1u);
    EXPECT_FALSE(graph->m_arrEdges[0].drawn);
    EXPECT_EQ(graph->m_nCurrentNode, 1);
    // Along a drawn edge that is not the last: nothing.
    ClickNode(game, 2);
    game.MoveTo(kX - 100.0f, kY);
    EXPECT_TRUE(graph->m_blLegalMove) << "back along the last edge 1-2";
    // The stroke is now 1-3, 1-2, 2-4, 3-4 and stands at 3 again. Only 3-4 may be taken back, so
    // the drawn edge 1-3 blocks the way to 1.
    ClickNode(game, 4);
    ClickNode(game, 3);
    ASSERT_EQ(graph->m_nCurrentNode, 3);
    game.MoveTo(kX - 100.0f, kY);
    EXPECT_FALSE(graph->m_blLegalMove) << "1-3 is drawn and not the last edge";
    ClickNode(game, 1);
    EXPECT_EQ(graph->m_nCurrentNode, 3);
    EXPECT_EQ(graph->m_arrStroke.size(), 4u);
    ClickNode(game, 4);
    EXPECT_EQ(graph->m_nCurrentNode, 4) << "3-4 was the last edge: taken back";
    EXPECT_EQ(graph->m_arrStroke.size(), 3u);
    // A node not joined to the current one: refused, nothing changes.
    graph->m_nCurrentNode = 0;
    ClickNode(game, 3);
    EXPECT_EQ(graph->m_nCurrentNode, 0);
    EXPECT_EQ(game.CompletionBits(), 0u);
}

// The clicks come from a search over the game's own edge list, so the test holds for any valid
// solution and needs no fixed answer.
TEST(EulerGraph, TheHouseIsWonByAPathTheSearchFinds) {
    MiniGameDriver game = House();
    auto* graph = game.As<Game>();
    const std::vector<int32_t> path = EulerPath(5, EdgesOf(*graph));
    ASSERT_EQ(path.size(), 9u);
    // Nodes 3 and 4 have three edges each, while 0 has two and 1 and 2 have four. A walk using
    // each edge once must begin and end at the odd nodes.
    EXPECT_TRUE(path.front() == 3 || path.front() == 4) << "a path starts at an odd corner";
    for (size_t i = 0; i < path.size(); ++i) {
        // Checked before every click, so completion may come only with the ninth one, which draws
        // the eighth edge.
        EXPECT_EQ(game.CompletionBits(), 0u) << "before click " << i + 1;
        EXPECT_TRUE(ClickNode(game, path[i]).captured);
    }
    EXPECT_TRUE(game.Completed());
    EXPECT_EQ(graph->m_nCurrentNode, -1);
    EXPECT_FALSE(graph->m_blMouseInside);
    // Completed: the hover and clicks change nothing unless editing.
    ClickNode(game, 0);
    EXPECT_EQ(graph->m_nCurrentNode, -1);
    EXPECT_EQ(graph->m_nHoverNode, -1);

    MiniGameDriver k4 = K4();
    EXPECT_EQ(k4.As<Game>()->m_arrEdges.size(), 6u);
    // Each corner of K4 has three edges, and a single stroke allows at most two odd corners, so
    // the search must run until its stack is empty.
    EXPECT_TRUE(EulerPath(4, EdgesOf(*k4.As<Game>())).empty()) << "K4 has four odd corners";
}

TEST(EulerGraph, SkipDrawsEveryEdgeAndResetClears) {
    MiniGameDriver game = House();
    auto* graph = game.As<Game>();
    // Skip is given a stroke with one edge already drawn, to show that the result holds 8 edges in
    // total and that the earlier one is not recorded twice.
    ClickNode(game, 3);
    ClickNode(game, 1);
    EXPECT_TRUE(game.CommandText(u"btn_skip"));
    EXPECT_TRUE(game.Completed());
    EXPECT_EQ(graph->m_arrStroke.size(), 8u);
    EXPECT_TRUE(game.CommandText(u"RESET"));
    // Two states are kept apart here: reset clears the game's own completed mark, which lets
    // clicks work again, while the completion flags that the driver reads remain set.
    EXPECT_FALSE(graph->m_blCompleted);
    EXPECT_TRUE(graph->m_arrStroke.empty());
    EXPECT_TRUE(game.Completed()) << "the flags stay";
    ClickNode(game, 0);
    EXPECT_EQ(graph->m_nCurrentNode, 0) << "playable again";

    // An edge naming no node: drawn only by skip.
    MiniGameDriver dangling = Graph({{0.0f, 0.0f, {1, 7}}, {100.0f, 0.0f, {}}});
    ClickNode(dangling, 0);
    ClickNode(dangling, 1);
    EXPECT_EQ(dangling.CompletionBits(), 0u);
    EXPECT_TRUE(dangling.Command(13));
    EXPECT_TRUE(dangling.Completed());
}

TEST(EulerGraph, CommandsAndTheirTexts) {
    struct Case {
        int32_t id;            // -1: a command-string event
        const char16_t* text;  // null: without characters
        bool skips;
    };
    const Case cases[] = {
        {13, nullptr, true},        {12, nullptr, false},      {-1, u"skip_btn", true}, {-1, u"btn_skip", true},
        {-1, nullptr, true},        {-1, u"SKIP_BTN", false},  {-1, u"reset", false},   {-1, u"left", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " " << (c.text ? eventtest::Narrow(c.text) : "(none)"));
        // A new house per row keeps the completion of one case from showing in the next.
        MiniGameDriver game = House();
        EXPECT_TRUE(c.id >= 0 ? game.Command(c.id) : game.CommandText(c.text));
        EXPECT_EQ(game.Completed(), c.skips);
    }
    MiniGameDriver game = House();
    Held<CGLogicEvent> logic(new CGLogicEvent());
    // The event asks for the visible flag to be switched off, which shows in m_nFlags only if the
    // game passes on events it does not handle itself.
    logic->m_nOff = EGLevObjFlags_Visible;
    game->ExecuteEvent(logic.get());
    EXPECT_EQ(game->m_nFlags & EGLevObjFlags_Visible, 0u) << "other kinds reach the base";
}

TEST(EulerGraph, PickingUsesTheWorldMatrixAndTheFirstNodeInReach) {
    MiniGameDriver game = Graph({{0.0f, 0.0f, {1}}, {10.0f, 0.0f, {}}});
    auto* graph = game.As<Game>();
    // The point is 5 from both nodes, well inside the radius of 16, so only the order of the nodes
    // decides.
    EXPECT_EQ(graph->NodeAt(kX + 5.0f, kY), 0) << "both in reach: the earlier";
    EXPECT_EQ(graph->NodeAt(kX + 26.0f, kY), -1) << "16 away is out of reach";
    graph->m_vScale = {2.0f, 2.0f, 1.0f};
    // Node 1 is 8 away from (18, 0) and node 0 is 18 away, so only node 1 is in reach; the radius
    // is therefore measured in game units and grows on screen with the scale.
    EXPECT_EQ(graph->NodeAt(kX + 36.0f, kY), 1) << "scaled: (36, 0) is (18, 0) in the game";
    graph->m_vScale = {0.0f, 0.0f, 1.0f};
    EXPECT_EQ(graph->NodeAt(kX, kY), -1) << "a matrix that cannot be inverted finds no node";
    CGRect rect;
    // The scale must be back at 1 before the rectangle is read. Moving node 1 to x = 200 then
    // pushes only the right side out, from 128 to 200, and the other sides stay those of the game
    // rectangle.
    graph->m_vScale = {1.0f, 1.0f, 1.0f};
    graph->m_arrNodes.GetItems()[1]->m_vPos = {200.0f, 0.0f};
    ASSERT_TRUE(game->GetRect(rect, false));
    EXPECT_EQ(rect, (CGRect{kX - 128.0f, kY - 128.0f, kX + 200.0f, kY + 128.0f, 0.0f})) << "grown by the nodes";
    float depth = 0.0f;
    // The right border itself still hits and one unit further misses. The depth pointer may be
    // null, as the last call shows.
    EXPECT_TRUE(game->HitTest(kX + 200.0f, kY, &depth));
    EXPECT_FLOAT_EQ(depth, 0.5f);
    EXPECT_FALSE(game->HitTest(kX + 201.0f, kY, nullptr));
}

TEST(EulerGraph, RecordsHoldTheStrokeAndTheCurrentNodesPicture) {
    MiniGameDriver game = House();
    auto* graph = game.As<Game>();
    ClickNode(game, 3);
    ClickNode(game, 1);
    ClickNode(game, 0);
    Held<CGExpSimpleGeometryR> normal = placetest::Piece(0.0f, 0.0f, 8.0f);
    game.Set(u"m_pGeomVertNormal", kv3test::ObjectValue(normal.get()));
    celltest::ExpectRecordHolds(game);
    celltest::ExpectStateHolds(*game.get());
    const std::vector<uint8_t> v3 = game.Record();
    EXPECT_EQ(celltest::OwnRecordStart(v3, u"euler_graph_") + 4 < v3.size(), true);
    int32_t version = 0;
    // The version is the first word of the game's own part of the record. It is copied out with
    // memcpy because its offset need not be aligned for an int32_t.
    std::memcpy(&version, v3.data() + celltest::OwnRecordStart(v3, u"euler_graph_"), 4);
    EXPECT_EQ(version, 3);

    MiniGameDriver back = game.Reloaded(placetest::GeometryRenderer());
    ASSERT_TRUE(back);
    auto* restored = back.As<Game>();
    EXPECT_EQ(restored->m_nCurrentNode, 0);
    EXPECT_EQ(restored->m_arrStroke.size(), 2u);
    EXPECT_TRUE(restored->m_arrEdges[0].drawn) << "the stroke's edges are marked again";
    // The restored game stands at 0 after 3, 1, 0, so clicking 1 goes back along the last edge.
    // This works only if the order of the stroke was restored along with its marks.
    ClickNode(back, 1);
    EXPECT_EQ(restored->m_arrStroke.size(), 1u) << "the restored last edge is taken back";

    // With the current node's picture: version 4, and it comes back.
    Held<CGExpSimpleGeometryR> mouse = placetest::Piece(0.0f, 0.0f, 5.0f);
    game.Set(u"m_pGeomMouse", kv3test::ObjectValue(mouse.get()));
    const std::vector<uint8_t> v4 = game.Record();
    std::memcpy(&version, v4.data() + celltest::OwnRecordStart(v4, u"euler_graph_"), 4);
    EXPECT_EQ(version, 4);
    celltest::ExpectRecordHolds(game);
    MiniGameDriver withMouse = MiniGameDriver::FromRecord(v4, placetest::GeometryRenderer());
    ASSERT_TRUE(withMouse);
    EXPECT_TRUE(withMouse.As<Game>()->m_pGeomMouse);
    // The same bytes as version 2 bring it back too; as version 3 they
    // leave its bytes unread.
    const size_t own = celltest::OwnRecordStart(v4, u"euler_graph_");
    MiniGameDriver v2 = MiniGameDriver::FromRecord(celltest::Patched(v4, own, 2), placetest::GeometryRenderer());
    ASSERT_TRUE(v2);
    EXPECT_TRUE(v2.As<Game>()->m_pGeomMouse);
    MiniGameDriver asV3 = MiniGameDriver::FromRecord(celltest::Patched(v4, own, 3), placetest::GeometryRenderer());
    ASSERT_TRUE(asV3);
    EXPECT_FALSE(asV3.As<Game>()->m_pGeomMouse);
    // Writing the records and loading the copies left the stroke of the first game as it was.
    EXPECT_EQ(graph->m_arrStroke.size(), 2u);
}

TEST(EulerGraph, EdgeRecordsAreTwelveBytesAndBadCountsAreRefused) {
    // One edge is the smallest graph that can be won, so the record ends with exactly one edge
    // entry and every offset below can be counted by hand.
    MiniGameDriver game = Graph({{0.0f, 0.0f, {1}}, {50.0f, 0.0f, {}}});
    ClickNode(game, 0);
    ClickNode(game, 1);
    ASSERT_TRUE(game.Completed());
    const std::vector<uint8_t> bytes = game.Record();
    const size_t own = celltest::OwnRecordStart(bytes, u"euler_graph_");
    // From the end: current node (-1), the stroke's one edge record
    // {drawn, 3 padding bytes, 0, 1}, its count 1, completed byte 1.
    const size_t end = bytes.size();
    // Counted backwards: 4 bytes for the current node, 12 for the edge, 4 for the count and 1 for
    // the completed byte, which puts them at end - 4, - 16, - 20 and - 21. A field added at the
    // end of the record moves them all.
    int32_t current = 0;
    std::memcpy(&current, bytes.data() + end - 4, 4);
    EXPECT_EQ(current, -1);
    const std::vector<uint8_t> edge(bytes.end() - 16, bytes.end() - 4);
    EXPECT_EQ(edge, (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(bytes[end - 21], 1) << "completed";
    for (int32_t count : {-1, 65537, 2147483647}) {
        EXPECT_FALSE(celltest::Accepted(celltest::Patched(bytes, end - 20, count))) << "stroke count " << count;
    }
    // The node count follows the version, the name (28 bytes), position,
    // scale, angle, radius, game rect, six empty names and four absent
    // pictures.
    const size_t nodes = own + 4 + 28 + 12 + 12 + 4 + 4 + 20 + 6 * 4 + 4 * 4;
    int32_t stored = 0;
    std::memcpy(&stored, bytes.data() + nodes, 4);
    // Stops the test if the layout has moved, since the patches below would otherwise hit
    // unrelated bytes and could be refused for another reason.
    ASSERT_EQ(stored, 2);
    for (int32_t count : {-1, 65537}) {
        EXPECT_FALSE(celltest::Accepted(celltest::Patched(bytes, nodes, count))) << "node count " << count;
    }
    // A picture present word followed by a geometry of kind 2.
    std::vector<uint8_t> kindTwo = celltest::Patched(bytes, nodes - 16, 1);
    kindTwo = celltest::Patched(kindTwo, nodes - 12, 2);
    EXPECT_FALSE(celltest::Accepted(kindTwo));
}

}  // namespace
}  // namespace KV3::eulertest

namespace KV3::eulertest {
namespace {

// The graph drawn on the null backend: bands and pictures by their colours.
class EulerGraphDrawTest : public kv3test::MaterialTest {
protected:
    // The colour serves as the picture's label: it is drawn with full alpha, and Drawn strips the
    // alpha again, so a small number such as 4 can be recognised in the draw list.
    Held<CGExpSimpleGeometryR> Picture(uint32_t color) {
        Held<CGSimpleExpMaterial> material(new CGSimpleExpMaterial());
        material->m_pTexDiffuse.Assign(u"diffuse.png");
        Held<TVFG> mesh(new TVFG());
        kv3test::AppendQuad(*mesh, -2.0f, -2.0f, 2.0f, 2.0f, 0xFF000000u | color);
        mesh->SetMaterial(material.get());
        Held<CGExpSimpleGeometry> record(kv3test::GeometryOf(mesh.get()));
        return Held<CGExpSimpleGeometryR>(CGExpSimpleGeometryR::CreateFromGeometry(record.get(), renderer.get(), true));
    }
    // The colour (without alpha) of the first vertex of every draw.
    std::vector<uint32_t> Drawn(CGLevelObject& game) {
        EXPECT_TRUE(renderer->BeginScene());
        // Cleared after the scene has begun, so that the list holds only draws made from here on.
        Device().ClearRecord();
        EXPECT_TRUE(game.Render(renderer.get()));
        EXPECT_TRUE(renderer->EndScene());
        std::vector<uint32_t> colors;
        for (const auto& draw : Draws()) {
            CVertexCT1 first{};
            std::memcpy(&first, draw.vertices.data(), sizeof first);
            colors.push_back(first.color & 0xFFFFFFu);
        }
        return colors;
    }
};

TEST_F(EulerGraphDrawTest, EdgesStrokeBandAndNodePictures) {
    // Must come before the first call of Picture, which hands the renderer to CreateFromGeometry.
    ASSERT_TRUE(Create());
    MiniGameDriver game = Graph({{0.0f, 0.0f, {1}}, {100.0f, 0.0f, {2}}, {200.0f, 0.0f, {}}});
    const struct {
        const char16_t* name;
        uint32_t color;
    } pictures[] = {{u"m_pGeomVertNormal", 1}, {u"m_pGeomVertOverTrue", 2}, {u"m_pGeomVertOverFalse", 3},
                    {u"m_pGeomVertSelected", 4}};
    // The Held returned by Picture ends with this statement, so what is drawn later is what the
    // game itself has kept.
    for (const auto& p : pictures) game.Set(p.name, kv3test::ObjectValue(Picture(p.color).get()));
    constexpr uint32_t kWhite = 0xFFFFFF;
    // Waiting: two edges, three normal nodes.
    EXPECT_EQ(Drawn(*game.get()), (std::vector<uint32_t>{kWhite, kWhite, 1, 1, 1}));
    // Drawing from 0 to 1, hovering 2 (legal): the stroke, the band with
    // the legal picture at the mouse, the current and the hovered node.
    ClickNode(game, 0);
    ClickNode(game, 1);
    game.MoveTo(kX + 200.0f, kY);
    // In order: the two edges, the stroke along 0-1, the band, the legal picture at the mouse,
    // then the nodes 0 normal, 1 selected and 2 hovered.
    EXPECT_EQ(Drawn(*game.get()), (std::vector<uint32_t>{kWhite, kWhite, kWhite, kWhite, 2, 1, 4, 2}));
    // Hovering 0 along the drawn edge that is the last: legal as well; with
    // the current node's own picture.
    game.Set(u"m_pGeomMouse", kv3test::ObjectValue(Picture(5).get()));
    game.MoveTo(kX, kY);
    // The nodes now read 2, 5, 1: node 0 is hovered and legal, node 1 shows the new picture in
    // place of the selected one, and node 2 is normal again.
    EXPECT_EQ(Drawn(*game.get()), (std::vector<uint32_t>{kWhite, kWhite, kWhite, kWhite, 2, 2, 5, 1}));
}

}  // namespace
}  // namespace KV3::eulertest
