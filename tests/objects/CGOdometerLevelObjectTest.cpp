// The odometer: rolling and spinning towards the finish number, the bound
// of its digit count, counter and colour events, its wheels' drawing,
// records, saved state and properties.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/CGMemFile.h"
#include "objects/CGOdometerLevelObject.h"
#include "objects/ObjectsKinds.h"
#include "scene/CGColorEvent.h"
#include "scene/CGLogicEvent.h"
#include "scene/LevelObjectClassIds.h"
#include "scene/LevelObjectFlags.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/objects/ObjectRecordKit.h"
#include "tests/objects/TextKindTestSupport.h"
#include "tests/support/KindTableKit.h"
#include "tests/support/RecordKit.h"

namespace KV3 {
namespace {

using eventtest::Narrow;
using objtest::Held;

// dependent picks between the two ways of moving: true rolls the number up to the finish, false
// spins it for a fixed time and then puts it on the target. The digit count and the speed keep
// their defaults of 2 and 5.
Held<CGOdometerLevelObject> NewOdometer(bool dependent) {
    Held<CGOdometerLevelObject> odometer(new CGOdometerLevelObject());
    odometer->m_blDependentRotation = dependent;
    return odometer;
}

Held<CGCounterEvent> OdometerCounter(int32_t op, int32_t value) {
    Held<CGCounterEvent> event(new CGCounterEvent());
    event->m_nOpCode = op;
    event->m_nValue = value;
    return event;
}

// Runs updates of dt seconds until the number stops changing; the seconds taken.
float RunUntilStill(CGOdometerLevelObject& odometer, float dt) {
    float seconds = 0.0f;
    // The cap keeps a test from hanging on an odometer that does not come to rest.
    for (int32_t i = 0; i < 10000; ++i) {
        const float before = odometer.m_fCurNumber;
        // The finish is watched as well as the number, because the update that ends a spin changes
        // the finish from the marker to the target and may land on the value the number already
        // has. The last update, which changes nothing, is not counted in the seconds.
        const int32_t finish = odometer.m_nFinishNumber;
        odometer.Update(i, dt);
        if (odometer.m_fCurNumber == before && odometer.m_nFinishNumber == finish) return seconds;
        seconds += dt;
    }
    return seconds;
}

TEST(CGOdometerLevelObjectTest, TheKindIsMadeByItsIdAndWantsTimeUpdates) {
    Objects_RegisterKinds();
    Held<CGLevelObject> made(CGLevelObject::CreateByClassID(EGLevObjCLSID_Odometer));
    auto* odometer = dynamic_cast<CGOdometerLevelObject*>(made.get());
    ASSERT_NE(odometer, nullptr);
    EXPECT_EQ(odometer->GetClassID(), 0x41D);
    EXPECT_EQ(Narrow(odometer->GetName()), "odometer_");
    // Bits 1, 2 and 29 must be both set and available. The later tests build on the defaults
    // checked below: two wheels bound the finish to 0..99, and a speed of 5 moves the number by
    // 0.5 in 0.1 s.
    EXPECT_EQ(odometer->m_nFlags & 0x20000006u, 0x20000006u);
    EXPECT_EQ(odometer->m_nAvailableFlags & 0x20000006u, 0x20000006u);
    EXPECT_EQ(odometer->m_fRotateSpeed, 5.0f);
    EXPECT_EQ(odometer->m_nDigitCount, 2);
}

// A finish has to be at least 0 and below 10 to the power of the digit count; one outside becomes
// 0 and is not cut to the nearest end. With two wheels 99 stays, while 100 and -4 both give 0.
TEST(CGOdometerLevelObjectTest, DependentRotationRollsUpToTheBoundedFinishNumber) {
    struct SCase {
        int32_t finish, expectedFinish;
    };
    for (const SCase& c : {SCase{37, 37}, SCase{99, 99}, SCase{100, 0}, SCase{-4, 0}}) {
        SCOPED_TRACE("finish " + std::to_string(c.finish));
        Held<CGOdometerLevelObject> odometer = NewOdometer(true);
        odometer->SetFinishNumber(c.finish);
        EXPECT_EQ(odometer->m_nFinishNumber, c.expectedFinish);
        const float seconds = RunUntilStill(*odometer, 0.1f);
        // A step is 5 * 0.1 = 0.5, so a rolling number may stop up to that far past the finish.
        // The extra 0.001 takes in float error.
        EXPECT_GE(odometer->m_fCurNumber, static_cast<float>(c.expectedFinish));
        EXPECT_LT(odometer->m_fCurNumber, static_cast<float>(c.expectedFinish) + 0.5f + 0.001f)
            << "it passes the finish by at most one step";
        // Rolling to 37 at 5 a second takes 7.4 s. The tolerance is just over one update of 0.1 s.
        EXPECT_NEAR(seconds, static_cast<float>(c.expectedFinish) / 5.0f, 0.11f);
    }
}

TEST(CGOdometerLevelObjectTest, SpinningHoldsTheMarkerForOneSecondThenRestsOnTheTarget) {
    Held<CGOdometerLevelObject> odometer = NewOdometer(false);
    // During a spin m_nFinishNumber holds a marker, 10 to the power of digits + 3, here 10^5, and
    // the real goal is kept behind Target(). Code that reads m_nFinishNumber in that time gets the
    // marker and not the number the wheels will stop on.
    odometer->SetFinishNumber(42);
    EXPECT_EQ(odometer->m_nFinishNumber, 100000);
    EXPECT_EQ(odometer->Target(), 42);
    EXPECT_EQ(odometer->SavedFinish(), 42) << "a save during the spin keeps the target";
    // The number climbs by speed times time, 5 * 0.5 = 2.5, without regard to the target.
    odometer->Update(1, 0.5f);
    EXPECT_EQ(odometer->m_fCurNumber, 2.5f);
    EXPECT_EQ(odometer->m_nFinishNumber, 100000);
    // Two halves are exact in binary, so the timer stands at exactly 0 here. The spin ends on the
    // update that takes it below 0, and that update writes the target to both the finish and the
    // number, so a spin does not overshoot as rolling can.
    odometer->Update(2, 0.5f);
    EXPECT_EQ(odometer->m_nFinishNumber, 100000) << "a timer of exactly 0 still spins";
    odometer->Update(3, 0.25f);
    EXPECT_EQ(odometer->m_nFinishNumber, 42);
    EXPECT_EQ(odometer->m_fCurNumber, 42.0f);
    odometer->Update(4, 1.0f);
    EXPECT_EQ(odometer->m_fCurNumber, 42.0f) << "at rest nothing moves";
}

TEST(CGOdometerLevelObjectTest, CounterEventsSetAtOnceAndAddToTheFinishInBothModes) {
    for (bool dependent : {true, false}) {
        SCOPED_TRACE(dependent ? "dependent" : "spinning");
        Held<CGOdometerLevelObject> odometer = NewOdometer(dependent);
        // A set writes the number and the finish together, so neither a roll nor a spin follows.
        // The event stays unprocessed, where CGNumberLevelObject marks its counter events as
        // processed.
        Held<CGCounterEvent> set = OdometerCounter(CGCounterEvent::kOpSet, 7);
        odometer->ExecuteEvent(set.get());
        EXPECT_FALSE(set->IsProcessed());
        EXPECT_EQ(odometer->m_fCurNumber, 7.0f);
        EXPECT_EQ(odometer->m_nFinishNumber, 7);
        odometer->Update(1, 0.1f);
        EXPECT_EQ(odometer->m_fCurNumber, 7.0f) << "a jump does not move";
        // 7 + 3 = 10. Rolling moves in steps of 5 * 0.05 = 0.25 and can stop up to one step past
        // 10, which the limit of 10.3 allows; a spin lands on 10 itself.
        Held<CGCounterEvent> add = OdometerCounter(CGCounterEvent::kOpAdd, 3);
        odometer->ExecuteEvent(add.get());
        RunUntilStill(*odometer, 0.05f);
        EXPECT_GE(odometer->m_fCurNumber, 10.0f);
        EXPECT_LT(odometer->m_fCurNumber, 10.3f);
        // Operation 5 is one the odometer does not act on. A finish of at most 10 also rules out
        // that a new spin began, since its marker would be 100000.
        Held<CGCounterEvent> other = OdometerCounter(5, 50);
        odometer->ExecuteEvent(other.get());
        EXPECT_LT(odometer->m_fCurNumber, 10.3f);
        EXPECT_LE(odometer->m_nFinishNumber, 10) << "other operations change nothing";
    }
}

TEST(CGOdometerLevelObjectTest, ColourEventsSetTheNormalOrTheGreyColour) {
    using Element = CGColorEvent::Element;
    struct SCase {
        int32_t type;
        const char16_t* name;
        uint32_t font, grey;
    };
    constexpr uint32_t kOld = 0xFF000001u;
    constexpr uint32_t kNew = 0xFF00FF00u;
    // A property element is matched by the name "Font color" and sets the normal colour. A disable
    // element works without a name and sets the grey one, and an over element sets neither.
    const SCase cases[] = {
        {Element::kPropertyName, u"Font color", kNew, kOld},
        {Element::kDisable, u"", kOld, kNew},
        {Element::kOver, u"", kOld, kOld},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + Narrow(c.name));
        Held<CGOdometerLevelObject> odometer = NewOdometer(false);
        odometer->m_dwFontColor = kOld;
        odometer->m_dwGreyFontColor = kOld;
        Held<CGColorEvent> event(new CGColorEvent());
        // The event makes the element itself, and the test then fills it in place.
        event->AddNewArrayElement(u"m_arrColors");
        Element* element = event->m_arrColors.GetItems()[0];
        element->m_nPropertyType = c.type;
        element->m_strPropertyName.Assign(c.name);
        element->m_dwColor = kNew;
        odometer->ExecuteEvent(event.get());
        EXPECT_EQ(odometer->m_dwFontColor, c.font);
        EXPECT_EQ(odometer->m_dwGreyFontColor, c.grey);
        EXPECT_FALSE(event->IsProcessed());
    }
}

TEST(CGOdometerLevelObjectTest, DigitCountsAreClampedAndPowersSaturate) {
    struct SCase {
        int32_t digits, kept;
        int32_t finish, expectedTarget, expectedMarker;
    };
    // The bound is 10^digits and the marker 10^(digits + 3), so -1 digits still gives a marker of
    // 10^2 = 100. Ten digits are cut to nine, and 10^9 is the largest power of ten that an int32_t
    // holds; a marker beyond it becomes INT_MAX.
    const SCase cases[] = {
        {0, 0, 5, 0, 1000},                 // every positive finish is too large
        {-1, -1, 5, 0, 100},                //
        {6, 6, 999999, 999999, 1000000000},  //
        {7, 7, 42, 42, INT_MAX},            // 10^10 saturates
        {10, 9, 123456789, 123456789, INT_MAX},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE("digits " + std::to_string(c.digits));
        Held<CGOdometerLevelObject> odometer = NewOdometer(false);
        CEditParamValue value;
        value.SetInt(c.digits);
        // The clamp acts at the top: 0 and -1 are kept as they are, and the bound then turns a
        // finish of 5 into a target of 0. The spin starts even so, although the number already
        // stands at 0.
        ASSERT_TRUE(odometer->SetProperty(u"m_nDigitCount", value));
        EXPECT_EQ(odometer->m_nDigitCount, c.kept);
        odometer->SetFinishNumber(c.finish);
        EXPECT_EQ(odometer->Target(), c.expectedTarget);
        EXPECT_EQ(odometer->m_nFinishNumber, c.expectedMarker);
    }
}

class OdometerTest : public texttest::TextKindTest {};

// RecreateFont must let go of the font it holds when the new lookup fails. So each case begins
// with a font found by the same call, then changes the name, the frame or neither and looks again.
TEST_F(OdometerTest, RecreateFontLooksTheFontUpAgainAndHoldsNoneWithoutAFrameOrName) {
    struct SCase {
        const char16_t* fontName;
        bool inFrame;
        bool found;
    };
    for (const SCase& c : {SCase{u"Font_main", true, true}, SCase{u"Font_none", true, false},
                           SCase{u"Font_main", false, false}}) {
        SCOPED_TRACE(Narrow(c.fontName) + (c.inFrame ? " in a frame" : " without a frame"));
        Held<CGOdometerLevelObject> odometer = NewOdometer(true);
        odometer->m_strFontName.Assign(u"Font_main");
        odometer->SetFrame(frame.get());
        odometer->RecreateFont();
        ASSERT_EQ(odometer->PeekFont(), font);
        odometer->m_strFontName.Assign(c.fontName);
        if (!c.inFrame) odometer->SetFrame(nullptr);
        odometer->RecreateFont();
        EXPECT_EQ(odometer->PeekFont(), c.found ? font : nullptr);
        odometer->CleanUp();
    }
}

TEST_F(OdometerTest, EachWheelDrawsFourDigitsAndNoFontOrNoWheelDrawsNothing) {
    Held<CGOdometerLevelObject> odometer = NewOdometer(true);
    odometer->m_strFontName.Assign(u"Font_main");
    odometer->m_rcTextArea = {0.0f, 0.0f, 40.0f, 20.0f, 1.0f};
    odometer->m_fCurNumber = 12.5f;
    // Without a font Render returns false, while with a font and no wheels it returns true and
    // draws nothing. A result of true therefore does not mean that something was drawn.
    EXPECT_FALSE(odometer->Render(renderer.get())) << "no font before the frame gives one";
    odometer->SetFrame(frame.get());
    odometer->OnLanguageChanged();
    ASSERT_EQ(odometer->PeekFont(), font);
    struct SCase {
        int32_t digits;
        size_t glyphs;
    };
    // Two wheels of four digits make 8 glyphs. A count of 0 and a negative one must both draw
    // none.
    for (const SCase& c : {SCase{2, 8}, SCase{0, 0}, SCase{-1, 0}}) {
        SCOPED_TRACE("digits " + std::to_string(c.digits));
        odometer->m_nDigitCount = c.digits;
        ASSERT_TRUE(renderer->BeginScene());
        Device().ClearRecord();
        EXPECT_TRUE(odometer->Render(renderer.get()));
        ASSERT_TRUE(renderer->EndScene());
        EXPECT_EQ(renderer->GetWorldStack().GetDepth(), 0);
        // A glyph is a quad of two triangles, so half the primitive count gives the glyphs,
        // however they are spread over the draws.
        size_t quads = 0;
        for (const auto& draw : Draws()) quads += draw.primitiveCount / 2;
        EXPECT_EQ(quads, c.glyphs);
    }
    float z = 0.0f;
    // The hit area is m_rcTextArea moved by the position. 100 + 40 and 50 + 20 give its far
    // corner, which still counts as a hit, and the depths add up to 2 + 1 = 3.
    odometer->m_vPos = {100.0f, 50.0f, 2.0f};
    EXPECT_TRUE(odometer->HitTest(140.0f, 70.0f, &z));
    EXPECT_EQ(z, 3.0f);
    EXPECT_FALSE(odometer->HitTest(140.5f, 70.0f, &z));
}

// Rolling mode matters here: a rolling odometer saves m_nFinishNumber as it stands, while a
// spinning one saves its target instead. The finish 300 lies within the 0..999 of three wheels.
Held<CGOdometerLevelObject> FilledOdometer() {
    Held<CGOdometerLevelObject> odometer = NewOdometer(true);
    odometer->SetName(u"odo_score");
    odometer->m_vPos = {1.0f, 2.0f, 3.0f};
    odometer->m_fAlpha = 0.5f;
    odometer->m_strFontName.Assign(u"Font_main");
    odometer->m_fSpare = 7.5f;
    odometer->m_dwFontColor = 0xFF102030u;
    odometer->m_dwFontTextParams = 0x401;
    odometer->m_dwGreyFontColor = 0x80808080u;
    odometer->m_rcTextArea = {-10.0f, -5.0f, 30.0f, 15.0f, 0.5f};
    odometer->m_nDigitCount = 3;
    odometer->m_fCurNumber = 12.25f;
    odometer->m_nFinishNumber = 300;
    return odometer;
}

// The floats are compared without a tolerance because a save must give them back unchanged. The
// finish is compared raw, so this does not suit an odometer saved during a spin, where the source
// still holds the marker and the loaded one the target.
void OdometerExpectSameOwnFields(CGOdometerLevelObject& a, CGOdometerLevelObject& b) {
    EXPECT_EQ(Narrow(a.GetName()), Narrow(b.GetName()));
    EXPECT_EQ(a.m_vPos, b.m_vPos);
    EXPECT_EQ(a.m_fAlpha, b.m_fAlpha);
    EXPECT_EQ(Narrow(a.m_strFontName.GetText()), Narrow(b.m_strFontName.GetText()));
    EXPECT_EQ(a.m_fSpare, b.m_fSpare);
    EXPECT_EQ(a.m_dwFontColor, b.m_dwFontColor);
    EXPECT_EQ(a.m_dwFontTextParams, b.m_dwFontTextParams);
    EXPECT_EQ(a.m_dwGreyFontColor, b.m_dwGreyFontColor);
    EXPECT_EQ(a.m_rcTextArea, b.m_rcTextArea);
    EXPECT_EQ(a.m_nDigitCount, b.m_nDigitCount);
    EXPECT_EQ(a.m_blDependentRotation, b.m_blDependentRotation);
    EXPECT_EQ(a.m_fCurNumber, b.m_fCurNumber);
    EXPECT_EQ(a.m_nFinishNumber, b.m_nFinishNumber);
}

TEST(CGOdometerLevelObjectTest, RecordsOfEachVersionLoadAndEveryCutFails) {
    Objects_RegisterKinds();
    for (int32_t version : {1, 2}) {
        SCOPED_TRACE("version " + std::to_string(version));
        eventtest::RecordBuilder b;
        b.Int(EGLevObjCLSID_Odometer);
        objtest::WriteCommonFields(b, 38);
        // The order of the writes is the record's layout. The name follows the version directly,
        // the five floats of the text area come before the wheel count and the rotation mode, and
        // the number and the finish are there from version 2 on. A version 1 record has neither,
        // and both load as 0.
        b.Int(version).Str(u"odo_a").Vec({1.0f, 2.0f, 3.0f}).Float(0.75f).Str(u"Font_main").Float(100.0f);
        b.Int(static_cast<int32_t>(0xFF010203u)).Int(0x2).Int(static_cast<int32_t>(0xFF808080u));
        b.Float(0.0f).Float(0.0f).Float(40.0f).Float(20.0f).Float(0.0f).Int(12).Byte(true);
        if (version >= 2) b.Float(3.5f).Int(8);
        Held<CGLevelObject> read(objtest::ObjectFromBytes(b.Bytes()));
        auto* odometer = dynamic_cast<CGOdometerLevelObject*>(read.get());
        ASSERT_NE(odometer, nullptr);
        EXPECT_EQ(Narrow(odometer->GetName()), "odo_a");
        EXPECT_EQ(odometer->m_dwGreyFontColor, 0xFF808080u);
        EXPECT_EQ(odometer->m_rcTextArea, (CGRect{0.0f, 0.0f, 40.0f, 20.0f, 0.0f}));
        // The reader holds the digit count to the same top as the property write does, which keeps
        // 10^digits within an int32_t.
        EXPECT_EQ(odometer->m_nDigitCount, 9) << "12 wheels are clamped to 9";
        EXPECT_EQ(odometer->m_fCurNumber, version >= 2 ? 3.5f : 0.0f);
        EXPECT_EQ(odometer->m_nFinishNumber, version >= 2 ? 8 : 0);
    }
    Held<CGOdometerLevelObject> odometer = FilledOdometer();
    objtest::ExpectFactoryRecordChecks(*odometer);
}

// A record that holds the spin's own large finish number (as an older save
// during a spin did) is a spin whose target is out of bounds: the first
// update ends it on 0.
TEST(CGOdometerLevelObjectTest, ARecordHoldingTheSpinMarkerLandsOnZero) {
    Objects_RegisterKinds();
    eventtest::RecordBuilder b;
    b.Int(EGLevObjCLSID_Odometer);
    objtest::WriteCommonFields(b, 38);
    b.Int(2).Str(u"odo_a").Vec({1.0f, 2.0f, 3.0f}).Float(1.0f).Str(u"").Float(100.0f);
    b.Int(static_cast<int32_t>(0xFFFFFFFFu)).Int(0).Int(static_cast<int32_t>(0xFFFFFFFFu));
    b.Float(0.0f).Float(0.0f).Float(40.0f).Float(20.0f).Float(0.0f).Int(2).Byte(false);
    b.Float(3.5f).Int(100000);
    Held<CGLevelObject> read(objtest::ObjectFromBytes(b.Bytes()));
    auto* odometer = dynamic_cast<CGOdometerLevelObject*>(read.get());
    ASSERT_NE(odometer, nullptr);
    // Loading keeps the marker as it was read, and the first update applies the bound: 100000 is
    // not below 10^2, so it becomes 0. The loaded spin has no time left to run, so 0.1 s is enough
    // to end it, where a fresh spin takes more than a second.
    EXPECT_EQ(odometer->m_nFinishNumber, 100000);
    odometer->Update(1, 0.1f);
    EXPECT_EQ(odometer->m_nFinishNumber, 0);
    EXPECT_EQ(odometer->m_fCurNumber, 0.0f);
}

// Records whose numbers the two wheels cannot show, each accepted by the
// reader: the odometer comes to rest on a number the wheels show, and a
// later count still moves it.
TEST(CGOdometerLevelObjectTest, ARecordNumberBeyondTheWheelsLandsOnOneTheyShow) {
    Objects_RegisterKinds();
    struct Case {
        const char* what;
        bool dependent;
        float current;
        int32_t finish;
        float rest;
    };
    // At 1e9 neighbouring floats are 64 apart, so adding a step of 0.5 would leave the number
    // where it is; it has to be brought back into range, not rolled on. In the last case the
    // finish 500000 lies outside 0..99 and becomes 0, as it does through SetFinishNumber.
    const Case cases[] = {
        {"spinning, current 1e9", false, 1e9f, 0, 0.0f},
        {"spinning, current 5e5 past the spin's own finish", false, 5e5f, 42, 42.0f},
        {"spinning, current at the spin's own finish", false, 1e5f, 7, 7.0f},
        {"rolling, current 1e9", true, 1e9f, 42, 42.0f},
        {"rolling, current 100", true, 100.0f, 42, 42.0f},
        {"rolling, current -7", true, -7.0f, 30, 30.0f},
        {"rolling, finish 5e5", true, 0.0f, 500000, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eventtest::RecordBuilder b;
        b.Int(EGLevObjCLSID_Odometer);
        objtest::WriteCommonFields(b, 38);
        b.Int(2).Str(u"odo_a").Vec({1.0f, 2.0f, 3.0f}).Float(1.0f).Str(u"").Float(100.0f);
        b.Int(static_cast<int32_t>(0xFFFFFFFFu)).Int(0).Int(static_cast<int32_t>(0xFFFFFFFFu));
        b.Float(0.0f).Float(0.0f).Float(40.0f).Float(20.0f).Float(0.0f).Int(2).Byte(c.dependent);
        b.Float(c.current).Int(c.finish);
        Held<CGLevelObject> read(objtest::ObjectFromBytes(b.Bytes()));
        auto* odometer = dynamic_cast<CGOdometerLevelObject*>(read.get());
        ASSERT_NE(odometer, nullptr);
        // RunUntilStill would also return for a number stuck at 1e9, since such a number does not
        // change either. The exact comparison with the expected rest tells the two apart.
        RunUntilStill(*odometer, 0.1f);
        EXPECT_EQ(odometer->m_fCurNumber, c.rest);
        EXPECT_LE(odometer->m_nFinishNumber, 99);
        // An odometer may look at rest and yet be unable to move. A count of 3 must take it to
        // rest + 3, with at most one step of 0.25 on top when it rolls.
        Held<CGCounterEvent> add = OdometerCounter(CGCounterEvent::kOpAdd, 3);
        odometer->ExecuteEvent(add.get());
        RunUntilStill(*odometer, 0.05f);
        EXPECT_GE(odometer->m_fCurNumber, c.rest + 3.0f) << "a count moves it";
        EXPECT_LT(odometer->m_fCurNumber, c.rest + 3.5f);
    }
    // A counter set beyond the wheels while rolling rests on 0, as the
    // spinning wheels do, and counts on from there.
    Held<CGOdometerLevelObject> rolling = NewOdometer(true);
    Held<CGCounterEvent> set = OdometerCounter(CGCounterEvent::kOpSet, 1000);
    rolling->ExecuteEvent(set.get());
    EXPECT_EQ(rolling->m_fCurNumber, 0.0f);
    // The add builds on the bounded 0 and not on the 1000 that was asked for, so the new finish is
    // 3.
    Held<CGCounterEvent> add = OdometerCounter(CGCounterEvent::kOpAdd, 3);
    rolling->ExecuteEvent(add.get());
    RunUntilStill(*rolling, 0.05f);
    EXPECT_GE(rolling->m_fCurNumber, 3.0f);
    EXPECT_LT(rolling->m_fCurNumber, 3.5f);
}

TEST(CGOdometerLevelObjectTest, StateHoldsEveryFieldAndASpinIsSavedAsItsTarget) {
    Objects_RegisterKinds();
    Held<CGOdometerLevelObject> odometer = FilledOdometer();
    // The four bytes are the state's version 1 as a little-endian int32.
    Held<CGLevelObject> read = objtest::StateThroughFactory(*odometer, {1, 0, 0, 0});
    auto* back = dynamic_cast<CGOdometerLevelObject*>(read.get());
    ASSERT_NE(back, nullptr);
    OdometerExpectSameOwnFields(*back, *odometer);

    Held<CGOdometerLevelObject> spinning = NewOdometer(false);
    spinning->SetFinishNumber(42);
    // The record gets the spin's target in place of the marker, so the reader sees a plain finish
    // of 42. The odometer being saved keeps its marker and goes on spinning.
    Held<CGLevelObject> loaded(objtest::ObjectFromBytes(objtest::SaveBytes(*spinning)));
    auto* after = dynamic_cast<CGOdometerLevelObject*>(loaded.get());
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->m_nFinishNumber, 42) << "the spin's target, not the marker";
    EXPECT_EQ(spinning->m_nFinishNumber, 100000) << "saving does not end the spin";
}

// A spin saved half-way, in the level record or in a saved state, comes
// back resting on its target, and updates keep it there.
TEST(CGOdometerLevelObjectTest, ASpinSavedHalfWayLoadsResting) {
    Objects_RegisterKinds();
    Held<CGOdometerLevelObject> spinning = NewOdometer(false);
    spinning->SetFinishNumber(42);
    // After 0.5 s the number stands at 2.5 and half of the spin's second remains. Both forms can
    // be saved from this one odometer because saving leaves the spin as it was.
    spinning->Update(1, 0.5f);
    const std::vector<uint8_t> record = objtest::SaveBytes(*spinning);
    const std::vector<uint8_t> state =
        testing_support::RecordBytes([&](CGFile& f) { return spinning->SaveState(&f, nullptr); });
    for (bool fromState : {false, true}) {
        SCOPED_TRACE(fromState ? "state" : "record");
        CGMemFile file(256, eventtest::kReadWrite);
        testing_support::RecordKitFill(file, fromState ? state : record, (fromState ? state : record).size());
        Held<CGLevelObject> loaded(fromState
                                       ? CGLevelObject::CreateFromStateFile(&file, nullptr, nullptr, nullptr, false)
                                       : CGLevelObject::CreateFromFile(&file, nullptr, nullptr, false));
        auto* after = dynamic_cast<CGOdometerLevelObject*>(loaded.get());
        ASSERT_NE(after, nullptr);
        // Three updates make 0.3 s, less than the 0.5 s the spin had left, so an odometer that
        // took up the old spin again after loading would still be turning here.
        for (int32_t frame = 1; frame <= 3; ++frame) after->Update(frame, 0.1f);
        EXPECT_EQ(after->m_fCurNumber, 42.0f);
        EXPECT_EQ(after->m_nFinishNumber, 42);
    }
}

// The odometer saved in its level record or in a saved state, read into a
// new object.
Held<CGLevelObject> OdometerReloaded(CGOdometerLevelObject& odometer, bool fromState) {
    // Each path pairs a writer with its own reader: SaveState with CreateFromStateFile, and the
    // level record with CreateFromFile. The bytes of one are not meant for the reader of the
    // other.
    const std::vector<uint8_t> bytes =
        fromState ? testing_support::RecordBytes([&](CGFile& f) { return odometer.SaveState(&f, nullptr); })
                  : objtest::SaveBytes(odometer);
    CGMemFile file(256, eventtest::kReadWrite);
    testing_support::RecordKitFill(file, bytes, bytes.size());
    return Held<CGLevelObject>(fromState ? CGLevelObject::CreateFromStateFile(&file, nullptr, nullptr, nullptr, false)
                                         : CGLevelObject::CreateFromFile(&file, nullptr, nullptr, false));
}

// A spin from 42 cut after any of its updates, also where its number has
// reached or passed the target (a count going down, the end of a short
// spin), loads into an odometer that lands on the target within the
// updates the spin had left, and rests there.
TEST(CGOdometerLevelObjectTest, ASpinCutAtAnyUpdateLandsOnItsTargetAfterLoading) {
    Objects_RegisterKinds();
    // The targets are 43, 41, 5 and 45. A spin turns upwards whatever the sign of the count: at
    // 0.25 s a step is 1.25, so the first update from 42 already gives 43.25, past 43, while 41
    // and 5 lie below the number from the start.
    for (int32_t delta : {1, -1, -37, 3}) {
        for (float dt : {0.25f, 1.0f / 60.0f}) {
            const int32_t target = 42 + delta;
            Held<CGOdometerLevelObject> unsaved = NewOdometer(false);
            unsaved->SetNumbers(42, 42);
            unsaved->AddToFinish(delta);
            // This uninterrupted run measures how many updates the spin takes. At 0.25 s it is
            // five, because the fourth brings the timer to exactly 0, which still spins. The cap
            // of 1000 ends the loop if the spin does not land, and the check after it then fails.
            int32_t updates = 0;
            while (unsaved->m_nFinishNumber != target && updates < 1000) unsaved->Update(++updates, dt);
            ASSERT_EQ(unsaved->m_fCurNumber, static_cast<float>(target)) << "the spin lands unsaved";
            // The cuts run from before the first update up to after the last one, when the spin
            // has already landed, so both ends are covered.
            for (int32_t cut = 0; cut <= updates; ++cut) {
                // Each cut replays the spin on a new odometer, so an earlier save cannot influence
                // a later cut.
                Held<CGOdometerLevelObject> spinning = NewOdometer(false);
                spinning->SetNumbers(42, 42);
                spinning->AddToFinish(delta);
                for (int32_t i = 1; i <= cut; ++i) spinning->Update(i, dt);
                for (bool fromState : {false, true}) {
                    SCOPED_TRACE(testing::Message() << "add " << delta << ", dt " << dt << ", cut after " << cut
                                                    << " updates, " << (fromState ? "state" : "record"));
                    Held<CGLevelObject> loaded = OdometerReloaded(*spinning, fromState);
                    auto* after = dynamic_cast<CGOdometerLevelObject*>(loaded.get());
                    ASSERT_NE(after, nullptr);
                    // A cut after the last update leaves none to run. The loaded odometer still
                    // gets one, so its landing is checked after at least one update in each case.
                    const int32_t left = std::max(updates - cut, 1);
                    for (int32_t i = 1; i <= left; ++i) after->Update(cut + i, dt);
                    EXPECT_EQ(after->m_fCurNumber, static_cast<float>(target));
                    EXPECT_EQ(after->m_nFinishNumber, target);
                    // One update more than the spin needed shows that the loaded odometer has
                    // stopped and is not just passing the target.
                    after->Update(cut + left + 1, dt);
                    EXPECT_EQ(after->m_fCurNumber, static_cast<float>(target)) << "and rests there";
                }
            }
        }
    }
}

TEST(CGOdometerLevelObjectTest, PropertiesFollowTheCommonOnesAndTheFinishGoesThroughTheBound) {
    Held<CGOdometerLevelObject> odometer = FilledOdometer();
    // The odometer's own properties start at index 42, behind the common ones, between an opening
    // and a closing caption. m_fSpare is kept by a saved state but is not listed here.
    const char* names[] = {"Odometer Level Object", "m_vPos",           "m_fAlpha",           "m_strFontName",
                           "m_rcTextArea",          "m_dwFontColor",    "m_dwGreyFontColor",  "m_dwFontTextParams",
                           "m_fRotateSpeed",        "m_nDigitCount",    "m_blDependentRotation", "m_fCurNumber",
                           "m_nFinishNumber",       "__Odometer Level Object"};
    ASSERT_EQ(odometer->GetPropertyCount(), 42 + 14);
    for (int32_t i = 0; i < 14; ++i) EXPECT_EQ(Narrow(odometer->GetPropertyName(42 + i)), names[i]);
    EXPECT_TRUE(odometer->IsControllableParam(u"m_vPos"));
    EXPECT_FALSE(odometer->IsControllableParam(u"m_fCurNumber"));
    CEditParamValue value;
    // 1000 is the first number beyond the 0..999 of three wheels. This odometer rolls, so the
    // field shows the bounded finish itself; a spinning one would show its marker after the same
    // write.
    value.SetInt(1000);
    ASSERT_TRUE(odometer->SetProperty(u"m_nFinishNumber", value));
    EXPECT_EQ(odometer->m_nFinishNumber, 0) << "1000 is too large for 3 wheels";
    // The property holds an integer, so a float is refused and not rounded.
    value.SetFloat(2.0f);
    EXPECT_FALSE(odometer->SetProperty(u"m_nFinishNumber", value));

    testing_support::EditParamsConformanceOptions options;
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*odometer, options);
}

}  // namespace
}  // namespace KV3
