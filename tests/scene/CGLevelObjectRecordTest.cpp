// The scene object's common record by version, its exact layout, round
// trips, cut and damaged records, the saved state and the copy.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "scene/CGCmdEvent.h"
#include "scene/CGEventArray.h"
#include "tests/foundation/LogCapture.h"
#include "tests/scene/LevelObjectTestSupport.h"
#include "tests/support/StateKit.h"

namespace KV3 {
namespace {

using objtest::Held;
using eventtest::Narrow;
using eventtest::RecordBuilder;
using objtest::ObjectFromBytes;
using objtest::SaveBytes;
using objtest::WriteCommonFields;
using testing_support::ExpectEveryTruncationFails;
using testing_support::ExpectRecordRoundTrip;
using testing_support::RecordBytes;

std::string Text(const CGString& text) { return Narrow(text.GetText()); }

// An array of one command event named after the record field it stands for.
Held<CGEventArray> ArrayNamed(const std::string& name) {
    Held<CGEventArray> array(new CGEventArray());
    Held<CGEvent> event(CGEvent::CreateByKind(EGLEID_CmdEvent));
    // Widens character by character, which is right for the plain ASCII names used here.
    event->m_strEventName.Assign(std::u16string(name.begin(), name.end()).c_str());
    array->Add(event.get());
    return array;
}

std::string FirstEventName(const CGCountedRef<CGEventArray>& array) {
    // A missing array and an empty one give the same answer, so tests that must tell them apart
    // check Peek for null instead.
    if (!array || array->GetCount() == 0) return "(absent)";
    return Narrow(array->PeekAt(0)->m_strEventName.GetText());
}

// Writes each array present, holding one event named "f" and its field number.
void WritePresentArray(RecordBuilder& b, int32_t field) {
    // The 1 is the word saying that an array follows. Naming the event after its field, f28 for
    // field 28, later shows which slot of the record ended up in which member.
    b.Int(1);
    EXPECT_TRUE(ArrayNamed(std::string("f") + std::to_string(field))->Write(&b.File()));
}

// The object WriteCommonFields describes at version 38, arrays absent.
void FillAsRecord(CGLevelObject& o) {
    // These values have to match what WriteCommonFields writes, because
    // SaveWritesEveryFieldInStoredOrder compares the two byte for byte. Change one side and the
    // other must follow.
    o.m_nFlags = 0x26;
    o.m_nAvailableFlags = 0x2E;
    o.m_strMouseCur.Assign(u"cur");
    // The four fade speeds are all different, 2 and 3 for in, 4 and 5 for out, so two swapped
    // fields cannot go unnoticed.
    o.m_fFadeAlphaSpeedIn = 2.0f;
    o.m_fFadeScaleSpeedIn = 3.0f;
    o.m_nViewMode = 2;
    o.m_fVibroTime = 0.5f;
    o.m_fMinAlphaValue = 0.25f;
    o.m_fMaxAlphaValue = 0.75f;
    o.m_nInventoryCategory = 3;
    o.m_vHintPos = {1.0f, 2.0f, 3.0f};
    o.m_blHintPosEnable = true;
    o.m_fFadeAlphaSpeedOut = 4.0f;
    o.m_fFadeScaleSpeedOut = 5.0f;
    o.m_strDisableModalDialog.Assign(u"disdlg");
    o.m_strMouseCurDisable.Assign(u"curdis");
    o.m_strEnableModalDialog.Assign(u"endlg");
    o.m_strEnableModalDlgOnCloseVarName.Assign(u"envar");
    o.m_strDisableModalDlgOnCloseVarName.Assign(u"disvar");
    o.m_strEnableSound.Assign(u"ensnd");
    o.m_strDisableSound.Assign(u"dissnd");
    o.m_nUserExecFlags = 0x99;
    o.m_vInitialPos = {7.0f, 8.0f, 9.0f};
    o.m_strInitialPosFramePath.Assign(u"Root\\Hall\\");
    o.m_vDragPosDelta = {0.5f, 1.5f, 2.5f};
    o.m_strOnIncorrectDropMsg.Assign(u"wrongdrop");
    o.m_strOnSetToCursorSndID.Assign(u"tocursor");
    o.m_nVisibilityMode = 2;
    o.m_blStandardScaleInOut = true;
}

// A version-38 record of a base object with every array present.
std::vector<uint8_t> FullRecord() {
    RecordBuilder b;
    // The 0 is the class id. CreateFromFile reads it to choose the kind, while Load expects it to
    // have been read already.
    b.Int(0);
    WriteCommonFields(b, 38, WritePresentArray);
    return b.Bytes();
}

// Pairs a record version with the checks on the object read from it. std::function is needed
// because each lambda has a type of its own and all of them go into one array.
struct SVersionCase {
    int32_t version;
    std::function<void(CGLevelObject&)> check;
};

// The same field values are written in the layout of seven versions, and each check looks at what
// that version holds and at what the object has where the version holds nothing. Versions 31 and
// 32 sit on either side of the one that brought the drag delta.
TEST(CGLevelObjectRecordTest, FieldsAreReadAsTheirVersionHoldsThem) {
    const SVersionCase cases[] = {
        {1,
         [](CGLevelObject& o) {
             EXPECT_EQ(o.m_nFlags, 0x26u);
             // The record's 0x2E is not there to be read yet, so the object ends with 0x6.
             EXPECT_EQ(o.m_nAvailableFlags, 0x6u) << "available flags came with version 2";
             EXPECT_EQ(o.m_strMouseCur.GetLength(), 0);
             // The speed ends at 1.7 here and not at the 2.0 that version 4 delivers.
             EXPECT_FLOAT_EQ(o.m_fFadeAlphaSpeedIn, 1.7f);
         }},
        {4,
         [](CGLevelObject& o) {
             EXPECT_EQ(o.m_nAvailableFlags, 0x2Eu);
             EXPECT_EQ(Text(o.m_strMouseCur), "cur");
             EXPECT_FLOAT_EQ(o.m_fFadeAlphaSpeedIn, 2.0f);
             // From a version without out-speeds both directions get the in-speeds, 2.0 and 3.0;
             // version 16 below brings its own 4.0 and 5.0.
             EXPECT_FLOAT_EQ(o.m_fFadeAlphaSpeedOut, 2.0f) << "the in-speeds stand for the out-speeds";
             EXPECT_FLOAT_EQ(o.m_fFadeScaleSpeedIn, 3.0f);
             EXPECT_FLOAT_EQ(o.m_fFadeScaleSpeedOut, 3.0f);
             EXPECT_EQ(o.m_nViewMode, 0);
         }},
        {16,
         [](CGLevelObject& o) {
             EXPECT_FLOAT_EQ(o.m_fFadeAlphaSpeedOut, 4.0f);
             EXPECT_FLOAT_EQ(o.m_fFadeScaleSpeedOut, 5.0f);
             // The current alpha is not the record's own field here: it follows the maximum alpha
             // of 0.75.
             EXPECT_FLOAT_EQ(o.m_fCurAlpha, 0.75f) << "the top alpha sets the current one";
             EXPECT_EQ(o.m_vHintPos, (CGVector3{1.0f, 2.0f, 3.0f}));
             EXPECT_TRUE(o.m_blHintPosEnable);
             EXPECT_EQ(o.m_nInventoryCategory, 3);
             EXPECT_EQ(o.m_strDisableModalDialog.GetLength(), 0);
         }},
        {25,
         [](CGLevelObject& o) {
             EXPECT_EQ(o.m_nUserExecFlags, 0x99u);
             EXPECT_EQ(Text(o.m_strInitialPosFramePath), "Root\\Hall\\");
             // The numbers in the event names prove that each array went to the right member and
             // that the two were not exchanged.
             EXPECT_EQ(FirstEventName(o.m_pArrOnSetToCursorEvents), "f28");
             EXPECT_EQ(FirstEventName(o.m_pArrOnDropFromCursorEvents), "f30");
             EXPECT_EQ(FirstEventName(o.m_pArrOnWrongDragEvents), "(absent)");
             EXPECT_EQ(o.m_vDragPosDelta, CGVector3{});
         }},
        {31,
         [](CGLevelObject& o) {
             EXPECT_EQ(FirstEventName(o.m_pArrOnWrongDragEvents), "(absent)");
             EXPECT_EQ(o.m_vDragPosDelta, CGVector3{});
             EXPECT_EQ(FirstEventName(o.m_pArrOnClickEvents), "(absent)");
         }},
        {32,
         [](CGLevelObject& o) {
             EXPECT_EQ(o.m_vDragPosDelta, (CGVector3{0.5f, 1.5f, 2.5f}));
             EXPECT_EQ(FirstEventName(o.m_pArrOnClickEvents), "(absent)");
         }},
        {38,
         [](CGLevelObject& o) {
             EXPECT_EQ(FirstEventName(o.m_pArrOnWrongDragEvents), "f32");
             EXPECT_EQ(FirstEventName(o.m_pArrOnClickEvents), "f35");
             EXPECT_EQ(o.m_vDragPosDelta, (CGVector3{0.5f, 1.5f, 2.5f}));
             EXPECT_EQ(Text(o.m_strOnIncorrectDropMsg), "wrongdrop");
             EXPECT_EQ(Text(o.m_strOnSetToCursorSndID), "tocursor");
             EXPECT_EQ(o.m_nVisibilityMode, 2);
             EXPECT_TRUE(o.m_blStandardScaleInOut);
         }},
    };
    for (const SVersionCase& c : cases) {
        SCOPED_TRACE("version " + std::to_string(c.version));
        RecordBuilder b;
        b.Int(0);
        WriteCommonFields(b, c.version, WritePresentArray);
        b.Int(0x5A5A);  // what a kind's block would start with
        CGMemFile& file = b.File();
        // Building the record leaves the file at its end, so it is rewound before reading.
        file.Seek(0, FILE_BEGIN);
        Held<CGLevelObject> object(CGLevelObject::CreateFromFile(&file, nullptr, nullptr, false));
        ASSERT_NE(object, nullptr);
        // The four bytes left are the 0x5A5A written after the common part. Reading one field too
        // many or too few for the version would leave another number, and a derived kind would
        // then start its own block in the wrong place.
        EXPECT_EQ(file.GetSize(false) - file.Tell(), 4u) << "the common part ends where it should";
        c.check(*object);
    }
}

// Version 41 lies above the newest known, 38, and is not refused. The last array and the closing
// bool are checked because they would be missing if the reader fell back to an older layout.
TEST(CGLevelObjectRecordTest, ANewerVersionIsReadAsTheNewest) {
    RecordBuilder b;
    b.Int(0);
    WriteCommonFields(b, 41, WritePresentArray);
    Held<CGLevelObject> object(ObjectFromBytes(b.Bytes()));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(FirstEventName(object->m_pArrOnClickEvents), "f35");
    EXPECT_TRUE(object->m_blStandardScaleInOut);
}

// Bit 0x80000000 is replaced by 0xC0 in each word on its own. So 0x80000002 becomes 0xC2, and
// 0x80000041, which already has 0x40, becomes 0xC1.
TEST(CGLevelObjectRecordTest, TheOldUILogicBitBecomesBothUILogicBitsInEitherWord) {
    struct SCase {
        uint32_t flags;
        uint32_t available;
        uint32_t flagsRead;
        uint32_t availableRead;
    };
    // In the first case the flags end as 0xC2 although 0x6 is all that is available, so reading a
    // record does not cut the flags down to the available ones as a property write does.
    const SCase cases[] = {
        {0x80000002u, 0x6u, 0xC2u, 0x6u},
        {0x2u, 0x80000006u, 0x2u, 0xC6u},
        {0x80000041u, 0x800000FFu, 0xC1u, 0xFFu},
    };
    for (const SCase& c : cases) {
        Held<CGLevelObject> source(new CGLevelObject());
        // The fields are assigned directly because a write through the property would cut the
        // flags down to the available bits.
        source->m_nFlags = c.flags;
        source->m_nAvailableFlags = c.available;
        Held<CGLevelObject> object(ObjectFromBytes(SaveBytes(*source)));
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->m_nFlags, c.flagsRead);
        EXPECT_EQ(object->m_nAvailableFlags, c.availableRead);
    }
}

// The expected bytes are put together by hand and not by Save, so this pins the order and width of
// each field and the version number 38. A mistake made alike in saving and loading would pass a
// round trip but not this.
TEST(CGLevelObjectRecordTest, SaveWritesEveryFieldInStoredOrder) {
    Held<CGLevelObject> object(new CGLevelObject());
    FillAsRecord(*object);
    RecordBuilder expected;
    expected.Int(0);
    WriteCommonFields(expected, 38);
    EXPECT_EQ(SaveBytes(*object), expected.Bytes());
}

// Two of the four arrays are present and two are missing, so the test sees both that the events
// return to the right member and that a missing array comes back as null and not as an empty one.
TEST(CGLevelObjectRecordTest, RoundTripKeepsEveryFieldAndAbsentArraysAbsent) {
    Held<CGLevelObject> object(new CGLevelObject());
    FillAsRecord(*object);
    // release gives up the Held's reference and Adopt takes it over, so the array ends with one
    // owner and is neither leaked nor released twice.
    object->m_pArrOnClickEvents.Adopt(ArrayNamed("click").release());
    object->m_pArrOnWrongDragEvents.Adopt(ArrayNamed("wrong").release());
    ExpectRecordRoundTrip([&](CGFile& f) { return object->Save(&f); },
                          [](CGFile& in, CGFile& out) {
                              Held<CGLevelObject> read(CGLevelObject::CreateFromFile(&in, nullptr, nullptr, false));
                              if (!read) return false;
                              EXPECT_EQ(FirstEventName(read->m_pArrOnClickEvents), "click");
                              EXPECT_EQ(FirstEventName(read->m_pArrOnWrongDragEvents), "wrong");
                              EXPECT_EQ(read->m_pArrOnSetToCursorEvents.Peek(), nullptr);
                              EXPECT_EQ(read->m_pArrOnDropFromCursorEvents.Peek(), nullptr);
                              return read->Save(&out);
                          });
}

// Load does not empty the arrays first. One event in the object and one in the record give two,
// with the record's f35 behind the object's own, so loading twice into the same object doubles its
// events.
TEST(CGLevelObjectRecordTest, LoadAppendsToTheArraysTheObjectHas) {
    Held<CGLevelObject> object(new CGLevelObject());
    object->m_pArrOnClickEvents.Adopt(ArrayNamed("mine").release());
    CGMemFile file(256, eventtest::kReadWrite);
    const std::vector<uint8_t> bytes = FullRecord();
    testing_support::RecordKitFill(file, bytes, bytes.size());
    // The class id has to be consumed first because Load starts at the version behind it.
    int32_t clsid = -1;
    ASSERT_TRUE(Record_ReadInt32(file, clsid));
    ASSERT_TRUE(object->Load(&file, nullptr, nullptr, false));
    ASSERT_EQ(object->m_pArrOnClickEvents->GetCount(), 2);
    EXPECT_EQ(Narrow(object->m_pArrOnClickEvents->PeekAt(1)->m_strEventName.GetText()), "f35");
}

// The record has all four arrays present, so the cuts also fall inside events and not just between
// plain fields. A cut record must give no object at all, never a half-filled one.
TEST(CGLevelObjectRecordTest, EveryCutOfARecordFails) {
    ExpectEveryTruncationFails(FullRecord(), [](CGFile& file) {
        Held<CGLevelObject> object(CGLevelObject::CreateFromFile(&file, nullptr, nullptr, false));
        return object != nullptr;
    });
}

TEST(CGLevelObjectRecordTest, UnknownEventKindsFailTheObjectAndLog) {
    LogCapture log;
    RecordBuilder b;
    b.Int(0);
    WriteCommonFields(b, 38, [](RecordBuilder& r, int32_t field) {
        // Field 35, the click events, is replaced by a faulty array, while the other three are
        // written normally. The reader therefore gets deep into the record before it fails.
        if (field != 35) return WritePresentArray(r, field);
        // An array of two events, the second of a kind no class has.
        r.Int(1).Int(1).Int(2);
        // The first event is good, so the failure comes in the middle of an array that already
        // holds something.
        EXPECT_TRUE(Held<CGEvent>(CGEvent::CreateByKind(EGLEID_CmdEvent))->Write(&r.File()));
        r.Int(99).Int(3).Int(0).Int(0).Int(0).Str(u"").Str(u"").Str(u"").Int(1).Int(0);
    });
    // One unknown event costs the whole object; it is not skipped with the rest kept.
    EXPECT_EQ(ObjectFromBytes(b.Bytes()), nullptr);
    EXPECT_NE(log.Text().find("damaged record of a GLevelObject"), std::string::npos) << log.Text();
}

TEST(CGLevelObjectRecordTest, ClassIdsWithoutKindOrUnreadableGiveNothing) {
    LogCapture log;
    // Three sorts of id fail alike: 26, 35 and 10024 are listed without a kind, 9 is listed but
    // not registered in this program, and the others are outside the table. The record behind the
    // id is complete, so the id is what decides.
    for (int32_t clsid : {26, 35, 10024, 9, 66, 9999, 10042, -1}) {
        RecordBuilder b;
        b.Int(clsid);
        WriteCommonFields(b, 38);
        EXPECT_EQ(ObjectFromBytes(b.Bytes()), nullptr) << "class id " << clsid;
    }
    EXPECT_NE(log.Text().find("no scene object kind has the class id 10024"), std::string::npos) << log.Text();
    // Two bytes are too few for the four-byte class id, which is logged differently from an id
    // without a kind.
    EXPECT_EQ(ObjectFromBytes({0x00, 0x00}), nullptr);
    EXPECT_NE(log.Text().find("the class id is missing"), std::string::npos);

    CGMemFile closed(16, eventtest::kReadWrite);
    // A closed file and a null file both give null or false, and the caller gets no exception.
    closed.Close();
    EXPECT_EQ(CGLevelObject::CreateFromFile(&closed, nullptr, nullptr, false), nullptr);
    EXPECT_EQ(CGLevelObject::CreateFromFile(nullptr, nullptr, nullptr, false), nullptr);
    Held<CGLevelObject> object(new CGLevelObject());
    EXPECT_FALSE(object->Save(&closed));
    EXPECT_FALSE(object->Load(&closed, nullptr, nullptr, false));
}

// ---- Saved state ----

std::vector<uint8_t> StateBytes(CGLevelObject& object, CGFile* second) {
    return RecordBytes([&](CGFile& file) { return object.SaveState(&file, second); });
}

// A state starts with four words: the class id, a version word of 1, the object's position in the
// second stream, and the position stored by this save. The fields that follow are the same as in a
// record.
TEST(CGLevelObjectRecordTest, StateHoldsTheHeaderThenTheFieldsUngated) {
    Held<CGLevelObject> object(new CGLevelObject());
    FillAsRecord(*object);
    object->m_nStatePos = 12;
    object->m_pArrOnDropFromCursorEvents.Adopt(ArrayNamed("drop").release());
    const std::vector<uint8_t> record = SaveBytes(*object);

    // The order of the two passes matters because they share the object. Saving with a second
    // stream changes m_nStatePos from 12 to 8, so the pass that still expects 12 has to come
    // first.
    for (bool withSecond : {false, true}) {
        SCOPED_TRACE(withSecond ? "with a second stream" : "without");
        CGMemFile second(64, eventtest::kReadWrite);
        // Two words of four bytes put the second stream at position 8, which is the number
        // expected in both header words. Without that stream the header keeps the old 12 and
        // stores -1.
        Record_WriteInt32(second, 5);
        Record_WriteInt32(second, 6);
        // With a second stream the object remembers where its part of it starts.
        RecordBuilder expected;
        expected.Int(0).Int(1).Int(withSecond ? 8 : 12).Int(withSecond ? 8 : -1);
        std::vector<uint8_t> bytes = expected.Bytes();
        // Skips the record's first eight bytes, its class id and version, because the state has a
        // header of its own in their place.
        bytes.insert(bytes.end(), record.begin() + 8, record.end());
        EXPECT_EQ(StateBytes(*object, withSecond ? &second : nullptr), bytes);
    }
}

// The fourth header word wins when it holds a position, so 12 and 40 give 40. With -1 there the
// third word counts and the object gets 12.
TEST(CGLevelObjectRecordTest, LoadStatePrefersTheStoredSecondStreamPosition) {
    struct SCase {
        int32_t statePos;
        int32_t stored;
        int32_t result;
    };
    for (const SCase& c : {SCase{12, 40, 40}, SCase{12, -1, 12}}) {
        RecordBuilder b;
        b.Int(0).Int(7).Int(c.statePos).Int(c.stored);  // the version is not looked at
        objtest::WriteFieldsOf(b, 38, objtest::WriteAbsentArray);
        CGMemFile& file = b.File();
        file.Seek(0, FILE_BEGIN);
        Held<CGLevelObject> object(CGLevelObject::CreateFromStateFile(&file, nullptr, nullptr, nullptr, false));
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->m_nStatePos, c.result);
        EXPECT_EQ(Text(object->m_strOnSetToCursorSndID), "tocursor");
        // The whole state must be consumed, with nothing left over and nothing read beyond it.
        EXPECT_EQ(file.Tell(), file.GetSize(false));
    }
}

// The kit passes two streams in any case, so the lambdas put null in place of the second one when
// the case is to run without it.
TEST(CGLevelObjectRecordTest, AFreshObjectsStateSavesTheSameBytesOnceLoaded) {
    for (bool withSecond : {false, true}) {
        SCOPED_TRACE(withSecond ? "with a second stream" : "without");
        Held<CGLevelObject> object(new CGLevelObject());
        auto save = [&](CGFile& state, CGFile& second) {
            return object->SaveState(&state, withSecond ? &second : nullptr);
        };
        testing_support::ExpectStateRoundTrip(save, [&](CGFile& stateIn, CGFile& secondIn, CGFile& stateOut,
                                                        CGFile& secondOut) {
            Held<CGLevelObject> read(CGLevelObject::CreateFromStateFile(&stateIn, withSecond ? &secondIn : nullptr,
                                                                        nullptr, nullptr, false));
            // If reading failed, read is null and the function answers false without touching it.
            return read && read->SaveState(&stateOut, withSecond ? &secondOut : nullptr);
        });
    }
}

// Unlike a record, a state gives 0x80000006 back unchanged: the old bit is not turned into the two
// newer ones. Sharing one reading path for both would break this.
TEST(CGLevelObjectRecordTest, StateKeepsTheOldUILogicBitAndRoundTrips) {
    Held<CGLevelObject> object(new CGLevelObject());
    FillAsRecord(*object);
    object->m_nAvailableFlags = 0x80000006u;
    object->m_pArrOnClickEvents.Adopt(ArrayNamed("click").release());
    ExpectRecordRoundTrip([&](CGFile& f) { return object->SaveState(&f, nullptr); },
                          [](CGFile& in, CGFile& out) {
                              Held<CGLevelObject> read(
                                  CGLevelObject::CreateFromStateFile(&in, nullptr, nullptr, nullptr, false));
                              if (!read) return false;
                              EXPECT_EQ(read->m_nAvailableFlags, 0x80000006u);
                              return read->SaveState(&out, nullptr);
                          });
    // The state has the four-word header and one array present, so the cuts cover both.
    ExpectEveryTruncationFails(StateBytes(*object, nullptr), [](CGFile& file) {
        Held<CGLevelObject> read(CGLevelObject::CreateFromStateFile(&file, nullptr, nullptr, nullptr, false));
        return read != nullptr;
    });
}

// Without a first stream a save still writes one word of value 1 at the current place of the
// second stream, yet answers false. The answer therefore does not mean that nothing was written.
TEST(CGLevelObjectRecordTest, WithOnlyASecondStreamTheStateIsOneWordAndFalse) {
    Held<CGLevelObject> object(new CGLevelObject());
    // Position 4 is where the second stream stands after the one word written below, so saving and
    // loading agree on the place.
    object->m_nStatePos = 4;
    CGMemFile second(64, eventtest::kReadWrite);
    Record_WriteInt32(second, 77);
    EXPECT_FALSE(object->SaveState(nullptr, &second));
    ASSERT_EQ(second.GetSize(false), 8u);
    second.Seek(4, FILE_BEGIN);
    int32_t word = 0;
    ASSERT_TRUE(Record_ReadInt32(second, word));
    EXPECT_EQ(word, 1);

    // The stream is put back to 0 on purpose. A plain read from there would end at 4; ending at 8
    // shows that LoadState went to m_nStatePos first and read its word there.
    second.Seek(0, FILE_BEGIN);
    EXPECT_FALSE(object->LoadState(nullptr, &second, nullptr, nullptr, false));
    EXPECT_EQ(second.Tell(), 8u) << "the word at m_nStatePos was read";

    EXPECT_FALSE(object->SaveState(nullptr, nullptr));
    EXPECT_FALSE(object->LoadState(nullptr, nullptr, nullptr, nullptr, false));
    // The class id is in the first stream, so no object can be created without it.
    EXPECT_EQ(CGLevelObject::CreateFromStateFile(nullptr, &second, nullptr, nullptr, false), nullptr);
}

// ---- Copies ----

TEST(CGLevelObjectRecordTest, CopyFromTakesTheCommonFieldsButNotLinksOrStamps) {
    Held<CGLevelObject> source(new CGLevelObject());
    FillAsRecord(*source);
    source->m_fCurAlpha = 0.6f;
    source->m_fFadeScale = 1.1f;
    source->m_nScalePulseCount = 3;
    // These fields get values unlike those of a new object, so that a field copied by mistake
    // would show in the target.
    source->m_nStatePos = 50;
    source->m_nGlintPass = 9;
    source->m_nInventoryOrder = 199;
    source->m_fAlphaMul = 0.5f;
    source->m_nHoverState = 2;
    Held<objtest::FakeFrame> frame(new objtest::FakeFrame(u"Hall"));
    source->SetFrame(frame.get());

    Held<CGLevelObject> target(new CGLevelObject());
    target->CopyFrom(source.get());
    EXPECT_FLOAT_EQ(target->m_fCurAlpha, 0.6f);
    EXPECT_FLOAT_EQ(target->m_fFadeScale, 1.1f);
    EXPECT_EQ(target->m_nScalePulseCount, 3);
    // Not copied.
    EXPECT_EQ(target->m_nUserExecFlags, 0u);
    EXPECT_EQ(target->m_strOnIncorrectDropMsg.GetLength(), 0);
    EXPECT_EQ(target->m_strOnSetToCursorSndID.GetLength(), 0);
    EXPECT_EQ(target->m_nStatePos, -1);
    EXPECT_EQ(target->m_nGlintPass, -1);
    EXPECT_EQ(target->m_nInventoryOrder, -1);
    EXPECT_EQ(target->m_fAlphaMul, 1.0f);
    EXPECT_EQ(target->m_nHoverState, 0);
    EXPECT_EQ(Held<CGLevelFrame>(target->GetFrameRef()), nullptr);
    // Everything saved but those three is equal.
    target->m_nUserExecFlags = source->m_nUserExecFlags;
    // With the three uncopied fields filled in by hand, equal bytes prove in one comparison that
    // every other saved field was copied. A new saved field that CopyFrom forgets fails here as
    // soon as the source gives it a value of its own.
    target->m_strOnIncorrectDropMsg.Assign(source->m_strOnIncorrectDropMsg);
    target->m_strOnSetToCursorSndID.Assign(source->m_strOnSetToCursorSndID);
    EXPECT_EQ(SaveBytes(*target), SaveBytes(*source));
    // The frame is declared after the source and so goes first at the end of the test. CleanUp
    // runs while both are still there.
    source->CleanUp();
}

// An array the source lacks leaves the target's own in place, so the target keeps its click
// events. An array the source has replaces the target's with one that holds clones.
TEST(CGLevelObjectRecordTest, CopiedArraysHoldClonesAndMissingOnesKeepTheTargets) {
    Held<CGLevelObject> source(new CGLevelObject());
    source->m_pArrOnSetToCursorEvents.Adopt(ArrayNamed("src").release());
    Held<CGLevelObject> target(new CGLevelObject());
    target->m_pArrOnClickEvents.Adopt(ArrayNamed("own click").release());
    // The test keeps a reference of its own so that it can still look at the array after the
    // target has let go of it. Assign is used here and not Adopt for that reason.
    Held<CGEventArray> oldToCursor(ArrayNamed("own to cursor"));
    target->m_pArrOnSetToCursorEvents.Assign(oldToCursor.get());

    target->CopyFrom(source.get());
    EXPECT_EQ(FirstEventName(target->m_pArrOnClickEvents), "own click");
    EXPECT_EQ(FirstEventName(target->m_pArrOnSetToCursorEvents), "src");
    // The old array is emptied and not just released, so anyone else who shares it loses its
    // events too.
    EXPECT_EQ(oldToCursor->GetCount(), 0) << "the replaced array was emptied";
    EXPECT_NE(target->m_pArrOnSetToCursorEvents.Peek(), source->m_pArrOnSetToCursorEvents.Peek());
    CGEvent* copied = target->m_pArrOnSetToCursorEvents->PeekAt(0);
    EXPECT_NE(copied, source->m_pArrOnSetToCursorEvents->PeekAt(0));
    // Changing the clone and finding the source's event still named src shows that the two share
    // no event.
    copied->m_strEventName.Assign(u"changed");
    EXPECT_EQ(FirstEventName(source->m_pArrOnSetToCursorEvents), "src");
    EXPECT_EQ(target->m_pArrOnDropFromCursorEvents.Peek(), nullptr);

    // Since a copy empties the array it replaces, a copy from itself that took the usual path
    // could lose the very events it is meant to copy.
    target->CopyFrom(target.get());
    EXPECT_EQ(FirstEventName(target->m_pArrOnClickEvents), "own click") << "a copy from itself changes nothing";
}

}  // namespace
}  // namespace KV3
