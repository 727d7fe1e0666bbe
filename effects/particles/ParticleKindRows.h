/*
 * Builds the tables of property rows through which a particle kind's look, tiles and emitter block
 * are read and written by name. The row functions are constexpr and hand their rows back by value;
 * the small static functions beside them do the reading, writing and resetting for rows that need
 * more than a plain field. Pixel rectangles go on to the ParticleProps functions, tile writes to
 * the kind's SetTiles, and emitter rows point straight at members of m_Params. Kind must be
 * complete and have m_Params wherever the template is instantiated; its other members are needed
 * only by the functions actually used.
 */
#pragma once
#include <array>
#include <cstdint>

#include "effects/particles/ParticleMaterialProps.h"
#include "foundation/CEditParamValue.h"
#include "foundation/PropertyRowBuilder.h"

namespace KV3 {

// Property rows the particle kinds share, made for each kind: the look rows
// of the textured kinds, the tile rows of the atlas kinds, and the emitter
// rows over the kind's parameter block (m_Params).
template <class Kind>
struct TParticleKindRows {
    using R = TPropertyRows<Kind>;
    using Params = decltype(Kind::m_Params);

    // "m_fImgTURect": the texture rectangle in pixels of the material.
    static bool GetPixelRect(Kind& kind, CEditParamValue& value) {
        // The kind stores the rectangle as texture coordinates, so the pixels are worked out anew
        // at each read from the texture size of the current material.
        ParticleProps_GetPixelRect(kind.PeekMaterial(), kind.m_fULeft, kind.m_fVTop, kind.m_fURight, kind.m_fVBottom,
                                   value);
        return true;
    }
    // Overwrites all four edges together. As they are kept as fractions of the texture, a
    // rectangle does not hold its pixels when the texture size changes: x = 512 set at a width of
    // 1024 is stored as 0.5 and reads back as 256 at a width of 512.
    static bool SetPixelRect(Kind& kind, const CEditParamValue& value) {
        ParticleProps_SetPixelRect(kind.PeekMaterial(), value, kind.m_fULeft, kind.m_fVTop, kind.m_fURight,
                                   kind.m_fVBottom);
        return true;
    }
    // R depends on Kind, so the word template is needed before Custom, Access, Field and Command;
    // without it the compiler takes the < that follows for a comparison.
    static constexpr SPropertyRow PixelRect() {
        return R::template Custom<nEPT_PixelRect, GetPixelRect, SetPixelRect>(u"m_fImgTURect", u"Tex coords");
    }

    // "m_pMaterial" reads the material; it is made by kind
    // (CreatePropertyObject), never written.
    static bool GetMaterial(Kind& kind, CEditParamValue& value) {
        // The read succeeds with whatever PeekMaterial gives; no material is made here.
        value.SetObjectRef(kind.PeekMaterial());
        return true;
    }
    // Custom is given a getter alone, which is what makes this row read-only.
    static constexpr SPropertyRow Material() {
        return R::template Custom<nEPT_Object, GetMaterial>(u"m_pMaterial", u"Material");
    }

    // The tile counts, clamped to 1 by SetTiles; a change resets the system.
    static int32_t TilesCount(Kind& kind) { return kind.m_nTilesCount; }
    // The getters are static functions taking the kind, so that they can be template arguments of
    // Access just like the setters.
    static int32_t TilesW(Kind& kind) { return kind.m_nTilesW; }
    static int32_t TilesH(Kind& kind) { return kind.m_nTilesH; }
    // SetTiles takes all three counts at once, so each setter passes the other two as they stand.
    // With 16 tiles in 4 by 4, SetTilesW(kind, 8) calls SetTiles(16, 8, 4).
    static void SetTilesCount(Kind& kind, int32_t n) { kind.SetTiles(n, kind.m_nTilesW, kind.m_nTilesH); }
    static void SetTilesW(Kind& kind, int32_t n) { kind.SetTiles(kind.m_nTilesCount, n, kind.m_nTilesH); }
    static void SetTilesH(Kind& kind, int32_t n) { kind.SetTiles(kind.m_nTilesCount, kind.m_nTilesW, n); }
    // Reset is declared further down, which is fine here: the body of a member function sees the
    // whole class.
    static constexpr std::array<SPropertyRow, 3> Tiles() {
        return {
            R::template Access<nEPT_Int, TilesCount, SetTilesCount>(u"m_nTilesCount", u"Tiles Count").Then(Reset),
            R::template Access<nEPT_Int, TilesW, SetTilesW>(u"m_nTilesW", u"Tiles W").Then(Reset),
            R::template Access<nEPT_Int, TilesH, SetTilesH>(u"m_nTilesH", u"Tiles H").Then(Reset),
        };
    }

    // "btnResetSystem" resets the system; the write itself answers false.
    static bool ResetAndRefuse(Kind& kind) {
        // The reset has already run when false is returned, so a caller must not take false to
        // mean that nothing changed.
        kind.Reset();
        return false;
    }
    // The hook for Then, which takes an untyped pointer. That pointer must have been made from a
    // Kind*: a cast from void* adjusts nothing, so the address of a base at another offset would
    // be taken for the kind.
    static void Reset(void* kind) { static_cast<Kind*>(kind)->Reset(); }

    // The reset command and the particle count, whose change resets.
    static constexpr std::array<SPropertyRow, 2> EmitterHead() {
        // The array length is part of the return type, so a row added here or in Tiles or Motion
        // needs the number raised with it.
        return {
            R::template Command<ResetAndRefuse>(u"btnResetSystem", u"Reset system"),
            R::template Field<nEPT_Int, &Kind::m_Params, &Params::m_nParticlesCount>(u"m_nParticlesCount",
                                                                                     u"Particles Count")
                .Then(Reset),
        };
    }

    // The motion and area rows that close every kind's emitter block.
    static constexpr std::array<SPropertyRow, 8> Motion() {
        // No reset is chained to these rows, unlike the particle count. The quoted name of a row
        // is separate from its member pointer: renaming the member alone compiles once the pointer
        // follows, and leaves the row's name as it was.
        return {
            R::template Field<nEPT_Vector3, &Kind::m_Params, &Params::m_vInitVelocity>(u"m_vInitVelocity",
                                                                                       u"Init Velocity"),
            R::template Field<nEPT_Vector3, &Kind::m_Params, &Params::m_vInitVelocityDisp>(
                u"m_vInitVelocityDisp", u"Init Velocity Dispersion"),
            R::template Field<nEPT_Vector3, &Kind::m_Params, &Params::m_vInitAccel>(u"m_vInitAccel", u"InitAccel"),
            R::template Field<nEPT_Vector3, &Kind::m_Params, &Params::m_vInitAccelDisp>(u"m_vInitAccelDisp",
                                                                                        u"InitAccel Dispersion"),
            R::template Field<nEPT_Rect, &Kind::m_Params, &Params::m_rcBornArea>(u"m_rcBornArea", u"Born rect"),
            R::template Field<nEPT_Bool, &Kind::m_Params, &Params::m_nClipRectEnable>(u"m_nClipRectEnable",
                                                                                      u"ClipRect Enable"),
            R::template Field<nEPT_Rect, &Kind::m_Params, &Params::m_rcClipRect>(u"m_rcClipRect", u"ClipRect"),
            R::template Field<nEPT_Vector3, &Kind::m_Params, &Params::m_vGlobalForce>(u"m_vGlobalForce",
                                                                                      u"GlobalForce"),
        };
    }

    // The emitter rows of the kinds keeping the three-state block, from the
    // reset command to the global force.
    static constexpr auto ThreeStateEmitter() {
        // A plain array, so the compiler counts the rows. Bool rows cover members of different
        // widths in S3StateParticleParams: m_blAngelVelocityOneDirection here is a uint8_t, while
        // m_nClipRectEnable in Motion is an int32_t.
        const SPropertyRow middle[] = {
            R::template Field<nEPT_Range, &Kind::m_Params, &Params::m_fLifeTime>(u"m_fLifeTime", u"Life Time"),
            R::template Field<nEPT_Range, &Kind::m_Params, &Params::m_fBornWaiting>(u"m_fBornWaiting",
                                                                                    u"Born Waiting"),
            R::template Field<nEPT_Int, &Kind::m_Params, &Params::m_nMaxLifeCycles>(u"m_nMaxLifeCycles",
                                                                                    u"Max Life Cycles"),
            R::template Field<nEPT_Range, &Kind::m_Params, &Params::m_fMass>(u"m_fMass", u"Particle mass"),
            R::template Field<nEPT_Range, &Kind::m_Params, &Params::m_fViscosity>(u"m_fViscosity", u"Viscosity"),
            R::template Field<nEPT_Range, &Kind::m_Params, &Params::m_fStartSize>(u"m_fStartSize", u"Start Size"),
            R::template Field<nEPT_Range, &Kind::m_Params, &Params::m_fMidSize>(u"m_fMidSize", u"Mid Size"),
            R::template Field<nEPT_Range, &Kind::m_Params, &Params::m_fEndSize>(u"m_fEndSize", u"End Size"),
            R::template Field<nEPT_Range, &Kind::m_Params, &Params::m_fSizeMidPercent>(u"m_fSizeMidPercent",
                                                                                       u"MidSize point"),
            R::template Field<nEPT_Color, &Kind::m_Params, &Params::m_vColorStart>(u"m_vColorStart", u"Start Color"),
            R::template Field<nEPT_Color, &Kind::m_Params, &Params::m_vColorMid>(u"m_vColorMid", u"Mid Color"),
            R::template Field<nEPT_Color, &Kind::m_Params, &Params::m_vColorEnd>(u"m_vColorEnd", u"End Color"),
            R::template Field<nEPT_Range, &Kind::m_Params, &Params::m_fColorMidPercent>(u"m_fColorMidPercent",
                                                                                        u"MidColor point"),
            R::template Field<nEPT_Float, &Kind::m_Params, &Params::m_fInitAngelVelocity>(u"m_fInitAngelVelocity",
                                                                                          u"Init Angel Velocity"),
            R::template Field<nEPT_Bool, &Kind::m_Params, &Params::m_blAngelVelocityOneDirection>(
                u"m_blAngelVelocityOneDirection", u"Angel Velocity Single Direction"),
        };
        // Joins 2, 15 and 8 rows; the return type is auto so that it follows the length when a row
        // is added to the middle.
        return PropertyRows_Join(EmitterHead(), middle, Motion());
    }
};

}  // namespace KV3
