#include "minigames/cellgrids/CellGridPieces.h"

#include <type_traits>

#include "effects/particles/CParticleSystem.h"
#include "effects/sprites/CGSpriteAnimation.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/StrFunctions.h"
#include "minigames/common/GeometryGameFields.h"
#include "minigames/placement/CGEnvGeometry.h"
#include "minigames/placement/PlacementRules.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {

namespace {

// Geometries and animations: the same calls but for the vertex-buffer one's name.
template <class T>
void DrawablePass(T* piece, ECellGridPass pass, CGERenderer* renderer, int32_t type) {
    if (!piece) return;
    if constexpr (std::is_same_v<T, CGExpSimpleGeometryR>) {
        if (pass == kCellGridMakeVBs) piece->CreateVB(renderer);
    } else {
        if (pass == kCellGridMakeVBs) piece->CreateVBs(renderer);
    }
    if (pass == kCellGridMakeResources) piece->OnCreateResources(renderer, type);
    if (pass == kCellGridFreeResources) piece->OnReleaseResources(renderer, type);
}

}  // namespace

void CellGrid_PiecePass(const CGCountedRef<CGExpSimpleGeometryR>& piece, ECellGridPass pass, CGERenderer* renderer,
                        int32_t type) {
    DrawablePass(piece.Peek(), pass, renderer, type);
}

void CellGrid_PiecePass(const CGCountedRef<CGSpriteAnimation>& piece, ECellGridPass pass, CGERenderer* renderer,
                        int32_t type) {
    DrawablePass(piece.Peek(), pass, renderer, type);
}

void CellGrid_PiecePass(const CGCountedRef<CParticleSystem>& piece, ECellGridPass pass, CGERenderer*, int32_t type) {
    if (!piece) return;
    if (pass == kCellGridMakeVBs) piece->CreateVBs();
    if (pass == kCellGridMakeResources) piece->OnCreateResources(type);
    if (pass == kCellGridFreeResources) piece->OnReleaseResources(type);
}

void CellGrid_PiecePass(const CGRefArray<CGEnvGeometry>& scenery, ECellGridPass pass, CGERenderer* renderer,
                        int32_t type) {
    if (pass == kCellGridMakeVBs) EnvGeometry_CreateVBs(scenery, renderer);
    if (pass == kCellGridMakeResources) EnvGeometry_Recreate(scenery, renderer, type);
    if (pass == kCellGridFreeResources) EnvGeometry_Free(scenery, renderer, type);
}

bool CellGrid_NameIs(const char16_t* name, std::initializer_list<const char16_t*> names) {
    if (!name) return false;
    for (const char16_t* n : names) {
        if (Str_Compare(name, n) == 0) return true;
    }
    return false;
}

bool CellGrid_IsEffectName(const char16_t* name) {
    return CellGrid_NameIs(name, {u"m_pPSEffect", u"m_pPSSelectEffect"});
}

void CellGrid_WritePositions(CRecordTransfer& t, const CGRefArray<CGEnvGeometry>& scenery) {
    for (CGEnvGeometry* entry : scenery) t.Vector3(entry->m_vPos);
}

bool CellGrid_ReadPositions(CRecordTransfer& t, CGRefArray<CGEnvGeometry>& scenery, int32_t count) {
    bool read = true;
    scenery.RemoveAll();
    for (int32_t i = 0; read && i < count; ++i) {
        CGCountedRef<CGEnvGeometry> entry;
        entry.Adopt(EnvGeometry_Make());
        read = t.Vector3(entry->m_vPos) && scenery.Add(entry.Peek());
    }
    return read;
}

bool CellGrid_TransferSceneryLooks(CRecordTransfer& r, CGCountedRef<CParticleSystem>& effect,
                                   CGCountedRef<CParticleSystem>& selectEffect, CGRefArray<CGEnvGeometry>& scenery,
                                   CGERenderer* renderer, bool createNow) {
    bool done = r.Version() && GameFields_ParticlePair(r, effect, selectEffect, renderer, createNow);
    for (CGEnvGeometry* entry : scenery) {
        done = done && Placement_GeometryEntry(r, entry->m_pGeometry, renderer, createNow);
    }
    return done;
}

}  // namespace KV3
