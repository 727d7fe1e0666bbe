#pragma once

namespace KV3 {
class CGERenderer;
class CGLevelFrame;
}  // namespace KV3

namespace kv3tools {

// Adds to the sample level's bonus scene (the child frame "Bonus" of the
// hub) a rolling-cubes game kSampleBonusCubes below the pipe game, its six
// faces drawn in code (squares of kSampleBonusFaceSize in six colours,
// face f showing f + 1 bars), and the rule that, once the game's
// completion bits are set, makes kSampleBonusCubesSolved true. Registers
// the cell-grid games' kinds so the level reads back. Nothing happens when
// the hub has no bonus scene.
void SampleBonusCubes_Add(KV3::CGERenderer& renderer, KV3::CGLevelFrame& hub);

inline constexpr const char16_t* kSampleBonusCubes = u"bonus_cubes";
inline constexpr const char16_t* kSampleBonusCubesSolved = u"bonus_cubes_solved";
inline constexpr float kSampleBonusCubesCell = 74.0f;
inline constexpr float kSampleBonusFaceSize = 66.0f;

}  // namespace kv3tools
