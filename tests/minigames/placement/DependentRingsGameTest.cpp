// Dependent rings: clicks and drags, dependences, the solved test, the
// random start won by clicks, skip, the element properties and records.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "foundation/CGMemFile.h"
#include "minigames/placement/CGGameDependentRingsLevelObject.h"
#include "platform/os/Random.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/minigames/placement/DependentRingsTestSupport.h"
#include "tests/minigames/placement/PlacementTestSupport.h"
#include "tests/support/MiniGameDriver.h"
#include "tests/support/RecordKit.h"

namespace KV3::ringstest {
namespace {

// Drives three concentric rings by clicks and drags, then checks their angles, the completion bits
// and what survives saving and loading. A click turns one ring by a fixed angle, while a drag
// turns the ring by an amount relative to its width and passes a share on to its dependents.
// Releasing or leaving runs the solved test, which snaps the rings to zero when it succeeds. The
// tests move the mouse to a point before clicking or dragging there, so the ring under it is
// hovered first. The last tests build records by hand to check which values are refused.
TEST(DependentRingsGame, AClickTurnsOnlyTheRingUnderItAndADragTurnsItsDependentsToo) {
    MiniGameDriver game = ThreeRings({{1, 0.5f}, {99, 1.0f}, {-1, 1.0f}});
    // Press and release at one point: the click angle, ring 0 alone.
    game.MoveTo(kX + kOnly[0], kY);
    // The point lies 85 from the centre. Ring 1 has half size 60, and its corners reach only 60
    // times the root of 2, about 84.9, so at no angle can it cover this point.
    game.Click(kX + kOnly[0], kY);
    EXPECT_FLOAT_EQ(RingAt(game, 0)->m_fAngle, Rings::kDefaultClickAngle);
    EXPECT_EQ(RingAt(game, 1)->m_fAngle, 0.0f);
    // A drag of one ring width (200) above the centre: π, and π/2 for the
    // dependent; dependences naming no ring are skipped.
    RingAt(game, 0)->m_fAngle = 0.0f;
    game.MoveTo(kX, kY - 90.0f);
    game.Drag({kX, kY - 90.0f}, {kX + 200.0f, kY - 90.0f});
    EXPECT_NEAR(RingAt(game, 0)->m_fAngle, kPi, 1e-4);
    EXPECT_NEAR(RingAt(game, 1)->m_fAngle, kPi / 2.0f, 1e-4);
    EXPECT_EQ(RingAt(game, 2)->m_fAngle, 0.0f);
    // Below the centre the same drag turns the other way (wrapped into [0, 2π)).
    game.MoveTo(kX, kY + 90.0f);
    game.Drag({kX, kY + 90.0f}, {kX + 100.0f, kY + 90.0f});
    // The drag of 100 is half the ring's width and takes off π/2, starting from the angles the
    // first drag left: π - π/2 for ring 0, and π/2 - π/4 for its dependent.
    EXPECT_NEAR(RingAt(game, 0)->m_fAngle, kPi / 2.0f, 1e-4);
    EXPECT_NEAR(RingAt(game, 1)->m_fAngle, kPi / 4.0f, 1e-4);
    EXPECT_EQ(game.CompletionBits(), 0u);
}

TEST(DependentRingsGame, ARingDependingOnItselfTurnsByOnePlusItsFactorAndAFlatRingNotAtAll) {
    MiniGameDriver game = ThreeRings({{0, 0.5f}});
    game.MoveTo(kX, kY - 90.0f);
    game.Drag({kX, kY - 90.0f}, {kX + 100.0f, kY - 90.0f});
    // Half the width gives π/2 for the ring itself, and its own dependence adds half of that
    // again: π/2 + π/4 = 0.75π. The dependence is applied once and does not feed back into itself.
    EXPECT_NEAR(RingAt(game, 0)->m_fAngle, 0.75f * kPi, 1e-4);

    MiniGameDriver flat(kRings);
    const int32_t i = flat.AddElement(u"m_arrRings");
    Held<CGExpSimpleGeometryR> line = placetest::Piece(0.0f, 0.0f, 0.0f);
    flat.SetElement(u"m_arrRings", i, u"m_pGeometryNorm", kv3test::ObjectValue(line.get()));
    // The hover is set by hand, so the test does not rest on whether a shape without size can be
    // hit by the mouse.
    flat.As<Rings>()->m_nHovered = 0;
    flat.PressAt(0.0f, 0.0f);
    // The turn is measured against the ring's width, which is zero here. The angle must stay
    // exactly 0 instead of becoming infinite or not a number.
    flat.MoveTo(100.0f, 0.0f, 1);
    EXPECT_EQ(RingAt(flat, 0)->m_fAngle, 0.0f);
}

TEST(DependentRingsGame, TheSolvedTestToleratesEpsilonOnBothSidesOfZero) {
    struct Case {
        float angles[3];
        bool fixedZero;
        bool solved;
    };
    const float eps = Rings::kDefaultEpsilon;
    const float twoPi = static_cast<float>(Rings::kTwoPi);
    // With a fixed zero each ring must stand near zero, where 2π - eps counts as -eps and a
    // distance of exactly eps still passes. Without it the rings need only agree with each other,
    // so 1.0, 1.0 and 1.1 are solved in one mode and not in the other.
    const Case cases[] = {
        {{0.0f, eps, twoPi - eps}, true, true},
        {{0.0f, 0.2f, 0.0f}, true, false},
        {{1.0f, 1.0f, 1.1f}, false, true},
        {{1.0f, 1.0f, 1.1f}, true, false},
        {{3.0f, 3.0f + eps * 0.9f, 3.0f}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angles[0] << " " << c.angles[1] << " " << c.angles[2]);
        MiniGameDriver game = ThreeRings();
        game.Set(u"m_blFixedZeroAngle", kv3test::BoolValue(c.fixedZero));
        for (int32_t i = 0; i < 3; ++i) RingAt(game, i)->m_fAngle = c.angles[i];
        // Leaving runs the solved test without turning a ring, so the angles set above are judged
        // as they stand. A click would first add its own angle.
        game.Leave(0.0f, 0.0f);
        EXPECT_EQ(game.Completed(), c.solved);
        if (!c.solved) continue;
        // The snap goes to zero even when the rings agreed at another angle, such as 1.0 or 3.0.
        for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(RingAt(game, i)->m_fAngle, 0.0f) << "snapped";
        // Afterwards every handler leaves the rings alone.
        game.MoveTo(kX + kOnly[0], kY);
        game.Click(kX + kOnly[0], kY);
        EXPECT_EQ(RingAt(game, 0)->m_fAngle, 0.0f);
    }
    MiniGameDriver none(kRings);
    none.Click(0.0f, 0.0f);
    EXPECT_TRUE(none.Completed()) << "no rings: the first release completes";
}

TEST(DependentRingsGame, TheSeededStartIsWonByClickingEachRingBackToZero) {
    MiniGameDriver game = ThreeRings({{1, 1.0f}});
    game.NewGame(1);
    // Draws 41, 18467, 6334: 0, 11 and 3 steps of 18°.
    const int32_t steps[3] = {0, 11, 3};
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(RingAt(game, i)->m_fAngle, steps[i] * Rings::kDefaultClickAngle, 1e-5) << i;
    }
    EXPECT_EQ(game.As<Rings>()->m_rcGame.right, 100.0f) << "the rings' bounds";
    for (int32_t ring = 2; ring >= 0; --ring) {
        // A full turn is 20 clicks, so ring 2 needs 17 and ring 1 needs 9. The remainder turns
        // ring 0's 20 into 0, since it already stands at zero, and the game is therefore won by
        // ring 1's last click.
        const int32_t clicks = (20 - steps[ring]) % 20;
        game.MoveTo(kX + kOnly[ring], kY);
        for (int32_t click = 0; click < clicks; ++click) {
            EXPECT_EQ(game.CompletionBits(), 0u) << "ring " << ring << " click " << click;
            game.Click(kX + kOnly[ring], kY);
        }
    }
    EXPECT_EQ(game.CompletionBits(), 0xC1u);
    // Repeated additions of the click angle need not sum to an exact turn; the exact zeros come
    // from the snap on completion.
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(RingAt(game, i)->m_fAngle, 0.0f);
    EXPECT_TRUE(game->CapturesMouse()) << "the rings always keep the mouse";
}

TEST(DependentRingsGame, AnAlignedRandomStartTurnsRingZeroOneClickMore) {
    MiniGameDriver game(kRings);
    game.AddElement(u"m_arrRings");
    game.NewGame(1);  // 41: step 0
    EXPECT_FLOAT_EQ(RingAt(game, 0)->m_fAngle, Rings::kDefaultClickAngle);
    // The only ring drew step 0 and would have started solved. Leaving runs the solved test, and
    // the extra click keeps it from completing.
    game.Leave(0.0f, 0.0f);
    EXPECT_EQ(game.CompletionBits(), 0u);
}

TEST(DependentRingsGame, SkipSnapsAnUnsolvedStartAndCompletes) {
    for (bool byCommand : {true, false}) {
        MiniGameDriver game = ThreeRings();
        game.NewGame(5);
        if (byCommand) {
            EXPECT_TRUE(game.Command(13));
        } else {
            game.Button(u"m_btnSkip");
        }
        // The command and the button must end alike: the same completion bits and each ring at
        // exactly zero.
        EXPECT_EQ(game.CompletionBits(), 0xC1u);
        for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(RingAt(game, i)->m_fAngle, 0.0f);
    }
}

TEST(DependentRingsGame, ClickAnglesThatAreNotFiniteAndPositiveAreRefused) {
    MiniGameDriver game(kRings);
    for (float angle : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                        std::numeric_limits<float>::infinity()}) {
        game.Set(u"m_fClickAngle", kv3test::FloatValue(angle));
        // A refused value leaves the old one in place. Comparing with the default also catches a
        // stored NaN, because NaN equals nothing.
        EXPECT_EQ(game.Get(u"m_fClickAngle").m_fValue, Rings::kDefaultClickAngle) << angle;
    }
    game.Set(u"m_fClickAngle", kv3test::FloatValue(0.5f));
    EXPECT_EQ(game.Get(u"m_fClickAngle").m_fValue, 0.5f);
}

TEST(DependentRingsGame, RingsAndDependencesListTheirPropertiesAndSortByName) {
    MiniGameDriver game = ThreeRings();
    Rings::CGRingElement* ring = RingAt(game, 0);
    EXPECT_EQ(ring->GetClassID(), 1130);
    EXPECT_EQ(ring->GetPropertyCount(), 3);
    EXPECT_EQ(ring->GetPropertyClassID(u"m_pGeometryNorm"), 0x300);
    EXPECT_EQ(ring->GetPropertyClassID(u"m_pGeometryOver"), 0x300);
    EXPECT_EQ(ring->GetPropertyType(u"m_arrDependences"), nEPT_Array);
    EXPECT_EQ(ring->GetArrayElementType(u"m_arrDependences"), nEPT_Object);
    ASSERT_EQ(ring->AddNewArrayElement(u"m_arrDependences"), 0);
    CEditParamValue value;
    ASSERT_TRUE(ring->GetArrayElement(u"m_arrDependences", 0, value));
    Held<CEditParams> dependence(value.GetObjectRef());
    EXPECT_EQ(dependence->GetClassID(), 1132);
    EXPECT_EQ(dependence->GetPropertyCount(), 2);
    // The index accepts only an integer value; a float is refused even when it holds a whole
    // number.
    EXPECT_FALSE(dependence->SetProperty(u"m_nRingIndex", kv3test::FloatValue(1.0f)));
    EXPECT_TRUE(dependence->SetProperty(u"m_nRingIndex", kv3test::IntValue(2)));
    testing_support::ExpectEditParamsConformance(*ring);
    testing_support::ExpectEditParamsConformance(*dependence);
    // Rings read outside the list succeed with no object.
    CEditParamValue outside;
    EXPECT_TRUE(game->GetArrayElement(u"m_arrRings", 7, outside));
    EXPECT_EQ(outside.GetObjectRef(), nullptr);

    const char16_t* names[3] = {u"c", u"a", u"b"};
    for (int32_t i = 0; i < 3; ++i) RingAt(game, i)->m_pGeometryNorm->SetName(names[i]);
    // The pointer is taken before sorting. Names c, a, b become a, b, c, so the element from index
    // 1 must itself arrive at index 0, not a copy of it.
    Rings::CGRingElement* first = RingAt(game, 1);
    game.Button(u"m_btnSortByName");
    EXPECT_EQ(RingAt(game, 0), first);
    EXPECT_EQ(eventtest::Narrow(RingAt(game, 2)->m_pGeometryNorm->GetName().GetText()), "c");
}

// ---- Records ----

TEST(DependentRingsGame, RecordsAndStatesCopyByteForByteAndEveryCutFails) {
    MiniGameDriver game = ThreeRings({{1, 0.5f}, {2, -1.0f}});
    game.NewGame(2);
    const std::vector<uint8_t> bytes = game.Record();
    MiniGameDriver back = MiniGameDriver::FromRecord(bytes, placetest::GeometryRenderer());
    ASSERT_TRUE(back);
    EXPECT_EQ(back.Record(), bytes);
    ASSERT_EQ(RingAt(back, 0)->m_arrDependences.GetCount(), 2);
    testing_support::ExpectEveryTruncationFails(bytes, [](CGFile& file) {
        // Holding the result releases an object that a cut record might unexpectedly produce.
        return Held<CGLevelObject>(CGLevelObject::CreateFromFile(&file, placetest::GeometryRenderer(), nullptr,
                                                                 false)) != nullptr;
    });
    // The state is saved once with a second file and once without. The angles come back either
    // way, but the geometries only with the second file, so the full record can be compared only
    // then.
    for (bool second : {true, false}) {
        SCOPED_TRACE(second);
        CGMemFile a(256, eventtest::kReadWrite);
        CGMemFile b(256, eventtest::kReadWrite);
        ASSERT_TRUE(game->SaveState(&a, second ? &b : nullptr));
        const std::vector<uint8_t> state = testing_support::RecordKitBytes(a);
        const std::vector<uint8_t> resources = testing_support::RecordKitBytes(b);
        // Reading starts from fresh files filled with the saved bytes, so the restored game
        // depends on nothing but those bytes.
        CGMemFile c(256, eventtest::kReadWrite);
        CGMemFile d(256, eventtest::kReadWrite);
        testing_support::RecordKitFill(c, state, state.size());
        testing_support::RecordKitFill(d, resources, resources.size());
        MiniGameDriver restored(CGLevelObject::CreateFromStateFile(&c, second ? &d : nullptr,
                                                                   placetest::GeometryRenderer(), nullptr, false));
        ASSERT_TRUE(restored);
        EXPECT_EQ(RingAt(restored, 1)->m_fAngle, RingAt(game, 1)->m_fAngle);
        EXPECT_EQ(static_cast<bool>(RingAt(restored, 0)->m_pGeometryNorm), second);
        if (second) {
            EXPECT_EQ(restored.Record(), bytes);
        }
        testing_support::ExpectEveryTruncationFails(state, [](CGFile& file) {
            return Held<CGLevelObject>(CGLevelObject::CreateFromStateFile(&file, nullptr, nullptr, nullptr, false)) !=
                   nullptr;
        });
    }
}

// A rings record: default tolerance, the click angle, one ring with no
// geometries and the given dependence count and entries.
std::vector<uint8_t> OneRing(float clickAngle, int32_t dependences, int32_t ringCount = 1) {
    return placetest::LevelRecord(kRings, [&](RecordBuilder& b) {
        b.Int(1).Str(u"deprings_").Vec({0.0f, 0.0f, 0.0f});
        b.Float(0.0f).Float(0.0f).Float(0.0f).Float(0.0f).Float(0.0f);
        b.Float(Rings::kDefaultEpsilon).Float(clickAngle).Byte(true);
        b.Int(ringCount);
        // Four dependences are written whatever count is passed, and a single ring whatever
        // ringCount says. Only 4 and 1 agree with the data, which lets a test falsify one count
        // and leave the rest intact.
        b.Float(0.0f).Int(0).Int(0).Int(dependences);
        for (int32_t i = 0; i < 4; ++i) b.Int(99).Float(1.0f);
        b.Float(-32.0f).Float(-32.0f).Float(32.0f).Float(32.0f).Float(0.0f).Byte(false);
    });
}

TEST(DependentRingsGame, BadCountsRefuseTheRecordAndBadClickAnglesKeepTheDefault) {
    // The matching record must load first; otherwise the refusals below could come from a mistake
    // in the layout rather than from the count.
    ASSERT_TRUE(MiniGameDriver::FromRecord(OneRing(0.5f, 4)));
    for (int32_t count : {-1, 5, 65537, 2147483647}) {
        EXPECT_FALSE(MiniGameDriver::FromRecord(OneRing(0.5f, count))) << "dependences " << count;
    }
    for (int32_t count : {-1, 2, 65537}) {
        EXPECT_FALSE(MiniGameDriver::FromRecord(OneRing(0.5f, 4, count))) << "rings " << count;
    }
    // These angles are finite, so the record itself stays readable and only the value is dropped.
    // NaN goes further here than in the property, where it merely keeps the default: it fails the
    // whole record.
    for (float angle : {0.0f, -1.0f}) {
        MiniGameDriver game = MiniGameDriver::FromRecord(OneRing(angle, 4));
        ASSERT_TRUE(game);
        EXPECT_EQ(game.As<Rings>()->m_fClickAngle, Rings::kDefaultClickAngle) << angle;
    }
    EXPECT_FALSE(MiniGameDriver::FromRecord(OneRing(std::numeric_limits<float>::quiet_NaN(), 4)))
        << "a float that is not finite fails the record";
    // A geometry record of kind 2 inside a ring.
    const std::vector<uint8_t> bytes = placetest::LevelRecord(kRings, [&](RecordBuilder& b) {
        b.Int(1).Str(u"deprings_").Vec({0.0f, 0.0f, 0.0f});
        b.Float(0.0f).Float(0.0f).Float(0.0f).Float(0.0f).Float(0.0f);
        b.Float(0.1f).Float(0.3f).Byte(true).Int(1);
        // The 1 stands where OneRing writes 0 for a missing geometry, and the 2 after it is the
        // kind. The zeros that follow keep the record from ending right behind the kind.
        b.Float(0.0f).Int(1).Int(2);
        for (int32_t i = 0; i < 16; ++i) b.Int(0);
    });
    EXPECT_FALSE(MiniGameDriver::FromRecord(bytes, placetest::GeometryRenderer()));
}

}  // namespace
}  // namespace KV3::ringstest
