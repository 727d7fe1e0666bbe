#pragma once
#include <cstdint>
#include <vector>

#include "foundation/CGRect.h"
#include "render/CGERBatchLevels.h"
#include "render/CGERGeometryBatch.h"
#include "render/CGERRectBatch.h"

namespace KV3 {

class CGERenderer;
class CGERTexture;
class CGExpSimpleGeometryR;

// A field of stars of one look, each drawn as its look and then its
// twinkle (a textured square about the star), star after star: the
// constellation's background. The twinkles overlap neighbouring stars, so
// the stars are drawn level by level (CGERBatchLevels), each level's looks
// in one batch and then its twinkles in another, which gives the pixels of
// the star-after-star order with a few draws instead of two per star. The
// storage is kept, so a field drawn every frame allocates nothing once its
// first frame is drawn.
class CStarFieldBatch {
public:
    // Queues a star at (x, y) whose twinkle square has half side `half` (a
    // negative half side mirrors the square, as DrawTexturedRect draws it).
    void Add(float x, float y, float half);
    // Draws the queued stars under the renderer's world matrix, as each
    // would be drawn by itself: `look` moved to the star (its alpha as set),
    // then, with a texture, the twinkle square in `color` under the world
    // matrix moved to the star. Empties the queue.
    void Draw(CGERenderer* renderer, CGExpSimpleGeometryR* look, CGERTexture* twinkle, uint32_t color);

private:
    struct SStar {
        float x;
        float y;
        float half;
        int32_t level;
    };
    // Gives each star its level; m_order then lists the stars level by
    // level and m_levelEnds where each level's run ends.
    void PlaceInLevels(CGExpSimpleGeometryR* look, bool twinkles);

    std::vector<SStar> m_stars;
    std::vector<CGRect> m_boxes;
    std::vector<uint32_t> m_order;
    std::vector<uint32_t> m_levelEnds;
    CGERBatchLevels m_levels;
    CGERGeometryBatch m_looks;
    CGERRectBatch m_twinkles;
};

}  // namespace KV3
