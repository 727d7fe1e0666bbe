#pragma once
#include <cstdint>

#include "game/extras/IExtrasHost.h"
#include "game/hud/CHudScreen.h"

// The map screens: the main story's four regions on tabs ("wnd_map.wnd",
// locations written with "*" for backslashes) or the bonus chapter's single
// map ("wnd_map_ce.wnd", with "#"). A click on a discovered location makes
// its frame the active one; on the main map the inventory shows too.
class CGUIWndMap : public CHudScreen {
public:
    CGUIWndMap(IExtrasHost& host, bool bonusChapter);

    int32_t Run(KV3::CGUIManager3* gui);
    int32_t OnMessage(const KV3::CGUIMessage3& message) override;

    int32_t m_nClosing = 0;

private:
    void CloseMap();
    bool OnLocation(const KV3::CGUIMessage3& message);

    IExtrasHost& m_extras;
    bool m_bBonus;
};
