// The number: wrapping and clamping into its range, the true-value test
// run once per counter event, its text and rect from the font, records,
// saved state, copies and properties.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/CGColor.h"
#include "foundation/CGMemFile.h"
#include "objects/CGNumberLevelObject.h"
#include "objects/ObjectsKinds.h"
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

Held<CGNumberLevelObject> NewNumber() { return Held<CGNumberLevelObject>(new CGNumberLevelObject()); }

// The range, the value and the marks are written straight to the fields, so nothing normalises
// them or builds the text. The top, the true value and the text parameters differ from a new
// number's 9, -1 and 0x3, so a field that a reader drops or swaps shows up in the comparison.
Held<CGNumberLevelObject> FilledNumber() {
    Held<CGNumberLevelObject> number = NewNumber();
    number->SetName(u"num_found");
    number->m_vPos = {10.0f, 20.0f, 3.0f};
    number->m_fAlpha = 0.5f;
    number->m_strFontName.Assign(u"Font_main");
    number->m_dwFontColor = 0xFF112233u;
    number->m_dwFontTextParams = 0x401;
    number->m_nMinValue = -5;
    number->m_nMaxValue = 50;
    number->m_nValue = 7;
    number->m_nTrueValue = 12;
    number->m_blTested = 1;
    number->m_blLooped = 1;
    return number;
}

// Compares what is stored. The text, its rect and the font are left out because they are derived:
// a number read from a state has an empty text until something builds it again.
void ExpectSameOwnFields(CGNumberLevelObject& a, CGNumberLevelObject& b) {
    EXPECT_EQ(Narrow(a.GetName()), Narrow(b.GetName()));
    EXPECT_EQ(a.m_vPos, b.m_vPos);
    EXPECT_EQ(a.m_fAlpha, b.m_fAlpha);
    EXPECT_EQ(Narrow(a.m_strFontName.GetText()), Narrow(b.m_strFontName.GetText()));
    EXPECT_EQ(a.m_dwFontColor, b.m_dwFontColor);
    EXPECT_EQ(a.m_dwFontTextParams, b.m_dwFontTextParams);
    EXPECT_EQ(a.m_nMinValue, b.m_nMinValue);
    EXPECT_EQ(a.m_nMaxValue, b.m_nMaxValue);
    EXPECT_EQ(a.m_nValue, b.m_nValue);
    EXPECT_EQ(a.m_nTrueValue, b.m_nTrueValue);
    EXPECT_EQ(a.m_blTested, b.m_blTested);
    EXPECT_EQ(a.m_blLooped, b.m_blLooped);
}

// op is not checked against the named operations, so a test can also send one the number does not
// know, such as 7.
Held<CGCounterEvent> Counter(int32_t op, int32_t value) {
    Held<CGCounterEvent> event(new CGCounterEvent());
    event->m_nOpCode = op;
    event->m_nValue = value;
    return event;
}

TEST(CGNumberLevelObjectTest, TheKindIsMadeByItsIdAsAVisibleEnabledNumberThatCanComplete) {
    Objects_RegisterKinds();
    const auto* entry = CGLevelObject::Kinds().Find(EGLevObjCLSID_Number);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->classId, 0x45B);
    Held<CGLevelObject> made(CGLevelObject::CreateByClassID(EGLevObjCLSID_Number));
    auto* number = dynamic_cast<CGNumberLevelObject*>(made.get());
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->GetClassID(), 0x45B);
    EXPECT_EQ(Narrow(number->GetName()), "number_");
    // 0xC7 picks bits 0, 1, 2, 6 and 7. Of these a new number has just bits 1 and 2 set, while all
    // five are available to be set later.
    EXPECT_EQ(number->m_nFlags & 0xC7u, 0x6u);
    EXPECT_EQ(number->m_nAvailableFlags & 0xC7u, 0xC7u);
    EXPECT_EQ(number->m_nTrueValue, -1);
    EXPECT_EQ(number->m_nMaxValue, 9);
    EXPECT_EQ(number->m_dwFontTextParams, 0x3u);
}

// Wrapping takes the distance from the low end modulo the hi - lo + 1 values of the range, keeps
// the remainder non-negative and adds it to the low end. In 3..7 there are 5 values, so 9 gives 3
// + 6 mod 5 = 4, and 1 gives 3 + (-2 mod 5) = 3 + 3 = 6.
TEST(CGNumberLevelObjectTest, ValuesAreWrappedOrClampedIntoTheRange) {
    struct SCase {
        int32_t lo, hi;
        bool looped;
        int32_t in, out;
    };
    // In the reversed range 5..3 without looping the high end wins, so 4 gives 3. In the last case
    // the range holds 2^31 + 1 values and the distance is 2^32 - 1; the remainder 2^31 - 2 added
    // to -2^31 gives -2.
    const SCase cases[] = {
        {0, 9, true, 10, 0},     {0, 9, true, 13, 3},      {0, 9, true, -1, 9},   {0, 9, true, -10, 0},
        {0, 9, true, -11, 9},    {0, 9, true, 25, 5},      {0, 9, true, 4, 4},    {0, 9, false, -3, 0},
        {0, 9, false, 12, 9},    {0, 9, false, 9, 9},      {5, 3, false, 4, 3},   {3, 7, true, 9, 4},
        {3, 7, true, 1, 6},
        // A range of size 0 gives its low end instead of a remainder by zero.
        {4, 3, true, 17, 4},
        // Distances beyond 32 bits neither overflow nor leave the range.
        {INT32_MIN, 0, true, INT32_MAX, -2},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.lo) + ".." + std::to_string(c.hi) + (c.looped ? " looped " : " ") +
                     std::to_string(c.in));
        Held<CGNumberLevelObject> number = NewNumber();
        // The range goes straight into the fields, because a property write of either end would
        // normalise the value at once. That leaves SetValue as the one step under test.
        number->m_nMinValue = c.lo;
        number->m_nMaxValue = c.hi;
        number->m_blLooped = c.looped ? 1 : 0;
        number->SetValue(c.in);
        EXPECT_EQ(number->m_nValue, c.out);
        // SetValue also rebuilds the text, and needs neither a font nor a frame for it.
        EXPECT_EQ(Narrow(number->GetText().GetText()), std::to_string(c.out));
    }
}

// m_blTested is the guard: once a value has been compared with the true value, further sets leave
// the completion flags alone until a counter event clears the mark. The steps share one number and
// depend on their order, as each starts from the value, flags and mark that the last one left.
TEST(CGNumberLevelObjectTest, TheTrueValueIsTestedOncePerCounterEvent) {
    Held<CGNumberLevelObject> number = NewNumber();
    number->m_nTrueValue = 5;
    number->SetValue(4);
    EXPECT_EQ(number->m_nFlags & kLevObjCompletionFlags, 0u);

    // The event clears the mark before the new value is compared, so 4 + 1 = 5 is tested and
    // completes the number.
    Held<CGCounterEvent> add = Counter(CGCounterEvent::kOpAdd, 1);
    number->ExecuteEvent(add.get());
    EXPECT_TRUE(add->IsProcessed());
    EXPECT_EQ(number->m_nValue, 5);
    EXPECT_EQ(number->m_nFlags & kLevObjCompletionFlags, kLevObjCompletionFlags);

    number->ExecuteEvent(Counter(CGCounterEvent::kOpAdd, 1).get());
    EXPECT_EQ(number->m_nValue, 6);
    EXPECT_EQ(number->m_nFlags & kLevObjCompletionFlags, 0u) << "leaving the true value un-completes";

    CEditParamValue value;
    value.SetInt(5);
    // The write brings back the true value 5, but the mark from the last event still stands, so
    // the flags stay clear.
    ASSERT_TRUE(number->SetProperty(u"m_nValue", value));
    EXPECT_EQ(number->m_nValue, 5);
    EXPECT_EQ(number->m_nFlags & kLevObjCompletionFlags, 0u) << "a property write does not test again";

    // The value is 5 already, so it is the new test that comes with the event, not a change of
    // value, that sets the flags.
    number->ExecuteEvent(Counter(CGCounterEvent::kOpSet, 5).get());
    EXPECT_EQ(number->m_nFlags & kLevObjCompletionFlags, kLevObjCompletionFlags);

    Held<CGCounterEvent> other = Counter(7, 3);
    // The true value moves to 6 while the value rests at 5. The unknown operation leaves the value
    // alone and clears the mark, and the cleared mark is what lets the plain SetValue(6) be tested
    // and complete the number.
    number->m_nTrueValue = 6;
    number->ExecuteEvent(other.get());
    EXPECT_TRUE(other->IsProcessed());
    EXPECT_EQ(number->m_nValue, 5) << "an unknown operation changes no value";
    EXPECT_EQ(number->m_blTested, 0) << "but clears the tested mark";
    number->SetValue(6);
    EXPECT_EQ(number->m_nFlags & kLevObjCompletionFlags, kLevObjCompletionFlags);

    // 40 is above the top of 9 and is written past SetValue, so any normalising by the looping
    // property would change it. Writes to the range ends do normalise, so the two kinds of write
    // differ.
    number->m_nValue = 40;
    value.SetBool(true);
    ASSERT_TRUE(number->SetProperty(u"m_blLooped", value));
    EXPECT_EQ(number->m_nValue, 40) << "looping is not applied until the next set";
}

class NumberTest : public texttest::TextKindTest {};

TEST_F(NumberTest, TheFontSizesTheRectAroundThePositionAndTheTextIsDrawn) {
    Held<CGNumberLevelObject> number = NewNumber();
    number->m_strFontName.Assign(u"Font_main");
    number->m_vPos = {100.0f, 50.0f, 2.0f};
    number->m_nValue = 123;
    // 123 is above the default top of 9, so the range is widened to take it in.
    number->m_nMaxValue = 999;
    EXPECT_FALSE(number->Render(renderer.get())) << "no font before the frame gives one";
    number->SetFrame(frame.get());
    // With the frame set, the language change fetches the font by its name and measures the text.
    // The rect is relative to the position: the three digits take 30 by 16 units centred on 0.
    number->OnLanguageChanged();
    EXPECT_EQ(number->PeekFont(), font);
    EXPECT_EQ(number->GetTextRect(), (CGRect{-15.0f, -8.0f, 15.0f, 8.0f, 0.0f}));
    float z = 0.0f;
    // The point is the corner itself, 100 + 15 and 50 + 8. The depth handed back is the position's
    // z, and half a unit further right misses.
    EXPECT_TRUE(number->HitTest(115.0f, 58.0f, &z)) << "edges belong to the rect";
    EXPECT_EQ(z, 2.0f);
    EXPECT_FALSE(number->HitTest(115.5f, 50.0f, &z));
    // GetRect moves the text rect by the position: 100 - 15 = 85 and 50 - 8 = 42 for the near
    // corner, with the z of 2 added.
    CGRect rect;
    ASSERT_TRUE(number->GetRect(rect, false));
    EXPECT_EQ(rect, (CGRect{85.0f, 42.0f, 115.0f, 58.0f, 2.0f}));
    number->m_dwFontColor = 0xFF102030u;
    number->m_fAlpha = 0.5f;
    ASSERT_TRUE(renderer->BeginScene());
    // The record is cleared after BeginScene, so the first draw found later belongs to the number,
    // and its vertices carry the font colour with the alpha scaled by m_fAlpha.
    Device().ClearRecord();
    EXPECT_TRUE(number->Render(renderer.get()));
    ASSERT_TRUE(renderer->EndScene());
    EXPECT_EQ(renderer->GetWorldStack().GetDepth(), 0) << "the world matrix is popped";
    const auto draws = Draws();
    ASSERT_FALSE(draws.empty());
    const auto vertices = texttest::VerticesOf(draws.front());
    ASSERT_FALSE(vertices.empty());
    EXPECT_EQ(vertices.front().color, ColorARGB_ScaleAlpha(0xFF102030u, 0.5f));

    // The copy has its text, rect and font ready without a language change of its own. It adds
    // "_clone" to the source's name and begins with the tested mark clear.
    Held<CGLevelObject> made(number->Duplicate());
    auto* copy = dynamic_cast<CGNumberLevelObject*>(made.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Narrow(copy->GetName()), "number__clone");
    EXPECT_EQ(Narrow(copy->GetText().GetText()), "123");
    EXPECT_EQ(copy->GetTextRect(), number->GetTextRect());
    EXPECT_EQ(copy->PeekFont(), font);
    EXPECT_EQ(copy->m_blTested, 0);
    copy->CleanUp();
    // CleanUp lets go of the font and resets the range, which shows in the top going from 999 back
    // to 9.
    number->CleanUp();
    EXPECT_EQ(number->PeekFont(), nullptr);
    EXPECT_EQ(number->m_nMaxValue, 9);
}

// Each case first holds a font that was found, so the nullptr expected after a failed lookup shows
// that RecreateFont drops the old font instead of keeping it.
TEST_F(NumberTest, RecreateFontLooksTheFontUpAgainAndHoldsNoneWithoutAFrameOrName) {
    struct SCase {
        const char16_t* fontName;
        bool inFrame;
        bool found;
    };
    for (const SCase& c : {SCase{u"Font_main", true, true}, SCase{u"Font_none", true, false},
                           SCase{u"Font_main", false, false}}) {
        SCOPED_TRACE(Narrow(c.fontName) + (c.inFrame ? " in a frame" : " without a frame"));
        Held<CGNumberLevelObject> number = NewNumber();
        number->m_strFontName.Assign(u"Font_main");
        number->SetFrame(frame.get());
        number->RecreateFont();
        ASSERT_EQ(number->PeekFont(), font);
        number->m_strFontName.Assign(c.fontName);
        if (!c.inFrame) number->SetFrame(nullptr);
        number->RecreateFont();
        EXPECT_EQ(number->PeekFont(), c.found ? font : nullptr);
        number->CleanUp();
    }
}

TEST(CGNumberLevelObjectTest, RecordsOfEachVersionLoadAndEveryCutFails) {
    Objects_RegisterKinds();
    struct SCase {
        int32_t version;
        uint8_t tested, looped;
    };
    // The tested byte is present from version 2 on and the looping byte from version 3 on. A
    // record without them must load them as 0.
    for (const SCase& c : {SCase{1, 0, 0}, SCase{2, 1, 0}, SCase{3, 1, 1}}) {
        SCOPED_TRACE("version " + std::to_string(c.version));
        eventtest::RecordBuilder b;
        b.Int(EGLevObjCLSID_Number);
        objtest::WriteCommonFields(b, 38);
        // The order of these writes is the record's layout: position, alpha, font name and name,
        // then colour, text parameters, low end, top, value and true value. A reader that swaps
        // two of them fails the checks below.
        b.Int(c.version).Vec({1.0f, 2.0f, 3.0f}).Float(0.75f).Str(u"Font_main").Str(u"num_a");
        b.Int(static_cast<int32_t>(0xFF010203u)).Int(0x2).Int(1).Int(20).Int(4).Int(8);
        if (c.version >= 2) b.Byte(true);
        if (c.version >= 3) b.Byte(true);
        Held<CGLevelObject> read(objtest::ObjectFromBytes(b.Bytes()));
        auto* number = dynamic_cast<CGNumberLevelObject*>(read.get());
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->m_vPos, (CGVector3{1.0f, 2.0f, 3.0f}));
        EXPECT_EQ(Narrow(number->GetName()), "num_a");
        EXPECT_EQ(number->m_dwFontColor, 0xFF010203u);
        EXPECT_EQ(number->m_nMinValue, 1);
        EXPECT_EQ(number->m_nMaxValue, 20);
        EXPECT_EQ(number->m_nValue, 4);
        EXPECT_EQ(number->m_nTrueValue, 8);
        EXPECT_EQ(number->m_blTested, c.tested);
        EXPECT_EQ(number->m_blLooped, c.looped);
    }

    Held<CGNumberLevelObject> number = FilledNumber();
    objtest::ExpectFactoryRecordChecks(*number);
}

TEST(CGNumberLevelObjectTest, StateHoldsEveryFieldAndWritesItsVersionToTheSecondStream) {
    Objects_RegisterKinds();
    Held<CGNumberLevelObject> number = FilledNumber();
    // The four bytes are the version 1 as a little-endian int32, expected on the second stream.
    Held<CGLevelObject> read = objtest::StateThroughFactory(*number, {1, 0, 0, 0});
    auto* back = dynamic_cast<CGNumberLevelObject*>(read.get());
    ASSERT_NE(back, nullptr);
    ExpectSameOwnFields(*back, *number);
    EXPECT_EQ(Narrow(back->GetText().GetText()), "") << "loading a state does not rebuild the text";
}

TEST(CGNumberLevelObjectTest, PropertiesFollowTheCommonOnesAndRangeWritesRenormalise) {
    Held<CGNumberLevelObject> number = FilledNumber();
    // The number's own properties start at index 42, after the common ones, between an opening
    // caption and a closing one that begins with two underscores. m_blTested is not among them.
    const char* names[] = {"Number Level Object", "m_vPos",      "m_fAlpha",     "m_strFontName",
                           "m_dwFontColor",       "m_dwFontTextParams", "m_nMinValue", "m_nMaxValue",
                           "m_nValue",            "m_nTrueValue", "m_blLooped",   "__Number Level Object"};
    ASSERT_EQ(number->GetPropertyCount(), 42 + 12);
    for (int32_t i = 0; i < 12; ++i) EXPECT_EQ(Narrow(number->GetPropertyName(42 + i)), names[i]);
    EXPECT_EQ(number->GetPropertyType(u"m_dwFontTextParams"), nEPT_Flags);
    ASSERT_EQ(number->GetFlagCount(u"m_dwFontTextParams"), 14);
    EXPECT_TRUE(number->IsControllableParam(u"m_fAlpha"));
    EXPECT_FALSE(number->IsControllableParam(u"m_nValue"));

    CEditParamValue value;
    // This number loops, so a range write wraps the value. 7 fits -5..20 and stays. -5..5 has 11
    // values and 7 lies 12 above the low end, so 12 mod 11 = 1 gives -5 + 1 = -4.
    value.SetInt(20);
    ASSERT_TRUE(number->SetProperty(u"m_nMaxValue", value));
    EXPECT_EQ(number->m_nValue, 7);
    value.SetInt(5);
    ASSERT_TRUE(number->SetProperty(u"m_nMaxValue", value));
    EXPECT_EQ(number->m_nValue, -4) << "7 wraps into -5..5";
    // A float is not converted for an integer property: the write is refused and the value stays
    // as it was.
    value.SetFloat(2.0f);
    EXPECT_FALSE(number->SetProperty(u"m_nValue", value));
    EXPECT_EQ(number->m_nValue, -4);

    testing_support::EditParamsConformanceOptions options;
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*number, options);
}

}  // namespace
}  // namespace KV3
