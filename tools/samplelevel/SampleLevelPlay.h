#pragma once
#include <string>

namespace KV3 {
class CGCounterEvent;
class CGLevel;
}

namespace kv3tools {

// What the sample level tells the game as it is played: the objects its
// rules name (key, desk area, letter, the bonus chest, the close areas,
// the letter's close-up)
// fire them when clicked;
// achievements may show in the manor and at the desk; the desk's zoom starts a
// mini-game ("mg_start") when it is entered, and the tile-swap game's
// completion rule reports the solved game ("mg_complete"). The three goals
// (the picture box solved, the letter read and put down, the study
// searched) each count
// in the hub's counter kSampleGoalsDone; when it reaches 3 the hub's rule
// completes the level (the "LevelComplete" command), whose achievements
// then show before the story's next step plays the closing movie. Call
// after the Desk, Bonus and Study frames and their rules exist.
void SampleLevelPlay_Add(KV3::CGLevel& level);
inline constexpr const char16_t* kSampleGoalsDone = u"goals_done";
// The closing movie in the data folder (written by the HUD's sample tool),
// which the step after the level plays; named as the film the game's award
// counts, so watching it to its end earns "Film Buff".
inline constexpr const char16_t* kSampleEndMovie = u"m0.vs";

// A new event (count 1) that adds 1 to the counter variable of the frame at
// the path, wherever it is sent from.
KV3::CGCounterEvent* SampleLevelPlay_CountIn(const char16_t* framePath, const char16_t* counter);

// The evidence level every level step loads beside its scene: a root
// holding the variable kSampleEvidenceVariable (false) and the "Journal"
// frame.
// New (count 1); the caller cleans it up and releases it.
inline constexpr const char16_t* kSampleEvidenceVariable = u"evidence_letter";
KV3::CGLevel* SampleLevelPlay_BuildEvidence();
// Writes it as "Evidences.dat" into the data folder; false when it fails.
bool SampleLevelPlay_WriteEvidence(const std::string& dataFolder);

}  // namespace kv3tools
