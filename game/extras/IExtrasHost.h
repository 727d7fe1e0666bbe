#pragma once
#include <cstdint>
#include <memory>

class CGStrategyGuideXML;
class IHudHost;
namespace KV3 {
class CGLevel;
}

// What the extra screens (maps, guide, extras, pages, house) use of the
// application beyond the in-game screens' host.
class IExtrasHost {
public:
    virtual IHudHost& Hud() = 0;
    // The guide, loaded by the first screen that shows it and kept.
    virtual std::unique_ptr<CGStrategyGuideXML>& Guide() = 0;
    // The played level's frame at the path becomes the active one.
    virtual bool GotoFrame(const char16_t* path) = 0;
    virtual void ShowInventory() = 0;
    // The address "mgurl.loc" gives for the key, opened (nothing without one).
    virtual void OpenMoreGamesLink(const char16_t* key) = 0;
    // The house level, loaded for a visit (null when it does not load), and
    // its release afterwards.
    virtual KV3::CGLevel* OpenHouseLevel() = 0;
    virtual void CloseHouseLevel() = 0;
    // A uniform draw in [0, 1).
    virtual float Random() = 0;
    // The language's extras folder (engine path) and the desktop size.
    virtual const char16_t* GetExtrasFolder() = 0;
    virtual float DesktopWidth() = 0;
    virtual float DesktopHeight() = 0;
    // Copies the picture file (engine path) to the user's pictures.
    virtual bool SetDesktopWallpaper(const char16_t* path) = 0;

protected:
    ~IExtrasHost() = default;
};
