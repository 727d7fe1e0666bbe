/*
 * Opens the extra screens of the game: a method builds the window object on the stack, runs it to
 * its end on the GUI manager and reads its answer before the object goes. The windows get this
 * object as their host and call back through it for the house level, random numbers and the
 * desktop's size. The strategy guide is held here and lent by reference, so it outlasts a single
 * guide window.
 */
#include "game/extras/CExtrasHooks.h"

#include "foundation/GLog.h"
#include "foundation/MathFunctions.h"
#include "game/CMainLogic.h"
#include "game/extras/CGUIWndExtras.h"
#include "game/extras/CGUIWndHouse.h"
#include "game/extras/CGUIWndInfoPages.h"
#include "game/extras/CGUIWndMap.h"
#include "game/extras/CGUIWndStrategyGuide.h"
#include "game/extras/CGUIWndTeleport.h"
#include "game/guide/CGStrategyGuideXML.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Wallpaper.h"
#include "scene/CGLevel.h"

using namespace KV3;

CExtrasHooks::CExtrasHooks(CMainLogic& logic) : CGameHooks(logic), m_logic(logic) {}

CExtrasHooks::~CExtrasHooks() = default;

CGUIManager3* CExtrasHooks::GUI() { return m_logic.g_pGUIManager.Peek(); }

int32_t CExtrasHooks::RunTeleport(const char16_t* target, CGString* framePath) {
    CGUIWndTeleport teleport(*this);
    teleport.m_nResult = 0;
    teleport.m_bScaleIn = true;
    teleport.m_bScaleOutOnClose = true;
    teleport.Run(GUI(), target);
    // The path is optional for the caller. It gets an empty text when the window ends without a
    // target.
    if (framePath) framePath->Assign(teleport.m_strTarget.IsNotEmpty() ? teleport.m_strTarget.GetText() : u"");
    return teleport.m_nResult;
}

void CExtrasHooks::RunAboutScreen() {
    CGUIWndAbout about(*this);
    about.Run(GUI());
}

void CExtrasHooks::RunMoreGamesScreen() {
    CGUIWndMoreGames page(*this);
    page.Run(GUI());
}

bool CExtrasHooks::RunExtrasScreen(bool bonusJustUnlocked) {
    CGUIWndExtras extras(*this);
    extras.Run(GUI(), bonusJustUnlocked);
    return extras.m_bPlayBonus;
}

void CExtrasHooks::RunMapScreen(bool bonusChapter) {
    CGUIWndMap map(*this, bonusChapter);
    map.Run(GUI());
}

int32_t CExtrasHooks::RunHouseScreen() {
    CGUIWndHouse house(*this);
    house.Run(GUI());
    return house.m_nResult;
}

void CExtrasHooks::RunStrategyGuide() {
    CGUIWndStrategyGuide guide(*this, m_pGuide);
    guide.Run(GUI());
}

void CExtrasHooks::RunAchievementsScreen() {
    CGUIWndAchievements page(*this);
    page.Run(GUI());
}

void CExtrasHooks::OpenMoreGamesLink(const char16_t* key) { m_logic.OpenMoreGamesLink(key); }

// The level stays with g_pHouseLevel; the caller gets a plain pointer to use until
// CloseHouseLevel, or null when loading fails.
CGLevel* CExtrasHooks::OpenHouseLevel() { return LoadHouseLevel() ? m_logic.g_pHouseLevel.Peek() : nullptr; }

// Without a level nothing happens, so a second call changes nothing. CleanUp has to come while the
// reference still holds the level.
void CExtrasHooks::CloseHouseLevel() {
    if (!m_logic.g_pHouseLevel) return;
    m_logic.g_pHouseLevel->CleanUp(nullptr);
    m_logic.g_pHouseLevel.Release();
}

float CExtrasHooks::Random() { return Math_Random01(); }

const char16_t* CExtrasHooks::GetExtrasFolder() { return m_logic.g_strLangExtrasFolder.GetText(); }

float CExtrasHooks::DesktopWidth() { return m_logic.g_fScreenWidth; }

float CExtrasHooks::DesktopHeight() { return m_logic.g_fScreenHeight; }

// Copies the picture to the pictures folder; no call here changes the desktop itself. The path is
// first resolved against the data folder. A null path fails without a log line, a failed copy with
// one.
bool CExtrasHooks::SetDesktopWallpaper(const char16_t* path) {
    if (!path) return false;
    const std::string native = plat::ResolvePath(m_logic.g_strDataFolder.GetText(), path);
    if (plat::CopyToPicturesFolder(native)) return true;
    GLog_Write(nullptr, u"SetDesktopWallpaper(): \"%s\" not copied to the pictures folder", path);
    return false;
}
