#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/ImageDecoder.h"

namespace KV3 {
class CGERenderer;
class CGLevel;
class CGLevelFrame;
}

namespace kv3tools {

// The scene of the sample level, built in memory with the engine's own
// classes: the root frame (the inventory) holding the key's inventory
// picture, the "Templates" frame with the manor's border-id production,
// the hub "Manor" (background, painting, key and the door's active rect,
// its variables and rules) and its zoom "Desk" (desk, letter, the close
// area, and the tile-swap game kSampleDeskGame: a shuffled 2 x 2 board over
// the picture of a house SampleLevel_Pictures draws, with the automatic
// rule that, once the game's completion bits are set, makes
// kSampleDeskGameSolved true, keeps the whole picture shown and removes the
// target string kSampleDeskGameTarget; a click on the letter opens its
// close-up kSampleLetterFrame, where the first put-down reads it and
// removes its goal; the border's skip button shows at the desk while the
// box is unsolved; each of the desk's two goals counts in the hub's
// kSampleDeskGoals, and the hub's rule that opens the desk is a hint only
// while one is left), the bonus scenes (whose skip button shows while one
// of the games table's puzzles is unsolved), the target
// strings, a text hint and the back-button command, and the hidden-object
// study behind the hub's door (SampleHiddenObjectScene.h). Manor is the
// active frame. The pictures' geometries are made for the renderer (one without a
// device will do) and hold it; the game keeps the renderer as its context.
// The board is shuffled with a fixed seed of the engine generator (which
// this reseeds). Registers the tile games' kinds so the level reads back.
// The level is new (count 1); the caller cleans it up and releases it
// before the renderer.
KV3::CGLevel* SampleLevel_Build(KV3::CGERenderer& renderer);

// A new level (count 1) named `name` with its "Root" and "Templates"
// frames and, under the root, one hub frame `hub`, handed back in
// `hubFrame` (the level holds it). For the small levels of the sample's
// screens.
KV3::CGLevel* SampleLevel_NewHubLevel(const char16_t* name, const char16_t* hub, KV3::CGLevelFrame** hubFrame);
// Centres the marker of a requested hint on the point (x, y) of the object
// `name` in `frame` (from the object's position); nothing if no such object.
void SampleLevel_SetHintPoint(KV3::CGLevelFrame& frame, const char16_t* name, float x, float y);
// Readies a level built in memory for play: its construct frame, its logic
// machine, and `active` made the active frame.
void SampleLevel_Ready(KV3::CGLevel& level, KV3::CGLevelFrame& active);

// The hub's variable set once the key on its floor is taken.
inline constexpr const char16_t* kSampleKeyFound = u"key_found";

// Names in the sample level's "Desk" frame: the game object, the variable
// its rule sets and the target string its rule removes.
inline constexpr const char16_t* kSampleDeskGame = u"desk_game";
inline constexpr const char16_t* kSampleDeskGameSolved = u"desk_game_solved";
inline constexpr const char16_t* kSampleDeskGameTarget = u"solve_desk_game";
// The hub's counter of the desk's goals done (the box and the letter).
inline constexpr const char16_t* kSampleDeskGoals = u"desk_goals";
// The desk's frame, the letter's close-up below it (its text a string key
// of the language's table) and the desk's variable set once the letter is
// read (put down the first time).
inline constexpr const char16_t* kSampleDeskFrame = u"Root\\Manor\\Desk\\";
inline constexpr const char16_t* kSampleLetterFrame = u"Root\\Manor\\Desk\\Letter\\";
inline constexpr const char16_t* kSampleLetterText = u"letter_text";
inline constexpr const char16_t* kSampleLetterRead = u"letter_read";
// The desk close-up's top edge in the design: its 600-row picture stands
// centred in the 668 rows above the HUD's bottom strip. The game's board
// stands kSampleDeskGameDrop rows lower.
inline constexpr float kSampleDeskTop = 34.0f;
inline constexpr float kSampleDeskGameDrop = 66.0f;
// The game's pictures, relative to the data folder.
inline constexpr const char16_t* kSampleDeskGamePicture = u"desk_game.png";
inline constexpr const char16_t* kSampleDeskGameOverPicture = u"desk_game_over.png";
inline constexpr const char16_t* kSampleDeskGameSelectPicture = u"desk_game_select.png";

// A picture of the sample data drawn in code: its file name relative to the
// data folder and its pixels.
struct SamplePicture {
    const char16_t* file;
    plat::gfx::Image image;
};
// The plain white picture under the faces the sample level colours by
// their vertices.
inline constexpr const char16_t* kSampleWhitePicture = u"white.png";

// The pictures the sample level names that are drawn in code: the desk
// game's picture of 2 x 2 tiles (128 x 128 pixels), its hover and
// selection forms, and the plain white picture.
std::vector<SamplePicture> SampleLevel_Pictures();
// Writes them as PNG files into the data folder (which must exist); false
// with an error text when one cannot be encoded or written.
bool SampleLevel_WritePictures(const std::string& dataFolder, std::string& error);
// Writes the pictures as PNG files into the data folder, likewise.
bool SampleLevel_WritePictureFiles(const std::string& dataFolder, const std::vector<SamplePicture>& pictures,
                                   std::string& error);

// A large level of `frames` child frames of the root, each with `objects`
// static pictures whose geometries hold `facesPerObject` triangles, plus
// variables and productions; every frame loads its resources on demand or
// at read time as asked. For load, save and clean-up measurements.
struct SyntheticLevelSettings {
    int32_t frames = 35;
    int32_t objects = 100;
    int32_t facesPerObject = 200;
    bool onDemand = true;
    // The texture every picture's material names.
    const char16_t* texture = u"picture.png";
};
KV3::CGLevel* SampleLevel_BuildSynthetic(KV3::CGERenderer& renderer, const SyntheticLevelSettings& settings);

}  // namespace kv3tools
