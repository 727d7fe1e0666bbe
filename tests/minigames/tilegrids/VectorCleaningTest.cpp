// The picture cleaning puzzle: kind and properties, rubbing (pen, particle
// effects, sound timer), completion on release or leave only, Init and
// Skip, the records and the saved state, and a play-through.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/particles/CGeneralParticleSystem.h"
#include "foundation/KindTable.h"
#include "minigames/tilegrids/CGGameVectorCleaningLevelObject.h"
#include "render/CGExpSimpleGeometryR.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/minigames/tilegrids/VectorCleaningTestSupport.h"
#include "tests/scene/EventTestSupport.h"
#include "tests/scene/LevelObjectTestSupport.h"
#include "tests/support/MiniGameDriver.h"
#include "tests/support/MiniGameStateKit.h"
#include "tests/support/PuzzleGeometryKit.h"
#include "tests/support/RecordKit.h"
#include "tests/support/StateKit.h"

namespace KV3 {
namespace {

using namespace cleaningtest;
using eventtest::RecordBuilder;

// The result is a std::string, so EXPECT_EQ compares the text itself; two character pointers would
// be compared by address.
std::string Narrow(const char16_t* text) { return eventtest::Narrow(text); }

// A template effect of `count` particles.
kv3test::Counted<CGeneralParticleSystem> Effect(int32_t count) {
    kv3test::Counted<CGeneralParticleSystem> effect(new CGeneralParticleSystem(nullptr));
    effect->SetParticleCount(count);
    return effect;
}

// The table pins the order, type, caption and class of the puzzle's own properties, which come
// after 42 inherited ones: 42 + 17 = 59.
TEST(VectorCleaningKinds, FactoryDefaultsAndPropertyBlock) {
    const auto* entry = CGLevelObject::Kinds().Find(kKind);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(Narrow(entry->name), "Game Vector Cleaning");
    MiniGameDriver play(kKind);
    EXPECT_EQ(Narrow(play->GetName()), "game_vector_cleaning_");
    EXPECT_EQ(play->m_nFlags, 0x60000006u);
    EXPECT_EQ(play->m_nAvailableFlags, 0x7C000007u);
    EXPECT_EQ(Of(play).m_vPos, (CGVector3{100.0f, 100.0f, 100.0f}));
    EXPECT_EQ(play->GetPropertyCount(), 59);
    struct Row {
        const char16_t* name;
        int32_t type;
        const char* caption;
        int32_t classId;
    };
    const Row rows[] = {
        {u"GameCleaning Level Object", nEPT_GroupBegin, "GameCleaning Level Object", 0},
        {u"m_vPos", nEPT_Vector3, "Position", 0},
        {u"m_rcGame", nEPT_Rect, "Game Rect", 0},
        {u"m_fCompleteValue", nEPT_Float, "Complete %", 0},
        {u"m_fCurValue", nEPT_Float, "Current %", 0},
        {u"m_vCursorHotPoint", nEPT_Vector3, "Cursor HotPoint", 0},
        {u"m_strCursorFilename", nEPT_FileName, "Cursor filename", 0},
        {u"m_pGeom", nEPT_Object, "Geometry", 0x300},
        {u"m_fPSEffectDelay", nEPT_Float, "PS Effect delay", 0},
        {u"m_fSndEffectDelay", nEPT_Float, "Sound Effect delay", 0},
        {u"m_strSndFilename", nEPT_FileName, "Effect sound", 0},
        {u"m_fPenRadius", nEPT_Float, "Pen radius", 0},
        {u"m_fPenAlphaValue", nEPT_Float, "Pen alpha", 0},
        {u"m_pEffectPS", nEPT_Object, "Effect PS", 1},
        {u"m_btnInit", nEPT_Command, "Init Game", 0},
        {u"m_btnSkip", nEPT_Command, "Skip", 0},
        {u"__GameCleaning Level Object", nEPT_GroupEnd, "__GameCleaning Level Object", 0},
    };
    for (int32_t i = 0; i < 17; ++i) {
        SCOPED_TRACE(Narrow(rows[i].name));
        EXPECT_EQ(Narrow(play->GetPropertyName(42 + i)), Narrow(rows[i].name));
        EXPECT_EQ(play->GetPropertyType(rows[i].name), rows[i].type);
        EXPECT_EQ(Narrow(play->GetPropertyCaption(rows[i].name)), rows[i].caption);
        EXPECT_EQ(play->GetPropertyClassID(rows[i].name), rows[i].classId);
    }
    // Shares are kept as fractions and shown in per cent.
    EXPECT_FLOAT_EQ(play.Get(u"m_fCompleteValue").m_fValue, 80.0f);
    ASSERT_TRUE(play.Set(u"m_fCompleteValue", kv3test::FloatValue(50.0f)));
    EXPECT_FLOAT_EQ(Of(play).m_fCompleteValue, 0.5f);
    EXPECT_FALSE(play.Set(u"m_fCurValue", kv3test::FloatValue(50.0f))) << "read only";
    testing_support::EditParamsConformanceOptions options;
    // The current share cannot be set, as just checked, and the two buttons are commands that act
    // on the picture, so setting a value and reading it back makes no sense for the three.
    options.skipRoundTrip = {u"m_btnInit", u"m_btnSkip", u"m_fCurValue"};
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*play.get(), options);
    // A clean-up leaves the flags of a cleaned object.
    play->CleanUp();
    // CleanUp takes 0x20000000 out of the flags and 0x24000000 out of the available ones, so
    // 0x7C000007 becomes 0x58000007.
    EXPECT_EQ(play->m_nFlags, 0x40000006u);
    EXPECT_EQ(play->m_nAvailableFlags, 0x58000007u);
}

// Only "skip_btn" (exact) and id 13 skip, solved or not; Reset does nothing.
TEST(VectorCleaningKinds, Commands) {
    struct Case {
        const char16_t* text;
        int32_t id;
        bool skipped;
    };
    const Case cases[] = {{u"skip_btn", 0, true}, {u"SKIP_BTN", 0, false}, {u"btn_skip", 0, false},
                          {u"reset_btn", 0, false}, {u"", 0, true}, {nullptr, 13, true}, {nullptr, 12, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        MiniGameDriver play = Puzzle();
        // A row with a text goes through CommandText and its id is not used; a row with a null
        // text sends the id. Both calls return true even when nothing is skipped, so only the
        // completion and the dirt tell the cases apart.
        EXPECT_TRUE(c.text ? play.CommandText(c.text) : play.Command(c.id));
        EXPECT_EQ(play.Completed(), c.skipped);
        // Dirt runs from 1 for an untouched picture down to 0 for a clean one.
        EXPECT_FLOAT_EQ(Dirt(play), c.skipped ? 0.0f : 1.0f);
    }
    // This sequence separates the picture from the completion: Init makes the picture dirty but
    // leaves the puzzle completed, so the next skip must clean although there is nothing left to
    // complete.
    MiniGameDriver play = Puzzle();
    play.Command(13);
    play.Button(u"m_btnInit");
    EXPECT_FLOAT_EQ(Dirt(play), 1.0f) << "dirty again";
    EXPECT_TRUE(play.Completed()) << "Init keeps the completion bits";
    play.Command(13);
    EXPECT_FLOAT_EQ(Dirt(play), 0.0f) << "a skip of a solved puzzle cleans again";
    // Init makes the picture dirty first, so that a Reset which cleaned it would show.
    play.Button(u"m_btnInit");
    play->Reset();
    EXPECT_FLOAT_EQ(Dirt(play), 1.0f) << "Reset does nothing";
}

TEST(VectorCleaningPlay, ARubFarFromEveryVertexStillThrowsParticlesAndSound) {
    MiniGameDriver play = Puzzle();
    kv3test::Counted<CGeneralParticleSystem> effect = Effect(40);
    play.Set(u"m_pEffectPS", kv3test::ObjectValue(effect.get()));
    // The picture's corner is at (100, 100), so this press lands at (500, 500) in picture
    // coordinates, far outside its 80 x 80 units. It is taken all the same, and the effect is
    // placed in those picture coordinates.
    EXPECT_TRUE(play.PressAt(100.0f + 500.0f, 100.0f + 500.0f).taken);
    Cleaning& cleaning = Of(play);
    EXPECT_FLOAT_EQ(Dirt(play), 1.0f);
    ASSERT_EQ(cleaning.m_arrEffects.GetCount(), 1);
    EXPECT_EQ(cleaning.m_arrEffects.GetPosition(0), (CGVector3{500.0f, 500.0f, 0.0f}));
    // Throwing an effect starts the particle timer and playing the sound starts its own, longer
    // one. The two run down separately.
    EXPECT_FLOAT_EQ(cleaning.m_fPSTimer, 0.1f);
    EXPECT_FLOAT_EQ(cleaning.m_fSndTimer, 0.5f);
    // The timers hold the next effects back until they run out.
    play.MoveTo(110.0f, 110.0f, kv3test::kLeftButton);
    EXPECT_EQ(cleaning.m_arrEffects.GetCount(), 1);
    // The held-back rub is not lost: it leaves the counter at 1, and the next effect thrown takes
    // its strength from that.
    EXPECT_FLOAT_EQ(cleaning.m_fRubCounter, 1.0f);
    // A step of 0.1 s uses up the particle timer exactly, so the same move now throws the second
    // effect.
    play.Step(0.1f);
    play.MoveTo(110.0f, 110.0f, kv3test::kLeftButton);
    EXPECT_EQ(cleaning.m_arrEffects.GetCount(), 2);
    // A move without the button still shows the cursor; only leaving hides it.
    EXPECT_FALSE(play.MoveTo(110.0f, 110.0f, 0)) << "no rub without the button";
    EXPECT_TRUE(cleaning.m_blCursorShown);
    play.Leave(0.0f, 0.0f);
    EXPECT_FALSE(cleaning.m_blCursorShown);
}

// The clone's particle count is scaled by a rub counter below 1, by at
// least 0.05.
TEST(VectorCleaningPlay, ParticleCountsFollowTheRubCounter) {
    struct Case {
        float counter;
        // A value of -1 marks a case in which no effect is thrown.
        int32_t particles;
    };
    // The template's 200 particles are multiplied by the counter held between 0.05 and 1: 3.0
    // gives 200, 0.5 gives 100, and 0.01 is raised to 0.05 and gives 10. A counter of exactly 0
    // throws nothing and is not raised to the minimum.
    const Case cases[] = {{3.0f, 200}, {1.0f, 200}, {0.5f, 100}, {0.05f, 10}, {0.01f, 10}, {0.0f, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counter);
        MiniGameDriver play(kKind);  // no picture: the counter stays as set
        kv3test::Counted<CGeneralParticleSystem> effect = Effect(200);
        play.Set(u"m_pEffectPS", kv3test::ObjectValue(effect.get()));
        Of(play).m_fRubCounter = c.counter;
        play.PressAt(100.0f, 100.0f);
        ASSERT_EQ(Of(play).m_arrEffects.GetCount(), c.particles < 0 ? 0 : 1);
        if (c.particles >= 0) {
            kv3test::Counted<CParticleSystem> thrown(Of(play).m_arrEffects.GetSystem(0));
            EXPECT_EQ(thrown->GetParticleCount(), c.particles);
        }
        // The press uses the counter up, also when it was 0 and nothing was thrown, so one rub's
        // strength does not carry over to the next effect.
        EXPECT_FLOAT_EQ(Of(play).m_fRubCounter, 0.0f);
        EXPECT_EQ(effect->GetParticleCount(), 200) << "the template keeps its count";
    }
}

// Rubbing changes only the vertices; the cleaned share is measured when the button is let go or
// the pointer leaves. A picture can therefore be nearly clean and still not completed.
TEST(VectorCleaningPlay, CompletionOnlyOnReleaseOrLeave) {
    MiniGameDriver play = Puzzle(200.0f, 1.0f);  // one rub cleans most of it
    // The press is at (40, 40), the middle of the picture. The farthest corner is about 57 away,
    // well within the pen radius of 200, so one rub reaches every vertex.
    play.PressAt(140.0f, 140.0f);
    EXPECT_LT(Dirt(play), 0.2f);
    EXPECT_FALSE(play.Completed()) << "not measured while the button is held";
    play.MoveTo(140.0f, 140.0f, kv3test::kLeftButton);
    play.Leave(0.0f, 0.0f);
    EXPECT_TRUE(play.Completed());
    // Reaching the goal cleans what was left: the dirt drops from just under 0.2 to 0 and the
    // share becomes a full 1, not the measured value.
    EXPECT_FLOAT_EQ(Dirt(play), 0.0f);
    EXPECT_FLOAT_EQ(Of(play).m_fCurValue, 1.0f);

    // A goal of 0: rubbing does nothing, the first release solves.
    MiniGameDriver zero = Puzzle();
    // With a goal of 0 the share of an untouched picture, 0, already meets it, so the release
    // completes the puzzle while the press before it is not even taken.
    zero.Set(u"m_fCompleteValue", kv3test::FloatValue(0.0f));
    EXPECT_FALSE(zero.PressAt(140.0f, 140.0f).taken);
    EXPECT_FLOAT_EQ(Dirt(zero), 1.0f);
    zero.ReleaseAt(140.0f, 140.0f);
    EXPECT_TRUE(zero.Completed());
}

// One press, a drag across the picture in rows closer than the pen radius,
// the release; the skip path from a dirty picture.
TEST(VectorCleaningPlay, PlayThroughAndSkip) {
    MiniGameDriver play = Puzzle(12.0f, 1.0f);
    play.NewGame(1);
    play.PressAt(100.0f, 100.0f);
    // Rows 8 apart and points 4 apart overlap under a pen of radius 12, so no vertex of the 80 x
    // 80 picture is missed. Rows wider apart than the pen could leave dirty strips and miss the
    // goal.
    for (float y = 0.0f; y <= 80.0f; y += 8.0f) {
        for (float x = 0.0f; x <= 80.0f; x += 4.0f) play.MoveTo(100.0f + x, 100.0f + y, kv3test::kLeftButton);
    }
    // All the rubbing is done by now, yet the puzzle stays open until the release below measures
    // it.
    EXPECT_FALSE(play.Completed());
    play.ReleaseAt(180.0f, 180.0f);
    EXPECT_TRUE(play.Completed());
    EXPECT_EQ(play.CompletionBits(), 0x1u) << "AutoLogic only";

    MiniGameDriver skip = Puzzle();
    skip.NewGame(1);
    EXPECT_TRUE(skip.CommandText(u"skip_btn"));
    EXPECT_TRUE(skip.Completed());
}

// ---- Records ----

MiniGameDriver Rubbed() {
    MiniGameDriver play = Puzzle();
    kv3test::Counted<CGeneralParticleSystem> effect = Effect(30);
    play.Set(u"m_pEffectPS", kv3test::ObjectValue(effect.get()));
    play.Set(u"m_strSndFilename", kv3test::FileValue(u"rub.wav"));
    play.Set(u"m_vCursorHotPoint", kv3test::VectorValue({1.0f, 2.0f, 3.0f}));
    play.Set(u"m_fCompleteValue", kv3test::FloatValue(60.0f));
    // The button is pressed and not released, so vertices are cleaned but the share is still 0.
    // The round-trip test needs just this difference between what was rubbed and what was
    // measured.
    play.PressAt(120.0f, 120.0f);
    return play;
}

// The same read back once (a read makes a picture not yet rubbed to any
// share dirty again), so its records come back byte for byte.
MiniGameDriver Designed() { return Rubbed().Reloaded(kv3test::DevicelessRenderer()); }

// The test starts from a puzzle already read back once. A record made straight from Rubbed would
// hold cleaned vertices with a share of 0, which a load turns dirty, and the second record would
// differ.
TEST(VectorCleaningRecords, RoundTripsAndEveryCutFails) {
    MiniGameDriver play = Designed();
    const std::vector<uint8_t> bytes = play.Record();
    MiniGameDriver back = MiniGameDriver::FromRecord(bytes, kv3test::DevicelessRenderer());
    ASSERT_TRUE(back);
    EXPECT_EQ(back.Record(), bytes);
    EXPECT_TRUE(Of(back).m_pEffectPS);
    EXPECT_FLOAT_EQ(Of(back).m_fCompleteValue, 0.6f);
    // Comparing with the puzzle before its reload shows that the rub had really cleaned something
    // and that loading undid it, because no share had been measured.
    MiniGameDriver rubbed = Rubbed();
    EXPECT_LT(Dirt(rubbed), 1.0f);
    EXPECT_FLOAT_EQ(Dirt(back), 1.0f) << "an unsolved picture comes back dirty";
    testing_support::ExpectEveryTruncationFails(bytes, [](CGFile& file) {
        kv3test::Counted<CGLevelObject> object(
            CGLevelObject::CreateFromFile(&file, kv3test::DevicelessRenderer(), nullptr, false));
        return static_cast<bool>(object);
    });
    // Solved: written as the int32 1, read back clean.
    play.Command(13);
    MiniGameDriver solved = play.Reloaded(kv3test::DevicelessRenderer());
    ASSERT_TRUE(solved);
    EXPECT_TRUE(Of(solved).m_blSolved);
    EXPECT_FLOAT_EQ(Dirt(solved), 0.0f);
    const std::vector<uint8_t> record = play.Record();
    // The solved flag is the last word of the record, stored with its low byte first, so 1 reads
    // as 1, 0, 0, 0.
    EXPECT_EQ(std::vector<uint8_t>(record.end() - 4, record.end()), (std::vector<uint8_t>{1, 0, 0, 0}));
}

// A level record of a game under way (a saved game is one) keeps the
// cleaned share and every vertex's alpha; a solved one comes back clean.
TEST(VectorCleaningRecords, TheRecordOfAGameUnderWayKeepsHowFarThePictureWasCleaned) {
    MiniGameDriver play = Designed();
    play.PressAt(120.0f, 120.0f);
    // The release measures the share, and that makes the difference to the round trip above: with
    // a share above 0 the vertices keep their alphas through a load.
    play.ReleaseAt(120.0f, 120.0f);
    // The checks below mean something only if a share was measured; with 0 the picture would
    // rightly come back dirty.
    ASSERT_GT(Of(play).m_fCurValue, 0.0f);
    MiniGameDriver back = play.Reloaded(kv3test::DevicelessRenderer());
    ASSERT_TRUE(back);
    EXPECT_EQ(VertexAlphas(back), VertexAlphas(play)) << "the rubbed vertices came back dirty";
    EXPECT_FLOAT_EQ(Of(back).m_fCurValue, Of(play).m_fCurValue);
    EXPECT_FALSE(Of(back).m_blSolved);
    EXPECT_EQ(back.Record(), play.Record());
    // The stroke ends with a release, so the loaded game goes through rubbing and measuring once
    // more.
    Stroke(back, 40.0f);
    EXPECT_LT(Dirt(back), Dirt(play)) << "the loaded game goes on cleaning";
}

TEST(VectorCleaningRecords, RefusedRecordsFailWhole) {
    // The record is written by hand, field by field in the order the reader takes them, so a field
    // added to the record must be added here at the same place.
    auto record = [](int32_t particleKind, int32_t geometryKind) {
        RecordBuilder b;
        b.Int(kKind);
        objtest::WriteCommonFields(b, CGLevelObject::kRecordVersion);
        b.Int(1).Str(u"clean").Vec({0, 0, 0}).Float(0).Float(0).Float(0).Float(0).Float(0);
        b.Float(0.5f).Float(0.1f).Str(u"").Float(0.8f).Float(32.0f).Float(0.35f);
        // An optional object is written as a word, 0 for none or 1 for present, and its kind
        // follows only after a 1. The geometry below is written the same way.
        b.Int(particleKind ? 1 : 0);
        if (particleKind) b.Int(particleKind);
        b.Vec({0, 0, 0}).Str(u"");
        b.Int(geometryKind ? 1 : 0);
        if (geometryKind) b.Int(geometryKind);
        // The solved word closes the record, here 0 for a puzzle not yet solved.
        b.Int(0);
        return b.Bytes();
    };
    // The record with neither object must load. It shows that the layout is right, so the two
    // refusals below come from the object kinds alone.
    EXPECT_TRUE(MiniGameDriver::FromRecord(record(0, 0)));
    EXPECT_FALSE(MiniGameDriver::FromRecord(record(99, 0))) << "an unknown particle kind";
    EXPECT_FALSE(MiniGameDriver::FromRecord(record(0, 2))) << "a geometry of kind 2";
}

TEST(VectorCleaningRecords, TheStateGoesToTwoStreamsAndKeepsHowFarThePictureWasCleaned) {
    MiniGameDriver play = Designed();
    play->m_nStatePos = 0;
    play.PressAt(120.0f, 120.0f);
    // As with the level record, the release is what gives the share a value above 0 and so lets
    // the vertices keep their alphas.
    play.ReleaseAt(120.0f, 120.0f);
    ASSERT_LT(Dirt(play), 1.0f);
    ASSERT_GT(Of(play).m_fCurValue, 0.0f);
    const testing_support::StateBytes rubbed =
        kv3test::ExpectGameStateChecks(play, kKind, kv3test::DevicelessRenderer());
    // A new puzzle is made from the two streams alone, so what it holds must have come from them.
    MiniGameDriver copy = kv3test::GameFromState(rubbed, kKind, kv3test::DevicelessRenderer());
    ASSERT_TRUE(copy);
    const std::vector<uint8_t> was = VertexAlphas(play);
    EXPECT_EQ(VertexAlphas(copy), was) << "the rubbed vertices came back dirty";
    EXPECT_FLOAT_EQ(Of(copy).m_fCurValue, Of(play).m_fCurValue);
    EXPECT_FLOAT_EQ(Of(copy).m_fCompleteValue, 0.6f);
    // A version 1 state (without the share and the alphas: two words and a
    // byte a vertex) brings the picture back dirty.
    const size_t added = 8 + was.size();
    MiniGameDriver older = kv3test::GameFromState({kv3test::OlderState(play, rubbed.first, 1, added), rubbed.second},
                                                  kKind, kv3test::DevicelessRenderer());
    ASSERT_TRUE(older);
    // Without a stored share the loaded one is 0, and the picture starts over instead of keeping
    // alphas that no share backs.
    EXPECT_FLOAT_EQ(Dirt(older), 1.0f);
    EXPECT_FLOAT_EQ(Of(older).m_fCurValue, 0.0f);
}

}  // namespace
}  // namespace KV3
