/*
 * An animation effect is driven through updates, records, drawing and cloning, with the results
 * read back through its getters and recorded events. Most cases start from MakeEffect, whose
 * animation lasts 0.2 s, so the update steps in each test are chosen against that length. The
 * record tests save into memory files, sometimes alter the bytes, and read them back through
 * CGEffect::ReadFromStream. The drawing test needs an open scene, which its fixture sets up first.
 */
#include <gtest/gtest.h>

#include <vector>

#include "effects/CGAnimEffect.h"
#include "effects/CGEffectContainer.h"
#include "tests/effects/EffectKindsTestSupport.h"
#include "tests/effects/sprites/SpriteTestSupport.h"

namespace KV3 {
namespace {

using kindtest::FiredEvent;
using kindtest::Recording;
using kindtest::Ref;
using kindtest::Tree;

using RecordingAnim = Recording<CGAnimEffect>;

// An animation effect playing an animation of two 0.1 s frames.
RecordingAnim* MakeEffect(int32_t animationFlags, int32_t maxLifeCycles) {
    auto* effect = new RecordingAnim();
    // The local Ref lets go on return, so the effect must hold the animation itself. It shares
    // this object rather than copying it: the drawing test below reads the effect's alpha back
    // from the animation it passed in.
    Ref<CGSpriteAnimation> animation(spritetest::MakeAnimation({0.1f, 0.1f}, animationFlags));
    effect->SetAnimation(animation.get());
    effect->SetMaxLifeCycles(maxLifeCycles);
    return effect;
}

// The edge case of the life cycles: a non-looped animation ends once and
// stays in its cycle-ended state, so every later update counts a cycle.
TEST(AnimEffect, LastLifeCyclePausesTheEffectAndFiresOnEffectDeadOnce) {
    Tree effect(MakeEffect(0, 2));
    // At 0.15 s the second frame is showing. The next step reaches 0.25 s, past the 0.2 s end, and
    // counts the first cycle.
    effect->Update(0.15f);
    EXPECT_EQ(effect->GetLifeCycles(), 0);
    effect->Update(0.1f);
    EXPECT_EQ(effect->GetLifeCycles(), 1) << "the animation stopped";
    EXPECT_TRUE(effect->IsAlive());
    EXPECT_EQ(effect->Count("OnEffectDead"), 0);
    // The animation has nothing left to play, yet this step counts the second cycle and so reaches
    // the limit of 2.
    effect->Update(0.1f);
    EXPECT_EQ(effect->GetLifeCycles(), 2);
    EXPECT_TRUE(effect->HasFlag(CGEffect::kFlagPaused));
    EXPECT_FALSE(effect->IsAlive());
    // The list must hold one entry in total, so this also shows that the first cycle fired no
    // event of its own.
    ASSERT_EQ(effect->fired_.size(), 1u);
    EXPECT_EQ(effect->fired_[0].name, "OnEffectDead");
    EXPECT_FALSE(effect->fired_[0].context.has_value());
    effect->Update(0.1f);
    EXPECT_EQ(effect->GetLifeCycles(), 2) << "a paused effect does not update";

    // Reset has to undo three things here: the count, the position in the animation and the death.
    // Without the rewind the animation would still be at its end and the next update would count a
    // cycle at once.
    effect->Reset();
    EXPECT_EQ(effect->GetLifeCycles(), 0);
    EXPECT_EQ(effect->PeekAnimation()->GetCurrentFrameIndex(), 0) << "rewound";
    EXPECT_TRUE(effect->IsAlive());
}

// Max life cycles of 0 or less leave the effect alive however many cycles
// it plays; the time factor scales the animation's time.
TEST(AnimEffect, UnlimitedLifeCyclesKeepTheEffectAlive) {
    for (const int32_t max : {-1, 0}) {
        SCOPED_TRACE(max);
        Tree effect(MakeEffect(CGSpriteAnimation::kFlagPlayLooping, max));
        effect->SetTimeFactor(2.0f);
        // Ten steps of 0.05 s at factor 2 move the animation by 1.0 s. One pass takes 0.2 s, so it
        // wraps five times; without the factor it would get through 0.5 s, which is two full
        // passes.
        for (int i = 0; i < 10; ++i) effect->Update(0.05f);
        EXPECT_EQ(effect->GetLifeCycles(), 5) << "one cycle per 0.1 s of effect time";
        EXPECT_TRUE(effect->IsAlive());
        EXPECT_FALSE(effect->HasFlag(CGEffect::kFlagPaused));
        EXPECT_EQ(effect->Count("OnEffectDead"), 0);
    }
}

// A frame's untaken marker fires "OnFrameMarker.<id>" with context 1 at the
// marker's position (the frame's position plus the marker's).
TEST(AnimEffect, FrameMarkersFireNamedEventsAtTheirPosition) {
    Tree effect(new RecordingAnim());
    Ref<CGSpriteAnimation> animation(new CGSpriteAnimation());
    // The first frame has no marker, which gives the test a stretch of time in which nothing may
    // fire.
    spritetest::AddFrame(*animation.get(), 0.1f);
    CGSpriteAnimFrame* marked = spritetest::AddFrame(*animation.get(), 0.1f, u"hit");
    marked->m_vPos = CGVector3{10.0f, 20.0f, 0.0f};
    marked->m_vMarkerPos = CGVector3{1.0f, 2.0f, 3.0f};
    effect->SetAnimation(animation.get());

    // Time stands at 0.05 s, still in the unmarked frame. The next step brings it to 0.11 s,
    // inside the marked one.
    effect->Update(0.05f);
    EXPECT_TRUE(effect->fired_.empty());
    effect->Update(0.06f);
    ASSERT_EQ(effect->fired_.size(), 1u);
    const FiredEvent& event = effect->fired_[0];
    EXPECT_EQ(event.name, "OnFrameMarker.hit");
    ASSERT_TRUE(event.context.has_value());
    EXPECT_EQ(event.context->kind, kEffectContextFrameMarker);
    // The sums are 10 + 1, 20 + 2 and 0 + 3, so x and y would come out wrong if either position
    // were left out.
    EXPECT_EQ(event.context->x, 11.0f);
    EXPECT_EQ(event.context->y, 22.0f);
    EXPECT_EQ(event.context->z, 3.0f);
    // At 0.12 s the marked frame is still showing, so a marker that was not remembered as taken
    // would fire again here.
    effect->Update(0.01f);
    EXPECT_EQ(effect->fired_.size(), 1u) << "a taken marker fires once per visit";

    CGStringArray names;
    EXPECT_TRUE(effect->GetEventNames(&names));
    EXPECT_EQ(kindtest::Names(names).back(), "OnFrameMarker.hit");
    // A handler whose command does nothing is enough to take the marker off the list. The last
    // name is then one of the effect's ordinary events, which shows that marker names are added
    // after those.
    kindtest::AddCommandHandler(*effect.get(), u"OnFrameMarker.hit", CGCmdEffectEvent::kCmdNone);
    CGStringArray without;
    effect->GetEventNames(&without);
    EXPECT_EQ(kindtest::Names(without).back(), "OnVisibleOff") << "a handled marker is not offered";
}

// With a limit of one cycle, a single counted cycle would kill the effect. Its survival shows that
// updates without an animation count none, and the drawing and hit calls must report failure
// instead of reaching for the missing animation.
TEST(AnimEffect, WithoutAnimationNothingMoves) {
    Tree effect(new RecordingAnim());
    effect->SetMaxLifeCycles(1);
    effect->Update(1.0f);
    EXPECT_TRUE(effect->fired_.empty());
    EXPECT_TRUE(effect->IsAlive());
    EXPECT_FALSE(effect->Render());
    float z = 0.0f;
    EXPECT_FALSE(effect->HitTest(0.0f, 0.0f, &z));
    CGRect rect;
    EXPECT_FALSE(effect->GetBoundRect(&rect, false));
}

class AnimEffectFileTest : public ::testing::Test {
protected:
    // Writing p directly adds no reference, so the Ref takes over the one that came with the new
    // renderer.
    void SetUp() override { renderer.p = new CGERenderer(); }
    Ref<CGERenderer> renderer;
};

TEST_F(AnimEffectFileTest, RecordRoundTripsItsFieldsAndAnimation) {
    Tree effect(MakeEffect(0, 3));
    effect->SetTimeFactor(0.5f);
    effect->SetDrawFiltered(false);
    effect->PeekAnimation()->SetID(u"blink");
    // The reader returns the base type, so the cast also checks that the record's kind led back to
    // an animation effect.
    Tree read(kindtest::RoundTrip(*effect.get(), renderer.get()));
    auto* anim = dynamic_cast<CGAnimEffect*>(read.get());
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->GetTimeFactor(), 0.5f);
    EXPECT_FALSE(anim->GetDrawFiltered());
    EXPECT_EQ(anim->GetMaxLifeCycles(), 3);
    EXPECT_EQ(anim->GetLifeCycles(), 0);
    ASSERT_NE(anim->PeekAnimation(), nullptr);
    EXPECT_EQ(anim->PeekAnimation()->GetFrameCount(), 2);
    EXPECT_EQ(plat::Utf16ToUtf8(anim->PeekAnimation()->GetID()), "blink");
}

// The second pass saves a null animation, so the record has to be able to say that there is none
// and still be read to its end.
TEST_F(AnimEffectFileTest, RecordKitHoldsWithAndWithoutAnimation) {
    Tree effect(MakeEffect(0, 3));
    effect->SetDrawFiltered(false);
    kindtest::ExpectEffectRecordKit(*effect.get(), renderer.get());
    effect->SetAnimation(nullptr);
    kindtest::ExpectEffectRecordKit(*effect.get(), renderer.get());
}

// A version 2 record ends after the animation: max life cycles stays -1.
TEST_F(AnimEffectFileTest, VersionTwoRecordHasNoMaxLifeCycles) {
    Tree effect(MakeEffect(0, 3));
    CGMemFile base(256, kindtest::kReadWrite);
    // The qualified call writes the base part alone. Its size is the offset at which the effect's
    // own part starts, beginning with the version that is overwritten below.
    ASSERT_TRUE(effect->CGEffect::Save(&base));
    CGMemFile whole(256, kindtest::kReadWrite);
    ASSERT_TRUE(effect->Save(&whole));
    std::vector<uint8_t> bytes = spritetest::Bytes(whole);
    const size_t own = base.GetSize(false);
    bytes[own] = 2;
    // The four bytes dropped are the max life cycles, the last field of the current record. A
    // reader that ignored the version would run out of data here.
    bytes.resize(bytes.size() - 4);
    CGMemFile file(256, kindtest::kReadWrite);
    spritetest::Fill(file, bytes);
    Tree read(CGEffect::ReadFromStream(&file, renderer.get(), nullptr, nullptr, true));
    auto* anim = dynamic_cast<CGAnimEffect*>(read.get());
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->GetMaxLifeCycles(), -1);
    EXPECT_NE(anim->PeekAnimation(), nullptr);
}

// Unlike the record's first readers, a failed base part fails the load, and
// so does a damaged animation.
TEST_F(AnimEffectFileTest, FailedBaseOrAnimationFailsTheLoad) {
    LogCapture log;
    CGMemFile closed(256, kindtest::kReadWrite);
    closed.Close();
    Tree fresh(new CGAnimEffect());
    EXPECT_FALSE(fresh->Load(&closed, renderer.get(), nullptr, nullptr, true));

    Tree effect(MakeEffect(0, 3));
    CGMemFile whole(256, kindtest::kReadWrite);
    ASSERT_TRUE(effect->Save(&whole));
    std::vector<uint8_t> bytes = spritetest::Bytes(whole);
    // Four of the twelve bytes are the max life cycles, so the cut also takes the last eight bytes
    // of the animation before them. A cut of four would leave the animation whole.
    bytes.resize(bytes.size() - 12);
    CGMemFile cut(256, kindtest::kReadWrite);
    spritetest::Fill(cut, bytes);
    EXPECT_EQ(CGEffect::ReadFromStream(&cut, renderer.get(), nullptr, nullptr, true), nullptr);
    EXPECT_NE(log.Text().find("CGAnimEffect::Load() ->> damaged record"), std::string::npos) << log.Text();
}

// Drawing on the null backend: the animation draws inside the effect's
// transform with the effect's alpha.
class AnimEffectDrawTest : public kv3test::MaterialTest {
protected:
    void SetUp() override {
        MaterialTest::SetUp();
        // With identity view and projection the combined matrix equals the world matrix, so
        // positions can be read straight from what the device recorded.
        renderer->SetViewMatrix(CGMatrix::Identity());
        renderer->SetProjMatrix(CGMatrix::Identity());
        ASSERT_TRUE(renderer->BeginScene());
        // Clearing after BeginScene keeps the scene's own setup out of the draws that the test
        // examines.
        Device().ClearRecord();
    }
};

TEST_F(AnimEffectDrawTest, AnimationDrawsInTheEffectTransformWithItsAlpha) {
    Ref<CGExpSimpleGeometryR> quad(kindtest::MakeQuad(renderer.get(), 0, 0, 10, 10));
    Ref<CGSpriteAnimation> animation(new CGSpriteAnimation());
    animation->InsertGeometry(quad.get());
    spritetest::AddLayer(*spritetest::AddFrame(*animation.get(), 1.0f), quad.get());
    Tree parent(new CGEffectContainer());
    // The effect is never given a context of its own. It draws with the one its parent has.
    parent->SetContext(renderer.get(), nullptr, nullptr);
    parent->SetAlpha(0.5f);
    Ref<CGAnimEffect> effect(new CGAnimEffect());
    effect->SetAnimation(animation.get());
    effect->SetPos({30.0f, 40.0f, 0.0f});
    effect->SetAlpha(0.5f);
    ASSERT_TRUE(parent->AddChild(effect.get()));

    ASSERT_TRUE(effect->Render());
    // The parent's 0.5 times the effect's own 0.5.
    EXPECT_EQ(animation->GetAlpha(), 0.25f);
    EXPECT_FALSE(Draws().empty());
    const std::vector<float> wvp = kindtest::LastWVP(Device());
    ASSERT_EQ(wvp.size(), 16u);
    // Elements 12 and 13 hold the x and y translation.
    EXPECT_FLOAT_EQ(wvp[12], 30.0f);
    EXPECT_FLOAT_EQ(wvp[13], 40.0f);
    // Drawing must put the world matrix back, or whatever is drawn next would be shifted by this
    // effect's position.
    EXPECT_TRUE(kv3test::SameMatrix(renderer->GetWorldMatrix(), CGMatrix::Identity()));
    float z = 0.0f;
    // The 10 by 10 quad now covers x 30 to 40 and y 40 to 50. The point (5, 5) would hit only if
    // the effect's position were ignored.
    EXPECT_TRUE(effect->HitTest(35.0f, 45.0f, &z));
    EXPECT_FALSE(effect->HitTest(5.0f, 5.0f, &z));
    CGRect bounds;
    ASSERT_TRUE(effect->GetBoundRect(&bounds, true));
    EXPECT_EQ(bounds.left, 30.0f);
    EXPECT_EQ(bounds.bottom, 50.0f);

    effect->SetFlags(0);
    EXPECT_FALSE(effect->Render()) << "invisible and not fading";
}

TEST(AnimEffect, PropertiesListTheAnimationFields) {
    Tree effect(MakeEffect(0, 3));
    // The first and last rows open and close the group and carry no label. The closing name is the
    // title with two underscores in front.
    kindtest::ExpectKindRows(*effect.get(), {{u"Anim Effect", 1, nullptr},
                                             {u"m_fTimeFactor", 4, u"Time Factor"},
                                             {u"m_nMaxLifeCycles", 3, u"Max Life Cycles"},
                                             {u"m_blDrawFiltered", 14, u"Draw Filtered"},
                                             {u"m_pAnim", 11, u"Animation"},
                                             {u"__Anim Effect", 2, nullptr}});
    EXPECT_EQ(effect->GetPropertyClassID(u"m_pAnim"), 0x102);
}

// A clone plays a copy of the animation with the source's settings and
// starts counting its cycles afresh.
TEST(AnimEffect, CloneCopiesTheAnimationAndSettings) {
    Tree effect(MakeEffect(0, 2));
    effect->SetTimeFactor(3.0f);
    effect->SetDrawFiltered(false);
    // One long step runs far past the 0.2 s end but still counts a single cycle, which leaves the
    // source alive and with a count that the clone must not take over.
    effect->Update(1.0f);
    ASSERT_EQ(effect->GetLifeCycles(), 1);
    Tree clone(static_cast<CGAnimEffect*>(effect->Clone()));
    ASSERT_NE(clone->PeekAnimation(), nullptr);
    // A shared animation would be moved on by both effects, so the copy has to be a separate
    // object.
    EXPECT_NE(clone->PeekAnimation(), effect->PeekAnimation());
    EXPECT_EQ(clone->PeekAnimation()->GetFrameCount(), 2);
    EXPECT_EQ(clone->GetTimeFactor(), 3.0f);
    EXPECT_FALSE(clone->GetDrawFiltered());
    EXPECT_EQ(clone->GetMaxLifeCycles(), 2);
    EXPECT_EQ(clone->GetLifeCycles(), 0);
}

}  // namespace
}  // namespace KV3
