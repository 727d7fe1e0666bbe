// Every particle-system kind and every effect kind, as made and with one
// colour key, is written, read back and written again: the two records must
// be the same bytes, so nothing a writer leaves in its default state (an
// empty key track above all) is refused or changed by the reader.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "effects/particles/CExtParticleSystem.h"
#include "effects/CGEffect.h"
#include "effects/CGParticleEffect.h"
#include "effects/particles/CParticleSystem.h"
#include "foundation/CGMemFile.h"
#include "render/CGERenderer.h"
#include "tests/effects/EffectKindsTestSupport.h"
#include "tests/support/MemFileKit.h"

namespace KV3 {
namespace {

using kindtest::kReadWrite;
using kindtest::Ref;
using kindtest::Tree;

using testing_support::Bytes;

std::vector<uint8_t> SystemRecord(CParticleSystem* system) {
    CGMemFile file(256, kReadWrite);
    EXPECT_TRUE(CParticleSystem::WriteToStream(system, &file));
    return Bytes(file);
}

std::vector<uint8_t> EffectRecord(CGEffect& effect) {
    CGMemFile file(256, kReadWrite);
    EXPECT_TRUE(effect.Save(&file));
    return Bytes(file);
}

// The system's record read back whole and written again.
void ExpectSystemRoundTrip(CParticleSystem* system, CGERenderer* renderer) {
    const std::vector<uint8_t> first = SystemRecord(system);
    CGMemFile file(256, kReadWrite);
    file.Write(first.data(), static_cast<uint32_t>(first.size()));
    file.Seek(0, FILE_BEGIN);
    Ref<CParticleSystem> read(CParticleSystem::ReadFromStream(&file, renderer, false));
    ASSERT_NE(read.get(), nullptr);
    EXPECT_EQ(file.Tell(), file.GetSize(false)) << "the whole record is read";
    EXPECT_EQ(SystemRecord(read.get()), first);
}

void ExpectEffectRoundTrip(CGEffect& effect, CGERenderer* renderer) {
    const std::vector<uint8_t> first = EffectRecord(effect);
    Tree<CGEffect> read(kindtest::RoundTrip(effect, renderer));
    ASSERT_NE(read.get(), nullptr);
    EXPECT_EQ(EffectRecord(*read.get()), first);
}

// The extended kind with one key in its colour track; other kinds as made.
CParticleSystem* MakeSystem(int32_t kind, bool oneKey, CGERenderer* renderer) {
    CParticleSystem* system = CParticleSystem::CreateByKind(kind, renderer);
    if (oneKey && kind == CParticleSystem::kKindExtended) {
        static_cast<CExtParticleSystem*>(system)->m_Params.m_vColorLine.Insert(0.5f, CGColor{1.0f, 0.5f, 0.25f, 1.0f});
    }
    return system;
}

class DefaultRecordRoundTrip : public ::testing::Test {
protected:
    void SetUp() override { renderer.p = new CGERenderer(); }
    Ref<CGERenderer> renderer;
};

TEST_F(DefaultRecordRoundTrip, EveryParticleSystemKindKeepsItsBytes) {
    for (const bool oneKey : {false, true}) {
        for (int32_t kind = 0; kind < CParticleSystem::kKindCount; ++kind) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << (oneKey ? " with one key" : " as made"));
            Ref<CParticleSystem> system(MakeSystem(kind, oneKey, renderer.get()));
            ASSERT_NE(system.get(), nullptr);
            ExpectSystemRoundTrip(system.get(), renderer.get());
        }
    }
}

TEST_F(DefaultRecordRoundTrip, EveryEffectKindKeepsItsBytes) {
    for (int32_t kind = 0; kind < CGEffect::kKindCount; ++kind) {
        SCOPED_TRACE(kind);
        Tree<CGEffect> effect(CGEffect::CreateByKind(kind));
        ASSERT_NE(effect.get(), nullptr);
        ExpectEffectRoundTrip(*effect.get(), renderer.get());
    }
}

// A particle effect holding each system kind: an extended system as made
// (empty colour track) is what effect files hold.
TEST_F(DefaultRecordRoundTrip, AParticleEffectKeepsTheBytesOfEverySystemKind) {
    for (const bool oneKey : {false, true}) {
        for (int32_t kind = 0; kind < CParticleSystem::kKindCount; ++kind) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << (oneKey ? " with one key" : " as made"));
            Tree<CGParticleEffect> effect(new CGParticleEffect());
            Ref<CParticleSystem> system(MakeSystem(kind, oneKey, renderer.get()));
            effect->SetSystem(system.get());
            ExpectEffectRoundTrip(*effect.get(), renderer.get());
        }
    }
}

}  // namespace
}  // namespace KV3
