// What the button kinds draw on the null backend, counted in draw calls:
// the state's geometry, the blinking and fading over image, the fill
// overlay, the check mark and the lever's position.
#include <gtest/gtest.h>

#include <functional>

#include "gui/CGUIButton3.h"
#include "gui/CGUICheckBox3.h"
#include "gui/CGUIFillButton3.h"
#include "gui/CGUILever3.h"
#include "render/CGERenderer.h"
#include "tests/gui/GuiButtonSupport.h"

namespace KV3 {
namespace {

using kv3test::Counted;
using kv3test::CountedTree;

// Opens a scene on the base fixture's renderer before the body of each test, so the Render calls
// below have a scene to draw into. The tests then compare numbers of recorded draw calls and never
// look at pixels.
class GuiButtonKindsDraw : public guitest::ButtonWindowTest {
protected:
    void SetUp() override {
        ButtonWindowTest::SetUp();
        ASSERT_TRUE(renderer->BeginScene());
    }

    // The draw calls that `render` adds.
    size_t DrawsOf(const std::function<void()>& render) {
        // The draw list keeps growing through a test, so the result is the growth across the call
        // and earlier renders don't count.
        const size_t before = Draws().size();
        render();
        return Draws().size() - before;
    }
};

TEST_F(GuiButtonKindsDraw, TheButtonDrawsItsStateAndItsOverImage) {
    CountedTree<CGUIButton3> button(new CGUIButton3());
    Counted<CGExpSimpleGeometryR> normal(Quad(0, 0, 10, 10));
    Counted<CGExpSimpleGeometryR> over(Quad(0, 0, 10, 10));
    Counted<CGExpSimpleGeometryR> disabled(Quad(0, 0, 10, 10));
    button->SetStateGeometry(GUICtrlState_Normal, normal.get());
    button->SetStateGeometry(GUICtrlState_MouseOver, over.get());
    button->SetStateGeometry(GUICtrlState_Disabled, disabled.get());
    // If the quad drew nothing, `one` would be 0 and every product in the loop would expect 0, so
    // the table would prove nothing.
    ASSERT_GT(DrawsOf([&] { button->Render(renderer.get()); }), 0u) << "the quad draws at all";
    // The cost of one image is measured, not assumed, and serves as the unit for the table. A case
    // with images = 2 expects twice this many calls.
    const size_t one = DrawsOf([&] { button->Render(renderer.get()); });
    struct Case {
        const char* name;
        uint32_t state;
        bool blink;
        float fadeLeft;
        size_t images;
    };
    // The over image is added on top of the state's image while blinking or while fade time is
    // left, even when disabled. Over blinking stays at 1 because the state's image is already the
    // over image. A fade of -0.1 counts as finished, and pressed has no geometry here, so it gives
    // 0.
    const Case cases[] = {
        {"normal", GUICtrlState_Normal, false, 0.0f, 1},
        {"normal blinking", GUICtrlState_Normal, true, 0.0f, 2},
        {"over blinking", GUICtrlState_MouseOver, true, 0.0f, 1},
        {"normal fading", GUICtrlState_Normal, false, 0.5f, 2},
        {"normal faded", GUICtrlState_Normal, false, -0.1f, 1},
        {"disabled", GUICtrlState_Disabled, false, 0.0f, 1},
        {"disabled fading", GUICtrlState_Disabled, false, 0.5f, 2},
        {"pressed without image", GUICtrlState_MousePressed, false, 0.0f, 0},
        {"no state", 0, false, 0.0f, 0},
    };
    button->m_blEnableFadeMouseOver = true;
    button->m_fFadeMouseOverTime = 1.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        button->SetStateFlags(c.state);
        button->SetBlinkMode(c.blink, 1.0f);
        // Written after both setters, so Render sees exactly the table's value. All three inputs
        // are set in each round, so nothing carries over from the case before.
        button->m_fFadeMouseOverLeft = c.fadeLeft;
        EXPECT_EQ(DrawsOf([&] { button->Render(renderer.get()); }), c.images * one);
    }
}

TEST_F(GuiButtonKindsDraw, TheFillButtonDrawsItsQuadrantAndTheOverlay) {
    CGUIFillButton3* button = guitest::Adopt(window.get(), new CGUIFillButton3());
    button->m_rcButtonRect = {0, 0, 100, 50, 0};
    EXPECT_EQ(DrawsOf([&] { button->Render(renderer.get()); }), 0u) << "no texture: nothing";
    button->m_strTexFilename.Assign(u"diffuse.png");
    button->LoadTexture();
    ASSERT_NE(button->PeekTexture(), nullptr);
    EXPECT_EQ(DrawsOf([&] { button->Render(renderer.get()); }), 1u);
    // Starts a fill, which adds one overlay call to the one call of the textured button.
    button->SetFillProgress(2.0f, 10.0f);
    EXPECT_EQ(DrawsOf([&] { button->Render(renderer.get()); }), 2u) << "filling: the overlay too";
    button->m_nFillMode = 7;
    EXPECT_EQ(DrawsOf([&] { button->Render(renderer.get()); }), 1u) << "an unknown mode draws no overlay";
    // With no state flag set even the loaded texture is not drawn, so the count falls from 1 to 0.
    button->SetStateFlags(0);
    EXPECT_EQ(DrawsOf([&] { button->Render(renderer.get()); }), 0u);
}

TEST_F(GuiButtonKindsDraw, TheCheckMarkAndTheLeverPosition) {
    CountedTree<CGUICheckBox3> box(new CGUICheckBox3());
    Counted<CGExpSimpleGeometryR> quad(Quad(0, 0, 10, 10));
    // Part 1 supplies the normal image and part 5 the check mark. Both share one quad, so checked
    // and normal together cost 2 * one.
    box->SetPart(1, quad.get());
    box->SetPart(5, quad.get());
    const size_t one = DrawsOf([&] { box->Render(renderer.get()); });
    ASSERT_GT(one, 0u);
    box->SetChecked(true);
    EXPECT_EQ(DrawsOf([&] { box->Render(renderer.get()); }), 2 * one);
    box->SetStateFlags(GUICtrlState_Disabled | GUICtrlState_Checked);
    EXPECT_EQ(DrawsOf([&] { box->Render(renderer.get()); }), one) << "disabled: the check mark alone";
    CountedTree<CGUILever3> lever(new CGUILever3());
    lever->SetPart(10, quad.get());
    EXPECT_EQ(DrawsOf([&] { lever->Render(renderer.get()); }), one);
    lever->SetStateFlags(GUICtrlState_MouseOver);
    EXPECT_EQ(DrawsOf([&] { lever->Render(renderer.get()); }), 0u) << "no over image, no fallback";
    // The lever has an image for part 10 only. Moving the position to 3 selects a part that was
    // never set, so even the normal state draws nothing.
    lever->m_nCurState = 3;
    lever->SetStateFlags(GUICtrlState_Normal);
    EXPECT_EQ(DrawsOf([&] { lever->Render(renderer.get()); }), 0u);
}

}  // namespace
}  // namespace KV3
