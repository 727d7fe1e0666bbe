/*
 * Exposes the particle system to a property editor by index and by name. Indices run through the
 * base class's properties first, then this class's head rows, the emitter rows and the closing
 * group markers. Name lookups go the other way: own rows are tried first and unknown names fall
 * through to the base class. Values pass through the emitter parameters, then the head block,
 * where a row's position selects the member to read or write.
 */
#include "effects/C3StateParticleSystem.h"
#include "effects/ParticleMaterialProps.h"
#include "foundation/CEditParamValue.h"

namespace KV3 {

namespace {

// The kind's own opening rows; the emitter rows follow (S3StateParticleParams.h).
constexpr SEditPropertyInfo kHeadRows[] = {
    {u"3StateParticleSystem", nEPT_GroupBegin, nullptr},
    {u"m_fImgTURect", nEPT_PixelRect, u"Tex coords"},
    {u"m_nTilesCount", nEPT_Int, u"Tiles Count"},
    {u"m_nTilesW", nEPT_Int, u"Tiles W"},
    {u"m_nTilesH", nEPT_Int, u"Tiles H"},
    {u"m_pMaterial", nEPT_Object, u"Material"},
    {u"3StateParticleSystem_emitter", nEPT_GroupBegin, nullptr},
};
// Positions in this block are what ERow names: 0 is the opening group marker, 1 the rectangle and
// 5 the material. Adding or moving a head row means changing ERow to match.
constexpr CEditPropertyBlock kHeadBlock(kHeadRows);
constexpr SEditPropertyInfo kTailRows[] = {
    {u"__3StateParticleSystem_emitter", nEPT_GroupEnd, nullptr},
    {u"__3StateParticleSystem", nEPT_GroupEnd, nullptr},
};
constexpr CEditPropertyBlock kTailBlock(kTailRows);
constexpr C3StateKindRows kRows(kHeadBlock, kTailBlock);

// Rows of the head block by position.
enum ERow : int32_t { kImgRect = 1, kTilesCount, kTilesW, kTilesH, kMaterial };

// Indices below this go to the base class, so it has to equal the number of properties the base
// class lists. Index 11 is this class's row 0, and index 12 is row 1, the rectangle.
constexpr int32_t kBaseCount = 11;

}  // namespace

int32_t C3StateParticleSystem::GetPropertyCount() { return kBaseCount + kRows.GetCount(); }

const char16_t* C3StateParticleSystem::GetPropertyName(int32_t index) {
    if (index < kBaseCount) return CParticleSystem::GetPropertyName(index);
    return kRows.GetName(index - kBaseCount);
}

int32_t C3StateParticleSystem::GetPropertyType(const char16_t* name) {
    const int32_t type = kRows.GetType(name);
    // nEPT_None means that the name is not among these rows, so the base class is asked.
    return type != nEPT_None ? type : CParticleSystem::GetPropertyType(name);
}

const char16_t* C3StateParticleSystem::GetPropertyCaption(const char16_t* name) {
    const char16_t* caption = kRows.GetCaption(name);
    return caption ? caption : CParticleSystem::GetPropertyCaption(name);
}

bool C3StateParticleSystem::SetProperty(const char16_t* name, const CEditParamValue& value) {
    bool result = false;
    bool reset = false;
    // A true return means the name belonged to the emitter, not that the value was accepted; that
    // answer is in result. The system restarts only when the emitter code asks for it through
    // reset.
    if (C3StateKindRows::SetEmitter(m_Params, name, value, result, reset)) {
        if (reset) Reset();
        return result;
    }
    const int32_t row = kHeadBlock.Find(name);
    if (row < 0) return CParticleSystem::SetProperty(name, value);
    // The type must match exactly, so the tile cases can read m_nValue knowing that the value
    // holds an integer.
    if (value.m_nType != kHeadRows[row].type) return false;
    return SetOwnProperty(row, value);
}

bool C3StateParticleSystem::SetOwnProperty(int32_t row, const CEditParamValue& value) {
    switch (row) {
        case kImgRect:
            // Returns at once, without the restart that the tile cases reach by break, so changing
            // the rectangle leaves the running particles alone.
            ParticleProps_SetPixelRect(m_pMaterial.Peek(), value, m_fULeft, m_fVTop, m_fURight, m_fVBottom);
            return true;
        // SetTiles takes all three numbers together, so each case passes the present values of the
        // two it does not change.
        case kTilesCount: SetTiles(value.m_nValue, m_nTilesW, m_nTilesH); break;
        case kTilesW: SetTiles(m_nTilesCount, value.m_nValue, m_nTilesH); break;
        case kTilesH: SetTiles(m_nTilesCount, m_nTilesW, value.m_nValue); break;
        default: return false;  // markers and the material, which is made by kind
    }
    // The tiles restart the system.
    Reset();
    return true;
}

bool C3StateParticleSystem::GetProperty(const char16_t* name, CEditParamValue& value) {
    if (C3StateKindRows::GetEmitter(m_Params, name, value)) return true;
    const int32_t row = kHeadBlock.Find(name);
    if (row < 0) return CParticleSystem::GetProperty(name, value);
    return GetOwnProperty(row, value);
}

bool C3StateParticleSystem::GetOwnProperty(int32_t row, CEditParamValue& value) {
    switch (row) {
        case kImgRect:
            ParticleProps_GetPixelRect(m_pMaterial.Peek(), m_fULeft, m_fVTop, m_fURight, m_fVBottom, value);
            return true;
        case kTilesCount: value.SetInt(m_nTilesCount); return true;
        case kTilesW: value.SetInt(m_nTilesW); return true;
        case kTilesH: value.SetInt(m_nTilesH); return true;
        // The material can be read here as an object reference, although SetOwnProperty refuses to
        // replace it.
        case kMaterial: value.SetObjectRef(m_pMaterial.Peek()); return true;
        default: return false;
    }
}

}  // namespace KV3
