#pragma once
#include <cstdint>

#include "game/hud/CHudScreen.h"

namespace KV3 {
class CGUIManager3;
}

// The progress screen shown while a level loads ("wnd_loading.wnd"; the
// house level's "wnd_loading_spek.wnd"): no loop of its own; the level
// reader's progress callback moves its bar, pumps the window messages and
// draws at most one frame per 0.05 of progress.
class CGUIWndLoading : public CHudScreen {
public:
    static constexpr const char16_t* kWindowFile = u"wnd_loading.wnd";
    static constexpr float kFrameStep = 0.05f;

    explicit CGUIWndLoading(IHudHost& host, const char16_t* file = kWindowFile) : CHudScreen(host), m_pFile(file) {}
    ~CGUIWndLoading() override;

    // Shows the screen and returns; the loader closes it with Close. The
    // screen is the one the progress callback reports to until it closes.
    void Open(KV3::CGUIManager3* gui);
    void Close() override;
    // The level reader's callback: 0 goes on, -1 stops the load once the
    // application quits. The reader's context word cannot carry a pointer,
    // so the callback reports to the loading screen open at the time.
    static int32_t OnProgress(float progress, int32_t context);
    int32_t Progress(float progress);

    float m_fNextFrameMark = 0.0f;

private:
    const char16_t* m_pFile;
};

// The house level's loading screen.
class CGUIWndLoadingSpek : public CGUIWndLoading {
public:
    static constexpr const char16_t* kWindowFile = u"wnd_loading_spek.wnd";

    explicit CGUIWndLoadingSpek(IHudHost& host) : CGUIWndLoading(host, kWindowFile) {}
};

// The screen object a save is wrapped in: no window, no reactions.
class CGUIWndSaving : public CHudScreen {
public:
    explicit CGUIWndSaving(IHudHost& host) : CHudScreen(host) {}
};
