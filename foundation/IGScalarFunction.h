#pragma once
#include <cstdint>

#include "foundation/CEditParams.h"
#include "foundation/CGVector2.h"

namespace KV3 {

class CGFile;

// One key of a scalar spline: x, y, z, then three floats kept and saved with
// the key that no evaluation reads. 24 bytes in files.
struct SScalarKey {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float extra[3] = {};

    bool operator==(const SScalarKey&) const = default;
};
static_assert(sizeof(SScalarKey) == 24, "a key is six floats");

// A scalar curve y = f(x) over an x range, with a y range that clamps its
// value and an integral from the start of the range.
class IGScalarFunction : public CEditParams {
public:
    virtual float Evaluate(float x) = 0;
    // The integral of the function from min x to x.
    virtual float Integral(float x) = 0;
    // The unit direction of the curve at x.
    virtual CGVector2& GetDirection(CGVector2& out, float x) = 0;
    virtual int32_t GetKeyCount() = 0;
    virtual bool GetKey(int32_t index, SScalarKey& out) = 0;
    virtual bool SetKey(int32_t index, const SScalarKey& key) = 0;
    virtual void GetRangeX(float& min, float& max) = 0;
    virtual void GetRangeY(float& min, float& max) = 0;
    virtual void SetRangeX(float min, float max) = 0;
    virtual void SetRangeY(float min, float max) = 0;
    // The record, kind first. False when the file is not open.
    virtual bool Write(CGFile* file) = 0;
    // The record after the kind.
    virtual bool Read(CGFile* file) = 0;
    virtual float IntegrateSegment(float a, float b, float epsilon) = 0;
    virtual void BuildCache() = 0;
    // Moves the keys' x (y) from the old range onto the new one.
    virtual void RemapKeysX(float oldMin, float oldMax, float newMin, float newMax) = 0;
    virtual void RemapKeysY(float oldMin, float oldMax, float newMin, float newMax) = 0;
};

}  // namespace KV3
