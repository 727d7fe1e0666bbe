#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "platform/gfx/Command.h"
#include "platform/gfx/EffectTypes.h"
#include "render/CGExpGeometry.h"
#include "render/CGExpMaterial.h"
#include "render/TVFG.h"
#include "tests/render/TextureTestSupport.h"
#include "tests/support/Counted.h"

namespace kv3test {

// The effect files of the sample data (data/csh).
inline std::filesystem::path EffectSourceFolder() {
    const char* data = std::getenv("KV3_TEST_DATA");
    return std::filesystem::path(data != nullptr ? data : "data") / "csh";
}

// A triangle with one colour, its corners at (x, y), (x + w, y), (x, y + h).
inline KV3::CTVFGFace_ Triangle(float x, float y, float w, float h, float z, uint32_t color) {
    KV3::CTVFGFace_ face;
    face.v[0] = {x, y, z, color, 0.0f, 0.0f};
    face.v[1] = {x + w, y, z, color, 1.0f, 0.0f};
    face.v[2] = {x, y + h, z, color, 0.0f, 1.0f};
    return face;
}

// The two faces (clockwise on the screen) of a textured rectangle.
inline void AppendQuad(KV3::TVFG& mesh, float left, float top, float right, float bottom, uint32_t color,
                       float z = 0.0f) {
    const KV3::CVertexCT1 tl{left, top, z, color, 0.0f, 0.0f};
    const KV3::CVertexCT1 tr{right, top, z, color, 1.0f, 0.0f};
    const KV3::CVertexCT1 bl{left, bottom, z, color, 0.0f, 1.0f};
    const KV3::CVertexCT1 br{right, bottom, z, color, 1.0f, 1.0f};
    mesh.GetFaces().AppendValue(KV3::CTVFGFace_{{tl, tr, bl}});
    mesh.GetFaces().AppendValue(KV3::CTVFGFace_{{tr, br, bl}});
}

// A mesh of `count` small distinct triangles with the material (not owned).
inline KV3::TVFG* MeshOfFaces(int32_t count, KV3::CGExpMaterial* material) {
    auto* mesh = new KV3::TVFG();
    for (int32_t i = 0; i < count; ++i) {
        mesh->GetFaces().AppendValue(Triangle(static_cast<float>(i % 32), static_cast<float>(i / 32), 1.0f, 1.0f,
                                              0.0f, 0xFF000000u | static_cast<uint32_t>(i)));
    }
    mesh->SetMaterial(material);
    return mesh;
}

// A simple geometry record holding the mesh (not owned).
inline KV3::CGExpSimpleGeometry* GeometryOf(KV3::TVFG* mesh) {
    auto* geometry = new KV3::CGExpSimpleGeometry();
    geometry->SetName(u"geometry");
    geometry->SetMesh(mesh);
    return geometry;
}

// The effect parameter values the device drew the last pass with (empty
// when no pass began).
inline std::vector<plat::gfx::EffectValue> LastPassValues(const plat::gfx::Device& device) {
    std::vector<plat::gfx::EffectValue> values;
    for (const plat::gfx::Command& command : device.Record()) {
        if (const auto* pass = std::get_if<plat::gfx::cmd::BeginPass>(&command)) values = pass->values;
    }
    return values;
}

inline const plat::gfx::EffectValue* FindValue(const std::vector<plat::gfx::EffectValue>& values,
                                               const std::string& name) {
    for (const plat::gfx::EffectValue& value : values) {
        if (value.name == name) return &value;
    }
    return nullptr;
}

// A renderer on the null backend over a data folder holding the sample
// effect files and a few images:
//   "diffuse.png"  4 x 4, every pixel 0xFF336699
//   "top.png"      8 x 4, every pixel 0xFFFF0000
//   "bottom.png"   16 x 8, every pixel 0xFF0000FF
//   "noise.png"    4 x 4 grey ramp
class MaterialTest : public TextureTest {
protected:
    void SetUp() override {
        TextureTest::SetUp();
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(EffectSourceFolder(), error)) {
            if (entry.path().extension() != ".fxo") continue;
            std::filesystem::copy_file(entry.path(), folder.Path() + "/" + entry.path().filename().string(), error);
        }
        ASSERT_TRUE(folder.Exists("one_tex_common.fxo")) << "no effect files in " << EffectSourceFolder();
        folder.WriteBytes("diffuse.png", PngBytes(4, 4, [](uint32_t, uint32_t) { return 0xFF336699u; }));
        folder.WriteBytes("top.png", PngBytes(8, 4, [](uint32_t, uint32_t) { return 0xFFFF0000u; }));
        folder.WriteBytes("bottom.png", PngBytes(16, 8, [](uint32_t, uint32_t) { return 0xFF0000FFu; }));
        folder.WriteBytes("noise.png", PngBytes(4, 4, [](uint32_t x, uint32_t y) {
                              const uint32_t v = (x * 4 + y) * 16;
                              return 0xFF000000u | v << 16 | v << 8 | v;
                          }));
    }

    // Makes the renderer again with the driver options (for example a
    // lower pixel-shader version).
    void Remake(const plat::gfx::DriverOptions& with) {
        renderer.reset();
        options = with;
        ASSERT_TRUE(Create());
    }

    std::vector<plat::gfx::EffectValue> PassValues() const { return LastPassValues(*renderer->GetDevice()); }
};

}  // namespace kv3test
