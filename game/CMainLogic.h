#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/CGFrameTimer.h"
#include "foundation/CGString.h"
#include "foundation/CGVector2.h"
#include "foundation/CRefCounter.h"
#include "game/CAntiClickeffect.h"
#include "game/CFindDoubleClick.h"
#include "game/CWindowDoubleClick.h"
#include "game/IMainLogicHooks.h"
#include "game/RunOptions.h"
#include "render/IGERenderCallback.h"
#include "scene/IUserHandler.h"

namespace plat {
class Window;
}

namespace KV3 {
struct CGRect;
class CGERCursorList;
class CGERFadePostEffect;
class CGERTexture;
class CGLevel;
class CGMovie;
class CGSndManager;
class CGUIManager3;
class CGUIWndHandler3;
class CLangXmlParser;
class CStrLocTable;
}  // namespace KV3

// The states of the game (g_nState). 9 is not used.
enum EMainState : int32_t {
    kStateNone = 0,
    kStateLogo1FadeIn = 1,
    kStateLogo1Show = 2,
    kStateLogo1FadeOut = 3,
    kStateLogo2FadeIn = 4,
    kStateLogo2Show = 5,
    kStateLogo2FadeOut = 6,
    kStateLogoMovie = 7,
    kStateLogoMovieEnded = 8,
    kStateMainMenu = 10,
    kStateMainMenuFadeIn = 11,
    kStateMainMenuIntro = 12,
    kStatePlayStarting = 13,
    kStateLevel = 14,
    kStateMovieStep = 15,
    kStateStoryStep = 16,
};

// The application object: there is one, reached through g_pMainLogic. It
// owns the renderer, the sound manager, the GUI manager, the loaded levels
// and the tables; it runs the start-up and shutdown, the state machine (two
// logo pictures, the logo movie, the main menu, then play), the per-frame
// update and render, and turns window input into calls on the GUI manager.
// The renderer asks it for folders and settings (IGERenderCallback); levels
// report to it (IUserHandler).
class CMainLogic : public KV3::IGERenderCallback, public KV3::IUserHandler {
public:
    // The design size scenes and windows are laid out in.
    static constexpr int32_t kDesignWidth = 1366;
    static constexpr int32_t kDesignHeight = 768;
    static constexpr float kAutosaveInterval = 180.0f;
    // Longest wait at a level's end for a frame that can show achievements.
    static constexpr float kLevelEndMaxWait = 10.0f;
    static constexpr float kLogoHoldSeconds = 3.0f;
    // The accelerator command of Alt+Enter.
    static constexpr uint32_t kCmdToggleFullscreen = 32771;

    // Works out the folders from the options (the executable's and the
    // per-user folder with its names) and creates the per-user folders.
    explicit CMainLogic(const RunOptions& options = {});
    ~CMainLogic() override;
    CMainLogic(const CMainLogic&) = delete;
    CMainLogic& operator=(const CMainLogic&) = delete;

    // Hooks into the screens, profile and saves built above this object
    // (not owned); null: the defaults of IMainLogicHooks.
    void SetHooks(IMainLogicHooks* hooks);
    IMainLogicHooks& Hooks() { return *m_pHooks; }

    // ---- Start-up and shutdown ----
    bool StartupInit(void* instance, plat::Window* window);
    bool OnGameStart();
    void OnGameExit();
    void ExitCleanUp();
    bool SaveSettings();
    void ApplyLanguageFolder(const char16_t* folder);
    void OpenExitWebPage();
    void OpenMoreGamesLink(const char16_t* key);

    // ---- Loop services ----
    // The nested loops (game/MainLoop.h tells a loop turn): the loop runs
    // while the screen handler's open count is above 0, or until the fade
    // has finished (resetting the frame timer before and after when asked).
    int32_t RunModalLoop(KV3::CGUIWndHandler3* handler);
    int32_t RunFadeLoop(KV3::CGERFadePostEffect* fade, bool resetTimer);
    // OnGameExit and ExitCleanUp; the caller then destroys the window.
    void Quit();
    // Sets g_bClosing, stops the music, switches the fade on, posts the quit
    // message and sets g_bExit.
    void RequestQuit();
    // The close request of the window (save first during play).
    void OnClose();
    // Alt+Enter (command 32771) with its guards.
    void OnCommand(uint32_t command);
    void OnActivate(bool active);
    void OnWindowSized();
    // The smallest client width the window may be dragged to.
    static constexpr int32_t kMinClientWidth = 1024;
    void ToggleFullscreen();
    bool CanUseWindowedMode();
    KV3::CGVector2 WindowToDesign(float x, float y) const;
    // The inverse: a design point in window pixels.
    KV3::CGVector2 DesignToWindow(float x, float y) const;
    // Ends the run with an exit code (a failed input script).
    void EndRun(int32_t exitCode);
    int32_t ExitCode() const { return m_nExitCode; }
    // The exit code of a start that cannot go on.
    static constexpr int32_t kExitStartFailed = 4;
    // A start that cannot go on, or a run that loses what it cannot do
    // without (its main menu): keeps the first reason, a sentence naming
    // what is missing, which the program tells the player once its window
    // has closed, and makes `exitCode` the run's exit code. The caller ends
    // the start or the loops as before.
    void FailStart(const std::u16string& reason, int32_t exitCode = kExitStartFailed);
    const std::u16string& StartFailure() const { return m_strStartFailure; }

    // ---- Input (window pixels; button words with MK_* bits) ----
    bool OnKeyDown(uint32_t key, int32_t repeat, uint32_t flags);
    bool OnChar(char16_t character, int32_t repeat, uint32_t flags);
    bool OnMouseMove(int32_t x, int32_t y, uint32_t buttons);
    bool OnMouseLBtnDown(int32_t x, int32_t y, uint32_t buttons);
    bool OnMouseLBtnUp(int32_t x, int32_t y, uint32_t buttons);
    bool OnMouseRBtnDown(int32_t x, int32_t y, uint32_t buttons);
    bool OnMouseRBtnUp(int32_t x, int32_t y, uint32_t buttons);

    // ---- State machine, update and render ----
    void SetState(int32_t state);
    void CleanCurGameState();
    // Leaves the current state for the start of play, where the story's
    // pending step runs (nothing when play is already starting).
    void BeginPlay();
    int32_t Update(float dt);
    void Render();
    void TestVideoSpeed();
    void PlayMovie(KV3::CGUIManager3* gui, const char16_t* file, uint32_t flags);
    void PlayIntroMovie();
    void StartClickPenalty();
    void StopClickPenalty();

    // ---- Services for screens ----
    int32_t ShowMessageBox(const char16_t* textKey, const char16_t* captionKey, int32_t buttons, uint32_t wndFlags);
    int32_t FadeScreen(bool fromBlack);
    bool IsLevelEnding() const;
    int32_t AskTeleport(const char16_t* target);

    // ---- IGERenderCallback ----
    bool ChangeToShaderFolder(bool windowed) override;
    bool ChangeToDataFolder() override;
    bool OnFreeResources(KV3::CGERenderer* renderer, int32_t resourceType) override;
    bool OnRecreateResources(KV3::CGERenderer* renderer, int32_t resourceType) override;
    void OnDeviceInit(KV3::CGERenderer* renderer) override;
    void GetDeviceSettings(KV3::CGERenderer* renderer, KV3::CGERDeviceSettings* settings) override;
    const char16_t* CursorNameToId(const char16_t* cursorName, const char16_t* fileName) override;
    bool GetCustomGameSize(int32_t* width, int32_t* height) override;

    // ---- IUserHandler ----
    void HandleEvent(KV3::CGEvent* event) override;
    void OnHintInsideObject(KV3::CGLevelObject* object, int32_t automatic) override;
    void OnMouseClickProcessed(uint32_t result, float x, float y, uint32_t keyState) override;
    void OnHint(int32_t kind) override;
    void OnExecPredicate(KV3::CGProduction* production) override;
    void OnActiveFrameChanged(KV3::CGLevelFrame* frame) override;
    void OnLogicStateChanged(KV3::CGLogicVM* machine) override;

    // The frame timer of the loops (virtual under a fixed frame step).
    KV3::CGFrameTimer& Timer() { return m_timer; }
    const RunOptions& Options() const { return m_options; }

    // ---- Members (public: the loops, the screens and the step code use them) ----
    void* g_hInstance = nullptr;
    plat::Window* g_hWnd = nullptr;
    bool g_bActive = false;
    bool g_bStarted = false;
    bool g_bExit = false;
    bool g_bClosing = false;
    float g_fScreenWidth = 0.0f;
    float g_fScreenHeight = 0.0f;
    int32_t g_nWorkAreaWidth = 0;
    int32_t g_nWorkAreaHeight = 0;
    int32_t g_nState = kStateNone;
    KV3::CGCountedRef<KV3::CStrLocTable> g_pSettings;
    KV3::CGCountedRef<KV3::CGERenderer> g_pRenderer;
    KV3::CGCountedRef<KV3::CGUIManager3> g_pGUIManager;
    bool g_bInputEnabled = true;
    bool g_bFadeActive = false;
    KV3::CGCountedRef<KV3::CGERFadePostEffect> g_pFadeEffect;
    KV3::CGCountedRef<KV3::CGSndManager> g_pSndManager;
    KV3::CGString g_strExeFolder;
    KV3::CGString g_strDataFolder;
    KV3::CGString g_strAudioFolder;
    KV3::CGString g_strUserFolder;
    KV3::CGString g_strShaderFolder;
    KV3::CGString g_strLangFolder;
    KV3::CGString g_strLangExtrasFolder;
    KV3::CGCountedRef<KV3::CLangXmlParser> g_pLanguages;
    bool g_bLoadingLevel = false;
    bool g_bSaving = false;
    KV3::CGCountedRef<KV3::CGLevel> g_pLevel;
    KV3::CGCountedRef<KV3::CGLevel> g_pEvidenceLevel;
    KV3::CGCountedRef<KV3::CGLevel> g_pHouseLevel;
    float g_fLevelEndCountdown = 0.0f;
    float g_fLevelEndWait = 0.0f;
    KV3::CGCountedRef<KV3::CStrLocTable> g_pStepScript;
    bool g_bStepPending = false;
    KV3::CGCountedRef<KV3::CGMovie> g_pLogoMovie;
    float g_fLogoTime = 0.0f;
    KV3::CGCountedRef<KV3::CGERTexture> g_pLogoTexture;
    float g_fLogoUScale = 0.0f;
    float g_fLogoVScale = 0.0f;
    CAntiClickeffect g_antiClick;
    uint32_t g_nQuickClicks = 0;
    float g_fQuickClickTime = 0.0f;
    bool g_bClickPenalty = false;
    float g_fAutosaveCountdown = kAutosaveInterval;
    float g_fTotalPlayTime = 0.0f;
    int32_t g_nMovieWarmupFrames = 0;
    bool g_bNoSoundCard = false;
    double g_dCloseTime = 0.0;
    float g_fTimeScale = 1.0f;
    KV3::CGCountedRef<KV3::CStrLocTable> g_pMoreGamesTable;
    bool g_bSlowVideo = false;
    bool g_bVideoTested = false;
    bool g_bInputBlocked = false;
    // A switch between full screen and a window is under way.
    bool g_bSwitchingMode = false;

private:
    void WorkOutFolders();
    void ReadScreenMetrics();
    void LoadSettings();
    bool LoadLanguages();
    bool CreateRenderer(void* instance, plat::Window* window);
    void CreateSoundManager();
    void CreateGUIManager();
    void FinishStartup();
    void SetWindowTitle();
    void EnterLogoPicture(const char16_t* png, const char16_t* jpg);
    void StartLogoMovie();
    void ReleaseLogoMovie();
    void GoToMainMenuFromMovie();
    void LogoClick();
    void LogoMovieClick();
    void LogoEscape();
    void UpdateState(float dt);
    void UpdateLogoHold(float dt);
    void UpdateLogoMovie(float dt, int32_t nextState);
    void UpdateLevelPlay(float dt);
    void UpdateLevelEnd(float dt);
    bool IsFadeFinished() const;
    void CleanLevelState();
    void RenderLogo();
    void DrawLogoPicture(KV3::CGERenderer& renderer, const KV3::CGRect& rect);
    void RenderPauseOverlay();
    void DrawPauseTexts(int32_t width, int32_t height);
    bool MouseReachesGUI() const;
    bool IsCountingSearch();

    RunOptions m_options;
    KV3::CGFrameTimer m_timer;
    std::unique_ptr<KV3::CGERCursorList> m_pCursorList;
    IMainLogicHooks m_defaultHooks;
    IMainLogicHooks* m_pHooks = &m_defaultHooks;
    int32_t m_nExitCode = 0;
    std::u16string m_strStartFailure;
    // The second press of a double click on a find is dropped.
    CFindDoubleClick m_findDoubleClick;
    // So is the second press of a double click on the window its first
    // press opened.
    CWindowDoubleClick m_windowDoubleClick;
};

// The one application object while it exists.
extern CMainLogic* g_pMainLogic;
// The per-user folder, copied at start-up for the profile code.
extern KV3::CGString g_strProfileFolder;
