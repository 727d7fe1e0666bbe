#pragma once
#include <cstdint>

#include "foundation/CEditParams.h"
#include "foundation/PropertyRows.h"

namespace KV3 {

class CGERenderer;
class CGExpSimpleGeometryR;
class CGFile;
class CGSndManager;
class CGSpriteAnimation;
class CGUIPSRect3;
class CRecordTransfer;
struct CGMatrix;
struct CGRect;

// One look of an animation button: a geometry, a sprite animation and a
// particle rect, the particles drawn below (or above) the rest.
//
// Record: int32 version 2, byte particles-on-top, int32 animation flag and
// the animation's record, int32 geometry flag and the geometry record,
// int32 particle-rect flag and the rect's whole control record (its kind
// first, which must be 8); from 2 a byte use-reverse. A stored part that
// cannot be read fails the record.
class CAnimBtnState : public CEditParams {
    KV3_PROPERTY_INTERFACE(CEditParams)

public:
    static constexpr int32_t kOwnVersion = 2;

    CAnimBtnState();
    ~CAnimBtnState() override;

    int32_t GetClassID() override { return 0; }
    int32_t GetPropertyClassID(const char16_t* name) override;
    CAnimBtnState* Clone() override;

    virtual void Clear();
    virtual bool Write(CGFile* file);
    virtual bool Read(CGFile* file, CGERenderer* renderer, CGSndManager* sound);
    // The animation's end frame: 0 when it runs reversed, else the last.
    virtual void GoToEnd();
    virtual void ResetParticles();
    virtual void ResetParticleSystem(int32_t index);
    virtual void Rewind();
    virtual void Restart();
    virtual void SetReverse(bool reverse);
    virtual void Play();
    // The animation's stopped flag; true without an animation.
    virtual bool IsAnimationStopped();
    virtual bool HasAnimation() { return m_pAnimation.Peek() != nullptr; }
    virtual void OnCreateResources(CGERenderer* renderer, int32_t type);
    virtual void OnReleaseResources(CGERenderer* renderer, int32_t type);
    virtual void Render(CGERenderer* renderer, bool particlesOnly);
    // The animation, then the particle rect.
    virtual void Update(float seconds);
    virtual bool HitTestTransformed(float x, float y, float* depth, const CGMatrix& matrix);
    // The geometry's bounds; false without a geometry.
    virtual bool GetBoundsTransformed(CGRect& out, const CGMatrix& matrix);
    // Shares the other's geometry, clones its animation and particle rect.
    virtual void CopyFrom(CAnimBtnState* other);

    // The geometry (counted); the particle rect takes its bounds.
    void SetGeometry(CGExpSimpleGeometryR* geometry);
    void SetAnimation(CGSpriteAnimation* animation);
    void SetAlpha(float alpha);
    CGExpSimpleGeometryR* PeekGeometry() const { return m_pGeometry.Peek(); }
    CGSpriteAnimation* PeekAnimation() const { return m_pAnimation.Peek(); }
    CGUIPSRect3* PeekPSRect() const { return m_pPSRect.Peek(); }

    bool m_blDrawPSOnTop = false;
    bool m_blUseReverse = false;

private:
    struct Rows;
    bool TransferAnimation(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* sound);
    bool TransferPSRect(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* sound);
    void DropPSRect();

    CGCountedRef<CGExpSimpleGeometryR> m_pGeometry;
    CGCountedRef<CGSpriteAnimation> m_pAnimation;
    CGCountedRef<CGUIPSRect3> m_pPSRect;
};

}  // namespace KV3
