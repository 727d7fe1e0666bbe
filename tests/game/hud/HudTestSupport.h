/*
 * Lets the in-game screens run without the application. FakeHudHost turns what a screen asks for
 * into text notes, counters or queued entries and answers its questions from public fields, while
 * SPlayedLevel supplies a small level to stand behind the screens. HudTest adds the display's
 * windows to those of ScreenTest and ties the fake to the inherited host, so notes from both land
 * in one list in the order they were made. The level, evidence and border pointers start null, and
 * a fixture that needs them sets them before it runs a screen.
 */
#pragma once
// The in-game screens over a real GUI manager with the sample window files
// of the heads-up display, a played level built in code, and a host that
// records what the screens ask of the application.
#include <string>
#include <vector>

#include "foundation/CEditParamValue.h"
#include "game/hud/CGUIWndGameBorder.h"
#include "game/hud/IHudHost.h"
#include "game/profiles/CUserProfile.h"
#include "gui/CGUIButton3.h"
#include "gui/CGUIStatic3.h"
#include "scene/CGLevel.h"
#include "scene/CGLevelFrame.h"
#include "tests/game/screens/ScreenTestSupport.h"
#include "tools/samplehud/SampleHud.h"

namespace hudtest {

inline std::string Narrow(const char16_t* text) { return gametest::Narrow(text); }

// Holds the screens' host by reference and the levels and border by raw pointer. It owns none of
// them, so they must stay alive while a screen can still ask for them.
class FakeHudHost : public IHudHost {
public:
    explicit FakeHudHost(gametest::FakeHost& screens) : screens(screens) {}

    IScreenHost& GetScreenHost() override { return screens; }
    KV3::CGLevel* PeekPlayedLevel() override { return level; }
    KV3::CGLevel* PeekEvidenceLevel() override { return evidence; }
    bool IsLevelEnding() override { return ending; }
    int32_t GetState() override { return state; }
    void UserSaveCurLevel() override { Note("save"); }
    void ExitFromLevel() override { Note("exit"); }
    void ReturnToMainMenu() override { Note("menu"); }
    void KeepScreenBlack() override { Note("black"); }
    CGUIWndGameBorder* PeekBorder() override { return border; }
    // Reports success at every call, so a screen under test takes the path of a written profile;
    // the count tells how often it asked.
    bool WriteProfile() override {
        ++profileWrites;
        return true;
    }
    // Accepts every request and merges nothing: the same bits queued twice give two entries, which
    // lets a test see a repeated award.
    bool QueueAchievement(uint32_t bits, float delay) override {
        queued.push_back({bits, delay});
        return true;
    }
    // Returns at once, with the movie flag raised on the border if there is one. Nothing here
    // lowers it again, so a test that finds it false afterwards knows the screen cleared it. File
    // clue.vs with flags 7 is noted as "movie clue.vs 7".
    void PlayMovie(KV3::CGUIManager3*, const char16_t* file, uint32_t flags) override {
        Note("movie " + Narrow(file) + " " + std::to_string(flags));
        if (border) border->m_bMoviePlaying = true;
    }
    int32_t AskTeleport(const char16_t* path) override {
        Note("teleport " + Narrow(path));
        return teleportAnswer;
    }
    void RenderFrame() override { ++frames; }
    bool PumpMessages() override { return screens.quitting; }
    const char16_t* GetMusicListName() override { return music.c_str(); }
    void PlayMusicList(const char16_t* name) override { Note("music " + Narrow(name)); }
    // The callback runs inside the call, at the moment a real map screen would be open, so a test
    // can inspect or change state while the caller still waits.
    void RunMapScreen(bool bonus) override {
        Note(bonus ? "map bonus" : "map");
        if (onNested) onNested();
    }
    int32_t RunHouseScreen() override {
        Note("house");
        return houseAnswer;
    }
    void RunStrategyGuide() override { Note("guide"); }
    void RunAchievementsScreen() override { Note("achievements"); }

    void Note(const std::string& note) { screens.notes.push_back(note); }

    gametest::FakeHost& screens;
    KV3::CGLevel* level = nullptr;
    KV3::CGLevel* evidence = nullptr;
    CGUIWndGameBorder* border = nullptr;
    bool ending = false;
    int32_t state = 14;
    int32_t teleportAnswer = 2;
    int32_t houseAnswer = 0;
    int32_t profileWrites = 0;
    int32_t frames = 0;
    std::u16string music = u"Music\\level.xml";
    struct Queued {
        uint32_t bits;
        float delay;
    };
    std::vector<Queued> queued;
    // May be left empty; only the map request calls it.
    std::function<void()> onNested;
};

// A level of a root frame and an active child frame with the given flags.
struct SPlayedLevel {
    // The root goes into the level before the child is made active, and the child is already under
    // the root by then. The logic machine is created without an application, as no CMainLogic
    // exists in these tests.
    explicit SPlayedLevel(uint32_t activeFlags = 0x38) {
        level.Adopt(new KV3::CGLevel());
        root.Adopt(new KV3::CGLevelFrame());
        root->SetName(u"root");
        active.Adopt(new KV3::CGLevelFrame());
        active->SetName(u"scene");
        active->m_nFlags = activeFlags;
        root->AddChildFrame(active.Peek());
        level->SetRootFrame(root.Peek());
        level->CreateLogicVM(nullptr);
        level->SetActiveFrame(active.Peek());
    }
    // Runs before the members are destroyed, so the level is cleaned up while the references to
    // both frames are still held.
    ~SPlayedLevel() { level->CleanUp(nullptr); }

    KV3::CGCountedRef<KV3::CGLevel> level;
    KV3::CGCountedRef<KV3::CGLevelFrame> root;
    KV3::CGCountedRef<KV3::CGLevelFrame> active;
};

class HudTest : public gametest::ScreenTest {
protected:
    // Each entry pairs a file name with the window that belongs in it. A test can delete a file by
    // that name from the data folder to see a screen cope without its window.
    std::vector<std::pair<std::string, KV3::CGUIWnd3*>> Windows() override {
        auto windows = ScreenTest::Windows();
        // Goes through the virtual function, so a fixture that overrides BorderWindow changes what
        // the border file holds.
        windows.push_back({"wnd_border.wnd", BorderWindow()});
        windows.push_back({"wnd_pause.wnd", kv3tools::SampleHud_Pause()});
        windows.push_back({"wnd_loading.wnd", kv3tools::SampleHud_Loading(u"wnd_loading")});
        windows.push_back({"wnd_evidence.wnd", kv3tools::SampleHud_Evidence()});
        windows.push_back({"wnd_objectives.wnd", kv3tools::SampleHud_Objectives()});
        windows.push_back({"wnd_movie.wnd", kv3tools::SampleHud_Movie()});
        windows.push_back({"wnd_story.wnd", kv3tools::SampleHud_Story({u"sheet_a", u"sheet_b"})});
        return windows;
    }
    // The border window as the tests see it (fixtures may change it): the
    // sample's, with the display's controls the sample leaves out added at
    // the right, the guide button with its picture and the pet's house
    // button with its character (both with tooltip balloons).
    virtual KV3::CGUIWnd3* BorderWindow() {
        KV3::CGUIWnd3* window = kv3tools::SampleHud_Border();
        KV3::CGCountedRef<KV3::CGUIControl3> right;
        // The reference from FindChild is adopted and so dropped on return; the window itself is
        // handed to the caller.
        right.Adopt(window->FindChild(u"container_right"));
        const struct {
            const char16_t* id;
            bool button;
            bool toolTip;
        } added[] = {{u"btn_sg", true, false},
                     {u"static_SG", false, false},
                     {u"btn_house", true, true},
                     {u"character_gladriel", false, true}};
        for (const auto& entry : added) {
            KV3::CGUIControl3* control = nullptr;
            if (entry.button) {
                auto* button = new KV3::CGUIButton3();
                button->m_blActiveAreaEnable = true;
                // Reaches 50 to either side and 18 up and down, an area of 100 by 36, so the
                // button can be hit although no picture gives it a size.
                button->m_rcActiveArea = {-50.0f, -18.0f, 50.0f, 18.0f, 0.0f};
                control = button;
            } else {
                control = new KV3::CGUIStatic3();
            }
            control->SetID(entry.id);
            if (entry.toolTip) {
                control->m_blSysToolTipEnable = true;
                control->SetProperty(u"btn_create_balon", KV3::CEditParamValue());
            }
            // The container keeps the control through its own reference, and the Release below
            // gives up the one from new. If the sample has no such container, that Release frees
            // the control and the window is returned without it.
            if (right) right->AddChild(control);
            control->Release();
        }
        return window;
    }

    // The current player "Ann", made when there is none.
    CUserProfile* Player(int32_t mode = 0) {
        // A player who already exists is kept, but the mode is set on every call: Player(1)
        // followed by Player() leaves mode 0.
        CUserProfile* profile = host.current ? host.current.get() : nullptr;
        if (!profile) {
            std::unique_ptr<CUserProfile> made = host.profiles.CreatePlayer(u"Ann");
            if (!made) made = std::make_unique<CUserProfile>();
            // The raw pointer is taken before the move, because the unique_ptr is empty afterwards
            // while the profile stays at the same address.
            profile = made.get();
            host.SetCurrentPlayer(std::move(made));
        }
        profile->m_nMode = mode;
        return profile;
    }
    // The control at the path in the open windows, or null (held by them).
    KV3::CGUIControl3* At(const char16_t* path) {
        // The counted reference ends with this function, so the pointer is good only while the
        // window is open. Look the control up again after a screen has run.
        kv3test::Counted<KV3::CGUIControl3> control(gui->FindControl(path, nullptr));
        return control.get();
    }
    bool Disabled(const char16_t* path) {
        // A control that is not found gives false, the same answer as an enabled one; a test that
        // expects false does not show that the control exists. Visible and Updating work alike.
        KV3::CGUIControl3* control = At(path);
        return control && (control->GetStateFlags() & KV3::GUICtrlState_Disabled);
    }
    bool Visible(const char16_t* path) {
        KV3::CGUIControl3* control = At(path);
        return control && (control->GetGUIFlags() & KV3::GUICtrl_Visible);
    }
    bool Updating(const char16_t* path) {
        KV3::CGUIControl3* control = At(path);
        return control && (control->GetGUIFlags() & KV3::GUICtrl_WantTU);
    }

    // The host is a member of the base class, so it is built before this object and destroyed
    // after it.
    FakeHudHost hud{host};
};

}  // namespace hudtest
