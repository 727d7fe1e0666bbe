// A birth finds its triangle and its layer by searches over running sums;
// they must choose what a walk from the first does ("the first with
// r <= s + its weight"), ties, zero weights and odd values included.
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "effects/particles/CGAnimPSBornRegion.h"
#include "effects/particles/CGGeometryPSBornRegion.h"
#include "effects/sprites/CGSpriteAnimFrame.h"
#include "effects/sprites/CGSpriteAnimFrameLayer.h"
#include "foundation/MathFunctions.h"
#include "platform/os/Random.h"
#include "tests/effects/particles/BornRegionTestSupport.h"
#include "tests/effects/sprites/SpriteTestSupport.h"

namespace KV3 {
namespace {

using namespace regiontest;
using particletest::Draws;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The face a walk from the first finds.
int32_t WalkedFace(const CGArray<float>& sums, float r, float base, float scale) {
    if (sums.GetCount() == 0) return -1;
    for (int32_t k = 0; k < sums.GetCount(); ++k) {
        if (r <= base + sums.GetItems()[k] * scale) return k;
    }
    return 0;
}

// A triangle of that area (an infinite one: of sides 3e38), placed at x so
// that its points tell it.
Triangle OfArea(float area, float x) {
    if (std::isinf(area)) return {x, 0, x + 3e38f, 0, x, 3e38f};
    return {x, 0, x + 2.0f * area, 0, x, 1};
}

// A mesh of triangles of these areas, 10 apart.
CGExpSimpleGeometryR* MeshOfAreas(CGERenderer* renderer, const std::vector<float>& areas) {
    std::vector<Triangle> triangles;
    for (size_t i = 0; i < areas.size(); ++i) triangles.push_back(OfArea(areas[i], 10.0f * static_cast<float>(i)));
    return MakeTriangles(renderer, u"areas", triangles);
}

// Areas with ties and zeros, enough of them to be guided; the total, 16,
// makes r = draw / 2048, so draws reach every sum exactly.
const std::vector<float> kTiedAreas{0, 1, 0, 0, 2, 1, 0, 4, 0, 0, 1, 0, 0, 2, 1, 0, 4, 0};

TEST(BornRegionSearch, FindFaceIsTheFaceAWalkFinds) {
    Held<CGERenderer> renderer(new CGERenderer());
    std::mt19937 random(109);
    std::vector<float> many(2000);
    for (float& area : many) area = random() % 3 == 0 ? 0.0f : static_cast<float>(random() % 1000) / 7.0f;
    struct Table {
        const char* name;
        std::vector<float> areas;
        bool odd;  // swept with every odd base and scale
    };
    const Table tables[] = {
        {"ties and zeros", kTiedAreas, true},
        {"a NaN area", {1, 0, 2, kNaN, 1, 1, 1, 1, 1}, true},
        {"an infinite area", {0, 1, kInf, 2}, true},
        {"one face", {3}, true},
        {"2,000 faces", many, false},
    };
    const std::vector<float> oddBases{0.0f, 0.5f, -1.0f, kInf, -kInf, kNaN};
    const std::vector<float> oddScales{1.0f, 0.25f, 3.0f, 0.0f, -0.0f, -1.0f, 1e-30f, kInf, -kInf, kNaN};
    const std::vector<float> plainBases{0.0f, 10.0f};
    const std::vector<float> plainScales{1.0f, 0.5f};
    for (const Table& table : tables) {
        SCOPED_TRACE(table.name);
        Held<CGExpSimpleGeometryR> mesh(MeshOfAreas(renderer.get(), table.areas));
        CGArray<float> sums;
        CRunningSumGuide guide;
        CGGeometryPSBornRegion::BuildAreaTable(mesh.get(), sums, guide);
        ASSERT_EQ(sums.GetCount(), static_cast<int32_t>(table.areas.size()));
        std::vector<float> values{0.0f, -0.0f, -1.0f, kInf, -kInf, kNaN};
        for (const float sum : sums) {
            for (const float r : {sum, std::nextafter(sum, -kInf), std::nextafter(sum, kInf), sum * 0.5f + 0.25f}) {
                values.push_back(r);
            }
        }
        for (const float base : table.odd ? oddBases : plainBases) {
            for (const float scale : table.odd ? oddScales : plainScales) {
                for (const float value : values) {
                    // r in the sums' measure after the base and the scale.
                    const float r = base + value * scale;
                    for (const float at : {value, r}) {
                        ASSERT_EQ(CGGeometryPSBornRegion::FindFace(sums, guide, at, base, scale),
                                  WalkedFace(sums, at, base, scale))
                            << "r " << at << " base " << base << " scale " << scale;
                    }
                }
            }
        }
    }
}

// The seed whose first draw is `draw`.
uint32_t SeedOfFirstDraw(int draw) {
    constexpr uint32_t kMul = 214013u;
    uint32_t inverse = kMul;  // right in its lowest 3 bits; each step doubles them
    for (int i = 0; i < 4; ++i) inverse *= 2u - kMul * inverse;
    const uint32_t next = static_cast<uint32_t>(draw) << 16 | 0x5A5Au;
    return (next - 2531011u) * inverse;
}

// Every first draw the generator gives, seeded in turn, gives the point the
// walk gives (the seed's draws taken by the engine from the start again),
// with as many draws.
template <class Walk>
void ExpectEveryDrawPlacedAsWalked(CGPSBornRegion& region, Walk&& walk) {
    int mismatches = 0;
    for (int draw = 0; draw <= plat::Random::kMax && mismatches < 5; ++draw) {
        const uint32_t seed = SeedOfFirstDraw(draw);
        plat::Random::Seed(seed);
        const CGVector3 walked = walk();
        const uint32_t after = plat::Random::State();
        plat::Random::Seed(seed);
        CGVector3 point;
        region.GetRandomPoint(point);
        const bool same = std::memcmp(&point, &walked, sizeof point) == 0 && plat::Random::State() == after;
        EXPECT_TRUE(same) << "draw " << draw << ": (" << point.x << ", " << point.y << ") for ("
                          << walked.x << ", " << walked.y << ")";
        mismatches += same ? 0 : 1;
    }
}

TEST(BornRegionSearch, EveryDrawInAMeshOfTiesAndZerosPlacesAsAWalk) {
    ASSERT_EQ(Draws(SeedOfFirstDraw(1234), 1)[0], 1234);
    Held<CGERenderer> renderer(new CGERenderer());
    Held<CGExpSimpleGeometryR> mesh(MeshOfAreas(renderer.get(), kTiedAreas));
    CGGeometryPSBornRegion region;
    region.SetGeometry(mesh.get());
    region.SetPos({0.0f, 0.0f, 1.0f});
    ExpectEveryDrawPlacedAsWalked(region, [&] {
        const float r = Math_Random01() * region.GetTotalArea();
        const int32_t k = WalkedFace(region.GetAreaTable(), r, 0.0f, 1.0f);
        CGVector3 point = CGGeometryPSBornRegion::RandomPointInFace(
            *CGGeometryPSBornRegion::FacesOf(mesh.get())->GetItemAddress(k));
        point.TransformCoord(mesh->m_mtrxWorld);
        return point.TransformCoordTo(point, region.GetMatrix());
    });
}

// The frame's layers weighed and walked from the first, as births went
// before the searches.
CGVector3 WalkedFramePoint(const CGAnimPSBornRegion& region) {
    CGVector3 point;
    const CGSpriteAnimation& animation = *region.PeekAnimation();
    const CGSpriteAnimFrame& frame = *animation.PeekFrame(animation.GetCurrentFrameIndex());
    auto table = [&](const CGSpriteAnimFrameLayer& layer) {
        return region.FindAreaTable(region.FindGeometryIndex(layer.PeekGeometry()));
    };
    auto weight = [&](const CGSpriteAnimFrameLayer& layer) {
        const CGAnimPSBornRegion::SAreaTable* t = table(layer);
        return t ? t->fTotalArea * layer.m_vScale.x * layer.m_vScale.y * frame.m_vScale.x * frame.m_vScale.y
                 : 0.0f;
    };
    float total = 0.0f;
    for (int32_t i = 0; i < frame.GetLayerCount(); ++i) total += weight(*frame.PeekLayer(i));
    const float r = Math_Random01() * total;
    float before = 0.0f;
    for (int32_t i = 0; i < frame.GetLayerCount(); ++i) {
        const CGSpriteAnimFrameLayer& layer = *frame.PeekLayer(i);
        const float w = weight(layer);
        if (r > before + w) {
            before += w;
            continue;
        }
        if (!table(layer)) break;
        const float scale = layer.m_vScale.x * layer.m_vScale.y * frame.m_vScale.x * frame.m_vScale.y;
        const int32_t k = WalkedFace(table(layer)->arrAreas, r, before, scale);
        point = CGGeometryPSBornRegion::RandomPointInFace(
            *CGGeometryPSBornRegion::FacesOf(layer.PeekGeometry())->GetItemAddress(k));
        CGMatrix geometryAndLayer;
        CGMatrix placement;
        layer.PeekGeometry()->m_mtrxWorld.Multiply(geometryAndLayer, layer.BuildMatrix());
        geometryAndLayer.Multiply(placement, frame.BuildMatrix());
        point.TransformCoord(placement);
        break;
    }
    return point.TransformCoordTo(point, region.GetMatrix());
}

// Frames whose layers weigh alike, nothing (a geometry outside the
// palette, none, a scale of 0) or less than nothing (a mirrored layer), as
// few as are searched whole and as many as are guided, and frames of odd
// scales; each layer 100 below the one before.
TEST(BornRegionSearch, EveryDrawInAFrameOfTiesAndZerosPlacesAsAWalk) {
    Held<CGERenderer> renderer(new CGERenderer());
    Held<CGExpSimpleGeometryR> tied(MeshOfAreas(renderer.get(), kTiedAreas));  // 16
    Held<CGExpSimpleGeometryR> unit(MakeTriangles(renderer.get(), u"unit", {OfArea(1, 0)}));
    Held<CGExpSimpleGeometryR> stranger(MakeTriangles(renderer.get(), u"stranger", {OfArea(1, 0)}));
    struct Layer {
        CGExpSimpleGeometryR* geometry;
        float scaleX;
    };
    struct Frame {
        const char* name;
        std::vector<Layer> layers;
        float scaleY = 1.0f;
    };
    const std::vector<Layer> ties{{unit.get(), 0.0f}, {tied.get(), 1.0f}, {stranger.get(), 1.0f},
                                  {nullptr, 1.0f},    {unit.get(), 4.0f}, {unit.get(), 0.0f},
                                  {tied.get(), 0.5f}, {unit.get(), 4.0f}};
    std::vector<Layer> guidedTies = ties;
    guidedTies.insert(guidedTies.end(), ties.begin(), ties.end());
    const Frame frames[] = {
        {"ties and zeros", ties},
        {"ties and zeros, guided", guidedTies},
        {"a mirrored layer", {{unit.get(), 2.0f}, {tied.get(), -0.25f}, {unit.get(), 2.0f}, {tied.get(), 0.5f}}},
        {"an infinite scale", {{unit.get(), 1.0f}, {tied.get(), kInf}, {unit.get(), 1.0f}}},
        {"a NaN scale", {{unit.get(), 1.0f}, {tied.get(), kNaN}, {unit.get(), 1.0f}}},
        {"a frame scale of 0", {{unit.get(), 1.0f}, {tied.get(), 1.0f}}, 0.0f},
    };
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.name);
        Held<CGSpriteAnimation> animation(new CGSpriteAnimation());
        animation->InsertGeometry(tied.get());
        animation->InsertGeometry(unit.get());
        CGSpriteAnimFrame* frame = spritetest::AddFrame(*animation.get(), 1.0f);
        frame->m_vScale.y = f.scaleY;
        for (size_t i = 0; i < f.layers.size(); ++i) {
            const CGVector3 at{0.0f, 100.0f * static_cast<float>(i), 0.0f};
            spritetest::AddLayer(*frame, f.layers[i].geometry, at)->m_vScale.x = f.layers[i].scaleX;
        }
        CGAnimPSBornRegion region;
        region.SetAnimation(animation.get());
        ExpectEveryDrawPlacedAsWalked(region, [&] { return WalkedFramePoint(region); });
    }
}

// The layers are weighed once for a frame; a frame that gains a layer
// after births were made in it is weighed again, so the births that follow
// reach the new layer as a walk does.
TEST(BornRegionSearch, AFrameThatGainsALayerIsWeighedAgain) {
    Held<CGERenderer> renderer(new CGERenderer());
    Held<CGExpSimpleGeometryR> unit(MakeTriangles(renderer.get(), u"unit", {OfArea(1, 0)}));
    Held<CGSpriteAnimation> animation(new CGSpriteAnimation());
    animation->InsertGeometry(unit.get());
    CGSpriteAnimFrame* frame = spritetest::AddFrame(*animation.get(), 1.0f);
    spritetest::AddLayer(*frame, unit.get());
    CGAnimPSBornRegion region;
    region.SetAnimation(animation.get());
    CGVector3 first;
    region.GetRandomPoint(first);
    spritetest::AddLayer(*frame, unit.get(), {0.0f, 100.0f, 0.0f})->m_vScale.x = 3.0f;
    ExpectEveryDrawPlacedAsWalked(region, [&] { return WalkedFramePoint(region); });
}

}  // namespace
}  // namespace KV3
