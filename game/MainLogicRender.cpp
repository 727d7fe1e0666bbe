// The frame render of the application object.
#include "foundation/CGMatrix.h"
#include "foundation/CGRect.h"
#include "game/DrawnArea.h"
#include "game/CMainLogic.h"
#include "gui/CGUIManager3.h"
#include "movie/CGMovie.h"
#include "platform/os/PictureFit.h"
#include "render/CGERPostEffect.h"
#include "render/CGERTexture.h"
#include "render/CGERenderer.h"
#include "render/CGImgFontR.h"

using namespace KV3;

namespace {

constexpr uint32_t kPauseShade = 0xB0000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kCentreBoth = 3;

// World and view identity, the projection over the drawn area's pixels,
// applied to the device; the matrices before are kept on the stacks.
void PushPixelTransforms(CGERenderer& renderer, const DrawnArea& size) {
    renderer.PushWorldMatrix();
    renderer.PushViewMatrix();
    renderer.PushProjMatrix();
    renderer.SetWorldMatrix(CGMatrix::Identity());
    renderer.SetViewMatrix(CGMatrix::Identity());
    CGMatrix projection;
    projection.SetOrthoOffCenter(0.0f, 0.0f, static_cast<float>(size.width), static_cast<float>(size.height), -1000.0f,
                                 1000.0f);
    renderer.SetProjMatrix(projection);
    renderer.ApplyTransforms();
}

void PopPixelTransforms(CGERenderer& renderer) {
    renderer.PopProjMatrix();
    renderer.PopViewMatrix();
    renderer.PopWorldMatrix();
    renderer.ApplyTransforms();
}

}  // namespace

void CMainLogic::Render() {
    if (!g_pRenderer || !g_bStarted) return;
    CGERenderer& renderer = *g_pRenderer.Peek();
    renderer.ClearBackBuffer(1.0f);
    renderer.BeginScene();
    if (g_bFadeActive && g_pFadeEffect) g_pFadeEffect->PreRender();
    renderer.SetWorldMatrix(CGMatrix::Identity());
    RenderLogo();
    if (g_pGUIManager) g_pGUIManager->Render();
    if (g_bClickPenalty) g_antiClick.Render(&renderer);
    if (g_pGUIManager) g_pGUIManager->RenderSystemTopmost();
    if (g_bFadeActive && g_pFadeEffect) g_pFadeEffect->PostRender();
    if (!g_bActive) RenderPauseOverlay();
    renderer.EndScene();
    renderer.Present(true, false);
}

// The logo picture as the design screen shows it: centred at a whole-number
// scale of the design height (a picture taller than the design gets scale
// 0); the design screen itself fitted into the drawn area, so the picture
// keeps its share of the screen at every display size. Or the logo movie
// over the design area.
void CMainLogic::RenderLogo() {
    CGERenderer& renderer = *g_pRenderer.Peek();
    const DrawnArea size = GetDrawnArea(renderer);
    if (g_pLogoTexture) {
        const int32_t pictureWidth = static_cast<int32_t>(g_pLogoTexture->GetImageWidth());
        const int32_t pictureHeight = static_cast<int32_t>(g_pLogoTexture->GetImageHeight());
        const int32_t scale = pictureHeight > 0 ? kDesignHeight / pictureHeight : 0;
        const int32_t w = pictureWidth * scale;
        const int32_t h = pictureHeight * scale;
        const float left = static_cast<float>((kDesignWidth - w) / 2);
        const float top = static_cast<float>((kDesignHeight - h) / 2);
        const plat::PictureFit design(kDesignWidth, kDesignHeight, size.width, size.height);
        const CGRect rect{design.PictureToAreaX(left), design.PictureToAreaY(top),
                          design.PictureToAreaX(left + static_cast<float>(w)),
                          design.PictureToAreaY(top + static_cast<float>(h)), 0.0f};
        PushPixelTransforms(renderer, size);
        DrawLogoPicture(renderer, rect);
        PopPixelTransforms(renderer);
    }
    if (g_pLogoMovie) {
        renderer.PushWorldMatrix();
        CGMatrix scaling = CGMatrix::Identity();
        const int32_t screenWidth = renderer.GetClientSize().cx;
        scaling.m[0][0] = screenWidth > 0 ? static_cast<float>(kDesignWidth) / static_cast<float>(screenWidth) : 1.0f;
        renderer.SetWorldMatrix(scaling);
        CGRect target;
        CGRect::FromCenter(target, CGVector2{683.0f, 384.0f}, 683.0f, 384.0f, 0.0f);
        g_pLogoMovie->Render(&renderer, target);
        renderer.PopWorldMatrix();
    }
}

// The picture lies at the top left of a larger texture, and is scaled, so
// its pixels are filtered with their neighbours: the corners of the quad
// take the centres of the picture's edge pixels, so an edge keeps its own
// colour instead of taking on the texture's transparent rest (or, where
// the picture fills the texture, the opposite edge).
void CMainLogic::DrawLogoPicture(CGERenderer& renderer, const CGRect& rect) {
    const float width = static_cast<float>(g_pLogoTexture->GetImageWidth());
    const float height = static_cast<float>(g_pLogoTexture->GetImageHeight());
    const float halfU = width > 0.0f ? 0.5f * g_fLogoUScale / width : 0.0f;
    const float halfV = height > 0.0f ? 0.5f * g_fLogoVScale / height : 0.0f;
    renderer.DrawTexturedRect(g_pLogoTexture.Peek(), rect, kWhite, halfU, halfV, g_fLogoUScale - halfU,
                              g_fLogoVScale - halfV);
}

void CMainLogic::RenderPauseOverlay() {
    CGERenderer& renderer = *g_pRenderer.Peek();
    const DrawnArea size = GetDrawnArea(renderer);
    PushPixelTransforms(renderer, size);
    const CGRect whole{0.0f, 0.0f, static_cast<float>(size.width), static_cast<float>(size.height), 0.0f};
    renderer.DrawTexturedRect(nullptr, whole, kPauseShade, 0.0f, 0.0f, 1.0f, 1.0f);
    if (g_pGUIManager) DrawPauseTexts(size.width, size.height);
    PopPixelTransforms(renderer);
}

// The caption ends at the middle of the screen; the text sits one caption
// line lower; both centred on their points.
void CMainLogic::DrawPauseTexts(int32_t width, int32_t height) {
    CGERenderer* renderer = g_pRenderer.Peek();
    const float x = static_cast<float>(width / 2);
    float y = static_cast<float>(height / 2);
    CGImgFontR* captionFont = g_pGUIManager->GetFont(u"Font_gui_big");
    if (captionFont) {
        const float line = static_cast<float>(captionFont->GetLineHeight());
        y -= line / 2.0f;
        captionFont->DrawText(renderer, g_pGUIManager->Localize(u"paused_caption"), -1, x, y, 0.0f, kWhite,
                              kCentreBoth);
        y += line;
        captionFont->Release();
    }
    if (CGImgFontR* textFont = g_pGUIManager->GetFont(u"Font_Candara_19i")) {
        textFont->DrawText(renderer, g_pGUIManager->Localize(u"paused_text"), -1, x, y, 0.0f, kWhite, kCentreBoth);
        textFont->Release();
    }
}
