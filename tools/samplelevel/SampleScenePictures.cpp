// The sample level's scene pictures, drawn in code.
#include "tools/samplelevel/SampleScenePictures.h"

#include <cmath>
#include <cstdint>

#include "objects/CGStaticLevelObject.h"
#include "objects/CGTextStringLevelObject.h"
#include "render/CGExpGeometry.h"
#include "render/CGExpMaterial.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/TVFG.h"
#include "scene/CGLevelFrame.h"
#include "scene/LevelObjectFlags.h"
#include "tools/samplelevel/SampleCanvas.h"

namespace kv3tools {
namespace {

constexpr float kPi = 3.14159265f;

// Colours are packed as 0xAARRGGBB. kBrass, for example, is fully opaque with red D8, green A9 and
// blue 3C; shadows and glows below use a smaller top byte to let the picture under them show.
constexpr uint32_t kInk = 0xFF1A120Cu;
constexpr uint32_t kBrass = 0xFFD8A93Cu;
constexpr uint32_t kBrassDark = 0xFF7A5418u;
constexpr uint32_t kOak = 0xFF7A5230u;
constexpr uint32_t kWalnut = 0xFF4E3320u;
constexpr uint32_t kMahogany = 0xFF5C2A1Cu;
constexpr uint32_t kParchment = 0xFFF0E2C0u;

// A small generator of its own, so the clutter comes out the same on
// every build.
class Dice {
public:
    // Users make their own Dice with a fixed seed, so an extra draw in one picture part does not
    // shift the clutter of another.
    explicit Dice(uint32_t seed) : m_state(seed) {}
    // The state wraps at 32 bits, as unsigned arithmetic does. Dropping the low 8 bits leaves 24,
    // which a float holds exactly, so the result runs from 0 to 16777215 / 16777216 and never
    // reaches 1. The dropped low bits are also the least random ones of such a generator.
    float Next() {
        m_state = m_state * 1664525u + 1013904223u;
        return static_cast<float>(m_state >> 8) / 16777216.0f;
    }
    // Uses up exactly one draw. A draw of 0.5 between 14 and 30 gives 22.
    float Between(float low, float high) { return low + (high - low) * Next(); }

private:
    uint32_t m_state;
};

// A key lying across, its bow at `x`, scaled: a ring, a shaft and a bit of
// two teeth, edged in dark brass.
void Key(SampleCanvas& c, float x, float y, float s) {
    // The dark pass comes first and is wider, so the brass pass leaves a rim of it showing. At
    // scale 1.2 the shaft is 8.4 wide in dark brass and 6 in brass, a rim of 1.2 on each side; the
    // teeth grow by the same half amount per side.
    for (const bool edge : {true, false}) {
        const float grow = edge ? 2.0f * s : 0.0f;
        const uint32_t colour = edge ? kBrassDark : kBrass;
        c.Ring(x + 9 * s, y, 7 * s, 5 * s + grow, colour);
        c.Line(x + 16 * s, y, x + 46 * s, y, 5 * s + grow, colour);
        c.Rect(x + 33 * s - grow / 2, y - grow / 2, x + 37 * s + grow / 2, y + 10 * s + grow / 2, colour);
        c.Rect(x + 40 * s - grow / 2, y - grow / 2, x + 45 * s + grow / 2, y + 8 * s + grow / 2, colour);
    }
    c.Line(x + 18 * s, y - 1 * s, x + 44 * s, y - 1 * s, 1.2f * s, 0xC0FFF0C0u);
}

// The round button of a close area: a dark disc with a light cross.
void CloseButton(SampleCanvas& c, float cx, float cy) {
    // The button is only pixels in a backdrop. Clicks belong to level objects such as desk_close
    // and bonus_close, so moving the drawing does not move the place that reacts.
    c.Ellipse(cx + 2, cy + 3, 30, 30, 0x60000000u);
    c.Ellipse(cx, cy, 30, 30, 0xFFE8D8B0u);
    c.Ellipse(cx, cy, 26, 26, 0xFF5A2418u);
    c.Line(cx - 11, cy - 11, cx + 11, cy + 11, 6, 0xFFF4E8D0u);
    c.Line(cx + 11, cy - 11, cx - 11, cy + 11, 6, 0xFFF4E8D0u);
}

// A candle flame with its light.
void Candle(SampleCanvas& c, float x, float y) {
    // The point (x, y) is the top middle of the wax: the body hangs 40 down from it and the flame
    // stands above. The glow goes first so that it lies behind both.
    c.Glow(x, y - 14, 90, 0x70FFD890u);
    c.Rect(x - 6, y, x + 6, y + 40, 0xFFF2EAD8u);
    // The form of Ellipse that takes an angle is given a paint function of x and y here, so even a
    // flat colour is wrapped in a lambda.
    c.Ellipse(x, y - 8, 4, 9, 0.0f, [](float, float) { return 0xFFFFC040u; });
    c.Ellipse(x, y - 6, 2, 5, 0.0f, [](float, float) { return 0xFFFFF4C0u; });
}

// ---- The hub ----

void HallWall(SampleCanvas& c) {
    // Green wallpaper with faint stripes above a panelled oak wainscot.
    c.Rect(0, 0, 1366, 300, [](float x, float y) {
        // The shade runs down the wall as y / 300 goes from 0 to 1. The first 6 of every 48
        // columns are 12% lighter: x = 50 leaves a remainder of 2 and is striped, x = 60 leaves 12
        // and is not.
        const uint32_t base = SampleMix(0xFF34483Cu, 0xFF22302Au, y / 300.0f);
        return std::fmod(x, 48.0f) < 6.0f ? SampleShade(base, 1.12f) : base;
    });
    c.Rect(0, 300, 1366, 412, SampleCanvas::Wood(kOak, 1.0f));
    // Panels are 134 wide and start 150 apart, which leaves 16 between them. The tenth starts at
    // 1360 and is cut off by the picture's edge.
    for (float x = 10; x < 1366; x += 150) {
        c.Frame(x, 314, x + 134, 400, 4, SampleShade(kOak, 0.62f));
        c.Line(x + 4, 400, x + 130, 400, 2, SampleShade(kOak, 1.3f));
    }
    c.Rect(0, 292, 1366, 304, SampleShade(kOak, 0.8f));
    c.Line(0, 293, 1366, 293, 2, SampleShade(kOak, 1.35f));
    c.Rect(0, 408, 1366, 424, kWalnut);
}

void HallFloor(SampleCanvas& c) {
    c.Rect(0, 424, 1366, 768, SampleCanvas::Wood(0xFF6A4526u, 3.0f));
    // Ten boards of 36 rows reach from 424 to 784, enough to cover the floor down to 768.
    for (int row = 0; row < 10; ++row) {
        const float y = 424.0f + static_cast<float>(row) * 36.0f;
        c.Line(0, y, 1366, y, 2, 0xFF3A2414u);
        // The first joint of a row is moved by row * 97 modulo 240, so joints of neighbouring rows
        // do not line up: rows 0 to 3 start at 0, 97, 194 and 51.
        for (float x = static_cast<float>((row * 97) % 240); x < 1366; x += 240) {
            c.Line(x, y, x, y + 36, 2, 0xFF3A2414u);
        }
    }
    // Light falls from the room's front: the floor darkens towards the wall.
    c.Rect(0, 424, 1366, 520, SampleCanvas::VerticalGradient(424, 520, 0x90000000u, 0x00000000u));
    // A rug in front of the desk and the door.
    c.Ellipse(690, 560, 250, 62, 0xFF6E1E1Eu);
    // The rug is built from the outside in; a smaller ellipse covers the middle of the one before
    // and leaves a band of it.
    c.Ellipse(690, 560, 232, 52, 0xFF8E3424u);
    c.Ellipse(690, 560, 200, 40, 0xFF6E1E1Eu);
    c.Ellipse(690, 560, 120, 22, 0xFFB0823Cu);
}

void HallWindow(SampleCanvas& c) {
    c.Rect(1000, 50, 1170, 260, kWalnut);
    c.Rect(1012, 62, 1158, 248, SampleCanvas::VerticalGradient(62, 248, 0xFF0C1430u, 0xFF24365Au));
    c.Ellipse(1120, 104, 18, 18, 0xFFF2EED8u);
    c.Glow(1120, 104, 50, 0x50F2EED8u);
    // The bars follow the moon and its glow, so the light appears to come from behind them.
    c.Line(1085, 62, 1085, 248, 6, kWalnut);
    c.Line(1012, 155, 1158, 155, 6, kWalnut);
    c.Rect(992, 256, 1178, 268, SampleShade(kWalnut, 1.2f));
}

void StudyDoor(SampleCanvas& c) {
    // The door takes up 144 x 278 pixels with its corner at (808, 146), the very size of the
    // StudyDoorOpen picture, which is meant to cover it. Its leaf starts 14 in from the side and
    // the top in both drawings. Change the two together.
    c.Rect(808, 146, 952, 424, SampleShade(kWalnut, 0.7f));
    c.Rect(822, 160, 938, 420, SampleCanvas::Wood(kMahogany, 7.0f, true));
    for (const float top : {174.0f, 292.0f}) {
        c.Frame(834, top, 926, top + 112, 5, SampleShade(kMahogany, 0.6f));
        c.Frame(839, top + 5, 921, top + 107, 2, SampleShade(kMahogany, 1.35f));
    }
    // A brass knob and the keyhole below it.
    c.Ellipse(924, 290, 8, 8, kBrassDark);
    c.Ellipse(924, 290, 6, 6, kBrass);
    c.Rect(918, 302, 930, 326, kBrass);
    c.Ellipse(924, 310, 2.5f, 2.5f, kInk);
    c.Line(924, 310, 924, 319, 2.5f, kInk);
}

void Desk(SampleCanvas& c) {
    c.Ellipse(430, 612, 140, 12, 0x60000000u);
    const SampleCanvas::Paint wood = SampleCanvas::Wood(kOak, 5.0f);
    // Two pedestals of drawers under the top, the knee space between.
    c.Rect(388, 466, 472, 560, SampleShade(kWalnut, 0.6f));
    // The pedestals cover 306..388 and 472..554, exactly up to the dark knee space painted just
    // before. Drawer tops lie at 470, 516 and 562, so the last one ends at 602, inside the
    // pedestal's 612.
    for (const float left : {306.0f, 472.0f}) {
        c.Rect(left, 462, left + 82, 612, wood);
        c.Frame(left, 462, left + 82, 612, 2, SampleShade(kOak, 0.55f));
        for (int i = 0; i < 3; ++i) {
            const float top = 470.0f + static_cast<float>(i) * 46.0f;
            c.Frame(left + 6, top, left + 76, top + 40, 2, SampleShade(kOak, 0.55f));
            c.Ellipse(left + 41, top + 20, 4, 4, kBrass);
        }
    }
    c.Rect(296, 440, 564, 464, SampleShade(kOak, 1.1f));
    c.Frame(296, 440, 564, 464, 2, SampleShade(kOak, 0.5f));
    // On the top: a folded letter, an inkwell with a pen and a lamp.
    c.Rect(330, 430, 380, 442, kParchment);
    c.Line(336, 435, 372, 435, 1.5f, 0xFF9A8A70u);
    c.Ellipse(440, 432, 12, 9, 0xFF202838u);
    c.Line(444, 428, 462, 404, 2, 0xFFE8E0D0u);
    c.Rect(516, 420, 540, 440, kBrassDark);
    c.Ellipse(528, 404, 16, 18, 0xC0FFE8A0u);
    c.Glow(528, 404, 110, 0x60FFE0A0u);
}

void Chest(SampleCanvas& c) {
    c.Ellipse(1160, 658, 64, 8, 0x60000000u);
    // The ink shapes are 3 larger per side than the wooden ones and show as an outline. The lid is
    // a whole ellipse whose lower half vanishes under the body, so the body must be drawn after
    // it.
    c.Ellipse(1160, 604, 58, 38, kInk);
    c.Ellipse(1160, 604, 55, 35, 0.0f, SampleCanvas::Wood(kMahogany, 11.0f));
    c.Rect(1102, 602, 1218, 658, kInk);
    c.Rect(1105, 604, 1215, 655, SampleCanvas::Wood(kMahogany, 13.0f));
    for (const float x : {1122.0f, 1198.0f}) c.Rect(x - 5, 570, x + 5, 656, kBrassDark);
    c.Line(1104, 606, 1216, 606, 5, kBrassDark);
    c.Rect(1150, 598, 1170, 622, kBrass);
    c.Ellipse(1160, 608, 2.5f, 2.5f, kInk);
    c.Line(1160, 608, 1160, 615, 2, kInk);
}

plat::gfx::Image ManorWall() {
    SampleCanvas c(1366, 768);
    // The picture is painted from back to front: the desk, the chest and the foot of the door
    // stand over wall and floor, so those two have to be laid first.
    HallWall(c);
    HallFloor(c);
    HallWindow(c);
    StudyDoor(c);
    Desk(c);
    Chest(c);
    for (const float x : {250.0f, 1200.0f}) {
        c.Rect(x - 3, 180, x + 3, 214, kBrassDark);
        Candle(c, x, 160);
    }
    return c.Take();
}

// A gilt frame round a dusk landscape with the manor on its hill.
plat::gfx::Image Painting() {
    SampleCanvas c(240, 180);
    c.Rect(0, 0, 240, 180, SampleCanvas::VerticalGradient(0, 180, 0xFFE8C060u, 0xFF8A6420u));
    c.Frame(0, 0, 240, 180, 3, 0xFF5A3E10u);
    c.Frame(12, 12, 228, 168, 3, 0xFF5A3E10u);
    c.Rect(18, 18, 222, 162, SampleCanvas::VerticalGradient(18, 110, 0xFF2A3050u, 0xFFD88850u));
    c.Ellipse(70, 172, 120, 60, 0xFF2E3A24u);
    c.Ellipse(190, 180, 110, 70, 0xFF3A4A2Cu);
    c.Rect(18, 140, 222, 162, 0xFF3A5870u);
    c.Rect(130, 74, 176, 112, 0xFF201810u);
    c.Rect(144, 58, 160, 74, 0xFF201810u);
    c.Line(128, 74, 153, 52, 3, 0xFF201810u);
    c.Line(153, 52, 178, 74, 3, 0xFF201810u);
    for (const float x : {138.0f, 152.0f, 166.0f}) c.Rect(x, 86, x + 6, 94, 0xFFFFD070u);
    c.Ellipse(60, 46, 10, 10, 0xFFF8F0D0u);
    c.Frame(18, 18, 222, 162, 2, 0x80000000u);
    return c.Take();
}

plat::gfx::Image HubKey() {
    SampleCanvas c(64, 32);
    // At scale 1.2 the shaft ends at 4 + 46 * 1.2 = 59.2 and the edged longer tooth at 14 + 11 *
    // 1.2 = 27.2, which fits the 64 x 32 canvas. A larger scale needs these sums done again.
    Key(c, 4, 14, 1.2f);
    return c.Take();
}

plat::gfx::Image InventoryKey() {
    SampleCanvas c(64, 64);
    Key(c, 3, 28, 1.25f);
    return c.Take();
}

// ---- The desk close-up ----

plat::gfx::Image DeskTop() {
    SampleCanvas c(800, 600);
    c.Rect(0, 0, 800, 600, SampleCanvas::Wood(kOak, 17.0f));
    c.Frame(0, 0, 800, 600, 18, SampleShade(kOak, 0.6f));
    c.Frame(18, 18, 782, 582, 3, SampleShade(kOak, 1.3f));
    // A leather blotter where the letter lies.
    c.RoundRect(262, 150, 706, 440, 6, 0xFF244A32u);
    c.Frame(270, 158, 698, 432, 3, 0xFFC8A860u);
    // The puzzle box the tile game is set in.
    c.RoundRect(42, 51, 232, 241, 6, kInk);
    c.Frame(48, 57, 226, 235, 3, kBrass);
    // An inkwell, a pen, a candle, a pile of books.
    c.Ellipse(620, 90, 30, 30, 0xFF202838u);
    c.Ellipse(620, 90, 14, 14, 0xFF0A0C14u);
    c.Line(560, 120, 640, 40, 4, 0xFF2A2A2Au);
    Candle(c, 110, 420);
    for (int i = 0; i < 3; ++i) {
        const float y = 470.0f + static_cast<float>(i) * 26.0f;
        const uint32_t colours[] = {0xFF6A1E20u, 0xFF1E3A6Au, 0xFF2E5A2Eu};
        // Books get narrower down the pile, 200, 186 and 172 wide, and sit 26 rows apart with a
        // height of 24. The lighter band fills the middle third of the spine.
        c.Rect(520 + i * 8.0f, y, 720 - i * 6.0f, y + 24, colours[i]);
        c.Rect(520 + i * 8.0f, y + 8, 720 - i * 6.0f, y + 16, SampleShade(colours[i], 1.4f));
    }
    CloseButton(c, 758, 38);
    return c.Take();
}

plat::gfx::Image ScenePicturesLetter() {
    SampleCanvas c(160, 120);
    c.Rect(2, 2, 158, 118, 0xFFB8A070u);
    c.Rect(4, 4, 156, 116, [](float x, float y) {
        // The distance to the nearest edge sets the tone: the paper is darkest at the rim and
        // reaches full parchment 14 pixels in. In the middle the fraction is 60 / 14, about 4.3,
        // so this counts on SampleMix stopping at 1.
        const float edge = std::fmin(std::fmin(x, 160.0f - x), std::fmin(y, 120.0f - y));
        return SampleMix(0xFFC8AE80u, kParchment, edge / 14.0f);
    });
    Dice dice(5);
    for (int line = 0; line < 7; ++line) {
        const float y = 20.0f + static_cast<float>(line) * 12.0f;
        // The last line is a short one ending at 80 and takes no draw; the others end somewhere
        // from 118 to 142.
        const float end = line == 6 ? 80.0f : dice.Between(118, 142);
        for (float x = 16; x < end;) {
            // A word takes two draws, first its length and then its slant, so changing this order
            // changes the rest of the letter. The fmin cuts the last word at the line's end.
            const float word = dice.Between(8, 22);
            c.Line(x, y, std::fmin(x + word, end), y + dice.Between(-1, 1), 1.6f, 0xFF4A3A2Au);
            x += word + 5.0f;
        }
    }
    c.Ellipse(128, 98, 11, 11, 0xFF9A1A1Au);
    c.Ellipse(128, 98, 6, 6, 0xFFB83030u);
    return c.Take();
}

// The letter read close up: a large sheet with a seal, its words laid
// over it by the scene's text object.
plat::gfx::Image LetterPage() {
    SampleCanvas c(520, 560);
    c.Rect(6, 10, 520, 560, 0x60000000u);
    // The sheet is 8 narrower and 10 shorter than the canvas, which leaves the shadow drawn before
    // it visible on the right and at the bottom.
    c.Rect(0, 0, 512, 550, [](float x, float y) {
        const float edge = std::fmin(std::fmin(x, 512.0f - x), std::fmin(y, 550.0f - y));
        return SampleMix(0xFFC8AE80u, kParchment, edge / 30.0f);
    });
    c.Frame(20, 20, 492, 530, 1.5f, 0x80A08058u);
    c.Ellipse(440, 480, 22, 22, 0xFF9A1A1Au);
    c.Ellipse(440, 480, 13, 13, 0xFFB83030u);
    return c.Take();
}

// The study door standing open, drawn over the closed one of the hall's
// picture: the frame, the lit room beyond and the door leaf swung inwards.
plat::gfx::Image StudyDoorOpen() {
    SampleCanvas c(144, 278);
    c.Rect(0, 0, 144, 278, SampleShade(kWalnut, 0.7f));
    c.Rect(14, 14, 130, 278, SampleCanvas::VerticalGradient(14, 278, 0xFF5A4024u, 0xFF2A1C10u));
    c.Glow(84, 120, 90, 0x60F0C070u);
    // Shelves of books seen through the door.
    for (int shelf = 0; shelf < 3; ++shelf) {
        // Shelf boards lie at 110, 170 and 230. Books stand on them with tops at y + 10, y + 14 or
        // y + 18 by turns, and the last one ends at 124, inside the opening's 130.
        const float y = 70.0f + 60.0f * static_cast<float>(shelf);
        c.Rect(50, y + 40, 130, y + 46, kWalnut);
        for (int book = 0; book < 8; ++book) {
            const float x = 54.0f + 9.0f * static_cast<float>(book);
            c.Rect(x, y + 10 + static_cast<float>(book % 3) * 4.0f, x + 7, y + 40,
                   book % 2 ? 0xFF6A1E20u : 0xFF1E3A6Au);
        }
    }
    // The swung leaf covers 14..44 and the shelves begin at 50, so it hides none of the books.
    c.Rect(14, 14, 44, 278, SampleCanvas::Wood(kMahogany, 7.0f, true));
    c.Ellipse(38, 146, 5, 5, kBrass);
    return c.Take();
}

// ---- The study ----

// Shelves of books from wall to wall, their spines in many colours.
void Bookshelves(SampleCanvas& c) {
    c.Rect(0, 0, 1366, 420, SampleCanvas::Wood(kWalnut, 23.0f, true));
    Dice dice(11);
    const uint32_t spines[] = {0xFF7A2020u, 0xFF203C6Au, 0xFF2E5A30u, 0xFF8A6A2Au, 0xFF5A2A5Au,
                               0xFF3A3A3Au, 0xFFA0522Du, 0xFF6A6A40u, 0xFF2A4A4Au, 0xFFB08A40u};
    for (int shelf = 0; shelf < 4; ++shelf) {
        // Shelf bottoms fall at 100, 200, 300 and 400. The dark recess above them is 92 high and
        // books are at most about 86, which keeps a gap under the next board.
        const float bottom = 100.0f + static_cast<float>(shelf) * 100.0f;
        c.Rect(0, bottom - 92, 1366, bottom, SampleShade(kWalnut, 0.45f));
        for (float x = 170; x < 1230;) {
            const float w = dice.Between(14, 30);
            const float h = dice.Between(56, 86);
            // A draw of 0.37 picks spine 3. The remainder keeps the index within the ten colours
            // whatever the product rounds to.
            const uint32_t colour = spines[static_cast<int>(dice.Next() * 10.0f) % 10];
            // About one place in eight stays empty. Width, height and colour are drawn before this
            // test, so a gap uses as many draws as a book; moving the test up would rearrange
            // everything after the first gap.
            if (dice.Next() < 0.12f) {
                x += w + 10.0f;  // a gap
                continue;
            }
            c.Rect(x, bottom - h, x + w, bottom, colour);
            c.Line(x + 3, bottom - h + 10, x + w - 3, bottom - h + 10, 2, SampleShade(colour, 1.6f));
            c.Line(x + 3, bottom - 12, x + w - 3, bottom - 12, 2, SampleShade(colour, 1.6f));
            x += w + 1.0f;
        }
        c.Rect(0, bottom, 1366, bottom + 8, SampleShade(kWalnut, 1.25f));
    }
}

// Small things on the shelves near the coin and the lens: brass and round
// shapes like theirs.
void ShelfClutter(SampleCanvas& c) {
    // Near the coin (380..428, 330..378): a candlestick, a plate, medals.
    c.Ellipse(470, 352, 26, 26, 0xFFB89040u);
    c.Ellipse(470, 352, 20, 20, 0xFFD8C080u);
    // The solid shapes here stay out of the coin's box: the candlestick's foot ends at 356, before
    // 380, and the plate begins at 444, after 428. The coin is a picture of its own, so anything
    // added inside the box would lie directly beneath it.
    c.Rect(338, 318, 346, 396, kBrassDark);
    c.Ellipse(342, 398, 14, 4, kBrassDark);
    Candle(c, 342, 300);
    c.Ellipse(520, 384, 9, 9, kBrass);
    c.Ellipse(302, 386, 10, 10, 0xFFB0B0B8u);
    // Near the lens (1020..1084, 240..304): a clock, a globe, spectacles.
    c.Ellipse(960, 260, 30, 30, 0xFF4A3018u);
    c.Ellipse(960, 260, 24, 24, 0xFFF0E8D0u);
    c.Line(960, 260, 960, 242, 3, kInk);
    c.Line(960, 260, 972, 266, 3, kInk);
    // The same holds for the lens: the clock ends at 990, before 1020, and the nearest rim of the
    // spectacles lies beyond 1100, after 1084.
    c.Ellipse(1150, 262, 34, 34, 0xFF3A6A8Au);
    c.Ellipse(1150, 262, 34, 12, 0xFF5A8A5Au);
    c.Line(1150, 226, 1150, 300, 3, kBrassDark);
    c.Ring(1110, 292, 8, 3, kInk);
    c.Ring(1132, 292, 8, 3, kInk);
}

// The table before the shelves, strewn with papers, bottles and scrolls
// about the quill (700..740, 470..566).
void StudyTable(SampleCanvas& c) {
    c.Rect(0, 420, 1366, 768, SampleCanvas::Wood(0xFF5A3A22u, 29.0f));
    c.Rect(0, 420, 1366, 436, SampleShade(kWalnut, 0.7f));
    Dice dice(29);
    // Sheets are laid in order, so later ones cover earlier ones. Five draws fix a sheet's place,
    // size and tone, and the lines on it take more.
    for (int i = 0; i < 16; ++i) {
        const float x = dice.Between(180, 1120);
        const float y = dice.Between(446, 600);
        const float w = dice.Between(90, 130), h = dice.Between(56, 80);
        const uint32_t paper = SampleShade(0xFFF2E6C8u, dice.Between(0.85f, 1.0f));
        c.Rect(x + 3, y + 4, x + w + 3, y + h + 4, 0x50000000u);
        c.RoundRect(x, y, x + w, y + h, 3, paper);
        // One draw per line makes the right ends ragged. The number of lines depends on the
        // height: 56 gives four, at 12, 21, 30 and 39. A change to the height range therefore also
        // moves the sheets that follow.
        for (float line = y + 12; line < y + h - 8; line += 9) {
            c.Line(x + 10, line, x + w - dice.Between(10, 40), line, 1.2f, 0xFF9A8A6Au);
        }
    }
    // An open book and a box among the papers, above the HUD's bottom strip
    // (from row 668).
    c.RoundRect(930, 596, 1030, 666, 4, 0xFF5A1E1Au);
    c.Rect(936, 600, 978, 660, 0xFFF0E6CCu);
    c.Rect(982, 600, 1024, 660, 0xFFF0E6CCu);
    c.RoundRect(200, 600, 300, 660, 4, SampleCanvas::Wood(kMahogany, 37.0f));
    c.Rect(200, 600, 300, 612, SampleShade(kMahogany, 1.3f));
    // Rolled scrolls and a feather duster of grey plumes beside the quill.
    for (const float x : {620.0f, 800.0f}) {
        // The scrolls span 606..634 and 786..814, which keeps them clear of the quill's 700..740
        // on both sides.
        c.RoundRect(x - 14, 480, x + 14, 600, 12, 0xFFE0CCA0u);
        c.Line(x - 10, 490, x - 10, 590, 2, 0xFFB8A070u);
    }
    c.Line(860, 600, 860, 540, 6, kWalnut);
    for (int i = 0; i < 7; ++i) {
        // Seven plumes fan out from -0.6 to 0.6 radians. Their centres lie on a circle of 34 round
        // the handle's top: angle 0 gives (860, 506), angle 0.6 about (879, 512). The same angle
        // tilts the ellipse, so a plume follows the direction it grows in.
        const float a = -0.6f + static_cast<float>(i) * 0.2f;
        c.Ellipse(860 + 34 * std::sin(a), 540 - 34 * std::cos(a), 5, 30, a, [](float, float) { return 0xFFC8C0B0u; });
    }
    // Bottles, cups and a candle.
    const uint32_t glass[] = {0xC02A6A3Au, 0xC06A2A2Au, 0xC02A3A6Au};
    for (int i = 0; i < 3; ++i) {
        // The bottles stand at 300, 450 and 1120; the third is moved 520 to the right, beyond the
        // middle of the table. Their colours have alpha C0, so the papers show through faintly.
        const float x = 300.0f + static_cast<float>(i) * 150.0f + (i == 2 ? 520.0f : 0.0f);
        c.RoundRect(x - 18, 470, x + 18, 560, 8, glass[i]);
        c.Rect(x - 6, 446, x + 6, 472, glass[i]);
        c.Line(x - 10, 480, x - 10, 548, 3, 0x60FFFFFFu);
    }
    c.RoundRect(1050, 600, 1100, 650, 6, 0xFFE8E8E0u);
    c.Ring(1108, 622, 12, 5, 0xFFE8E8E0u);
    Candle(c, 560, 600);
}

plat::gfx::Image StudyRoom() {
    SampleCanvas c(1366, 768);
    Bookshelves(c);
    ShelfClutter(c);
    StudyTable(c);
    c.Rect(0, 0, 1366, 768, [](float x, float y) {
        // This darkens the room towards its rim with black whose alpha follows the squared
        // distance from the centre. The centre gets 0, a point halfway to the side 0.25 * 110 =
        // 27, and the side 110. Without the cap at 1 a corner would come to about 220.
        const float dx = (x - 683.0f) / 683.0f, dy = (y - 384.0f) / 384.0f;
        return (static_cast<uint32_t>(std::fmin(dx * dx + dy * dy, 1.0f) * 110.0f) << 24);
    });
    // The button comes after the darkening so that it keeps its full brightness.
    CloseButton(c, 1041, 122);
    return c.Take();
}

plat::gfx::Image Coin() {
    SampleCanvas c(48, 48);
    c.Ellipse(24, 24, 21, 21, kBrassDark);
    c.Ellipse(24, 24, 19, 19, 0.0f, SampleCanvas::VerticalGradient(5, 43, 0xFFF8D870u, 0xFFB88A20u));
    c.Ring(24, 24, 14, 1.5f, kBrassDark);
    for (int i = 0; i < 5; ++i) {
        // Five spokes lie 72 degrees apart. Sine for x and minus cosine for y put the first one
        // straight up and go clockwise: the second ends near (32.6, 21.2).
        const float a = static_cast<float>(i) * 2.0f * kPi / 5.0f;
        c.Line(24, 24, 24 + 9 * std::sin(a), 24 - 9 * std::cos(a), 2.5f, kBrassDark);
    }
    c.Ellipse(17, 15, 5, 3, -0.6f, [](float, float) { return 0xA0FFFFF0u; });
    return c.Take();
}

plat::gfx::Image Quill() {
    SampleCanvas c(40, 96);
    const float tilt = 0.2f;
    c.Ellipse(22, 38, 11, 36, tilt, [](float, float) { return 0xFFE8E4DCu; });
    for (int i = 0; i < 9; ++i) {
        // t runs from 0 to 1 down the feather, from (29, 6) to (15, 70), close to the shaft. The
        // shaft is drawn afterwards and hides where the barbs meet.
        const float t = static_cast<float>(i) / 8.0f;
        const float x = 29.0f - 14.0f * t, y = 6.0f + 64.0f * t;
        c.Line(x, y, x - 10, y + 6, 1.0f, 0xFFB8B0A0u);
        c.Line(x, y, x + 9, y + 4, 1.0f, 0xFFB8B0A0u);
    }
    c.Line(30, 4, 12, 90, 2.5f, 0xFF9A9080u);
    c.Line(14, 80, 11, 93, 3.0f, kInk);
    return c.Take();
}

plat::gfx::Image Lens() {
    SampleCanvas c(64, 64);
    // The handle starts about 17 from the glass's centre, under the rim of radius 18, and is drawn
    // first so that the rim covers its end. The glass is half transparent, so what lies behind the
    // lens is seen through it.
    c.Line(38, 38, 58, 58, 9, kInk);
    c.Line(38, 38, 57, 57, 6, kMahogany);
    c.Ellipse(26, 26, 18, 18, 0x70B0D8F0u);
    c.Ring(26, 26, 18, 5, kInk);
    c.Ring(26, 26, 18, 3, kBrass);
    c.Ellipse(20, 19, 6, 3, -0.7f, [](float, float) { return 0xC0FFFFFFu; });
    return c.Take();
}

// The marker of a requested hint: a soft glow of warm light with a bright
// ring, transparent at its edge.
plat::gfx::Image HintGlow() {
    // The radii are taken from the size constant, so the marker scales with it and the glow ends
    // at the canvas edge; only the ring's width of 4 stays fixed.
    const float half = kSampleHintGlowSize * 0.5f;
    SampleCanvas c(static_cast<uint32_t>(kSampleHintGlowSize), static_cast<uint32_t>(kSampleHintGlowSize));
    c.Glow(half, half, half, 0xC0FFF0A0u);
    c.Ring(half, half, half * 0.62f, 4.0f, 0xE0FFF8D0u);
    return c.Take();
}

// ---- The bonus scene ----

plat::gfx::Image BonusRoom() {
    SampleCanvas c(1366, 768);
    c.Rect(0, 0, 1366, 768, SampleCanvas::VerticalGradient(0, 768, 0xFF2A2030u, 0xFF120C16u));
    // A games table of green baize in a wooden rim, inside the scene
    // between the display's side strips and above its bottom strip.
    c.RoundRect(164, 24, 1232, 664, 20, SampleCanvas::Wood(kMahogany, 31.0f));
    c.RoundRect(184, 44, 1212, 644, 12, [](float x, float y) {
        // (698, 344) is the middle of the baize in canvas coordinates. At the corners the sum is
        // about 1.8, so this too counts on SampleMix stopping at 1.
        const float dx = (x - 698.0f) / 540.0f, dy = (y - 344.0f) / 320.0f;
        return SampleMix(0xFF2E6A3Cu, 0xFF16361Eu, dx * dx + dy * dy);
    });
    c.Frame(194, 54, 1202, 634, 2, 0x60E8D8A0u);
    CloseButton(c, 1041, 122);
    return c.Take();
}

// A drawable geometry of the mesh (handed over) with a simple material
// over the texture.
KV3::CGExpSimpleGeometryR* Geometry(KV3::CGERenderer& renderer, const char16_t* name, KV3::TVFG* mesh,
                                    const char16_t* texture) {
    using namespace KV3;
    // The cast holds because the type asked for is the simple one. The material is attached to the
    // mesh before the mesh goes into the record, and the drawable is made from the finished
    // record. The mesh's count is used up here, so a caller must not touch the mesh afterwards;
    // the count of the returned geometry is the caller's to release.
    auto* material = static_cast<CGSimpleExpMaterial*>(CGExpMaterial::Create(CGExpMaterial::kTypeSimple));
    material->m_pTexDiffuse.Assign(texture);
    mesh->SetMaterial(material);
    material->Release();
    auto* record = new CGExpSimpleGeometry();
    record->SetName(name);
    record->SetMesh(mesh);
    mesh->Release();
    CGExpSimpleGeometryR* geometry = CGExpSimpleGeometryR::CreateFromGeometry(record, &renderer, false);
    record->Release();
    return geometry;
}

// `faces` triangles in strips across a w x h picture of as many pixels, its
// top left corner at (left, top). A texture is the picture at the top left
// of a power-of-two block, so the coordinates reach over the picture's part
// of it only.
KV3::TVFG* PictureMesh(float w, float h, int32_t faces, float left = 0.0f, float top = 0.0f) {
    using namespace KV3;
    auto* mesh = new TVFG();
    // Fewer than two faces still gives one quad, and an odd number is rounded down: 5 faces become
    // 2 quads, that is 4 triangles.
    const int32_t quads = faces < 2 ? 1 : faces / 2;
    const float step = w / static_cast<float>(quads);
    const auto block = [](float side) {
        return static_cast<float>(plat::gfx::NextPowerOfTwo(static_cast<uint32_t>(std::ceil(side))));
    };
    // A picture of 1366 x 768 sits in a block of 2048 x 1024, so its right edge is at u = 1366 /
    // 2048, about 0.667, and its bottom at v = 0.75. Going up to 1 would show the unused part of
    // the block.
    const float uScale = 1.0f / block(w), v = h / block(h);
    for (int32_t i = 0; i < quads; ++i) {
        const float x0 = step * static_cast<float>(i);
        const float x1 = x0 + step;
        // The texture coordinates come from x0 and x1 before `left` is added, so the offset moves
        // the mesh without sliding the picture across it.
        const float u0 = x0 * uScale;
        const float u1 = x1 * uScale;
        const float l = left + x0, r = left + x1, bottom = top + h;
        const CVertexCT1 a{l, top, 0, 0xFFFFFFFFu, u0, 0}, b{r, top, 0, 0xFFFFFFFFu, u1, 0};
        const CVertexCT1 c{r, bottom, 0, 0xFFFFFFFFu, u1, v}, d{l, bottom, 0, 0xFFFFFFFFu, u0, v};
        // The two triangles share the diagonal from a to c and run the same way round, top left to
        // right and then down. Reversing one would make it face the other way.
        mesh->GetFaces().AppendValue(CTVFGFace_{{a, b, c}});
        mesh->GetFaces().AppendValue(CTVFGFace_{{a, c, d}});
    }
    return mesh;
}

// A picture object over the geometry (its count handed over) at `position`.
void AddPictureObject(KV3::CGLevelFrame& frame, KV3::CGExpSimpleGeometryR* geometry, const char16_t* name,
                      const KV3::CGVector3& position, uint32_t flags) {
    using namespace KV3;
    auto* object = new CGStaticLevelObject();
    object->SetGeometry(geometry);
    // The object has been given the geometry, so the count passed in ends here. A null geometry is
    // allowed for, and the object is then added without one.
    if (geometry) geometry->Release();
    object->SetName(name);
    object->m_vPos = position;
    // The available flags are added to those the object already has, while the current flags are
    // replaced, so it starts with exactly the state passed in.
    object->m_nAvailableFlags |= flags;
    object->m_nFlags = flags;
    frame.AddChild(object);
    object->Release();
}

}  // namespace

// The mesh starts at its own (0, 0), so `position` is the picture's top left corner. More faces
// split the picture into more upright strips without changing how it looks.
void SampleScenes_AddPicture(KV3::CGERenderer& renderer, KV3::CGLevelFrame& frame, const char16_t* name,
                             const char16_t* texture, const KV3::CGVector3& position, float w, float h,
                             uint32_t flags, int32_t faces) {
    AddPictureObject(frame, SampleScenes_PictureGeometry(renderer, name, texture, w, h, faces), name, position, flags);
}

void SampleScenes_AddItemPicture(KV3::CGERenderer& renderer, KV3::CGLevelFrame& frame, const char16_t* name,
                                 const char16_t* texture, float w, float h, uint32_t flags) {
    // Here the mesh is centred on its origin instead: a 64 x 64 item reaches from -32 to 32, so
    // placing it puts its middle at the point.
    KV3::TVFG* mesh = PictureMesh(w, h, 2, -w * 0.5f, -h * 0.5f);
    AddPictureObject(frame, Geometry(renderer, name, mesh, texture), name, {0.0f, 0.0f, 1.0f}, flags);
}

void SampleScenes_AddText(KV3::CGLevelFrame& frame, const char16_t* key, const char16_t* font,
                          const KV3::CGVector3& position, float width, uint32_t colour, bool shown) {
    using namespace KV3;
    auto* text = new CGTextStringLevelObject();
    text->SetName(key);
    text->m_strFontName.Assign(font);
    text->SetLook(width, colour, colour, 0);
    text->m_vPos = position;
    text->m_nAvailableFlags |= EGLevObjFlags_Visible | EGLevObjFlags_Enable;
    // Hidden text starts with no flags at all, yet both remain in the available set above, so the
    // two fields differ on purpose.
    text->m_nFlags = shown ? EGLevObjFlags_Visible | EGLevObjFlags_Enable : 0;
    frame.AddChild(text);
    text->Release();
}

// The object must already be in the frame, since it is found by name; if it is not there, nothing
// happens. The count from the search is adopted and released on return.
void SampleScenes_SetMouseCursor(KV3::CGLevelFrame& frame, const char16_t* name, const char16_t* cursor) {
    KV3::CGCountedRef<KV3::CGLevelObject> object;
    object.Adopt(frame.FindChildByName(name));
    if (!object) return;
    object->m_nAvailableFlags |= KV3::EGLevObjFlags_ChangeMouseCursor;
    object->m_nFlags |= KV3::EGLevObjFlags_ChangeMouseCursor;
    object->m_strMouseCur.Assign(cursor);
}

void SampleScenes_Hide(KV3::CGLevelFrame& frame, const char16_t* name) {
    KV3::CGCountedRef<KV3::CGLevelObject> object;
    object.Adopt(frame.FindChildByName(name));
    // This clears every current flag, not just visibility, and leaves the available ones as they
    // were.
    if (object) object->m_nFlags = 0;
}

KV3::CGExpSimpleGeometryR* SampleScenes_PictureGeometry(KV3::CGERenderer& renderer, const char16_t* name,
                                                        const char16_t* texture, float w, float h, int32_t faces) {
    return Geometry(renderer, name, PictureMesh(w, h, faces), texture);
}

KV3::CGExpSimpleGeometryR* SampleScenes_ColouredGeometry(KV3::CGERenderer& renderer, const char16_t* name,
                                                         KV3::TVFG* mesh) {
    // Geometry needs a texture name, so a white picture is used and the colours in the mesh's own
    // vertices decide what is seen. The mesh is handed over, as in Geometry.
    return Geometry(renderer, name, mesh, kSampleWhitePicture);
}

std::vector<SamplePicture> SampleScenes_Pictures() {
    std::vector<SamplePicture> pictures;
    pictures.push_back({u"manor_wall.png", ManorWall()});
    pictures.push_back({u"manor_painting.png", Painting()});
    pictures.push_back({u"manor_key.png", HubKey()});
    pictures.push_back({u"key_inv.png", InventoryKey()});
    pictures.push_back({u"desk_top.png", DeskTop()});
    pictures.push_back({u"desk_letter.png", ScenePicturesLetter()});
    pictures.push_back({kSampleLetterPagePicture, LetterPage()});
    pictures.push_back({kSampleStudyDoorOpenPicture, StudyDoorOpen()});
    pictures.push_back({kSampleStudyPicture, StudyRoom()});
    // The index ties a drawing to its file name: 0 is the coin, 1 the quill and 2 the lens.
    // Reordering kSampleHiddenPictures means reordering these lines too.
    pictures.push_back({kSampleHiddenPictures[0], Coin()});
    pictures.push_back({kSampleHiddenPictures[1], Quill()});
    pictures.push_back({kSampleHiddenPictures[2], Lens()});
    pictures.push_back({kSampleBonusPicture, BonusRoom()});
    pictures.push_back({kSampleHintGlowPicture, HintGlow()});
    return pictures;
}

bool SampleScenes_WritePictures(const std::string& dataFolder, std::string& error) {
    // The whole set is drawn afresh on each call; success and the error text come from the writer.
    return SampleLevel_WritePictureFiles(dataFolder, SampleScenes_Pictures(), error);
}

}  // namespace kv3tools
