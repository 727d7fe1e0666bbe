#pragma once
#include <cstdint>

#include "game/extras/IExtrasHost.h"
#include "game/hud/CHudScreen.h"

// The bonus screen of the main menu: the artwork and wallpaper galleries
// (the shown wallpaper can be copied to the user's pictures), the entrance
// to the bonus chapter and shortcuts to the guide, the house and the
// achievements. Its first opening after the main story ends presents the
// unlocked bonus chapter.
class CGUIWndExtras : public CHudScreen, public CLevelScreenHandler {
public:
    static constexpr const char16_t* kWindowFile = u"wnd_extras.wnd";

    explicit CGUIWndExtras(IExtrasHost& host);

    int32_t Run(KV3::CGUIManager3* gui, bool bonusJustUnlocked);
    bool ShowArt(int32_t index);
    bool ShowWallpaper(int32_t index);
    int32_t OnMessage(const KV3::CGUIMessage3& message) override;
    // The wallpaper file's suffix for the desktop's size (the ratio nearest
    // 4:3, 16:9 or 16:10; ties keep the earlier).
    static const char16_t* WallpaperSuffix(float width, float height);

    // The player chose to play the bonus chapter.
    bool m_bPlayBonus = false;

private:
    void Leave();
    void PlayBonus();
    void Browse(bool wallpaper, int32_t step);
    void SaveWallpaper();
    void RunGuide();
    void RunHouse();
    void RunAchievements();

    IExtrasHost& m_extras;
};
