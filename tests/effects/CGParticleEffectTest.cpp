#include <gtest/gtest.h>

#include <vector>

#include "effects/CGEffectContainer.h"
#include "effects/CGParticleEffect.h"
#include "effects/particles/C3StateParticleSystem.h"
#include "effects/particles/CGCompositeParticleSystem.h"
#include "effects/particles/CGPSParticleSource.h"
#include "platform/os/Random.h"
#include "render/CGExpMaterial.h"
#include "tests/effects/EffectKindsTestSupport.h"
#include "tests/render/MaterialTestSupport.h"

namespace KV3 {
namespace {

using namespace kindtest;

class ParticleEffectTest : public ::testing::Test {
protected:
    void SetUp() override { renderer.p = new CGERenderer(); }

    // A particle effect on the renderer holding the system.
    template <class Kind = CGParticleEffect>
    Kind* MakeEffect(CParticleSystem* system) {
        auto* effect = new Kind();
        effect->SetContext(renderer.get(), nullptr, nullptr);
        effect->SetSystem(system);
        return effect;
    }

    Ref<CGERenderer> renderer;
};

void ExpectContext(const FiredEvent& event, int32_t kind, float x, float y, float z) {
    ASSERT_TRUE(event.context.has_value()) << event.name;
    EXPECT_EQ(event.context->kind, kind) << event.name;
    EXPECT_EQ(event.context->x, x) << event.name;
    EXPECT_EQ(event.context->y, y) << event.name;
    EXPECT_EQ(event.context->z, z) << event.name;
}

// Births fire "OnBornParticle" (context 4), deaths "OnDeadParticle" (3), at
// the particles' positions; the end of the system pauses the effect and
// fires "OnDeadPS" (2, the effect's position) once.
TEST_F(ParticleEffectTest, ParticleEventsBecomeNamedEventsAndTheEndPausesTheEffectOnce) {
    Ref<CGeneralParticleSystem> system(MakeFiniteSystem(renderer.get(), 2, 0.05f));
    Tree effect(MakeEffect<Recording<CGParticleEffect>>(system.get()));
    effect->SetMoveEmitterPos(true);
    effect->SetPos({5.0f, 6.0f, 7.0f});

    effect->Update(0.02f);
    ASSERT_EQ(effect->fired_.size(), 2u);
    for (const FiredEvent& event : effect->fired_) {
        EXPECT_EQ(event.name, "OnBornParticle");
        ExpectContext(event, kEffectContextBornParticle, 5.0f, 6.0f, 7.0f);
    }
    for (int i = 0; i < 5; ++i) effect->Update(0.02f);
    ASSERT_EQ(effect->fired_.size(), 5u);
    for (size_t i = 2; i < 4; ++i) {
        EXPECT_EQ(effect->fired_[i].name, "OnDeadParticle");
        ExpectContext(effect->fired_[i], kEffectContextDeadParticle, 5.0f, 6.0f, 7.0f);
    }
    EXPECT_EQ(effect->fired_[4].name, "OnDeadPS");
    ExpectContext(effect->fired_[4], kEffectContextDeadPS, 5.0f, 6.0f, 7.0f);
    EXPECT_TRUE(effect->HasFlag(CGEffect::kFlagPaused));
    EXPECT_FALSE(effect->IsAlive());

    effect->SetFlags(effect->GetFlags() | CGEffect::kFlagImmortal);
    EXPECT_TRUE(effect->IsAlive()) << "Immortal";
    effect->SetFlags(effect->GetFlags() & ~CGEffect::kFlagImmortal);

    // Reset rewinds the system; the effect stays paused until played.
    effect->Reset();
    EXPECT_TRUE(effect->IsAlive());
    effect->Update(0.02f);
    EXPECT_EQ(effect->Count("OnBornParticle"), 2) << "still paused";
    effect->Play();
    effect->Update(0.02f);
    EXPECT_EQ(effect->Count("OnBornParticle"), 4);
}

// Only an effect that is visible (or fading) and not a template, not paused
// and with a running system updates it.
TEST_F(ParticleEffectTest, GatesKeepTheSystemStill) {
    struct Case {
        uint32_t flags;
        bool updates;
    };
    const Case cases[] = {
        {CGEffect::kFlagVisible, true},
        {0, false},
        {CGEffect::kFlagVisible | CGEffect::kFlagTemplate, false},
        {CGEffect::kFlagVisible | CGEffect::kFlagPaused, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        Ref<CGeneralParticleSystem> system(MakeFiniteSystem(renderer.get(), 1, 1.0f));
        Tree effect(MakeEffect<Recording<CGParticleEffect>>(system.get()));
        effect->SetFlags(c.flags);
        effect->Update(0.02f);
        EXPECT_EQ(effect->Count("OnBornParticle"), c.updates ? 1 : 0);
    }
}

// With move emitter the system's emitter sits at the effect's world
// position; without it at the origin of the effect's own space.
TEST_F(ParticleEffectTest, EmitterFollowsTheWorldPositionOnlyWithMoveEmitter) {
    for (const bool move : {false, true}) {
        SCOPED_TRACE(move);
        Tree parent(new CGEffectContainer());
        parent->SetPos({100.0f, 0.0f, 0.0f});
        Ref<CGeneralParticleSystem> system(MakeFiniteSystem(renderer.get(), 1, 10.0f));
        system->m_vPos = {-1.0f, -1.0f, -1.0f};
        Ref<CGParticleEffect> effect(MakeEffect(system.get()));
        effect->SetMoveEmitterPos(move);
        effect->SetPos({5.0f, 6.0f, 7.0f});
        ASSERT_TRUE(parent->AddChild(effect.get()));
        effect->Update(0.02f);
        const CGVector3 expected = move ? CGVector3{105.0f, 6.0f, 7.0f} : CGVector3{0.0f, 0.0f, 0.0f};
        EXPECT_EQ(system->m_vPos, expected);
    }
}

TEST_F(ParticleEffectTest, WithoutSystemTheEffectLivesAndDoesNothing) {
    Tree effect(MakeEffect<Recording<CGParticleEffect>>(nullptr));
    EXPECT_TRUE(effect->IsAlive());
    effect->Update(0.02f);
    EXPECT_TRUE(effect->fired_.empty());
    EXPECT_FALSE(effect->HasFlag(CGEffect::kFlagPaused));
    EXPECT_FALSE(effect->Render());
    float z = 0.0f;
    EXPECT_FALSE(effect->HitTest(0.0f, 0.0f, &z));
    CGRect rect;
    EXPECT_FALSE(effect->GetBoundRect(&rect, true));
}

// "EnableBorn" and "DisableBorn" switch the system's births; other commands
// reach the base; sound and clone events are ignored.
TEST_F(ParticleEffectTest, BirthCommandsAreTheKindsOthersGoToTheBase) {
    Ref<CGeneralParticleSystem> system(MakeFiniteSystem(renderer.get(), 1, 1.0f));
    Tree effect(MakeEffect(system.get()));

    Ref<CGCmdEffectEvent> disable(MakeCommand(CGCmdEffectEvent::kCmdDisableBorn));
    effect->ExecuteEvent(disable.get(), nullptr);
    EXPECT_TRUE(disable->IsProcessed());
    EXPECT_FALSE(system->IsParticleBornEnabled());
    Ref<CGCmdEffectEvent> enable(MakeCommand(CGCmdEffectEvent::kCmdEnableBorn));
    effect->ExecuteEvent(enable.get(), nullptr);
    EXPECT_TRUE(enable->IsProcessed());
    EXPECT_TRUE(system->IsParticleBornEnabled());

    Ref<CGCmdEffectEvent> hide(MakeCommand(CGCmdEffectEvent::kCmdHide));
    effect->ExecuteEvent(hide.get(), nullptr);
    EXPECT_TRUE(hide->IsProcessed());
    EXPECT_FALSE(effect->HasFlag(CGEffect::kFlagVisible));

    Ref<CGSoundEffectEvent> sound(new CGSoundEffectEvent());
    effect->ExecuteEvent(sound.get(), nullptr);
    EXPECT_FALSE(sound->IsProcessed());
}

TEST_F(ParticleEffectTest, EventNamesAddTheParticleEventsWithoutHandlers) {
    Tree effect(MakeEffect(nullptr));
    AddCommandHandler(*effect.get(), u"OnDeadParticle", CGCmdEffectEvent::kCmdNone);
    CGStringArray names;
    EXPECT_TRUE(effect->GetEventNames(&names));
    EXPECT_EQ(Names(names),
              (std::vector<std::string>{"OnReset", "OnEffectDead", "OnVisibleOn", "OnVisibleOff", "OnDeadPS",
                                        "OnBornParticle"}));
}

TEST_F(ParticleEffectTest, RecordRoundTripsWithAndWithoutSystem) {
    Ref<CGeneralParticleSystem> system(MakeFiniteSystem(renderer.get(), 5, 2.0f));
    for (const bool withSystem : {true, false}) {
        SCOPED_TRACE(withSystem);
        Tree effect(MakeEffect(withSystem ? system.get() : nullptr));
        effect->SetName(u"sparks");
        effect->SetMoveEmitterPos(true);
        Tree read(RoundTrip(*effect.get(), renderer.get()));
        ASSERT_NE(read.get(), nullptr);
        auto* particle = dynamic_cast<CGParticleEffect*>(read.get());
        ASSERT_NE(particle, nullptr);
        EXPECT_EQ(plat::Utf16ToUtf8(particle->GetName()), "sparks");
        EXPECT_TRUE(particle->GetMoveEmitterPos());
        ASSERT_EQ(particle->PeekSystem() != nullptr, withSystem);
        if (withSystem) {
            auto* general = dynamic_cast<CGeneralParticleSystem*>(particle->PeekSystem());
            ASSERT_NE(general, nullptr);
            EXPECT_EQ(general->m_Params.m_nParticlesCount, 5);
        }
    }
}

// The general system loads a record cut after its first fields with the
// rest at their defaults, so with a system a prefix may load, but never as
// the whole record.
TEST_F(ParticleEffectTest, RecordKitHoldsWithAndWithoutSystem) {
    Ref<CGeneralParticleSystem> system(MakeFiniteSystem(renderer.get(), 5, 2.0f));
    for (CParticleSystem* held :
         {static_cast<CParticleSystem*>(system.get()), static_cast<CParticleSystem*>(nullptr)}) {
        SCOPED_TRACE(held != nullptr);
        Tree effect(MakeEffect(held));
        effect->SetMoveEmitterPos(true);
        kindtest::ExpectEffectRecordKit(*effect.get(), renderer.get(), nullptr, held == nullptr);
    }
}

// A record cut inside the particle system's kind word fails the effect,
// with a log line.
TEST_F(ParticleEffectTest, DamagedSystemFailsTheEffect) {
    LogCapture log;
    Ref<CGeneralParticleSystem> system(MakeFiniteSystem(renderer.get(), 5, 2.0f));
    Tree effect(MakeEffect(system.get()));
    CGMemFile base(256, kReadWrite);
    ASSERT_TRUE(effect->CGEffect::Save(&base));
    CGMemFile whole(256, kReadWrite);
    ASSERT_TRUE(effect->Save(&whole));
    CGMemFile cut(256, kReadWrite);
    // The base record, version, move emitter, present word and half a kind.
    cut.Write(whole.GetData(), base.GetSize(false) + 14);
    cut.Seek(0, FILE_BEGIN);
    EXPECT_EQ(CGEffect::ReadFromStream(&cut, renderer.get(), nullptr, nullptr, true), nullptr);
    EXPECT_NE(log.Text().find("CGParticleEffect::Load() ->> damaged record"), std::string::npos) << log.Text();
}

// Drawing through the sample particle material on the null backend, view
// and projection at the identity so the drawn transform is the world.
class ParticleEffectDrawTest : public kv3test::MaterialTest {
protected:
    CGeneralParticleSystem* MakeDrawnSystem() {
        auto* system = MakeFiniteSystem(renderer.get(), 3, 10.0f);
        kv3test::Counted<CGParticleExpMaterial> record(new CGParticleExpMaterial());
        record->m_pTexDiffuse.Assign(u"diffuse.png");
        kv3test::Counted<CGERMaterial> material(
            CGERMaterial::CreateFromExpMaterial(true, record.get(), renderer.get()));
        system->SetMaterial(material.get());
        system->Update(0.01f, nullptr, nullptr);
        return system;
    }
};

// Without move emitter the particles draw in the effect's transform; with
// it in the world the root captured, so particles already born stay put.
TEST_F(ParticleEffectDrawTest, DrawsInTheEffectTransformOrInTheRootsWorld) {
    for (const bool move : {false, true}) {
        SCOPED_TRACE(move);
        Ref<CGeneralParticleSystem> system(MakeDrawnSystem());
        Tree root(new CGEffectContainer());
        root->SetContext(renderer.get(), nullptr, nullptr);
        root->SetPos({10.0f, 20.0f, 0.0f});
        root->SetAlpha(0.5f);
        Ref<CGParticleEffect> effect(new CGParticleEffect());
        effect->SetSystem(system.get());
        effect->SetMoveEmitterPos(move);
        effect->SetPos({3.0f, 4.0f, 0.0f});
        effect->SetAlpha(0.5f);
        ASSERT_TRUE(root->AddChild(effect.get()));

        renderer->SetViewMatrix(CGMatrix::Identity());
        renderer->SetProjMatrix(CGMatrix::Identity());
        CGMatrix world;
        world.SetTranslation(1.0f, 2.0f, 0.0f);
        renderer->SetWorldMatrix(world);
        ASSERT_TRUE(renderer->BeginScene());
        Device().ClearRecord();
        ASSERT_TRUE(root->Render());

        EXPECT_FALSE(Draws().empty());
        EXPECT_FLOAT_EQ(system->GetAlpha(), 0.25f);
        const std::vector<float> wvp = LastWVP(Device());
        ASSERT_EQ(wvp.size(), 16u);
        EXPECT_FLOAT_EQ(wvp[12], move ? 1.0f : 14.0f);
        EXPECT_FLOAT_EQ(wvp[13], move ? 2.0f : 26.0f);
        EXPECT_TRUE(kv3test::SameMatrix(renderer->GetWorldMatrix(), world)) << "the world matrix is given back";
        ASSERT_TRUE(renderer->EndScene());
    }
}

// The kind's rows of the property interface; the system is made by kind,
// only with a renderer.
TEST_F(ParticleEffectTest, PropertiesListTheEmitterAndMakeSystemsByKind) {
    Tree effect(MakeEffect(nullptr));
    kindtest::ExpectKindRows(*effect.get(), {{u"PS Effect", 1, nullptr},
                                             {u"m_blMoveEmitterPos", 14, u"Move Emitter Position"},
                                             {u"m_pPS", 11, u"Emitter params"},
                                             {u"__PS Effect", 2, nullptr}});
    EXPECT_EQ(effect->GetPropertyClassID(u"m_pPS"), 1);
    EXPECT_EQ(effect->GetObjectKindCount(u"m_pPS"), 4);
    EXPECT_EQ(effect->GetObjectKindByIndex(u"m_pPS", 1), CParticleSystem::GetKindIdByIndex(1));
    ASSERT_TRUE(effect->CreatePropertyObject(u"m_pPS", 0));
    EXPECT_NE(dynamic_cast<CGeneralParticleSystem*>(effect->PeekSystem()), nullptr);
    Tree bare(new CGParticleEffect());
    EXPECT_FALSE(bare->CreatePropertyObject(u"m_pPS", 0)) << "no renderer";
    EXPECT_EQ(bare->PeekSystem(), nullptr);
}

// The system's born area is its draw rect: hit tests take it through the
// local matrix, bound rects through the local or the world matrix.
TEST_F(ParticleEffectTest, HitTestAndBoundsUseTheDrawRect) {
    Ref<CGeneralParticleSystem> system(MakeFiniteSystem(renderer.get(), 1, 1.0f));
    system->m_Params.m_rcBornArea = {-8.0f, -4.0f, 8.0f, 4.0f, 0.0f};
    Tree parent(new CGEffectContainer());
    parent->SetPos({1000.0f, 0.0f, 0.0f});
    Ref<CGParticleEffect> effect(MakeEffect(system.get()));
    effect->SetPos({100.0f, 50.0f, 3.0f});
    effect->SetScale({2.0f, 2.0f, 1.0f});
    ASSERT_TRUE(parent->AddChild(effect.get()));
    float z = 0.0f;
    EXPECT_TRUE(effect->HitTest(116.0f, 58.0f, &z)) << "the corner, borders included";
    EXPECT_EQ(z, 3.0f);
    EXPECT_FALSE(effect->HitTest(117.0f, 50.0f, &z));
    CGRect bounds;
    ASSERT_TRUE(effect->GetBoundRect(&bounds, false));
    EXPECT_EQ(bounds, (CGRect{84.0f, 42.0f, 116.0f, 58.0f, 0.0f}));
    ASSERT_TRUE(effect->GetBoundRect(&bounds, true));
    EXPECT_EQ(bounds, (CGRect{1084.0f, 42.0f, 1116.0f, 58.0f, 0.0f}));
}

// A clone runs a system of its own with the source's parameters.
TEST_F(ParticleEffectTest, CloneHasItsOwnCopyOfTheSystem) {
    Ref<CGeneralParticleSystem> system(MakeFiniteSystem(renderer.get(), 7, 1.0f));
    Tree effect(MakeEffect(system.get()));
    effect->SetMoveEmitterPos(true);
    Tree clone(static_cast<CGParticleEffect*>(effect->Clone()));
    EXPECT_TRUE(clone->GetMoveEmitterPos());
    auto* copy = dynamic_cast<CGeneralParticleSystem*>(clone->PeekSystem());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, system.get());
    EXPECT_EQ(copy->m_Params.m_nParticlesCount, 7);
}

// A tree read from a record starts only what it lacks: each particle
// system it read and that was not reset since (here the sparks of the root
// container, and the composite around a nested system of 16,384 inside a
// path container, played at 1 + 16,383), once; a system reset since keeps
// its play. The effects' own state is not touched: no "OnReset" runs.
TEST_F(ParticleEffectTest, AReadTreeStartsOnlyTheParticleSystemsItReadAndDidNotReset) {
    Tree root(CGEffect::CreateByKind(CGEffect::kKindContainer));
    Ref<CGeneralParticleSystem> sparksSystem(MakeFiniteSystem(renderer.get(), 2, 10.0f));
    Tree sparks(MakeEffect(sparksSystem.get()));
    root->AddChild(sparks.get());
    Tree path(CGEffect::CreateByKind(CGEffect::kKindPathContainer));
    Ref<CGCompositeParticleSystem> composite(new CGCompositeParticleSystem(renderer.get()));
    composite->m_Params.m_nParticlesCount = 1;
    Ref<C3StateParticleSystem> nested(new C3StateParticleSystem(renderer.get()));
    nested->m_Params.m_nParticlesCount = CParticleSystem::kMaxParticles;
    Ref<CGPSParticleSource> source(new CGPSParticleSource());
    source->SetSystem(nested.get());
    composite->AddPaletteSource(source.get());
    Tree trail(MakeEffect(composite.get()));
    path->AddChild(trail.get());
    root->AddChild(path.get());
    AddCommandHandler(*root.get(), u"OnReset", CGCmdEffectEvent::kCmdPause);

    Tree read(RoundTrip(*root.get(), renderer.get()));
    ASSERT_NE(read.get(), nullptr);
    Ref<CGEffect> readSparks(read->GetChild(0));
    Ref<CGEffect> readPath(read->GetChild(1));
    Ref<CGEffect> readTrail(readPath->GetChild(0));
    auto* sparksRead = static_cast<CGeneralParticleSystem*>(static_cast<CGParticleEffect*>(readSparks.get())->PeekSystem());
    auto* trailRead = static_cast<CGCompositeParticleSystem*>(static_cast<CGParticleEffect*>(readTrail.get())->PeekSystem());
    ASSERT_TRUE(sparksRead->IsReadAndNotReset());
    ASSERT_TRUE(trailRead->IsReadAndNotReset());
    EXPECT_EQ(trailRead->GetParticleCount(), 0) << "a system read holds no particles";
    sparksRead->Reset();
    sparksRead->RunSteps(2, 0.25f);
    const float age = sparksRead->GetParticle(0).fAge;
    ASSERT_GT(age, 0.0f);

    read->StartReadParticles();
    EXPECT_FALSE(read->HasFlag(CGEffect::kFlagPaused)) << "\"OnReset\" ran";
    EXPECT_EQ(sparksRead->GetParticle(0).fAge, age) << "a system reset since the read keeps its play";
    EXPECT_FALSE(trailRead->IsReadAndNotReset());
    ASSERT_EQ(trailRead->GetParticleCount(), 1);
    auto* first = static_cast<CGPSParticleSource*>(trailRead->GetParticle(0).pSource);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->PeekSystem()->GetParticleCount(), CParticleSystem::kMaxParticles - 1);
}

}  // namespace
}  // namespace KV3
