#include "render/CGExpMaterial.h"

#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/KindTable.h"
#include "foundation/RecordIO.h"
#include "render/RecordByteField.h"

namespace KV3 {
namespace {

// The multiplier that an older particle record's stage operation stands for:
// modulate twice (5) doubles, modulate four times (6) quadruples, anything
// else leaves the texture as it is.
float FactorFromStageOperation(int32_t operation) {
    if (operation == 5) return 2.0f;
    if (operation == 6) return 4.0f;
    return 1.0f;
}

constexpr int32_t kOldStageValueCount = 6;
constexpr int32_t kOldColorOperationIndex = 0;
constexpr int32_t kOldAlphaOperationIndex = 3;

// The six older stage values that particle records below version 3 hold:
// the colour and alpha operations set the two factors, the rest is dropped.
bool ReadOldStageValues(CGFile& file, float& factorRGB, float& factorAlpha) {
    for (int32_t i = 0; i < kOldStageValueCount; ++i) {
        int32_t value = 0;
        if (!Record_ReadInt32(file, value)) return false;
        if (i == kOldColorOperationIndex) factorRGB = FactorFromStageOperation(value);
        if (i == kOldAlphaOperationIndex) factorAlpha = FactorFromStageOperation(value);
    }
    return true;
}

constexpr CGColor kWhite{1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace

// ---------------------------------------------------------------------------
// CGExpMaterial

CGExpMaterial* CGExpMaterial::Read(CGFile* file) {
    int32_t type = 0;
    if (IsOpen(file)) Record_ReadInt32(*file, type);
    CGExpMaterial* material = Create(type);
    if (!material) return nullptr;
    if (!material->Load(file)) {
        material->Release();
        return nullptr;
    }
    return material;
}

TKindTable<CGExpMaterial>& CGExpMaterial::Kinds() {
    static TKindTable<CGExpMaterial> table(u"CGExpMaterial");
    return table;
}

CGExpMaterial* CGExpMaterial::Create(int32_t type) { return Kinds().Create(type); }

int32_t CGExpMaterial::TypeFromIndex(int32_t index) {
    if (index < 0 || index >= kTypeCount) return kNoType;
    return index + 1;
}

const char16_t* CGExpMaterial::GetTypeName(int32_t type) { return Kinds().GetName(type); }

bool CGExpMaterial::Save(CGFile* file) {
    if (!IsOpen(file) || !Record_WriteInt32(*file, m_nType)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file);
    return TransferOwn(t);
}

bool CGExpMaterial::Load(CGFile* file) {
    if (!IsOpen(file)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    return TransferOwn(t);
}

bool CGExpMaterial::TransferOwn(CRecordTransfer&) { return true; }

// ---------------------------------------------------------------------------
// CGSimpleExpMaterial

void CGSimpleExpMaterial::Clear() {
    m_pTexDiffuse.Clear();
    m_pTexDiffuse_mask.Clear();
    m_blDrawFiltered = 0;
}

// The filter byte from version 2, the colour from 3.
bool CGSimpleExpMaterial::TransferOwn(CRecordTransfer& t) {
    CRecordTransfer own = t.Sub(kVersion);
    return t.Check(own.Version() && own.String(m_pTexDiffuse) && own.String(m_pTexDiffuse_mask) &&
                   (!own.From(2) || Transfer_UInt8(own, m_blDrawFiltered)) && (!own.From(3) || own.Color(m_vColor)));
}

// ---------------------------------------------------------------------------
// CGParticleExpMaterial (also the head of CGWaveExpMaterial's record)

void CGParticleExpMaterial::Clear() {
    g_dwTexFilter = 2;
    g_dwZEnable = 1;
    g_dwZWriteEnable = 0;
    g_dwAlphaBlendEnable = 1;
    g_dwAlphaBlendSrc = 5;
    g_dwAlphaBlendDst = 6;
    m_pTexDiffuse.Clear();
    m_pTexDiffuse_mask.Clear();
    m_fFactorRGB = 1.0f;
    m_fFactorAlpha = 1.0f;
    m_vColor = kWhite;
}

// Records below version 3 hold six older stage values after the states,
// read into the two factors; the colour comes from version 2, the factors
// themselves from 3.
bool CGParticleExpMaterial::TransferOwn(CRecordTransfer& t) {
    CRecordTransfer own = t.Sub(kVersion);
    const bool states = own.Version() && own.Int32(g_dwTexFilter) && own.Int32(g_dwZEnable) &&
                        own.Int32(g_dwZWriteEnable) && own.Int32(g_dwAlphaBlendEnable) &&
                        own.Int32(g_dwAlphaBlendSrc) && own.Int32(g_dwAlphaBlendDst);
    if (!t.Check(states)) return false;
    if (!own.From(3) && !t.Check(ReadOldStageValues(own.File(), m_fFactorRGB, m_fFactorAlpha))) return false;
    return t.Check(own.String(m_pTexDiffuse) && own.String(m_pTexDiffuse_mask) &&
                   (!own.From(2) || own.Color(m_vColor)) &&
                   (!own.From(3) || (own.Float(m_fFactorRGB) && own.Float(m_fFactorAlpha))));
}

// ---------------------------------------------------------------------------
// CGMaskExpMaterial

void CGMaskExpMaterial::Clear() {
    m_pTexBtm.Clear();
    m_pTexBtm_mask.Clear();
    m_pTexMask.Clear();
    m_pTexTop.Clear();
    m_pTexTop_mask.Clear();
}

bool CGMaskExpMaterial::TransferOwn(CRecordTransfer& t) {
    CRecordTransfer own = t.Sub(kVersion);
    return t.Check(own.Version() && own.Color(m_vColor) && own.String(m_pTexBtm) && own.String(m_pTexBtm_mask) &&
                   own.String(m_pTexMask) && own.String(m_pTexTop) && own.String(m_pTexTop_mask));
}

// ---------------------------------------------------------------------------
// CGElectricExpMaterial

void CGElectricExpMaterial::Clear() { m_pTexNoise.Clear(); }

// The noise texture from version 2.
bool CGElectricExpMaterial::TransferOwn(CRecordTransfer& t) {
    CRecordTransfer own = t.Sub(kVersion);
    return t.Check(own.Version() && own.Float(m_fGlowStrength) && own.Float(m_fHeight) && own.Float(m_fGlowFallOff) &&
                   own.Float(m_fSpeed) && own.Float(m_fSampleDist) && own.Float(m_fAmbientGlow) &&
                   own.Float(m_fAmbientGlowHeightScale) && own.Float(m_fVertNoise) && own.Color(m_vColor) &&
                   (!own.From(2) || own.String(m_pTexNoise)));
}

// ---------------------------------------------------------------------------
// CGSpotLightExpMaterial

void CGSpotLightExpMaterial::Clear() {}

// Every version holds the same fields.
bool CGSpotLightExpMaterial::TransferOwn(CRecordTransfer& t) {
    CRecordTransfer own = t.Sub(kVersion);
    return t.Check(own.Version() && own.Color(m_vColorDark) && own.Color(m_vColorLight) && own.Float(m_fRadius));
}

// ---------------------------------------------------------------------------
// CGWaveExpMaterial

// The particle part, then the wave part with its own version word (every
// version of it holds the same fields).
bool CGWaveExpMaterial::TransferOwn(CRecordTransfer& t) {
    if (!CGParticleExpMaterial::TransferOwn(t)) return false;
    CRecordTransfer own = t.Sub(kWaveVersion);
    return t.Check(own.Version() && own.Vector2(m_vWaveSize) && own.Vector2(m_vWaveSpeed) && own.Float(m_fAlphaBase) &&
                   own.Float(m_fSinAlphaFactor) && own.Float(m_fSinAlphaArg1) && own.Float(m_fSinAlphaTimeSpeed) &&
                   own.Float(m_fCommonSpeed));
}

// ---------------------------------------------------------------------------
// CGAlphaBlendExpMaterial

void CGAlphaBlendExpMaterial::Clear() {}

// Every version holds the same fields.
bool CGAlphaBlendExpMaterial::TransferOwn(CRecordTransfer& t) {
    CRecordTransfer own = t.Sub(kVersion);
    return t.Check(own.Version() && own.Vector2(m_vRGB_size) && own.Color(m_vColor) && Transfer_UInt8(own, m_blARGB));
}

}  // namespace KV3
