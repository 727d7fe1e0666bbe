#pragma once
#include <cstdint>

#include "foundation/CEditParams.h"
#include "foundation/CGVector3.h"

namespace KV3 {

class CGFile;
class CGVFMarker;

// A path: a point as a function of the distance travelled along it (its arc
// length), with the total length and named markers at given lengths.
class IGVectorFunction : public CEditParams {
public:
    // The point at the distance l along the path.
    virtual CGVector3& Evaluate(CGVector3& out, float l) = 0;
    // The unit direction from the point at l to the point at l + 0.1.
    virtual CGVector3& GetDirection(CGVector3& out, float l) = 0;
    // The total length, computed when it is not valid.
    virtual float GetLength() = 0;
    virtual int32_t GetKeyCount() = 0;
    virtual bool GetKeyPoint(int32_t index, CGVector3& pos, CGVector3& normal) = 0;
    virtual bool SetKeyPoint(int32_t index, const CGVector3& pos, const CGVector3& normal) = 0;
    // The record, kind first. False when the file is not open.
    virtual bool Write(CGFile* file) = 0;
    // The record after the kind.
    virtual bool Read(CGFile* file) = 0;
    virtual void RecalcLength() = 0;
    virtual int32_t GetMarkerCount() = 0;
    // The marker with its count raised (the caller releases it), or null.
    virtual CGVFMarker* GetMarker(int32_t index) = 0;
};

}  // namespace KV3
