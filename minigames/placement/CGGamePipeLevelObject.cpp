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
namespace {

// The smallest piece entry: its present word.
constexpr uint32_t kPipePieceBytes = 4;

}  // namespace

CGGamePipeLevelObject::CGGamePipeLevelObject()
    : CGMiniGameLevelObject(kKind, u"pipe_", kFlags, kAvailableFlags, {}) {}

CGGamePipeLevelObject::~CGGamePipeLevelObject() { CGGamePipeLevelObject::CleanUp(); }

void CGGamePipeLevelObject::CleanUp() {
    DropSound(m_pEffectSound);
    CleanUpKeepingFlags();
    DropContexts();
    m_pGeometryRenderer = nullptr;
    m_arrPieces.clear();
    m_nOpenCount = 0;
}

void CGGamePipeLevelObject::SetResourceContext(CGERenderer* renderer, CGSndManager* sound) {
    CGMiniGameLevelObject::SetResourceContext(renderer, sound);
    ReloadSound();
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

bool CGGamePipeLevelObject::OnMouseLBtnDown(float x, float y, uint32_t) {
    if (m_nOpenCount == 0) return false;
    const int32_t index = PieceAt(x, y);
    if (index < 0) return false;
    TurnPiece(index);
    PlaySound(m_pEffectSound.Peek());
    if (m_nOpenCount == 0) Complete();
    return true;
}

void CGGamePipeLevelObject::Skip() {
    for (CPipePiece& piece : m_arrPieces) piece.m_nSector = 0;
    PlaySound(m_pEffectSound.Peek());
    Complete();
    m_nOpenCount = 0;
}

// ---- Drawing and resources ----

bool CGGamePipeLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    PushOrigin(renderer, BoardOrigin(), true);
    const float alpha = GetEffectiveAlpha();
    for (CPipePiece& piece : m_arrPieces) {
        if (!piece.m_pGeometry) continue;
        piece.m_pGeometry->SetAlpha(alpha);
        Placement_RenderTurned(*piece.m_pGeometry.Peek(), piece.Turn(), renderer);
    }
    PopOrigin(renderer);
    return true;
}

void CGGamePipeLevelObject::OnRecreateResources(CGERenderer* renderer, int32_t type) {
    for (CPipePiece& piece : m_arrPieces) {
        if (piece.m_pGeometry) piece.m_pGeometry->OnCreateResources(renderer, type);
    }
}

void CGGamePipeLevelObject::OnFreeResources(CGERenderer* renderer, int32_t type) {
    for (CPipePiece& piece : m_arrPieces) {
        if (piece.m_pGeometry) piece.m_pGeometry->OnReleaseResources(renderer, type);
    }
}

void CGGamePipeLevelObject::OnLoadResources() {
    for (CPipePiece& piece : m_arrPieces) {
        if (piece.m_pGeometry) piece.m_pGeometry->CreateVB(m_pGeometryRenderer);
    }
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

bool CGGamePipeLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kRecordVersion);
    t.Version();
    TransferScalars(t);
    int32_t count = static_cast<int32_t>(m_arrPieces.size());
    t.Int32(count);
    for (CPipePiece& piece : m_arrPieces) {
        Placement_GeometryEntry(t, piece.m_pGeometry, nullptr, false);
        if (!piece.m_pGeometry) continue;
        t.UInt32(piece.m_nSector);
        t.Float(piece.m_fSectorStep);
    }
    return t.Ok();
}

// The level record's pieces: per entry a present word and, when set, the
// geometry, the sector and the step; entries without a drawable dropped.
bool CGGamePipeLevelObject::ReadRecordPieces(CRecordTransfer& t, int32_t count, bool loadResources) {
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
bool CGGamePipeLevelObject::ReadStatePieces(CRecordTransfer& t, CRecordTransfer* resources, int32_t count,
                                            bool loadResources) {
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

bool CGGamePipeLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    m_pGeometryRenderer = renderer;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    int32_t count = 0;
    const bool read = t.Version() && TransferScalars(t) && t.Count(count, kPipePieceBytes) &&
                      t.Check(Placement_ListCountFits(count)) && ReadRecordPieces(t, count, loadResources);
    if (!ReadIntact(read)) {
        CleanUp();
        return false;
    }
    m_nOpenCount = CountOpen();
    ReloadSound();
    return true;
}

bool CGGamePipeLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*state, 1);
    t.Version();
    TransferScalars(t);
    int32_t count = static_cast<int32_t>(m_arrPieces.size());
    t.Int32(count);
    const bool resources = IsOpen(second);
    CRecordTransfer r = CRecordTransfer::Writer(resources ? *second : *state, 1);
    if (resources) r.Version();
    for (CPipePiece& piece : m_arrPieces) {
        t.UInt32(piece.m_nSector);
        t.Float(piece.m_fSectorStep);
        if (resources) Placement_GeometryEntry(r, piece.m_pGeometry, nullptr, false);
    }
    return t.Ok() && r.Ok();
}

bool CGGamePipeLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                                      bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    m_pGeometryRenderer = renderer;
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    int32_t count = 0;
    bool read = t.Version() && TransferScalars(t) && t.Count(count, 8) && t.Check(Placement_ListCountFits(count));
    if (read && IsOpen(second)) {
        CRecordTransfer r = CRecordTransfer::Reader(*second);
        read = r.Version() && ReadStatePieces(t, &r, count, loadResources);
    } else if (read) {
        read = ReadStatePieces(t, nullptr, count, loadResources);
    }
    if (!ReadIntact(read)) {
        CleanUp();
        return false;
    }
    m_nOpenCount = CountOpen();
    ReloadSound();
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
