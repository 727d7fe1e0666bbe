/*
 * Shows the map window for the main story or the bonus chapter, filled from the current level, and
 * turns a click on a location into a frame change. Run fills the maps before the scale-in and then
 * waits in RunLoop. Closing takes two steps: CloseMap or OnLocation sets m_nClosing and starts
 * ScaleOut, and GUIMsg_CloseWnd later ends the loop.
 */
#include "game/extras/CGUIWndMap.h"

#include <string>

#include "game/hud/CGUIWndGameBorder.h"
#include "game/profiles/CUserProfile.h"
#include "gamegui/CGUIInteractiveMap3.h"
#include "gui/CGUITabControl3.h"
#include "scene/CGLevel.h"
#include "scene/CGUIMessageArray.h"

using namespace KV3;

namespace {

// Both names build the control path in Run; the map name alone also identifies the sender in
// OnMessage.
struct Region {
    const char16_t* sheet;
    const char16_t* map;
};

constexpr Region kRegions[] = {
    {u"container_brackwater", u"imap_brackwater"},
    {u"container_island", u"imap_island"},
    {u"container_olallla", u"imap_olallla"},
    {u"container_hotel", u"imap_hotel"},
};

}  // namespace

CGUIWndMap::CGUIWndMap(IExtrasHost& host, bool bonusChapter)
    : CHudScreen(host.Hud()), m_extras(host), m_bBonus(bonusChapter) {}

int32_t CGUIWndMap::Run(CGUIManager3* gui) {
    const std::u16string window = m_bBonus ? u"wnd_map_ce" : u"wnd_map";
    if (!OpenAndShow(gui, (window + u".wnd").c_str(), kCentredSystemDialog)) return 0;
    m_nClosing = 0;
    const CUserProfile* profile = Profile();
    // Objectives are hidden only for a profile in hard mode; with no profile they are shown.
    const bool objectives = !profile || profile->m_nMode != CGUIWndGameBorder::kHardMode;
    if (!objectives) {
        ShowAt((window + u"\\stext_objectives").c_str(), false);
        ShowAt((window + u"\\static_objectives").c_str(), false);
    }
    CGLevel* level = Level();
    if (m_bBonus) {
        auto* map = dynamic_cast<CGUIInteractiveMap3*>(At(u"wnd_map_ce\\container_nd\\imap_nd"));
        if (map) map->UpdateFromLevel(level, u'#', objectives, false);
    } else {
        auto* tabs = dynamic_cast<CGUITabControl3*>(At(u"wnd_map\\tabctrl_locations"));
        for (const Region& region : kRegions) {
            // For the last region this gives
            // "wnd_map\tabctrl_locations\container_hotel\imap_hotel".
            const std::u16string path =
                std::u16string(u"wnd_map\\tabctrl_locations\\") + region.sheet + u"\\" + region.map;
            auto* map = dynamic_cast<CGUIInteractiveMap3*>(At(path.c_str()));
            if (!map) continue;
            map->UpdateFromLevel(level, u'*', objectives, false);
            // A negative location means the player is not in this region, so the tab stays as it
            // was. The loop goes on because the remaining maps need filling too.
            if (map->GetCurrentLocation() >= 0 && tabs) tabs->SetActiveSheet(region.sheet);
        }
    }
    if (level) level->SetVariableValue(u"uservar_MapOpened", true);
    PlaySound(u"map_appear");
    ScaleIn(0.0f);
    const int32_t loop = RunLoop();
    Close();
    return loop;
}

void CGUIWndMap::CloseMap() {
    PlaySound(u"map_out");
    m_nClosing = 1;
    ScaleOut(true);
}

bool CGUIWndMap::OnLocation(const CGUIMessage3& message) {
    // An empty command is a click without a target: it counts as handled and the map stays open.
    // Otherwise the marks become path separators, so "a*b" on the main map, or "a#b" on the bonus
    // map, turns into "a\b" for GotoFrame.
    std::u16string path = message.m_strUserCmdID.IsNotEmpty() ? message.m_strUserCmdID.GetText() : u"";
    if (path.empty()) return true;
    const char16_t mark = m_bBonus ? u'#' : u'*';
    for (char16_t& unit : path) {
        if (unit == mark) unit = u'\\';
    }
    m_nClosing = 1;
    ScaleOut(true);
    m_extras.GotoFrame(path.c_str());
    if (!m_bBonus) m_extras.ShowInventory();
    return true;
}

int32_t CGUIWndMap::OnMessage(const CGUIMessage3& message) {
    if (message.m_nMsgID == GUIMsg_KeyEsc) {
        if (!m_nClosing && !IsWindowInTransition()) CloseMap();
        return 1;
    }
    if (message.m_nMsgID == GUIMsg_CloseWnd) {
        m_nOpenCount = 0;
        m_nClosing = 1;
        return 1;
    }
    // This test must stay below the GUIMsg_CloseWnd branch, since that message has to get through
    // while m_nClosing is set. Here the flag blocks a second click during the scale-out.
    if (message.m_nMsgID != GUIMsg_Command || m_nClosing) return 0;
    for (const char16_t* button : {u"btn_close", u"btn_left_close", u"btn_right_close"}) {
        if (!IsControl(message, button)) continue;
        CloseMap();
        return 1;
    }
    if (m_bBonus) return IsControl(message, u"imap_nd") && OnLocation(message) ? 1 : 0;
    for (const Region& region : kRegions) {
        if (IsControl(message, region.map)) return OnLocation(message) ? 1 : 0;
    }
    return 0;
}
