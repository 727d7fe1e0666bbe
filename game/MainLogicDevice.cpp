// The application's answers to the renderer: folders, device settings,
// cursor ids, and the release and re-creation of device resources.
#include "foundation/CStrLocTable.h"
#include "foundation/GLog.h"
#include "foundation/SearchFolders.h"
#include "game/CMainLogic.h"
#include "game/GameDeviceSettings.h"
#include "gui/CGUIManager3.h"
#include "movie/CGMovie.h"
#include "platform/os/Window.h"
#include "render/CGERDeviceSettings.h"
#include "render/CGERenderer.h"
#include "render/DeviceInitStates.h"
#include "scene/CGLevel.h"

using namespace KV3;

// Sets up what a renderer needs around its device and keeps the game's parts in step with it.
// GetDeviceSettings gathers saved options, window style and desktop size, while OnDeviceInit
// builds the view and projection from the settings the renderer then holds. OnFreeResources and
// OnRecreateResources pass one resource type to the same holders, which live in shared globals and
// may be null at the time, except for g_antiClick.
bool CMainLogic::ChangeToShaderFolder(bool windowed) {
    if (!Dir_SetCurrent(g_strShaderFolder.GetText(), true)) return false;
    // The path is relative to the shader folder set just above, so the two steps cannot be
    // swapped. Windowed mode stays in the shader folder itself.
    return windowed || Dir_SetCurrent(u".\\full_hd\\", true);
}

bool CMainLogic::ChangeToDataFolder() { return Dir_SetCurrent(g_strDataFolder.GetText(), true); }

// The resource type is passed on unread, so each holder decides what it lets go. The result is
// true whatever the holders do.
bool CMainLogic::OnFreeResources(CGERenderer* renderer, int32_t resourceType) {
    GLog_Write(nullptr, u"CMainLogic::OnFreeResources()");
    GLog_Indent();
    const double start = m_timer.GetSeconds();
    if (g_pGUIManager) g_pGUIManager->OnReleaseResources(renderer, resourceType);
    if (g_pLevel) g_pLevel->OnReleaseResources(renderer, resourceType);
    if (g_pEvidenceLevel) g_pEvidenceLevel->OnReleaseResources(renderer, resourceType);
    if (g_pLogoMovie) g_pLogoMovie->OnReleaseResources(renderer, resourceType);
    g_antiClick.OnReleaseResources(resourceType);
    GLog_Unindent();
    GLog_Write(nullptr, u"CMainLogic::OnFreeResources() ended;\t time = %f\n", m_timer.GetSeconds() - start);
    return true;
}

// Goes through the same holders in the same order as OnFreeResources. A holder added to one of the
// two must be added to the other, or it would lose its resources without getting them back.
bool CMainLogic::OnRecreateResources(CGERenderer* renderer, int32_t resourceType) {
    GLog_Write(nullptr, u"CMainLogic::OnRecreateResources()");
    GLog_Indent();
    const double start = m_timer.GetSeconds();
    if (g_pGUIManager) g_pGUIManager->OnCreateResources(renderer, resourceType);
    if (g_pLevel) g_pLevel->OnCreateResources(renderer, resourceType);
    if (g_pEvidenceLevel) g_pEvidenceLevel->OnCreateResources(renderer, resourceType);
    if (g_pLogoMovie) g_pLogoMovie->OnCreateResources(renderer, resourceType);
    g_antiClick.OnCreateResources(resourceType);
    GLog_Unindent();
    GLog_Write(nullptr, u"CMainLogic::OnRecreateResources() ended;\t time = %f\n", m_timer.GetSeconds() - start);
    return true;
}

// A device narrower than the design shows its middle: the view moves the
// design area by half the difference.
void CMainLogic::OnDeviceInit(CGERenderer* renderer) {
    if (!renderer) return;
    GERender_SetGameDeviceStates(renderer);
    const CGERDeviceSettings& settings = renderer->GetSettings();
    const float width = static_cast<float>(settings.nGameWidth);
    const float height = static_cast<float>(settings.nGameHeight);
    CGMatrix view = CGMatrix::Identity();
    // With a design 1366 wide and a game width of 1024, the shift is (1024 - 1366) / 2 = -171,
    // which cuts 171 units off each side.
    if (settings.nGameWidth < kDesignWidth) view.SetTranslation((width - kDesignWidth) / 2.0f, 0.0f, 0.0f);
    renderer->SetViewMatrix(view);
    CGMatrix projection;
    projection.SetOrthoOffCenter(0.0f, 0.0f, width, height, -1000.0f, 1000.0f);
    renderer->SetProjMatrix(projection);
    if (g_pGUIManager) g_pGUIManager->UpdateScreenRect(renderer);
    renderer->TrimTextureMemory();
}

void CMainLogic::GetDeviceSettings(CGERenderer* renderer, CGERDeviceSettings* settings) {
    GameDeviceChoice choice;
    if (g_pSettings) {
        // ToggleFullscreen writes this same key, so a switch made during play decides the mode at
        // the next device set-up.
        choice.windowedSetting = g_pSettings->GetInt(u"WindowedScreenMode", 0) != 0;
        choice.customCursor = g_pSettings->GetInt(u"CustomMouseCursor", 0) != 0;
        choice.wideScreenCorrection = g_pSettings->GetInt(u"WideScreenCorrection", 1) != 0;
    }
    if (g_hWnd) choice.windowStyle = g_hWnd->Style();
    // Without a renderer the desktop size keeps the defaults of GameDeviceChoice.
    if (renderer) {
        choice.desktopWidth = renderer->GetDesktopSize().cx;
        choice.desktopHeight = renderer->GetDesktopSize().cy;
    }
    FillGameDeviceSettings(choice, settings);
}

const char16_t* CMainLogic::CursorNameToId(const char16_t* cursorName, const char16_t* /*fileName*/) {
    return GameCursorResourceId(cursorName);
}

// The game area is the whole design on every display: a window of its size,
// or full screen with the correction's bars where the display's proportion
// differs. A smaller area would cut the design's sides off.
bool CMainLogic::GetCustomGameSize(int32_t* width, int32_t* height) {
    // On false neither output has been written.
    if (!width || !height) return false;
    *width = kDesignWidth;
    *height = kDesignHeight;
    return true;
}
