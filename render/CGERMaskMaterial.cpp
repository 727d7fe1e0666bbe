/*
 * Binds a top, a bottom and a mask texture to an effect and keeps these device objects in step
 * with the renderer's create and release notifications. Init stores the record and pool,
 * OnCreateResources loads whatever is still empty from the record's file names, and Begin binds
 * the results for each draw. The mask and the effect follow the default pool whatever pool the
 * other two textures use. SetProperty edits the record, releases the texture concerned and reloads
 * it by the same create path.
 */
#include "render/CGERMaskMaterial.h"

#include <cstring>
#include <iterator>

#include "foundation/CEditParamValue.h"
#include "foundation/CGFile.h"
#include "platform/gfx/Effect.h"
#include "render/CGERenderer.h"
#include "render/CGERTexture.h"
#include "render/CGExpMaterial.h"
#include "render/GERTypes.h"

namespace KV3 {
namespace {

// In the order of kWVP to kTexBtm in the class, because LookUpHandles fills m_hParams by position;
// a new parameter needs the same place in both.
constexpr const char* kParamNames[] = {"g_mtrxWVP", "g_vForcedRGBA", "g_texTop", "g_texMask", "g_texBtm"};
constexpr const char* kNormalTechnique = "RenderScene_norm";

// Row numbers of kRows, so both lists must keep the same order. The five file-name rows must also
// stay adjacent, because the property methods test them as one range.
enum EMaskProperty : int32_t {
    nMP_Begin,
    nMP_ClassID,
    nMP_TexTop,
    nMP_TexTopMask,
    nMP_TexMask,
    nMP_TexBtm,
    nMP_TexBtmMask,
    nMP_Color,
    nMP_End,
};

constexpr SEditPropertyInfo kRows[] = {
    {u"Material properties", nEPT_GroupBegin, nullptr},
    {u"m_nClassID", nEPT_String, u"Class ID"},
    {u"m_pTexTop", nEPT_FileName, u"Tex Top"},
    {u"m_pTexTop_mask", nEPT_FileName, u"Tex Top alpha"},
    {u"m_pTexMask", nEPT_FileName, u"Tex Mask"},
    {u"m_pTexBtm", nEPT_FileName, u"Tex Bottom"},
    {u"m_pTexBtm_mask", nEPT_FileName, u"Tex Bottom alpha"},
    {u"m_vColor", nEPT_Color, u"Forced color"},
    {u"__Material properties", nEPT_GroupEnd, nullptr},
};
constexpr CEditPropertyBlock kBlock(kRows);

// The single mapping from row to record field, shared by reading and writing. Callers check the
// range first, so they do not meet the null result.
CGString* NameField(CGMaskExpMaterial& material, int32_t index) {
    switch (index) {
        case nMP_TexTop: return &material.m_pTexTop;
        case nMP_TexTopMask: return &material.m_pTexTop_mask;
        case nMP_TexMask: return &material.m_pTexMask;
        case nMP_TexBtm: return &material.m_pTexBtm;
        case nMP_TexBtmMask: return &material.m_pTexBtm_mask;
        default: return nullptr;
    }
}

}  // namespace

CGERMaskMaterial::CGERMaskMaterial() : CGERFXMaterial(EGEM_GERMaskMaterial) {}

CGERMaskMaterial::~CGERMaskMaterial() { Clear(); }

bool CGERMaskMaterial::Init(CGERenderer* renderer, CGExpMaterial* material, int32_t pool, bool createNow) {
    // The type check is what makes the static_cast below valid. A wrong record leaves the material
    // untouched, whereas a null renderer has already replaced the old one when Init fails.
    if (!material || material->GetType() != CGExpMaterial::kTypeMask) return false;
    if (!SetRenderer(renderer)) return false;
    ReleaseEffect();
    TakeEffect();
    m_pMaterial.Assign(static_cast<CGMaskExpMaterial*>(material));
    m_vColor = m_pMaterial->m_vColor;
    m_nPool = pool;
    // Both types are needed: with pool 1 the pure call takes the mask but not the bottom texture,
    // so a failed mask file cannot be replaced yet. The managed call loads the bottom texture and
    // then makes the blank mask from its size.
    if (createNow) {
        OnCreateResources(nEDXRT_Pure);
        OnCreateResources(nEDXRT_Managed);
    }
    return true;
}

void CGERMaskMaterial::Clear() {
    m_pMaterial.Release();
    m_Top.Release();
    m_Bottom.Release();
    m_Mask.Release();
    CGERFXMaterial::Clear();
}

int32_t CGERMaskMaterial::Begin() {
    // A missing mask does not stop the draw, unlike a missing top or bottom image.
    if (!PeekEffect() || !m_pRenderer || !m_pMaterial || m_Top.IsMissing() || m_Bottom.IsMissing()) return 0;
    m_Top.Bind(PeekEffect(), m_hParams[kTexTop], m_pRenderer.Peek());
    m_Mask.Bind(PeekEffect(), m_hParams[kTexMask], m_pRenderer.Peek());
    m_Bottom.Bind(PeekEffect(), m_hParams[kTexBtm], m_pRenderer.Peek());
    SetWVP(m_hParams[kWVP]);
    // Read from m_vColor at every Begin, so a colour swapped in around one draw takes effect
    // without touching the record.
    SetColor(m_hParams[kForcedRGBA], m_vColor);
    return BeginEffect();
}

bool CGERMaskMaterial::SaveExpMaterial(CGFile* file) {
    if (!file || !file->IsOpen() || !m_pMaterial) return false;
    // The colour can be changed directly on the material, so the record may be out of date until
    // this copy.
    m_pMaterial->m_vColor = m_vColor;
    return m_pMaterial->Save(file);
}

bool CGERMaskMaterial::OnCreateResources(int32_t resourceType) {
    CGERenderer* renderer = m_pRenderer.Peek();
    if (!m_pMaterial || !renderer) return true;
    // The emptiness tests let both notifications, or a repeated one, arrive without loading a
    // texture twice.
    if (PoolGoesWith(m_nPool, resourceType)) {
        const plat::gfx::Format format = renderer->GetDefaultTextureFormat();
        if (m_Top.IsEmpty()) m_Top.Load(renderer, m_pMaterial->m_pTexTop, m_pMaterial->m_pTexTop_mask, format, m_nPool);
        if (m_Bottom.IsEmpty()) {
            m_Bottom.Load(renderer, m_pMaterial->m_pTexBtm, m_pMaterial->m_pTexBtm_mask, format, m_nPool);
        }
    }
    // Must follow the bottom texture, whose size a blank mask needs.
    if (m_Mask.IsEmpty()) TakeMask();
    if (TakeEffect()) {
        // Handles belong to the effect they were looked up in, so they are renewed here. The
        // technique is selected before the flag is worked out, as the flag depends on the current
        // one.
        LookUpHandles(kParamNames, m_hParams, std::size(kParamNames));
        SelectTechnique();
        UpdateNormalTechniqueFlag();
    }
    return true;
}

bool CGERMaskMaterial::OnReleaseResources(int32_t resourceType) {
    if (PoolGoesWith(m_nPool, resourceType)) {
        m_Top.Release();
        m_Bottom.Release();
    }
    // With pool 1, a managed release drops the top and bottom textures and stops here, leaving
    // mask and effect in place.
    if (resourceType != nEDXRT_Pure) return true;
    m_Mask.Release();
    ReleaseEffect();
    for (plat::gfx::EffectHandle& handle : m_hParams) handle = plat::gfx::kNoEffectHandle;
    return true;
}

void CGERMaskMaterial::TakeMask() {
    static const CGString kNoAlpha;
    // A mask file that failed is not asked for again before the next release.
    if (!m_Mask.IsMissing() &&
        m_Mask.Load(m_pRenderer.Peek(), m_pMaterial->m_pTexMask, kNoAlpha, plat::gfx::Format::A8, kPoolDefault)) {
        return;
    }
    CreateBlankMask();
}

void CGERMaskMaterial::CreateBlankMask() {
    CGERenderer* renderer = m_pRenderer.Peek();
    const int32_t width = m_Bottom.GetWidth();
    const int32_t height = m_Bottom.GetHeight();
    // Leaving the mask empty is not final: the next create notification finds it empty and comes
    // back here.
    if (!renderer || m_Bottom.IsEmpty() || width < 1 || height < 1) return;
    CGERTexture* blank = renderer->CreateDynamicTexture(width, height, plat::gfx::Format::A8, plat::gfx::Pool::Default);
    if (!blank) return;
    renderer->ClearTexture(blank);
    m_Mask.Assign(blank);
    // Assign holds a count of its own, so the one received from the creation is given back.
    blank->Release();
}

void CGERMaskMaterial::UpdateNormalTechniqueFlag() {
    // The flag reads the opposite way to its name: it turns false only when the current technique
    // is the named one and validates. The caller has made sure that there is an effect.
    m_blNormalTechnique = true;
    const plat::gfx::Effect* effect = PeekEffect();
    const plat::gfx::EffectHandle current = effect->GetCurrentTechnique();
    const char* name = effect->GetTechniqueName(current);
    if (!name || std::strcmp(name, kNormalTechnique) != 0) return;
    m_blNormalTechnique = !plat::gfx::Succeeded(effect->ValidateTechnique(current));
}

const CEditPropertyBlock& CGERMaskMaterial::PropertyBlock() const { return kBlock; }

CGExpMaterial* CGERMaskMaterial::PeekExpMaterial() const { return m_pMaterial.Peek(); }

bool CGERMaskMaterial::SetProperty(const char16_t* name, const CEditParamValue& value) {
    const int32_t index = kBlock.Find(name);
    if (index == nMP_Color) {
        if (value.m_nType != nEPT_Color) return false;
        m_vColor = value.m_Color;
        // Written to both places, so the next draw and a material later made from this record
        // agree.
        if (m_pMaterial) m_pMaterial->m_vColor = value.m_Color;
        return true;
    }
    if (index < nMP_TexTop || index > nMP_TexBtmMask) return CGERFXMaterial::SetProperty(name, value);
    if (!IsFileNameValue(value)) return false;
    // A material without a record gets an empty one, so file names can be set one by one before
    // Init.
    if (!m_pMaterial) m_pMaterial.Adopt(new CGMaskExpMaterial());
    NameField(*m_pMaterial.Peek(), index)->Assign(value.m_strValue);
    // A colour image and its alpha image make one texture, so changing either name reloads the
    // pair; the other textures stay loaded.
    if (index == nMP_TexTop || index == nMP_TexTopMask) m_Top.Release();
    if (index == nMP_TexBtm || index == nMP_TexBtmMask) m_Bottom.Release();
    if (index == nMP_TexMask) m_Mask.Release();
    // The pool's own type is passed so that the top and bottom textures qualify for loading; pool
    // 1 gives nEDXRT_Managed. The mask is taken under either type.
    OnCreateResources(OwnResourceType());
    return true;
}

bool CGERMaskMaterial::GetProperty(const char16_t* name, CEditParamValue& value) {
    const int32_t index = kBlock.Find(name);
    if (index == nMP_Color) {
        value.SetColor(m_vColor);
        return true;
    }
    if (index < nMP_TexTop || index > nMP_TexBtmMask) return CGERFXMaterial::GetProperty(name, value);
    // Without a record the value is left as it came, and the call still reports success.
    if (m_pMaterial) FillImageFileName(value, NameField(*m_pMaterial.Peek(), index)->GetText());
    return true;
}

}  // namespace KV3
