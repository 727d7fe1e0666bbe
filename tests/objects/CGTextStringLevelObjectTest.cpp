// The text string: its text with the item counter, events, drawing colour,
// layout width, angle, records, saved state, copies and properties.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "foundation/CGColor.h"
#include "objects/CGTextStringLevelObject.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGColorEvent.h"
#include "scene/CGLogicEvent.h"
#include "scene/LevelObjectClassIds.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/objects/ObjectRecordKit.h"
#include "tests/objects/TextKindTestSupport.h"
#include "tests/support/RecordKit.h"

namespace KV3 {
namespace {

using eventtest::Narrow;
using eventtest::RecordBuilder;
using objtest::Held;
using texttest::TextFrame;

Held<CGTextStringLevelObject> NewString() { return Held<CGTextStringLevelObject>(new CGTextStringLevelObject()); }

// A line with every own field away from its default.
Held<CGTextStringLevelObject> FilledString() {
    Held<CGTextStringLevelObject> line = NewString();
    // The name doubles as the string id, so this call fills m_strLocID too, which
    // ExpectSameOwnFields compares.
    line->SetName(u"str_apple");
    line->m_vPos = {10.0f, 20.0f, 3.0f};
    line->m_fAlpha = 0.5f;
    line->m_fAngle = 0.25f;
    line->m_strFontName.Assign(u"Font_main");
    line->m_fTextWidth = 180.0f;
    line->m_dwFontColor = 0xFF112233u;
    line->m_dwGreyFontColor = 0x80445566u;
    line->m_dwFontTextParams = 0x401;
    line->m_nCounter = 3;
    line->m_blForceShowNumber = 1;
    line->m_strCounterPrefix.Assign(u": ");
    return line;
}

// Compares with EXPECT so that one run reports all fields that differ. Floats are compared
// exactly, since copying through a stream must not change a bit. A new field of the class has to
// be added here and in FilledString, or its loss would go unnoticed.
void ExpectSameOwnFields(CGTextStringLevelObject& a, CGTextStringLevelObject& b) {
    EXPECT_EQ(a.m_vPos, b.m_vPos);
    EXPECT_EQ(a.m_fAlpha, b.m_fAlpha);
    EXPECT_EQ(a.m_fAngle, b.m_fAngle);
    EXPECT_EQ(Narrow(a.m_strFontName.GetText()), Narrow(b.m_strFontName.GetText()));
    EXPECT_EQ(Narrow(a.m_strLocID.GetText()), Narrow(b.m_strLocID.GetText()));
    EXPECT_EQ(a.m_fTextWidth, b.m_fTextWidth);
    EXPECT_EQ(a.m_dwFontColor, b.m_dwFontColor);
    EXPECT_EQ(a.m_dwGreyFontColor, b.m_dwGreyFontColor);
    EXPECT_EQ(a.m_dwFontTextParams, b.m_dwFontTextParams);
    EXPECT_EQ(a.m_nCounter, b.m_nCounter);
    EXPECT_EQ(a.m_blForceShowNumber, b.m_blForceShowNumber);
    EXPECT_EQ(Narrow(a.m_strCounterPrefix.GetText()), Narrow(b.m_strCounterPrefix.GetText()));
}

// Reads the laid out lines from top to bottom. The result is empty when nothing was built, which
// tests use to tell a missing layout from a wrong text.
std::vector<std::string> Lines(const CGTextStringLevelObject& line) {
    std::vector<std::string> lines;
    for (int32_t i = 0; i < line.GetTextBlock().GetLineCount(); ++i) {
        lines.push_back(Narrow(line.GetTextBlock().GetLine(i)));
    }
    return lines;
}

TEST(CGTextStringLevelObjectTest, ANewLineIsAVisibleEnabledStringNamedByItsId) {
    // Goes through the class id factory rather than the constructor, so the registration of the
    // kind is covered too. The cast must give a text string.
    Held<CGLevelObject> made(CGLevelObject::CreateByClassID(EGLevObjCLSID_TextString));
    auto* line = dynamic_cast<CGTextStringLevelObject*>(made.get());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetClassID(), 0x419);
    EXPECT_EQ(Narrow(line->GetName()), "txtstr_");
    // The mask looks at bits 0x2 and 0x4 alone; both have to be on and also be among the available
    // flags. Other bits are left unchecked.
    EXPECT_EQ(line->m_nFlags & 0x6u, 0x6u);
    EXPECT_EQ(line->m_nAvailableFlags & 0x6u, 0x6u);
    EXPECT_EQ(line->m_fTextWidth, 100.0f);
    EXPECT_EQ(line->m_nCounter, 1);
    EXPECT_EQ(line->m_dwGreyFontColor, 0xFFFFFFFFu);
    line->SetName(u"str_key");
    EXPECT_EQ(Narrow(line->m_strLocID.GetText()), "str_key") << "the name is the string id";
    EXPECT_TRUE(line->GetTextBlock().IsEmpty()) << "setting the name does not rebuild";
}

// Fixture for the tests that need a frame with translations and fonts. The frame, the font, the
// renderer and the log come from the base fixture.
class TextStringTest : public texttest::TextKindTest {
protected:
    // Prepares the id and the font before joining the frame, but leaves the layout to the test:
    // call RefreshText, or write a property that lays out, before looking at the lines. Callers
    // finish with CleanUp while the frame still exists.
    Held<CGTextStringLevelObject> LineInFrame(const char16_t* id) {
        Held<CGTextStringLevelObject> line = NewString();
        line->SetName(id);
        line->m_strFontName.Assign(u"Font_main");
        line->SetFrame(frame.get());
        return line;
    }
};

TEST_F(TextStringTest, TheCounterIsAppendedAboveOneOrWhenForced) {
    frame->m_Strings[u"str_apple"] = u"Apple";
    struct SCase {
        int32_t counter;
        bool force;
        const char16_t* prefix;
        const char* shown;
    };
    // The number appears when the counter is above 1 or when it is forced, and forcing works for 0
    // and negative counts too. An empty prefix puts one space before the number; any other prefix
    // is used exactly as given, so "x" with 12 gives "Applex12" without a space.
    const SCase cases[] = {
        {1, false, u"", "Apple"},      {2, false, u"", "Apple 2"},     {2, false, u": ", "Apple: 2"},
        {0, true, u"", "Apple 0"},     {0, false, u"", "Apple"},       {-3, true, u"", "Apple -3"},
        {12, false, u"x", "Applex12"}, {1, true, u"", "Apple 1"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.shown);
        // A fresh line for each case, so that no counter, prefix or layout is left over from the
        // case before.
        Held<CGTextStringLevelObject> line = LineInFrame(u"str_apple");
        line->m_nCounter = c.counter;
        line->m_blForceShowNumber = c.force ? 1 : 0;
        line->m_strCounterPrefix.Assign(c.prefix);
        line->RefreshText();
        EXPECT_EQ(Lines(*line), std::vector<std::string>{c.shown});
        EXPECT_EQ(line->PeekFont(), font);
        line->CleanUp();
    }
    // The counter keeps its default of 1, so nothing is appended to the id.
    Held<CGTextStringLevelObject> unknown = LineInFrame(u"str_pear");
    unknown->RefreshText();
    EXPECT_EQ(Lines(*unknown), std::vector<std::string>{"str_pear"}) << "an id no table knows shows itself";
    unknown->CleanUp();
}

// A refresh with the same text, font and width keeps the lines it has; any
// of them changed lays the text out again.
TEST_F(TextStringTest, ARefreshLaysOutAgainOnlyWhatChanged) {
    frame->m_Strings[u"str_apple"] = u"Apple";
    Held<CGTextStringLevelObject> line = LineInFrame(u"str_apple");
    line->RefreshText();
    struct SCase {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> lines;
        bool kept;
    };
    // The cases build on each other and must stay in this order. At 10 a glyph the new translation
    // takes 140, too much for the default width of 100, so it wraps; at 200 it fits on one line,
    // and so does the 160 of "aaaa bbbb cccc 2". A missing font leaves no lines, and naming the
    // old one again brings them back.
    const SCase cases[] = {
        {"nothing", [] {}, {"Apple"}, true},
        {"the translation", [&] { frame->m_Strings[u"str_apple"] = u"aaaa bbbb cccc"; }, {"aaaa bbbb", "cccc"}, false},
        {"the width", [&] { line->m_fTextWidth = 200.0f; }, {"aaaa bbbb cccc"}, false},
        {"the counter", [&] { line->m_nCounter = 2; }, {"aaaa bbbb cccc 2"}, false},
        {"the font", [&] { line->m_strFontName.Assign(u"Font_missing"); }, {}, false},
        {"the font back", [&] { line->m_strFontName.Assign(u"Font_main"); }, {"aaaa bbbb cccc 2"}, false},
        {"nothing again", [] {}, {"aaaa bbbb cccc 2"}, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The address is taken before the change, because a new layout may replace the text it
        // points to.
        const char16_t* first = line->GetTextBlock().GetLine(0);
        c.change();
        line->RefreshText();
        EXPECT_EQ(Lines(*line), c.lines);
        // An equal address shows that the lines were kept. The reverse is not checked for the
        // other cases, since a rebuilt text may happen to land at the same address.
        if (c.kept) {
            EXPECT_EQ(line->GetTextBlock().GetLine(0), first) << "the same lines, not new ones";
        }
    }
    line->CleanUp();
}

TEST_F(TextStringTest, WithoutAFrameNothingIsBuiltAndWithoutAFontNoLinesButALogLine) {
    // This line never joins a frame, so there is neither a translation nor a font to look up, and
    // the refresh leaves the text empty instead of showing the id.
    Held<CGTextStringLevelObject> alone = NewString();
    alone->SetName(u"str_apple");
    alone->RefreshText();
    EXPECT_TRUE(alone->GetTextBlock().IsEmpty());
    EXPECT_EQ(alone->GetTextRect(), (CGRect{0.0f, 0.0f, 0.0f, 0.0f, 0.0f})) << "nothing is laid out";

    Held<CGTextStringLevelObject> line = LineInFrame(u"str_apple");
    line->m_strFontName.Assign(u"Font_missing");
    line->RefreshText();
    EXPECT_EQ(line->PeekFont(), nullptr);
    EXPECT_TRUE(line->GetTextBlock().IsEmpty());
    EXPECT_EQ(frame->m_nMissingFonts, 1);
    // The log line names both the font and the string id, which is what makes a wrong entry in the
    // data easy to find.
    EXPECT_NE(log.Text().find("no font \"Font_missing\" for \"str_apple\""), std::string::npos) << log.Text();
    ASSERT_TRUE(renderer->BeginScene());
    // Cleared after the scene has begun, so that the record holds just what the line draws and not
    // the calls made by the scene start.
    Device().ClearRecord();
    // A line without a font is not an error for the caller: Render still succeeds, with nothing
    // drawn.
    EXPECT_TRUE(line->Render(renderer.get()));
    EXPECT_TRUE(renderer->EndScene());
    EXPECT_TRUE(Draws().empty()) << "without a font nothing is drawn";
    line->CleanUp();
}

TEST_F(TextStringTest, TheLayoutCentresTheBlockAndRaisesANarrowWidthTo100) {
    frame->m_Strings[u"str_long"] = u"aaaa bbbb cccc";
    Held<CGTextStringLevelObject> line = LineInFrame(u"str_long");
    CEditParamValue width;
    // The width goes in through SetProperty because that write runs the layout by itself; no
    // RefreshText is called in this test.
    width.SetFloat(50.0f);
    ASSERT_TRUE(line->SetProperty(u"m_fTextWidth", width));
    // The minimum is applied to the field itself, not just to the layout, so the 50 is lost and
    // reading the property gives 100.
    EXPECT_EQ(line->m_fTextWidth, 100.0f) << "raised at the layout the write ran";
    CEditParamValue read;
    ASSERT_TRUE(line->GetProperty(u"m_fTextWidth", read));
    EXPECT_EQ(read.m_fValue, 100.0f);
    // 14 glyphs of 10 do not fit in 100: two lines of 16.
    EXPECT_EQ(Lines(*line), (std::vector<std::string>{"aaaa bbbb", "cccc"}));
    // The block is centred on the origin: the width of 100 gives -50 to 50, and two lines of 16
    // make a height of 32, so -16 to 16.
    EXPECT_EQ(line->GetTextRect(), (CGRect{-50.0f, -16.0f, 50.0f, 16.0f, 0.0f}));
    line->m_vPos = {200.0f, 100.0f, 4.0f};
    CGRect rect;
    ASSERT_TRUE(line->GetRect(rect, false));
    // GetRect adds the position to the stored block: 200 - 50 = 150, 100 - 16 = 84, 200 + 50 = 250
    // and 100 + 16 = 116, with z taken from the position. Moving the line needs no new layout.
    EXPECT_EQ(rect, (CGRect{150.0f, 84.0f, 250.0f, 116.0f, 4.0f}));
    EXPECT_FLOAT_EQ(line->GetZ(), 4.0f);
    line->CleanUp();
}

TEST_F(TextStringTest, CountAndCommandEventsRebuildAndACountAtZeroHidesTheLine) {
    frame->m_Strings[u"str_apple"] = u"Apple";
    frame->m_Strings[u"str_pear"] = u"Pear";
    Held<CGTextStringLevelObject> line = LineInFrame(u"str_apple");
    line->m_nAvailableFlags |= 0xC1u | CGLevelObject::kFadeFlags;
    // Turns on the bits that a count of zero has to clear. Together with 0x2, which a new line
    // already has, they form the 0xC3 checked below.
    line->m_nFlags |= 0xC1u;
    line->m_nCounter = 2;
    line->RefreshText();

    Held<CGCounterEvent> set(new CGCounterEvent());
    set->m_nOpCode = CGCounterEvent::kOpSet;
    // The set operation adds its value: 2 + -1 = 1. If it replaced the counter, the result would
    // be -1. At 1 the number is no longer appended, so the text goes back to plain "Apple".
    set->m_nValue = -1;
    line->ExecuteEvent(set.get());
    EXPECT_TRUE(set->IsProcessed());
    EXPECT_EQ(line->m_nCounter, 1) << "a set adds as well";
    EXPECT_EQ(Lines(*line), std::vector<std::string>{"Apple"});
    EXPECT_EQ(line->m_nFlags & 0xC3u, 0xC3u) << "still shown at 1";

    // The operation is left at its default here, and 1 + -1 = 0 is the step that hides the line.
    Held<CGCounterEvent> down(new CGCounterEvent());
    down->m_nValue = -1;
    line->ExecuteEvent(down.get());
    EXPECT_EQ(line->m_nCounter, 0);
    EXPECT_EQ(line->m_nFlags & 0xC3u, 0u) << "AutoLogic, Visible and both UILogic bits cleared";
    // Although the Visible bit is already cleared, the fade flag is set, so code that waits for
    // the line to vanish cannot go by that bit alone.
    EXPECT_NE(line->m_nFlags & EGLevObjFlags_AlphaFadeOut, 0u) << "the line fades out";

    // Counts from data wrap around the int32 range as the number kinds do.
    line->m_nCounter = std::numeric_limits<int32_t>::max();
    Held<CGCounterEvent> past(new CGCounterEvent());
    past->m_nValue = std::numeric_limits<int32_t>::max();
    line->ExecuteEvent(past.get());
    EXPECT_EQ(line->m_nCounter, -2);

    Held<CGCmdStringEvent> rename(new CGCmdStringEvent());
    rename->m_strCmdID.Assign(u"str_pear");
    // The text of the command becomes the new name and thus the new string id, and the lines are
    // rebuilt at once. The counter is still -2, not above 1, so "Pear" stands without a number.
    line->ExecuteEvent(rename.get());
    EXPECT_TRUE(rename->IsProcessed());
    EXPECT_EQ(Narrow(line->GetName()), "str_pear");
    EXPECT_EQ(Lines(*line), std::vector<std::string>{"Pear"});
    // A null event must be accepted without harm; there is no result to check.
    line->ExecuteEvent(nullptr);
    line->CleanUp();
}

TEST(CGTextStringLevelObjectTest, ColourEventsSetTheNormalAndTheGreyColourByTypeOrName) {
    using Element = CGColorEvent::Element;
    struct SCase {
        int32_t type;
        const char16_t* name;
        uint32_t font, grey;
    };
    constexpr uint32_t kNew = 0xFF00FF00u;
    // Only the normal and disable types have a colour of their own in a text string; over and
    // click change nothing. By property name, an empty name counts as the font colour, and a name
    // the kind does not have, such as "Back color", is ignored.
    const SCase cases[] = {
        {Element::kNormal, u"", kNew, 0xFFFFFFFFu},
        {Element::kDisable, u"", 0xFF000001u, kNew},
        {Element::kOver, u"", 0xFF000001u, 0xFFFFFFFFu},
        {Element::kClick, u"", 0xFF000001u, 0xFFFFFFFFu},
        {Element::kPropertyName, u"", kNew, 0xFFFFFFFFu},
        {Element::kPropertyName, u"Font color", kNew, 0xFFFFFFFFu},
        {Element::kPropertyName, u"Grey Font color", 0xFF000001u, kNew},
        {Element::kPropertyName, u"Back color", 0xFF000001u, 0xFFFFFFFFu},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + Narrow(c.name));
        Held<CGTextStringLevelObject> line = NewString();
        // Differs from both the new colour and the default grey of 0xFFFFFFFF, so a write to the
        // wrong field shows up.
        line->m_dwFontColor = 0xFF000001u;
        Held<CGColorEvent> event(new CGColorEvent());
        // The element is created through the array's property name and then fetched back, so the
        // event keeps ownership and the pointer is just borrowed.
        event->AddNewArrayElement(u"m_arrColors");
        Element* element = event->m_arrColors.GetItems()[0];
        element->m_nPropertyType = c.type;
        element->m_strPropertyName.Assign(c.name);
        element->m_dwColor = kNew;
        line->ExecuteEvent(event.get());
        EXPECT_EQ(line->m_dwFontColor, c.font);
        EXPECT_EQ(line->m_dwGreyFontColor, c.grey);
        EXPECT_FALSE(event->IsProcessed()) << "colour events stay unprocessed";
    }
}

TEST_F(TextStringTest, TheGreyBitDrawsInTheGreyColourWithTheAlphasApplied) {
    frame->m_Strings[u"str_apple"] = u"AB";
    Held<CGTextStringLevelObject> line = LineInFrame(u"str_apple");
    line->m_dwFontColor = 0xFF102030u;
    line->m_dwGreyFontColor = 0xFF808080u;
    line->m_fAlpha = 0.5f;
    line->RefreshText();
    // Renders one scene and returns the colour of the first vertex of the first draw. It gives 0
    // when nothing was drawn, which matches neither expected colour, so a missing draw fails the
    // comparison as well.
    auto drawnColour = [&]() -> uint32_t {
        EXPECT_TRUE(renderer->BeginScene());
        Device().ClearRecord();
        EXPECT_TRUE(line->Render(renderer.get()));
        EXPECT_TRUE(renderer->EndScene());
        // Checked after each render, because a matrix left on the stack would shift whatever is
        // drawn next.
        EXPECT_EQ(renderer->GetWorldStack().GetDepth(), 0) << "the world matrix is popped";
        const auto draws = Draws();
        if (draws.empty()) return 0;
        const auto vertices = texttest::VerticesOf(draws.front());
        return vertices.empty() ? 0 : vertices.front().color;
    };
    EXPECT_EQ(drawnColour(), ColorARGB_ScaleAlpha(0xFF102030u, 0.5f));
    // The grey bit is read while drawing, not during the layout. Setting it between two renders is
    // therefore enough, and the object's alpha is applied to either colour.
    line->m_nUserExecFlags |= CGTextStringLevelObject::kGreyUserFlag;
    EXPECT_EQ(drawnColour(), ColorARGB_ScaleAlpha(0xFF808080u, 0.5f)) << "no rebuild needed";
    // Without a renderer the call reports failure instead of drawing.
    EXPECT_FALSE(line->Render(nullptr));
    line->CleanUp();
}

TEST(CGTextStringLevelObjectTest, TheAngleIsSetInDegreesKeptInRadiansAndHitTestsIgnoreIt) {
    Held<CGTextStringLevelObject> line = NewString();
    CEditParamValue angle;
    angle.SetFloat(90.0f);
    ASSERT_TRUE(line->SetProperty(u"m_fAngle", angle));
    // The property takes degrees and the field holds radians: 90 * pi / 180 = 1.5707963. Reading
    // the property converts back, hence the tolerances instead of exact checks.
    EXPECT_NEAR(line->m_fAngle, 1.5707963f, 1e-6f);
    CEditParamValue read;
    ASSERT_TRUE(line->GetProperty(u"m_fAngle", read));
    EXPECT_NEAR(read.m_fValue, 90.0f, 1e-4f);
    EXPECT_TRUE(line->IsControllableParam(u"m_fAngle"));
    // The address is that of the raw field, so code that writes through it bypasses the conversion
    // and has to supply radians.
    EXPECT_EQ(line->GetParamAddress(u"m_fAngle"), &line->m_fAngle);
    EXPECT_FALSE(line->IsControllableParam(u"m_nCounter"));
    // Without a layout the rect is the point at the position.
    line->m_vPos = {5.0f, 6.0f, 0.0f};
    // The position lies on the edge of a rect without size, so a hit shows that the edges count as
    // inside. Half a unit lower misses, although the line is still turned by 90 degrees. The z
    // pointer may be null.
    EXPECT_TRUE(line->HitTest(5.0f, 6.0f, nullptr));
    EXPECT_FALSE(line->HitTest(5.0f, 6.5f, nullptr));
}

TEST(CGTextStringLevelObjectTest, RecordHasItsOwnBlockAndOlderVersionsKeepTheirDefaults) {
    struct SCase {
        int32_t version;
        int32_t counter;
        uint8_t force;
        uint32_t grey;
        const char* prefix;
        float angle;
    };
    // Each version adds one field at the end of the block: 2 the counter, 3 the forced number, 4
    // the grey colour, 5 the prefix and 6 the angle. A row lists the written values for the fields
    // its version has and the defaults for the rest.
    const SCase cases[] = {
        {1, 1, 0, 0xFFFFFFFFu, "", 0.0f},  {2, 4, 0, 0xFFFFFFFFu, "", 0.0f}, {3, 4, 1, 0xFFFFFFFFu, "", 0.0f},
        {4, 4, 1, 0xFF00FF00u, "", 0.0f}, {5, 4, 1, 0xFF00FF00u, ":", 0.0f}, {6, 4, 1, 0xFF00FF00u, ":", 0.5f},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE("version " + std::to_string(c.version));
        RecordBuilder b;
        b.Int(EGLevObjCLSID_TextString);
        objtest::WriteCommonFields(b, 38);
        // The block starts with its version, followed by the fields that all versions share. The
        // order of the writes is the record format, so it must not be changed for tidiness.
        b.Int(c.version).Vec({1.0f, 2.0f, 3.0f}).Float(0.75f).Str(u"Font_main").Str(u"str_key").Float(140.0f);
        // The casts keep the bit pattern; Int takes a signed value and these colours have the top
        // bit set.
        b.Int(static_cast<int32_t>(0xFF010203u)).Int(0x2);
        // The conditions are cumulative: version 4, for instance, writes the counter, the forced
        // number and the grey colour, then stops. A reader that asked for more would run past the
        // end of the bytes.
        if (c.version >= 2) b.Int(4);
        if (c.version >= 3) b.Byte(true);
        if (c.version >= 4) b.Int(static_cast<int32_t>(0xFF00FF00u));
        if (c.version >= 5) b.Str(u":");
        if (c.version >= 6) b.Float(0.5f);
        Held<CGLevelObject> read(objtest::ObjectFromBytes(b.Bytes()));
        auto* line = dynamic_cast<CGTextStringLevelObject*>(read.get());
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->m_vPos, (CGVector3{1.0f, 2.0f, 3.0f}));
        EXPECT_EQ(line->m_fAlpha, 0.75f);
        // The string id stored in the own block is also what GetName returns after the load.
        EXPECT_EQ(Narrow(line->GetName()), "str_key");
        EXPECT_EQ(line->m_fTextWidth, 140.0f);
        EXPECT_EQ(line->m_dwFontColor, 0xFF010203u);
        EXPECT_EQ(line->m_dwFontTextParams, 0x2u);
        EXPECT_EQ(line->m_nCounter, c.counter);
        EXPECT_EQ(line->m_blForceShowNumber, c.force);
        EXPECT_EQ(line->m_dwGreyFontColor, c.grey);
        EXPECT_EQ(Narrow(line->m_strCounterPrefix.GetText()), c.prefix);
        EXPECT_EQ(line->m_fAngle, c.angle);
    }

    // The loop above feeds handmade records; this part takes a line with non-default fields and
    // runs the shared record checks on what Save writes now.
    Held<CGTextStringLevelObject> line = FilledString();
    objtest::ExpectFactoryRecordChecks(*line);
}

TEST(CGTextStringLevelObjectTest, StateHoldsEveryFieldAndWritesItsVersionToTheSecondStream) {
    Held<CGTextStringLevelObject> line = FilledString();
    // The four bytes are what the second stream should hold: the state version 2 as an int32,
    // lowest byte first. The fields themselves belong in the first stream.
    Held<CGLevelObject> read = objtest::StateThroughFactory(*line, {2, 0, 0, 0});
    auto* back = dynamic_cast<CGTextStringLevelObject*>(read.get());
    ASSERT_NE(back, nullptr);
    ExpectSameOwnFields(*back, *line);
}

TEST_F(TextStringTest, ADuplicateShowsTheSameLinesUntilItsCloneIdIsTranslated) {
    frame->m_Strings[u"str_apple"] = u"Apple";
    frame->m_Strings[u"str_apple_clone"] = u"Green apple";
    Held<CGTextStringLevelObject> line = LineInFrame(u"str_apple");
    line->m_nCounter = 2;
    // Wide enough for the later text: "Green apple 2" has 13 glyphs, 130 at 10 each, and would
    // wrap at the default width of 100.
    line->m_fTextWidth = 200.0f;
    line->m_vPos = {1.0f, 2.0f, 3.0f};
    line->RefreshText();
    Held<CGLevelObject> made(line->Duplicate());
    auto* copy = dynamic_cast<CGTextStringLevelObject*>(made.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Narrow(copy->GetName()), "str_apple_clone");
    // The copy takes over the finished lines along with the counter, so it reads "Apple 2"
    // although its own id is already "str_apple_clone", which has another translation.
    EXPECT_EQ(Lines(*copy), std::vector<std::string>{"Apple 2"});
    EXPECT_EQ(copy->GetTextRect(), line->GetTextRect());
    EXPECT_EQ(copy->PeekFont(), font) << "the font is shared";
    EXPECT_EQ(copy->m_vPos, line->m_vPos);
    EXPECT_EQ(copy->m_nFlags, line->m_nFlags);
    // A refresh without a frame builds nothing, so the copy needs one before the language change
    // can look up its new id.
    copy->SetFrame(frame.get());
    copy->OnLanguageChanged();
    EXPECT_EQ(Lines(*copy), std::vector<std::string>{"Green apple 2"});
    copy->CleanUp();
    line->CleanUp();
}

TEST(CGTextStringLevelObjectTest, CleanUpKeepsTheLookButDropsTheTextAndCounter) {
    Held<CGTextStringLevelObject> line = FilledString();
    // CleanUp splits the fields in two groups. Position, alpha, name, counter and prefix return to
    // their defaults, while font name, width, grey colour and angle survive. A line used again
    // after CleanUp therefore keeps its look, and code that wants a blank one must reset those
    // fields itself.
    line->CleanUp();
    EXPECT_EQ(line->m_vPos, CGVector3{});
    EXPECT_EQ(line->m_fAlpha, 1.0f);
    EXPECT_EQ(Narrow(line->GetName()), "");
    // The counter goes back to 1, not 0: at 0 a counter event would hide the line, and 1 shows no
    // number.
    EXPECT_EQ(line->m_nCounter, 1);
    EXPECT_EQ(Narrow(line->m_strCounterPrefix.GetText()), "");
    EXPECT_EQ(Narrow(line->m_strFontName.GetText()), "Font_main");
    EXPECT_EQ(line->m_fTextWidth, 180.0f);
    EXPECT_EQ(line->m_dwGreyFontColor, 0x80445566u);
    EXPECT_EQ(line->m_fAngle, 0.25f);
}

TEST(CGTextStringLevelObjectTest, PropertiesFollowTheCommonOnesWithTheAnchorFlags) {
    Held<CGTextStringLevelObject> line = FilledString();
    const char* names[] = {"TextString Level Object", "m_vPos", "m_fAlpha", "m_strFontName", "m_strLocID",
                           "m_fTextWidth", "m_dwFontColor", "m_dwGreyFontColor", "m_dwFontTextParams",
                           "m_strCounterPrefix", "m_nCounter", "m_blForceShowNumber", "m_fAngle",
                           "__TextString Level Object"};
    // The own properties come after the 42 common ones, and the 14 include the opening and closing
    // title entries. Property order matters here, since the loop reads the names by index from 42
    // to 55.
    ASSERT_EQ(line->GetPropertyCount(), 42 + 14);
    for (int32_t i = 0; i < 14; ++i) EXPECT_EQ(Narrow(line->GetPropertyName(42 + i)), names[i]);
    EXPECT_EQ(line->GetPropertyType(u"m_dwFontTextParams"), nEPT_Flags);
    EXPECT_EQ(line->GetPropertyType(u"m_dwGreyFontColor"), nEPT_Color);
    ASSERT_EQ(line->GetFlagCount(u"m_dwFontTextParams"), 14);
    EXPECT_EQ(Narrow(line->GetFlagNames(u"m_dwFontTextParams")[11]), "<draw_bright>");
    EXPECT_EQ(line->GetFlagValues(u"m_dwFontTextParams")[13], 0x800);
    // Asking for the flags of a property the kind does not own must be passed on to the base, not
    // answered with 0.
    EXPECT_EQ(line->GetFlagCount(u"m_nFlags"), 28) << "other names reach the base";

    CEditParamValue value;
    CGColor grey{0.0f, 1.0f, 0.0f, 1.0f};
    value.SetColor(grey);
    ASSERT_TRUE(line->SetProperty(u"m_dwGreyFontColor", value));
    // Four float channels are packed as alpha, red, green, blue from the top byte down: full alpha
    // and full green give FF 00 FF 00.
    EXPECT_EQ(line->m_dwGreyFontColor, 0xFF00FF00u);
    // The same int is offered to two fields that are both 32 bits wide, so the property type
    // decides and not the storage.
    value.SetInt(0x0C);
    EXPECT_FALSE(line->SetProperty(u"m_dwFontColor", value)) << "a colour takes colours only";
    ASSERT_TRUE(line->SetProperty(u"m_dwFontTextParams", value)) << "anchors take ints";
    EXPECT_EQ(line->m_dwFontTextParams, 0x0Cu);
    value.SetFloat(2.0f);
    EXPECT_FALSE(line->SetProperty(u"m_nCounter", value));
    // The refused write leaves the 3 from FilledString untouched.
    EXPECT_EQ(line->m_nCounter, 3);

    testing_support::EditParamsConformanceOptions options;
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*line, options);
}

}  // namespace
}  // namespace KV3
