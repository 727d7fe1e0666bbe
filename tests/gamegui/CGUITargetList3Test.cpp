// The target list against a level's target strings: new and dropped
// targets, the signature, numbering, fitting and the extent of the lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamegui/CGUITargetList3.h"
#include "render/CGImgFontR.h"
#include "scene/CGTargetString.h"
#include "tests/gamegui/GameGuiTestSupport.h"
#include "tests/gamegui/SmallFontKit.h"

namespace KV3 {
namespace {

using gameguitest::Held;
using gameguitest::Posting;
using gameguitest::SLevel;

// A list with the small font (line height 16, glyphs 6 wide and a spacing
// of 1) over {0, 0, 200, 100}, a level with two targets "a" and "b" (b the
// newer, first) and a recording handler.
class TargetList : public gameguitest::SmallFontTest {
protected:
    void SetUp() override {
        SmallFontTest::SetUp();
        list->SetFont(font.get());
        list->m_rcArea = {0.0f, 0.0f, 200.0f, 100.0f, 0.0f};
        list->TakeAreaWidth();
        list->m_pOnChangeCmdMsgArray.Adopt(Posting(u"change"));
        list->m_pOnNewTargetMsgArray.Adopt(Posting(u"new"));
        list->m_pOnRecalcLayoutMsgArray.Adopt(Posting(u"layout"));
        list->SetHandler(&handler);
        AddTarget(u"a", u"Find the key");
        AddTarget(u"b", u"Open the door");
    }
    void TearDown() override {
        list->SetHandler(nullptr);
        list->Clear();
        SmallFontTest::TearDown();
    }
    void AddTarget(const char16_t* id, const char16_t* text) {
        Held<CGTargetString> target(new CGTargetString(id));
        target->m_strText.Assign(text);
        scene.level->AddTargetString(target.get(), true);
    }
    std::string Ids() const {
        std::string out;
        for (int32_t i = 0; i < list->GetEntryCount(); ++i) {
            const CGTargetEntry* entry = list->PeekEntry(i);
            out += static_cast<char>(entry->m_strID.GetText()[0]);
            out += std::to_string(entry->m_nState);
        }
        return out;
    }
    // The user commands the handler saw since the last call.
    std::string Seen() {
        std::string seen;
        for (const guitest::SSeen& message : handler.seen) {
            if (message.userCmd.empty()) continue;
            if (!seen.empty()) seen += ' ';
            seen += std::string(message.userCmd.begin(), message.userCmd.end());
        }
        handler.seen.clear();
        return seen;
    }
    static std::vector<std::u16string> LinesOf(const CGTextBlock& block) {
        std::vector<std::u16string> lines;
        for (int32_t i = 0; i < block.GetLineCount(); ++i) lines.emplace_back(block.GetLine(i));
        return lines;
    }
    // Every entry holds its number, ") " and its text, wrapped as a new
    // block wraps them at the list's text width.
    void ExpectNumberedAndWrapped() {
        for (int32_t i = 0; i < list->GetEntryCount(); ++i) {
            const CGTargetEntry* entry = list->PeekEntry(i);
            const std::u16string numbered = std::u16string(entry->m_strNumbered.GetText());
            std::string number = std::to_string(i + 1);
            EXPECT_EQ(numbered, std::u16string(number.begin(), number.end()) + u") " + entry->m_strText.GetText());
            CGTextBlock fresh;
            fresh.SetWidth(list->GetTextWidth());
            ASSERT_TRUE(fresh.SetText(font.get(), numbered.c_str()));
            EXPECT_EQ(LinesOf(entry->m_Block), LinesOf(fresh)) << "entry " << i;
        }
    }

    SLevel scene;
    Held<CGUITargetList3> list{new CGUITargetList3()};
    guitest::CRecordingHandler handler;
};

TEST_F(TargetList, BindsTheLevelOfTheAttachedFrameAndNumbersItsTargets) {
    list->AttachLevel(nullptr);
    EXPECT_EQ(list->GetEntryCount(), 0);
    list->AttachLevel(scene.root.get());
    Held<CGLevel> source(list->GetTargetSource());
    EXPECT_EQ(source.get(), scene.level.get());
    EXPECT_EQ(Ids(), "b0a0");
    EXPECT_EQ(std::u16string(list->PeekEntry(0)->m_strNumbered.GetText()), u"1) Open the door");
    EXPECT_EQ(std::u16string(list->PeekEntry(1)->m_strNumbered.GetText()), u"2) Find the key");
}

TEST_F(TargetList, NewTargetsComeFirstInTheLevelsOrderAndFadeIn) {
    list->SetTargetSource(scene.level.get());
    list->Update(0.0f);
    Seen();
    AddTarget(u"c", u"Third");
    AddTarget(u"d", u"Fourth");  // the level's order: d, c, b, a
    list->Update(0.25f);
    EXPECT_EQ(Ids(), "d1c1b0a0");
    EXPECT_FLOAT_EQ(list->PeekEntry(0)->m_fAlpha, 0.25f);
    EXPECT_EQ(Seen(), "new change");
    list->m_fFadeInAlphaSpeed = 2.0f;
    list->Update(0.5f);
    EXPECT_EQ(Ids(), "d0c0b0a0");
    EXPECT_EQ(Seen(), "");
    Held<CGTargetString> d(scene.level->FindTargetString(u"d"));
    EXPECT_EQ(d->m_nState, CGTargetString::kStateShown);
    EXPECT_EQ(std::u16string(list->PeekEntry(1)->m_strNumbered.GetText()), u"2) Third");
}

TEST_F(TargetList, ADroppedTargetFadesOutAndItsRemovalAnnouncesTheChange) {
    list->SetTargetSource(scene.level.get());
    list->Update(0.0f);
    Seen();
    Held<CGTargetString> b(scene.level->FindTargetString(u"b"));
    scene.level->RemoveTargetString(b.get());
    list->Update(0.5f);
    EXPECT_EQ(Ids(), "b2a0");
    EXPECT_FLOAT_EQ(list->PeekEntry(0)->m_fAlpha, 0.5f);
    EXPECT_EQ(Seen(), "") << "nothing while it fades";
    // Back in the level while fading: it fades on and comes back anew.
    scene.level->AddTargetString(b.get(), false);
    list->Update(0.5f);
    EXPECT_EQ(Ids(), "a0");
    list->Update(0.0f);
    EXPECT_EQ(Ids(), "b1a0");
    EXPECT_EQ(Seen(), "new") << "the same ids: the signature did not change";
    scene.level->RemoveTargetString(b.get());
    list->Update(2.0f);  // faded and removed at once
    EXPECT_EQ(Ids(), "a0");
    EXPECT_EQ(Seen(), "");
    list->Update(0.0f);
    EXPECT_EQ(Seen(), "change");
}

// Renumbering wraps again only the entries whose numbered text changed: an
// entry below a removed one moves up a number, one above it keeps its lines
// (a wrap would set the block's first line back to 0).
TEST_F(TargetList, RenumberingWrapsOnlyTheEntriesWhoseTextChanged) {
    AddTarget(u"c", u"Light the lamp");  // the level's order: c, b, a
    list->SetTargetSource(scene.level.get());
    list->Update(0.0f);
    ASSERT_EQ(Ids(), "c0b0a0");
    list->PeekEntry(0)->m_Block.SetFirstLine(1);
    Held<CGTargetString> b(scene.level->FindTargetString(u"b"));
    scene.level->RemoveTargetString(b.get());
    list->Update(2.0f);  // faded and removed at once
    list->Update(0.0f);
    ASSERT_EQ(Ids(), "c0a0");
    EXPECT_EQ(list->PeekEntry(0)->m_Block.GetFirstLine(), 1) << "1) Light the lamp keeps its lines";
    EXPECT_EQ(std::u16string(list->PeekEntry(1)->m_strNumbered.GetText()), u"2) Find the key");
    std::u16string below;
    for (int32_t i = 0; i < list->PeekEntry(1)->m_Block.GetLineCount(); ++i) {
        below += list->PeekEntry(1)->m_Block.GetLine(i);
    }
    EXPECT_EQ(below.substr(0, 3), u"2) ") << "wrapped anew with its new number";
}

// Lines wrapped again reuse the room of the lines before: a number one digit
// shorter or longer moves the line break of "Open the oak door at once"
// (28 glyphs of 7 pixels fit the width of 200), and a removed entry's room
// serves the next new one.
TEST_F(TargetList, RenumberedAndNewEntriesWrapAsNewBlocksWould) {
    for (const char16_t* id : {u"0", u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9"}) {
        AddTarget(id, u"Open the oak door at once");
    }
    list->SetTargetSource(scene.level.get());  // 9 .. 0, b, a
    const auto linesOfTarget0 = [&] { return LinesOf(list->FindEntry(u"0")->m_Block); };
    using Lines = std::vector<std::u16string>;
    ExpectNumberedAndWrapped();
    EXPECT_EQ(linesOfTarget0(), (Lines{u"10) Open the oak door at", u"once"}));

    Held<CGTargetString> newest(scene.level->FindTargetString(u"9"));
    scene.level->RemoveTargetString(newest.get());
    list->Update(2.0f);  // faded and removed at once
    list->Update(0.0f);
    ASSERT_EQ(list->GetEntryCount(), 11);
    ExpectNumberedAndWrapped();
    EXPECT_EQ(linesOfTarget0(), (Lines{u"9) Open the oak door at once"}));

    AddTarget(u"x", u"Third");
    list->Update(0.0f);
    ASSERT_EQ(list->GetEntryCount(), 12);
    ExpectNumberedAndWrapped();
    EXPECT_EQ(linesOfTarget0(), (Lines{u"10) Open the oak door at", u"once"}));
    const CGTargetEntry* added = list->PeekEntry(0);
    EXPECT_EQ(std::u16string(added->m_strID.GetText()), u"x");
    EXPECT_EQ(added->m_nState, CGTargetEntry::kFadingIn);
    EXPECT_EQ(added->m_fAlpha, 0.0f);
    EXPECT_EQ(LinesOf(added->m_Block), (Lines{u"1) Third"}));

    // A rebuild takes its entries from the ones it drops: shown, as new.
    list->SetTargetSource(scene.level.get());
    EXPECT_EQ(Ids(), "x0" "807060504030201000" "b0a0");
    for (int32_t i = 0; i < list->GetEntryCount(); ++i) EXPECT_EQ(list->PeekEntry(i)->m_fAlpha, 1.0f) << i;
    ExpectNumberedAndWrapped();
}

TEST_F(TargetList, ARestoredSignatureAnnouncesNothing) {
    list->SetTargetSource(scene.level.get());
    list->Update(0.0f);
    const int32_t signature = list->m_dwHashCode;
    EXPECT_EQ(signature, static_cast<int32_t>(CGString(u"a").GetHash() + CGString(u"b").GetHash()));
    Held<CGUITargetList3> restored(new CGUITargetList3());
    restored->SetHandler(&handler);
    restored->SetFont(font.get());
    std::unique_ptr<CGUIControlDataBlock> block(list->CreateDataBlock());
    ASSERT_TRUE(restored->ApplyDataBlock(block.get()));
    restored->SetTargetSource(scene.level.get());
    Seen();
    restored->Update(0.0f);
    EXPECT_EQ(Seen(), "");
    restored->SetHandler(nullptr);
    restored->Clear();
}

TEST_F(TargetList, EntriesWithoutIdMatchEveryTarget) {
    list->SetTargetSource(scene.level.get());
    list->PeekEntry(0)->m_strID.Clear();
    AddTarget(u"c", u"Third");
    list->Update(0.0f);
    EXPECT_EQ(list->GetEntryCount(), 2) << "the nameless entry takes every target";
}

TEST_F(TargetList, MaxPriorityAndMaxStringCountLimitTheLines) {
    list->SetTargetSource(scene.level.get());  // b counter 0, a counter 1
    float top = 0.0f, bottom = 0.0f;
    ASSERT_TRUE(list->MeasureExtent(top, bottom));
    EXPECT_EQ(bottom - top, 32.0f);
    list->m_nMaxPriority = 0;
    ASSERT_TRUE(list->MeasureExtent(top, bottom));
    EXPECT_EQ(bottom - top, 16.0f);

    // Two entries of two rows each (a width of 60 wraps both), at most 3
    // rows: the second still takes its space.
    list->m_nMaxPriority = -1;
    list->m_blFixedRect = false;
    list->m_fMinWidth = 60.0f;
    list->m_fMaxWidth = 61.0f;
    list->SetTextWidth(60.0f);
    ASSERT_EQ(list->GetTextWidth(), 60.0f);
    ASSERT_EQ(list->PeekEntry(0)->m_Block.GetLineCount(), 2);
    ASSERT_EQ(list->PeekEntry(1)->m_Block.GetLineCount(), 2);
    list->m_nMaxStringCount = 3;
    ASSERT_TRUE(list->MeasureExtent(top, bottom));
    EXPECT_EQ(bottom - top, 64.0f);
    Seen();
    list->FitArea();
    EXPECT_EQ(list->m_rcArea.bottom - list->m_rcArea.top, 32.0f) << "only rows within the limit count";
    EXPECT_EQ(list->m_rcArea.right - list->m_rcArea.left, 61.0f);
    EXPECT_EQ(Seen(), "layout");
    list->FitArea();
    EXPECT_EQ(Seen(), "") << "an unchanged rectangle announces nothing";
}

TEST_F(TargetList, FillingFromTheBottomEndsAtTheAreasBottom) {
    list->SetTargetSource(scene.level.get());
    list->m_blFillFromBottom = true;
    float top = 0.0f, bottom = 0.0f;
    ASSERT_TRUE(list->MeasureExtent(top, bottom));
    EXPECT_EQ(bottom, 100.0f);
    EXPECT_EQ(top, 68.0f);
    list->m_nMaxShownTargets = 1;
    ASSERT_TRUE(list->MeasureExtent(top, bottom));
    EXPECT_EQ(top, 84.0f);
}

TEST_F(TargetList, TheTextWidthStaysWhenTheBoundsAreEqual) {
    list->SetTargetSource(scene.level.get());
    list->m_blFixedRect = false;
    const float width = list->GetTextWidth();
    list->m_fMaxWidth = list->m_fMinWidth + 0.00001f;
    list->SetTextWidth(50.0f);
    EXPECT_EQ(list->GetTextWidth(), width);
    list->m_fMaxWidth = 150.0f;
    list->SetTextWidth(500.0f);
    EXPECT_EQ(list->GetTextWidth(), 150.0f);
    list->SetTextWidth(5.0f);
    EXPECT_EQ(list->GetTextWidth(), 100.0f);
    list->m_blFixedRect = true;
    list->SetTextWidth(120.0f);
    EXPECT_EQ(list->GetTextWidth(), 100.0f);
}

TEST_F(TargetList, ChangesPostTheCommandWithTheControlsOwnId) {
    list->m_nSysCmdID = GUISysCmd_UserCommand;
    list->m_strUserCmdID.Assign(u"targets");
    list->SetTargetSource(scene.level.get());
    handler.seen.clear();
    list->Update(0.0f);
    ASSERT_FALSE(handler.seen.empty());
    EXPECT_EQ(handler.seen.front().ctrlID, u"targetlist_");
    EXPECT_EQ(handler.seen.front().userCmd, u"targets");
    EXPECT_EQ(handler.seen.front().msgID, GUIMsg_Command);
    list->SetVisibleFlag(false);
    AddTarget(u"c", u"Third");
    handler.seen.clear();
    list->Update(0.0f);
    EXPECT_TRUE(handler.seen.empty()) << "a hidden list does not mirror";
}

}  // namespace
}  // namespace KV3
