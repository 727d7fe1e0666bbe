/*
 * Offers the settings of the general particle system as named, typed property rows. A name is
 * looked up in a fixed table, and the position of the row found selects the member to read or
 * write. By index the base rows come first and these follow; by name this table is asked first and
 * the base class second. Tile and particle count writes restart the system, while the other
 * settings are picked up by later births or steps.
 */
#include "effects/CGeneralParticleSystem.h"
#include "effects/ParticleMaterialProps.h"
#include "foundation/CEditParamValue.h"

namespace KV3 {

namespace {

// The position of a row counts, since ERow refers to it by number: a row added, removed or moved
// here needs the same change there.
constexpr SEditPropertyInfo kGeneralRows[] = {
    {u"GeneralParticleSystem", nEPT_GroupBegin, nullptr},
    {u"m_fImgTURect", nEPT_PixelRect, u"Tex coords"},
    {u"m_nTilesCount", nEPT_Int, u"Tiles Count"},
    {u"m_nTilesW", nEPT_Int, u"Tiles W"},
    {u"m_nTilesH", nEPT_Int, u"Tiles H"},
    {u"m_pMaterial", nEPT_Object, u"Material"},
    {u"GeneralParticleSystem_emitter", nEPT_GroupBegin, nullptr},
    {u"btnResetSystem", nEPT_Command, u"Reset system"},
    {u"m_nParticlesCount", nEPT_Int, u"Particles Count"},
    {u"m_fLifeTime", nEPT_Range, u"Life Time"},
    {u"m_fBornWaiting", nEPT_Range, u"Born Waiting"},
    {u"m_nMaxLifeCycles", nEPT_Int, u"Max Life Cycles"},
    {u"m_fStartSize", nEPT_Range, u"Start Size"},
    {u"m_fMaxSize", nEPT_Range, u"Max Size"},
    {u"m_vColorStart", nEPT_Color, u"Start Color"},
    {u"m_vColorEnd", nEPT_Color, u"End Color"},
    {u"m_fInitAngelVelocity", nEPT_Float, u"Init Angel Velocity"},
    {u"m_fInitSizeVelocity", nEPT_Float, u"Init Size Velocity"},
    {u"m_fInitSizeVelocityDisp", nEPT_Float, u"Init Size Velocity Dispersion"},
    {u"m_fInitSizeAccel", nEPT_Float, u"Init Size Accel"},
    {u"m_fInitSizeAccelDisp", nEPT_Float, u"Init Size Accel Dispersion"},
    {u"m_nEnableSmallSizeDead", nEPT_Bool, u"Enable Zero-Size Dead"},
    {u"m_vInitVelocity", nEPT_Vector3, u"Init Velocity"},
    {u"m_vInitVelocityDisp", nEPT_Vector3, u"Init Velocity Dispersion"},
    {u"m_vInitAccel", nEPT_Vector3, u"InitAccel"},
    {u"m_vInitAccelDisp", nEPT_Vector3, u"InitAccel Dispersion"},
    {u"m_rcBornArea", nEPT_Rect, u"Born rect"},
    {u"m_nClipRectEnable", nEPT_Bool, u"ClipRect Enable"},
    {u"m_rcClipRect", nEPT_Rect, u"ClipRect"},
    {u"m_vGlobalForce", nEPT_Vector3, u"GlobalForce"},
    {u"__GeneralParticleSystem_emitter", nEPT_GroupEnd, nullptr},
    {u"__GeneralParticleSystem", nEPT_GroupEnd, nullptr},
};
constexpr CEditPropertyBlock kGeneralBlock(kGeneralRows);

// Rows of the block by position.
enum ERow : int32_t {
    // kReset is given its number because row 6 is a group marker that has no name here; counting
    // on from 5 would put it one row too early. Rows 0, 30 and 31 are markers as well and end in
    // the default cases below.
    kImgRect = 1, kTilesCount, kTilesW, kTilesH, kMaterial, kReset = 7, kParticlesCount, kLifeTime, kBornWaiting,
    kMaxLifeCycles, kStartSize, kMaxSize, kColorStart, kColorEnd, kAngleVelocity, kSizeVelocity, kSizeVelocityDisp,
    kSizeAccel, kSizeAccelDisp, kSmallSizeDead, kVelocity, kVelocityDisp, kAccel, kAccelDisp, kBornArea, kClipEnable,
    kClipRect, kGlobalForce,
};

// Has to equal the count CParticleSystem::GetPropertyCount returns. If the base gains a row and
// this number does not, names by index shift against the base rows.
constexpr int32_t kBaseCount = 11;

}  // namespace

int32_t CGeneralParticleSystem::GetPropertyCount() { return kBaseCount + kGeneralBlock.GetCount(); }

// Index 10 is the last base row and index 11 is row 0 of this block; index 12 gives 12 - 11 = 1,
// the m_fImgTURect row.
const char16_t* CGeneralParticleSystem::GetPropertyName(int32_t index) {
    if (index < kBaseCount) return CParticleSystem::GetPropertyName(index);
    return kGeneralBlock.GetName(index - kBaseCount);
}

int32_t CGeneralParticleSystem::GetPropertyType(const char16_t* name) {
    // nEPT_None stands for a name that is not in this block, so a name present in both tables
    // would get the type given here.
    const int32_t type = kGeneralBlock.GetType(name);
    return type != nEPT_None ? type : CParticleSystem::GetPropertyType(name);
}

const char16_t* CGeneralParticleSystem::GetPropertyCaption(const char16_t* name) {
    // Group markers carry a null caption, so their names are passed on to the base class like
    // unknown ones.
    const char16_t* caption = kGeneralBlock.GetCaption(name);
    return caption ? caption : CParticleSystem::GetPropertyCaption(name);
}

bool CGeneralParticleSystem::SetProperty(const char16_t* name, const CEditParamValue& value) {
    const int32_t row = kGeneralBlock.Find(name);
    if (row < 0) return CParticleSystem::SetProperty(name, value);
    // Tested before the type check, so the command runs with a value of any type. It returns false
    // although the reset has been done, so a caller cannot read false as "nothing happened".
    if (row == kReset) {
        Reset();
        return false;
    }
    // SetOwnProperty relies on this check: it reads m_fValue, m_rcRect and the other fields
    // without looking at the type itself.
    if (value.m_nType != kGeneralRows[row].type) return false;
    return SetOwnProperty(row, value);
}

bool CGeneralParticleSystem::SetOwnProperty(int32_t row, const CEditParamValue& value) {
    SGeneralParticleParams& p = m_Params;
    switch (row) {
        // The row is a pixel rectangle, so the helper gets the material along with the texture
        // edges. No reset follows, and particles take the new edges at their next birth.
        case kImgRect:
            ParticleProps_SetPixelRect(m_pMaterial.Peek(), value, m_fULeft, m_fVTop, m_fURight, m_fVBottom);
            return true;
        // Each tile row replaces one number and passes the two stored ones along, so SetTiles
        // applies its lower limit: writing 0 stores 1.
        case kTilesCount: SetTiles(value.m_nValue, m_nTilesW, m_nTilesH); break;
        case kTilesW: SetTiles(m_nTilesCount, value.m_nValue, m_nTilesH); break;
        case kTilesH: SetTiles(m_nTilesCount, m_nTilesW, value.m_nValue); break;
        // Stored as given; the limit kMaxParticles is handed over only when Reset rebuilds the
        // array.
        case kParticlesCount: p.m_nParticlesCount = value.m_nValue; break;
        case kLifeTime: p.m_fLifeTime = {value.m_fMin, value.m_fMax}; return true;
        case kBornWaiting: p.m_fBornWaiting = {value.m_fMin, value.m_fMax}; return true;
        case kMaxLifeCycles: p.m_nMaxLifeCycles = value.m_nValue; return true;
        // A birth value: living particles keep the start size they drew, and only later births see
        // the new range. The same holds for the maximum size and the initial speeds and
        // accelerations below.
        case kStartSize: p.m_fStartSize = {value.m_fMin, value.m_fMax}; return true;
        case kMaxSize: p.m_fMaxSize = {value.m_fMin, value.m_fMax}; return true;
        // Move mixes both colours anew in each step, so living particles change with their next
        // step and not only at birth.
        case kColorStart: p.m_vColorStart = value.m_Color; return true;
        case kColorEnd: p.m_vColorEnd = value.m_Color; return true;
        case kAngleVelocity: p.m_fInitAngelVelocity = value.m_fValue; return true;
        case kSizeVelocity: p.m_fInitSizeVelocity = value.m_fValue; return true;
        case kSizeVelocityDisp: p.m_fInitSizeVelocityDisp = value.m_fValue; return true;
        case kSizeAccel: p.m_fInitSizeAccel = value.m_fValue; return true;
        case kSizeAccelDisp: p.m_fInitSizeAccelDisp = value.m_fValue; return true;
        case kSmallSizeDead: p.m_nEnableSmallSizeDead = value.m_blValue ? 1 : 0; return true;
        case kVelocity: p.m_vInitVelocity = value.m_vVector3; return true;
        case kVelocityDisp: p.m_vInitVelocityDisp = value.m_vVector3; return true;
        case kAccel: p.m_vInitAccel = value.m_vVector3; return true;
        case kAccelDisp: p.m_vInitAccelDisp = value.m_vVector3; return true;
        case kBornArea: p.m_rcBornArea = value.m_rcRect; return true;
        // IsDying reads the flag and the rectangle directly, so switching it on also ends living
        // particles that are outside at their next check.
        case kClipEnable: p.m_nClipRectEnable = value.m_blValue ? 1 : 0; return true;
        case kClipRect: p.m_rcClipRect = value.m_rcRect; return true;
        // Works on living particles too, but gradually: Move adds it to their acceleration, and
        // what earlier steps added stays.
        case kGlobalForce: p.m_vGlobalForce = value.m_vVector3; return true;
        default: return false;  // markers and the material, which is made by kind
    }
    // Tiles and the particle count restart the system.
    Reset();
    return true;
}

bool CGeneralParticleSystem::GetProperty(const char16_t* name, CEditParamValue& value) {
    // A negative row means the name is not in this block.
    const int32_t row = kGeneralBlock.Find(name);
    if (row < 0) return CParticleSystem::GetProperty(name, value);
    return GetOwnProperty(row, value);
}

bool CGeneralParticleSystem::GetOwnProperty(int32_t row, CEditParamValue& value) {
    const SGeneralParticleParams& p = m_Params;
    switch (row) {
        case kImgRect:
            ParticleProps_GetPixelRect(m_pMaterial.Peek(), m_fULeft, m_fVTop, m_fURight, m_fVBottom, value);
            return true;
        case kTilesCount: value.SetInt(m_nTilesCount); return true;
        case kTilesW: value.SetInt(m_nTilesW); return true;
        case kTilesH: value.SetInt(m_nTilesH); return true;
        // The pointer is null while the system has no material.
        case kMaterial: value.SetObjectRef(m_pMaterial.Peek()); return true;
        // The command has no state of its own, so reading it reports a constant true and resets
        // nothing.
        case kReset: value.SetBool(true); return true;
        case kParticlesCount: value.SetInt(p.m_nParticlesCount); return true;
        case kLifeTime: value.SetRange(p.m_fLifeTime.x, p.m_fLifeTime.y); return true;
        case kBornWaiting: value.SetRange(p.m_fBornWaiting.x, p.m_fBornWaiting.y); return true;
        case kMaxLifeCycles: value.SetInt(p.m_nMaxLifeCycles); return true;
        case kStartSize: value.SetRange(p.m_fStartSize.x, p.m_fStartSize.y); return true;
        case kMaxSize: value.SetRange(p.m_fMaxSize.x, p.m_fMaxSize.y); return true;
        case kColorStart: value.SetColor(p.m_vColorStart); return true;
        case kColorEnd: value.SetColor(p.m_vColorEnd); return true;
        case kAngleVelocity: value.SetFloat(p.m_fInitAngelVelocity); return true;
        case kSizeVelocity: value.SetFloat(p.m_fInitSizeVelocity); return true;
        case kSizeVelocityDisp: value.SetFloat(p.m_fInitSizeVelocityDisp); return true;
        case kSizeAccel: value.SetFloat(p.m_fInitSizeAccel); return true;
        case kSizeAccelDisp: value.SetFloat(p.m_fInitSizeAccelDisp); return true;
        // Tested against 0 because LoadParams stores the integer from the record unchanged, which
        // may be a number other than 0 or 1.
        case kSmallSizeDead: value.SetBool(p.m_nEnableSmallSizeDead != 0); return true;
        case kVelocity: value.SetVector3(p.m_vInitVelocity); return true;
        case kVelocityDisp: value.SetVector3(p.m_vInitVelocityDisp); return true;
        case kAccel: value.SetVector3(p.m_vInitAccel); return true;
        case kAccelDisp: value.SetVector3(p.m_vInitAccelDisp); return true;
        case kBornArea: value.SetRect(p.m_rcBornArea); return true;
        case kClipEnable: value.SetBool(p.m_nClipRectEnable != 0); return true;
        case kClipRect: value.SetRect(p.m_rcClipRect); return true;
        case kGlobalForce: value.SetVector3(p.m_vGlobalForce); return true;
        // Group markers have no value to report.
        default: return false;
    }
}

}  // namespace KV3
