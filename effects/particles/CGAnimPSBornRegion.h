#pragma once
#include <cstdint>
#include <vector>

#include "effects/particles/CGPSBornRegion.h"
#include "effects/particles/CRunningSumGuide.h"
#include "effects/sprites/CGSpriteAnimFrame.h"
#include "effects/sprites/CGSpriteAnimFrameLayer.h"
#include "effects/sprites/CGSpriteAnimation.h"
#include "foundation/CGArray.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRefCounter.h"

namespace KV3 {

class CGExpSimpleGeometryR;

// Kind 3: the geometry of a sprite animation's current frame. Every
// geometry of the animation's palette gets a table of summed triangle areas
// when the animation is set; a birth weighs the frame's layers by the areas
// of their geometries and their scales, picks a layer, then a triangle.
// The layers' weights, their running sums and placements depend on the
// frame alone: they are worked out at the first birth in a frame (again
// when another frame has become current or the animation was set), and
// each birth picks its layer and its triangle by guided binary searches.
// The particle system advances the animation with its steps and rewinds it
// on reset, so births follow the frames.
//
// Own record part: int32 version (1), int32 animation present, the
// animation's file record when present.
class CGAnimPSBornRegion : public CGPSBornRegion {
public:
    static constexpr int32_t kRecordVersion = 1;
    static constexpr int32_t kGrowStep = 8;

    // The summed face areas of one palette geometry, and their guide.
    struct SAreaTable {
        int32_t nGeometryIndex = -1;
        float fTotalArea = 0.0f;
        CGArray<float> arrAreas{kGrowStep};
        CRunningSumGuide guide;
    };

    CGAnimPSBornRegion();
    ~CGAnimPSBornRegion() override;

    // Drops the animation and the area tables.
    void Clear() override;
    bool RenderDebug(CGERenderer* renderer) override;
    CGVector3& GetRandomPoint(CGVector3& out) override;
    // False without animation or while it is paused; else the animation
    // advances by dt and the answer is true.
    bool Update(float dt) override;
    // Rewinds the animation (which also clears its paused flag).
    void Reset() override;
    bool Save(CGFile* file) override;
    bool Load(CGFile* file, CGERenderer* renderer) override;
    void CopyFrom(CGPSBornRegion* other) override;

    // Holds the animation (count raised) in place of the old one, takes the
    // material off every palette geometry, builds one area table per palette
    // geometry in palette order and resets the region; null leaves the
    // region without animation.
    void SetAnimation(CGSpriteAnimation* animation);
    CGSpriteAnimation* PeekAnimation() const { return m_pAnim.Peek(); }
    // The geometry's index in the animation's palette; -1 when it is not there.
    int32_t FindGeometryIndex(const CGExpSimpleGeometryR* geometry) const;
    int32_t GetAreaTableCount() const { return m_arrAreaTables.GetCount(); }
    // The table of the palette geometry of that index, or null.
    const SAreaTable* FindAreaTable(int32_t geometryIndex) const;

    int32_t GetPropertyCount() override;
    const char16_t* GetPropertyName(int32_t index) override;
    int32_t GetPropertyType(const char16_t* name) override;
    const char16_t* GetPropertyCaption(const char16_t* name) override;
    int32_t GetPropertyClassID(const char16_t* name) override;
    bool SetProperty(const char16_t* name, const CEditParamValue& value) override;
    bool GetProperty(const char16_t* name, CEditParamValue& value) override;

private:
    // One layer of the weighed frame: its area table (null: it weighs
    // nothing), the summed weights of the layers before it, its and the
    // frame's scales multiplied, and the placement of its geometry (the
    // geometry's world matrix, the layer's, the frame's).
    struct SLayerWeight {
        CGCountedRef<CGSpriteAnimFrameLayer> pLayer;
        const SAreaTable* pTable = nullptr;
        float fBefore = 0.0f;
        float fScale = 0.0f;
        CGMatrix mtrxPlacement;
    };

    void FreeAreaTables();
    // The area table of the layer's geometry, or null.
    const SAreaTable* TableOfLayer(const CGSpriteAnimFrameLayer& layer) const;
    // Weighs the frame's layers unless it is the frame weighed last and
    // holds as many layers.
    void WeighFrame(CGSpriteAnimFrame& frame);
    // A point on the weighed frame's geometry before the region matrix; false
    // when no layer or triangle could be chosen.
    bool PointOnFrame(CGVector3& point) const;

    CGCountedRef<CGSpriteAnimation> m_pAnim;
    CGArray<SAreaTable*> m_arrAreaTables{kGrowStep};
    // The frame weighed last (null: none since the tables were built), the
    // weights of its layers in order, their sum, for each layer the most of
    // the summed weights through it and the layers before (a NaN sum, which
    // no r passes, as +inf), and their guide. The frame and its layers are
    // held: one the animation drops stays alive here, so no later frame takes
    // its place in memory and passes for it, and no weight points at a layer
    // gone.
    CGCountedRef<CGSpriteAnimFrame> m_pWeighedFrame;
    std::vector<SLayerWeight> m_arrLayerWeights;
    float m_fFrameWeight = 0.0f;
    std::vector<float> m_arrMostThrough;
    CRunningSumGuide m_layerGuide;
};

}  // namespace KV3
