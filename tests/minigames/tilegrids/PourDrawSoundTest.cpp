// The liquid pouring puzzle drawn on the null backend (the liquid up to its
// level, none without capacity) and its two sounds on an offline device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "audio/CGBassSound.h"
#include "render/CGERenderer.h"
#include "render/CVertexCT1.h"
#include "tests/minigames/tilegrids/PourTestSupport.h"
#include "tests/render/MaterialTestSupport.h"
#include "tests/support/OfflineSoundTest.h"

namespace KV3::pourtest {
namespace {

// Renders a puzzle of three bottles on a device that records its draws, then clicks bottles with
// sounds loaded from files the fixture writes. The draw test clears the record inside each scene
// and reads the vertices back from the recorded bytes. The sound test hands over the sound manager
// first, then the file names, then clicks, and asks both sounds whether they are playing.
class PourDrawTest : public kv3test::MaterialTest {};

// Bottles of capacity 4, 0 and -1, each holding 1, in their own colours:
// only the first draws liquid, a quarter of its fill rectangle high.
TEST_F(PourDrawTest, LiquidUpToItsLevelAndNoneWithoutCapacity) {
    ASSERT_TRUE(Create());
    MiniGameDriver play(kKind);
    const float capacities[] = {4.0f, 0.0f, -1.0f};
    const uint32_t colours[] = {0xFF110000u, 0xFF002200u, 0xFF000033u};
    for (int32_t i = 0; i < 3; ++i) {
        play.AddElement(u"m_arrBottles");
        Bottle& bottle = BottleOf(play, i);
        bottle.m_fMaxVolume = capacities[i];
        bottle.m_fCurVolume = 1.0f;
        bottle.m_nColor = colours[i];
    }
    ASSERT_TRUE(renderer->BeginScene());
    Device().ClearRecord();
    EXPECT_TRUE(play->Render(renderer.get()));
    EXPECT_TRUE(renderer->EndScene());
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    const auto& draw = draws[0];
    std::vector<float> ys;
    // The recorded vertices are plain bytes, so each is copied out whole; a remainder shorter than
    // one vertex is not read.
    for (size_t at = 0; at + sizeof(CVertexCT1) <= draw.vertices.size(); at += sizeof(CVertexCT1)) {
        CVertexCT1 vertex{};
        std::memcpy(&vertex, draw.vertices.data() + at, sizeof vertex);
        // The mask drops the alpha; the remaining 0x110000 ties the single draw to the first
        // bottle.
        EXPECT_EQ(vertex.color & 0xFFFFFFu, 0x110000u);
        ys.push_back(vertex.y);
    }
    ASSERT_FALSE(ys.empty());
    // Volume 1 of capacity 4 is a quarter, and a quarter of the default fill rectangle's 128 is
    // 32.
    EXPECT_FLOAT_EQ(*std::max_element(ys.begin(), ys.end()) - *std::min_element(ys.begin(), ys.end()), 32.0f);
    // A hidden bottle draws nothing.
    BottleOf(play, 0).m_blVisible = false;
    ASSERT_TRUE(renderer->BeginScene());
    Device().ClearRecord();
    EXPECT_TRUE(play->Render(renderer.get()));
    EXPECT_TRUE(renderer->EndScene());
    EXPECT_TRUE(Draws().empty());
}

class PourSoundTest : public kv3test::OfflineSoundTest {
protected:
    void SetUp() override {
        OfflineSoundTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked here before going on.
        if (HasFatalFailure()) return;
        WriteSound("pour.wav", {{kv3test::kRate, 0.25f}});
        WriteSound("no.wav", {{kv3test::kRate, 0.5f}});
    }
};

TEST_F(PourSoundTest, RefusalsAndPoursPlayTheirSounds) {
    struct Case {
        const char* what;
        std::vector<BottleSpec> bottles;
        std::vector<int32_t> clicks;
        bool refused;
        bool poured;
    };
    // In the third case the first click is accepted, as 0.000001 is above zero; the refusal comes
    // with the second. Deselecting is neither a refusal nor a pour, so both sounds stay silent.
    const Case cases[] = {
        {"an empty source", {{5, 0}, {5, 0}}, {0}, true, false},
        {"a full destination", {{5, 1}, {5, 5}}, {0, 1}, true, false},
        {"a pour below the smallest amount", {{5, 0.000001f}, {5, 0}}, {0, 1}, true, false},
        {"a pour", {{5, 1}, {5, 0}}, {0, 1}, false, true},
        {"a deselected source", {{5, 1}, {5, 0}}, {0, 0}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MiniGameDriver play = Puzzle(c.bottles);
        // The manager goes in before the names, because setting a name is expected to create its
        // sound at once, as the two asserts below check.
        play->SetResourceContext(nullptr, m_pManager);
        play.Set(u"m_strSndPourFilename", kv3test::FileValue(u"pour.wav"));
        play.Set(u"m_strCantPourSndEffectFilename", kv3test::FileValue(u"no.wav"));
        ASSERT_NE(Of(play).m_pPourSound.Peek(), nullptr);
        ASSERT_NE(Of(play).m_pCantPourSound.Peek(), nullptr);
        // No step follows the clicks: a sound has to start within the click itself.
        for (int32_t i : c.clicks) ClickBottle(play, i);
        EXPECT_EQ(Of(play).m_pCantPourSound->IsPlaying(), c.refused);
        EXPECT_EQ(Of(play).m_pPourSound->IsPlaying(), c.poured);
        play->CleanUp();
        EXPECT_EQ(Of(play).m_pPourSound.Peek(), nullptr);
    }
}

}  // namespace
}  // namespace KV3::pourtest
