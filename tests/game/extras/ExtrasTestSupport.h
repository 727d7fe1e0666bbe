#pragma once
// The extra screens over the in-game screens' fixture: their sample windows
// in the data folder and a host that records what they ask for.
#include <memory>
#include <string>
#include <vector>

#include "game/extras/IExtrasHost.h"
#include "game/guide/CGStrategyGuideXML.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Wallpaper.h"
#include "scene/CGBasicLogicVariable.h"
#include "tests/game/hud/HudTestSupport.h"
#include "gamegui/CGUIInteractiveMap3.h"
#include "gui/CGUIContainer3.h"
#include "tools/sampleextras/SampleExtras.h"

namespace extrastest {

class FakeExtrasHost : public IExtrasHost {
public:
    explicit FakeExtrasHost(hudtest::FakeHudHost& hud) : hud(hud) {}

    IHudHost& Hud() override { return hud; }
    // Hands out the owning pointer itself, so a caller can fill or replace the guide. It is null
    // until a test puts a guide there.
    std::unique_ptr<CGStrategyGuideXML>& Guide() override { return guide; }
    // The frame change is noted and reported as done, while the level itself stays as it was.
    bool GotoFrame(const char16_t* path) override {
        hud.Note("goto " + hudtest::Narrow(path));
        return true;
    }
    void ShowInventory() override { hud.Note("inventory"); }
    void OpenMoreGamesLink(const char16_t* key) override { hud.Note("link " + hudtest::Narrow(key)); }
    // A plain pointer that takes no reference: the test keeps the level alive, and null stands for
    // a house that can't be opened.
    KV3::CGLevel* OpenHouseLevel() override { return house; }
    void CloseHouseLevel() override { hud.Note("house released"); }
    float Random() override { return random; }
    const char16_t* GetExtrasFolder() override { return extrasFolder.c_str(); }
    float DesktopWidth() override { return width; }
    float DesktopHeight() override { return height; }
    // The note comes before the copy, so it is there even when the copy fails. The copy is a real
    // one, and its result is the answer.
    bool SetDesktopWallpaper(const char16_t* path) override {
        hud.Note("wallpaper " + hudtest::Narrow(path));
        return plat::CopyToPicturesFolder(plat::ResolvePath(u"/", path));
    }

    hudtest::FakeHudHost& hud;
    std::unique_ptr<CGStrategyGuideXML> guide;
    KV3::CGLevel* house = nullptr;
    // One fixed draw for each call, so the outcome of a random choice can be worked out by hand.
    float random = 0.5f;
    std::u16string extrasFolder;
    float width = 1366.0f;
    float height = 768.0f;
};

class ExtrasTest : public hudtest::HudTest {
protected:
    std::vector<std::pair<std::string, KV3::CGUIWnd3*>> Windows() override {
        auto windows = HudTest::Windows();
        windows.push_back({"wnd_strategyguide.wnd", kv3tools::SampleExtras_Guide()});
        windows.push_back({"wnd_map.wnd", MapWithEveryRegion()});
        windows.push_back({"wnd_map_ce.wnd", kv3tools::SampleExtras_MapCE()});
        // The two frames are written with '*' between the path's parts. The teleport tests rely on
        // root\scene having a sheet here and root\cellar having none.
        windows.push_back({"wnd_teleport.wnd", kv3tools::SampleExtras_Teleport(u"root*scene", u"root*hub")});
        windows.push_back({"wnd_moregames.wnd", kv3tools::SampleExtras_MoreGames()});
        windows.push_back({"wnd_about.wnd", kv3tools::SampleExtras_About()});
        windows.push_back({"wnd_extras.wnd", kv3tools::SampleExtras_Extras()});
        windows.push_back({"wnd_house.wnd", kv3tools::SampleExtras_House()});
        windows.push_back({"wnd_house_help.wnd", kv3tools::SampleExtras_HouseHelp()});
        windows.push_back({"wnd_circus.wnd", kv3tools::SampleExtras_Panel(u"wnd_circus")});
        windows.push_back({"wnd_shop.wnd", kv3tools::SampleExtras_Panel(u"wnd_shop")});
        return windows;
    }
    // The sample's map, with the main map's regions the sample leaves out
    // added as sheets of their own, each with its interactive map.
    KV3::CGUIWnd3* MapWithEveryRegion() {
        KV3::CGUIWnd3* window = kv3tools::SampleExtras_Map(*renderer);
        KV3::CGCountedRef<KV3::CGUIControl3> tabs;
        tabs.Adopt(window->FindChild(u"tabctrl_locations"));
        const std::pair<const char16_t*, const char16_t*> regions[] = {{u"container_island", u"imap_island"},
                                                                       {u"container_olallla", u"imap_olallla"},
                                                                       {u"container_hotel", u"imap_hotel"}};
        for (const auto& [sheet, map] : regions) {
            auto* container = new KV3::CGUIContainer3();
            container->SetID(sheet);
            auto* imap = new KV3::CGUIInteractiveMap3();
            imap->SetID(map);
            container->AddChild(imap);
            // The parent holds its own reference after AddChild, so the one from new is given up
            // here. Without this the control would outlive its window.
            imap->Release();
            // If the window has no tab control, the sheet is not added and the Release below drops
            // it together with its map.
            if (tabs) tabs->AddChild(container);
            container->Release();
        }
        return window;
    }
    // A root-frame variable of the level, made with the value.
    static void Variable(KV3::CGLevel& level, const char16_t* name, bool value) {
        // Setting fails while the level has no such variable. Only then is one made in the root
        // frame and set again, so calling this twice for one name changes the value and adds no
        // duplicate.
        if (!level.SetVariableValue(name, value)) {
            auto* variable = new KV3::CGLogicVariable();
            variable->m_strName.Assign(name);
            level.PeekRootFrame()->AddVariable(variable);
            variable->Release();
            level.SetVariableValue(name, value);
        }
    }
    std::u16string TextAt(const char16_t* path) {
        KV3::CGUIControl3* control = At(path);
        // A missing control and a null text both read as "(none)", so a wrong path shows up as a
        // failed comparison instead of a crash.
        const char16_t* text = control ? control->GetText() : nullptr;
        return text ? text : u"(none)";
    }

    // The base class holds hud, so it already exists when this member binds to it.
    FakeExtrasHost extras{hud};
};

}  // namespace extrastest
