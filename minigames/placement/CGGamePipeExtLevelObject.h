#pragma once
#include <cstdint>

#include "foundation/CGRefArray.h"
#include "foundation/PropertyRows.h"
#include "minigames/common/TElementArray.h"
#include "minigames/placement/TPipeGame.h"

namespace KV3 {

class CGExpSimpleGeometryR;
class CRecordTransfer;

// Factory id 43: the extended pipe game. Pieces the designer lists (array
// "m_arrPuzzle") each stand at one of four quarter turns; a click turns the
// first piece in the array under the mouse by a quarter turn. A piece is
// solved at turn 0, a symmetric one also at the half turn; the game
// completes when every piece is solved. Pieces keep their geometries' own
// alpha.
//
// Own record after the common one: int32 version (any value read); name,
// position, game rect, the sound file name, the open count, the piece
// count and per piece a present word and, when set, the geometry record,
// then the turn (int32) and the symmetry byte. Every entry is kept; the
// open count is counted again from the pieces read.
class CGGamePipeExtLevelObject : public TPipeGame<CGGamePipeExtLevelObject> {
    KV3_PROPERTY_INTERFACE(CGLevelObject)
    KV3_ELEMENT_ARRAY_SLOTS(CGLevelObject)

public:
    static constexpr int32_t kKind = 43;
    static constexpr int32_t kClassID = 1038;
    static constexpr int32_t kRecordVersion = 1;
    static constexpr uint32_t kFlags = 0x40000006;
    static constexpr uint32_t kAvailableFlags = 0x40000007;
    // The smallest piece entry of the level record: present word, turn, byte.
    static constexpr uint32_t kPieceBytes = 9;
    // The smallest piece entry of a saved state's first stream: turn, byte.
    static constexpr uint32_t kStatePieceBytes = 5;
    static constexpr float kHalfPi = 1.5707964f;
    // Clicks take the first piece hit; pieces keep their own alpha.
    static constexpr bool kPickByDepth = false;
    static constexpr bool kPiecesTakeAlpha = false;
    // How often a start that came out solved is drawn again.
    static constexpr int32_t kRedraws = 16;

    // One piece: its picture (in game coordinates, turning about its own
    // local origin), whether the half turn counts as solved, and its turn.
    class CGPipeElement : public CEditParams {
        KV3_PROPERTY_INTERFACE(CEditParams)

    public:
        CGPipeElement();
        ~CGPipeElement() override;
        int32_t GetClassID() override { return 0; }
        bool IsSolved() const { return m_nTurn == 0 || (m_blSymmetry && m_nTurn == 2); }

        CGCountedRef<CGExpSimpleGeometryR> m_pGeometry;
        bool m_blSymmetry = false;
        int32_t m_nTurn = 0;
    };
    static CGPipeElement* MakeElement() { return new CGPipeElement(); }

    CGGamePipeExtLevelObject();
    ~CGGamePipeExtLevelObject() override;

    int32_t GetClassID() override { return kClassID; }
    void CleanUp() override;

    // Every piece to a random quarter turn (one draw per piece, in order;
    // a piece without geometry stays at 0, since it could never be turned
    // back). When every piece with a geometry came out solved the whole
    // pass is drawn again, at most kRedraws times, and then the first such
    // piece is turned once.
    void Init();
    // Turns a piece by a quarter, as a click on it does.
    void TurnPiece(int32_t index);
    // The number of pieces not solved.
    int32_t CountOpen() const;
    IElementArray* FindElementArray(const char16_t* name) {
        return m_PuzzleArray.Names(name) ? &m_PuzzleArray : nullptr;
    }

    CGRefArray<CGPipeElement> m_arrPuzzle;
    CGString m_strSndFilename;

private:
    friend class TPipeGame<CGGamePipeExtLevelObject>;

    using PieceList = CGRefArray<CGPipeElement>;

    void SolvePieces();
    PieceList& Pieces() { return m_arrPuzzle; }
    static float PieceTurn(const CGPipeElement& piece) { return static_cast<float>(piece.m_nTurn) * kHalfPi; }
    int32_t PieceCount() const { return m_arrPuzzle.GetCount(); }
    static CGPipeElement& AddPiece(PieceList& list);
    void TakePieces(PieceList& read);
    // One draw per piece; whether any piece with a geometry came out open.
    bool DrawTurns();
    bool TransferScalars(CRecordTransfer& t);
    bool TransferRecordPieces(CRecordTransfer& t, int32_t count, bool loadResources);
    static void TransferPieceTurn(CRecordTransfer& t, CGPipeElement& piece);

    TElementArray<CGPipeElement, &CGGamePipeExtLevelObject::MakeElement> m_PuzzleArray{u"m_arrPuzzle", m_arrPuzzle};
};

}  // namespace KV3
