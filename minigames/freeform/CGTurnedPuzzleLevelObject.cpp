// The frame of the polygon puzzles.
#include "minigames/freeform/CGTurnedPuzzleLevelObject.h"

#include "foundation/CGMatrix.h"
#include "minigames/common/GameArea.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {
namespace {

// Gives a puzzle one frame for drawing and for clicks, centred on its origin and turned by
// m_fAngle. PushTurnedOrigin applies the angle and TurnedPoint undoes it, so both must use the
// same origin and angle. The angle is kept in degrees but the matrices take radians, hence this
// factor: 90 degrees gives about 1.5708.
constexpr float kDegrees = 0.017453292f;

}  // namespace

CGTurnedPuzzleLevelObject::CGTurnedPuzzleLevelObject(int32_t clsid, const char16_t* name, uint32_t flags,
                                                     uint32_t available)
    : CGPuzzleGameLevelObject(clsid, name, flags, available, kOriginRectCentre) {
    m_rcGame = {-256.0f, -256.0f, 256.0f, 256.0f, 0.0f};
}

const SPuzzleCommands& CGTurnedPuzzleLevelObject::Commands() const {
    return SkipResetOrStartCommands<kActionReset, kActionInit>();
}

bool CGTurnedPuzzleLevelObject::HitTest(float x, float y, float* z) {
    return GameArea_HitTest(m_rcGame, Origin(), x, y, z, HitDepth());
}

bool CGTurnedPuzzleLevelObject::GetRect(CGRect& out, bool world) {
    GetCentredRect(out, world);
    return true;
}

bool CGTurnedPuzzleLevelObject::OnMouseLeave(float, float, uint32_t) {
    m_nHover = -1;
    return false;
}

CGVector2 CGTurnedPuzzleLevelObject::TurnedPoint(float x, float y) const {
    // The minus sign reverses the turn used for drawing: at 30 degrees the point is turned by
    // about -0.5236 radians.
    return Turned(LocalPoint(x, y), -m_fAngle * kDegrees);
}

void CGTurnedPuzzleLevelObject::PushTurnedOrigin(CGERenderer* renderer) {
    // The world matrix stays pushed on return, so the caller must pop it after drawing.
    PushOrigin(renderer, Origin(), false);
    CGMatrix turn;
    turn.SetRotationZ(m_fAngle * kDegrees);
    renderer->MultiplyWorldMatrix(turn);
    renderer->ApplyTransforms();
}

CGVector2 CGTurnedPuzzleLevelObject::Turned(const CGVector2& p, float angle) {
    CGMatrix turn;
    turn.SetRotationZ(angle);
    CGVector3 out;
    CGVector3{p.x, p.y, 0.0f}.TransformCoordTo(out, turn);
    return {out.x, out.y};
}

void CGTurnedPuzzleLevelObject::DrawAt(CGExpSimpleGeometryR* geometry, CGERenderer* renderer, const CGVector2& at,
                                       float alpha) {
    // Leaving before the push keeps the matrix stack balanced.
    if (!geometry) return;
    CGMatrix move;
    move.SetTranslation(at.x, at.y, 0.0f);
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(move);
    // Set before each draw because one geometry may be drawn several times with different alphas.
    geometry->SetAlpha(alpha);
    geometry->Render(renderer);
    renderer->PopWorldMatrix();
}

}  // namespace KV3
