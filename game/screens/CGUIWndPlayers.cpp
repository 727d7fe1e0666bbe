/*
 * Manages the set of players through a modal list: the selected one can become the current player
 * or be deleted, and new ones are made through the name dialog. The profile store holds the
 * players and the host holds the current one; the list control is only a view that FillList
 * rebuilds. Methods steer one another by posting commands to their own window ("btn_new",
 * "cmd_exit"), which OnMessage handles later. Once m_bClosing is set, OnMessage ignores further
 * commands.
 */
#include "game/screens/CGUIWndPlayers.h"

#include <algorithm>
#include <memory>

#include "foundation/GLog.h"
#include "foundation/StrFunctions.h"
#include "game/profiles/CProfileStore.h"
#include "game/profiles/CUserProfile.h"
#include "game/screens/CGUIWndEnterName.h"
#include "game/screens/IScreenHost.h"
#include "gui/CGUIManager3.h"
#include "gui/CGUIStrList3.h"
#include "scene/CGUIMessageArray.h"

using namespace KV3;

CGUIStrList3* CGUIWndPlayers::List() { return dynamic_cast<CGUIStrList3*>(Child(u"strlist_players")); }

void CGUIWndPlayers::Post(const char16_t* id) { PostToControl(id, GUIMsg_Command, GUISysCmd_None, nullptr, 0); }

int32_t CGUIWndPlayers::Run(CGUIManager3* gui) {
    if (!OpenAndShow(gui, kWindowFile, kCentredDialog)) return 0;
    m_bClosing = false;
    FillList();
    CGUIStrList3* list = List();
    if (list && m_host.PeekProfile()) list->SelectString(m_host.PeekProfile()->m_strName.GetText());
    // A refused name asks again; a dismissed dialog (No or Escape) ends the
    // asking and the list with it, so a first start can still reach the
    // menu without a player.
    while (m_host.GetProfiles().ListPlayers() == 0 && !m_host.IsQuitting()) {
        // The list is hidden while the name is asked for. NewPlayer's HideDialog then finds a
        // hidden window and answers false, so NewPlayer does not bring the list back between
        // attempts.
        PeekControl()->ModifyGUIFlags(0, GUICtrl_Visible);
        const int32_t answer = NewPlayer();
        if (answer == 0) {
            GLog_Write(nullptr, u"CGUIWndPlayers::Run: the name dialog did not open; no player made\n");
            break;
        }
        // kYes covers both a created player and a refused name. The loop condition tells them
        // apart: after a creation the count is no longer 0, after a refusal it still is and the
        // dialog opens again.
        if (answer != kYes) {
            m_bClosing = true;
            break;
        }
    }
    // The creation of the first player posted "cmd_exit": it closes the
    // list before it is ever shown.
    PeekControl()->FlushMessageQueue();
    int32_t loop = 0;
    if (!m_bClosing) {
        PeekControl()->ModifyGUIFlags(GUICtrl_Visible, 0);
        PlaySound(u"win_appear");
        ScaleIn(0.1f);
        loop = RunLoop();
    }
    Close();
    return loop;
}

void CGUIWndPlayers::FillList() {
    CProfileStore& profiles = m_host.GetProfiles();
    const int32_t count = profiles.ListPlayers();
    CGUIStrList3* list = List();
    if (!list) return;
    // The selection is read before the strings are removed, as it is needed to restore the line
    // afterwards.
    const int32_t selected = list->GetSelection();
    list->RemoveAllStrings();
    for (int32_t i = 0; i < count; ++i) list->AddString(profiles.GetPlayer(i).m_strName.GetText(), 0);
    if (selected < 0) {
        list->ResetSelection();
        return;
    }
    list->SetSelection(std::min(selected, count - 1));
}

int32_t CGUIWndPlayers::NewPlayer() {
    // One dialog at a time: the list steps aside for the name dialog and its
    // notices, and stays hidden when it is about to close.
    const bool hidden = HideDialog();
    CGUIWndEnterName dialog(m_host);
    const bool opened = dialog.Run(m_pGUI);
    CProfileStore& profiles = m_host.GetProfiles();
    bool closing = false;
    if (dialog.m_nResult == kYes) {
        const char16_t* name = dialog.m_strName.GetText();
        if (!*name) {
            MessageBox(u"UserNotCreated", u"MsgBoxCap_warning");
        } else if (!profiles.IsPlayerNameFree(name)) {
            MessageBox(u"guiplayers_msg_DuplicatedName", u"MsgBoxCap_warning");
            // A duplicate name leads to another attempt through the queue: the posted command
            // makes OnMessage call AddPlayer, which runs this method afresh.
            Post(u"btn_new");
        } else if (std::unique_ptr<CUserProfile> profile = profiles.CreatePlayer(name)) {
            // Ownership of the new profile passes to the host here; the local pointer is empty
            // afterwards.
            m_host.SetCurrentPlayer(std::move(profile));
            Post(u"cmd_exit");
            closing = true;
        } else {
            MessageBox(u"UserNotCreated", u"MsgBoxCap_warning");
        }
    }
    // Covers a dismissed dialog as well as a failed creation: with no players left there can be no
    // current one, and the list has nothing to show.
    if (profiles.ListPlayers() == 0) {
        m_host.SetCurrentPlayer(nullptr);
        Post(u"cmd_exit");
        closing = true;
    }
    // The list returns only if this call hid it and no "cmd_exit" has been posted; otherwise it
    // would flash up just before closing.
    if (hidden && !closing) ShowWindow(true);
    return opened ? dialog.m_nResult : 0;
}

void CGUIWndPlayers::ChooseSelected() {
    const CGUIStrList3* list = List();
    const CGString name(list ? list->GetSelectedString() : nullptr);
    bool corrupt = false;
    std::unique_ptr<CUserProfile> profile = m_host.GetProfiles().LoadPlayer(name.GetText(), corrupt);
    // A corrupt file leaves both the current player and the list as they were, so another player
    // can be chosen.
    if (corrupt) {
        MessageBox(u"CorruptUserFile", u"MsgBoxCap_warning");
        return;
    }
    m_host.SetCurrentPlayer(std::move(profile));
    ScaleOut(true);
    m_bClosing = true;
}

void CGUIWndPlayers::DeleteSelected() {
    const CGUIStrList3* list = List();
    const char16_t* selected = list ? list->GetSelectedString() : nullptr;
    if (!selected || !m_pGUI) return;
    // The copy keeps the name usable across the confirmation box, whatever happens to the list's
    // own string in the meantime.
    const CGString name(selected);
    // Builds the localised question followed by the name in quotes, for example: ... "Max"?
    CGString question(m_pGUI->Localize(u"DelUserConfirmation"));
    question.Append(u" \"");
    question.Append(name.GetText());
    question.Append(u"\"?");
    if (MessageBox(question.GetText(), u"MsgBoxCap_delete", kYes | kNo) != kYes) return;
    CProfileStore& profiles = m_host.GetProfiles();
    if (!profiles.DeletePlayer(name.GetText())) {
        MessageBox(u"CantDelUser", u"MsgBoxCap_warning");
        return;
    }
    const CUserProfile* current = m_host.PeekProfile();
    // Deleting some other player leaves the current one in place; only a matching name clears it.
    if (current && Str_Compare(current->m_strName.GetText(), name.GetText()) == 0) m_host.SetCurrentPlayer(nullptr);
    FillList();
    if (profiles.ListPlayers() == 0) {
        m_host.SetCurrentPlayer(nullptr);
        Post(u"btn_new");
    }
}

void CGUIWndPlayers::AddPlayer() {
    const CGUIStrList3* list = List();
    // The limit on the number of players is the list control's capacity, checked before a name is
    // asked for.
    if (list && !list->HasRoom()) {
        MessageBox(u"TooManyUsers", u"MsgBoxCap_warning");
        return;
    }
    NewPlayer();
    FillList();
    if (m_host.GetProfiles().ListPlayers() == 0) Post(u"btn_new");
}

int32_t CGUIWndPlayers::OnMessage(const CGUIMessage3& message) {
    if (!PeekControl()) return 0;
    if (message.m_nMsgID == GUIMsg_KeyEsc) {
        if (m_bClosing) return 1;
        PlaySound(u"button_click");
        ScaleOut(true);
        m_bClosing = true;
        return 1;
    }
    if (PressOnEnter(message, u"btn_ok")) return 1;
    if (message.m_nMsgID != GUIMsg_Command || m_bClosing) return 0;
    if (IsControl(message, u"cmd_exit")) {
        // Unlike Escape, this closes without sound or scale-out. Run depends on that when it
        // flushes the queue before the loop: the flag set here is what makes it skip showing the
        // list.
        m_nOpenCount = 0;
        m_bClosing = true;
        return 1;
    }
    if (IsControl(message, u"btn_ok")) {
        PlaySound(u"button_click");
        ChooseSelected();
        return 1;
    }
    if (IsControl(message, u"btn_del")) {
        PlaySound(u"button_click");
        DeleteSelected();
        return 1;
    }
    if (IsControl(message, u"btn_new")) {
        PlaySound(u"button_click");
        AddPlayer();
        return 1;
    }
    return 0;
}
