#pragma once
// A renderer host with the scene benchmarks' shared pieces: a 32 x 32
// textured quad geometry, a particle material over the same texture, the
// scene's objects with their update and drawing, and the makers of the
// looping animated quad and the particle-system object.
#include <cstdint>
#include <vector>

#include "bench/BenchRendererHost.h"
#include "bench/support/BenchPictureSquare.h"
#include "effects/particles/CGeneralParticleSystem.h"
#include "effects/sprites/CGSpriteAnimFrame.h"
#include "effects/sprites/CGSpriteAnimFrameLayer.h"
#include "effects/sprites/CGSpriteAnimation.h"
#include "objects/CGAnimLevelObject.h"
#include "objects/CGPSLevelObject.h"
#include "render/CGERMaterial.h"
#include "render/CGERenderer.h"
#include "render/CGExpGeometry.h"
#include "render/CGExpMaterial.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/CGLevelObject.h"

// A 32 x 32 quad with a simple material over the texture "picture.png".
inline KV3::CGExpSimpleGeometry* BenchQuadRecord() {
    KV3::CGExpSimpleGeometry* record = PictureQuadRecord(0.0f, 0.0f, 32.0f, 32.0f);
    record->SetName(u"picture");
    return record;
}

struct BenchQuadScene : BenchRendererHost {
    static constexpr float kFrameStep = 1.0f / 60.0f;
    static constexpr int kAnimFrames = 4;

    BenchQuadScene(const char* folderPrefix, int32_t width, int32_t height)
        : BenchRendererHost(folderPrefix, width, height), width(width), height(height) {}
    ~BenchQuadScene() {
        ReleaseObjects();
        if (particleMaterial != nullptr) particleMaterial->Release();
        if (geometry != nullptr) geometry->Release();
    }

    // Makes the quad geometry over "picture.png" (and the particle material
    // when asked) on the started renderer; false when one is not made.
    bool MakeQuad(bool particles) {
        KV3::CGExpSimpleGeometry* record = BenchQuadRecord();
        geometry = KV3::CGExpSimpleGeometryR::CreateFromGeometry(record, renderer, true);
        record->Release();
        if (particles) {
            auto* particle = new KV3::CGParticleExpMaterial();
            particle->m_pTexDiffuse.Assign(u"picture.png");
            particleMaterial = KV3::CGERMaterial::CreateFromExpMaterial(true, particle, renderer);
            particle->Release();
        }
        return geometry != nullptr && (!particles || particleMaterial != nullptr);
    }

    // Cleans up and releases the objects (before what they use goes).
    void ReleaseObjects() {
        for (KV3::CGLevelObject* object : objects) {
            object->CleanUp();
            object->Release();
        }
        objects.clear();
    }

    // A spread-out place on the screen for the index-th object.
    KV3::CGVector3 Spot(int index) const {
        return {static_cast<float>((index * 131) % (width - 32)), static_cast<float>((index * 71) % (height - 32)),
                0.0f};
    }

    // A looping animation of four frames of the quad, each shifted by 4.
    KV3::CGLevelObject* Animated(const KV3::CGVector3& at) {
        auto* animation = new KV3::CGSpriteAnimation();
        animation->InsertGeometry(geometry);
        for (int f = 0; f < kAnimFrames; ++f) {
            auto* animFrame = new KV3::CGSpriteAnimFrame();
            animFrame->m_fDelay = 0.05f;
            auto* layer = new KV3::CGSpriteAnimFrameLayer();
            layer->SetGeometry(geometry);
            layer->m_vPos = {static_cast<float>(f * 4), 0.0f, 0.0f};
            animFrame->AddLayer(layer);
            layer->Release();
            animation->AddFrame(animFrame);
            animFrame->Release();
        }
        animation->SetFlags(KV3::CGSpriteAnimation::kFlagPlayLooping);
        auto* object = new KV3::CGAnimLevelObject();
        object->SetAnimation(animation);
        animation->Release();
        object->m_vPos = at;
        return object;
    }

    // A general particle system of `count` particles on the particle material.
    KV3::CGLevelObject* Particles(const KV3::CGVector3& at, int count) {
        auto* system = new KV3::CGeneralParticleSystem(renderer);
        system->SetMaterial(particleMaterial);
        system->m_Params.m_nParticlesCount = count;
        system->m_Params.m_fLifeTime = {0.5f, 1.5f};
        system->m_Params.m_fStartSize = {4.0f, 8.0f};
        system->m_Params.m_fMaxSize = {8.0f, 12.0f};
        KV3::CGPSLevelObject* object = KV3::CGPSLevelObject::CreateForSystem(system);
        system->Release();
        object->m_vPos = at;
        return object;
    }

    // Draws the shown objects in a scene of their own and presents it.
    void DrawObjects() {
        renderer->ClearBackBuffer(1.0f);
        renderer->BeginScene();
        for (KV3::CGLevelObject* object : objects) {
            if (object->IsShown()) object->Render(renderer);
        }
        renderer->EndScene();
        renderer->Present(false, false);
    }

    int32_t width;
    int32_t height;
    KV3::CGExpSimpleGeometryR* geometry = nullptr;
    KV3::CGERMaterial* particleMaterial = nullptr;
    std::vector<KV3::CGLevelObject*> objects;
    int32_t frameId = 0;
};
