#pragma once
#include <cstdint>

#include "foundation/PropertyRowBuilder.h"
#include "minigames/common/GeometryGameFields.h"
#include "minigames/common/MiniGameRows.h"

namespace KV3 {

// Row makers the cell-grid games share on top of TMiniGameRows: read-only
// members, and counted geometries, particle systems and animations held
// as object properties (an empty value clears them, an object of another
// class is refused).
template <class Owner>
struct TCellGridRows : TMiniGameRows<Owner>, TGameObjectRows<Owner> {
    using Base = TMiniGameRows<Owner>;
    using Objects = TGameObjectRows<Owner>;

    template <int32_t Tag, auto Field>
    static bool GetField(Owner& owner, CEditParamValue& value) {
        TPropertyCodec<Tag>::Get(owner.*Field, value);
        return true;
    }
    // A member shown but not settable.
    template <int32_t Tag, auto Field>
    static constexpr SPropertyRow ReadOnly(const char16_t* name, const char16_t* caption) {
        return Base::template Custom<Tag, &GetField<Tag, Field>>(name, caption);
    }

    template <auto Field>
    static bool SetAnimation(Owner& owner, const CEditParamValue& value) {
        return GameFields_TakeAnimation(value, owner.*Field);
    }
    template <auto Field>
    static constexpr SPropertyRow Geometry(const char16_t* name, const char16_t* caption) {
        return Base::template Custom<nEPT_Object, &Objects::template GetObject<Field>,
                                     &Objects::template SetGeometry<Field>>(name, caption);
    }
    template <auto Field>
    static constexpr SPropertyRow Particles(const char16_t* name, const char16_t* caption) {
        return Base::template Custom<nEPT_Object, &Objects::template GetObject<Field>,
                                     &Objects::template SetParticles<Field>>(name, caption);
    }
    template <auto Field>
    static constexpr SPropertyRow Animation(const char16_t* name, const char16_t* caption) {
        return Base::template Custom<nEPT_Object, &Objects::template GetObject<Field>, &SetAnimation<Field>>(name,
                                                                                                               caption);
    }
};

}  // namespace KV3
