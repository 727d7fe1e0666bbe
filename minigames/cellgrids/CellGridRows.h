#pragma once
// The property rows the cell-grid games share: read-only members, counted looks, and the row
// blocks most of them list alike (cell sizes, effects and sounds, the play buttons).
#include <array>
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

    // The cell sizes, shown read-only.
    static constexpr std::array<SPropertyRow, 2> CellSizes() {
        return {ReadOnly<nEPT_Float, &Owner::m_fCellSizeX>(u"m_fCellSizeX", u"Cell Size X [read only]"),
                ReadOnly<nEPT_Float, &Owner::m_fCellSizeY>(u"m_fCellSizeY", u"Cell Size Y [read only]")};
    }
    // The two particle effects, then the effect and reset sounds (each
    // change fetches the sounds again).
    static constexpr std::array<SPropertyRow, 4> EffectsAndSounds() {
        return {Particles<&Owner::m_pPSEffect>(u"m_pPSEffect", u"PS Effect"),
                Particles<&Owner::m_pPSSelectEffect>(u"m_pPSSelectEffect", u"PS Select Effect"),
                Base::template SoundFile<&Owner::m_strSndFilename, &Owner::FetchSounds>(u"m_strSndFilename",
                                                                                       u"Effect sound"),
                Base::template SoundFile<&Owner::m_strSndResetFilename, &Owner::FetchSounds>(
                    u"m_strSndResetFilename", u"Reset Effect sound")};
    }
    // The play buttons: "Init Game" runs `Init`, then skip and reset.
    template <auto Init>
    static constexpr std::array<SPropertyRow, 3> PlayButtons() {
        return {Base::template Button<Init>(u"m_btnInit", u"Init Game"),
                Base::template Button<&Owner::Skip>(u"m_btnSkip", u"Skip"),
                Base::template Button<&Owner::ResetGame>(u"m_btnReset", u"Reset")};
    }
};

}  // namespace KV3
