#pragma once
#include <cstdint>

#include "effects/particles/CGPSEntryArray.h"
#include "foundation/CEditParams.h"
#include "foundation/CGMatrix.h"
#include "foundation/CGRefArray.h"
#include "foundation/PropertyRows.h"
#include "minigames/common/CGMiniGameLevelObject.h"
#include "minigames/common/TElementArray.h"
#include "minigames/common/TileGridPlacementSlots.h"
#include "render/CGERGeometryRuns.h"

namespace KV3 {

class CGBassSound;
class CGExpSimpleGeometryR;
class CParticleSystem;
class CRecordTransfer;

// Factory id 14: the jigsaw. Each piece is a geometry that sits at its home
// place in the picture; Init scatters the pieces (randomly inside the game
// rectangle or to stored offsets) and may turn them by quarter turns. The
// left button drags a piece, the right button turns it; a piece dropped
// closer to home than the snap distance on both axes, and not turned, snaps
// home, starts the particle effect and leaves play. When every piece is
// home the game completes. In editing mode drags and turns store each
// piece's starting offset and turns instead.
//
// Own record after the common one: int32 version 8 (1 to 8 read); name,
// position, game rect; the pieces (uint32 count; per piece a present word
// and the geometry record, from 6 the starting offset and turns, from 8 a
// present word and the over geometry); from 2 the two colours; from 3 the
// snap distance; from 4 the sound name; from 5 the rotate switch and from 6
// the random switch (int32 each); from 8 a present word and the particle
// template; from 7 per piece the offset, turns and home flag (int32) and the
// open count (a reader counts it again: the pieces not home). The saved
// state keeps the fields and the piece layout in the first stream and the
// template and the geometries in the second.
class CGPuzzleLevelObject : public CGMiniGameLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)
    KV3_ELEMENT_ARRAY_SLOTS(CGLevelObject)

public:
    static constexpr int32_t kClassID = 0x40C;
    static constexpr int32_t kRecordVersion = 8;
    static constexpr int32_t kStateVersion = 1;
    static constexpr uint32_t kFlags = 0x60000006;
    static constexpr uint32_t kAvailableFlags = 0x60000007;
    static constexpr float kQuarterTurn = 1.5707964f;
    // The depth a piece takes when it snaps home: behind every piece in play.
    static constexpr float kHomeDepth = 2.0f;
    static constexpr const char16_t* kHelpKey = u"CGPuzzleLevelObject::str_object_help";

    // One piece: its geometries, where it is relative to home, its turns and
    // its starting layout.
    class CGPuzzleElement : public CEditParams {
        KV3_PROPERTY_INTERFACE(CEditParams)

    public:
        static constexpr int32_t kClassID = 0x40B;

        CGPuzzleElement();
        ~CGPuzzleElement() override;

        int32_t GetClassID() override { return kClassID; }
        // The geometry class for both geometry properties.
        int32_t GetPropertyClassID(const char16_t* name) override;

        // The home position in the picture: the geometry's translation.
        CGVector3 Home() const;
        // Home plus the offset.
        CGVector3 Anchor() const;
        // The z translation of the geometry's matrix (0 without one).
        float GetDepth() const;
        void SetDepth(float depth);
        // The geometry's matrix with the piece's quarter turns in front.
        CGMatrix TurnedMatrix() const;
        // Runs `work` on the geometry with its matrix turned by the piece's
        // turns, and puts the matrix back.
        template <class Work>
        auto WithTurns(CGExpSimpleGeometryR* geometry, bool turn, Work&& work) const;

        CGCountedRef<CGExpSimpleGeometryR> m_pGeometry;
        CGCountedRef<CGExpSimpleGeometryR> m_pOverGeometry;
        bool m_blHover = false;
        CGVector3 m_vOffset;
        int32_t m_nTurns = 0;
        CGVector3 m_vDefaultPos;
        int32_t m_nDefaultAngle = 0;
        bool m_blHome = false;
    };

    CGPuzzleLevelObject();
    ~CGPuzzleLevelObject() override;

    int32_t GetClassID() override { return kClassID; }
    void CleanUp() override;
    KV3_LEVEL_OBJECT_DRAG
    bool OnMouseRBtnDown(float x, float y, uint32_t keys) override;
    bool CapturesMouse() override { return m_nOpenCount != 0; }
    // Keeps the sound context only: geometries are built for the renderer
    // Load and LoadState are given.
    void SetResourceContext(CGERenderer* renderer, CGSndManager* sound) override;
    // Init: every piece scattered (randomly or to its starting offset) and
    // in play, depths spread over 0..1.
    void Reset() override;
    void Skip() override;
    KV3_LEVEL_OBJECT_BUFFERED_DRAWING

    // Every piece's starting offset and turns back to zero.
    void ZeroDefaultPositions();
    // The piece in play under a point of the parent's space: the nearest
    // hit, the earlier one on a tie; null for none.
    CGPuzzleElement* PieceAt(float x, float y);
    bool LoadSounds() { return LoadSound(m_pSndEffect, m_strSndFilename); }
    void SetParticleTemplate(CParticleSystem* system);
    CParticleSystem* PeekParticleTemplate() const { return m_pPSEffect.Peek(); }
    CGPuzzleElement* PeekDragged() const { return m_pDragged.Peek(); }
    CGPuzzleElement* PeekHover() const { return m_pHover.Peek(); }
    const CGPSEntryArray& GetParticles() const { return m_arrParticles; }
    // Orders two depths for the largest-first sort: the sign of b - a,
    // 0 for depths closer than 0.000001.
    static int32_t CompareDepthDesc(float a, float b);

    uint32_t m_dwWrongElementColor = 0xFFFFFFFFu;
    uint32_t m_dwOnOwnPlaceElementColor = 0xFFFFFFFFu;
    bool m_blRotate = false;
    CGRefArray<CGPuzzleElement> m_arrPuzzle;
    bool m_blRandomPos = true;
    bool m_blEditingMode = false;
    CGVector3 m_vLastMouse;
    CGVector2 m_vDepthRange;
    int32_t m_nOpenCount = 0;
    float m_fPlaceEpsilon = 10.0f;
    CGString m_strSndFilename;

protected:
    // A hit on the play area reports the position's depth.
    float HitDepth() override { return m_vPos.z; }

private:
    // The pieces not home.
    int32_t CountOpen() const;
    IElementArray* FindElementArray(const char16_t* name);

    TElementArray<CGPuzzleElement> m_PieceArray{u"m_arrPuzzle", m_arrPuzzle};
    void MoveToTop(CGPuzzleElement* piece);
    void EndDrag();
    bool TryDrag(CGPuzzleElement& piece, const CGVector3& delta);
    void Snap(CGPuzzleElement& piece);
    void SortByDepth();
    void ForEachGeometry(void (*work)(CGExpSimpleGeometryR*, CGERenderer*, int32_t), CGERenderer* renderer,
                         int32_t type);
    bool TransferHead(CRecordTransfer& t);
    bool TransferPieces(CRecordTransfer& t);
    bool TransferOptions(CRecordTransfer& t);
    bool TransferTemplate(CRecordTransfer& t);
    bool TransferLayout(CRecordTransfer& t);
    bool TransferGeometry(CRecordTransfer& t, CGCountedRef<CGExpSimpleGeometryR>& field);
    // The saved state's parts: the head with the settings and the open
    // count, one piece as played, and the second stream's template and looks.
    bool TransferStateHead(CRecordTransfer& t);
    static bool TransferStatePiece(CRecordTransfer& t, CGPuzzleElement& piece);
    bool TransferStateLooks(CRecordTransfer& s);

    CGCountedRef<CGPuzzleElement> m_pDragged;
    CGCountedRef<CGPuzzleElement> m_pHover;
    CGCountedRef<CGBassSound> m_pSndEffect;
    CGCountedRef<CParticleSystem> m_pPSEffect;
    CGPSEntryArray m_arrParticles;
    // The renderer the last Load or LoadState was given, for geometries.
    CGERenderer* m_pGeometryRenderer = nullptr;
    // The pieces' drawing, kept between frames for its storage.
    CGERGeometryRuns m_pieceRuns;
};

}  // namespace KV3
