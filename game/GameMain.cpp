/*
 * Runs the game from start to exit code. Harrowmere_Run locks the user folder, builds the
 * application object with its hooks, makes the window, opens the log and starts up; RunStarted
 * then reads the optional input script, starts the game and runs the main loop with a RunInput as
 * its input source. Failures are gathered through FailStart and shown only after the window is
 * gone. The order of set-up and teardown matters, because the window, the hooks and the log are
 * used across these steps.
 */
#include "game/GameMain.h"

#include <iostream>
#include <memory>
#include <string>

#include "foundation/DataFiles.h"
#include "foundation/CGString.h"
#include "foundation/GLog.h"
#include "game/CMainLogic.h"
#include "game/GameKinds.h"
#include "game/MainLoop.h"
#include "game/UserFolder.h"
#include "game/VirtualClock.h"
#include "game/input/InputScriptRunner.h"
#include "game/profiles/CProfileStore.h"
#include "game/extras/CExtrasHooks.h"
#include "gui/CGUIControl3.h"
#include "platform/os/ErrorMessage.h"
#include "platform/os/FileSystem.h"
#include "platform/os/MessageQueue.h"
#include "platform/os/SingleInstance.h"
#include "platform/os/Text.h"
#include "platform/os/Time.h"
#include "platform/os/Window.h"

using namespace KV3;

namespace {

constexpr char16_t kWindowTitle[] = u"Harrowmere";
constexpr double kMinFrameStep = 0.001;
constexpr size_t kMaxScriptBytes = 1 << 20;
constexpr uint32_t kStartPauseMs = 500;
// The exit code of an input script that failed, or cannot be read.
constexpr int32_t kInputScriptFailedCode = 1;
constexpr uint32_t kWindowStyle =
    plat::kStyleCaption | plat::kStyleSysMenu | plat::kStyleThickFrame | plat::kStyleMinimizeBox;

// Frame counting for --max-frames, then the input script.
class RunInput : public IInputSource {
public:
    RunInput(int64_t maxFrames, std::unique_ptr<InputScriptRunner> script)
        : m_nMaxFrames(maxFrames), m_pScript(std::move(script)) {}
    // The script gets its turn before the frame is counted, so it also acts on the last one. With
    // a limit of 3, the first two calls return early and the third asks to quit. A limit of 0 or
    // less means no limit, and a run already exiting is not asked again.
    void OnFrame(CMainLogic& logic) override {
        if (m_pScript) m_pScript->OnFrame(logic);
        if (m_nMaxFrames <= 0 || ++m_nFrames < m_nMaxFrames || logic.g_bExit) return;
        logic.g_dCloseTime = logic.Timer().GetSeconds();
        logic.RequestQuit();
    }

private:
    int64_t m_nMaxFrames;
    int64_t m_nFrames = 0;
    std::unique_ptr<InputScriptRunner> m_pScript;
};

// The script file's text (UTF-8); false with a log line and the reason
// when it cannot be read.
bool ReadScript(const std::u16string& path, InputScript* script, std::u16string* reason) {
    plat::File file;
    std::string bytes;
    if (!file.Open(plat::Utf16ToUtf8(path), plat::File::kRead)) {
        GLog_Write(nullptr, u"Input script: cannot read \"%s\"", path.c_str());
        *reason = u"The input script \"" + path + u"\" cannot be read.";
        return false;
    }
    char chunk[4096];
    // Ends at the end of the file or once 1 MiB is held, which is 256 full chunks, so a huge file
    // named by mistake cannot fill the memory.
    for (uint32_t got; (got = file.Read(chunk, sizeof chunk)) > 0 && bytes.size() < kMaxScriptBytes;) {
        bytes.append(chunk, got);
    }
    std::u16string error;
    if (!ParseInputScript(plat::Utf8ToUtf16(bytes), script, &error)) {
        GLog_Write(nullptr, u"%s", error.c_str());
        *reason = u"The input script \"" + path + u"\" is not understood: " + error;
        return false;
    }
    // Both separators count: "runs\day1\a.txt" gives "runs\day1", and a bare "a.txt" gives the
    // current folder.
    const size_t slash = path.find_last_of(u"/\\");
    script->folder = slash == std::u16string::npos ? u"." : path.substr(0, slash);
    return true;
}

void LogFolders(const CMainLogic& logic) {
    for (const CGString* folder : {&logic.g_strExeFolder, &logic.g_strShaderFolder, &logic.g_strDataFolder,
                                   &logic.g_strAudioFolder, &logic.g_strUserFolder}) {
        GLog_Write(nullptr, u"%s", folder->GetText());
    }
}

// Files that kills left in the per-user folder; this game holds the
// folder's lock, so no other writes there.
void RemoveUnnamedSaves(const CMainLogic& logic) {
    CProfileStore profiles;
    profiles.SetFolder(logic.g_strUserFolder.GetText());
    profiles.RemoveUnnamedSaves();
}

// The script is read before the pause and before the game starts, so a bad one ends the run early.
// Its reason goes to FailStart, from where the caller takes the message and the exit code.
int32_t RunStarted(CMainLogic& logic, plat::Window& window) {
    std::unique_ptr<InputScriptRunner> script;
    if (!logic.Options().inputScript.empty()) {
        InputScript parsed;
        std::u16string reason;
        if (!ReadScript(logic.Options().inputScript, &parsed, &reason)) {
            logic.FailStart(reason, kInputScriptFailedCode);
            return kInputScriptFailedCode;
        }
        script = std::make_unique<InputScriptRunner>(std::move(parsed));
    }
    // A fixed frame step runs on the virtual clock and skips this real wait.
    if (logic.Options().fixedFrameStep <= 0.0) plat::Sleep(kStartPauseMs);
    logic.Timer().SetMinStep(kMinFrameStep);
    logic.Timer().Restart();
    // The window's thread is not pinned to one processor: threads made later
    // (the GL driver's, the audio thread) would inherit the mask.
    if (!logic.OnGameStart()) return logic.ExitCode();
    // A virtual window gets no activation from a window system.
    if (window.IsVirtual()) logic.OnActivate(true);
    // Restarted again so that the time spent in OnGameStart does not count towards the first
    // frame.
    logic.Timer().Restart();
    RunInput input(logic.Options().maxFrames, std::move(script));
    // The loop holds only a pointer to this local object, so it must be cleared before the
    // function returns.
    SetInputSource(&input);
    const int32_t code = RunMainLoop(logic);
    SetInputSource(nullptr);
    return code;
}

}  // namespace

plat::WindowDesc Harrowmere_MainWindowDesc() {
    return {kWindowTitle, CMainLogic::kDesignWidth, CMainLogic::kDesignHeight, kWindowStyle, MainWndProc};
}

int32_t Harrowmere_Run(const RunOptions& options) {
    // Worked out once and passed on in the resolved options, so that the folder locked here is the
    // one the application object uses.
    const std::u16string userFolder = options.userFolder.empty() ? MakeUserFolder() : options.userFolder;
    const std::string folder = plat::Utf16ToUtf8(userFolder);
    std::string reason;
    // The lock lives until this function returns, which covers the log and the closing error
    // message. No lock with an empty reason means another game holds the folder; a reason means
    // the folder cannot be used.
    auto lock = plat::InstanceLock::Acquire(folder, kInstanceLockFile, &reason);
    // Nothing is written into the folder here: the log lives in it.
    if (!lock && reason.empty()) {
        std::cerr << "harrowmere: already running for the user folder " << folder << "\n";
        return 0;
    }
    if (!lock) {
        plat::ShowErrorMessage(kWindowTitle, u"The game cannot use the user folder " + userFolder + u": " +
                                                 plat::Utf8ToUtf16(reason) + u".");
        return kUnusableUserFolderCode;
    }

    // Comes before the application object is made, since kinds must be known before anything
    // loads.
    Game_RegisterKinds();
    RunOptions resolved = options;
    resolved.userFolder = userFolder;
    auto logic = std::make_unique<CMainLogic>(resolved);
    g_pMainLogic = logic.get();
    CExtrasHooks game(*logic);
    logic->SetHooks(&game);

    // MainWndProc can be called as soon as the window exists, so the global pointer and the hooks
    // are set before this.
    std::unique_ptr<plat::Window> window = plat::Window::Create(Harrowmere_MainWindowDesc());
    int32_t code = 0;
    if (window) {
        window->SetMinimumClientSize(CMainLogic::kMinClientWidth, 1);
        // The directory must be set before the log is opened, and both wait until the folder is
        // locked, so a second copy of the game cannot disturb the first one's log.
        GLog_SetDirectory(logic->g_strUserFolder.GetText());
        GLog_Open(u"Harrowmere.log", true);
        LogFolders(*logic);
        if (logic->StartupInit(nullptr, window.get())) {
            RemoveUnnamedSaves(*logic);
            code = RunStarted(*logic, *window);
        }
        // Quit runs also when start-up failed after the renderer was made, and it needs the window
        // to be still there.
        if (logic->g_pRenderer) logic->Quit();
    } else {
        logic->FailStart(u"The game cannot start: its window cannot be made.");
    }
    // A start that could not go on says why, once its window has gone.
    const std::u16string failure = logic->StartFailure();
    // A recorded failure overrides the code from the run: without a window, code is still 0 here
    // and becomes kExitStartFailed. The text was copied because the application object is gone
    // when it is shown.
    if (!failure.empty()) code = logic->ExitCode();
    // RequestQuit posts a quit message, and whatever is still queued is thrown away here.
    plat::ClearMessageQueue();
    // The window goes while g_pMainLogic is still set, so messages sent during its destruction can
    // find the application object.
    window.reset();
    g_pMainLogic = nullptr;
    // Destroyed by hand because the hooks object was declared later and would otherwise go first,
    // leaving the destructor with a dangling hooks pointer.
    logic.reset();
    // The data files and the log close last, so that the destructor above can still use them.
    DataFiles_Shutdown();
    GLog_Shutdown();
    if (!failure.empty()) plat::ShowErrorMessage(kWindowTitle, failure);
    return code;
}
