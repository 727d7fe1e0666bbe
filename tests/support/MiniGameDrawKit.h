#pragma once
// The mini-games' draw fixture: the material fixture on the null backend,
// looks told apart by their vertex colour, and the colours one render drew.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "render/CGERenderer.h"
#include "render/CGExpMaterial.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/CVertexCT1.h"
#include "render/TVFG.h"
#include "scene/CGLevelObject.h"
#include "tests/render/MaterialTestSupport.h"
#include "tests/support/Counted.h"
#include "tests/support/MiniGameDriver.h"

namespace kv3test {

class MiniGameDrawTest : public MaterialTest {
protected:
    // A square from -half to half about its origin in `color`, textured
    // with "diffuse.png", made for the test's renderer.
    Counted<KV3::CGExpSimpleGeometryR> Look(uint32_t color, float half = 5.0f) {
        Counted<KV3::TVFG> mesh(new KV3::TVFG());
        AppendQuad(*mesh, -half, -half, half, half, color);
        Counted<KV3::CGSimpleExpMaterial> material(new KV3::CGSimpleExpMaterial());
        material->m_pTexDiffuse.Assign(u"diffuse.png");
        mesh->SetMaterial(material.get());
        Counted<KV3::CGExpSimpleGeometry> record(GeometryOf(mesh.get()));
        return Counted<KV3::CGExpSimpleGeometryR>(
            KV3::CGExpSimpleGeometryR::CreateFromGeometry(record.get(), renderer.get(), true));
    }

    // The colour (alpha kept) of the first vertex of each draw that
    // `render` makes in one scene.
    template <class Render>
    std::vector<uint32_t> DrawnArgbOf(Render&& render) {
        EXPECT_TRUE(renderer->BeginScene());
        Device().ClearRecord();
        render();
        EXPECT_TRUE(renderer->EndScene());
        std::vector<uint32_t> colours;
        for (const auto& draw : Draws()) {
            KV3::CVertexCT1 first{};
            std::memcpy(&first, draw.vertices.data(), sizeof first);
            colours.push_back(first.color);
        }
        return colours;
    }

    // The same of one render of the game, which must report success.
    std::vector<uint32_t> DrawnArgb(KV3::CGLevelObject& game) {
        return DrawnArgbOf([&] { EXPECT_TRUE(game.Render(renderer.get())); });
    }
    std::vector<uint32_t> DrawnArgb(MiniGameDriver& play) { return DrawnArgb(*play.get()); }

    // The colour (alpha kept) of each piece of one render of the game: each
    // quad (six vertices) of a triangle list, the first vertex of any other
    // draw. A batch of quad pieces reads as the pieces drawn one by one.
    std::vector<uint32_t> DrawnPiecesArgb(MiniGameDriver& play) {
        EXPECT_TRUE(renderer->BeginScene());
        Device().ClearRecord();
        EXPECT_TRUE(play->Render(renderer.get()));
        EXPECT_TRUE(renderer->EndScene());
        std::vector<uint32_t> colours;
        for (const auto& draw : Draws()) {
            const bool quads = draw.primitive == plat::gfx::PrimitiveType::TriangleList;
            const size_t step = (quads ? 6 : draw.vertices.size() / sizeof(KV3::CVertexCT1)) * sizeof(KV3::CVertexCT1);
            for (size_t at = 0; step > 0 && at + sizeof(KV3::CVertexCT1) <= draw.vertices.size(); at += step) {
                KV3::CVertexCT1 first{};
                std::memcpy(&first, draw.vertices.data() + at, sizeof first);
                colours.push_back(first.color);
            }
        }
        return colours;
    }
    std::vector<uint32_t> DrawnPieces(MiniGameDriver& play) { return Rgb(DrawnPiecesArgb(play)); }

    // The same colours without alpha.
    std::vector<uint32_t> Drawn(KV3::CGLevelObject& game) { return Rgb(DrawnArgb(game)); }
    std::vector<uint32_t> Drawn(MiniGameDriver& play) { return Drawn(*play.get()); }

    static std::vector<uint32_t> Rgb(const std::vector<uint32_t>& colours) {
        std::vector<uint32_t> out;
        for (uint32_t c : colours) out.push_back(c & 0xFFFFFFu);
        return out;
    }

    static int32_t CountOf(const std::vector<uint32_t>& colours, uint32_t colour) {
        int32_t n = 0;
        for (uint32_t c : colours) n += c == colour ? 1 : 0;
        return n;
    }
};

}  // namespace kv3test
