/*
 * Keeps the settings and the atlas of a tiled frame and draws the frame from them. An owner runs
 * the Transfer functions in the order of its own record, has the tile size checked, and then takes
 * the texture, which needs the name already read. During passes over managed resources the atlas
 * is let go of and taken again by that name. DrawFrame gathers the settings into one look and
 * hands it to the tile drawing.
 */
#include "gui/CGUIBalloonFrame.h"

#include <algorithm>

#include "foundation/CGRect.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "gui/CGUITileFrame.h"
#include "gui/GUIDefs.h"
#include "render/CGERTexture.h"
#include "render/CGERenderer.h"

namespace KV3 {

void CGUIBalloonFrame::ReleaseTexture() { m_pTexture.Release(); }

void CGUIBalloonFrame::SetAppendixPos(float position) { m_fAppendixPos = std::clamp(position, 0.0f, 1.0f); }

// The renderer must not be null. The old atlas goes first, so a failed load leaves none at all.
void CGUIBalloonFrame::TakeTexture(CGERenderer* renderer) {
    m_pTexture.Release();
    // The texture name is looked up from the data folder, so the folder must be set before
    // GetTexture.
    renderer->ChangeToDataFolder();
    const auto filter = static_cast<uint32_t>(renderer->GetDefaultTexturePool());
    m_pTexture.Adopt(renderer->GetTexture(plat::gfx::Format::A8R8G8B8, filter, plat::gfx::Pool::Managed, filter, true,
                                          m_strTexName.GetText(), nullptr));
    plat::gfx::SurfaceDesc desc;
    // On a failure the width and height keep their earlier values.
    if (!m_pTexture || !m_pTexture->GetDesc(&desc)) return;
    m_fTexWidth = static_cast<float>(desc.width);
    m_fTexHeight = static_cast<float>(desc.height);
}

void CGUIBalloonFrame::RetakeTexture(CGERenderer* renderer, int32_t type) {
    if (type != GUIResource_Managed) return;
    ReleaseTexture();
    if (renderer && m_strTexName.IsNotEmpty()) TakeTexture(renderer);
}

void CGUIBalloonFrame::DropTexture(int32_t type) {
    if (type == GUIResource_Managed) ReleaseTexture();
}

void CGUIBalloonFrame::ResetFrame() {
    ReleaseTexture();
    m_fDelayComplete = 0.0f;
    m_nTileSize = 32;
    m_fBorderMarginH = 0.0f;
    m_nAppendixType = 0;
    m_fAppendixPos = 0.5f;
    m_blEnableAddCorner = false;
    m_nAddCornerDX = m_nAddCornerDY = 0;
    m_blEnableTopCenter = m_blEnableBtmCenter = false;
    m_nCenterDX = m_nCenterDY = 0;
}

void CGUIBalloonFrame::CopyFrameFrom(const CGUIBalloonFrame& other) {
    m_fDelayComplete = other.m_fDelayComplete;
    m_nTileSize = other.m_nTileSize;
    // The atlas is shared by count and not loaded again, so its size is copied along with it
    // below. The draw count is not copied.
    m_pTexture.Assign(other.m_pTexture.Peek());
    m_strTexName.Assign(other.m_strTexName);
    m_fTexWidth = other.m_fTexWidth;
    m_fTexHeight = other.m_fTexHeight;
    m_dwBackColor = other.m_dwBackColor;
    m_dwBorderColor = other.m_dwBorderColor;
    m_fBorderMarginH = other.m_fBorderMarginH;
    m_fBorderMarginV = other.m_fBorderMarginV;
    m_blEnableAddCorner = other.m_blEnableAddCorner;
    m_nAddCornerDX = other.m_nAddCornerDX;
    m_nAddCornerDY = other.m_nAddCornerDY;
    m_blFullScreenRect = other.m_blFullScreenRect;
    m_nAppendixType = other.m_nAppendixType;
    m_fAppendixPos = other.m_fAppendixPos;
    m_blEnableTopCenter = other.m_blEnableTopCenter;
    m_blEnableBtmCenter = other.m_blEnableBtmCenter;
    m_nCenterDX = other.m_nCenterDX;
    m_nCenterDY = other.m_nCenterDY;
}

// The order of the calls is the stored format, and the chain stops at the first failure. The
// corner flag takes an int32 here, while the centre flags in TransferCentres take a byte each.
bool CGUIBalloonFrame::TransferTiles(CRecordTransfer& t) {
    return t.Float(m_fDelayComplete) && t.Int32(m_nTileSize) && t.String(m_strTexName) &&
           t.Bool32(m_blEnableAddCorner) && t.Int32(m_nAddCornerDX) && t.Int32(m_nAddCornerDY);
}

bool CGUIBalloonFrame::TransferAppendix(CRecordTransfer& t) {
    return t.Int32(m_nAppendixType) && t.Float(m_fAppendixPos);
}

bool CGUIBalloonFrame::TransferCentres(CRecordTransfer& t) {
    return t.Bool(m_blEnableTopCenter) && t.Bool(m_blEnableBtmCenter) && t.Int32(m_nCenterDX) &&
           t.Int32(m_nCenterDY);
}

// Meant to run right after a record is read, before the size is used for drawing: a stored 48, for
// example, is logged and becomes 32.
void CGUIBalloonFrame::CheckTileSize(const char16_t* reader, const char16_t* id) {
    if (GUITile_IsValidSize(m_nTileSize)) return;
    GLog_Write(nullptr, u"%s: \"%s\" has the tile size %d; 32 is used", reader, id, m_nTileSize);
    m_nTileSize = 32;
}

// The colours come from the caller, so an owner can scale them by its opacity while the stored
// ones stay as set. Without an atlas the look carries a null texture.
void CGUIBalloonFrame::DrawFrame(CGERenderer* renderer, const CGRect& body, uint32_t fill, uint32_t frame) {
    SGUIFrameLook look;
    look.texture = m_pTexture.Peek();
    look.tileSize = m_nTileSize;
    look.texWidth = m_fTexWidth;
    look.texHeight = m_fTexHeight;
    look.appendixType = m_nAppendixType;
    look.appendixPos = m_fAppendixPos;
    look.topCenter = m_blEnableTopCenter;
    look.bottomCenter = m_blEnableBtmCenter;
    look.centerDX = m_nCenterDX;
    look.centerDY = m_nCenterDY;
    look.addCorners = m_blEnableAddCorner;
    look.addCornerDX = m_nAddCornerDX;
    look.addCornerDY = m_nAddCornerDY;
    m_nLastFrameDraws = GUITile_DrawFrame(renderer, look, body, fill, frame);
}

}  // namespace KV3
