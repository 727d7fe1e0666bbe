#pragma once
#include <cstdint>

#include "foundation/CRefCounter.h"
#include "movie/CGVisualMovieLayer.h"

namespace KV3 {

class CGExpSimpleGeometryR;

// A picture of a movie chunk: one drawable geometry placed, scaled, turned
// and faded by the visual parameters, and by a second opacity factor that
// controllers do not drive.
//
// Own record after the common one: int32 version 2, the visual block, float
// static alpha (version 2 and above), int32 geometry present (any non-zero
// value: present) and the geometry record.
class CGSimpleMovieLayer : public CGVisualMovieLayer {
    KV3_PROPERTY_INTERFACE(CGVisualMovieLayer)
public:
    static constexpr int32_t kClassID = 0x208;
    static constexpr int32_t kVersion = 2;
    // Below this effective alpha nothing is drawn.
    static constexpr float kMinAlpha = 0.002f;

    CGSimpleMovieLayer();
    ~CGSimpleMovieLayer() override;

    int32_t GetClassID() override { return kClassID; }
    int32_t GetPropertyClassID(const char16_t* name) override;
    CEditParams* Clone() override;

    // The visual layers' effective alpha (the host alpha included) x
    // static alpha.
    float GetEffectiveAlpha() override;
    void SetHostColor(uint32_t color) override;
    // False without a renderer or geometry, when hidden or nearly
    // transparent; else what the geometry's drawing answers.
    bool Render(CGERenderer* renderer) override;
    bool RenderInRect(CGERenderer* renderer, const CGRect& target) override;
    // Releases the geometry, then the base Detach.
    void Detach() override;
    bool Write(CGFile* file) override;
    bool Read(CGFile* file, CGMovieChunk* chunk, CGERenderer* renderer, CGSndManager* soundManager) override;
    using CGMovieLayer::Read;
    // The geometry's faces under (x, y) through the layer's world matrix.
    bool HitTest(float x, float y, float* depth) override;
    // The geometry's own bounds.
    bool GetBoundRect(CGRect& out) override;
    bool LoadResources(CGERenderer* renderer) override;
    void OnCreateResources(CGERenderer* renderer, int32_t type) override;
    void OnReleaseResources(CGERenderer* renderer, int32_t type) override;

    // Counted; null lets the geometry go.
    void SetGeometry(CGExpSimpleGeometryR* geometry);
    CGExpSimpleGeometryR* PeekGeometry() const { return m_pGeometry.Peek(); }

    float m_fStaticAlpha = 1.0f;

protected:
    void ClearContent() override;

private:
    struct Rows;
    bool TransferOwn(CRecordTransfer& t, CGERenderer* renderer);
    bool DrawGeometry(CGERenderer* renderer, float alpha);

    CGCountedRef<CGExpSimpleGeometryR> m_pGeometry;
};

}  // namespace KV3
