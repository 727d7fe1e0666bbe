#pragma once
#include <cstdint>

#include "foundation/CGRect.h"
#include "foundation/CGString.h"
#include "foundation/CGVector3.h"
#include "foundation/PropertyRows.h"
#include "foundation/CGControlable.h"

namespace KV3 {

class CRecordTransfer;
struct CGMatrix;

// A chunk's camera: a centre point in chunk space, a visible width and
// aspect ratio and a turn about z; controllers drive the four through their
// addresses. The visible frame is only the reference the overview draws.
//
// Record: int32 version 2, the ID string, the centre (three floats), the
// aspect ratio, the width, the angle in radians, then (version 2 and above)
// the visible frame as five floats. A version 1 record gets the frame
// centred on 0 with half sizes width / 2 and (width / aspect) / 2. A record
// without a view (see HasView) is refused.
class CGMovieViewport : public CGControlable {
    KV3_PROPERTY_INTERFACE(CEditParams)
public:
    static constexpr int32_t kClassID = 0x200;
    static constexpr int32_t kVersion = 2;

    CGMovieViewport();

    int32_t GetClassID() override { return kClassID; }
    const char16_t* GetName() override { return m_strID.GetText(); }
    bool IsControllableParam(const char16_t* name) override;
    void* GetParamAddress(const char16_t* name) override;

    bool Write(CGFile* file) override;
    // False when the file is not open, the record is short or it has no
    // view; a refused record may leave the fields read before the failure.
    bool Read(CGFile* file) override;
    // Whether the width and the height (width / aspect) are finite and the
    // projection can divide by them (2 / extent finite): not zero, not NaN.
    bool HasView() const;

    // Rows (cos a, sin a, 0, 0), (-sin a, cos a, 0, 0), (0, 0, 1, 0),
    // (cx, cy, cz, 1).
    void BuildViewMatrix(CGMatrix& out) const;
    // (-w/2, -h/2, w/2, h/2, z 0) with h = w / aspect.
    void GetViewRect(CGRect& out) const;
    // Centre, aspect, width and angle of another viewport.
    void CopyViewFrom(const CGMovieViewport& other);

    CGString m_strID;
    CGVector3 m_vCenterPoint{};
    float m_fAspectRatio = 1.0f;
    float m_fWidth = 800.0f;
    float m_fAngleZ = 0.0f;
    CGRect m_rcVisibleFrame{-400.0f, -400.0f, 400.0f, 400.0f, 0.0f};

private:
    bool Transfer(CRecordTransfer& t);
};

}  // namespace KV3
