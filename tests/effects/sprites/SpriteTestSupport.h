#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "effects/sprites/CGSpriteAnimFrame.h"
#include "effects/sprites/CGSpriteAnimFrameLayer.h"
#include "effects/sprites/CGSpriteAnimation.h"
#include "foundation/CGMemFile.h"
#include "render/CGERenderer.h"
#include "render/CGExpGeometry.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/TVFG.h"
#include "tests/support/Counted.h"
#include "tests/support/MemFileKit.h"

namespace KV3::spritetest {

using testing_support::kReadWrite;

// Releases a counted object at the end of a scope.
using kv3test::Held;

// Appends a frame of that delay (and marker id, when given) with no layers.
inline CGSpriteAnimFrame* AddFrame(CGSpriteAnimation& animation, float delay, const char16_t* marker = nullptr) {
    auto* frame = new CGSpriteAnimFrame();
    frame->m_fDelay = delay;
    if (marker) frame->SetMarkerID(marker);
    animation.AddFrame(frame);
    frame->Release();
    return frame;
}

// Appends a layer placing the geometry (or none).
inline CGSpriteAnimFrameLayer* AddLayer(CGSpriteAnimFrame& frame, CGExpSimpleGeometryR* geometry,
                                        const CGVector3& position = {}) {
    auto* layer = new CGSpriteAnimFrameLayer();
    layer->SetGeometry(geometry);
    layer->m_vPos = position;
    frame.AddLayer(layer);
    layer->Release();
    return layer;
}

// A looping animation of frames with these delays.
inline CGSpriteAnimation* MakeAnimation(std::initializer_list<float> delays, int32_t flags) {
    auto* animation = new CGSpriteAnimation();
    for (const float delay : delays) AddFrame(*animation, delay);
    animation->SetFlags(flags);
    return animation;
}

// The record of a simple geometry covering the rectangle at depth z, two
// triangles with white vertices, no material.
inline CGExpSimpleGeometry* MakeGeometryRecord(const char16_t* name, float left, float top, float right,
                                               float bottom, float z) {
    auto* mesh = new TVFG();
    const CVertexCT1 a{left, top, z, 0xFFFFFFFFu, 0.0f, 0.0f};
    const CVertexCT1 b{right, top, z, 0xFFFFFFFFu, 1.0f, 0.0f};
    const CVertexCT1 c{right, bottom, z, 0xFFFFFFFFu, 1.0f, 1.0f};
    const CVertexCT1 d{left, bottom, z, 0xFFFFFFFFu, 0.0f, 1.0f};
    mesh->GetFaces().AppendValue(CTVFGFace_{{a, b, c}});
    mesh->GetFaces().AppendValue(CTVFGFace_{{a, c, d}});
    auto* record = new CGExpSimpleGeometry();
    record->SetName(name);
    record->SetMesh(mesh);
    mesh->Release();
    return record;
}

// A drawable geometry over the rectangle (count 1).
inline CGExpSimpleGeometryR* MakeGeometry(CGERenderer* renderer, const char16_t* name, float left, float top,
                                          float right, float bottom, float z = 0.0f) {
    CGExpSimpleGeometry* record = MakeGeometryRecord(name, left, top, right, bottom, z);
    CGExpSimpleGeometryR* geometry = CGExpSimpleGeometryR::CreateFromGeometry(record, renderer, false);
    record->Release();
    return geometry;
}

// Little-endian segments of hand-made records.
inline void PutInt(std::vector<uint8_t>& out, int32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
}
inline void PutFloat(std::vector<uint8_t>& out, float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    PutInt(out, static_cast<int32_t>(bits));
}
inline void PutVector(std::vector<uint8_t>& out, float x, float y, float z) {
    PutFloat(out, x);
    PutFloat(out, y);
    PutFloat(out, z);
}
inline void PutString(std::vector<uint8_t>& out, const std::string& text) {
    PutInt(out, static_cast<int32_t>(text.size()));
    for (const char c : text) {
        out.push_back(static_cast<uint8_t>(c));
        out.push_back(0);
    }
}

// How many times a text occurs in another.
inline int CountOf(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

// A memory file holding the bytes, at its start.
inline void Fill(CGMemFile& file, const std::vector<uint8_t>& bytes) {
    if (!bytes.empty()) file.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    file.Seek(0, FILE_BEGIN);
}

using testing_support::Bytes;

}  // namespace KV3::spritetest
