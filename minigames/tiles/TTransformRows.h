// What the turned scene pieces of this group (game eight, the lever and its states) share: the rows that
// start their property tables, the group, position, scale and the z angle that the editor shows in degrees.
#pragma once
#include <array>

#include "foundation/PropertyRowBuilder.h"
#include "foundation/PropertyRows.h"

namespace KV3 {

// The editor's degrees and the stored radians, in single precision.
inline constexpr float kTransformDegrees = 57.29578f;
inline constexpr float kTransformRadians = 0.017453292f;

template <class Owner>
float TransformRows_GetDegrees(Owner& owner) {
    return owner.m_fAngleZ * kTransformDegrees;
}
template <class Owner>
void TransformRows_SetDegrees(Owner& owner, float degrees) {
    owner.m_fAngleZ = degrees * kTransformRadians;
}

// The group row, then the position, the scale and the angle about z.
template <class Owner>
constexpr std::array<SPropertyRow, 4> TransformRows_Head(const char16_t* group) {
    using R = TPropertyRows<Owner>;
    return {R::Group(group), R::template Field<nEPT_Vector3, &Owner::m_vPos>(u"m_vPos", u"Position"),
            R::template Field<nEPT_Vector3, &Owner::m_vScale>(u"m_vScale", u"Scale"),
            R::template Access<nEPT_Float, &TransformRows_GetDegrees<Owner>, &TransformRows_SetDegrees<Owner>>(
                u"m_fAngleZ", u"AngleZ")};
}

}  // namespace KV3
