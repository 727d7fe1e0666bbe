#pragma once
#include <array>
#include <cstdint>

#include "foundation/CGVector2.h"
#include "foundation/CRefCounter.h"
#include "foundation/PropertyRows.h"
#include "minigames/common/CGPuzzleGameElement.h"
#include "minigames/common/GeometryPassSlots.h"
#include "minigames/tilegrids/TileGridLookSets.h"

namespace KV3 {

class CGERenderer;
class CGExpSimpleGeometryR;
class CRecordTransfer;

// A palette entry of the rays and mirrors puzzle: the kind of ball, its hit
// radius (which is also a mirror's width), a mirror's height and six looks.
//
// Record: int32 version (1; any read), type, radius, mirror height, then
// each look as a present word and a geometry record. A saved state keeps
// the same four fields on the first stream and a version word with the
// looks on the second.
class CGRaysBallType : public CGPuzzleGameElement {
    KV3_PROPERTY_INTERFACE(CGPuzzleGameElement)

public:
    // The kinds of ball; a type of another value reacts as a simple ball.
    enum EType : int32_t {
        kSimple = 1,
        kStone = 2,
        kStonable = 4,
        kDoubleTouch = 8,
        kXRayOut = 16,
        kMainSource = 64,
        kMirror = 128,
    };
    enum ELook : int32_t { kNorm = 0, kOver, kPress, kLocked, kLightmap, kRaySource, kLooks };
    static constexpr int32_t kVersion = 1;
    // The record without looks: version, three fields and six absent words.
    static constexpr uint32_t kRecordBytes = 40;
    // The state stream's part: version and the three fields.
    static constexpr uint32_t kStateBytes = 16;

    CGRaysBallType();
    ~CGRaysBallType() override;
    static CGRaysBallType* Make();

    // 0x300 for the six looks.
    int32_t GetPropertyClassID(const char16_t* name) override;
    int32_t GetEnumCount(const char16_t* name) override;
    int32_t GetEnumValueType(const char16_t* name) override;
    const char16_t* const* GetEnumNames(const char16_t* name) override;
    const int32_t* GetEnumValues(const char16_t* name) override;

    // The saved state's parts: the fields, and the looks after a version word.
    bool TransferFields(CRecordTransfer& t);
    // The whole record, both directions; a reader makes the looks for the
    // renderer. A look that is not a simple geometry fails the transfer.
    KV3_TILE_GRID_LOOK_SET(m_pGeom)
    CGExpSimpleGeometryR* Look(ELook look) const { return m_pGeom[look].Peek(); }

    int32_t m_nType = 0;
    // The hit radius; the editor also lists it as the mirror's width.
    float m_fR = 35.0f;
    float m_fMirrorH = 16.0f;
    std::array<CGCountedRef<CGExpSimpleGeometryR>, kLooks> m_pGeom;
};

// A ball placed on the rays and mirrors puzzle's field: its centre, the
// index of its palette entry, its turn, its aim directions, the hits it
// took (kLit once lit), whether the player may select it and its hover
// state.
//
// Record (33 bytes): int32 version (1; any read), centre, type index,
// angle, aim flags, hit count, locked byte, state.
class CGRaysBall : public CGPuzzleGameElement {
    KV3_PROPERTY_INTERFACE(CGPuzzleGameElement)

public:
    enum EState : int32_t { kNormal = 0, kHovered = 1, kSelected = 2 };
    // The aim flags, in the order rays leave: up, right, down and left of
    // an unturned ball.
    enum ESource : int32_t { kAngle0 = 1, kAngle90 = 2, kAngle180 = 4, kAngle270 = 8 };
    static constexpr int32_t kSources = 4;
    static constexpr int32_t kLit = 100;
    static constexpr uint32_t kRecordBytes = 33;

    static CGRaysBall* Make() { return new CGRaysBall(); }

    int32_t GetFlagCount(const char16_t* name) override;
    const char16_t* const* GetFlagNames(const char16_t* name) override;
    const int32_t* GetFlagValues(const char16_t* name) override;

    bool Transfer(CRecordTransfer& t);
    bool IsLit() const { return m_nHitCount == kLit; }
    bool Aims(int32_t source) const { return (m_nSources & (1 << source)) != 0; }

    CGVector2 m_vPos;
    int32_t m_nBallType = 0;
    // Radians, clockwise on screen (y grows downwards).
    float m_fAngle = 0.0f;
    int32_t m_nSources = 0;
    int32_t m_nHitCount = 0;
    bool m_blLocked = false;
    int32_t m_nState = kNormal;
    // The type index the ball had before a ray turned it to stone; -1 while
    // it has not been turned. Not part of any record.
    int32_t m_nTypeBeforeStone = -1;
};

}  // namespace KV3
