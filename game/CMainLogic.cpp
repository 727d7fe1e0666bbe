/*
 * Builds the application object's folders, tears down what it holds and passes level reports on.
 * The constructor picks the frame clock and fixes the folder strings, so later code can load from
 * them at once. Level callbacks go straight through m_pHooks, and that pointer must therefore stay
 * valid for as long as a level can report. The global pointer to the object is set by whoever
 * creates it, not by the constructor.
 */
#include "game/CMainLogic.h"

#include "audio/CGSndManager.h"
#include "foundation/CLangXmlParser.h"
#include "foundation/CStrLocTable.h"
#include "game/UserFolder.h"
#include "game/VirtualClock.h"
#include "gui/CGUIManager3.h"
#include "movie/CGMovie.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Text.h"
#include "render/CGERCursorList.h"
#include "render/CGERPostEffect.h"
#include "render/CGERTexture.h"
#include "render/CGERenderer.h"
#include "scene/CGLevel.h"

using namespace KV3;

CMainLogic* g_pMainLogic = nullptr;
CGString g_strProfileFolder;

CMainLogic::CMainLogic(const RunOptions& options)
    : m_options(options),
      m_timer(options.fixedFrameStep > 0.0 ? VirtualFrameTimerClock() : PlatformFrameTimerClock()) {
    WorkOutFolders();
}

// These are released in the body, while the members holding the renderer and the sound manager
// still exist.
CMainLogic::~CMainLogic() {
    g_antiClick.Clear();
    g_pLogoMovie.Release();
    g_pLogoTexture.Release();
    g_pLevel.Release();
    g_pEvidenceLevel.Release();
    g_pHouseLevel.Release();
}

// Null goes back to the built-in default, which lets the callbacks below use m_pHooks without a
// check.
void CMainLogic::SetHooks(IMainLogicHooks* hooks) { m_pHooks = hooks ? hooks : &m_defaultHooks; }

// The executable folder has no closing separator; the others are built on
// it with the engine's backslashes, which the file layer resolves.
void CMainLogic::WorkOutFolders() {
    const std::u16string exe =
        m_options.exeFolder.empty() ? plat::Utf8ToUtf16(plat::ExecutableFolder()) : m_options.exeFolder;
    g_strExeFolder.Assign(exe.c_str());
    // With the executable in /opt/game this gives "/opt/game\Common\data\"; the closing separator
    // lets a file name be appended directly.
    g_strDataFolder.Assign((exe + u"\\Common\\data\\").c_str());
    g_strAudioFolder.Assign((exe + u"\\Common\\audio\\").c_str());
    g_strShaderFolder.Assign((exe + u"\\Common\\csh\\").c_str());
    const std::u16string user = m_options.userFolder.empty() ? MakeUserFolder() : m_options.userFolder;
    g_strUserFolder.Assign(user.c_str());
    // Only a folder named in the options is created here; it may not exist yet.
    if (!m_options.userFolder.empty()) plat::CreateFolders(plat::Utf16ToUtf8(user));
}

// ---- IUserHandler: the level's reports go to the game's hooks ----

void CMainLogic::HandleEvent(CGEvent* event) { m_pHooks->HandleLevelEvent(event); }
void CMainLogic::OnHintInsideObject(CGLevelObject* object, int32_t automatic) {
    m_pHooks->OnHintInsideObject(object, automatic);
}
void CMainLogic::OnHint(int32_t kind) { m_pHooks->OnLevelHint(kind); }
void CMainLogic::OnExecPredicate(CGProduction* /*production*/) {}
void CMainLogic::OnActiveFrameChanged(CGLevelFrame* frame) { m_pHooks->OnActiveFrameChanged(frame); }
// A logic change is reported as a frame change with the current frame, or null when no level is
// loaded.
void CMainLogic::OnLogicStateChanged(CGLogicVM* /*machine*/) {
    m_pHooks->OnActiveFrameChanged(g_pLevel ? g_pLevel->PeekActiveFrame() : nullptr);
}
