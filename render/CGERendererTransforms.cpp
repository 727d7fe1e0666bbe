// The renderer's world, view and projection matrices, their stacks and
// product, and the device operations that bracket a frame.
#include <cstring>

#include "platform/gfx/Device.h"
#include "render/CGERenderer.h"

namespace KV3 {
namespace {

// The elements are copied in storage order with no transposing; the assert catches a difference in
// size, not in layout.
plat::gfx::Matrix4 ToDevice(const CGMatrix& matrix) {
    plat::gfx::Matrix4 out;
    static_assert(sizeof(out.m) == sizeof(matrix.m));
    std::memcpy(out.m, matrix.m, sizeof(out.m));
    return out;
}

}  // namespace

// Rebuilds the cached product world x view x projection. Every setter, multiply and pop here ends
// with this call, because ApplyTransforms sends only the product and would otherwise draw with a
// stale one.
void CGERenderer::UpdateWVP() {
    CGMatrix worldView;
    m_mtrxWorld.Multiply(worldView, m_mtrxView);
    worldView.Multiply(m_mtrxWVP, m_mtrxProj);
}

void CGERenderer::SetWorldMatrix(const CGMatrix& matrix) {
    m_mtrxWorld = matrix;
    UpdateWVP();
}

void CGERenderer::MultiplyWorldMatrix(const CGMatrix& matrix) {
    // The new matrix goes on the left, so a vertex passes through it before the existing world
    // transform.
    matrix.Multiply(m_mtrxWorld, m_mtrxWorld);
    UpdateWVP();
}

void CGERenderer::PostMultiplyWorldMatrix(const CGMatrix& matrix) {
    m_mtrxWorld.MultiplyInPlace(matrix);
    UpdateWVP();
}

void CGERenderer::SetViewMatrix(const CGMatrix& matrix) {
    m_mtrxView = matrix;
    UpdateWVP();
}

void CGERenderer::SetProjMatrix(const CGMatrix& matrix) {
    m_mtrxProj = matrix;
    UpdateWVP();
}

bool CGERenderer::PopWorldMatrix() {
    // A failed pop returns before the product is rebuilt.
    if (!m_stackWorld.Pop(&m_mtrxWorld)) return false;
    UpdateWVP();
    return true;
}

bool CGERenderer::PopViewMatrix() {
    if (!m_stackView.Pop(&m_mtrxView)) return false;
    UpdateWVP();
    return true;
}

bool CGERenderer::PopProjMatrix() {
    if (!m_stackProj.Pop(&m_mtrxProj)) return false;
    UpdateWVP();
    return true;
}

bool CGERenderer::ApplyTransforms() {
    if (!m_pDevice) return false;
    // The product already holds all three stages, so it takes the projection slot while world and
    // view stay identity; sending those too would apply them twice.
    const plat::gfx::Matrix4 identity;
    bool ok = plat::gfx::Succeeded(m_pDevice->SetTransform(plat::gfx::TransformKind::World, identity));
    // The call stands before `&& ok`, so it still runs after an earlier failure.
    ok = plat::gfx::Succeeded(m_pDevice->SetTransform(plat::gfx::TransformKind::View, identity)) && ok;
    ok = plat::gfx::Succeeded(m_pDevice->SetTransform(plat::gfx::TransformKind::Projection, ToDevice(m_mtrxWVP))) &&
         ok;
    // The local form of the stored world-space plane depends on the world matrix, so it is sent
    // again with each new transform.
    if (m_blClipPlane) ok = ApplyClipPlane() && ok;
    return ok;
}

bool CGERenderer::ClearBackBuffer(float depth) {
    if (!m_pDevice) return false;
    return plat::gfx::Succeeded(
        m_pDevice->Clear(plat::gfx::kClearTarget | plat::gfx::kClearZBuffer, 0, depth, 0));
}

bool CGERenderer::BeginScene() { return m_pDevice && plat::gfx::Succeeded(m_pDevice->BeginScene()); }

bool CGERenderer::EndScene() { return m_pDevice && plat::gfx::Succeeded(m_pDevice->EndScene()); }

bool CGERenderer::SetZEnable(bool on) {
    if (!m_pDevice) return false;
    return plat::gfx::Succeeded(m_pDevice->SetRenderState(plat::gfx::RenderState::ZEnable, on ? 1u : 0u));
}

bool CGERenderer::SetZWriteEnable(bool on) {
    if (!m_pDevice) return false;
    return plat::gfx::Succeeded(m_pDevice->SetRenderState(plat::gfx::RenderState::ZWriteEnable, on ? 1u : 0u));
}

bool CGERenderer::SetClipPlaneFromRect(const CGRect* rect) {
    if (!m_pDevice) return false;
    m_blClipPlane = rect != nullptr;
    if (!m_blClipPlane) {
        return plat::gfx::Succeeded(m_pDevice->SetRenderState(plat::gfx::RenderState::ClipPlaneEnable, 0));
    }
    const float l = rect->left;
    const float t = rect->top;
    const float r = rect->right;
    const float b = rect->bottom;
    // The plane through the middle of the bottom edge, its normal pointing
    // to the rect's centre.
    const float cx = (l + r) * 0.5f;
    const float cy = (t + b) * 0.5f;
    const float px = l + (r - l) * 0.5f;
    const float py = t + (b - t);
    const float nx = cx - px;
    const float ny = cy - py;
    // For l = 0, t = 0, r = 100, b = 50 the plane is (0, -25, 0, 1250): 625 at the centre, 0 at y
    // = 50, negative for greater y. Only the bottom edge cuts; the normal is not unit length,
    // since the sign alone decides the side.
    m_fClipPlane[0] = nx;
    m_fClipPlane[1] = ny;
    m_fClipPlane[2] = 0.0f;
    m_fClipPlane[3] = -(px * nx + py * ny);
    const bool placed = ApplyClipPlane();
    return plat::gfx::Succeeded(m_pDevice->SetRenderState(plat::gfx::RenderState::ClipPlaneEnable, 1)) && placed;
}

// Needs a device; both callers check for one first.
bool CGERenderer::ApplyClipPlane() {
    // A vertex v lands at v x W in the world, so the world plane p holds it
    // where v . (W p) = 0: the local plane is W times p as a column.
    float local[4];
    for (int row = 0; row < 4; ++row) {
        local[row] = 0.0f;
        // A world matrix that moves by (10, 20, 0) in its last row turns (0, -25, 0, 1250) into
        // (0, -25, 0, 750), which is zero at local y = 30, world y = 50.
        for (int column = 0; column < 4; ++column) local[row] += m_mtrxWorld.m[row][column] * m_fClipPlane[column];
    }
    return plat::gfx::Succeeded(m_pDevice->SetClipPlane(0, local));
}

}  // namespace KV3
