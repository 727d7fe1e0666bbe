// Disjoint lines: the kind and its properties, the depth scale, the links
// from edges, the move rules, two controls walked along their true paths
// with the direction buttons, skip, commands and records.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "minigames/boards/CGButton.h"
#include "minigames/cellgrids/CGGameDisjointLineLevelObject.h"
#include "scene/CGLogicEvent.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/minigames/cellgrids/CellGridsTestSupport.h"
#include "tests/minigames/cellgrids/DisjointLinesTestSupport.h"

namespace KV3::disjointtest {
namespace {

using eventtest::RecordBuilder;

// Presses and releases the direction button of the selected control, then
// updates until the move has ended.
void Step(MiniGameDriver& game, int32_t direction) {
    auto* lines = game.As<Game>();
    // The assertion leaves this helper alone: without a selection the test is marked as failed,
    // but its caller goes on.
    ASSERT_TRUE(lines->m_pSelected);
    PressDirection(game, direction);
    game.Step(0.25f, 4);
    // A solving move drops the selection, which its animation follows.
    EXPECT_TRUE(!lines->m_blAnimating || lines->m_blSolved);
}

// Takes the control's place in the array, whereas Select takes the node the control stands on:
// with controls on nodes 0 and 4, Select(game, 4) picks ControlAt(game, 1).
Control& ControlAt(MiniGameDriver& game, int32_t index) { return *game.As<Game>()->m_arrControls.GetItems()[index]; }

TEST(DisjointLines, KindDefaultsAndPropertyBlock) {
    MiniGameDriver game(Game::kKind);
    ASSERT_TRUE(game);
    EXPECT_EQ(game->GetClassID(), 0);
    EXPECT_EQ(eventtest::Narrow(game->GetName()), "disjoint_line_");
    EXPECT_EQ(game->m_nFlags, 0x60000006u);
    EXPECT_EQ(game->m_nAvailableFlags, 0x600000C7u);
    EXPECT_EQ(game->GetPropertyCount(), 66);
    EXPECT_EQ(eventtest::Narrow(game->GetPropertyName(42)), "GameDisjointLine LevelObject");
    EXPECT_EQ(eventtest::Narrow(game->GetPropertyCaption(u"m_fEdgeWidth")), "Edge Widht");
    EXPECT_EQ(game.As<Game>()->m_rcGame, (CGRect{-128.0f, -128.0f, 128.0f, 128.0f, 0.0f}));
    EXPECT_EQ(game->GetPropertyClassID(u"m_pGeomCircle"), 0x300);
    // The length counts 16-bit characters, so the expected 116 bytes are 58 characters.
    EXPECT_EQ(game.Get(u"m_strTexEdgeFilename").m_strFilter.GetLength() * 2, 116);
    CEditParamValue button = game.Get(u"m_pBtnUp");
    Held<CEditParams> up(button.GetObjectRef());
    // Compared by identity: the property hands out the game's own button object, not a copy of it.
    EXPECT_EQ(up.get(), game.As<Game>()->m_pButtons[kUp].Peek());
    EXPECT_FALSE(game.Set(u"m_pBtnUp", kv3test::ObjectValue(nullptr))) << "read only";
    // The two modes are tied: switching edge creation on also switches editing on, and switching
    // editing off ends edge creation.
    EXPECT_TRUE(game.Set(u"m_blCreateEdgeMode", kv3test::BoolValue(true)));
    EXPECT_TRUE(game.As<Game>()->m_blEditingMode);
    EXPECT_TRUE(game.Set(u"m_blEditingMode", kv3test::BoolValue(false)));
    EXPECT_FALSE(game.As<Game>()->m_blCreateEdgeMode);
    // This add and the insert below make up the size of 2, so the 1 returned is not the new
    // element's index, which is 0.
    EXPECT_EQ(game.AddElement(u"m_arrNodes"), 1);
    EXPECT_EQ(game.AddElement(u"m_arrControls"), 1);
    for (const char16_t* array : {u"m_arrNodes", u"m_arrControls"}) {
        EXPECT_TRUE(game->InsertNewArrayElement(array, 0));
        EXPECT_EQ(game->GetArraySize(array), 2);
        CEditParamValue element;
        ASSERT_TRUE(game->GetArrayElement(array, 0, element));
        Held<CEditParams> object(element.GetObjectRef());
        testing_support::ExpectEditParamsConformance(*object.get());
    }
    CEditParamValue element;
    ASSERT_TRUE(game->GetArrayElement(u"m_arrControls", 0, element));
    Held<CEditParams> control(element.GetObjectRef());
    EXPECT_EQ(control->GetPropertyCount(), 9);
    EXPECT_EQ(control->GetPropertyClassID(u"m_pTruePosPS"), 1);
    EXPECT_EQ(control->GetPropertyClassID(u"m_pGeomOver"), 0x300);
    testing_support::EditParamsConformanceOptions options;
    // These are buttons that run an action when pressed (m_btnSkip solves the game,
    // m_btnUpdateNeighbors sets the node links), so there is no plain value to write and read
    // back.
    options.skipRoundTrip = {u"m_btnInit", u"m_btnSkip", u"m_btnUpdateNeighbors", u"m_btnSaveTruePath"};
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*game.get(), options);
}

TEST(DisjointLines, DepthScaleButtonOffsetsAndLinksFromEdges) {
    MiniGameDriver game = Grid({{4, 4, 0xFF0000u, {}}});
    auto* lines = game.As<Game>();
    // The scale runs linearly between these two ends, which puts the centre row at (0.61 + 1.0) /
    // 2 = 0.805.
    EXPECT_FLOAT_EQ(lines->DepthScale(-128.0f), 0.61f);
    EXPECT_FLOAT_EQ(lines->DepthScale(128.0f), 1.0f);
    // A circle 40 wide: at the centre row (s = 0.805) the buttons pull in by a = 7.8.
    Held<CGExpSimpleGeometryR> circle = placetest::Piece(0.0f, 0.0f, 20.0f);
    game.Set(u"m_pGeomCircle", kv3test::ObjectValue(circle.get()));
    Select(game, 4);
    const float a = 40.0f * (1.0f - lines->DepthScale(0.0f));
    EXPECT_NEAR(a, 7.8f, 1e-4f);
    // With a = 7.8 the left button shifts by 3.9 to the right, the right one by 3.9 to the left
    // and the upper one by 7.8 down, while the lower one stays. They follow the circle as it
    // shrinks with depth.
    EXPECT_FLOAT_EQ(lines->m_pButtons[kLeft]->m_vPos.x, a / 2);
    EXPECT_FLOAT_EQ(lines->m_pButtons[kUp]->m_vPos.y, a);
    EXPECT_FLOAT_EQ(lines->m_pButtons[kRight]->m_vPos.x, -a / 2);
    EXPECT_FLOAT_EQ(lines->m_pButtons[kDown]->m_vPos.y, 0.0f);

    // Edges made in create-edges mode; equal distances make a vertical pair.
    MiniGameDriver editor(Game::kKind);
    auto* made = editor.As<Game>();
    for (int32_t i = 0; i < 3; ++i) editor.AddElement(u"m_arrNodes");
    // Seen from node 0, node 1 is 50 across and 50 down, a tie that goes to the vertical, so it
    // becomes the link down. Node 2 is 60 to the left but just 10 down, so it becomes the link to
    // the left.
    made->m_arrNodes.GetItems()[1]->m_vPos = {50.0f, 50.0f};
    made->m_arrNodes.GetItems()[2]->m_vPos = {-60.0f, 10.0f};
    editor.Set(u"m_blCreateEdgeMode", kv3test::BoolValue(true));
    // The presses work in pairs, one per end of an edge: 0 with 1, then 0 with 2.
    for (int32_t node : {0, 1, 0, 2}) {
        const CGVector2 p = made->m_arrNodes.GetItems()[node]->m_vPos;
        editor.PressAt(p.x, p.y);
    }
    ASSERT_EQ(made->m_arrEdges.size(), 2u);
    EXPECT_TRUE(editor.Button(u"m_btnUpdateNeighbors"));
    // One edge sets a link at both of its ends, in opposite directions: down from node 0 to 1 and
    // up from node 1 to 0.
    const int32_t* links0 = made->m_arrNodes.GetItems()[0]->m_nLink;
    EXPECT_EQ(links0[kDown], 1);
    EXPECT_EQ(made->m_arrNodes.GetItems()[1]->m_nLink[kUp], 0);
    EXPECT_EQ(links0[kLeft], 2);
    EXPECT_EQ(made->m_arrNodes.GetItems()[2]->m_nLink[kRight], 0);
    // The suffix puts the left link's 2 before the down link's 1, and the directions without a
    // link add nothing.
    EXPECT_EQ(eventtest::Narrow(made->m_arrNodes.GetItems()[0]->GetDisplaySuffix()), " -> 2 1 ");
}

TEST(DisjointLines, MovesKeepOffOtherControlsAndLinesAndStepBack) {
    // The nodes are numbered row by row, three to a row: 1 is right of 0, 3 is below 0, and 4 is
    // the centre, below 1.
    MiniGameDriver game = Grid({{0, 8, 0xFF0000u, {}}, {4, 8, 0x00FF00u, {}}});
    auto* lines = game.As<Game>();
    Select(game, 0);
    // From the corner node 0 there are neighbours to the right (1) and below (3) but none to the
    // left, so that direction is closed.
    EXPECT_TRUE(lines->m_blAllowed[kRight]);
    EXPECT_TRUE(lines->m_blAllowed[kDown]);
    EXPECT_FALSE(lines->m_blAllowed[kLeft]);
    Step(game, kRight);
    EXPECT_EQ(ControlAt(game, 0).m_nCurNode, 1);
    EXPECT_FALSE(lines->m_blAllowed[kDown]) << "the other control stands on 4";
    // Stepping back takes the edge back and clears the mark of the node left.
    Step(game, kLeft);
    EXPECT_TRUE(ControlAt(game, 0).m_arrLine.empty());
    EXPECT_EQ(lines->m_arrNodes.GetItems()[1]->m_dwMark, 0u);
    EXPECT_EQ(lines->m_arrNodes.GetItems()[0]->m_dwMark, 0xFF0000u) << "the start stays marked";
    Step(game, kRight);
    // The other control draws 4-5; 4 is then the end of its occupied edge.
    Select(game, 4);
    Step(game, kRight);
    EXPECT_EQ(ControlAt(game, 1).m_nCurNode, 5);
    // A control is picked by the node it stands on now, and the first one has moved from 0 to 1.
    Select(game, 1);
    EXPECT_FALSE(lines->m_blAllowed[kDown]) << "4 ends another line's occupied edge";
    // Node 2, to the right of 1, is touched by neither control nor line.
    EXPECT_TRUE(lines->m_blAllowed[kRight]);
    // A button that is not allowed takes no click.
    Step(game, kDown);
    EXPECT_EQ(ControlAt(game, 0).m_nCurNode, 1);

    // The same rule holds for lines restored from a record.
    MiniGameDriver back = game.Reloaded(placetest::GeometryRenderer());
    ASSERT_TRUE(back);
    auto* restored = back.As<Game>();
    // The mark on node 4 belongs to the second control's line, whose control has moved on to 5. It
    // has to come back with the record, or the way down from node 1 would open again.
    EXPECT_EQ(restored->m_arrNodes.GetItems()[4]->m_dwMark, 0x00FF00u);
    Select(back, 1);
    ASSERT_TRUE(restored->m_pSelected);
    EXPECT_FALSE(restored->m_blAllowed[kDown]);
}

TEST(DisjointLines, TwoControlsWalkTheirTruePathsToCompletion) {
    // The true paths 0-1-2 and 6-7-8-5 share no node, and each ends on its control's end node, so
    // they can be walked one after the other without blocking.
    const std::vector<ControlSpec> specs = {{0, 2, 0xFF0000u, {{0, 1}, {1, 2}}},
                                            {6, 5, 0x0000FFu, {{6, 7}, {7, 8}, {8, 5}}}};
    MiniGameDriver game = Grid(specs);
    auto* lines = game.As<Game>();
    size_t moves = 0;
    size_t total = 0;
    for (const ControlSpec& spec : specs) total += spec.truePath.size();
    for (const ControlSpec& spec : specs) {
        Select(game, spec.start);
        for (const auto& [a, b] : spec.truePath) {
            // The direction is found by trying the links of node a until one leads to b. The
            // search has no bound, so consecutive path nodes must be linked neighbours.
            int32_t direction = 0;
            while (lines->m_arrNodes.GetItems()[a]->m_nLink[direction] != b) ++direction;
            // Checked before every move, so the game has to complete on the last of the five moves
            // and not when the first control reaches its end.
            EXPECT_EQ(game.CompletionBits(), 0u) << "before move " << moves + 1;
            Step(game, direction);
            ++moves;
        }
    }
    EXPECT_EQ(moves, total);
    EXPECT_TRUE(game.Completed());
    EXPECT_FALSE(lines->m_pSelected);
    // The first control now stands on node 2, so this press would select it in a game still open.
    Select(game, 2);
    EXPECT_FALSE(lines->m_pSelected) << "solved: input is ignored";

    MiniGameDriver skipped = Grid(specs);
    // Skip puts the controls on their end nodes and draws their true paths: the second gets its
    // three edges, and node 8, passed on the way, takes its colour.
    EXPECT_TRUE(skipped.Button(u"m_btnSkip"));
    EXPECT_TRUE(skipped.Completed());
    EXPECT_EQ(ControlAt(skipped, 1).m_nCurNode, 5);
    EXPECT_EQ(ControlAt(skipped, 1).m_arrLine.size(), 3u);
    EXPECT_EQ(skipped.As<Game>()->m_arrNodes.GetItems()[8]->m_dwMark, 0x0000FFu);

    // With no controls there is nothing left unsolved, yet an update must not take that for a win.
    MiniGameDriver empty(Game::kKind);
    empty.NewGame(1);
    empty.Step(0.1f);
    EXPECT_EQ(empty.CompletionBits(), 0u) << "without controls only skip completes";
    EXPECT_TRUE(empty.Command(13));
    EXPECT_TRUE(empty.Completed());
}

TEST(DisjointLines, CommandsAndControlVisibility) {
    struct Case {
        // An id of -1 sends the text through CommandText; otherwise the number goes through
        // Command and the text is unused.
        int32_t id;
        const char16_t* text;
        bool skips;
    };
    // The texts are matched by case, so "Skip_btn" does not skip although "skip_btn" does. A
    // command without any text does skip.
    const Case cases[] = {{13, nullptr, true},       {12, nullptr, false},     {-1, u"skip_btn", true},
                          {-1, u"btn_skip", true},   {-1, u"Skip_btn", false}, {-1, u"RESET", false},
                          {-1, nullptr, true},       {-1, u"left", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " " << (c.text ? eventtest::Narrow(c.text) : "(none)"));
        // A new game per case, because a completed one would carry its result into the next.
        MiniGameDriver game = Grid({{0, 2, 0xFF0000u, {{0, 1}, {1, 2}}}});
        // The command is reported as taken in each case, even for a text such as "left" that does
        // not complete the game.
        EXPECT_TRUE(c.id >= 0 ? game.Command(c.id) : game.CommandText(c.text));
        EXPECT_EQ(game.Completed(), c.skips);
    }
    MiniGameDriver game = Grid({{0, 2, 0xFF0000u, {}}, {3, 5, 0x00FF00u, {}}});
    ControlAt(game, 0).m_strID.Assign(u"red");
    ControlAt(game, 1).m_strID.Assign(u"green");
    // The second argument names a control by its m_strID, so the other control keeps its
    // visibility.
    EXPECT_TRUE(game.CommandText(u"unvisible", u"red"));
    EXPECT_FALSE(ControlAt(game, 0).m_blVisible);
    EXPECT_TRUE(ControlAt(game, 1).m_blVisible);
    EXPECT_TRUE(game.CommandText(u"visible", u"red"));
    EXPECT_TRUE(ControlAt(game, 0).m_blVisible);
    EXPECT_TRUE(game.CommandText(nullptr));
    EXPECT_FALSE(ControlAt(game, 0).m_blVisible) << "no text: skip, show, then hide all";
    EXPECT_FALSE(ControlAt(game, 1).m_blVisible);
    // Reset brings the controls back and clears lines and marks.
    MiniGameDriver played = Grid({{0, 2, 0xFF0000u, {}}});
    Select(played, 0);
    Step(played, kRight);
    EXPECT_TRUE(played.CommandText(u"Reset"));
    EXPECT_EQ(ControlAt(played, 0).m_nCurNode, 0);
    EXPECT_TRUE(ControlAt(played, 0).m_arrLine.empty());
    // Reset clears the start node's mark too, which stepping back leaves in place.
    EXPECT_EQ(played.As<Game>()->m_arrNodes.GetItems()[0]->m_dwMark, 0u);
}

TEST(DisjointLines, RecordsRoundTripWithButtonsNodesAndControls) {
    MiniGameDriver game = Grid({{0, 2, 0xFF0000u, {{0, 1}, {1, 2}}}, {6, 8, 0x00FF00u, {}}});
    // A move is made first so that the record holds a drawn line and marked nodes, not just the
    // starting layout.
    Select(game, 0);
    Step(game, kRight);
    celltest::ExpectRecordHolds(game);
    celltest::ExpectStateHolds(*game.get());
    // A node record is 32 bytes.
    const std::vector<uint8_t> bytes = game.Record();
    // Built and played exactly like the first game, so the removed node 8 is the one difference
    // between the two records' lengths.
    MiniGameDriver fewer = Grid({{0, 2, 0xFF0000u, {{0, 1}, {1, 2}}}, {6, 8, 0x00FF00u, {}}});
    Select(fewer, 0);
    Step(fewer, kRight);
    fewer->RemoveArrayElement(u"m_arrNodes", 8);
    EXPECT_EQ(bytes.size() - fewer.Record().size(), 32u);
    // Counts that are no count refuse the record.
    const size_t own = celltest::OwnRecordStart(bytes, u"disjoint_line_");
    // The node count follows the version, the name (32 bytes), position,
    // three floats, rect, two empty names, four buttons (each a present word
    // and a record of 3 words, a count and four entries, one with a
    // geometry) and two absent geometries.
    std::vector<uint8_t> button;
    {
        // The length of a button's record is measured by saving a copy rather than written out as
        // a number. The offset below takes the four buttons to be equally long.
        Held<CGButton> copy(game.As<Game>()->m_pButtons[0]->Clone());
        button = testing_support::RecordBytes([&](CGFile& file) { return copy->Save(&file); });
    }
    // The fields before the first button come to 4 + 32 + 12 + 12 + 20 + 8 = 88 bytes, where the
    // 32 of the name are a 4-byte length and 14 characters of two bytes.
    const size_t nodes = own + 4 + 32 + 12 + 12 + 20 + 8 + 4 * (4 + button.size()) + 8;
    int32_t stored = 0;
    std::memcpy(&stored, bytes.data() + nodes, 4);
    // Reading back the nine nodes of the grid proves the offset. Without this, a patch in the
    // wrong place could be refused for another reason and the checks below would still pass.
    ASSERT_EQ(stored, 9);
    for (int32_t count : {-1, 65537}) {
        EXPECT_FALSE(celltest::Accepted(celltest::Patched(bytes, nodes, count))) << count;
    }
    // A button geometry count of 5 refuses the whole record.
    EXPECT_FALSE(celltest::Accepted(celltest::Patched(bytes, own + 4 + 32 + 12 + 12 + 20 + 8 + 20, 5)));
}

TEST(DisjointLines, ControlRecordsOfBothVersions) {
    // A control without an owning game is enough here, since its record is saved and loaded on its
    // own.
    Held<Control> control(new Control(nullptr));
    control->m_strID.Assign(u"red");
    control->m_blVisible = false;
    control->m_nCurNode = 3;
    control->m_arrLine.push_back({false, 3, 4});
    // The name takes 10 bytes, a 4-byte length and three characters of two bytes, and the line
    // entry 9, a one-byte flag and two node numbers. With the rest that makes 64.
    const std::vector<uint8_t> v2 = testing_support::RecordBytes([&](CGFile& file) { return control->Save(&file); });
    // version, name "red", visible byte, three nodes, colour, three absent
    // geometries, one 9-byte line record, an empty true path, no system.
    EXPECT_EQ(v2.size(), 4u + 10 + 1 + 12 + 4 + 12 + 4 + 9 + 4 + 4);
    // The record is loaded into a new control and saved again, so a field that is written but not
    // read back would change the bytes.
    testing_support::ExpectRecordRoundTrip([&](CGFile& file) { return control->Save(&file); },
                                           [](CGFile& in, CGFile& out) {
                                               Held<Control> back(new Control(nullptr));
                                               return back->Load(&in, nullptr, nullptr, false) && back->Save(&out);
                                           });
    testing_support::ExpectEveryTruncationFails(v2, [](CGFile& file) {
        Held<Control> back(new Control(nullptr));
        return back->Load(&file, nullptr, nullptr, false);
    });
    RecordBuilder v1;
    // Version 1 goes straight from its version word to the three nodes and the colour, with no
    // name or visible byte between. The six zeros are three absent geometries, an empty line, an
    // empty true path and no system.
    v1.Int(1).Int(5).Int(5).Int(7).Int(0x123456);
    v1.Int(0).Int(0).Int(0).Int(0).Int(0).Int(0);
    CGMemFile file(256, eventtest::kReadWrite);
    const std::vector<uint8_t> v1Bytes = v1.Bytes();
    testing_support::RecordKitFill(file, v1Bytes, v1Bytes.size());
    Held<Control> old(new Control(nullptr));
    ASSERT_TRUE(old->Load(&file, nullptr, nullptr, false));
    EXPECT_EQ(old->m_nCurNode, 5);
    EXPECT_EQ(old->m_nEndNode, 7);
    // Version 1 stores neither visibility nor name, so the control must come out visible and
    // unnamed.
    EXPECT_TRUE(old->m_blVisible);
    EXPECT_FALSE(old->m_strID.IsNotEmpty());
}

TEST(DisjointLines, TheHoveredControlOutlivesItsRemoval) {
    MiniGameDriver game = Grid({{0, 2, 0xFF0000u, {}}});
    const CGVector2 at = NodePoint(game, 0);
    game.MoveTo(at.x, at.y);
    ASSERT_TRUE(game.As<Game>()->m_pHovered);
    // Clearing the array drops its reference, but m_pHovered holds one of its own, so reading the
    // node through it below is still valid.
    EXPECT_TRUE(game->ClearArray(u"m_arrControls"));
    EXPECT_EQ(game.As<Game>()->m_pHovered->m_nCurNode, 0) << "still held";
    // The next mouse move looks for a control under the pointer again and, with the array empty,
    // lets the old one go.
    game.MoveTo(at.x, at.y);
    EXPECT_FALSE(game.As<Game>()->m_pHovered);
}

}  // namespace
}  // namespace KV3::disjointtest
