// The lever: clicks through its positions and their lists, positions set
// by a message or a block, hits without positions, parts, records with
// bad counts, copies and properties.
#include <gtest/gtest.h>

#include <memory>

#include "foundation/CEditParamValue.h"
#include "foundation/CRecordTransfer.h"
#include "gui/CGUILever3.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/gui/GuiButtonSupport.h"

namespace KV3 {
namespace {

using kv3test::Counted;
using kv3test::CountedTree;

// Moves a lever control through its positions and checks both the index reached and the messages
// posted. Each position is a CGUILeverState with its own geometries and message list. A press
// steps to the next position and posts that position's list, while an index set by a message, a
// data block or a direct write changes without posting. Such an index is not brought into range,
// so several tests work with one that has no position behind it. AddPositions supplies positions
// whose paths and places reveal their number.
class GuiLever : public guitest::ButtonWindowTest {
protected:
    void SetUp() override {
        ButtonWindowTest::SetUp();
        lever = guitest::Adopt(window.get(), new CGUILever3());
        // The area ends at 10 and the geometries below start at a y of 20, so a hit belongs
        // clearly to one or the other.
        lever->m_rcActiveArea = {0, 0, 10, 10, 0};
    }

    // Positions whose lists show the controls "p0", "p1", ...
    void AddPositions(int count) {
        for (int i = 0; i < count; ++i) {
            // The local reference ends with each turn of the loop, so the lever has to keep its
            // own to the state.
            Counted<CGUILeverState> state(new CGUILeverState());
            // The number is a single character, so count may be at most 10.
            const std::u16string path = u"wnd\\p" + std::u16string(1, static_cast<char16_t>(u'0' + i)) + u"\\";
            guitest::AddCommand(state->m_pOnCmdMsgArray.Peek(), path.c_str(), GUISysCmd_Show);
            // Position i covers x from 20 * i to 20 * i + 10 and y from 20 to 30: position 1, for
            // example, is hit at (25, 25) and position 0 at (5, 25).
            Counted<CGExpSimpleGeometryR> quad(Quad(20.0f * i, 20, 20.0f * i + 10, 30));
            state->m_pNormGeometry.Assign(quad.get());
            lever->AddState(state.get());
        }
    }

    CGUILever3* lever = nullptr;
};

TEST_F(GuiLever, ClicksCycleThePositionsAndPostTheirLists) {
    AddPositions(3);
    struct Case {
        int32_t from;
        int32_t to;
    };
    // The step is index + 1, or 0 once that reaches the count: 2 and 7 both lead to 0. The largest
    // int must end there too, without overflowing in the addition. A negative index is only raised
    // by one, from -3 to -2.
    for (const Case& c : {Case{0, 1}, Case{1, 2}, Case{2, 0}, Case{7, 0}, Case{0x7FFFFFFF, 0}, Case{-3, -2}}) {
        SCOPED_TRACE(c.from);
        handler.seen.clear();
        lever->m_nCurState = c.from;
        EXPECT_EQ(lever->OnLButtonDown(5, 5, 0), GUIMouse_Took | GUIMouse_Caught);
        EXPECT_EQ(lever->m_nCurState, c.to);
        // A press also marks the lever as being under the pointer, without a move before it.
        EXPECT_TRUE(lever->GetStateFlags() & GUICtrlState_MouseOver);
        if (c.to < 0) {
            EXPECT_TRUE(handler.seen.empty()) << "no state there";
            continue;
        }
        ASSERT_EQ(handler.seen.size(), 1u);
        EXPECT_EQ(handler.seen[0].ctrlID, u"wnd\\p" + std::u16string(1, static_cast<char16_t>(u'0' + c.to)) + u"\\");
    }
    EXPECT_EQ(lever->OnLButtonDown(100, 100, 0), 0);
    // A press that misses takes the mark away again.
    EXPECT_FALSE(lever->GetStateFlags() & GUICtrlState_MouseOver);
}

TEST_F(GuiLever, PositionsFromMessagesAndBlocksAreNotAnnounced) {
    AddPositions(3);
    // The index changes even though the answer is false, so a caller cannot tell from the result
    // whether the message had an effect.
    EXPECT_FALSE(lever->OnMessage(nullptr, GUIMsg_Command, GUISysCmd_SetTabPanelSheet, nullptr, 7))
        << "the base does not take it";
    EXPECT_EQ(lever->m_nCurState, 7);
    EXPECT_EQ(lever->PeekCurrentState(), nullptr) << "nothing to draw";
    // (25, 25) would hit position 1, but the index 7 has no geometry to test.
    EXPECT_FALSE(lever->HitTest(25, 25, nullptr, true)) << "no geometry to hit either";
    EXPECT_FALSE(lever->OnMessage(u"other", GUIMsg_Command, GUISysCmd_SetTabPanelSheet, nullptr, 1));
    EXPECT_EQ(lever->m_nCurState, 7);
    std::unique_ptr<CGUIControlDataBlock> block(lever->CreateDataBlock());
    // The index is moved away from the block's 7, so that applying the block has something to
    // restore.
    lever->m_nCurState = 1;
    handler.seen.clear();
    ASSERT_TRUE(lever->ApplyDataBlock(block.get()));
    // The block brings back 7 as it was stored, although the lever has only 3 positions.
    EXPECT_EQ(lever->m_nCurState, 7);
    EXPECT_TRUE(handler.seen.empty());
    const std::vector<uint8_t> bytes = testing_support::RecordBytes([&](CGFile& f) { return block->Write(&f); });
    testing_support::ExpectEveryTruncationFails(bytes, [](CGFile& f) {
        std::unique_ptr<CGUIControlDataBlock> cut(CGUIControlDataBlock::ReadNew(&f));
        return cut != nullptr;
    });
}

TEST_F(GuiLever, HitsAndBounds) {
    float depth = 0;
    lever->m_vPos.z = 2;
    EXPECT_TRUE(lever->HitTest(5, 5, &depth, true));
    // The depth reported for a hit is the lever's own z.
    EXPECT_FLOAT_EQ(depth, 2.0f);
    EXPECT_FALSE(lever->HitTest(25, 25, nullptr, true)) << "no positions: the active area only";
    EXPECT_EQ(lever->OnLButtonDown(5, 5, 0), GUIMouse_Took | GUIMouse_Caught);
    // With a count of 0 any step wraps to 0, so the press is taken but finds no list to post.
    EXPECT_EQ(lever->m_nCurState, 0);
    EXPECT_TRUE(handler.seen.empty());
    AddPositions(2);
    lever->m_nCurState = 1;
    EXPECT_TRUE(lever->HitTest(25, 25, nullptr, true)) << "the current normal geometry";
    // (5, 25) lies in the geometry of position 0, which is not the current one and therefore does
    // not count.
    EXPECT_FALSE(lever->HitTest(5, 25, nullptr, true)) << "another position's";
    CGRect r;
    ASSERT_TRUE(lever->GetRect(r, false));
    // The rectangle joins the active area, up to 10, with the current geometry, from 20 to 30.
    EXPECT_EQ(r, (CGRect{0, 0, 30, 30, 0}));
    lever->m_blActiveAreaEnable = false;
    CountedTree<CGUILever3> empty(new CGUILever3());
    empty->m_blActiveAreaEnable = false;
    // With the active area switched off and no positions there is nothing to measure, so no
    // rectangle is given.
    EXPECT_FALSE(empty->GetRect(r, false));
    // Parts 10-13 make the first two positions as needed.
    Counted<CGExpSimpleGeometryR> quad(Quad(0, 0, 1, 1));
    empty->SetPart(13, quad.get());
    // Part 13 belongs to the second position, and setting it creates the first one along with it.
    ASSERT_EQ(empty->GetStateCount(), 2);
    EXPECT_EQ(empty->PeekState(1)->m_pOverGeometry.Peek(), quad.get());
    empty->SetPart(10, quad.get());
    EXPECT_EQ(empty->PeekState(0)->m_pNormGeometry.Peek(), quad.get());
}

// A lever part: version 1, position 1, the area byte and rect, the count,
// then `states` records of three absent parts, or one state whose list
// count is `listCount`.
std::vector<uint8_t> LeverRecord(int32_t count, int32_t states, int32_t listCount = 0) {
    return guitest::HandWrittenRecord<CGUILever3>(1, [&](CRecordTransfer& t) {
        int32_t position = 1;
        bool yes = true;
        CGRect area{0, 0, 4, 4, 0};
        int32_t zero = 0;
        int32_t one = 1;
        // The count is written as given, independent of how many states follow, so a record can
        // claim more than it holds.
        t.Version() && t.Int32(position) && t.Bool(yes) && t.Components(area) && t.Int32(count);
        for (int32_t i = 0; i < states; ++i) {
            t.Int32(one) && t.Int32(zero) && t.Int32(zero);
            // A listCount of 0 writes the list as absent; any other value writes it as present
            // with that count and no entries behind it.
            if (listCount == 0) {
                t.Int32(zero);
            } else {
                t.Int32(one) && t.Int32(one) && t.Int32(listCount);
            }
        }
        EXPECT_TRUE(t.Ok());
    });
}

TEST_F(GuiLever, RecordsAndBadCounts) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool ok;
    };
    // Each bad count must end in a null control. The largest int with only two states behind it
    // shows that the count is not believed beyond the bytes that remain.
    const Case cases[] = {
        {"two empty positions", LeverRecord(2, 2), true},
        {"a count of -1", LeverRecord(-1, 0), false},
        {"a count past the bytes left", LeverRecord(0x7FFFFFFF, 2), false},
        {"a message count of -1", LeverRecord(1, 1, -1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountedTree<CGUIControl3> read(guitest::ReadWith(c.bytes, renderer.get()));
        ASSERT_EQ(read.get() != nullptr, c.ok);
        // In the failing cases there is no control to look into.
        if (read) {
            EXPECT_EQ(static_cast<CGUILever3*>(read.get())->GetStateCount(), 2);
        }
    }
    AddPositions(2);
    lever->m_nCurState = 1;
    for (bool scrambled : {false, true}) {
        CountedTree<CGUIControl3> read(guitest::ReadWith(guitest::RecordOf(lever, scrambled), renderer.get()));
        ASSERT_NE(read.get(), nullptr);
        auto* back = static_cast<CGUILever3*>(read.get());
        EXPECT_EQ(back->m_nCurState, 1);
        // Asserted, because the next line goes through the second position's pointer.
        ASSERT_EQ(back->GetStateCount(), 2);
        EXPECT_EQ(back->PeekState(1)->m_pOnCmdMsgArray->GetCount(), 1);
        EXPECT_EQ(guitest::RecordOf(back), guitest::RecordOf(lever));
    }
    testing_support::ExpectEveryTruncationFails(guitest::RecordOf(lever), [&](CGFile& f) {
        CountedTree<CGUIControl3> read(CGUIControl3::ReadChild(&f, nullptr, renderer.get(), nullptr));
        return read.get() != nullptr;
    });
}

TEST_F(GuiLever, CopiesAndProperties) {
    AddPositions(2);
    CountedTree<CGUILever3> copy(lever->Clone());
    ASSERT_EQ(copy->GetStateCount(), 2);
    EXPECT_NE(copy->PeekState(0), lever->PeekState(0));
    // A clone copies the states and their message lists but shares the geometries, so a changed
    // list stays with its lever while a changed geometry shows in both.
    EXPECT_EQ(copy->PeekState(0)->m_pNormGeometry.Peek(), lever->PeekState(0)->m_pNormGeometry.Peek());
    EXPECT_NE(copy->PeekState(0)->m_pOnCmdMsgArray.Peek(), lever->PeekState(0)->m_pOnCmdMsgArray.Peek());
    EXPECT_EQ(lever->GetPropertyCount(), 32 + 5);
    EXPECT_EQ(lever->GetArraySize(u"m_arrStates"), 2);
    // The answer is the index of the new element, here 2 after the existing 0 and 1.
    EXPECT_EQ(lever->AddNewArrayElement(u"m_arrStates"), 2);
    EXPECT_TRUE(lever->SwapArrayElements(u"m_arrStates", 0, 2));
    // The swap puts the new, empty state first and the old first one last, where its single
    // command identifies it.
    EXPECT_EQ(lever->PeekState(2)->m_pOnCmdMsgArray->GetCount(), 1);
    // Index 0 now holds the empty state, so removing it leaves the two original positions in
    // reverse order.
    EXPECT_TRUE(lever->RemoveArrayElement(u"m_arrStates", 0));
    EXPECT_FALSE(lever->RemoveArrayElement(u"m_arrStates", 5));
    CEditParamValue value;
    ASSERT_TRUE(lever->GetArrayElement(u"m_arrStates", 0, value));
    // The element is handed out as the same object and not as a copy, so edits through the value
    // reach the lever.
    EXPECT_EQ(value.m_Object.Peek(), lever->PeekState(0));
    testing_support::EditParamsConformanceOptions options;
    options.skipRoundTrip = {u"SysToolTip_Save", u"SysToolTip_Load"};
    testing_support::ExpectEditParamsConformance(*lever, options);
    // A plain pointer into the lever's array, so the checks on it come before ClearArray, which
    // may release the state.
    CGUILeverState* state = lever->PeekState(0);
    EXPECT_EQ(state->GetPropertyCount(), 3);
    EXPECT_EQ(state->GetPropertyClassID(u"m_pOverGeometry"), 0x300);
    testing_support::ExpectEditParamsConformance(*state);
    ASSERT_TRUE(lever->ClearArray(u"m_arrStates"));
    EXPECT_EQ(lever->GetStateCount(), 0);
}

}  // namespace
}  // namespace KV3
