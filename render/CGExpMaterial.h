#pragma once
#include <cstdint>

#include "foundation/CGColor.h"
#include "foundation/CGString.h"
#include "foundation/CGVector2.h"
#include "foundation/CRefCounter.h"

namespace KV3 {

class CGFile;
class CRecordTransfer;
template <class Base, class... Args>
class TKindTable;

// The device-free material records that a mesh carries: a type word and the
// values a renderer material reads at every draw (file names of images,
// colours, render-state values, effect constants). The renderer materials
// keep the record they were made from and read it directly, so the fields
// are public.
//
// Record form: int32 type, int32 version, then the type's fields, each in a
// call of its own; a colour is one call of 16 bytes (r, g, b, a), a pair of
// floats one call of 8, a file name the string's own form. Writers always
// write the current version with every field; readers take older versions
// and leave the fields those versions lack at their construction values.
class CGExpMaterial : public CRefCounter {
public:
    // Material types as stored in records.
    static constexpr int32_t kTypeSimple = 1;
    static constexpr int32_t kTypeParticle = 2;
    static constexpr int32_t kTypeMask = 3;
    static constexpr int32_t kTypeElectric = 4;
    static constexpr int32_t kTypeSpotLight = 5;
    static constexpr int32_t kTypeWave = 6;
    static constexpr int32_t kTypeAlphaBlend = 7;
    static constexpr int32_t kTypeCount = 7;
    // TypeFromIndex's answer for an index outside the list.
    static constexpr int32_t kNoType = 0x7FFFFFFF;

    // Reads a whole material record: the type word (0 when it cannot be
    // read), then, for a known type, the material's own part. Null for an
    // unknown type (after consuming its four bytes) and for a record that
    // ends early or holds damaged names; the caller owns the result.
    static CGExpMaterial* Read(CGFile* file);
    // The types, filled by Render_RegisterKinds.
    static TKindTable<CGExpMaterial>& Kinds();
    // A new material of type 1..7 with its construction values; null for any
    // other type.
    static CGExpMaterial* Create(int32_t type);
    // The type listed at `index` (index + 1 for 0..6); kNoType otherwise.
    static int32_t TypeFromIndex(int32_t index);
    static int32_t GetTypeCount() { return kTypeCount; }
    // The record name of a type ("GSimpleExpMaterial", ...); null outside 1..7.
    static const char16_t* GetTypeName(int32_t type);

    int32_t GetType() const { return m_nType; }

    // Resets the fields the type's editor clears (see each type).
    virtual void Clear() = 0;
    // Writes the whole record (type, version, fields); true when every field
    // went through. False for a missing or closed file.
    virtual bool Save(CGFile* file);
    // Reads the part after the type word; true when every field the stored
    // version holds was read. The base part is empty.
    virtual bool Load(CGFile* file);

protected:
    explicit CGExpMaterial(int32_t type) : m_nType(type) {}
    // The type's own part of the record, after the type word; the base
    // part is empty.
    virtual bool TransferOwn(CRecordTransfer& t);

private:
    int32_t m_nType;
};

// Type 1: one diffuse image with an optional alpha image, a filter switch and
// a forced colour. Record version 3 (2 added the filter switch, 3 the colour).
class CGSimpleExpMaterial : public CGExpMaterial {
public:
    static constexpr int32_t kVersion = 3;

    CGSimpleExpMaterial() : CGExpMaterial(kTypeSimple) {}

    // Empties both names and clears the filter switch; the colour stays.
    void Clear() override;

    CGString m_pTexDiffuse;
    // Image whose pixels supply the diffuse image's alpha.
    CGString m_pTexDiffuse_mask;
    // Linear filtering when set, point filtering when clear.
    uint8_t m_blDrawFiltered = 1;
    CGColor m_vColor{1.0f, 1.0f, 1.0f, 1.0f};

protected:
    bool TransferOwn(CRecordTransfer& t) override;
};

// Type 2: a textured material with its own depth and blend states (Direct3D
// enumeration values: texture filter, blend factors; switches 0 or 1) and
// multipliers of the texture's colour and alpha. Record version 3; records
// below 3 hold six older stage values instead of the multipliers, records
// below 2 hold no colour.
class CGParticleExpMaterial : public CGExpMaterial {
public:
    static constexpr int32_t kVersion = 3;

    CGParticleExpMaterial() : CGParticleExpMaterial(kTypeParticle) {}

    // States 2, 1, 0, 1, 5, 6 (depth test on, unlike construction), both
    // names empty, both factors and every colour component 1.
    void Clear() override;

    int32_t g_dwTexFilter = 2;
    int32_t g_dwZEnable = 0;
    int32_t g_dwZWriteEnable = 0;
    int32_t g_dwAlphaBlendEnable = 1;
    int32_t g_dwAlphaBlendSrc = 5;
    int32_t g_dwAlphaBlendDst = 6;
    CGString m_pTexDiffuse;
    CGString m_pTexDiffuse_mask;
    CGColor m_vColor{1.0f, 1.0f, 1.0f, 1.0f};
    // Multiplier of the texture colour.
    float m_fFactorRGB = 1.0f;
    // Multiplier of the texture alpha.
    float m_fFactorAlpha = 1.0f;

protected:
    explicit CGParticleExpMaterial(int32_t type) : CGExpMaterial(type) {}
    bool TransferOwn(CRecordTransfer& t) override;
};

// Type 3: a bottom and a top image, each with an optional alpha image,
// blended through a mask image. The record holds the colour first, then the
// five names in field order. Record version 1.
class CGMaskExpMaterial : public CGExpMaterial {
public:
    static constexpr int32_t kVersion = 1;

    CGMaskExpMaterial() : CGExpMaterial(kTypeMask) {}

    // Empties the five names; the colour stays.
    void Clear() override;

    CGString m_pTexBtm;
    CGString m_pTexBtm_mask;
    CGString m_pTexMask;
    CGString m_pTexTop;
    CGString m_pTexTop_mask;
    CGColor m_vColor{1.0f, 1.0f, 1.0f, 1.0f};

protected:
    bool TransferOwn(CRecordTransfer& t) override;
};

// Type 4: an animated glow over a noise image. Record version 2 (2 added the
// noise image's name).
class CGElectricExpMaterial : public CGExpMaterial {
public:
    static constexpr int32_t kVersion = 2;

    CGElectricExpMaterial() : CGExpMaterial(kTypeElectric) {}

    // Empties the noise image's name only.
    void Clear() override;

    float m_fGlowStrength = 2.5f;
    float m_fHeight = 0.35f;
    float m_fGlowFallOff = 0.15f;
    float m_fSpeed = 32.0f;
    float m_fSampleDist = 0.0001f;
    float m_fAmbientGlow = 0.5f;
    float m_fAmbientGlowHeightScale = 1.15f;
    float m_fVertNoise = 0.01f;
    CGColor m_vColor{1.0f, 1.0f, 1.0f, 1.0f};
    CGString m_pTexNoise;

protected:
    bool TransferOwn(CRecordTransfer& t) override;
};

// Type 5: a lit circle that follows the mouse over a darkened plane. Record
// version 1.
class CGSpotLightExpMaterial : public CGExpMaterial {
public:
    static constexpr int32_t kVersion = 1;

    CGSpotLightExpMaterial() : CGExpMaterial(kTypeSpotLight) {}

    // Changes nothing.
    void Clear() override;

    CGColor m_vColorDark{0.0f, 0.0f, 0.0f, 1.0f};
    CGColor m_vColorLight{1.0f, 1.0f, 1.0f, 0.0f};
    float m_fRadius = 64.0f;

protected:
    bool TransferOwn(CRecordTransfer& t) override;
};

// Type 6: a particle material with moving waves. Its record is a complete
// particle record (type 6 at its head, the particle part's own version and
// rules), then a second version word (1) and the wave values in the order
// size, speed, alpha base, sine factor, sine argument, sine time speed,
// common speed.
class CGWaveExpMaterial : public CGParticleExpMaterial {
public:
    static constexpr int32_t kWaveVersion = 1;

    CGWaveExpMaterial() : CGParticleExpMaterial(kTypeWave) {}

    // Clear is the particle material's: the wave values stay.

    CGVector2 m_vWaveSize{2.0f, 1.55f};
    CGVector2 m_vWaveSpeed{3.0f, 5.0f};
    float m_fCommonSpeed = 1.0f;
    float m_fAlphaBase = 0.9f;
    float m_fSinAlphaFactor = 0.1f;
    float m_fSinAlphaArg1 = 150.0f;
    float m_fSinAlphaTimeSpeed = 2.0f;

protected:
    bool TransferOwn(CRecordTransfer& t) override;
};

// Type 7: draws a texture its owner supplies (video frames), as colour only
// or with alpha. Record version 1.
class CGAlphaBlendExpMaterial : public CGExpMaterial {
public:
    static constexpr int32_t kVersion = 1;

    CGAlphaBlendExpMaterial() : CGExpMaterial(kTypeAlphaBlend) {}

    // Changes nothing.
    void Clear() override;

    CGVector2 m_vRGB_size{1.0f, 1.0f};
    CGColor m_vColor{1.0f, 1.0f, 1.0f, 1.0f};
    uint8_t m_blARGB = 0;

protected:
    bool TransferOwn(CRecordTransfer& t) override;
};

}  // namespace KV3
