#pragma once
#include <cstdint>

#include "effects/IGEffectGUIServices.h"

namespace KV3 {

class CGChanelData;
struct CGVector2;

// What the level and the scene objects ask of the GUI manager besides fonts
// and localised texts. The GUI manager implements it; the scene holds it by
// counted reference.
class IGUIManagerServices : public IGEffectGUIServices {
public:
    // The text of the key in the string table, or null when absent.
    virtual const char16_t* LookupString(const char16_t* key) = 0;
    // The integer of the key in the string table; 0 when absent or when
    // there is no table.
    virtual int32_t GetStringInt(const char16_t* key) = 0;
    // Shows and enables, or hides and disables, every button of every window
    // bound to the command channel id.
    virtual void EnableCommand(const char16_t* channelId) = 0;
    virtual void DisableCommand(const char16_t* channelId) = 0;
    // The centre of the world rect of the control at the path; false when
    // there is none.
    virtual bool GetControlCenter(const char16_t* path, CGVector2& out) = 0;
    // The GUI side of a channel; refused for a non-zero flag.
    virtual bool DeliverChanelData(CGChanelData* channel, int32_t flag) = 0;
};

}  // namespace KV3
