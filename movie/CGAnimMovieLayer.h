#pragma once
#include <cstdint>

#include "foundation/CRefCounter.h"
#include "movie/CGPSAnimMovieLayer.h"

namespace KV3 {

class CGSpriteAnimation;

// A sprite animation in a movie chunk, placed by the five parameters and
// commanded through "cmdCtrlInput": play clears Paused, stop rewinds and
// sets Paused, pause sets Paused, reverse sets PlayReversed, forward clears
// it, reset rewinds.
//
// Own record after the common one: int32 version 2, the visual block, int32
// animation present (any non-zero value: present) and the sprite-animation
// record, then byte draw-filtered (version 2 and above).
class CGAnimMovieLayer : public CGPSAnimMovieLayer {
    KV3_PROPERTY_INTERFACE(CGPSAnimMovieLayer)
public:
    static constexpr int32_t kClassID = 0x20f;
    static constexpr int32_t kVersion = 2;

    CGAnimMovieLayer();
    ~CGAnimMovieLayer() override;

    int32_t GetClassID() override { return kClassID; }
    CEditParams* Clone() override;
    int32_t GetFlagCount(const char16_t* name) override;
    const char16_t* const* GetFlagNames(const char16_t* name) override;
    const int32_t* GetFlagValues(const char16_t* name) override;

    bool ApplyCommand(int32_t command) override;
    // The animation's colour.
    void SetHostColor(uint32_t color) override;
    void Update(float dt) override;
    // Releases the animation, then the base Detach.
    void Detach() override;
    bool Write(CGFile* file) override;
    bool Read(CGFile* file, CGMovieChunk* chunk, CGERenderer* renderer, CGSndManager* soundManager) override;
    using CGMovieLayer::Read;
    // The current frame through a translation by the position (only).
    bool HitTest(float x, float y, float* depth) override;
    // The animation's bounds through the world matrix.
    bool GetBoundRect(CGRect& out) override;
    // Vertex buffers and device resources, then a rewind.
    bool LoadResources(CGERenderer* renderer) override;
    void OnCreateResources(CGERenderer* renderer, int32_t type) override;
    void OnReleaseResources(CGERenderer* renderer, int32_t type) override;

    // Counted; null lets the animation go.
    void SetAnimation(CGSpriteAnimation* animation);
    CGSpriteAnimation* PeekAnimation() const { return m_pAnimation.Peek(); }

    bool m_blDrawFiltered = false;

protected:
    bool HasEffect() const override { return static_cast<bool>(m_pAnimation); }
    bool DrawEffect(CGERenderer* renderer, float alpha) override;
    void ClearContent() override;

private:
    struct Rows;
    bool TransferOwn(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* soundManager);
    void ChangeFlags(int32_t set, int32_t clear);

    CGCountedRef<CGSpriteAnimation> m_pAnimation;
};

}  // namespace KV3
