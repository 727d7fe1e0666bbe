/*
 * Shows the story book as a modal window that remembers its place in the player's profile. Run
 * loads the book, applies the stored progress and shows the current page before entering the loop.
 * Button messages reach TurnPage, which moves the book and has ShowPage copy the new page into the
 * window. After the loop the progress goes back to the profile and is written out.
 */
#include "game/hud/CGUIWndStoryBook.h"

#include <string>

#include "game/profiles/CUserProfile.h"
#include "game/story/CGBook.h"
#include "gui/CGUIControl3.h"
#include "gui/CGUITabControl3.h"
#include "scene/CGLevel.h"
#include "scene/CGUIMessageArray.h"

using namespace KV3;

CGUIWndStoryBook::CGUIWndStoryBook(IHudHost& host) : CHudScreen(host) {}

// Defined here, where CGBook is a complete type. The header merely declares it, and the unique_ptr
// member needs the full type to delete the book.
CGUIWndStoryBook::~CGUIWndStoryBook() = default;

int32_t CGUIWndStoryBook::Run(CGUIManager3* gui, bool fromMenu) {
    m_host.ChangeToDataFolder();
    m_pGUI = gui;
    if (!Profile()) {
        MessageBox(u"BookStory_closed", u"MsgBoxCap_story", kOk, kCentredDialog);
        return 0;
    }
    m_pBook.reset();
    m_host.ChangeToDataFolder();
    m_pBook = std::make_unique<CGBook>();
    m_pBook->Load();
    if (!OpenAndShow(gui, kWindowFile, kCentredSystemDialog)) return 0;
    // A book opened during play is attached to the level's root frame. From the menu, or with no
    // level, the window stays unattached.
    if (!fromMenu && Level()) PeekControl()->AttachLevel(Level()->PeekRootFrame());
    FireCommand(u"cmd_show_from_menu", fromMenu);
    // The order matters: progress needs a loaded book, and ShowPage must follow it, or the first
    // page shown would not be the stored one.
    m_pBook->ApplyProgress(Profile()->m_bookProgress);
    ShowPage();
    PlaySound(u"open_book");
    ScaleIn(0.0f);
    RunLoop();
    // The profile is fetched afresh after the loop. If the player is gone the progress is dropped.
    if (CUserProfile* profile = Profile()) {
        profile->m_bookProgress = m_pBook->GetProgress();
        m_hud.WriteProfile();
    }
    Close();
    return m_nClosing;
}

void CGUIWndStoryBook::ShowPage() {
    if (!m_pBook || !PeekControl()) return;
    const char16_t* sheet = m_pBook->GetPageAttribute(u"template");
    auto* chapters = dynamic_cast<CGUITabControl3*>(At(kChapters));
    // A template that names no sheet leaves the sheet shown before.
    CGUIControl3* page = sheet && chapters ? FindBelow(chapters, sheet) : nullptr;
    // FindBelow searches at every depth, so a control nested inside some sheet could match too.
    // Requiring the tab control as direct parent accepts real sheets alone.
    if (page && page->PeekParent() == chapters) {
        chapters->SetActiveSheet(sheet);
        page->SetChildText(u"stext_chapter", m_pBook->GetPageAttribute(u"title"));
        const int32_t count = m_pBook->GetTextCount();
        for (int32_t i = 0; i < count; ++i) page->SetChildText(m_pBook->GetTextControl(i), m_pBook->GetText(i));
    }
    // The arrows are refreshed even when no sheet matched, so the reader can still turn away from
    // such a page.
    EnableAt(u"wnd_story\\tabctrl_tabs\\container_story\\btn_left", m_pBook->CanGoBack());
    EnableAt(u"wnd_story\\tabctrl_tabs\\container_story\\btn_right", m_pBook->CanGoForward());
}

void CGUIWndStoryBook::TurnPage(bool forward) {
    PlaySound(u"button_click");
    if (!m_pBook) return;
    if (forward) {
        m_pBook->NextPage();
    } else {
        m_pBook->PrevPage();
    }
    ShowPage();
}

int32_t CGUIWndStoryBook::OnMessage(const CGUIMessage3& message) {
    // Enter closes the book as its OK buttons do, Escape as well.
    const bool escape = message.m_nMsgID == GUIMsg_KeyEsc || message.m_nMsgID == GUIMsg_KeyReturn;
    const bool command = message.m_nMsgID == GUIMsg_Command;
    if (escape || (command && (IsControl(message, u"btn_right_ok") || IsControl(message, u"btn_btm_ok") ||
                               IsControl(message, u"btn_left_ok")))) {
        // A further close request during the scale-out is swallowed, so the sounds and animation
        // run once. Run does not reset this flag, so a new showing needs a new object, as
        // RunStoryBookScreen makes.
        if (m_nClosing) return 1;
        PlaySound(u"button_click");
        m_nClosing = 1;
        ScaleOut(true);
        PlaySound(u"close_book");
        return 1;
    }
    if (!command) return 0;
    if (IsControl(message, u"btn_left") || IsControl(message, u"btn_right")) {
        // One of the two arrows is known to have matched here, so "not right" means left.
        TurnPage(IsControl(message, u"btn_right"));
        return 1;
    }
    return 0;
}
