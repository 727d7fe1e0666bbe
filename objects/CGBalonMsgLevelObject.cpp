// The speech balloon: a text box on a frame of tiles, also the logic
// machine's modal dialog.
#include "objects/CGBalonMsgLevelObject.h"

#include <cmath>

#include "foundation/CGColor.h"
#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "objects/SecondStateStream.h"
#include "render/CGERBaseVB.h"
#include "render/CGERTexture.h"
#include "render/CGERenderer.h"
#include "render/CGImgFontR.h"
#include "render/CVertexCT1.h"
#include "render/GUIRender.h"
#include "scene/CGBasicLogicVariable.h"
#include "scene/CGLevelFrame.h"
#include "scene/LevelObjectClassIds.h"

namespace KV3 {
namespace {

// These flags are both the starting state and the base of the available set in the constructor.
// The two UILogic flags below are merely available, so a new balloon starts without them.
constexpr uint32_t kBalonMsgOwnFlags = EGLevObjFlags_Visible | EGLevObjFlags_Enable | EGLevObjFlags_Click |
                               EGLevObjFlags_CatchUI | EGLevObjFlags_WantTU | EGLevObjFlags_WantUI;
constexpr uint32_t kBalonMsgOwnAvailable = kBalonMsgOwnFlags | EGLevObjFlags_UILogicClick | EGLevObjFlags_UILogicDrag;
// The flags Activate makes available and sets when the balloon is turned into a dialog.
constexpr uint32_t kDialogFlags = EGLevObjFlags_WantUI | EGLevObjFlags_WantTU;
// Records before this version get WantDropObjects back.
constexpr int32_t kFirstVersionWithoutDrop = 3;
// How far PlaceAt moves the balloon from the point, in half body sizes.
constexpr float kPlaceDistance = 1.4f;

// A NaN fails both comparisons and comes out as 0, so the result lies in [0, 1] whatever comes in.
float ClampUnit(float value) {
    if (value > 1.0f) return 1.0f;
    return value >= 0.0f ? value : 0.0f;
}

// Works on its own copy of the rect, so the caller's stays as it was; z is not shifted.
CGRect Moved(CGRect rect, float dx, float dy) {
    rect.left += dx;
    rect.right += dx;
    rect.top += dy;
    rect.bottom += dy;
    return rect;
}

// Names and values pair up by position, here and in the appendix lists below, so an entry added to
// one array needs its partner at the same index in the other.
constexpr const char16_t* kTileSizeNames[] = {u"16 x 16", u"32 x 32", u"64 x 64", u"128 x 128"};
constexpr int32_t kTileSizeValues[] = {16, 32, 64, 128};
constexpr const char16_t* kAppendixNames[] = {u"None",        u"Left-Top",  u"Left-Bottom",
                                              u"Right-Top",   u"Right-Bottom", u"Top-Left",
                                              u"Top-Right",   u"Bottom-Left", u"Bottom-Right"};
constexpr int32_t kAppendixValues[] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
// The keys are the names of the property rows shown as nEPT_Enum; FindEnum looks the choices up by
// that name.
constexpr SEditChoices kEnums[] = {
    EditChoices(u"m_nTileSize", kTileSizeNames, kTileSizeValues),
    EditChoices(u"m_nAppendixType", kAppendixNames, kAppendixValues),
};

// Pairs of description and pattern, each NUL-terminated; the literal's own
// terminator ends the list.
constexpr char16_t kImageFileFilter[] =
    u"Image file *.jpg,*.bmp,*.png,*.tga\0*.jpg;*.bmp;*.png;*.tga\0All files *.*\0*.*\0";

}  // namespace

// Streams the quads of the frame pieces through one locked dynamic buffer:
// when the buffer is full it is drawn and locked again with discard.
class CGBalonMsgLevelObject::TileWriter {
public:
    // The batch size is two quads less than the buffer holds: room for 100 quads gives batches of
    // 98. A buffer with room for two or fewer gives capacity 0 and is not locked, which leaves
    // Ready() false.
    TileWriter(CGERenderer* renderer, CGERDynamicVB* buffer, float tile, float textureWidth, float textureHeight)
        : m_pRenderer(renderer), m_pBuffer(buffer), m_fTile(tile), m_fWidth(textureWidth), m_fHeight(textureHeight) {
        const uint32_t slots = buffer->GetSize() / kQuadBytes;
        m_nCapacity = slots > 2 ? slots - 2 : 0;
        if (m_nCapacity > 0) Lock();
    }

    // False when the buffer was too small or the lock gave no memory; DrawFrame then draws
    // nothing.
    bool Ready() const { return m_pQuads != nullptr; }
    bool Overflowed() const { return m_blOverflow; }

    // Covers the rect with quads at most one tile large, row by row from
    // the top, each showing the whole tile (c, r).
    void Piece(const CGRect& rect, int32_t column, int32_t row, uint32_t color, bool flipH, bool flipV) {
        // The negated comparisons turn away NaN sizes as well as empty and reversed rects.
        const double width = static_cast<double>(rect.right) - rect.left;
        const double height = static_cast<double>(rect.bottom) - rect.top;
        if (!(width > 0.0) || !(height > 0.0)) return;
        // Rounding up counts the partial tile at the end: 100 units with a tile of 32 give 3.125,
        // so 4 columns.
        const double columns = std::ceil(width / m_fTile);
        const double rows = std::ceil(height / m_fTile);
        // Tested in double before the casts to int32_t below, as a huge or non-finite count would
        // not fit. The piece is dropped whole and the overflow remembered, so that DrawFrame can
        // log it once the drawing is done.
        if (!(columns * rows <= kMaxQuadsPerPiece)) {
            m_blOverflow = true;
            return;
        }
        // Turns the tile's place on the sheet into texture coordinates: column 3 of 32-unit tiles
        // on a texture 128 wide runs from 96 / 128 = 0.75 to 1.0.
        float uL = static_cast<float>(column) * m_fTile / m_fWidth;
        float uR = (static_cast<float>(column) * m_fTile + m_fTile) / m_fWidth;
        float vT = static_cast<float>(row) * m_fTile / m_fHeight;
        float vB = (static_cast<float>(row) * m_fTile + m_fTile) / m_fHeight;
        // Swapping the two ends mirrors the picture while the quad's corners stay in place.
        if (flipH) std::swap(uL, uR);
        if (flipV) std::swap(vT, vB);
        const auto nRows = static_cast<int32_t>(rows);
        const auto nColumns = static_cast<int32_t>(columns);
        for (int32_t y = 0; y < nRows; ++y) {
            const float top = rect.top + static_cast<float>(y) * m_fTile;
            // The last row ends at the rect's edge instead of a full tile further. It still shows
            // the whole tile, so the picture is squeezed, not cut: with 100 units and tiles of 32,
            // the fourth is 4 units high. Columns work the same way.
            const float bottom = y + 1 < nRows ? top + m_fTile : rect.bottom;
            for (int32_t x = 0; x < nColumns; ++x) {
                const float left = rect.left + static_cast<float>(x) * m_fTile;
                const float right = x + 1 < nColumns ? left + m_fTile : rect.right;
                Quad({left, top, right, bottom, 0.0f}, color, uL, vT, uR, vB);
            }
        }
    }

    // Draws what is left; the buffer stays unlocked.
    void Finish() {
        // Nothing is locked when the first lock or a later one failed. Right after a full batch
        // the count is 0, so the fresh lock is merely released.
        if (!m_pQuads) return;
        m_pBuffer->Unlock();
        if (m_nCount > 0) m_pRenderer->DrawTriangleList(m_nCount * 2);
        m_pQuads = nullptr;
    }

private:
    // A failed lock leaves m_pQuads null, and Quad then drops what follows without drawing.
    void Lock() {
        m_pQuads = static_cast<CVertexCT1*>(m_pBuffer->LockDiscard(m_nCapacity * kQuadBytes));
        m_nCount = 0;
    }

    // Writes one rect as two triangles of three vertices, hence the step of 6 per quad and two
    // triangles per quad in the draw calls.
    void Quad(const CGRect& rect, uint32_t color, float uL, float vT, float uR, float vB) {
        if (!m_pQuads) return;
        CVertexCT1* quad = m_pQuads + m_nCount * 6;
        GUIRender_BuildRectQuad(quad, quad + 3, &rect, color, uL, vT, uR, vB);
        // Flushes as soon as the batch is full, so there is room for at least one more quad
        // whenever the buffer is locked. The buffer is unlocked before the draw reads from it.
        if (++m_nCount < m_nCapacity) return;
        m_pBuffer->Unlock();
        m_pRenderer->DrawTriangleList(m_nCount * 2);
        Lock();
    }

    CGERenderer* m_pRenderer;
    CGERDynamicVB* m_pBuffer;
    float m_fTile;
    float m_fWidth;
    float m_fHeight;
    // Capacity and count are in quads, not in vertices or bytes.
    uint32_t m_nCapacity = 0;
    uint32_t m_nCount = 0;
    CVertexCT1* m_pQuads = nullptr;
    bool m_blOverflow = false;
};

CGBalonMsgLevelObject::CGBalonMsgLevelObject()
    : CGTextBoxLevelObject(EGLevObjCLSID_BalonTextMessage, u"blmsg_", kBalonMsgOwnFlags, kBalonMsgOwnAvailable) {
    m_vPos = {150.0f, 150.0f, 150.0f};
}

// The qualified name pins the call to this class's CleanUp, as virtual dispatch in a destructor
// would not reach a derived class anyway.
CGBalonMsgLevelObject::~CGBalonMsgLevelObject() { CGBalonMsgLevelObject::CleanUp(); }

// Drops the texture and the renderer and puts the frame settings back to their defaults; the
// common part is cleaned last.
void CGBalonMsgLevelObject::CleanUp() {
    ReleaseTileTexture();
    CleanUpTextBox();
    m_nTileSize = 32;
    m_nAppendixType = kAppendixNone;
    m_fAppendixPos = 0.5f;
    m_blEnableAddCorner = 0;
    m_nAddCornerDX = 0;
    m_nAddCornerDY = 0;
    m_blEnableTopCenter = 0;
    m_blEnableBtmCenter = 0;
    m_nCenterDX = 0;
    m_nCenterDY = 0;
    m_pRenderer.Release();
    CGLevelObject::CleanUp();
}

// The caller receives a newly allocated object. A field added to this class has to be added here
// too, as the copy starts from a default balloon and is filled field by field.
CGLevelObject* CGBalonMsgLevelObject::Duplicate() {
    auto* copy = new CGBalonMsgLevelObject();
    copy->CopyTextBox(*this);
    copy->m_blModalDialog = m_blModalDialog;
    copy->m_blEnableAddCorner = m_blEnableAddCorner;
    copy->m_nAddCornerDX = m_nAddCornerDX;
    copy->m_nAddCornerDY = m_nAddCornerDY;
    copy->CGLevelObject::CopyFrom(this);
    copy->m_nTileSize = m_nTileSize;
    copy->m_nAppendixType = m_nAppendixType;
    copy->m_fAppendixPos = m_fAppendixPos;
    copy->m_strTexName.Assign(m_strTexName);
    copy->m_pRenderer.Assign(m_pRenderer.Peek());
    // The copy points at the same texture object instead of loading the file again, so the sizes
    // derived from that texture are copied along with it.
    copy->m_pTexture.Assign(m_pTexture.Peek());
    copy->m_fTextureWidth = m_fTextureWidth;
    copy->m_fTextureHeight = m_fTextureHeight;
    copy->m_strOnCloseVarName.Assign(m_strOnCloseVarName);
    copy->m_blGenerateVar = m_blGenerateVar;
    copy->m_blEnableTopCenter = m_blEnableTopCenter;
    copy->m_blEnableBtmCenter = m_blEnableBtmCenter;
    copy->m_nCenterDX = m_nCenterDX;
    copy->m_nCenterDY = m_nCenterDY;
    copy->m_blModalDialogPosByTemplate = m_blModalDialogPosByTemplate;
    return copy;
}

// LoadTileTexture and PlaceAt need this renderer and do nothing without one; the sound manager is
// not used.
void CGBalonMsgLevelObject::SetResourceContext(CGERenderer* renderer, CGSndManager*) {
    m_pRenderer.Assign(renderer);
}

// Frame, icon and text are drawn in coordinates relative to m_vPos. The fade scale shares the
// matrix with the translation, so the balloon grows and shrinks about m_vPos without moving it.
// The early returns in DrawFrame stay inside that method, so the matrix pushed here is popped in
// every case.
bool CGBalonMsgLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    CGMatrix place;
    place.SetTranslationV(m_vPos);
    place.m[0][0] = m_fFadeScale;
    place.m[1][1] = m_fFadeScale;
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(place);
    renderer->ApplyTransforms();
    // With the depth test off, the order of drawing decides what covers what: frame, then icon,
    // then text.
    renderer->SetZEnable(false);
    // The object's effective alpha and the balloon's own m_fAlpha multiply: 0.5 and 0.5 leave a
    // quarter of each colour's alpha.
    const float alpha = GetEffectiveAlpha() * m_fAlpha;
    DrawFrame(renderer, ColorARGB_ScaleAlpha(m_dwBackColor, alpha), ColorARGB_ScaleAlpha(m_dwBorderColor, alpha));
    DrawIcon(renderer);
    DrawText(renderer, alpha);
    renderer->PopWorldMatrix();
    return true;
}

// The body in the back colour, then edges, appendix, centre pieces and
// corners in the border colour.
void CGBalonMsgLevelObject::DrawFrame(CGERenderer* renderer, uint32_t back, uint32_t border) {
    // A size of 0 would make the tile counts in Piece divide by zero. The flag keeps the message
    // from being written on each frame, and it is shared with the overflow message below, so
    // whichever comes first silences the other.
    if (m_nTileSize < 1) {
        if (!m_blTileWarningLogged) {
            GLog_Write(nullptr, u"CGBalonMsgLevelObject::Render() ->> \"%s\": tile size %d draws no tiles",
                       m_strName.GetText(), m_nTileSize);
        }
        m_blTileWarningLogged = true;
        return;
    }
    CGCountedRef<CGERDynamicVB> buffer;
    buffer.Adopt(renderer->GetNextDynamicVB());
    if (!buffer) return;
    // States, vertex format and stream must be set before the first piece, because the writer
    // draws in the middle of a piece when its buffer fills up.
    renderer->SetTexturedDrawStates(m_pTexture.Peek());
    renderer->SetVertexFmt();
    renderer->SetStreamSourceVB(buffer.Peek());
    const float tile = static_cast<float>(m_nTileSize);
    TileWriter writer(renderer, buffer.Peek(), tile, m_fTextureWidth, m_fTextureHeight);
    if (!writer.Ready()) return;
    // The sheet is read as a grid of tiles. Columns 0 to 2 of rows 0 to 2 hold the frame, with the
    // body at (1, 1), the edges beside it and the corners at the ends. Column 3 holds the side
    // appendix, the top or bottom appendix and the centre piece in rows 0, 1 and 2. Row 3 holds
    // the four corner ornaments. The frame lies outside the body rect, one tile wide.
    const CGRect& b = GetBodyRect();
    const float t = tile;
    writer.Piece(b, 1, 1, back, false, false);
    writer.Piece({b.left, b.top - t, b.right, b.top, 0.0f}, 1, 0, border, false, false);
    writer.Piece({b.left, b.bottom, b.right, b.bottom + t, 0.0f}, 1, 2, border, false, false);
    writer.Piece({b.left - t, b.top, b.left, b.bottom, 0.0f}, 0, 1, border, false, false);
    writer.Piece({b.right, b.top, b.right + t, b.bottom, 0.0f}, 2, 1, border, false, false);
    DrawAppendix(writer, border);
    // The centre pieces straddle the middle of the body: from 0 to 200 with a tile of 32, they
    // cover 84 to 116 before the offset.
    const float cx = (b.left + b.right) / 2.0f;
    const auto dx = static_cast<float>(m_nCenterDX);
    const auto dy = static_cast<float>(m_nCenterDY);
    if (m_blEnableTopCenter) {
        writer.Piece(Moved({cx - t / 2.0f, b.top - t, cx + t / 2.0f, b.top, 0.0f}, dx, dy), 3, 2, border, false,
                     false);
    }
    if (m_blEnableBtmCenter) {
        // Uses the same tile as the top, flipped, with dy negated: a positive m_nCenterDY moves
        // both pieces towards the body, while m_nCenterDX moves both the same way.
        writer.Piece(Moved({cx - t / 2.0f, b.bottom, cx + t / 2.0f, b.bottom + t, 0.0f}, dx, -dy), 3, 2, border,
                     false, true);
    }
    DrawCorners(writer, border);
    // Quads of the last, partly filled batch reach the screen through this call.
    writer.Finish();
    if (writer.Overflowed() && !m_blTileWarningLogged) {
        GLog_Write(nullptr, u"CGBalonMsgLevelObject::Render() ->> \"%s\": a piece needs more than %d tiles of %d",
                   m_strName.GetText(), static_cast<int32_t>(kMaxQuadsPerPiece), m_nTileSize);
        m_blTileWarningLogged = true;
    }
}

void CGBalonMsgLevelObject::DrawAppendix(TileWriter& writer, uint32_t color) {
    const CGRect& b = GetBodyRect();
    const auto t = static_cast<float>(m_nTileSize);
    // Clamped here as well as in the setter, because loading writes m_fAppendixPos directly.
    const float p = ClampUnit(m_fAppendixPos);
    // The tile slides along the edge less its own length, so 0 and 1 put it flush with the ends.
    // On a body from 0 to 100 with a tile of 32, 0.5 gives 34 to 66.
    const float ya = b.top + (b.bottom - b.top - t) * p;
    const float xa = b.left + (b.right - b.left - t) * p;
    const CGRect left{b.left - t, ya, b.left, ya + t, 0.0f};
    const CGRect right{b.right, ya, b.right + t, ya + t, 0.0f};
    const CGRect top{xa, b.top - t, xa + t, b.top, 0.0f};
    const CGRect bottom{xa, b.bottom, xa + t, b.bottom + t, 0.0f};
    // The type chooses the edge and the mirroring, while the place along the edge comes from
    // m_fAppendixPos alone. Left-Top and Left-Bottom thus share one rect and differ in the
    // vertical flip. The sheet's tiles are drawn unflipped for Right-Top and Bottom-Left. None and
    // unknown values draw nothing.
    switch (m_nAppendixType) {
        case kAppendixLeftTop: writer.Piece(left, 3, 0, color, true, false); break;
        case kAppendixLeftBottom: writer.Piece(left, 3, 0, color, true, true); break;
        case kAppendixRightTop: writer.Piece(right, 3, 0, color, false, false); break;
        case kAppendixRightBottom: writer.Piece(right, 3, 0, color, false, true); break;
        case kAppendixTopLeft: writer.Piece(top, 3, 1, color, false, true); break;
        case kAppendixTopRight: writer.Piece(top, 3, 1, color, true, true); break;
        case kAppendixBottomLeft: writer.Piece(bottom, 3, 1, color, false, false); break;
        case kAppendixBottomRight: writer.Piece(bottom, 3, 1, color, true, false); break;
        default: break;
    }
}

// Each corner, then its extra ornament moved inwards when enabled.
void CGBalonMsgLevelObject::DrawCorners(TileWriter& writer, uint32_t color) {
    const CGRect& b = GetBodyRect();
    const auto t = static_cast<float>(m_nTileSize);
    const auto dx = static_cast<float>(m_nAddCornerDX);
    const auto dy = static_cast<float>(m_nAddCornerDY);
    // The signs sx and sy point from the corner towards the body, and extraColumn is the
    // ornament's column in row 3 of the sheet.
    struct SCorner {
        CGRect rect;
        int32_t column;
        float sx, sy;
        int32_t extraColumn;
    };
    // Clockwise from the top left. With offsets 5 and 3 the top left ornament moves by (5, 3) and
    // the bottom right one by (-5, -3); negative offsets move them outwards.
    const SCorner corners[] = {
        {{b.left - t, b.top - t, b.left, b.top, 0.0f}, 0, 1.0f, 1.0f, 0},
        {{b.right, b.top - t, b.right + t, b.top, 0.0f}, 2, -1.0f, 1.0f, 1},
        {{b.right, b.bottom, b.right + t, b.bottom + t, 0.0f}, 2, -1.0f, -1.0f, 2},
        {{b.left - t, b.bottom, b.left, b.bottom + t, 0.0f}, 0, 1.0f, -1.0f, 3},
    };
    // The sheet row of each corner tile, in the same order as the corners above.
    const int32_t rows[] = {0, 0, 2, 2};
    for (int32_t i = 0; i < 4; ++i) {
        const SCorner& corner = corners[i];
        writer.Piece(corner.rect, corner.column, rows[i], color, false, false);
        if (!m_blEnableAddCorner) continue;
        writer.Piece(Moved(corner.rect, corner.sx * dx, corner.sy * dy), corner.extraColumn, 3, color, false, false);
    }
}

// A dialog counts as alive after Close until IsShown turns false. A balloon that is not modal, or
// was not closed through Close, stays alive here even when hidden.
bool CGBalonMsgLevelObject::IsAlive() { return !(m_blModalDialog && m_blClosing && !IsShown()); }

// Gives the same depth as HitTest reports, including kFrontZ for dialogs and full-screen balloons.
float CGBalonMsgLevelObject::GetZ() {
    if (m_blFullScreenRect || m_blModalDialog) return kFrontZ;
    return m_vPos.z + GetBodyRect().z;
}

// A dialog or full-screen balloon is hit at every point, so clicks beside the text reach it too.
// Otherwise the body counts, edges included, without the frame tiles around it: a body from 0 to
// 100 at x 150 is hit from 150 to 250. The depth pointer may be null.
bool CGBalonMsgLevelObject::HitTest(float x, float y, float* z) {
    if (m_blFullScreenRect || m_blModalDialog) {
        if (z) *z = kFrontZ;
        return true;
    }
    const CGRect& body = GetBodyRect();
    if (x < body.left + m_vPos.x || x > body.right + m_vPos.x) return false;
    if (y < body.top + m_vPos.y || y > body.bottom + m_vPos.y) return false;
    if (z) *z = body.z + m_vPos.z;
    return true;
}

// Font and icon are told of each resource type and decide for themselves; the tile texture is
// reloaded for managed resources, matching its release in OnFreeResources.
void CGBalonMsgLevelObject::OnRecreateResources(CGERenderer* renderer, int32_t type) {
    if (CGImgFontR* font = PeekFont()) font->OnCreateResources(type, renderer);
    if (CGLevelObject* icon = PeekIcon()) icon->OnRecreateResources(renderer, type);
    if (type == kManagedResources) LoadTileTexture();
}

void CGBalonMsgLevelObject::OnFreeResources(CGERenderer* renderer, int32_t type) {
    if (CGImgFontR* font = PeekFont()) font->OnReleaseResources(type);
    if (CGLevelObject* icon = PeekIcon()) icon->OnFreeResources(renderer, type);
    if (type == kManagedResources) ReleaseTileTexture();
}

void CGBalonMsgLevelObject::OnLoadResources() {
    if (CGLevelObject* icon = PeekIcon()) icon->OnLoadResources();
    LoadTileTexture();
}

// The old texture goes first, so an empty name, a lacking renderer or a failed load leaves the
// balloon without one.
bool CGBalonMsgLevelObject::LoadTileTexture() {
    ReleaseTileTexture();
    if (!m_pRenderer || !m_strTexName.IsNotEmpty()) return false;
    CGERenderer* renderer = m_pRenderer.Peek();
    renderer->ChangeToDataFolder();
    const auto filter = static_cast<uint32_t>(renderer->GetDefaultTexturePool());
    m_pTexture.Adopt(renderer->GetTexture(plat::gfx::Format::A8R8G8B8, filter, plat::gfx::Pool::Managed, filter,
                                          true, m_strTexName.GetText(), nullptr));
    if (!m_pTexture) return false;
    // The level-0 size: the image's size over the part of the texture it
    // covers.
    const CGVector2 covered = m_pTexture->GetUVScale();
    // An image 100 wide that covers 0.78125 of its texture gives 128. Rounding removes the float
    // error of the division, and a zero scale leaves the earlier size in place. The tile
    // coordinates are divided by these sizes.
    if (covered.x > 0.0f && covered.y > 0.0f) {
        m_fTextureWidth = std::round(static_cast<float>(m_pTexture->GetImageWidth()) / covered.x);
        m_fTextureHeight = std::round(static_cast<float>(m_pTexture->GetImageHeight()) / covered.y);
    }
    return true;
}

void CGBalonMsgLevelObject::ReleaseTileTexture() { m_pTexture.Release(); }

// Asking changes state. While the delay countdown is at 0 or above the answer is true; after that
// a modal dialog answers true once, sets the latch and answers false from then on as long as the
// latch is set.
bool CGBalonMsgLevelObject::CapturesMouse() {
    if (m_fDelayCountdown >= 0.0f) return true;
    if (!m_blModalDialog || m_blClickLatch) return false;
    m_blClickLatch = 1;
    return true;
}

// The click is reported as handled whether or not it closes anything. During a running delay a
// dialog stays open, so it cannot be clicked away too early.
bool CGBalonMsgLevelObject::OnMouseLBtnDown(float, float, uint32_t) {
    if (!(m_fDelayCountdown > 0.0f) && m_blModalDialog) Close();
    return true;
}

void CGBalonMsgLevelObject::Activate() {
    m_nAvailableFlags |= kDialogFlags;
    // Worked out before the flags are merged, so OnFlagsChanged hears of the bits that really
    // changed: if WantUI was already set, it gets WantTU alone. The modal flag is set before that
    // call, so the handler already finds a dialog.
    const uint32_t newlySet = kDialogFlags & ~m_nFlags;
    m_nFlags |= kDialogFlags;
    m_blModalDialog = 1;
    OnFlagsChanged(newlySet, 0);
}

bool CGBalonMsgLevelObject::Close() {
    // A second call finds the Visible flag gone and returns false, so the close variable is set
    // once per closing.
    if (!m_blModalDialog || !(m_nFlags & EGLevObjFlags_Visible)) return false;
    // Set before the balloon is hidden, because IsAlive needs both to let the dialog end.
    m_blClosing = 1;
    SetFlags(0, EGLevObjFlags_Visible);
    SetCloseVariable();
    return true;
}

// The first frame up the chain that knows the variable sets it true.
void CGBalonMsgLevelObject::SetCloseVariable() {
    // With no name, no frame or no matching variable, the dialog closes without setting anything.
    if (!m_strOnCloseVarName.IsNotEmpty()) return;
    CGCountedRef<CGLevelFrame> frame;
    frame.Adopt(GetFrameRef());
    for (CGLevelFrame* at = frame.Peek(); at; at = at->PeekParent()) {
        CGCountedRef<CGBasicLogicVariable> variable;
        variable.Adopt(at->FindVariable(m_strOnCloseVarName.GetText()));
        if (!variable) continue;
        variable->SetValue(true);
        // Stopping at the first match leaves a variable of the same name in an outer frame
        // untouched.
        return;
    }
}

// Puts the balloon on the side of the point that faces the middle of the design area, with the
// appendix on the edge towards the point. For a design size of 1024 x 768, the point (100, 100), a
// body of 200 x 100 and a tile of 32, the half sizes become 140 and 70 and the position (240,
// 202). The tile is added vertically because the appendix sits on the top or bottom edge.
void CGBalonMsgLevelObject::PlaceAt(float x, float y) {
    if (!m_pRenderer) return;
    const CGERDeviceSettings& settings = m_pRenderer->GetSettings();
    const auto halfW = static_cast<float>(settings.nDesignWidth / 2);
    const auto halfH = static_cast<float>(settings.nDesignHeight / 2);
    const CGRect& body = GetBodyRect();
    const float hw = kPlaceDistance * (body.right - body.left) / 2.0f;
    const float hh = kPlaceDistance * (body.bottom - body.top) / 2.0f;
    const auto t = static_cast<float>(m_nTileSize);
    const bool left = x < halfW;
    const bool upper = y < halfH;
    // Replaces the appendix type chosen before; a point exactly on the middle counts as right or
    // lower.
    m_nAppendixType = upper ? (left ? kAppendixTopLeft : kAppendixTopRight)
                            : (left ? kAppendixBottomLeft : kAppendixBottomRight);
    const float px = left ? x + hw : x - hw;
    const float py = upper ? y + t + hh : y - t - hh;
    SetPosition({px, py, 0.0f});
}

void CGBalonMsgLevelObject::SetAppendixPos(float position) { m_fAppendixPos = ClampUnit(position); }

// Switching off clears the modal flag and leaves WantUI set. Unlike Activate, switching on does
// not touch WantTU.
void CGBalonMsgLevelObject::SetModalDialog(bool modal) {
    m_blModalDialog = modal ? 1 : 0;
    if (!modal) return;
    m_nAvailableFlags |= EGLevObjFlags_WantUI;
    SetFlags(EGLevObjFlags_WantUI, 0);
}

// The fields after the delay; `all` reads every field whatever the version
// (the saved state).
bool CGBalonMsgLevelObject::TransferTail(CRecordTransfer& t, bool all) {
    // Reading and writing share this one sequence, so its order is the record's layout. New fields
    // go at the end behind a higher version; a field skipped for an old record keeps the value it
    // had.
    t.Int32(m_nTileSize);
    t.Int32(m_nAppendixType);
    t.Float(m_fAppendixPos);
    t.String(m_strTexName);
    if (all || t.From(2)) {
        // This flag travels through Bool32, unlike the other flags here, and comes back as 0 or 1.
        bool corners = m_blEnableAddCorner != 0;
        t.Bool32(corners);
        m_blEnableAddCorner = corners ? 1 : 0;
        t.Int32(m_nAddCornerDX);
        t.Int32(m_nAddCornerDY);
    }
    if (all || t.From(4)) t.Bool(m_blModalDialog);
    if (all || t.From(5)) t.String(m_strOnCloseVarName);
    if (all || t.From(6)) t.Bool(m_blGenerateVar);
    if (all || t.From(7)) {
        t.Bool(m_blEnableTopCenter);
        t.Bool(m_blEnableBtmCenter);
        t.Int32(m_nCenterDX);
        t.Int32(m_nCenterDY);
    }
    if (all || t.From(8)) t.Bool(m_blModalDialogPosByTemplate);
    return t.Ok();
}

bool CGBalonMsgLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    // A countdown is stored just while a delay is under way, and the version number tells Load
    // whether one follows.
    CRecordTransfer t = CRecordTransfer::Writer(*file, DelayUnderWay() ? kUnderWayVersion : kOwnVersion);
    return t.Version() && TransferHead(t) && TransferIconRecord(t, nullptr, nullptr, false) &&
           TransferDelay(t) && TransferTail(t, false) &&
           (!t.From(kUnderWayVersion) || TransferCountdown(t, true));
}

bool CGBalonMsgLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    const bool read = t.Version() && TransferHead(t) && TransferIconRecord(t, renderer, sound, loadResources) &&
                      TransferDelay(t) && TransferTail(t, false) &&
                      (!t.From(kUnderWayVersion) || TransferCountdown(t, true));
    // The icon may already have been read when a later field fails, so it is dropped before the
    // failure is reported.
    if (!read) {
        DropIcon();
        return false;
    }
    if (t.GetVersion() < kFirstVersionWithoutDrop) {
        // The flag goes into both masks, as it has to be available as well as set.
        m_nAvailableFlags |= EGLevObjFlags_WantDropObjects;
        m_nFlags |= EGLevObjFlags_WantDropObjects;
    }
    // The result is ignored: a missing tile texture does not fail the load.
    if (loadResources) LoadTileTexture();
    return true;
}

bool CGBalonMsgLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*state, kStateVersion);
    // Here the record holds just a word for the icon; the icon's own state follows after the
    // record, in both streams. LoadState must read in this same order.
    int32_t present = 0;
    if (!(t.Version() && TransferHead(t) && TransferIconWord(t, present) && TransferDelay(t) &&
          TransferTail(t, true) && TransferCountdown(t, false))) {
        return false;
    }
    if (!SecondState_Write(second, 1)) return false;
    return SaveIconState(state, second);
}

bool CGBalonMsgLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                                      bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    int32_t present = 0;
    // States older than kStateVersion carry no countdown, so it is read on that condition.
    if (!(t.Version() && TransferHead(t) && TransferIconWord(t, present) && TransferDelay(t) &&
          TransferTail(t, true) && (!t.From(kStateVersion) || TransferCountdown(t, false)))) {
        return false;
    }
    if (!SecondState_Read(second)) return false;
    if (!LoadIconState(present, state, second, renderer, sound, loadResources)) return false;
    if (loadResources && IsOpen(second)) LoadTileTexture();
    return true;
}

// The balloon's own choices are searched first, then those of the base class.
const SEditChoices* CGBalonMsgLevelObject::FindEnum(const char16_t* name) {
    const SEditChoices* own = EditChoices_Find(kEnums, name);
    return own ? own : CGLevelObject::FindEnum(name);
}

struct CGBalonMsgLevelObject::Rows {
    using O = CGBalonMsgLevelObject;
    static bool GetTexName(O& o, CEditParamValue& value) {
        // The size is passed in bytes because the filter contains NULs, and a length taken from
        // the text would stop at the first one.
        value.SetFileName(o.m_strTexName.GetText(), kImageFileFilter, sizeof kImageFileFilter);
        return true;
    }
    // Other value types are refused before anything changes. An accepted name is kept and reported
    // as success even if its texture does not load.
    static bool SetTexName(O& o, const CEditParamValue& value) {
        if (value.m_nType != nEPT_FileName && value.m_nType != nEPT_String) return false;
        o.m_strTexName.Assign(value.m_strValue);
        o.LoadTileTexture();
        return true;
    }
    // Attached to the tile size row, so an edit of the size reloads the texture.
    static void LoadTexture(void* owner) { static_cast<O*>(owner)->LoadTileTexture(); }
    static float AppendixPos(O& o) { return o.m_fAppendixPos; }
    // Goes through the setter for the clamping, as SetModal does for the flags that come with a
    // dialog.
    static void SetAppendixPos(O& o, float position) { o.SetAppendixPos(position); }
    static bool Modal(O& o) { return o.m_blModalDialog != 0; }
    static void SetModal(O& o, bool modal) { o.SetModalDialog(modal); }
};

// Joins the group's opening row, the rows shared by text boxes, the balloon's own and the closing
// row, in that order. The arrays are static, so the returned reference stays valid after the call.
const CPropertyRowTable& CGBalonMsgLevelObject::GetPropertyRows() {
    using R = TPropertyRows<CGBalonMsgLevelObject>;
    using O = CGBalonMsgLevelObject;
    static constexpr SPropertyRow kHead[] = {R::Group(u"TxtMsg Level Object")};
    static constexpr auto kShared = TextBoxRows<CGBalonMsgLevelObject>();
    static constexpr SPropertyRow kOwn[] = {
        EditRow_AnyTag(R::Custom<nEPT_FileName, Rows::GetTexName, Rows::SetTexName>(u"m_strTexName",
                                                                                     u"Tiles texture")),
        EditRow_ShownAs(R::Field<nEPT_Int, &O::m_nTileSize>(u"m_nTileSize", u"TexTile size"), nEPT_Enum)
            .Then(Rows::LoadTexture),
        EditRow_ShownAs(R::Field<nEPT_Int, &O::m_nAppendixType>(u"m_nAppendixType", u"Appendix type"), nEPT_Enum),
        R::Access<nEPT_Float, Rows::AppendixPos, Rows::SetAppendixPos>(u"m_fAppendixPos", u"Appendix pos [0, 1]"),
        R::Field<nEPT_Bool, &O::m_blEnableAddCorner>(u"m_blEnableAddCorner", u"Enable Add Corners"),
        R::Field<nEPT_Int, &O::m_nAddCornerDX>(u"m_nAddCornerDX", u"Add Corner DX"),
        R::Field<nEPT_Int, &O::m_nAddCornerDY>(u"m_nAddCornerDY", u"Add Corner DY"),
        R::Field<nEPT_Bool, &O::m_blEnableTopCenter>(u"m_blEnableTopCenter", u"Enable Top Center"),
        R::Field<nEPT_Bool, &O::m_blEnableBtmCenter>(u"m_blEnableBtmCenter", u"Enable Bottom Center"),
        R::Field<nEPT_Int, &O::m_nCenterDX>(u"m_nCenterDX", u"Center DX"),
        R::Field<nEPT_Int, &O::m_nCenterDY>(u"m_nCenterDY", u"Center DY"),
        R::Access<nEPT_Bool, Rows::Modal, Rows::SetModal>(u"m_blModalDialog", u"Modal Dialog"),
        R::Field<nEPT_String, &O::m_strOnCloseVarName>(u"m_strOnCloseVarName", u"OnClose Var Name"),
        R::Field<nEPT_Bool, &O::m_blGenerateVar>(u"m_blGenerateVar", u"Generate Var"),
        R::Field<nEPT_Bool, &O::m_blModalDialogPosByTemplate>(u"m_blModalDialogPosByTemplate",
                                                               u"Modal Dialog Pos By Template"),
    };
    static constexpr SPropertyRow kTail[] = {R::End(u"__TxtMsg Level Object")};
    static constexpr auto kRows = PropertyRows_Join(kHead, kShared, kOwn, kTail);
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
