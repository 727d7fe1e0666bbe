#pragma once
#include <cstdint>

#include "foundation/CEditParams.h"
#include "foundation/CGMatrix.h"
#include "foundation/CGVector3.h"
#include "foundation/CRefCounter.h"
#include "foundation/PropertyRows.h"

namespace KV3 {

class CGExpSimpleGeometryR;
class CGFile;
class CRecordTransfer;
class CGSpriteAnimation;

// One layer of a sprite-animation frame: a geometry of the animation's
// geometry palette placed by its own position, scale and angle about z, with
// visibility, alpha and a tint. The geometry is shared with the palette (and
// with the copies of the layer), held by a reference of the layer's own.
//
// File record (inside the animation's frame record; fields by version):
// vector position, vector scale, float angle, int32 visible, from version 4
// float alpha, from version 5 uint32 colour, then the geometry name (empty
// without geometry).
// State record: int32 version 1 and the same fields without version gates.
class CGSpriteAnimFrameLayer : public CEditParams {
    KV3_PROPERTY_INTERFACE(CEditParams)

public:
    static constexpr int32_t kClassID = 0x100;
    static constexpr int32_t kStateVersion = 1;
    // Smallest state record: version, two vectors, angle, visible, alpha,
    // colour and an empty name.
    static constexpr uint32_t kMinStateBytes = 4 + 12 + 12 + 4 + 4 + 4 + 4 + 4;
    // Smallest file record of any version: two vectors, angle, visible and
    // an empty name.
    static constexpr uint32_t kMinFileBytes = 12 + 12 + 4 + 4 + 4;

    CGSpriteAnimFrameLayer();
    ~CGSpriteAnimFrameLayer() override;

    // Position 0, scale 1, angle 0, visible 1, colour white, alpha 1; the
    // geometry released.
    void Clear();
    // A new layer (count 1) with the same values and the same geometry.
    CGSpriteAnimFrameLayer* Clone() override;

    // Holds the geometry (count raised) in place of the current one; null
    // leaves the layer without geometry.
    void SetGeometry(CGExpSimpleGeometryR* geometry);
    // The geometry with its count raised (the caller releases it), or null.
    CGExpSimpleGeometryR* GetGeometry() const;
    // The geometry without touching its count, or null.
    CGExpSimpleGeometryR* PeekGeometry() const { return m_pGeometry; }
    bool IsDrawn() const { return m_pGeometry != nullptr && m_nVisible > 0; }

    // Scale, rotation about z, then the position.
    CGMatrix BuildMatrix() const;
    // The geometry's smallest stored depth scaled and moved by the layer's z;
    // 1e38 without geometry.
    float GetRealZ() const;

    static bool SaveState(CGFile* file, CGSpriteAnimFrameLayer* layer);
    // Reads the state record; the geometry is the first palette geometry of
    // the animation with the stored name (none without animation or match).
    static bool LoadState(CGSpriteAnimFrameLayer* layer, CGFile* file, CGSpriteAnimation* animation);

    // The layer's part of the animation file (always the newest version).
    bool Save(CGFile* file);
    // Reads the fields the version has; the geometry is looked up by name in
    // the animation's palette.
    bool Load(CGFile* file, int32_t version, CGSpriteAnimation* animation);

    int32_t GetClassID() override { return kClassID; }

    CGVector3 m_vPos;
    CGVector3 m_vScale{1.0f, 1.0f, 1.0f};
    float m_fAngleZ = 0.0f;
    int32_t m_nVisible = 1;
    float m_fAlpha = 1.0f;
    uint32_t m_dwColor = 0xFFFFFFFFu;

private:
    struct Rows;
    // Versions of the file layout that brought the alpha and the colour.
    static constexpr int32_t kAlphaFrom = 4;
    static constexpr int32_t kColorFrom = 5;

    bool TransferFields(CRecordTransfer& t, bool state, CGSpriteAnimation* animation);
    bool TransferGeometryName(CRecordTransfer& t, CGSpriteAnimation* animation);

    CGExpSimpleGeometryR* m_pGeometry = nullptr;
};

}  // namespace KV3
