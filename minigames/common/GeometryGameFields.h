// Shared by the games drawn with geometries: record parts of geometries,
// particles and animations, and the property rows over them and their looks.
#pragma once
#include <cstdint>
#include <span>

#include "foundation/CEditParamValue.h"
#include "foundation/CGString.h"
#include "foundation/CGVector3.h"
#include "foundation/CRefCounter.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/PropertyRows.h"

namespace KV3 {

class CGERenderer;
class CGExpSimpleGeometryR;
class CGSndManager;
class CGSpriteAnimation;
class CParticleSystem;
class CRecordTransfer;

// Record parts and helpers of the games that draw their pieces with
// geometries (the pairs memory, similar-tiles, rings and gear games).

// A present word, then a geometry record. A reader replaces the field; a
// record that is not a simple geometry, or that does not convert, fails
// the transfer (the bytes after it could not be found again).
bool GameFields_Geometry(CRecordTransfer& t, CGCountedRef<CGExpSimpleGeometryR>& field, CGERenderer* renderer,
                        bool createNow);
// A set of geometry fields kept together (an array of looks).
using GameGeometrySet = std::span<CGCountedRef<CGExpSimpleGeometryR>>;
// GameFields_Geometry for every field of the set, in order.
bool GameFields_Geometries(CRecordTransfer& t, GameGeometrySet set, CGERenderer* renderer, bool createNow);
// Every geometry of the set that exists, in order: makes or frees its
// resources of the type, or makes its vertex buffers.
void GameFields_CreateResources(GameGeometrySet set, CGERenderer* renderer, int32_t type);
void GameFields_ReleaseResources(GameGeometrySet set, CGERenderer* renderer, int32_t type);
void GameFields_CreateVB(GameGeometrySet set, CGERenderer* renderer);
// A present word, then a particle-system record; a template read is reset.
// A record of an unknown kind fails the transfer.
bool GameFields_Particles(CRecordTransfer& t, CGCountedRef<CParticleSystem>& field, CGERenderer* renderer,
                         bool createNow);
// Two particle fields one after the other (a game's effect and its
// selection effect); a reader drops both before reading.
bool GameFields_ParticlePair(CRecordTransfer& t, CGCountedRef<CParticleSystem>& first,
                             CGCountedRef<CParticleSystem>& second, CGERenderer* renderer, bool createNow);
// A present word, then a sprite-animation record; one that does not load
// fails the transfer.
bool GameFields_Animation(CRecordTransfer& t, CGCountedRef<CGSpriteAnimation>& field, CGERenderer* renderer,
                         CGSndManager* sound, bool createNow);

// The geometry's name cut at its last "_" (a name without one stays whole);
// empty for no geometry.
CGString GameFields_Stem(CGExpSimpleGeometryR* geometry);
// Whether the geometry exists and carries a name.
bool GameFields_HasName(CGExpSimpleGeometryR* geometry);
// The centre of the geometry's own bounds at depth z; the origin for none.
CGVector3 GameFields_Centre(CGExpSimpleGeometryR* geometry, float z);

// Object values of the property rows: the held object of a value when it is
// of the class (counted by the caller's field); false for another class.
bool GameFields_TakeGeometry(const CEditParamValue& value, CGCountedRef<CGExpSimpleGeometryR>& field);
bool GameFields_TakeParticles(const CEditParamValue& value, CGCountedRef<CParticleSystem>& field);
bool GameFields_TakeAnimation(const CEditParamValue& value, CGCountedRef<CGSpriteAnimation>& field);

// Rows over counted fields of these classes (tag 11).
template <class Owner>
struct TGameObjectRows {
    template <auto Field>
    static bool GetObject(Owner& owner, CEditParamValue& value) {
        value.SetObjectRef((owner.*Field).Peek());
        return true;
    }
    template <auto Field>
    static bool SetGeometry(Owner& owner, const CEditParamValue& value) {
        return GameFields_TakeGeometry(value, owner.*Field);
    }
    template <auto Field>
    static bool SetParticles(Owner& owner, const CEditParamValue& value) {
        return GameFields_TakeParticles(value, owner.*Field);
    }
    // The whole row of a geometry (particle-system) field.
    template <auto Field>
    static constexpr SPropertyRow Geometry(const char16_t* name, const char16_t* caption) {
        return TPropertyRows<Owner>::template Custom<nEPT_Object, &GetObject<Field>, &SetGeometry<Field>>(name,
                                                                                                          caption);
    }
    template <auto Field>
    static constexpr SPropertyRow Particles(const char16_t* name, const char16_t* caption) {
        return TPropertyRows<Owner>::template Custom<nEPT_Object, &GetObject<Field>, &SetParticles<Field>>(name,
                                                                                                           caption);
    }
    // An object edited in place through the reference a read gives (event
    // arrays): writes are refused.
    template <auto Field>
    static constexpr SPropertyRow InPlace(const char16_t* name, const char16_t* caption) {
        return TPropertyRows<Owner>::template Custom<nEPT_Object, &GetObject<Field>>(name, caption);
    }
    template <auto Field>
    static bool SetAnimation(Owner& owner, const CEditParamValue& value) {
        return GameFields_TakeAnimation(value, owner.*Field);
    }
    // The whole row of a sprite-animation field.
    template <auto Field>
    static constexpr SPropertyRow Animation(const char16_t* name, const char16_t* caption) {
        return TPropertyRows<Owner>::template Custom<nEPT_Object, &GetObject<Field>, &SetAnimation<Field>>(name,
                                                                                                           caption);
    }
};

// Rows over a game's array of looks (`Looks`, geometry fields), each listed
// under its name in the game's table `Names` of the same order.
template <class Owner, auto Looks, const char16_t* const* Names>
struct TGameLookRows {
    template <int32_t Index>
    static bool GetLook(Owner& owner, CEditParamValue& value) {
        value.SetObjectRef((owner.*Looks)[Index].Peek());
        return true;
    }
    template <int32_t Index>
    static bool SetLook(Owner& owner, const CEditParamValue& value) {
        return GameFields_TakeGeometry(value, (owner.*Looks)[Index]);
    }
    template <int32_t Index>
    static constexpr SPropertyRow Look(const char16_t* caption) {
        return TPropertyRows<Owner>::template Custom<nEPT_Object, &GetLook<Index>, &SetLook<Index>>(Names[Index],
                                                                                                   caption);
    }
};

// A row that takes writes of another tag than it lists (flags written as
// ints, animations listed by their id and written as objects).
constexpr SPropertyRow GameFields_Accepting(SPropertyRow row, int32_t tag) {
    row.acceptTag = tag;
    return row;
}

}  // namespace KV3
