// Start-up and shutdown of the application object.
#include <string>

#include "audio/CGSndManager.h"
#include "foundation/CGDiskFile.h"
#include "foundation/CLangXmlParser.h"
#include "foundation/CStrLocTable.h"
#include "foundation/DataFileOpen.h"
#include "foundation/DataFiles.h"
#include "foundation/GLog.h"
#include "foundation/SearchFolders.h"
#include "game/CMainLogic.h"
#include "game/MainLoop.h"
#include "game/play/StepScriptCheck.h"
#include "gui/CGUIManager3.h"
#include "movie/CGMovie.h"
#include "platform/os/Display.h"
#include "platform/os/Random.h"
#include "platform/os/Text.h"
#include "platform/os/Time.h"
#include "platform/os/WebPage.h"
#include "platform/os/Window.h"
#include "render/CGERCursorList.h"
#include "render/CGERPostEffect.h"
#include "render/CGERenderer.h"
#include "render/CGImgFontR.h"
#include "scene/CGLevel.h"

using namespace KV3;

namespace {

// Brings up the services the game runs on and takes them down again, in a fixed order. StartupInit
// reads settings and languages, then builds the renderer, the sound manager and the GUI manager,
// which is handed pointers to the other two; OnGameStart then checks the step script and enters
// the first logo state. OnGameExit drops the level and story objects while those services still
// stand, and ExitCleanUp releases the services. The steps share the g_ objects and the process's
// current folder, which is set just before something is loaded by a bare name. A start step that
// cannot go on calls FailStart and returns false.
constexpr char16_t kStartupBanner[] = u"\n\t-----------------CMainLogic::StartupInit()-----------------\n";
constexpr char16_t kClosingBanner[] =
    u"\n\t+++++++++++++++++++++++++++++++++++++++++++++++++++++++++++\n\n\n";
constexpr const char16_t* kStepScriptFile = u"script_survey.map";
constexpr char16_t kExitClosingBanner[] =
    u"\n\t++++++++++++++++++++++++++++++++++++++++++++++++++++++++++\n\n\n";

// Adds no separator of its own, so the tail has to bring its leading backslash.
std::u16string Join(const CGString& folder, const char16_t* tail) { return std::u16string(folder.GetText()) + tail; }

// A language's folder name, or empty without a language.
std::u16string FolderOf(CLang* language) {
    // The empty name is what makes DefaultLanguageFolder try the first listed language.
    if (!language) return u"";
    std::u16string folder = language->GetFolder().GetText();
    // The name is copied out before this reference is given up; the language must not be used
    // afterwards.
    language->Release();
    return folder;
}

// The folder of the default language, else of the first listed one.
std::u16string DefaultLanguageFolder(CLangXmlParser* languages) {
    if (!languages) return u"";
    std::u16string folder = FolderOf(languages->GetDefault());
    // This can come back empty as well, when neither language yields a name, so the result may be
    // an empty folder.
    if (folder.empty()) folder = FolderOf(languages->GetAt(0));
    return folder;
}

// A level step's file opens as the step opens it: from the data folder
// through the search folders, under its own name or its disguised one.
bool StartupLevelFileOpens(const char16_t* level) {
    CGDiskFile file;
    // The open itself is the test and nothing is read. OnGameStart hands this function to
    // StepScript_FindFault as its check for level files.
    return DataFile_Open(file, u"CMainLogic::OnGameStart", level);
}

}  // namespace

bool CMainLogic::StartupInit(void* instance, plat::Window* window) {
    GLog_Write(nullptr, kStartupBanner);
    g_hInstance = instance;
    g_hWnd = window;
    // SetState ignores a change to the state already set, so starting from kStateNone makes the
    // first logo state count as a change.
    g_nState = kStateNone;
    // The file name map and the scramble settings are set up before LoadSettings and the later
    // loads, so those already find them in place.
    FileNameMap_Init();
    FileScramble_SetVersion();
    FileScramble_InitKey();
    FileScramble_InitSignature();
    ReadScreenMetrics();
    LoadSettings();
    // A failure in the languages skips the renderer, and either failure leaves the sound and GUI
    // managers uncreated. ExitCleanUp tests each of these pointers before using it.
    if (!LoadLanguages() || !CreateRenderer(instance, window)) return false;
    CreateSoundManager();
    g_pSettings->GetInt(u"NotFirstTimeRun", 0);
    // Set before FinishStartup, whose call of ApplyLanguageFolder saves the settings, so the mark
    // is written during this same start.
    g_pSettings->SetInt(u"NotFirstTimeRun", 1);
    CreateGUIManager();
    FinishStartup();
    GLog_Write(nullptr, kClosingBanner);
    return true;
}

void CMainLogic::ReadScreenMetrics() {
    const plat::DisplayMode desktop = plat::DesktopDisplayMode();
    g_fScreenWidth = static_cast<float>(desktop.width);
    g_fScreenHeight = static_cast<float>(desktop.height);
    const plat::ScreenRect workArea = plat::WorkArea();
    g_nWorkAreaWidth = workArea.Width();
    g_nWorkAreaHeight = workArea.Height();
}

void CMainLogic::LoadSettings() {
    // The table exists before the file is read and the result of the load is not checked. Without
    // a settings file the later reads fall back on the defaults passed with them.
    g_pSettings.Adopt(new CStrLocTable());
    Dir_SetCurrent(g_strUserFolder.GetText(), true);
    CStrLocTable::Load(u"settings.cfg", g_pSettings.Peek(), false);
    // Carried across runs: RunFrame adds the time of its frames and SaveSettings writes the sum
    // back. With 3600 stored, a minute of play leaves 3660.
    g_fTotalPlayTime = g_pSettings->GetFloat(u"TotalPlayTime", 0.0f);
}

// Without any language the game cannot go on: the start ends cleanly.
bool CMainLogic::LoadLanguages() {
    // Load is given no path, so the program's own folder is made current first.
    Dir_SetCurrent(g_strExeFolder.GetText(), true);
    g_pLanguages.Adopt(new CLangXmlParser());
    g_pLanguages->Load();
    // The number of languages decides, not a result of Load, so a missing file and an empty list
    // end the same way.
    if (g_pLanguages->GetCount() > 0) return true;
    GLog_Write(nullptr, u"CMainLogic::StartupInit(): no language is listed in \"languages.xml\"");
    FailStart(u"The game cannot start: no language is listed in \"languages.xml\" (the file is missing or "
              u"damaged).");
    return false;
}

// The renderer with this object as its callback, then the cursor table.
bool CMainLogic::CreateRenderer(void* instance, plat::Window* window) {
    plat::gfx::DriverOptions driver;
    driver.backend = m_options.nullDevice ? plat::gfx::Backend::Null : plat::gfx::Backend::Gl;
    driver.recording = false;
    g_pRenderer.Adopt(GERender_CreateGERenderer(this, instance, window, driver));
    if (!g_pRenderer) {
        GLog_Write(nullptr, u"GERender_CreateGERenderer() failed!");
        FailStart(u"The game cannot start: its drawing (OpenGL 3.3) cannot be set up. The log \"Harrowmere.log\" in " +
                  std::u16string(g_strUserFolder.GetText()) + u" says why.");
        return false;
    }
    ChangeToDataFolder();
    // This object owns the cursor list and the renderer gets a bare pointer to it, so the list has
    // to outlive its use there; ExitCleanUp detaches it before destroying it. It is attached
    // before the table is loaded and a cursor is chosen by name.
    m_pCursorList = std::make_unique<CGERCursorList>(g_pRenderer.Peek());
    g_pRenderer->SetCursorList(m_pCursorList.get());
    g_pRenderer->LoadCursorTable();
    g_pRenderer->SetCursor(u"default");
    return true;
}

// A sound system that cannot start leaves the game silent.
void CMainLogic::CreateSoundManager() {
    g_bNoSoundCard = false;
    g_pSndManager.Adopt(new CGSndManager());
    // A failed Initialize only sets the flag. The manager stays in place, so the calls below and
    // those elsewhere still have an object to go to.
    if (!g_pSndManager->Initialize(g_strAudioFolder.GetText())) g_bNoSoundCard = true;
    // Groups 1, 2 and 4 take the music, effects and voice settings. Without a stored value music
    // and effects start at 0.5 and voice at 0.7.
    g_pSndManager->SetGroupVolume(1, g_pSettings->GetFloat(u"SoundMusic", 0.5f));
    g_pSndManager->SetGroupVolume(2, g_pSettings->GetFloat(u"SoundFX", 0.5f));
    g_pSndManager->SetGroupVolume(4, g_pSettings->GetFloat(u"SoundVoice", 0.7f));
    Dir_SetCurrent(g_strAudioFolder.GetText(), true);
    g_pSndManager->LoadSoundTable();
}

void CMainLogic::CreateGUIManager() {
    ChangeToDataFolder();
    g_pGUIManager.Adopt(new CGUIManager3());
    g_pGUIManager->EnableWideScreen();
    // The GUI manager is given plain pointers to the sound manager and the renderer, so both must
    // exist by now, and ExitCleanUp releases the GUI manager before either of them.
    g_pGUIManager->Init(g_pSndManager.Peek(), g_pRenderer.Peek(), g_strDataFolder.GetText());
}

// The language folder with its tables, the system font, the title, the
// generator, the fade and the more-games table.
void CMainLogic::FinishStartup() {
    const char16_t* local = g_pSettings->GetString(u"LocalFolder");
    // The name is copied because ApplyLanguageFolder writes the LocalFolder entry anew. Only a
    // null setting picks the default here; an empty one goes on and is replaced inside
    // ApplyLanguageFolder.
    const std::u16string folder = local ? std::u16string(local) : DefaultLanguageFolder(g_pLanguages.Peek());
    ApplyLanguageFolder(folder.c_str());
    // Asked for after ApplyLanguageFolder, which loads fonts.loc. The reference that GetFont
    // returns is given back once the renderer has been handed the font.
    if (CGImgFontR* font = g_pGUIManager->GetFont(u"Font_system")) {
        g_pRenderer->SetSystemFont(font);
        font->Release();
    }
    SetWindowTitle();
    // A seed given in the options makes the random sequence repeatable. The test is for its
    // presence, so a given seed of 0 is used too; otherwise the tick count serves.
    plat::Random::Seed(m_options.seed ? *m_options.seed : plat::TickCount());
    g_bFadeActive = false;
    // The logo states fade through this effect, so it is made before OnGameStart enters the first
    // of them. EnterLogoPicture starts no fade without it.
    g_pFadeEffect.Adopt(new CGERFadePostEffect());
    g_pFadeEffect->SetRenderer(g_pRenderer.Peek());
    g_strProfileFolder.Assign(g_strUserFolder);
    g_pMoreGamesTable.Adopt(new CStrLocTable());
    Dir_SetCurrent(g_strExeFolder.GetText(), true);
    CStrLocTable::Load(u"mgurl.loc", g_pMoreGamesTable.Peek(), false);
}

void CMainLogic::SetWindowTitle() {
    if (!g_hWnd || !g_pGUIManager) return;
    g_hWnd->SetTitle(g_pGUIManager->Localize(u"AppWndTitle"));
}

// Switches the whole game to one language: settles on a folder, stores it in the settings,
// rebuilds the search folders and then has the tables, textures, sounds and levels read again. It
// serves the start as well as a later change, which is why each object is tested before use.
void CMainLogic::ApplyLanguageFolder(const char16_t* name) {
    std::u16string folder = name ? name : u"";
    // Changing into the folder is also the test that it exists: with the program in C:\Game, the
    // name French is accepted if C:\Game\French can be entered. The fallback name is not tested
    // this way.
    if (folder.empty() || !Dir_SetCurrent(Join(g_strExeFolder, (u"\\" + folder).c_str()).c_str(), true)) {
        folder = DefaultLanguageFolder(g_pLanguages.Peek());
    }
    g_strLangFolder.Assign(folder.c_str());
    if (g_pSettings) {
        g_pSettings->SetString(u"LocalFolder", folder.c_str());
        // SaveSettings moves to the user folder, so nothing below may count on the language folder
        // being the current one.
        SaveSettings();
    }

    const std::u16string exe = g_strExeFolder.GetText();
    const std::u16string language = exe + u"\\" + folder;
    const std::u16string guide = exe + u"\\StrategyGuide\\" + folder;
    const std::u16string audio = g_strAudioFolder.GetText();
    g_strLangExtrasFolder.Assign((language + u"\\Extras").c_str());
    // The list is rebuilt from nothing so that no folder of the previous language stays in it. For
    // French it begins with French, French\Extras and the shared Extras under the program's
    // folder; the three audio folders are the same for every language.
    SearchFolders_Clear();
    for (const std::u16string& path :
         {language, language + u"\\Extras", exe + u"\\Extras", guide, guide + u"\\screens",
          exe + u"\\StrategyGuide\\CommonScr", audio + u"\\Speech", audio + u"\\Ambient", audio + u"\\Environmental"}) {
        SearchFolders_Add(path.c_str());
    }

    if (g_pGUIManager) {
        g_pGUIManager->LoadStringTable(u"fonts.loc", false);
        g_pGUIManager->LoadStringTable(u"strings.loc", true);
        g_pGUIManager->LoadStringTable(u"txt_hint.loc", true);
        // The title is a localized string, so it is set again after the new tables are loaded.
        SetWindowTitle();
    }
    // These reloads come after the search folders have changed, so that files looked up through
    // them are found in the new language's folders.
    if (g_pRenderer) g_pRenderer->ReloadTextures();
    if (g_pSndManager) g_pSndManager->ReloadSounds();
    if (g_pLevel) g_pLevel->OnLanguageChanged();
    if (g_pEvidenceLevel) g_pEvidenceLevel->OnLanguageChanged();
}

bool CMainLogic::SaveSettings() {
    if (!g_pSettings) return false;
    // The table gets the new time before anything can fail, so a save that does not reach the disk
    // still leaves the value for the next one.
    g_pSettings->SetFloat(u"TotalPlayTime", g_fTotalPlayTime);
    // SaveSettingsFile takes no path. Giving up here keeps the settings from being written into
    // whatever folder happens to be current.
    if (!Dir_SetCurrent(g_strUserFolder.GetText(), true)) {
        GLog_Write(nullptr, u"CMainLogic::SaveSettings() ->> can't change to the user folder <%s>",
                   g_strUserFolder.GetText());
        return false;
    }
    return g_pSettings->SaveSettingsFile();
}

bool CMainLogic::OnGameStart() {
    GLog_Write(nullptr, u"\n\t-----------------CMainLogic::OnGameStart()-----------------\n");
    // UpdateLevelPlay runs the end of a level only while this is above zero, so a negative value
    // means that no level is ending.
    g_fLevelEndCountdown = -1.0f;
    g_bStepPending = false;
    if (g_pRenderer) {
        OnDeviceInit(g_pRenderer.Peek());
        ChangeToDataFolder();
        g_antiClick.Load(g_pRenderer.Peek());
        g_pRenderer->SetCursor(u"default");
    }
    g_pStepScript.Adopt(new CStrLocTable());
    // Needed again outside the renderer branch: the step script is opened by its bare name, and
    // without a renderer the earlier change of folder did not happen.
    ChangeToDataFolder();
    // Without its steps the game has nothing to play, and a script whose
    // steps do not read would fail only once Play is pressed: either way the
    // start ends here.
    if (!CStrLocTable::Load(kStepScriptFile, g_pStepScript.Peek(), false)) {
        GLog_Write(nullptr, u"CMainLogic::OnGameStart(): the step script \"%s\" cannot be read; the game cannot start",
                   kStepScriptFile);
        FailStart(u"The game cannot start: its step script \"" + std::u16string(kStepScriptFile) +
                  u"\" is missing or cannot be read.");
        return false;
    }
    // An empty text means no fault. With the callback, a level step whose file does not open is
    // found now; the text returned goes into both the log and the message to the player.
    const std::u16string fault = StepScript_FindFault(*g_pStepScript.Peek(), StartupLevelFileOpens);
    if (!fault.empty()) {
        GLog_Write(nullptr, u"CMainLogic::OnGameStart(): the step script \"%s\" is damaged (%s); the game cannot start",
                   kStepScriptFile, fault.c_str());
        FailStart(u"The game cannot start: its step script \"" + std::u16string(kStepScriptFile) +
                  u"\" is damaged: " + fault + u".");
        return false;
    }
    SetState(kStateLogo1FadeIn);
    GLog_Write(nullptr, kClosingBanner);
    // Set last, since RunFrame updates and draws the running game only with this flag on. Both
    // failure paths above return before it.
    g_bStarted = true;
    return true;
}

void CMainLogic::OnGameExit() {
    // Cleared first, so that a loop turn from here on no longer takes the normal update and draw
    // path while objects are being released.
    g_bStarted = false;
    GLog_Write(nullptr, u"\n\t-----------------CMainLogic::OnGameExit()-----------------\n");
    const double start = m_timer.GetSeconds();
    OpenExitWebPage();
    // Cleans up what belongs to the current state, which for kStateLevel includes the level. The
    // closes and releases below cover what is held outside its own state, such as a level kept
    // while another state is set.
    CleanCurGameState();
    // Has to follow CleanCurGameState, because CleanLevelState sets this flag back to false after
    // releasing a level.
    g_bInputBlocked = true;
    m_pHooks->CloseMainMenu();
    m_pHooks->CloseBorder();
    ReleaseLogoMovie();
    // Waiting window messages are delivered between the slow steps. This pump notes the exit code
    // of a quit message and carries on, so the shutdown is not cut short.
    PumpMessagesPlain();
    if (g_pLevel) {
        const double levelStart = m_timer.GetSeconds();
        // The level is handed the message pump as a callback, so messages can be delivered during
        // a long cleanup as well.
        g_pLevel->CleanUp(PumpMessagesStep);
        g_pLevel.Release();
        GLog_Write(nullptr, u"\n OnGameExit(): Level CleanUp() time = %f\n\n", m_timer.GetSeconds() - levelStart);
    }
    if (g_pEvidenceLevel) {
        const double levelStart = m_timer.GetSeconds();
        g_pEvidenceLevel->CleanUp(PumpMessagesStep);
        g_pEvidenceLevel.Release();
        GLog_Write(nullptr, u"\n OnGameExit(): Level Evidences CleanUp() time = %f\n\n",
                   m_timer.GetSeconds() - levelStart);
    }
    m_pHooks->ReleaseProfile();
    PumpMessagesPlain();
    g_pStepScript.Release();
    g_pMoreGamesTable.Release();
    PumpMessagesPlain();
    g_nState = kStateNone;
    GLog_Write(nullptr, u"\n\t\tOnGameExit(): time = %f\n", m_timer.GetSeconds() - start);
    GLog_Write(nullptr, kExitClosingBanner);
}

void CMainLogic::ExitCleanUp() {
    GLog_Write(nullptr, u"\n\t-----------------CMainLogic::ExitCleanUp()-----------------\n");
    const double start = m_timer.GetSeconds();
    g_antiClick.Clear();
    // The effect lets go of the renderer while the renderer still exists; that one is released
    // further down.
    if (g_pFadeEffect) g_pFadeEffect->ReleaseRenderer();
    g_pFadeEffect.Release();
    g_bFadeActive = false;
    if (g_pSettings) {
        // The save has to come before Clear, or the emptied table would be what gets written.
        SaveSettings();
        g_pSettings->Clear();
        g_pSettings.Release();
    }
    if (g_pGUIManager) {
        g_pGUIManager->CleanUp();
        g_pGUIManager.Release();
    }
    PumpMessagesPlain();
    if (g_pRenderer) {
        const double renderStart = m_timer.GetSeconds();
        // The renderer drops its bare pointer to the cursor list first. The list was built with a
        // pointer to the renderer, yet it is destroyed only after the renderer's cleanup and
        // release.
        g_pRenderer->SetCursorList(nullptr);
        g_pRenderer->CleanUp();
        g_pRenderer.Release();
        m_pCursorList.reset();
        GLog_Write(nullptr, u"\t\t\tExitCleanUp(): render_time = %f\n", m_timer.GetSeconds() - renderStart);
    }
    PumpMessagesPlain();
    if (g_pSndManager) {
        g_pSndManager->CleanUp();
        g_pSndManager.Release();
    }
    PumpMessagesPlain();
    if (g_pLanguages) {
        g_pLanguages->Clear();
        g_pLanguages.Release();
    }
    g_nState = kStateNone;
    DataFiles_Shutdown();
    GLog_Write(nullptr, u"\n\t\tExitCleanUp(): time = %f\n", m_timer.GetSeconds() - start);
    GLog_Write(nullptr, kClosingBanner);
}

// The address goes to the browser only through the platform's web-page
// opener, which refuses anything but plain http and https addresses.
static void OpenAddress(const std::u16string& address) {
    // Nothing is returned to the caller: a page that does not open leaves a line in the log, and
    // the exit or the menu simply goes on.
    switch (plat::OpenWebPage(address)) {
        case plat::WebPageResult::Refused:
            GLog_Write(nullptr, u"OpenWebPage(): refused \"%s\"", address.c_str());
            break;
        case plat::WebPageResult::Recorded:
            GLog_Write(nullptr, u"OpenWebPage(): no display, not opened \"%s\"", address.c_str());
            break;
        case plat::WebPageResult::Failed:
            GLog_Write(nullptr, u"OpenWebPage(): the system could not open \"%s\"", address.c_str());
            break;
        case plat::WebPageResult::Opened:
            break;
    }
}

void CMainLogic::OpenExitWebPage() {
    Dir_SetCurrent(g_strExeFolder.GetText(), true);
    CGDiskFile file;
    // The name is looked up just as it stands in the program's folder, with the search folders and
    // the disguised name switched off. Without the file no page is opened.
    if (!DataFile_Open(file, u"CMainLogic::OpenExitWebPage()", u"SurveyURL.txt",
                       {.confine = false, .search = false, .disguised = false})) {
        return;
    }
    CGString line;
    // One line is read, so any further lines of the file have no effect, and an empty first line
    // opens nothing.
    line.ReadLine(&file);
    file.Close();
    if (line.IsNotEmpty()) OpenAddress(line.GetText());
}

void CMainLogic::OpenMoreGamesLink(const char16_t* key) {
    // The table is gone once OnGameExit has released it, so a late call ends here. A key without
    // an address, or with an empty one, is ignored in the same way.
    if (!g_pMoreGamesTable || !key) return;
    const char16_t* address = g_pMoreGamesTable->GetString(key);
    if (!address || !*address) return;
    Dir_SetCurrent(g_strExeFolder.GetText(), true);
    OpenAddress(address);
}
