/*
 * Runs the real dialogs in a test without a display or a sound device. The fixture writes the
 * sample window files to a temporary folder, starts sound and the GUI manager there and hands the
 * manager to the host. A test queues steps on the host first and then runs a screen; the screen
 * calls back into RunModalLoop, which plays the queue frame by frame until the window closes.
 * Whatever the screen asks of the host is answered from plain fields or recorded in notes, boxes,
 * saves and loops, which the test reads afterwards. Steps have to be queued before the screen
 * runs, because the run does not return until the dialog is done.
 */
#pragma once
// The screens over a real GUI manager (null renderer, offline sound) with
// the sample window files in a data folder, and a host that runs the modal
// loops frame by frame, feeding scripted messages to the windows named.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/CGSndManager.h"
#include "audio/CSndDevice.h"
#include "foundation/CLangXmlParser.h"
#include "foundation/CStrLocTable.h"
#include "foundation/DataFiles.h"
#include "foundation/SearchFolders.h"
#include "game/profiles/CProfileStore.h"
#include "game/profiles/CUserProfile.h"
#include "game/screens/CGUIWndMessageBox.h"
#include "game/screens/CGUIWndPlayers.h"
#include "game/screens/IScreenHost.h"
#include "gui/CGUIManager3.h"
#include "gui/CGUIWnd3.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Text.h"
#include "render/CGERenderer.h"
#include "tests/support/Counted.h"
#include "tests/support/RendererTest.h"
#include "tests/support/TempFolder.h"
#include "tools/samplescreens/SampleScreens.h"

namespace gametest {

// A null pointer becomes "(null)", so a missing text differs from an empty one in recorded strings
// and in failed comparisons.
inline std::string Narrow(const char16_t* text) { return text ? plat::Utf16ToUtf8(text) : std::string("(null)"); }

// A message for an open window: sent once the window is the active one and
// no longer growing; or an action run at that point.
struct Step {
    std::u16string window;
    // Left empty, the message is posted with a null control name, as Key does for keys meant for
    // the window itself.
    std::u16string control;
    int32_t msgID = KV3::GUIMsg_Command;
    int32_t flags = 0;
    // When set, it is run instead of posting, and control, msgID and flags are not looked at.
    std::function<void(KV3::CGUIWnd3&)> action;
};

// Stands in for the game behind the screens. Its fields are public so that a test can set
// conditions (windowedFits, noSoundCard, quitting) before a run and read the records after it.
class FakeHost : public IScreenHost {
public:
    // At 1/60 second a frame this is 50 seconds of GUI time. A script whose step never comes due
    // ends here with a note rather than hanging the test run.
    static constexpr int32_t kMaxLoopFrames = 3000;

    // Runs until the screen's open count falls to 0 or quitting is set, and both ends return 1;
    // only the cap returns 0. The count in loops rises even if no frame is run, so a test can tell
    // that a screen never got as far as its loop.
    int32_t RunModalLoop(KV3::CGUIWndHandler3& screen) override {
        ++loops;
        for (int32_t frame = 0; screen.m_nOpenCount > 0 && !quitting; ++frame) {
            if (frame == kMaxLoopFrames) {
                notes.push_back("loop capped");
                return 0;
            }
            Frame();
        }
        return 1;
    }
    // One frame: the next scripted step when its window is ready, then the
    // manager's update.
    void Frame() {
        // The step goes before the update, so a message it posts is already queued when the
        // manager updates in the same frame.
        RunStep();
        for (const std::u16string& id : watched) {
            // FindWindow hands out a counted reference, which the wrapper gives back at the end of
            // each pass.
            kv3test::Counted<KV3::CGUIWnd3> window(gui->FindWindow(id.c_str()));
            if (window && window->IsVisible()) seen.push_back(Narrow(id.c_str()));
        }
        gui->Update(1.0f / 60.0f);
    }
    // Looks at the front step only and leaves it in place until its window is ready. Steps
    // therefore run strictly in order, at most one a frame, and a step for a window that never
    // becomes active holds up all those behind it.
    void RunStep() {
        if (steps.empty()) return;
        Step& step = steps.front();
        // Input reaches the active window only, as the modal windows have it.
        KV3::CGUIWnd3* active = gui->PeekActiveWindow();
        if (!active || active->CompareID(step.window.c_str()) != 0) return;
        kv3test::Counted<KV3::CGUIWnd3> window(gui->FindWindow(step.window.c_str()));
        // A state other than 0 means that the window is still scaling or fading; the step waits
        // for a later frame.
        if (!window || window->m_nScaleState != 0 || window->m_nFadeState != 0) return;
        // Copied before the pop, which destroys the queue's element and would leave the reference
        // dangling. With the step already off the queue, an action is also free to add steps of
        // its own.
        const Step taken = step;
        steps.pop_front();
        if (taken.action) {
            taken.action(*window);
            return;
        }
        window->PostMessage(taken.control.empty() ? nullptr : taken.control.c_str(), taken.msgID, KV3::GUISysCmd_None,
                            nullptr, taken.flags);
    }
    void Press(const char16_t* window, const char16_t* control) {
        steps.push_back({window, control, KV3::GUIMsg_Command, 0, {}});
    }
    void Key(const char16_t* window, int32_t msgID) { steps.push_back({window, u"", msgID, 0, {}}); }
    // The action runs later, inside the modal loop, so whatever it captures by reference must live
    // until the dialog has been run.
    void Do(const char16_t* window, std::function<void(KV3::CGUIWnd3&)> action) {
        steps.push_back({window, u"", 0, 0, std::move(action)});
    }
    // Lets frames pass while the window is active.
    void Wait(const char16_t* window, int frames) {
        // Each empty action uses up one frame, since no more than one step is taken per frame.
        for (int i = 0; i < frames; ++i) Do(window, [](KV3::CGUIWnd3&) {});
    }
    // Types the name into the dialog's field and presses its Yes button.
    void EnterName(const char16_t* window, const char16_t* name) {
        // The lambda keeps its own copy of the name, because the caller's buffer may be gone when
        // the step runs.
        const std::u16string text = name;
        Do(window, [text](KV3::CGUIWnd3& w) { w.SetChildText(u"edit_name", text.c_str()); });
        Press(window, u"btn_yes");
    }

    void FadeScreen(int32_t direction) override { notes.push_back("fade " + std::to_string(direction)); }
    int32_t ShowMessageBox(const char16_t* text, const char16_t* caption, int32_t buttons, uint32_t flags) override {
        // The real message box is run, which nests a second modal loop on this host. The steps
        // that answer it must already be in the queue, placed before any later step for the window
        // underneath. The record is added after the box has closed, as it includes the answer.
        const int32_t answer = CGUIWndMessageBox::Show(*this, gui, text, caption, buttons, flags);
        boxes.push_back(Narrow(text) + "|" + Narrow(caption) + "|" + std::to_string(buttons) + "|" +
                        std::to_string(answer));
        return answer;
    }
    bool IsQuitting() override { return quitting; }
    void RequestQuit() override {
        notes.push_back("quit");
        quitting = true;
    }
    void RestartFrameTimer() override { notes.push_back("timer"); }
    bool ChangeToDataFolder() override { return true; }
    CProfileStore& GetProfiles() override { return profiles; }
    CUserProfile* PeekProfile() override { return current.get(); }
    // Takes ownership and destroys the profile that was current, so pointers from PeekProfile or
    // AddPlayer to the old one end here. Null means no player and stores an empty name.
    void SetCurrentPlayer(std::unique_ptr<CUserProfile> profile) override {
        current = std::move(profile);
        settings->SetString(u"CurUserProfile", current ? current->m_strName.GetText() : u"");
        notes.push_back("current " + (current ? Narrow(current->m_strName.GetText()) : std::string("none")));
    }
    // The copy in memory is changed before the write and stays changed even if the write fails;
    // only the result tells of the failure.
    bool StoreStoryProgress(const CGBookProgress& progress) override {
        if (!current) return false;
        current->m_bookProgress = progress;
        return profiles.WriteProfile(nullptr, *current);
    }
    // True means just one thing: the stored player was loaded and found corrupt. Showing the
    // screen returns false, and so does a player who is already current.
    bool ChoosePlayer(bool showScreen) override {
        if (showScreen) {
            notes.push_back("players");
            CGUIWndPlayers players(*this);
            players.Run(gui);
            return false;
        }
        if (current) return false;
        bool corrupt = false;
        SetCurrentPlayer(profiles.LoadPlayer(settings->GetString(u"CurUserProfile"), corrupt));
        return corrupt;
    }
    KV3::CStrLocTable* PeekSettings() override { return settings.get(); }
    bool SaveSettings() override {
        ++saves;
        return true;
    }
    bool CanUseWindowedMode() override { return windowedFits; }
    void SetCustomCursor(bool on) override { notes.push_back(on ? "cursor on" : "cursor off"); }
    KV3::CLangXmlParser* PeekLanguages() override { return languages.get(); }
    const char16_t* GetLanguageFolder() override { return languageFolder.c_str(); }
    void ApplyLanguageFolder(const char16_t* folder) override {
        languageFolder = folder;
        notes.push_back("language " + Narrow(folder));
    }
    // Reading the flag clears it, so a second call returns false.
    bool TakeNoSoundCardFlag() override {
        const bool taken = noSoundCard;
        noSoundCard = false;
        return taken;
    }
    void PlayIntroMovie() override { notes.push_back("intro"); }
    void BeginPlay() override { notes.push_back("begin play"); }

    bool HasNote(const std::string& note) const {
        for (const std::string& n : notes) {
            if (n == note) return true;
        }
        return false;
    }

    // Borrowed from the fixture, which sets it in SetUp; no frame may run before that.
    KV3::CGUIManager3* gui = nullptr;
    CProfileStore profiles;
    std::unique_ptr<CUserProfile> current;
    kv3test::Counted<KV3::CStrLocTable> settings{new KV3::CStrLocTable()};
    kv3test::Counted<KV3::CLangXmlParser> languages{new KV3::CLangXmlParser()};
    std::u16string languageFolder = u"english";
    std::deque<Step> steps;
    std::vector<std::string> notes;
    std::vector<std::string> boxes;
    // Each window listed here adds its name to seen once for every frame in which it is visible,
    // so seen also shows order and duration.
    std::vector<std::u16string> watched;
    std::vector<std::string> seen;
    bool quitting = false;
    bool windowedFits = true;
    bool noSoundCard = false;
    int32_t loops = 0;
    int32_t saves = 0;
};

// Builds everything a screen needs for each test anew, so no settings, notes or files pass from
// one test to the next.
class ScreenTest : public kv3test::RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        // Set up ahead of the window files, which are written further down.
        KV3::FileScramble_SetVersion();
        ASSERT_TRUE(KV3::FileScramble_InitKey());
        ASSERT_TRUE(KV3::FileScramble_InitSignature());
        BeforeRenderer();
        ASSERT_NE(Create(), nullptr);
        ASSERT_TRUE(data.Valid() && user.Valid());
        // Windows() comes after Create() because some of the sample windows are built with the
        // renderer. Each is needed only until its file is written; it is then cleared and its
        // reference released, and the screens load from the files.
        for (auto& [file, window] : Windows()) {
            ASSERT_TRUE(kv3tools::SampleScreens_WriteWindow(*window, data.Sub16(file)));
            window->Clear();
            window->Release();
        }
        // File names without a folder now resolve to the sample files.
        ASSERT_TRUE(KV3::Dir_SetCurrent(data.Path16().c_str(), true));
        sound = new KV3::CGSndManager(&device);
        sound->Initialize(data.Path16().c_str());
        gui->Init(sound, renderer.get());
        host.gui = gui.get();
        host.profiles.SetFolder(user.Path16());
    }
    void TearDown() override {
        // The manager was given the sound manager and the renderer, so it is cleaned up first,
        // then the sound, and the base class goes last.
        gui->CleanUp();
        sound->CleanUp();
        sound->Release();
        RendererTest::TearDown();
    }
    // A fixture's change of the display before the renderer is made.
    virtual void BeforeRenderer() {}
    // An override supplies other files. It must return new windows, since SetUp releases every one
    // of them.
    virtual std::vector<std::pair<std::string, KV3::CGUIWnd3*>> Windows() {
        return {{"wnd_msgbox.wnd", kv3tools::SampleScreens_MessageBox()},
                {"wnd_players.wnd", kv3tools::SampleScreens_Players(3)},
                {"wnd_entername.wnd", kv3tools::SampleScreens_EnterName(u"wnd_entername")},
                {"wnd_entername_spek.wnd", kv3tools::SampleScreens_EnterName(u"wnd_entername_spek")},
                {"wnd_mode.wnd", kv3tools::SampleScreens_Mode(*renderer)},
                {"wnd_options.wnd", kv3tools::SampleScreens_Options(*renderer)},
                {"wnd_language.wnd", kv3tools::SampleScreens_Language()},
                {"wnd_mainmenu.wnd", kv3tools::SampleScreens_MainMenu(u"")}};
    }
    // A player made in the user folder; current when asked.
    // The profile stays valid while it is current or, when not made
    // current, until the test ends.
    CUserProfile* AddPlayer(const char16_t* name, bool makeCurrent) {
        std::unique_ptr<CUserProfile> profile = host.profiles.CreatePlayer(name);
        // Taken before the move, which leaves the unique pointer empty.
        CUserProfile* made = profile.get();
        if (makeCurrent) {
            host.SetCurrentPlayer(std::move(profile));
        } else {
            spare.push_back(std::move(profile));
        }
        return made;
    }
    // Drives the host outside any modal loop, for windows opened without one.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) host.Frame();
    }

    kv3test::TempFolder data{"kv3screens"};
    kv3test::TempFolder user{"kv3user"};
    // The sound manager holds a pointer to this device; TearDown releases the manager before the
    // members are destroyed.
    KV3::CSndOfflineDevice device;
    KV3::CGSndManager* sound = nullptr;
    kv3test::Counted<KV3::CGUIManager3> gui{new KV3::CGUIManager3()};
    FakeHost host;
    std::vector<std::unique_ptr<CUserProfile>> spare;
};

}  // namespace gametest
