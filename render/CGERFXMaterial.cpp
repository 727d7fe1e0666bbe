/*
 * Keeps one reference to a shared effect and wraps its technique, pass and parameter calls for the
 * materials built on it. TakeEffect gets the effect and ReleaseEffect gives it back; between them
 * they keep the requested flag that limits how often a failing file is asked for. Drawing runs
 * from BeginEffect through BeginPass and EndPass to End, with technique and parameters set
 * beforehand.
 */
#include "render/CGERFXMaterial.h"

#include "foundation/CGColor.h"
#include "foundation/CGMatrix.h"
#include "platform/gfx/Effect.h"
#include "render/CGERenderer.h"

namespace KV3 {

using plat::gfx::EffectHandle;
using plat::gfx::kNoEffectHandle;

CGERFXMaterial::CGERFXMaterial(int32_t kind) : CGERMaterial(kind) {}

CGERFXMaterial::~CGERFXMaterial() { ReleaseEffect(); }

void CGERFXMaterial::Clear() {
    ReleaseEffect();
    CGERMaterial::Clear();
}

bool CGERFXMaterial::BeginPass(int32_t pass) {
    // A negative pass would turn into a huge index in the cast: -1 becomes 4294967295.
    if (!m_pEffect || pass < 0) return false;
    return plat::gfx::Succeeded(m_pEffect->BeginPass(static_cast<uint32_t>(pass)));
}

bool CGERFXMaterial::EndPass() { return m_pEffect && plat::gfx::Succeeded(m_pEffect->EndPass()); }

bool CGERFXMaterial::End() { return m_pEffect && plat::gfx::Succeeded(m_pEffect->End()); }

bool CGERFXMaterial::SelectTechnique() {
    if (!m_pEffect) return false;
    EffectHandle technique = kNoEffectHandle;
    if (!plat::gfx::Succeeded(m_pEffect->FindNextValidTechnique(kNoEffectHandle, &technique))) return false;
    // The search can succeed without finding a technique; a search that fails has already returned
    // with nothing set.
    if (technique == kNoEffectHandle) technique = m_pEffect->GetTechnique(0);
    return plat::gfx::Succeeded(m_pEffect->SetTechnique(technique));
}

bool CGERFXMaterial::TakeEffect() {
    if (m_pEffect) return true;
    CGERenderer* renderer = m_pRenderer.Peek();
    if (!renderer || m_blEffectRequested) return false;
    // Set before the request, so a failure counts too: two create notifications in a row with a
    // file that cannot be had make one request.
    m_blEffectRequested = true;
    renderer->ChangeToShaderFolder();
    m_pEffect = renderer->GetMaterialFx(GetEffectFileName());
    return m_pEffect != nullptr;
}

void CGERFXMaterial::ReleaseEffect() {
    // Cleared ahead of the early return, so a material whose request failed may also ask again.
    m_blEffectRequested = false;
    if (!m_pEffect) return;
    plat::gfx::Effect* effect = m_pEffect;
    // With the pointer cleared, a second call, such as the destructor's after Clear, releases
    // nothing.
    m_pEffect = nullptr;
    effect->Release();
}

void CGERFXMaterial::LookUpHandles(const char* const* names, EffectHandle* handles, size_t count) const {
    for (size_t i = 0; i < count; ++i) {
        handles[i] = m_pEffect ? m_pEffect->GetParameterByName(names[i]) : kNoEffectHandle;
    }
}

// The two results differ: for an unknown name where technique 0 is set, it returns false with *ok
// true.
bool CGERFXMaterial::SetNamedTechnique(const char* name, bool* ok) {
    *ok = false;
    if (!m_pEffect) return false;
    EffectHandle technique = m_pEffect->GetTechniqueByName(name);
    const bool named = technique != kNoEffectHandle;
    if (!named) technique = m_pEffect->GetTechnique(0);
    *ok = plat::gfx::Succeeded(m_pEffect->SetTechnique(technique));
    return named;
}

int32_t CGERFXMaterial::BeginEffect() {
    uint32_t passes = 0;
    if (!m_pEffect || !plat::gfx::Succeeded(m_pEffect->Begin(&passes, 0))) return 0;
    return static_cast<int32_t>(passes);
}

// This and the setters below use m_pEffect unchecked, so callers make sure of an effect first.
// Elements keep their row and column; nothing is transposed.
void CGERFXMaterial::SetMatrix(EffectHandle parameter, const CGMatrix& matrix) {
    plat::gfx::Matrix4 device;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) device.m[r][c] = matrix.m[r][c];
    }
    m_pEffect->SetMatrix(parameter, device);
}

void CGERFXMaterial::SetVector(EffectHandle parameter, float x, float y, float z, float w) {
    const float vector[4] = {x, y, z, w};
    m_pEffect->SetVector(parameter, vector);
}

void CGERFXMaterial::SetColor(EffectHandle parameter, const CGColor& color) {
    SetVector(parameter, color.r, color.g, color.b, color.a);
}

void CGERFXMaterial::SetInt(EffectHandle parameter, int32_t value) { m_pEffect->SetInt(parameter, value); }

void CGERFXMaterial::SetFloat(EffectHandle parameter, float value) { m_pEffect->SetFloat(parameter, value); }

// Needs a renderer as well as an effect.
void CGERFXMaterial::SetWVP(EffectHandle parameter) { SetMatrix(parameter, m_pRenderer->GetWVPMatrix()); }

}  // namespace KV3
