// The pipe game: pieces turned sector by sector back to their places.
#include "minigames/placement/CGGamePipeLevelObject.h"

#include "audio/CGBassSound.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "minigames/common/MiniGameRows.h"
#include "minigames/placement/PlacementRules.h"
#include "platform/os/Random.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {
CGGamePipeLevelObject::CGGamePipeLevelObject()
    : TPipeGame(kKind, u"pipe_", kFlags, kAvailableFlags) {}

CGGamePipeLevelObject::~CGGamePipeLevelObject() { CGGamePipeLevelObject::CleanUp(); }

void CGGamePipeLevelObject::CleanUp() {
    DropShared();
    m_arrPieces.clear();
}

bool CGGamePipeLevelObject::SetSectorsCount(int32_t count) {
    if (count < 2) {
        GLog_Write(nullptr, u"%s \"%s\": sector count %d refused, %d kept", GetClassDisplayName(GetCLSID()),
                   GetName(), count, m_nSectorsCount);
        return false;
    }
    m_nSectorsCount = count;
    return true;
}

int32_t CGGamePipeLevelObject::CountOpen() const {
    int32_t open = 0;
    for (const CPipePiece& piece : m_arrPieces) open += piece.m_nSector != 0 ? 1 : 0;
    return open;
}

// ---- Play ----

void CGGamePipeLevelObject::Init() {
    // A record may bring a count below 2: there is no sector to draw from.
    if (m_nSectorsCount < 2) return;
    const auto sectors = static_cast<uint32_t>(m_nSectorsCount);
    const float step = kTwoPi / static_cast<float>(sectors);
    m_nOpenCount = 0;
    for (CPipePiece& piece : m_arrPieces) {
        piece.m_fSectorStep = step;
        piece.m_nSector = static_cast<uint32_t>(plat::Random::Next()) % (sectors - 1) + 1;
        ++m_nOpenCount;
    }
}

// The next sector is counted past the last uint32 rather than wrapped to
// 0 there: a piece a record left on sector 0xFFFFFFFF closes on its next
// turn, and the open count with it.
void CGGamePipeLevelObject::TurnPiece(int32_t index) {
    CPipePiece& piece = m_arrPieces[index];
    if (piece.m_nSector == 0) ++m_nOpenCount;
    const uint64_t next = uint64_t{piece.m_nSector} + 1u;
    if (next >= static_cast<uint32_t>(m_nSectorsCount)) {
        piece.m_nSector = 0;
        --m_nOpenCount;
        return;
    }
    piece.m_nSector = static_cast<uint32_t>(next);
}

void CGGamePipeLevelObject::SolvePieces() {
    for (CPipePiece& piece : m_arrPieces) piece.m_nSector = 0;
}

// ---- Records ----

// The fields from the name to the piece count, as both records hold them.
bool CGGamePipeLevelObject::TransferScalars(CRecordTransfer& t) {
    Placement_RecordHead(t, *this);
    t.Int32(m_nSectorsCount);
    t.String(m_strSndFilename);
    return t.Int32(m_nOpenCount);
}

// The level record's pieces: per entry a present word and, when set, the
// geometry, the sector and the step; entries without a drawable dropped.
bool CGGamePipeLevelObject::TransferRecordPieces(CRecordTransfer& t, int32_t count, bool loadResources) {
    if (t.IsWriting()) {
        for (CPipePiece& piece : m_arrPieces) {
            Placement_GeometryEntry(t, piece.m_pGeometry, nullptr, false);
            if (!piece.m_pGeometry) continue;
            TransferPieceTurn(t, piece);
        }
        return t.Ok();
    }
    PieceList read;
    for (int32_t i = 0; i < count && t.Ok(); ++i) {
        CPipePiece piece;
        bool present = false;
        if (!t.Bool32(present) || !present) continue;
        if (!Placement_GeometryRecord(t, piece.m_pGeometry, m_pGeometryRenderer, loadResources)) break;
        TransferPieceTurn(t, piece);
        if (t.Ok() && piece.m_pGeometry) read.push_back(std::move(piece));
    }
    if (!t.Ok()) return false;
    TakePieces(read);
    return true;
}

// A piece's sector and step, in the level record and the saved state alike.
void CGGamePipeLevelObject::TransferPieceTurn(CRecordTransfer& t, CPipePiece& piece) {
    t.UInt32(piece.m_nSector);
    t.Float(piece.m_fSectorStep);
}

// ---- Properties ----

const CPropertyRowTable& CGGamePipeLevelObject::GetPropertyRows() {
    using O = CGGamePipeLevelObject;
    using R = TMiniGameRows<O>;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Pipe Level Object"),
        R::Field<nEPT_Vector3, &O::m_vPos>(u"m_vPos", u"Position"),
        R::Field<nEPT_Rect, &O::m_rcGame>(u"m_rcGame", u"Game Rect"),
        R::CheckedInt<&O::GetSectorsCount, &O::SetSectorsCount>(u"m_nSectorsCount", u"Sectors Count"),
        R::SoundFile<&O::m_strSndFilename, &O::ReloadSound>(u"m_strSndFilename", u"Effect sound"),
        R::Button<&O::Init>(u"m_btnInit", u"Init Game"),
        R::Button<&O::Skip>(u"m_btnSkip", u"Skip Game"),
        R::End(u"__Pipe Level Object"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
