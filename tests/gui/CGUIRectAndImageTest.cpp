// The rect and the file image: what each draws and with which colour and
// texture rectangle, hits, the picture's clicks and commands that post its
// list, records of both versions, copies and properties.
#include <gtest/gtest.h>

#include <cstring>

#include "foundation/CEditParamValue.h"
#include "foundation/CRecordTransfer.h"
#include "gui/CGUIFileImage3.h"
#include "gui/CGUIRect3.h"
#include "scene/CGUIMessageArray.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/gui/GuiButtonSupport.h"

namespace KV3 {
namespace {

using kv3test::Counted;
using kv3test::CountedTree;

// A vertex is 24 bytes, and the tests read x at offset 0, the colour at 12 and the texture pair at
// 16 and 20. The bytes are copied out with memcpy because the buffer is not an array of floats and
// a cast would break aliasing and alignment rules. Nothing checks the range, so the caller keeps
// the vertex below the buffer's size divided by 24.
float VertexFloat(const plat::gfx::cmd::Draw& draw, size_t vertex, size_t offset) {
    float value = 0;
    std::memcpy(&value, draw.vertices.data() + vertex * 24 + offset, 4);
    return value;
}

// The colour comes back as one number with alpha in its top byte, so a caller can compare it whole
// or shift it right by 24 to look at alpha alone. As above, the vertex must exist.
uint32_t VertexColor(const plat::gfx::cmd::Draw& draw, size_t vertex) {
    uint32_t value = 0;
    std::memcpy(&value, draw.vertices.data() + vertex * 24 + 12, 4);
    return value;
}

class GuiRectAndImage : public guitest::ButtonWindowTest {
protected:
    // The base runs first, since the renderer and the folder used here come from it. The picture
    // is 300 by 200 on purpose: neither side is a power of two, so the texture is larger than the
    // picture and the scales the image tests expect stay below 1.
    void SetUp() override {
        ButtonWindowTest::SetUp();
        ASSERT_TRUE(renderer->BeginScene());
        folder.WriteBytes("picture.png", kv3test::PngBytes(300, 200, [](uint32_t, uint32_t) { return 0xFF808080u; }));
    }
    // The record is cleared before rendering, so the draws returned belong to this one Render and
    // not to earlier ones. Render's own result is checked on the way; pass false where the control
    // is expected to refuse.
    std::vector<plat::gfx::cmd::Draw> DrawsOf(CGUIControl3* control, bool expectTrue = true) {
        Device().ClearRecord();
        EXPECT_EQ(control->Render(renderer.get()), expectTrue);
        return Draws();
    }
};

TEST_F(GuiRectAndImage, RectsDrawFilledOrOutlinedAndAreHitEvenUndrawn) {
    CGUIRect3* rect = guitest::Adopt(window.get(), new CGUIRect3());
    EXPECT_EQ(rect->GetKind(), GUIKind_Rect);
    EXPECT_EQ(rect->GetClassID(), 0x705);
    EXPECT_EQ(guitest::Text(rect->GetID()), u"rc_");
    EXPECT_EQ(rect->GetGUIFlags(), uint32_t{GUICtrl_Visible});
    rect->m_rcArea = {0, 0, 40, 20, 0};
    rect->m_dwColor = 0x80000000u;
    rect->m_blFillRect = true;
    // The control's alpha multiplies the colour's: 0x80 is 128, half of it is 64, or 0x40. The
    // other channels are zero and stay so.
    rect->m_fAlpha = 0.5f;
    auto draws = DrawsOf(rect);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(VertexColor(draws[0], 0), 0x40000000u) << "the alpha byte halved";
    rect->m_blFillRect = false;
    draws = DrawsOf(rect);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].primitive, plat::gfx::PrimitiveType::LineList) << "an outline";
    rect->m_blDrawEnable = false;
    EXPECT_TRUE(DrawsOf(rect, false).empty());
    float depth = 0;
    // The area of 40 by 20 moves with the position, so its far corner is at 10 + 40 = 50 and 10 +
    // 20 = 30. That point still hits and 51 does not. Depth is 6, the position's z on an area
    // whose z is 0.
    rect->m_vPos = {10, 10, 6};
    EXPECT_TRUE(rect->HitTest(50, 30, &depth, true)) << "edges included, drawn or not";
    EXPECT_FLOAT_EQ(depth, 6.0f);
    EXPECT_FALSE(rect->HitTest(51, 30, &depth, true));
    CGRect r;
    ASSERT_TRUE(rect->GetRect(r, false));
    // GetRect moves the sides by the position but keeps the area's own z: 0 here, although HitTest
    // has just reported 6.
    EXPECT_EQ(r, (CGRect{10, 10, 50, 30, 0}));
    EXPECT_FALSE(rect->Render(nullptr));
}

// A rect record of version 1: no draw byte.
std::vector<uint8_t> VersionOneRect() {
    // The record is put together by hand: the qualified call writes just the common control part,
    // and the rect's part follows with 1 as its version. The fields must stand in the order the
    // reader takes them: colour, area, fill. Changing that order here would test a layout no
    // version 1 record has.
    CountedTree<CGUIRect3> rect(new CGUIRect3());
    CGMemFile file(256, testing_support::kRecordKitAccess);
    rect->CGUIControl3::Write(&file);
    CRecordTransfer t = CRecordTransfer::Writer(file, 1);
    uint32_t color = 0xFF00FF00u;
    CGRect area{1, 2, 3, 4, 0};
    bool fill = true;
    EXPECT_TRUE(t.Version() && t.UInt32(color) && t.Rect(area) && t.Bool(fill));
    return testing_support::RecordKitBytes(file);
}

TEST_F(GuiRectAndImage, RectRecordsCopiesAndProperties) {
    CountedTree<CGUIControl3> old(guitest::ReadRecord(VersionOneRect()));
    ASSERT_NE(old.get(), nullptr);
    auto* v1 = static_cast<CGUIRect3*>(old.get());
    EXPECT_TRUE(v1->m_blDrawEnable) << "version 1 draws";
    EXPECT_TRUE(v1->m_blFillRect);
    EXPECT_EQ(v1->m_dwColor, 0xFF00FF00u);
    CountedTree<CGUIRect3> rect(new CGUIRect3());
    // False is the telling value, because a new rect draws. If the byte were dropped on writing or
    // reading, the flag would come back true and the check inside the round trip would fail.
    rect->m_blDrawEnable = false;
    rect->m_rcArea = {5, 6, 7, 8, 9};
    testing_support::ExpectRecordRoundTrip(
        [&](CGFile& f) { return rect->Write(&f); },
        [&](CGFile& in, CGFile& out) {
            // Reading gets no parent window and no renderer; a rect's record must be readable
            // without either.
            CountedTree<CGUIControl3> read(CGUIControl3::ReadChild(&in, nullptr, nullptr, nullptr));
            return read && !static_cast<CGUIRect3*>(read.get())->m_blDrawEnable && read->Write(&out);
        });
    // A record cut short at any length must give no control at all, not one that is partly filled.
    testing_support::ExpectEveryTruncationFails(guitest::RecordOf(rect.get()), [&](CGFile& f) {
        CountedTree<CGUIControl3> cut(CGUIControl3::ReadChild(&f, nullptr, nullptr, nullptr));
        return cut.get() != nullptr;
    });
    CountedTree<CGUIRect3> copy(rect->Clone());
    EXPECT_EQ(copy->m_rcArea, rect->m_rcArea);
    EXPECT_FALSE(copy->m_blDrawEnable);
    Counted<CGExpSimpleGeometryR> quad(Quad(-1, -2, 3, 4));
    // The part's extents replace the area set earlier, including its z, which goes from 9 to 0.
    rect->SetPart(7, quad.get());
    EXPECT_EQ(rect->m_rcArea, (CGRect{-1, -2, 3, 4, 0}));
    // Counts are pinned, so a property added to the rect or to what it inherits has to be added
    // here too.
    EXPECT_EQ(rect->GetPropertyCount(), 32 + 6);
    testing_support::EditParamsConformanceOptions options;
    options.skipRoundTrip = {u"SysToolTip_Save", u"SysToolTip_Load"};
    testing_support::ExpectEditParamsConformance(*rect, options);
}

// ---- The file image ----

class GuiFileImage : public GuiRectAndImage {
protected:
    // The base fixture prepares the scene and the picture file before the image is made. Each test
    // then starts with a rect of 100 by 50 and a list of one command; the click test relies on
    // that single entry when it compares what was posted.
    void SetUp() override {
        GuiRectAndImage::SetUp();
        image = guitest::Adopt(window.get(), new CGUIFileImage3());
        image->m_rcImgRect = {0, 0, 100, 50, 0};
        guitest::AddCommand(image->PeekCommandList(), u"wnd\\target\\", GUISysCmd_Show);
    }
    CGUIFileImage3* image = nullptr;
};

TEST_F(GuiFileImage, ThePictureStretchesItsPartOfTheTexture) {
    EXPECT_EQ(image->GetKind(), GUIKind_FileImage);
    EXPECT_EQ(image->GetClassID(), 0x720);
    EXPECT_EQ(guitest::Text(image->GetID()), u"file_img_");
    EXPECT_EQ(image->GetGUIFlags(), uint32_t{GUICtrl_Visible | GUICtrl_WantUI});
    EXPECT_EQ(image->GetStateFlags(), uint32_t{GUICtrlState_Normal});
    // Render still returns true here, as DrawsOf expects by default: an image without a picture
    // counts as rendered, it just issues no draw.
    EXPECT_TRUE(DrawsOf(image).empty()) << "no picture: nothing drawn";
    ASSERT_TRUE(image->SetImageFile(u"picture.png"));
    // The picture fills only a corner of its texture. 300 / 512 is 0.5859375 and 200 / 256 is
    // 0.78125, so the scales are the share of each side that the picture covers.
    EXPECT_FLOAT_EQ(image->m_fTexScaleU, 0.5859375f);
    EXPECT_FLOAT_EQ(image->m_fTexScaleV, 0.78125f);
    image->m_fAlpha = 0.5f;
    const auto draws = DrawsOf(image);
    ASSERT_EQ(draws.size(), 1u);
    float uMax = 0, vMax = 0, xMax = 0;
    // The largest values over all vertices are compared, so the test does not depend on the order
    // in which the quad's corners are written.
    for (size_t v = 0; v < draws[0].vertices.size() / 24; ++v) {
        uMax = std::max(uMax, VertexFloat(draws[0], v, 16));
        vMax = std::max(vMax, VertexFloat(draws[0], v, 20));
        xMax = std::max(xMax, VertexFloat(draws[0], v, 0));
    }
    EXPECT_FLOAT_EQ(uMax, 0.5859375f);
    EXPECT_FLOAT_EQ(vMax, 0.78125f);
    EXPECT_NEAR(xMax, 100.0f, 0.6f) << "stretched over the image rect";
    // Half of 255 is 127.5, and the fraction is cut off: 127 is 0x7F. Rounding up would give 0x80
    // and fail.
    EXPECT_EQ(VertexColor(draws[0], 0) >> 24, 0x7Fu);
    // A missing file leaves no picture; the scales go back to 1.
    EXPECT_FALSE(image->SetImageFile(u"missing.png"));
    EXPECT_FALSE(image->HasImage());
    EXPECT_FLOAT_EQ(image->m_fTexScaleU, 1.0f);
    // Without a manager nothing changes, not even the texture held.
    image->SetImageFile(u"picture.png");
    // The clone is not added to the window, and that is what leaves it without a manager. It is
    // made after the picture has loaded again, so there is a texture to share.
    CountedTree<CGUIFileImage3> loose(image->Clone());
    EXPECT_EQ(loose->PeekTexture(), image->PeekTexture()) << "a copy shares the texture";
    loose->SetImageFile(u"missing.png");
    EXPECT_TRUE(loose->HasImage()) << "no manager: the texture held stays";
    // Resources: released for managed resources and loaded again.
    image->OnReleaseResources(renderer.get(), GUIResource_Managed);
    EXPECT_FALSE(image->HasImage());
    // No file name is passed, so the image must keep its own through the release; losing it there
    // would leave nothing to load.
    image->OnCreateResources(renderer.get(), GUIResource_Managed);
    EXPECT_TRUE(image->HasImage());
}

TEST_F(GuiFileImage, APressAndReleaseOnThePicturePostsItsList) {
    const std::vector<std::string> posted = {"6/5/wnd\\target\\//0"};
    struct Step {
        char what;  // d down, u up, m move, l leave
        float x;
        // 1 while the left button is held, 0 when it is not.
        uint32_t keys;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool posts;
        // The state flags after the last step, compared exactly.
        uint32_t state;
    };
    // A click needs a press on the image, no leave in between and a release on the image. x = 10
    // lies inside the 100 wide rect and 500 outside. Leaving cancels the press for good, even if
    // the pointer comes back with the button held. A held move without a press shows the pressed
    // state yet posts nothing, so that state alone does not make a click.
    const Case cases[] = {
        {"press and release", {{'d', 10, 1}, {'u', 10, 0}}, true, GUICtrlState_MouseOver},
        {"press, leave, release", {{'d', 10, 1}, {'l', 0, 0}, {'u', 10, 0}}, false, GUICtrlState_MouseOver},
        {"press, leave, back held, release", {{'d', 10, 1}, {'l', 0, 1}, {'m', 10, 1}, {'u', 10, 0}}, false,
         GUICtrlState_MouseOver},
        {"press outside, release inside", {{'d', 500, 1}, {'u', 10, 0}}, false, GUICtrlState_MouseOver},
        {"press, release outside", {{'d', 10, 1}, {'u', 500, 0}}, false, GUICtrlState_Normal},
        {"move held", {{'m', 10, 1}}, false, GUICtrlState_MousePressed},
        {"move free", {{'m', 10, 0}}, false, GUICtrlState_MouseOver},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        handler.seen.clear();
        // All cases share one image, so a leave with no button held drops any press or hover left
        // by the case before.
        image->OnMouseLeave(0);
        for (const Step& s : c.steps) {
            switch (s.what) {
                case 'd':
                    image->OnLButtonDown(s.x, 10, s.keys);
                    break;
                case 'u':
                    image->OnLButtonUp(s.x, 10, s.keys);
                    break;
                case 'm':
                    image->OnMouseMove(s.x, 10, s.keys);
                    break;
                default:
                    image->OnMouseLeave(s.keys);
            }
        }
        EXPECT_EQ(Seen(), c.posts ? posted : std::vector<std::string>{});
        EXPECT_EQ(image->GetStateFlags(), c.state);
    }
    // Other bits may be set in the result as well, so only the caught bit is compared.
    EXPECT_EQ(image->OnLButtonDown(10, 10, 1) & GUIMouse_Caught, GUIMouse_Caught);
    // Commands <On> and <Off> both post the list; another path is not taken.
    for (int32_t command : {GUISysCmd_CommandOn, GUISysCmd_CommandOff}) {
        handler.seen.clear();
        EXPECT_TRUE(image->OnMessage(u"file_img_", GUIMsg_Command, command, nullptr, 0));
        EXPECT_EQ(Seen(), posted) << command;
    }
    EXPECT_FALSE(image->OnMessage(u"other", GUIMsg_Command, GUISysCmd_CommandOn, nullptr, 0));
    // A list naming its own image posts once.
    guitest::AddCommand(image->PeekCommandList(), u"wnd\\file_img_\\", GUISysCmd_CommandOn);
    handler.seen.clear();
    image->OnCommand(0);
    // The list now has two entries, giving one post each. The second is a command to the image
    // itself; if that ran the list again, the count would pass 2 and could grow without end.
    EXPECT_EQ(handler.seen.size(), 2u);
}

TEST_F(GuiFileImage, HitsRecordsCopiesAndProperties) {
    // The hit at 110, 70 is the far corner: 10 + 100 and 20 + 50. Depth adds both z values, 3 + 2
    // = 5, while GetRect below keeps just the rect's 2.
    image->m_vPos = {10, 20, 3};
    image->m_rcImgRect = {0, 0, 100, 50, 2};
    float depth = 0;
    EXPECT_TRUE(image->HitTest(110, 70, &depth, true));
    EXPECT_FLOAT_EQ(depth, 5.0f) << "the rect's z and the position's";
    EXPECT_FALSE(image->HitTest(9, 70, &depth, true));
    CGRect r;
    ASSERT_TRUE(image->GetRect(r, false));
    EXPECT_EQ(r, (CGRect{10, 20, 110, 70, 2}));
    // Assigning the field only stores the name; loading goes through SetImageFile or the property
    // set further down.
    image->m_strTexFilename.Assign(u"picture.png");
    for (bool scrambled : {false, true}) {
        CountedTree<CGUIControl3> read(guitest::ReadWith(guitest::RecordOf(image, scrambled), renderer.get()));
        ASSERT_NE(read.get(), nullptr);
        auto* copy = static_cast<CGUIFileImage3*>(read.get());
        EXPECT_EQ(copy->PeekCommandList()->GetCount(), 1);
        // Whole records are compared in their plain form, so any field lost on the way shows,
        // whichever form was read.
        EXPECT_EQ(guitest::RecordOf(copy), guitest::RecordOf(image));
    }
    testing_support::ExpectEveryTruncationFails(guitest::RecordOf(image), [&](CGFile& f) {
        CountedTree<CGUIControl3> cut(CGUIControl3::ReadChild(&f, nullptr, nullptr, nullptr));
        return cut.get() != nullptr;
    });
    CountedTree<CGUIFileImage3> copy(image->Clone());
    EXPECT_EQ(copy->PeekCommandList()->GetCount(), 1);
    EXPECT_NE(copy->PeekCommandList(), image->PeekCommandList()) << "a list of its own";
    // Clear resets the rect and removes the list altogether, so code that peeks at the list has to
    // expect null and not just an empty list.
    copy->Clear();
    EXPECT_EQ(copy->m_rcImgRect, (CGRect{-32, -32, 32, 32, 0}));
    EXPECT_EQ(copy->PeekCommandList(), nullptr);
    EXPECT_EQ(image->GetPropertyCount(), 32 + 5);
    EXPECT_EQ(image->GetPropertyClassID(u"m_pOnCmdMsgArray"), CGUIMessageArray::kClassID);
    CEditParamValue value;
    value.SetString(u"picture.png");
    ASSERT_TRUE(image->SetProperty(u"m_strTexFilename", value));
    EXPECT_TRUE(image->HasImage()) << "setting the name loads it";
    testing_support::EditParamsConformanceOptions options;
    options.skipRoundTrip = {u"SysToolTip_Save", u"SysToolTip_Load"};
    testing_support::ExpectEditParamsConformance(*image, options);
}

}  // namespace
}  // namespace KV3
