/*
 * Runs resource passes over the visual pieces of grid games, matches property names, and moves
 * effects and scenery to and from streams. The overloads of CellGrid_PiecePass give tiles,
 * animations, particles and scenery one call form. Scenery is stored in two parts: positions in
 * one transfer, effects and geometries in an optional second stream. Positions must be read first,
 * because that creates the entries whose geometries are filled afterwards. The entry count is not
 * written here, so the caller has to keep it.
 */
#include "minigames/cellgrids/CellGridPieces.h"

#include "effects/particles/CParticleSystem.h"
#include "effects/sprites/CGSpriteAnimation.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/StrFunctions.h"
#include "minigames/common/GeometryGameFields.h"
#include "minigames/placement/CGEnvGeometry.h"
#include "minigames/placement/PlacementRules.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {

void CellGrid_PiecePass(const CGCountedRef<CGExpSimpleGeometryR>& piece, ELookPass pass, CGERenderer* renderer,
                        int32_t type) {
    LookPass_Run(piece.Peek(), renderer, type, pass);
}

void CellGrid_PiecePass(const CGCountedRef<CGSpriteAnimation>& piece, ELookPass pass, CGERenderer* renderer,
                        int32_t type) {
    LookPass_Run(piece.Peek(), renderer, type, pass);
}

// Particle systems have their own resource calls, so the pass is mapped by hand; the renderer is
// not needed. An absent system is skipped.
void CellGrid_PiecePass(const CGCountedRef<CParticleSystem>& piece, ELookPass pass, CGERenderer*, int32_t type) {
    if (!piece) return;
    if (pass == kLookBuffers) piece->CreateVBs();
    if (pass == kLookRemake) piece->OnCreateResources(type);
    if (pass == kLookFree) piece->OnReleaseResources(type);
}

void CellGrid_PiecePass(const CGRefArray<CGEnvGeometry>& scenery, ELookPass pass, CGERenderer* renderer,
                        int32_t type) {
    if (pass == kLookBuffers) EnvGeometry_CreateVBs(scenery, renderer);
    if (pass == kLookRemake) EnvGeometry_Recreate(scenery, renderer, type);
    if (pass == kLookFree) EnvGeometry_Free(scenery, renderer, type);
}

bool CellGrid_NameIs(const char16_t* name, std::initializer_list<const char16_t*> names) {
    // A null name matches nothing, so callers can pass a property name on unchecked.
    if (!name) return false;
    for (const char16_t* n : names) {
        if (Str_Compare(name, n) == 0) return true;
    }
    return false;
}

void CellGrid_DropEffects(CGCountedRef<CParticleSystem>& effect, CGCountedRef<CParticleSystem>& selectEffect) {
    effect.Release();
    selectEffect.Release();
}

bool CellGrid_IsEffectName(const char16_t* name) {
    return CellGrid_NameIs(name, {u"m_pPSEffect", u"m_pPSSelectEffect"});
}

void CellGrid_WritePositions(CRecordTransfer& t, const CGRefArray<CGEnvGeometry>& scenery) {
    for (CGEnvGeometry* entry : scenery) t.Vector3(entry->m_vPos);
}

bool CellGrid_ReadPositions(CRecordTransfer& t, CGRefArray<CGEnvGeometry>& scenery, int32_t count) {
    bool read = true;
    // Replaces the former scenery instead of adding to it. A count of 0 leaves the array empty and
    // succeeds.
    scenery.RemoveAll();
    for (int32_t i = 0; read && i < count; ++i) {
        CGCountedRef<CGEnvGeometry> entry;
        entry.Adopt(EnvGeometry_Make());
        // An entry is added only after its position was read. The first failure ends the loop and
        // leaves the entries added so far.
        read = t.Vector3(entry->m_vPos) && scenery.Add(entry.Peek());
    }
    return read;
}

namespace {

// Serves both directions, which keeps the written and the read order the same: version, particle
// pair, then one geometry per entry.
bool TransferSceneryLooks(CRecordTransfer& r, CGCountedRef<CParticleSystem>& effect,
                          CGCountedRef<CParticleSystem>& selectEffect, CGRefArray<CGEnvGeometry>& scenery,
                          CGERenderer* renderer, bool createNow) {
    bool done = r.Version() && GameFields_ParticlePair(r, effect, selectEffect, renderer, createNow);
    for (CGEnvGeometry* entry : scenery) {
        // After a failure the remaining entries are passed over without touching the stream. When
        // reading, the array must already hold as many entries as were written.
        done = done && Placement_GeometryEntry(r, entry->m_pGeometry, renderer, createNow);
    }
    return done;
}

}  // namespace

bool CellGrid_WriteSceneryLooks(CGFile* second, int32_t version, CGCountedRef<CParticleSystem>& effect,
                                CGCountedRef<CParticleSystem>& selectEffect, CGRefArray<CGEnvGeometry>& scenery) {
    // The looks are optional: without an open second stream there is nothing to write, and that
    // counts as success.
    if (!IsOpen(second)) return true;
    CRecordTransfer r = CRecordTransfer::Writer(*second, version);
    // Writing creates no resources, hence no renderer and no creation on the spot.
    return TransferSceneryLooks(r, effect, selectEffect, scenery, nullptr, false);
}

bool CellGrid_ReadSceneryLooks(CGFile* second, CGCountedRef<CParticleSystem>& effect,
                               CGCountedRef<CParticleSystem>& selectEffect, CGRefArray<CGEnvGeometry>& scenery,
                               CGERenderer* renderer, bool createNow) {
    // Without the stream the effects and geometries stay as they are, and the load still succeeds.
    if (!IsOpen(second)) return true;
    CRecordTransfer r = CRecordTransfer::Reader(*second);
    return TransferSceneryLooks(r, effect, selectEffect, scenery, renderer, createNow);
}

}  // namespace KV3
