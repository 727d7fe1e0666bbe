// The game hooks' saved games: the played level and the house level.
#include <chrono>

#include "foundation/GLog.h"
#include "game/CMainLogic.h"
#include "gui/CGUIControl3.h"
#include "game/hud/CGUIWndLoading.h"
#include "game/play/CGameHooks.h"
#include "game/profiles/CUserProfile.h"
#include "gui/CGUIManager3.h"
#include "scene/CGLevel.h"

using namespace KV3;

void CGameHooks::SwitchInputs(bool on) {
    CGUIManager3* gui = m_logic.g_pGUIManager.Peek();
    if (!gui) return;
    gui->EnableWindowInput(on);
    gui->EnableLevelInput(on);
    gui->EnableLevelUpdate(on);
}

bool CGameHooks::SaveLevelHalf(bool& saved) {
    CUserProfile* profile = PeekProfile();
    CGLevel* level = m_logic.g_pLevel.Peek();
    if (!profile || !level || m_logic.g_bLoadingLevel || m_logic.g_bSaving) return false;
    m_logic.g_bSaving = true;
    SwitchInputs(false);
    m_logic.ChangeToDataFolder();
    CGUIWndSaving screen(*this);
    saved = m_saver.SaveLevel(*profile, *level, m_logic.g_pEvidenceLevel.Peek(), Border().PeekControl(),
                              m_logic.g_pGUIManager.Peek());
    SwitchInputs(true);
    m_logic.g_bSaving = false;
    return true;
}

bool CGameHooks::SaveHouseHalf(bool& saved) {
    CUserProfile* profile = PeekProfile();
    CGLevel* house = m_logic.g_pHouseLevel.Peek();
    if (!profile || !house || m_logic.g_bSaving) return false;
    m_logic.g_bSaving = true;
    SwitchInputs(false);
    m_logic.ChangeToDataFolder();
    CGUIWndSaving screen(*this);
    saved = m_saver.SaveHouse(*profile, *house);
    if (CGUIManager3* gui = m_logic.g_pGUIManager.Peek()) gui->FlushMessageQueues();
    SwitchInputs(true);
    m_logic.g_bSaving = false;
    return true;
}

bool CGameHooks::SaveGame() {
    const auto start = std::chrono::steady_clock::now();
    bool levelSaved = false;
    bool houseSaved = false;
    const bool levelRan = SaveLevelHalf(levelSaved);
    const bool houseRan = SaveHouseHalf(houseSaved);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    GLog_Write(nullptr, u"\n\n UserSaveCurLevel() time = %f\n\n", took.count());
    if (levelRan) return levelSaved;
    return houseRan && houseSaved;
}
