/*
 * Builds the animated level shown behind the main menu and draws the two pictures it uses. The
 * level holds a wide backdrop and a lantern, whose looping sprite animation shifts one shared
 * geometry from frame to frame. The pictures come from a separate function as images in memory;
 * level and images are tied together only by the file-name constants both use. Objects are
 * counted: each part is handed to its container and the local count is then released.
 */
#include <cmath>

#include "effects/sprites/CGSpriteAnimFrame.h"
#include "effects/sprites/CGSpriteAnimFrameLayer.h"
#include "effects/sprites/CGSpriteAnimation.h"
#include "objects/CGAnimLevelObject.h"
#include "gui/GuiKinds.h"
#include "platform/gfx/ImageEncoder.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/CGLevel.h"
#include "scene/CGLevelFrame.h"
#include "scene/FrameFlags.h"
#include "scene/LevelObjectFlags.h"
#include "tools/samplelevel/SampleLevel.h"
#include "tools/samplelevel/SampleScenePictures.h"
#include "tools/samplescreens/SampleScreens.h"

using namespace KV3;

namespace kv3tools {
namespace {

// Twelve frames with a delay of 0.1 make one round of 1.2, with 30 degrees between neighbouring
// places.
constexpr int32_t kLanternFrames = 12;

// A lantern swinging along an arc: one frame per place, looping.
void AddLantern(CGERenderer& renderer, CGLevelFrame& frame) {
    CGExpSimpleGeometryR* geometry =
        SampleScenes_PictureGeometry(renderer, u"menu_lantern", kSampleMenuLanternPicture, 64, 64);
    auto* animation = new CGSpriteAnimation();
    animation->SetID(u"menu_lantern");
    animation->SetFlags(CGSpriteAnimation::kFlagPlayLooping);
    // The animation's own list of the geometries its layers use (stored with it).
    if (geometry) animation->InsertGeometry(geometry);
    for (int32_t i = 0; i < kLanternFrames; ++i) {
        // Dividing by the frame count leaves out the place that would equal frame 0, so the loop
        // closes without a pause. The offsets follow a flat ellipse: frame 0 is at (0, 20), frame
        // 3 at (120, 0), frame 6 at (0, -20).
        const float angle = 6.2831853f * static_cast<float>(i) / kLanternFrames;
        auto* step = new CGSpriteAnimFrame();
        step->m_fDelay = 0.1f;
        auto* layer = new CGSpriteAnimFrameLayer();
        layer->SetGeometry(geometry);
        layer->m_vPos = {120.0f * std::sin(angle), 20.0f * std::cos(angle), 0};
        step->AddLayer(layer);
        layer->Release();
        animation->AddFrame(step);
        step->Release();
    }
    // Released only after the loop, which still passes the pointer to each layer.
    if (geometry) geometry->Release();
    auto* object = new CGAnimLevelObject();
    object->SetAnimation(animation);
    animation->Release();
    object->m_vPos = {330, 500, 5};
    object->m_nAvailableFlags |= EGLevObjFlags_Enable | EGLevObjFlags_Visible;
    object->m_nFlags |= EGLevObjFlags_Enable | EGLevObjFlags_Visible;
    frame.AddChild(object);
    object->Release();
}

// Mixes red, green and blue one byte at a time, rounding to nearest, and makes the result opaque
// whatever the inputs' alpha. t must lie in 0 to 1: halfway from 0x38 to 0x6A is 56 + 50 * 0.5 +
// 0.5, cut to 81.
uint32_t Blend(uint32_t from, uint32_t to, float t) {
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const float a = static_cast<float>((from >> shift) & 0xFF);
        const float b = static_cast<float>((to >> shift) & 0xFF);
        out |= static_cast<uint32_t>(a + (b - a) * t + 0.5f) << shift;
    }
    return out;
}

}  // namespace

// The caller owns the returned level and must call CleanUp and Release on it before letting go of
// the renderer, as WriteBackground does.
CGLevel* SampleScreens_BuildMenuBackground(CGERenderer& renderer) {
    // The materials, objects and their parts are made by kind.
    Gui_RegisterKinds();
    CGLevelFrame* menu = nullptr;
    CGLevel* level = SampleLevel_NewHubLevel(u"menu_back", u"Menu", &menu);
    SampleScenes_AddPicture(renderer, *menu, u"menu_back", kSampleMenuBackPicture, {0, 0, 10}, 1366, 768,
                            EGLevObjFlags_Enable | EGLevObjFlags_Visible);
    AddLantern(renderer, *menu);
    SampleLevel_Ready(*level, *menu);
    return level;
}

std::vector<SampleScreenPicture> SampleScreens_Pictures() {
    // The backdrop: a night sky from deep blue to dusk, stars on a fixed grid.
    plat::gfx::Image back;
    back.width = 256;
    back.height = 256;
    back.pixels.resize(256 * 256);
    for (uint32_t y = 0; y < 256; ++y) {
        for (uint32_t x = 0; x < 256; ++x) {
            uint32_t pixel = Blend(0xFF101838u, 0xFF6A4A6Au, static_cast<float>(y) / 255.0f);
            // Stars stay above row 160. In a row they are 97 pixels apart, and each row shifts
            // them: row 0 has them at x = 0, 97 and 194, row 1 at 12, 109 and 206.
            if (y < 160 && (x * 7 + y * 13) % 97 == 0) pixel = 0xFFF0F0C0u;
            back.pixels[y * 256 + x] = pixel;
        }
    }
    // The lantern: a warm disc fading to transparent at its rim.
    plat::gfx::Image lantern;
    lantern.width = 64;
    lantern.height = 64;
    lantern.pixels.resize(64 * 64);
    for (uint32_t y = 0; y < 64; ++y) {
        for (uint32_t x = 0; x < 64; ++x) {
            const float dx = static_cast<float>(x) - 31.5f, dy = static_cast<float>(y) - 31.5f;
            const float d = std::sqrt(dx * dx + dy * dy) / 32.0f;
            // The clamp keeps the corners, where d is about 1.39, from giving a negative alpha to
            // the unsigned cast. At d = 0.5 alpha is 0.75, stored as 191.
            const float alpha = d >= 1.0f ? 0.0f : 1.0f - d * d;
            lantern.pixels[y * 64 + x] = (static_cast<uint32_t>(alpha * 255.0f) << 24) | 0x00FFC860u;
        }
    }
    return {{kSampleMenuBackPicture, std::move(back)}, {kSampleMenuLanternPicture, std::move(lantern)}};
}

}  // namespace kv3tools
