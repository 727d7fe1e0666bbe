/*
 * Draws particles through an effect fed from a counted material record, and offers that record's
 * fields as named, editable properties. Init takes the renderer, effect and record;
 * OnCreateResources loads the texture, looks up the handles and selects the technique; Begin then
 * sends the values and starts the effect. SetProperty writes into the record, so plain values show
 * at the next Begin, while a new file name reloads the texture at once.
 */
#include "render/CGERParticleMaterial.h"

#include <iterator>

#include "foundation/CEditParamValue.h"
#include "foundation/CGFile.h"
#include "render/CGERenderer.h"
#include "render/CGExpMaterial.h"
#include "render/GERTypes.h"

namespace KV3 {
namespace {

// The order must match the handle enum in the class, because handles are stored by position: entry
// 10, g_vFactor, belongs to kFactor. A name added to only one of the lists would send values to
// the wrong parameters.
constexpr const char* kERParticleMaterialParamNames[] = {
    "g_mtrxWVP",          "g_texDiffuse",       "g_dwTexFilter",      "g_dwZEnable",
    "g_dwZWriteEnable",   "g_dwAlphaBlendEnable", "g_dwAlphaBlendSrc", "g_dwAlphaBlendDst",
    "g_dwColorOp",        "g_dwAlphaOp",        "g_vFactor",          "g_vForcedRGBA",
};

// These values are row numbers of the property table below, as the result of Find is compared with
// them directly. nPP_TexFilter is 4, the row of g_dwTexFilter, so a new property needs the same
// place in both.
enum EParticleProperty : int32_t {
    nPP_Begin,
    nPP_ClassID,
    nPP_TexDiffuse,
    nPP_TexDiffuseMask,
    nPP_TexFilter,
    nPP_ZEnable,
    nPP_ZWriteEnable,
    nPP_AlphaBlendEnable,
    nPP_AlphaBlendSrc,
    nPP_AlphaBlendDst,
    nPP_FactorRGB,
    nPP_FactorAlpha,
    nPP_Color,
    nPP_End,
};

constexpr SEditPropertyInfo kERParticleMaterialRows[] = {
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
};
constexpr CEditPropertyBlock kERParticleMaterialBlock(kERParticleMaterialRows);

// Names and values run in parallel and need the same length and order; GetEnumCount reports the
// length of the value array only.
constexpr const char16_t* kFilterNames[] = {u"D3DTEXF_NONE", u"D3DTEXF_POINT", u"D3DTEXF_LINEAR"};
constexpr int32_t kFilterValues[] = {0, 1, 2};
constexpr const char16_t* kBlendNames[] = {u"D3DBLEND_ZERO",     u"D3DBLEND_ONE",      u"D3DBLEND_SRCCOLOR",
                                           u"D3DBLEND_INVSRCCOLOR", u"D3DBLEND_SRCALPHA", u"D3DBLEND_INVSRCALPHA"};
// The numbers start at 1, so they differ from the array index: D3DBLEND_SRCALPHA is at index 4 and
// has the value 5.
constexpr int32_t kBlendValues[] = {1, 2, 3, 4, 5, 6};

// The texture-stage operation numbers stored for a multiplier: modulate
// four times (6), twice (5) or once (4).
int32_t StageOperation(float factor) {
    // A factor between two steps takes the lower one: 3.0 gives 5, and both 1.9 and 0.5 give 4.
    if (factor >= 4.0f) return 6;
    if (factor >= 2.0f) return 5;
    return 4;
}

bool IsFilterEnum(const char16_t* name) { return kERParticleMaterialBlock.Find(name) == nPP_TexFilter; }

bool IsBlendEnum(const char16_t* name) {
    const int32_t index = kERParticleMaterialBlock.Find(name);
    return index == nPP_AlphaBlendSrc || index == nPP_AlphaBlendDst;
}

// The record field behind an int-valued property, or null.
int32_t* IntField(CGParticleExpMaterial& material, int32_t index) {
    // SetProperty and GetProperty dereference the result without a test, which holds because they
    // ask only for these six rows. Another int-valued property handled there needs a case here
    // too.
    switch (index) {
        case nPP_TexFilter: return &material.g_dwTexFilter;
        case nPP_ZEnable: return &material.g_dwZEnable;
        case nPP_ZWriteEnable: return &material.g_dwZWriteEnable;
        case nPP_AlphaBlendEnable: return &material.g_dwAlphaBlendEnable;
        case nPP_AlphaBlendSrc: return &material.g_dwAlphaBlendSrc;
        case nPP_AlphaBlendDst: return &material.g_dwAlphaBlendDst;
        default: return nullptr;
    }
}

}  // namespace

CGERParticleMaterial::CGERParticleMaterial() : CGERFXMaterial(EGEM_GERParticleMaterial) {}

CGERParticleMaterial::CGERParticleMaterial(int32_t kind) : CGERFXMaterial(kind) {}

// In a destructor this call resolves to this class's Clear, not to an override in a derived class.
CGERParticleMaterial::~CGERParticleMaterial() { Clear(); }

bool CGERParticleMaterial::AcceptsType(int32_t type) const { return type == CGExpMaterial::kTypeParticle; }

CGParticleExpMaterial* CGERParticleMaterial::NewExpMaterial() const { return new CGParticleExpMaterial(); }

bool CGERParticleMaterial::Init(CGERenderer* renderer, CGExpMaterial* material, int32_t pool, bool createNow) {
    // The cast below rests on this test, so an override of AcceptsType may admit only types whose
    // records are CGParticleExpMaterial objects.
    if (!material || !AcceptsType(material->GetType())) return false;
    if (!SetRenderer(renderer)) return false;
    ReleaseEffect();
    // Failing to get the effect does not fail Init: OnCreateResources tries again, and Begin
    // returns 0 while there is none.
    TakeEffect();
    m_pMaterial.Assign(static_cast<CGParticleExpMaterial*>(material));
    m_vColor = m_pMaterial->m_vColor;
    m_nPool = pool;
    // When createNow is false, the texture, handles and technique wait for a later
    // OnCreateResources call.
    if (createNow) OnCreateResources(OwnResourceType());
    return true;
}

void CGERParticleMaterial::Clear() {
    m_pMaterial.Release();
    m_Texture.Release();
    CGERFXMaterial::Clear();
}

int32_t CGERParticleMaterial::Begin() {
    // A missing texture stops the draw, but a slot that is merely empty does not: it binds a null
    // texture and goes on.
    if (!PeekEffect() || !m_pRenderer || m_Texture.IsMissing()) return 0;
    m_Texture.Bind(PeekEffect(), m_hParams[kTexDiffuse], m_pRenderer.Peek());
    SetWVP(m_hParams[kWVP]);
    if (const CGParticleExpMaterial* material = m_pMaterial.Peek()) {
        SetInt(m_hParams[kTexFilter], material->g_dwTexFilter);
        SetInt(m_hParams[kZEnable], material->g_dwZEnable);
        SetInt(m_hParams[kZWriteEnable], material->g_dwZWriteEnable);
        SetInt(m_hParams[kAlphaBlendEnable], material->g_dwAlphaBlendEnable);
        SetInt(m_hParams[kAlphaBlendSrc], material->g_dwAlphaBlendSrc);
        SetInt(m_hParams[kAlphaBlendDst], material->g_dwAlphaBlendDst);
        SetColor(m_hParams[kForcedRGBA], m_vColor);
        // The multipliers go out in one of two forms. For factors 2.0 (RGB) and 1.0 (alpha) the
        // shader technique gets the vector 2, 2, 2, 1, while the fixed one gets the operations 5
        // and 4.
        if (m_blShaderTechnique) {
            const float rgb = material->m_fFactorRGB;
            SetVector(m_hParams[kFactor], rgb, rgb, rgb, material->m_fFactorAlpha);
        } else {
            SetInt(m_hParams[kColorOp], StageOperation(material->m_fFactorRGB));
            SetInt(m_hParams[kAlphaOp], StageOperation(material->m_fFactorAlpha));
        }
    }
    return BeginEffect();
}

bool CGERParticleMaterial::SaveExpMaterial(CGFile* file) {
    if (!file || !file->IsOpen() || !m_pMaterial) return false;
    return m_pMaterial->Save(file);
}

bool CGERParticleMaterial::OnCreateResources(int32_t resourceType) {
    CGERenderer* renderer = m_pRenderer.Peek();
    // Loading only into an empty slot keeps a repeated call from loading twice. A slot marked
    // missing is empty too, so a later call tries its file again.
    if (PoolGoesWith(m_nPool, resourceType) && m_pMaterial && renderer && m_Texture.IsEmpty()) {
        m_Texture.Load(renderer, m_pMaterial->m_pTexDiffuse, m_pMaterial->m_pTexDiffuse_mask,
                       renderer->GetDefaultTextureFormat(), m_nPool);
    }
    // This part does not depend on the resource type. Handles are valid only for the effect they
    // came from, so they are looked up anew before the technique is chosen.
    if (TakeEffect()) {
        LookUpHandles(kERParticleMaterialParamNames, m_hParams, std::size(kERParticleMaterialParamNames));
        SelectTechnique();
    }
    return true;
}

bool CGERParticleMaterial::OnReleaseResources(int32_t resourceType) {
    if (PoolGoesWith(m_nPool, resourceType)) m_Texture.Release();
    // The texture follows its pool, but the effect and its handles are given up only for
    // nEDXRT_Pure.
    if (resourceType != nEDXRT_Pure) return true;
    ReleaseEffect();
    // The old handles would refer to the released effect, so they are reset until the next lookup.
    for (plat::gfx::EffectHandle& handle : m_hParams) handle = plat::gfx::kNoEffectHandle;
    return true;
}

bool CGERParticleMaterial::SelectTechnique() {
    // Cleared first, so an early return leaves Begin on the stage operations.
    m_blShaderTechnique = false;
    if (!PeekEffect() || !m_pRenderer) return false;
    // The packed versions compare as plain numbers: 0xFFFF0104 (1.4) is below the limit, and
    // 0xFFFF0300 (3.0) is above it.
    const bool shaders = m_pRenderer->GetPixelShaderVersion() >= kShaderVersion;
    bool ok = false;
    const bool named = SetNamedTechnique(shaders ? "DrawParticle" : "DrawParticleFixed", &ok);
    // All three must hold. If the version suffices but the named technique was not set, the flag
    // stays false and Begin does not send g_vFactor.
    m_blShaderTechnique = shaders && named && ok;
    return ok;
}

const CEditPropertyBlock& CGERParticleMaterial::PropertyBlock() const { return kERParticleMaterialBlock; }

CGExpMaterial* CGERParticleMaterial::PeekExpMaterial() const { return m_pMaterial.Peek(); }

void CGERParticleMaterial::EnsureExpMaterial() {
    // This lets properties be set on a material that never received a record through Init.
    if (m_pMaterial) return;
    m_pMaterial.Adopt(NewExpMaterial());
}

bool CGERParticleMaterial::SetFileName(bool alpha, const CEditParamValue& value) {
    // The check comes before any change, so a refused value leaves name and texture alone. The
    // record is used without a null test because SetProperty has called EnsureExpMaterial.
    if (!IsFileNameValue(value)) return false;
    (alpha ? m_pMaterial->m_pTexDiffuse_mask : m_pMaterial->m_pTexDiffuse).Assign(value.m_strValue);
    // OnCreateResources loads only into an empty slot, so the old texture must go first. The
    // result is true even if the new file cannot be loaded; the slot's missing mark then tells
    // Begin to draw nothing.
    m_Texture.Release();
    OnCreateResources(OwnResourceType());
    return true;
}

bool CGERParticleMaterial::SetProperty(const char16_t* name, const CEditParamValue& value) {
    const int32_t index = kERParticleMaterialBlock.Find(name);
    // The group rows and the class ID go to the base class, and they do so before a record would
    // be made for them.
    if (index <= nPP_ClassID || index >= nPP_End) return CGERFXMaterial::SetProperty(name, value);
    EnsureExpMaterial();
    CGParticleExpMaterial& material = *m_pMaterial.Peek();
    switch (index) {
        case nPP_TexDiffuse:
            return SetFileName(false, value);
        case nPP_TexDiffuseMask:
            return SetFileName(true, value);
        case nPP_TexFilter:
        case nPP_AlphaBlendSrc:
        case nPP_AlphaBlendDst:
            // Enum properties travel as plain integers, in agreement with GetEnumValueType.
            if (value.m_nType != nEPT_Int) return false;
            *IntField(material, index) = value.m_nValue;
            return true;
        case nPP_ZEnable:
        case nPP_ZWriteEnable:
        case nPP_AlphaBlendEnable:
            if (value.m_nType != nEPT_Bool) return false;
            *IntField(material, index) = value.m_blValue ? 1 : 0;
            return true;
        case nPP_FactorRGB:
        case nPP_FactorAlpha:
            if (value.m_nType != nEPT_Float) return false;
            (index == nPP_FactorRGB ? material.m_fFactorRGB : material.m_fFactorAlpha) = value.m_fValue;
            return true;
        case nPP_Color:
            if (value.m_nType != nEPT_Color) return false;
            // Begin and GetProperty read the member while SaveExpMaterial writes the record, so
            // both copies must change together.
            m_vColor = value.m_Color;
            material.m_vColor = value.m_Color;
            return true;
        default:
            return false;
    }
}

bool CGERParticleMaterial::GetProperty(const char16_t* name, CEditParamValue& value) {
    const int32_t index = kERParticleMaterialBlock.Find(name);
    // The color is answered before the record is looked at, because the member holds it even
    // without one.
    if (index == nPP_Color) {
        value.SetColor(m_vColor);
        return true;
    }
    CGParticleExpMaterial* material = m_pMaterial.Peek();
    switch (index) {
        case nPP_TexDiffuse:
        case nPP_TexDiffuseMask:
            // Without a record the file names still return true and leave the value untouched,
            // while the cases below return false.
            if (material) {
                const CGString& text = index == nPP_TexDiffuse ? material->m_pTexDiffuse : material->m_pTexDiffuse_mask;
                FillImageFileName(value, text.GetText());
            }
            return true;
        case nPP_TexFilter:
        case nPP_AlphaBlendSrc:
        case nPP_AlphaBlendDst:
            if (!material) return false;
            value.SetInt(*IntField(*material, index));
            return true;
        case nPP_ZEnable:
        case nPP_ZWriteEnable:
        case nPP_AlphaBlendEnable:
            if (!material) return false;
            value.SetBool(*IntField(*material, index) != 0);
            return true;
        case nPP_FactorRGB:
        case nPP_FactorAlpha:
            if (!material) return false;
            value.SetFloat(index == nPP_FactorRGB ? material->m_fFactorRGB : material->m_fFactorAlpha);
            return true;
        default:
            return CGERFXMaterial::GetProperty(name, value);
    }
}

int32_t CGERParticleMaterial::GetEnumCount(const char16_t* name) {
    // The four enum methods test the name in the same way, so count, type, names and values agree
    // for one property; other names go to the base class.
    if (IsFilterEnum(name)) return static_cast<int32_t>(std::size(kFilterValues));
    if (IsBlendEnum(name)) return static_cast<int32_t>(std::size(kBlendValues));
    return CGERFXMaterial::GetEnumCount(name);
}

int32_t CGERParticleMaterial::GetEnumValueType(const char16_t* name) {
    if (IsFilterEnum(name) || IsBlendEnum(name)) return nEPT_Int;
    return CGERFXMaterial::GetEnumValueType(name);
}

const char16_t* const* CGERParticleMaterial::GetEnumNames(const char16_t* name) {
    if (IsFilterEnum(name)) return kFilterNames;
    if (IsBlendEnum(name)) return kBlendNames;
    return CGERFXMaterial::GetEnumNames(name);
}

const int32_t* CGERParticleMaterial::GetEnumValues(const char16_t* name) {
    if (IsFilterEnum(name)) return kFilterValues;
    if (IsBlendEnum(name)) return kBlendValues;
    return CGERFXMaterial::GetEnumValues(name);
}

}  // namespace KV3
