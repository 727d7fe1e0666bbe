#include "render/CGERBatchLevels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace KV3 {
namespace {

// Whether the insides of two boxes meet.
bool Overlap(const CGRect& a, const CGRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

TEST(CGERBatchLevels, PiecesApartShareALevelAndALaterOverlappingPieceGoesAbove) {
    struct Case {
        const char* what;
        CGRect box;
        int32_t level;
    };
    // Bounds 0..100, boxes up to 10 wide: cells of 10.
    const Case cases[] = {
        {"first", {0, 0, 8, 8, 0}, 0},
        {"far from it", {50, 50, 58, 58, 0}, 0},
        {"over the first", {4, 4, 12, 12, 0}, 1},
        {"over both earlier ones at the first", {2, 2, 6, 6, 0}, 2},
        {"apart again", {80, 10, 88, 18, 0}, 0},
        {"edges given the other way round", {58, 58, 50, 50, 0}, 1},
        {"only touching the two far ones, in their cells", {58, 50, 66, 58, 0}, 0},
        {"beyond the bounds", {150, 150, 160, 160, 0}, 0},
        {"beyond them apart from it, in the same edge cell", {120, 120, 130, 130, 0}, 0},
        {"beyond them over that one", {125, 125, 135, 135, 0}, 1},
    };
    CGERBatchLevels levels;
    levels.Begin({0, 0, 100, 100, 0}, 10.0f);
    for (const Case& c : cases) EXPECT_EQ(levels.Place(c.box), c.level) << c.what;
    EXPECT_EQ(levels.GetLevelCount(), 3);

    levels.Begin({0, 0, 100, 100, 0}, 10.0f);
    EXPECT_EQ(levels.Place(cases[2].box), 0) << "Begin starts over";
    EXPECT_EQ(levels.GetLevelCount(), 1);
}

TEST(CGERBatchLevels, AnOverlappingPieceOfTheSameLookMayShareTheLevel) {
    struct Case {
        const char* what;
        CGRect box;
        int32_t look;
        int32_t level;
    };
    const Case cases[] = {
        {"first", {0, 0, 10, 10, 0}, 1, 0},
        {"over it, same look", {5, 0, 15, 10, 0}, 1, 0},
        {"over that one, another look", {10, 0, 20, 10, 0}, 2, 1},
        {"over that one, the first look", {12, 0, 22, 10, 0}, 1, 2},
        {"no look, over the first", {0, 0, 4, 4, 0}, -1, 1},
        {"no look again: pieces without one never share", {1, 1, 3, 3, 0}, -1, 2},
    };
    CGERBatchLevels levels;
    levels.Begin({0, 0, 100, 100, 0}, 10.0f);
    for (const Case& c : cases) EXPECT_EQ(levels.Place(c.box, c.look), c.level) << c.what;
}

TEST(CGERBatchLevels, TilesSideBySideShareOneLevel) {
    // 64 x 64 tiles of side 10 touching their neighbours, of two looks.
    CGERBatchLevels levels;
    levels.Begin({-320, -320, 320, 320, 0}, 10.0f);
    for (int32_t r = 0; r < 64; ++r) {
        for (int32_t c = 0; c < 64; ++c) {
            const float x = -320.0f + 10.0f * static_cast<float>(c), y = -320.0f + 10.0f * static_cast<float>(r);
            ASSERT_EQ(levels.Place({x, y, x + 10, y + 10, 0}, (r + c) % 2), 0) << r << ", " << c;
        }
    }
    EXPECT_EQ(levels.GetLevelCount(), 1);
}

TEST(CGERBatchLevels, EveryOverlappingPairKeepsItsOrder) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> at(-300.0f, 300.0f), side(0.0f, 24.0f), pile(0.0f, 20.0f);
    std::uniform_int_distribution<int32_t> look(-1, 2);
    // Sparse pieces, then a pile that fills the cells under it beyond what
    // they keep.
    std::vector<CGRect> boxes;
    for (int i = 0; i < 2000; ++i) {
        const float x = at(random), y = at(random);
        boxes.push_back({x, y, x + side(random), y + side(random), 0});
    }
    for (int i = 0; i < 300; ++i) {
        const float x = pile(random), y = pile(random);
        boxes.push_back({x, y, x + side(random), y + side(random), 0});
    }
    std::vector<int32_t> looks;
    for (size_t i = 0; i < boxes.size(); ++i) looks.push_back(look(random));
    CGERBatchLevels levels;
    levels.Begin({-300, -300, 324, 324, 0}, 24.0f);
    std::vector<int32_t> level;
    for (size_t i = 0; i < boxes.size(); ++i) {
        level.push_back(levels.Place(boxes[i], looks[i]));
        if (i == 1999) {
            EXPECT_LT(levels.GetLevelCount(), 20) << "sparse pieces make few levels";
        }
    }
    for (size_t j = 0; j < boxes.size(); ++j) {
        for (size_t i = 0; i < j; ++i) {
            if (!Overlap(boxes[i], boxes[j])) continue;
            if (looks[i] >= 0 && looks[i] == looks[j]) {
                ASSERT_LE(level[i], level[j]) << i << " before " << j << ", one look";
            } else {
                ASSERT_LT(level[i], level[j]) << i << " before " << j;
            }
        }
    }
}

TEST(CGERBatchLevels, UnusableBoundsPutEveryPieceInALevelOfItsOwn) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const CGRect bounds : {CGRect{nan, 0, 10, 10, 0}, CGRect{0, 0, inf, 10, 0}, CGRect{0, 0, 0, 0, 0}}) {
        CGERBatchLevels levels;
        levels.Begin(bounds, 0.0f);
        for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(levels.Place({100.0f * i, 0, 100.0f * i + 1, 1, 0}), i);
    }
}

}  // namespace
}  // namespace KV3
