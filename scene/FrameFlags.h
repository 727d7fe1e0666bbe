#pragma once
#include <cstdint>

namespace KV3 {

// Flags of a frame.
enum EGFrameFlags : uint32_t {
    EGFrameFlags_AlphaFadeIn = 0x1,
    EGFrameFlags_AlphaFadeOut = 0x2,
    // Run time only ("Lock Frame"), saved with the flags but not listed.
    EGFrameFlags_Locked = 0x4,
    EGFrameFlags_ShowMapEnable = 0x8,
    EGFrameFlags_ShowAchievement = 0x10,
    EGFrameFlags_ShowHintEnable = 0x20,
    EGFrameFlags_NotOnMap = 0x8000000,
    EGFrameFlags_LockDiscover = 0x10000000,
    EGFrameFlags_Objective = 0x20000000,
    EGFrameFlags_Disable = 0x40000000,
    EGFrameFlags_Discovered = 0x80000000,
};

// The ten named flags in the order the editor lists them.
constexpr int32_t kFrameFlagCount = 10;
inline constexpr const char16_t* kFrameFlagNames[kFrameFlagCount] = {
    u"AlphaFadeIn", u"AlphaFadeOut", u"ShowMapEnable", u"ShowHintEnable", u"ShowAchievement",
    u"Discovered",  u"Disable",      u"Objective",     u"LockDiscover",   u"NotOnMap",
};
inline constexpr int32_t kFrameFlagValues[kFrameFlagCount] = {
    static_cast<int32_t>(EGFrameFlags_AlphaFadeIn),     static_cast<int32_t>(EGFrameFlags_AlphaFadeOut),
    static_cast<int32_t>(EGFrameFlags_ShowMapEnable),   static_cast<int32_t>(EGFrameFlags_ShowHintEnable),
    static_cast<int32_t>(EGFrameFlags_ShowAchievement), static_cast<int32_t>(EGFrameFlags_Discovered),
    static_cast<int32_t>(EGFrameFlags_Disable),         static_cast<int32_t>(EGFrameFlags_Objective),
    static_cast<int32_t>(EGFrameFlags_LockDiscover),    static_cast<int32_t>(EGFrameFlags_NotOnMap),
};

}  // namespace KV3
