// The edit string: command strings filling the field, the answer check
// both ways, the length cut, the rect from the font, records, saved state,
// copies and properties.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/CGMemFile.h"
#include "objects/CGEditStringLevelObject.h"
#include "objects/ObjectsKinds.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGLogicEvent.h"
#include "scene/LevelObjectClassIds.h"
#include "scene/LevelObjectFlags.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/objects/ObjectRecordKit.h"
#include "tests/objects/TextKindTestSupport.h"
#include "tests/support/RecordKit.h"

namespace KV3 {
namespace {

using eventtest::Narrow;
using objtest::Held;
using testing_support::ExpectEveryTruncationFails;

// The members are written directly, so neither the length cut nor the answer check runs here; both
// wait for the first command string or property change. In the cases below a length of -1 or 0
// leaves the text uncut, while a positive length is a limit.
Held<CGEditStringLevelObject> NewField(const char16_t* answer, int32_t maxLength) {
    Held<CGEditStringLevelObject> field(new CGEditStringLevelObject());
    field->m_strTrueValue.Assign(answer);
    field->m_nMaxStrLen = maxLength;
    return field;
}

// The masked value is compared with the whole mask rather than with zero, so an object with only
// some of the completion bits set counts as not complete.
bool Complete(CGLevelObject& object) {
    return (object.m_nFlags & kLevObjCompletionFlags) == kLevObjCompletionFlags;
}

// A new event is built for each call, so the processed mark can only come from this one. The mark
// is expected even when the text does not change, as with a letter sent to a full field.
void Send(CGEditStringLevelObject& field, const char16_t* text) {
    Held<CGCmdStringEvent> event(new CGCmdStringEvent());
    event->m_strCmdID.Assign(text);
    field.ExecuteEvent(event.get());
    EXPECT_TRUE(event->IsProcessed());
}

TEST(CGEditStringLevelObjectTest, CommandStringsFillTheFieldAndTheAnswerCheckFollowsTheText) {
    struct SStep {
        const char16_t* text;
        const char* value;
        bool complete;
    };
    struct SCase {
        const char* name;
        const char16_t* answer;
        int32_t maxLength;
        std::vector<SStep> steps;
    };
    // With a limit of 3, sending S to CAT is cut back to CAT and stays complete; with -1 it
    // becomes CATS and completion is taken away again. An empty answer accepts the x. Both
    // cmd_clean and an empty string clear the field, but the command is matched by case: CMD_CLEAN
    // is appended as plain text and cut to CMD.
    const SCase cases[] = {
        {"letters", u"CAT", 3, {{u"C", "C", false}, {u"A", "CA", false}, {u"T", "CAT", true}, {u"S", "CAT", true}}},
        {"case matters", u"CAT", 3, {{u"c", "c", false}, {u"a", "ca", false}, {u"t", "cat", false}}},
        {"whole answer", u"CAT", -1, {{u"CAT", "CAT", true}, {u"S", "CATS", false}}},
        {"any text", u"", 0, {{u"x", "x", true}}},
        {"cleaning", u"CAT", 3, {{u"CAT", "CAT", true}, {u"cmd_clean", "", false}, {u"CA", "CA", false},
                                 {u"", "", false}, {u"CMD_CLEAN", "CMD", false}}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Held<CGEditStringLevelObject> field = NewField(c.answer, c.maxLength);
        // The steps of a case share one field, so each expected value builds on the steps before
        // it and their order matters.
        for (const SStep& step : c.steps) {
            SCOPED_TRACE(Narrow(step.text));
            Send(*field, step.text);
            EXPECT_EQ(Narrow(field->m_strValue.GetText()), step.value);
            EXPECT_EQ(Complete(*field), step.complete);
        }
    }
}

TEST(CGEditStringLevelObjectTest, PropertiesCutAndRecheckAndOtherEventsGoToTheBase) {
    Held<CGEditStringLevelObject> field = NewField(u"CAT", -1);
    Send(*field, u"CAT");
    ASSERT_TRUE(Complete(*field));
    CEditParamValue value;
    value.SetInt(2);
    // Lowering the limit acts on the text already held: CAT becomes CA, and the check runs again,
    // so completion is withdrawn.
    ASSERT_TRUE(field->SetProperty(u"m_nMaxStrLen", value));
    EXPECT_EQ(Narrow(field->m_strValue.GetText()), "CA");
    EXPECT_FALSE(Complete(*field));
    value.SetInt(3);
    ASSERT_TRUE(field->SetProperty(u"m_nMaxStrLen", value));
    EXPECT_EQ(Narrow(field->m_strValue.GetText()), "CA") << "the cut letter does not come back";
    value.SetString(u"CA");
    // Only the answer changes here. The unchanged CA now matches it, which shows that setting the
    // answer also repeats the check.
    ASSERT_TRUE(field->SetProperty(u"m_strTrueValue", value));
    EXPECT_TRUE(Complete(*field));
    value.SetString(u"DOG");
    // DOG has exactly three letters and so passes the limit of 3 whole, but it differs from the
    // answer CA.
    ASSERT_TRUE(field->SetProperty(u"m_strValue", value));
    EXPECT_FALSE(Complete(*field));
    // The help entry is read-only: setting it is refused, while reading it replaces the DOG still
    // held in value with the help key.
    EXPECT_FALSE(field->SetProperty(u"str_object_help", value));
    ASSERT_TRUE(field->GetProperty(u"str_object_help", value));
    EXPECT_EQ(Narrow(value.m_strValue.GetText()), "CGEditStringLevelObject::str_object_help");

    Held<CGCounterEvent> counter(new CGCounterEvent());
    field->ExecuteEvent(counter.get());
    EXPECT_EQ(Narrow(field->m_strValue.GetText()), "DOG");
    // The argument points into the field's own string. An implementation that emptied the string
    // before copying would lose the text here.
    field->SetText(field->m_strValue.GetText());
    EXPECT_EQ(Narrow(field->m_strValue.GetText()), "DOG") << "its own text is kept";
}

class EditStringTest : public texttest::TextKindTest {};

TEST_F(EditStringTest, TheFontSizesTheRectAndTheTextIsDrawnWhenNotEmpty) {
    Held<CGEditStringLevelObject> field = NewField(u"", -1);
    field->m_strFontName.Assign(u"Font_main");
    field->m_vPos = {10.0f, 10.0f, 1.0f};
    Send(*field, u"ABCDE");
    EXPECT_EQ(field->GetTextRect(), (CGRect{0.0f, 0.0f, 0.0f, 0.0f, 0.0f})) << "no font yet";
    // The font is named by m_strFontName but is found only once the field has a frame to look in,
    // so the frame is set before the language change that looks it up.
    field->SetFrame(frame.get());
    field->OnLanguageChanged();
    EXPECT_EQ(field->PeekFont(), font);
    // Five letters at 10 units each give a width of 50, and the font is 16 high. The rect is
    // centred on the object's position, hence -25 to 25 and -8 to 8.
    EXPECT_EQ(field->GetTextRect(), (CGRect{-25.0f, -8.0f, 25.0f, 8.0f, 0.0f}));
    float z = 0.0f;
    // The rect is relative to m_vPos, so its far corner lies at 10 + 25 = 35 and 10 + 8 = 18. A
    // point exactly on that corner still hits, and z returns the depth from m_vPos.
    EXPECT_TRUE(field->HitTest(35.0f, 18.0f, &z));
    EXPECT_EQ(z, 1.0f);

    auto drawCount = [&]() {
        EXPECT_TRUE(renderer->BeginScene());
        // Clearing after BeginScene keeps the scene's opening calls out of the count, which then
        // covers Render and EndScene.
        Device().ClearRecord();
        EXPECT_TRUE(field->Render(renderer.get()));
        EXPECT_TRUE(renderer->EndScene());
        return Draws().size();
    };
    EXPECT_GT(drawCount(), 0u);
    Send(*field, u"cmd_clean");
    // An empty text has no width but keeps the font's height, unlike the all-zero rect of a field
    // without a font.
    EXPECT_EQ(field->GetTextRect(), (CGRect{0.0f, -8.0f, 0.0f, 8.0f, 0.0f}));
    EXPECT_EQ(drawCount(), 0u) << "an empty field draws nothing";

    Send(*field, u"AB");
    Held<CGLevelObject> made(field->Duplicate());
    auto* copy = dynamic_cast<CGEditStringLevelObject*>(made.get());
    ASSERT_NE(copy, nullptr);
    // The double underscore is correct: the default name edit_string_ already ends in one, and the
    // copy adds _clone.
    EXPECT_EQ(Narrow(copy->GetName()), "edit_string__clone");
    EXPECT_EQ(Narrow(copy->m_strValue.GetText()), "AB");
    EXPECT_EQ(copy->GetTextRect(), field->GetTextRect());
    copy->CleanUp();
    field->CleanUp();
    EXPECT_EQ(Narrow(field->m_strValue.GetText()), "AB") << "clean-up keeps the text";
}

// The value is assigned directly and equals the answer, yet no check has run, so the completion
// flags are not set. The saved-state test relies on this. The limit of 5 leaves room for all three
// letters.
Held<CGEditStringLevelObject> FilledField() {
    Held<CGEditStringLevelObject> field = NewField(u"CAT", 5);
    field->SetName(u"answer");
    field->m_vPos = {1.0f, 2.0f, 3.0f};
    field->m_fAlpha = 0.5f;
    field->m_strFontName.Assign(u"Font_main");
    field->m_strValue.Assign(u"CAT");
    field->m_dwFontColor = 0xFF112233u;
    field->m_dwFontTextParams = 0x401;
    return field;
}

// The flags are left out on purpose, since a restored field is complete while its source is not.
void EditStringExpectSameOwnFields(CGEditStringLevelObject& a, CGEditStringLevelObject& b) {
    EXPECT_EQ(Narrow(a.GetName()), Narrow(b.GetName()));
    EXPECT_EQ(a.m_vPos, b.m_vPos);
    EXPECT_EQ(a.m_fAlpha, b.m_fAlpha);
    EXPECT_EQ(Narrow(a.m_strFontName.GetText()), Narrow(b.m_strFontName.GetText()));
    EXPECT_EQ(Narrow(a.m_strValue.GetText()), Narrow(b.m_strValue.GetText()));
    EXPECT_EQ(Narrow(a.m_strTrueValue.GetText()), Narrow(b.m_strTrueValue.GetText()));
    EXPECT_EQ(a.m_dwFontColor, b.m_dwFontColor);
    EXPECT_EQ(a.m_dwFontTextParams, b.m_dwFontTextParams);
    EXPECT_EQ(a.m_nMaxStrLen, b.m_nMaxStrLen);
}

TEST(CGEditStringLevelObjectTest, RecordsOfEachVersionLoadAndEveryCutFails) {
    Objects_RegisterKinds();
    for (int32_t version : {1, 2}) {
        SCOPED_TRACE("version " + std::to_string(version));
        eventtest::RecordBuilder b;
        b.Int(EGLevObjCLSID_EditString);
        objtest::WriteCommonFields(b, 38);
        // The order must match the reader: version, position, alpha, font name, object name,
        // current text, answer. The name follows the font and does not lead the block.
        b.Int(version).Vec({1.0f, 2.0f, 3.0f}).Float(0.75f).Str(u"Font_main").Str(u"answer").Str(u"CA").Str(u"CAT");
        b.Int(static_cast<int32_t>(0xFF010203u)).Int(0x2);
        // Only version 2 carries the length limit, as the last value. A version 1 record ends
        // before it, and the loaded field then gets -1.
        if (version >= 2) b.Int(4);
        Held<CGLevelObject> read(objtest::ObjectFromBytes(b.Bytes()));
        auto* field = dynamic_cast<CGEditStringLevelObject*>(read.get());
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(Narrow(field->GetName()), "answer");
        EXPECT_EQ(Narrow(field->m_strValue.GetText()), "CA");
        EXPECT_EQ(Narrow(field->m_strTrueValue.GetText()), "CAT");
        EXPECT_EQ(field->m_dwFontTextParams, 0x2u);
        EXPECT_EQ(field->m_nMaxStrLen, version >= 2 ? 4 : -1);
    }
    Held<CGEditStringLevelObject> field = FilledField();
    objtest::ExpectFactoryRecordChecks(*field);
}

TEST_F(EditStringTest, AStateRestoredWithBothStreamsShowsItsTextAndIsComplete) {
    Held<CGEditStringLevelObject> field = FilledField();
    // The source must be incomplete, or the completion seen after loading could simply have been
    // copied from it.
    ASSERT_FALSE(Complete(*field)) << "the text was stored without a check";
    CGMemFile state(256, eventtest::kReadWrite);
    CGMemFile second(256, eventtest::kReadWrite);
    ASSERT_TRUE(field->SaveState(&state, &second));
    EXPECT_EQ(testing_support::RecordKitBytes(second), (std::vector<uint8_t>{1, 0, 0, 0}));
    // Writing left both streams at their ends, so they are rewound before anything is read.
    state.Seek(0, FILE_BEGIN);
    second.Seek(0, FILE_BEGIN);
    // The factory id first, then the object's own state, read into a field
    // that already lies in the frame.
    int32_t clsid = 0;
    // LoadState expects the stream to stand just past the class id. Without this read, every later
    // value would be taken four bytes too early.
    ASSERT_EQ(state.Read(&clsid, sizeof clsid), sizeof clsid);
    EXPECT_EQ(clsid, EGLevObjCLSID_EditString);
    Held<CGEditStringLevelObject> back(new CGEditStringLevelObject());
    back->SetFrame(frame.get());
    ASSERT_TRUE(back->LoadState(&state, &second, nullptr, nullptr, false));
    EditStringExpectSameOwnFields(*back, *field);
    // The saved field was not complete, so this result comes from loading, which compares the
    // restored text with the answer.
    EXPECT_TRUE(Complete(*back));
    EXPECT_EQ(back->PeekFont(), font);
    // Three letters at 10 units each give a width of 30, so loading has also found the font and
    // measured the text.
    EXPECT_EQ(back->GetTextRect(), (CGRect{-15.0f, -8.0f, 15.0f, 8.0f, 0.0f}));
    back->CleanUp();

    const std::vector<uint8_t> bytes =
        testing_support::RecordBytes([&](CGFile& f) { return field->SaveState(&f, nullptr); });
    // These bytes keep the leading class id because the factory reads it itself. Each shortened
    // copy must give a null object; Held frees any object that is made.
    ExpectEveryTruncationFails(bytes, [](CGFile& file) {
        return Held<CGLevelObject>(CGLevelObject::CreateFromStateFile(&file, nullptr, nullptr, nullptr, false)) !=
               nullptr;
    });
}

TEST(CGEditStringLevelObjectTest, PropertiesFollowTheCommonOnes) {
    Objects_RegisterKinds();
    Held<CGLevelObject> made(CGLevelObject::CreateByClassID(EGLevObjCLSID_EditString));
    auto* field = dynamic_cast<CGEditStringLevelObject*>(made.get());
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetClassID(), 0x45A);
    EXPECT_EQ(Narrow(field->GetName()), "edit_string_");
    // The mask 0xC7 picks bits 0, 1, 2, 6 and 7. A new field starts with bits 1 and 2 set, while
    // all five are available to it.
    EXPECT_EQ(field->m_nFlags & 0xC7u, 0x6u);
    EXPECT_EQ(field->m_nAvailableFlags & 0xC7u, 0xC7u);
    const char* names[] = {"String Level Object", "m_vPos",        "m_fAlpha",        "m_strFontName",
                           "m_dwFontColor",       "m_dwFontTextParams", "m_strValue", "m_strTrueValue",
                           "m_nMaxStrLen",        "str_object_help", "__String Level Object"};
    // The 42 common properties come first, so the field's own take indexes 42 to 52: nine entries
    // between a caption and its closing twin with two leading underscores. The count is asserted
    // so that the loop does not ask for names beyond the end.
    ASSERT_EQ(field->GetPropertyCount(), 42 + 11);
    for (int32_t i = 0; i < 11; ++i) EXPECT_EQ(Narrow(field->GetPropertyName(42 + i)), names[i]);
    EXPECT_EQ(field->GetPropertyType(u"m_dwFontTextParams"), nEPT_Flags);
    EXPECT_TRUE(field->IsControllableParam(u"m_vPos"));
    EXPECT_FALSE(field->IsControllableParam(u"m_strValue"));
    testing_support::EditParamsConformanceOptions options;
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*field, options);
}

}  // namespace
}  // namespace KV3
