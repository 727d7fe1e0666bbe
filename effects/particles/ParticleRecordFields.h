#pragma once
#include <cstdint>

#include "foundation/CRefCounter.h"

namespace KV3 {

class CGERMaterial;
class CGERenderer;
class CRecordTransfer;

// The material of the textured particle kinds' records: the int32 present
// flag and, with a material, its Exp-material record. A reader builds the
// renderer material on `renderer` (device resources made at once with
// `createResources`); a record that yields no renderer material leaves
// `material` as it was. A record that cannot be read fails the transfer,
// sets `damaged` and is logged under `owner`.
bool ParticleRecord_TransferMaterial(CRecordTransfer& t, CGERenderer* renderer, bool createResources,
                                     CGCountedRef<CGERMaterial>& material, bool& damaged, const char16_t* owner);

}  // namespace KV3
