#pragma once
#include <cstdint>
#include <string>

#include "foundation/CRefCounter.h"
#include "game/extras/IExtrasHost.h"
#include "game/hud/CHudScreen.h"

namespace KV3 {
class CGUIControl3;
}
class CUserProfile;

// The pet's house: the house level hosted in "level_house", a happiness bar
// with the pet's face, the current wish (eat, bath, drink, play, sleep) and
// its clock and fill button. The house scripts start a wish
// ("spec_action_start"); the screen keeps the wish's time, the happiness
// (raised by a finished wish, lowered while the pet waits) and the queue of
// the next wishes. Answers 11 when the player left for the main menu.
class CGUIWndHouse : public CHudScreen, public KV3::IUserHandler {
public:
    static constexpr const char16_t* kWindowFile = u"wnd_house.wnd";
    static constexpr int32_t kWishes = 5;
    static constexpr float kSadnessDelay = 60.0f;
    static constexpr float kReturnDelay = 120.0f;
    static constexpr int32_t kToMainMenu = 11;

    struct Wish {
        float duration;
        float gain;
        const char16_t* variable;
        const char16_t* suffix;
    };
    static const Wish kWishTable[kWishes];

    explicit CGUIWndHouse(IExtrasHost& host);
    ~CGUIWndHouse() override;

    int32_t Run(KV3::CGUIManager3* gui);
    int32_t OnMessage(const KV3::CGUIMessage3& message) override;
    int32_t OnUpdate(float seconds) override;
    void Close() override;

    void ShowWish();
    void UpdateFillStates();
    void NextWish();
    void UpdateHappiness();
    void StartWish();
    // The wish clock's text for the seconds left ("1:05").
    static std::u16string ClockText(int32_t seconds);

    // ---- IUserHandler ----
    void HandleEvent(KV3::CGEvent* event) override;
    void OnHintInsideObject(KV3::CGLevelObject*, int32_t) override {}
    void OnMouseClickProcessed(uint32_t, float, float, uint32_t) override {}
    void OnHint(int32_t) override {}
    void OnExecPredicate(KV3::CGProduction*) override {}
    void OnActiveFrameChanged(KV3::CGLevelFrame*) override {}
    void OnLogicStateChanged(KV3::CGLogicVM*) override {}

    int32_t m_nResult = 0;
    bool m_bClosing = false;
    float m_fSadness = kSadnessDelay;

private:
    enum EKept { kBar, kSad, kNeutral, kHappy, kBarText, kClock, kKept };

    void HostLevel();
    void Welcome(CUserProfile& profile);
    void OpenPause();
    void CompleteWish();
    void DetachHouseCursor();
    void ShowFillStates(bool show);
    KV3::CGLevel* House() const { return m_pHouse; }

    IExtrasHost& m_extras;
    KV3::CGLevel* m_pHouse = nullptr;
    KV3::CGCountedRef<KV3::CGUIControl3> m_kept[kKept];
};

// The house's help page: Escape gives 8, "btn_back" 1.
class CGUIWndHouseHelp : public CHudScreen {
public:
    static constexpr const char16_t* kWindowFile = u"wnd_house_help.wnd";

    explicit CGUIWndHouseHelp(IHudHost& host) : CHudScreen(host) {}
    int32_t Run(KV3::CGUIManager3* gui);
    int32_t OnMessage(const KV3::CGUIMessage3& message) override;

    int32_t m_nResult = 0;
    bool m_bScaleIn = true;
    bool m_bScaleOutOnClose = true;
};

// The circus and shop panels of the house (the same handling, two window
// files), each with a shortcut to the objectives.
class CGUIWndHousePanel : public CHudScreen {
public:
    static constexpr const char16_t* kCircus = u"wnd_circus.wnd";
    static constexpr const char16_t* kShop = u"wnd_shop.wnd";

    explicit CGUIWndHousePanel(IHudHost& host) : CHudScreen(host) {}
    int32_t Run(KV3::CGUIManager3* gui, const char16_t* file);
    int32_t OnMessage(const KV3::CGUIMessage3& message) override;

    bool m_bClosing = false;
};
