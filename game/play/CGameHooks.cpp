#include "game/play/CGameHooks.h"

#include "foundation/CStrLocTable.h"
#include "game/CMainLogic.h"
#include "gui/CGUIControl3.h"
#include "game/profiles/CUserProfile.h"
#include "minigames/placement/CGGameScannerLevelObject.h"
#include "scene/CGLevelObject.h"

using namespace KV3;

CGameHooks::CGameHooks(CMainLogic& logic)
    : CHudHooks(logic), m_logic(logic), m_saver(logic.g_strUserFolder.GetText(), [this] { return WriteProfile(); }) {}

CStepScript CGameHooks::Steps() {
    return CStepScript(m_logic.g_pStepScript.Peek(), PeekProfile(), [this] { return WriteProfile(); });
}

void CGameHooks::OnHintInsideObject(CGLevelObject* object, int32_t automatic) {
    CUserProfile* profile = PeekProfile();
    if (!profile || automatic || !object || object->GetCLSID() != CGGameScannerLevelObject::kKind) return;
    profile->m_bScannerHinted = true;
    WriteProfile();
}

// The border window remembers whether the hint just given was a teleport
// hint (kinds 4 and 5). A hint given in the scene of a hidden-object search
// under way marks the search as hinted (it no longer counts as solved
// without one).
void CGameHooks::OnLevelHint(int32_t kind) {
    Border().m_bHintGiven = kind == 4 || kind == 5;
    CUserProfile* profile = PeekProfile();
    if (!profile || !IsSearchRunning() || profile->m_bSearchHintUsed) return;
    profile->m_bSearchHintUsed = true;
    WriteProfile();
}

bool CGameHooks::IsSearchRunning() { return m_bInSearchScene && CHudHooks::IsSearchRunning(); }

void CGameHooks::OnActiveFrameChanged(CGLevelFrame* frame) { Border().UpdateForFrame(frame); }

void CGameHooks::CloseBorder() {
    CHudHooks::CloseBorder();
    if (CUserProfile* profile = PeekProfile()) profile->ReleaseLevelProgress();
}
