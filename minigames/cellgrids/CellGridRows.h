#pragma once
// The property rows the cell-grid games share: read-only members, counted looks, and the row
// blocks most of them list alike (place, sides, margins, switches, cell sizes, effects and sounds, buttons).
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

    // The position and the game rect.
    static constexpr std::array<SPropertyRow, 2> Place() {
        return {Base::template Field<nEPT_Vector3, &Owner::m_vPos>(u"m_vPos", u"Position"),
                Base::template Field<nEPT_Rect, &Owner::m_rcGame>(u"m_rcGame", u"Game Rect")};
    }
    // The grid's sides, each written through a setter taking the side
    // (false: refused).
    template <auto SetColumns, auto SetRows>
    static constexpr std::array<SPropertyRow, 2> Sides() {
        return {Base::template CheckedInt<&Owner::m_dwNumColumns, SetColumns>(u"m_dwNumColumns",
                                                                             u"Num Columns in Matrix"),
                Base::template CheckedInt<&Owner::m_dwNumRows, SetRows>(u"m_dwNumRows", u"Num Rows in Matrix")};
    }
    template <auto Resize>
    static bool ResizeColumns(Owner& owner, const CEditParamValue& value) {
        return (owner.*Resize)(value.m_nValue, static_cast<int32_t>(owner.m_dwNumRows));
    }
    template <auto Resize>
    static bool ResizeRows(Owner& owner, const CEditParamValue& value) {
        return (owner.*Resize)(static_cast<int32_t>(owner.m_dwNumColumns), value.m_nValue);
    }
    // The grid's sides, each written through Resize(columns, rows) with the
    // other side kept.
    template <auto Resize>
    static constexpr std::array<SPropertyRow, 2> ResizedSides() {
        return {Base::template Custom<nEPT_Int, &Base::template GetCheckedInt<&Owner::m_dwNumColumns>,
                                      &ResizeColumns<Resize>>(u"m_dwNumColumns", u"Num Columns in Matrix"),
                Base::template Custom<nEPT_Int, &Base::template GetCheckedInt<&Owner::m_dwNumRows>,
                                      &ResizeRows<Resize>>(u"m_dwNumRows", u"Num Rows in Matrix")};
    }
    // The cell margins; a change runs Layout.
    template <auto Layout>
    static constexpr std::array<SPropertyRow, 2> Margins() {
        return {Base::template Field<nEPT_Float, &Owner::m_fMarginH>(u"m_fMarginH", u"Cell Margin H")
                    .Then(Base::template Run<Layout>),
                Base::template Field<nEPT_Float, &Owner::m_fMarginV>(u"m_fMarginV", u"Cell Margin V")
                    .Then(Base::template Run<Layout>)};
    }
    // The switches of the outline and of the edit mode.
    static constexpr std::array<SPropertyRow, 2> DrawAndEdit() {
        return {Base::template Field<nEPT_Bool, &Owner::m_blDrawRect>(u"m_blDrawRect", u"Draw Rect"),
                Base::template Field<nEPT_Bool, &Owner::m_blEditMode>(u"m_blEditMode", u"Edit mode")};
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
