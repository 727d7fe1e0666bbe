/*
 * Runs three modal pages: achievements, a list of other games and the credits. Each Run opens its
 * window, fades in from black and stays in RunLoop until OnMessage sets m_nOpenCount to 0, then
 * closes the window and returns the loop's result. The achievements page fades out inside
 * OnMessage, while the other two fade out in Run once the loop has ended.
 */
#include "game/extras/CGUIWndInfoPages.h"

#include "game/achievements/CAchievements.h"
#include "game/profiles/CUserProfile.h"
#include "gui/CGUILevel3.h"
#include "scene/CGLevel.h"
#include "scene/CGUIMessageArray.h"

using namespace KV3;

// ---- Achievements ----

CGUIWndAchievements::CGUIWndAchievements(IHudHost& host)
    : CHudScreen(host), CLevelScreenHandler(static_cast<CGameScreen&>(*this)) {}

int32_t CGUIWndAchievements::Run(CGUIManager3* gui) {
    m_host.ChangeToDataFolder();
    if (!OpenAndShow(gui, kWindowFile, kTopPageFlags)) {
        Close();
        return 0;
    }
    auto* control = dynamic_cast<CGUILevel3*>(Find(u"level_back"));
    // Without "level_back" or its level the page still opens, only with no variables set.
    if (CGLevel* level = control ? control->PeekLevel() : nullptr) {
        level->SetUserHandler(this);
        const CUserProfile* profile = Profile();
        const uint32_t earned = profile ? profile->m_nAchievements : 0;
        // Bit n of the mask belongs to the achievement that GetNameAt(n) names. With earned = 5
        // (binary 101), variables 0 and 2 become true and the other thirty false, so nothing stays
        // set from before. The mask is unsigned, which keeps the shift to bit 31 well defined.
        for (int32_t bit = 0; bit < 32; ++bit) {
            level->SetVariableValue(CAchievements::GetNameAt(bit), ((earned >> bit) & 1u) != 0);
        }
    }
    m_host.FadeScreen(1);
    const int32_t loop = RunLoop();
    Close();
    return loop;
}

int32_t CGUIWndAchievements::OnMessage(const CGUIMessage3& message) {
    const bool escape = message.m_nMsgID == GUIMsg_KeyEsc;
    if (!escape && !(message.m_nMsgID == GUIMsg_Command && IsControl(message, u"btn_ok"))) return 0;
    PlaySound(u"button_click");
    m_host.FadeScreen(0);
    m_hud.KeepScreenBlack();
    m_nOpenCount = 0;
    return 1;
}

// ---- More games ----

CGUIWndMoreGames::CGUIWndMoreGames(IExtrasHost& host) : CHudScreen(host.Hud()), m_extras(host) {}

int32_t CGUIWndMoreGames::Run(CGUIManager3* gui) {
    if (!OpenAndShow(gui, kWindowFile, kPageFlags)) return 0;
    m_nResult = 0;
    m_host.FadeScreen(1);
    const int32_t loop = RunLoop();
    m_host.FadeScreen(0);
    Close();
    return loop;
}

int32_t CGUIWndMoreGames::OnMessage(const CGUIMessage3& message) {
    if (message.m_nMsgID == GUIMsg_KeyEsc) {
        // A repeated Escape is swallowed, so the click sounds once. The result is set only by
        // Escape; "btn_back" closes the page and leaves it at 0.
        if (m_nResult != 0) return 1;
        PlaySound(u"button_click");
        m_nResult = kEscape;
        m_nOpenCount = 0;
        return 1;
    }
    if (message.m_nMsgID != GUIMsg_Command) return 0;
    if (m_nResult != 0) return 0;
    if (IsControl(message, u"btn_back")) {
        PlaySound(u"button_click");
        m_nOpenCount = 0;
    } else if (IsControl(message, u"btn_buy_moth_1")) {
        PlaySound(u"button_click");
        m_extras.OpenMoreGamesLink(u"MothCE");
    } else if (IsControl(message, u"btn_buy_moth_7")) {
        PlaySound(u"button_click");
        m_extras.OpenMoreGamesLink(u"Moth7CE");
    }
    // The buy buttons leave m_nOpenCount alone, so the page stays open behind the link.
    return 1;
}

// ---- About ----

CGUIWndAbout::CGUIWndAbout(IHudHost& host) : CHudScreen(host) {}

int32_t CGUIWndAbout::Run(CGUIManager3* gui) {
    if (!OpenAndShow(gui, kWindowFile, kPageFlags)) return 0;
    m_nResult = 0;
    m_host.FadeScreen(1);
    const int32_t loop = RunLoop();
    m_host.FadeScreen(0);
    Close();
    return loop;
}

int32_t CGUIWndAbout::OnMessage(const CGUIMessage3& message) {
    const bool escape = message.m_nMsgID == GUIMsg_KeyEsc;
    const bool back = message.m_nMsgID == GUIMsg_Command && IsControl(message, u"btn_back");
    if (!escape && !back) return m_nResult;
    // The first closing input wins: "btn_back" arriving after Escape keeps kEscape and plays no
    // second click.
    if (m_nResult == 0) {
        PlaySound(u"button_click");
        m_nResult = escape ? kEscape : kOk;
        m_nOpenCount = 0;
    }
    return 1;
}
