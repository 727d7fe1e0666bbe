#pragma once
#include <cstdint>
#include <memory>

#include "game/hud/CHudScreen.h"

class CGStrategyGuideXML;

// The strategy guide as a book: the contents (one line per chapter, those
// without pages in the list's second colour) and the chapter pages with a
// title, up to six pictures, the paragraphs and the page number. The guide
// is loaded the first time and kept by the caller; the player's place is
// stored in the profile when the book closes.
class CGUIWndStrategyGuide : public CHudScreen {
public:
    static constexpr const char16_t* kWindowFile = u"wnd_strategyguide.wnd";
    static constexpr int32_t kSlots = 6;

    CGUIWndStrategyGuide(IHudHost& host, std::unique_ptr<CGStrategyGuideXML>& guide);

    // Runs the book; the closing flag.
    int32_t Run(KV3::CGUIManager3* gui);
    void ShowChapterPage();
    void ShowContents();
    int32_t OnMessage(const KV3::CGUIMessage3& message) override;

    int32_t m_nClosing = 0;

private:
    // The click, the closing flag and the book shrinking out; Escape while
    // the book already closes does nothing.
    void CloseBook(bool byEscape);
    void ShowPictures();
    void ShowTexts();
    void OpenChapter(int32_t chapter);

    std::unique_ptr<CGStrategyGuideXML>& m_pGuide;
};
