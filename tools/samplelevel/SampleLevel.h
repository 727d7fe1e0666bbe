#pragma once
#include <cstdint>

namespace KV3 {
class CGLevel;
}

namespace kv3tools {

// The scene of the sample level, built in memory with the engine's own
// classes: the root frame (the inventory) holding the key's inventory
// picture, the "Templates" frame with the manor's border-id production,
// the hub "Manor" (background, painting, key and the door's active rect,
// its variables and rules) and its zoom "Desk" (desk, letter, the close
// area), a target string, a text hint and the back-button command. Manor is
// the active frame. The level is new (count 1); the caller cleans it up and
// releases it.
KV3::CGLevel* SampleLevel_Build();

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
KV3::CGLevel* SampleLevel_BuildSynthetic(const SyntheticLevelSettings& settings);

}  // namespace kv3tools
