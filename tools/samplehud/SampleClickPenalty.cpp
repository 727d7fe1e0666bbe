// The sample's click-penalty effect and its pictures, drawn in code.
#include "tools/samplehud/SampleClickPenalty.h"

#include <vector>

#include "effects/CGEffectContainer.h"
#include "effects/CGStaticEffect.h"
#include "effects/logic/CGEffectEvent.h"
#include "effects/logic/CGEffectEventArray.h"
#include "effects/logic/CGEffectEventHandler.h"
#include "foundation/CGDiskFile.h"
#include "platform/os/Text.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "tools/samplehud/SampleHud.h"
#include "tools/samplelevel/SampleCanvas.h"
#include "tools/samplelevel/SampleLevel.h"
#include "tools/samplelevel/SampleScenePictures.h"

using namespace KV3;

namespace kv3tools {
namespace {

// The veil: a small picture of one colour, stretched over the scene.
constexpr uint32_t kVeilSide = 8;
constexpr uint32_t kVeil = SampleArgb(0xA0, 0x1C, 0x08, 0x08);

constexpr uint32_t kBadge = 0xF0201814u;
constexpr uint32_t kRim = 0xFFB83C28u;
constexpr uint32_t kGlass = 0xFFE8D8B0u;
constexpr uint32_t kSand = 0xFFD8A93Cu;

plat::gfx::Image Veil() { return SampleCanvas(kVeilSide, kVeilSide, kVeil).Take(); }

// A dark disc in a red rim holding an hourglass whose sand has run half
// down: wait a moment.
plat::gfx::Image Badge() {
    const auto side = static_cast<uint32_t>(kSampleClickPenaltyBadgeSide);
    const float c = kSampleClickPenaltyBadgeSide / 2.0f;
    SampleCanvas canvas(side, side);
    canvas.Ellipse(c, c, 118.0f, 118.0f, kBadge);
    canvas.Ring(c, c, 112.0f, 10.0f, kRim);
    // The sand: a heap in the lower bulb, a thin stream, what is left above.
    canvas.Ellipse(c, 170.0f, 26.0f, 14.0f, kSand);
    canvas.Line(c, 128.0f, c, 164.0f, 3.0f, kSand);
    canvas.Ellipse(c, 100.0f, 16.0f, 8.0f, kSand);
    // The glass: two bulbs meeting at the waist, a bar above and below.
    for (const float way : {-1.0f, 1.0f}) {
        canvas.Line(c + way * 38.0f, 66.0f, c + way * 6.0f, 128.0f, 6.0f, kGlass);
        canvas.Line(c + way * 6.0f, 128.0f, c + way * 38.0f, 190.0f, 6.0f, kGlass);
    }
    canvas.Line(c - 50.0f, 62.0f, c + 50.0f, 62.0f, 10.0f, kRim);
    canvas.Line(c - 50.0f, 194.0f, c + 50.0f, 194.0f, 10.0f, kRim);
    return canvas.Take();
}

// A handler of that name on the effect sending one command, to the effect
// itself or to the host.
void AddCommand(CGEffect& effect, const char16_t* name, int32_t command, int32_t handlerMode) {
    CGEffectEventHandler* handler = effect.GetOrAddEventHandler(name);
    handler->SetFieldMask(handler->GetFieldMask() | CGEffectEventHandler::kMaskSendEvents);
    auto* event = new CGCmdEffectEvent();
    event->SetCmdID(command);
    event->SetEventHandler(handlerMode);
    event->SetAddrType(CGEffectEvent::kAddrToSelf);
    handler->PeekEvents()->Add(event);
    event->Release();
    handler->Release();
}

// A static effect drawing the picture (side x side pixels) with its top left
// at (x, y), scaled.
CGStaticEffect* Plate(CGERenderer& renderer, const char16_t* name, const char16_t* picture, float side, float x,
                      float y, float scaleX, float scaleY) {
    auto* plate = new CGStaticEffect();
    plate->SetName(name);
    CGExpSimpleGeometryR* geometry = SampleScenes_PictureGeometry(renderer, name, picture, side, side);
    plate->AddGeometry(geometry);
    geometry->Release();
    plate->SetPos({x, y, 0.0f});
    plate->SetScale({scaleX, scaleY, 1.0f});
    return plate;
}

}  // namespace

CGEffect* SampleHud_BuildClickPenalty(CGERenderer& renderer) {
    auto* root = new CGEffectContainer();
    root->SetName(u"click_penalty");
    root->SetFlags(CGEffect::kFlagVisible | CGEffect::kFlagAlphaFadeOut);
    root->SetFadeOutSpeed(1.0f / kSampleClickPenaltySeconds);
    root->SetDeathMethod(CGEffectContainer::kDeathByCommand);
    AddCommand(*root, u"OnReset", CGCmdEffectEvent::kCmdShow, CGEffectEvent::kHandlerToObject);
    AddCommand(*root, u"OnVisibleOff", CGCmdEffectEvent::kCmdComplete, CGEffectEvent::kHandlerToExternal);

    const float veil = static_cast<float>(kVeilSide);
    CGStaticEffect* shade = Plate(renderer, u"veil", kSampleClickPenaltyVeil, veil, kSampleHudOpeningLeft,
                                  kSampleHudOpeningTop, (kSampleHudOpeningRight - kSampleHudOpeningLeft) / veil,
                                  (kSampleHudOpeningBottom - kSampleHudOpeningTop) / veil);
    root->AddChild(shade);
    shade->Release();
    const float side = kSampleClickPenaltyBadgeSide;
    CGStaticEffect* badge =
        Plate(renderer, u"badge", kSampleClickPenaltyBadge, side,
              (kSampleHudOpeningLeft + kSampleHudOpeningRight - side) / 2.0f,
              (kSampleHudOpeningTop + kSampleHudOpeningBottom - side) / 2.0f, 1.0f, 1.0f);
    root->AddChild(badge);
    badge->Release();
    root->UpdateFullID();
    return root;
}

bool SampleHud_WriteClickPenalty(const std::string& dataFolder, std::string& error) {
    std::vector<SamplePicture> pictures;
    pictures.push_back({kSampleClickPenaltyVeil, Veil()});
    pictures.push_back({kSampleClickPenaltyBadge, Badge()});
    if (!SampleLevel_WritePictureFiles(dataFolder, pictures, error)) return false;
    auto* renderer = new CGERenderer();
    CGEffect* penalty = SampleHud_BuildClickPenalty(*renderer);
    CGDiskFile file;
    const std::u16string path = plat::Utf8ToUtf16(dataFolder) + u"/" + kSampleClickPenaltyFile;
    const bool written = file.Create(path.c_str(), GENERIC_WRITE) && penalty->Save(&file) && file.Sync();
    file.Close();
    penalty->Clear();
    penalty->Release();
    renderer->Release();
    if (!written) error = "cannot write " + plat::Utf16ToUtf8(path);
    return written;
}

}  // namespace kv3tools
