// The slider: positions from presses and drags clamped to the track, the
// messages 7 and 8 with the position's bits, the value shown on the knob,
// hits while dragging, parts, drawing, records of every version, copies
// and properties.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include "foundation/CEditParamValue.h"
#include "foundation/CRecordTransfer.h"
#include "gui/CGUIRangeCtrl3.h"
#include "gui/CGUIStaticText3.h"
#include "render/CGERenderer.h"
#include "tests/foundation/EditParamsConformance.h"
#include "foundation/CStrLocTable.h"
#include "tests/gui/GuiButtonSupport.h"
#include "tests/gui/GuiFontSupport.h"

namespace KV3 {
namespace {

using kv3test::Counted;
using kv3test::CountedTree;

// Builds the line that Seen() gives for one message from the slider. The position travels as the
// bits of the float in an int32, not as a rounded number: Posted(7, 0.25f) is
// "7/0/range_//1048576000", since 0.25f is 0x3E800000. Comparing these lines is therefore an exact
// comparison of positions.
std::string Posted(int32_t msgID, float position) {
    return std::to_string(msgID) + "/0/range_//" + std::to_string(std::bit_cast<int32_t>(position));
}

// A slider in "wnd" with the track (0, 0)-(100, 20), a knob 20 wide and the
// small font ("small.fnt" in the data folder).
class GuiSlider : public guitest::ButtonWindowTest {
protected:
    void SetUp() override {
        ButtonWindowTest::SetUp();
        ASSERT_TRUE(renderer->BeginScene());
        // The font file has to exist, and the data folder has to be current, before FetchFont
        // below looks for "small.fnt" by its bare name.
        folder.WriteBytes("small.fnt", guitest::SmallFontBytes());
        renderer->ChangeToDataFolder();
        slider = guitest::Adopt(window.get(), new CGUIRangeCtrl3());
        // A track 100 wide starting at 0 makes a press at x give the position x / 100.
        slider->m_rcSliderArea = {0, 0, 100, 20, 0};
        Counted<CGExpSimpleGeometryR> knob(Quad(-10, -10, 10, 10));
        slider->SetPart(CGUIRangeCtrl3::kPartKnob, knob.get());
        slider->m_strFontName.Assign(u"small.fnt");
        slider->FetchFont();
    }
    CGUIRangeCtrl3* slider = nullptr;
};

TEST_F(GuiSlider, PressesSetThePositionAndShowTheValue) {
    EXPECT_EQ(slider->GetKind(), GUIKind_RangeCtrl);
    EXPECT_EQ(slider->GetClassID(), 0x70B);
    EXPECT_EQ(guitest::Text(slider->GetID()), u"range_");
    EXPECT_EQ(slider->GetGUIFlags(), uint32_t{GUICtrl_Visible | GUICtrl_WantUI});
    ASSERT_NE(slider->PeekFont(), nullptr) << "the font by name";
    struct Case {
        float x;
        float position;
        const char16_t* shown;
    };
    // The value shown is the position times the default maximum of 10, cut and not rounded: 0.75
    // gives 7.5 and shows 7, and 0.499 gives 4.99 and shows 4.
    for (const Case& c : {Case{0, 0, u"0"}, Case{75, 0.75f, u"7"}, Case{100, 1, u"10"}, Case{49.9f, 0.499f, u"4"}}) {
        handler.seen.clear();
        const int32_t result = slider->OnLButtonDown(c.x, 10, 1);
        // The result is a set of bits, so just the two of interest are masked out: the press was
        // taken, and the mouse is held for the drag that it starts.
        EXPECT_EQ(result & (GUIMouse_Took | GUIMouse_Caught), GUIMouse_Took | GUIMouse_Caught);
        EXPECT_NEAR(slider->GetPosition(), c.position, 1e-6f) << c.x;
        EXPECT_EQ(guitest::Text(slider->GetShownValue()), c.shown) << c.x;
        EXPECT_EQ(Seen(), (std::vector<std::string>{Posted(GUIMsg_RangeCtrlChangePos, slider->GetPosition())}));
        EXPECT_TRUE(slider->GetStateFlags() & GUICtrlState_MouseOver);
        // The release ends the drag, so that the next case begins with a fresh press.
        slider->OnLButtonUp(c.x, 10, 0);
    }
    // Presses and drags clamp to 0 to 1, but SetPosition does not: 1.5 is kept and shows 1.5 x 10
    // = 15.
    slider->SetPosition(1.5f);
    EXPECT_FLOAT_EQ(slider->GetPosition(), 1.5f) << "kept as given";
    EXPECT_EQ(guitest::Text(slider->GetShownValue()), u"15");
    // 0x7FC00000 is a quiet NaN. Converting a NaN, or a float beyond the range of int32, to an
    // integer is undefined in C++, so both need a case of their own before the conversion; 1e30
    // ends up at the largest int32.
    slider->SetPosition(std::bit_cast<float>(0x7FC00000u));
    EXPECT_EQ(guitest::Text(slider->GetShownValue()), u"0") << "a NaN shows 0";
    slider->SetPosition(1e30f);
    EXPECT_EQ(guitest::Text(slider->GetShownValue()), u"2147483647") << "kept inside int32";
    // A zero-wide track gives no NaN position.
    slider->m_rcSliderArea = {50, 0, 50, 20, 0};
    // The press is right on the track's single x, where the plain formula would be 0 / 0.
    slider->OnLButtonDown(50, 10, 1);
    EXPECT_FLOAT_EQ(slider->GetPosition(), 0.0f);
}

// A slider placed away from its parent's origin: presses and drags arrive
// in the parent's space, and the knob goes where the pointer is on the
// track, both ends included.
TEST_F(GuiSlider, TheKnobFollowsThePointerWhereverTheSliderIsPlaced) {
    slider->m_vPos = {80.0f, 40.0f, 0.0f};
    struct Case {
        float x;
        bool drag;
        float position;
    };
    // The track runs from x = 80 to 180 in the parent's space, so 105 gives (105 - 80) / 100 =
    // 0.25. The order matters: a dragged case goes on from the press before it. The drag to 60
    // lies left of the track and clamps to 0.
    const Case cases[] = {{80, false, 0}, {105, false, 0.25f}, {180, false, 1}, {130, true, 0.5f}, {80, true, 0},
                          {60, true, 0}, {155, true, 0.75f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + (c.drag ? " dragged" : " pressed"));
        if (c.drag) {
            slider->OnMouseMove(c.x, 50, 1);
        } else {
            // A release comes before each press, so the press is judged as a new one and not as
            // part of a drag, during which the slider is hit everywhere.
            slider->OnLButtonUp(0, 0, 0);
            EXPECT_EQ(slider->OnLButtonDown(c.x, 50, 1) & GUIMouse_Took, GUIMouse_Took);
        }
        EXPECT_NEAR(slider->GetPosition(), c.position, 1e-6f);
    }
    slider->OnLButtonUp(0, 0, 0);
    // The release above matters here as well: at 75, five left of the track, a slider still being
    // dragged would count as hit.
    EXPECT_EQ(slider->OnLButtonDown(75, 50, 1) & GUIMouse_Took, 0) << "left of the track is off the slider";
}

// A knob that draws nothing and remembers the world matrix it was drawn
// with.
class CKnobProbe final : public CGExpSimpleGeometryR {
public:
    bool Render(CGERenderer* renderer) override {
        // The matrix has to be copied during the call, because the slider puts the renderer's
        // world matrix back once it has drawn.
        world = renderer->GetWorldMatrix();
        return true;
    }
    CGMatrix world;
};

// Multiplies the point as a row vector, so the translation is in the matrix's fourth row. z is
// taken as 0 and there is no division by w, which is enough for flat moves and scales.
CGVector2 Transformed(const CGMatrix& m, float x, float y) {
    return {x * m.m[0][0] + y * m.m[1][0] + m.m[3][0], x * m.m[0][1] + y * m.m[1][1] + m.m[3][1]};
}

// Scaled sliders in scaled windows: a press on the track through the window
// puts the knob (made around the track's centre) under the pointer.
TEST_F(GuiSlider, TheKnobIsDrawnUnderThePointerAtAnyScale) {
    Counted<CKnobProbe> knob(new CKnobProbe());
    // Takes the place of the fixture's knob, so the matrix given to the knob can be read after
    // drawing.
    slider->SetPart(CGUIRangeCtrl3::kPartKnob, knob.get());
    // Slider and window are both moved off the origin, so that leaving out either offset in the
    // hit or in the drawing would show.
    slider->m_vPos = {80.0f, 40.0f, 0.0f};
    window->m_vPos = {30.0f, 20.0f, 0.0f};
    struct Case {
        float sliderScale;
        float windowScale;
        float along;  // where on the track the press lands, 0 .. 1
    };
    // The scales lie above and below 1, first one at a time and then mixed, so an error in one
    // cannot be hidden by the other.
    const Case cases[] = {{1, 1, 0.25f}, {2, 1, 0.25f}, {0.75f, 1, 0.25f}, {1, 2, 0.75f},
                          {2, 0.75f, 0.25f}, {0.75f, 2, 0.75f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "slider x" << c.sliderScale << ", window x" << c.windowScale << " at "
                                        << c.along);
        slider->m_vScale = {c.sliderScale, c.sliderScale, 1.0f};
        window->m_fScaleFactor = c.windowScale;
        CGMatrix toScreen;
        slider->GetWorldTransform(toScreen);
        // The pointer is computed forwards: a point on the track in the slider's own space, at
        // half its height, taken to the screen.
        const CGVector2 pointer = Transformed(toScreen, 100.0f * c.along, 10.0f);
        slider->OnLButtonUp(0, 0, 0);
        // The press goes through the window, which has to undo its own place and scale before the
        // slider undoes its own. The position must come back as the fraction that the pointer was
        // made from.
        EXPECT_EQ(window->OnLButtonDown(pointer.x, pointer.y, 1) & GUIMouse_Took, GUIMouse_Took);
        EXPECT_NEAR(slider->GetPosition(), c.along, 1e-5f);
        // Starting from the identity, the matrix that the knob records holds the window's and the
        // slider's transforms and the knob's shift, with nothing left from an earlier pass.
        renderer->SetWorldMatrix(CGMatrix::Identity());
        ASSERT_TRUE(window->Render(renderer.get()));
        // (50, 10) is the centre of the track, around which the knob is made. At 0.25 the knob is
        // shifted by (0.25 - 0.5) x 100 = -25, which takes 50 to 25, the spot that was pressed.
        const CGVector2 drawn = Transformed(knob->world, 50.0f, 10.0f);
        EXPECT_NEAR(drawn.x, pointer.x, 1e-3f);
        EXPECT_NEAR(drawn.y, pointer.y, 1e-3f);
    }
}

TEST_F(GuiSlider, DraggingClampsAndTheReleaseIsCaughtAnywhere) {
    slider->OnLButtonDown(50, 10, 1);
    ASSERT_TRUE(slider->IsDragging());
    float depth = 0;
    // A pointer that runs off the slider must still reach it during a drag, or the moves and the
    // release would be lost. The hit reports a fixed depth of its own in place of the slider's z.
    EXPECT_TRUE(slider->HitTest(900, 900, &depth, true)) << "hit everywhere while dragging";
    EXPECT_EQ(depth, CGUIRangeCtrl3::kDraggingDepth);
    handler.seen.clear();
    // The moves give -0.5, 2.5 and 0.25, the first two clamped to 0 and 1. The third passes 0 as
    // its last argument and still drags: the drag lasts until a release or a leave, whatever that
    // argument says.
    slider->OnMouseMove(-50, 10, 1);
    slider->OnMouseMove(250, 300, 1);
    slider->OnMouseMove(25, 10, 0);
    EXPECT_EQ(Seen(), (std::vector<std::string>{Posted(7, 0), Posted(7, 1), Posted(7, 0.25f)}))
        << "every move while dragging posts, the ends clamp";
    handler.seen.clear();
    // The release posts message 8 with the position of the last move, 0.25. Its own place, (700,
    // 700), does not change the position.
    slider->OnLButtonUp(700, 700, 0);
    EXPECT_EQ(Seen(), (std::vector<std::string>{Posted(8, 0.25f)}));
    EXPECT_FALSE(slider->IsDragging());
    EXPECT_FALSE(slider->HitTest(700, 700, &depth, true));
    // Without dragging a free move only marks the slider.
    handler.seen.clear();
    slider->OnMouseMove(60, 10, 0);
    EXPECT_TRUE(handler.seen.empty());
    EXPECT_TRUE(slider->GetStateFlags() & GUICtrlState_MouseOver);
    // Moving off the slider takes the mouse-over bit away and leaves it in its normal state.
    slider->OnMouseMove(600, 10, 0);
    EXPECT_EQ(slider->GetStateFlags() & (GUICtrlState_MouseOver | GUICtrlState_Normal), uint32_t{GUICtrlState_Normal});
    // Leaving ends a drag.
    slider->OnLButtonDown(10, 10, 1);
    slider->OnMouseLeave(0);
    EXPECT_FALSE(slider->IsDragging());
    // A disabled slider does not take the press, though the same point was accepted just before.
    slider->ModifyStateFlags(GUICtrlState_Disabled, 0);
    EXPECT_EQ(slider->OnLButtonDown(10, 10, 1) & GUIMouse_Took, 0);
}

TEST_F(GuiSlider, PartsDrawingAndBounds) {
    Counted<CGExpSimpleGeometryR> normal(Quad(0, 0, 100, 20));
    Counted<CGExpSimpleGeometryR> over(Quad(-5, -5, 105, 25));
    Counted<CGExpSimpleGeometryR> track(Quad(10, 2, 90, 18));
    Counted<CGExpSimpleGeometryR> label(Quad(0, -30, 80, -10));
    slider->SetPart(CGUIRangeCtrl3::kPartNormal, normal.get());
    slider->SetPart(CGUIRangeCtrl3::kPartOver, over.get());
    // Setting the track's geometry also replaces the slider area by the geometry's bounds, so
    // positions are measured along 10 to 90 from here on.
    slider->SetPart(CGUIRangeCtrl3::kPartTrack, track.get());
    EXPECT_EQ(slider->m_rcSliderArea, (CGRect{10, 2, 90, 18, 0}));
    // The label part is not kept as a mere geometry: it brings about a static text whose text area
    // is the geometry's bounds and whose parent is the slider.
    slider->SetPart(CGUIRangeCtrl3::kPartLabel, label.get());
    ASSERT_NE(slider->PeekStaticText(), nullptr);
    EXPECT_EQ(slider->PeekStaticText()->GetTextArea(), (CGRect{0, -30, 80, -10, 0}));
    EXPECT_EQ(slider->PeekStaticText()->PeekParent(), slider);
    // SetText takes a key of the string table, and GetText gives the string found under it, so the
    // entry is put in first.
    gui->PeekStringTable()->SetString(u"volume", u"Volume");
    slider->SetText(u"volume");
    EXPECT_EQ(guitest::Text(slider->GetText()), u"Volume");
    CGRect r;
    ASSERT_TRUE(slider->GetRect(r, false));
    // The left edge -5 and the right edge 105 come from the mouse-over background, though the
    // mouse is not over the slider; the top -30 comes from the label.
    EXPECT_EQ(r.left, -5.0f);
    EXPECT_EQ(r.top, -30.0f) << "the label's rect joined with both backgrounds";
    EXPECT_EQ(r.right, 105.0f);
    // Drawing: the world matrix comes back as it was.
    slider->SetPosition(0.5f);
    slider->m_blShowSliderRect = true;
    // This is a copy and not a reference, or the comparison below would compare the matrix with
    // itself. Drawing the knob changes the world matrix, which must come back bit for bit for
    // whatever is drawn next.
    const CGMatrix before = renderer->GetWorldMatrix();
    Device().ClearRecord();
    ASSERT_TRUE(slider->Render(renderer.get()));
    EXPECT_GE(Draws().size(), 3u) << "background, track outline, knob and value";
    EXPECT_EQ(std::memcmp(&before, &renderer->GetWorldMatrix(), sizeof before), 0);
    EXPECT_FALSE(slider->Render(nullptr));
    // Passing null takes the part out. The position is the slider's own and does not live in the
    // knob, so it can still be set.
    slider->SetPart(CGUIRangeCtrl3::kPartKnob, nullptr);
    EXPECT_EQ(slider->PeekKnob(), nullptr);
    slider->SetPosition(0.3f);
    EXPECT_FLOAT_EQ(slider->GetPosition(), 0.3f) << "no knob: the position is still kept";
}

TEST_F(GuiSlider, RecordsOfEveryVersionCopiesAndProperties) {
    Counted<CGExpSimpleGeometryR> normal(Quad(0, 0, 100, 20));
    slider->SetPart(CGUIRangeCtrl3::kPartNormal, normal.get());
    CEditParamValue on;
    on.SetBool(true);
    // Writing true to this property creates the label, which gives the record one to carry.
    ASSERT_TRUE(slider->SetProperty(u"blStaticText_enable", on));
    slider->m_nMaxRangeShownValue = 100;
    slider->m_v2ShownValueShift = {2, 3};
    slider->m_dwFontColor = 0xFF00FF00u;
    slider->SetPosition(0.6f);
    for (bool scrambled : {false, true}) {
        CountedTree<CGUIControl3> read(guitest::ReadWith(guitest::RecordOf(slider, scrambled), renderer.get()));
        ASSERT_NE(read.get(), nullptr);
        auto* copy = static_cast<CGUIRangeCtrl3*>(read.get());
        // The position is not stored, which is also why the copy at 0 and the original at 0.6
        // write equal records below.
        EXPECT_FLOAT_EQ(copy->GetPosition(), 0.0f) << "a slider read from a file starts at 0";
        EXPECT_NE(copy->PeekStaticText(), nullptr);
        EXPECT_NE(copy->PeekKnob(), nullptr);
        EXPECT_EQ(guitest::RecordOf(copy), guitest::RecordOf(slider));
    }
    testing_support::ExpectEveryTruncationFails(guitest::RecordOf(slider), [&](CGFile& f) {
        CountedTree<CGUIControl3> cut(CGUIControl3::ReadChild(&f, nullptr, renderer.get(), nullptr));
        return cut.get() != nullptr;
    });
    // Version 1 has no font fields, version 2 no colour.
    for (int32_t version : {1, 2}) {
        CountedTree<CGUIRangeCtrl3> fresh(new CGUIRangeCtrl3());
        CGMemFile file(256, testing_support::kRecordKitAccess);
        // The qualified call writes just the base control's part, skipping the slider's own Write.
        // The slider's fields then follow by hand in the form of the older version.
        fresh->CGUIControl3::Write(&file);
        CRecordTransfer t = CRecordTransfer::Writer(file, version);
        CGRect area{1, 2, 3, 4, 0};
        int32_t none = 0, most = 20;
        CGString font(u"small.fnt");
        CGVector2 shift{5, 6};
        // The order of these fields is the file format: the version, the track's rect, then four
        // int32, here zero. Version 2 goes on with the font name, the largest value shown and the
        // shift of the value. Reordering them would break the reading of old records.
        bool ok = t.Version() && t.Rect(area) && t.Int32(none) && t.Int32(none) && t.Int32(none) && t.Int32(none);
        if (version >= 2) ok = ok && t.String(font) && t.Int32(most) && t.Vector2(shift);
        ASSERT_TRUE(ok);
        CountedTree<CGUIControl3> read(guitest::ReadRecord(testing_support::RecordKitBytes(file), window.get()));
        ASSERT_NE(read.get(), nullptr) << version;
        auto* v = static_cast<CGUIRangeCtrl3*>(read.get());
        EXPECT_EQ(v->m_rcSliderArea, area);
        // Fields that a version does not hold keep the constructor's defaults: 10 for the largest
        // value in version 1, and opaque white for the colour in both.
        EXPECT_EQ(v->m_nMaxRangeShownValue, version >= 2 ? 20 : 10);
        EXPECT_EQ(v->m_dwFontColor, 0xFFFFFFFFu);
    }
    // A clone, unlike a record, keeps the position. Its label is a new object with the clone as
    // parent, while the knob's geometry is the same object in both sliders, so a change made to
    // that geometry shows in both.
    CountedTree<CGUIRangeCtrl3> copy(slider->Clone());
    EXPECT_FLOAT_EQ(copy->GetPosition(), 0.6f);
    ASSERT_NE(copy->PeekStaticText(), nullptr);
    EXPECT_NE(copy->PeekStaticText(), slider->PeekStaticText()) << "a label of its own";
    EXPECT_EQ(copy->PeekStaticText()->PeekParent(), copy.get());
    EXPECT_EQ(copy->PeekKnob(), slider->PeekKnob()) << "the geometries are shared";
    EXPECT_EQ(slider->GetPropertyCount(), 32 + 13);
    EXPECT_EQ(slider->GetPropertyClassID(u"m_pSliderGeometry"), CGExpSimpleGeometryR::kClassID);
    EXPECT_EQ(slider->GetPropertyClassID(u"m_pStaticText"), CGUIStaticText3::kClassID);
    // Writing false removes the label again. Callers must therefore be ready for SetText to return
    // false and GetText to return null.
    on.SetBool(false);
    ASSERT_TRUE(slider->SetProperty(u"blStaticText_enable", on));
    EXPECT_EQ(slider->PeekStaticText(), nullptr);
    EXPECT_FALSE(slider->SetText(u"volume")) << "no label";
    EXPECT_EQ(slider->GetText(), nullptr);
    testing_support::EditParamsConformanceOptions options;
    options.skipRoundTrip = {u"SysToolTip_Save", u"SysToolTip_Load"};
    testing_support::ExpectEditParamsConformance(*slider, options);
    // Clear lets go of the knob and the font, so a cleared slider needs both set again before it
    // can show a knob or a value.
    slider->Clear();
    EXPECT_EQ(slider->PeekKnob(), nullptr);
    EXPECT_EQ(slider->PeekFont(), nullptr);
}

}  // namespace
}  // namespace KV3
