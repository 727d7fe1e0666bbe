#pragma once
#include <cstdint>

#include "effects/particles/CGMaskPointSet.h"
#include "effects/particles/CGPSBornRegion.h"
#include "foundation/CGRect.h"
#include "foundation/CGString.h"
#include "foundation/CRefCounter.h"
#include "render/CGERenderer.h"

namespace KV3 {

class CGImg8;

// Kind 2: the non-zero pixels of an 8-bit mask image, mapped into the area
// rect. Births pick one listed pixel at random; painting puzzles add pixels
// one by one with AddPoint so particles rise where the player has painted.
//
// Own record part: int32 version (1), the mask file name (string form), the
// area rect (left, top, right, bottom, z). Loading reloads the mask.
class CGAlphaMaskBornRegion : public CGPSBornRegion {
public:
    static constexpr int32_t kRecordVersion = 1;
    // Where a region without points gives birth, before the region matrix.
    static constexpr float kNoPointCoordinate = -10000.0f;
    // The file-name property carries an empty filter list of this size.
    static constexpr int32_t kFilterBytes = 156;

    CGAlphaMaskBornRegion();
    ~CGAlphaMaskBornRegion() override;

    // Empties the point set and drops the renderer.
    void Clear() override;
    // Draws nothing; true when there is a renderer and drawing is enabled.
    bool RenderDebug(CGERenderer* renderer) override;
    CGVector3& GetRandomPoint(CGVector3& out) override;
    bool Save(CGFile* file) override;
    bool Load(CGFile* file, CGERenderer* renderer) override;
    // With another mask region: its file name and renderer, mask reloaded.
    void CopyFrom(CGPSBornRegion* other) override;

    // Loads the mask file from the data folder through the renderer and,
    // when it loads, makes its pixels the points; nothing without renderer.
    void ReloadMask();
    // Makes every non-zero pixel of the image a point, row by row from the
    // top, left to right; null leaves the points as they are.
    void SetMask(CGImg8* image);
    // Adds one pixel index (column + row x width) unless it is already a
    // point; false outside the mask, for a present index and before any
    // mask was set.
    bool AddPoint(int32_t index);

    const CGString& GetMaskFileName() const { return m_strAlphaMaskFilename; }
    void SetMaskFileName(const char16_t* name) { m_strAlphaMaskFilename.Assign(name ? name : u""); }
    void SetRenderer(CGERenderer* renderer) { m_pRenderer.Assign(renderer); }
    CGERenderer* PeekRenderer() const { return m_pRenderer.Peek(); }
    const CGMaskPointSet& GetPointSet() const { return m_PointSet; }

    int32_t GetPropertyCount() override;
    const char16_t* GetPropertyName(int32_t index) override;
    int32_t GetPropertyType(const char16_t* name) override;
    const char16_t* GetPropertyCaption(const char16_t* name) override;
    bool SetProperty(const char16_t* name, const CEditParamValue& value) override;
    bool GetProperty(const char16_t* name, CEditParamValue& value) override;

    // The rect the mask is mapped into; puzzles write it directly.
    CGRect m_rcArea;

private:
    CGString m_strAlphaMaskFilename;
    CGMaskPointSet m_PointSet;
    CGCountedRef<CGERenderer> m_pRenderer;
};

}  // namespace KV3
