/*
 * Turns five visual parameters into a layer's placement and opacity. Controllers reach the
 * parameters by name, and the same five are transferred, copied and reset as one group.
 * GetLocalMatrix is the common root: world matrix queries and both drawing set-ups start from it.
 * The set-ups push renderer state that has to be popped once the layer is drawn.
 */
#include "movie/CGVisualMovieLayer.h"

#include "foundation/CEditParams.h"
#include "foundation/CGMatrix.h"
#include "foundation/CGRect.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/StrFunctions.h"
#include "render/CGERenderer.h"

namespace KV3 {

// The five names, whatever path a kind offers for writing them.
bool CGVisualMovieLayer::IsControllableParam(const char16_t* name) {
    // The qualified call bypasses virtual dispatch, so a kind that overrides GetParamAddress still
    // gets the answer for these five names.
    return CGVisualMovieLayer::GetParamAddress(name) != nullptr;
}

void* CGVisualMovieLayer::GetParamAddress(const char16_t* name) {
    if (!name) return nullptr;
    if (Str_Compare(name, u"m_vPos") == 0) return &m_vPos;
    if (Str_Compare(name, u"m_vScale") == 0) return &m_vScale;
    if (Str_Compare(name, u"m_fAngleZ") == 0) return &m_fAngleZ;
    if (Str_Compare(name, u"m_nVisible") == 0) return &m_nVisible;
    if (Str_Compare(name, u"m_fAlpha") == 0) return &m_fAlpha;
    return nullptr;
}

void CGVisualMovieLayer::GetLocalMatrix(CGMatrix& out) const {
    BuildMatrix(out, m_vScale, m_fAngleZ, m_vPos, m_vStaticPos);
}

void CGVisualMovieLayer::GetWorldMatrix(CGMatrix& out) {
    GetLocalMatrix(out);
    IGMovieLayerCAPI* owner = GetOwner();
    if (!owner) return;
    CGMatrix ownerWorld;
    owner->GetWorldMatrix(ownerWorld);
    // GetOwner raised the count, so the reference is given back here; ownerWorld is a local copy
    // and stays valid afterwards.
    owner->Release();
    out.MultiplyInPlace(ownerWorld);
}

// Example: a top-level layer with host alpha 0.8 and alpha 0.5 gives 0.4; a child of it with alpha
// 0.5 gives 0.2, its own host alpha ignored.
float CGVisualMovieLayer::GetEffectiveAlpha() {
    CGMovieLayer* parent = GetParentLayer();
    return parent ? parent->GetEffectiveAlpha() * m_fAlpha : m_fAlpha * m_fHostAlpha;
}

// This layer's offset is added unturned and unscaled, so under a turned or scaled owner the result
// can differ from the translation in GetWorldMatrix.
CGVector3 CGVisualMovieLayer::GetWorldPosition() {
    CGVector3 position = m_vStaticPos + m_vPos;
    if (CGMovieLayer* parent = GetParentLayer()) position = position + parent->GetWorldPosition();
    return position;
}

// The order of the calls is the record layout. The chain stops at the first failure, leaving the
// later fields untouched.
bool CGVisualMovieLayer::TransferVisual(CRecordTransfer& t) {
    return t.Vector3(m_vPos) && t.Vector3(m_vScale) && t.Float(m_fAngleZ) && t.Int32(m_nVisible) &&
           t.Float(m_fAlpha);
}

void CGVisualMovieLayer::CopyVisualFrom(const CGVisualMovieLayer& other) {
    m_vPos = other.m_vPos;
    m_vScale = other.m_vScale;
    m_fAngleZ = other.m_fAngleZ;
    m_nVisible = other.m_nVisible;
    m_fAlpha = other.m_fAlpha;
}

void CGVisualMovieLayer::ResetVisual() {
    m_vPos = CGVector3{};
    m_vScale = CGVector3{1.0f, 1.0f, 1.0f};
    m_fAngleZ = 0.0f;
    m_nVisible = 1;
    m_fAlpha = 1.0f;
}

void CGVisualMovieLayer::BeginDraw(CGERenderer* renderer) {
    CGMatrix local;
    GetLocalMatrix(local);
    renderer->PushWorldMatrix();
    if (m_blViewportSpace) {
        renderer->SetWorldMatrix(local);
    } else {
        renderer->MultiplyWorldMatrix(local);
    }
}

void CGVisualMovieLayer::BeginDrawInRect(CGERenderer* renderer, const CGRect& target) {
    renderer->PushWorldMatrix();
    renderer->PushProjMatrix();
    CGMatrix local;
    GetLocalMatrix(local);
    if (!m_blViewportSpace) {
        // The projection stays as it was but has been pushed all the same, so EndDrawInRect can
        // pop both stacks without knowing which branch ran.
        renderer->MultiplyWorldMatrix(local);
        return;
    }
    CGRect bounds{};
    GetBoundRect(bounds);
    bounds.TransformBounds(local);
    CGVector2 centre;
    bounds.GetCenter(centre);
    // Example: a height ratio of 1.5 gives k = 0.5, so a centre at (100, 40) moves by (50, 20) to
    // (150, 60); a ratio of 1 moves nothing.
    const float k = GetHeightRatio(target) - 1.0f;
    CGMatrix shift;
    shift.SetTranslation(centre.x * k, centre.y * k, 0.0f);
    // Multiplied after the local matrix, so the layer's own scale and turn do not distort the
    // shift.
    local.MultiplyInPlace(shift);
    const float w = target.right - target.left;
    const float h = target.bottom - target.top;
    CGMatrix projection;
    projection.SetOrthoOffCenter(-w / 2.0f, -h / 2.0f, w / 2.0f, h / 2.0f, -1000.0f, 1000.0f);
    renderer->SetProjMatrix(projection);
    renderer->SetWorldMatrix(local);
}

void CGVisualMovieLayer::EndDrawInRect(CGERenderer* renderer) {
    renderer->PopProjMatrix();
    renderer->PopWorldMatrix();
}

float VisualLayer_AngleDegrees(CGVisualMovieLayer& layer) { return layer.m_fAngleZ * kEditDegreesPerRadian; }

void VisualLayer_SetAngleDegrees(CGVisualMovieLayer& layer, float degrees) {
    layer.m_fAngleZ = degrees * kEditRadiansPerDegree;
}

}  // namespace KV3
