#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "foundation/PropertyRows.h"
#include "minigames/placement/TPipeGame.h"

namespace KV3 {

class CGExpSimpleGeometryR;
class CRecordTransfer;

// Factory id 34: the pipe game. Pieces of a picture each stand turned away
// from their right orientation by a whole number of sectors of a full
// turn; a click turns the piece under the mouse by one sector (the one of
// smallest hit depth, ties to the earlier piece). Solved, and completed,
// when every piece is back at sector 0. The pieces come only from the
// level record.
//
// Own record after the common one: int32 version (any value read); name,
// position, game rect, the sector count, the sound file name, the open
// count, the piece count and per piece a present word and, when set, the
// geometry record, the sector (int32) and the sector step (float). Entries
// without a geometry, and geometries that make no drawable, are dropped on
// reading; the open count is counted again from the pieces kept.
class CGGamePipeLevelObject : public TPipeGame<CGGamePipeLevelObject> {
    KV3_PROPERTY_INTERFACE(CGLevelObject)

public:
    static constexpr int32_t kKind = 34;
    static constexpr int32_t kClassID = 1037;
    static constexpr int32_t kRecordVersion = 1;
    static constexpr uint32_t kFlags = 0x40000006;
    static constexpr uint32_t kAvailableFlags = 0x40000007;
    // The smallest piece entry of the level record: its present word.
    static constexpr uint32_t kPieceBytes = 4;
    // The smallest piece entry of a saved state's first stream: sector, step.
    static constexpr uint32_t kStatePieceBytes = 8;
    static constexpr float kTwoPi = 6.2831854820251465f;
    // Clicks take the hit piece of smallest depth; pieces fade with the
    // object.
    static constexpr bool kPickByDepth = true;
    static constexpr bool kPiecesTakeAlpha = true;

    // One piece: its picture (in game coordinates, turning about its own
    // local origin), the turn of one sector and its current sector.
    struct CPipePiece {
        CGCountedRef<CGExpSimpleGeometryR> m_pGeometry;
        float m_fSectorStep = 0.0f;
        uint32_t m_nSector = 0;
        float Turn() const { return static_cast<float>(m_nSector) * m_fSectorStep; }
    };

    CGGamePipeLevelObject();
    ~CGGamePipeLevelObject() override;

    int32_t GetClassID() override { return kClassID; }
    void CleanUp() override;

    // Every piece to a random sector other than 0 (one draw per piece, in
    // order); the open count becomes the piece count. With fewer than two
    // sectors (possible only from a record) the pieces stay as they are.
    void Init();
    // Stores a sector count of 2 or more; others are refused with a log
    // line and the count kept.
    bool SetSectorsCount(int32_t count);
    int32_t GetSectorsCount() const { return m_nSectorsCount; }
    // Turns a piece by one sector, as a click on it does.
    void TurnPiece(int32_t index);
    // The number of pieces away from sector 0.
    int32_t CountOpen() const;

    std::vector<CPipePiece> m_arrPieces;
    CGString m_strSndFilename;

private:
    friend class TPipeGame<CGGamePipeLevelObject>;

    using PieceList = std::vector<CPipePiece>;

    void SolvePieces();
    PieceList& Pieces() { return m_arrPieces; }
    static float PieceTurn(const CPipePiece& piece) { return piece.Turn(); }
    int32_t PieceCount() const { return static_cast<int32_t>(m_arrPieces.size()); }
    static CPipePiece& AddPiece(PieceList& list) { return list.emplace_back(); }
    void TakePieces(PieceList& read) { m_arrPieces = std::move(read); }
    bool TransferScalars(CRecordTransfer& t);
    bool TransferRecordPieces(CRecordTransfer& t, int32_t count, bool loadResources);
    static void TransferPieceTurn(CRecordTransfer& t, CPipePiece& piece);

    int32_t m_nSectorsCount = 4;
};

}  // namespace KV3
