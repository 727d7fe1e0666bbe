/*
 * Runs the border window shown around a played level. Open binds the window to the level and sets
 * the fills for the difficulty, and UpdateForFrame then enables buttons to suit the current frame.
 * Button commands arrive in OnMessage, which hands them to a handler that runs the chosen screen
 * before it returns, so each handler can put back afterwards what it stopped beforehand.
 * m_bNestedScreen, m_bHouseOpen and the two global flags keep a second screen or a frame update
 * from cutting in, while m_bEscapeGuard limits Escape to one menu request at a time.
 */
#include "game/hud/CGUIWndGameBorder.h"

#include "foundation/GLog.h"
#include "game/hud/CGUIWndEvidence.h"
#include "game/hud/CGUIWndPause.h"
#include "game/hud/CGUIWndStoryBook.h"
#include "game/profiles/CUserProfile.h"
#include "gamegui/CGUIInventory3.h"
#include "gamegui/CGUITargetList3.h"
#include "gui/CGUIAnim3.h"
#include "gui/CGUIFillButton3.h"
#include "gui/CGUIManager3.h"
#include "scene/CGLevel.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLogicVM.h"
#include "scene/CGUIMessageArray.h"
#include "scene/FrameFlags.h"

using namespace KV3;

bool g_bPauseMenuOpen = false;
bool g_bJournalOpen = false;

namespace {

constexpr const char16_t* kSkipFill = u"wnd_border\\container_right\\fillbtn_skip";
constexpr const char16_t* kHintFill = u"wnd_border\\container_right\\fillbtn_hint";
constexpr const char16_t* kHintContainer = u"wnd_border\\container_right\\c_hint";
constexpr const char16_t* kSkipContainer = u"wnd_border\\container_right\\c_skip";
constexpr const char16_t* kHintAnim = u"wnd_border\\container_right\\c_hint\\container_hint_fill\\anim_fill";
constexpr const char16_t* kSkipAnim = u"wnd_border\\container_right\\c_skip\\container_skip_fill\\anim_fill";
constexpr const char16_t* kHintButton = u"wnd_border\\container_right\\c_hint\\btn_hint";
constexpr const char16_t* kGuideButton = u"wnd_border\\container_right\\btn_sg";
constexpr const char16_t* kGuidePicture = u"wnd_border\\container_right\\static_SG";
constexpr const char16_t* kUIWndGameBorderInventory =
    u"wnd_border\\tabctrl_inv\\hidepanel_inv\\container_inv\\inventory_obj";
constexpr const char16_t* kUIWndGameBorderTargetList = u"wnd_border\\container_left\\hidepanel_targets\\targetlist";
constexpr const char16_t* kHiddenTargetList = u"wnd_border\\targetlist_hidden";
constexpr const char16_t* kMapOpen = u"wnd_border\\container_left\\container_map_open";
constexpr const char16_t* kMapClosed = u"wnd_border\\container_left\\container_map_closed";
constexpr const char16_t* kMapOpenButton = u"wnd_border\\container_left\\container_map_open\\btn_map";
constexpr const char16_t* kMapButton = u"wnd_border\\container_left\\btn_map";
constexpr const char16_t* kNewTarget = u"wnd_border\\container_left\\c_new_target";
constexpr const char16_t* kEvidenceButton = u"wnd_border\\container_left\\btn_evidence";
constexpr const char16_t* kHouseButton = u"wnd_border\\container_right\\btn_house";
constexpr const char16_t* kHintForcedFill = u"wnd_border\\cmd_hint_forced_fill";
constexpr const char16_t* kSkipForcedFill = u"wnd_border\\cmd_skip_forced_fill";

// The fill times and the fill animations' speeds by difficulty; each speed
// times its fill time gives 1062.57 (hard: for 600 s and 700 s).
struct SFillTimes {
    float skipSeconds;
    float hintSeconds;
    float hintAnimSpeed;
    float skipAnimSpeed;
};
// Indexed by difficulty, 0 to kHardMode. The seconds list skip first but the speeds list hint
// first: in row 0 the skip button pairs 60 s with 17.709499 and the hint button 55 s with
// 19.319454. SetFills does not read the last row's zero seconds as a fill time, because it
// disables the buttons in that mode.
constexpr SFillTimes kFillTimes[] = {
    {60.0f, 55.0f, 19.319454f, 17.709499f},
    {120.0f, 90.0f, 11.806333f, 8.8547497f},
    {0.0f, 0.0f, 1.77095f, 1.5179571f},
};

}  // namespace

// Without a profile the difficulty counts as 0, so the fills run with the first row's times.
int32_t CGUIWndGameBorder::Mode() {
    const CUserProfile* profile = Profile();
    return profile ? profile->m_nMode : 0;
}

void CGUIWndGameBorder::Open(CGLevel* level, CGUIManager3* gui) {
    m_bQuitPending = false;
    m_host.ChangeToDataFolder();
    if (OpenAndShow(gui, kWindowFile, 0)) {
        // A null level is accepted: the window then gets a null root frame, and the target lists
        // below get a null source.
        PeekControl()->AttachLevel(level ? level->PeekRootFrame() : nullptr);
        SetFills(Mode());
        ShowAt(kGuideButton, true);
        ShowAt(kGuidePicture, false);
        if (auto* inventory = dynamic_cast<CGUIInventory3*>(At(kUIWndGameBorderInventory)))
            inventory->UpdateScrollButtons();
        for (const char16_t* path : {kUIWndGameBorderTargetList, kHiddenTargetList}) {
            if (auto* list = dynamic_cast<CGUITargetList3*>(At(path))) list->SetTargetSource(level);
        }
    }
    const CUserProfile* profile = Profile();
    if (profile && profile->m_bPetNamed) UpdateHouseTooltips();
    // A bonus chapter counts as having the map. SetMapOpen stores its argument, so m_bMapAvailable
    // becomes true in the profile there even if it was false before.
    SetMapOpen(profile && (profile->m_bBonusChapter || profile->m_bMapAvailable));
    m_bMoviePlaying = false;
    m_bNestedScreen = false;
    m_bEscapeGuard = false;
    EnableFillTimers(Mode() != kHardMode);
}

void CGUIWndGameBorder::Close() {
    // Open does not reset this id. Left set, it would make UpdateForFrame revoke and queue the old
    // achievement again on the first frame without EGFrameFlags_ShowAchievement.
    m_nShownAchievement = -1;
    CHudScreen::Close();
}

void CGUIWndGameBorder::SetFills(int32_t mode) {
    // A mode outside 0 to 2 falls back to row 0. The test for hard mode below uses the raw value,
    // so mode 5 gets filling buttons with 60 s and 55 s.
    const SFillTimes& times = kFillTimes[mode >= 0 && mode <= kHardMode ? mode : 0];
    const struct {
        const char16_t* button;
        const char16_t* anim;
        float seconds;
        float speed;
    } fills[] = {{kSkipFill, kSkipAnim, times.skipSeconds, times.skipAnimSpeed},
                 {kHintFill, kHintAnim, times.hintSeconds, times.hintAnimSpeed}};
    for (const auto& fill : fills) {
        if (auto* button = dynamic_cast<CGUIFillButton3*>(At(fill.button))) {
            if (mode == kHardMode) {
                button->ModifyStateFlags(GUICtrlState_Disabled, 0);
            } else {
                button->SetFillProgress(0.0f, fill.seconds);
            }
        }
        if (auto* anim = dynamic_cast<CGUIAnim3*>(At(fill.anim))) anim->SetTimeFactor(fill.speed);
    }
}

void CGUIWndGameBorder::EnableFillTimers(bool on) {
    // The containers hold the fill animations, so they are switched along with the fill buttons to
    // keep picture and progress in step.
    for (const char16_t* path : {kSkipFill, kHintFill, kHintContainer, kSkipContainer}) {
        SwitchGUIFlag(At(path), GUICtrl_WantTU, on);
    }
}

// The profile is written on every call, even when the value has not changed. The two containers
// get opposite states, so one replaces the other.
void CGUIWndGameBorder::SetMapOpen(bool open) {
    if (CUserProfile* profile = Profile()) {
        profile->m_bMapAvailable = open;
        m_hud.WriteProfile();
    }
    ShowAt(kMapOpen, open);
    ShowAt(kMapClosed, !open);
}

// Shows only the btn_map directly under container_left. The open and closed map containers stay as
// they are, although the profile now has the map.
void CGUIWndGameBorder::ShowMapButton() {
    if (CUserProfile* profile = Profile()) {
        profile->m_bMapAvailable = true;
        m_hud.WriteProfile();
    }
    ShowAt(kMapButton, true);
}

bool CGUIWndGameBorder::UpdateForFrame(CGLevelFrame* frame) {
    if (!PeekControl() || m_bHouseOpen) return false;
    // With no frame both the flags and the logic are empty, so every control handled below is
    // switched off.
    const uint32_t flags = frame ? frame->m_nFlags : 0;
    CGCountedRef<CGLogicVM> logic;
    if (frame) logic.Adopt(frame->GetLogicVMRef());
    const bool ui = logic && logic->IsUILogicEnabled();
    // Map and hint need the frame's own flag as well as enabled UI logic; house and evidence need
    // only the logic.
    EnableAt(kMapOpenButton, ui && (flags & EGFrameFlags_ShowMapEnable));
    EnableAt(kHintButton, ui && (flags & EGFrameFlags_ShowHintEnable));
    SwitchGUIFlag(At(kNewTarget), GUICtrl_WantTU, ui);
    EnableAt(kHouseButton, ui);
    EnableAt(kEvidenceButton, ui);
    // The new frame does not allow the panel that is still up, so the achievement is taken back
    // and queued for later. Its id is a bit mask: 0x800 clears just that bit in the profile.
    // HideAchievement leaves m_nShownAchievement alone; it returns to -1 when the command
    // hidepanel_achiev_hide reaches OnMessage.
    if (frame && !(flags & EGFrameFlags_ShowAchievement) && m_nShownAchievement != -1) {
        if (CUserProfile* profile = Profile()) profile->m_nAchievements &= ~static_cast<uint32_t>(m_nShownAchievement);
        m_hud.QueueAchievement(static_cast<uint32_t>(m_nShownAchievement), 4.0f);
        HideAchievement();
    }
    return true;
}

// ---- Messages ----

int32_t CGUIWndGameBorder::OnMessage(const CGUIMessage3& message) {
    switch (message.m_nMsgID) {
        case GUIMsg_KeyEsc:
            // Escape acts by posting a press of btn_menu. Until a handler clears the guard,
            // further presses are consumed without posting another command.
            if (!m_bEscapeGuard) {
                m_bEscapeGuard = true;
                PostToControl(u"btn_menu", GUIMsg_Command, GUISysCmd_None, nullptr, 0);
            }
            return 1;
        case GUIMsg_Anim3DEndCycle:
            // The animation's end counts only after a hint was given; ShowTeleportHint sets that
            // flag.
            if (IsControl(message, u"anim_hint_exec") && m_bHintGiven) OnHintAnimEnd();
            return 1;
        case GUIMsg_Command:
            break;
        default:
            return 0;
    }
    // Only records the skip in the profile, and only for a plain command. It returns 0, unlike the
    // other buttons handled here.
    if (IsControl(message, u"fillbtn_skip") || IsControl(message, u"btn_skip")) {
        CUserProfile* profile = Profile();
        if (message.m_nSysCmdID == GUISysCmd_None && profile) profile->m_bGameSkipped = true;
        return 0;
    }
    if (IsControl(message, u"fillbtn_hint") || IsControl(message, u"btn_hint")) {
        DetachCursorObject();
        return 1;
    }
    if (IsControl(message, u"new_target") || IsControl(message, u"new_evidence")) return 1;
    if (IsControl(message, u"hidepanel_achiev_hide")) {
        m_nShownAchievement = -1;
        return 1;
    }
    if (IsControl(message, u"btn_show_achiev")) {
        // The small panel's achievement opens in the big panel. Once the small panel has reported
        // its hiding, the id is -1 and nothing opens.
        if (m_nShownAchievement != -1) ShowBigAchievement(m_nShownAchievement);
        m_bEscapeGuard = false;
        return 1;
    }
    // The first row whose id matches is called and the message counts as handled; a command
    // without a row ends in the final return 0.
    static constexpr struct {
        const char16_t* id;
        void (CGUIWndGameBorder::*react)();
    } kButtons[] = {
        {u"btn_menu", &CGUIWndGameBorder::OnMenuButton},   {u"btn_map", &CGUIWndGameBorder::OnMapButton},
        {u"btn_exit", &CGUIWndGameBorder::OnExitButton},   {u"btn_book", &CGUIWndGameBorder::OnBookButton},
        {u"btn_evidence", &CGUIWndGameBorder::OnEvidenceButton}, {u"btn_house", &CGUIWndGameBorder::OnHouseButton},
        {u"btn_guide", &CGUIWndGameBorder::OnGuideButton},
    };
    for (const auto& button : kButtons) {
        if (!IsControl(message, button.id)) continue;
        (this->*button.react)();
        return 1;
    }
    return 0;
}

// Only a container that is visible gets its forced fill command. Clearing the flag at the end
// makes this a single reaction per hint given.
void CGUIWndGameBorder::OnHintAnimEnd() {
    const struct {
        const char16_t* container;
        const char16_t* command;
    } fills[] = {{kHintContainer, kHintForcedFill}, {kSkipContainer, kSkipForcedFill}};
    for (const auto& fill : fills) {
        CGUIControl3* container = At(fill.container);
        if (container && container->IsVisible()) FireCommand(fill.command, true);
    }
    m_bHintGiven = false;
}

void CGUIWndGameBorder::SetLevelActive(bool on) {
    if (CGLevel* level = Level()) level->SetActive(on);
}

// Each call needs a LeaveNestedScreen with the same stopUpdate. Entering with true and leaving
// with false would keep the manager's level update switched off.
void CGUIWndGameBorder::EnterNestedScreen(bool stopUpdate) {
    SetLevelActive(false);
    if (stopUpdate && m_pGUI) m_pGUI->EnableLevelUpdate(false);
    m_bNestedScreen = true;
    EnableFillTimers(false);
}

void CGUIWndGameBorder::LeaveNestedScreen(bool stopUpdate) {
    m_bNestedScreen = false;
    // Hard mode has no fills, so its timers must stay off when the other modes get theirs back.
    EnableFillTimers(Mode() != kHardMode);
    if (stopUpdate && m_pGUI) m_pGUI->EnableLevelUpdate(true);
    SetLevelActive(true);
}

void CGUIWndGameBorder::OnMenuButton() {
    if (g_bPauseMenuOpen || g_bJournalOpen) {
        // Every way out has to release the guard, or Escape would post no further menu command.
        m_bEscapeGuard = false;
        return;
    }
    // Set before the pause loop runs, so a btn_menu command delivered during that loop returns at
    // the check above.
    g_bPauseMenuOpen = true;
    PlaySound(u"button_click");
    DetachCursorObject();
    if (!m_hud.IsLevelEnding() && !m_bNestedScreen) {
        EnterNestedScreen(true);
        CGUIWndPause pause(m_hud);
        pause.Run(m_pGUI);
        LeaveNestedScreen(true);
        // The level is already active again here. It is saved before ReturnToMainMenu, and the
        // screen is faded and held black so that the change is not seen.
        if (pause.m_nResult == CGUIWndPause::kLeave) {
            m_hud.UserSaveCurLevel();
            m_host.FadeScreen(0);
            m_hud.KeepScreenBlack();
            m_hud.ReturnToMainMenu();
        }
    }
    g_bPauseMenuOpen = false;
    m_bEscapeGuard = false;
}

void CGUIWndGameBorder::OnMapButton() {
    m_bEscapeGuard = false;
    DetachCursorObject();
    if (m_hud.IsLevelEnding() || m_bNestedScreen) {
        PlaySound(u"map_click");
        return;
    }
    // Passes false, so the manager's level update stays on under the map; only the level's active
    // state and the fills are stopped.
    EnterNestedScreen(false);
    PlaySound(u"map_click");
    if (CGLevel* level = Level()) level->SetVariableValue(u"var_close_help_map", true);
    const CUserProfile* profile = Profile();
    m_hud.RunMapScreen(profile && profile->m_bBonusChapter);
    LeaveNestedScreen(false);
}

void CGUIWndGameBorder::OnExitButton() {
    // The window's close request and this button share the flag: one exit.
    if (m_bQuitPending) return;
    // Set before the call, so a second request arriving during ExitFromLevel is dropped. Open
    // clears it for the next level.
    m_bQuitPending = true;
    m_hud.ExitFromLevel();
}

// Does not go through EnterNestedScreen, so neither the level nor the fills are stopped from here.
void CGUIWndGameBorder::OnBookButton() {
    PlaySound(u"button_click");
    DetachCursorObject();
    if (!Profile() || m_bNestedScreen) return;
    CGUIWndStoryBook book(m_hud);
    book.Run(m_pGUI, false);
}

void CGUIWndGameBorder::OnEvidenceButton() {
    PlaySound(u"button_click");
    DetachCursorObject();
    if (CGLevel* level = Level()) level->SetVariableValue(u"var_close_help_evidence", true);
    ShowAt(u"wnd_border\\container_left\\psrect_book", false);
    if (!Profile() || m_bNestedScreen || !m_pGUI) return;
    // The manager and a counted reference to the level are kept in locals. The journal shows a
    // level of its own, and the reference keeps the played one alive until it is put back below.
    CGUIManager3* gui = m_pGUI;
    CGCountedRef<CGLevel> level(Level());
    g_bJournalOpen = true;
    m_host.FadeScreen(0);
    if (level) level->Pause();
    SwitchGUIFlag(PeekControl(), GUICtrl_WantTU, false);
    CGUIWndEvidence journal(m_hud);
    journal.Run(gui);
    if (level) {
        level->Resume();
        level->StartAmbientSound();
    }
    SwitchGUIFlag(PeekControl(), GUICtrl_WantTU, true);
    // The played level returns to the manager before the fade-in, so the journal's level is not
    // what reappears.
    gui->SetLevel(level.Peek());
    m_host.FadeScreen(1);
    g_bJournalOpen = false;
    m_hud.UserSaveCurLevel();
}

void CGUIWndGameBorder::OnHouseButton() {
    PlaySound(u"button_click");
    DetachCursorObject();
    if (!Profile() || m_bNestedScreen || !m_pGUI) return;
    CGUIManager3* gui = m_pGUI;
    CGCountedRef<CGLevel> level(Level());
    m_host.FadeScreen(0);
    if (level) level->Pause();
    // The list's name is taken before the house screen runs, because it is needed to restart the
    // music afterwards.
    const CGString music(m_hud.GetMusicListName());
    // While this is set UpdateForFrame does nothing, so frame changes cannot alter the border's
    // buttons.
    m_bHouseOpen = true;
    SwitchGUIFlag(PeekControl(), GUICtrl_WantTU, false);
    const int32_t answer = m_hud.RunHouseScreen();
    SwitchGUIFlag(PeekControl(), GUICtrl_WantTU, true);
    if (level) {
        level->Resume();
        level->StartAmbientSound();
    }
    // Level() is asked again instead of using the local reference, so music and frame are touched
    // only if a level is still current after the visit.
    if (Level()) {
        m_hud.PlayMusicList(music.GetText());
        Level()->CloseActiveFrame();
    }
    m_hud.UserSaveCurLevel();
    // The answer 11 leads to the main menu, and the fade-in below is left out for it; any other
    // answer returns to the level.
    if (answer == 11) m_hud.ReturnToMainMenu();
    m_bHouseOpen = false;
    gui->SetLevel(Level());
    if (answer != 11) m_host.FadeScreen(1);
}

void CGUIWndGameBorder::OnGuideButton() {
    PlaySound(u"button_click");
    DetachCursorObject();
    if (!Profile() || m_bNestedScreen) return;
    m_hud.RunStrategyGuide();
}
