/*
 * Checks how GUI data blocks become binary records and come back, and how damaged or too deeply
 * nested records are refused. The usual path builds a block, turns it into bytes with RecordBytes
 * and passes those bytes, intact or altered, to ReadBlock, which goes through
 * CGUIControlDataBlock::ReadNew. NestedBlocks supplies a tree shared by two tests, so its
 * insertion order and the ID "wnd" fix the child indexes and byte offsets used there. The last
 * test compares the kind tables of controls and blocks with literal rows.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "foundation/CGMemFile.h"
#include "foundation/RecordIO.h"
#include "gui/CGUIContainerDataBlock.h"
#include "tests/foundation/LogCapture.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/support/KindTableKit.h"

namespace KV3 {
namespace {

using guitest::CTestPanelBlock;
using testing_support::kRecordKitAccess;
using testing_support::RecordBytes;
using testing_support::RecordKitFill;

// Runs the polymorphic reader over raw bytes and takes ownership of the result; a refused record
// comes back as a null pointer. The file is local and is gone on return, so a block must not
// depend on it after reading.
std::unique_ptr<CGUIControlDataBlock> ReadBlock(const std::vector<uint8_t>& bytes) {
    CGMemFile file(256, kRecordKitAccess);
    RecordKitFill(file, bytes, bytes.size());
    return std::unique_ptr<CGUIControlDataBlock>(CGUIControlDataBlock::ReadNew(&file));
}

// Pins the layout byte by byte, because a round trip alone would also pass if writer and reader
// shared the same wrong order.
TEST(GuiDataBlock, RecordOrderIsTypeVersionFlagsID) {
    CGUIControlDataBlock block;
    block.m_nGUIFlags = 0x15;
    block.m_strCtrlID.Assign(u"ab");
    const std::vector<uint8_t> bytes = RecordBytes([&](CGFile& f) { return block.Write(&f); });
    // Integers are little-endian 32-bit words. The ID length counts two-byte units, not bytes, so
    // "ab" is stored as 2 followed by four bytes, which makes 20 bytes in all.
    const std::vector<uint8_t> expected = {
        0, 0, 0, 0,     // type 0
        1, 0, 0, 0,     // version 1
        0x15, 0, 0, 0,  // GUI flags
        2, 0, 0, 0,     // ID: two units
        'a', 0, 'b', 0,
    };
    EXPECT_EQ(bytes, expected);
    std::unique_ptr<CGUIControlDataBlock> read = ReadBlock(bytes);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetType(), GUIBlock_Control);
    EXPECT_EQ(read->m_nGUIFlags, 0x15u);
    EXPECT_EQ(guitest::Text(read->m_strCtrlID.GetText()), u"ab");
}

// A version word of 9 still loads, and the flags word behind it is read as 1. Making the reader
// stricter about versions would break this.
TEST(GuiDataBlock, TheVersionIsNotChecked) {
    const std::vector<uint8_t> bytes = {0, 0, 0, 0, 9, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
    std::unique_ptr<CGUIControlDataBlock> read = ReadBlock(bytes);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->m_nGUIFlags, 1u);
}

// A container block with a plain block, a stand-in game block and a nested
// container block.
std::unique_ptr<CGUIContainerDataBlock> NestedBlocks() {
    // Insertion order matters to the callers: the plain block gets index 0, the game block 1 and
    // the inner container 2. The children are handed over as raw pointers and nothing in these
    // tests frees them afterwards.
    auto outer = std::make_unique<CGUIContainerDataBlock>();
    outer->m_strCtrlID.Assign(u"wnd");
    outer->m_nGUIFlags = 7;
    auto* plain = new CGUIControlDataBlock();
    plain->m_strCtrlID.Assign(u"btn");
    outer->AddBlock(plain);
    auto* game = new CTestPanelBlock();
    game->m_nValue = 42;
    outer->AddBlock(game);
    auto* inner = new CGUIContainerDataBlock();
    inner->m_strCtrlID.Assign(u"box");
    inner->AddBlock(new CGUIControlDataBlock());
    outer->AddBlock(inner);
    // A null child is refused and must not take a slot; ContainerBlocksRoundTrip later counts
    // exactly three blocks.
    EXPECT_FALSE(outer->AddBlock(nullptr));
    return outer;
}

TEST(GuiDataBlock, ContainerBlocksRoundTrip) {
    std::unique_ptr<CGUIContainerDataBlock> outer = NestedBlocks();
    testing_support::ExpectRecordRoundTrip([&](CGFile& f) { return outer->Write(&f); },
                                           [](CGFile& in, CGFile& out) {
                                               // The type of the block comes from the record, so
                                               // the lambda needs only the base class. If the read
                                               // gives null, the && stops before Write is called on
                                               // it.
                                               std::unique_ptr<CGUIControlDataBlock> read(
                                                   CGUIControlDataBlock::ReadNew(&in));
                                               return read && read->Write(&out);
                                           });
    std::unique_ptr<CGUIControlDataBlock> read =
        ReadBlock(RecordBytes([&](CGFile& f) { return outer->Write(&f); }));
    ASSERT_NE(read, nullptr);
    // ReadNew returns a base pointer; the dynamic cast proves that the type word made it create a
    // real container, not a plain block.
    auto* list = dynamic_cast<CGUIContainerDataBlock*>(read.get());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetBlockCount(), 3);
    // The static cast is unchecked and holds only because NestedBlocks adds the game block second.
    // Indexes are valid from 0 to 2, so 3 and -1 both give null.
    EXPECT_EQ(static_cast<CTestPanelBlock*>(list->GetBlock(1))->m_nValue, 42);
    EXPECT_EQ(list->GetBlock(3), nullptr);
    EXPECT_EQ(list->GetBlock(-1), nullptr);
}

TEST(GuiDataBlock, BadInputGivesNoBlockAndALogLine) {
    std::unique_ptr<CGUIContainerDataBlock> outer = NestedBlocks();
    const std::vector<uint8_t> good = RecordBytes([&](CGFile& f) { return outer->Write(&f); });
    // The count of the outer list follows type, version, flags and "wnd".
    const size_t countAt = 16 + 6;
    struct Case {
        const char* what;
        size_t offset;
        int32_t value;
        const char* logged;
    };
    // Each case overwrites one 32-bit word. The last one hits the child's type, so the failure
    // arises one level down and must still make the whole read return null.
    const Case cases[] = {
        {"block type 11", 0, 11, "no data block type 11"},
        {"block type -1", 0, -1, "no data block type -1"},
        {"count -1", countAt, -1, "damaged data block of type 3"},
        {"count 0x7FFFFFFF", countAt, 0x7FFFFFFF, "damaged data block of type 3"},
        {"a child of type 11", countAt + 4, 11, "no data block type 11"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        // A fresh copy for each case keeps one case's damage out of the next.
        std::vector<uint8_t> damaged = good;
        // memcpy stores the value in the machine's own byte order, which matches the record only
        // on a little-endian host.
        std::memcpy(damaged.data() + c.offset, &c.value, sizeof c.value);
        EXPECT_EQ(ReadBlock(damaged), nullptr);
        EXPECT_NE(log.Text().find(c.logged), std::string::npos) << log.Text();
        // Only the place that finds the damage may log: an enclosing container that fails because
        // of its child must not add a second line.
        EXPECT_EQ(guitest::CountOf(log.Text(), "CGUIControlDataBlock::"), 1u) << "one line: " << log.Text();
    }
    // Holds the log output of the truncated reads; nothing is asserted about its text.
    LogCapture log;
    testing_support::ExpectEveryTruncationFails(good, [](CGFile& f) {
        std::unique_ptr<CGUIControlDataBlock> read(CGUIControlDataBlock::ReadNew(&f));
        return read != nullptr;
    });
}

TEST(GuiDataBlock, NestingStopsAtTheBound) {
    // Depth counts the root, so a depth of 1 runs the loop zero times and 64 adds 63 inner
    // containers. Each new container is attached before the walk moves into it, which forms a
    // single chain.
    auto nested = [](int32_t depth) {
        auto root = std::make_unique<CGUIContainerDataBlock>();
        CGUIContainerDataBlock* at = root.get();
        for (int32_t i = 1; i < depth; ++i) {
            auto* inner = new CGUIContainerDataBlock();
            at->AddBlock(inner);
            at = inner;
        }
        return RecordBytes([&](CGFile& f) { return root->Write(&f); });
    };
    EXPECT_NE(ReadBlock(nested(CGUIControlDataBlock::kMaxNesting)), nullptr);
    // Declared after the accepted depth has been read, so the message found below can only come
    // from the tree that is one level too deep.
    LogCapture log;
    EXPECT_EQ(ReadBlock(nested(CGUIControlDataBlock::kMaxNesting + 1)), nullptr);
    EXPECT_NE(log.Text().find("blocks nested deeper than 64"), std::string::npos);
}

// A closed file and a null file are both reported through the return value: false from Read and
// Write, null from ReadNew.
TEST(GuiDataBlock, AClosedFileIsRefused) {
    CGUIControlDataBlock block;
    CGMemFile closed(256, kRecordKitAccess);
    closed.Close();
    EXPECT_FALSE(block.Write(&closed));
    EXPECT_FALSE(block.Read(&closed));
    EXPECT_FALSE(block.Write(nullptr));
    EXPECT_EQ(CGUIControlDataBlock::ReadNew(nullptr), nullptr);
}

TEST(GuiKindTables, ControlsAndBlocks) {
    // Class IDs do not identify a kind: Movie, Level and Rect share 0x705, so the rows must be
    // told apart by kind and name. The list after the rows holds the same four kinds that the
    // control record tests expect to be refused.
    ExpectKindTable(CGUIControl3::Kinds(),
                    {
                        {GUIKind_Container, u"CGUIContainer3", 0x700},
                        {GUIKind_Wnd, u"CGUIWnd3", 0x701},
                        {GUIKind_Static, u"CGUIStatic3", 0x702},
                        {GUIKind_StaticText, u"CGUIStaticText3", 0x703},
                        {GUIKind_BlackBar, u"CGUIBlackBar3", 0x71A},
                        {GUIKind_CmdSender, u"CGUICmdSender3", 0x71B},
                        {GUIKind_MsgProxy, u"CGUIMsgProxy3", 0x722},
                        {guitest::kPanelKind, u"CGUIInventory3", 0x711},
                        {GUIKind_Button, u"CGUIButton3", 0x704},
                        {GUIKind_CheckBox, u"CGUICheckBox3", 0x709},
                        {GUIKind_FillButton, u"CGUIFillButton3", 0x70F},
                        {GUIKind_Lever, u"CGUILever3", 0x71D},
                        {GUIKind_TabControl, u"CGUITabControl3", 0x70E},
                        {GUIKind_HidePanel, u"CGUIHidePanel3", 0x70A},
                        {GUIKind_Movie, u"CGUIMovie3", 0x705},
                        {GUIKind_Anim, u"CGUIAnim3", 0x706},
                        {GUIKind_Effect, u"CGUIEffect3", 0x71F},
                        {GUIKind_PSRect, u"CGUIPSRect3", 0x708},
                        {GUIKind_Level, u"CGUILevel3", 0x705},
                        {GUIKind_AnimButton, u"CGUIAnimButton3", 0x725},
                        {GUIKind_StrList, u"CGUIStrList3", 0x70D},
                        {GUIKind_MultiStrList, u"CGUIMultiStrList3", 0x721},
                        {GUIKind_Rect, u"CGUIRect3", 0x705},
                        {GUIKind_FileImage, u"CGUIFileImage3", 0x720},
                        {GUIKind_ProgressBar, u"CGUIProgressBar3", 0x71E},
                        {GUIKind_RangeCtrl, u"CGUIRangeCtrl3", 0x70B},
                        {GUIKind_EditString, u"CGUIEditString3", 0x70C},
                        {GUIKind_BalonMsg, u"CGUIBalonMsg3", 0x710},
                        {GUIKind_BalonContainer, u"-GUIBalonContainer3", 0x717},
                    },
                    {0, GUIKind_Map, 37, -1}, kClassIdOf);
    // Blocks have no separate class ID, so the third column repeats the type and the lambda
    // compares it with what a created block reports through GetType.
    ExpectKindTable(CGUIControlDataBlock::Kinds(),
                    {
                        {GUIBlock_Control, u"CGUIControlDataBlock", GUIBlock_Control},
                        {GUIBlock_Container, u"CGUIContainerDataBlock", GUIBlock_Container},
                        {GUIBlock_StaticText, u"CGUIStaticTextDataBlock", GUIBlock_StaticText},
                        {guitest::kPanelBlockType, u"CTestPanelBlock", guitest::kPanelBlockType},
                        {GUIBlock_FillButton, u"CGUIFillButtonDataBlock", GUIBlock_FillButton},
                        {GUIBlock_Button, u"CGUIButtonDataBlock", GUIBlock_Button},
                        {GUIBlock_TabControl, u"CGUITabControlDataBlock", GUIBlock_TabControl},
                        {GUIBlock_HidePanel, u"CGUIHidePanelDataBlock", GUIBlock_HidePanel},
                        {GUIBlock_Lever, u"CGUILeverDataBlock", GUIBlock_Lever},
                    },
                    {GUIBlock_ISpyList, 11, -1},
                    [](CGUIControlDataBlock* block) { return block->GetType(); });
}

}  // namespace
}  // namespace KV3
