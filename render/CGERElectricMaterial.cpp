/*
 * Draws an electric glow by copying a record's values, a noise texture and the renderer's time
 * into an effect, and lets the same values be read and changed by property name. Init stores the
 * record and pool, OnCreateResources loads the noise and fills the parameter handles, and Begin
 * then uses those handles. Name table, property rows and enums are tied together only by position,
 * so they must change together. The colour is held twice: m_vColor is what gets drawn, and the
 * record's copy is brought up to date on saving.
 */
#include "render/CGERElectricMaterial.h"

#include <iterator>

#include "foundation/CEditParamValue.h"
#include "foundation/CGFile.h"
#include "render/CGERenderer.h"
#include "render/CGExpMaterial.h"
#include "render/GERTypes.h"

namespace KV3 {
namespace {

// Same order as the handle enum in the header, because LookUpHandles fills m_hParams by position:
// name 10, "fTime_0_X", lands in m_hParams[kTime].
constexpr const char* kERElectricMaterialParamNames[] = {
    "g_mtrxWVP",   "g_vForcedRGBA", "fGlowStrength", "fHeight",    "fGlowFallOff",
    "fSpeed",      "fSampleDist",   "fAmbientGlow",  "fAmbientGlowHeightScale",
    "fVertNoise",  "fTime_0_X",     "g_texNoise",
};

// Row positions in the table below: nEP_Color is 2, the row of "m_vColor". The property methods
// compare the result of Find with these values.
enum EElectricProperty : int32_t {
    nEP_Begin,
    nEP_ClassID,
    nEP_Color,
    nEP_GlowStrength,
    nEP_Height,
    nEP_GlowFallOff,
    nEP_Speed,
    nEP_SampleDist,
    nEP_AmbientGlow,
    nEP_AmbientGlowHeightScale,
    nEP_VertNoise,
    nEP_TexNoise,
    nEP_End,
};

constexpr SEditPropertyInfo kERElectricMaterialRows[] = {
    {u"Material properties", nEPT_GroupBegin, nullptr},
    {u"m_nClassID", nEPT_String, u"Class ID"},
    {u"m_vColor", nEPT_Color, u"Color"},
    {u"m_fGlowStrength", nEPT_Float, u"Glow Strength"},
    {u"m_fHeight", nEPT_Float, u"Height"},
    {u"m_fGlowFallOff", nEPT_Float, u"Glow FallOff"},
    {u"m_fSpeed", nEPT_Float, u"Speed"},
    {u"m_fSampleDist", nEPT_Float, u"SampleDist"},
    {u"m_fAmbientGlow", nEPT_Float, u"Ambient Glow"},
    {u"m_fAmbientGlowHeightScale", nEPT_Float, u"Ambient Glow Height Scale"},
    {u"m_fVertNoise", nEPT_Float, u"Vertical Noise"},
    {u"m_pTexNoise", nEPT_FileName, u"Noise texture"},
    {u"__Material properties", nEPT_GroupEnd, nullptr},
};
constexpr CEditPropertyBlock kERElectricMaterialBlock(kERElectricMaterialRows);
// nEP_End is 12, so the table needs 13 rows. This catches a row added or dropped without its enum
// value, but not two rows swapped.
static_assert(std::size(kERElectricMaterialRows) == 13);

// The record's glow values in property order, from m_fGlowStrength.
float* GlowField(CGElectricExpMaterial& material, int32_t index) {
    // Ordered as nEP_GlowStrength (3) to nEP_VertNoise (10). For example nEP_Speed is 6, and 6 - 3
    // = 3 picks m_fSpeed.
    float* const fields[] = {&material.m_fGlowStrength, &material.m_fHeight,      &material.m_fGlowFallOff,
                             &material.m_fSpeed,        &material.m_fSampleDist,  &material.m_fAmbientGlow,
                             &material.m_fAmbientGlowHeightScale, &material.m_fVertNoise};
    if (index < nEP_GlowStrength || index > nEP_VertNoise) return nullptr;
    return fields[index - nEP_GlowStrength];
}

}  // namespace

CGERElectricMaterial::CGERElectricMaterial() : CGERFXMaterial(EGEM_GERElectricMaterial) {}

CGERElectricMaterial::~CGERElectricMaterial() { Clear(); }

bool CGERElectricMaterial::Init(CGERenderer* renderer, CGExpMaterial* material, int32_t pool, bool createNow) {
    // Guards the static_cast below, and runs before anything changes, so a record of another kind
    // leaves the material as it was.
    if (material && material->GetType() != CGExpMaterial::kTypeElectric) return false;
    if (!SetRenderer(renderer)) return false;
    // Dropping the effect also clears the requested flag, so TakeEffect really asks again on a
    // repeated Init. Handles and technique are not set here but in OnCreateResources.
    ReleaseEffect();
    TakeEffect();
    if (material) {
        // The record itself is kept, not a copy, so SetProperty and SaveExpMaterial change the
        // caller's object.
        m_pMaterial.Assign(static_cast<CGElectricExpMaterial*>(material));
    } else {
        m_pMaterial.Adopt(new CGElectricExpMaterial());
    }
    m_vColor = m_pMaterial->m_vColor;
    m_nPool = pool;
    // The noise loads only on the notification that goes with the pool, so both are sent.
    if (createNow) {
        OnCreateResources(nEDXRT_Pure);
        OnCreateResources(nEDXRT_Managed);
    }
    return true;
}

void CGERElectricMaterial::Clear() {
    m_pMaterial.Release();
    m_Noise.Release();
    CGERFXMaterial::Clear();
}

int32_t CGERElectricMaterial::Begin() {
    const CGElectricExpMaterial* material = m_pMaterial.Peek();
    // The Set helpers use the effect and the renderer without checking them, so this test has to
    // stay ahead of them. A result of 0 means no passes to draw.
    if (!PeekEffect() || !m_pRenderer || !material || m_Noise.IsMissing()) return 0;
    SetWVP(m_hParams[kWVP]);
    SetColor(m_hParams[kForcedRGBA], m_vColor);
    SetFloat(m_hParams[kGlowStrength], material->m_fGlowStrength);
    SetFloat(m_hParams[kHeight], material->m_fHeight);
    SetFloat(m_hParams[kGlowFallOff], material->m_fGlowFallOff);
    SetFloat(m_hParams[kSpeed], material->m_fSpeed);
    SetFloat(m_hParams[kSampleDist], material->m_fSampleDist);
    SetFloat(m_hParams[kAmbientGlow], material->m_fAmbientGlow);
    SetFloat(m_hParams[kAmbientGlowHeightScale], material->m_fAmbientGlowHeightScale);
    SetFloat(m_hParams[kVertNoise], material->m_fVertNoise);
    m_Noise.Bind(PeekEffect(), m_hParams[kTexNoise], m_pRenderer.Peek());
    // Sent on every Begin, as the animation advances only through this value.
    SetFloat(m_hParams[kTime], m_pRenderer->GetTime());
    return BeginEffect();
}

bool CGERElectricMaterial::SaveExpMaterial(CGFile* file) {
    if (!file || !file->IsOpen() || !m_pMaterial) return false;
    m_pMaterial->m_vColor = m_vColor;
    return m_pMaterial->Save(file);
}

bool CGERElectricMaterial::OnCreateResources(int32_t resourceType) {
    CGERenderer* renderer = m_pRenderer.Peek();
    // The noise loads only into an empty slot, so a repeated notification does not load it twice.
    if (PoolGoesWith(m_nPool, resourceType) && m_pMaterial && renderer && m_Noise.IsEmpty()) {
        static const CGString kNoAlpha;
        m_Noise.Load(renderer, m_pMaterial->m_pTexNoise, kNoAlpha, renderer->GetDefaultTextureFormat(), m_nPool);
    }
    // Not tied to the pool: either notification can take the effect. Handles are looked up again
    // each time because the effect may be a new object since the last release.
    if (TakeEffect()) {
        LookUpHandles(kERElectricMaterialParamNames, m_hParams, std::size(kERElectricMaterialParamNames));
        SelectTechnique();
    }
    return true;
}

bool CGERElectricMaterial::OnReleaseResources(int32_t resourceType) {
    // The noise follows its own pool, while the effect and its handles go only on a pure release.
    if (PoolGoesWith(m_nPool, resourceType)) m_Noise.Release();
    if (resourceType != nEDXRT_Pure) return true;
    ReleaseEffect();
    // The handles belong to the effect just given back and must not outlive it.
    for (plat::gfx::EffectHandle& handle : m_hParams) handle = plat::gfx::kNoEffectHandle;
    return true;
}

const CEditPropertyBlock& CGERElectricMaterial::PropertyBlock() const { return kERElectricMaterialBlock; }

CGExpMaterial* CGERElectricMaterial::PeekExpMaterial() const { return m_pMaterial.Peek(); }

bool CGERElectricMaterial::SetProperty(const char16_t* name, const CEditParamValue& value) {
    const int32_t index = kERElectricMaterialBlock.Find(name);
    // The group rows, the class ID and any result outside the table are left to the base class.
    if (index <= nEP_ClassID || index >= nEP_End) return CGERFXMaterial::SetProperty(name, value);
    CGElectricExpMaterial* material = m_pMaterial.Peek();
    if (!material) return false;
    if (index == nEP_Color) {
        if (value.m_nType != nEPT_Color) return false;
        m_vColor = value.m_Color;
        material->m_vColor = value.m_Color;
        return true;
    }
    if (index == nEP_TexNoise) {
        if (!IsFileNameValue(value)) return false;
        material->m_pTexNoise.Assign(value.m_strValue);
        // The slot must be emptied first, since OnCreateResources skips a noise that is already
        // there.
        m_Noise.Release();
        OnCreateResources(OwnResourceType());
        return true;
    }
    // Only rows 3 to 10 get this far, so GlowField cannot return null. The new value shows at the
    // next Begin.
    if (value.m_nType != nEPT_Float) return false;
    *GlowField(*material, index) = value.m_fValue;
    return true;
}

bool CGERElectricMaterial::GetProperty(const char16_t* name, CEditParamValue& value) {
    const int32_t index = kERElectricMaterialBlock.Find(name);
    if (index <= nEP_ClassID || index >= nEP_End) return CGERFXMaterial::GetProperty(name, value);
    CGElectricExpMaterial* material = m_pMaterial.Peek();
    if (!material) return false;
    if (index == nEP_Color) {
        // Reads the colour that is drawn, not the record's copy.
        value.SetColor(m_vColor);
    } else if (index == nEP_TexNoise) {
        FillImageFileName(value, material->m_pTexNoise.GetText());
    } else {
        value.SetFloat(*GlowField(*material, index));
    }
    return true;
}

}  // namespace KV3
