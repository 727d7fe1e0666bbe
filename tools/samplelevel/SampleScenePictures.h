#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/CGVector3.h"
#include "tools/samplelevel/SampleLevel.h"

namespace KV3 {
class CGExpSimpleGeometryR;
class CGLevelFrame;
class TVFG;
}  // namespace KV3

namespace kv3tools {

// The pictures of the sample level's scenes, drawn in code with
// SampleCanvas: the hub (the hall's wall, floor, desk, study door and chest
// in one picture, the painting and the key on their own), the desk close-up
// and its letter, the study (a cluttered room) with the three things to
// find, the bonus scene's games table, the key's inventory icon and the
// hint marker's glow. The
// close areas of the desk, the study and the bonus scene are drawn as round
// buttons with a cross where their areas lie.
std::vector<SamplePicture> SampleScenes_Pictures();
// Writes them as PNG files into the data folder (which must exist); false
// with an error text when one cannot be encoded or written.
bool SampleScenes_WritePictures(const std::string& dataFolder, std::string& error);

// Adds a picture object to the frame at `position` over the geometry
// SampleScenes_PictureGeometry makes (its buffers come when the object
// loads its resources).
void SampleScenes_AddPicture(KV3::CGERenderer& renderer, KV3::CGLevelFrame& frame, const char16_t* name,
                             const char16_t* texture, const KV3::CGVector3& position, float w, float h,
                             uint32_t flags, int32_t faces = 2);

// Adds an inventory item's picture object to the frame: the w x h picture
// centred on the object's position, as the inventory bar places an item by
// its centre.
void SampleScenes_AddItemPicture(KV3::CGERenderer& renderer, KV3::CGLevelFrame& frame, const char16_t* name,
                                 const char16_t* texture, float w, float h, uint32_t flags);

// Adds a text object to the frame: the string key's text in the font,
// word-wrapped to `width` and centred on `position`, in the colour; shown
// or hidden until a rule names it on its right side.
void SampleScenes_AddText(KV3::CGLevelFrame& frame, const char16_t* key, const char16_t* font,
                          const KV3::CGVector3& position, float width, uint32_t colour, bool shown = true);
// Hides the frame's object of that name until a rule names it on its right
// side (which shows it).
void SampleScenes_Hide(KV3::CGLevelFrame& frame, const char16_t* name);

// The pointer over the frame's object of that name turns into the cursor of
// the cursor table named `cursor` ("hand" for what can be taken, "action"
// for what opens, "lupa" for a close look) while the object is enabled.
void SampleScenes_SetMouseCursor(KV3::CGLevelFrame& frame, const char16_t* name, const char16_t* cursor);

// A drawable geometry of the texture, a picture of w x h pixels, over a
// w x h rectangle from its origin, `faces` triangles in strips across it,
// for the renderer.
KV3::CGExpSimpleGeometryR* SampleScenes_PictureGeometry(KV3::CGERenderer& renderer, const char16_t* name,
                                                        const char16_t* texture, float w, float h, int32_t faces = 2);
// A drawable geometry of coloured faces (the mesh handed over, its vertices
// carrying the colours) for the renderer: a simple material over the plain
// white picture kSampleWhitePicture, so the colours show as they are.
KV3::CGExpSimpleGeometryR* SampleScenes_ColouredGeometry(KV3::CGERenderer& renderer, const char16_t* name,
                                                         KV3::TVFG* mesh);

// The scene's left edge in the units levels are drawn in (the GUI's): the
// 1366-wide design reaches 171 left of the centred 1024 x 768 area.
inline constexpr float kSampleLeft = -171.0f;

inline constexpr const char16_t* kSampleStudyPicture = u"study_room.png";
inline constexpr const char16_t* kSampleBonusPicture = u"bonus_room.png";
// The marker of a requested hint, a square picture of this side centred on
// the marked point.
inline constexpr const char16_t* kSampleHintGlowPicture = u"hint_glow.png";
inline constexpr float kSampleHintGlowSize = 128.0f;
inline constexpr const char16_t* kSampleLetterPagePicture = u"letter_page.png";
inline constexpr const char16_t* kSampleStudyDoorOpenPicture = u"study_door_open.png";
// The things to find, in the order of kSampleHiddenObjects.
inline constexpr const char16_t* kSampleHiddenPictures[] = {u"ho_coin.png", u"ho_quill.png", u"ho_lens.png"};

}  // namespace kv3tools
