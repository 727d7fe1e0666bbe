#pragma once

namespace KV3 {
class CGERenderer;
class CGLevelFrame;
}  // namespace KV3

namespace kv3tools {

// The sample level's bonus scene: in the hub, the chest picture
// kSampleBonusChest opens the zoom frame "Bonus" (path kSampleBonusFrame),
// which holds the pipe game kSampleBonusGame of four pieces drawn in code
// (squares of kSampleBonusPieceSize with a bar from the centre to their
// right edge), started with a fixed seed of the engine generator (which
// this reseeds), the close area "bonus_close", and the rule that, once the
// game's completion bits are set, makes kSampleBonusSolved true. Registers
// the placement games' kinds so the level reads back. The geometries are
// made for the renderer.
void SampleBonusScene_Add(KV3::CGERenderer& renderer, KV3::CGLevelFrame& hub);

inline constexpr const char16_t* kSampleBonusFrame = u"Root\\Manor\\Bonus\\";
inline constexpr const char16_t* kSampleBonusChest = u"bonus_chest";
inline constexpr const char16_t* kSampleBonusGame = u"bonus_pipe";
inline constexpr const char16_t* kSampleBonusSolved = u"bonus_pipe_solved";
inline constexpr float kSampleBonusPieceSize = 96.0f;

}  // namespace kv3tools
