#pragma once
#include <cstdint>

namespace KV3 {
class CGERenderer;
class CGLevelFrame;
}  // namespace KV3

namespace kv3tools {

// Adds to the sample level's bonus scene (the child frame "Bonus" of the
// hub) three puzzles drawn with geometries made in code: the hexagonal ball
// puzzle kSampleBonusBalls (N = 5, three colours, solved in stripes of whole
// rows: blue over the two top rows, red across the middle one, green over
// the two bottom ones; its start the solved board turned counter-clockwise
// around (1, 2) and then around (2, 2), so a press and release on (2, 2) and
// then on (1, 2) solves it), the two-figure maze kSampleBonusMaze and the
// rotate-keys puzzle kSampleBonusKeys; and per puzzle the rule that, once
// its completion bits are set, makes its variable true. Every game of the
// scene (these and the pipe and cube games) has its goal written beside it,
// which its rule swaps for a note that it is solved. The maze and the keys
// play the sample game's synthesised sounds by name. Registers the puzzles'
// kinds so the level reads back. Nothing happens when the hub has no bonus
// scene.
void SampleBonusPuzzles_Add(KV3::CGERenderer& renderer, KV3::CGLevelFrame& hub);

inline constexpr const char16_t* kSampleBonusBalls = u"bonus_balls";
inline constexpr const char16_t* kSampleBonusBallsSolved = u"bonus_balls_solved";
inline constexpr const char16_t* kSampleBonusMaze = u"bonus_maze";
inline constexpr const char16_t* kSampleBonusMazeSolved = u"bonus_maze_solved";
// The maze's board under its figures: its cells and its gold finish.
inline constexpr const char16_t* kSampleBonusMazeBoard = u"bonus_maze_board";
inline constexpr const char16_t* kSampleBonusKeys = u"bonus_keys";
inline constexpr const char16_t* kSampleBonusKeysSolved = u"bonus_keys_solved";
// The ball puzzle's position in the design (its game rectangle is centred
// on it; the level places it kSampleLeft further) and ball radius.
inline constexpr float kSampleBonusBallsX = 300.0f;
inline constexpr float kSampleBonusBallsY = 520.0f;
inline constexpr float kSampleBonusBallRadius = 20.0f;
// The ball puzzle's palette: its entries and their colours (ARGB).
inline constexpr int32_t kSampleBonusRed = 0;
inline constexpr int32_t kSampleBonusBlue = 1;
inline constexpr int32_t kSampleBonusGreen = 2;
inline constexpr uint32_t kSampleBonusBallColours[3] = {0xFFC0392Bu, 0xFF2980B9u, 0xFF27AE60u};

}  // namespace kv3tools
