// Containers draw their children inside their content transform, and their
// overlays inside their local transform, on the null backend.
#include <gtest/gtest.h>

#include "render/CGERenderer.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/support/RendererTest.h"

namespace KV3 {
namespace {

using guitest::Adopt;
using guitest::CRecordingHandler;
using guitest::NewPanel;
using kv3test::CountedTree;

// Notes the world matrix it is drawn with.
class CDrawnPanel : public guitest::CTestPanel {
public:
    // Stands in for the real drawing and doesn't call the base. The world matrix is copied here
    // because the container restores it after its children are drawn.
    bool Render(CGERenderer* renderer) override {
        ++draws;
        drawnAt = renderer->GetWorldMatrix();
        return true;
    }
    bool RenderOverlay(CGERenderer* renderer) override {
        ++overlays;
        overlayAt = renderer->GetWorldMatrix();
        return CTestPanel::RenderOverlay(renderer);
    }
    int draws = 0;
    int overlays = 0;
    CGMatrix drawnAt;
    CGMatrix overlayAt;
};

class GuiContainerRender : public kv3test::RendererTest {};

TEST_F(GuiContainerRender, ChildrenDrawInTheContentSpaceOverlaysInTheLocalOne) {
    CGERenderer* r = Create();
    ASSERT_NE(r, nullptr);
    // Starting from identity, the matrices the panels note hold the window's transform and nothing
    // else.
    r->SetWorldMatrix(CGMatrix::Identity());
    CountedTree<CGUIWnd3> window(new CGUIWnd3());
    window->m_vPos = {100, 50, 0};
    window->m_vScale = {2, 2, 1};
    window->m_vContentOffset = {5, 6};
    auto* shown = Adopt(window.get(), new CDrawnPanel());
    auto* hidden = Adopt(window.get(), new CDrawnPanel());
    // The first argument adds flags and the second removes them, so this hides the panel.
    hidden->ModifyGUIFlags(0, GUICtrl_Visible);
    CRecordingHandler handler;
    handler.Attach(window.get());

    ASSERT_TRUE(window->Render(r));
    EXPECT_EQ(shown->draws, 1);
    EXPECT_EQ(hidden->draws, 0) << "hidden children are not drawn";
    EXPECT_FLOAT_EQ(shown->drawnAt.m[0][0], 2.0f);
    // The content offset is added to the position without being scaled: 100 + 5 = 105 and 50 + 6 =
    // 56. Had the scale of 2 applied to it, x would be 110.
    EXPECT_FLOAT_EQ(shown->drawnAt.m[3][0], 105.0f);
    EXPECT_FLOAT_EQ(shown->drawnAt.m[3][1], 56.0f);
    EXPECT_FLOAT_EQ(r->GetWorldMatrix().m[3][0], 0.0f) << "the world matrix is restored";

    ASSERT_TRUE(window->RenderOverlay(r));
    EXPECT_EQ(shown->overlays, 1);
    EXPECT_EQ(hidden->overlays, 0);
    EXPECT_FLOAT_EQ(shown->overlayAt.m[3][0], 100.0f) << "overlays leave the content offset out";
    EXPECT_EQ(handler.overlays, 0) << "the handler draws only with flag 2";
    // Turns the handler's overlay call on, so the same RenderOverlay that left its count at 0 now
    // raises it to 1.
    window->SetHandlerFlags(GUIHandler_Overlay);
    window->RenderOverlay(r);
    EXPECT_EQ(handler.overlays, 1);
    EXPECT_FALSE(window->Render(nullptr));
    EXPECT_FALSE(window->RenderOverlay(nullptr));
    // The qualified name calls the base version directly. The panel's own override would read the
    // matrix through the null renderer.
    EXPECT_FALSE(shown->CGUIControl3::RenderOverlay(nullptr));
    // The handler is declared after the window and so is destroyed first. It has to let go of the
    // window while both still exist.
    handler.Detach();
}

}  // namespace
}  // namespace KV3
