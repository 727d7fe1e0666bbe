#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/gfx/ImageEncoder.h"
#include "tools/gamedata/GameData.h"
#include "tools/samplelevel/SampleCanvas.h"

namespace kv3tools {
namespace {

// The logos are drawn at half the design screen: the start-up shows them at
// twice their size, filling it.
constexpr uint32_t kLogoWidth = 683;
constexpr uint32_t kLogoHeight = 384;
constexpr uint32_t kCursorSide = 32;

bool WritePicture(const std::string& path, const plat::gfx::Image& image, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!plat::gfx::EncodePng(image, bytes, error)) return false;
    if (GameData_WriteFile(path, bytes)) return true;
    error = "cannot write " + path;
    return false;
}

// ---- Text ----

// A TrueType face at one pixel size, released with the writer.
class Typeface {
public:
    Typeface(FT_Library library, const std::string& file, uint32_t pixels) {
        if (FT_New_Face(library, file.c_str(), 0, &m_face) != 0) {
            m_face = nullptr;
            return;
        }
        if (FT_Set_Pixel_Sizes(m_face, 0, pixels) != 0) Release();
    }
    ~Typeface() { Release(); }
    Typeface(const Typeface&) = delete;
    Typeface& operator=(const Typeface&) = delete;
    FT_Face Face() const { return m_face; }

private:
    void Release() {
        if (m_face) FT_Done_Face(m_face);
        m_face = nullptr;
    }
    FT_Face m_face = nullptr;
};

// `colour` at `alpha` over a pixel that is not opaque: the covered share
// takes the colour, the rest keeps the pixel's own (straight alpha).
uint32_t Over(uint32_t pixel, uint32_t colour, float alpha) {
    const float below = static_cast<float>(pixel >> 24) / 255.0f * (1.0f - alpha);
    const float total = alpha + below;
    if (total <= 0.0f) return 0;
    uint32_t out = static_cast<uint32_t>(std::lround(total * 255.0f)) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        const float top = static_cast<float>((colour >> shift) & 0xFF);
        const float under = static_cast<float>((pixel >> shift) & 0xFF);
        out |= static_cast<uint32_t>(std::lround((top * alpha + under * below) / total)) << shift;
    }
    return out;
}

// Lays `colour` over the pixel by the glyph's coverage.
void BlendCoverage(plat::gfx::Image& image, int32_t x, int32_t y, uint32_t colour, uint32_t coverage) {
    if (x < 0 || y < 0 || x >= static_cast<int32_t>(image.width) || y >= static_cast<int32_t>(image.height)) return;
    uint32_t& pixel = image.pixels[static_cast<size_t>(y) * image.width + static_cast<size_t>(x)];
    const float alpha = static_cast<float>(coverage) / 255.0f * static_cast<float>(colour >> 24) / 255.0f;
    pixel = (pixel >> 24) == 0xFF ? SampleMix(pixel, colour | 0xFF000000u, alpha) : Over(pixel, colour, alpha);
}

// The text in one line, centred on `centreX` with its baseline at
// `baseline`, `tracking` extra pixels between letters; false when a letter
// cannot be rendered.
bool DrawText(plat::gfx::Image& image, FT_Face face, const std::string& text, float centreX, int32_t baseline,
              uint32_t colour, int32_t tracking = 0) {
    int32_t width = 0;
    for (const char letter : text) {
        if (FT_Load_Char(face, static_cast<unsigned char>(letter), FT_LOAD_DEFAULT) != 0) return false;
        width += static_cast<int32_t>(face->glyph->advance.x >> 6) + tracking;
    }
    int32_t pen = static_cast<int32_t>(centreX) - (width - tracking) / 2;
    for (const char letter : text) {
        if (FT_Load_Char(face, static_cast<unsigned char>(letter), FT_LOAD_RENDER) != 0) return false;
        const FT_GlyphSlot slot = face->glyph;
        for (uint32_t row = 0; row < slot->bitmap.rows; ++row) {
            for (uint32_t column = 0; column < slot->bitmap.width; ++column) {
                const uint32_t coverage = slot->bitmap.buffer[row * static_cast<uint32_t>(slot->bitmap.pitch) + column];
                BlendCoverage(image, pen + slot->bitmap_left + static_cast<int32_t>(column),
                              baseline - slot->bitmap_top + static_cast<int32_t>(row), colour, coverage);
            }
        }
        pen += static_cast<int32_t>(slot->advance.x >> 6) + tracking;
    }
    return true;
}

// ---- The studio's logo ----

// A marsh light: a glowing lantern flame over dark water among reeds, in a
// gold ring, above the studio's name.
void PaintStudioEmblem(SampleCanvas& canvas) {
    constexpr float cx = 341.5f, cy = 142.0f, r = 86.0f;
    canvas.Glow(cx, cy, 170.0f, SampleArgb(70, 120, 150, 90));
    const uint32_t night = SampleArgb(255, 16, 26, 44);
    const uint32_t water = SampleArgb(255, 14, 40, 52);
    canvas.Ellipse(cx, cy, r, r, 0.0f, [&](float, float y) { return y < cy + 22.0f ? night : water; });
    for (int i = 0; i < 3; ++i) {
        const float y = cy + 34.0f + static_cast<float>(i) * 14.0f;
        const float half = 58.0f - static_cast<float>(i) * 14.0f;
        canvas.Line(cx - half, y, cx + half, y, 2.0f, SampleArgb(200, 90, 150, 160));
    }
    // Reeds on the left bank, each with its head.
    for (int i = 0; i < 5; ++i) {
        const float x = cx - 66.0f + static_cast<float>(i) * 9.0f;
        const float top = cy - 8.0f + static_cast<float>((i * 37) % 5) * 6.0f;
        canvas.Line(x, cy + 30.0f, x + 3.0f, top, 2.5f, SampleArgb(255, 8, 14, 18));
        const uint32_t head = SampleArgb(255, 40, 28, 18);
        canvas.Ellipse(x + 3.0f, top, 2.5f, 7.0f, 0.2f, [&](float, float) { return head; });
    }
    // The light: a wide glow, its reflection and a bright flame.
    canvas.Glow(cx + 16.0f, cy - 18.0f, 70.0f, SampleArgb(255, 190, 236, 140));
    canvas.Ellipse(cx + 16.0f, cy + 44.0f, 10.0f, 3.0f, SampleArgb(150, 210, 240, 170));
    canvas.Ellipse(cx + 16.0f, cy - 18.0f, 9.0f, 13.0f, SampleArgb(255, 236, 250, 190));
    canvas.Ellipse(cx + 16.0f, cy - 16.0f, 4.5f, 7.0f, SampleArgb(255, 255, 255, 240));
    canvas.Ring(cx, cy, r, 5.0f, SampleArgb(255, 214, 174, 92));
    canvas.Ring(cx, cy, r - 8.0f, 1.5f, SampleArgb(200, 214, 174, 92));
}

bool StudioLogo(FT_Library library, const std::string& fontFolder, plat::gfx::Image& out, std::string& error) {
    SampleCanvas canvas(kLogoWidth, kLogoHeight, SampleArgb(255, 6, 8, 16));
    canvas.Rect(0, 0, kLogoWidth, kLogoHeight,
                SampleCanvas::VerticalGradient(0, kLogoHeight, SampleArgb(255, 12, 18, 34), SampleArgb(255, 4, 6, 12)));
    PaintStudioEmblem(canvas);
    const uint32_t gold = SampleArgb(255, 226, 188, 104);
    // Short rules either side of the second line.
    for (const float x : {216.0f, 407.0f}) canvas.Rect(x, 319, x + 60, 321, gold);
    plat::gfx::Image image = canvas.Take();
    const Typeface name(library, fontFolder + "/DejaVuSans-Bold.ttf", 44);
    const Typeface line(library, fontFolder + "/DejaVuSans.ttf", 17);
    if (!name.Face() || !line.Face()) {
        error = "cannot open the logo fonts in " + fontFolder;
        return false;
    }
    if (!DrawText(image, name.Face(), "MARSH LIGHT", 341.5f, 292, gold, 6) ||
        !DrawText(image, line.Face(), "G A M E S", 341.5f, 326, SampleArgb(255, 196, 200, 214), 4)) {
        error = "cannot render the studio's name";
        return false;
    }
    out = std::move(image);
    return true;
}

// ---- The game's title card ----

// True inside the triangle of the three points (either turn).
bool InTriangle(float x, float y, float ax, float ay, float bx, float by, float cx, float cy) {
    const float d1 = (x - bx) * (ay - by) - (ax - bx) * (y - by);
    const float d2 = (x - cx) * (by - cy) - (bx - cx) * (y - cy);
    const float d3 = (x - ax) * (cy - ay) - (cx - ax) * (y - ay);
    const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
    const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
    return !(negative && positive);
}

void Roof(SampleCanvas& canvas, float left, float right, float eaves, float peak, uint32_t colour) {
    const float middle = (left + right) * 0.5f;
    canvas.Rect(left, peak, right, eaves, [=](float x, float y) {
        return InTriangle(x, y, left, eaves, right, eaves, middle, peak) ? colour : 0u;
    });
}

// The manor on its hill above the mere: a dark house with a tower, two
// gables and lit windows, and its broken reflection in the water.
void PaintManor(SampleCanvas& canvas) {
    const uint32_t house = SampleArgb(255, 10, 10, 18);
    canvas.Ellipse(341.5f, 300.0f, 300.0f, 70.0f, SampleArgb(255, 14, 16, 22));
    canvas.Rect(260, 196, 424, 262, house);
    Roof(canvas, 252, 344, 198, 160, house);
    Roof(canvas, 340, 432, 198, 168, house);
    canvas.Rect(300, 150, 326, 200, house);
    Roof(canvas, 296, 330, 152, 118, house);
    canvas.Rect(396, 162, 406, 180, house);
    const uint32_t lit = SampleArgb(255, 250, 206, 110);
    for (const float x : {276.0f, 302.0f, 360.0f, 386.0f}) canvas.Rect(x, 212, x + 10, 226, lit);
    for (const float x : {276.0f, 386.0f}) canvas.Rect(x, 236, x + 10, 250, lit);
    canvas.Rect(309, 170, 317, 182, lit);
    canvas.Rect(0, 262, kLogoWidth, kLogoHeight,
                SampleCanvas::VerticalGradient(262, kLogoHeight, SampleArgb(255, 20, 30, 56), SampleArgb(255, 6, 8, 18)));
    for (int i = 0; i < 7; ++i) {
        const float y = 272.0f + static_cast<float>(i) * 9.0f;
        const float x = 280.0f + static_cast<float>((i * 53) % 7) * 4.0f;
        canvas.Line(x, y, x + 110.0f - static_cast<float>(i) * 8.0f, y, 2.0f, SampleArgb(150, 210, 170, 100));
    }
    canvas.Ellipse(618.0f, 300.0f, 18.0f, 4.0f, SampleArgb(120, 230, 230, 210));
}

bool TitleCard(FT_Library library, const std::string& fontFolder, plat::gfx::Image& out, std::string& error) {
    SampleCanvas canvas(kLogoWidth, kLogoHeight);
    canvas.Rect(0, 0, kLogoWidth, kLogoHeight,
                SampleCanvas::VerticalGradient(0, 262, SampleArgb(255, 8, 10, 28), SampleArgb(255, 58, 46, 78)));
    for (int i = 0; i < 40; ++i) {
        const float x = static_cast<float>((i * 173) % kLogoWidth);
        const float y = static_cast<float>((i * 97) % 150);
        canvas.Ellipse(x, y, 1.0f, 1.0f, SampleArgb(static_cast<uint32_t>(120 + (i * 31) % 120), 255, 255, 240));
    }
    canvas.Glow(618.0f, 54.0f, 60.0f, SampleArgb(120, 240, 236, 210));
    canvas.Ellipse(618.0f, 54.0f, 18.0f, 18.0f, SampleArgb(255, 246, 242, 222));
    PaintManor(canvas);
    plat::gfx::Image image = canvas.Take();
    const Typeface title(library, fontFolder + "/DejaVuSerif-Bold.ttf", 66);
    const Typeface line(library, fontFolder + "/DejaVuSerif-Italic.ttf", 20);
    if (!title.Face() || !line.Face()) {
        error = "cannot open the title fonts in " + fontFolder;
        return false;
    }
    // The title with a dark shadow, the line under it.
    if (!DrawText(image, title.Face(), "Harrowmere", 344.5f, 103, SampleArgb(220, 0, 0, 0), 2) ||
        !DrawText(image, title.Face(), "Harrowmere", 341.5f, 100, SampleArgb(255, 240, 222, 176), 2) ||
        !DrawText(image, line.Face(), "a hidden-object mystery", 341.5f, 134, SampleArgb(255, 206, 194, 170))) {
        error = "cannot render the title";
        return false;
    }
    out = std::move(image);
    return true;
}

// The game's name for the main menu: the title card's lettering, a little
// larger, with its shadow, on a clear picture.
bool MenuTitle(FT_Library library, const std::string& fontFolder, plat::gfx::Image& out, std::string& error) {
    plat::gfx::Image image;
    image.width = kMenuTitleWidth;
    image.height = kMenuTitleHeight;
    image.pixels.assign(size_t{image.width} * image.height, 0);
    const Typeface title(library, fontFolder + "/DejaVuSerif-Bold.ttf", 76);
    if (!title.Face()) {
        error = "cannot open the title font in " + fontFolder;
        return false;
    }
    const float centre = static_cast<float>(kMenuTitleWidth) * 0.5f;
    if (!DrawText(image, title.Face(), "Harrowmere", centre + 3.0f, 87, SampleArgb(200, 0, 0, 0), 2) ||
        !DrawText(image, title.Face(), "Harrowmere", centre, 84, SampleArgb(255, 240, 222, 176), 2)) {
        error = "cannot render the menu's title";
        return false;
    }
    out = std::move(image);
    return true;
}

// ---- Cursors ----

// The arrow, its click point at the top left: '#' outline, 'o' fill, every
// fill pixel closed in by outline, so the whole arrow is edged.
constexpr std::array<const char*, 20> kArrow = {
    "#",          "##",          "#o#",          "#oo#",         "#ooo#",         "#oooo#",        "#ooooo#",
    "#oooooo#",   "#ooooooo#",   "#oooooooo#",   "#ooooooooo#",  "#oooooo#####",  "#ooo#oo#",      "#oo# #oo#",
    "#o#  #oo#",  "##    #oo#",  "#     #oo#",   "       #oo#",  "       #oo#",   "        ##",
};

constexpr uint32_t kOutline = SampleArgb(255, 0, 0, 0);
constexpr uint32_t kArrowFill = SampleArgb(255, 255, 255, 255);
constexpr uint32_t kBadgeOutline = SampleArgb(255, 34, 22, 12);

// A badge: its colour at a pixel, 0 outside it.
using Badge = std::function<uint32_t(int32_t x, int32_t y)>;

float Distance(float x, float y, float cx, float cy) { return std::hypot(x - cx, y - cy); }

// A hand, for what can be taken: palm and fingers with the thumb out left.
uint32_t HandBadge(int32_t x, int32_t y) {
    const uint32_t skin = SampleArgb(255, 246, 204, 158);
    const bool palm = x >= 17 && x <= 28 && y >= 21 && y <= 29 && !(y == 29 && (x == 17 || x == 28));
    const int32_t finger = (x - 17) / 3;
    const int32_t tops[] = {16, 14, 15, 17};
    const bool fingers = x >= 17 && x <= 28 && y < 21 && y >= tops[std::clamp(finger, 0, 3)];
    const bool thumb = x >= 13 && x <= 17 && y >= 18 + (x - 13) && y <= 21 + (x - 13);
    if (!palm && !fingers && !thumb) return 0;
    // The lines between the fingers.
    if (fingers && (x == 20 || x == 23 || x == 26) && y > tops[finger]) return kBadgeOutline;
    return skin;
}

// A magnifying glass, for a closer look: a brass rim about light glass and
// a wooden handle down to the right.
uint32_t LupaBadge(int32_t x, int32_t y) {
    const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
    const float lens = Distance(px, py, 21.0f, 21.0f);
    if (lens <= 4.6f) return px + py < 40.0f && lens > 2.5f ? SampleArgb(255, 236, 246, 255) : SampleArgb(255, 160, 206, 238);
    if (lens <= 7.2f) return SampleArgb(255, 204, 164, 70);
    // The handle: within 1.8 pixels of its centre line.
    const float t = std::clamp(((px - 26.0f) + (py - 26.0f)) / 2.0f, 0.0f, 4.2f);
    if (Distance(px, py, 26.0f + t, 26.0f + t) <= 1.8f) return SampleArgb(255, 130, 76, 34);
    return 0;
}

// A cog, for what can be opened or worked: six teeth about a ring.
uint32_t ActionBadge(int32_t x, int32_t y) {
    const float px = static_cast<float>(x) + 0.5f - 22.0f, py = static_cast<float>(y) + 0.5f - 22.0f;
    const float r = std::hypot(px, py);
    if (r <= 2.4f) return 0;
    const float turns = (std::atan2(py, px) + 3.14159265f) * 6.0f / 6.2831853f;
    const bool tooth = turns - std::floor(turns) < 0.45f;
    if (r <= 6.4f || (tooth && r <= 9.2f)) return SampleArgb(255, 236, 188, 58);
    return 0;
}

// The arrow, and beside it the badge edged in dark brown.
plat::gfx::Image CursorPicture(const Badge& badge) {
    plat::gfx::Image image;
    image.width = image.height = kCursorSide;
    image.pixels.assign(static_cast<size_t>(kCursorSide) * kCursorSide, 0);
    for (uint32_t y = 0; y < kArrow.size(); ++y) {
        for (uint32_t x = 0; kArrow[y][x] != 0; ++x) {
            const char c = kArrow[y][x];
            if (c != ' ') image.pixels[y * kCursorSide + x] = c == '#' ? kOutline : kArrowFill;
        }
    }
    if (!badge) return image;
    const auto inside = [&](int32_t x, int32_t y) {
        const int32_t side = static_cast<int32_t>(kCursorSide);
        return x >= 0 && y >= 0 && x < side && y < side && badge(x, y) != 0;
    };
    for (int32_t y = 0; y < static_cast<int32_t>(kCursorSide); ++y) {
        for (int32_t x = 0; x < static_cast<int32_t>(kCursorSide); ++x) {
            if (!inside(x, y)) continue;
            const bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            image.pixels[static_cast<size_t>(y) * kCursorSide + static_cast<size_t>(x)] = edge ? kBadgeOutline : badge(x, y);
        }
    }
    return image;
}

}  // namespace

bool GameData_WritePictures(const std::string& exeFolder, const std::string& fontFolder, std::string& error) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        error = "FreeType does not start";
        return false;
    }
    plat::gfx::Image studio, title, menuTitle;
    const bool logos = StudioLogo(library, fontFolder, studio, error) &&
                       TitleCard(library, fontFolder, title, error) && MenuTitle(library, fontFolder, menuTitle, error);
    FT_Done_FreeType(library);
    const std::string data = exeFolder + "/Common/data/";
    if (!logos || !WritePicture(exeFolder + "/logo_1.png", studio, error) ||
        !WritePicture(exeFolder + "/logo_2.png", title, error) ||
        !WritePicture(data + kMenuTitlePicture, menuTitle, error)) {
        return false;
    }
    const std::pair<const char*, Badge> cursors[] = {
        {"cursor_default.png", nullptr},
        {"cursor_action.png", ActionBadge},
        {"cursor_hand.png", HandBadge},
        {"cursor_lupa.png", LupaBadge},
    };
    for (const auto& [name, badge] : cursors) {
        if (!WritePicture(data + name, CursorPicture(badge), error)) return false;
    }
    return true;
}

}  // namespace kv3tools
