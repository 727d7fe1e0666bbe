// The state machine of the application object and its per-frame update.
#include "audio/CGSndManager.h"
#include "foundation/GLog.h"
#include "foundation/SearchFolders.h"
#include "game/CMainLogic.h"
#include "game/MainLoop.h"
#include "gui/CGUIManager3.h"
#include "movie/CGMovie.h"
#include "movie/CGVideo2Clip.h"
#include "movie/VideoQuality.h"
#include "platform/os/Message.h"
#include "render/CGERPostEffect.h"
#include "render/CGERTexture.h"
#include "render/CGERenderer.h"
#include "scene/CGLevel.h"

using namespace KV3;

namespace {

// Runs the game as a state machine on g_nState: two logo pictures, the logo movie, the main menu
// and level play. SetState cleans up the state being left and enters the next; Update runs once
// per due frame, and through UpdateState it watches fades, countdowns and the movie and moves on
// when they end. Clicks and Escape take the same transitions early. BeginPlay marks a story step
// as pending, and Update has it run. CleanCurGameState picks its work by the old g_nState, so it
// must run before a state of another kind is stored there.
constexpr char16_t kMenuMusic[] = u"Music\\music_block_menu.xml";
constexpr int32_t kVideoTestFrames = 12;
// Twelve frames in 0.3 seconds is 25 milliseconds a frame, or 40 frames a second; a machine that
// decodes more slowly than that on average counts as slow.
constexpr double kSlowVideoSeconds = 0.3;
constexpr int32_t kPixelFormatBgr24 = 4;

// Relies on the six logo states having consecutive numbers, as does the step to g_nState + 1 in
// UpdateState and UpdateLogoHold.
bool IsLogoPictureState(int32_t state) { return state >= kStateLogo1FadeIn && state <= kStateLogo2FadeOut; }

}  // namespace

void CMainLogic::SetState(int32_t state) {
    if (state == g_nState) return;
    CleanCurGameState();
    // Cleaning up a level delivers window messages, so an exit may be under way by now. Then
    // nothing new is entered and the old state number stays.
    if (g_bExit) return;
    // Stored before the switch, because EnterLogoPicture reads g_nState to tell which fade to
    // start.
    g_nState = state;
    switch (state) {
        case kStateLogo1FadeIn:
        case kStateLogo1Show:
        case kStateLogo1FadeOut:
            // All three states ask for the picture, since CleanCurGameState released it on the way
            // from one to the next.
            EnterLogoPicture(u"logo_1.png", u"logo_1.jpg");
            // Decoding holds up the frame, so the test runs while the picture stands still and not
            // during a fade.
            if (state == kStateLogo1Show) TestVideoSpeed();
            // Without a picture there is nothing to fade. The hold state is set directly, and
            // UpdateLogoHold moves on from it at its next update.
            if (!g_pLogoTexture) g_nState = kStateLogo1Show;
            break;
        case kStateLogo2FadeIn:
        case kStateLogo2Show:
        case kStateLogo2FadeOut:
            // Played on the fade-in alone, so the two later states of this logo do not start it
            // again. StartLogoMovie stops it.
            if (state == kStateLogo2FadeIn && g_pSndManager) g_pSndManager->PlaySound(u"logo_bear");
            EnterLogoPicture(u"logo_2.png", u"logo_2.jpg");
            if (!g_pLogoTexture) g_nState = kStateLogo2Show;
            break;
        case kStateLogoMovie:
            StartLogoMovie();
            break;
        case kStateMainMenu:
            if (g_pSndManager) g_pSndManager->PlayMusicList(kMenuMusic);
            if (g_pRenderer) g_pRenderer->SetCursor(u"default");
            m_pHooks->RunMainMenu(false, false);
            break;
        case kStateMainMenuFadeIn:
            if (g_pSndManager) g_pSndManager->PlayMusicList(kMenuMusic);
            if (g_pRenderer) g_pRenderer->SetCursor(u"default");
            m_pHooks->RunMainMenu(true, false);
            // Fading in and coming from the intro are only ways of opening the menu; once it has
            // been opened, both go on as the plain menu state.
            g_nState = kStateMainMenu;
            break;
        case kStateMainMenuIntro:
            if (g_pRenderer) g_pRenderer->SetCursor(u"default");
            m_pHooks->RunMainMenu(false, true);
            if (g_pSndManager) g_pSndManager->PlayMusicList(kMenuMusic);
            g_nState = kStateMainMenu;
            break;
        default:
            break;
    }
}

// States 1-6: the picture, its hold time and, for the fading states, the
// fade that starts with it.
void CMainLogic::EnterLogoPicture(const char16_t* png, const char16_t* jpg) {
    g_fLogoTime = kLogoHoldSeconds;
    g_fLogoUScale = 1.0f;
    g_fLogoVScale = 1.0f;
    if (g_pRenderer && !g_pLogoTexture) {
        Dir_SetCurrent(g_strExeFolder.GetText(), true);
        // The png is tried first, and the jpg only when that gave no texture.
        for (const char16_t* name : {png, jpg}) {
            g_pLogoTexture.Adopt(g_pRenderer->GetTexture(plat::gfx::Format::A8R8G8B8, 1, plat::gfx::Pool::Managed, 1,
                                                         true, name, nullptr));
            if (g_pLogoTexture) break;
        }
        if (g_pLogoTexture) {
            const CGVector2 scale = g_pLogoTexture->GetUVScale();
            g_fLogoUScale = scale.x;
            g_fLogoVScale = scale.y;
        }
    }
    const bool fadeIn = g_nState == kStateLogo1FadeIn || g_nState == kStateLogo2FadeIn;
    const bool fadeOut = g_nState == kStateLogo1FadeOut || g_nState == kStateLogo2FadeOut;
    // The hold state ends here, as does a fading state that lacks its picture or the effect.
    // g_bFadeActive then stays off, which lets UpdateState pass a fading state without waiting.
    if (!g_pLogoTexture || !g_pFadeEffect || !(fadeIn || fadeOut)) return;
    g_pFadeEffect->StartFade(fadeIn);
    g_bFadeActive = true;
    // Restarted so that the time spent loading the picture does not count as part of the fade's
    // first step.
    m_timer.Restart();
}

void CMainLogic::StartLogoMovie() {
    if (g_pSndManager) g_pSndManager->StopSound(u"logo_bear");
    ChangeToDataFolder();
    g_pLogoMovie.Adopt(CGMovie::LoadFromFile(u"Logo.vs", g_pRenderer.Peek(), g_pSndManager.Peek(),
                                             g_pGUIManager.Peek(), nullptr, 0));
    // A missing movie is no failure: UpdateLogoMovie finds none and moves on through the movie
    // states to the main menu.
    if (!g_pLogoMovie) return;
    g_pLogoMovie->m_blFullScreen = true;
    if (g_pSndManager) g_pSndManager->PlaySound(u"Brackwater_cat_logo");
    // UpdateLogoMovie lets this many updates pass before it advances the movie, so the first two
    // frames leave it at its start.
    g_nMovieWarmupFrames = 2;
    CGMovie::SetDefaultSize(g_pLogoMovie.Peek());
    g_pLogoMovie->Play();
}

void CMainLogic::ReleaseLogoMovie() {
    // Lets the call be repeated: OnGameExit makes it again after CleanCurGameState may already
    // have released the movie.
    if (!g_pLogoMovie) return;
    g_pLogoMovie->Clear();
    g_pLogoMovie.Release();
}

void CMainLogic::CleanCurGameState() {
    // Releases what the current state holds but leaves g_nState alone; storing the next state is
    // up to the caller.
    const int32_t state = g_nState;
    if (IsLogoPictureState(state)) {
        g_fLogoTime = 0.0f;
        g_pLogoTexture.Release();
        if (g_pRenderer) g_pRenderer->FreeUnusedResources();
        return;
    }
    switch (state) {
        case kStateLogoMovie:
        case kStateLogoMovieEnded:
            if (g_pSndManager) g_pSndManager->StopSound(u"Brackwater_cat_logo");
            // This also happens on the step from kStateLogoMovie to kStateLogoMovieEnded. The
            // ended state therefore finds no movie and goes on to the menu at its next update.
            ReleaseLogoMovie();
            if (g_pRenderer) g_pRenderer->FreeUnusedResources();
            break;
        case kStateMainMenu:
        case kStateMainMenuFadeIn:
        case kStateMainMenuIntro:
            m_pHooks->CloseMainMenu();
            break;
        case kStateLevel:
            CleanLevelState();
            break;
        default:
            break;
    }
}

void CMainLogic::CleanLevelState() {
    GLog_Write(nullptr, u"\nCleanCurGameState( <GameLevelScenario> ): started\n");
    const double start = m_timer.GetSeconds();
    StopClickPenalty();
    m_pHooks->CloseBorder();
    // The GUI manager has to forget the level before it is released below, or it would keep a
    // pointer to it.
    if (g_pGUIManager) g_pGUIManager->SetLevel(nullptr);
    if (g_pLevel) {
        // CleanUp delivers window messages through its callback, so input is blocked for as long
        // as the level is only partly there.
        g_bInputBlocked = true;
        g_pLevel->CleanUp(PumpMessagesStep);
        g_pLevel.Release();
        g_bInputBlocked = false;
    }
    GLog_Write(nullptr, u"\nCleanCurGameState( <GameLevelScenario> ): Clean time = %f\n\n",
               m_timer.GetSeconds() - start);
}

void CMainLogic::TestVideoSpeed() {
    // Runs once per session. Without a renderer it returns before the tested mark is set, so a
    // later call may still do the test.
    if (g_bVideoTested || !g_pRenderer) return;
    g_bSlowVideo = false;
    ChangeToDataFolder();
    CGVideo2Clip* clip = new CGVideo2Clip();
    clip->Open(u"Intro.ogv", kPixelFormatBgr24, false);
    if (clip->IsOpen()) {
        const double start = m_timer.GetSeconds();
        for (int32_t i = 0; i < kVideoTestFrames; ++i) clip->DecodeNextFrame();
        if (m_timer.GetSeconds() - start > kSlowVideoSeconds) g_bSlowVideo = true;
    }
    // Also reached when the clip did not open; the slow flag is then still false, and that is what
    // is passed on.
    Video_SetLowQuality(g_bSlowVideo);
    clip->Release();
    g_bVideoTested = true;
}

int32_t CMainLogic::Update(float dt) {
    // The scaled time drives everything below: at a scale of 2, a frame of 0.016 seconds counts as
    // 0.032. RunFrame has already counted play time and the autosave with the unscaled value.
    dt *= g_fTimeScale;
    if (g_pRenderer) g_pRenderer->Update(dt);
    if (g_pSndManager) g_pSndManager->Update(dt);
    if (g_pGUIManager) g_pGUIManager->Update(dt);
    if (g_bFadeActive && g_pFadeEffect) g_pFadeEffect->Update(dt);
    m_pHooks->AdvanceProfileClocks(dt, g_nState);
    UpdateState(dt);
    // Follows UpdateState, so a step that BeginPlay marks at the end of a level is run within the
    // same update.
    if (g_bStepPending) m_pHooks->RunPendingStep();
    return 0;
}

bool CMainLogic::IsFadeFinished() const {
    // Reports false when there is no effect, so a caller that waits on it must also look at
    // g_bFadeActive, as UpdateState does.
    return g_pFadeEffect && g_pFadeEffect->GetState() == CGERPostEffect::kFinished;
}

void CMainLogic::UpdateState(float dt) {
    switch (g_nState) {
        case kStateLogo1FadeIn:
        case kStateLogo1FadeOut:
        case kStateLogo2FadeIn:
        case kStateLogo2FadeOut:
            if (IsFadeFinished() || !g_bFadeActive) {
                // Cleared before SetState, because entering another fading state sets it again;
                // clearing it afterwards would cut that new fade off.
                g_bFadeActive = false;
                // Counts on the order of the states: a fade-in is followed by its hold, and the
                // first logo's fade-out by the second logo's fade-in.
                SetState(g_nState + 1);
            }
            break;
        case kStateLogo1Show:
        case kStateLogo2Show:
            UpdateLogoHold(dt);
            break;
        case kStateLogoMovie:
            UpdateLogoMovie(dt, kStateLogoMovieEnded);
            break;
        case kStateLogoMovieEnded:
            UpdateLogoMovie(dt, kStateMainMenuIntro);
            break;
        case kStateLevel:
            UpdateLevelPlay(dt);
            break;
        default:
            break;
    }
}

// States 2 and 5: the picture's hold; without a picture the fades are
// skipped too.
void CMainLogic::UpdateLogoHold(float dt) {
    const bool first = g_nState == kStateLogo1Show;
    if (!g_pLogoTexture) {
        g_fLogoTime = 0.0f;
        // Jumps over the fade-out of the missing picture, from the first logo to the second and
        // from the second to the movie.
        SetState(first ? kStateLogo2FadeIn : kStateLogoMovie);
        return;
    }
    g_fLogoTime -= dt;
    if (g_fLogoTime <= 0.0f) SetState(g_nState + 1);
}

void CMainLogic::UpdateLogoMovie(float dt, int32_t nextState) {
    if (g_pLogoMovie) {
        if (g_nMovieWarmupFrames > 0) {
            --g_nMovieWarmupFrames;
            return;
        }
        // A result other than 0 means the movie is still running, so the state stays. Without a
        // movie the next state follows at once.
        if (g_pLogoMovie->Update(dt) != 0) return;
    }
    SetState(nextState);
}

void CMainLogic::UpdateLevelPlay(float dt) {
    if (g_bClickPenalty) {
        g_antiClick.Tick(dt);
        if (g_antiClick.IsFinished()) StopClickPenalty();
    }
    // While a level is ending, the click count, the autosave and the usual achievement display
    // below are all skipped.
    if (g_fLevelEndCountdown > 0.0f) {
        UpdateLevelEnd(dt);
        return;
    }
    if (g_nQuickClicks > 0) {
        g_fQuickClickTime += dt;
        // The count of quick clicks lapses once more than one second has been added up.
        if (g_fQuickClickTime > 1.0f) g_nQuickClicks = 0;
    }
    // RunFrame takes the frame time off the countdown, which may run below zero while the level's
    // logic is busy. The save then happens on the first update that finds it idle.
    if (g_pLevel && g_fAutosaveCountdown <= 0.0f && g_pLevel->IsLogicIdle()) {
        // Restarted before the save as well: a loop the save runs (the box
        // that tells of a failed save) updates the game and must not find
        // the autosave still due.
        g_fAutosaveCountdown = kAutosaveInterval;
        m_pHooks->SaveCurrentLevel();
        // Set again because loop turns run during the save take their time off the countdown; the
        // next interval starts in full from here.
        g_fAutosaveCountdown = kAutosaveInterval;
    }
    if (!m_pHooks->IsBorderMoviePlaying()) m_pHooks->AdvanceAchievements(dt);
}

// A completed level counts down before it ends; queued achievements are
// shown first, each at once. The countdown is held only while the frame can
// show them: a scene that never shows achievements waits a bounded time, then
// the end earns what is left silently, so the level always ends. The story
// then goes on with its next step (a closing movie, the next level, the
// chapter's end); without one the main menu follows.
void CMainLogic::UpdateLevelEnd(float dt) {
    g_fLevelEndCountdown -= dt;
    const bool queued = m_pHooks->HasQueuedAchievements();
    const bool ready = m_pHooks->IsFrameReadyForAchievements();
    if (queued && ready) {
        m_pHooks->AdvanceAchievements(100.0f);
        // Leaves at least three seconds after an achievement is shown: with 0.5 left the countdown
        // goes back to 3, while 4 would stay as it is.
        if (g_fLevelEndCountdown < 3.0f) g_fLevelEndCountdown = 3.0f;
    }
    if (g_fLevelEndCountdown > 0.0f) return;
    // Each time the countdown runs out with achievements that cannot be shown, one more second is
    // granted and counted. Were the limit 5, five such seconds would be added and the sixth expiry
    // would end the level.
    if (queued && !ready && g_fLevelEndWait < kLevelEndMaxWait) {
        g_fLevelEndWait += 1.0f;
        g_fLevelEndCountdown = 1.0f;
        return;
    }
    g_fLevelEndWait = 0.0f;
    if (g_pLevel) g_pLevel->SetInputEnabled(false);
    // Well below zero, so that an update run from inside one of the calls below does not start the
    // level's end a second time.
    g_fLevelEndCountdown = -1000.0f;
    // Comes before the save, so that the achievements are already earned when the level is saved.
    m_pHooks->EarnQueuedAchievements();
    FadeScreen(false);
    m_pHooks->SaveCurrentLevel();
    if (!m_pHooks->AdvanceStory()) {
        g_bStepPending = false;
        SetState(kStateMainMenuFadeIn);
        return;
    }
    BeginPlay();
}

void CMainLogic::BeginPlay() {
    g_bStepPending = true;
    // Play is already starting and the old state has been cleaned up, so marking the step is
    // enough.
    if (g_nState == kStatePlayStarting) return;
    // Has to precede the new state number, by which the cleanup would no longer recognise the
    // level or menu being left.
    CleanCurGameState();
    if (!g_bExit) g_nState = kStatePlayStarting;
}

// ---- Logo reactions to input ----

void CMainLogic::LogoClick() {
    const int32_t state = g_nState;
    if (state >= kStateLogo1FadeIn && state <= kStateLogo1FadeOut) {
        // The click may skip the hold state that normally runs this test, so it is made here; if
        // it has already run, the call returns at once.
        TestVideoSpeed();
        SetState(kStateLogo2FadeIn);
    } else if (state >= kStateLogo2FadeIn && state <= kStateLogo2FadeOut) {
        CleanCurGameState();
        g_nState = kStateLogoMovie;
        StartLogoMovie();
    } else if ((state == kStateLogoMovie || state == kStateLogoMovieEnded) && g_pLogoMovie) {
        LogoMovieClick();
    }
}

// The logo movie is a film the player may skip: while it plays a click does
// what Escape does (on to its next chunk, past the last one out of the
// state); one that waits at its end is left.
void CMainLogic::LogoMovieClick() {
    if (g_pLogoMovie->IsPlaying()) {
        LogoEscape();
    } else if (g_nState == kStateLogoMovie) {
        SetState(kStateLogoMovieEnded);
    } else {
        GoToMainMenuFromMovie();
    }
}

void CMainLogic::GoToMainMenuFromMovie() { SetState(kStateMainMenuFadeIn); }

void CMainLogic::LogoEscape() {
    if (!g_pLogoMovie) return;
    if (g_nState != kStateLogoMovie && g_nState != kStateLogoMovieEnded) return;
    // A result other than 0 means the movie went on to another chunk, so the state stays. Only
    // past the last chunk does Escape leave it.
    if (g_pLogoMovie->NextChunk() != 0) return;
    if (g_nState == kStateLogoMovie) {
        SetState(kStateLogoMovieEnded);
    } else {
        GoToMainMenuFromMovie();
    }
}

// ---- Movies ----

void CMainLogic::PlayMovie(CGUIManager3* gui, const char16_t* file, uint32_t flags) {
    if (!gui || !file) return;
    if (g_pRenderer) g_pRenderer->SetCursor(u"default");
    // UpdateLevelPlay holds achievements back while this is set.
    m_pHooks->SetBorderMoviePlaying(true);
    if (g_pLevel) {
        g_pLevel->SetInputEnabled(false);
        // The flags are bits: 8 pauses the level, 16 pauses the sound players, and the lowest
        // three go to the movie screen. A value of 26, which is 16 + 8 + 2, pauses both and passes
        // 2 on.
        if (flags & 8) g_pLevel->Pause();
    }
    gui->EnableLevelDraw(false);
    gui->EnableLevelOverlayDraw(false);
    ChangeToDataFolder();
    if ((flags & 16) && g_pSndManager) g_pSndManager->PausePlayers();
    // The lines after this call undo the ones before it, so it has to return only when the movie
    // is over. g_pLevel is tested anew there instead of relying on the earlier test.
    m_pHooks->RunMovieScreen(file, flags & 7);
    gui->EnableLevelDraw(true);
    gui->EnableLevelOverlayDraw(true);
    if (g_pSndManager) g_pSndManager->ResumePlayers();
    if (g_pLevel) {
        g_pLevel->Resume();
        g_pLevel->SetInputEnabled(true);
    }
}

void CMainLogic::PlayIntroMovie() {
    if (g_pRenderer) g_pRenderer->SetCursor(u"default");
    // Unlike PlayMovie this works without a GUI manager, leaves the level's input and pause alone,
    // and pauses the sound players without asking any flag.
    if (g_pGUIManager) {
        g_pGUIManager->EnableLevelDraw(false);
        g_pGUIManager->EnableLevelOverlayDraw(false);
    }
    ChangeToDataFolder();
    if (g_pSndManager) g_pSndManager->PausePlayers();
    m_pHooks->RunIntroMovieScreen(u"Intro.vs");
    if (g_pGUIManager) {
        g_pGUIManager->EnableLevelDraw(true);
        g_pGUIManager->EnableLevelOverlayDraw(true);
    }
    if (g_pSndManager) g_pSndManager->ResumePlayers();
}
