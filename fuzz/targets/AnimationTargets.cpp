// Sprite animations, particle systems and effects: the animated objects a
// scene loads, each read on a renderer without a device and then run for a
// few frames so what was read is used.
#include "effects/particles/CExtParticleSystem.h"
#include "effects/CGEffect.h"
#include "effects/sprites/CGSpriteAnimFrame.h"
#include "effects/sprites/CGSpriteAnimFrameLayer.h"
#include "effects/sprites/CGSpriteAnimation.h"
#include "effects/particles/CParticleSystem.h"
#include "fuzz/FuzzFiles.h"
#include "fuzz/targets/Targets.h"
#include "render/CGERenderer.h"
#include "render/CGExpGeometry.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/TVFG.h"

namespace KV3::fuzz {
namespace {

// The frame steps a loaded object is run for.
constexpr float kFrameSteps[] = {0.0f, 0.02f, 0.1f};

// Runs the body with a renderer that is released afterwards.
template <class Body>
bool WithRenderer(Body&& body) {
    // The body must release what it made on the renderer before it returns, since the renderer's
    // own reference is dropped right after. A return inside the body leaves only the body, so the
    // release here still runs when an input is refused.
    auto* renderer = new CGERenderer();
    const bool result = body(renderer);
    renderer->Release();
    return result;
}

// The animation exists before the load and is filled by it, so it is released whether or not the
// load succeeded. The particle and effect readers differ: they get a new object or null.
bool ReadSprite(const uint8_t* data, size_t size) {
    FuzzInputFile file(data, size);
    return WithRenderer([&file](CGERenderer* renderer) {
        auto* animation = new CGSpriteAnimation();
        const bool loaded = CGSpriteAnimation::Load(file.get(), animation, renderer, nullptr, false);
        if (loaded) {
            // The steps start with one of no time and add up to 0.12.
            for (float dt : kFrameSteps) animation->Update(dt, nullptr, nullptr);
        }
        animation->Release();
        return loaded;
    });
}

// A drawable quad named after its place.
CGExpSimpleGeometryR* NewQuad(CGERenderer* renderer, const char16_t* name, float side) {
    // Corners run a (0, 0), b (side, 0), c (side, side), d (0, side), and the last two numbers of
    // each vertex span 0 to 1 over the quad. The two faces a-b-c and a-c-d share the diagonal from
    // a to c.
    auto* mesh = new TVFG();
    const CVertexCT1 a{0, 0, 0, 0xFFFFFFFFu, 0, 0}, b{side, 0, 0, 0xFFFFFFFFu, 1, 0},
        c{side, side, 0, 0xFFFFFFFFu, 1, 1}, d{0, side, 0, 0xFFFFFFFFu, 0, 1};
    mesh->GetFaces().AppendValue(CTVFGFace_{{a, b, c}});
    mesh->GetFaces().AppendValue(CTVFGFace_{{a, c, d}});
    auto* record = new CGExpSimpleGeometry();
    record->SetName(name);
    record->SetMesh(mesh);
    // The record has the mesh by now, so the local reference goes; the same holds for the record
    // once the geometry is made from it. The geometry returned is the caller's to release.
    mesh->Release();
    CGExpSimpleGeometryR* geometry = CGExpSimpleGeometryR::CreateFromGeometry(record, renderer, false);
    record->Release();
    return geometry;
}

// Adds a frame of that delay placing the geometry (none for null).
void AddFrame(CGSpriteAnimation& animation, float delay, CGExpSimpleGeometryR* geometry, const char16_t* marker) {
    auto* frame = new CGSpriteAnimFrame();
    frame->m_fDelay = delay;
    if (marker) frame->SetMarkerID(marker);
    // Without geometry the frame is still added, with its delay but no layer.
    if (geometry) {
        auto* layer = new CGSpriteAnimFrameLayer();
        layer->SetGeometry(geometry);
        layer->m_vPos = {4.0f, 2.0f, 0.0f};
        frame->AddLayer(layer);
        layer->Release();
    }
    animation.AddFrame(frame);
    // The animation has the frame now; only the reference from `new` is dropped, as with the layer
    // above.
    frame->Release();
}

void WriteSpriteSeeds(Seeds& seeds) {
    WithRenderer([&seeds](CGERenderer* renderer) {
        auto* animation = new CGSpriteAnimation();
        // Saved while still empty, so the first two seeds hold an animation without geometry or
        // frames. This has to stay ahead of the insertions below, which change the same object.
        AddBothForms(seeds, [animation](CGFile& file) { CGSpriteAnimation::Save(&file, animation); });
        CGExpSimpleGeometryR* small = NewQuad(renderer, u"small", 4.0f);
        CGExpSimpleGeometryR* large = NewQuad(renderer, u"large", 16.0f);
        animation->InsertGeometry(small);
        animation->InsertGeometry(large);
        // Between them the three frames cover a layer without a marker, a layer with one, and
        // neither.
        AddFrame(*animation, 0.05f, small, nullptr);
        AddFrame(*animation, 0.1f, large, u"half");
        AddFrame(*animation, 0.05f, nullptr, nullptr);
        animation->SetFlags(CGSpriteAnimation::kFlagPlayLooping);
        AddBothForms(seeds, [animation](CGFile& file) { CGSpriteAnimation::Save(&file, animation); });
        // The quads are released only after the second save, as the frames being saved place them.
        small->Release();
        large->Release();
        animation->Release();
        return true;
    });
}

bool ReadParticles(const uint8_t* data, size_t size) {
    FuzzInputFile file(data, size);
    return WithRenderer([&file](CGERenderer* renderer) {
        CParticleSystem* system = CParticleSystem::ReadFromStream(file.get(), renderer, false);
        // Null means the input was refused, and there is no system to release.
        if (!system) return false;
        system->Reset();
        for (float dt : kFrameSteps) system->Update(dt, nullptr, nullptr);
        system->Release();
        return true;
    });
}

void WriteParticleSeeds(Seeds& seeds) {
    WithRenderer([&seeds](CGERenderer* renderer) {
        for (int32_t index = 0; index < CParticleSystem::kKindCount; ++index) {
            // The loop counts positions, not kind ids, so each position is turned into an id
            // first; the effects below use the counter itself as the kind.
            const int32_t kind = CParticleSystem::GetKindIdByIndex(index);
            CParticleSystem* system = CParticleSystem::CreateByKind(kind, renderer);
            // A kind that yields no object is passed over and adds no seeds.
            if (!system) continue;
            AddBothForms(seeds, [system](CGFile& file) { CParticleSystem::WriteToStream(system, &file); });
            // The extended kind's colour line is empty by default: once more
            // with a colour key.
            if (kind == CParticleSystem::kKindExtended) {
                // The cast relies on the kind test just above. The key is added after the first
                // save, so the extended kind gives four seeds, two without the key and two with
                // it, where any other gives two.
                static_cast<CExtParticleSystem*>(system)->m_Params.m_vColorLine.Insert(0.0f, {1.0f, 1.0f, 1.0f, 1.0f});
                AddBothForms(seeds, [system](CGFile& file) { CParticleSystem::WriteToStream(system, &file); });
            }
            system->Release();
        }
        return true;
    });
}

bool ReadEffect(const uint8_t* data, size_t size) {
    FuzzInputFile file(data, size);
    return WithRenderer([&file](CGERenderer* renderer) {
        CGEffect* effect = CGEffect::ReadFromStream(file.get(), renderer, nullptr, nullptr, true);
        if (!effect) return false;
        effect->Reset();
        for (float dt : kFrameSteps) effect->Update(dt);
        // Cleared before the release, the same order the seed writer keeps.
        effect->Clear();
        effect->Release();
        return true;
    });
}

void WriteEffectSeeds(Seeds& seeds) {
    WithRenderer([&seeds](CGERenderer* renderer) {
        for (int32_t kind = 0; kind < CGEffect::kKindCount; ++kind) {
            CGEffect* effect = CGEffect::CreateByKind(kind);
            if (!effect) continue;
            // CreateByKind takes no renderer here, unlike the one for particle systems, so the
            // effect gets it before it is saved.
            effect->SetContext(renderer, nullptr, nullptr);
            AddBothForms(seeds, [effect](CGFile& file) { effect->Save(&file); });
            effect->Clear();
            effect->Release();
        }
        return true;
    });
}

}  // namespace

// FindFuzzTarget matches this name exactly and the seed program uses it as the folder name, so a
// renamed target no longer matches seeds already written or a build that names the old one.
FuzzTarget SpritesTarget() { return {"sprites", ReadSprite, WriteSpriteSeeds}; }
FuzzTarget ParticlesTarget() { return {"particles", ReadParticles, WriteParticleSeeds}; }
FuzzTarget EffectsTarget() { return {"effects", ReadEffect, WriteEffectSeeds}; }

}  // namespace KV3::fuzz
