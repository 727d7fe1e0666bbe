#pragma once
#include <cstdint>

#include "foundation/CEditParams.h"
#include "foundation/CGRefArray.h"
#include "foundation/CGVector3.h"
#include "foundation/PropertyRows.h"

namespace KV3 {

class CGERenderer;
class CGExpSimpleGeometryR;
class CRecordTransfer;

// A drawable geometry with a position, an entry of the geometry lists the
// cell-grid games keep: scenery lists, whose entries are drawn at their
// positions inside the game area, and palettes, whose entries the owner
// draws by index (the position is only kept there).
class CGEnvGeometry : public CEditParams {
    KV3_PROPERTY_INTERFACE(CEditParams)

public:
    CGEnvGeometry();
    ~CGEnvGeometry() override;

    int32_t GetClassID() override { return 0; }
    // 0x300 (a geometry) for "m_pGeometry", 0 otherwise.
    int32_t GetPropertyClassID(const char16_t* name) override;

    CGCountedRef<CGExpSimpleGeometryR> m_pGeometry;
    CGVector3 m_vPos;
};

// How an owner keeps a list of CGEnvGeometry entries (the editor's side is
// TElementArray<CGEnvGeometry, &EnvGeometry_Make>).
CGEnvGeometry* EnvGeometry_Make();

// The list block of a record: int32 count, then per entry an int32 present
// word and, when set, the geometry record and the position (3 floats). An
// entry without a geometry is written as a zero word alone. A reader keeps
// an empty entry at (0, 0, 0) for a zero word, so indexes into a palette
// stay put; an entry whose geometry reads whole but makes no drawable is
// dropped (its position read); a geometry that is not a simple one or is
// damaged, or a count that is negative, above kMaxListEntries or above
// the bytes left, fails the transfer. The list is replaced only when the
// whole block was read.
bool EnvGeometry_TransferList(CRecordTransfer& t, CGRefArray<CGEnvGeometry>& list, CGERenderer* renderer,
                              bool createNow);

// Draws a scenery list while the world matrix holds the owner's game
// origin: each entry with a geometry at translation(entry position) x
// world, with the owner's alpha.
void EnvGeometry_RenderList(const CGRefArray<CGEnvGeometry>& list, CGERenderer* renderer, float alpha);

// Device notices passed to every held geometry.
void EnvGeometry_CreateVBs(const CGRefArray<CGEnvGeometry>& list, CGERenderer* renderer);
void EnvGeometry_Recreate(const CGRefArray<CGEnvGeometry>& list, CGERenderer* renderer, int32_t type);
void EnvGeometry_Free(const CGRefArray<CGEnvGeometry>& list, CGERenderer* renderer, int32_t type);

}  // namespace KV3
