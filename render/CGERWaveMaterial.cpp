/*
 * Feeds a moving-wave effect from a wave record and exposes that record's numbers as named
 * properties. OnCreateResources looks up the effect handles, Begin fills them from the record and
 * the renderer's clock, and a release of pure resources empties them again. Property calls turn a
 * name into a row number of one table: wave rows are handled here and the rest go to the particle
 * material. That routing holds only while EWaveProperty and the table keep the same order.
 */
#include "render/CGERWaveMaterial.h"

#include <iterator>

#include "foundation/CEditParamValue.h"
#include "render/CGERenderer.h"
#include "render/CGExpMaterial.h"
#include "render/GERTypes.h"

namespace KV3 {
namespace {

// Same order as kTime, kWaveSizeSpeed and kAlphaWave in the header, because names and handles are
// paired by position: a swapped name would send the time into another parameter.
constexpr const char* kERWaveMaterialParamNames[] = {"g_fTime", "g_vWaveSizeSpeed", "g_vAlphaWave"};

// The particle material's rows, then the wave group.
enum EWaveProperty : int32_t {
    // Row numbers in kERWaveMaterialRows, counted from 0: 0 to 13 are the particle group, 14 opens
    // the wave group and 22 closes it, so the editable wave rows are 15 to 21.
    nWP_Begin = 14,
    nWP_CommonSpeed,
    nWP_WaveSize,
    nWP_WaveSpeed,
    nWP_AlphaBase,
    nWP_SinAlphaFactor,
    nWP_SinAlphaArg1,
    nWP_SinAlphaTimeSpeed,
    nWP_End,
};

constexpr SEditPropertyInfo kERWaveMaterialRows[] = {
    {u"Material properties", nEPT_GroupBegin, nullptr},
    {u"m_nClassID", nEPT_String, u"Class ID"},
    {u"m_pTexDiffuse", nEPT_FileName, u"Diffuse map"},
    {u"m_pTexDiffuse_mask", nEPT_FileName, u"Diffuse alpha"},
    {u"g_dwTexFilter", nEPT_Enum, u"Tex Filter"},
    {u"g_dwZEnable", nEPT_Bool, u"Z-Enable"},
    {u"g_dwZWriteEnable", nEPT_Bool, u"Z-Write Enable"},
    {u"g_dwAlphaBlendEnable", nEPT_Bool, u"Alpha Blend Enable"},
    {u"g_dwAlphaBlendSrc", nEPT_Enum, u"Alpha Blend Src"},
    {u"g_dwAlphaBlendDst", nEPT_Enum, u"Alpha Blend Dst"},
    {u"m_fFactorRGB", nEPT_Float, u"Factor RGB"},
    {u"m_fFactorAlpha", nEPT_Float, u"Factor Alpha"},
    {u"m_vColor", nEPT_Color, u"Forced color"},
    {u"__Material properties", nEPT_GroupEnd, nullptr},
    {u"Wave Material properties", nEPT_GroupBegin, nullptr},
    {u"m_fCommonSpeed", nEPT_Float, u"Common Speed"},
    {u"m_vWaveSize", nEPT_Vector2, u"Wave Size"},
    {u"m_vWaveSpeed", nEPT_Vector2, u"Wave Speed"},
    {u"m_fAlphaBase", nEPT_Float, u"Alpha Base"},
    {u"m_fSinAlphaFactor", nEPT_Float, u"SinAlpha Factor"},
    {u"m_fSinAlphaArg1", nEPT_Float, u"Sin Alpha Arg"},
    {u"m_fSinAlphaTimeSpeed", nEPT_Float, u"Sin Alpha Time Speed"},
    {u"__Wave Material properties", nEPT_GroupEnd, nullptr},
};
constexpr CEditPropertyBlock kERWaveMaterialBlock(kERWaveMaterialRows);
// Stops the build when a row is added or removed without a matching change to EWaveProperty; a
// mere reordering keeps the count at 23 and still compiles.
static_assert(std::size(kERWaveMaterialRows) == 23);

// Gives null for the two vector rows and for numbers outside the wave group. SetProperty and
// GetProperty dereference the result untested, so they sort those rows out first, and a new float
// row needs a case here as well.
float* FloatField(CGWaveExpMaterial& material, int32_t index) {
    switch (index) {
        case nWP_CommonSpeed: return &material.m_fCommonSpeed;
        case nWP_AlphaBase: return &material.m_fAlphaBase;
        case nWP_SinAlphaFactor: return &material.m_fSinAlphaFactor;
        case nWP_SinAlphaArg1: return &material.m_fSinAlphaArg1;
        case nWP_SinAlphaTimeSpeed: return &material.m_fSinAlphaTimeSpeed;
        default: return nullptr;
    }
}

}  // namespace

CGERWaveMaterial::CGERWaveMaterial() : CGERParticleMaterial(EGEM_GERWaveMaterial) {}

bool CGERWaveMaterial::AcceptsType(int32_t type) const { return type == CGExpMaterial::kTypeWave; }

CGParticleExpMaterial* CGERWaveMaterial::NewExpMaterial() const { return new CGWaveExpMaterial(); }

// A null record stays null through the cast, so callers test the result before use.
CGWaveExpMaterial* CGERWaveMaterial::PeekWaveMaterial() const {
    // Init and NewExpMaterial only ever give this kind wave records.
    return static_cast<CGWaveExpMaterial*>(PeekParticleMaterial());
}

int32_t CGERWaveMaterial::Begin() {
    const CGWaveExpMaterial* material = PeekWaveMaterial();
    if (!PeekEffect() || !m_pRenderer || !material) return 0;
    SetVector(m_hWaveParams[kWaveSizeSpeed], material->m_vWaveSize.x, material->m_vWaveSize.y,
              material->m_vWaveSpeed.x, material->m_vWaveSpeed.y);
    SetVector(m_hWaveParams[kAlphaWave], material->m_fAlphaBase, material->m_fSinAlphaFactor,
              material->m_fSinAlphaArg1, material->m_fSinAlphaTimeSpeed);
    // Scales the whole accumulated time, not the last step: a speed of 0.5 at time 12 gives 6.
    SetFloat(m_hWaveParams[kTime], material->m_fCommonSpeed * m_pRenderer->GetTime());
    return CGERParticleMaterial::Begin();
}

bool CGERWaveMaterial::OnCreateResources(int32_t resourceType) {
    CGERParticleMaterial::OnCreateResources(resourceType);
    if (PeekEffect()) LookUpHandles(kERWaveMaterialParamNames, m_hWaveParams, std::size(kERWaveMaterialParamNames));
    return true;
}

bool CGERWaveMaterial::OnReleaseResources(int32_t resourceType) {
    CGERParticleMaterial::OnReleaseResources(resourceType);
    // Only a pure release empties the handles; the next OnCreateResources with an effect fills
    // them again.
    if (resourceType != nEDXRT_Pure) return true;
    for (plat::gfx::EffectHandle& handle : m_hWaveParams) handle = plat::gfx::kNoEffectHandle;
    return true;
}

const CEditPropertyBlock& CGERWaveMaterial::PropertyBlock() const { return kERWaveMaterialBlock; }

bool CGERWaveMaterial::SetProperty(const char16_t* name, const CEditParamValue& value) {
    const int32_t index = kERWaveMaterialBlock.Find(name);
    // The rows that open and close the group fail this test too, so their names go to the particle
    // material.
    if (index <= nWP_Begin || index >= nWP_End) return CGERParticleMaterial::SetProperty(name, value);
    const bool pair = index == nWP_WaveSize || index == nWP_WaveSpeed;
    // A value of another type goes on to the particle material, which
    // refuses the wave names.
    if (value.m_nType != (pair ? nEPT_Vector2 : nEPT_Float)) return CGERParticleMaterial::SetProperty(name, value);
    CGWaveExpMaterial* material = PeekWaveMaterial();
    // A matching name and type without a record counts as handled and changes nothing, whereas
    // GetProperty answers false then because it has no value to give.
    if (!material) return true;
    if (pair) {
        (index == nWP_WaveSize ? material->m_vWaveSize : material->m_vWaveSpeed) = value.m_vVector2;
    } else {
        *FloatField(*material, index) = value.m_fValue;
    }
    return true;
}

bool CGERWaveMaterial::GetProperty(const char16_t* name, CEditParamValue& value) {
    const int32_t index = kERWaveMaterialBlock.Find(name);
    if (index <= nWP_Begin || index >= nWP_End) return CGERParticleMaterial::GetProperty(name, value);
    CGWaveExpMaterial* material = PeekWaveMaterial();
    if (!material) return false;
    if (index == nWP_WaveSize || index == nWP_WaveSpeed) {
        value.SetVector2(index == nWP_WaveSize ? material->m_vWaveSize : material->m_vWaveSpeed);
    } else {
        value.SetFloat(*FloatField(*material, index));
    }
    return true;
}

}  // namespace KV3
