/*
 * Draws with an effect whose technique depends on a switch in the shared material record. Init
 * checks and takes the record, and OnCreateResources looks up the parameter handles and selects
 * the technique. After that, Begin sends the texture, matrix, colour and size to the effect before
 * starting it. The colour lives in the material and is copied back to the record on saving, while
 * the size and the alpha switch live in the record alone. A pure release drops the effect and its
 * handles, so OnCreateResources has to run again before drawing.
 */
#include "render/CGERAlphaBlendMaterial.h"

#include <iterator>

#include "foundation/CEditParamValue.h"
#include "foundation/CGFile.h"
#include "platform/gfx/Effect.h"
#include "render/CGERenderer.h"
#include "render/CGExpMaterial.h"
#include "render/GERTypes.h"

namespace KV3 {
namespace {

// The order must match kWVP, kColorForced, kTexARGB and kRGBSize in the header, since the handles
// found are stored and used by position.
constexpr const char* kParamNames[] = {"g_mtrxWVP", "g_colorForced", "g_texARGB", "g_vRGB_size"};

// These values follow the rows of kRows one for one: the colour is row 2 and nABP_Color is 2. A
// row added or moved there needs the same change here.
enum EAlphaBlendProperty : int32_t {
    nABP_Begin,
    nABP_ClassID,
    nABP_Color,
    nABP_RGBSize,
    nABP_End,
};

constexpr SEditPropertyInfo kRows[] = {
    {u"Material properties", nEPT_GroupBegin, nullptr},
    {u"m_nClassID", nEPT_String, u"Class ID"},
    {u"m_vColor", nEPT_Color, u"Forced color"},
    {u"m_pMaterial->m_vRGB_size", nEPT_Vector2, u"RGB Size"},
    {u"__Material properties", nEPT_GroupEnd, nullptr},
};
constexpr CEditPropertyBlock kBlock(kRows);

}  // namespace

CGERAlphaBlendMaterial::CGERAlphaBlendMaterial() : CGERFXMaterial(EGEM_GERSimpleMaterial) {}

CGERAlphaBlendMaterial::~CGERAlphaBlendMaterial() { Clear(); }

bool CGERAlphaBlendMaterial::Init(CGERenderer* renderer, CGExpMaterial* material, int32_t pool, bool createNow) {
    // The static_cast below relies on this type check.
    if (!material || material->GetType() != CGExpMaterial::kTypeAlphaBlend) return false;
    if (!SetRenderer(renderer)) return false;
    ReleaseEffect();
    TakeEffect();
    m_pMaterial.Assign(static_cast<CGAlphaBlendExpMaterial*>(material));
    // Begin draws with this copy, so a later change to the record's colour alone does not show.
    m_vColor = m_pMaterial->m_vColor;
    m_nPool = pool;
    if (createNow) OnCreateResources(OwnResourceType());
    return true;
}

void CGERAlphaBlendMaterial::Clear() {
    m_pMaterial.Release();
    m_Texture.Release();
    CGERFXMaterial::Clear();
}

int32_t CGERAlphaBlendMaterial::Begin() {
    const CGAlphaBlendExpMaterial* material = m_pMaterial.Peek();
    if (!PeekEffect() || !m_pRenderer || !material) return 0;
    m_Texture.Bind(PeekEffect(), m_hParams[kTexARGB], m_pRenderer.Peek());
    SetWVP(m_hParams[kWVP]);
    SetColor(m_hParams[kColorForced], m_vColor);
    // Read from the record at each Begin, so a new size takes effect with the next one without
    // further calls.
    SetVector(m_hParams[kRGBSize], material->m_vRGB_size.x, material->m_vRGB_size.y, 0.0f, 1.0f);
    return BeginEffect();
}

bool CGERAlphaBlendMaterial::SaveExpMaterial(CGFile* file) {
    if (!file || !file->IsOpen() || !m_pMaterial) return false;
    m_pMaterial->m_vColor = m_vColor;
    return m_pMaterial->Save(file);
}

bool CGERAlphaBlendMaterial::OnCreateResources(int32_t) {
    // Without an effect the handles and technique stay as they were, and the answer is still true.
    // The resource type plays no part here.
    if (TakeEffect()) {
        LookUpHandles(kParamNames, m_hParams, std::size(kParamNames));
        SelectTechnique();
    }
    return true;
}

bool CGERAlphaBlendMaterial::OnReleaseResources(int32_t resourceType) {
    if (resourceType != nEDXRT_Pure) return true;
    ReleaseEffect();
    // Handles belong to the effect just released and must not be used with the next one.
    for (plat::gfx::EffectHandle& handle : m_hParams) handle = plat::gfx::kNoEffectHandle;
    return true;
}

// True only when the chosen technique runs on this device: a device below
// the shader model of the separate-alpha technique answers false, so its
// owners merge the alpha themselves.
bool CGERAlphaBlendMaterial::SelectTechnique() {
    if (!PeekEffect()) return false;
    bool ok = false;
    SetNamedTechnique(GetARGB() ? "ARGBTechnique" : "RGBTechnique", &ok);
    // When the named technique is missing, ok is false and so is the answer, even if the one
    // selected instead would run.
    return ok && plat::gfx::Succeeded(PeekEffect()->ValidateTechnique(PeekEffect()->GetCurrentTechnique()));
}

bool CGERAlphaBlendMaterial::SetTexture(CGERTexture* texture) {
    m_Texture.Assign(texture);
    return texture != nullptr;
}

CGVector2 CGERAlphaBlendMaterial::GetRGBSize() const {
    return m_pMaterial ? m_pMaterial->m_vRGB_size : CGVector2{};
}

bool CGERAlphaBlendMaterial::GetARGB() const { return m_pMaterial && m_pMaterial->m_blARGB != 0; }

void CGERAlphaBlendMaterial::SetRGBSize(float x, float y) {
    if (m_pMaterial) m_pMaterial->m_vRGB_size = CGVector2{x, y};
}

bool CGERAlphaBlendMaterial::SetSeparateAlpha(bool separate) {
    if (m_pMaterial) m_pMaterial->m_blARGB = separate ? 1 : 0;
    // Without a record GetARGB is false, so "RGBTechnique" is selected whatever was asked for.
    return SelectTechnique();
}

const CEditPropertyBlock& CGERAlphaBlendMaterial::PropertyBlock() const { return kBlock; }

CGExpMaterial* CGERAlphaBlendMaterial::PeekExpMaterial() const { return m_pMaterial.Peek(); }

bool CGERAlphaBlendMaterial::SetProperty(const char16_t* name, const CEditParamValue& value) {
    switch (kBlock.Find(name)) {
        case nABP_Color:
            // A value of the wrong type is refused here and not passed on to the base class.
            if (value.m_nType != nEPT_Color) return false;
            m_vColor = value.m_Color;
            // Both copies are set, so the record agrees with what Begin draws without waiting for
            // a save.
            if (m_pMaterial) m_pMaterial->m_vColor = value.m_Color;
            return true;
        case nABP_RGBSize:
            // The size has no copy in the material, so without a record there is nowhere to put
            // it.
            if (value.m_nType != nEPT_Vector2 || !m_pMaterial) return false;
            m_pMaterial->m_vRGB_size = value.m_vVector2;
            return true;
        default:
            // Names without a case above, the class ID among them, are left to the base class.
            return CGERFXMaterial::SetProperty(name, value);
    }
}

bool CGERAlphaBlendMaterial::GetProperty(const char16_t* name, CEditParamValue& value) {
    switch (kBlock.Find(name)) {
        case nABP_Color:
            value.SetColor(m_vColor);
            return true;
        case nABP_RGBSize:
            if (!m_pMaterial) return false;
            value.SetVector2(m_pMaterial->m_vRGB_size);
            return true;
        default:
            return CGERFXMaterial::GetProperty(name, value);
    }
}

}  // namespace KV3
