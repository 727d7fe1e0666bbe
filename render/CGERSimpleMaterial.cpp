/*
 * Draws with one diffuse texture and a forced colour through an effect, and reads or changes its
 * settings by property name. Init attaches the record and takes the effect; OnCreateResources
 * loads the texture and looks up the parameter handles that Begin sets values through. The colour
 * is held both here and in the record, and Begin uses the copy here, while the filter switch lives
 * in the record alone. OnReleaseResources drops device objects but keeps the record, so the
 * texture can be loaded again from its file names.
 */
#include "render/CGERSimpleMaterial.h"

#include <algorithm>
#include <iterator>

#include "foundation/CEditParamValue.h"
#include "foundation/CGFile.h"
#include "render/CGERenderer.h"
#include "render/CGExpMaterial.h"
#include "render/GERTypes.h"

namespace KV3 {
namespace {

// Same order as the handle enum in the class (kWVP, kForcedRGBA, kTexDiffuse, kTexFilter). Handles
// are matched to names by position, so reordering one list alone would send values to the wrong
// parameters.
constexpr const char* kParamNames[] = {"g_mtrxWVP", "g_vForcedRGBA", "g_texDiffuse", "g_dwTexFilter"};

// Each value is the position of its row in kRows: nSP_Color is 4, and row 4 is "m_vColor".
// SetProperty and GetProperty switch on the found row, so a new row needs its enumerator at the
// same place.
enum ESimpleProperty : int32_t {
    nSP_Begin,
    nSP_ClassID,
    nSP_TexDiffuse,
    nSP_TexDiffuseMask,
    nSP_Color,
    nSP_DrawFiltered,
    nSP_End,
};

constexpr SEditPropertyInfo kRows[] = {
    {u"Material properties", nEPT_GroupBegin, nullptr},
    {u"m_nClassID", nEPT_String, u"Class ID"},
    {u"m_pTexDiffuse", nEPT_FileName, u"Diffuse map"},
    {u"m_pTexDiffuse_mask", nEPT_FileName, u"Diffuse alpha"},
    {u"m_vColor", nEPT_Color, u"Forced color"},
    {u"m_pMaterial->m_blDrawFiltered", nEPT_Bool, u"Filter texture"},
    {u"__Material properties", nEPT_GroupEnd, nullptr},
};
constexpr CEditPropertyBlock kBlock(kRows);

}  // namespace

CGERSimpleMaterial::CGERSimpleMaterial() : CGERFXMaterial(EGEM_GERSimpleMaterial) {}

CGERSimpleMaterial::~CGERSimpleMaterial() { Clear(); }

bool CGERSimpleMaterial::Init(CGERenderer* renderer, CGExpMaterial* material, int32_t pool, bool createNow) {
    // Checked before anything changes: a refused record leaves the material as it was, and the
    // static_cast below relies on the type.
    if (!material || material->GetType() != CGExpMaterial::kTypeSimple) return false;
    if (!SetRenderer(renderer)) return false;
    ReleaseEffect();
    TakeEffect();
    m_pMaterial.Assign(static_cast<CGSimpleExpMaterial*>(material));
    m_vColor = m_pMaterial->m_vColor;
    m_nPool = pool;
    // Without createNow, loading the texture and looking up the handles wait for a later
    // OnCreateResources.
    if (createNow) OnCreateResources(OwnResourceType());
    return true;
}

void CGERSimpleMaterial::Clear() {
    m_pMaterial.Release();
    m_Texture.Release();
    CGERFXMaterial::Clear();
}

void CGERSimpleMaterial::SetFiltered(bool filtered) {
    if (m_pMaterial) m_pMaterial->m_blDrawFiltered = filtered ? 1 : 0;
}

int32_t CGERSimpleMaterial::Begin() {
    if (!PeekEffect() || !m_pRenderer || !m_pMaterial || m_Texture.IsMissing()) return 0;
    m_Texture.Bind(PeekEffect(), m_hParams[kTexDiffuse], m_pRenderer.Peek());
    SetWVP(m_hParams[kWVP]);
    SetColor(m_hParams[kForcedRGBA], m_vColor);
    // Read from the record at each Begin, so SetFiltered takes effect from the next one without
    // recreating anything.
    SetInt(m_hParams[kTexFilter], m_pMaterial->m_blDrawFiltered ? 2 : 1);
    return BeginEffect();
}

// The forced colour is not compared, so a caller that wants to merge draws must compare it itself.
// Two materials without a texture do not match, even if all else is equal.
bool CGERSimpleMaterial::DrawsLike(const CGERSimpleMaterial& other) const {
    if (!m_pMaterial || !other.m_pMaterial || !m_pRenderer || m_pRenderer.Peek() != other.m_pRenderer.Peek()) {
        return false;
    }
    if (PeekEffect() == nullptr || PeekEffect() != other.PeekEffect()) return false;
    if (!std::equal(std::begin(m_hParams), std::end(m_hParams), std::begin(other.m_hParams))) return false;
    if (m_Texture.IsEmpty() || m_Texture.Peek() != other.m_Texture.Peek()) return false;
    // Compared as on or off, so switch values 1 and 2 count as the same.
    return (m_pMaterial->m_blDrawFiltered != 0) == (other.m_pMaterial->m_blDrawFiltered != 0);
}

bool CGERSimpleMaterial::SaveExpMaterial(CGFile* file) {
    if (!file || !file->IsOpen() || !m_pMaterial) return false;
    m_pMaterial->m_vColor = m_vColor;
    return m_pMaterial->Save(file);
}

bool CGERSimpleMaterial::OnCreateResources(int32_t resourceType) {
    CGERenderer* renderer = m_pRenderer.Peek();
    // The empty check keeps a repeated create notification from loading the image again.
    if (PoolGoesWith(m_nPool, resourceType) && m_pMaterial && renderer && m_Texture.IsEmpty()) {
        m_Texture.Load(renderer, m_pMaterial->m_pTexDiffuse, m_pMaterial->m_pTexDiffuse_mask,
                       renderer->GetDefaultTextureFormat(), m_nPool);
    }
    // Not tied to the pool: the effect and its handles are sought on any create notification. A
    // failed image load is not reported by the return value; it shows when Begin returns 0.
    if (TakeEffect()) {
        LookUpHandles(kParamNames, m_hParams, std::size(kParamNames));
        SelectTechnique();
    }
    return true;
}

bool CGERSimpleMaterial::OnReleaseResources(int32_t resourceType) {
    if (PoolGoesWith(m_nPool, resourceType)) m_Texture.Release();
    // The texture follows its pool, but the effect goes with nEDXRT_Pure alone. The handles belong
    // to that effect, so they are reset along with it.
    if (resourceType != nEDXRT_Pure) return true;
    ReleaseEffect();
    for (plat::gfx::EffectHandle& handle : m_hParams) handle = plat::gfx::kNoEffectHandle;
    return true;
}

const CEditPropertyBlock& CGERSimpleMaterial::PropertyBlock() const { return kBlock; }

CGExpMaterial* CGERSimpleMaterial::PeekExpMaterial() const { return m_pMaterial.Peek(); }

bool CGERSimpleMaterial::SetFileName(bool alpha, const CEditParamValue& value) {
    if (!IsFileNameValue(value)) return false;
    if (!m_pMaterial) m_pMaterial.Adopt(new CGSimpleExpMaterial());
    (alpha ? m_pMaterial->m_pTexDiffuse_mask : m_pMaterial->m_pTexDiffuse).Assign(value.m_strValue);
    // OnCreateResources loads only into an empty texture; without this release the old image would
    // stay under the new name.
    m_Texture.Release();
    OnCreateResources(OwnResourceType());
    return true;
}

bool CGERSimpleMaterial::SetProperty(const char16_t* name, const CEditParamValue& value) {
    switch (kBlock.Find(name)) {
        case nSP_TexDiffuse:
            return SetFileName(false, value);
        case nSP_TexDiffuseMask:
            return SetFileName(true, value);
        case nSP_Color:
            if (value.m_nType != nEPT_Color) return false;
            m_vColor = value.m_Color;
            // Without a record the colour is still accepted, since Begin draws with m_vColor. The
            // filter switch has no such copy, so setting it fails without a record.
            if (m_pMaterial) m_pMaterial->m_vColor = value.m_Color;
            return true;
        case nSP_DrawFiltered:
            if (value.m_nType != nEPT_Bool || !m_pMaterial) return false;
            m_pMaterial->m_blDrawFiltered = value.m_blValue ? 1 : 0;
            return true;
        default:
            return CGERFXMaterial::SetProperty(name, value);
    }
}

// Without a record the two file name properties still return true and leave value as it came in,
// while the filter switch returns false.
bool CGERSimpleMaterial::GetProperty(const char16_t* name, CEditParamValue& value) {
    switch (kBlock.Find(name)) {
        case nSP_TexDiffuse:
            if (m_pMaterial) FillImageFileName(value, m_pMaterial->m_pTexDiffuse.GetText());
            return true;
        case nSP_TexDiffuseMask:
            if (m_pMaterial) FillImageFileName(value, m_pMaterial->m_pTexDiffuse_mask.GetText());
            return true;
        case nSP_Color:
            value.SetColor(m_vColor);
            return true;
        case nSP_DrawFiltered:
            if (!m_pMaterial) return false;
            value.SetBool(m_pMaterial->m_blDrawFiltered != 0);
            return true;
        default:
            return CGERFXMaterial::GetProperty(name, value);
    }
}

}  // namespace KV3
