#pragma once
#include <cstdint>

#include "game/hud/CHudScreen.h"

namespace KV3 {
class CGUIManager3;
class CGUIMovie3;
}  // namespace KV3

// A cut-scene movie over the game ("wnd_movie.wnd"): the movie control
// "movie_2", the close button "btn_x" when the movie may be skipped, and
// "btn_next" and the movie area "movie_scr" that skip a chunk. Escape moves
// on a chunk and ends after the last. The movie "m0.vs" (any case of A-Z)
// watched to its end without a skip earns the movie achievement.
class CGUIWndMovie : public CHudScreen {
public:
    static constexpr const char16_t* kWindowFile = u"wnd_movie.wnd";
    static constexpr uint32_t kWindowFlags = 11;
    static constexpr uint32_t kVideoAchievement = 0x800;

    explicit CGUIWndMovie(IHudHost& host) : CHudScreen(host) {}

    // 0 without a manager, a name or the window; the loop runs only when
    // the movie loaded.
    int32_t Run(KV3::CGUIManager3* gui, const char16_t* file, bool skippable, bool fadeIn, bool fadeOut);
    int32_t OnMessage(const KV3::CGUIMessage3& message) override;

    bool m_bSkipped = false;
    bool m_bCountsForAchievement = false;

protected:
    // The intro shows the menu behind it and fades out instead.
    virtual void EndLoop();
    virtual bool AwardsAchievement() const { return true; }
    int32_t RunWindow(KV3::CGUIManager3* gui, const char16_t* file, bool skippable, uint32_t flags, bool fadeIn,
                      bool fadeOut);
    KV3::CGUIMovie3* Movie() const;
};

// The intro movie over the main menu: flags 3, always a fade in; its end
// shows the main menu's window and fades this one out over it. It never
// earns the movie achievement.
class CGUIWndIntroMovie : public CGUIWndMovie {
public:
    static constexpr uint32_t kWindowFlags = 3;
    static constexpr const char16_t* kMenuWindow = u"wnd_mainmenu";

    using CGUIWndMovie::CGUIWndMovie;

    int32_t Run(KV3::CGUIManager3* gui, const char16_t* file, bool skippable);
    void EndIntro();

protected:
    void EndLoop() override { EndIntro(); }
    bool AwardsAchievement() const override { return false; }
};
