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

namespace {

// Centred, modal, topmost, shading the rest, and above the screens that are
// themselves system-topmost (options, pause, map).
constexpr uint32_t kOverEveryScreen = 0x80000017u;

}  // namespace

void CGameHooks::SwitchInputs(bool on) {
    CGUIManager3* gui = m_logic.g_pGUIManager.Peek();
    if (!gui) return;
    gui->EnableWindowInput(on);
    gui->EnableLevelInput(on);
    gui->EnableLevelUpdate(on);
}

// The played level (not while one loads) and the house level, saved under
// one profile commit.
bool CGameHooks::SaveGame() {
    const auto start = std::chrono::steady_clock::now();
    CUserProfile* profile = PeekProfile();
    CGLevel* level = m_logic.g_bLoadingLevel ? nullptr : m_logic.g_pLevel.Peek();
    CGLevel* house = m_logic.g_pHouseLevel.Peek();
    const bool runs = profile && !m_logic.g_bSaving && (level || house);
    CLevelSaver::Outcome saved;
    if (runs) {
        m_logic.g_bSaving = true;
        SwitchInputs(false);
        m_logic.ChangeToDataFolder();
        CGUIWndSaving screen(*this);
        CGUIManager3* gui = m_logic.g_pGUIManager.Peek();
        const CLevelSaver::LevelParts parts{level, m_logic.g_pEvidenceLevel.Peek(), Border().PeekControl(), gui};
        saved = m_saver.SaveGame(*profile, level ? &parts : nullptr, house);
        if (house && gui) gui->FlushMessageQueues();
        SwitchInputs(true);
        m_logic.g_bSaving = false;
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    GLog_Write(nullptr, u"\n\n UserSaveCurLevel() time = %f\n\n", took.count());
    if (!runs) return false;
    if ((level && !saved.level) || (house && !saved.house)) TellSaveFailed();
    return level ? saved.level : saved.house;
}

// Every autosave of a full disk fails alike, so the player hears it once,
// over any screen; the log names each file and the system's reason. While
// the game closes nobody could answer a box.
void CGameHooks::TellSaveFailed() {
    if (m_bSaveFailureTold || m_logic.g_bClosing || m_logic.g_bExit) return;
    m_bSaveFailureTold = true;
    m_logic.ShowMessageBox(kSaveFailedText, u"MsgBoxCap_warning", 1, kOverEveryScreen);
}
