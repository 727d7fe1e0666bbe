// Record parts and helpers of the games that draw with geometries.
#include "minigames/common/GeometryGameFields.h"

#include "effects/particles/CParticleSystem.h"
#include "effects/sprites/CGSpriteAnimation.h"
#include "foundation/CGRect.h"
#include "foundation/CRecordTransfer.h"
#include "minigames/common/GeometryPassSlots.h"
#include "render/CGExpGeometry.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {
namespace {

// The object of a value as T: set when it is one, null for an empty value;
// false for an object of another class.
template <class T>
bool TakeObject(const CEditParamValue& value, CGCountedRef<T>& field) {
    // The reference taken from the value here is given back at the end whether or not the object
    // is accepted; the field holds a count of its own.
    CEditParams* object = value.GetObjectRef();
    T* typed = dynamic_cast<T*>(object);
    // A null object counts as accepted, so an empty value clears the field. An object that fails
    // the cast is refused and the field keeps what it held.
    const bool accepted = typed || !object;
    if (accepted) field.Assign(typed);
    if (object) object->Release();
    return accepted;
}

}  // namespace

bool GameFields_Geometry(CRecordTransfer& t, CGCountedRef<CGExpSimpleGeometryR>& field, CGERenderer* renderer,
                        bool createNow) {
    bool present = static_cast<bool>(field);
    return t.Optional(present, [&] {
        // The field can be used without a test here: on writing, the present word comes from the
        // field itself, so an empty field writes no record.
        if (t.IsWriting()) return field->SaveAsExpGeometry(&t.File());
        CGExpGeometry* record = CGExpGeometry::Read(&t.File());
        if (!record) return false;
        CGExpSimpleGeometryR* geometry = CGExpSimpleGeometryR::CreateFromGeometry(record, renderer, createNow);
        // The record is only a step on the way to the drawable geometry, so it is released before
        // the result is tested; both outcomes then free it.
        record->Release();
        if (!geometry) return false;
        // Adopt takes over the reference the conversion returned, so no Release follows. Both
        // failures return earlier, so a record that does not read or convert leaves the field's
        // geometry in place.
        field.Adopt(geometry);
        return true;
    });
}

bool GameFields_Geometries(CRecordTransfer& t, GameGeometrySet set, CGERenderer* renderer, bool createNow) {
    // The result of each field is not looked at; the transfer's own state answers for the whole
    // set afterwards.
    for (auto& geometry : set) GameFields_Geometry(t, geometry, renderer, createNow);
    return t.Ok();
}

void GameFields_CreateResources(GameGeometrySet set, CGERenderer* renderer, int32_t type) {
    GeometryPass_Each(set, &GeometryPass_Recreate, renderer, type);
}

void GameFields_ReleaseResources(GameGeometrySet set, CGERenderer* renderer, int32_t type) {
    GeometryPass_Each(set, &GeometryPass_Free, renderer, type);
}

void GameFields_CreateVB(GameGeometrySet set, CGERenderer* renderer) {
    // The 0 only fills the type parameter that all passes share; the buffer pass ignores it.
    GeometryPass_Each(set, &GeometryPass_MakeBuffers, renderer, 0);
}

bool GameFields_Particles(CRecordTransfer& t, CGCountedRef<CParticleSystem>& field, CGERenderer* renderer,
                         bool createNow) {
    bool present = static_cast<bool>(field);
    return t.Optional(present, [&] {
        if (t.IsWriting()) return CParticleSystem::WriteToStream(field.Peek(), &t.File());
        CParticleSystem* system = CParticleSystem::ReadFromStream(&t.File(), renderer, createNow);
        if (!system) return false;
        // Reset comes before the field takes the system, so the field never holds one just as it
        // was read.
        system->Reset();
        field.Adopt(system);
        return true;
    });
}

bool GameFields_ParticlePair(CRecordTransfer& t, CGCountedRef<CParticleSystem>& first,
                             CGCountedRef<CParticleSystem>& second, CGERenderer* renderer, bool createNow) {
    // Both fields are emptied before the first record is read, so a failure there cannot leave the
    // old second effect beside a missing first one. A writer must skip this, as it still needs
    // both.
    if (t.IsReading()) {
        first.Release();
        second.Release();
    }
    GameFields_Particles(t, first, renderer, createNow);
    return GameFields_Particles(t, second, renderer, createNow);
}

bool GameFields_Animation(CRecordTransfer& t, CGCountedRef<CGSpriteAnimation>& field, CGERenderer* renderer,
                         CGSndManager* sound, bool createNow) {
    bool present = static_cast<bool>(field);
    return t.Optional(present, [&] {
        if (t.IsWriting()) return CGSpriteAnimation::Save(&t.File(), field.Peek());
        // The local reference owns the new animation while it loads, so a failed load frees it on
        // return and the field is not touched.
        CGCountedRef<CGSpriteAnimation> animation;
        animation.Adopt(new CGSpriteAnimation());
        if (!CGSpriteAnimation::Load(&t.File(), animation.Peek(), renderer, sound, createNow)) return false;
        // The field takes its own count; the local one is dropped when the lambda ends.
        field = animation;
        return true;
    });
}

CGString GameFields_Stem(CGExpSimpleGeometryR* geometry) {
    CGString stem;
    if (!geometry) return stem;
    stem.Assign(geometry->GetName().GetText());
    const int32_t cut = stem.ReverseFind(u'_');
    // Zero is a valid cut: "tile_red_02" has its last "_" at 8 and becomes "tile_red", while "_a"
    // is cut at 0 and becomes empty.
    if (cut >= 0) stem.Truncate(cut);
    return stem;
}

bool GameFields_HasName(CGExpSimpleGeometryR* geometry) { return geometry && geometry->GetName().IsNotEmpty(); }

CGVector3 GameFields_Centre(CGExpSimpleGeometryR* geometry, float z) {
    // Without a geometry the result does not carry z either.
    if (!geometry) return {};
    CGRect bounds;
    // When the bounds cannot be had, whatever the call left in the rect is discarded. Otherwise
    // left 10, right 30, top 4 and bottom 8 give the centre (20, 6).
    if (!geometry->GetBounds(bounds)) bounds = {};
    return {(bounds.left + bounds.right) * 0.5f, (bounds.top + bounds.bottom) * 0.5f, z};
}

bool GameFields_TakeGeometry(const CEditParamValue& value, CGCountedRef<CGExpSimpleGeometryR>& field) {
    return TakeObject(value, field);
}

bool GameFields_TakeParticles(const CEditParamValue& value, CGCountedRef<CParticleSystem>& field) {
    return TakeObject(value, field);
}

bool GameFields_TakeAnimation(const CEditParamValue& value, CGCountedRef<CGSpriteAnimation>& field) {
    return TakeObject(value, field);
}

}  // namespace KV3
