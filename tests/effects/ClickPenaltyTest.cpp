// The application's click-penalty effect end to end: written with the
// engine's own writers, opened by Effect_LoadClickPenalty under its plain
// name, scrambled and under its disguised name, played and drawn, with its
// "Complete" command reaching the host.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "effects/CGEffectContainer.h"
#include "effects/CGParticleEffect.h"
#include "effects/CGStaticEffect.h"
#include "foundation/CGDiskFile.h"
#include "foundation/DataFiles.h"
#include "platform/gfx/Driver.h"
#include "render/CGERMaterial.h"
#include "tests/effects/EffectKindsTestSupport.h"

namespace KV3 {
namespace {

using kindtest::FakeHost;
using kindtest::Ref;
using kindtest::Tree;

constexpr const char16_t* kFileName = u"ClickPenalty.fx";

// Writes and loads the click-penalty effect in the test's data folder (its
// "loc" subfolder is the search folder).
class ClickPenaltyTest : public kv3test::MaterialTest {
protected:
    // The penalty: a container whose particle child (two short-lived
    // particles) ends soon, and a static quad over pixels 4..11 that stays;
    // when the particle child has died and is removed, the container's
    // "OnEffectDead" handler sends "Complete" to the host.
    CGEffectContainer* MakePenalty() {
        auto* root = new CGEffectContainer();
        root->SetName(u"penalty");
        kindtest::AddCommandHandler(*root, u"OnEffectDead", CGCmdEffectEvent::kCmdComplete,
                                    CGEffectEvent::kHandlerToExternal);

        Ref<CGeneralParticleSystem> system(kindtest::MakeFiniteSystem(renderer.get(), 2, 0.1f));
        kv3test::Counted<CGParticleExpMaterial> record(new CGParticleExpMaterial());
        record->m_pTexDiffuse.Assign(u"diffuse.png");
        kv3test::Counted<CGERMaterial> material(
            CGERMaterial::CreateFromExpMaterial(true, record.get(), renderer.get()));
        system->SetMaterial(material.get());
        Ref<CGParticleEffect> particles(new CGParticleEffect());
        particles->SetName(u"sparks");
        particles->SetSystem(system.get());
        particles->SetPos({24.0f, 24.0f, 0.0f});
        root->AddChild(particles.get());

        Ref<CGStaticEffect> plate(new CGStaticEffect());
        plate->SetName(u"plate");
        Ref<CGExpSimpleGeometryR> quad(kindtest::MakeQuad(renderer.get(), 3.5f, 3.5f, 11.5f, 11.5f));
        plate->AddGeometry(quad.get());
        root->AddChild(plate.get());
        return root;
    }

    // Saves the penalty under the name in the search folder, scrambled or not.
    void WritePenalty(const std::u16string& name, bool scrambled) {
        Tree penalty(MakePenalty());
        CGDiskFile file;
        file.SetScrambled(scrambled);
        const std::u16string path = folder.Sub16("loc/") + name;
        ASSERT_TRUE(file.Create(path.c_str(), GENERIC_WRITE));
        ASSERT_TRUE(penalty->Save(&file));
        file.Close();
    }

    void RemovePenaltyFiles() {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Sub("loc"), error)) {
            std::filesystem::remove(entry.path(), error);
        }
    }

    // Ticks and draws the loaded penalty until the host hears "Complete";
    // the draw calls of the first frame.
    size_t Play(CGEffect& penalty, FakeHost& host) {
        penalty.SetExternalHandler(&host);
        penalty.CreateVBs();
        penalty.Reset();
        size_t firstDraws = 0;
        for (int frame = 0; frame < 20 && host.commands.empty(); ++frame) {
            penalty.Tick(0.05f);
            EXPECT_TRUE(renderer->BeginScene());
            Device().ClearRecord();
            EXPECT_TRUE(penalty.Render());
            if (frame == 0) firstDraws = Draws().size();
            EXPECT_TRUE(renderer->EndScene());
        }
        return firstDraws;
    }
};

TEST_F(ClickPenaltyTest, LoadsPlainScrambledAndDisguisedAndCompletesOnTheHost) {
    const std::u16string disguised = FileNameMap_GetDisguisedName(kFileName);
    ASSERT_NE(disguised, kFileName) << "the table disguises .fx files";
    struct Case {
        const char* label;
        std::u16string name;
        bool scrambled;
    };
    const Case cases[] = {{"plain", kFileName, false}, {"scrambled", kFileName, true}, {"disguised", disguised, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RemovePenaltyFiles();
        WritePenalty(c.name, c.scrambled);
        FakeHost host;
        {
            Tree penalty(Effect_LoadClickPenalty(renderer.get()));
            ASSERT_NE(penalty.get(), nullptr);
            EXPECT_EQ(plat::Utf16ToUtf8(penalty->GetName()), "penalty");
            ASSERT_EQ(penalty->GetChildCount(), 2);
            EXPECT_GT(Play(*penalty.get(), host), 0u) << "the first frame draws";
            ASSERT_EQ(host.commands, std::vector<int32_t>{CGCmdEffectEvent::kCmdComplete});
            EXPECT_EQ(host.sources, std::vector<CGEffect*>{penalty.get()});
            ASSERT_EQ(penalty->GetChildCount(), 1) << "the ended particle effect was removed";
            Ref<CGEffect> plate(penalty->GetChild(0));
            EXPECT_EQ(plat::Utf16ToUtf8(plate->GetName()), "plate");
            EXPECT_TRUE(penalty->IsAlive());
        }
        EXPECT_EQ(host.detached, 1) << "clearing the root detaches the host";
    }
}

TEST_F(ClickPenaltyTest, MissingFileGivesNoEffect) {
    RemovePenaltyFiles();
    EXPECT_EQ(Effect_LoadClickPenalty(renderer.get()), nullptr);
}

// The same file drawn for real on OpenGL into a 32 x 32 target: the plate
// covers pixels 4..11 and the particles sit around (24, 24).
class ClickPenaltyGlTest : public ClickPenaltyTest {
protected:
    static constexpr int32_t kSize = 32;

    void SetUp() override {
        ClickPenaltyTest::SetUp();
        if (HasFatalFailure()) return;
        UseGlPixelWindow(kSize, kSize);
        if (IsSkipped()) return;
        plat::gfx::DriverOptions gl = options;
        gl.recording = true;
        Remake(gl);
        ASSERT_EQ(renderer->GetClientSize(), (CGERSize{kSize, kSize}));
    }

    uint32_t Pixel(const std::vector<uint32_t>& pixels, int x, int y) const {
        return pixels[static_cast<size_t>(y) * kSize + x] & 0x00FFFFFFu;
    }
};

TEST_F(ClickPenaltyGlTest, DrawsPixelsWhereThePenaltyIs) {
    RemovePenaltyFiles();
    WritePenalty(kFileName, true);
    Tree penalty(Effect_LoadClickPenalty(renderer.get()));
    ASSERT_NE(penalty.get(), nullptr);
    penalty->CreateVBs();
    penalty->Reset();
    penalty->Tick(0.02f);
    ASSERT_TRUE(renderer->ClearBackBuffer(1.0f));
    ASSERT_TRUE(renderer->BeginScene());
    ASSERT_TRUE(renderer->ApplyTransforms());
    ASSERT_TRUE(penalty->Render());
    ASSERT_TRUE(renderer->EndScene());
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(Device().ReadBackBuffer(&pixels));
    ASSERT_EQ(pixels.size(), size_t{kSize} * kSize);
    EXPECT_TRUE(kv3test::NearColour(Pixel(pixels, 4, 4), 0x336699u, 2));
    EXPECT_TRUE(kv3test::NearColour(Pixel(pixels, 11, 11), 0x336699u, 2));
    EXPECT_NE(Pixel(pixels, 24, 24), 0u) << "the particles";
    EXPECT_EQ(Pixel(pixels, 2, 30), 0u) << "nothing drawn there";
    EXPECT_EQ(Pixel(pixels, 12, 4), 0u) << "right of the plate";
}

}  // namespace
}  // namespace KV3
