// The renderer's immediate drawing: the dynamic vertex buffers handed out in
// turn, the fixed-function state sets and the draw routines for lines,
// frames, textured rectangles and triangle arrays.
#include <algorithm>
#include <cstring>

#include "foundation/GLog.h"
#include "foundation/MathConvert.h"
#include "platform/gfx/Device.h"
#include "render/CGERBaseVB.h"
#include "render/CGERMaterial.h"
#include "render/CGERRectBatch.h"
#include "render/CGERRectFrameLines.h"
#include "render/CGERTexturedLineCorners.h"
#include "render/CGERenderer.h"
#include "render/CGERTexture.h"
#include "render/CGImgRect.h"

namespace KV3 {
namespace {

using plat::gfx::PrimitiveType;
using plat::gfx::RenderState;
using plat::gfx::StageState;

// Serves both the byte counts and the stream source, so buffers drawn here must hold CVertexCT1
// and nothing else, laid out as kVertexFvf describes.
constexpr uint32_t kVertexStride = sizeof(CVertexCT1);

// Whole pixels toward zero.
float Trunc(float value) { return static_cast<float>(Math_TruncToInt(value)); }

CVertexCT1 Vertex(float x, float y, float z, uint32_t color, float u = 0.0f, float v = 0.0f) {
    return CVertexCT1{x, y, z, color, u, v};
}

// The four lines of a frame (l, t) - (r, b): left, bottom, right, top.
CVertexCT1* AppendFrame(CVertexCT1* out, float l, float t, float r, float b, float z, uint32_t color) {
    const CVertexCT1 lt = Vertex(l, t, z, color), lb = Vertex(l, b, z, color);
    const CVertexCT1 rb = Vertex(r, b, z, color), rt = Vertex(r, t, z, color);
    // A line list shares no vertices between lines, so each corner appears twice: once as the end
    // of a line and once as the start of the next.
    const CVertexCT1 lines[8] = {lt, lb, lb, rb, rb, rt, rt, lt};
    // The position behind the eight vertices is returned, which lets callers append several frames
    // to one array.
    return std::copy(std::begin(lines), std::end(lines), out);
}

// How far an inner texture coordinate lies from the edge: the border's share
// of the span, at most half of it (a rectangle without size gives half).
float InnerOffset(float span, float border, float size) {
    const float half = span / 2.0f;
    if (size == 0.0f) return half;
    // With span 1, border 10 and size 100 the offset is 0.1. A border of 80 would give 0.8 and is
    // cut to 0.5, so the offsets from two opposite edges meet in the middle and don't cross.
    return std::min(half, span * border / size);
}

}  // namespace

// ---- Buffers and vertex formats ----

CGERDynamicVB* CGERenderer::GetNextDynamicVB() {
    // The counter moves before it is used: from 0, the first buffer handed out is slot 1, and slot
    // 0 comes at the end of the round. Taking turns keeps a draw from rewriting the buffer that
    // the draw before it has just used. The draw routines release what they get from here.
    ++m_nDynamicVBCounter;
    return m_arrDynamicVB[m_nDynamicVBCounter % kDynamicVBCount].Get();
}

// Looks at a slot without advancing the turn, so asking for a buffer doesn't change which one the
// next draw receives.
CGERDynamicVB* CGERenderer::GetDynamicVB(int32_t index) const {
    if (index < 0 || index >= kDynamicVBCount) return nullptr;
    return m_arrDynamicVB[index].Peek();
}

bool CGERenderer::SetStreamSourceVB(CGERBaseVB* buffer) {
    // A buffer object can exist without its device buffer, so both are checked. The offset is 0
    // below because vertices are written from the start of the buffer.
    if (!m_pDevice || buffer == nullptr || buffer->GetD3DBuffer() == nullptr) return false;
    return plat::gfx::Succeeded(m_pDevice->SetStreamSource(0, buffer->GetD3DBuffer(), 0, kVertexStride));
}

bool CGERenderer::SetVertexFmt() {
    // False here means that format 0 is already set and nothing had to be done, the same result as
    // for a failure. The draw routines therefore ignore the return value.
    if (m_nCurrentVertexFormat == 0) return false;
    const auto entry = std::find_if(m_arrVertexDeclarations.begin(), m_arrVertexDeclarations.end(),
                                    [](const VertexDeclarationEntry& e) { return e.format == 0; });
    if (!m_pDevice || entry == m_arrVertexDeclarations.end()) {
        GLog_Write(nullptr, u"CGERenderer::SetVertexFmt() ->> failed: n_fmt = %d", 0);
        return false;
    }
    m_pDevice->SetVertexDeclaration(entry->declaration.get());
    // Recorded only once a declaration was found, so after a failed lookup the next call tries
    // again.
    m_nCurrentVertexFormat = 0;
    return true;
}

// Draws from vertex 0 of whatever stream source and vertex format are set; the caller has to set
// both, as well as the states and texture.
bool CGERenderer::DrawTriangleList(uint32_t triangles) {
    if (!m_pDevice) return false;
    return plat::gfx::Succeeded(m_pDevice->DrawPrimitive(PrimitiveType::TriangleList, 0, triangles));
}

// ---- State sets ----

plat::gfx::Texture* CGERenderer::PrepareTexture(CGERTexture* texture) {
    // A null texture gives a null device texture, which SetTexture() takes as unbinding the stage.
    // Callers can therefore pass an absent texture straight through.
    if (texture == nullptr) return nullptr;
    texture->Touch(m_nFrameCounter, this);
    return texture->GetD3DTexture();
}

// Colour and alpha both become texture times vertex colour, blended over the target by the
// resulting alpha. The device is used unchecked, so callers must test m_pDevice first.
void CGERenderer::SetTexturedStates(bool samplers) {
    plat::gfx::Device& device = *m_pDevice;
    device.SetTextureStageState(0, StageState::TexCoordIndex, 0);
    // Disabling stage 1 ends the texture cascade after stage 0, so settings left there by earlier
    // drawing have no effect.
    device.SetTextureStageState(1, StageState::ColorOp, plat::gfx::TextureOpDisable);
    device.SetTextureStageState(0, StageState::AlphaOp, plat::gfx::TextureOpModulate);
    device.SetTextureStageState(0, StageState::AlphaArg1, plat::gfx::TextureArgTexture);
    device.SetTextureStageState(0, StageState::AlphaArg2, plat::gfx::TextureArgDiffuse);
    device.SetTextureStageState(0, StageState::ColorOp, plat::gfx::TextureOpModulate);
    device.SetTextureStageState(0, StageState::ColorArg1, plat::gfx::TextureArgTexture);
    device.SetTextureStageState(0, StageState::ColorArg2, plat::gfx::TextureArgDiffuse);
    // FillClientArea() passes false since it binds no texture; the filters then stay as they were.
    if (samplers) {
        device.SetSamplerState(0, plat::gfx::SamplerState::MinFilter, plat::gfx::FilterLinear);
        device.SetSamplerState(0, plat::gfx::SamplerState::MipFilter, plat::gfx::FilterLinear);
        device.SetSamplerState(0, plat::gfx::SamplerState::MagFilter, plat::gfx::FilterLinear);
    }
    device.SetRenderState(RenderState::AlphaBlendEnable, 1);
    device.SetRenderState(RenderState::BlendOp, plat::gfx::BlendOpAdd);
    device.SetRenderState(RenderState::SrcBlend, plat::gfx::BlendSrcAlpha);
    device.SetRenderState(RenderState::DestBlend, plat::gfx::BlendInvSrcAlpha);
}

// Sets up states and texture for draws that do neither themselves, such as DrawTriangles() when
// called from DrawTexturedBands().
void CGERenderer::SetTexturedDrawStates(CGERTexture* texture) {
    if (!m_pDevice) return;
    SetTexturedStates(true);
    m_pDevice->SetTexture(0, PrepareTexture(texture));
}

void CGERenderer::SetWireframeStates(uint32_t color) {
    if (!m_pDevice) return;
    plat::gfx::Device& device = *m_pDevice;
    device.SetTexture(0, nullptr);
    device.SetTextureStageState(1, StageState::ColorOp, plat::gfx::TextureOpDisable);
    device.SetTextureStageState(0, StageState::AlphaOp, plat::gfx::TextureOpModulate);
    device.SetTextureStageState(0, StageState::AlphaArg1, plat::gfx::TextureArgTexture);
    device.SetTextureStageState(0, StageState::AlphaArg2, plat::gfx::TextureArgDiffuse);
    device.SetTextureStageState(0, StageState::ColorOp, plat::gfx::TextureOpModulate);
    device.SetTextureStageState(0, StageState::ColorArg1, plat::gfx::TextureArgConstant);
    device.SetTextureStageState(0, StageState::ColorArg2, plat::gfx::TextureArgDiffuse);
    // The constant colour is multiplied with the vertex colour, so with white vertices 0xFFFF0000
    // gives red lines. Its alpha byte plays no part, as the alpha stage reads texture and vertex
    // colour.
    device.SetTextureStageState(0, StageState::Constant, color);
    device.SetRenderState(RenderState::AlphaBlendEnable, 1);
    device.SetRenderState(RenderState::BlendOp, plat::gfx::BlendOpAdd);
    device.SetRenderState(RenderState::SrcBlend, plat::gfx::BlendSrcAlpha);
    device.SetRenderState(RenderState::DestBlend, plat::gfx::BlendInvSrcAlpha);
    // The fill mode stays on the device after the draw; SetSolidFill() has to follow before
    // anything is to be drawn filled again.
    device.SetRenderState(RenderState::FillMode, plat::gfx::FillWireframe);
}

void CGERenderer::SetSolidFill() {
    if (m_pDevice) m_pDevice->SetRenderState(RenderState::FillMode, plat::gfx::FillSolid);
}

// ---- Writing and drawing immediate vertices ----

void CGERenderer::NoteDrawFailure(const char16_t* routine, const char16_t* reason) {
    // Once per device state: a renderer without device or buffers would
    // otherwise write a line for every draw of every frame.
    if (m_blDrawFailureLogged) return;
    // One flag covers all routines and reasons, so only the first failure is written until the
    // flag is cleared.
    m_blDrawFailureLogged = true;
    GLog_Write(nullptr, u"CGERenderer::%s() ->> failed: %s", routine, reason);
}

bool CGERenderer::GrowBatchVB(uint64_t bytes) {
    // While the default-pool buffers are given back (around a reset) none
    // is made: the reset would fail while it is alive.
    if (!m_arrDynamicVB[0]) return false;
    // The request is capped at the limit, so a true result doesn't promise room for all the bytes;
    // callers split the work or check the size. The size grows by doubling: if kSize were 1000, a
    // request for 5000 would go from 2000 over 4000 to 8000.
    const uint64_t wanted = std::min<uint64_t>(bytes, kBatchVBLimit);
    if (m_pBatchVB && m_pBatchVB->GetSize() >= wanted) return true;
    // Doubling from twice the size of one of the four: a board that grows
    // frame by frame makes a new buffer only a few times.
    uint32_t size = std::max(m_nBatchVBSize, 2 * CGERDynamicVB::kSize);
    while (size < wanted) size *= 2;
    // The renderer lets go of the old buffer before asking for the larger one, so it doesn't hold
    // both. If the creation fails, neither is left.
    m_pBatchVB.Release();
    m_pBatchVB.Adopt(CGERDynamicVB::Create(this, size));
    // After a failure the size returns to 0, so the next attempt starts again from twice kSize.
    m_nBatchVBSize = m_pBatchVB ? size : 0;
    return static_cast<bool>(m_pBatchVB);
}

// Makes the same choice as AcquireDrawBuffer() and may already grow the batch buffer.
// DrawLineList() can thus size its pieces to the buffer that it will then be given.
uint32_t CGERenderer::DrawCapacity(uint64_t bytes) {
    if (bytes > CGERDynamicVB::kSize && GrowBatchVB(bytes)) return m_pBatchVB->GetSize();
    return CGERDynamicVB::kSize;
}

// Large requests get the batch buffer, others the next one in turn. If the batch buffer can't
// grow, a large request also gets an ordinary buffer, so the result may be smaller than asked:
// WriteVertices() refuses such a write, DrawTriangleChunks() splits it. The caller must release
// the buffer.
CGERDynamicVB* CGERenderer::AcquireDrawBuffer(const char16_t* routine, uint64_t bytes) {
    if (!m_pDevice) {
        NoteDrawFailure(routine, u"no device");
        return nullptr;
    }
    if (bytes > CGERDynamicVB::kSize && GrowBatchVB(bytes)) return m_pBatchVB.Get();
    CGERDynamicVB* buffer = GetNextDynamicVB();
    if (buffer == nullptr) NoteDrawFailure(routine, u"no vertex buffer");
    return buffer;
}

bool CGERenderer::WriteVertices(const char16_t* routine, CGERBaseVB* buffer, const CVertexCT1* vertices,
                                 uint32_t vertexCount) {
    const uint32_t bytes = vertexCount * kVertexStride;
    void* data = buffer->LockDiscard(bytes);
    if (data == nullptr) {
        GLog_Write(nullptr, u"CGERenderer::%s() ->> failed: the vertex buffer cannot be locked", routine);
        return false;
    }
    if (buffer->GetLockedSize() < bytes) {
        // Unlocked before leaving, since a buffer left locked could not be drawn from or locked
        // again.
        buffer->Unlock();
        GLog_Write(nullptr, u"CGERenderer::%s() ->> failed: %d bytes do not fit the vertex buffer", routine, bytes);
        return false;
    }
    std::memcpy(data, vertices, bytes);
    return buffer->Unlock();
}

// Takes a buffer, copies the vertices, sets format and stream, and draws from vertex 0. Textures
// and states must be set before the call. The vertex count has to suit the primitive: two per line
// in a list, two more than the triangles in a strip.
bool CGERenderer::DrawImmediate(const char16_t* routine, PrimitiveType primitive, uint32_t primitiveCount,
                                 const CVertexCT1* vertices, uint32_t vertexCount) {
    CGERDynamicVB* buffer = AcquireDrawBuffer(routine, uint64_t{vertexCount} * kVertexStride);
    if (buffer == nullptr) return false;
    bool ok = WriteVertices(routine, buffer, vertices, vertexCount);
    if (ok) {
        m_pDevice->SetFvf(kVertexFvf);
        ok = SetStreamSourceVB(buffer) &&
             plat::gfx::Succeeded(m_pDevice->DrawPrimitive(primitive, 0, primitiveCount));
    }
    // Reached after a failed write or draw as well, so the reference taken above is given back on
    // both ways out.
    buffer->Release();
    return ok;
}

// Draws the same vertices once per pass, so stream and format must be set beforehand. A material
// with no passes draws nothing and still returns true.
bool CGERenderer::DrawMaterialPasses(CGERMaterial* material, PrimitiveType primitive, uint32_t primitiveCount) {
    bool ok = true;
    const int32_t passes = material->Begin();
    for (int32_t pass = 0; pass < passes; ++pass) {
        material->BeginPass(pass);
        // The draw stands before "&& ok", so later passes still run after a failed one, while the
        // failure is kept in the result.
        ok = plat::gfx::Succeeded(m_pDevice->DrawPrimitive(primitive, 0, primitiveCount)) && ok;
        material->EndPass();
    }
    material->End();
    return ok;
}

// ---- Draw routines ----

bool CGERenderer::DrawLine(const CGVector3& from, const CGVector3& to, uint32_t color) {
    if (!m_pDevice) {
        NoteDrawFailure(u"DrawLine", u"no device");
        return false;
    }
    const CVertexCT1 vertices[2] = {Vertex(from.x, from.y, from.z, color), Vertex(to.x, to.y, to.z, color)};
    // Unbinds the texture of the previous draw, which could otherwise colour the line. The other
    // states are left as they are.
    m_pDevice->SetTexture(0, nullptr);
    return DrawImmediate(u"DrawLine", PrimitiveType::LineList, 1, vertices, 2);
}

// Widens the line by half the width to both sides along its normal. From (0, 0) to (10, 0) with
// width 4 the normal scales to (0, 2), so the corners lie at y = 2 and y = -2 before the shift.
// With divisor 10, u runs from 0 to 100 / 10 = 10, as the squared length is divided.
void TexturedLineCorners(const CGVector2& from, const CGVector2& to, uint32_t color, float width, float lengthDivisor,
                         CVertexCT1 out[4]) {
    const CGVector2 d = to - from;
    // A divisor of 0 would make the texture run to infinity: it counts as 1.
    const float divisor = lengthDivisor != 0.0f ? lengthDivisor : 1.0f;
    const float length = (d.x * d.x + d.y * d.y) / divisor;
    CGVector2 n{-d.y, d.x};
    n.Normalize();
    const float half = width / 2.0f;
    n.x *= half;
    n.y *= half;
    CGVector2 a = from + n, b = to + n, c = to - n, e = from - n;
    for (CGVector2* corner : {&a, &b, &c, &e}) {
        corner->Truncate();
        // With Direct3D 9 rasterising, pixel centres lie on whole coordinates. Going back half a
        // pixel after the truncation puts the edges between pixels, so texels and pixels line up.
        corner->x -= 0.5f;
        corner->y -= 0.5f;
    }
    // The order alternates between the two sides of the line, as a strip needs: both sides at the
    // start, then both at the end. Another order would fold the band over itself.
    out[0] = Vertex(e.x, e.y, 0.0f, color, 0.0f, 1.0f);
    out[1] = Vertex(a.x, a.y, 0.0f, color, 0.0f, 0.0f);
    out[2] = Vertex(c.x, c.y, 0.0f, color, length, 1.0f);
    out[3] = Vertex(b.x, b.y, 0.0f, color, length, 0.0f);
}

bool CGERenderer::DrawTexturedLine(CGERTexture* texture, const CGVector2& from, const CGVector2& to,
                                    uint32_t color, float width, float lengthDivisor) {
    if (!m_pDevice) {
        NoteDrawFailure(u"DrawTexturedLine", u"no device");
        return false;
    }
    CVertexCT1 vertices[4];
    TexturedLineCorners(from, to, color, width, lengthDivisor, vertices);
    SetTexturedStates(true);
    m_pDevice->SetTexture(0, PrepareTexture(texture));
    // The strip turns against the rects' winding for every direction of the
    // line: the band is drawn without culling, which is then restored.
    const uint32_t cull = m_pDevice->State().Get(RenderState::CullMode);
    m_pDevice->SetRenderState(RenderState::CullMode, plat::gfx::CullNone);
    const bool drawn = DrawImmediate(u"DrawTexturedLine", PrimitiveType::TriangleStrip, 2, vertices, 4);
    // The result is held in a variable so that culling is restored after a failed draw too.
    m_pDevice->SetRenderState(RenderState::CullMode, cull);
    return drawn;
}

// Draws many bands with one texture and one state change. The vertices are a triangle list, three
// for each triangle, unlike the four-vertex strip of a single band.
bool CGERenderer::DrawTexturedBands(CGERTexture* texture, int32_t triangles, const CVertexCT1* vertices) {
    if (!m_pDevice) {
        // Reported as a single band would be.
        NoteDrawFailure(u"DrawTexturedLine", u"no device");
        return false;
    }
    SetTexturedDrawStates(texture);
    const uint32_t cull = m_pDevice->State().Get(RenderState::CullMode);
    m_pDevice->SetRenderState(RenderState::CullMode, plat::gfx::CullNone);
    const bool drawn = DrawTriangles(triangles, vertices);
    m_pDevice->SetRenderState(RenderState::CullMode, cull);
    return drawn;
}

void RectFrameLines(const CGRect& rect, uint32_t color, CVertexCT1 out[8]) {
    // The half pixel shift turns a rect (10, 20) - (30, 40) into lines from 9.5, 19.5 to 29.5,
    // 39.5.
    AppendFrame(out, rect.left - 0.5f, rect.top - 0.5f, rect.right - 0.5f, rect.bottom - 0.5f, rect.z, color);
}

bool CGERenderer::DrawRectFrame(uint32_t color, const CGRect& rect) {
    CVertexCT1 vertices[8];
    RectFrameLines(rect, color, vertices);
    return DrawRectFrames(4, vertices);
}

// The count is in lines, four to a frame, with two vertices each. Failures are logged under the
// name of the single frame.
bool CGERenderer::DrawRectFrames(int32_t lines, const CVertexCT1* vertices) {
    return DrawLineList(u"DrawRectFrame", lines, vertices);
}

bool CGERenderer::DrawLines(int32_t lines, const CVertexCT1* vertices) {
    return DrawLineList(u"DrawLines", lines, vertices);
}

bool CGERenderer::DrawLineList(const char16_t* routine, int32_t lines, const CVertexCT1* vertices) {
    // Tested up front because DrawCapacity() needs the buffers to have been made; a missing first
    // slot stands for buffers given back.
    if (!m_pDevice || !m_arrDynamicVB[0]) {
        NoteDrawFailure(routine, u"no device or vertex buffer");
        return false;
    }
    // No lines at all is a success, even with a null array; a negative count, or lines without
    // vertices, is a failure.
    if (lines <= 0 || vertices == nullptr) return lines == 0;
    m_pDevice->SetTexture(0, nullptr);
    const uint64_t bytes = static_cast<uint64_t>(lines) * 2 * kVertexStride;
    // Rounded down to whole lines so that none is cut in two. Were the stride 24 and the capacity
    // 1000 bytes, a draw would take 1000 / 48 = 20 lines, and 50 lines would go out as 20, 20 and
    // 10.
    const auto perDraw = static_cast<int32_t>(DrawCapacity(bytes) / (2 * kVertexStride));
    bool ok = true;
    // Stops at the first piece that fails; the pieces before it have already been drawn.
    for (int32_t done = 0; ok && done < lines; done += perDraw) {
        const int32_t count = std::min(perDraw, lines - done);
        ok = DrawImmediate(routine, PrimitiveType::LineList, static_cast<uint32_t>(count), vertices + 2 * done,
                           static_cast<uint32_t>(2 * count));
    }
    return ok;
}

bool CGERenderer::DrawRectFrameOutlined(const CGRect& rect, uint32_t innerColor, uint32_t outerColor) {
    if (!m_pDevice) {
        NoteDrawFailure(u"DrawRectFrameOutlined", u"no device");
        return false;
    }
    const float l = rect.left - 0.5f, t = rect.top - 0.5f, r = rect.right - 0.5f, b = rect.bottom - 0.5f;
    CVertexCT1 vertices[16];
    CVertexCT1* out = AppendFrame(vertices, l, t, r, b, rect.z, innerColor);
    // The outer frame lies one pixel outside the inner one: for a left edge of 10 the lines stand
    // at 9.5 and 8.5. Both go out in one draw of eight lines.
    AppendFrame(out, l - 1.0f, t - 1.0f, r + 1.0f, b + 1.0f, rect.z, outerColor);
    m_pDevice->SetTexture(0, nullptr);
    return DrawImmediate(u"DrawRectFrameOutlined", PrimitiveType::LineList, 8, vertices, 16);
}

bool CGERenderer::DrawRectTripleFrame(const CGRect& rect, uint32_t outerColor, uint32_t innerColor,
                                       uint32_t middleColor) {
    if (!m_pDevice) {
        NoteDrawFailure(u"DrawRectTripleFrame", u"no device");
        return false;
    }
    const float l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    CVertexCT1 vertices[24];
    // The middle frame lies on the rect's own edges, taken without a half pixel shift, with the
    // others one pixel outside and inside. Mind the parameters: they come as outer, inner, middle,
    // while the frames are built as middle, outer, inner.
    CVertexCT1* out = AppendFrame(vertices, l, t, r, b, rect.z, middleColor);
    out = AppendFrame(out, l - 1.0f, t - 1.0f, r + 1.0f, b + 1.0f, rect.z, outerColor);
    AppendFrame(out, l + 1.0f, t + 1.0f, r - 1.0f, b - 1.0f, rect.z, innerColor);
    m_pDevice->SetTexture(0, nullptr);
    return DrawImmediate(u"DrawRectTripleFrame", PrimitiveType::LineList, 12, vertices, 24);
}

bool CGERenderer::DrawTexturedRect(CGERTexture* texture, const CGRect& rect, uint32_t color, float uL, float vT,
                                    float uR, float vB) {
    if (!m_pDevice) {
        NoteDrawFailure(u"DrawTexturedRect", u"no device");
        return false;
    }
    CVertexCT1 vertices[4];
    TexturedRectCorners(rect, color, uL, vT, uR, vB, vertices);
    SetTexturedStates(true);
    // Depth testing and writing are switched off and not restored here, so later drawing that
    // relies on depth must switch them on itself.
    m_pDevice->SetRenderState(RenderState::ZEnable, plat::gfx::ZBufferOff);
    m_pDevice->SetRenderState(RenderState::ZWriteEnable, 0);
    m_pDevice->SetTexture(0, PrepareTexture(texture));
    return DrawImmediate(u"DrawTexturedRect", PrimitiveType::TriangleStrip, 2, vertices, 4);
}

// Fills a strip whose outer ring fades from transparent at the rect's edge to the full colour at
// the border's inner side, around a quad of even colour. The caller's array must hold
// kFadedBorderVertices.
void CGERenderer::BuildFadedBorder(CVertexCT1* out, const CGRect& rect, float borderLeft, float borderTop,
                                    float borderRight, float borderBottom, uint32_t color, float uL, float vT,
                                    float uR, float vB) {
    const float L = Trunc(rect.left), T = Trunc(rect.top), R = Trunc(rect.right), B = Trunc(rect.bottom);
    const float W = rect.right - rect.left;
    const float H = rect.bottom - rect.top;
    const float iL = L + borderLeft, iT = T + borderTop, iR = R - borderRight, iB = B - borderBottom;
    // For a rect from 0 to 100 with borders of 10 and u from 0 to 1, the inner edges lie at x = 10
    // and 90 with u = 0.1 and 0.9. The texture thus runs across ring and quad without a jump.
    const float iuL = uL + InnerOffset(uR - uL, borderLeft, W);
    const float ivT = vT + InnerOffset(vB - vT, borderTop, H);
    const float iuR = uR - InnerOffset(uR - uL, borderRight, W);
    const float ivB = vB - InnerOffset(vB - vT, borderBottom, H);
    // Only alpha is cleared: 0xFF336699 becomes 0x00336699. Keeping the colour bytes lets the edge
    // fade out without darkening towards black.
    const uint32_t clear = color & 0x00FFFFFFu;
    const float z = rect.z;
    const CVertexCT1 innerLB = Vertex(iL - 0.5f, iB - 0.5f, z, color, iuL, ivB);
    const CVertexCT1 outerLB = Vertex(L - 0.5f, B - 0.5f, z, clear, uL, vB);
    const CVertexCT1 innerLT = Vertex(iL - 0.5f, iT - 0.5f, z, color, iuL, ivT);
    const CVertexCT1 outerLT = Vertex(L - 0.5f, T - 0.5f, z, clear, uL, vT);
    const CVertexCT1 innerRT = Vertex(iR - 0.5f, iT - 0.5f, z, color, iuR, ivT);
    const CVertexCT1 outerRT = Vertex(R - 0.5f, T - 0.5f, z, clear, uR, vT);
    const CVertexCT1 innerRB = Vertex(iR - 0.5f, iB - 0.5f, z, color, iuR, ivB);
    const CVertexCT1 outerRB = Vertex(R - 0.5f, B - 0.5f, z, clear, uR, vB);
    // The first ten close the ring, the repeated ones join it to the inner
    // quad without visible triangles, the last four are the inner quad.
    const CVertexCT1 strip[kFadedBorderVertices] = {innerLB, outerLB, innerLT, outerLT, innerRT, outerRT,
                                                    innerRB, outerRB, innerLB, outerLB, outerLB, innerLB,
                                                    innerLB, innerLT, innerRB, innerRT};
    // Of the fourteen triangles eight form the ring, four have a repeated corner and cover
    // nothing, and two fill the inner quad. The quad starts at the even index 12, so it keeps the
    // winding of a strip begun afresh.
    std::copy(std::begin(strip), std::end(strip), out);
}

bool CGERenderer::DrawTexturedRectFadedBorder(CGERTexture* texture, const CGRect& rect, float borderLeft,
                                               float borderTop, float borderRight, float borderBottom,
                                               uint32_t color, float uL, float vT, float uR, float vB) {
    if (!m_pDevice) {
        NoteDrawFailure(u"DrawTexturedRectFadedBorder", u"no device");
        return false;
    }
    CVertexCT1 vertices[kFadedBorderVertices];
    BuildFadedBorder(vertices, rect, borderLeft, borderTop, borderRight, borderBottom, color, uL, vT, uR, vB);
    // The fade depends on the alpha blending set here, because the ring differs from the inner
    // quad only in vertex alpha.
    SetTexturedStates(true);
    m_pDevice->SetTexture(0, PrepareTexture(texture));
    return DrawImmediate(u"DrawTexturedRectFadedBorder", PrimitiveType::TriangleStrip, kFadedBorderVertices - 2,
                         vertices, kFadedBorderVertices);
}

bool CGERenderer::DrawFadedBorderWithMaterial(CGERMaterial* material, const CGRect& rect, float borderLeft,
                                               float borderTop, float borderRight, float borderBottom,
                                               uint32_t color, float uL, float vT, float uR, float vB) {
    if (material == nullptr) return false;
    // Also stands in for the device check: without a device no buffer is returned, so the code
    // below can use m_pDevice.
    CGERDynamicVB* buffer =
        AcquireDrawBuffer(u"DrawFadedBorderWithMaterial", uint64_t{kFadedBorderVertices} * kVertexStride);
    if (buffer == nullptr) return false;
    CVertexCT1 vertices[kFadedBorderVertices];
    BuildFadedBorder(vertices, rect, borderLeft, borderTop, borderRight, borderBottom, color, uL, vT, uR, vB);
    bool ok = WriteVertices(u"DrawFadedBorderWithMaterial", buffer, vertices, kFadedBorderVertices);
    if (ok) {
        // Its result is ignored because false may just mean that the format is already set.
        // Blending and textures are left to the material's passes.
        SetVertexFmt();
        ok = SetStreamSourceVB(buffer) &&
             DrawMaterialPasses(material, PrimitiveType::TriangleStrip, kFadedBorderVertices - 2);
    }
    buffer->Release();
    return ok;
}

bool CGERenderer::FillClientArea(uint32_t color) {
    if (!m_pDevice) {
        NoteDrawFailure(u"FillClientArea", u"no device");
        return false;
    }
    const float w = static_cast<float>(m_sClientSize.cx);
    const float h = static_cast<float>(m_sClientSize.cy);
    const CVertexCT1 vertices[4] = {Vertex(0.0f, h, 0.0f, color), Vertex(0.0f, 0.0f, 0.0f, color),
                                    Vertex(w, h, 0.0f, color), Vertex(w, 0.0f, 0.0f, color)};
    // Blending is on, so a colour with less than full alpha tints what is already drawn instead of
    // covering it.
    SetTexturedStates(false);
    m_pDevice->SetTexture(0, nullptr);
    m_pDevice->SetRenderState(RenderState::ZEnable, plat::gfx::ZBufferOff);
    // The corners are in client pixels, so the caller's world matrix is set aside during the draw.
    // ApplyTransforms() must come after the identity is set and before the draw, and the pop is
    // reached even if the draw fails.
    PushWorldMatrix();
    SetWorldMatrix(CGMatrix::Identity());
    ApplyTransforms();
    const bool ok = DrawImmediate(u"FillClientArea", PrimitiveType::TriangleStrip, 2, vertices, 4);
    PopWorldMatrix();
    return ok;
}

// Sends a triangle list through one buffer in as many rounds as it needs: lock, copy, unlock,
// draw. A null material means a plain draw with the current states. The stream source is set once,
// as the same buffer serves all rounds.
bool CGERenderer::DrawTriangleChunks(CGERMaterial* material, int32_t count, const CVertexCT1* triangles) {
    const char16_t* routine = material != nullptr ? u"DrawTrianglesWithMaterial" : u"DrawTriangles";
    CGERDynamicVB* buffer = AcquireDrawBuffer(routine, static_cast<uint64_t>(count) * kGERTriangleBytes);
    if (buffer == nullptr) return false;
    bool ok = SetStreamSourceVB(buffer);
    SetVertexFmt();
    int64_t remaining = count;
    const CVertexCT1* next = triangles;
    while (ok) {
        const uint64_t wanted = static_cast<uint64_t>(remaining) * kGERTriangleBytes;
        // More than the buffer holds locks the whole buffer.
        void* data = buffer->LockDiscard(wanted > buffer->GetSize() ? 0 : static_cast<uint32_t>(wanted));
        if (data == nullptr) {
            ok = false;
            break;
        }
        // The locked size decides how many whole triangles go in. With 1000 bytes locked and 72 to
        // a triangle, 30 triangles are drawn as 13, 13 and 4.
        const int64_t chunk = std::min<int64_t>(buffer->GetLockedSize() / kGERTriangleBytes, remaining);
        std::memcpy(data, next, static_cast<size_t>(chunk) * kGERTriangleBytes);
        buffer->Unlock();
        // A count of 0 ends here, after the unlock and without a draw call, and returns true.
        if (chunk == 0) break;
        const uint32_t primitives = static_cast<uint32_t>(chunk);
        if (material != nullptr) {
            // All passes run for one chunk before the next is copied, as the next discard replaces
            // the vertices. Overlapping triangles in different chunks are thus blended chunk by
            // chunk, not pass by pass.
            ok = DrawMaterialPasses(material, PrimitiveType::TriangleList, primitives);
        } else {
            ok = plat::gfx::Succeeded(m_pDevice->DrawPrimitive(PrimitiveType::TriangleList, 0, primitives));
        }
        // Counts in vertices while the copy counts in bytes, so kGERTriangleBytes must equal three
        // CVertexCT1.
        next += chunk * 3;
        remaining -= chunk;
        if (remaining <= 0) break;
    }
    buffer->Release();
    return ok;
}

bool CGERenderer::DrawTrianglesWithMaterial(CGERMaterial* material, int32_t count, const CVertexCT1* triangles) {
    // A null material is refused here because DrawTriangleChunks() would take it as a request to
    // draw without one.
    if (material == nullptr || triangles == nullptr) return false;
    if (count < 0) {
        GLog_Write(nullptr, u"CGERenderer::DrawTrianglesWithMaterial() ->> failed: n_count = %d", count);
        return false;
    }
    return DrawTriangleChunks(material, count, triangles);
}

// Sets no texture or blend states, so the caller prepares them. The array must hold three vertices
// for each triangle counted.
bool CGERenderer::DrawTriangles(int32_t count, const CVertexCT1* triangles) {
    if (triangles == nullptr) return false;
    if (count < 0) {
        GLog_Write(nullptr, u"CGERenderer::DrawTriangles() ->> failed: n_count = %d", count);
        return false;
    }
    return DrawTriangleChunks(nullptr, count, triangles);
}

bool CGERenderer::BuildGlyphQuad(CVertexCT1* triangleA, CVertexCT1* triangleB, uint32_t color,
                                  float textureWidth, float textureHeight, const CGImgRect* glyph, float x, float y,
                                  float z) {
    if (triangleA == nullptr || triangleB == nullptr || glyph == nullptr) return false;
    const float gx = static_cast<float>(glyph->x), gy = static_cast<float>(glyph->y);
    const float gw = static_cast<float>(glyph->width), gh = static_cast<float>(glyph->height);
    // For a 256 wide texture, a glyph at x = 32 with width 16 gets u from 0.125 to 0.1875. The
    // texture sizes are divisors and must not be 0.
    const float uL = gx / textureWidth, uR = (gx + gw) / textureWidth;
    const float vT = gy / textureHeight, vB = (gy + gh) / textureHeight;
    // The quad is as large as the glyph in the texture, one texel to a pixel: at x = 100 a width
    // of 16 spans 99.5 to 115.5.
    const float left = x - 0.5f, top = y - 0.5f, right = x + gw - 0.5f, bottom = y + gh - 0.5f;
    // Both triangles run clockwise on the screen, so culling treats them alike. They are written
    // to separate places, which lets the caller put them into a longer triangle list.
    triangleA[0] = Vertex(left, bottom, z, color, uL, vB);
    triangleA[1] = Vertex(left, top, z, color, uL, vT);
    triangleA[2] = Vertex(right, bottom, z, color, uR, vB);
    triangleB[0] = Vertex(left, top, z, color, uL, vT);
    triangleB[1] = Vertex(right, top, z, color, uR, vT);
    triangleB[2] = Vertex(right, bottom, z, color, uR, vB);
    return true;
}

}  // namespace KV3
