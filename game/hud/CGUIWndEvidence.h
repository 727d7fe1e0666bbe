#pragma once
#include <cstdint>

#include "game/hud/CHudScreen.h"
#include "scene/IUserHandler.h"

namespace KV3 {
class CGUIManager3;
}

// The journal ("wnd_evidence.wnd"): one tab hosts the evidence level with
// its inventory of evidence items, the other lists the played level's
// objectives with a tutorial note. The evidence level reports to this
// screen while it is shown: a command-string event presses the button of
// that name, a movie event plays the movie over the journal.
class CGUIWndEvidence : public CHudScreen, public KV3::IUserHandler {
public:
    static constexpr const char16_t* kWindowFile = u"wnd_evidence.wnd";
    // Topmost, view only.
    static constexpr uint32_t kWindowFlags = 10;

    explicit CGUIWndEvidence(IHudHost& host) : CHudScreen(host) {}

    // 0 at once without a player.
    int32_t Run(KV3::CGUIManager3* gui);
    int32_t OnMessage(const KV3::CGUIMessage3& message) override;
    // Level update, input and overlay drawing together.
    virtual void EnableSceneInput(bool on);

    // ---- IUserHandler ----
    void HandleEvent(KV3::CGEvent* event) override;
    void OnHintInsideObject(KV3::CGLevelObject*, int32_t) override {}
    void OnMouseClickProcessed(uint32_t, float, float, uint32_t) override {}
    void OnHint(int32_t) override {}
    void OnExecPredicate(KV3::CGProduction*) override {}
    void OnActiveFrameChanged(KV3::CGLevelFrame*) override {}
    void OnLogicStateChanged(KV3::CGLogicVM*) override {}

    bool m_bClosing = false;

private:
    void HostEvidenceLevel();
    void ShowTabButtons(bool bothTabs);
    void CloseJournal();
};

// The current objectives alone ("wnd_objectives.wnd"), from the circus and
// shop panels. Its loop runs only when the window opened.
class CGUIWndObjectives : public CHudScreen, public CLevelScreenHandler {
public:
    static constexpr const char16_t* kWindowFile = u"wnd_objectives.wnd";

    explicit CGUIWndObjectives(IHudHost& host)
        : CHudScreen(host), CLevelScreenHandler(static_cast<CHudScreen&>(*this)) {}

    void Run(KV3::CGUIManager3* gui);
    int32_t OnMessage(const KV3::CGUIMessage3& message) override;

    bool m_bClosing = false;
};
