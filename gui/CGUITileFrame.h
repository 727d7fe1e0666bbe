#pragma once
// The balloons' frame: pieces of a tile atlas laid over rects, written into
// one dynamic vertex buffer and drawn in as few triangle lists as its
// capacity allows.
#include <cstdint>

namespace KV3 {

class CGERDynamicVB;
class CGERenderer;
class CGERTexture;
struct CGRect;
struct CVertexCT1;

// How a balloon frame looks: its atlas, tile size, tail, centre pieces and
// additional corners.
struct SGUIFrameLook {
    CGERTexture* texture = nullptr;
    int32_t tileSize = 32;
    float texWidth = 1.0f;
    float texHeight = 1.0f;
    int32_t appendixType = 0;
    float appendixPos = 0.5f;
    bool topCenter = false;
    bool bottomCenter = false;
    int32_t centerDX = 0;
    int32_t centerDY = 0;
    bool addCorners = false;
    int32_t addCornerDX = 0;
    int32_t addCornerDY = 0;
};

// The tile sizes a balloon offers; any other size counts as 32.
bool GUITile_IsValidSize(int32_t size);
int32_t GUITile_SafeSize(int32_t size);

class CGUITileFrame {
public:
    static constexpr uint32_t kQuadBytes = 144;
    // A piece needing more cells than this is left out.
    static constexpr double kMaxCells = 65536.0;

    // Sets the textured draw states (the texture may be null) and locks the
    // renderer's next dynamic buffer; Draws() stays 0 when none is
    // available.
    CGUITileFrame(CGERenderer* renderer, CGERTexture* texture, int32_t tileSize, float texWidth, float texHeight);
    ~CGUITileFrame();
    CGUITileFrame(const CGUITileFrame&) = delete;
    CGUITileFrame& operator=(const CGUITileFrame&) = delete;

    // Covers the rect with T x T cells of the tile (column, row) from its
    // top-left, the last row and column cut to what remains and squeezing
    // the whole tile; mirroring swaps the tile's ends. Nothing for an
    // empty rect or one of more than kMaxCells cells.
    void Fill(const CGRect& rect, int32_t column, int32_t row, uint32_t color, bool mirrorH, bool mirrorV);
    // Draws what the buffer still holds; the number of draw calls made.
    int32_t Finish();

private:
    void Flush();

    CGERenderer* m_pRenderer;
    CGERDynamicVB* m_pBuffer = nullptr;
    CVertexCT1* m_pQuads = nullptr;
    uint32_t m_nCapacity = 0;
    uint32_t m_nCount = 0;
    float m_fTile;
    float m_fTexWidth;
    float m_fTexHeight;
    int32_t m_nDraws = 0;
};

// Draws the frame around the body: the inner fill, the four edges, the
// tail, the centre pieces, the corners with their additional corners. The
// number of draw calls made.
int32_t GUITile_DrawFrame(CGERenderer* renderer, const SGUIFrameLook& look, const CGRect& body, uint32_t fill,
                          uint32_t frame);

}  // namespace KV3
