/*
 * Runs the bonus screen as a nested loop: Run opens the window, fills it from the profile, fades
 * in and stays in RunLoop until a handler ends it by setting m_nOpenCount to 0. OnMessage turns
 * button commands into the private actions, some of which open further screens on top. The gallery
 * positions live in the profile, so the pictures come back where the player left them. The wish to
 * play the bonus chapter leaves through m_bPlayBonus, which the caller reads after Run.
 */
#include "game/extras/CGUIWndExtras.h"

#include <cmath>
#include <string>

#include "foundation/GLog.h"
#include "game/extras/CGUIWndHouse.h"
#include "game/extras/CGUIWndInfoPages.h"
#include "game/extras/CGUIWndStrategyGuide.h"
#include "game/extras/Decimal.h"
#include "game/profiles/CProfileStore.h"
#include "game/profiles/CUserProfile.h"
#include "gui/CGUIControl3.h"
#include "gui/CGUIFileImage3.h"
#include "gui/CGUITabControl3.h"
#include "scene/CGUIMessageArray.h"

using namespace KV3;

namespace {

constexpr const char16_t* kArtImage = u"wnd_extras\\tabctrl_pages\\container_art\\file_img_back";
constexpr const char16_t* kWallImage = u"wnd_extras\\tabctrl_pages\\container_wall\\file_img_back";
constexpr const char16_t* kWallSave = u"wnd_extras\\tabctrl_pages\\container_wall\\btn_wall_save";

}  // namespace

// CHudScreen is the first base and so is built before the level handler receives this object as a
// CGameScreen; the order of the bases matters.
CGUIWndExtras::CGUIWndExtras(IExtrasHost& host)
    : CHudScreen(host.Hud()), CLevelScreenHandler(static_cast<CGameScreen&>(*this)), m_extras(host) {}

// 1920x1080 gives 1.778, which 16:9 meets, so "_16x9.jpg". 1680x1050 gives 1.6: 16:9 first beats
// 4:3 with a distance of 0.178, then 16:10 replaces it with 0. 1280x1024 gives 1.25 and keeps
// ".jpg".
const char16_t* CGUIWndExtras::WallpaperSuffix(float width, float height) {
    const float ratio = width / height;
    const float d43 = std::fabs(ratio - 1.3333334f);
    const float d169 = std::fabs(ratio - 1.7777778f);
    const float d1610 = std::fabs(ratio - 1.6f);
    const char16_t* suffix = u".jpg";
    float best = d43;
    if (d43 > d169) {
        suffix = u"_16x9.jpg";
        best = d169;
    }
    if (best > d1610) suffix = u"_16x10.jpg";
    return suffix;
}

// Index 3 asks for "a_3.png". The answer is false when the control is missing or the file cannot
// be set, and Browse uses that to find the ends of the gallery.
bool CGUIWndExtras::ShowArt(int32_t index) {
    auto* image = dynamic_cast<CGUIFileImage3*>(At(kArtImage));
    return image && image->SetImageFile((u"a_" + Decimal(index) + u".png").c_str());
}

bool CGUIWndExtras::ShowWallpaper(int32_t index) {
    auto* image = dynamic_cast<CGUIFileImage3*>(At(kWallImage));
    return image && image->SetImageFile((u"w_" + Decimal(index) + u"_16x9.jpg").c_str());
}

int32_t CGUIWndExtras::Run(CGUIManager3* gui, bool bonusJustUnlocked) {
    m_bPlayBonus = false;
    m_host.ChangeToDataFolder();
    const bool opened = OpenAndShow(gui, kWindowFile, kPageFlags);
    CUserProfile* profile = Profile();
    if (opened) {
        if (profile) {
            ShowArt(profile->m_nExtrasA);
            ShowWallpaper(profile->m_nExtrasB);
        }
        if (bonusJustUnlocked) {
            if (auto* tabs = dynamic_cast<CGUITabControl3*>(At(u"wnd_extras\\tabctrl_pages"))) {
                tabs->SetActiveSheet(u"container_game");
            }
        } else {
            const bool unlocked = profile && profile->m_bBonusUnlocked;
            const bool house = profile && profile->m_bPetNamed;
            ShowAt(u"wnd_extras\\tabctrl_pages\\container_game\\static_closedlock", !unlocked);
            EnableAt(u"wnd_extras\\container_buttons\\btn_speck_house", house);
            ShowAt(u"wnd_extras\\container_buttons\\static_house_locked", !house);
        }
        ShowAt(kWallSave, false);
    }
    // The fade in comes after the controls are filled, so the player does not see them change. It
    // also runs when the window failed to open.
    m_host.FadeScreen(1);
    if (bonusJustUnlocked && profile) {
        profile->m_bMenuFlag = true;
        m_hud.WriteProfile();
        FireCommand(u"wnd_extras\\cmd_open_ce_gameplay", true);
        PlaySound(u"extars_content_unlock");
    }
    if (!opened) return 0;
    const int32_t loop = RunLoop();
    Close();
    return loop;
}

void CGUIWndExtras::Leave() {
    m_host.FadeScreen(0);
    m_hud.KeepScreenBlack();
    m_nOpenCount = 0;
}

// Reads the profile untested, as OnMessage has checked it before. A locked chapter brings only a
// message. A finished one is reset after a yes; any other answer leaves the progress and this
// screen as they are.
void CGUIWndExtras::PlayBonus() {
    CUserProfile* profile = Profile();
    if (!profile->m_bBonusUnlocked) {
        MessageBox(u"msgCE_not_allowed", u"MsgBoxCap_Play", kOk, kCentredDialog);
        return;
    }
    if (profile->m_bBonusFinished) {
        if (MessageBox(u"msgReplayQuestionCE", u"MsgBoxCap_Play", kYes | kNo, kCentredDialog) != kYes) return;
        m_host.GetProfiles().ResetBonusChapter(*profile);
    }
    Leave();
    m_bPlayBonus = true;
}

// No gallery length is known here: the neighbour is tried and a failure marks the end. From art
// index 7 with step 1, "a_8.png" is tried; if that fails, "a_7.png" is set again and 7 stays. The
// index is a reference into the profile, so assigning it moves the stored position.
void CGUIWndExtras::Browse(bool wallpaper, int32_t step) {
    CUserProfile* profile = Profile();
    int32_t& index = wallpaper ? profile->m_nExtrasB : profile->m_nExtrasA;
    const int32_t next = index + step;
    const bool shown = wallpaper ? ShowWallpaper(next) : ShowArt(next);
    if (shown) {
        index = next;
    } else if (wallpaper) {
        ShowWallpaper(index);
    } else {
        ShowArt(index);
    }
}

void CGUIWndExtras::SaveWallpaper() {
    if (MessageBox(u"msg_SetWallpaper", u"MsgBoxCap_wallpaper", kYes | kNo, kCentredDialog) != kYes) return;
    const char16_t* folder = m_extras.GetExtrasFolder();
    // The gallery shows the 16:9 picture, but the copied file follows the desktop's shape: index 3
    // on a 1920x1200 desktop gives "w_3_16x10.jpg" in the extras folder.
    const std::u16string path = std::u16string(folder ? folder : u"") + u"\\w_" + Decimal(Profile()->m_nExtrasB) +
                                WallpaperSuffix(m_extras.DesktopWidth(), m_extras.DesktopHeight());
    if (!m_extras.SetDesktopWallpaper(path.c_str())) {
        GLog_Write(nullptr, u"CGUIWndExtras: the wallpaper \"%s\" was not copied", path.c_str());
    }
}

void CGUIWndExtras::RunGuide() {
    CGUIWndStrategyGuide guide(m_hud, m_extras.Guide());
    guide.Run(m_pGUI);
}

void CGUIWndExtras::RunHouse() {
    PlaySound(u"button_click");
    if (!m_pGUI) return;
    // The house fades itself in, so only the fade out stands here. A result of 11 ends this screen
    // along with the house.
    m_host.FadeScreen(0);
    CGUIWndHouse house(m_extras);
    house.Run(m_pGUI);
    if (house.m_nResult == 11) m_nOpenCount = 0;
}

void CGUIWndExtras::RunAchievements() {
    PlaySound(u"button_click");
    m_host.FadeScreen(0);
    CGUIWndAchievements page(m_hud);
    page.Run(m_pGUI);
    m_host.FadeScreen(1);
}

// The order matters: leaving and the achievements work without a profile, while the gallery and
// play actions below the Profile() test read it unchecked. The answer is 1 for a handled message,
// else 0.
int32_t CGUIWndExtras::OnMessage(const CGUIMessage3& message) {
    if (message.m_nMsgID == GUIMsg_KeyEsc || (message.m_nMsgID == GUIMsg_Command && IsControl(message, u"btn_back"))) {
        Leave();
        return 1;
    }
    if (message.m_nMsgID != GUIMsg_Command) return 0;
    if (IsControl(message, u"btn_achivements")) {
        RunAchievements();
        return 1;
    }
    if (!Profile()) return 0;
    if (IsControl(message, u"btn_extras_play")) {
        PlayBonus();
    } else if (IsControl(message, u"btn_wall_next") || IsControl(message, u"btn_wall_prev")) {
        Browse(true, IsControl(message, u"btn_wall_next") ? 1 : -1);
    } else if (IsControl(message, u"btn_art_next") || IsControl(message, u"btn_art_prev")) {
        Browse(false, IsControl(message, u"btn_art_next") ? 1 : -1);
    } else if (IsControl(message, u"btn_wall_save")) {
        SaveWallpaper();
    } else if (IsControl(message, u"btn_guide")) {
        RunGuide();
    } else if (IsControl(message, u"btn_speck_house")) {
        RunHouse();
    } else {
        return 0;
    }
    return 1;
}
