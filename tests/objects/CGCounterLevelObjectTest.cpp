// The counter: its text with and without the total, the spot around the
// child where the text stands, hiding at zero, the child slot, records of
// each version, saved state and properties.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/CGMemFile.h"
#include "objects/CGCounterLevelObject.h"
#include "objects/CGNumberLevelObject.h"
#include "objects/ObjectsKinds.h"
#include "scene/CGLogicEvent.h"
#include "scene/LevelObjectClassIds.h"
#include "scene/LevelObjectFlags.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/objects/TextKindTestSupport.h"
#include "tests/support/KindTableKit.h"
#include "tests/support/RecordKit.h"

namespace KV3 {
namespace {

using eventtest::Narrow;
using objtest::Held;
using testing_support::ExpectEveryTruncationFails;
using testing_support::ExpectRecordRoundTrip;

// Makes the counter with new instead of through the factory, so a test that neither loads nor
// creates by id can use it without registering the kinds.
Held<CGCounterLevelObject> NewCounter() { return Held<CGCounterLevelObject>(new CGCounterLevelObject()); }

// Takes the operation as a plain number, so a test can also send one the counter does not act on,
// such as the 4 used below.
Held<CGCounterEvent> Counter(int32_t op, int32_t value) {
    Held<CGCounterEvent> event(new CGCounterEvent());
    event->m_nOpCode = op;
    event->m_nValue = value;
    return event;
}

TEST(CGCounterLevelObjectTest, TheKindIsMadeByItsIdWithItsDefaults) {
    // The kinds are registered before anything is made by id or read from bytes; tests that build
    // their counter with new leave this out.
    Objects_RegisterKinds();
    Held<CGLevelObject> made(CGLevelObject::CreateByClassID(EGLevObjCLSID_Counter));
    // The cast gives null both when the factory made nothing and when it made another kind, so the
    // one assertion after it covers both.
    auto* counter = dynamic_cast<CGCounterLevelObject*>(made.get());
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->GetClassID(), 0x457);
    EXPECT_EQ(Narrow(counter->GetName()), "counter_");
    EXPECT_EQ(Narrow(counter->m_strSeparator.GetText()), "/");
    // The mask 0xC7 picks out five bits and lets the others be anything: 0x6 means that two of the
    // five are on by default, while the available flags hold all five.
    EXPECT_EQ(counter->m_nFlags & 0xC7u, 0x6u);
    EXPECT_EQ(counter->m_nAvailableFlags & 0xC7u, 0xC7u);
    EXPECT_EQ(counter->m_nCounterPosType, 9);
    EXPECT_EQ(counter->m_blInvisibleWhenZero, 1);
}

TEST(CGCounterLevelObjectTest, TheTextShowsTheCountOrTheRemainderAndTheTotal) {
    struct SCase {
        uint8_t showTotal, forward;
        int32_t total, value;
        const char* text;
    };
    // Without the total the value is shown as it is, and the forward flag makes no difference.
    // With the total, the first number is total minus value (5 - 2 = 3) unless the counter runs
    // forward, when it is the value itself. Nothing is clamped: 0 - 7 gives -7, and a negative
    // value keeps its sign.
    const SCase cases[] = {
        {0, 0, 5, 2, "<2>"},
        {1, 0, 5, 2, "<3 of 5>"},
        {1, 1, 5, 2, "<2 of 5>"},
        {1, 0, 0, 7, "<-7 of 0>"},
        {0, 1, 5, -3, "<-3>"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.text);
        Held<CGCounterLevelObject> counter = NewCounter();
        counter->m_strPrefix.Assign(u"<");
        counter->m_strSeparator.Assign(u" of ");
        counter->m_strSuffix.Assign(u">");
        counter->m_blShowTotal = c.showTotal;
        counter->m_blTotalForwardCounter = c.forward;
        counter->m_nTotal = c.total;
        counter->m_blInvisibleWhenZero = 0;
        counter->SetValue(c.value);
        EXPECT_EQ(Narrow(counter->GetText().GetText()), c.text);
        // The remainder exists only in the text; GetValue still gives back the number that was
        // set, 2 and not 3 in the second row.
        EXPECT_EQ(counter->GetValue(), c.value);
    }
}

TEST(CGCounterLevelObjectTest, CounterEventsAddOrSetAndDroppingBelowOneHidesWithoutAFont) {
    Held<CGCounterLevelObject> counter = NewCounter();
    // Starting from one lets a single step of -1 land exactly on zero, the highest value that
    // hides the counter. No font or frame is set, so the visible flag has to follow the value
    // without them.
    counter->SetValue(1);
    ASSERT_NE(counter->m_nFlags & EGLevObjFlags_Visible, 0u);
    // An operation the counter does not act on still marks the event as processed, so the
    // processed flag alone does not tell that the value changed.
    Held<CGCounterEvent> other = Counter(4, 9);
    counter->ExecuteEvent(other.get());
    EXPECT_TRUE(other->IsProcessed());
    EXPECT_EQ(counter->GetValue(), 1) << "other operations change nothing";
    Held<CGCounterEvent> down = Counter(CGCounterEvent::kOpAdd, -1);
    counter->ExecuteEvent(down.get());
    EXPECT_TRUE(down->IsProcessed());
    EXPECT_EQ(counter->GetValue(), 0);
    EXPECT_EQ(counter->m_nFlags & EGLevObjFlags_Visible, 0u);

    Held<CGCounterLevelObject> kept = NewCounter();
    kept->m_blInvisibleWhenZero = 0;
    // Setting replaces the value where adding would build on it, and it may go below zero. With
    // hiding switched off, even -4 leaves the visible flag on.
    Held<CGCounterEvent> set = Counter(CGCounterEvent::kOpSet, -4);
    kept->ExecuteEvent(set.get());
    EXPECT_EQ(kept->GetValue(), -4);
    EXPECT_NE(kept->m_nFlags & EGLevObjFlags_Visible, 0u) << "kept visible when not asked to hide";
}

class CounterTest : public texttest::TextKindTest {
protected:
    // A counter on a 40 x 20 icon whose rect centre lies 10, 5 right and
    // below the icon's position.
    Held<CGCounterLevelObject> OnIcon() {
        // The font name is set before the frame, because the tests expect the counter to hold the
        // fixture's font as soon as this returns. The fractions in the counter position are there
        // to show rounding: 7.8 and 6.6 have to come out as 7 and 6.
        Held<CGCounterLevelObject> counter = NewCounter();
        counter->m_strFontName.Assign(u"Font_main");
        counter->m_vCounterPos = {7.8f, 6.6f, 0.0f};
        counter->SetFrame(frame.get());
        Held<texttest::IconObject> icon(new texttest::IconObject(CGRect{-10.0f, -5.0f, 30.0f, 15.0f, 0.0f}));
        EXPECT_TRUE(counter->AddChild(icon.get()));
        return counter;
    }

    // Renders the counter in a scene of its own and counts the glyphs by their geometry: a glyph
    // is a quad of two triangles, so primitives divided by two gives glyphs. The whole render is
    // counted, so the child icon must draw nothing itself for the numbers to hold.
    size_t GlyphsDrawn(CGCounterLevelObject& counter) {
        if (!renderer->BeginScene()) return 0;
        // Cleared after the scene has begun, so that only the draws of this Render call are
        // counted and none from an earlier row.
        Device().ClearRecord();
        EXPECT_TRUE(counter.Render(renderer.get()));
        renderer->EndScene();
        EXPECT_EQ(renderer->GetWorldStack().GetDepth(), 0) << "every pushed matrix is popped";
        size_t quads = 0;
        for (const auto& draw : Draws()) quads += draw.primitiveCount / 2;
        return quads;
    }
};

TEST_F(CounterTest, TheTextStandsAtItsSpotInWholeNumbersAndShowsFromTwoOn) {
    struct SCase {
        int32_t type;
        CGVector3 pos;
    };
    // The spot decides, axis by axis, which number is used. Spot 9 takes the counter position (7,
    // 6), spot 1 its negative, spot 5 the icon's centre (10, 5), and spots 2 and 6 mix these; spot
    // 0 gives zero. Fractions are cut toward zero, so -7.8 becomes -7 and not -8.
    const SCase cases[] = {
        {1, {-7.0f, -6.0f, 0.0f}}, {2, {10.0f, -6.0f, 0.0f}}, {5, {10.0f, 5.0f, 0.0f}},
        {6, {7.0f, 5.0f, 0.0f}},   {9, {7.0f, 6.0f, 0.0f}},   {0, {0.0f, 0.0f, 0.0f}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE("spot " + std::to_string(c.type));
        Held<CGCounterLevelObject> counter = OnIcon();
        ASSERT_EQ(counter->PeekFont(), font);
        counter->m_nCounterPosType = c.type;
        counter->SetValue(12);
        EXPECT_EQ(counter->GetTextPos(), c.pos);
        // The text rect is centred on zero and is the same for each spot, since the spot moves
        // only the text position. Two glyphs give a width of 20, so 10 to each side.
        EXPECT_EQ(counter->GetTextRect(), (CGRect{-10.0f, -8.0f, 10.0f, 8.0f, 0.0f}));
        counter->CleanUp();
    }
    Held<CGCounterLevelObject> counter = OnIcon();
    // This counter is new, so the last spot it had is the default 9, which already placed the text
    // at (7, 6) while OnIcon built it.
    counter->m_nCounterPosType = 42;
    counter->SetValue(3);
    EXPECT_EQ(counter->GetTextPos(), (CGVector3{7.0f, 6.0f, 0.0f})) << "an unknown spot keeps the last one";

    struct SShown {
        int32_t value;
        uint8_t showTotal;
        int32_t type;
        size_t glyphs;
    };
    // Without a total, 0 and 1 draw nothing and 2 draws its single digit. With the total, a value
    // of 1 is drawn as "3/4", three glyphs. Spot 0 draws nothing whatever the value.
    for (const SShown& c : {SShown{0, 0, 9, 0}, SShown{1, 0, 9, 0}, SShown{2, 0, 9, 1}, SShown{1, 1, 9, 3},
                            SShown{5, 0, 0, 0}}) {
        SCOPED_TRACE("value " + std::to_string(c.value) + " type " + std::to_string(c.type));
        // Hiding at zero is switched off, so the empty rows show the rule for drawing and not the
        // effect of the visible flag. One counter serves all rows, so each field a row depends on
        // is set again.
        counter->m_blInvisibleWhenZero = 0;
        counter->m_blShowTotal = c.showTotal;
        counter->m_nTotal = 4;
        counter->m_nCounterPosType = c.type;
        counter->SetValue(c.value);
        EXPECT_EQ(GlyphsDrawn(*counter), c.glyphs);
    }
    counter->CleanUp();
}

TEST_F(CounterTest, TheChildSlotHoldsOneObjectAndTheRectJoinsItWithTheText) {
    Held<CGCounterLevelObject> counter = OnIcon();
    CGLevelObject* icon = counter->PeekChild();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(counter->GetChildCount(), 1);
    EXPECT_EQ(counter->IndexOfChild(icon), 0);
    EXPECT_EQ(counter->IndexOfChild(nullptr), -1);
    // The slot has index 0 only; removing at any other index fails and leaves the child in place,
    // as the rect below still includes it.
    EXPECT_FALSE(counter->RemoveChildAt(1));
    counter->SetPosition({100.0f, 50.0f, 0.0f});
    EXPECT_EQ(counter->GetPosition(), (CGVector3{100.0f, 50.0f, 0.0f}));
    counter->SetValue(12345);
    CGRect rect;
    // With false as the second argument the rect leaves out the counter's position: it stays
    // around the icon although the counter was moved to (100, 50).
    ASSERT_TRUE(counter->GetRect(rect, false));
    // The icon spans -10..30 x -5..15; the text (25 x 8 half sizes) at its
    // centre (10, 5) + (7, 6) spans -8..42 x 3..19.
    EXPECT_EQ(rect, (CGRect{-10.0f, -5.0f, 42.0f, 19.0f, 0.0f}));
    // A duplicate gets a child object of its own instead of sharing the icon, so cleaning up the
    // copy leaves the original's child to be removed afterwards.
    Held<CGLevelObject> made(counter->Duplicate());
    auto* copy = dynamic_cast<CGCounterLevelObject*>(made.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->PeekChild(), nullptr);
    EXPECT_NE(copy->PeekChild(), icon);
    // The suffix "_clone" is added to the default name, which already ends in an underscore, hence
    // the two in a row.
    EXPECT_EQ(Narrow(copy->GetName()), "counter__clone");
    EXPECT_EQ(Narrow(copy->m_strSeparator.GetText()), "/");
    copy->CleanUp();
    EXPECT_TRUE(counter->RemoveChild(icon));
    EXPECT_EQ(counter->GetChildCount(), 0);
    EXPECT_FALSE(counter->AddChild(nullptr));
    EXPECT_FALSE(counter->AddChild(counter.get())) << "a counter is not its own child";
}

// Writes the part of a counter record that all versions share, in the order the loader reads it.
// The caller adds the fields of later versions behind it, so nothing may follow the value 6 here.
// The 3 is read back as the spot.
void WriteCounterHead(eventtest::RecordBuilder& b, int32_t version) {
    b.Int(EGLevObjCLSID_Counter);
    objtest::WriteCommonFields(b, 38);
    b.Int(version).Str(u"cnt_a").Vec({1.0f, 2.0f, 3.0f}).Int(0);
    b.Str(u"Font_main").Str(u"[").Str(u"]").Vec({4.0f, 5.0f, 0.0f}).Int(3).Int(-1).Int(0x2).Int(6);
}

TEST(CGCounterLevelObjectTest, RecordsOfEachVersionLoadWithTheirDefaults) {
    Objects_RegisterKinds();
    struct SCase {
        int32_t version;
        uint8_t hide;
        int32_t total;
        const char* separator;
        uint8_t show, forward;
    };
    // A field that a version does not have must come out as its default: version 1 has no hide
    // byte and so hides at zero, and the separator stays "/" until version 3 brings one.
    const SCase cases[] = {
        {1, 1, 0, "/", 0, 0},     {2, 0, 0, "/", 0, 0},      {3, 0, 200, ":", 1, 0},
        {4, 0, 200, ":", 1, 1},   {5, 0, 300, ":", 1, 1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE("version " + std::to_string(c.version));
        eventtest::RecordBuilder b;
        WriteCounterHead(b, c.version);
        // Each version only adds fields at the end, so the conditions build up: a version 4 record
        // carries the fields of versions 2 and 3 as well, in this order.
        if (c.version >= 2) b.Byte(false);
        if (c.version >= 3) {
            const uint8_t low = 200;  // the total's low byte
            EXPECT_EQ(b.File().Write(&low, 1), 1u);
            b.Str(u":").Byte(true);
        }
        if (c.version >= 4) b.Byte(true);
        // Version 5 adds the total as a full integer, which replaces the single byte before it.
        // That byte is still 200 here, not the low byte of 300, so a result of 300 shows that the
        // later field wins.
        if (c.version >= 5) b.Int(300);
        Held<CGLevelObject> read(objtest::ObjectFromBytes(b.Bytes()));
        auto* counter = dynamic_cast<CGCounterLevelObject*>(read.get());
        ASSERT_NE(counter, nullptr);
        EXPECT_EQ(Narrow(counter->GetName()), "cnt_a");
        EXPECT_EQ(Narrow(counter->m_strSuffix.GetText()), "]");
        EXPECT_EQ(counter->m_nCounterPosType, 3);
        EXPECT_EQ(counter->m_nValue, 6);
        EXPECT_EQ(counter->m_blInvisibleWhenZero, c.hide);
        EXPECT_EQ(counter->m_nTotal, c.total);
        EXPECT_EQ(Narrow(counter->m_strSeparator.GetText()), c.separator);
        EXPECT_EQ(counter->m_blShowTotal, c.show);
        EXPECT_EQ(counter->m_blTotalForwardCounter, c.forward);
    }
}

// Fills the counter with values that mostly differ from the defaults, so a field lost in saving
// shows up as a difference. The fields are written directly. Callers register the kinds first,
// since the child has to be made again on loading.
Held<CGCounterLevelObject> FilledCounter() {
    Held<CGCounterLevelObject> counter = NewCounter();
    counter->SetName(u"cnt_items");
    counter->m_vPos = {1.0f, 2.0f, 3.0f};
    counter->m_strFontName.Assign(u"Font_main");
    counter->m_strPrefix.Assign(u"x");
    counter->m_strSuffix.Assign(u"!");
    counter->m_vCounterPos = {4.0f, 5.0f, 0.0f};
    counter->m_nCounterPosType = 5;
    counter->m_dwFontColor = 0xFF102030u;
    counter->m_dwFontTextParams = 0x401;
    counter->m_nValue = 7;
    // More than one byte can hold, so a loader that used only the low byte would give 44.
    counter->m_nTotal = 300;
    counter->m_blShowTotal = 1;
    counter->m_blTotalForwardCounter = 1;
    counter->m_blInvisibleWhenZero = 0;
    Held<CGNumberLevelObject> child(new CGNumberLevelObject());
    child->SetName(u"num_child");
    EXPECT_TRUE(counter->AddChild(child.get()));
    return counter;
}

// Compares two counters built from FilledCounter. The child is checked against its fixed name, so
// the second counter must have one. The assertion on it ends only this helper; the calling test
// goes on.
void ExpectSameOwnFields(CGCounterLevelObject& a, CGCounterLevelObject& b) {
    EXPECT_EQ(Narrow(a.GetName()), Narrow(b.GetName()));
    EXPECT_EQ(a.m_vPos, b.m_vPos);
    EXPECT_EQ(Narrow(a.m_strFontName.GetText()), Narrow(b.m_strFontName.GetText()));
    EXPECT_EQ(Narrow(a.m_strPrefix.GetText()), Narrow(b.m_strPrefix.GetText()));
    EXPECT_EQ(Narrow(a.m_strSuffix.GetText()), Narrow(b.m_strSuffix.GetText()));
    EXPECT_EQ(Narrow(a.m_strSeparator.GetText()), Narrow(b.m_strSeparator.GetText()));
    EXPECT_EQ(a.m_vCounterPos, b.m_vCounterPos);
    EXPECT_EQ(a.m_nCounterPosType, b.m_nCounterPosType);
    EXPECT_EQ(a.m_dwFontColor, b.m_dwFontColor);
    EXPECT_EQ(a.m_dwFontTextParams, b.m_dwFontTextParams);
    EXPECT_EQ(a.m_nValue, b.m_nValue);
    EXPECT_EQ(a.m_nTotal, b.m_nTotal);
    EXPECT_EQ(a.m_blShowTotal, b.m_blShowTotal);
    EXPECT_EQ(a.m_blTotalForwardCounter, b.m_blTotalForwardCounter);
    EXPECT_EQ(a.m_blInvisibleWhenZero, b.m_blInvisibleWhenZero);
    ASSERT_NE(b.PeekChild(), nullptr);
    EXPECT_EQ(Narrow(b.PeekChild()->GetName()), "num_child");
}

TEST(CGCounterLevelObjectTest, ARecordWithItsChildRoundTripsKeepsTheTotalsLowByteAndEveryCutFails) {
    Objects_RegisterKinds();
    Held<CGCounterLevelObject> counter = FilledCounter();
    const std::vector<uint8_t> bytes = objtest::SaveBytes(*counter);
    // ... the total's low byte 44, the separator "/", show, forward, then 300.
    const std::vector<uint8_t> tail = {44, 1, 0, 0, 0, '/', 0, 1, 1, 44, 1, 0, 0};
    // Checked first because the next line steps back by the tail's length from the end, which
    // would leave the vector if the record were shorter.
    ASSERT_GE(bytes.size(), tail.size());
    // 300 is 256 + 44, so its low byte is 44 and the full integer is 44, 1, 0, 0. The separator is
    // a four-byte length of 1 followed by one two-byte character. The one-byte total comes first
    // and the full one last, as in a version 5 record.
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - static_cast<ptrdiff_t>(tail.size()), bytes.end()), tail);
    Held<CGLevelObject> read(objtest::ObjectFromBytes(bytes));
    auto* back = dynamic_cast<CGCounterLevelObject*>(read.get());
    ASSERT_NE(back, nullptr);
    ExpectSameOwnFields(*counter, *back);
    // Saves, loads and saves again; both saves have to agree byte for byte, which also covers
    // fields that the comparison above does not name.
    ExpectRecordRoundTrip([&](CGFile& f) { return counter->Save(&f); },
                          [](CGFile& in, CGFile& out) {
                              Held<CGLevelObject> o(CGLevelObject::CreateFromFile(&in, nullptr, nullptr, false));
                              const bool saved = o && o->Save(&out);
                              if (o) o->CleanUp();
                              return saved;
                          });
    // The reader reports whether an object came out, and for a record cut short at any length it
    // must not.
    ExpectEveryTruncationFails(bytes, [](CGFile& file) {
        Held<CGLevelObject> o(CGLevelObject::CreateFromFile(&file, nullptr, nullptr, false));
        if (o) o->CleanUp();
        return o != nullptr;
    });
    back->CleanUp();
    counter->CleanUp();
}

TEST(CGCounterLevelObjectTest, StateHoldsEveryFieldAndTheChildsState) {
    Objects_RegisterKinds();
    Held<CGCounterLevelObject> counter = FilledCounter();
    CGMemFile state(256, eventtest::kReadWrite);
    CGMemFile second(256, eventtest::kReadWrite);
    ASSERT_TRUE(counter->SaveState(&state, &second));
    // Writing leaves both files at their end, so they are wound back before they are read.
    state.Seek(0, FILE_BEGIN);
    second.Seek(0, FILE_BEGIN);
    Held<CGLevelObject> read(CGLevelObject::CreateFromStateFile(&state, &second, nullptr, nullptr, false));
    auto* back = dynamic_cast<CGCounterLevelObject*>(read.get());
    ASSERT_NE(back, nullptr);
    ExpectSameOwnFields(*counter, *back);
    // Both files must be read to their very end: bytes left over would mean that saving and
    // loading disagree about the layout.
    EXPECT_EQ(state.Tell(), state.GetSize(false));
    EXPECT_EQ(second.Tell(), second.GetSize(false));
    // Here the state is saved and read with no second file, so the cuts fall on the first stream
    // alone.
    ExpectEveryTruncationFails(
        testing_support::RecordBytes([&](CGFile& f) { return counter->SaveState(&f, nullptr); }),
        [](CGFile& file) {
            Held<CGLevelObject> o(CGLevelObject::CreateFromStateFile(&file, nullptr, nullptr, nullptr, false));
            if (o) o->CleanUp();
            return o != nullptr;
        });
    back->CleanUp();
    counter->CleanUp();
}

TEST(CGCounterLevelObjectTest, PropertiesFollowTheCommonOnesAndRebuildTheText) {
    Held<CGCounterLevelObject> counter = NewCounter();
    const char* names[] = {"Counter Level Object", "m_vPos",       "m_nCounterPosType", "m_vCounterPos",
                           "m_fAlpha",             "m_strFontName", "m_dwFontColor",     "m_dwFontTextParams",
                           "m_strPrefix",          "m_strSeparator", "m_strSuffix",      "m_nValue",
                           "m_nTotal",             "m_blShowTotal", "m_blTotalForwardCounter",
                           "m_blInvisibleWhenZero", "__Counter Level Object"};
    // The 42 properties common to level objects come first, so the counter's own start at index
    // 42. The first and last of the 17 are the names that open and close the group.
    ASSERT_EQ(counter->GetPropertyCount(), 42 + 17);
    for (int32_t i = 0; i < 17; ++i) EXPECT_EQ(Narrow(counter->GetPropertyName(42 + i)), names[i]);
    // Ten entries match the spots 0 to 9.
    EXPECT_EQ(counter->GetEnumCount(u"m_nCounterPosType"), 10);
    CEditParamValue value;
    value.SetInt(5);
    ASSERT_TRUE(counter->SetProperty(u"m_nValue", value));
    EXPECT_EQ(Narrow(counter->GetText().GetText()), "5");
    value.SetInt(8);
    ASSERT_TRUE(counter->SetProperty(u"m_nTotal", value));
    value.SetBool(true);
    ASSERT_TRUE(counter->SetProperty(u"m_blShowTotal", value));
    // The total and the flag were set after the value, and the text follows each change. The
    // counter does not run forward by default, so it shows 8 - 5 = 3.
    EXPECT_EQ(Narrow(counter->GetText().GetText()), "3/8");
    // A value of the wrong type is refused, even a float that is a whole number.
    value.SetFloat(1.0f);
    EXPECT_FALSE(counter->SetProperty(u"m_nValue", value));

    testing_support::EditParamsConformanceOptions options;
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*counter, options);
}

}  // namespace
}  // namespace KV3
