// One frame of the pet's house: the sample house window with the house
// screen as its handler (its per-frame update: sadness, clock text, the
// happiness bar and face), a house level of one root frame with the wish
// variables hosted in it, then the GUI manager's Update and Render on the
// null device (µs per frame). The screen's application services are the
// minimal ones a frame needs.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>

#include "bench/BenchGuiFrame.h"
#include "bench/BenchRendererHost.h"
#include "bench/support/BenchMake.h"
#include "game/extras/CGUIWndHouse.h"
#include "game/guide/CGStrategyGuideXML.h"
#include "game/profiles/CProfileStore.h"
#include "game/profiles/CUserProfile.h"
#include "gamegui/GameGuiKinds.h"
#include "gui/CGUIManager3.h"
#include "gui/CGUIWnd3.h"
#include "gui/GuiKinds.h"
#include "render/CGERenderer.h"
#include "scene/CGBasicLogicVariable.h"
#include "scene/CGLevel.h"
#include "scene/CGLevelFrame.h"
#include "tools/sampleextras/SampleExtras.h"

namespace {

// Every frame advances the simulated time by this same step, about 0.0167 s, however long the
// frame really took, so runs on slow and fast machines do the same work.
constexpr float kFrameStep = 1.0f / 60.0f;

// The services of the application the house asks for during a frame.
class Host : public IScreenHost, public IHudHost, public IExtrasHost {
public:
    // The benchmark's frames run as the house's modal loop.
    int32_t RunModalLoop(KV3::CGUIWndHandler3&) override {
        // The whole measurement happens inside this call. The test matters because calling an
        // empty std::function throws, and loop stays empty until HouseFrameNull sets it.
        if (loop) loop();
        return 0;
    }
    void FadeScreen(int32_t) override {}
    int32_t ShowMessageBox(const char16_t*, const char16_t*, int32_t, uint32_t) override { return 0; }
    bool IsQuitting() override { return false; }
    void RequestQuit() override {}
    void RestartFrameTimer() override {}
    bool ChangeToDataFolder() override { return true; }
    CProfileStore& GetProfiles() override { return profiles; }
    // Hands out the member itself, so the action and happiness that Scene::Make stores are what
    // the screen sees.
    CUserProfile* PeekProfile() override { return &profile; }
    // The argument is taken by value and dropped, so a profile passed here is destroyed and the
    // member profile stays current.
    void SetCurrentPlayer(std::unique_ptr<CUserProfile>) override {}
    bool ChoosePlayer(bool) override { return false; }
    bool StoreStoryProgress(const CGBookProgress&) override { return false; }
    KV3::CStrLocTable* PeekSettings() override { return nullptr; }
    bool SaveSettings() override { return false; }
    bool CanUseWindowedMode() override { return false; }
    void SetCustomCursor(bool) override {}
    KV3::CLangXmlParser* PeekLanguages() override { return nullptr; }
    const char16_t* GetLanguageFolder() override { return u""; }
    void ApplyLanguageFolder(const char16_t*) override {}
    bool TakeNoSoundCardFlag() override { return false; }
    void PlayIntroMovie() override {}
    void BeginPlay() override {}

    // One object plays all three host roles: this method and Hud() return the same instance, so
    // state reached through one interface is the state of the others.
    IScreenHost& GetScreenHost() override { return *this; }
    KV3::CGLevel* PeekPlayedLevel() override { return nullptr; }
    KV3::CGLevel* PeekEvidenceLevel() override { return nullptr; }
    bool IsLevelEnding() override { return false; }
    int32_t GetState() override { return 10; }
    void UserSaveCurLevel() override {}
    void ExitFromLevel() override {}
    void ReturnToMainMenu() override {}
    void KeepScreenBlack() override {}
    CGUIWndGameBorder* PeekBorder() override { return nullptr; }
    bool WriteProfile() override { return true; }
    bool QueueAchievement(uint32_t, float) override { return false; }
    void PlayMovie(KV3::CGUIManager3*, const char16_t*, uint32_t) override {}
    int32_t AskTeleport(const char16_t*) override { return 0; }
    void RenderFrame() override {}
    bool PumpMessages() override { return false; }
    const char16_t* GetMusicListName() override { return u""; }
    void PlayMusicList(const char16_t*) override {}

    IHudHost& Hud() override { return *this; }
    // A reference to the owning pointer, which starts out null; a caller can fill it and the host
    // then keeps the guide.
    std::unique_ptr<CGStrategyGuideXML>& Guide() override { return guide; }
    bool GotoFrame(const char16_t*) override { return false; }
    void ShowInventory() override {}
    void OpenMoreGamesLink(const char16_t*) override {}
    // Null until Scene::Make has set it. CloseHouseLevel does nothing, so the level lives until
    // the scene is torn down.
    KV3::CGLevel* OpenHouseLevel() override { return house; }
    void CloseHouseLevel() override {}
    // A constant keeps the choices that depend on it the same from run to run.
    float Random() override { return 0.5f; }
    const char16_t* GetExtrasFolder() override { return u""; }
    // The desktop has the 1366 x 768 size that Scene gives its renderer host.
    float DesktopWidth() override { return 1366.0f; }
    float DesktopHeight() override { return 768.0f; }
    bool SetDesktopWallpaper(const char16_t*) override { return false; }

    CProfileStore profiles;
    CUserProfile profile;
    std::unique_ptr<CGStrategyGuideXML> guide;
    // Borrowed: Scene::level holds the reference.
    KV3::CGLevel* house = nullptr;
    // Holds references to locals of HouseFrameNull, so it must not be called after that function
    // returns.
    std::function<void()> loop;
};

struct Scene : BenchRendererHost {
    Scene() : BenchRendererHost("kv3house", 1366, 768) {}
    // A null manager means Make failed early, and then level is empty too. Make has no failing
    // exit once the manager exists, which is why level can be used here unchecked; a new exit
    // between the two would break that. The manager goes before the level is cleaned up, and the
    // counted references drop last.
    ~Scene() {
        if (manager == nullptr) return;
        manager->CleanUp();
        manager->Release();
        level.Peek()->CleanUp(nullptr);
    }

    bool Make(std::string* error) {
        KV3::Gui_RegisterKinds();
        KV3::GameGui_RegisterKinds();
        if (!Start(plat::gfx::Backend::Null, "picture.png", error)) return false;
        if (!BenchWriteWindow(folder, kv3tools::SampleExtras_House(), u"wnd_house.wnd")) {
            *error = "the house window cannot be written";
            return false;
        }
        manager = new KV3::CGUIManager3();
        manager->Init(nullptr, renderer, nullptr);
        // Adopt takes over the reference that new created, so no Release follows.
        root.Adopt(new KV3::CGLevelFrame());
        root->SetName(u"root");
        level.Adopt(new KV3::CGLevel());
        level->SetRootFrame(root.Peek());
        level->CreateLogicVM(nullptr);
        // One variable for each row of the screen's own table, so a wish added there gets its
        // variable here too.
        for (const CGUIWndHouse::Wish& wish : CGUIWndHouse::kWishTable) {
            auto* variable = new KV3::CGLogicVariable();
            variable->m_strName.Assign(wish.variable);
            root->AddVariable(variable);
            // The frame keeps its own reference; this drops the one from new.
            variable->Release();
        }
        host.house = level.Peek();
        host.profile.m_nHouseAction = 3;
        host.profile.m_fHappiness = 0.5f;
        return true;
    }

    void Frame() { BenchGuiFrame(*manager, *renderer, kFrameStep); }

    Host host;
    KV3::CGUIManager3* manager = nullptr;
    KV3::CGCountedRef<KV3::CGLevelFrame> root;
    KV3::CGCountedRef<KV3::CGLevel> level;
};

// Control runs inside out: Run opens the window and enters the host's modal loop, which calls the
// lambda below, and that drives the benchmark's iterations. Run returns when they are done.
void HouseFrameNull(benchmark::State& state) {
    Scene scene;
    if (!BenchMake(state, scene)) return;
    bool opened = false;
    scene.host.loop = [&] {
        opened = true;
        // One frame ahead of RunFrames, so work done only on the first frame stays out of the
        // measured ones.
        scene.Frame();
        scene.RunFrames(state, [&] { scene.Frame(); });
    };
    // Declared after scene, so it is destroyed first, while the host it was given still exists.
    CGUIWndHouse screen(scene.host);
    screen.Run(scene.manager);
    // If Run came back without entering the modal loop, no frame was measured, so the case reports
    // an error instead of a time.
    if (!opened) state.SkipWithError("the house window does not open");
}

}  // namespace

BENCHMARK(HouseFrameNull)->Unit(benchmark::kMicrosecond);
