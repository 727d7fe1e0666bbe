// The effect base record: round trips, versions, the stream reader and
// damaged records.
#include <gtest/gtest.h>

#include "effects/logic/CGEffectDynParamProc.h"
#include "effects/logic/CGEffectLetter.h"
#include "effects/logic/CGEffectLogicPredicate.h"
#include "effects/logic/CGEffectLogicVariable.h"
#include "foundation/RecordIO.h"
#include "tests/effects/EffectTestSupport.h"
#include "tests/foundation/LogCapture.h"
#include "tests/support/RecordKit.h"

namespace KV3 {
namespace {

using namespace effecttest;

// A word written directly behind a record. Reading it back next proves that the loader stopped
// exactly at the end of its record.
constexpr int32_t kMarker = 0x7777;

// An effect with every base field away from its default and one element in
// each list.
void Fill(CTestEffect& effect) {
    effect.SetName(u"spark");
    effect.SetNamespaceID(u"fx");
    effect.SetFlags(CGEffect::kFlagVisible | CGEffect::kFlagAlphaFadeIn | CGEffect::kFlagTemplate);
    effect.SetPos(CGVector3{1.0f, 2.0f, 3.0f});
    effect.SetScale(CGVector3{4.0f, 5.0f, 6.0f});
    effect.SetAngleZ(0.5f);
    effect.SetAlpha(0.25f);
    effect.SetFadeInSpeed(2.0f);
    effect.SetFadeOutSpeed(3.0f);
    effect.SetFadeState(CGEffect::kFadeOut);
    effect.SetExecType(CGEffect::kExecAll);

    // The list keeps its own reference, so the one from new is released after Add. The predicate
    // and its condition further down are handed over without a Release, and the proc at the end
    // follows the variable's pattern again.
    auto* variable = new CGEffectLogicVariable();
    variable->SetName(u"armed");
    variable->SetInitValue(true);
    effect.GetLogicVariables().Add(variable);
    variable->Release();

    auto* predicate = new CGEffectLogicPredicate();
    auto* condition = new CGSimpleEffectLetter();
    condition->SetName(u"armed");
    predicate->AddCondition(condition);
    effect.AddPredicate(predicate);

    // GetOrAddEventHandler returns a counted reference, which Held gives back when the function
    // ends. The handler itself lives on in the effect's list.
    Held<CGEffectEventHandler> handler(effect.GetOrAddEventHandler(u"OnReset"));
    handler->SetFieldMask(CGEffectEventHandler::kMaskSendEvents);
    AddEvent(handler.get(), NewCommand(CGCmdEffectEvent::kCmdHide));

    CGEffectDynParamProc* proc = CGEffectDynParamProc::CreateByKind(CGEffectDynParamProc::kKindTimeFunc);
    proc->SetResultField(nERF_PosX);
    effect.GetDynProcs().Add(proc);
    proc->Release();
}

// The saved bytes of the effect.
std::vector<uint8_t> Saved(CGEffect& effect) {
    // EXPECT is used because the fatal ASSERT macros return without a value and cannot stand in a
    // function that returns a vector. If the save fails, the test is marked as failed and the
    // bytes written so far are still returned.
    CGMemFile file(256, kReadWrite);
    EXPECT_TRUE(effect.Save(&file));
    return Bytes(file);
}

// Loads the record after its kind word into the effect.
bool LoadAfterKind(CGEffect& effect, CGMemFile& file) {
    // Load starts at the version word. The four bytes before it hold the kind, which
    // ReadFromStream consumes to choose the class, so a direct Load has to skip them. Seeking from
    // the beginning also lets the same file be loaded several times.
    file.Seek(4, FILE_BEGIN);
    return effect.Load(&file, nullptr, nullptr, nullptr, true);
}

TEST(CGEffectRecord, RoundTripKeepsEveryField) {
    CTestEffect source;
    Fill(source);
    const std::vector<uint8_t> bytes = Saved(source);
    // The test's own effect class reports no stock kind, so this record is loaded into an existing
    // effect and not through ReadFromStream.
    EXPECT_EQ(WordAt(bytes, 0), CGEffect::kKindNone);
    EXPECT_EQ(WordAt(bytes, 4), 2) << "the writer always writes version 2";

    CGMemFile file(256, kReadWrite);
    // The qualifier is needed: the Fill defined above takes an effect and hides the helper of the
    // same name that puts bytes into a file.
    effecttest::Fill(file, bytes);
    // The target starts with an empty name and default fields, so the values compared below can
    // only have come from the record.
    CTestEffect loaded(u"");
    ASSERT_TRUE(LoadAfterKind(loaded, file));
    // The position must equal the size. Stopping short would leave bytes for whatever is read
    // next, even if the fields compared below were right.
    EXPECT_EQ(file.Tell(), bytes.size());

    EXPECT_EQ(std::u16string(loaded.GetName()), u"spark");
    EXPECT_EQ(std::u16string(loaded.GetNamespaceID()), u"fx");
    EXPECT_EQ(loaded.GetFlags(), CGEffect::kFlagVisible | CGEffect::kFlagAlphaFadeIn | CGEffect::kFlagTemplate);
    EXPECT_EQ(loaded.GetPos(), (CGVector3{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(loaded.GetScale(), (CGVector3{4.0f, 5.0f, 6.0f}));
    EXPECT_EQ(loaded.GetAngleZ(), 0.5f);
    EXPECT_EQ(loaded.GetAlpha(), 0.25f);
    EXPECT_EQ(loaded.GetFadeInSpeed(), 2.0f);
    EXPECT_EQ(loaded.GetFadeOutSpeed(), 3.0f);
    EXPECT_EQ(loaded.GetFadeState(), CGEffect::kFadeOut);
    EXPECT_EQ(loaded.GetExecType(), CGEffect::kExecAll);

    ASSERT_EQ(loaded.GetLogicVariables().GetCount(), 1);
    EXPECT_EQ(std::u16string(loaded.GetLogicVariables().GetItems()[0]->GetNameText()), u"armed");
    ASSERT_EQ(loaded.GetPredicateCount(), 1);
    // PeekPredicate lends a pointer without adding a reference, so nothing is released here. The
    // cast also proves that the record rebuilt the right predicate class.
    auto* predicate = dynamic_cast<CGEffectLogicPredicate*>(loaded.PeekPredicate(0));
    ASSERT_NE(predicate, nullptr);
    EXPECT_EQ(predicate->GetConditionCount(), 1);
    ASSERT_EQ(loaded.GetEventHandlers().GetCount(), 1);
    CGEffectEventHandler* handler = loaded.GetEventHandlers().GetItems()[0];
    EXPECT_EQ(std::u16string(handler->GetHandlerID()), u"OnReset");
    ASSERT_EQ(handler->PeekEvents()->GetCount(), 1);
    ASSERT_EQ(loaded.GetDynProcs().GetCount(), 1);
    EXPECT_EQ(loaded.GetDynProcs().GetItems()[0]->GetResultField(), nERF_PosX);
}

TEST(CGEffectRecord, LoadAppendsToWhatTheListsHold) {
    CTestEffect source;
    Fill(source);
    CGMemFile file(256, kReadWrite);
    effecttest::Fill(file, Saved(source));
    CTestEffect loaded(u"");
    ASSERT_TRUE(LoadAfterKind(loaded, file));
    // Load does not empty the lists first. The second pass reads the same bytes from offset 4
    // again and takes each list from one element to two, including a second handler for OnReset,
    // which is not merged with the first. To replace an effect's content, start from a cleared or
    // new one.
    ASSERT_TRUE(LoadAfterKind(loaded, file));
    EXPECT_EQ(loaded.GetLogicVariables().GetCount(), 2);
    EXPECT_EQ(loaded.GetPredicateCount(), 2);
    EXPECT_EQ(loaded.GetEventHandlers().GetCount(), 2);
    EXPECT_EQ(loaded.GetDynProcs().GetCount(), 2);
}

TEST(CGEffectRecord, VersionOneHasNoProcList) {
    CTestEffect source;
    source.SetName(u"old");
    std::vector<uint8_t> bytes = Saved(source);
    // Version 1: the same record without the proc count at its end; the
    // word after it belongs to whatever follows the record.
    SetWordAt(bytes, 4, 1);
    // The source has no procs, so the last word of its record is a count of 0. The marker replaces
    // it, and a loader that ignored the version would take 0x7777 as the number of procs and go on
    // reading past the record.
    SetWordAt(bytes, bytes.size() - 4, kMarker);

    CGMemFile file(256, kReadWrite);
    effecttest::Fill(file, bytes);
    CTestEffect loaded(u"");
    ASSERT_TRUE(LoadAfterKind(loaded, file));
    int32_t next = 0;
    ASSERT_TRUE(Record_ReadInt32(file, next));
    EXPECT_EQ(next, kMarker);
    EXPECT_EQ(loaded.GetDynProcs().GetCount(), 0);
}

TEST(CGEffectRecord, LoadSetsTheContext) {
    CTestEffect source;
    CGMemFile file(256, kReadWrite);
    effecttest::Fill(file, Saved(source));
    Held<CTestGUIServices> gui(new CTestGUIServices());
    CTestEffect loaded;
    file.Seek(4, FILE_BEGIN);
    // The helper above passes null for the services, so this test seeks and loads by itself to
    // hand one over.
    ASSERT_TRUE(loaded.Load(&file, nullptr, nullptr, gui.get(), false));
    EXPECT_EQ(loaded.PeekGUIManager(), gui.get());
    // One reference belongs to the local holder and one to the effect, which keeps the manager
    // alive on its own account after loading.
    EXPECT_EQ(gui->GetRefCount(), 2);
}

TEST(CGEffectRecord, NoOpenFileFailsWithoutWriting) {
    CTestEffect effect;
    CGMemFile closed(256, kReadWrite);
    // A closed file and a null pointer are treated as ordinary failures: Save returns false for
    // both, Load returns false for the closed file, and ReadFromStream returns null when it gets
    // no file.
    closed.Close();
    EXPECT_FALSE(effect.Save(&closed));
    EXPECT_FALSE(effect.Save(nullptr));
    EXPECT_FALSE(effect.Load(&closed, nullptr, nullptr, nullptr, true));
    EXPECT_EQ(CGEffect::ReadFromStream(nullptr, nullptr, nullptr, nullptr, true), nullptr);
}

// Saving, loading after the kind and saving again gives the same bytes;
// every cut of the record fails, with a log line.
TEST(CGEffectRecord, RecordKitHoldsWithEveryList) {
    CTestEffect source;
    Fill(source);
    auto write = [&](CGFile& f) { return source.Save(&f); };
    // The kind is read first because Load begins at the version. The chain stops at the first
    // failure, so a partly loaded effect is not saved and compared.
    testing_support::ExpectRecordRoundTrip(write, [](CGFile& in, CGFile& out) {
        int32_t kind = 0;
        CTestEffect loaded;
        return Record_ReadInt32(in, kind) && loaded.Load(&in, nullptr, nullptr, nullptr, true) && loaded.Save(&out);
    });
    const std::vector<uint8_t> bytes = Saved(source);
    // The capture must exist before the cuts are loaded, since it is the messages from those
    // failures that are searched afterwards.
    LogCapture log;
    // The cuts are made from the bytes behind the kind, which is where Load begins. With the kind
    // left in, Load would take it for the version and the failures would say nothing about
    // truncation.
    const std::vector<uint8_t> afterKind(bytes.begin() + 4, bytes.end());
    testing_support::ExpectEveryTruncationFails(afterKind, [](CGFile& prefix) {
        CTestEffect loaded;
        return loaded.Load(&prefix, nullptr, nullptr, nullptr, true);
    });
    EXPECT_NE(log.Text().find("CGEffect::Load() ->> damaged"), std::string::npos);
}

// The offset of the logic-variable count: after kind, version, the name
// "n", the empty namespace, flags, position, scale and six more words.
constexpr size_t kVariableCountOffset = 4 + 4 + (4 + 2) + 4 + 4 + 12 + 12 + 6 * 4;

TEST(CGEffectRecord, DamagedListsFailTheRecord) {
    // The one-letter name is part of the offset computed above: 4 + 4 + 6 + 4 + 4 + 12 + 12 + 24 =
    // 70. A longer name moves the count by two bytes per character.
    CTestEffect source(u"n");
    auto* variable = new CGEffectLogicVariable();
    source.GetLogicVariables().Add(variable);
    variable->Release();
    const std::vector<uint8_t> good = Saved(source);
    // These two checks prove that the offset really points at the count and, four bytes on, at the
    // first variable's kind. If the record layout changes, the test stops here and does not damage
    // some unrelated field.
    ASSERT_EQ(WordAt(good, kVariableCountOffset), 1);
    ASSERT_EQ(WordAt(good, kVariableCountOffset + 4), CGBasicEffectLogicVariable::kKindPlain);

    struct Case {
        const char* what;
        size_t offset;
        int32_t value;
    };
    const Case cases[] = {
        {"a count beyond the bytes left", kVariableCountOffset, 0x10000000},
        {"a negative count", kVariableCountOffset, -1},
        {"an unknown variable kind", kVariableCountOffset + 4, 9},
    };
    LogCapture log;
    for (const Case& c : cases) {
        // Every case starts from a fresh copy of the good record, so exactly one word is wrong at
        // a time.
        std::vector<uint8_t> bytes = good;
        SetWordAt(bytes, c.offset, c.value);
        CGMemFile file(256, kReadWrite);
        effecttest::Fill(file, bytes);
        CTestEffect loaded;
        EXPECT_FALSE(LoadAfterKind(loaded, file)) << c.what;
    }
    EXPECT_NE(log.Text().find("logic variables"), std::string::npos);
}

TEST(CGEffectRecord, UnknownKindReadsOnlyTheKind) {
    LogCapture log;
    for (const int32_t kind : {-1, 6, 7, 42}) {
        CGMemFile file(256, kReadWrite);
        // Eight more bytes follow the kind. The position of 4 after the call therefore shows that
        // the reader left them alone, and did not merely run out of data.
        std::vector<uint8_t> bytes(12, 0);
        SetWordAt(bytes, 0, kind);
        effecttest::Fill(file, bytes);
        EXPECT_EQ(CGEffect::ReadFromStream(&file, nullptr, nullptr, nullptr, true), nullptr) << kind;
        EXPECT_EQ(file.Tell(), 4u) << kind;
    }
    EXPECT_NE(log.Text().find("unknown effect kind 42"), std::string::npos);

    // An empty file has no kind to read, which gives null as well.
    CGMemFile empty(256, kReadWrite);
    EXPECT_EQ(CGEffect::ReadFromStream(&empty, nullptr, nullptr, nullptr, true), nullptr);
}

TEST(CGEffectRecord, ReadFromStreamBuildsAKindWithItsFullID) {
    Held<CGEffect> source(CGEffect::CreateByKind(CGEffect::kKindStatic));
    ASSERT_NE(source.get(), nullptr);
    source->SetName(u"glow");
    source->SetNamespaceID(u"hud");
    CGEffectDynParamProc* proc = CGEffectDynParamProc::CreateByKind(CGEffectDynParamProc::kKindScalarFunc);
    source->GetDynProcs().Add(proc);
    proc->Release();
    CGMemFile file(256, kReadWrite);
    ASSERT_TRUE(source->Save(&file));
    // Save leaves the position at the end of the record, so the marker lands right behind it. The
    // rewind is then needed because ReadFromStream reads from the current position, starting with
    // the kind.
    Record_WriteInt32(file, kMarker);
    Rewind(file);

    Held<CGEffect> read(CGEffect::ReadFromStream(&file, nullptr, nullptr, nullptr, true));
    ASSERT_NE(read.get(), nullptr);
    EXPECT_EQ(read->GetKind(), CGEffect::kKindStatic);
    // The caller gets the sole reference, and Held takes it over.
    EXPECT_EQ(read->GetRefCount(), 1);
    // The full ID is ready without a call to UpdateFullID on the result, unlike an effect fresh
    // from CreateByKind.
    EXPECT_EQ(std::u16string(read->GetFullID()), u"hud.glow");
    EXPECT_EQ(read->GetDynProcs().GetCount(), 1);
    int32_t next = 0;
    ASSERT_TRUE(Record_ReadInt32(file, next));
    EXPECT_EQ(next, kMarker);
}

TEST(CGEffectRecord, ReadFromStreamRefusesADamagedEffect) {
    Held<CGEffect> source(CGEffect::CreateByKind(CGEffect::kKindStatic));
    CGMemFile file(256, kReadWrite);
    ASSERT_TRUE(source->Save(&file));
    std::vector<uint8_t> bytes = Bytes(file);
    // Half of the record still includes the kind word. The class is therefore chosen and created
    // first, and the failure comes from loading its fields, which the message checked below tells
    // apart from an unknown kind.
    bytes.resize(bytes.size() / 2);
    CGMemFile cut(256, kReadWrite);
    effecttest::Fill(cut, bytes);
    LogCapture log;
    EXPECT_EQ(CGEffect::ReadFromStream(&cut, nullptr, nullptr, nullptr, true), nullptr);
    EXPECT_NE(log.Text().find("CGEffect::ReadFromStream() ->> can't load"), std::string::npos);
}

TEST(CGEffectRecord, LoadedFadeInFiresOnTheFirstUpdate) {
    CTestEffect source;
    // The fade state is part of the record, so the loaded effect is already fading in although
    // nobody started a fade on it.
    source.SetFadeState(CGEffect::kFadeIn);
    CGMemFile file(256, kReadWrite);
    effecttest::Fill(file, Saved(source));
    CTestEffect loaded;
    ASSERT_TRUE(LoadAfterKind(loaded, file));
    CTestHost host;
    // The host is attached after loading, since the record carries no host. It is declared after
    // the effect, so Clear at the end detaches it before it is destroyed.
    loaded.SetExternalHandler(&host);
    Watch(&loaded, u"OnVisibleOn");
    // The fade factor is not stored: it starts at 1, so the fade ends at once.
    loaded.Update(0.01f);
    EXPECT_EQ(host.names, std::vector<std::u16string>{u"OnVisibleOn"});
    EXPECT_EQ(loaded.GetFadeState(), CGEffect::kFadeNone);
    loaded.Clear();
}

}  // namespace
}  // namespace KV3
