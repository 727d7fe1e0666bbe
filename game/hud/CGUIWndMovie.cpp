/*
 * Plays one movie in its own window and returns when it ends or is skipped. RunWindow opens the
 * window, loads the movie and runs the modal loop, while OnMessage turns keys, buttons and the
 * movie's end into EndLoop. The intro variant shares this path and replaces only the ending and
 * the award.
 */
#include "game/hud/CGUIWndMovie.h"

#include "foundation/StrFunctions.h"
#include "gui/CGUIManager3.h"
#include "gui/CGUIMovie3.h"
#include "gui/CGUIWnd3.h"
#include "scene/CGUIMessageArray.h"

using namespace KV3;

namespace {

// Equal ignoring the case of A-Z only.
bool SameIgnoringAsciiCase(const char16_t* a, const char16_t* b) {
    auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; };
    for (; *a && *b; ++a, ++b) {
        if (fold(*a) != fold(*b)) return false;
    }
    // True only if both strings ended together: m0.vs and m0.vsx differ here.
    return *a == *b;
}

}  // namespace

CGUIMovie3* CGUIWndMovie::Movie() const { return dynamic_cast<CGUIMovie3*>(Find(u"movie_2")); }

int32_t CGUIWndMovie::Run(CGUIManager3* gui, const char16_t* file, bool skippable, bool fadeIn, bool fadeOut) {
    return RunWindow(gui, file, skippable, kWindowFlags, fadeIn, fadeOut);
}

int32_t CGUIWndMovie::RunWindow(CGUIManager3* gui, const char16_t* file, bool skippable, uint32_t flags, bool fadeIn,
                                bool fadeOut) {
    if (!gui || !file || !*file) return 0;
    m_pGUI = gui;
    if (!gui->OpenWindow(kWindowFile, this, flags)) return 0;
    ShowAt(u"wnd_movie\\c_right\\btn_next", false);
    ShowAt(u"wnd_movie\\c_left\\btn_x", skippable);
    // Cleared before the movie starts, so a skip from an earlier run cannot cost this one its
    // achievement.
    m_bSkipped = false;
    m_bCountsForAchievement = false;
    m_host.ChangeToDataFolder();
    CGUIMovie3* movie = Movie();
    const bool loaded = movie && movie->LoadMovie(file, nullptr, 0);
    if (loaded) movie->SetDefaultMovieSize();
    m_bCountsForAchievement = SameIgnoringAsciiCase(file, u"m0.vs");
    PeekControl()->SetVisibleFlag(true);
    int32_t result = 0;
    if (loaded) {
        // The movie plays during the fade-in; an end reached meanwhile
        // must not be lost, so the loop is armed first and runs only when
        // nothing has ended it yet.
        m_nOpenCount = 1;
        if (fadeIn) m_host.FadeScreen(1);
        if (m_nOpenCount > 0) result = m_host.RunModalLoop(*this);
        if (fadeOut) m_host.FadeScreen(0);
    }
    Close();
    return result;
}

void CGUIWndMovie::EndLoop() { m_nOpenCount = 0; }

int32_t CGUIWndMovie::OnMessage(const CGUIMessage3& message) {
    CGUIMovie3* movie = Movie();
    switch (message.m_nMsgID) {
        case GUIMsg_KeyEsc:
            // Set even when only a chunk is passed, so a movie that then plays to its end earns
            // nothing.
            m_bSkipped = true;
            // In the last chunk the advance counts as its end.
            if (!movie || !movie->AdvanceChunk()) EndLoop();
            return 1;
        case GUIMsg_MovieCtrlPlayEnd:
            EndLoop();
            if (AwardsAchievement() && m_bCountsForAchievement && !m_bSkipped) {
                m_hud.QueueAchievement(kVideoAchievement, 4.0f);
            }
            return 1;
        case GUIMsg_Command:
            break;
        default:
            return 0;
    }
    if (IsControl(message, u"btn_x")) {
        PlaySound(u"button_click");
        m_bSkipped = true;
        EndLoop();
        return 1;
    }
    if (IsControl(message, u"btn_next") || IsControl(message, u"movie_scr")) {
        PlaySound(u"button_click");
        m_bSkipped = true;
        // A failed skip, or a missing movie control, ends the screen so that the player is not
        // stuck in it.
        if (!movie || !movie->Skip()) EndLoop();
        return 1;
    }
    return 0;
}

// ---- Intro ----

int32_t CGUIWndIntroMovie::Run(CGUIManager3* gui, const char16_t* file, bool skippable) {
    // Names this class's own kWindowFlags, 3, because the constant is not virtual and the base Run
    // would pass 11.
    return RunWindow(gui, file, skippable, kWindowFlags, true, false);
}

void CGUIWndIntroMovie::EndIntro() {
    if (m_pGUI) {
        CGCountedRef<CGUIWnd3> menu;
        menu.Adopt(m_pGUI->FindWindow(kMenuWindow));
        // The menu must be visible before the fade starts, or nothing would appear behind the
        // vanishing movie.
        if (menu) menu->SetVisibleFlag(true);
    }
    FadeOut(true);
}
