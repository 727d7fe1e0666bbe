#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/gfx/ImageEncoder.h"
#include "tools/gamedata/GameData.h"

namespace kv3tools {
namespace {

using Painter = std::function<uint32_t(uint32_t x, uint32_t y)>;

uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return (a << 24) | (r << 16) | (g << 8) | b; }

bool WritePicture(const std::string& path, uint32_t width, uint32_t height, const Painter& paint, std::string& error) {
    plat::gfx::Image image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * height);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) image.pixels[static_cast<size_t>(y) * width + x] = paint(x, y);
    }
    std::vector<uint8_t> bytes;
    if (!plat::gfx::EncodePng(image, bytes, error)) return false;
    if (GameData_WriteFile(path, bytes)) return true;
    error = "cannot write " + path;
    return false;
}

// The first logo: a dusk sky over a dark mere with a ring (the rising moon).
uint32_t FirstLogo(uint32_t x, uint32_t y) {
    const float dx = static_cast<float>(x) - 341.5f;
    const float dy = static_cast<float>(y) - 150.0f;
    const float distance = std::sqrt(dx * dx + dy * dy);
    if (distance > 70.0f && distance < 80.0f) return Argb(255, 240, 230, 200);
    if (y > 250) return Argb(255, 10, 20 + (y - 250) / 4, 40 + (y - 250) / 3);
    return Argb(255, 40 + y / 4, 30 + y / 5, 90 - y / 5);
}

// The second logo: stripes of the studio's colours around a light square.
uint32_t SecondLogo(uint32_t x, uint32_t y) {
    if (x > 192 && x < 320 && y > 64 && y < 192) return Argb(255, 250, 245, 235);
    return ((x / 32 + y / 32) % 2) ? Argb(255, 120, 40, 30) : Argb(255, 60, 20, 15);
}

// A cursor: an arrow of white edged in black on transparency, with a mark
// in the corner that tells the kinds apart.
Painter Cursor(uint32_t mark) {
    return [mark](uint32_t x, uint32_t y) -> uint32_t {
        if (x > 24 && y > 24) return mark;
        if (x > y || x + y > 40) return 0;
        if (x == 0 || x == y || x + y == 40) return Argb(255, 0, 0, 0);
        return Argb(255, 255, 255, 255);
    };
}

}  // namespace

bool GameData_WritePictures(const std::string& exeFolder, std::string& error) {
    if (!WritePicture(exeFolder + "/logo_1.png", 683, 384, FirstLogo, error)) return false;
    if (!WritePicture(exeFolder + "/logo_2.png", 512, 256, SecondLogo, error)) return false;
    const std::string data = exeFolder + "/Common/data/";
    const std::pair<const char*, uint32_t> cursors[] = {
        {"cursor_default.png", 0},
        {"cursor_action.png", Argb(255, 230, 180, 40)},
        {"cursor_hand.png", Argb(255, 60, 160, 60)},
        {"cursor_lupa.png", Argb(255, 60, 90, 200)},
    };
    for (const auto& [name, mark] : cursors) {
        if (!WritePicture(data + name, 32, 32, Cursor(mark), error)) return false;
    }
    return true;
}

}  // namespace kv3tools
