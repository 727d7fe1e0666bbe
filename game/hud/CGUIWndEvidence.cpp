/*
 * Runs two modal windows over the game: the journal, with an evidence tab and an objectives tab,
 * and a plain objectives window. The journal puts the separate evidence level into its window,
 * resumes it for the time of the loop and pauses it afterwards. Profile flags choose the tabs and
 * sheet at the start, and OnMessage switches scene input as the tabs change. Events from the
 * evidence level reach HandleEvent, which turns them into button commands or movies. In both
 * windows Escape posts the exit button's command, so closing takes one path.
 */
#include "game/hud/CGUIWndEvidence.h"

#include "game/hud/CGUIWndGameBorder.h"
#include "game/profiles/CUserProfile.h"
#include "gamegui/CGUIInventory3.h"
#include "gamegui/CGUITargetList3.h"
#include "gui/CGUILevel3.h"
#include "gui/CGUIManager3.h"
#include "gui/CGUITabControl3.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGLevel.h"
#include "scene/CGLogicVM.h"
#include "scene/CGUIMessageArray.h"

using namespace KV3;

namespace {

constexpr const char16_t* kTabs = u"wnd_evidence\\tabctrl";
constexpr const char16_t* kLevelControl = u"wnd_evidence\\tabctrl\\container_evidences\\level_evidence";
constexpr const char16_t* kInventory = u"wnd_evidence\\tabctrl\\container_evidences\\inventory_evidence";
constexpr const char16_t* kTargetList = u"wnd_evidence\\tabctrl\\container_objectives\\targetlist";
constexpr const char16_t* kTutorial = u"wnd_evidence\\tabctrl\\container_objectives\\c_tutorial";
// The objectives-only look of the tab buttons, then the look with both tabs.
constexpr const char16_t* kObjectivesOnly[] = {
    u"wnd_evidence\\tabctrl\\container_objectives\\btn_obj",
    u"wnd_evidence\\tabctrl\\container_objectives\\static_btn_env_2_clone",
};
constexpr const char16_t* kBothTabs[] = {
    u"wnd_evidence\\tabctrl\\btn_obj",
    u"wnd_evidence\\tabctrl\\btn_evi",
    u"wnd_evidence\\static_btn_env_1",
    u"wnd_evidence\\static_btn_env_2",
};

}  // namespace

int32_t CGUIWndEvidence::Run(CGUIManager3* gui) {
    CUserProfile* profile = Profile();
    if (!profile) return 0;
    m_host.ChangeToDataFolder();
    if (!OpenAndShow(gui, kWindowFile, kWindowFlags)) return 0;
    HostEvidenceLevel();
    if (auto* inventory = dynamic_cast<CGUIInventory3*>(At(kInventory))) inventory->UpdateScrollButtons();
    if (auto* list = dynamic_cast<CGUITargetList3*>(At(kTargetList))) list->SetTargetSource(Level());
    const bool evidenceTab = profile->m_bEvidenceFlag2;
    if (auto* tabs = dynamic_cast<CGUITabControl3*>(At(kTabs))) {
        // The evidence sheet needs both flags, while the second flag alone shows both tab buttons.
        // With only the second set, the journal has both buttons but opens on the objectives.
        const bool evidenceShown = profile->m_bEvidenceFlag1 && evidenceTab;
        tabs->SetActiveSheet(evidenceShown ? u"container_evidences" : u"container_objectives");
    }
    EnableSceneInput(true);
    ShowAt(kTutorial, profile->m_bEvidenceFlag3);
    ShowTabButtons(evidenceTab);
    PlaySound(u"notebook_appear");
    m_host.FadeScreen(1);
    RunLoop();
    // The control lets go of the level before the window closes, and the level is paused here too,
    // so it does not run on when the loop ended without CloseJournal.
    if (auto* control = dynamic_cast<CGUILevel3*>(At(kLevelControl))) control->SetLevel(nullptr);
    if (CGLevel* evidence = m_hud.PeekEvidenceLevel()) evidence->Pause();
    Close();
    return 1;
}

void CGUIWndEvidence::HostEvidenceLevel() {
    auto* control = dynamic_cast<CGUILevel3*>(At(kLevelControl));
    if (control) control->ModifyGUIFlags(0, GUICtrl_WantTU);
    CGLevel* evidence = m_hud.PeekEvidenceLevel();
    // Without an evidence level the journal still opens, with nothing attached to it.
    if (!evidence) return;
    evidence->Resume();
    if (control) control->SetLevel(evidence);
    m_pGUI->SetLevel(evidence);
    // The window must already be open here, as its control is used without a null test.
    PeekControl()->AttachLevel(evidence->PeekRootFrame());
    evidence->SetUserHandler(this);
}

void CGUIWndEvidence::ShowTabButtons(bool bothTabs) {
    for (const char16_t* path : kObjectivesOnly) ShowAt(path, !bothTabs);
    for (const char16_t* path : kBothTabs) ShowAt(path, bothTabs);
}

void CGUIWndEvidence::EnableSceneInput(bool on) {
    if (!m_pGUI) return;
    m_pGUI->EnableLevelUpdate(on);
    m_pGUI->EnableLevelInput(on);
    m_pGUI->EnableLevelOverlayDraw(on);
}

int32_t CGUIWndEvidence::OnMessage(const CGUIMessage3& message) {
    if (message.m_nMsgID == GUIMsg_KeyEsc) {
        // The flag covers the time between posting the command and handling it, so repeated Escape
        // keys post only one. CloseJournal clears it for the next opening.
        if (m_bClosing) return 1;
        m_bClosing = true;
        PostToControl(u"btn_exit", GUIMsg_Command, GUISysCmd_None, nullptr, 0);
        return 1;
    }
    if (message.m_nMsgID != GUIMsg_Command) return 0;
    if (IsControl(message, u"btn_exit") || IsControl(message, u"btn_close")) {
        CloseJournal();
        return 1;
    }
    if (IsControl(message, u"btn_obj")) {
        // The objectives tab stops update, input and overlay drawing of the level; the evidence
        // tab below turns all three on again.
        if (Profile()) EnableSceneInput(false);
        return 1;
    }
    if (IsControl(message, u"btn_evi")) {
        if (CUserProfile* profile = Profile()) {
            // Opening the evidence once ends the tutorial hint; since the flag is in the profile,
            // the next Run does not show it either.
            profile->m_bEvidenceFlag3 = false;
            ShowAt(kTutorial, false);
            EnableSceneInput(true);
        }
        return 1;
    }
    return 0;
}

void CGUIWndEvidence::CloseJournal() {
    PlaySound(u"notebook_close");
    CGLevel* evidence = m_hud.PeekEvidenceLevel();
    // The evidence level is put in order before it is paused: mini zooms closed, fading frames
    // reset and the cursor object released, so none of these is left over for the next visit.
    if (Level() && evidence) {
        if (CGLogicVM* logic = evidence->PeekLogicVM()) logic->CloseMiniZooms();
        evidence->ResetFadingFramesAlpha();
        evidence->DetachCursorObject();
        evidence->Pause();
    }
    m_nOpenCount = 0;
    // The objectives tab may have turned overlay drawing off, so it is turned on again for the
    // game.
    if (m_pGUI) m_pGUI->EnableLevelOverlayDraw(true);
    m_bClosing = false;
}

void CGUIWndEvidence::HandleEvent(CGEvent* event) {
    if (!event) return;
    const CGUIWndGameBorder* border = m_hud.PeekBorder();
    // During a movie the event is left unprocessed and nothing is posted.
    if (border && border->m_bMoviePlaying) return;
    if (event->GetKind() == EGLEID_CmdStringEvent) {
        auto* command = static_cast<CGCmdStringEvent*>(event);
        // The command's text serves as the control name, so an event with "btn_close" acts like a
        // click on that button.
        PostToControl(command->m_strCmdID.GetText(), GUIMsg_Command, GUISysCmd_None, nullptr, 0);
        event->SetProcessed(true);
        return;
    }
    if (event->GetKind() != EGLEID_PlayMovieEvent) return;
    auto* movie = static_cast<CGPlayMovieEvent*>(event);
    // Marked before the name is tested, so a movie event with an empty name is used up without
    // playing anything.
    event->SetProcessed(true);
    if (!movie->m_strMovieFileName.IsNotEmpty()) return;
    m_hud.PlayMovie(m_pGUI, movie->m_strMovieFileName.GetText(), static_cast<uint32_t>(movie->GetOptionFlags()));
    // The border is fetched anew after the movie instead of reusing the earlier pointer. Lowering
    // its flag lets the following events through the test at the top.
    if (CGUIWndGameBorder* shown = m_hud.PeekBorder()) shown->m_bMoviePlaying = false;
}

// ---- Objectives ----

void CGUIWndObjectives::Run(CGUIManager3* gui) {
    m_host.ChangeToDataFolder();
    // The loop runs only with a window: without one nothing could end it.
    if (!OpenAndShow(gui, kWindowFile, kCentredDialog)) return;
    if (auto* list = dynamic_cast<CGUITargetList3*>(At(u"wnd_objectives\\targetlist"))) list->SetTargetSource(Level());
    m_host.FadeScreen(1);
    RunLoop();
    Close();
}

int32_t CGUIWndObjectives::OnMessage(const CGUIMessage3& message) {
    if (message.m_nMsgID == GUIMsg_KeyEsc) {
        if (!m_bClosing) {
            // As in the journal, the flag keeps a second Escape from posting another exit command
            // and is cleared once the command is handled.
            m_bClosing = true;
            PostToControl(u"btn_exit", GUIMsg_Command, GUISysCmd_None, nullptr, 0);
        }
        return 1;
    }
    if (message.m_nMsgID != GUIMsg_Command || !IsControl(message, u"btn_exit")) return 0;
    PlaySound(u"button_click");
    DetachCursorObject();
    // The zero open count is what makes the window leave its loop, after which Run closes it.
    m_nOpenCount = 0;
    m_bClosing = false;
    return 1;
}
