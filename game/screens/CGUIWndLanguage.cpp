/*
 * Lets the player pick a language from a list and leaves its folder name in m_strFolder. List
 * lines are added in the order of the parser's languages, so a line number is also a language
 * index, both for the preset and for the selection read on OK. Applying the folder is left to the
 * caller.
 */
#include "game/screens/CGUIWndLanguage.h"

#include "foundation/CLangXmlParser.h"
#include "foundation/StrFunctions.h"
#include "game/screens/IScreenHost.h"
#include "gui/CGUIStrList3.h"
#include "scene/CGUIMessageArray.h"

using namespace KV3;

namespace {

// The language at the index without a count of the caller's (the list keeps it).
CLang* LanguageAt(const CLangXmlParser& languages, int32_t index) {
    // Adopt takes over the reference GetAt hands out, and it is released on return.
    CGCountedRef<CLang> language;
    language.Adopt(languages.GetAt(index));
    return language.Peek();
}

}  // namespace

int32_t CGUIWndLanguage::PresetLine() const {
    const CLangXmlParser* languages = m_host.PeekLanguages();
    int32_t line = -1;
    for (int32_t i = 0; languages && i < languages->GetCount(); ++i) {
        const CGString& folder = LanguageAt(*languages, i)->GetFolder();
        if (!m_strFolder.IsNotEmpty() || !folder.IsNotEmpty() ||
            Str_Compare(folder.GetText(), m_strFolder.GetText()) == 0) {
            line = i;
        }
    }
    return line;
}

int32_t CGUIWndLanguage::Run(CGUIManager3* gui) {
    const CLangXmlParser* languages = m_host.PeekLanguages();
    if (!languages || !OpenAndShow(gui, kWindowFile, kCentredDialog)) return 0;
    if (auto* list = dynamic_cast<CGUIStrList3*>(Child(u"strlist_lang"))) {
        list->RemoveAllStrings();
        for (int32_t i = 0; i < languages->GetCount(); ++i) {
            list->AddString(LanguageAt(*languages, i)->GetTitle().GetText(), 0);
        }
        list->SetSelection(PresetLine());
    }
    // Reset for each run, since a set flag makes OnMessage ignore OK and Escape.
    m_bClosing = false;
    PlaySound(u"win_appear");
    ScaleIn(0.1f);
    const int32_t loop = RunLoop();
    Close();
    return loop;
}

int32_t CGUIWndLanguage::OnMessage(const CGUIMessage3& message) {
    if (!PeekControl()) return 0;
    if (message.m_nMsgID == GUIMsg_KeyEsc) {
        if (m_bClosing) return 1;
        PlaySound(u"button_click");
        ScaleOut(true);
        m_bClosing = true;
        return 1;
    }
    if (PressOnEnter(message, u"btn_ok")) return 1;
    if (message.m_nMsgID != GUIMsg_Command || m_bClosing || !IsControl(message, u"btn_ok")) return 0;
    PlaySound(u"button_click");
    // Cleared first, so that OK without a valid selection leaves an empty name, which
    // CGUIWndMain::ChooseLanguage takes as keeping the current language.
    m_strFolder.Clear();
    const auto* list = dynamic_cast<CGUIStrList3*>(Child(u"strlist_lang"));
    const CLangXmlParser* languages = m_host.PeekLanguages();
    const int32_t line = list ? list->GetSelection() : -1;
    if (languages && line >= 0 && line < languages->GetCount()) {
        m_strFolder.Assign(LanguageAt(*languages, line)->GetFolder().GetText());
    }
    ScaleOut(true);
    m_bClosing = true;
    return 1;
}
