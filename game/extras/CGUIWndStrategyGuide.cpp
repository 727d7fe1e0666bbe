/*
 * Shows the strategy guide as a book with two views in one window, a contents list and a chapter
 * page. The guide object holds the reading position; the handlers move it and then call
 * ShowChapterPage, which redraws everything from that position. Run takes the position from the
 * profile before the first view and writes it back after the loop, so the next opening resumes
 * there.
 */
#include "game/extras/CGUIWndStrategyGuide.h"

#include <string>

#include "foundation/DataFileName.h"
#include "game/extras/Decimal.h"
#include "game/guide/CGStrategyGuideXML.h"
#include "game/profiles/CUserProfile.h"
#include "gui/CGUIControl3.h"
#include "gui/CGUIFileImage3.h"
#include "gui/CGUIMultiStrList3.h"
#include "gui/CGUIStrList3.h"
#include "scene/CGUIMessageArray.h"

using namespace KV3;

namespace {

constexpr const char16_t* kToc = u"wnd_strategyguide\\container_toc";
constexpr const char16_t* kChapterPage = u"wnd_strategyguide\\container_ch";
constexpr const char16_t* kContentsList = u"wnd_strategyguide\\container_toc\\strlist_content";
constexpr const char16_t* kText3 = u"wnd_strategyguide\\container_ch\\multistrlist_text_3";
constexpr const char16_t* kText6 = u"wnd_strategyguide\\container_ch\\multistrlist_text_6";

// Slot "2" gives "file_img_place_2" on the page, and BigPath gives the enlarged picture under
// "blcont_img_2". Both are filled from the same source.
std::u16string SlotPath(const std::u16string& slot) {
    return u"wnd_strategyguide\\container_ch\\file_img_place_" + slot;
}

std::u16string BigPath(const std::u16string& slot) {
    return u"wnd_strategyguide\\container_ch\\hidepanel_big_img\\tabctrl_imgs\\blcont_img_" + slot + u"\\file_img_big";
}

}  // namespace

CGUIWndStrategyGuide::CGUIWndStrategyGuide(IHudHost& host, std::unique_ptr<CGStrategyGuideXML>& guide)
    : CHudScreen(host), m_pGuide(guide) {}

int32_t CGUIWndStrategyGuide::Run(CGUIManager3* gui) {
    // m_pGuide refers to the caller's pointer, so the guide is loaded on the first opening and
    // reused by later ones as long as the caller keeps it.
    if (!m_pGuide) {
        m_host.ChangeToDataFolder();
        m_pGuide = std::make_unique<CGStrategyGuideXML>();
        m_pGuide->Load();
    }
    if (!OpenAndShow(gui, kWindowFile, kCentredSystemDialog)) return 0;
    CGSGPosition position;
    if (const CUserProfile* profile = Profile()) position = profile->m_guidePos;
    m_pGuide->SetPosition(position);
    // A negative chapter stands for the contents; zero and above open a chapter page.
    if (position.m_nChapter < 0) {
        ShowContents();
    } else {
        ShowChapterPage();
    }
    PlaySound(u"open_book");
    ScaleIn(0.0f);
    RunLoop();
    // The profile is fetched again after the loop, and the position is stored only if there is
    // one.
    if (CUserProfile* profile = Profile()) {
        profile->m_guidePos = m_pGuide->GetPosition();
        m_hud.WriteProfile();
    }
    CGUIWndHandler3::Close();
    return m_nClosing;
}

void CGUIWndStrategyGuide::ShowPictures() {
    // Every slot is hidden and emptied first, the small picture and its enlarged copy alike.
    // Otherwise a page with one picture would still show those of a fuller page seen before it.
    for (int32_t slot = 0; slot < kSlots; ++slot) {
        const std::u16string name = Decimal(slot);
        for (const std::u16string& path : {SlotPath(name), BigPath(name)}) {
            CGUIControl3* control = At(path.c_str());
            if (!control) continue;
            control->SetVisibleFlag(false);
            if (auto* image = dynamic_cast<CGUIFileImage3*>(control)) image->SetImageFile(nullptr);
        }
    }
    const int32_t count = m_pGuide->GetImageCount();
    for (int32_t i = 0; i < count; ++i) {
        const char16_t* source = m_pGuide->GetImageAttribute(i, u"src");
        const char16_t* slot = m_pGuide->GetImageAttribute(i, u"position");
        // The "position" attribute, not the index i, picks the slot, so pictures may be listed in
        // any order. An entry lacking either attribute is skipped.
        if (!source || !slot) continue;
        // Picture names come from the guide's data: only names confined to
        // the data folders load.
        const bool confined = DataFileName_IsConfined(source, u"CGUIWndStrategyGuide");
        for (const std::u16string& path : {SlotPath(slot), BigPath(slot)}) {
            CGUIControl3* control = At(path.c_str());
            if (!control) continue;
            control->SetVisibleFlag(true);
            // A name that is not confined still makes its control visible, but the image stays
            // empty from the clearing above.
            if (auto* image = dynamic_cast<CGUIFileImage3*>(control); image && confined) image->SetImageFile(source);
        }
    }
}

void CGUIWndStrategyGuide::ShowTexts() {
    // Three pictures or fewer use the first text list, four or more the second. The unused list is
    // hidden, since both sit on the same page.
    const bool six = m_pGuide->GetImageCount() > 3;
    ShowAt(kText6, six);
    ShowAt(kText3, !six);
    auto* list = dynamic_cast<CGUIMultiStrList3*>(At(six ? kText6 : kText3));
    if (!list) return;
    list->RemoveAllTexts();
    // A chapter's steps are numbered on across its pages.
    list->SetNumbersBefore(m_pGuide->GetTextCountBefore());
    const int32_t count = m_pGuide->GetTextCount();
    for (int32_t i = 0; i < count; ++i) list->AddText(m_pGuide->GetText(i));
}

void CGUIWndStrategyGuide::ShowChapterPage() {
    if (!m_pGuide || !PeekControl()) return;
    ShowAt(kChapterPage, true);
    ShowAt(kToc, false);
    if (CGUIControl3* title = At(u"wnd_strategyguide\\container_ch\\stext_chapter")) {
        title->SetText(m_pGuide->GetCurrentChapterTitle());
    }
    ShowPictures();
    ShowTexts();
    EnableAt(u"wnd_strategyguide\\container_ch\\btn_prev", m_pGuide->HasPrevPage());
    EnableAt(u"wnd_strategyguide\\container_ch\\btn_next", m_pGuide->HasNextPage());
    if (CGUIControl3* number = At(u"wnd_strategyguide\\container_ch\\stext_pagenum")) {
        // Page numbers count from 0 in the guide, so page 0 is shown as "1".
        number->SetText(Decimal(m_pGuide->GetPageNumber() + 1).c_str());
    }
}

// Only the view changes here, not the guide's position. A player who goes back to the contents and
// closes the book there still has the last chapter page saved.
void CGUIWndStrategyGuide::ShowContents() {
    if (!m_pGuide || !PeekControl()) return;
    ShowAt(kChapterPage, false);
    ShowAt(kToc, true);
    if (CGUIControl3* title = At(u"wnd_strategyguide\\container_toc\\stext_toc")) {
        title->SetText(m_pGuide->GetContentsTitle());
    }
    auto* list = dynamic_cast<CGUIStrList3*>(At(kContentsList));
    if (!list) return;
    list->RemoveAllStrings();
    const int32_t count = m_pGuide->GetChapterCount();
    for (int32_t i = 0; i < count; ++i) {
        // A chapter without pages keeps its row, disabled, instead of being left out. Row numbers
        // therefore match chapter numbers, which OnMessage relies on when it reads the clicked
        // row.
        const bool empty = m_pGuide->GetPageCount(i) <= 0;
        list->AddString(m_pGuide->GetChapterTitle(i), empty ? CGUIStrList3::kRowDisabled : 0);
    }
    list->ResetSelection();
}

void CGUIWndStrategyGuide::CloseBook(bool byEscape) {
    // A second Escape during the closing is dropped, so the sounds and the scale-out do not start
    // again.
    if (byEscape && m_nClosing) return;
    PlaySound(u"button_click");
    m_nClosing = 1;
    ScaleOut(true);
    PlaySound(u"close_book");
}

// The caller must already have checked that the guide exists and that the chapter has pages.
void CGUIWndStrategyGuide::OpenChapter(int32_t chapter) {
    m_pGuide->SetPosition({chapter, m_pGuide->GetPosition().m_nPage});
    ShowChapterPage();
}

int32_t CGUIWndStrategyGuide::OnMessage(const CGUIMessage3& message) {
    if (message.m_nMsgID == GUIMsg_KeyEsc) {
        CloseBook(true);
        return 1;
    }
    if (message.m_nMsgID != GUIMsg_Command) return 0;
    if (IsControl(message, u"btn_close")) {
        CloseBook(false);
        return 1;
    }
    if (IsControl(message, u"btn_prev") || IsControl(message, u"btn_next")) {
        PlaySound(u"button_click");
        // Without a guide the click is still consumed, but no page is turned.
        if (!m_pGuide) return 1;
        if (IsControl(message, u"btn_next")) {
            m_pGuide->NextPage();
        } else {
            m_pGuide->PrevPage();
        }
        ShowChapterPage();
        return 1;
    }
    if (IsControl(message, u"btn_back_toc")) {
        PlaySound(u"button_click");
        ShowContents();
        return 1;
    }
    if (IsControl(message, u"strlist_content")) {
        // For the contents list m_nFlags carries the clicked row, used directly as the chapter
        // index. A message with an empty command string, or for a chapter without pages, is left
        // unhandled.
        const int32_t chapter = static_cast<int32_t>(message.m_nFlags);
        if (!m_pGuide || !message.m_strUserCmdID.IsNotEmpty() || m_pGuide->GetPageCount(chapter) <= 0) return 0;
        OpenChapter(chapter);
        return 1;
    }
    return 0;
}
