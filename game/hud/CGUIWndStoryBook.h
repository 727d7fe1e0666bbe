#pragma once
#include <cstdint>
#include <memory>

#include "game/hud/CHudScreen.h"

namespace KV3 {
class CGUIManager3;
}
class CGBook;

// The story book ("wnd_story.gui3", read from "wnd_story.wnd"), page by
// page: each page's "template" attribute names the sheet of the chapter
// tab control that shows it, its "title" fills the sheet's "stext_chapter"
// and its texts go to the controls their "ctrl_id" names. The player's
// progress is applied when it opens and stored when it closes, so the same
// page opens next time.
class CGUIWndStoryBook : public CHudScreen {
public:
    static constexpr const char16_t* kWindowFile = u"wnd_story.gui3";
    static constexpr const char16_t* kChapters = u"wnd_story\\tabctrl_tabs\\container_story\\tabctrl_chapters";

    explicit CGUIWndStoryBook(IHudHost& host);
    ~CGUIWndStoryBook() override;

    // The closing flag; 0 without a player or a window.
    int32_t Run(KV3::CGUIManager3* gui, bool fromMenu);
    void ShowPage();
    int32_t OnMessage(const KV3::CGUIMessage3& message) override;

    int32_t m_nClosing = 0;
    CGBook* PeekBook() const { return m_pBook.get(); }

private:
    void TurnPage(bool forward);

    std::unique_ptr<CGBook> m_pBook;
};
