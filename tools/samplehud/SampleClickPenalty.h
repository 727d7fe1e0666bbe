#pragma once
#include <string>

namespace KV3 {
class CGEffect;
class CGERenderer;
}  // namespace KV3

namespace kv3tools {

// The sample's click penalty, "ClickPenalty.fx": a dark veil over the
// scene's area with an hourglass badge in its middle, drawn in the 1366 x
// 768 design. The penalty's host resets the effect and hides it; the
// effect's logic shows it again on its reset ("OnReset" sends itself
// Show), the hiding starts its fade-out, and when that has faded it away
// ("OnVisibleOff") it reports "Complete" to the host, which ends the
// penalty. Every start shows it afresh.
//
// A new effect tree (count 1) whose geometries are made for the renderer
// when it is loaded.
KV3::CGEffect* SampleHud_BuildClickPenalty(KV3::CGERenderer& renderer);
// Writes the effect and its two pictures into the data folder (which must
// exist); false with an error text.
bool SampleHud_WriteClickPenalty(const std::string& dataFolder, std::string& error);

inline constexpr const char16_t* kSampleClickPenaltyFile = u"ClickPenalty.fx";
inline constexpr const char16_t* kSampleClickPenaltyVeil = u"click_penalty_veil.png";
inline constexpr const char16_t* kSampleClickPenaltyBadge = u"click_penalty.png";
// How long the penalty shows before it reports "Complete": the seconds
// its fade-out takes.
inline constexpr float kSampleClickPenaltySeconds = 2.5f;
// The badge's side; the veil covers the scene's opening (kSampleHudOpening*)
// and the badge stands in its middle.
inline constexpr float kSampleClickPenaltyBadgeSide = 256.0f;

}  // namespace kv3tools
