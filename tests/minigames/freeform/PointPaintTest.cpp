// The point-paint puzzle: its kind and property block, strokes over a shape
// that complete or fail (counting, clipping, the paint and fail effects'
// points), the skip, its sounds, the mask drawn from its file, and its
// records.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "effects/particles/CGAlphaMaskBornRegion.h"
#include "effects/particles/CParticleSystem.h"
#include "foundation/CGMemFile.h"
#include "foundation/KindTable.h"
#include "minigames/freeform/CGGamePointPaintLevelObject.h"
#include "render/CGImg8.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/render/MaterialTestSupport.h"
#include "tests/scene/EventTestSupport.h"
#include "tests/support/MiniGameDriver.h"
#include "tests/support/OfflineSoundTest.h"
#include "tests/support/PuzzleGeometryKit.h"
#include "tests/support/RecordKit.h"
#include "tests/support/StateKit.h"

namespace KV3 {
namespace {

using Paint = CGGamePointPaintLevelObject;
using eventtest::Narrow;
using kv3test::MiniGameDriver;
// Drives the point-paint puzzle with small images made in memory, so that each pixel count can be
// worked out by hand. Canvas builds a started puzzle from a mask and a pen, Stroke presses and
// drags in canvas pixels, and the tests then read the puzzle's counters, its canvas and the point
// sets of its particle effects. Stroke leaves the button down, so a test that wants a stroke
// judged must release it itself. The later tests cover properties, records and saved state, then
// sounds on an offline device and the mask loaded from a file.
constexpr int32_t kKind = Paint::kKind;

// The canvas's pixel (0, 0) lies at this scene point.
constexpr float kX = 100.0f;
constexpr float kY = 50.0f;

Paint& Of(MiniGameDriver& play) { return *play.As<Paint>(); }

using PixelRule = std::function<bool(int32_t, int32_t)>;

// An 8-bit image: 255 where the rule holds, else 0 (no pixels for a size of 0).
kv3test::Counted<CGImg8> Image(int32_t width, int32_t height, const PixelRule& on) {
    // A size of 0 returns the image without calling Create, which gives the tests an image object
    // that exists but has no pixels. That is a different case from a null image.
    kv3test::Counted<CGImg8> image(new CGImg8());
    if (width <= 0 || height <= 0) return image;
    EXPECT_TRUE(image->Create(width, height));
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) *image->GetPixelAddress(x, y) = on(x, y) ? 255 : 0;
    }
    return image;
}

PixelRule Everywhere() {
    return [](int32_t, int32_t) { return true; };
}
// A square of `side` with its top-left pixel at (at, at).
PixelRule SquareAt(int32_t at, int32_t side) {
    // Captures by value, since the rule outlives the parameters. Both ranges are half open:
    // SquareAt(16, 32) covers 16 to 47 in each direction, which is 32 x 32 = 1024 pixels.
    return [=](int32_t x, int32_t y) { return x >= at && y >= at && x < at + side && y < at + side; };
}

// A particle system whose births come from an alpha-mask region.
kv3test::Counted<CParticleSystem> MaskSystem() {
    kv3test::Counted<CParticleSystem> system(
        CParticleSystem::CreateByKind(CParticleSystem::kKindGeneral, kv3test::DevicelessRenderer()));
    // The region has to be of the alpha-mask kind, because RegionOf casts to that class and Points
    // would otherwise report -1.
    EXPECT_TRUE(system->CreatePropertyObject(u"m_pBornRegion", CGPSBornRegion::kKindAlphaMask));
    return system;
}

CGAlphaMaskBornRegion* RegionOf(const CGCountedRef<CParticleSystem>& system) {
    return system ? dynamic_cast<CGAlphaMaskBornRegion*>(system->PeekBornRegion()) : nullptr;
}
int32_t Points(const CGCountedRef<CParticleSystem>& system) {
    CGAlphaMaskBornRegion* region = RegionOf(system);
    // Returns -1 when there is no system or no alpha-mask region, so a missing effect can't be
    // mistaken for one whose point set is empty, which gives 0.
    return region ? region->GetPointSet().GetCount() : -1;
}

// A puzzle over the mask (none for a null one) with the pen (the square
// without one), at (kX, kY), started.
MiniGameDriver Canvas(CGImg8* mask, CGImg8* pen, bool effects = false) {
    MiniGameDriver play(kKind);
    play.Set(u"m_vPos", kv3test::VectorValue({kX, kY, 0.5f}));
    Paint& p = Of(play);
    if (effects) {
        // Each field gets a system of its own, so the points of the paint effect and of the fail
        // effect can be checked apart. Tests that leave the effects out also change how repeated
        // pixels are counted, as StampsAreClippedAndCounted shows.
        p.m_pPSPaint.Assign(MaskSystem().get());
        p.m_pOnFailPS.Assign(MaskSystem().get());
    }
    p.m_pMask.Assign(mask);
    p.m_pPen.Assign(pen);
    // The renderer must be set before LoadImages, which returns false without one. Reset comes
    // last, so the game starts with the images already in place.
    play->SetResourceContext(kv3test::DevicelessRenderer(), nullptr);
    EXPECT_TRUE(p.LoadImages());
    play->Reset();
    return play;
}

int32_t PaintedPixels(MiniGameDriver& play) {
    CGImg8* canvas = Of(play).m_pCanvas.Peek();
    int32_t n = 0;
    // Testing the canvas in the loop condition makes a puzzle without a canvas count as 0 painted
    // pixels. Where the difference matters, a test has to check m_pCanvas as well.
    for (int32_t y = 0; canvas && y < canvas->GetHeight(); ++y) {
        for (int32_t x = 0; x < canvas->GetWidth(); ++x) n += *canvas->GetPixelAddress(x, y) != 0 ? 1 : 0;
    }
    return n;
}

// Press at the canvas pixel, move over the others with the button held.
void Stroke(MiniGameDriver& play, const std::vector<std::pair<int32_t, int32_t>>& pixels) {
    for (size_t i = 0; i < pixels.size(); ++i) {
        const float x = kX + static_cast<float>(pixels[i].first);
        const float y = kY + static_cast<float>(pixels[i].second);
        // The first pixel is the press that begins the stroke and must be taken by the puzzle, so
        // Stroke can't be used on a solved one. The rest are moves with the left button held, and
        // nothing here releases it.
        if (i == 0) {
            EXPECT_TRUE(play.PressAt(x, y).taken);
        } else {
            EXPECT_TRUE(play.MoveTo(x, y, kv3test::kLeftButton));
        }
    }
}

// The stroke of the play-through: rows 4 px apart over the 32 x 32 shape
// at (16, 16), the 8 x 8 pen's centre from 20 to 44 in both directions.
std::vector<std::pair<int32_t, int32_t>> RowsOverTheShape() {
    std::vector<std::pair<int32_t, int32_t>> pixels;
    // An 8 x 8 pen centred on 20 covers 16 to 23, and one centred on 44 covers 40 to 47, so the
    // outermost stamps end exactly at the edges of the shape. The step of 4 is half the pen, so
    // neighbouring stamps overlap and leave no gap. With another pen size or shape these bounds
    // would miss pixels or paint outside.
    for (int32_t y = 20; y <= 44; y += 4) {
        for (int32_t x = 20; x <= 44; x += 4) pixels.emplace_back(x, y);
    }
    return pixels;
}

TEST(PointPaintPlay, OneStrokeInRowsCoversTheShapeAndCompletes) {
    kv3test::Counted<CGImg8> mask = Image(64, 64, SquareAt(16, 32));
    kv3test::Counted<CGImg8> pen = Image(8, 8, Everywhere());
    MiniGameDriver play = Canvas(mask.get(), pen.get(), true);
    Paint& p = Of(play);
    EXPECT_EQ(p.m_nShapeCount, 1024);
    EXPECT_EQ(p.m_nOutsideCount, 4096 - 1024);
    EXPECT_TRUE(play->CapturesMouse());
    Stroke(play, RowsOverTheShape());
    // The 7 x 7 stamps of 64 pixels touch 3136 pixels in all, yet the count is the 1024 of the
    // shape, because the paint region keeps a pixel from being counted twice within a stroke.
    EXPECT_EQ(p.m_nGoodCount, 1024) << "each pixel counts once with a paint region";
    EXPECT_EQ(p.m_nWrongCount, 0);
    EXPECT_EQ(play.CompletionBits(), 0u) << "only the release completes";
    EXPECT_TRUE(play.ReleaseAt(kX + 44.0f, kY + 44.0f));
    EXPECT_TRUE(p.m_blSolved);
    EXPECT_EQ(play.CompletionBits(), 0x1u) << "only AutoLogic is available";
    EXPECT_EQ(Points(p.m_pPSPaint), 1024) << "the paint effect covers the shape";
    EXPECT_FALSE(play->CapturesMouse());
    EXPECT_FALSE(play.PressAt(kX + 20.0f, kY + 20.0f).taken) << "solved: input ignored";
    EXPECT_FALSE(p.m_blPainting);
}

TEST(PointPaintPlay, AStrokeStrayingOutsideFailsAndClears) {
    kv3test::Counted<CGImg8> mask = Image(64, 64, SquareAt(16, 32));
    kv3test::Counted<CGImg8> pen = Image(8, 8, Everywhere());
    MiniGameDriver play = Canvas(mask.get(), pen.get(), true);
    Paint& p = Of(play);
    // Half the shape, then along the top border outside it.
    std::vector<std::pair<int32_t, int32_t>> pixels;
    // This row paints x 16 to 47 and y 16 to 23, which is 256 of the 1024 shape pixels and well
    // short of the 60 percent needed. The row after it, at y = 4, covers y 0 to 7 and lies wholly
    // outside the shape. The wrong pixels stay under half of the 3072 outside, so the stroke
    // survives the moves and fails only at the release.
    for (int32_t x = 20; x <= 44; x += 4) pixels.emplace_back(x, 20);
    for (int32_t x = 44; x >= 4; x -= 4) pixels.emplace_back(x, 4);
    Stroke(play, pixels);
    EXPECT_GT(p.m_nWrongCount, 0);
    // Has to be read before the release, which clears the canvas. It is the number of points the
    // fail effect must then hold.
    const int32_t painted = PaintedPixels(play);
    play.ReleaseAt(kX + 4.0f, kY + 4.0f);
    EXPECT_FALSE(p.m_blSolved);
    EXPECT_EQ(play.CompletionBits(), 0u);
    EXPECT_EQ(PaintedPixels(play), 0) << "the canvas is cleared";
    EXPECT_EQ(std::make_pair(p.m_nGoodCount, p.m_nWrongCount), std::make_pair(0, 0));
    EXPECT_EQ(Points(p.m_pOnFailPS), painted) << "the fail effect rises from the stroke";
    EXPECT_EQ(Points(p.m_pPSPaint), 0);
    // The mouse is still captured after a failure, unlike after a completion, so the player can
    // try again at once.
    EXPECT_TRUE(play->CapturesMouse());
    // The next stroke starts afresh and completes.
    Stroke(play, RowsOverTheShape());
    play.ReleaseAt(kX + 44.0f, kY + 44.0f);
    EXPECT_EQ(play.CompletionBits(), 0x1u);
}

TEST(PointPaintPlay, SkipCommands) {
    struct Case {
        const char16_t* text;  // null: a command event of `id`
        int32_t id;
        bool skips;
    };
    // The text must match exactly: neither another order of the words nor capitals skip the game.
    // Of the two command ids, 13 skips and 12 doesn't. Commands that don't skip are still expected
    // to return true, so the return value says nothing about a skip.
    const Case cases[] = {{u"skip_btn", 0, true}, {u"", 0, true},    {u"btn_skip", 0, false},
                          {u"SKIP_BTN", 0, false}, {u"reset", 0, false}, {nullptr, 13, true},
                          {nullptr, 12, false}};
    kv3test::Counted<CGImg8> mask = Image(64, 64, SquareAt(16, 32));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        MiniGameDriver play = Canvas(mask.get(), nullptr, true);
        // Without a pen the stamp is the 48 x 48 square. Centred on (20, 20) it spans -4 to 43, of
        // which 0 to 43 is on the canvas, hence the 44 x 44 points checked below. The stroke isn't
        // released, so a completion can come only from the command.
        Stroke(play, {{20, 20}});
        // The stamp overlaps the shape from 16 to 43 in both directions, so this is 28 x 28 = 784.
        // A skip fills the paint effect with all 1024 shape points but must leave this counter
        // alone.
        const int32_t good = Of(play).m_nGoodCount;
        EXPECT_TRUE(c.text ? play.CommandText(c.text) : play.Command(c.id));
        EXPECT_EQ(play.CompletionBits(), c.skips ? 0x1u : 0u);
        EXPECT_EQ(Of(play).m_blSolved, c.skips);
        EXPECT_EQ(Points(Of(play).m_pPSPaint), c.skips ? 1024 : 44 * 44) << "the shape, or the stamp's clipped square";
        EXPECT_EQ(Of(play).m_nGoodCount, good) << "the counts stay";
    }
    // Init makes a new game and leaves the completion bits.
    MiniGameDriver play = Canvas(mask.get(), nullptr);
    play.Button(u"m_btnSkip");
    play.Button(u"m_btnInit");
    EXPECT_FALSE(Of(play).m_blSolved);
    EXPECT_EQ(play.CompletionBits(), 0x1u);
}

TEST(PointPaintRules, ThresholdsOfCompletionAndFailure) {
    // Completion: a shape of 10,000 pixels (the whole 100 x 100 mask) and a
    // 100 x 60 pen missing `gaps` pixels, stamped once over rows 0 .. 59.
    for (const auto& [gaps, completes] : {std::pair{0, true}, std::pair{1, false}}) {
        SCOPED_TRACE(gaps);
        kv3test::Counted<CGImg8> mask = Image(100, 100, Everywhere());
        // The rule leaves out the first `gaps` pixels of the pen's top row. The pen centred on
        // (50, 30) starts at (0, 0) and is not clipped, so 0 gaps give 6000 good pixels, exactly
        // 60 percent of 10,000, and 1 gap gives 5999. Reaching the fraction is thus enough to
        // complete.
        kv3test::Counted<CGImg8> pen = Image(100, 60, [=](int32_t x, int32_t y) { return y > 0 || x >= gaps; });
        MiniGameDriver play = Canvas(mask.get(), pen.get());
        Stroke(play, {{50, 30}});
        EXPECT_EQ(Of(play).m_nGoodCount, 6000 - gaps);
        play.ReleaseAt(kX + 50.0f, kY + 30.0f);
        EXPECT_EQ(Of(play).m_blSolved, completes);
    }
    // Failure: 30,000 pixels outside the 100 x 100 shape of a 400 x 100
    // mask; a 151 x 100 pen painting 15,000 outside, plus `extra`.
    for (const auto& [extra, fails] : {std::pair{0, false}, std::pair{1, true}}) {
        SCOPED_TRACE(extra);
        kv3test::Counted<CGImg8> mask = Image(400, 100, [](int32_t x, int32_t) { return x < 100; });
        // Columns 0 to 149 paint in full, and column 150 adds one pixel in its top row when extra
        // is 1. With half of the 30,000 outside pixels as the limit, 15,000 is still allowed and
        // 15,001 fails, so the wrong count has to exceed the limit rather than just reach it.
        kv3test::Counted<CGImg8> pen =
            Image(151, 100, [=](int32_t x, int32_t y) { return x < 150 || (y == 0 && extra == 1); });
        MiniGameDriver play = Canvas(mask.get(), pen.get());
        EXPECT_EQ(Of(play).m_nOutsideCount, 30000);
        // The press puts the pen over x -55 to 95, all inside the shape once clipped, so it adds
        // no wrong pixels. The move centres it on x = 175, and with 151 / 2 = 75 its left edge
        // falls on 100, the first column outside. The failure therefore arises in the move and not
        // in the press.
        Stroke(play, {{20, 20}, {100 + 75, 50}});
        EXPECT_EQ(PaintedPixels(play) == 0, fails) << "a failure clears the canvas during the move";
        EXPECT_EQ(Of(play).m_nWrongCount, fails ? 0 : 15000);
        EXPECT_TRUE(Of(play).m_blPainting) << "the stroke goes on until the release";
    }
}

TEST(PointPaintRules, StampsAreClippedAndCounted) {
    struct Case {
        int32_t x, y;  // canvas pixel of the stamp's centre
        bool pen;      // a 10 x 6 pen, else the 48 x 48 square
        int32_t good, wrong;
    };
    // A 100 x 100 mask whose shape is the left half.
    const Case cases[] = {
        {25, 50, false, 48 * 48, 0},  {50, 50, false, 24 * 48, 24 * 48}, {10, 10, false, 34 * 34, 0},
        {99, 99, false, 0, 25 * 25},  {-30, 50, false, 0, 0},            {300, 50, false, 0, 0},
        {25, 50, true, 60, 0},        {2, 1, true, 7 * 4, 0},            {98, 98, true, 0, 7 * 5},
    };
    kv3test::Counted<CGImg8> mask = Image(100, 100, [](int32_t x, int32_t) { return x < 50; });
    kv3test::Counted<CGImg8> pen = Image(10, 6, Everywhere());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << (c.pen ? " pen" : " square"));
        MiniGameDriver play = Canvas(mask.get(), c.pen ? pen.get() : nullptr);
        Stroke(play, {{c.x, c.y}});
        EXPECT_EQ(Of(play).m_nGoodCount, c.good);
        EXPECT_EQ(Of(play).m_nWrongCount, c.wrong);
        // The sum holds because each case is a single stamp. Repeated stamps without a paint
        // region would raise the counters but not the number of painted pixels.
        EXPECT_EQ(PaintedPixels(play), c.good + c.wrong);
    }
    // Without a paint region a pixel counts again at every stamp; with one,
    // once per stroke.
    for (const bool effects : {false, true}) {
        MiniGameDriver play = Canvas(mask.get(), pen.get(), effects);
        Stroke(play, {{25, 50}, {25, 50}, {26, 50}});
        // Three stamps of 60 pixels give 180. With the paint region the second adds nothing, and
        // the third, moved right by one, adds only its new column of 6, which gives 66.
        EXPECT_EQ(Of(play).m_nGoodCount, effects ? 66 : 180) << effects;
    }
}

TEST(PointPaintRules, MissingAndEmptyImages) {
    // No mask: counts of 0, no canvas; the first release completes.
    MiniGameDriver bare = Canvas(nullptr, nullptr);
    Stroke(bare, {{10, 10}});
    EXPECT_EQ(Of(bare).m_pCanvas.Peek(), nullptr);
    bare.ReleaseAt(kX, kY);
    EXPECT_EQ(bare.CompletionBits(), 0x1u);
    // Images of size 0: no canvas, or a pen that paints nothing.
    kv3test::Counted<CGImg8> empty = Image(0, 0, Everywhere());
    kv3test::Counted<CGImg8> mask = Image(16, 16, Everywhere());
    MiniGameDriver emptyMask = Canvas(empty.get(), nullptr);
    EXPECT_EQ(Of(emptyMask).m_pCanvas.Peek(), nullptr);
    Stroke(emptyMask, {{4, 4}});
    // An empty pen is not treated like a missing one: a null pen would stamp the 48 x 48 square
    // and cover this 16 x 16 mask, while the empty one leaves it unpainted.
    MiniGameDriver emptyPen = Canvas(mask.get(), empty.get());
    Stroke(emptyPen, {{4, 4}, {8, 8}});
    EXPECT_EQ(PaintedPixels(emptyPen), 0);
    EXPECT_EQ(Of(emptyPen).m_nGoodCount, 0);
    // No renderer: LoadImages does nothing.
    MiniGameDriver unrendered(kKind);
    EXPECT_FALSE(Of(unrendered).LoadImages());
}

TEST(PointPaintKinds, FactoryAndPropertyBlock) {
    const auto* entry = CGLevelObject::Kinds().Find(kKind);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(Narrow(entry->name), "Game PointPaint");
    MiniGameDriver play(kKind);
    EXPECT_EQ(play->GetClassID(), 0x44F);
    EXPECT_EQ(Narrow(play->GetName()), "game_point_paint_");
    EXPECT_EQ(play->m_nFlags, 0x60000006u);
    EXPECT_EQ(play->m_nAvailableFlags, 0x7C000007u);
    // The puzzle's 19 properties follow the 42 that come before them, so the loop below reads
    // names from index 42. A property added on either side shifts these numbers, and the order of
    // the names is checked too.
    ASSERT_EQ(play->GetPropertyCount(), 42 + 19);
    const char* names[] = {"GamePointPaint Level Object", "m_vPos", "m_rcGame", "m_fCompleteValue", "m_fWrongValue",
                           "m_blDrawMask", "m_strPenFilename", "m_strMaskFilename", "m_strSndFilename", "m_fSndDelay",
                           "m_strOnFailSnd", "m_pOnCursorPS", "m_pPSPaint", "m_pPSPattern", "m_pOnFailPS",
                           "m_btnInit", "m_btnSkip", "str_object_help", "__GamePointPaint Level Object"};
    for (int32_t i = 0; i < 19; ++i) EXPECT_EQ(Narrow(play->GetPropertyName(42 + i)), names[i]);
    const CGVector3 pos = play.Get(u"m_vPos").m_vVector3;
    EXPECT_EQ(std::vector<float>({pos.x, pos.y, pos.z}), std::vector<float>({100.0f, 100.0f, 100.0f}));
    EXPECT_FLOAT_EQ(play.Get(u"m_rcGame").m_rcRect.right, 512.0f);
    // Percentages shown, fractions held.
    EXPECT_FLOAT_EQ(play.Get(u"m_fCompleteValue").m_fValue, 60.0f);
    EXPECT_FLOAT_EQ(play.Get(u"m_fWrongValue").m_fValue, 50.0f);
    // The setter divides by 100: 25 goes in and 0.25 is held. Code that writes the field directly,
    // as FullPuzzle does, must use the fraction.
    EXPECT_TRUE(play.Set(u"m_fWrongValue", kv3test::FloatValue(25.0f)));
    EXPECT_FLOAT_EQ(Of(play).m_fWrongValue, 0.25f);
    // Filter lists without text.
    for (const auto& [name, bytes] : {std::pair{u"m_strPenFilename", 156}, std::pair{u"m_strMaskFilename", 156},
                                      std::pair{u"m_strSndFilename", 142}, std::pair{u"m_strOnFailSnd", 142}}) {
        const CEditParamValue value = play.Get(name);
        EXPECT_EQ(value.m_nType, nEPT_FileName);
        // The length is in 16-bit characters, so it is doubled to compare it with a size in bytes:
        // 78 characters make 156. It is asserted so that the loop after it reads a buffer of the
        // expected length.
        ASSERT_EQ(value.m_strFilter.GetLength() * 2, bytes) << Narrow(name);
        for (int32_t i = 0; i < value.m_strFilter.GetLength(); ++i) EXPECT_EQ(value.m_strFilter.GetText()[i], 0);
    }
    EXPECT_EQ(Narrow(play.Get(u"str_object_help").m_strValue.GetText()),
              "CGGamePointPaintLevelObject::str_object_help");
    for (const char16_t* system : {u"m_pOnCursorPS", u"m_pPSPaint", u"m_pPSPattern", u"m_pOnFailPS"}) {
        EXPECT_EQ(play->GetPropertyClassID(system), 1) << Narrow(system);
    }
    EXPECT_EQ(play->GetPropertyClassID(u"m_fSndDelay"), 0);
    testing_support::EditParamsConformanceOptions options;
    options.skipRoundTrip = {u"m_btnInit", u"m_btnSkip"};
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*play.get(), options);
    // A particle system is taken by reference.
    kv3test::Counted<CParticleSystem> system = MaskSystem();
    EXPECT_TRUE(play.Set(u"m_pPSPattern", kv3test::ObjectValue(system.get())));
    EXPECT_EQ(Of(play).m_pPSPattern.Peek(), system.get());
    // Clean-up leaves flags of its own.
    play->CleanUp();
    // Compared with the flags of a new object, CleanUp drops bit 0x20000000 here, and bits
    // 0x20000000 and 0x04000000 from the available flags below. The puzzle is thus not back in its
    // constructed state afterwards.
    EXPECT_EQ(play->m_nFlags, 0x40000006u);
    EXPECT_EQ(play->m_nAvailableFlags, 0x58000007u);
    EXPECT_FALSE(Of(play).m_pPSPattern);
}

// A puzzle with every field away from its default and the four systems.
MiniGameDriver FullPuzzle() {
    kv3test::Counted<CGImg8> mask = Image(32, 32, SquareAt(8, 16));
    MiniGameDriver play = Canvas(mask.get(), nullptr, true);
    play->SetName(u"pp");
    Paint& p = Of(play);
    p.m_pOnCursorPS.Assign(MaskSystem().get());
    p.m_pPSPattern.Assign(MaskSystem().get());
    p.m_blDrawMask = true;
    // Neither fraction is its default of 0.6 or 0.5, so a value that a reader skips shows up as a
    // difference instead of passing by chance.
    p.m_fCompleteValue = 0.7f;
    p.m_fWrongValue = 0.3f;
    p.m_strPenFilename.Assign(u"pen.png");
    p.m_strMaskFilename.Assign(u"mask.png");
    p.m_strSndFilename.Assign(u"paint.wav");
    p.m_strOnFailSnd.Assign(u"fail.wav");
    p.m_fSndDelay = 0.25f;
    play->Reset();
    return play;
}

TEST(PointPaintRecords, RecordRoundTripOlderVersionAndCuts) {
    MiniGameDriver play = FullPuzzle();
    const std::vector<uint8_t> bytes = play.Record();
    MiniGameDriver back = MiniGameDriver::FromRecord(bytes, kv3test::DevicelessRenderer());
    ASSERT_TRUE(back);
    // Comparing the second record byte for byte covers every stored field at once. The checks
    // after it confirm single values, which a fault shared by reading and writing could hide.
    EXPECT_EQ(back.Record(), bytes);
    EXPECT_FLOAT_EQ(Of(back).m_fWrongValue, 0.3f);
    EXPECT_TRUE(Of(back).m_pOnFailPS);
    EXPECT_FALSE(Of(back).m_blSolved);
    testing_support::ExpectEveryTruncationFails(bytes, [](CGFile& file) {
        kv3test::Counted<CGLevelObject> object(CGLevelObject::CreateFromFile(&file, nullptr, nullptr, false));
        return static_cast<bool>(object);
    });
    // Version 1 ends before the wrong fraction (the version word follows
    // the common record, just before the name).
    eventtest::RecordBuilder head;
    // Builds the version word 2 followed by the name, a sequence that locates the version inside
    // the record without a fixed offset. It must follow any change of the current version or of
    // the name given in FullPuzzle.
    head.Int(2).Str(u"pp");
    const std::vector<uint8_t> expected = head.Bytes();
    const auto at = std::search(bytes.begin(), bytes.end(), expected.begin(), expected.end());
    ASSERT_NE(at, bytes.end());
    // Dropping the last 4 bytes removes the wrong fraction, which is written last. A new field at
    // the end of the record would make this cut remove the wrong data.
    std::vector<uint8_t> older(bytes.begin(), bytes.end() - 4);
    const int32_t one = 1;
    // The position found in `bytes` is turned into an offset, because an iterator can't be carried
    // over to the shortened copy. Only the version word changes, and the reader then falls back to
    // 0.5 for the fraction it no longer finds.
    std::memcpy(older.data() + (at - bytes.begin()), &one, 4);
    MiniGameDriver old = MiniGameDriver::FromRecord(older);
    ASSERT_TRUE(old);
    EXPECT_FLOAT_EQ(Of(old).m_fWrongValue, 0.5f);
    EXPECT_FLOAT_EQ(Of(old).m_fCompleteValue, 0.7f);
    // A solved record reads back solved: the mouse is not taken.
    play.Command(13);
    MiniGameDriver solved = MiniGameDriver::FromRecord(play.Record(), kv3test::DevicelessRenderer());
    ASSERT_TRUE(solved);
    EXPECT_TRUE(Of(solved).m_blSolved);
    EXPECT_FALSE(solved->CapturesMouse());
    EXPECT_FALSE(solved.PressAt(kX + 10.0f, kY + 10.0f).taken);
}

TEST(PointPaintRecords, StateRoundTripsOverTwoStreams) {
    MiniGameDriver play = FullPuzzle();
    play->m_nStatePos = 0;
    auto save = [&](CGFile& state, CGFile& second) { return play->SaveState(&state, &second); };
    auto load = [](CGFile& state, CGFile& second, MiniGameDriver& copy) {
        int32_t kind = 0;
        // SaveState puts the kind in front, and LoadState expects the stream to stand after it, so
        // the word is read off first. Its value isn't needed, since the copy has already been made
        // with kKind.
        state.Read(&kind, 4);
        return copy->LoadState(&state, &second, kv3test::DevicelessRenderer(), nullptr, false);
    };
    testing_support::ExpectStateRoundTrip(
        save, [&](CGFile& stateIn, CGFile& secondIn, CGFile& stateOut, CGFile& secondOut) {
            MiniGameDriver copy(kKind);
            return load(stateIn, secondIn, copy) && copy->SaveState(&stateOut, &secondOut);
        });
    // Solves the puzzle before the second save, so that the cuts and the final load work on a
    // state whose solved flag differs from that of a new object.
    play.Command(13);
    const testing_support::StateBytes saved = testing_support::StateRecordBytes(save);
    testing_support::ExpectEveryStateCutFails(saved.first, saved.second, [&](CGFile& state, CGFile& second) {
        MiniGameDriver copy(kKind);
        return load(state, second, copy);
    });
    CGMemFile state(256, testing_support::kRecordKitAccess);
    CGMemFile second(256, testing_support::kRecordKitAccess);
    testing_support::RecordKitFill(state, saved.first, saved.first.size());
    testing_support::RecordKitFill(second, saved.second, saved.second.size());
    MiniGameDriver copy(kKind);
    ASSERT_TRUE(load(state, second, copy));
    EXPECT_TRUE(Of(copy).m_blSolved);
    EXPECT_FLOAT_EQ(Of(copy).m_fSndDelay, 0.25f);
    EXPECT_TRUE(Of(copy).m_pPSPattern);
}

// The sounds on an offline device.
class PointPaintSoundsTest : public kv3test::OfflineSoundTest {
protected:
    void SetUp() override {
        OfflineSoundTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // checked here before any sounds are written.
        if (HasFatalFailure()) return;
        for (const char* name : {"paint.wav", "fail.wav"}) WriteSound(name, {{kv3test::kRate, 0.25f}});
    }
    bool Playing(const char16_t* name) { return m_pManager->IsSoundPlaying(name); }
};

TEST_F(PointPaintSoundsTest, PaintSoundRepeatsWhilePaintingFailSoundOnAFailedStroke) {
    kv3test::Counted<CGImg8> mask = Image(64, 64, Everywhere());
    MiniGameDriver play = Canvas(mask.get(), nullptr);
    Of(play).m_strSndFilename.Assign(u"paint.wav");
    Of(play).m_strOnFailSnd.Assign(u"fail.wav");
    Of(play).m_fSndDelay = 1.0f;
    // Canvas gave the puzzle no sound manager, so the context is set again with the one of the
    // fixture.
    play->SetResourceContext(kv3test::DevicelessRenderer(), m_pManager);
    play.Step(0.5f);
    EXPECT_FALSE(Playing(u"paint.wav")) << "nothing while not painting";
    Stroke(play, {{30, 30}});
    struct Beat {
        float step;
        bool plays;
    };
    for (const Beat& b : {Beat{0.1f, true}, Beat{0.5f, false}, Beat{0.5f, true}, Beat{0.25f, false}}) {
        // The sound is stopped before each step, so Playing tells whether this very step started
        // it. With a delay of 1.0 the first step of the stroke plays at once, the next 0.5 is too
        // early, another 0.5 completes the delay, and 0.25 is again too early.
        m_pManager->StopSound(u"paint.wav");
        play.Step(b.step);
        EXPECT_EQ(Playing(u"paint.wav"), b.plays) << b.step;
    }
    EXPECT_FALSE(Playing(u"fail.wav"));
    // The square centred on (30, 30) lies wholly on the canvas and paints 48 x 48 = 2304 of 4096
    // pixels, about 56 percent, just under the 60 needed.
    play.ReleaseAt(kX + 30.0f, kY + 30.0f);
    EXPECT_TRUE(Playing(u"fail.wav")) << "a square of 48 is too little of the 64 x 64 shape";
    m_pManager->StopSound(u"paint.wav");
    // The step is longer than the delay of 1.0, so the sound would start again if the puzzle still
    // counted as painting.
    play.Step(1.5f);
    EXPECT_FALSE(Playing(u"paint.wav")) << "released";
}

// The mask drawn from its file over the game rectangle.
class PointPaintDrawTest : public kv3test::MaterialTest {};

TEST_F(PointPaintDrawTest, TheMaskFileLoadsAndIsDrawnWhenAsked) {
    // White pixels form the shape and opaque black ones the outside. The four white columns of 8
    // rows give 32 shape pixels and leave 96 outside.
    folder.WriteBytes("shape.png", kv3test::PngBytes(16, 8, [](uint32_t x, uint32_t) {
                          return x < 4 ? 0xFFFFFFFFu : 0xFF000000u;
                      }));
    MiniGameDriver play(kKind);
    play->SetResourceContext(renderer.get(), nullptr);
    play.Set(u"m_blDrawMask", kv3test::BoolValue(true));
    play.Set(u"m_strMaskFilename", kv3test::FileValue(u"shape.png"));
    play->Reset();
    Paint& p = Of(play);
    ASSERT_TRUE(p.m_pMask);
    EXPECT_EQ(p.m_nShapeCount, 4 * 8);
    EXPECT_EQ(p.m_nOutsideCount, 12 * 8);
    ASSERT_TRUE(p.m_pCanvas);
    EXPECT_EQ(p.m_pCanvas->GetWidth(), 16);
    ASSERT_TRUE(p.m_pMaskTexture);
    EXPECT_TRUE(renderer->BeginScene());
    // Clears what loading and beginning the scene may have recorded, so that the single draw
    // counted below belongs to the puzzle's own Render.
    Device().ClearRecord();
    EXPECT_TRUE(play->Render(renderer.get()));
    EXPECT_TRUE(renderer->EndScene());
    EXPECT_EQ(renderer->GetWorldStack().GetDepth(), 0);
    EXPECT_EQ(Draws().size(), 1u);
    // The mask and its texture stay loaded, so the empty record of the second render depends on
    // this flag alone.
    play.Set(u"m_blDrawMask", kv3test::BoolValue(false));
    Device().ClearRecord();
    EXPECT_TRUE(play->Render(renderer.get()));
    EXPECT_TRUE(Draws().empty());
}

}  // namespace
}  // namespace KV3
