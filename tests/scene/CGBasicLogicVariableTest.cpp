// Logic variables: the plain value, the timer, the counter intervals, their
// records and their properties.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/os/Random.h"
#include "scene/CGBasicLogicVariable.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/scene/EventTestSupport.h"

namespace KV3 {
namespace {

using eventtest::Held;
using eventtest::Narrow;
using eventtest::RecordBuilder;
using Counter = CGRefCounterLogicVariable;

Held<CGBasicLogicVariable> MakeVariable(int32_t kind) {
    return Held<CGBasicLogicVariable>(CGBasicLogicVariable::CreateByKind(kind));
}

// The bytes start with the kind number, which ReadFromFile needs to choose the class; Read on an
// existing variable starts after it.
std::vector<uint8_t> Bytes(CGBasicLogicVariable& variable) {
    return testing_support::RecordBytes([&](CGFile& file) { return variable.Write(&file); });
}

Held<CGBasicLogicVariable> FromBytes(const std::vector<uint8_t>& bytes, size_t size) {
    CGMemFile file(256, eventtest::kReadWrite);
    testing_support::RecordKitFill(file, bytes, size);
    return Held<CGBasicLogicVariable>(CGBasicLogicVariable::ReadFromFile(&file));
}

TEST(CGBasicLogicVariableTest, KindsNamesAndFlags) {
    struct SKind {
        int32_t kind;
        const char* name;
        uint32_t flags;
        int32_t classId;
        int32_t properties;
    };
    // The timer is the one kind that starts with a flag set. The timer and the counter each show
    // two properties more than the plain variable.
    const SKind kinds[] = {
        {0, "var_", 0, 0x43D, 8},
        {1, "timevar_", CGBasicLogicVariable::kWantTU, 0x43E, 10},
        {2, "refvar_", 0, 0x43F, 10},
    };
    for (const SKind& k : kinds) {
        SCOPED_TRACE("kind " + std::to_string(k.kind));
        auto variable = MakeVariable(k.kind);
        ASSERT_NE(variable, nullptr);
        EXPECT_EQ(variable->GetKind(), k.kind);
        EXPECT_EQ(Narrow(variable->m_strName.GetText()), k.name);
        EXPECT_EQ(variable->m_nFlags, k.flags);
        EXPECT_EQ(variable->GetClassID(), k.classId);
        EXPECT_EQ(variable->GetPropertyCount(), k.properties);
        EXPECT_FALSE(variable->GetValue());
        ExpectEditParamsConformance(*variable);
    }
    // The valid kinds are 0 to 2; a number on either side of them makes null.
    EXPECT_EQ(CGBasicLogicVariable::CreateByKind(3), nullptr);
    EXPECT_EQ(CGBasicLogicVariable::CreateByKind(-1), nullptr);
    auto plain = MakeVariable(0);
    ASSERT_EQ(plain->GetFlagCount(u"m_nFlags"), 2);
    EXPECT_EQ(Narrow(plain->GetFlagNames(u"m_nFlags")[0]), "WantTU");
    EXPECT_EQ(static_cast<uint32_t>(plain->GetFlagValues(u"m_nFlags")[0]), 0x20000000u);
    CEditParamValue value;
    // The class name can be read as a property but not written: the plain variable refuses it
    // below.
    ASSERT_TRUE(MakeVariable(2)->GetProperty(u"m_nCLSID", value));
    EXPECT_EQ(Narrow(value.m_strValue.GetText()), "GRefCounterLogicVariable");
    EXPECT_FALSE(plain->SetProperty(u"m_nCLSID", value));
}

TEST(CGBasicLogicVariableTest, PlainOperationsAndTheConstantFlag) {
    auto variable = MakeVariable(0);
    // Each operation stores its result and returns it, so the four lines form a chain from the
    // initial false: false or true is true, true xor true is false, false and true is false, not
    // false is true.
    EXPECT_TRUE(variable->Or(true));
    EXPECT_FALSE(variable->Xor(true));
    EXPECT_FALSE(variable->And(true));
    EXPECT_TRUE(variable->Not());
    // From here on the variable stays true. And(false), Xor(true) and Not would each give false if
    // they took effect; instead they return the kept value.
    variable->m_nFlags |= CGBasicLogicVariable::kConstant;
    variable->SetValue(false);
    EXPECT_TRUE(variable->GetValue());
    EXPECT_TRUE(variable->And(false));
    EXPECT_TRUE(variable->Xor(true));
    EXPECT_TRUE(variable->Not());
    CEditParamValue value;
    value.SetBool(false);
    ASSERT_TRUE(variable->SetProperty(u"m_blValue", value));
    EXPECT_FALSE(variable->GetValue()) << "the property passes the constant flag";
    // The flag is still set after the property write, so Or(true) now leaves the new false in
    // place.
    EXPECT_FALSE(variable->Or(true));
}

TEST(CGBasicLogicVariableTest, TimerTurnsTrueOnceItsDelayHasPassed) {
    auto timer = MakeVariable(1);
    // Setting a timer true only starts it; the value stays false until the delay has run.
    timer->SetValue(true);
    EXPECT_FALSE(timer->GetValue());
    timer->Update(1, 0.5f);
    timer->Update(1, 0.5f);
    EXPECT_FALSE(timer->GetValue()) << "a second update of one frame id does not count";
    // Frame 1 counted 0.5 once, so this makes 0.75 and frame 3 makes exactly 1.0. Reaching the
    // delay is enough, it need not be exceeded.
    timer->Update(2, 0.25f);
    EXPECT_FALSE(timer->GetValue());
    timer->Update(3, 0.25f);
    EXPECT_TRUE(timer->GetValue());
    EXPECT_FALSE(timer->Or(false)) << "Or on a true timer restarts it";
    timer->Update(4, 1.0f);
    EXPECT_TRUE(timer->GetValue());
    // Setting false stops the timer, so even a step of 5.0, far beyond the delay, does not turn it
    // true.
    timer->SetValue(false);
    timer->Update(5, 5.0f);
    EXPECT_FALSE(timer->GetValue());

    CEditParamValue flags;
    // Writing 0 through the property still leaves kWantTU set on a timer, unlike reading a record,
    // which may leave the flags at 0.
    flags.SetInt(0);
    ASSERT_TRUE(timer->SetProperty(u"m_nFlags", flags));
    EXPECT_EQ(timer->m_nFlags, CGBasicLogicVariable::kWantTU);
}

TEST(CGBasicLogicVariableTest, TimerDrawsItsDelayFromTheEngineGenerator) {
    auto variable = MakeVariable(1);
    auto* timer = static_cast<CGTimeredLogicVariable*>(variable.get());
    timer->m_fDelayMin = 1.0f;
    timer->m_fDelayMax = 3.0f;
    // The generator is seeded twice with one number: the first time to look at the coming draw,
    // the second time so that SetValue gets the same draw. A draw of 16384 would give 1.0 + 2.0 *
    // 0.5 = 2.0.
    plat::Random::Seed(77);
    const float expected = 1.0f + 2.0f * static_cast<float>(plat::Random::Next()) / 32768.0f;
    plat::Random::Seed(77);
    timer->SetValue(true);
    EXPECT_FLOAT_EQ(timer->GetDelay(), expected);
    EXPECT_EQ(timer->GetElapsed(), 0.0f);

    // Some time must have passed before the bound changes, or a reset of the elapsed time would go
    // unnoticed.
    timer->Update(1, 0.5f);
    plat::Random::Seed(5);
    // The span is now 5.0 - 1.0 = 4.0, so a draw of 16384 would give 3.0.
    const float redrawn = 1.0f + 4.0f * static_cast<float>(plat::Random::Next()) / 32768.0f;
    plat::Random::Seed(5);
    CEditParamValue bound;
    bound.SetFloat(5.0f);
    ASSERT_TRUE(timer->SetProperty(u"m_fDelayMax", bound));
    EXPECT_EQ(timer->m_fDelayMax, 5.0f);
    EXPECT_FLOAT_EQ(timer->GetDelay(), redrawn) << "a new bound draws a new delay";
    EXPECT_EQ(timer->GetElapsed(), 0.5f) << "the elapsed time and the running flag stay";
    // The field says that the timer was started, which is not the same as GetValue: that also
    // waits for the delay.
    EXPECT_TRUE(timer->m_blValue);
}

TEST(CGBasicLogicVariableTest, CounterIsTrueInsideItsIntervals) {
    auto variable = MakeVariable(2);
    auto* counter = static_cast<Counter*>(variable.get());
    counter->m_nCounter = 0;
    EXPECT_FALSE(counter->GetValue()) << "no interval";
    // Both ends belong to an interval, so 0..1 covers two values and 5..5 covers just one. The
    // loop runs from -1 to 6 to meet the values next to each end.
    ASSERT_TRUE(counter->AddInterval(0, 1));
    ASSERT_TRUE(counter->AddInterval(5, 5));
    for (int32_t value = -1; value <= 6; ++value) {
        counter->m_nCounter = value;
        const bool expected = value == 0 || value == 1 || value == 5;
        EXPECT_EQ(counter->GetValue(), expected) << value;
    }
    // 3 lies between the intervals, so the value is false. It follows from the counter alone:
    // SetValue and Or cannot make it true, and Not returns false instead of the opposite.
    counter->m_nCounter = 3;
    counter->SetValue(true);
    EXPECT_FALSE(counter->Or(true));
    EXPECT_FALSE(counter->Not());
    CEditParamValue value;
    value.SetInt(5);
    // The counter itself can be written, and 5 lies in the second interval, so VALUE reads as
    // true. VALUE is derived and refuses a write.
    ASSERT_TRUE(counter->SetProperty(u"m_nCounter", value));
    ASSERT_TRUE(counter->GetProperty(u"VALUE", value));
    EXPECT_TRUE(value.m_blValue);
    EXPECT_FALSE(counter->SetProperty(u"VALUE", value));
    // The call returns the index of the new element: two intervals exist, so it is 2.
    EXPECT_EQ(counter->AddNewArrayElement(u"m_arrTrueIntervals"), 2);
    ASSERT_TRUE(counter->GetArrayElement(u"m_arrTrueIntervals", 2, value));
    Held<CEditParams> interval(value.GetObjectRef());
    ExpectEditParamsConformance(*interval);
}

TEST(CGBasicLogicVariableTest, RecordsRoundTripAndRefuseEveryCut) {
    auto plain = MakeVariable(0);
    plain->SetValue(true);
    auto timer = MakeVariable(1);
    // The values set here differ from those of a new variable, so a field lost in the record has
    // something to show.
    static_cast<CGTimeredLogicVariable*>(timer.get())->m_fDelayMax = 4.0f;
    auto counter = MakeVariable(2);
    static_cast<Counter*>(counter.get())->AddInterval(-3, 7);
    for (CGBasicLogicVariable* variable : {plain.get(), timer.get(), counter.get()}) {
        SCOPED_TRACE("kind " + std::to_string(variable->GetKind()));
        variable->m_strName.Assign(u"door_open");
        testing_support::ExpectRecordRoundTrip([&](CGFile& file) { return variable->Write(&file); },
                                               [](CGFile& in, CGFile& out) {
                                                   Held<CGBasicLogicVariable> read(
                                                       CGBasicLogicVariable::ReadFromFile(&in));
                                                   // The variable read is written again at once, which
                                                   // lets the two records be compared; a null result
                                                   // counts as a failure.
                                                   return read && read->Write(&out);
                                               });
        // A record cut short anywhere must give null, not a half-filled variable.
        testing_support::ExpectEveryTruncationFails(Bytes(*variable), [](CGFile& file) {
            return Held<CGBasicLogicVariable>(CGBasicLogicVariable::ReadFromFile(&file)) != nullptr;
        });
    }
    const std::vector<uint8_t> bytes = Bytes(*plain);
    auto read = FromBytes(bytes, bytes.size());
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->GetValue());
}

TEST(CGBasicLogicVariableTest, OldTimersUnknownKindsAndHugeCounts) {
    RecordBuilder v1;
    // This older form holds a single delay, 2.0, and no bounds. The delay is taken from the record
    // while both bounds become 1.0, so the delay may lie outside them until it is drawn again.
    v1.Int(1).Int(1).Str(u"t").Int(0).Int(1).Float(2.0f).Int(1);
    auto timer = FromBytes(v1.Bytes(), v1.Bytes().size());
    ASSERT_NE(timer, nullptr);
    auto* read = static_cast<CGTimeredLogicVariable*>(timer.get());
    EXPECT_EQ(read->m_fDelayMin, 1.0f);
    EXPECT_EQ(read->m_fDelayMax, 1.0f);
    EXPECT_EQ(read->GetDelay(), 2.0f);
    EXPECT_TRUE(read->m_blValue);
    EXPECT_EQ(read->m_nFlags, 0u) << "the stored flags are taken as they are";

    RecordBuilder unknown;
    // No class belongs to kind 3, so the reader returns null whatever follows the number.
    unknown.Int(3).Int(1).Str(u"x").Int(0).Int(1).Int(0);
    EXPECT_EQ(FromBytes(unknown.Bytes(), unknown.Bytes().size()), nullptr);

    // The record holds one interval, 0..1, whatever the count says. A negative count, a huge one
    // and a count of 3 with too little data behind it must all be refused.
    for (const int32_t count : {-1, 0x7FFFFFFF, 3}) {
        RecordBuilder huge;
        huge.Int(2).Int(1).Str(u"c").Int(0).Int(1).Int(0).Int(count).Int(0).Int(1);
        EXPECT_EQ(FromBytes(huge.Bytes(), huge.Bytes().size()), nullptr) << count;
    }

    auto counter = MakeVariable(2);
    static_cast<Counter*>(counter.get())->AddInterval(1, 2);
    RecordBuilder cut;
    // There is no kind number in front, because Read is called on an existing counter. The record
    // ends after the lower bound 4 of its only interval, when the name "other" has already been
    // read, so the fields must not be taken over before the whole record is in.
    cut.Int(1).Str(u"other").Int(0).Int(1).Int(9).Int(1).Int(4);
    eventtest::Rewind(cut.File());
    EXPECT_FALSE(counter->Read(&cut.File()));
    EXPECT_EQ(Narrow(counter->m_strName.GetText()), "refvar_") << "a failed read changes nothing";
    EXPECT_EQ(static_cast<Counter*>(counter.get())->m_arrTrueIntervals.GetCount(), 1);
}

std::u16string ReadLogFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::u16string text;
    // The text is UTF-16 with the low byte first, and the two leading bytes are skipped as the
    // byte order mark. Casting to uint8_t keeps a byte such as 0xE9 from being sign-extended into
    // the high half. A missing file gives an empty text.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
        text += static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
    }
    return text;
}

TEST(CGBasicLogicVariableTest, LogValueWritesTheKindNameAndValue) {
    const char* folder = std::getenv("KV3_TEST_LOG_FOLDER");
    ASSERT_NE(folder, nullptr);
    const std::filesystem::path path = std::filesystem::path(folder) / "variables.txt";
    // LogValue appends, as the three lines in one file show, so entries left by an earlier run
    // would spoil the comparison.
    std::filesystem::remove(path);
    auto plain = MakeVariable(0);
    plain->m_strName.Assign(u"door");
    plain->SetValue(true);
    plain->LogValue(u"variables.txt");
    // These two keep their default names, so the entry shows the kind's label beside a name such
    // as "timevar_".
    MakeVariable(1)->LogValue(u"variables.txt");
    MakeVariable(2)->LogValue(u"variables.txt");
    EXPECT_EQ(ReadLogFile(path),
              u" [var <door> = TRUE]\r\n [timevar <timevar_> = FALSE]\r\n [refvar <refvar_> = FALSE]\r\n");
}

}  // namespace
}  // namespace KV3
