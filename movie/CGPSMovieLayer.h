#pragma once
#include <cstdint>

#include "foundation/CRefCounter.h"
#include "movie/CGPSAnimMovieLayer.h"

namespace KV3 {

class CParticleSystem;

// A particle system in a movie chunk, placed by the five parameters and
// commanded through "cmdCtrlInput": play resumes, stop resets and pauses,
// pause pauses, reset resets and resumes (reverse and forward are only
// stored). With m_blMoveEmitterPos the emitter follows the layer's world
// position and the drawn system keeps only the layer's scale and turn.
//
// Own record after the common one: int32 version 2, the visual block, byte
// move-emitter (version 2 and above), int32 system present (any non-zero
// value: present) and the system's record, kind first.
class CGPSMovieLayer : public CGPSAnimMovieLayer {
    KV3_PROPERTY_INTERFACE(CGPSAnimMovieLayer)
public:
    static constexpr int32_t kClassID = 0x20d;
    static constexpr int32_t kVersion = 2;

    CGPSMovieLayer();
    ~CGPSMovieLayer() override;

    int32_t GetClassID() override { return kClassID; }
    CEditParams* Clone() override;
    int32_t GetObjectKindCount(const char16_t* name) override;
    int32_t GetObjectKindByIndex(const char16_t* name, int32_t index) override;
    const char16_t* GetObjectKindName(const char16_t* name, int32_t kind) override;
    // "m_pPS": a new system of the kind on the movie's renderer.
    bool CreatePropertyObject(const char16_t* name, int32_t kind) override;

    bool ApplyCommand(int32_t command) override;
    // Nothing without a system or while paused; else the emitter moves to
    // the world position (or the origin) and the system advances.
    void Update(float dt) override;
    // Releases the system, then the base Detach.
    void Detach() override;
    bool Write(CGFile* file) override;
    bool Read(CGFile* file, CGMovieChunk* chunk, CGERenderer* renderer, CGSndManager* soundManager) override;
    using CGMovieLayer::Read;
    // The system's draw rect moved by the position (only); the depth is the
    // position's z plus the rect's.
    bool HitTest(float x, float y, float* depth) override;
    // The draw rect through the world matrix, keeping its depth.
    bool GetBoundRect(CGRect& out) override;
    // Creates the system's device resources, then resets it.
    bool LoadResources(CGERenderer* renderer) override;
    void OnCreateResources(CGERenderer* renderer, int32_t type) override;
    void OnReleaseResources(CGERenderer* renderer, int32_t type) override;

    // Counted; null lets the system go. The layer is not paused after.
    void SetSystem(CParticleSystem* system);
    CParticleSystem* PeekSystem() const { return m_pPS.Peek(); }
    bool IsPaused() const { return m_blPaused; }

    bool m_blMoveEmitterPos = false;

protected:
    bool HasEffect() const override { return static_cast<bool>(m_pPS); }
    bool DrawEffect(CGERenderer* renderer, float alpha) override;
    void GetDrawMatrix(CGMatrix& out) const override;
    void ClearContent() override;

private:
    struct Rows;
    bool TransferOwn(CRecordTransfer& t, CGERenderer* renderer);

    CGCountedRef<CParticleSystem> m_pPS;
    bool m_blPaused = false;
};

}  // namespace KV3
