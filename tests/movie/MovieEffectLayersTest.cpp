// The particle and animation layers and the particle-animation controller:
// playback commands on both effects, the emitter following the layer, alpha
// and drawing gates, records by version and cut, properties, and keys that
// fire once as the controller's clock passes them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstddef>
#include <vector>

#include "effects/particles/CGeneralParticleSystem.h"
#include "effects/sprites/CGSpriteAnimation.h"
#include "foundation/CEditParamValue.h"
#include "foundation/CGMatrix.h"
#include "foundation/CGMemFile.h"
#include "movie/CGAnimMovieLayer.h"
#include "movie/CGContainerMovieLayer.h"
#include "movie/CGMovie.h"
#include "movie/CGMovieChunk.h"
#include "movie/CGMovieViewportController.h"
#include "movie/CGMoviePSAnimController.h"
#include "movie/CGPSMovieLayer.h"
#include "movie/PSAnimCommands.h"
#include "tests/effects/sprites/SpriteTestSupport.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/support/Counted.h"
#include "tests/support/RecordKit.h"
#include "tests/support/RendererTest.h"

namespace KV3 {
namespace {

using kv3test::Counted;
using testing_support::ExpectEveryTruncationFails;
using testing_support::ExpectRecordRoundTrip;
using testing_support::kRecordKitAccess;
using testing_support::RecordBytes;

// These short names cover the only animation flag bits the tests look at. Tests mask with them
// before comparing, so bits such as looping do not disturb a check on pause or direction.
constexpr int32_t kPaused = CGSpriteAnimation::kFlagPaused;
constexpr int32_t kReversed = CGSpriteAnimation::kFlagPlayReversed;
constexpr int32_t kLooping = CGSpriteAnimation::kFlagPlayLooping;

// A particle layer that notes every command it is given and shows its
// drawing matrix.
class CCommandLog : public CGPSMovieLayer {
public:
    using CGPSMovieLayer::GetDrawMatrix;
    // The command is logged before the base class acts on it, so the log holds it even when the
    // base returns false. Forwarding keeps the real effect, which lets a test check both what was
    // sent and whether the layer paused.
    bool ApplyCommand(int32_t command) override {
        commands.push_back(command);
        return CGPSMovieLayer::ApplyCommand(command);
    }
    std::vector<int32_t> commands;
};

// Gives back a raw pointer that the callers wrap in Counted at once. A failed read shows up as
// null, which is what the truncation checks look for.
CGMovieLayer* MovieEffectLayersReadLayer(CGFile& file) {
    return CGMovieLayer::ReadFromStream(&file, nullptr, nullptr, nullptr);
}

// The result of Write is kept in a local so that Detach runs whether or not writing succeeded. A
// failed read returns early, since there is no layer to detach.
bool MovieEffectLayersReloadAndWrite(CGFile& in, CGFile& out) {
    Counted<CGMovieLayer> read(MovieEffectLayersReadLayer(in));
    if (!read) return false;
    const bool written = read->Write(&out);
    read->Detach();
    return written;
}

class EffectLayers : public kv3test::RendererTest {
protected:
    // The base must be set up before Create, and System() needs the renderer this leaves behind. A
    // fatal failure here also keeps the test body from running.
    void SetUp() override {
        RendererTest::SetUp();
        ASSERT_NE(Create(), nullptr);
    }

    // A general system of `count` particles born on the emitter, living
    // 100 s and moving right at 10 units a second.
    Counted<CGeneralParticleSystem> System(int32_t count) {
        // The static_cast is unchecked, so it relies on kind 0 being the general particle system.
        // If that numbering changed, the parameter writes below would go to the wrong type.
        Counted<CGeneralParticleSystem> system(
            static_cast<CGeneralParticleSystem*>(CParticleSystem::CreateByKind(0, renderer.get())));
        SGeneralParticleParams& p = system->m_Params;
        p.m_nParticlesCount = count;
        // A life of 100 s is far longer than the few seconds the tests play, so no particle dies
        // or is replaced midway. With spreads, acceleration and force at zero, movement is exact:
        // 0.5 s gives 5 units.
        p.m_fLifeTime = {100.0f, 100.0f};
        p.m_fBornWaiting = {0.0f, 0.0f};
        p.m_vInitVelocity = {10.0f, 0.0f, 0.0f};
        p.m_vInitVelocityDisp = {};
        p.m_vInitAccel = {};
        p.m_vInitAccelDisp = {};
        p.m_vGlobalForce = {};
        // HitsUseTheDrawRectMovedByThePositionOnly depends on these numbers: x from -2 to 2, y
        // from -3 to 3, depth 0.25. Changing them changes its expected hits and bounds.
        p.m_rcBornArea = {-2.0f, -3.0f, 2.0f, 3.0f, 0.25f};
        return system;
    }

    // A looping animation of four frames of 0.1 s.
    Counted<CGSpriteAnimation> Animation() {
        return Counted<CGSpriteAnimation>(spritetest::MakeAnimation({0.1f, 0.1f, 0.1f, 0.1f}, kLooping));
    }

    // Needs a general system with at least one particle already born, as nothing here checks for
    // either. Tests therefore call Update before the first reading.
    static float FirstX(CGPSMovieLayer& layer) {
        return static_cast<CGeneralParticleSystem*>(layer.PeekSystem())->GetParticle(0).vPos.x;
    }
    // Sends the command the way an editor or controller would, as an integer property. The result
    // tells whether the layer had an effect to command; a false result does not mean the command
    // was not stored.
    static bool Command(CGMovieLayer& layer, int32_t command) {
        CEditParamValue value;
        value.SetInt(command);
        return layer.SetProperty(u"cmdCtrlInput", value);
    }
};

// ---- kinds and properties ----

TEST_F(EffectLayers, KindsClassIdsAndPropertiesKeepTheirRules) {
    struct Case {
        int32_t kind;
        int32_t classId;
        int32_t ownProperties;
    };
    for (const Case& c : {Case{MovieLayer_PS, 0x20d, 10}, Case{MovieLayer_Anim, 0x20f, 10}}) {
        SCOPED_TRACE(c.kind);
        Counted<CGMovieLayer> layer(CGMovieLayer::CreateByKind(c.kind));
        ASSERT_NE(layer.get(), nullptr);
        EXPECT_EQ(layer->GetClassID(), c.classId);
        EXPECT_EQ(layer->GetPropertyCount(), 8 + c.ownProperties);
        EXPECT_EQ(layer->GetPropertyType(u"cmdCtrlInput"), nEPT_Enum);
        EXPECT_EQ(layer->GetEnumCount(u"cmdCtrlInput"), 6);
        // The entry at index 5 has the value 6, so a position in the name list cannot be used as
        // the command value. Code that goes from one to the other must use the values array.
        EXPECT_EQ(Str_Compare(layer->GetEnumNames(u"cmdCtrlInput")[3], u"Cmd_Reverse"), 0);
        EXPECT_EQ(layer->GetEnumValues(u"cmdCtrlInput")[5], 6);
        EXPECT_TRUE(layer->IsControllableParam(u"cmdCtrlInput"));
        EXPECT_TRUE(layer->IsControllableParam(u"m_fAlpha"));
        EXPECT_EQ(layer->GetParamAddress(u"cmdCtrlInput"), nullptr) << "commands go through SetProperty";
        CEditParamValue seconds;
        seconds.SetFloat(1.0f);
        EXPECT_FALSE(layer->SetProperty(u"cmdCtrlInput", seconds)) << "a seek's float is refused";
        testing_support::ExpectEditParamsConformance(*layer.get());
    }
    Counted<CGPSMovieLayer> ps(new CGPSMovieLayer());
    ps->SetSystem(System(2).get());
    testing_support::ExpectEditParamsConformance(*ps.get());
    EXPECT_EQ(ps->GetObjectKindCount(u"m_pPS"), CParticleSystem::kKindCount);
    EXPECT_FALSE(ps->CreatePropertyObject(u"m_pPS", 7)) << "no such particle kind";
    EXPECT_NE(ps->PeekSystem(), nullptr) << "a refused kind keeps the system";
    Counted<CGAnimMovieLayer> anim(new CGAnimMovieLayer());
    anim->SetAnimation(Animation().get());
    testing_support::ExpectEditParamsConformance(*anim.get());
    EXPECT_EQ(anim->GetFlagCount(u"m_nAnimFlags"), 3);
    CEditParamValue flags;
    ASSERT_TRUE(anim->GetProperty(u"m_nAnimFlags", flags));
    EXPECT_EQ(flags.m_nValue, kLooping) << "the animation's whole flag word";
    ps->Detach();
    anim->Detach();
}

// ---- commands ----

TEST_F(EffectLayers, CommandsPauseStopAndResumeTheParticles) {
    Counted<CGPSMovieLayer> layer(new CGPSMovieLayer());
    EXPECT_FALSE(Command(*layer, MovieCmd_Pause)) << "nothing to command";
    EXPECT_EQ(layer->GetCommand(), MovieCmd_Pause) << "the command is stored all the same";
    layer->SetSystem(System(1).get());
    ASSERT_TRUE(layer->LoadResources(renderer.get()));
    layer->Update(0.1f);
    // The first short update only serves to get the particle born. Measuring from here leaves out
    // whatever happened in that step, so the next 0.5 s at 10 units a second must add 5.
    const float born = FirstX(*layer);
    layer->Update(0.5f);
    const float moved = FirstX(*layer);
    EXPECT_NEAR(moved - born, 5.0f, 1e-3f);

    ASSERT_TRUE(Command(*layer, MovieCmd_Pause));
    layer->Update(0.5f);
    EXPECT_EQ(FirstX(*layer), moved) << "paused particles stay still";
    EXPECT_EQ(layer->PeekSystem()->GetParticleCount(), 1);
    // An alpha of -1 is a marker that no layer would produce. Drawing hands the system the layer's
    // effective alpha, so finding 1 afterwards proves the draw took place while paused.
    layer->PeekSystem()->SetAlpha(-1.0f);
    layer->Render(renderer.get());
    EXPECT_EQ(layer->PeekSystem()->GetAlpha(), 1.0f) << "and are still drawn";
    ASSERT_TRUE(Command(*layer, MovieCmd_Play));
    layer->Update(0.5f);
    EXPECT_NEAR(FirstX(*layer) - moved, 5.0f, 1e-3f);
    // Particles have no backward playback to check here; the test only asks that both direction
    // commands are accepted and leave the layer running.
    for (int32_t stored : {MovieCmd_Reverse, MovieCmd_Forward}) {
        ASSERT_TRUE(Command(*layer, stored));
        EXPECT_FALSE(layer->IsPaused());
    }
    ASSERT_TRUE(Command(*layer, MovieCmd_Stop));
    EXPECT_TRUE(layer->IsPaused());
    // The position is read after Stop, so the check says only that later updates do not move the
    // particle, not where Stop itself leaves it.
    const float stopped = FirstX(*layer);
    layer->Update(1.0f);
    EXPECT_EQ(FirstX(*layer), stopped) << "stopped particles are held";
    ASSERT_TRUE(Command(*layer, MovieCmd_Reset));
    EXPECT_FALSE(layer->IsPaused());
    layer->Detach();
}

TEST_F(EffectLayers, CommandsSteerTheAnimationBackwardAndForward) {
    Counted<CGAnimMovieLayer> layer(new CGAnimMovieLayer());
    EXPECT_FALSE(Command(*layer, MovieCmd_Play));
    layer->SetAnimation(Animation().get());
    CGSpriteAnimation* animation = layer->PeekAnimation();
    ASSERT_TRUE(layer->LoadResources(renderer.get()));
    // Frames last 0.1 s, so 0.25 s falls in frame 2, which covers 0.2 to 0.3. Landing mid-frame
    // keeps the later steps of 0.1 s clear of frame borders and rounding.
    layer->Update(0.25f);
    EXPECT_EQ(animation->GetCurrentFrameIndex(), 2);
    ASSERT_TRUE(Command(*layer, MovieCmd_Pause));
    layer->Update(0.1f);
    EXPECT_EQ(animation->GetCurrentFrameIndex(), 2);
    ASSERT_TRUE(Command(*layer, MovieCmd_Reverse));
    ASSERT_TRUE(Command(*layer, MovieCmd_Play));
    EXPECT_EQ(animation->GetFlags() & (kPaused | kReversed), kReversed);
    // Going back 0.1 s from 0.25 gives 0.15, which is frame 1. Forward then returns to 0.25 and
    // frame 2; a restart would have reached only 0.1 s, so frame 2 shows the position was kept.
    layer->Update(0.1f);
    EXPECT_EQ(animation->GetCurrentFrameIndex(), 1) << "reverse then play runs backward";
    ASSERT_TRUE(Command(*layer, MovieCmd_Forward));
    layer->Update(0.1f);
    EXPECT_EQ(animation->GetCurrentFrameIndex(), 2) << "forward again without a restart";
    ASSERT_TRUE(Command(*layer, MovieCmd_Stop));
    EXPECT_EQ(animation->GetCurrentFrameIndex(), 0);
    EXPECT_NE(animation->GetFlags() & kPaused, 0);
    // This time passes while the animation is stopped at frame 0. The 0.15 s played afterwards
    // moves it on to frame 1, so that Reset has something to rewind and the check for frame 0
    // means something.
    layer->Update(0.25f);
    ASSERT_TRUE(Command(*layer, MovieCmd_Play));
    layer->Update(0.15f);
    ASSERT_TRUE(Command(*layer, MovieCmd_Reset));
    EXPECT_EQ(animation->GetCurrentFrameIndex(), 0);
    EXPECT_EQ(animation->GetFlags() & kPaused, 0) << "reset rewinds without pausing";
    layer->Detach();
}

// ---- placement and drawing ----

TEST_F(EffectLayers, TheEmitterFollowsTheWorldPositionInsideAMovingContainer) {
    Counted<CGContainerMovieLayer> box(new CGContainerMovieLayer());
    box->m_vPos = CGVector3{100, 50, 0};
    Counted<CCommandLog> layer(new CCommandLog());
    layer->SetSystem(System(1).get());
    layer->m_vPos = CGVector3{5, 6, 0};
    layer->m_vScale = CGVector3{2, 2, 1};
    box->AddChild(layer.get());
    // The same steps run with following off and on. Off, the emitter stays at zero; on, it takes
    // the box position plus the layer's own, 100 + 5 and 50 + 6.
    for (bool follow : {false, true}) {
        SCOPED_TRACE(follow);
        layer->m_blMoveEmitterPos = follow;
        layer->Update(0.1f);
        EXPECT_EQ(layer->PeekSystem()->m_vPos, (follow ? CGVector3{105, 56, 0} : CGVector3{}));
        // Only the box moves, not the layer, so the second check shows that the emitter takes up a
        // change in its parent on the next update: 110 + 5 = 115.
        box->m_vPos.x += 10.0f;
        layer->Update(0.1f);
        EXPECT_EQ(layer->PeekSystem()->m_vPos, (follow ? CGVector3{115, 56, 0} : CGVector3{}));
        CGMatrix drawn;
        layer->GetDrawMatrix(drawn);
        CGVector3 origin;
        // Despite the variable's name, the point sent through is (1, 0, 0), so that scale shows as
        // well as offset. Without following, 1 * 2 + 5 = 7 and 0 * 2 + 6 = 6; with it, only the 2
        // remains. The box's position appears in neither result.
        CGVector3{1, 0, 0}.TransformCoordTo(origin, drawn);
        EXPECT_EQ(origin, (follow ? CGVector3{2, 0, 0} : CGVector3{7, 6, 0}))
            << "a following emitter is drawn with scale and turn only";
        // Puts the box back so the second pass starts from the same place; otherwise its first
        // expected x of 105 would be 115.
        box->m_vPos.x = 100.0f;
    }
    box->Detach();
}

TEST_F(EffectLayers, AlphaVisibilityAndTheEffectDecideWhatDraws) {
    Counted<CGContainerMovieLayer> box(new CGContainerMovieLayer());
    box->m_fAlpha = 0.5f;
    Counted<CGPSMovieLayer> ps(new CGPSMovieLayer());
    Counted<CGAnimMovieLayer> anim(new CGAnimMovieLayer());
    EXPECT_FALSE(ps->Render(renderer.get())) << "no system";
    EXPECT_FALSE(anim->RenderInRect(renderer.get(), CGRect{0, 0, 100, 100, 0})) << "no animation";
    ps->SetSystem(System(1).get());
    anim->SetAnimation(Animation().get());
    ps->m_fAlpha = 0.8f;
    EXPECT_FLOAT_EQ(ps->GetEffectiveAlpha(), 0.8f);
    box->AddChild(ps.get());
    box->AddChild(anim.get());
    // Alpha multiplies down the tree: 0.8 on the layer times 0.5 on the box gives 0.4. Before it
    // was added to the box, the layer's own 0.8 was the whole answer.
    EXPECT_FLOAT_EQ(ps->GetEffectiveAlpha(), 0.4f);
    ASSERT_TRUE(ps->LoadResources(renderer.get()));
    ps->Update(0.1f);
    ps->Render(renderer.get());
    EXPECT_FLOAT_EQ(ps->PeekSystem()->GetAlpha(), 0.4f) << "drawn with the effective alpha";
    struct Case {
        const char* what;
        float alpha;
        int32_t visible;
        bool draws;
    };
    // The layer is still inside the half-alpha box, so the first two cases have effective alphas
    // of 0.002 and 0.0019, with the drawing limit between them. The hidden case has full alpha of
    // its own, which leaves the visible flag as the only reason not to draw.
    for (const Case& c : {Case{"at the threshold", 0.004f, 1, true}, Case{"below it", 0.0038f, 1, false},
                          Case{"hidden", 1.0f, 0, false}}) {
        SCOPED_TRACE(c.what);
        ps->m_fAlpha = c.alpha;
        ps->m_nVisible = c.visible;
        // A drawn system is handed the effective alpha first.
        ps->PeekSystem()->SetAlpha(-1.0f);
        ps->Render(renderer.get());
        EXPECT_EQ(ps->PeekSystem()->GetAlpha() >= 0.0f, c.draws);
        // The marker is set again because the Render above may have replaced it. Without this,
        // RenderInRect would pass the drawing cases even if it drew nothing.
        ps->PeekSystem()->SetAlpha(-1.0f);
        ps->RenderInRect(renderer.get(), CGRect{0, 0, 640, 480, 0});
        EXPECT_EQ(ps->PeekSystem()->GetAlpha() >= 0.0f, c.draws);
        if (!c.draws) {
            EXPECT_FALSE(ps->Render(renderer.get()));
        }
    }
    // Alpha and visibility are restored first, so the missing renderer is the only thing left that
    // can stop the draw.
    ps->m_fAlpha = 1.0f;
    ps->m_nVisible = 1;
    ps->PeekSystem()->SetAlpha(-1.0f);
    EXPECT_FALSE(ps->Render(nullptr));
    EXPECT_EQ(ps->PeekSystem()->GetAlpha(), -1.0f);
    box->Detach();
}

TEST_F(EffectLayers, HitsUseTheDrawRectMovedByThePositionOnly) {
    Counted<CGPSMovieLayer> layer(new CGPSMovieLayer());
    float depth = -1.0f;
    EXPECT_FALSE(layer->HitTest(0, 0, &depth));
    layer->SetSystem(System(1).get());
    layer->m_vPos = CGVector3{10, 20, 3};
    // The scale is there to be ignored by the hit test. If it counted, the rect would reach from 0
    // to 20 in x and the miss at 12.5 would become a hit.
    layer->m_vScale = CGVector3{5, 5, 1};
    struct Case {
        float x, y;
        bool hit;
    };
    // Moving the born area by (10, 20) gives x from 8 to 12 and y from 17 to 23. The two hits are
    // opposite corners, so the edges count as inside.
    for (const Case& c : {Case{8, 17, true}, Case{12, 23, true}, Case{12.5f, 20, false}, Case{0, 0, false}}) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(layer->HitTest(c.x, c.y, &depth), c.hit);
    }
    // Depth is the layer's z of 3 plus the rect's 0.25. The last two cases missed, so this also
    // shows that a miss leaves the caller with the depth of the earlier hit.
    EXPECT_FLOAT_EQ(depth, 3.25f);
    CGRect bounds{};
    ASSERT_TRUE(layer->GetBoundRect(bounds));
    // Here scale does count: -2 * 5 + 10 = 0 on the left and 2 * 5 + 10 = 20 on the right. A
    // maintainer must not expect this rect to match the area that HitTest accepts.
    EXPECT_FLOAT_EQ(bounds.left, 0.0f) << "the bound rect goes through the whole world matrix";
    EXPECT_FLOAT_EQ(bounds.right, 20.0f);
    EXPECT_FLOAT_EQ(bounds.z, 0.25f) << "the draw rect keeps its depth";
    layer->Detach();
}

// ---- records ----

TEST_F(EffectLayers, RecordsRoundTripAndFailWhenCut) {
    Counted<CGPSMovieLayer> ps(new CGPSMovieLayer());
    ps->SetID(u"Sparks");
    ps->SetSystem(System(3).get());
    ps->m_blMoveEmitterPos = true;
    ps->m_vPos = CGVector3{1, 2, 3};
    Counted<CGAnimMovieLayer> anim(new CGAnimMovieLayer());
    anim->SetID(u"Bird");
    anim->SetAnimation(Animation().get());
    anim->m_blDrawFiltered = true;
    anim->m_fAlpha = 0.5f;
    // The particle reader keeps the fields a short file lacks, so the cuts
    // that must fail are those up to the system's kind word.
    Counted<CGPSMovieLayer> bare(new CGPSMovieLayer());
    bare->SetID(u"Sparks");
    // The bare layer carries the same ID, so its record is as long as the first part of the full
    // one, up to and including the system's present flag. Four more bytes take in the kind word.
    const size_t psCut = RecordBytes([&](CGFile& file) { return bare->Write(&file); }).size() + 4;
    struct Case {
        CGMovieLayer* layer;
        size_t checkedBytes;
    };
    // SIZE_MAX means no limit: the animation record must fail at any cut, while the particle
    // record is first shortened to the part where a cut must fail.
    for (const Case& c : {Case{ps.get(), psCut}, Case{anim.get(), SIZE_MAX}}) {
        SCOPED_TRACE(c.layer->m_nClassID);
        ExpectRecordRoundTrip([&](CGFile& file) { return c.layer->Write(&file); }, MovieEffectLayersReloadAndWrite);
        std::vector<uint8_t> bytes = RecordBytes([&](CGFile& file) { return c.layer->Write(&file); });
        if (bytes.size() > c.checkedBytes) bytes.resize(c.checkedBytes);
        ExpectEveryTruncationFails(bytes, [](CGFile& file) {
            Counted<CGMovieLayer> read(MovieEffectLayersReadLayer(file));
            if (read) read->Detach();
            return read.get() != nullptr;
        });
    }
    CGMemFile file(64, kRecordKitAccess);
    ASSERT_TRUE(anim->Write(&file));
    // Writing leaves the position at the end of the data, so the file has to be rewound before the
    // layer can be read back.
    file.Seek(0, FILE_BEGIN);
    Counted<CGAnimMovieLayer> readAnim(dynamic_cast<CGAnimMovieLayer*>(MovieEffectLayersReadLayer(file)));
    ASSERT_NE(readAnim.get(), nullptr);
    EXPECT_TRUE(readAnim->m_blDrawFiltered);
    EXPECT_FLOAT_EQ(readAnim->m_fAlpha, 0.5f);
    ASSERT_NE(readAnim->PeekAnimation(), nullptr);
    EXPECT_EQ(readAnim->PeekAnimation()->GetFrameCount(), 4);
    readAnim->Detach();
    ps->Detach();
    anim->Detach();
    bare->Detach();
}

TEST_F(EffectLayers, AVersionOneParticleRecordHasNoMoveEmitterByte) {
    Counted<CGPSMovieLayer> layer(new CGPSMovieLayer());
    layer->m_blMoveEmitterPos = true;
    std::vector<uint8_t> bytes = RecordBytes([&](CGFile& file) { return layer->Write(&file); });
    // The own record: version, 36 bytes of placement, the move-emitter
    // byte, the system's present flag.
    const size_t own = bytes.size() - (4 + 36 + 1 + 4);
    // With no system attached, the layer's own record is the last 45 bytes, and its first byte is
    // the low byte of the version. Checking for 2 makes the test stop here if the layout changes,
    // before the wrong bytes are edited.
    ASSERT_EQ(bytes[own], 2);
    bytes[own] = 1;
    // Drops the byte that follows the 4-byte version and 36 bytes of placement, at offset 40 of
    // the own record. The source layer had the flag on, so reading false shows that the older form
    // falls back to off.
    bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(own + 4 + 36));
    CGMemFile file(64, kRecordKitAccess);
    testing_support::RecordKitFill(file, bytes, bytes.size());
    Counted<CGPSMovieLayer> read(dynamic_cast<CGPSMovieLayer*>(MovieEffectLayersReadLayer(file)));
    ASSERT_NE(read.get(), nullptr);
    EXPECT_FALSE(read->m_blMoveEmitterPos);
    EXPECT_EQ(read->PeekSystem(), nullptr);
    read->Detach();
    layer->Detach();
}

// ---- the particle-animation controller ----

class PSAnimController : public EffectLayers {
protected:
    void SetUp() override {
        EffectLayers::SetUp();
        // The layer needs an effect, because without one a command is stored but reported as
        // refused and could not pause anything.
        target->SetSystem(System(1).get());
    }
    // The controller is reset while its linked target is still in place, and the base goes last
    // because the particle system was created with its renderer.
    void TearDown() override {
        controller->Reset();
        target->Detach();
        EffectLayers::TearDown();
    }
    // Runs the steps and gives the commands each one sent.
    std::vector<std::vector<int32_t>> Run(std::initializer_list<float> steps) {
        std::vector<std::vector<int32_t>> sent;
        for (float dt : steps) {
            // Clearing before each step keeps commands sent by an earlier seek out of the step's
            // list. The rising stamp matters too, since a repeated one makes SetState refuse the
            // update.
            target->commands.clear();
            controller->SetState(stamp++, dt);
            sent.push_back(target->commands);
        }
        target->commands.clear();
        return sent;
    }

    Counted<CCommandLog> target{new CCommandLog()};
    Counted<CGMoviePSAnimController> controller{new CGMoviePSAnimController()};
    int32_t stamp = 10;
};

TEST_F(PSAnimController, KeysFireOnceWhenTheClockPassesThem) {
    controller->AddKey(0.5f, MovieCmd_Play);
    controller->AddKey(2.0f, MovieCmd_Stop);
    controller->SetStartDelay(1.0f);
    // The action time is the largest key time alone; the start delay of 1 s is not added to it.
    EXPECT_EQ(controller->GetActionTime(), 2.0f);
    ASSERT_TRUE(controller->Link(target.get(), u"cmdCtrlInput"));
    using Sent = std::vector<int32_t>;
    // The delay uses up the first two steps, bringing the key clock to 0. The third step reaches
    // 0.5 and fires Play, the sixth reaches 2.0 and fires Stop. Landing exactly on a key's time is
    // enough, and the steps after it do not fire it again.
    const std::vector<Sent> expected = {{}, {}, {MovieCmd_Play}, {}, {}, {MovieCmd_Stop}, {}, {}};
    EXPECT_EQ(Run({0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}), expected);
    EXPECT_TRUE(target->IsPaused()) << "the stop reached the layer";
    EXPECT_FALSE(controller->SetState(stamp - 1, 1.0f)) << "one update per stamp";
}

TEST_F(PSAnimController, EqualTimesFireInListOrderAndASeekReArms) {
    controller->AddKey(0.0f, MovieCmd_Play);
    controller->AddKey(1.0f, MovieCmd_Reverse);
    controller->AddKey(1.0f, MovieCmd_Pause);
    ASSERT_TRUE(controller->Link(target.get(), u"cmdCtrlInput"));
    controller->SetTime(0.0f);
    EXPECT_EQ(target->commands, (std::vector<int32_t>{MovieCmd_Play})) << "a key of time 0 fires in the seek";
    using Sent = std::vector<int32_t>;
    // The clock goes 0.5, 1.25, 1.75. The middle step jumps over 1.0, and both keys there go out
    // in one update in the order they were added. Play is absent because the seek had already sent
    // it.
    EXPECT_EQ(Run({0.5f, 0.75f, 0.5f}), (std::vector<Sent>{{}, {MovieCmd_Reverse, MovieCmd_Pause}, {}}));
    // Seeking back to 0.5 sends nothing itself, but puts the keys at 1.0 ahead of the clock again.
    // The next steps reach 0.75 and then 1.25, so the pair fires a second time.
    controller->SetTime(0.5f);
    EXPECT_TRUE(target->commands.empty());
    EXPECT_EQ(Run({0.25f, 0.5f}), (std::vector<Sent>{{}, {MovieCmd_Reverse, MovieCmd_Pause}}))
        << "keys after the seek's time fire again";
    EXPECT_EQ(target->GetCommand(), MovieCmd_Pause);
}

TEST_F(PSAnimController, TheKeyListKeepsTheActionTime) {
    EXPECT_FALSE(controller->Link(target.get(), u"m_fAlpha")) << "enumeration parameters only";
    EXPECT_EQ(controller->GetActionTime(), 0.0f);
    ASSERT_EQ(controller->AddNewArrayElement(u"m_arrPoints"), 0);
    EXPECT_EQ(controller->AddNewArrayElement(u"m_arrOther"), -1);
    EXPECT_FALSE(controller->InsertNewArrayElement(u"m_arrPoints", 0));
    controller->AddKey(3.0f, MovieCmd_Stop);
    controller->AddKey(2.0f, MovieCmd_Pause);
    EXPECT_EQ(controller->GetActionTime(), 3.0f);
    // The list holds the blank key, then 3.0, then 2.0, in the order added and not sorted by time.
    // Index 1 is thus the largest key, and the action time must be worked out afresh from those
    // left.
    ASSERT_TRUE(controller->RemoveArrayElement(u"m_arrPoints", 1));
    EXPECT_EQ(controller->GetActionTime(), 2.0f) << "removing the largest key lowers the action time";
    Counted<CGMPSAnimKey> other(new CGMPSAnimKey());
    other->m_fKeyTime = 4.0f;
    other->m_nCmd = MovieCmd_Reset;
    CEditParamValue value;
    value.SetObjectRef(other.get());
    ASSERT_TRUE(controller->SetArrayElement(u"m_arrPoints", 0, value));
    EXPECT_EQ(controller->GetActionTime(), 4.0f);
    EXPECT_EQ(controller->PeekKey(0)->m_nCmd, MovieCmd_Reset);
    // The first character is skipped, so the check covers only the unit and the command name and
    // not how the time is printed.
    EXPECT_EQ(std::u16string(other->GetDisplaySuffix()).substr(1), u" sec Cmd_Reset");
    ASSERT_TRUE(controller->SwapArrayElements(u"m_arrPoints", 0, 1));
    EXPECT_EQ(controller->GetActionTime(), 4.0f);
    ASSERT_TRUE(controller->ClearArray(u"m_arrPoints"));
    EXPECT_EQ(controller->GetActionTime(), 0.0f);
}

TEST_F(PSAnimController, RecordsRoundTripAndPropertiesKeepTheRules) {
    controller->AddKey(0.5f, MovieCmd_Play);
    controller->AddKey(1.5f, MovieCmd_Stop);
    controller->SetStartDelay(0.25f);
    ASSERT_TRUE(controller->Link(target.get(), u"cmdCtrlInput"));
    EXPECT_EQ(Str_Compare(controller->GetName(), u"PSAnim_ctrl_"), 0);
    EXPECT_EQ(controller->GetPropertyCount(), 6 + 3);
    testing_support::ExpectEditParamsConformance(*controller.get());
    Counted<CGMPSAnimKey> key(new CGMPSAnimKey());
    testing_support::ExpectEditParamsConformance(*key.get());
    EXPECT_EQ(key->GetEnumCount(u"m_nCmd"), 6);
    EXPECT_EQ(key->Clone(), nullptr);
    ExpectRecordRoundTrip([&](CGFile& file) { return controller->Write(&file); },
                          [](CGFile& in, CGFile& out) {
                              Counted<CGMovieParamController> read(CGMovieParamController::ReadFromStream(&in));
                              return read && read->Write(&out);
                          });
    ExpectEveryTruncationFails(RecordBytes([&](CGFile& file) { return controller->Write(&file); }),
                               [](CGFile& file) {
                                   Counted<CGMovieParamController> read(CGMovieParamController::ReadFromStream(&file));
                                   return read.get() != nullptr;
                               });
    CGMemFile file(64, kRecordKitAccess);
    ASSERT_TRUE(controller->Write(&file));
    file.Seek(0, FILE_BEGIN);
    Counted<CGMoviePSAnimController> read(dynamic_cast<CGMoviePSAnimController*>(
        CGMovieParamController::ReadFromStream(&file)));
    ASSERT_NE(read.get(), nullptr);
    EXPECT_EQ(read->GetKeyCount(), 2);
    EXPECT_EQ(read->GetActionTime(), 1.5f);
    EXPECT_EQ(read->PeekKey(1)->m_nCmd, MovieCmd_Stop);
}

TEST_F(EffectLayers, AMovieFileBindsCommandsAndTheCameraAndPlaysThem) {
    Counted<CGMovie> source(new CGMovie());
    Counted<CGMovieChunk> first(new CGMovieChunk());
    Counted<CGPSMovieLayer> sparks(new CGPSMovieLayer());
    sparks->SetID(u"Sparks");
    sparks->SetSystem(System(2).get());
    Counted<CGAnimMovieLayer> bird(new CGAnimMovieLayer());
    bird->SetID(u"Bird");
    bird->SetAnimation(Animation().get());
    first->AddChild(sparks.get());
    first->AddChild(bird.get());
    Counted<CGMoviePSAnimController> commands(new CGMoviePSAnimController());
    commands->AddKey(0.5f, MovieCmd_Pause);
    ASSERT_TRUE(commands->Link(sparks.get(), u"cmdCtrlInput"));
    // One controller drives both layers, so a single Pause key must reach the particles and the
    // animation alike.
    ASSERT_TRUE(commands->Link(bird.get(), u"cmdCtrlInput"));
    Counted<CGMovieViewportController> camera(new CGMovieViewportController());
    Counted<CGMovieViewport> from(new CGMovieViewport());
    Counted<CGMovieViewport> to(new CGMovieViewport());
    to->m_vCenterPoint = CGVector3{100, 0, 0};
    // Camera keys run in the order added, and the test expects to finish on the second one even
    // though its number is 0. The number is therefore not a point on the clock, as it is for
    // command keys.
    camera->AddKey(1.0f, *from.get());
    camera->AddKey(0.0f, *to.get());
    ASSERT_TRUE(camera->Link(first.get(), u"m_pMovieViewport"));
    first->AddController(commands.get());
    first->AddController(camera.get());
    source->AddChunk(first.get());
    const std::vector<uint8_t> bytes = RecordBytes([&](CGFile& file) { return source->Save(&file); });
    // The bytes were taken before this. From here on the test works from them alone, so links
    // between controllers and layers have to be rebuilt by loading.
    source->Clear();

    CGMemFile file(256, kRecordKitAccess);
    testing_support::RecordKitFill(file, bytes, bytes.size());
    Counted<CGMovie> loaded(new CGMovie());
    ASSERT_TRUE(loaded->Load(&file, renderer.get(), nullptr, nullptr, nullptr, 0, nullptr));
    ASSERT_TRUE(loaded->SelectChunk(0));
    CGMovieChunk* chunk = loaded->PeekChunk(0);
    // The counted handles stay in scope to the end of the test, which keeps the plain pointers
    // cast from them below usable.
    Counted<CGControlable> foundSparks(chunk->FindByPath(u"Sparks"));
    Counted<CGControlable> foundBird(chunk->FindByPath(u"Bird"));
    auto* readSparks = dynamic_cast<CGPSMovieLayer*>(foundSparks.get());
    auto* readBird = dynamic_cast<CGAnimMovieLayer*>(foundBird.get());
    ASSERT_NE(readSparks, nullptr);
    ASSERT_NE(readBird, nullptr);
    EXPECT_EQ(readSparks->GetDependentCount(), 1) << "the stored command link found its layer";
    EXPECT_EQ(chunk->GetDependentCount(), 1) << "and the camera the chunk";
    loaded->Play();
    // Twelve steps of 0.25 s make 3 s, well past the Pause key at 0.5 and the camera's move of 1
    // s, so the checks below look at settled states.
    for (int i = 0; i < 12; ++i) loaded->Update(0.25f);
    EXPECT_TRUE(readSparks->IsPaused());
    EXPECT_NE(readBird->PeekAnimation()->GetFlags() & kPaused, 0);
    EXPECT_NEAR(chunk->PeekViewport()->m_vCenterPoint.x, 100.0f, 1e-3f) << "the camera reached its last key";
    loaded->Clear();
}

}  // namespace
}  // namespace KV3
