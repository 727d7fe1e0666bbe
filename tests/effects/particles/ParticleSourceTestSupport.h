#pragma once
#include <gtest/gtest.h>

#include <variant>
#include <vector>

#include "foundation/CGMatrix.h"
#include "platform/gfx/Command.h"
#include "platform/gfx/Device.h"
#include "render/CGERenderer.h"
#include "render/CGExpGeometry.h"
#include "render/CGExpMaterial.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/TVFG.h"
#include "tests/render/MaterialTestSupport.h"

namespace KV3::sourcetest {

// A drawable 10 x 10 quad with a simple material over "diffuse.png" (one of
// the images of kv3test::MaterialTest), device resources made (count 1).
inline CGExpSimpleGeometryR* MakeMaterialQuad(CGERenderer* renderer) {
    auto* mesh = new TVFG();
    kv3test::AppendQuad(*mesh, 0.0f, 0.0f, 10.0f, 10.0f, 0xFFFFFFFFu);
    auto* material = static_cast<CGSimpleExpMaterial*>(CGExpMaterial::Create(CGExpMaterial::kTypeSimple));
    material->m_pTexDiffuse.Assign(u"diffuse.png");
    mesh->SetMaterial(material);
    material->Release();
    CGExpSimpleGeometry* record = kv3test::GeometryOf(mesh);
    mesh->Release();
    CGExpSimpleGeometryR* geometry = CGExpSimpleGeometryR::CreateFromGeometry(record, renderer, true);
    record->Release();
    return geometry;
}

// One material pass as the device recorded it: the world-view-projection
// matrix and the forced colour the pass drew with.
struct SPassDraw {
    CGMatrix wvp;
    std::vector<float> rgba;
};

// The first pass of every draw through a simple material, in order.
inline std::vector<SPassDraw> FirstPasses(const plat::gfx::Device& device) {
    std::vector<SPassDraw> out;
    for (const plat::gfx::Command& command : device.Record()) {
        const auto* pass = std::get_if<plat::gfx::cmd::BeginPass>(&command);
        if (!pass || pass->pass != 0) continue;
        SPassDraw draw;
        const plat::gfx::EffectValue* wvp = kv3test::FindValue(pass->values, "g_mtrxWVP");
        const plat::gfx::EffectValue* rgba = kv3test::FindValue(pass->values, "g_vForcedRGBA");
        if (wvp && wvp->floats.size() == 16) {
            for (int i = 0; i < 16; ++i) draw.wvp.m[i / 4][i % 4] = wvp->floats[i];
        }
        if (rgba) draw.rgba = rgba->floats;
        out.push_back(draw);
    }
    return out;
}

}  // namespace KV3::sourcetest
