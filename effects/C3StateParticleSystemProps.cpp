#include "effects/C3StateParticleSystem.h"
#include "foundation/CEditParamValue.h"
#include "foundation/MathConvert.h"
#include "render/CGExpMaterial.h"

namespace KV3 {

namespace {

constexpr SEditPropertyInfo kThreeStateRows[] = {
    {u"3StateParticleSystem", nEPT_GroupBegin, nullptr},
    {u"m_fImgTURect", nEPT_PixelRect, u"Tex coords"},
    {u"m_nTilesCount", nEPT_Int, u"Tiles Count"},
    {u"m_nTilesW", nEPT_Int, u"Tiles W"},
    {u"m_nTilesH", nEPT_Int, u"Tiles H"},
    {u"m_pMaterial", nEPT_Object, u"Material"},
    {u"3StateParticleSystem_emitter", nEPT_GroupBegin, nullptr},
    {u"btnResetSystem", nEPT_Command, u"Reset system"},
    {u"m_nParticlesCount", nEPT_Int, u"Particles Count"},
    {u"m_fLifeTime", nEPT_Range, u"Life Time"},
    {u"m_fBornWaiting", nEPT_Range, u"Born Waiting"},
    {u"m_nMaxLifeCycles", nEPT_Int, u"Max Life Cycles"},
    {u"m_fMass", nEPT_Range, u"Particle mass"},
    {u"m_fViscosity", nEPT_Range, u"Viscosity"},
    {u"m_fStartSize", nEPT_Range, u"Start Size"},
    {u"m_fMidSize", nEPT_Range, u"Mid Size"},
    {u"m_fEndSize", nEPT_Range, u"End Size"},
    {u"m_fSizeMidPercent", nEPT_Range, u"MidSize point"},
    {u"m_vColorStart", nEPT_Color, u"Start Color"},
    {u"m_vColorMid", nEPT_Color, u"Mid Color"},
    {u"m_vColorEnd", nEPT_Color, u"End Color"},
    {u"m_fColorMidPercent", nEPT_Range, u"MidColor point"},
    {u"m_fInitAngelVelocity", nEPT_Float, u"Init Angel Velocity"},
    {u"m_blAngelVelocityOneDirection", nEPT_Bool, u"Angel Velocity Single Direction"},
    {u"m_vInitVelocity", nEPT_Vector3, u"Init Velocity"},
    {u"m_vInitVelocityDisp", nEPT_Vector3, u"Init Velocity Dispersion"},
    {u"m_vInitAccel", nEPT_Vector3, u"InitAccel"},
    {u"m_vInitAccelDisp", nEPT_Vector3, u"InitAccel Dispersion"},
    {u"m_rcBornArea", nEPT_Rect, u"Born rect"},
    {u"m_nClipRectEnable", nEPT_Bool, u"ClipRect Enable"},
    {u"m_rcClipRect", nEPT_Rect, u"ClipRect"},
    {u"m_vGlobalForce", nEPT_Vector3, u"GlobalForce"},
    {u"__3StateParticleSystem_emitter", nEPT_GroupEnd, nullptr},
    {u"__3StateParticleSystem", nEPT_GroupEnd, nullptr},
};
constexpr CEditPropertyBlock kThreeStateBlock(kThreeStateRows);

// Rows of the block by position.
enum ERow : int32_t {
    kImgRect = 1, kTilesCount, kTilesW, kTilesH, kMaterial, kReset = 7, kParticlesCount, kLifeTime, kBornWaiting,
    kMaxLifeCycles, kMass, kViscosity, kStartSize, kMidSize, kEndSize, kSizeMidPercent, kColorStart, kColorMid,
    kColorEnd, kColorMidPercent, kAngleVelocity, kOneDirection, kVelocity, kVelocityDisp, kAccel, kAccelDisp,
    kBornArea, kClipEnable, kClipRect, kGlobalForce,
};

// The material texture's size used for pixel rectangles when none is known.
constexpr float kDefaultTextureSize = 1024.0f;
constexpr int32_t kBaseCount = 11;

}  // namespace

int32_t C3StateParticleSystem::GetPropertyCount() { return kBaseCount + kThreeStateBlock.GetCount(); }

const char16_t* C3StateParticleSystem::GetPropertyName(int32_t index) {
    if (index < kBaseCount) return CParticleSystem::GetPropertyName(index);
    return kThreeStateBlock.GetName(index - kBaseCount);
}

int32_t C3StateParticleSystem::GetPropertyType(const char16_t* name) {
    const int32_t type = kThreeStateBlock.GetType(name);
    return type != nEPT_None ? type : CParticleSystem::GetPropertyType(name);
}

const char16_t* C3StateParticleSystem::GetPropertyCaption(const char16_t* name) {
    const char16_t* caption = kThreeStateBlock.GetCaption(name);
    return caption ? caption : CParticleSystem::GetPropertyCaption(name);
}

void C3StateParticleSystem::TextureSize(float& width, float& height) {
    width = kDefaultTextureSize;
    height = kDefaultTextureSize;
    if (!m_pMaterial) return;
    const int32_t w = m_pMaterial->GetTextureWidth();
    const int32_t h = m_pMaterial->GetTextureHeight();
    if (w != 0) width = static_cast<float>(w);
    if (h != 0) height = static_cast<float>(h);
}

bool C3StateParticleSystem::SetProperty(const char16_t* name, const CEditParamValue& value) {
    const int32_t row = kThreeStateBlock.Find(name);
    if (row < 0) return CParticleSystem::SetProperty(name, value);
    if (row == kReset) {
        Reset();
        return false;
    }
    if (value.m_nType != kThreeStateRows[row].type) return false;
    return SetOwnProperty(row, value);
}

bool C3StateParticleSystem::SetOwnProperty(int32_t row, const CEditParamValue& value) {
    S3StateParticleParams& p = m_Params;
    switch (row) {
        case kImgRect: {
            float w = 0.0f, h = 0.0f;
            TextureSize(w, h);
            const int32_t* r = value.m_arrPixelRect;
            m_fULeft = static_cast<float>(r[0]) / w;
            m_fURight = static_cast<float>(r[0] + r[2]) / w;
            m_fVTop = static_cast<float>(r[1]) / h;
            m_fVBottom = static_cast<float>(r[1] + r[3]) / h;
            return true;
        }
        case kTilesCount: SetTiles(value.m_nValue, m_nTilesW, m_nTilesH); break;
        case kTilesW: SetTiles(m_nTilesCount, value.m_nValue, m_nTilesH); break;
        case kTilesH: SetTiles(m_nTilesCount, m_nTilesW, value.m_nValue); break;
        case kParticlesCount: p.m_nParticlesCount = value.m_nValue; break;
        case kLifeTime: p.m_fLifeTime = {value.m_fMin, value.m_fMax}; return true;
        case kBornWaiting: p.m_fBornWaiting = {value.m_fMin, value.m_fMax}; return true;
        case kMaxLifeCycles: p.m_nMaxLifeCycles = value.m_nValue; return true;
        case kMass: p.m_fMass = {value.m_fMin, value.m_fMax}; return true;
        case kViscosity: p.m_fViscosity = {value.m_fMin, value.m_fMax}; return true;
        case kStartSize: p.m_fStartSize = {value.m_fMin, value.m_fMax}; return true;
        case kMidSize: p.m_fMidSize = {value.m_fMin, value.m_fMax}; return true;
        case kEndSize: p.m_fEndSize = {value.m_fMin, value.m_fMax}; return true;
        case kSizeMidPercent: p.m_fSizeMidPercent = {value.m_fMin, value.m_fMax}; return true;
        case kColorStart: p.m_vColorStart = value.m_Color; return true;
        case kColorMid: p.m_vColorMid = value.m_Color; return true;
        case kColorEnd: p.m_vColorEnd = value.m_Color; return true;
        case kColorMidPercent: p.m_fColorMidPercent = {value.m_fMin, value.m_fMax}; return true;
        case kAngleVelocity: p.m_fInitAngelVelocity = value.m_fValue; return true;
        case kOneDirection: p.m_blAngelVelocityOneDirection = value.m_blValue ? 1 : 0; return true;
        case kVelocity: p.m_vInitVelocity = value.m_vVector3; return true;
        case kVelocityDisp: p.m_vInitVelocityDisp = value.m_vVector3; return true;
        case kAccel: p.m_vInitAccel = value.m_vVector3; return true;
        case kAccelDisp: p.m_vInitAccelDisp = value.m_vVector3; return true;
        case kBornArea: p.m_rcBornArea = value.m_rcRect; return true;
        case kClipEnable: p.m_nClipRectEnable = value.m_blValue ? 1 : 0; return true;
        case kClipRect: p.m_rcClipRect = value.m_rcRect; return true;
        case kGlobalForce: p.m_vGlobalForce = value.m_vVector3; return true;
        default: return false;  // markers and the material, which is made by kind
    }
    // Tiles and the particle count restart the system.
    Reset();
    return true;
}

bool C3StateParticleSystem::GetProperty(const char16_t* name, CEditParamValue& value) {
    const int32_t row = kThreeStateBlock.Find(name);
    if (row < 0) return CParticleSystem::GetProperty(name, value);
    return GetOwnProperty(row, value);
}

bool C3StateParticleSystem::GetOwnProperty(int32_t row, CEditParamValue& value) {
    const S3StateParticleParams& p = m_Params;
    switch (row) {
        case kImgRect: {
            float w = 0.0f, h = 0.0f;
            TextureSize(w, h);
            const int32_t x = Math_TruncToInt(m_fULeft * w);
            const int32_t y = Math_TruncToInt(m_fVTop * h);
            value.SetPixelRect(x, y, Math_TruncToInt(m_fURight * w) - x, Math_TruncToInt(m_fVBottom * h) - y);
            return true;
        }
        case kTilesCount: value.SetInt(m_nTilesCount); return true;
        case kTilesW: value.SetInt(m_nTilesW); return true;
        case kTilesH: value.SetInt(m_nTilesH); return true;
        case kMaterial: value.SetObjectRef(m_pMaterial.Peek()); return true;
        case kReset: value.SetBool(true); return true;
        case kParticlesCount: value.SetInt(p.m_nParticlesCount); return true;
        case kLifeTime: value.SetRange(p.m_fLifeTime.x, p.m_fLifeTime.y); return true;
        case kBornWaiting: value.SetRange(p.m_fBornWaiting.x, p.m_fBornWaiting.y); return true;
        case kMaxLifeCycles: value.SetInt(p.m_nMaxLifeCycles); return true;
        case kMass: value.SetRange(p.m_fMass.x, p.m_fMass.y); return true;
        case kViscosity: value.SetRange(p.m_fViscosity.x, p.m_fViscosity.y); return true;
        case kStartSize: value.SetRange(p.m_fStartSize.x, p.m_fStartSize.y); return true;
        case kMidSize: value.SetRange(p.m_fMidSize.x, p.m_fMidSize.y); return true;
        case kEndSize: value.SetRange(p.m_fEndSize.x, p.m_fEndSize.y); return true;
        case kSizeMidPercent: value.SetRange(p.m_fSizeMidPercent.x, p.m_fSizeMidPercent.y); return true;
        case kColorStart: value.SetColor(p.m_vColorStart); return true;
        case kColorMid: value.SetColor(p.m_vColorMid); return true;
        case kColorEnd: value.SetColor(p.m_vColorEnd); return true;
        case kColorMidPercent: value.SetRange(p.m_fColorMidPercent.x, p.m_fColorMidPercent.y); return true;
        case kAngleVelocity: value.SetFloat(p.m_fInitAngelVelocity); return true;
        case kOneDirection: value.SetBool(p.m_blAngelVelocityOneDirection != 0); return true;
        case kVelocity: value.SetVector3(p.m_vInitVelocity); return true;
        case kVelocityDisp: value.SetVector3(p.m_vInitVelocityDisp); return true;
        case kAccel: value.SetVector3(p.m_vInitAccel); return true;
        case kAccelDisp: value.SetVector3(p.m_vInitAccelDisp); return true;
        case kBornArea: value.SetRect(p.m_rcBornArea); return true;
        case kClipEnable: value.SetBool(p.m_nClipRectEnable != 0); return true;
        case kClipRect: value.SetRect(p.m_rcClipRect); return true;
        case kGlobalForce: value.SetVector3(p.m_vGlobalForce); return true;
        default: return false;
    }
}

int32_t C3StateParticleSystem::GetObjectKindCount(const char16_t* name) {
    if (kThreeStateBlock.Find(name) == kMaterial) return CGExpMaterial::GetTypeCount();
    return CParticleSystem::GetObjectKindCount(name);
}

int32_t C3StateParticleSystem::GetObjectKindByIndex(const char16_t* name, int32_t index) {
    if (kThreeStateBlock.Find(name) == kMaterial) return CGExpMaterial::TypeFromIndex(index);
    return CParticleSystem::GetObjectKindByIndex(name, index);
}

const char16_t* C3StateParticleSystem::GetObjectKindName(const char16_t* name, int32_t kind) {
    if (kThreeStateBlock.Find(name) == kMaterial) return CGExpMaterial::GetTypeName(kind);
    return CParticleSystem::GetObjectKindName(name, kind);
}

bool C3StateParticleSystem::CreatePropertyObject(const char16_t* name, int32_t kind) {
    if (kThreeStateBlock.Find(name) != kMaterial) return CParticleSystem::CreatePropertyObject(name, kind);
    CGExpMaterial* record = CGExpMaterial::Create(kind);
    if (!record) return false;
    CGERMaterial* material = CGERMaterial::CreateFromExpMaterial(true, record, m_pRenderer.Peek());
    record->Release();
    m_pMaterial.Assign(material);
    if (material) material->Release();
    return material != nullptr;
}

}  // namespace KV3
