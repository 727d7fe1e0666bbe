#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "effects/CGPathEffectContainer.h"
#include "effects/CGStaticEffect.h"
#include "foundation/CEditParamValue.h"
#include "foundation/CGLinearScalarFinction.h"
#include "foundation/CGSplineVectorFunction.h"
#include "foundation/RecordIO.h"
#include "tests/effects/EffectKindsTestSupport.h"

namespace KV3 {
namespace {

using kindtest::Recording;
using kindtest::Ref;
using kindtest::Tree;

constexpr float kTwoPi = 6.2831855f;

// A straight path from `from` to `to`.
CGSplineVectorFunction* MakeLine(const CGVector3& from, const CGVector3& to) {
    auto* path = new CGSplineVectorFunction();
    path->AddKey(from);
    path->AddKey(to);
    return path;
}

// The velocity k x + b over x in [0, maxX].
CGLinearScalarFinction* MakeVelocity(float k, float b, float maxX) {
    auto* velocity = new CGLinearScalarFinction();
    velocity->SetK(k);
    velocity->SetB(b);
    velocity->SetRangeX(0.0f, maxX);
    return velocity;
}

// A path container over a 500-long line along x with one static effect.
struct PathFixture {
    PathFixture(float k, float b, float maxX) : container(new Recording<CGPathEffectContainer>()) {
        Ref<CGSplineVectorFunction> path(MakeLine({0.0f, 0.0f, 0.0f}, {500.0f, 0.0f, 0.0f}));
        Ref<CGLinearScalarFinction> curve(MakeVelocity(k, b, maxX));
        container->SetPath(path.get());
        container->SetVelocity(curve.get());
        effect.p = new CGStaticEffect();
        effect->SetPos({-1.0f, -1.0f, 4.0f});
        container->AddChild(effect.get());
    }
    CGPathEffectContainer::Record& Record() { return *container->PeekRecord(0); }
    void Run(int updates, float dt) {
        for (int i = 0; i < updates; ++i) container->Update(dt);
    }
    Tree<Recording<CGPathEffectContainer>> container;
    Ref<CGStaticEffect> effect;
};

// With correct velocity by path, the whole velocity curve covers the whole
// path: at the curve's last x the effect stands at the path's end.
TEST(PathEffectContainer, CorrectedVelocityReachesThePathEndAtTheCurvesEnd) {
    PathFixture f(0.0f, 1.0f, 2.0f);
    f.container->m_blCorrectVelocityByPath = 1;
    f.Run(4, 0.5f);
    EXPECT_NEAR(f.effect->GetPos().x, 500.0f, 1e-3f);
    EXPECT_EQ(f.effect->GetPos().y, 0.0f);
    EXPECT_EQ(f.effect->GetPos().z, 4.0f) << "z is the effect's own";

    PathFixture plain(0.0f, 1.0f, 2.0f);
    plain.Run(4, 0.5f);
    EXPECT_NEAR(plain.effect->GetPos().x, 2.0f, 1e-4f) << "uncorrected: the integral itself";
}

// The motion time is (elapsed - delay) x time factor; before the curve's
// first x the effect does not move.
TEST(PathEffectContainer, DelayAndTimeFactorShapeTheMotionTime) {
    PathFixture f(0.0f, 100.0f, 10.0f);
    f.Record().m_fDelay = 1.0f;
    f.Record().m_fTimeFactor = 2.0f;
    f.Record().m_fStartLength = 10.0f;
    f.container->m_fVelocityFactor = 0.5f;
    f.Run(2, 0.25f);
    EXPECT_EQ(f.effect->GetPos().x, -1.0f) << "still waiting";
    f.Run(4, 0.25f);
    EXPECT_FLOAT_EQ(f.Record().m_fElapsedTime, 1.5f);
    // t = 1: L = 10 + Integral(1) x 1 x 0.5 = 60.
    EXPECT_NEAR(f.effect->GetPos().x, 60.0f, 1e-3f);
}

// The initialisation turns each effect against the path's direction, the
// first moving update along it.
TEST(PathEffectContainer, UseDirectionTurnsEffectsAgainstThenAlongThePath) {
    PathFixture f(0.0f, 1.0f, 100.0f);
    Ref<CGSplineVectorFunction> down(MakeLine({0.0f, 0.0f, 0.0f}, {300.0f, -400.0f, 0.0f}));
    f.container->SetPath(down.get());
    f.Record().m_fStartLength = 50.0f;
    CEditParamValue on;
    on.SetBool(true);
    ASSERT_TRUE(f.container->SetProperty(u"m_blUseDirection", on)) << "every property change initialises";
    const float angle = kTwoPi - std::acos(0.6f);
    EXPECT_NEAR(f.effect->GetAngleZ(), -angle, 1e-4f);
    EXPECT_NEAR(f.effect->GetPos().x, 30.0f, 1e-3f);
    EXPECT_NEAR(f.effect->GetPos().y, -40.0f, 1e-3f);
    f.container->Update(0.1f);
    EXPECT_NEAR(f.effect->GetAngleZ(), angle, 1e-4f);
}

// A velocity curve whose whole integral is 0 cannot be stretched to the
// path; it moves at factor 1 instead of producing no number.
TEST(PathEffectContainer, ZeroVelocityIntegralMovesAtFactorOne) {
    PathFixture f(1.0f, -1.0f, 2.0f);
    f.container->m_blCorrectVelocityByPath = 1;
    f.Record().m_fStartLength = 100.0f;
    f.Run(2, 0.5f);
    // Integral(1) of x - 1 from 0 is -0.5.
    EXPECT_NEAR(f.effect->GetPos().x, 99.5f, 1e-4f);
    EXPECT_TRUE(std::isfinite(f.effect->GetPos().y));
}

// A controlled effect that dies in its update is announced and its record
// removed; without a velocity curve effects are only updated.
TEST(PathEffectContainer, DeadEffectsAreRemovedWithOnEffectDead) {
    PathFixture f(0.0f, 1.0f, 2.0f);
    f.container->SetVelocity(nullptr);
    Ref<CGStaticEffect> second(new CGStaticEffect());
    f.container->AddChild(second.get());
    Ref<CGCmdEffectEvent> kill(kindtest::MakeCommand(CGCmdEffectEvent::kCmdKill));
    f.effect->ExecuteEvent(kill.get(), nullptr);
    EXPECT_TRUE(f.container->IsAlive()) << "one controlled effect lives";
    f.container->Update(0.5f);
    EXPECT_EQ(f.container->Count("OnEffectDead"), 0) << "an effect dead before the update stays";
    EXPECT_EQ(f.container->GetChildCount(), 2);
    EXPECT_EQ(f.effect->GetPos().x, -1.0f) << "no velocity, no motion";
    EXPECT_EQ(f.Record().m_fElapsedTime, 0.0f);

    second->ExecuteEvent(kill.get(), nullptr);
    EXPECT_FALSE(f.container->IsAlive()) << "all dead";
}

TEST(PathEffectContainer, KillEndsAContainerThatDiesByCommand) {
    PathFixture f(0.0f, 1.0f, 2.0f);
    f.container->m_nDeathMethod = CGPathEffectContainer::kDeathByCommand;
    Ref<CGCmdEffectEvent> kill(kindtest::MakeCommand(CGCmdEffectEvent::kCmdKill));
    f.container->ExecuteEvent(kill.get(), nullptr);
    EXPECT_TRUE(kill->IsProcessed());
    EXPECT_FALSE(f.container->IsAlive());
    f.container->Reset();
    EXPECT_TRUE(f.container->IsAlive());
}

// The record keeps the curves and the records' placement; the elapsed
// times start again at 0 and the effects are placed at their start lengths.
TEST(PathEffectContainer, RecordRoundTripsCurvesAndRecords) {
    PathFixture f(0.0f, 3.0f, 5.0f);
    f.container->m_blUseDirection = 1;
    f.container->m_blCorrectVelocityByPath = 1;
    f.container->m_fVelocityFactor = 2.0f;
    f.container->m_nDeathMethod = CGPathEffectContainer::kDeathByCommand;
    f.Record().m_fStartLength = 120.0f;
    f.Record().m_fDelay = 0.5f;
    f.Record().m_fTimeFactor = 3.0f;
    f.Run(2, 0.5f);
    ASSERT_GT(f.Record().m_fElapsedTime, 0.0f);
    Tree read(kindtest::RoundTrip(*f.container.get(), nullptr));
    auto* path = dynamic_cast<CGPathEffectContainer*>(read.get());
    ASSERT_NE(path, nullptr);
    EXPECT_TRUE(path->m_blUseDirection);
    EXPECT_TRUE(path->m_blCorrectVelocityByPath);
    EXPECT_EQ(path->m_fVelocityFactor, 2.0f);
    EXPECT_EQ(path->m_nDeathMethod, CGPathEffectContainer::kDeathByCommand);
    ASSERT_NE(path->PeekPath(), nullptr);
    EXPECT_NEAR(path->PeekPath()->GetLength(), 500.0f, 1e-3f);
    ASSERT_NE(path->PeekVelocity(), nullptr);
    ASSERT_EQ(path->GetChildCount(), 1);
    const CGPathEffectContainer::Record& record = *path->PeekRecord(0);
    EXPECT_EQ(record.m_fStartLength, 120.0f);
    EXPECT_EQ(record.m_fDelay, 0.5f);
    EXPECT_EQ(record.m_fTimeFactor, 3.0f);
    EXPECT_EQ(record.m_fElapsedTime, 0.0f);
    Ref<CGEffect> effect(path->GetChild(0));
    EXPECT_EQ(effect->PeekParent(), path);
    EXPECT_NEAR(effect->GetPos().x, 120.0f, 1e-3f) << "placed by the initialisation";
}

// The curves and a record with its effect. Loading places the effects
// anew, so the kit starts from a container that was loaded once.
TEST(PathEffectContainer, RecordKitHoldsWithCurvesAndRecords) {
    PathFixture f(0.0f, 3.0f, 5.0f);
    f.container->m_blUseDirection = 1;
    f.Record().m_fStartLength = 120.0f;
    Tree<CGEffect> loaded(kindtest::RoundTrip(*f.container.get(), nullptr));
    ASSERT_NE(loaded.get(), nullptr);
    kindtest::ExpectEffectRecordKit(*loaded.get(), nullptr);
}

// A record whose effect is absent stays in the list as a child without an
// effect: it is skipped, cannot be removed, and finds nothing.
TEST(PathEffectContainer, RecordWithoutEffectStaysAndIsSkipped) {
    Tree empty(new CGPathEffectContainer());
    CGMemFile file(256, kindtest::kReadWrite);
    ASSERT_TRUE(empty->CGEffect::Save(&file));
    CGFile& f = file;
    ASSERT_TRUE(Record_WriteInt32(f, 1) && Record_WriteInt32(f, 1));
    // The record: version, start length, elapsed time, time factor, delay, no effect.
    ASSERT_TRUE(Record_WriteInt32(f, 1) && Record_WriteFloat(f, 0.0f) && Record_WriteFloat(f, 0.0f) &&
                Record_WriteFloat(f, 1.0f) && Record_WriteFloat(f, 0.0f) && Record_WritePresentFlag(f, false));
    // Death method, alive, no path, no velocity, use direction, correct velocity, factor.
    ASSERT_TRUE(Record_WriteInt32(f, 0) && Record_WriteBool(f, true) && Record_WritePresentFlag(f, false) &&
                Record_WritePresentFlag(f, false) && Record_WriteBool(f, false) && Record_WriteBool(f, false) &&
                Record_WriteFloat(f, 1.0f));
    file.Seek(0, FILE_BEGIN);
    Tree read(CGEffect::ReadFromStream(&file, nullptr, nullptr, nullptr, true));
    auto* path = dynamic_cast<CGPathEffectContainer*>(read.get());
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(path->GetChildCount(), 1);
    EXPECT_EQ(path->GetChild(0), nullptr);
    EXPECT_EQ(path->IndexOfChild(nullptr), -1);
    EXPECT_FALSE(path->RemoveChildAt(0));
    path->Update(0.1f);
    EXPECT_FALSE(path->IsAlive()) << "no controlled effect lives";
    EXPECT_EQ(path->GetChildCount(), 1);
}

// A clone shares the curves and holds clones of the effects with the
// records' placement.
TEST(PathEffectContainer, CloneSharesCurvesAndClonesEffects) {
    PathFixture f(0.0f, 1.0f, 2.0f);
    f.Record().m_fStartLength = 7.0f;
    f.Record().m_fDelay = 0.25f;
    f.Run(1, 0.5f);
    Tree clone(static_cast<CGPathEffectContainer*>(f.container->Clone()));
    EXPECT_EQ(clone->PeekPath(), f.container->PeekPath());
    EXPECT_EQ(clone->PeekVelocity(), f.container->PeekVelocity());
    ASSERT_EQ(clone->GetChildCount(), 1);
    const CGPathEffectContainer::Record& record = *clone->PeekRecord(0);
    EXPECT_EQ(record.m_fStartLength, 7.0f);
    EXPECT_EQ(record.m_fDelay, 0.25f);
    EXPECT_EQ(record.m_fElapsedTime, 0.5f);
    Ref<CGEffect> effect(clone->GetChild(0));
    EXPECT_NE(effect.get(), f.effect.get());
    EXPECT_EQ(effect->PeekParent(), clone.get());
}

TEST(PathEffectContainer, RecordsAreReflected) {
    PathFixture f(0.0f, 1.0f, 2.0f);
    EXPECT_EQ(f.container->GetPropertyCount(), 26);
    EXPECT_EQ(f.container->GetArraySize(u"m_arrEffects"), 1);
    CEditParamValue value;
    ASSERT_TRUE(f.container->GetArrayElement(u"m_arrEffects", 0, value));
    CEditParams* record = value.m_Object.Peek();
    ASSERT_EQ(record, &f.Record());
    EXPECT_EQ(record->GetPropertyCount(), 6);
    EXPECT_EQ(record->GetPropertyType(u"Controller"), 0);
    CEditParamValue delay;
    delay.SetFloat(1.5f);
    EXPECT_TRUE(record->SetProperty(u"m_fDelay", delay));
    EXPECT_EQ(f.Record().m_fDelay, 1.5f);
    delay.SetInt(2);
    EXPECT_FALSE(record->SetProperty(u"m_fDelay", delay)) << "floats only";
    EXPECT_FALSE(record->SetProperty(u"m_pEffect", value)) << "read only";
    EditParamsConformanceOptions options;
    options.allowUntypedNames = true;
    ExpectEditParamsConformance(*record, options);
    EXPECT_TRUE(f.container->CreatePropertyObject(u"m_pVelocity", CGBaseScalarFunction::kKindSpline));
    EXPECT_NE(f.container->PeekVelocity(), nullptr);
}

// The kind's rows; both curve properties offer their two kinds by index and
// a kind no factory makes for any other index.
TEST(PathEffectContainer, PropertiesListTheMotionFields) {
    PathFixture f(0.0f, 1.0f, 2.0f);
    kindtest::ExpectKindRows(*f.container.get(), {{u"PathContainer properties", 1, nullptr},
                                                  {u"m_nDeathMethod", 12, u"DeathMethod"},
                                                  {u"m_blUseDirection", 14, u"Use Direction"},
                                                  {u"m_blCorrectVelocityByPath", 14, u"CorrectVelocityByPath"},
                                                  {u"m_fVelocityFactor", 4, u"VelocityFactor"},
                                                  {u"m_pVelocity", 11, u"Velocity"},
                                                  {u"m_pPath", 11, u"Path Function"},
                                                  {u"m_arrEffects", 19, u"Controlled Effects"},
                                                  {u"cmd_init", 16, u"Init"},
                                                  {u"__PathContainer properties", 2, nullptr}});
    EXPECT_EQ(plat::Utf16ToUtf8(f.container->GetEditorKind(u"m_pVelocity")), "CEditParams_ScalarFunction");
    EXPECT_EQ(plat::Utf16ToUtf8(f.container->GetEditorKind(u"m_pPath")), "CEditParams_TimeFunction");
    for (const char16_t* curve : {u"m_pVelocity", u"m_pPath"}) {
        SCOPED_TRACE(plat::Utf16ToUtf8(curve));
        EXPECT_EQ(f.container->GetObjectKindCount(curve), 2);
        EXPECT_EQ(f.container->GetObjectKindByIndex(curve, 0), 0);
        EXPECT_EQ(f.container->GetObjectKindByIndex(curve, 1), 1);
        EXPECT_EQ(f.container->GetObjectKindByIndex(curve, 2), 3);
        EXPECT_EQ(f.container->GetObjectKindByIndex(curve, -1), 3);
    }
}

// A static effect that a number of updates kill.
class Mortal : public CGStaticEffect {
public:
    explicit Mortal(int life) : m_life(life) {}
    void Update(float dt) override {
        ++m_updates;
        CGStaticEffect::Update(dt);
    }
    bool IsAlive() override { return m_updates < m_life; }
    int m_updates = 0;

private:
    int m_life;
};

// An effect that dies in its update is announced once, its record removed
// and the effect not moved; the others still move.
TEST(PathEffectContainer, EffectDyingInItsUpdateIsRemovedWithOnEffectDead) {
    PathFixture f(0.0f, 1.0f, 2.0f);
    Ref<Mortal> mortal(new Mortal(1));
    mortal->SetPos({-5.0f, -5.0f, 0.0f});
    ASSERT_TRUE(f.container->InsertChild(0, mortal.get()));
    f.container->Update(0.5f);
    EXPECT_EQ(mortal->m_updates, 1);
    EXPECT_EQ(f.container->Count("OnEffectDead"), 1);
    ASSERT_EQ(f.container->GetChildCount(), 1);
    EXPECT_EQ(f.container->IndexOfChild(f.effect.get()), 0);
    EXPECT_EQ(mortal->PeekParent(), nullptr);
    EXPECT_EQ(mortal->GetPos().x, -5.0f) << "a dead effect is not moved";
    EXPECT_NEAR(f.effect->GetPos().x, 0.5f, 1e-4f);
}

}  // namespace
}  // namespace KV3
