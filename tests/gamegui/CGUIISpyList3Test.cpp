// The hidden-object list: which objects are entries, the content
// signature, the columns, the place query and the moved view.
#include <gtest/gtest.h>

#include <cmath>

#include "gamegui/CGUIISpyList3.h"
#include "objects/CGContainerLevelObject.h"
#include "objects/CGTextStringLevelObject.h"
#include "tests/gamegui/GameGuiTestSupport.h"

namespace KV3 {
namespace {

using gameguitest::CItem;
using gameguitest::Held;
using gameguitest::Posting;
using gameguitest::SLevel;

// A list over {0, 0, 100, 50} attached to the root frame, posting
// "change" and "empty".
class ISpyList : public ::testing::Test {
protected:
    void SetUp() override {
        list->m_rcArea = {0.0f, 0.0f, 100.0f, 50.0f, 0.0f};
        list->m_pOnChangeCmdMsgArray.Adopt(Posting(u"change"));
        list->PeekOnEmptyMessages()->CopyFrom(Held<CGUIMessageArray>(Posting(u"empty")).get());
        list->SetHandler(&handler);
        list->AttachLevel(scene.root.get());
    }
    void TearDown() override {
        list->SetHandler(nullptr);
        list->Clear();
    }
    // A text line of category 1 in the root frame.
    CGTextStringLevelObject* AddLine(const char16_t* name, int32_t counter) {
        Held<CGTextStringLevelObject> line(new CGTextStringLevelObject());
        line->SetName(name);
        line->m_nCounter = counter;
        line->m_nInventoryCategory = CGUIISpyList3::kTextItems;
        line->m_nFlags |= EGLevObjFlags_Visible;
        scene.root->AddChild(line.get());
        return line.get();
    }
    // An entry of category 0 and class 8 (a text line by class) of 20 x 20.
    CItem* AddEntry(const char16_t* name) { return scene.Add(name, 0, -1, CGUIISpyList3::kTextLineClass); }
    std::string Seen() {
        const std::string seen = gameguitest::Seen(handler);
        handler.seen.clear();
        return seen;
    }

    SLevel scene;
    Held<CGUIISpyList3> list{new CGUIISpyList3()};
    guitest::CRecordingHandler handler;
};

TEST_F(ISpyList, TheSignatureSumsNameAndCounterOfEveryEntry) {
    CGTextStringLevelObject* key = AddLine(u"key", 3);
    AddLine(u"ring", 1);
    scene.Add(u"bag", 2);  // no entry
    list->Layout();
    const auto expected = static_cast<int32_t>(CGString(u"key3").GetHash() + CGString(u"ring1").GetHash());
    EXPECT_EQ(list->GetSignature(), expected);
    EXPECT_EQ(list->GetEntryCount(), 2);
    EXPECT_EQ(Seen(), "change");
    list->Layout();
    EXPECT_EQ(Seen(), "");
    key->m_nCounter = 2;  // the same objects, one found
    list->Layout();
    EXPECT_EQ(Seen(), "change");
    EXPECT_EQ(list->GetSignature(), static_cast<int32_t>(CGString(u"key2").GetHash() + CGString(u"ring1").GetHash()));
}

TEST_F(ISpyList, EntriesThatAllFadeOutEmptyTheListButStayLaidOut) {
    CItem* a = AddEntry(u"a");
    CItem* b = AddEntry(u"b");
    list->Layout();
    EXPECT_EQ(Seen(), "change");
    a->m_nFlags |= EGLevObjFlags_AlphaFadeOut;
    b->m_nFlags |= EGLevObjFlags_ScaleFadeOut;
    a->m_vPos = {-1.0f, -1.0f, 0.0f};
    list->Layout();
    EXPECT_EQ(list->GetSignature(), 0);
    EXPECT_EQ(Seen(), "empty change");
    EXPECT_NE(a->m_vPos.x, -1.0f) << "a fading entry is still laid out";
    list->Layout();
    EXPECT_EQ(Seen(), "");
}

TEST_F(ISpyList, ColumnsFollowTheOrientation) {
    std::vector<CItem*> entries;
    for (int32_t i = 0; i < 5; ++i) entries.push_back(AddEntry(std::u16string(1, u'a' + i).c_str()));
    list->Layout();
    // Cells of 30 x 20 (20 wide and 5 more on either side); 2 rows of 20 in
    // the height of 50: 3 columns.
    EXPECT_EQ(list->GetCell(), (CGRect{-15.0f, -10.0f, 15.0f, 10.0f, 0.0f}));
    EXPECT_EQ(list->GetColumnCount(), 3);
    EXPECT_FLOAT_EQ(list->GetColumnPitch(), 100.0f / 3.0f);
    EXPECT_EQ(entries[0]->m_vPos, (CGVector3{16.0f, 10.0f, 0.0f}));
    EXPECT_EQ(entries[1]->m_vPos, (CGVector3{16.0f, 30.0f, 0.0f}));  // 20 + 40 > 50: next column
    EXPECT_EQ(entries[2]->m_vPos, (CGVector3{50.0f, 10.0f, 0.0f}));
    EXPECT_EQ(entries[4]->m_vPos, (CGVector3{83.0f, 10.0f, 0.0f}));

    list->m_blContentOrientationVert = true;  // as many columns as cells fit across
    list->Layout();
    EXPECT_EQ(list->GetColumnCount(), 3);
    list->m_rcArea.right = 130.0f;
    list->Layout();
    EXPECT_EQ(list->GetColumnCount(), 4);
}

TEST_F(ISpyList, AnEmptyListOrACellOfNoSizeKeepsOneColumn) {
    list->Layout();
    EXPECT_EQ(list->GetColumnCount(), 1);
    EXPECT_EQ(list->GetColumnPitch(), 100.0f);
    CItem* flat = AddEntry(u"flat");
    flat->m_fSize = 0.0f;  // a cell of height 0
    list->Layout();
    EXPECT_EQ(list->GetColumnCount(), 1);
    EXPECT_TRUE(std::isfinite(flat->m_vPos.x));
    list->m_blContentOrientationVert = true;
    list->m_rcArea.right = 5.0f;  // narrower than the cell
    list->Layout();
    EXPECT_EQ(list->GetColumnCount(), 1);
}

TEST_F(ISpyList, EntriesOfAContainerComeBeforeThoseOfTheFrame) {
    Held<CGContainerLevelObject> box(new CGContainerLevelObject());
    box->SetName(u"box");
    box->m_nInventoryCategory = CGUIISpyList3::kTextItems;
    box->m_nFlags |= EGLevObjFlags_Visible;
    scene.root->AddChild(box.get());
    CItem* loose = AddEntry(u"loose");
    Held<CItem> inside(new CItem(u"inside", CGUIISpyList3::kTextLineClass, 0));
    box->AddChild(inside.get());
    loose->m_vPos = {-1.0f, -1.0f, 0.0f};
    list->Layout();
    EXPECT_EQ(list->GetEntryCount(), 1);
    EXPECT_EQ(inside->m_vPos, (CGVector3{50.0f, 10.0f, 0.0f}));
    EXPECT_EQ(loose->m_vPos.x, -1.0f);
    EXPECT_EQ(list->GetSignature(), static_cast<int32_t>(CGString(u"inside0").GetHash()));
}

TEST_F(ISpyList, AnswersPlaceQueriesWithTheEntrysSquareWhileVisible) {
    CItem* a = AddEntry(u"a");
    list->Layout();
    CGInvPlaceQuery query;
    query.m_pObject = a;
    query.m_nCategory = 3;
    scene.root->NotifyCmdListeners(EGInvCmd_PlaceObject, &query);
    EXPECT_EQ(query.m_nCategory, 1);
    EXPECT_EQ(query.m_fLeft, a->m_vPos.x - 10.0f);
    EXPECT_EQ(query.m_fBottom, a->m_vPos.y + 10.0f);

    CGInvPlaceQuery unnamed;
    scene.root->NotifyCmdListeners(EGInvCmd_PlaceObject, &unnamed);
    EXPECT_EQ(unnamed.m_nCategory, 1);
    EXPECT_EQ(unnamed.m_fRight, 0.0f);

    list->SetVisibleFlag(false);
    CGInvPlaceQuery hidden;
    scene.root->NotifyCmdListeners(EGInvCmd_PlaceObject, &hidden);
    EXPECT_EQ(hidden.m_nCategory, 0);
}

TEST_F(ISpyList, AReplacedLineOutOfViewMovesTheViewByWholeColumns) {
    list->m_rcArea = {0.0f, 0.0f, 100.0f, 40.0f, 0.0f};
    for (int32_t i = 0; i < 4; ++i) AddEntry(std::u16string(1, u'a' + i).c_str());
    list->Layout();  // 2 columns: a pitch of 50
    ASSERT_EQ(list->GetColumnPitch(), 50.0f);
    Held<CItem> right(new CItem(u"r", CGUIISpyList3::kTextLineClass, 0));
    right->m_vPos = {175.0f, 20.0f, 0.0f};
    scene.root->NotifyCmdListeners(EGInvCmd_TextObjectReplaced, right.get());
    EXPECT_EQ(list->GetViewCentre().x, 150.0f);
    right->m_vPos = {120.0f, 20.0f, 0.0f};  // inside the moved view
    scene.root->NotifyCmdListeners(EGInvCmd_TextObjectReplaced, right.get());
    EXPECT_EQ(list->GetViewCentre().x, 150.0f);
    right->m_vPos = {-80.0f, 20.0f, 0.0f};  // (25 + 100 + 80 + 1) / 50 = 4 columns left
    scene.root->NotifyCmdListeners(EGInvCmd_TextObjectReplaced, right.get());
    EXPECT_EQ(list->GetViewCentre().x, -50.0f);
    Held<CItem> item(new CItem(u"item", 0, 2));
    item->m_vPos = {500.0f, 20.0f, 0.0f};
    scene.root->NotifyCmdListeners(EGInvCmd_TextObjectReplaced, item.get());
    EXPECT_EQ(list->GetViewCentre().x, -50.0f) << "only text items move the view";

    // The place query follows the moved view; the next layout centres it.
    CGInvPlaceQuery query;
    query.m_pObject = right.get();
    list->AnswerPlaceQuery(query);
    EXPECT_EQ(query.m_fLeft, -80.0f + (50.0f - -50.0f) - 10.0f);
    list->Layout();
    EXPECT_EQ(list->GetViewCentre().x, 50.0f);
}

// Areas and line positions far beyond the int32 range, all finite values a
// record or a level accepts: the view moves by the columns the distance
// asks for, as with a small area, and stays finite. (Counted in int32, the
// count saturated: a pitch beyond that range moved the view by thousands of
// columns, and an area over 1.6e29 wide took the view to infinity.)
TEST_F(ISpyList, AReplacedLineFarOutMovesTheViewByTheColumnsItsDistanceAsks) {
    struct Case {
        const char* name;
        float areaRight;
        CGVector3 line;
        int direction;  // of the view centre's move along x; 0: it stays
    };
    const Case cases[] = {
        {"an area 1e30 wide, the line below it", 1e30f, {10.0f, 500.0f, 0.0f}, 0},
        {"an area 4e29 wide, the line 10 left of it", 4e29f, {-10.0f, 20.0f, 0.0f}, 0},
        {"a line at x 1e30", 100.0f, {1e30f, 20.0f, 0.0f}, 1},
        {"a line at x -1e30", 100.0f, {-1e30f, 20.0f, 0.0f}, -1},
        {"a line at x 3e38", 100.0f, {3e38f, 20.0f, 0.0f}, 1},
        {"a line at x 1e30 in an area 1e30 wide", 1e30f, {1e30f, 500.0f, 0.0f}, 0},
    };
    for (int32_t i = 0; i < 4; ++i) AddEntry(std::u16string(1, u'a' + i).c_str());
    Held<CItem> line(new CItem(u"r", CGUIISpyList3::kTextLineClass, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list->m_rcArea = {0.0f, 0.0f, c.areaRight, 40.0f, 0.0f};
        list->Layout();
        const float before = list->GetViewCentre().x;
        line->m_vPos = c.line;
        scene.root->NotifyCmdListeners(EGInvCmd_TextObjectReplaced, line.get());
        const float after = list->GetViewCentre().x;
        EXPECT_TRUE(std::isfinite(after)) << after;
        if (c.direction > 0) {
            EXPECT_GT(after, before);
        } else if (c.direction < 0) {
            EXPECT_LT(after, before);
        } else {
            EXPECT_EQ(after, before);
        }
    }
}

// Two columns of a pitch beyond the int32 range: a line four and a half
// pitches right of the area moves the view four columns, where the line
// shows at its right edge.
TEST_F(ISpyList, APitchBeyondTheIntRangeMovesTheViewByWholeColumns) {
    for (int32_t i = 0; i < 4; ++i) AddEntry(std::u16string(1, u'a' + i).c_str());
    list->m_rcArea = {0.0f, 0.0f, 1e12f, 40.0f, 0.0f};
    list->Layout();
    ASSERT_EQ(list->GetColumnPitch(), 5e11f);
    Held<CItem> line(new CItem(u"r", CGUIISpyList3::kTextLineClass, 0));
    line->m_vPos = {3e12f, 20.0f, 0.0f};
    scene.root->NotifyCmdListeners(EGInvCmd_TextObjectReplaced, line.get());
    EXPECT_EQ(list->GetViewCentre().x, 5e11f + 4.0f * 5e11f);
}

TEST_F(ISpyList, CopiesFromAnotherKindThanTheBarKeepTheBaseDefaults) {
    list->m_blContentOrientationVert = true;
    list->m_fScrollTime = 3.0f;
    Held<CGUIISpyList3> copy(list->Clone());
    EXPECT_EQ(copy->PeekAttachedFrame(), nullptr);
    EXPECT_EQ(copy->PeekOnEmptyMessages()->GetCount(), 0);
    EXPECT_FALSE(copy->m_blContentOrientationVert);
    EXPECT_EQ(copy->m_fScrollTime, 3.0f) << "the list's own fields are copied";
    EXPECT_EQ(copy->m_pOnChangeCmdMsgArray->GetCount(), 1);
    copy->Clear();
}

TEST_F(ISpyList, TheMouseIsForwardedToTheFrameWithoutTakingItOver) {
    EXPECT_EQ(list->OnLButtonDown(50.0f, 25.0f, 1), GUIMouse_Took | GUIMouse_Caught);
    EXPECT_EQ(list->OnLButtonDown(150.0f, 25.0f, 1), 0);
    EXPECT_EQ(list->OnMouseMove(50.0f, 25.0f, 0), GUIMouse_Took | GUIMouse_Caught);
    EXPECT_EQ(list->OnRButtonDown(50.0f, 25.0f, 0), GUIMouse_Took);
    EXPECT_FALSE(scene.level->IsRootFrameDrawnExternal());
}

}  // namespace
}  // namespace KV3
