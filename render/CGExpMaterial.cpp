#include "render/CGExpMaterial.h"

#include "foundation/CGFile.h"
#include "foundation/KindTable.h"
#include "foundation/RecordIO.h"
#include "render/RecordByteField.h"

namespace KV3 {
namespace {

bool IsOpen(const CGFile* file) { return file && file->IsOpen(); }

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
    if (!IsOpen(file)) return false;
    return Record_WriteInt32(*file, m_nType);
}

bool CGExpMaterial::Load(CGFile*) { return true; }

// ---------------------------------------------------------------------------
// CGSimpleExpMaterial

void CGSimpleExpMaterial::Clear() {
    m_pTexDiffuse.Clear();
    m_pTexDiffuse_mask.Clear();
    m_blDrawFiltered = 0;
}

bool CGSimpleExpMaterial::Save(CGFile* file) {
    if (!CGExpMaterial::Save(file)) return false;
    CGFile& f = *file;
    return Record_WriteInt32(f, kVersion) && Record_WriteString(f, m_pTexDiffuse) &&
           Record_WriteString(f, m_pTexDiffuse_mask) && Record_WriteUInt8(f, m_blDrawFiltered) &&
           Record_WriteColor(f, m_vColor);
}

bool CGSimpleExpMaterial::Load(CGFile* file) {
    if (!IsOpen(file)) return false;
    CGFile& f = *file;
    int32_t version = 0;
    if (!Record_ReadInt32(f, version)) return false;
    if (!Record_ReadString(f, m_pTexDiffuse) || !Record_ReadString(f, m_pTexDiffuse_mask)) return false;
    if (version > 1 && !Record_ReadUInt8(f, m_blDrawFiltered)) return false;
    if (version > 2 && !Record_ReadColor(f, m_vColor)) return false;
    return true;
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

bool CGParticleExpMaterial::Save(CGFile* file) {
    if (!CGExpMaterial::Save(file)) return false;
    CGFile& f = *file;
    return Record_WriteInt32(f, kVersion) && Record_WriteInt32(f, g_dwTexFilter) &&
           Record_WriteInt32(f, g_dwZEnable) && Record_WriteInt32(f, g_dwZWriteEnable) &&
           Record_WriteInt32(f, g_dwAlphaBlendEnable) && Record_WriteInt32(f, g_dwAlphaBlendSrc) &&
           Record_WriteInt32(f, g_dwAlphaBlendDst) && Record_WriteString(f, m_pTexDiffuse) &&
           Record_WriteString(f, m_pTexDiffuse_mask) && Record_WriteColor(f, m_vColor) &&
           Record_WriteFloat(f, m_fFactorRGB) && Record_WriteFloat(f, m_fFactorAlpha);
}

bool CGParticleExpMaterial::Load(CGFile* file) {
    if (!IsOpen(file)) return false;
    CGFile& f = *file;
    int32_t version = 0;
    if (!Record_ReadInt32(f, version)) return false;
    const bool statesRead = Record_ReadInt32(f, g_dwTexFilter) && Record_ReadInt32(f, g_dwZEnable) &&
                            Record_ReadInt32(f, g_dwZWriteEnable) && Record_ReadInt32(f, g_dwAlphaBlendEnable) &&
                            Record_ReadInt32(f, g_dwAlphaBlendSrc) && Record_ReadInt32(f, g_dwAlphaBlendDst);
    if (!statesRead) return false;
    if (version < 3 && !ReadOldStageValues(f, m_fFactorRGB, m_fFactorAlpha)) return false;
    if (!Record_ReadString(f, m_pTexDiffuse) || !Record_ReadString(f, m_pTexDiffuse_mask)) return false;
    if (version >= 2 && !Record_ReadColor(f, m_vColor)) return false;
    if (version >= 3 && !(Record_ReadFloat(f, m_fFactorRGB) && Record_ReadFloat(f, m_fFactorAlpha))) return false;
    return true;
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

bool CGMaskExpMaterial::Save(CGFile* file) {
    if (!CGExpMaterial::Save(file)) return false;
    CGFile& f = *file;
    return Record_WriteInt32(f, kVersion) && Record_WriteColor(f, m_vColor) && Record_WriteString(f, m_pTexBtm) &&
           Record_WriteString(f, m_pTexBtm_mask) && Record_WriteString(f, m_pTexMask) &&
           Record_WriteString(f, m_pTexTop) && Record_WriteString(f, m_pTexTop_mask);
}

bool CGMaskExpMaterial::Load(CGFile* file) {
    if (!IsOpen(file)) return false;
    CGFile& f = *file;
    int32_t version = 0;  // every version holds the same fields
    return Record_ReadInt32(f, version) && Record_ReadColor(f, m_vColor) && Record_ReadString(f, m_pTexBtm) &&
           Record_ReadString(f, m_pTexBtm_mask) && Record_ReadString(f, m_pTexMask) &&
           Record_ReadString(f, m_pTexTop) && Record_ReadString(f, m_pTexTop_mask);
}

// ---------------------------------------------------------------------------
// CGElectricExpMaterial

void CGElectricExpMaterial::Clear() { m_pTexNoise.Clear(); }

bool CGElectricExpMaterial::Save(CGFile* file) {
    if (!CGExpMaterial::Save(file)) return false;
    CGFile& f = *file;
    return Record_WriteInt32(f, kVersion) && Record_WriteFloat(f, m_fGlowStrength) && Record_WriteFloat(f, m_fHeight) &&
           Record_WriteFloat(f, m_fGlowFallOff) && Record_WriteFloat(f, m_fSpeed) &&
           Record_WriteFloat(f, m_fSampleDist) && Record_WriteFloat(f, m_fAmbientGlow) &&
           Record_WriteFloat(f, m_fAmbientGlowHeightScale) && Record_WriteFloat(f, m_fVertNoise) &&
           Record_WriteColor(f, m_vColor) && Record_WriteString(f, m_pTexNoise);
}

bool CGElectricExpMaterial::Load(CGFile* file) {
    if (!IsOpen(file)) return false;
    CGFile& f = *file;
    int32_t version = 0;
    const bool read = Record_ReadInt32(f, version) && Record_ReadFloat(f, m_fGlowStrength) &&
                      Record_ReadFloat(f, m_fHeight) && Record_ReadFloat(f, m_fGlowFallOff) &&
                      Record_ReadFloat(f, m_fSpeed) && Record_ReadFloat(f, m_fSampleDist) &&
                      Record_ReadFloat(f, m_fAmbientGlow) && Record_ReadFloat(f, m_fAmbientGlowHeightScale) &&
                      Record_ReadFloat(f, m_fVertNoise) && Record_ReadColor(f, m_vColor);
    if (!read) return false;
    if (version > 1 && !Record_ReadString(f, m_pTexNoise)) return false;
    return true;
}

// ---------------------------------------------------------------------------
// CGSpotLightExpMaterial

void CGSpotLightExpMaterial::Clear() {}

bool CGSpotLightExpMaterial::Save(CGFile* file) {
    if (!CGExpMaterial::Save(file)) return false;
    CGFile& f = *file;
    return Record_WriteInt32(f, kVersion) && Record_WriteColor(f, m_vColorDark) &&
           Record_WriteColor(f, m_vColorLight) && Record_WriteFloat(f, m_fRadius);
}

bool CGSpotLightExpMaterial::Load(CGFile* file) {
    if (!IsOpen(file)) return false;
    CGFile& f = *file;
    int32_t version = 0;  // every version holds the same fields
    return Record_ReadInt32(f, version) && Record_ReadColor(f, m_vColorDark) && Record_ReadColor(f, m_vColorLight) &&
           Record_ReadFloat(f, m_fRadius);
}

// ---------------------------------------------------------------------------
// CGWaveExpMaterial

bool CGWaveExpMaterial::Save(CGFile* file) {
    if (!CGParticleExpMaterial::Save(file)) return false;
    CGFile& f = *file;
    return Record_WriteInt32(f, kWaveVersion) && Record_WriteVector2(f, m_vWaveSize) &&
           Record_WriteVector2(f, m_vWaveSpeed) && Record_WriteFloat(f, m_fAlphaBase) &&
           Record_WriteFloat(f, m_fSinAlphaFactor) && Record_WriteFloat(f, m_fSinAlphaArg1) &&
           Record_WriteFloat(f, m_fSinAlphaTimeSpeed) && Record_WriteFloat(f, m_fCommonSpeed);
}

bool CGWaveExpMaterial::Load(CGFile* file) {
    if (!CGParticleExpMaterial::Load(file)) return false;
    CGFile& f = *file;
    int32_t version = 0;  // every version of the wave part holds the same fields
    return Record_ReadInt32(f, version) && Record_ReadVector2(f, m_vWaveSize) && Record_ReadVector2(f, m_vWaveSpeed) &&
           Record_ReadFloat(f, m_fAlphaBase) && Record_ReadFloat(f, m_fSinAlphaFactor) &&
           Record_ReadFloat(f, m_fSinAlphaArg1) && Record_ReadFloat(f, m_fSinAlphaTimeSpeed) &&
           Record_ReadFloat(f, m_fCommonSpeed);
}

// ---------------------------------------------------------------------------
// CGAlphaBlendExpMaterial

void CGAlphaBlendExpMaterial::Clear() {}

bool CGAlphaBlendExpMaterial::Save(CGFile* file) {
    if (!CGExpMaterial::Save(file)) return false;
    CGFile& f = *file;
    return Record_WriteInt32(f, kVersion) && Record_WriteVector2(f, m_vRGB_size) && Record_WriteColor(f, m_vColor) &&
           Record_WriteUInt8(f, m_blARGB);
}

bool CGAlphaBlendExpMaterial::Load(CGFile* file) {
    if (!IsOpen(file)) return false;
    CGFile& f = *file;
    int32_t version = 0;  // every version holds the same fields
    return Record_ReadInt32(f, version) && Record_ReadVector2(f, m_vRGB_size) && Record_ReadColor(f, m_vColor) &&
           Record_ReadUInt8(f, m_blARGB);
}

}  // namespace KV3
