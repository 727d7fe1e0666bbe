// The fly fighters game and its fly as the factory and an editor see them:
// kind, defaults, the two property blocks, the values the box corners and
// ranges ignore, the trail's particle kinds and the commands.
#include <gtest/gtest.h>

#include <string>

#include "effects/particles/CGeneralParticleSystem.h"
#include "effects/sprites/CGSpriteAnimation.h"
#include "foundation/CEditParamValue.h"
#include "foundation/KindTable.h"
#include "scene/CGEventArray.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/minigames/tilegrids/FlyFightersTestSupport.h"
#include "tests/scene/EventTestSupport.h"
#include "tests/support/PuzzleGeometryKit.h"

namespace KV3::flytest {
namespace {

// Turns a UTF-16 name into a narrow string. Comparing the raw pointers with EXPECT_EQ would
// compare addresses, not text.
std::string Narrow(const char16_t* text) { return eventtest::Narrow(text); }

// One expected property. The caption is narrow because it is compared after Narrow, and classId is
// also 0 for object rows that name no class, such as the model fly and the event lists.
struct Row {
    const char16_t* name;
    int32_t type;
    const char* caption;
    int32_t classId;
};

// Checks count rows from index first on. Only the name is looked up by index, the type, caption
// and class by the expected name, so a row that merely moved fails on its name alone. The game's
// block starts at 42, after the inherited properties, the fly's at 0.
void ExpectRows(CEditParams& object, int32_t first, const Row* rows, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        SCOPED_TRACE(Narrow(rows[i].name));
        EXPECT_EQ(Narrow(object.GetPropertyName(first + i)), Narrow(rows[i].name));
        EXPECT_EQ(object.GetPropertyType(rows[i].name), rows[i].type);
        EXPECT_EQ(Narrow(object.GetPropertyCaption(rows[i].name)), rows[i].caption);
        EXPECT_EQ(object.GetPropertyClassID(rows[i].name), rows[i].classId);
    }
}

TEST(FlyFightersKinds, TheFactoryMakesTheGameWithItsDefaults) {
    const auto* entry = CGLevelObject::Kinds().Find(kKind);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(Narrow(entry->name), "Game Fly Fighters");
    MiniGameDriver play(kKind);
    ASSERT_TRUE(play);
    Game& game = Of(play);
    EXPECT_EQ(play->GetClassID(), 0);
    EXPECT_EQ(Narrow(play->GetName()), "mg_fly_fighters_");
    EXPECT_EQ(play->m_nFlags, 0x40000006u);
    EXPECT_EQ(play->m_nAvailableFlags, 0x58000007u);
    EXPECT_EQ(game.m_vPos, (CGVector3{512.0f, 384.0f, 0.0f}));
    EXPECT_EQ(game.m_rcGame, (CGRect{-300.0f, -300.0f, 300.0f, 300.0f, 0.0f}));
    EXPECT_EQ(game.m_rcFlyEmitter, (CGRect{-32.0f, -32.0f, 32.0f, 32.0f, 50.0f}));
    EXPECT_EQ(game.m_boxArea.vMin, (CGVector3{-128.0f, -128.0f, -128.0f}));
    EXPECT_EQ(game.m_boxWaitArea.vMax, (CGVector3{64.0f, 64.0f, 64.0f}));
    EXPECT_EQ(game.m_nInitFlyCount, 4);
    EXPECT_EQ(game.m_vAttackWaitingMinMax, (CGVector2{120.0f, 240.0f}));
    // The default waiting speeds are an eighth and a quarter of pi, compared as floats with a
    // small tolerance because they come from a division.
    EXPECT_FLOAT_EQ(game.m_vWaitingSpeedMinMax.x, 3.14159265f / 8.0f);
    EXPECT_FLOAT_EQ(game.m_vWaitingSpeedMinMax.y, 3.14159265f / 4.0f);
    EXPECT_FLOAT_EQ(game.m_fAttackSpeed, 450.0f);
    EXPECT_FALSE(game.IsOver());
    ASSERT_TRUE(game.m_pFlyTemplate);
    EXPECT_EQ(game.m_pOnFlyClickEvents->GetCount(), 0);
    EXPECT_EQ(game.m_arrFlies.GetCount(), 0);
    // The game makes its model fly itself, so the fly's defaults can be read without adding one to
    // the list, which is still empty here.
    const Fly& fly = Model(play);
    EXPECT_EQ(fly.m_vInitScale, (CGVector3{1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(fly.m_rcCollis, (CGRect{-32.0f, -32.0f, 32.0f, 32.0f, 0.0f}));
    EXPECT_EQ(fly.m_vWaitingSinFactors, (CGVector3{1.0f, 2.0f, 3.0f}));
    EXPECT_FLOAT_EQ(fly.m_fAttackSpeed, 100.0f);
    EXPECT_FLOAT_EQ(fly.m_fWaitingSpeed, 20.0f);
    EXPECT_FLOAT_EQ(fly.m_fPhase, -1.0f);
    EXPECT_FLOAT_EQ(fly.m_fAlpha, 1.0f);
    EXPECT_TRUE(fly.m_blTrailPS_MoveEmitterPos && fly.m_blVisible && fly.m_blActive);
    EXPECT_FALSE(fly.m_blStateAttack || fly.m_blDrawCollisRect);
    // A clean-up keeps the flags the class starts with.
    play->m_nFlags |= 1u;
    // Bit 0 was set just before, making the flags 0x40000007, so the check shows the clean-up
    // restoring them rather than leaving them alone.
    play->CleanUp();
    EXPECT_EQ(play->m_nFlags, 0x40000006u);
    EXPECT_EQ(play->m_nAvailableFlags, 0x58000007u);
    // The clean-up lets go of the model fly. The reference taken from it above must not be used
    // past that call.
    EXPECT_FALSE(game.m_pFlyTemplate);
}

TEST(FlyFightersKinds, TheGamesPropertyBlock) {
    MiniGameDriver play(kKind);
    // 65 is 42 inherited properties plus the 23 rows below, group begin and end included.
    EXPECT_EQ(play->GetPropertyCount(), 65);
    const Row rows[] = {
        {u"Game Fly Fighters", nEPT_GroupBegin, "Game Fly Fighters", 0},
        {u"m_vPos", nEPT_Vector3, "Position", 0},
        {u"m_rcGame", nEPT_Rect, "Game Rect", 0},
        {u"m_strSndMoveFilename", nEPT_FileName, "Snd Filename", 0},
        {u"m_rcFlyEmitter", nEPT_Rect, "Emitter Rect", 0},
        {u"m_pFlyTemplate", nEPT_Object, "Fly template", 0},
        {u"m_fNearZ", nEPT_Float, "Near Z", 0},
        {u"m_fFarZ", nEPT_Float, "Far Z", 0},
        {u"m_boxArea.vMin", nEPT_Vector3, "BoxArea.vMin", 0},
        {u"m_boxArea.vMax", nEPT_Vector3, "BoxArea.vMax", 0},
        {u"m_boxWaitArea.vMin", nEPT_Vector3, "WaitArea.vMin", 0},
        {u"m_boxWaitArea.vMax", nEPT_Vector3, "WaitArea.vMax", 0},
        {u"m_pOnFlyClickEvents", nEPT_Object, "OnFlyClick Events", 0},
        {u"m_pOnFlyKickEvents", nEPT_Object, "OnFlyKick Events", 0},
        {u"m_nInitFlyCount", nEPT_Int, "Fly Count", 0},
        {u"m_vAttackWaitingMinMax", nEPT_Range, "Attack Waiting", 0},
        {u"m_vWaitingSpeedMinMax", nEPT_Range, "Waiting Speed", 0},
        {u"m_fAttackSpeed", nEPT_Float, "Attack Speed", 0},
        {u"m_pAppearFlyPS", nEPT_Object, "Appear Fly PS", 1},
        {u"m_blEditMode", nEPT_Bool, "Edit Mode", 0},
        {u"m_btnInit", nEPT_Command, "Init", 0},
        {u"m_btnSkip", nEPT_Command, "Skip", 0},
        {u"__Game Fly Fighters", nEPT_GroupEnd, "__Game Fly Fighters", 0},
    };
    ExpectRows(*play.get(), 42, rows, 23);
    testing_support::EditParamsConformanceOptions options;
    // The two command rows hold no value that could be read back after a set.
    options.skipRoundTrip = {u"m_btnInit", u"m_btnSkip"};
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*play.get(), options);
}

// The box corners and the ranges take a value of another type and change
// nothing; the model fly and the event lists are edited in place only.
TEST(FlyFightersKinds, WritesTheGameIgnoresOrRefuses) {
    MiniGameDriver play(kKind);
    Game& game = Of(play);
    const CEditParamValue others[] = {kv3test::IntValue(3), kv3test::FloatValue(2.0f),
                                      kv3test::RectValue({1.0f, 2.0f, 3.0f, 4.0f, 5.0f})};
    // Six names times three wrong types, 18 writes that each report success. The checks after the
    // loop then find the defaults unchanged, so a true result here does not mean that a value was
    // stored.
    for (const char16_t* name :
         {u"m_boxArea.vMin", u"m_boxArea.vMax", u"m_boxWaitArea.vMin", u"m_boxWaitArea.vMax",
          u"m_vAttackWaitingMinMax", u"m_vWaitingSpeedMinMax"}) {
        SCOPED_TRACE(Narrow(name));
        for (const CEditParamValue& other : others) EXPECT_TRUE(play.Set(name, other));
    }
    EXPECT_EQ(game.m_boxArea.vMin, (CGVector3{-128.0f, -128.0f, -128.0f}));
    EXPECT_EQ(game.m_boxWaitArea.vMax, (CGVector3{64.0f, 64.0f, 64.0f}));
    EXPECT_EQ(game.m_vAttackWaitingMinMax, (CGVector2{120.0f, 240.0f}));
    CEditParamValue range;
    // The same names do store a value of their own type: a range of 1 to 2 arrives as the vector
    // (1, 2), and a vector as a box corner.
    range.SetRange(1.0f, 2.0f);
    EXPECT_TRUE(play.Set(u"m_vWaitingSpeedMinMax", range));
    EXPECT_EQ(game.m_vWaitingSpeedMinMax, (CGVector2{1.0f, 2.0f}));
    EXPECT_TRUE(play.Set(u"m_boxWaitArea.vMin", kv3test::VectorValue({1.0f, 2.0f, 3.0f})));
    EXPECT_EQ(game.m_boxWaitArea.vMin, (CGVector3{1.0f, 2.0f, 3.0f}));

    kv3test::Counted<CEditParams> events(new CGEventArray());
    Fly* model = game.m_pFlyTemplate.Peek();
    // An event array is refused even by the two event lists, where its type would fit. These
    // objects belong to the game for good, and an editor changes them through the reference it
    // reads.
    for (const char16_t* name : {u"m_pFlyTemplate", u"m_pOnFlyClickEvents", u"m_pOnFlyKickEvents"}) {
        EXPECT_FALSE(play.Set(name, kv3test::ObjectValue(events.get()))) << Narrow(name);
    }
    EXPECT_EQ(game.m_pFlyTemplate.Peek(), model);
    // The value hands out a counted reference, which this handle releases. It must be the model
    // itself and not a copy, or edits made through it would be lost.
    kv3test::Counted<CEditParams> read(play.Get(u"m_pFlyTemplate").GetObjectRef());
    EXPECT_EQ(read.get(), model);

    // The appear system: the held one is released for the new one.
    kv3test::Counted<CGeneralParticleSystem> first(new CGeneralParticleSystem(nullptr));
    kv3test::Counted<CGeneralParticleSystem> second(new CGeneralParticleSystem(nullptr));
    ASSERT_TRUE(play.Set(u"m_pAppearFlyPS", kv3test::ObjectValue(first.get())));
    // One reference is the test's own handle and the other the game's. After the second system is
    // set the count is back to 1, so the game has released the first one.
    EXPECT_EQ(first->GetRefCount(), 2);
    ASSERT_TRUE(play.Set(u"m_pAppearFlyPS", kv3test::ObjectValue(second.get())));
    EXPECT_EQ(first->GetRefCount(), 1);
    EXPECT_EQ(game.m_pAppearFlyPS.Peek(), second.get());
    // Unlike the box corners, this slot reports failure when offered an object of the wrong class.
    EXPECT_FALSE(play.Set(u"m_pAppearFlyPS", kv3test::ObjectValue(events.get()))) << "not a particle system";
}

TEST(FlyFightersKinds, TheFlysPropertyBlock) {
    MiniGameDriver play(kKind);
    Fly& fly = Model(play);
    EXPECT_EQ(fly.GetClassID(), 0);
    // The fly inherits no properties, so its 19 rows are the whole block and start at index 0.
    // None of them is a command, so no row is left out of the round trip below.
    EXPECT_EQ(fly.GetPropertyCount(), 19);
    const Row rows[] = {
        {u"m_vInitPos", nEPT_Vector3, "Init Pos", 0},
        {u"m_vInitScale", nEPT_Vector3, "Init Scale", 0},
        {u"m_fInitAngleZ", nEPT_Float, "Init AngleZ", 0},
        {u"m_rcCollis", nEPT_Rect, "Collision Rect", 0},
        {u"m_vPos", nEPT_Vector3, "Current Pos", 0},
        {u"m_pAnimNorm", nEPT_Object, "Anim Norm", 0x102},
        {u"m_pAnimAttack", nEPT_Object, "Anim Attack", 0x102},
        {u"m_blTrailPS_MoveEmitterPos", nEPT_Bool, "Trail PS Move Emitter Pos", 0},
        {u"m_pTrailPS", nEPT_Object, "Trail PS", 1},
        {u"m_blStateAttack", nEPT_Bool, "State Attack", 0},
        {u"m_fAttackSpeed", nEPT_Float, "Attack Speed", 0},
        {u"m_fWaitingSpeed", nEPT_Float, "Waiting Speed", 0},
        {u"m_vWaitingSinFactors", nEPT_Vector3, "Waiting Sin Factors", 0},
        {u"m_fAlphaSpeedIn", nEPT_Float, "Alpha Speed In", 0},
        {u"m_fAlphaSpeedOut", nEPT_Float, "Alpha Speed Out", 0},
        {u"m_blVisible", nEPT_Bool, "Visible", 0},
        {u"m_blActive", nEPT_Bool, "Active", 0},
        {u"m_blDrawCollisRect", nEPT_Bool, "Draw Collision Rect", 0},
        {u"m_pOnStartAttackEvents", nEPT_Object, "OnStartAttack Events", 0},
    };
    ExpectRows(fly, 0, rows, 19);
    testing_support::EditParamsConformanceOptions options;
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(fly, options);
    // Each row takes only its own type.
    EXPECT_FALSE(fly.SetProperty(u"m_blActive", kv3test::IntValue(0)));
    // The fly refuses a wrong type with false, where the game's corners and ranges accept and
    // ignore it. The integer 0 offered to m_blActive just before must not be converted either, so
    // the flag stays true.
    EXPECT_FALSE(fly.SetProperty(u"m_vPos", kv3test::FloatValue(1.0f)));
    EXPECT_TRUE(fly.m_blActive);
    kv3test::Counted<CGSpriteAnimation> look(new CGSpriteAnimation());
    // The animation slots can be given another object, but the event list below cannot, just as
    // with the game's own lists.
    ASSERT_TRUE(fly.SetProperty(u"m_pAnimAttack", kv3test::ObjectValue(look.get())));
    EXPECT_EQ(fly.m_pAnimAttack.Peek(), look.get());
    kv3test::Counted<CGEventArray> events(new CGEventArray());
    EXPECT_FALSE(fly.SetProperty(u"m_pOnStartAttackEvents", kv3test::ObjectValue(events.get())));
}

// The trail offers the four particle-system kinds; making one needs the
// fly's renderer, which the game hands its model fly.
TEST(FlyFightersKinds, TheTrailIsMadeByParticleKind) {
    MiniGameDriver play(kKind);
    Fly& fly = Model(play);
    // The kinds are numbered 0 to 3 and listed in that order, so index and kind are the same
    // number, and the names come from the particle system class.
    EXPECT_EQ(fly.GetObjectKindCount(u"m_pTrailPS"), 4);
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(fly.GetObjectKindByIndex(u"m_pTrailPS", i), i);
        EXPECT_EQ(Narrow(fly.GetObjectKindName(u"m_pTrailPS", i)), Narrow(CParticleSystem::GetKindName(i)));
    }
    // The animation slots offer no kinds to choose from.
    EXPECT_EQ(fly.GetObjectKindCount(u"m_pAnimNorm"), 0);
    // Without a renderer the creation fails and the slot stays empty.
    EXPECT_FALSE(fly.CreatePropertyObject(u"m_pTrailPS", 0)) << "no renderer yet";
    EXPECT_FALSE(fly.m_pTrailPS);
    // Giving the game its resource context also passes the renderer on to the model fly, and from
    // then on the fly can make a trail.
    play->SetResourceContext(kv3test::DevicelessRenderer(), nullptr);
    EXPECT_EQ(fly.PeekRenderer(), kv3test::DevicelessRenderer());
    ASSERT_TRUE(fly.CreatePropertyObject(u"m_pTrailPS", CParticleSystem::kKindExtended));
    EXPECT_EQ(fly.m_pTrailPS->GetKind(), CParticleSystem::kKindExtended);
    // Kind 7 lies outside 0 to 3. The slot is emptied before the new system is made, so a failed
    // creation also loses the trail held until then.
    EXPECT_FALSE(fly.CreatePropertyObject(u"m_pTrailPS", 7));
    EXPECT_FALSE(fly.m_pTrailPS) << "the held system is released first";
}

// Commands compare ignoring case and act over or not; skip does nothing
// once the game is won, and completes a game lost to a kick (over, but not
// complete).
TEST(FlyFightersKinds, CommandTable) {
    enum Outcome { kNothing, kSkipped, kRestarted };
    // The state a case starts from. Won and lost both set the solved flag, which makes the game
    // over, but only won also sets the completion.
    enum Before { kPlaying, kWon, kLost };
    struct Case {
        const char16_t* text;  // null: a command event of `id`
        int32_t id;
        Before before;
        Outcome outcome;
    };
    // Each row pairs a command and a starting state with its outcome. Skip acts on a game that is
    // running or lost and does nothing on a won one, while a restart also works from a won one.
    // The text reset_btn and the id 12 match no command.
    const Case cases[] = {
        {u"skip_btn", 0, kPlaying, kSkipped},  {u"BTN_SKIP", 0, kPlaying, kSkipped},
        {u"", 0, kPlaying, kSkipped},          {nullptr, 13, kPlaying, kSkipped},
        {nullptr, 13, kWon, kNothing},         {u"Skip_Btn", 0, kWon, kNothing},
        {nullptr, 13, kLost, kSkipped},        {u"skip_btn", 0, kLost, kSkipped},
        {u"reset", 0, kWon, kRestarted},       {u"BTN_Reset", 0, kPlaying, kRestarted},
        {u"reset_btn", 0, kPlaying, kNothing}, {nullptr, 12, kPlaying, kNothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        MiniGameDriver play = Game3D(2);
        play.NewGame(3);
        // Serves as a marker: a restart makes the fly active again, while a command that does
        // nothing leaves it inactive.
        FlyOf(play, 0).m_blActive = false;
        Of(play).m_blSolved = c.before != kPlaying;
        if (c.before == kWon) play->SetCompleted();
        // The call reports true in each case, even where nothing happens, so the outcome has to be
        // read from the game's state.
        EXPECT_TRUE(c.text ? play.CommandText(c.text) : play.Command(c.id));
        const bool overBefore = c.before != kPlaying;
        // After a skip the game is over, after a restart it is not, and a command without effect
        // leaves it as it was: id 13 on a won game keeps it over, id 12 on a running one keeps it
        // running.
        EXPECT_EQ(Of(play).IsOver(), c.outcome == kSkipped || (c.outcome == kNothing && overBefore));
        // A skip empties the list of flies, the other outcomes keep the two it started with. The
        // marker below can therefore be read only when there was no skip.
        EXPECT_EQ(Of(play).m_arrFlies.GetCount(), c.outcome == kSkipped ? 0 : 2);
        if (c.outcome != kSkipped) {
            EXPECT_EQ(FlyOf(play, 0).m_blActive, c.outcome == kRestarted);
        }
        // A lost game becomes complete through a skip, and a restart clears the completion of a
        // won one, so the bit follows the outcome and not just the starting state.
        const bool complete = c.outcome == kSkipped || (c.outcome == kNothing && c.before == kWon);
        EXPECT_EQ(play.CompletionBits(), complete ? 1u : 0u);
    }
}

}  // namespace
}  // namespace KV3::flytest
