// The gear train's mechanics: axes, snapping, meshing, turning and layout.
#include <cmath>

#include "foundation/CGMatrix.h"
#include "foundation/MathFunctions.h"
#include "minigames/tiles/CGGameGearWheelLevelObject.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {
namespace {

// Wheels are linked to axes by index from both sides: a wheel's m_nAxis and an axis's m_nWheel
// have to change together. Init builds one axis per wheel and must run before any hooking or chain
// test. Holding a wheel frees its axis, TryHookWheel snaps it onto a free one, and CheckChain then
// walks the axes in order, marks the wheels joined to the first and completes the game when the
// chain is whole. RotateDriver turns only the wheels so marked. The editing modes reuse the same
// wheels, with m_nMode choosing which stored position and angle they show.
bool Near(const CGVector3& a, const CGVector3& b, float epsilon) {
    return std::fabs(a.x - b.x) < epsilon && std::fabs(a.y - b.y) < epsilon;
}

// The sum of two tooth counts taken as unsigned numbers, times module / 2.
float PitchDistance(int32_t teethA, int32_t teethB, float module) {
    // Unsigned addition wraps on overflow, where signed addition would be undefined.
    const uint32_t teeth = static_cast<uint32_t>(teethA) + static_cast<uint32_t>(teethB);
    // Half the module times the tooth sum: 20 and 30 teeth with module 2 give a centre distance of
    // 50.
    return static_cast<float>(teeth) * module * 0.5f;
}

}  // namespace

// Index -1 yields null, so callers can pass a free axis's m_nWheel or an unset index without
// testing it first. The pointer is borrowed from the list.
CGGearWheel* CGGameGearWheelLevelObject::WheelAt(int32_t index) const {
    if (index < 0 || index >= m_arrWheels.GetCount()) return nullptr;
    return m_arrWheels.GetItems()[index];
}

CGGearAxis* CGGameGearWheelLevelObject::AxisAt(int32_t index) { return m_arrAxes.GetItemAddress(index); }

// Compares pointers, not contents, so two wheels with equal settings stay distinct.
int32_t CGGameGearWheelLevelObject::IndexOf(const CGGearWheel* wheel) const {
    for (int32_t i = 0; i < m_arrWheels.GetCount(); ++i) {
        if (m_arrWheels.GetItems()[i] == wheel) return i;
    }
    return -1;
}

void CGGameGearWheelLevelObject::Init() {
    m_arrAxes.Reset();
    for (int32_t i = 0; i < m_arrWheels.GetCount(); ++i) {
        CGGearWheel* wheel = m_arrWheels.GetItems()[i];
        // Fixed wheels start on the axis of their own index. Draggable ones start unhooked, and
        // their axis is free until something snaps onto it.
        const int32_t mounted = wheel->m_blDrag ? -1 : i;
        m_arrAxes.AppendValue(CGGearAxis{wheel->m_vAxisPos, mounted, wheel->m_fDefAngle});
        wheel->m_nAxis = mounted;
        wheel->m_fCurAngle = 0.0f;
    }
    // The order matters: ApplyMode sets the current positions first, HookNearAxes then overrides
    // those of wheels that already rest on their axis, and the chain test needs the final
    // positions.
    ApplyMode();
    HookNearAxes();
    CheckChain();
}

void CGGameGearWheelLevelObject::SetMode(int32_t mode) {
    m_nMode = mode;
    ApplyMode();
}

// Changes positions and angles only, not the links between wheels and axes.
void CGGameGearWheelLevelObject::ApplyMode() {
    for (CGGearWheel* wheel : m_arrWheels) {
        // A draggable wheel rests where it lies aside, a fixed one on its axis.
        const CGVector3 resting = wheel->m_blDrag ? wheel->m_vDefPos : wheel->m_vAxisPos;
        switch (m_nMode) {
            case kPlaying:
                wheel->m_vCurPos = resting;
                wheel->m_fCurAngle = 0.0f;
                break;
            // The angle is kept here, because in this mode it gives the direction in which the
            // next wheel is placed.
            case kSetAxisPos: wheel->m_vCurPos = wheel->m_vAxisPos; break;
            case kSetDefaultPos: wheel->m_vCurPos = resting; break;
            case kSetDefaultAngle:
                wheel->m_vCurPos = wheel->m_vAxisPos;
                wheel->m_fCurAngle = wheel->m_fDefAngle;
                break;
            default: break;
        }
    }
}

void CGGameGearWheelLevelObject::HookNearAxes() {
    for (int32_t i = 0; i < m_arrWheels.GetCount(); ++i) {
        CGGearWheel* wheel = m_arrWheels.GetItems()[i];
        CGGearAxis* axis = AxisAt(i);
        // Only a draggable wheel whose default position is close to its own axis is hooked. Near
        // compares x and y separately and strictly: with an epsilon of 5, an offset of (4, 4)
        // hooks and (5, 0) does not.
        if (!wheel->m_blDrag || !axis || !Near(wheel->m_vDefPos, wheel->m_vAxisPos, m_fPosEpsilon)) continue;
        axis->m_nWheel = i;
        wheel->m_nAxis = i;
        wheel->m_vCurPos = wheel->m_vAxisPos;
    }
    CheckChain();
}

// Takes the first free axis in range by index, not the nearest. The wheel should have left its old
// axis, as HoldWheel arranges in play, or two axes would name it.
bool CGGameGearWheelLevelObject::TryHookWheel(CGGearWheel& wheel) {
    for (int32_t i = 0; i < m_arrAxes.GetCount(); ++i) {
        CGGearAxis& axis = m_arrAxes.GetItems()[i];
        // Any free axis will do, not just the one with the wheel's own index; whether the wheel
        // fits there is decided by the chain test.
        if (WheelAt(axis.m_nWheel) || !Near(axis.m_vAxis, wheel.m_vCurPos, m_fPosEpsilon)) continue;
        wheel.m_vCurPos = axis.m_vAxis;
        wheel.m_nAxis = i;
        wheel.m_fCurAngle = 0.0f;
        axis.m_nWheel = IndexOf(&wheel);
        CheckChain();
        return true;
    }
    return false;
}

// Measures real distance, z included, so gaps and overlaps count alike. If the teeth ask for 50
// and the hook epsilon is 3, distances above 47 and below 53 mesh.
bool CGGameGearWheelLevelObject::WheelsMesh(const CGGearWheel* a, const CGGearWheel* b) const {
    if (!a || !b) return false;
    const float need = PitchDistance(a->m_nTooth, b->m_nTooth, m_fModule);
    const float dx = a->m_vCurPos.x - b->m_vCurPos.x;
    const float dy = a->m_vCurPos.y - b->m_vCurPos.y;
    const float dz = a->m_vCurPos.z - b->m_vCurPos.z;
    const float distance = Math_SqrtF(dx * dx + dy * dy + dz * dz);
    return m_fHookEpsilon > std::fabs(need - distance);
}

// Walks the axes like CheckChain, but writes no flags and completes nothing, so it can be asked at
// any time.
bool CGGameGearWheelLevelObject::BoardSolved() {
    CGGearAxis* first = AxisAt(0);
    const CGGearWheel* previous = first ? WheelAt(first->m_nWheel) : nullptr;
    if (!previous) return false;
    for (int32_t i = 1; i < m_arrWheels.GetCount(); ++i) {
        CGGearAxis* axis = AxisAt(i);
        const CGGearWheel* current = axis ? WheelAt(axis->m_nWheel) : nullptr;
        if (!current || !WheelsMesh(previous, current)) return false;
        previous = current;
    }
    return true;
}

void CGGameGearWheelLevelObject::CheckChain() {
    // During the walk this flag means that the chain is unbroken so far; it is the result only
    // after the last axis.
    m_blSolved = true;
    CGGearAxis* first = AxisAt(0);
    CGGearWheel* previous = first ? WheelAt(first->m_nWheel) : nullptr;
    if (!previous) {
        m_blSolved = false;
        return;
    }
    previous->m_blMeshed = true;
    for (int32_t i = 1; i < m_arrWheels.GetCount(); ++i) {
        CGGearAxis* axis = AxisAt(i);
        CGGearWheel* current = axis ? WheelAt(axis->m_nWheel) : nullptr;
        if (!current) {
            m_blSolved = false;
            continue;
        }
        // Once broken, the chain stays broken: with axis 2 free, the wheel on axis 3 is unmeshed
        // even if it touches another wheel.
        if (m_blSolved && WheelsMesh(previous, current)) {
            current->m_blMeshed = true;
        } else {
            current->m_blMeshed = false;
            m_blSolved = false;
        }
        previous = current;
    }
    if (m_blSolved) Complete();
}

void CGGameGearWheelLevelObject::RotateDriver(float seconds) {
    CGGearWheel* driver = WheelAt(0);
    if (!driver) return;
    // The argument is added to the angle as it is, with no speed factor.
    driver->m_fCurAngle += seconds;
    const float driverTeeth = static_cast<float>(static_cast<uint32_t>(driver->m_nTooth));
    for (int32_t i = 1; i < m_arrWheels.GetCount(); ++i) {
        CGGearWheel* wheel = m_arrWheels.GetItems()[i];
        if (!wheel->m_blMeshed) continue;
        const uint32_t teeth = static_cast<uint32_t>(wheel->m_nTooth);
        // Neighbouring gears turn opposite ways, so odd axes get the negative sign.
        const float sign = wheel->m_nAxis % 2 == 0 ? 1.0f : -1.0f;
        // Derived from the driver's whole angle instead of added up per frame, so rounding errors
        // do not gather. A 20-tooth driver at 2.0 puts a 40-tooth wheel on axis 1 at -1.0. Zero
        // teeth would divide by zero and give angle 0.
        wheel->m_fCurAngle =
            teeth == 0 ? 0.0f : driver->m_fCurAngle * driverTeeth / static_cast<float>(teeth) * sign;
    }
}

void CGGameGearWheelLevelObject::RotateWheel(int32_t index, float step) {
    CGGearWheel* wheel = WheelAt(index);
    if (!wheel) return;
    wheel->m_fCurAngle += step;
    // In this mode turning a wheel swings the wheels after it, because its angle is the direction
    // to the next one.
    if (m_nMode == kSetAxisPos) RecalcPositions();
}

// Wheel 0 is the anchor and does not move. Ascending order is required, since each wheel is placed
// from the already updated position of the one before. The wheels' axis points change here, not
// m_arrAxes.
void CGGameGearWheelLevelObject::RecalcPositions() {
    for (int32_t i = 1; i < m_arrWheels.GetCount(); ++i) {
        const CGGearWheel* previous = m_arrWheels.GetItems()[i - 1];
        CGGearWheel* wheel = m_arrWheels.GetItems()[i];
        // The step starts along x at the meshing distance and is then turned by the previous
        // wheel's angle, so the pair touches at any angle.
        CGVector3 step{PitchDistance(previous->m_nTooth, wheel->m_nTooth, m_fModule), 0.0f, 0.0f};
        CGMatrix turn;
        turn.SetRotationZ(previous->m_fCurAngle);
        step.TransformCoord(turn);
        wheel->m_vAxisPos = previous->m_vAxisPos + step;
        wheel->m_vCurPos = wheel->m_vAxisPos;
    }
}

// Sets the solved and meshed flags directly instead of calling CheckChain, so completion does not
// depend on measured distances.
void CGGameGearWheelLevelObject::Skip() {
    m_blSolved = true;
    for (int32_t i = 0; i < m_arrWheels.GetCount(); ++i) {
        CGGearWheel* wheel = m_arrWheels.GetItems()[i];
        if (i < m_arrAxes.GetCount()) {
            wheel->m_vCurPos = wheel->m_vAxisPos;
            wheel->m_nAxis = i;
        }
        wheel->m_blMeshed = true;
    }
    Complete();
}

bool CGGameGearWheelLevelObject::HitTestWheel(CGGearWheel& wheel, float x, float y, float* depth) {
    if (!wheel.m_pGeometry) return false;
    CGMatrix matrix;
    // Built from the current angle and position, so the test meets the wheel as it is turned and
    // placed now.
    matrix.SetScaleRotateTranslate({1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, wheel.m_fCurAngle}, wheel.m_vCurPos);
    return wheel.m_pGeometry->HitTestTransformed(x, y, depth, matrix);
}

CGGearWheel* CGGameGearWheelLevelObject::FindWheelAt(float x, float y, int32_t& index) {
    float nearest = 1e38f;
    CGGearWheel* found = nullptr;
    index = -1;
    for (int32_t i = 0; i < m_arrWheels.GetCount(); ++i) {
        CGGearWheel* wheel = m_arrWheels.GetItems()[i];
        float depth = 1e38f;
        // The smallest depth wins, and at equal depth the wheel earlier in the list stays. With
        // depths 5, 3 and 3 the second wheel is found.
        if (!HitTestWheel(*wheel, x, y, &depth) || !(depth < nearest)) continue;
        nearest = depth;
        found = wheel;
        index = i;
    }
    return found;
}

void CGGameGearWheelLevelObject::HoldWheel(CGGearWheel* wheel) {
    // Comes first so that at most one wheel is held; a null argument therefore means just letting
    // go.
    ReleaseHeldWheel();
    if (!wheel) return;
    wheel->m_fCurAngle = 0.0f;
    m_pHeldWheel.Assign(wheel);
    // The editing modes move wheels without taking them off their axes.
    if (m_nMode != kPlaying) return;
    CGGearAxis* axis = AxisAt(wheel->m_nAxis);
    if (!axis) return;
    // Both ends of the link are cleared, which makes the axis free for TryHookWheel again.
    axis->m_nWheel = -1;
    wheel->m_nAxis = -1;
    wheel->m_blMeshed = false;
}

}  // namespace KV3
