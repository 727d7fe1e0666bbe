/*
 * Runs the pet's house as a screen with its own level. Commands raised in the level arrive in
 * HandleEvent, which passes most of them on to OnMessage, where the window's buttons arrive too. A
 * wish moves in a circle: ShowWish asks for it, StartWish raises the happiness and starts its
 * time, CompleteWish ends it and NextWish draws another. Wish and happiness live in the profile
 * and outlast the screen, while m_pHouse is set only within Run. The help, circus and shop windows
 * are nested loops opened from here.
 */
#include "game/extras/CGUIWndHouse.h"

#include <algorithm>

#include "foundation/MathConvert.h"
#include "foundation/StrFunctions.h"
#include "game/extras/Decimal.h"
#include "game/hud/CGUIWndEvidence.h"
#include "game/hud/CGUIWndPause.h"
#include "game/profiles/CUserProfile.h"
#include "gui/CGUICmdSender3.h"
#include "gui/CGUIControl3.h"
#include "gui/CGUIFillButton3.h"
#include "gui/CGUILevel3.h"
#include "gui/CGUIManager3.h"
#include "gui/CGUIProgressBar3.h"
#include "gui/CGUIStaticText3.h"
#include "gui/CGUITabControl3.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGLevel.h"
#include "scene/CGUIMessageArray.h"

using namespace KV3;

namespace {

constexpr uint32_t kHouseFlags = 10;
constexpr uint32_t kHelpFlags = 23;
constexpr uint32_t kPanelFlags = 27;
constexpr const char16_t* kFillStates = u"wnd_house\\c_right\\tabctrl_fill_states";
// StartWish counts how many of these variables are set, for whichever wish is started and not just
// for the bath. Each one adds the wish's gain once more.
constexpr const char16_t* kToys[] = {u"var_mult_bath_boat", u"var_mult_bath_krug", u"var_mult_bath_mask",
                                     u"var_mult_bath_utka"};
// The order must match EKept: Run fills m_kept by position, and the updates read it by those
// names. A swapped pair would make a cast fail without notice or change the wrong control.
constexpr const char16_t* kKeptPaths[] = {
    u"wnd_house\\c_right\\progressbar_happiness",
    u"wnd_house\\cmd_face_sad",
    u"wnd_house\\cmd_face_neutral",
    u"wnd_house\\cmd_face_happy",
    u"wnd_house\\c_right\\stext_progressbar",
    u"wnd_house\\c_right\\tabctrl_fill_states\\stext_time",
};

// The guard of the house's pause menu, shared by every house screen.
bool g_bHousePauseOpen = false;

// Guards the use of a wish number as an index into kWishTable. The number comes from the profile,
// where it can be -1 before the first visit.
bool IsWish(int32_t wish) { return wish >= 0 && wish < CGUIWndHouse::kWishes; }

// 0xAARRGGBB of colour parts in [0, 1]; a part that is not a number (a
// damaged profile's happiness) counts as 0.
uint32_t PackColour(float red, float green, float blue, float alpha) {
    auto part = [](float value) {
        return static_cast<uint32_t>(Math_TruncToInt(std::clamp(value, 0.0f, 1.0f) * 255.0f));
    };
    return part(alpha) << 24 | part(red) << 16 | part(green) << 8 | part(blue);
}

}  // namespace

// The position is the wish number stored in profiles, so reordering would change what they mean.
// An entry holds the duration in seconds, the happiness gained, the level's variable and a suffix
// for control names: "bath" makes fillbtn_bath and cmd_show_clock_bath.
const CGUIWndHouse::Wish CGUIWndHouse::kWishTable[kWishes] = {
    {60.0f, 0.05f, u"var_spec_eat", u"eat"},      {180.0f, 0.2f, u"var_spec_bath", u"bath"},
    {60.0f, 0.05f, u"var_spec_drink", u"drink"},  {120.0f, 0.1f, u"var_spec_play", u"play"},
    {180.0f, 0.2f, u"var_spec_sleep", u"sleep"},
};

CGUIWndHouse::CGUIWndHouse(IExtrasHost& host) : CHudScreen(host.Hud()), m_extras(host) {}

CGUIWndHouse::~CGUIWndHouse() = default;

// 125 seconds give 2 minutes and a rest of 5, padded to "2:05". Negative times count as 0 and read
// "0:00".
std::u16string CGUIWndHouse::ClockText(int32_t seconds) {
    seconds = std::max(seconds, 0);
    const int32_t minutes = seconds / 60;
    const int32_t rest = seconds - 60 * minutes;
    return Decimal(minutes) + u":" + (rest < 10 ? u"0" : u"") + Decimal(rest);
}

// Needs an open window, since PeekControl() is used untested. The house level is given to its
// control, the manager and the window, and this object becomes its handler, so the level's
// commands reach HandleEvent. Run undoes the three links at the end of the visit.
void CGUIWndHouse::HostLevel() {
    CGUIControl3* window = PeekControl();
    window->SetHandlerFlags(GUIHandler_Update);
    auto* control = dynamic_cast<CGUILevel3*>(At(u"wnd_house\\level_house"));
    if (control) {
        SwitchGUIFlag(control, GUICtrl_WantTU, false);
        control->SetLevel(m_pHouse);
    }
    m_pGUI->SetLevel(m_pHouse);
    window->AttachLevel(m_pHouse->PeekRootFrame());
    m_pHouse->SetUserHandler(this);
    m_pHouse->Resume();
    m_pHouse->CloseActiveFrame();
}

void CGUIWndHouse::Welcome(CUserProfile& profile) {
    // Happiness under 0.1 drops to 0 however long the player was away. Otherwise an absence of at
    // least kReturnDelay draws a new value from 0.1 upwards: a random 0.5 gives 0.35.
    if (profile.m_fHappiness < 0.1f) {
        profile.m_fHappiness = 0.0f;
    } else if (profile.m_fHouseClock >= kReturnDelay) {
        profile.m_fHappiness = 0.1f + 0.5f * m_extras.Random();
    }
    profile.m_fHouseClock = 0.0f;
    // The first visit starts with wish 0, eat, and puts 3, play, in the list. With nothing else in
    // it NextWish must take play second, and the full set of five comes in only after that.
    if (profile.m_nHouseAction == -1) {
        profile.m_fActionTime = 0.0f;
        profile.m_fHappiness = 0.0f;
        profile.m_nHouseAction = 0;
        profile.m_arrHouseList.push_back(3);
    }
    UpdateFillStates();
    ShowWish();
}

int32_t CGUIWndHouse::Run(CGUIManager3* gui) {
    if (!gui) return 0;
    m_pGUI = gui;
    m_host.ChangeToDataFolder();
    m_pHouse = m_extras.OpenHouseLevel();
    if (!m_pHouse) return 0;
    // The manager's level of the caller comes back after the visit.
    CGCountedRef<CGLevel> before(gui->PeekLevel());
    const bool opened = OpenAndShow(gui, kWindowFile, kHouseFlags);
    if (opened) {
        HostLevel();
        for (int32_t i = 0; i < kKept; ++i) m_kept[i].Assign(At(kKeptPaths[i]));
        if (CUserProfile* profile = Profile()) Welcome(*profile);
    }
    m_fSadness = kSadnessDelay;
    m_host.FadeScreen(1);
    if (opened) RunLoop();
    // The control and the window let go of the level first, and the manager gets the caller's
    // level back unless it holds another one by now. m_pHouse is cleared before CloseHouseLevel
    // releases the level, so that methods called later find null and not a dead pointer. These
    // steps also run when the window failed to open.
    if (auto* control = dynamic_cast<CGUILevel3*>(At(u"wnd_house\\level_house"))) control->SetLevel(nullptr);
    if (PeekControl()) PeekControl()->AttachLevel(nullptr);
    if (gui->PeekLevel() == m_pHouse) gui->SetLevel(before.Peek());
    m_hud.UserSaveCurLevel();
    m_pHouse = nullptr;
    m_extras.CloseHouseLevel();
    Close();
    return m_nResult;
}

void CGUIWndHouse::Close() {
    // The held controls are let go before the base class closes the window.
    for (auto& kept : m_kept) kept.Release();
    CHudScreen::Close();
}

int32_t CGUIWndHouse::OnUpdate(float seconds) {
    CUserProfile* profile = Profile();
    if (!profile) return 0;
    // The delay stands still while an action runs. Once it is used up, happiness falls by a
    // thousandth a second: from 0.5 down to 0 takes 500 seconds.
    if (!profile->m_bActionRunning) m_fSadness -= seconds;
    if (m_fSadness < 0.0f) {
        profile->m_fHappiness = std::max(0.0f, profile->m_fHappiness - seconds / 1000.0f);
        UpdateHappiness();
    }
    if (auto* clock = dynamic_cast<CGUIStaticText3*>(m_kept[kClock].Peek())) {
        // The clock counts down: a bath of 180 s after 54.5 s leaves 125.5, cut to 125 and shown
        // as "2:05". After CompleteWish the time is 0, so the next wish shows its full duration
        // until it starts.
        const int32_t wish = profile->m_nHouseAction;
        // The elapsed time comes from the profile: any float, saturated.
        const int32_t left = IsWish(wish) ? Math_TruncToInt(kWishTable[wish].duration - profile->m_fActionTime) : 0;
        clock->SetLocalizedText(ClockText(left).c_str());
    }
    return 0;
}

void CGUIWndHouse::UpdateHappiness() {
    const CUserProfile* profile = Profile();
    if (!profile || !PeekControl()) return;
    const float happiness = profile->m_fHappiness;
    if (auto* bar = dynamic_cast<CGUIProgressBar3*>(m_kept[kBar].Peek())) {
        bar->SetPercent(happiness);
        // The colour runs from red to green: a happiness of 0.25 gives red 0.75 and green 0.25,
        // cut to 191 and 63, so 0xFFBF3F00.
        bar->m_dwColor = PackColour(1.0f - happiness, happiness, 0.0f, 1.0f);
    }
    // The happy face needs the full 1.0, which StartWish reaches through its cap; 0.1 itself still
    // counts as sad.
    const EKept face = happiness <= 0.1f ? kSad : happiness < 1.0f ? kNeutral : kHappy;
    if (auto* sender = dynamic_cast<CGUICmdSender3*>(m_kept[face].Peek())) sender->CommandOn();
    if (m_kept[kBarText]) {
        m_kept[kBarText]->SetText((Decimal(Math_TruncToInt(happiness * 100.0f)) + u"/100").c_str());
    }
}

void CGUIWndHouse::ShowFillStates(bool show) {
    CGUIControl3* states = At(kFillStates);
    SwitchGUIFlag(states, GUICtrl_Visible, show);
    SwitchGUIFlag(states, GUICtrl_WantTU, show);
}

void CGUIWndHouse::UpdateFillStates() {
    const CUserProfile* profile = Profile();
    if (!profile || !m_pHouse) return;
    ShowFillStates(profile->m_bActionRunning);
    const int32_t wish = profile->m_nHouseAction;
    if (!IsWish(wish)) return;
    const std::u16string button = std::u16string(u"fillbtn_") + kWishTable[wish].suffix;
    if (auto* fill = dynamic_cast<CGUIFillButton3*>(At((std::u16string(kFillStates) + u"\\" + button).c_str()))) {
        fill->SetFillProgress(profile->m_fActionTime, kWishTable[wish].duration);
    }
    // A time already past the duration is finished through a posted command, which OnMessage
    // passes to CompleteWish. Exactly 60.0 of a 60 s wish does not count as past.
    if (profile->m_fActionTime > kWishTable[wish].duration) {
        PostToControl(u"spec_fill_complete", GUIMsg_Command, GUISysCmd_None, nullptr, 0);
    }
    if (auto* tabs = dynamic_cast<CGUITabControl3*>(At(kFillStates))) tabs->SetActiveSheet(button.c_str());
}

void CGUIWndHouse::ShowWish() {
    const CUserProfile* profile = Profile();
    if (!profile || !m_pHouse) return;
    // The variables are all cleared first, so at most one wish is set in the level, and none when
    // the profile's number is not a wish.
    for (const Wish& wish : kWishTable) m_pHouse->SetVariableValue(wish.variable, false);
    const int32_t wish = profile->m_nHouseAction;
    if (IsWish(wish)) {
        m_pHouse->SetVariableValue(kWishTable[wish].variable, true);
        FireCommand((std::u16string(u"wnd_house\\cmd_show_clock_") + kWishTable[wish].suffix).c_str(), true);
    }
    UpdateHappiness();
}

void CGUIWndHouse::NextWish() {
    CUserProfile* profile = Profile();
    if (!profile || !m_pHouse) return;
    std::vector<int32_t>& queue = profile->m_arrHouseList;
    // Wishes are drawn without being put back, so a refilled list brings each of the five once
    // before the next refill.
    if (queue.empty()) queue = {0, 1, 2, 3, 4};
    const int32_t count = static_cast<int32_t>(queue.size());
    int32_t pick = 0;
    if (count > 1) {
        // With five entries and a random 0.6 the product is 2.4, cut to index 2. If that entry is
        // the wish just done, the next index is taken, with 0 following the last. A list of one
        // entry is used as it stands, even if it repeats the wish.
        pick = static_cast<int32_t>(m_extras.Random() * static_cast<float>(count - 1));
        pick = std::clamp(pick, 0, count - 1);
        if (queue[pick] == profile->m_nHouseAction) pick = pick + 1 < count ? pick + 1 : 0;
        if (!IsWish(queue[pick])) pick = 0;
    }
    // A queue read from a damaged profile may hold other numbers: eat then.
    profile->m_nHouseAction = IsWish(queue[pick]) ? queue[pick] : 0;
    queue.erase(queue.begin() + pick);
    ShowWish();
}

void CGUIWndHouse::StartWish() {
    CUserProfile* profile = Profile();
    if (!profile || !m_pHouse) return;
    const int32_t wish = profile->m_nHouseAction;
    int32_t toys = 0;
    for (const char16_t* toy : kToys) toys += m_pHouse->GetVariableValue(toy) ? 1 : 0;
    const float gain = IsWish(wish) ? kWishTable[wish].gain : 0.0f;
    // The gain counts once plus once per toy: a bath (0.2) with two toys adds 0.6, so 0.3 becomes
    // 0.9. The sum is capped at 1.
    profile->m_fHappiness = std::min(1.0f, profile->m_fHappiness + gain * static_cast<float>(1 + toys));
    profile->m_fActionTime = 0.0f;
    // The time and this flag must be set before UpdateFillStates, which shows or hides the fill
    // display by the flag and draws the progress from the time.
    profile->m_bActionRunning = true;
    ShowFillStates(true);
    m_fSadness = kSadnessDelay;
    UpdateFillStates();
    // The bar and the face show the raised happiness at once.
    UpdateHappiness();
}

void CGUIWndHouse::CompleteWish() {
    CUserProfile* profile = Profile();
    if (!profile || !m_pHouse) return;
    profile->m_bActionRunning = false;
    m_pHouse->SetVariableValue(u"var_action_finish", true);
    // The time goes back to 0 before UpdateFillStates below, which would otherwise find it past
    // the next wish's duration and post the completion again. NextWish has to come first as well,
    // so that the display is set up for the new wish.
    profile->m_fActionTime = 0.0f;
    m_fSadness = kSadnessDelay;
    NextWish();
    UpdateFillStates();
}

// Only command strings are handled; other events return without being marked as processed. The
// cast relies on the kind tested here.
void CGUIWndHouse::HandleEvent(CGEvent* event) {
    if (!event || event->GetKind() != EGLEID_CmdStringEvent) return;
    const CGString& text = static_cast<CGCmdStringEvent*>(event)->m_strCmdID;
    const char16_t* command = text.IsNotEmpty() ? text.GetText() : u"";
    if (Str_ICompare(command, u"spec_action_start") == 0) {
        StartWish();
    } else if (Str_ICompare(command, u"spec_action_false") != 0) {
        // A command with no meaning of its own here goes on as a window command, so an object in
        // the level can act like a button: "btn_exit" from the level ends in OnMessage.
        // "spec_action_false" is swallowed, and letter case does not matter.
        PostToControl(command, GUIMsg_Command, GUISysCmd_None, nullptr, 0);
    }
    event->SetProcessed(true);
}

void CGUIWndHouse::DetachHouseCursor() {
    if (m_pHouse) m_pHouse->DetachCursorObject();
}

void CGUIWndHouse::OpenPause() {
    // One flag serves all house screens, so a second request while the pause menu runs its nested
    // loop is ignored. Each path after this test has to reach the reset at the end, or the menu
    // could not be opened again.
    if (g_bHousePauseOpen) return;
    g_bHousePauseOpen = true;
    PlaySound(u"button_click");
    DetachHouseCursor();
    if (!m_hud.IsLevelEnding()) {
        CGLevel* played = Level();
        if (played) played->SetActive(false);
        m_pGUI->EnableLevelUpdate(false);
        CGUIWndPause pause(m_hud);
        pause.Run(m_pGUI);
        m_pGUI->EnableLevelUpdate(true);
        // Level() is asked again and not taken from the pointer above, because the level may have
        // changed while the pause menu ran.
        if (Level()) Level()->SetActive(true);
        if (pause.m_nResult == CGUIWndPause::kLeave) {
            // Leaving from the pause menu saves first, then fades out and keeps the screen black,
            // and ends this loop too. The result tells the caller of Run to go on to the main
            // menu.
            m_hud.UserSaveCurLevel();
            m_host.FadeScreen(0);
            m_hud.KeepScreenBlack();
            m_nOpenCount = 0;
            m_nResult = kToMainMenu;
        }
    }
    g_bHousePauseOpen = false;
}

int32_t CGUIWndHouse::OnMessage(const CGUIMessage3& message) {
    if (message.m_nMsgID == GUIMsg_KeyEsc) {
        // Esc becomes a posted press of the menu button. The flag holds back further Esc messages
        // until a command has been handled, when the end of this method clears it.
        if (!m_bClosing) {
            m_bClosing = true;
            PostToControl(u"btn_menu", GUIMsg_Command, GUISysCmd_None, nullptr, 0);
        }
        return 1;
    }
    if (message.m_nMsgID != GUIMsg_Command) return 0;
    if (IsControl(message, u"btn_exit")) {
        PlaySound(u"button_click");
        DetachHouseCursor();
        // The level is paused before the loop ends, so it is at rest while Run saves and takes it
        // apart.
        if (m_pHouse) m_pHouse->Pause();
        m_nOpenCount = 0;
    } else if (IsControl(message, u"btn_circus") || IsControl(message, u"btn_shop")) {
        const bool circus = IsControl(message, u"btn_circus");
        PlaySound(u"button_click");
        DetachHouseCursor();
        if (circus) m_host.FadeScreen(0);
        CGUIWndHousePanel panel(m_hud);
        panel.Run(m_pGUI, circus ? CGUIWndHousePanel::kCircus : CGUIWndHousePanel::kShop);
        if (circus) m_host.FadeScreen(1);
    } else if (IsControl(message, u"btn_help")) {
        PlaySound(u"button_click");
        DetachHouseCursor();
        CGUIWndHouseHelp help(m_hud);
        help.Run(m_pGUI);
    } else if (IsControl(message, u"btn_menu")) {
        OpenPause();
    } else if (IsControl(message, u"spec_fill_complete")) {
        CompleteWish();
    } else {
        return 0;
    }
    m_bClosing = false;
    return 1;
}

// ---- Help ----

int32_t CGUIWndHouseHelp::Run(CGUIManager3* gui) {
    if (!OpenAndShow(gui, kWindowFile, kHelpFlags)) return 0;
    if (m_bScaleIn) ScaleIn(0.1f);
    PlaySound(u"win_appear");
    // OnMessage accepts input only while the result is 0, so it is cleared before the loop starts.
    m_nResult = 0;
    const int32_t loop = RunLoop();
    Close();
    return loop;
}

int32_t CGUIWndHouseHelp::OnMessage(const CGUIMessage3& message) {
    const bool escape = message.m_nMsgID == GUIMsg_KeyEsc;
    const bool back = message.m_nMsgID == GUIMsg_Command && IsControl(message, u"btn_back");
    // The first answer counts: once a result is set, later keys and clicks only get it returned
    // and cannot start the closing again while the window scales out.
    if ((!escape && !back) || m_nResult != 0) return m_nResult;
    PlaySound(u"button_click");
    m_nResult = escape ? kEscape : kOk;
    if (m_bScaleOutOnClose) {
        ScaleOut(true);
    } else {
        m_nOpenCount = 0;
    }
    return 1;
}

// ---- Circus and shop ----

int32_t CGUIWndHousePanel::Run(CGUIManager3* gui, const char16_t* file) {
    m_host.ChangeToDataFolder();
    const bool opened = OpenAndShow(gui, file, kPanelFlags);
    PlaySound(u"button_click");
    DetachCursorObject();
    m_host.FadeScreen(1);
    int32_t loop = 0;
    if (opened) loop = RunLoop();
    m_host.FadeScreen(0);
    Close();
    return loop;
}

int32_t CGUIWndHousePanel::OnMessage(const CGUIMessage3& message) {
    // Esc takes the same way out as the exit button, through a posted command. The flag keeps a
    // repeated Esc from posting it twice and is cleared when the command arrives.
    if (message.m_nMsgID == GUIMsg_KeyEsc) {
        if (!m_bClosing) {
            m_bClosing = true;
            PostToControl(u"btn_exit", GUIMsg_Command, GUISysCmd_None, nullptr, 0);
        }
        return 1;
    }
    if (message.m_nMsgID != GUIMsg_Command) return 0;
    if (IsControl(message, u"btn_exit")) {
        PlaySound(u"button_click");
        DetachCursorObject();
        m_nOpenCount = 0;
        m_bClosing = false;
        return 1;
    }
    if (IsControl(message, u"btn_objectives")) {
        PlaySound(u"button_click");
        DetachCursorObject();
        // The objectives open as a nested window; this panel stays open beneath and goes on when
        // they close.
        CGUIWndObjectives objectives(m_hud);
        objectives.Run(m_pGUI);
        return 1;
    }
    return 0;
}
