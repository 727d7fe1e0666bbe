// Window input, activation, sizing, the full-screen switch and closing.
#include "audio/CGSndManager.h"
#include "foundation/CGMatrix.h"
#include "foundation/CStrLocTable.h"
#include "foundation/GLog.h"
#include "game/CMainLogic.h"
#include "game/MainLoop.h"
#include "gui/CGUIManager3.h"
#include "movie/CGMovie.h"
#include "platform/os/Display.h"
#include "platform/os/MessageQueue.h"
#include "platform/os/Window.h"
#include "render/CGERPostEffect.h"
#include "render/CGERenderer.h"
#include "scene/CGLevel.h"
#include "scene/CGLogicVM.h"

using namespace KV3;

namespace {

// Carries window events into the game. Mouse positions go through WindowToDesign first, then two
// double-click rules may drop a press together with its release, and what is left goes to the GUI.
// Click results come back through OnMouseClickProcessed, where misses during a search add up to a
// timed-out pointer. Activation, mode switching, fades and closing steer all this through shared
// flags such as g_bActive, g_bInputEnabled, g_bSaving and g_bExit, so the order in which a method
// sets them matters.
constexpr uint32_t kKeyEscape = 27;
constexpr uint32_t kKeyRepeatBit = 0x4000;

}  // namespace

// ---- Coordinates ----

// Window pixels scale from the viewport to the renderer's logical screen
// (its client size, the game area), then the GUI's drawing offset is taken
// off: the GUI manager draws its coordinates moved by its screen transform.
CGVector2 CMainLogic::WindowToDesign(float x, float y) const {
    // Without a renderer there is no viewport to scale from, so the point comes back unchanged.
    if (!g_pRenderer) return CGVector2{x, y};
    const CGERViewport& viewport = g_pRenderer->GetViewport();
    const CGERSize& screen = g_pRenderer->GetClientSize();
    CGVector2 point{x, y};
    // The viewport's offset comes off before scaling: with X 100, Width 1600 and a client width of
    // 800, window x 500 becomes (500 - 100) * 800 / 1600 = 200. An empty viewport skips the
    // division and keeps the raw value.
    if (viewport.Width > 0) point.x = (x - viewport.X) * screen.cx / viewport.Width;
    if (viewport.Height > 0) point.y = (y - viewport.Y) * screen.cy / viewport.Height;
    if (g_pGUIManager) point.Transform(g_pGUIManager->GetInverseScreenTransform());
    return point;
}

// Undoes WindowToDesign, so the steps run backwards: the GUI transform first, then the scale, then
// the viewport offset. With the same numbers, 200 * 1600 / 800 + 100 gives 500 again. A change to
// one method needs its mirror in the other.
CGVector2 CMainLogic::DesignToWindow(float x, float y) const {
    CGVector2 point{x, y};
    if (!g_pRenderer) return point;
    if (g_pGUIManager) point.Transform(g_pGUIManager->GetScreenTransform());
    const CGERViewport& viewport = g_pRenderer->GetViewport();
    const CGERSize& screen = g_pRenderer->GetClientSize();
    if (screen.cx > 0) point.x = viewport.X + point.x * viewport.Width / screen.cx;
    if (screen.cy > 0) point.y = viewport.Y + point.y * viewport.Height / screen.cy;
    return point;
}

// The window shows the back buffer fitted into it, and mouse positions come
// in back-buffer pixels, so a new window size changes nothing in the GUI's
// units: its screen rect stays the one the device set-up gave it (in
// wide-screen mode the design width around the 1024 x 768 area).
void CMainLogic::OnWindowSized() {
    if (!g_pGUIManager || !g_pRenderer) return;
    g_pGUIManager->UpdateScreenRect(g_pRenderer.Peek());
}

// ---- Activation ----

void CMainLogic::OnActivate(bool active) {
    if (active != g_bActive) {
        g_bActive = active;
        // Render reads g_bActive, so the flag has to be cleared first: this frame then carries the
        // pause overlay.
        if (!active) Render();
        if (g_pSndManager) g_pSndManager->SetOutputActive(active);
    }
    // Stands outside the test, so a repeated notice of the same state restarts the timer too.
    m_timer.Restart();
}

// ---- Full screen ----

void CMainLogic::ToggleFullscreen() {
    if (!g_bActive || !g_bStarted || !g_pRenderer) return;
    if (g_pRenderer->GetSettings().blWindowed) {
        const plat::ScreenRect area = plat::WorkArea();
        g_nWorkAreaWidth = area.Width();
        g_nWorkAreaHeight = area.Height();
        g_pRenderer->SwitchToFullscreen();
    } else if (CanUseWindowedMode()) {
        g_pRenderer->SwitchToWindowed();
    } else {
        ShowMessageBox(u"msgLowResError", u"MsgBoxCap_warning", 1, 0x80000017u);
    }
    // Stores the mode the renderer is in after the attempt, not the one asked for, so a refused
    // switch to a window is saved as full screen.
    if (g_pSettings) g_pSettings->SetInt(u"WindowedScreenMode", g_pRenderer->GetSettings().blWindowed ? 1 : 0);
}

bool CMainLogic::CanUseWindowedMode() {
    if (!g_pRenderer || !g_hWnd) return false;
    const CGERDeviceSettings& settings = g_pRenderer->GetSettings();
    const plat::ScreenRect client{0, 0, settings.nGameWidth, settings.nGameHeight};
    const plat::ScreenRect framed = g_hWnd->AdjustRect(client, g_hWnd->Style() | plat::kStyleVisible);
    const plat::ScreenRect area = plat::WorkArea();
    // The comparison is strict: a framed window 1382 wide needs a work area of at least 1383, and
    // one that fills the area exactly is refused.
    return framed.Width() < area.Width() && framed.Height() < area.Height();
}

// ---- Closing ----

void CMainLogic::RequestQuit() {
    // Saves nothing itself; OnClose saves the level before it calls this. Unlike EndRun it leaves
    // m_nExitCode as it is.
    g_bClosing = true;
    if (g_pSndManager) g_pSndManager->StopMusic();
    g_bFadeActive = true;
    plat::PostQuitMessage(0);
    g_bExit = true;
}

void CMainLogic::OnClose() {
    g_dCloseTime = m_timer.GetSeconds();
    if (g_pLevel && !g_bLoadingLevel) {
        // A close that arrives during a save, or after an earlier close has begun, is dropped
        // here.
        if (g_bSaving || m_pHooks->IsQuitPending()) return;
        // Set before the save, so that another close request coming in meanwhile stops at the test
        // above.
        m_pHooks->SetQuitPending(true);
        g_bClosing = true;
        g_dCloseTime = m_timer.GetSeconds();
        GLog_Write(nullptr, u"\n\n******************* WM_CLOSE *******************\n\n");
        m_pHooks->SaveCurrentLevel();
        RequestQuit();
        return;
    }
    // Reached with no level or with one still loading, when there is no play to save.
    if (!g_bSaving) RequestQuit();
}

void CMainLogic::OnCommand(uint32_t command) {
    if (command != kCmdToggleFullscreen) return;
    if (g_bSwitchingMode || g_bLoadingLevel || g_bSaving || g_bInputBlocked) return;
    g_bSwitchingMode = true;
    ToggleFullscreen();
    // Messages are pumped while g_bSwitchingMode is still set, so a toggle command waiting in the
    // queue is dropped by the guard above instead of switching straight back.
    PumpMessages();
    g_bSwitchingMode = false;
}

void CMainLogic::EndRun(int32_t exitCode) {
    m_nExitCode = exitCode;
    plat::PostQuitMessage(exitCode);
    g_bExit = true;
}

void CMainLogic::FailStart(const std::u16string& reason, int32_t exitCode) {
    // The first reason wins, along with its exit code, since later failures often follow from it.
    // An empty reason does not count as one and can still be replaced.
    if (!m_strStartFailure.empty()) return;
    m_strStartFailure = reason;
    m_nExitCode = exitCode;
}

void CMainLogic::Quit() {
    OnGameExit();
    ExitCleanUp();
}

// ---- Input ----

bool CMainLogic::MouseReachesGUI() const {
    if (!g_pGUIManager || !g_bInputEnabled || !g_bActive) return false;
    // A suppressed cursor keeps the mouse from the GUI; with no renderer there is no such state
    // and the mouse passes.
    return !g_pRenderer || !g_pRenderer->IsCursorDrawSuppressed();
}

bool CMainLogic::OnMouseMove(int32_t x, int32_t y, uint32_t buttons) {
    const CGVector2 point = WindowToDesign(static_cast<float>(x), static_cast<float>(y));
    if (MouseReachesGUI()) g_pGUIManager->OnMouseMove(point.x, point.y, buttons);
    return true;
}

bool CMainLogic::OnMouseLBtnDown(int32_t x, int32_t y, uint32_t buttons) {
    if (!g_bActive) return false;
    const CGVector2 point = WindowToDesign(static_cast<float>(x), static_cast<float>(y));
    const double now = m_timer.GetSeconds();
    // In the logo movie states the GUI gets no press, but the click still goes on to LogoClick
    // below.
    const bool logoMovie = g_nState == kStateLogoMovie || g_nState == kStateLogoMovieEnded;
    const bool toGUI = MouseReachesGUI() && !logoMovie;
    // The rule is given the act under the pointer, or 0 when the GUI will not get the press. A
    // refusal ends the press here, before both the GUI and LogoClick.
    if (!m_windowDoubleClick.BeginPress(point, now, toGUI ? g_pGUIManager->OpeningActAt(point.x, point.y) : 0)) {
        return false;
    }
    if (g_nState == kStateLevel && !m_findDoubleClick.BeginPress(point, now, IsCountingSearch())) return false;
    if (toGUI) g_pGUIManager->OnLButtonDown(point.x, point.y, buttons);
    // The GUI manager is tested again because the press just handled may have run code that
    // released it.
    m_windowDoubleClick.EndPress(toGUI && g_pGUIManager ? g_pGUIManager->GetLastInputAct() : 0);
    // State and search are asked afresh, since the click itself may have ended the search or left
    // the level.
    m_findDoubleClick.EndPress(g_nState == kStateLevel && IsCountingSearch());
    LogoClick();
    return false;
}

bool CMainLogic::OnMouseLBtnUp(int32_t x, int32_t y, uint32_t buttons) {
    if (!g_bActive) return false;
    // Each rule ends the press it dropped.
    const bool findTakes = m_findDoubleClick.TakesRelease();
    // findTakes is read beforehand because the || would skip the find rule whenever the window
    // rule drops the release, leaving its dropped press open.
    if (!m_windowDoubleClick.TakesRelease() || !findTakes) return false;
    const CGVector2 point = WindowToDesign(static_cast<float>(x), static_cast<float>(y));
    if (MouseReachesGUI()) g_pGUIManager->OnLButtonUp(point.x, point.y, buttons);
    return false;
}

bool CMainLogic::OnMouseRBtnDown(int32_t x, int32_t y, uint32_t buttons) {
    if (!g_bActive) return false;
    const CGVector2 point = WindowToDesign(static_cast<float>(x), static_cast<float>(y));
    if (MouseReachesGUI()) g_pGUIManager->OnRButtonDown(point.x, point.y, buttons);
    return false;
}

bool CMainLogic::OnMouseRBtnUp(int32_t x, int32_t y, uint32_t buttons) {
    if (!g_bActive) return false;
    const CGVector2 point = WindowToDesign(static_cast<float>(x), static_cast<float>(y));
    if (MouseReachesGUI()) g_pGUIManager->OnRButtonUp(point.x, point.y, buttons);
    return false;
}

bool CMainLogic::OnKeyDown(uint32_t key, int32_t repeat, uint32_t flags) {
    const bool autoRepeat = (flags & kKeyRepeatBit) != 0;
    // Comes before the input test, so Escape reaches the logo movie even while g_bInputEnabled is
    // off. A held key counts once, as repeats carry the 0x4000 bit.
    if (key == kKeyEscape && !autoRepeat && g_pLogoMovie) LogoEscape();
    if (!g_pGUIManager || !g_bInputEnabled || autoRepeat) return false;
    return g_pGUIManager->OnKeyDown(key, repeat, flags);
}

bool CMainLogic::OnChar(char16_t character, int32_t repeat, uint32_t flags) {
    if (!g_pGUIManager || !g_bInputEnabled) return false;
    return g_pGUIManager->OnChar(character, repeat, flags);
}

// ---- Services for screens ----

int32_t CMainLogic::ShowMessageBox(const char16_t* textKey, const char16_t* captionKey, int32_t buttons,
                                   uint32_t wndFlags) {
    if (!textKey) return 0;
    // The box needs mouse and keys, which are gated by this flag. It stays on after the box
    // closes.
    g_bInputEnabled = true;
    return m_pHooks->RunMessageBox(textKey, captionKey, buttons, wndFlags);
}

int32_t CMainLogic::FadeScreen(bool fromBlack) {
    if (!g_pFadeEffect) return 0;
    g_pFadeEffect->StartFade(fromBlack);
    g_bFadeActive = true;
    g_bInputEnabled = false;
    // Input is off and the fade flag on only around this loop; Render draws the effect while the
    // flag is set. Afterwards input is on, whatever it was before the call.
    RunFadeLoop(g_pFadeEffect.Peek(), true);
    g_bFadeActive = false;
    g_bInputEnabled = true;
    return 0;
}

bool CMainLogic::IsLevelEnding() const {
    // Counts above 0 or below -10 mean the level is ending; 0, -1 and exactly -10 do not.
    return g_pLevel && (g_fLevelEndCountdown > 0.0f || g_fLevelEndCountdown < -10.0f);
}

int32_t CMainLogic::AskTeleport(const char16_t* target) {
    if (!g_pLevel || !g_pGUIManager) return 0;
    g_bInputEnabled = true;
    CGString framePath;
    const int32_t answer = m_pHooks->RunTeleport(target, &framePath);
    // Only answer 2 moves the player; other answers are just returned. With an empty path the
    // active frame stays.
    if (answer == 2) {
        m_pHooks->ShowBorderInventory();
        if (framePath.IsNotEmpty()) g_pLevel->SetActiveFrameByPath(framePath.GetText());
    }
    return answer;
}

// ---- Click penalty ----

// Misses and finds count while a hidden-object search runs.
bool CMainLogic::IsCountingSearch() { return m_pHooks->HasProfile() && m_pHooks->IsSearchRunning(); }

void CMainLogic::OnMouseClickProcessed(uint32_t result, float /*x*/, float y, uint32_t /*keyState*/) {
    // Stands before the filters, so the find rule hears of it even when the click is no miss or no
    // search runs.
    if ((result & EGLogicClickResult_Production) != 0) m_findDoubleClick.OnPressFiredRule();
    // A result with any bit of 0x1FA set is no miss, so of the low nine bits only 0 and 2 may be
    // set. Clicks at y 700 and below on the screen are not counted either: 699.5 counts, 700 does
    // not.
    if ((result & 0x1FA) != 0 || y >= 700.0f) return;
    if (!IsCountingSearch()) return;
    m_pHooks->CountMiss();
    g_fQuickClickTime = 0.0f;
    ++g_nQuickClicks;
    // Four misses pass and the fifth starts the penalty. Where StartClickPenalty declines, as in
    // casual mode, the count is not cleared here.
    if (g_nQuickClicks >= 5) StartClickPenalty();
}

void CMainLogic::StartClickPenalty() {
    if (!m_pHooks->HasProfile() || m_pHooks->ProfileMode() == 0 || g_bClickPenalty) return;
    if (g_pGUIManager) g_pGUIManager->EnableLevelInput(false);
    if (g_pSndManager) g_pSndManager->PlaySound(u"click_penalty_begin");
    g_antiClick.Start(g_pSndManager.Peek());
    g_bClickPenalty = true;
    // Cleared so that misses from before the penalty do not count towards the next one.
    g_nQuickClicks = 0;
    // The pointer goes at once, not at the next cursor request.
    if (g_pRenderer) {
        g_pRenderer->SetCursorShown(false);
        g_pRenderer->UpdateCursor();
    }
}

void CMainLogic::StopClickPenalty() {
    // Without this test a stray call would play the end sound and switch level input on.
    if (!g_bClickPenalty) return;
    if (g_pGUIManager) g_pGUIManager->EnableLevelInput(true);
    g_bClickPenalty = false;
    if (g_pSndManager) g_pSndManager->PlaySound(u"click_penalty_end");
    if (g_pRenderer) {
        g_pRenderer->SetCursorShown(true);
        g_pRenderer->SetCursor(u"default");
    }
}
