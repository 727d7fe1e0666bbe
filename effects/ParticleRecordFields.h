#pragma once
#include <cstdint>

#include "foundation/CGColor.h"
#include "foundation/CGRect.h"
#include "foundation/CGVector2.h"
#include "foundation/CGVector3.h"
#include "foundation/CRefCounter.h"

namespace KV3 {

class CGERMaterial;
class CGERenderer;
class CGFile;

// The fields of the particle kinds' records. Their parameter blocks write
// every float of a range, colour, vector or rect in a call of its own (a
// scrambled file restarts its key with every call, so the call sizes are
// part of the format). Each answers whether the whole field went through;
// a reader may leave a field half read when the file ends inside it.
bool ParticleRecord_WriteRange(CGFile& file, const CGVector2& range);
bool ParticleRecord_ReadRange(CGFile& file, CGVector2& range);
bool ParticleRecord_WriteColor(CGFile& file, const CGColor& color);
bool ParticleRecord_ReadColor(CGFile& file, CGColor& color);
bool ParticleRecord_WriteVector(CGFile& file, const CGVector3& vector);
bool ParticleRecord_ReadVector(CGFile& file, CGVector3& vector);
// left, top, right, bottom, z.
bool ParticleRecord_WriteRect(CGFile& file, const CGRect& rect);
bool ParticleRecord_ReadRect(CGFile& file, CGRect& rect);

// The texture rectangle: u left, v top, u right, v bottom.
bool ParticleRecord_WriteTexRect(CGFile& file, float uLeft, float vTop, float uRight, float vBottom);
bool ParticleRecord_ReadTexRect(CGFile& file, float& uLeft, float& vTop, float& uRight, float& vBottom);

// The material present flag and, with a material, its Exp-material record.
bool ParticleRecord_WriteMaterial(CGFile& file, CGERMaterial* material);
// Reads the flag and, when set, the record, building the renderer material
// on `renderer` (device resources made at once with `createResources`). A
// record that yields no renderer material leaves `material` as it was.
// False when the flag is missing or the record cannot be read; the latter
// sets `damaged` and is logged under `owner`.
bool ParticleRecord_ReadMaterial(CGFile& file, CGERenderer* renderer, bool createResources,
                                 CGCountedRef<CGERMaterial>& material, bool& damaged, const char16_t* owner);

}  // namespace KV3
