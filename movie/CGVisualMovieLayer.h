#pragma once
#include <cstdint>

#include "foundation/CGVector3.h"
#include "movie/CGMovieLayer.h"

namespace KV3 {

// The part the drawable layer kinds share: the five parameters controllers
// drive (position, scale, turn about z, visibility, alpha), the alpha of
// the window that shows the movie, the local and world matrices built from
// them, and the matrix set-up around drawing.
//
// Record block (after a kind's own version): position as three floats,
// scale as three floats, the angle in radians, int32 visible, float alpha.
class CGVisualMovieLayer : public CGMovieLayer {
public:
    explicit CGVisualMovieLayer(int32_t kind) : CGMovieLayer(kind) {}

    // The five visual parameters.
    bool IsControllableParam(const char16_t* name) override;
    void* GetParamAddress(const char16_t* name) override;

    // The local matrix followed by the owner's world matrix (row vectors:
    // local x owner); the local matrix alone without an owner.
    void GetWorldMatrix(CGMatrix& out) override;
    void SetPosition(const CGVector3& position) override { m_vPos = position; }
    // The parent's world position (when there is a parent) plus the static
    // position and the position.
    CGVector3 GetWorldPosition() override;
    void SetAngle(float radians) override { m_fAngleZ = radians; }
    float GetAngle() override { return m_fAngleZ; }

    // Inside a container: the parent's effective alpha x alpha; at the top:
    // alpha x host alpha. The chunk hands the window's alpha to its
    // top-level layers, so every layer takes it once, where it stands now: a
    // top-level layer from its host alpha, a nested one through its parents.
    // A layer moved into a container keeps the host alpha it was handed,
    // which counts again once it stands at the top.
    float GetEffectiveAlpha() override;
    void SetHostAlpha(float alpha) override { m_fHostAlpha = alpha; }
    float GetHostAlpha() const { return m_fHostAlpha; }

    // Scale, turn and translation to m_vPos + m_vStaticPos.
    void GetLocalMatrix(CGMatrix& out) const;

    CGVector3 m_vPos{};
    CGVector3 m_vScale{1.0f, 1.0f, 1.0f};
    float m_fAngleZ = 0.0f;
    int32_t m_nVisible = 1;
    float m_fAlpha = 1.0f;

protected:
    // The alpha the window showing the movie hands down (1 until then).
    float m_fHostAlpha = 1.0f;

    bool TransferVisual(CRecordTransfer& t);
    void CopyVisualFrom(const CGVisualMovieLayer& other);
    void ResetVisual();
    // Pushes the world matrix and puts the layer's local frame in place:
    // world := local in viewport space, else local x world.
    void BeginDraw(CGERenderer* renderer);
    // Pushes the world and projection matrices. In viewport space the layer
    // is drawn at its own pixel size about the target's centre, its bound
    // centre c moved by c x (target height / movie viewport height - 1), the
    // projection orthographic over the target's size; otherwise as
    // BeginDraw.
    void BeginDrawInRect(CGERenderer* renderer, const CGRect& target);
    // Pops what BeginDrawInRect pushed.
    static void EndDrawInRect(CGERenderer* renderer);
};

// The row helpers of the angle, kept in radians and shown in degrees.
float VisualLayer_AngleDegrees(CGVisualMovieLayer& layer);
void VisualLayer_SetAngleDegrees(CGVisualMovieLayer& layer, float degrees);

}  // namespace KV3
