/*
 * Exercises the three kinds of particle source, which wrap a particle system, a sprite animation
 * or a plain geometry behind one interface. Sources built with recognisable values are saved and
 * read back through one stream or two, cloned, restarted, recoloured, emptied and edited through
 * properties, and the result is compared with what went in. Ownership of the content differs: a
 * clone gets its own system or animation but shares the geometry. The last fixture draws on a
 * recording device to see whether the angle of a source reaches the draw.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/effects/particles/ParticleSystemTestSupport.h"
#include "effects/particles/C3StateParticleSystem.h"
#include "effects/particles/CExtParticleSystem.h"
#include "effects/particles/CGPSParticleSource.h"
#include "effects/particles/CGSimpleParticleSource.h"
#include "effects/particles/CGSpriteAnimParticleSource.h"
#include "foundation/CEditParamValue.h"
#include "foundation/RecordIO.h"
#include "tests/effects/particles/ParticleSourceTestSupport.h"
#include "tests/effects/sprites/SpriteTestSupport.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/foundation/LogCapture.h"

namespace KV3 {
namespace {

using namespace particletest;

class ParticleSourceTest : public ::testing::Test {
protected:
    void SetUp() override { renderer.p = new CGERenderer(); }

    // A PS source holding a three-state system of three particles.
    CGPSParticleSource* MakePS(bool moveEmitter) {
        auto* source = new CGPSParticleSource();
        auto* system = new C3StateParticleSystem(renderer.get());
        system->m_Params.m_nParticlesCount = 3;
        system->m_Params.m_fMidSize = {5.0f, 6.0f};
        source->SetSystem(system);
        // SetSystem takes its own reference, so this gives up the one that came from new and
        // leaves the source as the sole holder. Without it the system would outlive its source.
        system->Release();
        source->SetMoveEmitter(moveEmitter);
        source->SetAngle(0.5f);
        return source;
    }
    // An animation source over a looping animation of two frames.
    CGSpriteAnimParticleSource* MakeAnim() {
        auto* source = new CGSpriteAnimParticleSource();
        // Frame 0 lasts until 0.5 and frame 1 until 0.75, so the updates by 0.6 in later tests
        // land in frame 1.
        CGSpriteAnimation* animation = spritetest::MakeAnimation({0.5f, 0.25f}, CGSpriteAnimation::kFlagPlayLooping);
        source->SetAnimation(animation);
        animation->Release();
        source->SetAngle(-1.0f);
        return source;
    }
    CGSimpleParticleSource* MakeSimple() {
        auto* source = new CGSimpleParticleSource();
        CGExpSimpleGeometryR* geometry = spritetest::MakeGeometry(renderer.get(), u"quad", 0, 0, 4, 2);
        source->SetGeometry(geometry);
        geometry->Release();
        source->SetAngle(2.0f);
        return source;
    }
    CGParticleSource* Make(int32_t kind) {
        switch (kind) {
            // The move flag is set to true because false is what a source has when its record
            // lacks the flag; a flag lost in a round trip would otherwise go unnoticed.
            case CGParticleSource::kKindPS: return MakePS(true);
            case CGParticleSource::kKindAnim: return MakeAnim();
            default: return MakeSimple();
        }
    }

    Held<CGERenderer> renderer;
};

// The content of a source read back, compared with the one written.
void ExpectSameContent(CGParticleSource& read, CGParticleSource& written) {
    // The kinds must match before the static_casts below, which do not check the class. An ASSERT
    // in a void helper ends this function but not the calling test, which goes on with its own
    // checks.
    ASSERT_EQ(read.GetKind(), written.GetKind());
    EXPECT_EQ(read.GetAngle(), written.GetAngle());
    if (written.GetKind() == CGParticleSource::kKindPS) {
        auto& r = static_cast<CGPSParticleSource&>(read);
        auto& w = static_cast<CGPSParticleSource&>(written);
        EXPECT_EQ(r.GetMoveEmitter(), w.GetMoveEmitter());
        ASSERT_NE(r.PeekSystem(), nullptr);
        ASSERT_EQ(r.PeekSystem()->GetKind(), 1);
        EXPECT_EQ(static_cast<C3StateParticleSystem*>(r.PeekSystem())->m_Params.m_fMidSize, (CGVector2{5.0f, 6.0f}));
    } else if (written.GetKind() == CGParticleSource::kKindAnim) {
        auto& r = static_cast<CGSpriteAnimParticleSource&>(read);
        ASSERT_NE(r.PeekAnimation(), nullptr);
        ASSERT_EQ(r.PeekAnimation()->GetFrameCount(), 2);
        EXPECT_EQ(r.PeekAnimation()->GetFlags(), CGSpriteAnimation::kFlagPlayLooping);
    } else {
        auto& r = static_cast<CGSimpleParticleSource&>(read);
        ASSERT_NE(r.PeekGeometry(), nullptr);
        CGRect bounds;
        ASSERT_TRUE(r.PeekGeometry()->GetBounds(bounds));
        EXPECT_EQ(bounds.right, 4.0f);
        EXPECT_EQ(bounds.bottom, 2.0f);
    }
}

// Kinds are numbered from 0 without gaps, so index and kind coincide. GetKindCount is 3, which
// makes 3 the first number outside the range; there the index lookup gives -1, and the name and
// the factory give null.
TEST(ParticleSourceKinds, FactoryAndNames) {
    const char16_t* names[] = {u"PS ParticleSource", u"Anim ParticleSource", u"Simple ParticleSource"};
    EXPECT_EQ(CGParticleSource::GetKindCount(), 3);
    for (int32_t kind = 0; kind < 3; ++kind) {
        EXPECT_EQ(CGParticleSource::KindFromIndex(kind), kind);
        EXPECT_EQ(std::u16string(CGParticleSource::GetKindName(kind)), names[kind]);
        Held<CGParticleSource> made(CGParticleSource::CreateByKind(kind));
        ASSERT_NE(made.get(), nullptr);
        EXPECT_EQ(made->GetKind(), kind);
        EXPECT_EQ(made->GetClassID(), 0);
    }
    for (int32_t kind : {-1, 3}) {
        EXPECT_EQ(CGParticleSource::KindFromIndex(kind), -1);
        EXPECT_EQ(CGParticleSource::GetKindName(kind), nullptr);
        EXPECT_EQ(CGParticleSource::CreateByKind(kind), nullptr);
    }
}

TEST_F(ParticleSourceTest, RecordsRoundTrip) {
    for (int32_t kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(kind);
        Held<CGParticleSource> source(Make(kind));
        CGMemFile file(256, kReadWrite);
        ASSERT_TRUE(source->Save(&file));
        Rewind(file);
        Held<CGParticleSource> read(CGParticleSource::ReadFromStream(&file, renderer.get(), false));
        ASSERT_NE(read.get(), nullptr);
        ExpectSameContent(*read.get(), *source.get());
        // Reading must stop exactly at the end of the record: bytes left over or taken in excess
        // would misplace whatever follows it in a shared stream.
        EXPECT_EQ(file.Tell(), file.GetSize(false));
    }
}

TEST_F(ParticleSourceTest, StatesRoundTripThroughTwoStreams) {
    for (int32_t kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(kind);
        Held<CGParticleSource> source(Make(kind));
        CGMemFile first(64, kReadWrite);
        CGMemFile second(256, kReadWrite);
        // The state is divided between two streams, both filled by one call and both read by one
        // call. They must be handed over in the same order and rewound separately, and the end
        // checks below make sure that neither keeps unread bytes.
        ASSERT_TRUE(source->SaveState(&first, &second));
        Rewind(first);
        Rewind(second);
        Held<CGParticleSource> read(CGParticleSource::ReadStateFromStreams(&first, &second, renderer.get(), false));
        ASSERT_NE(read.get(), nullptr);
        ExpectSameContent(*read.get(), *source.get());
        EXPECT_EQ(first.Tell(), first.GetSize(false));
        EXPECT_EQ(second.Tell(), second.GetSize(false));
    }
}

// A version-1 PS record: kind, version, angle; PS version 1, no system, and
// no move-emitter byte.
TEST_F(ParticleSourceTest, PSRecordOfVersionOneHasNoMoveEmitterByte) {
    CGMemFile file(64, kReadWrite);
    // These words are kind 0 and base version 1; after the angle come PS version 1 and the present
    // flag 0, 20 bytes in all. A reader that looked for the flag byte despite version 1 would run
    // into the end of the file.
    for (int32_t word : {0, 1}) Record_WriteInt32(file, word);
    Record_WriteFloat(file, 0.25f);
    for (int32_t word : {1, 0}) Record_WriteInt32(file, word);
    Rewind(file);
    Held<CGParticleSource> read(CGParticleSource::ReadFromStream(&file, renderer.get(), false));
    ASSERT_NE(read.get(), nullptr);
    auto* ps = static_cast<CGPSParticleSource*>(read.get());
    EXPECT_FALSE(ps->GetMoveEmitter());
    EXPECT_EQ(ps->PeekSystem(), nullptr);
    EXPECT_EQ(ps->GetAngle(), 0.25f);
    EXPECT_EQ(file.Tell(), file.GetSize(false));
}

TEST_F(ParticleSourceTest, BadRecordsGiveNoSource) {
    Held<CGParticleSource> ps(MakePS(true));
    CGMemFile saved(256, kReadWrite);
    ASSERT_TRUE(ps->Save(&saved));
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Twenty bytes are more than the one-byte move flag, so the cut also removes part of the
    // nested system. That failure has to travel up and make the whole read give null.
    std::vector<uint8_t> cut(saved.GetData(), saved.GetData() + saved.GetSize(false) - 20);
    std::vector<uint8_t> unknown;
    // A complete header of kind, version and angle, so that the kind 7 is the reason for the
    // failure and not a lack of bytes.
    spritetest::PutInt(unknown, 7);
    spritetest::PutInt(unknown, 1);
    spritetest::PutFloat(unknown, 0.0f);
    const Case cases[] = {
        {"no kind", {}},
        {"half a kind", {0, 0}},
        {"unknown kind", unknown},
        {"nested system cut short", cut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGMemFile file(256, kReadWrite);
        spritetest::Fill(file, c.bytes);
        LogCapture log;
        EXPECT_EQ(CGParticleSource::ReadFromStream(&file, renderer.get(), false), nullptr);
        EXPECT_NE(log.Text().find("CGParticleSource::"), std::string::npos);
    }
    CGMemFile closed(16, kReadWrite);
    closed.Close();
    EXPECT_EQ(CGParticleSource::ReadFromStream(&closed, renderer.get(), false), nullptr);
    EXPECT_EQ(CGParticleSource::ReadStateFromStreams(nullptr, &closed, renderer.get(), false), nullptr);
}

// How content is cloned depends on the kind. The system and the animation, which advance with
// time, are copied so that clones do not disturb each other, while the geometry pointer is simply
// shared.
TEST_F(ParticleSourceTest, ClonesCopyOrShareTheContent) {
    Held<CGPSParticleSource> bare(new CGPSParticleSource());
    bare->SetAngle(0.75f);
    bare->SetMoveEmitter(true);
    Held<CGPSParticleSource> bareCopy(bare->Clone());
    EXPECT_EQ(bareCopy->GetAngle(), 0.75f);
    EXPECT_FALSE(bareCopy->GetMoveEmitter()) << "the flag goes with a system only";

    Held<CGPSParticleSource> ps(MakePS(true));
    Held<CGPSParticleSource> psCopy(ps->Clone());
    EXPECT_TRUE(psCopy->GetMoveEmitter());
    ASSERT_NE(psCopy->PeekSystem(), nullptr);
    EXPECT_NE(psCopy->PeekSystem(), ps->PeekSystem());
    EXPECT_EQ(psCopy->PeekSystem()->GetParticleCount(), 3);

    Held<CGSpriteAnimParticleSource> anim(MakeAnim());
    Held<CGSpriteAnimParticleSource> first(anim->Clone());
    Held<CGSpriteAnimParticleSource> second(anim->Clone());
    EXPECT_EQ(first->GetAngle(), -1.0f);
    ASSERT_NE(first->PeekAnimation(), anim->PeekAnimation());
    EXPECT_TRUE(first->Update(0.6f));
    EXPECT_EQ(first->PeekAnimation()->GetCurrentFrameIndex(), 1);
    EXPECT_EQ(second->PeekAnimation()->GetCurrentFrameIndex(), 0) << "each clone runs on its own";

    Held<CGSimpleParticleSource> simple(MakeSimple());
    Held<CGSimpleParticleSource> simpleCopy(simple->Clone());
    EXPECT_EQ(simpleCopy->PeekGeometry(), simple->PeekGeometry()) << "geometry is shared";
    EXPECT_EQ(simpleCopy->GetAngle(), 2.0f);
}

// In place, a source keeps its object and a nested system only it holds;
// a system held elsewhere too is replaced, never overwritten; a source of
// another kind, and the animation kind (which always clones), decline.
TEST_F(ParticleSourceTest, BecomingACloneReusesOnlyWhatTheSourceAloneHolds) {
    Held<CGPSParticleSource> ps(MakePS(true));
    Held<CGPSParticleSource> target(new CGPSParticleSource());
    ASSERT_TRUE(target->BecomeCloneOf(*ps));
    CParticleSystem* own = target->PeekSystem();
    ASSERT_NE(own, nullptr);
    ASSERT_NE(own, ps->PeekSystem());
    EXPECT_TRUE(target->GetMoveEmitter());
    EXPECT_EQ(target->GetAngle(), 0.5f);

    ps->PeekSystem()->SetParticleCount(2);
    ASSERT_TRUE(target->BecomeCloneOf(*ps));
    EXPECT_EQ(target->PeekSystem(), own) << "a system the source alone holds is reused";
    EXPECT_EQ(own->GetParticleCount(), 2);

    // Held takes over a reference without adding one, so AddRef must come first; together they
    // form the second holder. Without it, target and shared would both release the same single
    // reference.
    own->AddRef();
    Held<CParticleSystem> shared(own);
    // With a second holder in place, writing 4 into own would change the system behind shared. The
    // target lets go of it and gets a new one instead, so own still reports 2.
    ps->PeekSystem()->SetParticleCount(4);
    ASSERT_TRUE(target->BecomeCloneOf(*ps));
    EXPECT_NE(target->PeekSystem(), own) << "one held elsewhere too is replaced";
    EXPECT_EQ(target->PeekSystem()->GetParticleCount(), 4);
    EXPECT_EQ(own->GetParticleCount(), 2) << "and left as it was";

    Held<CGPSParticleSource> extended(new CGPSParticleSource());
    Held<CParticleSystem> ext(new CExtParticleSystem(renderer.get()));
    extended->SetSystem(ext.get());
    // The target is the sole holder of its system again, so what prevents reuse here is the
    // difference in kind: a three-state system cannot take the content of an extended one.
    ASSERT_TRUE(target->BecomeCloneOf(*extended));
    ASSERT_NE(target->PeekSystem(), nullptr);
    EXPECT_EQ(target->PeekSystem()->GetKind(), CParticleSystem::kKindExtended) << "another kind is cloned";

    Held<CGPSParticleSource> bare(new CGPSParticleSource());
    ASSERT_TRUE(target->BecomeCloneOf(*bare));
    EXPECT_EQ(target->PeekSystem(), nullptr);
    EXPECT_FALSE(target->GetMoveEmitter()) << "the flag goes with a system only";

    Held<CGSimpleParticleSource> simple(MakeSimple());
    Held<CGSimpleParticleSource> simpleTarget(new CGSimpleParticleSource());
    ASSERT_TRUE(simpleTarget->BecomeCloneOf(*simple));
    EXPECT_EQ(simpleTarget->PeekGeometry(), simple->PeekGeometry());
    EXPECT_EQ(simpleTarget->GetAngle(), 2.0f);
    // The return value tells the caller whether the copy was made in place. On false it was not,
    // and Clone remains the way to get a copy; for the animation kind that holds even when both
    // sources are of the same kind.
    EXPECT_FALSE(target->BecomeCloneOf(*simple));
    EXPECT_FALSE(simpleTarget->BecomeCloneOf(*ps));
    Held<CGSpriteAnimParticleSource> anim(MakeAnim());
    Held<CGSpriteAnimParticleSource> animTarget(anim->Clone());
    EXPECT_FALSE(animTarget->BecomeCloneOf(*anim));
}

TEST_F(ParticleSourceTest, RestartStartsTheContentAgain) {
    Held<CGPSParticleSource> ps(MakePS(false));
    // m_nParticlesCount is already 3, but GetParticleCount stays 0 until the reset brings the
    // particles into being.
    EXPECT_EQ(ps->PeekSystem()->GetParticleCount(), 0);
    ps->Restart();
    EXPECT_EQ(ps->PeekSystem()->GetParticleCount(), 3) << "the system was reset";

    Held<CGSpriteAnimParticleSource> anim(MakeAnim());
    CGSpriteAnimation* animation = anim->PeekAnimation();
    // Moves on to frame 1 and then pauses there, so Restart has two things to undo. OR-ing the
    // flag in keeps the looping flag set.
    anim->Update(0.6f);
    animation->SetFlags(animation->GetFlags() | CGSpriteAnimation::kFlagPaused);
    anim->Restart();
    EXPECT_EQ(animation->GetCurrentFrameIndex(), 0);
    EXPECT_EQ(animation->GetFlags() & CGSpriteAnimation::kFlagPaused, 0);
}

TEST_F(ParticleSourceTest, ColourAndAlphaReachTheContent) {
    Held<CGPSParticleSource> ps(MakePS(false));
    // Packed as alpha, red, green and blue from the top byte down: 0x80 is 128 / 255, 0xFF is 1,
    // 0x33 is 51 / 255 = 0.2 and 0x00 is 0.
    ps->SetColor(0x80FF3300u);
    CGColor color;
    ps->PeekSystem()->GetColor(color);
    EXPECT_EQ(color, (CGColor{1.0f, 0.2f, 0.0f, 128.0f / 255.0f}));
    ps->SetAlpha(0.25f);
    EXPECT_EQ(ps->PeekSystem()->GetAlpha(), 0.25f);

    Held<CGSpriteAnimParticleSource> anim(MakeAnim());
    // The animation keeps the packed number as it is and its alpha apart: after SetAlpha(0.5) the
    // colour still reads 0x11223344, with 0x11 in the top byte.
    anim->SetColor(0x11223344u);
    anim->SetAlpha(0.5f);
    EXPECT_EQ(anim->PeekAnimation()->GetColor(), 0x11223344u);
    EXPECT_EQ(anim->PeekAnimation()->GetAlpha(), 0.5f);
}

TEST_F(ParticleSourceTest, EmptySourcesDoNothing) {
    for (int32_t kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(kind);
        Held<CGParticleSource> empty(CGParticleSource::CreateByKind(kind));
        EXPECT_FALSE(empty->Render(renderer.get()));
        // The result differs by kind: without content the animation source reports false, as there
        // is nothing to advance, while the other two report true.
        EXPECT_EQ(empty->Update(0.1f), kind != CGParticleSource::kKindAnim);
        empty->SetColor(0xFFFFFFFFu);
        empty->SetAlpha(1.0f);
        empty->Restart();
        Held<CGParticleSource> full(Make(kind));
        EXPECT_FALSE(full->Render(nullptr));
        full->Clear();
        EXPECT_FALSE(full->Render(renderer.get())) << "Clear drops the content";
    }
}

// Property names serve as lookup keys, so the spellings used here, m_blMoveEmittorPosition
// included, have to stay in step with the classes. GetPropertyClassID gives an ID for the
// properties that hold an object and 0 for the angle.
TEST_F(ParticleSourceTest, PropertiesOfTheKinds) {
    Held<CGPSParticleSource> ps(MakePS(false));
    Held<CGSpriteAnimParticleSource> anim(MakeAnim());
    Held<CGSimpleParticleSource> simple(MakeSimple());
    EXPECT_EQ(ps->GetPropertyCount(), 5);
    EXPECT_EQ(anim->GetPropertyCount(), 4);
    EXPECT_EQ(simple->GetPropertyCount(), 4);
    EXPECT_EQ(std::u16string(ps->GetPropertyName(3)), u"m_pPS");
    EXPECT_EQ(std::u16string(ps->GetPropertyCaption(u"m_pPS")), u"ParticalSystem");
    EXPECT_EQ(std::u16string(anim->GetPropertyName(2)), u"m_pAnim");
    EXPECT_EQ(std::u16string(simple->GetPropertyName(3)), u"__SimpleParticleSource");
    EXPECT_EQ(ps->GetPropertyType(u"m_blMoveEmittorPosition"), nEPT_Bool);
    EXPECT_EQ(ps->GetPropertyClassID(u"m_pPS"), 1);
    EXPECT_EQ(anim->GetPropertyClassID(u"m_pAnim"), 0x102);
    EXPECT_EQ(simple->GetPropertyClassID(u"m_pGeom"), 0x300);
    EXPECT_EQ(simple->GetPropertyClassID(u"m_fAngleZ"), 0);

    CEditParamValue value;
    value.SetFloat(90.0f);
    ASSERT_TRUE(simple->SetProperty(u"m_fAngleZ", value));
    EXPECT_NEAR(simple->GetAngle(), 1.5707964f, 1e-6f) << "degrees outside, radians inside";
    ASSERT_TRUE(simple->GetProperty(u"m_fAngleZ", value));
    EXPECT_NEAR(value.m_fValue, 90.0f, 1e-4f);
    value.SetBool(true);
    ASSERT_TRUE(ps->SetProperty(u"m_blMoveEmittorPosition", value));
    EXPECT_TRUE(ps->GetMoveEmitter());
    // The value still holds the bool from above, and the float property refuses it instead of
    // converting it.
    EXPECT_FALSE(simple->SetProperty(u"m_fAngleZ", value)) << "wrong tag";

    value.SetObjectRef(anim->PeekAnimation());
    // The refusal leaves the system in place: an object of the wrong class is not treated like
    // null, which does empty the source further down.
    EXPECT_FALSE(ps->SetProperty(u"m_pPS", value)) << "an animation is no particle system";
    EXPECT_NE(ps->PeekSystem(), nullptr);
    ASSERT_TRUE(anim->GetProperty(u"m_pAnim", value));
    EXPECT_EQ(value.m_Object.Peek(), anim->PeekAnimation());
    value.SetObjectRef(nullptr);
    ASSERT_TRUE(ps->SetProperty(u"m_pPS", value));
    EXPECT_EQ(ps->PeekSystem(), nullptr) << "a null object empties the source";
    // By now ps is empty while the other two still hold content, so the conformance check runs on
    // both situations.
    for (CGParticleSource* source : {static_cast<CGParticleSource*>(ps.get()),
                                     static_cast<CGParticleSource*>(anim.get()),
                                     static_cast<CGParticleSource*>(simple.get())}) {
        ExpectEditParamsConformance(*source);
    }
}

// Drawing on the null backend with view, projection and world at the
// identity, so a pass's world-view-projection is the source's own turn.
class ParticleSourceDrawTest : public kv3test::MaterialTest {
protected:
    void SetUp() override {
        // The base SetUp comes first because it provides the renderer and device used below. The
        // record is cleared last so that nothing from the setup or BeginScene is counted among the
        // passes of a test.
        MaterialTest::SetUp();
        renderer->SetViewMatrix(CGMatrix::Identity());
        renderer->SetProjMatrix(CGMatrix::Identity());
        renderer->SetWorldMatrix(CGMatrix::Identity());
        ASSERT_TRUE(renderer->BeginScene());
        Device().ClearRecord();
    }
};

// A quarter turn of the source turns the animation; the geometry kind draws
// unturned.
TEST_F(ParticleSourceDrawTest, OnlyTheAnimationKindTurnsByItsAngle) {
    Held<CGExpSimpleGeometryR> quad(sourcetest::MakeMaterialQuad(renderer.get()));
    ASSERT_NE(quad.get(), nullptr);
    Held<CGSpriteAnimation> animation(new CGSpriteAnimation());
    animation->InsertGeometry(quad.get());
    spritetest::AddLayer(*spritetest::AddFrame(*animation.get(), 1.0f), quad.get());
    Held<CGSpriteAnimParticleSource> anim(new CGSpriteAnimParticleSource());
    anim->SetAnimation(animation.get());
    anim->SetAngle(1.5707964f);
    Held<CGSimpleParticleSource> simple(new CGSimpleParticleSource());
    simple->SetGeometry(quad.get());
    simple->SetAngle(1.5707964f);

    // The order of these two calls fixes which pass is which below: index 0 is the animation and
    // index 1 the geometry.
    ASSERT_TRUE(anim->Render(renderer.get()));
    ASSERT_TRUE(simple->Render(renderer.get()));
    const std::vector<sourcetest::SPassDraw> passes = sourcetest::FirstPasses(Device());
    ASSERT_EQ(passes.size(), 2u);
    // A quarter turn makes row 0 (cos, sin) = (0, 1) and row 1 (-sin, cos) = (-1, 0).
    EXPECT_NEAR(passes[0].wvp.m[0][0], 0.0f, 1e-6f);
    EXPECT_NEAR(passes[0].wvp.m[0][1], 1.0f, 1e-6f);
    EXPECT_NEAR(passes[0].wvp.m[1][0], -1.0f, 1e-6f);
    EXPECT_TRUE(kv3test::SameMatrix(passes[1].wvp, CGMatrix::Identity()));
    // Depth 0 means that whatever Render pushed was popped again; a leftover entry would carry
    // over into the next draw.
    EXPECT_EQ(renderer->GetWorldStack().GetDepth(), 0) << "the world matrix is given back";
}

}  // namespace
}  // namespace KV3
