// What the two balloons (the message balloon and the balloon container) share: the tile frame's settings and
// texture, their reset and copy, the record runs they both write, the tile-size check and the frame's drawing.
#pragma once
#include <cstdint>

#include "foundation/CGString.h"
#include "foundation/CRefCounter.h"

namespace KV3 {

class CGERenderer;
class CGERTexture;
class CRecordTransfer;
struct CGRect;

// The tile frame a balloon draws around its body: the atlas (by name, with
// its size), the tile size, colours and margins, the tail, the centre pieces
// and the additional corners, and the delay both kinds keep beside them.
class CGUIBalloonFrame {
public:
    void ReleaseTexture();
    CGERTexture* PeekTexture() const { return m_pTexture.Peek(); }
    // The tail position, clamped to [0, 1].
    void SetAppendixPos(float position);
    // The number of draw calls the last frame took (0 before any).
    int32_t GetLastFrameDraws() const { return m_nLastFrameDraws; }

    float m_fDelayComplete = 0.0f;
    int32_t m_nTileSize = 32;
    CGString m_strTexName;
    float m_fTexWidth = 1.0f;
    float m_fTexHeight = 1.0f;
    uint32_t m_dwBackColor = 0xFFFFFFFFu;
    uint32_t m_dwBorderColor = 0xFFFFFFFFu;
    float m_fBorderMarginH = 0.0f;
    float m_fBorderMarginV = 0.0f;
    bool m_blEnableAddCorner = false;
    int32_t m_nAddCornerDX = 0;
    int32_t m_nAddCornerDY = 0;
    bool m_blFullScreenRect = true;
    int32_t m_nAppendixType = 0;
    float m_fAppendixPos = 0.5f;
    bool m_blEnableTopCenter = false;
    bool m_blEnableBtmCenter = false;
    int32_t m_nCenterDX = 0;
    int32_t m_nCenterDY = 0;

protected:
    // The atlas of the texture name from the data folder, with its size.
    void TakeTexture(CGERenderer* renderer);
    // On a pass over the managed resources: the atlas let go of and, with a
    // renderer and a texture name, taken again.
    void RetakeTexture(CGERenderer* renderer, int32_t type);
    // On a pass over the managed resources: the atlas let go of.
    void DropTexture(int32_t type);
    // The atlas released; delay, tile size, horizontal margin, tail,
    // additional corners and centre pieces back to their defaults (the
    // names, colours, vertical margin and full-screen flag stay).
    void ResetFrame();
    // Every setting and the atlas of another balloon.
    void CopyFrameFrom(const CGUIBalloonFrame& other);
    // Delay, tile size, texture name, the int32 add-corner flag and its two
    // offsets.
    bool TransferTiles(CRecordTransfer& t);
    // The tail type and position.
    bool TransferAppendix(CRecordTransfer& t);
    // The two centre-piece bytes and their two offsets.
    bool TransferCentres(CRecordTransfer& t);
    // A tile size other than 16, 32, 64 or 128 becomes 32, with a log line
    // naming the reader and the control.
    void CheckTileSize(const char16_t* reader, const char16_t* id);
    // The frame around `body` in the given colours; the draw count kept.
    void DrawFrame(CGERenderer* renderer, const CGRect& body, uint32_t fill, uint32_t frame);

private:
    CGCountedRef<CGERTexture> m_pTexture;
    int32_t m_nLastFrameDraws = 0;
};

}  // namespace KV3
