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

int32_t CGGamePipeLevelObject::PieceAt(float x, float y) {
    const CGVector2 point = BoardPoint(x, y);
    return Placement_Pick(static_cast<int32_t>(m_arrPieces.size()), true, [&](int32_t i, float& depth) {
        CPipePiece& piece = m_arrPieces[i];
        return piece.m_pGeometry && Placement_HitTurned(*piece.m_pGeometry.Peek(), piece.Turn(), point.x, point.y, &depth);
    });
}

void CGGamePipeLevelObject::TurnPiece(int32_t index) {
    CPipePiece& piece = m_arrPieces[index];
    if (piece.m_nSector == 0) ++m_nOpenCount;
    ++piece.m_nSector;
    if (piece.m_nSector >= static_cast<uint32_t>(m_nSectorsCount)) {
        piece.m_nSector = 0;
        --m_nOpenCount;
    }
}

void CGGamePipeLevelObject::SolvePieces() {
    for (CPipePiece& piece : m_arrPieces) piece.m_nSector = 0;
}

// ---- Drawing and resources ----

bool CGGamePipeLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    PushOrigin(renderer, BoardOrigin(), true);
    const float alpha = GetEffectiveAlpha();
    for (CPipePiece& piece : m_arrPieces) {
        if (!piece.m_pGeometry) continue;
        piece.m_pGeometry->SetAlpha(alpha);
        m_Pieces.AddTurned(renderer, *piece.m_pGeometry.Peek(), piece.Turn());
    }
    m_Pieces.Draw(renderer);
    PopOrigin(renderer);
    return true;
}

// ---- Records ----

// The fields from the name to the piece count, as both records hold them.
bool CGGamePipeLevelObject::TransferScalars(CRecordTransfer& t) {
    t.String(m_strName);
    t.Vector3(m_vPos);
    t.Rect(m_rcGame);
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
            t.UInt32(piece.m_nSector);
            t.Float(piece.m_fSectorStep);
        }
        return t.Ok();
    }
    std::vector<CPipePiece> read;
    for (int32_t i = 0; i < count && t.Ok(); ++i) {
        CPipePiece piece;
        bool present = false;
        if (!t.Bool32(present) || !present) continue;
        if (!Placement_GeometryRecord(t, piece.m_pGeometry, m_pGeometryRenderer, loadResources)) break;
        t.UInt32(piece.m_nSector);
        t.Float(piece.m_fSectorStep);
        if (t.Ok() && piece.m_pGeometry) read.push_back(std::move(piece));
    }
    if (!t.Ok()) return false;
    m_arrPieces = std::move(read);
    return true;
}

// A saved state's pieces: sector and step from the state stream, present
// word and geometry from the resource stream when there is one; every
// entry kept.
bool CGGamePipeLevelObject::TransferStatePieces(CRecordTransfer& t, CRecordTransfer* resources, int32_t count,
                                                bool loadResources) {
    if (t.IsWriting()) {
        for (CPipePiece& piece : m_arrPieces) {
            t.UInt32(piece.m_nSector);
            t.Float(piece.m_fSectorStep);
            if (resources) Placement_GeometryEntry(*resources, piece.m_pGeometry, nullptr, false);
        }
        return t.Ok() && (!resources || resources->Ok());
    }
    std::vector<CPipePiece> read;
    for (int32_t i = 0; i < count && t.Ok(); ++i) {
        CPipePiece piece;
        t.UInt32(piece.m_nSector);
        t.Float(piece.m_fSectorStep);
        if (resources) {
            t.Check(Placement_GeometryEntry(*resources, piece.m_pGeometry, m_pGeometryRenderer, loadResources));
        }
        if (t.Ok()) read.push_back(std::move(piece));
    }
    if (!t.Ok()) return false;
    m_arrPieces = std::move(read);
    return true;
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
