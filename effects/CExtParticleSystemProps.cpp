/*
 * Exposes the emitter settings of CExtParticleSystem to a property editor by name. A fixed row
 * table gives the properties their names, types and captions, and the row number found for a name
 * drives two switches, one storing into m_Params and one reading back from it. Names outside the
 * table go to CParticleSystem, whose properties also come first when listed by index. The table
 * order, the row enumerators and the base count have to agree, since the switches and the index
 * arithmetic work by position.
 */
#include "effects/CExtParticleSystem.h"
#include "effects/ParticleMaterialProps.h"
#include "foundation/CEditParamValue.h"

namespace KV3 {

namespace {

// Row order is part of the code: ERow names these rows by position, so a row inserted or moved
// here shifts the later cases in both switches. Each group-begin row has its end row under the
// same name with two leading underscores, the inner group closing first.
constexpr SEditPropertyInfo kExtRows[] = {
    {u"ExtParticleSystem", nEPT_GroupBegin, nullptr},
    {u"m_fImgTURect", nEPT_PixelRect, u"Tex coords"},
    {u"m_pMaterial", nEPT_Object, u"Material"},
    {u"ExtParticleSystem_emitter", nEPT_GroupBegin, nullptr},
    {u"btnResetSystem", nEPT_Command, u"Reset system"},
    {u"m_nParticlesCount", nEPT_Int, u"Particles Count"},
    {u"m_vLifeTime", nEPT_Range, u"Life Time"},
    {u"m_vBornWaiting", nEPT_Range, u"Born Waiting"},
    {u"m_nMaxLifeCycles", nEPT_Int, u"Max Life Cycles"},
    {u"m_vMass", nEPT_Range, u"Particle Mass"},
    {u"m_vViscosity", nEPT_Range, u"Viscosity"},
    {u"m_fStartSizeMin", nEPT_Float, u"Start Size Min"},
    {u"m_fStartSizeMax", nEPT_Float, u"Start Size Max"},
    {u"m_fMidSizeMin", nEPT_Float, u"Mid Size Min"},
    {u"m_fMidSizeMax", nEPT_Float, u"Mid Size Max"},
    {u"m_fEndSizeMin", nEPT_Float, u"End Size Min"},
    {u"m_fEndSizeMax", nEPT_Float, u"End Size Max"},
    {u"m_fSizeMidPercentMin", nEPT_Float, u"MidSize point Min"},
    {u"m_fSizeMidPercentMax", nEPT_Float, u"MidSize point Max"},
    {u"m_vColorLine", nEPT_KeyTrack, u"Color"},
    {u"m_fInitAngelVelocity", nEPT_Float, u"Init Angel Velocity"},
    {u"m_vInitVelocity", nEPT_Vector3, u"Init Velocity"},
    {u"m_vInitVelocityDisp", nEPT_Vector3, u"Init Velocity Dispersion"},
    {u"m_vInitAccel", nEPT_Vector3, u"InitAccel"},
    {u"m_vInitAccelDisp", nEPT_Vector3, u"InitAccel Dispersion"},
    {u"m_rcBornArea", nEPT_Rect, u"Born rect"},
    {u"m_nClipRectEnable", nEPT_Bool, u"ClipRect Enable"},
    {u"m_rcClipRect", nEPT_Rect, u"ClipRect"},
    {u"m_vGlobalForce", nEPT_Vector3, u"GlobalForce"},
    {u"__ExtParticleSystem_emitter", nEPT_GroupEnd, nullptr},
    {u"__ExtParticleSystem", nEPT_GroupEnd, nullptr},
};
constexpr CEditPropertyBlock kExtBlock(kExtRows);

// Rows of the block by position.
enum ERow : int32_t {
    // The jump from 2 to 4 steps over row 3, the inner group's begin marker. Counting on from
    // kReset gives kParticlesCount 5, kViscosity 10 and kGlobalForce 28, which leaves rows 0, 3,
    // 29 and 30 as markers without an enumerator.
    kImgRect = 1, kMaterial, kReset = 4, kParticlesCount, kLifeTime, kBornWaiting, kMaxLifeCycles, kMass, kViscosity,
    kStartSizeMin, kStartSizeMax, kMidSizeMin, kMidSizeMax, kEndSizeMin, kEndSizeMax, kSizeMidMin, kSizeMidMax,
    kColorLine, kAngleVelocity, kVelocity, kVelocityDisp, kAccel, kAccelDisp, kBornArea, kClipEnable, kClipRect,
    kGlobalForce,
};

// Indexes 0 to 10 belong to the base class. This has to equal the number of names it answers, or
// the listing skips base properties or asks the base for ones it does not have.
constexpr int32_t kBaseCount = 11;

// Ranges are kept as vectors with the minimum in x and the maximum in y, so a range of 0.5 to 2
// becomes {0.5, 2}; GetOwnProperty unpacks them in the same order.
CGVector2 RangeOf(const CEditParamValue& value) { return {value.m_fMin, value.m_fMax}; }

}  // namespace

// With the 31 rows above this is 11 + 31 = 42, markers included.
int32_t CExtParticleSystem::GetPropertyCount() { return kBaseCount + kExtBlock.GetCount(); }

const char16_t* CExtParticleSystem::GetPropertyName(int32_t index) {
    if (index < kBaseCount) return CParticleSystem::GetPropertyName(index);
    // Index 16, for example, becomes row 5 and names m_nParticlesCount.
    return kExtBlock.GetName(index - kBaseCount);
}

int32_t CExtParticleSystem::GetPropertyType(const char16_t* name) {
    // The rows here are asked first, so they win over a base property of the same name; nEPT_None
    // stands for a name the block lacks.
    const int32_t type = kExtBlock.GetType(name);
    return type != nEPT_None ? type : CParticleSystem::GetPropertyType(name);
}

const char16_t* CExtParticleSystem::GetPropertyCaption(const char16_t* name) {
    const char16_t* caption = kExtBlock.GetCaption(name);
    return caption ? caption : CParticleSystem::GetPropertyCaption(name);
}

bool CExtParticleSystem::SetProperty(const char16_t* name, const CEditParamValue& value) {
    const int32_t row = kExtBlock.Find(name);
    if (row < 0) return CParticleSystem::SetProperty(name, value);
    // Tested before the type check, so the reset runs whatever type of value is sent. The result
    // is false although the reset has been done.
    if (row == kReset) {
        Reset();
        return false;
    }
    // The cases of SetOwnProperty read just the value field that fits their row, so a value of
    // another type is refused before an unrelated field can be stored.
    if (value.m_nType != kExtRows[row].type) return false;
    return SetOwnProperty(row, value);
}

bool CExtParticleSystem::SetOwnProperty(int32_t row, const CEditParamValue& value) {
    SExtParticleParams& p = m_Params;
    switch (row) {
        case kImgRect:
            // The value is a rect in pixels while the system keeps four texture edges, so the
            // material goes along to the helper; GetOwnProperty makes the reverse trip.
            ParticleProps_SetPixelRect(m_pMaterial.Peek(), value, m_fULeft, m_fVTop, m_fURight, m_fVBottom);
            return true;
        case kParticlesCount:
            // Stored first, so that Reset already finds the new count.
            p.m_nParticlesCount = value.m_nValue;
            Reset();
            return true;
        case kLifeTime: p.m_fLifeTime = RangeOf(value); return true;
        case kBornWaiting: p.m_fBornWaiting = RangeOf(value); return true;
        case kMaxLifeCycles: p.m_nMaxLifeCycles = value.m_nValue; return true;
        case kMass: p.m_fMass = RangeOf(value); return true;
        case kViscosity: p.m_fViscosity = RangeOf(value); return true;
        // Min and max rows write the two halves of one vector: setting the minimum to 4 over {1,
        // 6} gives {4, 6}.
        case kStartSizeMin: p.m_fStartSize.x = value.m_fValue; return true;
        case kStartSizeMax: p.m_fStartSize.y = value.m_fValue; return true;
        case kMidSizeMin: p.m_fMidSize.x = value.m_fValue; return true;
        case kMidSizeMax: p.m_fMidSize.y = value.m_fValue; return true;
        case kEndSizeMin: p.m_fEndSize.x = value.m_fValue; return true;
        case kEndSizeMax: p.m_fEndSize.y = value.m_fValue; return true;
        case kSizeMidMin: p.m_fSizeMidPercent.x = value.m_fValue; return true;
        case kSizeMidMax: p.m_fSizeMidPercent.y = value.m_fValue; return true;
        case kColorLine: p.m_vColorLine.Assign(value.m_KeyTrack); return true;
        case kAngleVelocity: p.m_fInitAngelVelocity = value.m_fValue; return true;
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
}

bool CExtParticleSystem::GetProperty(const char16_t* name, CEditParamValue& value) {
    const int32_t row = kExtBlock.Find(name);
    if (row < 0) return CParticleSystem::GetProperty(name, value);
    return GetOwnProperty(row, value);
}

bool CExtParticleSystem::GetOwnProperty(int32_t row, CEditParamValue& value) {
    const SExtParticleParams& p = m_Params;
    switch (row) {
        case kImgRect:
            ParticleProps_GetPixelRect(m_pMaterial.Peek(), m_fULeft, m_fVTop, m_fURight, m_fVBottom, value);
            return true;
        // The material can be read but has no case in SetOwnProperty, so writing it returns false.
        case kMaterial: value.SetObjectRef(m_pMaterial.Peek()); return true;
        case kReset: value.SetBool(true); return true;
        case kParticlesCount: value.SetInt(p.m_nParticlesCount); return true;
        case kLifeTime: value.SetRange(p.m_fLifeTime.x, p.m_fLifeTime.y); return true;
        case kBornWaiting: value.SetRange(p.m_fBornWaiting.x, p.m_fBornWaiting.y); return true;
        case kMaxLifeCycles: value.SetInt(p.m_nMaxLifeCycles); return true;
        case kMass: value.SetRange(p.m_fMass.x, p.m_fMass.y); return true;
        case kViscosity: value.SetRange(p.m_fViscosity.x, p.m_fViscosity.y); return true;
        case kStartSizeMin: value.SetFloat(p.m_fStartSize.x); return true;
        case kStartSizeMax: value.SetFloat(p.m_fStartSize.y); return true;
        case kMidSizeMin: value.SetFloat(p.m_fMidSize.x); return true;
        case kMidSizeMax: value.SetFloat(p.m_fMidSize.y); return true;
        case kEndSizeMin: value.SetFloat(p.m_fEndSize.x); return true;
        case kEndSizeMax: value.SetFloat(p.m_fEndSize.y); return true;
        case kSizeMidMin: value.SetFloat(p.m_fSizeMidPercent.x); return true;
        case kSizeMidMax: value.SetFloat(p.m_fSizeMidPercent.y); return true;
        case kColorLine: value.SetKeyTrack(p.m_vColorLine); return true;
        case kAngleVelocity: value.SetFloat(p.m_fInitAngelVelocity); return true;
        case kVelocity: value.SetVector3(p.m_vInitVelocity); return true;
        case kVelocityDisp: value.SetVector3(p.m_vInitVelocityDisp); return true;
        case kAccel: value.SetVector3(p.m_vInitAccel); return true;
        case kAccelDisp: value.SetVector3(p.m_vInitAccelDisp); return true;
        case kBornArea: value.SetRect(p.m_rcBornArea); return true;
        case kClipEnable: value.SetBool(p.m_nClipRectEnable != 0); return true;
        case kClipRect: value.SetRect(p.m_rcClipRect); return true;
        case kGlobalForce: value.SetVector3(p.m_vGlobalForce); return true;
        // Rows 0, 3, 29 and 30 end here, as markers hold no value.
        default: return false;
    }
}

}  // namespace KV3
