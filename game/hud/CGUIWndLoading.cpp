/*
 * Routes the static load callback to the one open loading screen through s_pOpenScreen, which Open
 * sets and which Close and the destructor clear.
 */
#include "game/hud/CGUIWndLoading.h"

#include "gui/CGUIProgressBar3.h"

using namespace KV3;

namespace {
CGUIWndLoading* s_pOpenScreen = nullptr;
}

CGUIWndLoading::~CGUIWndLoading() {
    if (s_pOpenScreen == this) s_pOpenScreen = nullptr;
}

void CGUIWndLoading::Close() {
    if (s_pOpenScreen == this) s_pOpenScreen = nullptr;
    CHudScreen::Close();
}

void CGUIWndLoading::Open(CGUIManager3* gui) {
    m_fNextFrameMark = 0.0f;
    s_pOpenScreen = this;
    m_host.ChangeToDataFolder();
    if (!OpenAndShow(gui, m_pFile, kCentredModalTop)) return;
    if (auto* bar = dynamic_cast<CGUIProgressBar3*>(Find(u"progress_bar"))) bar->SetPercent(0.0f);
}

int32_t CGUIWndLoading::OnProgress(float progress, int32_t /*context*/) {
    return s_pOpenScreen ? s_pOpenScreen->Progress(progress) : 0;
}

int32_t CGUIWndLoading::Progress(float progress) {
    if (auto* bar = dynamic_cast<CGUIProgressBar3*>(Find(u"progress_bar"))) bar->SetPercent(progress);
    if (m_hud.PumpMessages()) return -1;
    if (progress >= m_fNextFrameMark) {
        // Rises by one step per frame, not up to the progress: a jump from 0 to 0.12 draws on this
        // call and on the next two.
        m_fNextFrameMark += kFrameStep;
        m_hud.RenderFrame();
    }
    return 0;
}
