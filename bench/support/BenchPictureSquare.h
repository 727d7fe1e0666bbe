#pragma once
// The textured quads of the benchmarks' looks (a record, a square made for
// a renderer, placed or not), and a looping animation drawing one.
#include "effects/sprites/CGSpriteAnimFrame.h"
#include "effects/sprites/CGSpriteAnimFrameLayer.h"
#include "effects/sprites/CGSpriteAnimation.h"
#include "render/CGERenderer.h"
#include "render/CGExpGeometry.h"
#include "render/CGExpMaterial.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/TVFG.h"

// The record of the quad from (left, top) to (right, bottom), textured with
// the host's "picture.png" unless `textured` is false; the caller owns the
// reference.
inline KV3::CGExpSimpleGeometry* PictureQuadRecord(float left, float top, float right, float bottom,
                                                   bool textured = true) {
    auto* mesh = new KV3::TVFG();
    const KV3::CVertexCT1 a{left, top, 0, 0xFFFFFFFFu, 0, 0}, b{right, top, 0, 0xFFFFFFFFu, 1, 0};
    const KV3::CVertexCT1 c{right, bottom, 0, 0xFFFFFFFFu, 1, 1}, d{left, bottom, 0, 0xFFFFFFFFu, 0, 1};
    mesh->GetFaces().AppendValue(KV3::CTVFGFace_{{a, b, c}});
    mesh->GetFaces().AppendValue(KV3::CTVFGFace_{{a, c, d}});
    if (textured) {
        auto* material =
            static_cast<KV3::CGSimpleExpMaterial*>(KV3::CGExpMaterial::Create(KV3::CGExpMaterial::kTypeSimple));
        material->m_pTexDiffuse.Assign(u"picture.png");
        mesh->SetMaterial(material);
        material->Release();
    }
    auto* record = new KV3::CGExpSimpleGeometry();
    record->SetMesh(mesh);
    mesh->Release();
    return record;
}

// The record made drawable for `renderer` (its resources made now or on
// first use), taking over the record's reference; the caller owns the
// geometry's.
inline KV3::CGExpSimpleGeometryR* MadeFor(KV3::CGExpSimpleGeometry* record, KV3::CGERenderer* renderer,
                                          bool createNow) {
    KV3::CGExpSimpleGeometryR* geometry = KV3::CGExpSimpleGeometryR::CreateFromGeometry(record, renderer, createNow);
    record->Release();
    return geometry;
}

// A square of side `side` about its own origin, textured with the host's
// "picture.png", made for `renderer` (its resources made now or on first
// use); the caller owns the reference.
inline KV3::CGExpSimpleGeometryR* PictureSquare(KV3::CGERenderer* renderer, float side, bool createNow = true) {
    const float h = side / 2.0f;
    return MadeFor(PictureQuadRecord(-h, -h, h, h), renderer, createNow);
}

// That square placed at (x, y) by its world matrix.
inline KV3::CGExpSimpleGeometryR* PlacedPictureSquare(KV3::CGERenderer* renderer, float side, float x, float y,
                                                      bool createNow) {
    KV3::CGExpSimpleGeometryR* geometry = PictureSquare(renderer, side, createNow);
    geometry->m_mtrxWorld.SetTranslation(x, y, 0.0f);
    return geometry;
}

// A looping animation of two frames of 0.1 s, each drawing `square`; the
// caller owns the reference.
inline KV3::CGSpriteAnimation* PictureSquareAnimation(KV3::CGExpSimpleGeometryR* square) {
    auto* animation = new KV3::CGSpriteAnimation();
    for (int32_t i = 0; i < 2; ++i) {
        auto* frame = new KV3::CGSpriteAnimFrame();
        frame->m_fDelay = 0.1f;
        auto* layer = new KV3::CGSpriteAnimFrameLayer();
        layer->SetGeometry(square);
        frame->AddLayer(layer);
        layer->Release();
        animation->AddFrame(frame);
        frame->Release();
    }
    animation->SetFlags(KV3::CGSpriteAnimation::kFlagPlayLooping);
    return animation;
}
