// The border window's notifications: achievement panels, new evidence,
// the book sheet, hint messages, the teleport question and the house
// tooltips.
#include <string>

#include "game/achievements/CAchievements.h"
#include "game/hud/CGUIWndGameBorder.h"
#include "game/profiles/CUserProfile.h"
#include "gui/CGUIHidePanel3.h"
#include "gui/CGUIManager3.h"
#include "gui/CGUIStaticText3.h"
#include "scene/CGLevel.h"

using namespace KV3;

namespace {

constexpr const char16_t* kSmallPanel = u"hidepanel_achievements";
constexpr const char16_t* kBigPanel = u"hidepanel_big_achievements";
constexpr const char16_t* kBlackPanel = u"hidepanel_black_btm";
constexpr const char16_t* kBookGlow = u"wnd_border\\container_left\\psrect_book";
constexpr const char16_t* kUIWndGameBorderNotifyHouseButton = u"wnd_border\\container_right\\btn_house";
constexpr const char16_t* kPetCharacter = u"wnd_border\\container_right\\character_gladriel";

// Ids are single-bit masks; -1 and other negative values stand for none,
// but the last achievement's bit is the sign bit.
bool IsAchievementId(int32_t id) { return id >= 0 || static_cast<uint32_t>(id) == CAchievements::kAllAchievements; }

// Reads the control's own flag. A missing control counts as hidden, so an absent panel does not
// block CanShowAchievement.
bool HasVisibleFlag(const CGUIControl3* control) { return control && (control->GetGUIFlags() & GUICtrl_Visible); }

// The key "ach_" + name + suffix.
std::u16string AchievementKey(int32_t id, const char16_t* suffix) {
    // The name abc with the suffix _h gives the key ach_abc_h.
    return std::u16string(u"ach_") + CAchievements::GetName(static_cast<uint32_t>(id)) + suffix;
}

// With show false the visibility is left as it is; the text is not hidden. A control of another
// type is ignored.
void SetTextOf(CGUIControl3* control, const std::u16string& key, bool show) {
    auto* text = dynamic_cast<CGUIStaticText3*>(control);
    if (!text) return;
    text->SetLocalizedText(key.c_str());
    if (show) text->SetVisibleFlag(true);
}

}  // namespace

// ShowAchievement does not make this check itself, so a caller that must not interrupt a screen, a
// movie or another panel has to ask here first.
bool CGUIWndGameBorder::CanShowAchievement() {
    if (!PeekControl() || m_bNestedScreen || m_bMoviePlaying) return false;
    for (const char16_t* panel : {kSmallPanel, kBigPanel, kBlackPanel}) {
        if (HasVisibleFlag(Find(panel))) return false;
    }
    return true;
}

// Hides every child of the panel's "container_img", shows the one of the
// achievement and the container itself.
void CGUIWndGameBorder::ShowPanelChild(CGUIControl3* panel, const char16_t* name) {
    CGUIControl3* images = FindBelow(panel, u"container_img");
    if (!images) return;
    const int32_t count = images->GetChildCount();
    for (int32_t i = 0; i < count; ++i) {
        CGCountedRef<CGUIControl3> child;
        child.Adopt(images->GetChild(i));
        // All pictures are hidden first, because the one from the previous achievement would
        // otherwise stay on beside the new one.
        if (child) child->SetVisibleFlag(false);
    }
    const std::u16string childID = std::u16string(u"container_") + name;
    images->ShowChild(childID.c_str(), true);
    images->SetVisibleFlag(true);
}

void CGUIWndGameBorder::ShowAchievement(int32_t id) {
    if (!IsAchievementId(id) || !PeekControl()) return;
    auto* panel = dynamic_cast<CGUIHidePanel3*>(Find(kSmallPanel));
    if (!panel) return;
    // Sent to its hidden position before the contents change, so a panel that is still out slides
    // in again with the new picture and title.
    panel->SlideToHidden();
    ShowPanelChild(panel, CAchievements::GetName(static_cast<uint32_t>(id)));
    SetTextOf(FindBelow(panel, u"stext_title"), AchievementKey(id, u"_h"), true);
    // From here on btn_show_achiev can open the big panel for this id, and UpdateForFrame can take
    // the achievement back.
    m_nShownAchievement = id;
    PlaySound(u"Sound\\GetAchievement");
    panel->SlideToActive();
}

void CGUIWndGameBorder::HideAchievement() {
    auto* panel = dynamic_cast<CGUIHidePanel3*>(Find(kSmallPanel));
    if (!panel) return;
    // The hide notice is sent explicitly, as the panel is switched off here without sliding away.
    // The shown id is not reset in this method.
    panel->SendOnHide();
    panel->SetVisibleFlag(false);
}

// Leaves m_nShownAchievement untouched, as that id belongs to the small panel. The caption uses
// the same _h key as the small panel's title, and the longer text uses the _f key.
void CGUIWndGameBorder::ShowBigAchievement(int32_t id) {
    if (!IsAchievementId(id) || !PeekControl()) return;
    auto* panel = dynamic_cast<CGUIHidePanel3*>(Find(kBigPanel));
    if (!panel) return;
    panel->SetVisibleFlag(true);
    ShowPanelChild(panel, CAchievements::GetName(static_cast<uint32_t>(id)));
    SetTextOf(FindBelow(panel, u"stext_caption"), AchievementKey(id, u"_h"), false);
    SetTextOf(FindBelow(panel, u"stext_text"), AchievementKey(id, u"_f"), false);
    PlaySound(u"Sound\\achiev_show");
    PlaySound(u"snd_big_achiv");
    panel->SlideToActive();
}

void CGUIWndGameBorder::ShowInventory() {
    if (PeekControl()) FireCommand(u"cmd_show_inv", true);
}

void CGUIWndGameBorder::AddBookSheet() {
    if (PeekControl()) FireCommand(u"cmd_add_book_sheet", true);
}

void CGUIWndGameBorder::ShowNewEvidence() {
    if (!PeekControl() || m_hud.IsLevelEnding()) return;
    if (CUserProfile* profile = Profile()) {
        profile->m_bEvidenceFlag1 = true;
        // Flag2 must be tested before it is set below. The first call sets all three flags; if
        // Flag3 is cleared later, another call leaves it cleared because Flag2 is already set.
        if (!profile->m_bEvidenceFlag2) profile->m_bEvidenceFlag3 = true;
        profile->m_bEvidenceFlag2 = true;
    }
    PlaySound(u"evidence_appeared");
    // The glow stays on until OnEvidenceButton hides it.
    ShowAt(kBookGlow, true);
    FireCommand(u"wnd_border\\cmd_show_new_evidence", true);
}

void CGUIWndGameBorder::ShowHintMessage(const char16_t* textKey) {
    if (!PeekControl() || m_hud.IsLevelEnding()) return;
    // The level is inactive only while the box is up. A null key falls back to the general
    // msgNoHint text, and the player's answer is not used.
    SetLevelActive(false);
    PlaySound(u"hint_fail");
    MessageBox(textKey ? textKey : u"msgNoHint", u"MsgBoxCap_Hint", kOk, kCentredModalTop);
    SetLevelActive(true);
}

bool CGUIWndGameBorder::ShowTeleportHint(const char16_t* framePath) {
    if (!PeekControl() || m_hud.IsLevelEnding()) return false;
    SetLevelActive(false);
    PlaySound(u"hint_teleport");
    // Set whatever the answer will be. It lets the end of the anim_hint_exec animation trigger the
    // forced fills in OnHintAnimEnd.
    m_bHintGiven = true;
    const int32_t answer = m_hud.AskTeleport(framePath);
    SetLevelActive(true);
    return answer != 0;
}

void CGUIWndGameBorder::UpdateHouseTooltips() {
    const CUserProfile* profile = Profile();
    if (!PeekControl() || !m_pGUI || !profile) return;
    const char16_t* pet = profile->m_strPetName.GetText();
    const char16_t* label = m_pGUI->Localize(u"guibrd_house");
    // Null texts are replaced because a string cannot be built from a null pointer. The label
    // House and the pet Rex give "House Rex"; without a label the leading space remains.
    const std::u16string house = std::u16string(label ? label : u"") + u" " + (pet ? pet : u"");
    // The entries own their strings, so the pointers passed on in the loop stay valid throughout
    // it.
    const struct {
        const char16_t* path;
        std::u16string text;
    } tips[] = {{kUIWndGameBorderNotifyHouseButton, house}, {kPetCharacter, pet ? pet : u""}};
    for (const auto& tip : tips) {
        CGUIControl3* control = At(tip.path);
        if (!control) continue;
        control->m_blSysToolTipEnable = true;
        control->SetToolTipText(tip.text.c_str());
    }
}
